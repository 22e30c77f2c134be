// The output tiles of an export: a 36 x 2 grid of 24-megapixel JPEGs (generated here)
// cut into tile pyramids of 510-pixel tiles with a one-pixel overlap at quality 90, one
// ImageTiling per image as the export runs it. In the same run `vips dzsave` makes the
// same pyramids from the same files; the benchmark reports both times, their ratio and
// the peak resident memory of this process and of the vips runs. The aim is to stay
// within 1.5 times libvips while using every core.
#include "common/bcprogress.h"
#include "export/bcxmlvrobject.h"
#include "export/imagetiling.h"

#include "benchsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>


namespace {

struct Fixture
{
    QTemporaryDir folder;
    QStringList images;

    // TURNSCOPE_BENCH_IMAGES runs fewer images for a quick look.
    Fixture()
        : images(BenchSupport::writePhotoCopies(folder, BenchSupport::quickImageCount() > 0
                                                            ? BenchSupport::quickImageCount()
                                                            : 36 * 2))
    {
    }
};

Fixture &fixture()
{
    static Fixture instance;
    return instance;
}

double tileAll(const QString &outputFolder)
{
    Fixture &f = fixture();
    const QList<QSize> levels = BcXmlVrObject::computeLevelSizes({}, QSize(6000, 4000), true, 0, 510);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < f.images.size(); ++i) {
        BcImageSPtr image(new BcImage);
        if (!image->load(f.images.at(i), BcProgressSPtr()))
            continue;
        ImageTiling tiling;
        tiling.tileFilePattern = outputFolder + QStringLiteral("/tiles/c%c_l%r_%y_%x.jpg");
        tiling.groupPattern = QStringLiteral("tiles_t%c");
        tiling.levels = levels;
        tiling.tileSize = 510;
        tiling.overlap = 1;
        tiling.quality = 90;
        tiling.makeTiles(image, BcProgressSPtr(), BcProgressSPtr(), i);
    }
    return timer.elapsed() / 1000.0;
}

double vipsAll(const QString &outputFolder, BenchSupport::VipsRunner &vips)
{
    Fixture &f = fixture();
    if (!vips.available())
        return -1;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < f.images.size(); ++i) {
        vips.run({QStringLiteral("dzsave"), f.images.at(i), outputFolder + QStringLiteral("/c%1").arg(i),
                  QStringLiteral("--tile-size"), QStringLiteral("510"), QStringLiteral("--overlap"), QStringLiteral("1"),
                  QStringLiteral("--suffix"), QStringLiteral(".jpg[Q=90]")});
    }
    return timer.elapsed() / 1000.0;
}

void BM_ExportTilesAgainstVips(benchmark::State &state)
{
    double ours = 0;
    double theirs = 0;
    BenchSupport::VipsRunner vips;
    for (auto _ : state) {
        QTemporaryDir out;
        ours = tileAll(out.filePath(QStringLiteral("ours")));
        theirs = vipsAll(out.filePath(QStringLiteral("vips")), vips);
    }
    rusage self{};
    getrusage(RUSAGE_SELF, &self);
    state.counters["ours_s"] = ours;
    state.counters["vips_s"] = theirs;
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0.0;
    state.counters["peak_rss_MB"] = double(self.ru_maxrss) / 1024.0;
    state.counters["vips_peak_rss_MB"] = vips.peakKb() >= 0 ? double(vips.peakKb()) / 1024.0 : -1.0;
}

BENCHMARK(BM_ExportTilesAgainstVips)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return BenchSupport::runBenchmarks(argc, argv);
}
