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
#include "image/bcimage.h"
#include "image/bcimageencoding.h"
#include "project/bcobjectproject.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sched.h>
#include <sys/resource.h>

#include <cmath>

namespace {

int gridColumns()
{
    const int asked = qEnvironmentVariableIntValue("TURNSCOPE_BENCH_IMAGES");
    return asked > 0 ? asked : 36;
}

int gridRows()
{
    return qEnvironmentVariableIntValue("TURNSCOPE_BENCH_IMAGES") > 0 ? 1 : 2;
}

// Smooth gradients with some texture, so decoder, sharpening and encoder have real work.
QByteArray photoJpeg()
{
    BcImageSPtr image(new BcImage(6000, 4000, 1, BcRgbaF(0, 0, 0, 1)));
    for (int y = 0; y < image->height(); ++y) {
        uchar *p = image->pixelPointer(0, y, true);
        for (int x = 0; x < image->width(); ++x, p += 4) {
            p[0] = uchar((x * 255) / 6000);
            p[1] = uchar((y * 255) / 4000);
            p[2] = uchar(128 + 100 * std::sin(x * 0.05) * std::cos(y * 0.03));
            p[3] = 255;
        }
    }
    return encodeImageJpeg(image, 85);
}

struct Fixture
{
    QTemporaryDir folder;
    BcObjectProject project;

    Fixture()
    {
        const QByteArray bytes = photoJpeg();
        project.setDocumentText(QStringLiteral("<turnscopeconfig><object/></turnscopeconfig>"));
        project.setDimensions(gridColumns(), gridRows(), 1, 1);
        for (int i = 0; i < project.imageCount(); ++i) {
            const QString path = folder.filePath(QStringLiteral("image%1.jpg").arg(i, 3, 10, QLatin1Char('0')));
            QFile file(path);
            if (file.open(QIODevice::WriteOnly))
                file.write(bytes);
            project.imageAt(i)->fileName = path;
        }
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
// peakKb is the largest resident size of one vips run, as /usr/bin/time tells it (the
// rusage of children would count this process's pages, copied at the fork).
double vipsAll(bool oneThread, qint64 &peakKb)
{
    peakKb = -1;
    Fixture &f = fixture();
    const QString vips = QStandardPaths::findExecutable(QStringLiteral("vips"));
    if (vips.isEmpty())
        return -1;
    QTemporaryDir work;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (oneThread)
        environment.insert(QStringLiteral("VIPS_CONCURRENCY"), QStringLiteral("1"));
    const QString timeTool = QStandardPaths::findExecutable(QStringLiteral("time"), {QStringLiteral("/usr/bin")});
    const auto run = [&](const QStringList &arguments) {
        QProcess process;
        process.setProcessEnvironment(environment);
        if (timeTool.isEmpty()) {
            process.start(vips, arguments);
        } else {
            process.start(timeTool, QStringList{QStringLiteral("-f"), QStringLiteral("%M"), vips} + arguments);
        }
        process.waitForFinished(-1);
        const QList<QByteArray> lines = process.readAllStandardError().trimmed().split('\n');
        bool ok = false;
        const qint64 kb = lines.isEmpty() ? 0 : lines.last().trimmed().toLongLong(&ok);
        if (ok)
            peakKb = std::max(peakKb, kb);
    };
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
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("BrambleCrestSoftware"));
    QCoreApplication::setApplicationName(QStringLiteral("Turnscope"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
