// The light table with 360 columns and 3 rows at thumbnail size 200 in a 1600 x 700
// dock: one scroll step (the grid paints the exposed cells, scaling the 256-pixel
// thumbnails it has not shown yet) against drawing the same cells from pictures already
// scaled to their cell (the counter "ratio"). A step should stay within one 16 ms frame. Then "Sort by filename" of 360 images in reversed order (64,620
// swaps, each reloading the light table, overview and hotspot list as the window wires
// them) and its undo.
#include "docks/dockwidgethotspotlist.h"
#include "docks/dockwidgetlighttable.h"
#include "docks/dockwidgetoverview.h"
#include "docks/imagesthumbnailscrollarea.h"
#include "docks/imagesthumbnailview.h"

#include "benchsupport.h"

#include <QElapsedTimer>
#include <QPainter>
#include <QScrollBar>
#include <QSettings>

#include <benchmark/benchmark.h>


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

// Draws the cells seen at that scroll offset from pictures scaled once beforehand,
// without frames: the least any grid can do per frame.
void drawPrescaled(QImage &frame, const std::vector<QImage> &scaled, int offset)
{
    const int pitch = ImagesThumbnailView::pitchFor(kSize);
    const int margin = ImagesThumbnailView::marginFor(kSize);
    frame.fill(Qt::transparent);
    QPainter painter(&frame);
    for (int r = 0; r < kRows && r * pitch < frame.height(); ++r) {
        for (int c = offset / pitch; c < kColumns && c * pitch - offset < frame.width(); ++c) {
            const QImage &picture = scaled[size_t(c) % scaled.size()];
            painter.drawImage(c * pitch - offset + margin, r * pitch + margin + (kSize - picture.height()) / 2, picture);
        }
    }
}

// One scroll step forward by a tenth of the dock, as a wheel or a drag moves it: the
// grid scales the cells it has not shown yet. The reference draws the same cells from
// pre-scaled pictures in the same iteration; the counters give its time and the ratio.
void BM_ScrollPaint(benchmark::State &state)
{
    ShownLightTable shown;
    QScrollBar *bar = shown.dock->scrollArea()->horizontalScrollBar();
    QImage frame(shown.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    QImage reference = frame;
    std::vector<QImage> scaled;
    for (int i = 0; i < 64; ++i)
        scaled.push_back(thumbnail(i).scaled(kSize, kSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    qint64 ours = 0;
    qint64 theirs = 0;
    int step = 0;
    for (auto _ : state) {
        const int offset = (++step * kDock.width() / 10) % std::max(1, bar->maximum());
        QElapsedTimer timer;
        timer.start();
        bar->setValue(offset);
        shown.viewport()->render(&frame);
        const qint64 elapsed = timer.nsecsElapsed();
        timer.restart();
        drawPrescaled(reference, scaled, offset);
        theirs += timer.nsecsElapsed();
        ours += elapsed;
        state.SetIterationTime(double(elapsed) / 1e9);
        benchmark::DoNotOptimize(frame.constBits());
        benchmark::DoNotOptimize(reference.constBits());
    }
    if (step > 0 && theirs > 0) {
        state.counters["prescaled_ms"] = double(theirs) / step / 1e6;
        state.counters["ratio"] = double(ours) / double(theirs);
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

BENCHMARK(BM_ScrollPaint)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_SortByFilename)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace

int main(int argc, char **argv)
{
    // The project's notes on every image released would bury the table.
    qputenv("QT_LOGGING_RULES", "*.debug=false");
    return BenchSupport::runBenchmarks(argc, argv);
}
