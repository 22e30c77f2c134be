// Downscaling photographic 6000 x 4000 JPEGs (8 files, generated here) to 1/4 and 1/10
// with the Mitchell filter and with the nearest-pixel path, as whole runs on the same
// files and CPUs: ours reads each file, scales it and writes a JPEG at quality 85 in one
// process; `vips resize` does the same per file (kernel mitchell or nearest). "cores:1"
// runs on the first CPU the program may use, "cores:0" on all of them. Reported: both
// times, the ratio and the peak resident memory of one process on each side. Ours uses the
// filter of the setting "image/filter" (Mitchell unless one was chosen).
#include "common/bcprogress.h"
#include "image/bcimage.h"
#include "image/bcimagethread.h"

#include "benchsupport.h"

#include <QRandomGenerator>
#include <QTemporaryDir>

#include <vector>

namespace {

// Child: "divisor", "nearest" or "mitchell", the output folder, then the files.
int resizeChild(const QStringList &arguments)
{
    const int divisor = arguments.value(0).toInt();
    const bool nearest = arguments.value(1) == QLatin1String("nearest");
    const QDir out(arguments.value(2));
    int index = 0;
    for (const QString &file : arguments.mid(3)) {
        BcImageSPtr source(new BcImage);
        if (!source->load(file, BcProgressSPtr()))
            return 1;
        BcImageSPtr small(new BcImage);
        const int w = source->width() / divisor;
        const int h = source->height() / divisor;
        const bool ok = nearest ? small->fastScaled(source, BcProgressSPtr(), w, h)
                                : small->scaled(source, BcProgressSPtr(), w, h);
        small->options.insert("quality", 85);
        small->options.insert("nometadata", true);
        if (!ok || !small->save(out.filePath(QStringLiteral("out%1.jpg").arg(index++)), BcProgressSPtr()))
            return 1;
    }
    return 0;
}

void runResize(benchmark::State &state, bool nearest)
{
    if (!BenchSupport::haveTools(state, {QStringLiteral("vips")}))
        return;
    BenchSupport::PhotoFolder &f = BenchSupport::photoFolder(8);
    const int divisor = int(state.range(0));
    const QList<int> cpus = BenchSupport::runCpus(int(state.range(1)));
    BenchSupport::RunResult ours;
    BenchSupport::RunResult theirs;
    for (auto _ : state) {
        QTemporaryDir out;
        ours = BenchSupport::runCommands({BenchSupport::childCommand(QStringLiteral("resize"),
                                                                     QStringList{QString::number(divisor),
                                                                                 nearest ? QStringLiteral("nearest")
                                                                                         : QStringLiteral("mitchell"),
                                                                                 out.path()}
                                                                         + f.photos)},
                                         cpus, 1);
        QList<QStringList> vips;
        for (int i = 0; i < f.photos.size(); ++i)
            vips << QStringList{QStringLiteral("vips"), QStringLiteral("resize"), f.photos.at(i),
                                out.filePath(QStringLiteral("vips%1.jpg[Q=85]").arg(i)),
                                QString::number(1.0 / divisor), QStringLiteral("--kernel"),
                                nearest ? QStringLiteral("nearest") : QStringLiteral("mitchell")};
        theirs = BenchSupport::runCommands(vips, cpus, 1);
    }
    BenchSupport::reportRuns(state, cpus, f.photos.size(), ours, "vips", theirs);
}

void BM_ResizeMitchellAgainstVips(benchmark::State &state)
{
    runResize(state, false);
}
BENCHMARK(BM_ResizeMitchellAgainstVips)
    ->ArgNames({"divisor", "cores"})
    ->Args({4, 1})
    ->Args({10, 1})
    ->Args({10, 0})
    ->Apply(BenchSupport::wholeRuns);

void BM_ResizeNearestAgainstVips(benchmark::State &state)
{
    runResize(state, true);
}
BENCHMARK(BM_ResizeNearestAgainstVips)
    ->ArgNames({"divisor", "cores"})
    ->Args({10, 1})
    ->Apply(BenchSupport::wholeRuns);

// The 2 x 2 means of a pyramid level in linear light, as an export makes every level
// below a photo's own: rows of a 6000-pixel photo, opaque (as photos are) or with
// translucent pixels here and there (as masked photos are), by the processor's vector
// units where it has them and by the portable code. Reported per halved pixel.
void BM_HalveRows(benchmark::State &state)
{
    const int width = 6000;
    const int rows = 64;
    const int translucentPercent = int(state.range(0));
    const bool portable = state.range(1) != 0;
    if (!portable && !halvingHasVectorUnits()) {
        state.SkipWithError("this processor has none of the vector units the halving can use");
        return;
    }
    const auto halve = portable ? halveRowsPortable : halveRows;
    QRandomGenerator random(7);
    std::vector<uchar> source(size_t(width) * 4 * rows);
    for (size_t i = 0; i < source.size(); i += 4) {
        const quint32 colour = random.generate();
        source[i] = uchar(colour);
        source[i + 1] = uchar(colour >> 8);
        source[i + 2] = uchar(colour >> 16);
        source[i + 3] = int(random.bounded(100)) < translucentPercent ? uchar(random.bounded(255)) : 255;
    }
    std::vector<uchar> out(size_t(width / 2) * 4);
    for (auto _ : state) {
        for (int y = 0; y + 1 < rows; y += 2) {
            halve(source.data() + size_t(y) * width * 4, source.data() + size_t(y + 1) * width * 4, width,
                  out.data());
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * (width / 2) * (rows / 2));
}
BENCHMARK(BM_HalveRows)->ArgNames({"translucent_percent", "portable"})->ArgsProduct({{0, 2}, {0, 1}});

} // namespace

int main(int argc, char **argv)
{
    return BenchSupport::runBenchmarks(argc, argv, {{QStringLiteral("resize"), resizeChild}});
}
