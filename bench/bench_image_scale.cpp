// Scaling and pyramid speed against libvips in the same run: downscale a 6000 x 4000
// 8-bit image to 1/4 and 1/10 with the default Mitchell filter and with the fast
// nearest-pixel path, and build the pyramid of a 10000 x 10000 tiled image. The vips
// command-line tools (Debian's libvips-tools) do the same work on the same pixels; the
// ratio of the times is printed at the end. Run under `taskset -c 0` for one thread.
#include "image/bcimage.h"
#include "image/bctiledimage.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr int kPyramidSide = 10000;

BcImageSPtr sourceImage()
{
    static BcImageSPtr image = [] {
        BcImageSPtr img(new BcImage(kWidth, kHeight, 1, BcRgbaF(0, 0, 0, 0)));
        QRandomGenerator random(7);
        for (int y = 0; y < kHeight; ++y) {
            uchar *row = img->scanLine(y);
            for (int x = 0; x < kWidth * 4; x += 4) {
                // Smooth content with some noise, opaque.
                row[x] = uchar((x / 4 + y) & 255);
                row[x + 1] = uchar(((x / 4) * 3 / 7) & 255);
                row[x + 2] = uchar(random.bounded(256));
                row[x + 3] = 255;
            }
        }
        return img;
    }();
    return image;
}

QTemporaryDir &workDir()
{
    static QTemporaryDir dir;
    return dir;
}

bool haveVips()
{
    static const bool found = !QStandardPaths::findExecutable(QStringLiteral("vips")).isEmpty();
    return found;
}

bool runVips(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("vips"), arguments);
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// The same pixels in the vips native format, made once outside the timed part.
QString vipsSource()
{
    static const QString path = [] {
        const QString raw = workDir().filePath(QStringLiteral("source.raw"));
        QFile file(raw);
        if (file.open(QIODevice::WriteOnly))
            file.write(reinterpret_cast<const char *>(sourceImage()->scanLine(0)), qint64(kWidth) * kHeight * 4);
        file.close();
        const QString v = workDir().filePath(QStringLiteral("source.v"));
        runVips({QStringLiteral("rawload"), raw, v, QString::number(kWidth), QString::number(kHeight), QStringLiteral("4")});
        return v;
    }();
    return path;
}

void BM_ScaleMitchell(benchmark::State &state)
{
    const int factor = int(state.range(0));
    BcImageSPtr source = sourceImage();
    for (auto _ : state) {
        BcImageSPtr target(new BcImage);
        target->scaled(source, BcProgressSPtr(), kWidth / factor, kHeight / factor);
        benchmark::DoNotOptimize(target->scanLine(0));
    }
}
BENCHMARK(BM_ScaleMitchell)->Arg(4)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ScaleFast(benchmark::State &state)
{
    const int factor = int(state.range(0));
    BcImageSPtr source = sourceImage();
    for (auto _ : state) {
        BcImageSPtr target(new BcImage(1, 1, 1, BcRgbaF(0, 0, 0, 0)));
        target->fastScaled(source, BcProgressSPtr(), kWidth / factor, kHeight / factor);
        benchmark::DoNotOptimize(target->scanLine(0));
    }
}
BENCHMARK(BM_ScaleFast)->Arg(4)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VipsResizeMitchell(benchmark::State &state)
{
    if (!haveVips()) {
        state.SkipWithError("vips is not installed (scripts/setup.sh installs libvips-tools)");
        return;
    }
    const int factor = int(state.range(0));
    const QString in = vipsSource();
    const QString out = workDir().filePath(QStringLiteral("resized.v"));
    for (auto _ : state)
        runVips({QStringLiteral("resize"), in, out, QString::number(1.0 / factor), QStringLiteral("--kernel"),
                 QStringLiteral("mitchell")});
}
BENCHMARK(BM_VipsResizeMitchell)->Arg(4)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VipsResizeNearest(benchmark::State &state)
{
    if (!haveVips()) {
        state.SkipWithError("vips is not installed");
        return;
    }
    const int factor = int(state.range(0));
    const QString in = vipsSource();
    const QString out = workDir().filePath(QStringLiteral("nearest.v"));
    for (auto _ : state)
        runVips({QStringLiteral("resize"), in, out, QString::number(1.0 / factor), QStringLiteral("--kernel"),
                 QStringLiteral("nearest")});
}
BENCHMARK(BM_VipsResizeNearest)->Arg(4)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

QSharedPointer<BcTiledImage> pyramidSource()
{
    static QSharedPointer<BcTiledImage> image = [] {
        QSharedPointer<BcTiledImage> img(new BcTiledImage(kPyramidSide, kPyramidSide, 1, BcRgbaF(0, 0, 0, 1)));
        for (int y = 0; y < kPyramidSide; ++y) {
            if ((y & 511) == 0)
                img->lockTileRow(y);
            for (int x = 0; x < kPyramidSide; x += 512) {
                uchar *p = img->pixelPointer(x, y, true);
                const int run = std::min(512, kPyramidSide - x);
                for (int i = 0; i < run; ++i, p += 4) {
                    p[0] = uchar(x + i + y);
                    p[1] = uchar((x + i) ^ y);
                    p[2] = uchar(y);
                    p[3] = 255;
                }
            }
            if ((y & 511) == 511 || y == kPyramidSide - 1) {
                img->unlockTileRow(y);
                img->trimCache();
            }
        }
        return img;
    }();
    return image;
}

void BM_BuildPyramid(benchmark::State &state)
{
    QSharedPointer<BcTiledImage> image = pyramidSource();
    for (auto _ : state) {
        state.PauseTiming();
        // Make every reduced tile stale again so that the build does all the work.
        for (int i = image->tileCount(); i < image->totalTileCount(); ++i)
            image->tile(i)->setState(BcTileEmpty);
        image->stampTileRow(0);
        for (int y = 0; y < kPyramidSide; y += 512)
            image->stampTileRow(y);
        state.ResumeTiming();
        image->buildPyramid(BcProgressSPtr());
    }
}
BENCHMARK(BM_BuildPyramid)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_VipsDzsave(benchmark::State &state)
{
    if (!haveVips()) {
        state.SkipWithError("vips is not installed");
        return;
    }
    const QString raw = workDir().filePath(QStringLiteral("pyramid.raw"));
    {
        QFile file(raw);
        file.open(QIODevice::WriteOnly);
        QByteArray row(kPyramidSide * 4, '\0');
        for (int y = 0; y < kPyramidSide; ++y) {
            for (int x = 0; x < kPyramidSide; ++x) {
                row[x * 4] = char(x + y);
                row[x * 4 + 1] = char(x ^ y);
                row[x * 4 + 2] = char(y);
                row[x * 4 + 3] = char(255);
            }
            file.write(row);
        }
    }
    const QString v = workDir().filePath(QStringLiteral("pyramid.v"));
    runVips({QStringLiteral("rawload"), raw, v, QString::number(kPyramidSide), QString::number(kPyramidSide),
             QStringLiteral("4")});
    QFile::remove(raw);
    int round = 0;
    for (auto _ : state) {
        // Uncompressed tiles of 512 pixels, as close to building the levels alone as
        // the tool allows.
        const QString out = workDir().filePath(QStringLiteral("dz%1").arg(round++));
        runVips({QStringLiteral("dzsave"), v, out, QStringLiteral("--tile-size"), QStringLiteral("512"),
                 QStringLiteral("--suffix"), QStringLiteral(".v"), QStringLiteral("--depth"), QStringLiteral("onepixel")});
        state.PauseTiming();
        QDir(out + QStringLiteral("_files")).removeRecursively();
        QFile::remove(out + QStringLiteral(".dzi"));
        state.ResumeTiming();
    }
}
BENCHMARK(BM_VipsDzsave)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Collects the times so that the ratios can be printed after the run.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

void printRatio(const RatioReporter &reporter, const std::string &ours, const std::string &theirs)
{
    const auto a = reporter.times.find(ours);
    const auto b = reporter.times.find(theirs);
    if (a == reporter.times.end() || b == reporter.times.end() || b->second <= 0.0)
        return;
    std::printf("%-34s / %-36s = %.2f\n", ours.c_str(), theirs.c_str(), a->second / b->second);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nTime ratio (this program / libvips; below 1 is faster):\n");
    printRatio(reporter, "BM_ScaleMitchell/4/real_time", "BM_VipsResizeMitchell/4/real_time");
    printRatio(reporter, "BM_ScaleMitchell/10/real_time", "BM_VipsResizeMitchell/10/real_time");
    printRatio(reporter, "BM_ScaleFast/4/real_time", "BM_VipsResizeNearest/4/real_time");
    printRatio(reporter, "BM_ScaleFast/10/real_time", "BM_VipsResizeNearest/10/real_time");
    printRatio(reporter, "BM_BuildPyramid/iterations:3/real_time", "BM_VipsDzsave/iterations:3/real_time");
    benchmark::Shutdown();
    return 0;
}
