// Image-name patterns over whole grids as the input panel runs them: "Test Pattern" of
// 720 and 10,000 existing files, and naming every cell of the grid from the stored
// pattern. The reference is a plain loop that builds the same names with string
// arithmetic and tests the same files, so the ratio is the cost of the script engine.
//
// Converting input images as the convert dialog does: 36 photographic 6000 x 4000 JPEGs
// (generated here) cropped and levelled, written as TIFF, reported with the wall time and
// the longest gap between two turns of the event loop while it runs.
#include "config/bcenumerationtables.h"
#include "config/tscconfigobject.h"
#include "docks/dialogobjectconvert.h"
#include "docks/projectpropertieswidget.h"
#include "project/bcobjectimage.h"
#include "project/bcobjectprojectcontroller.h"
#include "project/bcobjectrecords.h"

#include "benchsupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>

namespace {

// PatternGrid sets up a one-row project over a temporary folder of empty image files, and three
// functions time work on it: the panel's search for a missing file, the plain loop it is compared
// with, and the naming of the cells. convertInput instead drives the convert dialog through its
// own widgets and accept(). The pattern, the files PatternGrid creates and the names
// referenceTestPattern builds must agree, or the searches report a missing file.
const QString kPattern = QStringLiteral("'image_' + column + '.jpg'");

// The order of the members matters: project is taken from controller, so it comes after it, and
// folder comes first so that its files are removed last.
struct PatternGrid {
    QTemporaryDir folder;
    BcObjectProjectControllerSPtr controller = QSharedPointer<BcObjectProjectController>::create();
    BcObjectProjectSPtr project = controller->project();

    explicit PatternGrid(int cells)
    {
        registerEnumerationTables();
        project->load(QStringLiteral(":/resources/new_project.tscr"), BcProgressSPtr(), QStringLiteral("*"));
        TscConfigObject *config = project->configuration();
        config->input->setInt("columns", cells);
        config->input->setSequencePattern(kPattern);
        config->input->setInputType(3);
        config->setBasePath(folder.path());
        project->setDimensions(cells, 1, 1, 1);
        for (int c = 0; c < cells; ++c) {
            QFile file(folder.filePath(QStringLiteral("image_%1.jpg").arg(c)));
            // Opening for writing is enough to create the file, which stays empty; the destructor
            // closes it in each turn, so 10,000 cells do not hold 10,000 open handles.
            file.open(QIODevice::WriteOnly);
        }
    }
};

void testPattern(benchmark::State &state)
{
    PatternGrid grid(int(state.range(0)));
    ProjectPropertiesWidget panel(grid.controller);
    panel.updateValues();
    for (auto _ : state) {
        const QString missing = panel.firstMissingFile();
        if (!missing.isEmpty())
            state.SkipWithError("a file of the grid was not found");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void referenceTestPattern(benchmark::State &state)
{
    PatternGrid grid(int(state.range(0)));
    const QDir folder(grid.folder.path());
    for (auto _ : state) {
        for (int c = 0; c < state.range(0); ++c) {
            // A new QFileInfo for each test asks the file system again, since an existing one may
            // answer from its cache.
            if (!QFileInfo(folder.absoluteFilePath(QStringLiteral("image_") + QString::number(c) + QStringLiteral(".jpg")))
                     .isFile())
                state.SkipWithError("a file of the grid was not found");
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void applySequencePattern(benchmark::State &state)
{
    PatternGrid grid(int(state.range(0)));
    // The grid is not reset between iterations: from the second on, the pattern is applied to a
    // project that has already had it applied.
    for (auto _ : state)
        grid.project->applySequencePattern();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void convertInput(benchmark::State &state)
{
    registerEnumerationTables();
    BenchSupport::PhotoFolder &photos = BenchSupport::photoFolder(36);
    BcObjectProjectController controller;
    const BcObjectProjectSPtr project = controller.project();
    project->load(QStringLiteral(":/resources/new_project.tscr"), BcProgressSPtr(), QStringLiteral("*"));
    const int count = int(photos.photos.size());
    project->configuration()->input->setInt("columns", count);
    project->setDimensions(count, 1, 1, 1);
    for (int i = 0; i < count; ++i)
        project->imageAt(i)->fileName = photos.photos.at(i);
    BcObjectCrop crop;
    crop.enabled = true;
    // Centred in a 6000 x 4000 photo: 500 + 5000 leaves 500 pixels on the right, 400 + 3200 leaves
    // 400 at the bottom.
    crop.x = 500;
    crop.y = 400;
    crop.width = 5000;
    crop.height = 3200;
    crop.writeTo(*project->configuration());
    BcObjectLevels levels;
    levels.enabled = true;
    levels.blackPoint = 10;
    levels.whitePoint = 240;
    levels.writeTo(*project->configuration());

    qint64 longestStall = 0;
    for (auto _ : state) {
        QTemporaryDir out;
        auto *dialog = new DialogObjectConvert(project, nullptr);
        // findChild() returns the first combo box it meets, so this relies on that one being the
        // format list.
        auto *format = dialog->findChild<QComboBox *>();
        format->setCurrentIndex(format->findData(QStringLiteral("tif")));
        for (QLineEdit *edit : dialog->findChildren<QLineEdit *>()) {
            // The output folder's edit is recognised by its text, the project's base folder, and
            // pointed at the temporary folder, which is deleted with its files after each
            // iteration.
            if (edit->text() == QDir::toNativeSeparators(project->baseFolder(true)))
                edit->setText(out.path());
        }
        QElapsedTimer sinceTick;
        sinceTick.start();
        QTimer tick;
        // A timer of 0 ms fires at each turn of the event loop, and restart() returns the
        // milliseconds since the last one: turns at 5, 12 and 90 ms give 5, 7 and 78, so 78 is
        // kept. It can fire only while accept() lets events through.
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longestStall = std::max(longestStall, sinceTick.restart());
        });
        tick.start(0);
        dialog->accept();
        tick.stop();
        // Counts the stretch from the last turn to the return of accept(), which no tick reports;
        // if there was no turn at all, this is the whole run.
        longestStall = std::max(longestStall, sinceTick.elapsed());
        delete dialog;
    }
    state.counters["longest_stall_ms"] = double(longestStall);
    state.SetItemsProcessed(state.iterations() * count);
}

} // namespace

BENCHMARK(testPattern)->Arg(720)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(referenceTestPattern)->Arg(720)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(applySequencePattern)->Arg(720)->Arg(10000)->Unit(benchmark::kMillisecond);
// One iteration already converts the whole set of photos, so the count is fixed instead of being
// calibrated.
BENCHMARK(convertInput)->Iterations(1)->Unit(benchmark::kSecond);

int main(int argc, char **argv)
{
    return BenchSupport::runBenchmarks(argc, argv);
}
