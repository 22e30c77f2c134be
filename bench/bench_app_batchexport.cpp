// The batch export as the user runs it: a folder of photographic 6000 x 4000 JPEGs (72,
// generated here) poured into a template whose HTML5 output makes level tiles of 510
// pixels with a one-pixel overlap at quality 90. Ours is the whole batch in one process
// (decoding, the processing chain, every level, the tile files and the rest of the
// output); the reference is `vips dzsave` with the same tile size, overlap and quality
// over the same files, one photo after another and as many side by side as there are
// cores. Both run on the same CPUs: all the program may use ("cores:0") and the first of
// them alone ("cores:1"), one side after the other in the same run. Every photo is a
// picture of its own (no file is a copy of another). Reported for each side: wall and CPU
// time and their ratios, the peak resident memory of its largest process and the highest
// sum over all its processes at once (what four `dzsave` side by side hold together), and
// the tile counts and bytes of both. Run with --benchmark_repetitions=3 for medians.
//
// The package export beside the folder export of the same photos, on one core, at two
// numbers of photos: its peak should stay near the folder export's however large the
// package grows, since its members go to the disk as they are packed.
#include "benchexport.h"
#include "benchsupport.h"
#include "export/imagetiling.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

#include <jpeglib.h>
#include <unistd.h>

namespace {

void BM_BatchExportAgainstDzsave(benchmark::State &state)
{
    if (!BenchSupport::haveTools(state, {QStringLiteral("vips")}))
        return;
    BenchSupport::PhotoFolder &f = BenchSupport::photoFolder(72);
    const QString templatePath = BenchExport::writeTemplate(f.folder.path(), int(f.photos.size()));
    const QList<int> cpus = BenchSupport::runCpus(int(state.range(0)));
    BenchSupport::RunResult ours;
    BenchSupport::RunResult one;
    BenchSupport::RunResult side;
    BenchSupport::FileStats ourTiles;
    BenchSupport::FileStats theirTiles;
    for (auto _ : state) {
        // Ours: a fresh output each time (tiles still valid would be kept).
        QDir(f.path + QStringLiteral("/output")).removeRecursively();
        QDir(f.folder.filePath(QStringLiteral("output"))).removeRecursively();
        ours = BenchSupport::runCommands({BenchSupport::childCommand(QStringLiteral("batch"), {templatePath, f.path})},
                                         cpus, 1);
        ourTiles = BenchSupport::filesBelow(f.folder.path(), QStringLiteral(".jpg"), QStringLiteral("c"));

        QTemporaryDir out;
        auto dzsave = [&](const QString &name) {
            QList<QStringList> commands;
            for (int i = 0; i < f.photos.size(); ++i)
                commands << QStringList{QStringLiteral("vips"), QStringLiteral("dzsave"), f.photos.at(i),
                                        out.filePath(QStringLiteral("%1/c%2").arg(name).arg(i)),
                                        QStringLiteral("--tile-size"), QStringLiteral("510"),
                                        QStringLiteral("--overlap"), QStringLiteral("1"), QStringLiteral("--suffix"),
                                        QStringLiteral(".jpg[Q=90]")};
            QDir().mkpath(out.filePath(name));
            return commands;
        };
        one = BenchSupport::runCommands(dzsave(QStringLiteral("one")), cpus, 1);
        theirTiles = BenchSupport::filesBelow(out.filePath(QStringLiteral("one")), QStringLiteral(".jpg"));
        side = BenchSupport::runCommands(dzsave(QStringLiteral("side")), cpus, int(cpus.size()));
    }
    BenchSupport::reportRuns(state, cpus, f.photos.size(), ours, "dzsave", one);
    BenchSupport::reportAlso(state, "dzsave_side_by_side", ours, side);
    state.counters["ours_tiles"] = double(ourTiles.count);
    state.counters["dzsave_tiles"] = double(theirTiles.count);
    state.counters["ours_tile_MB"] = double(ourTiles.bytes) / 1048576.0;
    state.counters["dzsave_tile_MB"] = double(theirTiles.bytes) / 1048576.0;
}
BENCHMARK(BM_BatchExportAgainstDzsave)->Apply(BenchSupport::wholeRunsOnAllCoresAndOne);

// The file at from under the name to as well: a link, or a copy where no link can be made.
void linkOrCopy(const QString &from, const QString &to)
{
    if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        QFile::copy(from, to);
}

// A folder of the first count photos of one set made for all sizes (links to the files,
// each photo still a picture of its own).
QString photosOf(int count)
{
    static QTemporaryDir work;
    static QStringList made;
    constexpr int largest = 24;
    if (made.isEmpty())
        made = BenchSupport::writePhotos(work.filePath(QStringLiteral("all")), largest);
    const QString folder = work.filePath(QStringLiteral("photos%1").arg(count));
    if (!QDir(folder).exists()) {
        QDir().mkpath(folder);
        for (int i = 0; i < std::min(count, int(made.size())); ++i)
            linkOrCopy(made.at(i), QDir(folder).filePath(QFileInfo(made.at(i)).fileName()));
    }
    return folder;
}

void BM_PackageAgainstFolderExport(benchmark::State &state)
{
    const int count = int(state.range(0));
    const QString photos = photosOf(count);
    const QString package = QDir(photos).filePath(QStringLiteral("photos.bcpkg"));
    const QString templatePath = BenchExport::writeTemplate(photos, count);
    const QList<int> cpus = BenchSupport::runCpus(1);
    BenchSupport::RunResult folder;
    BenchSupport::RunResult packed;
    for (auto _ : state) {
        QDir(photos + QStringLiteral("/output")).removeRecursively();
        QFile::remove(package);
        folder = BenchSupport::runCommands({BenchSupport::childCommand(QStringLiteral("batch"), {templatePath, photos})},
                                           cpus, 1);
        QDir(photos + QStringLiteral("/output")).removeRecursively();
        packed = BenchSupport::runCommands(
            {BenchSupport::childCommand(QStringLiteral("batch"), {templatePath, photos, package})}, cpus, 1);
    }
    BenchSupport::reportRuns(state, cpus, count, packed, "folder", folder);
    state.counters["peak_ratio"] = folder.peakKb > 0 ? double(packed.peakKb) / double(folder.peakKb) : 0.0;
    state.counters["package_MB"] = double(QFileInfo(package).size()) / 1048576.0;
}
BENCHMARK(BM_PackageAgainstFolderExport)->ArgName("photos")->Arg(8)->Arg(24)->Apply(BenchSupport::wholeRuns);

// The export's CPU per photo against the codec's own work on the same photos: each 24-MP
// photo decoded and written again at quality 90 by libjpeg-turbo's tools (`djpeg | cjpeg
// -quality 90`), one after another, against the batch export of all 24 (decoding, every
// level of the tile pyramid, the tiles and the rest of the output), both on one core.
// "cpu_ratio" is the export's CPU time over the tools'; it should stay at or below 1.2.
// cjpeg subsamples the colour at quality 90 where the export's tiles keep it whole (as
// this program writes every JPEG of quality 90 and above): "cpu_ratio_codec_full_colour"
// compares with `cjpeg -quality 90 -sample 1x1`, the same work.
void BM_ExportAgainstCodec(benchmark::State &state)
{
    if (!BenchSupport::haveTools(state, {QStringLiteral("djpeg"), QStringLiteral("cjpeg")}))
        return;
    constexpr int count = 24;
    const QString photos = photosOf(count);
    const QString templatePath = BenchExport::writeTemplate(photos, count);
    const QList<int> cpus = BenchSupport::runCpus(1);
    const QStringList files = QDir(photos).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    const auto codecRuns = [&](const QString &pipeline) {
        QList<QStringList> runs;
        for (const QString &file : files)
            runs << QStringList{QStringLiteral("bash"), QStringLiteral("-c"), pipeline, QDir(photos).filePath(file)};
        return runs;
    };
    const QList<QStringList> codec = codecRuns(QStringLiteral("djpeg \"$0\" | cjpeg -quality 90"));
    const QList<QStringList> fullColour = codecRuns(QStringLiteral("djpeg \"$0\" | cjpeg -quality 90 -sample 1x1"));
    BenchSupport::RunResult ours;
    BenchSupport::RunResult theirs;
    BenchSupport::RunResult theirsFullColour;
    for (auto _ : state) {
        QDir(photos + QStringLiteral("/output")).removeRecursively();
        ours = BenchSupport::runCommands({BenchSupport::childCommand(QStringLiteral("batch"), {templatePath, photos})},
                                         cpus, 1);
        theirs = BenchSupport::runCommands(codec, cpus, 1);
        theirsFullColour = BenchSupport::runCommands(fullColour, cpus, 1);
    }
    BenchSupport::reportRuns(state, cpus, files.size(), ours, "codec", theirs);
    BenchSupport::reportAlso(state, "codec_full_colour", ours, theirsFullColour);
    state.counters["ours_cpu_s_per_photo"] = ours.cpuSeconds / double(std::max<qsizetype>(1, files.size()));
    state.counters["codec_cpu_s_per_photo"] = theirs.cpuSeconds / double(std::max<qsizetype>(1, files.size()));
}
BENCHMARK(BM_ExportAgainstCodec)->Apply(BenchSupport::wholeRuns);

// One export of 24 photos on four cores against the same export on one: what the export
// gains from cores it may use, one photo's tiles on each while the others wait for none.
// "speedup" is the one-core wall time over the four-core one; it should reach 3.6.
// "side_by_side_speedup" is what the four cores give work that shares nothing: four
// exports of six of the photos each, one process a core, all at once, against the same
// one-core run. Where the cores slow each other down (caches, memory, cores that are
// halves of one), that is the most any one export can reach on them.
void BM_ExportOnFourCores(benchmark::State &state)
{
    constexpr int count = 24;
    constexpr int cores = 4;
    const QString photos = photosOf(count);
    const QString templatePath = BenchExport::writeTemplate(photos, count);
    const QList<int> four = BenchSupport::runCpus(cores);
    if (four.size() < cores) {
        state.SkipWithError("fewer than four cores to run on");
        return;
    }
    const QList<QStringList> run{BenchSupport::childCommand(QStringLiteral("batch"), {templatePath, photos})};
    // The same photos in four folders of their own (links to the files), one export each.
    static QTemporaryDir quarters;
    QList<QStringList> apart;
    QStringList apartFolders;
    const QStringList files = QDir(photos).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    for (int c = 0; c < cores; ++c) {
        const QString folder = quarters.filePath(QString::number(c));
        QDir().mkpath(folder);
        int taken = 0;
        for (int i = c; i < files.size(); i += cores, ++taken) {
            if (!QFileInfo::exists(QDir(folder).filePath(files.at(i))))
                linkOrCopy(QDir(photos).filePath(files.at(i)), QDir(folder).filePath(files.at(i)));
        }
        // Each on a core of its own, so that it makes one worker as the one-core run does.
        apart << (QStringList{QStringLiteral("taskset"), QStringLiteral("-c"), QString::number(four.at(c))}
                  + BenchSupport::childCommand(QStringLiteral("batch"),
                                               {BenchExport::writeTemplate(folder, taken), folder}));
        apartFolders << folder;
    }
    BenchSupport::RunResult one;
    BenchSupport::RunResult many;
    BenchSupport::RunResult sideBySide;
    for (auto _ : state) {
        QDir(photos + QStringLiteral("/output")).removeRecursively();
        many = BenchSupport::runCommands(run, four, 1);
        QDir(photos + QStringLiteral("/output")).removeRecursively();
        one = BenchSupport::runCommands(run, four.mid(0, 1), 1);
        for (const QString &folder : apartFolders)
            QDir(folder + QStringLiteral("/output")).removeRecursively();
        sideBySide = BenchSupport::runCommands(apart, four, cores);
    }
    BenchSupport::reportRuns(state, four, count, many, "one_core", one);
    state.counters["speedup"] = many.seconds > 0 ? one.seconds / many.seconds : 0.0;
    state.counters["side_by_side_s"] = sideBySide.seconds;
    state.counters["side_by_side_cpu_s"] = sideBySide.cpuSeconds;
    state.counters["side_by_side_speedup"] = sideBySide.seconds > 0 ? one.seconds / sideBySide.seconds : 0.0;
}
BENCHMARK(BM_ExportOnFourCores)->Apply(BenchSupport::wholeRuns);

// The floor of the same tiles: a plain libjpeg program that decodes each photo whole, halves
// it level by level (a 2 x 2 mean of the stored values, less than the export's mean in
// linear light) down to a level of one tile, and writes every tile of every level that the
// export's tile grid gives (510 pixels, overlap 1) at quality 90 with the colour whole,
// one file each. Its two level buffers are made once and serve every photo, as the export
// keeps its pixel memory from one photo to the next. Arguments: the output folder, then
// the photos.
int tileWriterChild(const QStringList &arguments)
{
    if (arguments.size() < 2)
        return 2;
    const QString output = arguments.first();
    constexpr int tileSize = 510;
    constexpr int overlap = 1;
    size_t capacity = 0;
    std::unique_ptr<unsigned char[]> buffers[2];
    for (int photo = 1; photo < arguments.size(); ++photo) {
        FILE *in = std::fopen(QFile::encodeName(arguments.at(photo)).constData(), "rb");
        if (!in)
            return 1;
        jpeg_decompress_struct dinfo{};
        jpeg_error_mgr derr{};
        dinfo.err = jpeg_std_error(&derr);
        jpeg_create_decompress(&dinfo);
        jpeg_stdio_src(&dinfo, in);
        jpeg_read_header(&dinfo, TRUE);
        dinfo.out_color_space = JCS_RGB;
        jpeg_start_decompress(&dinfo);
        int width = int(dinfo.output_width);
        int height = int(dinfo.output_height);
        const size_t bytes = size_t(width) * size_t(height) * 3;
        if (bytes > capacity) {
            buffers[0].reset(new unsigned char[bytes]);
            buffers[1].reset(new unsigned char[bytes]);
            capacity = bytes;
        }
        unsigned char *level = buffers[0].get();
        unsigned char *half = buffers[1].get();
        while (dinfo.output_scanline < dinfo.output_height) {
            JSAMPROW row = level + size_t(dinfo.output_scanline) * size_t(width) * 3;
            jpeg_read_scanlines(&dinfo, &row, 1);
        }
        jpeg_finish_decompress(&dinfo);
        jpeg_destroy_decompress(&dinfo);
        std::fclose(in);
        for (int depth = 0;; ++depth) {
            const QString folder = QStringLiteral("%1/%2/%3").arg(output).arg(photo).arg(depth);
            QDir().mkpath(folder);
            for (const ImageTile &tile : ImageTiling::tileGrid(QSize(width, height), tileSize, overlap)) {
                const QRect r = tile.covered;
                FILE *out = std::fopen(QFile::encodeName(QStringLiteral("%1/%2_%3.jpg").arg(folder).arg(tile.x).arg(tile.y))
                                           .constData(),
                                       "wb");
                if (!out)
                    return 1;
                jpeg_compress_struct cinfo{};
                jpeg_error_mgr cerr{};
                cinfo.err = jpeg_std_error(&cerr);
                jpeg_create_compress(&cinfo);
                jpeg_stdio_dest(&cinfo, out);
                cinfo.image_width = JDIMENSION(r.width());
                cinfo.image_height = JDIMENSION(r.height());
                cinfo.input_components = 3;
                cinfo.in_color_space = JCS_RGB;
                jpeg_set_defaults(&cinfo);
                jpeg_set_quality(&cinfo, 90, TRUE);
                for (int c = 0; c < cinfo.num_components; ++c) {
                    cinfo.comp_info[c].h_samp_factor = 1;
                    cinfo.comp_info[c].v_samp_factor = 1;
                }
                jpeg_start_compress(&cinfo, TRUE);
                for (int y = r.top(); y <= r.bottom(); ++y) {
                    JSAMPROW row = level + (size_t(y) * size_t(width) + size_t(r.left())) * 3;
                    jpeg_write_scanlines(&cinfo, &row, 1);
                }
                jpeg_finish_compress(&cinfo);
                jpeg_destroy_compress(&cinfo);
                std::fclose(out);
            }
            if (width <= tileSize && height <= tileSize)
                break;
            const int halfWidth = (width + 1) / 2;
            const int halfHeight = (height + 1) / 2;
            for (int y = 0; y < halfHeight; ++y) {
                const unsigned char *a = level + size_t(2 * y) * size_t(width) * 3;
                const unsigned char *b = level + size_t(std::min(2 * y + 1, height - 1)) * size_t(width) * 3;
                unsigned char *to = half + size_t(y) * size_t(halfWidth) * 3;
                const int pairs = width / 2;
                for (int x = 0; x < pairs; ++x) {
                    for (int c = 0; c < 3; ++c)
                        to[x * 3 + c] = (unsigned char)((a[6 * x + c] + a[6 * x + 3 + c] + b[6 * x + c] + b[6 * x + 3 + c] + 2) / 4);
                }
                if (halfWidth > pairs) {
                    for (int c = 0; c < 3; ++c)
                        to[pairs * 3 + c] = (unsigned char)((a[6 * pairs + c] + b[6 * pairs + c] + 1) / 2);
                }
            }
            std::swap(level, half);
            width = halfWidth;
            height = halfHeight;
        }
    }
    return 0;
}

// The export's CPU against the floor of the same tiles (above), both on one core, 24
// photos: "cpu_ratio" is the export's CPU time over the tile writer's; it should stay at
// or below 1.05. Both write their tiles into a folder of their own, emptied before each run;
// "tiles" and "writer_tiles" count what each wrote.
void BM_ExportAgainstTileWriter(benchmark::State &state)
{
    constexpr int count = 24;
    const QString photos = photosOf(count);
    const QString templatePath = BenchExport::writeTemplate(photos, count);
    const QList<int> cpus = BenchSupport::runCpus(1);
    QStringList writerArguments{QDir(photos).filePath(QStringLiteral("writer"))};
    for (const QString &file : QDir(photos).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name))
        writerArguments << QDir(photos).filePath(file);
    BenchSupport::RunResult ours;
    BenchSupport::RunResult theirs;
    for (auto _ : state) {
        QDir(photos + QStringLiteral("/output")).removeRecursively();
        ours = BenchSupport::runCommands({BenchSupport::childCommand(QStringLiteral("batch"), {templatePath, photos})},
                                         cpus, 1);
        QDir(writerArguments.first()).removeRecursively();
        theirs = BenchSupport::runCommands({BenchSupport::childCommand(QStringLiteral("tiles"), writerArguments)}, cpus, 1);
    }
    BenchSupport::reportRuns(state, cpus, count, ours, "writer", theirs);
    const auto countTiles = [](const QString &folder) {
        qint64 tiles = 0;
        QDirIterator it(folder, {QStringLiteral("*.jpg")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            ++tiles;
        }
        return double(tiles);
    };
    state.counters["tiles"] = countTiles(photos + QStringLiteral("/output"));
    state.counters["writer_tiles"] = countTiles(writerArguments.first());
}
BENCHMARK(BM_ExportAgainstTileWriter)->Apply(BenchSupport::wholeRuns);

} // namespace

int main(int argc, char **argv)
{
    return BenchSupport::runBenchmarks(argc, argv,
                                       {{QStringLiteral("batch"), BenchExport::batchChild},
                                        {QStringLiteral("photos"), BenchSupport::photosChild},
                                        {QStringLiteral("tiles"), tileWriterChild}});
}
