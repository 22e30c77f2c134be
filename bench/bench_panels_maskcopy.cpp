// Copying the active mask polygon to all 360 columns of a project through the mask
// panel (one undo macro of 359 new polygons), then undoing it and redoing it, each as
// the user waits for it.
#include "common/bcdialogrunner.h"
#include "config/bcenumerationtables.h"
#include "docks/base/bcobjectlink.h"
#include "panels/maskpropertieswidget.h"
#include "project/bcobjectelementmaskpoly.h"

#include "benchsupport.h"

#include <QMessageBox>
#include <QPushButton>
#include <QUndoStack>

namespace {

constexpr int kColumns = 360;

struct MaskProject
{
    MaskProject()
        : controller(new BcObjectProjectController)
    {
        controller->project()->load(QStringLiteral(":/resources/new_project.tscr"), BcProgressSPtr(),
                                    QStringLiteral("*"));
        controller->project()->setDimensions(kColumns, 1, 1, 1);
        // The source polygon goes straight into the element list, not through an undo command, so
        // the undo measured later takes back the copy and not this setup.
        auto polygon = std::make_shared<BcObjectElementMaskPoly>();
        polygon->id = QStringLiteral("Mask01");
        polygon->polygon = QPolygon({QPoint(10, 10), QPoint(400, 30), QPoint(380, 500), QPoint(20, 480)});
        polygon->column = 17;
        controller->project()->elements.append(polygon);
        panel = std::make_unique<MaskPropertiesWidget>(controller);
        panel->setActivePolygon(polygon);
    }

    // Emits the button's signal directly, without a mouse event. The copy must be finished when
    // this returns, because maskCopy counts the elements right after it.
    void copy() { emit panel->findChild<QPushButton *>(QStringLiteral("copyColumns"))->pressed(); }

    BcObjectProjectControllerSPtr controller;
    std::unique_ptr<MaskPropertiesWidget> panel;
};

struct YesToAll
{
    YesToAll()
    {
        auto fake = std::make_shared<BcFakeDialogRunner>();
        fake->respond = [](QDialog *) { return int(QMessageBox::Yes); };
        // The runner that was current is kept and put back by the destructor, so the automatic yes
        // ends with this object.
        previous = BcDialogRunner::setCurrent(fake);
    }
    ~YesToAll() { BcDialogRunner::setCurrent(previous); }
    std::shared_ptr<BcDialogRunner> previous;
};

void maskCopy(benchmark::State &state)
{
    registerEnumerationTables();
    YesToAll yes;
    double undoMs = 0;
    double redoMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        MaskProject project;
        state.ResumeTiming();
        project.copy();
        state.PauseTiming();
        // One source plus 359 copies makes 360; a second polygon in the source's own column would
        // give 361 and fail.
        if (project.controller->project()->elements.size() != kColumns)
            state.SkipWithError("the copy did not make a polygon per column");
        QElapsedTimer timer;
        timer.start();
        project.controller->undoStack()->undo();
        undoMs += double(timer.nsecsElapsed()) / 1e6;
        // Restarting keeps the undo time out of the redo sum.
        timer.restart();
        project.controller->undoStack()->redo();
        redoMs += double(timer.nsecsElapsed()) / 1e6;
        state.ResumeTiming();
    }
    state.counters["undo_ms"] = undoMs / double(state.iterations());
    state.counters["redo_ms"] = redoMs / double(state.iterations());
}

} // namespace

BENCHMARK(maskCopy)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv)
{
    return BenchSupport::runBenchmarks(argc, argv);
}
