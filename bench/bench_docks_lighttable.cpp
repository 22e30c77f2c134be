// The light table with 360 columns and 3 rows at thumbnail size 200 in a 1600 x 700
// dock: one scroll step (the grid paints the exposed cells, scaling each 256-pixel
// thumbnail) against drawing the same number of pictures already scaled to their cell
// (the least any grid can do per frame; the ratio is printed). A step should stay within
// one 16 ms frame. Then "Sort by filename" of 360 images in reversed order (64,620
// swaps, each reloading the light table, overview and hotspot list as the window wires
// them) and its undo.
#include "docks/dockwidgethotspotlist.h"
#include "docks/dockwidgetlighttable.h"
#include "docks/dockwidgetoverview.h"
#include "docks/imagesthumbnailscrollarea.h"
#include "docks/imagesthumbnailview.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QPainter>
#include <QScrollBar>
#include <QSettings>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

namespace {

constexpr int kColumns = 360;
constexpr int kRows = 3;
constexpr int kSize = 200;
const QSize kDock(1600, 700);

// A photograph-shaped thumbnail (3:2) with a gradient, different per cell.
QImage thumbnail(int i)
{
    QImage image(256, 171, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgb((x + i) & 255, (y * 3 + i) & 255, (x * y / 64 + i * 7) & 255);
    }
    return image;
}

BcObjectProjectControllerSPtr controllerWithImages(int columns, int rows, bool reversedNames)
{
    auto controller = BcObjectProjectControllerSPtr::create();
    const BcObjectProjectSPtr project = controller->project();
    project->load(QStringLiteral(":/resources/new_project.tscr"), BcProgressSPtr(), QStringLiteral("*"));
    project->setDimensions(columns, rows, 1, 1);
    const int count = project->imageCount();
    for (int i = 0; i < count; ++i) {
        const BcObjectImageSPtr image = project->imageAt(i);
        image->fileName = QStringLiteral("images/img_%1.jpg").arg(reversedNames ? count - 1 - i : i, 4, 10, QLatin1Char('0'));
        image->size = QSize(6000, 4000);
    }
    project->updateImageSnapshot();
    return controller;
}

struct ShownLightTable
{
    ShownLightTable()
        : controller(controllerWithImages(kColumns, kRows, false))
    {
        QSettings().setValue(QStringLiteral("lighttable/cellsize"), kSize);
        const BcObjectProjectSPtr project = controller->project();
        for (int i = 0; i < project->imageCount(); ++i)
            project->imageAt(i)->thumbnail = thumbnail(i);
        dock = std::make_unique<DockWidgetLightTable>(controller);
        dock->resize(kDock);
        dock->show();
        QApplication::processEvents();
    }

    QWidget *viewport() const { return dock->scrollArea()->viewport(); }

    BcObjectProjectControllerSPtr controller;
    std::unique_ptr<DockWidgetLightTable> dock;
};

void BM_ScrollPaint(benchmark::State &state)
{
    ShownLightTable shown;
    QScrollBar *bar = shown.dock->scrollArea()->horizontalScrollBar();
    QImage frame(shown.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    int step = 0;
    for (auto _ : state) {
        // Forward by a tenth of the dock, as a wheel or a drag moves it.
        bar->setValue((++step * kDock.width() / 10) % std::max(1, bar->maximum()));
        shown.viewport()->render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
}

// The same cells drawn from pictures scaled once beforehand, without frames.
void BM_PrescaledReference(benchmark::State &state)
{
    ShownLightTable shown;
    const QSize size = shown.viewport()->size();
    const int pitch = ImagesThumbnailView::pitchFor(kSize);
    const int margin = ImagesThumbnailView::marginFor(kSize);
    std::vector<QImage> scaled;
    for (int i = 0; i < 64; ++i)
        scaled.push_back(thumbnail(i).scaled(kSize, kSize * 171 / 256, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    QImage frame(size, QImage::Format_ARGB32_Premultiplied);
    int step = 0;
    for (auto _ : state) {
        const int offset = (++step * kDock.width() / 10) % (kColumns * pitch - size.width());
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        for (int r = 0; r < kRows && r * pitch < size.height(); ++r) {
            for (int c = offset / pitch; c * pitch - offset < size.width(); ++c) {
                const QImage &picture = scaled[size_t(c % 64)];
                painter.drawImage(c * pitch - offset + margin, r * pitch + margin + (kSize - picture.height()) / 2,
                                  picture);
            }
        }
        painter.end();
        benchmark::DoNotOptimize(frame.constBits());
    }
}

// Sorting the reversed list swaps every pair once; undo swaps them all back.
void BM_SortByFilename(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const auto controller = controllerWithImages(kColumns, 1, true);
        const BcObjectProjectSPtr project = controller->project();
        DockWidgetLightTable lightTable(controller);
        DockWidgetOverview overview(controller);
        DockWidgetHotspotList hotspots(controller);
        QObject::connect(project.get(), &BcObjectProject::inputModified, &lightTable,
                         &DockWidgetLightTable::updateLightTable);
        QObject::connect(project.get(), &BcObjectProject::inputModified, &overview, &DockWidgetOverview::updateValues);
        QObject::connect(project.get(), &BcObjectProject::inputModified, &hotspots,
                         &DockWidgetHotspotList::projectInputModified);
        project->setAllImagesSelected(true);
        state.ResumeTiming();

        lightTable.view()->sortFilenames();
        controller->undoStack()->undo();

        state.PauseTiming();
        if (project->imageAt(0)->fileName != QLatin1String("images/img_0359.jpg"))
            state.SkipWithError("undo did not restore the order");
        state.counters["swaps"] = double(controller->undoStack()->command(0)->childCount());
        state.ResumeTiming();
    }
}

BENCHMARK(BM_ScrollPaint)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PrescaledReference)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SortByFilename)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// Prints a scroll step of the grid against the pre-scaled drawing.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs)
            times[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const auto ours = times.find("BM_ScrollPaint/real_time");
        const auto reference = times.find("BM_PrescaledReference/real_time");
        if (ours != times.end() && reference != times.end() && reference->second > 0)
            std::printf("scroll step / pre-scaled drawing: %.2f (%.2f ms a frame, goal 16 ms)\n",
                        ours->second / reference->second, ours->second);
    }

private:
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    QCoreApplication::setOrganizationName(QStringLiteral("BrambleCrestSoftware"));
    QCoreApplication::setApplicationName(QStringLiteral("TurnscopeBench"));
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
