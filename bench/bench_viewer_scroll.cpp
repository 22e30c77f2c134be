// The object viewer's image view on a 1600 x 1000 canvas with images of 6, 24 and 50
// megapixels at zoom 0.25, 1 and 2: the time of one scroll step (render of the visible
// part), of one zoom change (which pre-scales the whole image below zoom 1; vips resize
// does the same scaling on the same pixels in this run, and the ratio is printed) and of
// one step to the next cell of a project (load, pre-scale, render). A scroll step should
// stay within one 16 ms frame whatever the image size.
// The same sizes and zooms for one mouse move of an individual-offset drag: the move
// regenerates the back image (the neighbouring cell drawn behind the current one) and
// repaints the canvas; BM_OffsetRender renders the visible image again as well, as an
// offset changed from outside does. Both should stay within a frame too; an interactive
// drag has no reference tool, so they print no ratio.
#include "image/bcimage.h"
#include "image/bcimageencoding.h"
#include "viewer/bcobjectimageviewer.h"
#include "viewer/bcobjectviewer.h"

#include "benchsupport.h"

#include <QApplication>
#include <QDir>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QScrollBar>

#include <cstdio>
#include <map>

namespace {

const QSize kCanvas(1600, 1000);

QSize imageSize(int megapixels)
{
    switch (megapixels) {
    case 6: return QSize(3000, 2000);
    case 24: return QSize(6000, 4000);
    default: return QSize(8660, 5774);
    }
}

BcImageSPtr photo(int megapixels)
{
    static std::map<int, BcImageSPtr> made;
    BcImageSPtr &image = made[megapixels];
    if (!image) {
        const QSize size = imageSize(megapixels);
        image = BcImageSPtr(new BcImage(size.width(), size.height(), 1, BcRgbaF(0, 0, 0, 1)));
        for (int y = 0; y < size.height(); ++y) {
            uchar *p = image->pixelPointer(0, y, true);
            for (int x = 0; x < size.width(); ++x, p += 4) {
                p[0] = uchar((x * 255) / size.width());
                p[1] = uchar((y * 255) / size.height());
                p[2] = uchar(128 + 100 * std::sin(x * 0.05) * std::cos(y * 0.03));
                p[3] = 255;
            }
        }
    }
    return image;
}

QTemporaryDir &workDir()
{
    static QTemporaryDir dir;
    return dir;
}

// An image view showing the photo at the zoom, laid out at the canvas size.
struct ShownImage {
    BcObjectProjectSPtr project = std::make_shared<BcObjectProject>();
    BcObjectImageViewer view{project};

    ShownImage(int megapixels, float zoom)
    {
        view.resize(kCanvas + QSize(2, 2));
        view.show();
        QCoreApplication::processEvents();
        view.setImage(photo(megapixels));
        view.setZoom(zoom);
        QCoreApplication::processEvents();
    }
};

void BM_ScrollStep(benchmark::State &state)
{
    ShownImage shown(int(state.range(0)), float(state.range(1)) / 100.0f);
    QScrollBar *bar = shown.view.horizontalBar();
    int step = 0;
    for (auto _ : state) {
        if (bar->isHidden()) {
            // All of it fits: a step only renders the same part again.
            shown.view.updateVisibleImage(true);
        } else {
            // Back and forth by a tenth of the canvas, as a wheel or a drag moves it.
            bar->setValue(bar->minimum() + (++step % 2) * kCanvas.width() / 10);
        }
        benchmark::DoNotOptimize(shown.view.visibleImage());
    }
}

void BM_ZoomChange(benchmark::State &state)
{
    const float zoom = float(state.range(1)) / 100.0f;
    ShownImage shown(int(state.range(0)), 1.0f);
    for (auto _ : state) {
        shown.view.setZoom(zoom);
        benchmark::DoNotOptimize(shown.view.visibleImage());
        state.PauseTiming();
        shown.view.setZoom(1.0f);
        state.ResumeTiming();
    }
}

// The same pixels in the vips native format, made once outside the timed part.
QString vipsSource(int megapixels)
{
    static std::map<int, QString> made;
    QString &path = made[megapixels];
    if (path.isEmpty()) {
        const BcImageSPtr image = photo(megapixels);
        const QString raw = workDir().filePath(QStringLiteral("photo%1.raw").arg(megapixels));
        QFile file(raw);
        if (file.open(QIODevice::WriteOnly))
            file.write(reinterpret_cast<const char *>(image->scanLine(0)), qint64(image->width()) * image->height() * 4);
        file.close();
        path = workDir().filePath(QStringLiteral("photo%1.v").arg(megapixels));
        BenchSupport::runCommands({{QStringLiteral("vips"), QStringLiteral("rawload"), raw, path,
                                    QString::number(image->width()), QString::number(image->height()),
                                    QStringLiteral("4")}},
                                  {}, 1);
    }
    return path;
}

void BM_VipsResize(benchmark::State &state)
{
    if (!BenchSupport::haveTool(QStringLiteral("vips"))) {
        state.SkipWithError("vips is not installed (scripts/setup.sh installs libvips-tools)");
        return;
    }
    const QString in = vipsSource(int(state.range(0)));
    const QString out = workDir().filePath(QStringLiteral("resized.v"));
    const QString scale = QString::number(double(state.range(1)) / 100.0);
    for (auto _ : state)
        BenchSupport::runCommands({{QStringLiteral("vips"), QStringLiteral("resize"), in, out, scale,
                                    QStringLiteral("--kernel"), QStringLiteral("mitchell")}},
                                  {}, 1);
}

// A project of two cells of the photo as JPEG files.
QString twoCellProject(int megapixels)
{
    const QString folder = workDir().filePath(QStringLiteral("project%1").arg(megapixels));
    QDir().mkpath(folder);
    const QByteArray jpeg = encodeImageJpeg(photo(megapixels), 85);
    QString cells;
    for (int column = 0; column < 2; ++column) {
        const QString name = QStringLiteral("cell%1.jpg").arg(column);
        QFile image(folder + QLatin1Char('/') + name);
        if (image.open(QIODevice::WriteOnly))
            image.write(jpeg);
        cells += QStringLiteral("<image><orderid>%1,0,0,0</orderid><filename>%2</filename></image>").arg(column).arg(name);
    }
    const QString fileName = folder + QStringLiteral("/object.tscr");
    QFile file(fileName);
    if (file.open(QIODevice::WriteOnly))
        file.write(QStringLiteral("<?xml version='1.0' encoding='utf-8'?><turnscopeconfig><object><input><images>%1"
                                  "</images><columns>2</columns><rows>1</rows><states>1</states>"
                                  "<animations>1</animations></input><imageprocessing><crop/><levels/><sharpen/>"
                                  "<masks/><transform/></imageprocessing></object></turnscopeconfig>")
                       .arg(cells)
                       .toUtf8());
    return fileName;
}

void BM_NextCell(benchmark::State &state)
{
    const int megapixels = int(state.range(0));
    auto project = std::make_shared<BcObjectProject>();
    if (project->load(twoCellProject(megapixels), BcProgressSPtr(), QString()) != 0) {
        state.SkipWithError("the project cannot be loaded");
        return;
    }
    BcObjectViewer viewer(project);
    viewer.resize(kCanvas + QSize(200, 150));
    viewer.show();
    QCoreApplication::processEvents();
    viewer.slotTimer();
    for (auto _ : state) {
        viewer.changeColumn(1);
        viewer.slotTimer();
        benchmark::DoNotOptimize(viewer.displayedImage());
    }
}

// A project of two cells with the transformation switched on; the cells' files are never
// read, the view is handed the pictures directly.
BcObjectProjectSPtr transformProject()
{
    const QString fileName = workDir().filePath(QStringLiteral("offsets.tscr"));
    QFile file(fileName);
    if (file.open(QIODevice::WriteOnly))
        file.write("<?xml version='1.0' encoding='utf-8'?><turnscopeconfig><object><input><images>"
                   "<image><orderid>0,0,0,0</orderid><filename>a.jpg</filename></image>"
                   "<image><orderid>1,0,0,0</orderid><filename>b.jpg</filename></image>"
                   "</images><columns>2</columns><rows>1</rows><states>1</states><animations>1</animations>"
                   "</input><imageprocessing><crop/><levels/><sharpen/><masks/>"
                   "<transform><enable>1</enable></transform></imageprocessing></object></turnscopeconfig>");
    file.close();
    auto project = std::make_shared<BcObjectProject>();
    if (project->load(fileName, BcProgressSPtr(), QString()) != 0)
        return BcObjectProjectSPtr();
    return project;
}

void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &at, Qt::MouseButtons held)
{
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// The image view in the individual-offset mode, the photo shown and behind it.
struct OffsetView {
    BcObjectProjectSPtr project = transformProject();
    BcObjectImageViewer view{project};

    OffsetView(int megapixels, float zoom)
    {
        view.resize(kCanvas + QSize(2, 2));
        view.show();
        QCoreApplication::processEvents();
        view.setZoom(zoom);
        view.setImage(photo(megapixels));
        view.setViewerMode(ViewerIndividualOffsets);
        view.setBackImage(photo(megapixels));
        view.generateVisibleBackImage();
        QCoreApplication::processEvents();
    }
};

void BM_OffsetDragMove(benchmark::State &state)
{
    OffsetView shown(int(state.range(0)), float(state.range(1)) / 100.0f);
    if (!shown.project) {
        state.SkipWithError("the project cannot be loaded");
        return;
    }
    BcObjectImageWidget *canvas = shown.view.canvas();
    const QPoint start(canvas->width() / 2, canvas->height() / 2);
    sendMouse(canvas, QEvent::MouseButtonPress, start, Qt::LeftButton);
    int step = 0;
    for (auto _ : state) {
        sendMouse(canvas, QEvent::MouseMove, start + QPoint((++step % 2) * 8, 0), Qt::LeftButton);
        canvas->repaint();
        benchmark::DoNotOptimize(shown.view.visibleBackImage());
    }
    sendMouse(canvas, QEvent::MouseButtonRelease, start, Qt::NoButton);
}

void BM_OffsetRender(benchmark::State &state)
{
    OffsetView shown(int(state.range(0)), float(state.range(1)) / 100.0f);
    if (!shown.project) {
        state.SkipWithError("the project cannot be loaded");
        return;
    }
    for (auto _ : state) {
        shown.view.updateVisibleImage(true);
        shown.view.canvas()->repaint();
        benchmark::DoNotOptimize(shown.view.visibleBackImage());
    }
}

void sizesAndZooms(benchmark::internal::Benchmark *bench)
{
    for (const int megapixels : {6, 24, 50})
        for (const int zoom : {25, 100, 200})
            bench->Args({megapixels, zoom});
}

void scaledZooms(benchmark::internal::Benchmark *bench)
{
    for (const int megapixels : {6, 24, 50})
        bench->Args({megapixels, 25});
}

BENCHMARK(BM_ScrollStep)->Apply(sizesAndZooms)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ZoomChange)->Apply(sizesAndZooms)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_VipsResize)->Apply(scaledZooms)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OffsetDragMove)->Apply(sizesAndZooms)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OffsetRender)->Apply(sizesAndZooms)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NextCell)->Arg(6)->Arg(24)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);

// Prints the time of our pre-scale against vips resize for each image size.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            const std::string name = run.benchmark_name();
            const double ms = run.GetAdjustedRealTime();
            if (name.rfind("BM_ZoomChange/", 0) == 0 && name.find("/25/") != std::string::npos)
                ours[name.substr(std::string("BM_ZoomChange/").size())] = ms;
            else if (name.rfind("BM_VipsResize/", 0) == 0)
                theirs[name.substr(std::string("BM_VipsResize/").size())] = ms;
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        for (const auto &[key, ms] : ours) {
            const auto other = theirs.find(key);
            if (other != theirs.end() && other->second > 0)
                std::printf("zoom change / vips resize %s: %.2f\n", key.c_str(), ms / other->second);
        }
    }

private:
    std::map<std::string, double> ours;
    std::map<std::string, double> theirs;
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The image code's progress notes would bury the table.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    QCoreApplication::setOrganizationName(QStringLiteral("BrambleCrestSoftware"));
    QCoreApplication::setApplicationName(QStringLiteral("Turnscope"));
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
