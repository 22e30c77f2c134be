// The output images of an export: a 36 x 2 grid of 24-megapixel JPEGs (generated here)
// with crop, levels and sharpening on, scaled to 1200 x 800 and encoded as JPEG. Reports
// images per second and the peak resident memory of the process. "OneCpu" pins the
// process to a single CPU for the run (the image jobs keep their worker count but share
// that CPU), "AllCpus" lets them use the machine.
#include "common/bcprogress.h"
#include "config/tscconfigobject.h"
#include "image/bcimage.h"
#include "image/bcimageencoding.h"
#include "project/bcobjectproject.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sched.h>
#include <sys/resource.h>

#include <cmath>

namespace {

constexpr int columns = 36;
constexpr int rows = 2;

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
        project.setDimensions(columns, rows, 1, 1);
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
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < f.project.imageCount(); ++i)
            f.project.imageAt(i)->outputCache.clear();
        state.ResumeTiming();
        benchmark::DoNotOptimize(f.project.prepareOutputImages(85, 1, QSize(1200, 800), BcProgressSPtr()));
    }
    sched_setaffinity(0, sizeof(saved), &saved);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["images_per_s"] =
        benchmark::Counter(double(columns * rows) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["peak_rss_MB"] = double(usage.ru_maxrss) / 1024.0;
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
