// The output images of an export: a 36 x 2 grid of 24-megapixel JPEGs (generated here)
// with crop, levels and sharpening on, scaled to 1200 x 800 and encoded as JPEG. Reports
// images per second and the peak resident memory of the process. "OneCpu" pins the
// process to a single CPU for the run (the image jobs keep their worker count but share
// that CPU), "AllCpus" lets them use the machine. In the same run the vips command line
// does the same work on the same files (crop, a linear levels curve without the gamma,
// resize, sharpen, JPEG at the same quality; one command per step through vips' own
// uncompressed format, with one worker thread for "OneCpu"); the ratio of the two times
// and the peak memory of the vips runs are reported beside ours.
// TURNSCOPE_BENCH_IMAGES runs a single row of that many images for a quick look.
#include "common/bcprogress.h"
#include "config/tscconfigobject.h"
#include "project/bcobjectproject.h"

#include "benchsupport.h"

#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sched.h>
#include <sys/resource.h>


namespace {

int gridColumns()
{
    const int asked = BenchSupport::quickImageCount();
    return asked > 0 ? asked : 36;
}

int gridRows()
{
    return BenchSupport::quickImageCount() > 0 ? 1 : 2;
}

struct Fixture
{
    QTemporaryDir folder;
    BcObjectProject project;

    Fixture()
    {
        project.setDocumentText(QStringLiteral("<turnscopeconfig><object/></turnscopeconfig>"));
        project.setDimensions(gridColumns(), gridRows(), 1, 1);
        const QStringList paths = BenchSupport::writePhotoCopies(folder, project.imageCount());
        for (int i = 0; i < project.imageCount(); ++i)
            project.imageAt(i)->fileName = paths.at(i);
        TscConfigObjectImageProcessing *processing = project.configuration()->imageprocessing;
        processing->crop->setEnable(true);
        processing->crop->setXpos(300);
        processing->crop->setYpos(200);
        processing->crop->setWidth(5400);
        processing->crop->setHeight(3600);
        processing->levels->setEnable(true);
        processing->levels->setBlackPoint(10);
        processing->levels->setWhitePoint(245);
        processing->levels->setGamma(1.1f);
        processing->sharpen->setEnable(true);
    }
};

Fixture &fixture()
{
    static Fixture instance;
    return instance;
}

// The same work per image with the vips command line; seconds, or -1 without vips.
// peakKb is the largest resident size of one vips run.
double vipsAll(bool oneThread, qint64 &peakKb)
{
    peakKb = -1;
    Fixture &f = fixture();
    BenchSupport::VipsRunner vips(oneThread);
    if (!vips.available())
        return -1;
    QTemporaryDir work;
    const auto run = [&](const QStringList &arguments) { vips.run(arguments); };
    const auto temp = [&](const char *name) { return work.filePath(QString::fromLatin1(name)); };
    // Levels 10..245 as a straight line: (v - 10) x 255 / 235.
    const double gain = 255.0 / 235.0;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < f.project.imageCount(); ++i) {
        const QString source = f.project.imageAt(i)->fileName;
        run({QStringLiteral("extract_area"), source, temp("crop.v"), QStringLiteral("300"), QStringLiteral("200"),
             QStringLiteral("5400"), QStringLiteral("3600")});
        run({QStringLiteral("linear"), temp("crop.v"), temp("levels.v"), QString::number(gain),
             QString::number(-10.0 * gain), QStringLiteral("--uchar")});
        run({QStringLiteral("resize"), temp("levels.v"), temp("small.v"), QString::number(1200.0 / 5400.0)});
        run({QStringLiteral("sharpen"), temp("small.v"), temp("sharp.v")});
        run({QStringLiteral("jpegsave"), temp("sharp.v"), temp("out.jpg"), QStringLiteral("--Q"), QStringLiteral("85")});
    }
    peakKb = vips.peakKb();
    return timer.elapsed() / 1000.0;
}

void runOutputImages(benchmark::State &state, bool oneCpu)
{
    Fixture &f = fixture();
    cpu_set_t saved;
    sched_getaffinity(0, sizeof(saved), &saved);
    if (oneCpu) {
        cpu_set_t single;
        CPU_ZERO(&single);
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (CPU_ISSET(cpu, &saved)) {
                CPU_SET(cpu, &single);
                break;
            }
        }
        sched_setaffinity(0, sizeof(single), &single);
    }
    double ours = 0;
    double theirs = 0;
    qint64 vipsPeakKb = -1;
    for (auto _ : state) {
        state.PauseTiming();
        f.project.clearOutputCache();
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        benchmark::DoNotOptimize(f.project.prepareOutputImages(85, 1, QSize(1200, 800), BcProgressSPtr()));
        ours = timer.elapsed() / 1000.0;
        state.PauseTiming();
        theirs = vipsAll(oneCpu, vipsPeakKb);
        state.ResumeTiming();
    }
    sched_setaffinity(0, sizeof(saved), &saved);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double images = double(f.project.imageCount());
    state.counters["images_per_s"] = ours > 0 ? images / ours : 0.0;
    state.counters["vips_images_per_s"] = theirs > 0 ? images / theirs : 0.0;
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0.0;
    state.counters["peak_rss_MB"] = double(usage.ru_maxrss) / 1024.0;
    state.counters["vips_peak_rss_MB"] = vipsPeakKb >= 0 ? double(vipsPeakKb) / 1024.0 : -1.0;
}

void BM_OutputImagesOneCpu(benchmark::State &state)
{
    runOutputImages(state, true);
}

void BM_OutputImagesAllCpus(benchmark::State &state)
{
    runOutputImages(state, false);
}

BENCHMARK(BM_OutputImagesAllCpus)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_OutputImagesOneCpu)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return BenchSupport::runBenchmarks(argc, argv);
}
