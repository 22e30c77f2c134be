// Moving and deleting a large selection through the skin editor controller.
//
// A drag of 500 selected elements ends in one "Move Elements" step of 500 commands, and
// its undo runs them all again; each command ends with the model's change notification,
// which recomputes the area the elements span. Pressing Delete on 500 selected elements
// and undoing it walks the tree and puts every element back at its place. A step and its
// undo together should fit in one 16 ms frame; the "frames" counter gives the time of one
// step plus its undo in 16 ms frames (below 1 keeps the canvas fluid).
#include "benchsupport.h"

#include "skin/skinelementrectangle.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/model/skinmodel2.h"

#include <QUndoStack>

namespace {

SkinModel2SPtr elementCommandsBenchModel(int count)
{
    auto model = std::make_shared<SkinModel2>();
    model->initEmpty(model);
    for (int i = 0; i < count; ++i) {
        auto element = makeSkinElement<SkinElementRectangle>(model);
        element->setId(QStringLiteral("Rectangle %1").arg(i));
        element->setXValue(float(i % 40) * 10);
        element->setYValue(float(i / 40) * 10);
        element->setParent(model->rootElement);
        model->selectedElements.append(element);
    }
    return model;
}

void reportFrames(benchmark::State &state, double seconds)
{
    state.counters["frames"] = benchmark::Counter(seconds / 0.016, benchmark::Counter::kAvgIterations);
}

void BM_MoveSelectionAndUndo(benchmark::State &state)
{
    const SkinModel2SPtr model = elementCommandsBenchModel(int(state.range(0)));
    BcSkinController controller(model);
    int changes = 0;
    QObject::connect(model.get(), &SkinModel2::changed, [&] { ++changes; });
    double seconds = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        controller.slotMoveSelectedElements(3, 2);
        controller.undoStack()->undo();
        seconds += double(timer.nsecsElapsed()) / 1e9;
    }
    if (model->rootElement->children.first()->xValue() != 0)
        state.SkipWithError("the undo did not restore the position");
    reportFrames(state, seconds);
    state.counters["changed"] = benchmark::Counter(changes, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_MoveSelectionAndUndo)->ArgName("elements")->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DeleteSelectionAndUndo(benchmark::State &state)
{
    const SkinModel2SPtr model = elementCommandsBenchModel(int(state.range(0)));
    const QList<SkinElementSPtr> selection = model->selectedElements;
    BcSkinController controller(model);
    double seconds = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        controller.slotDeleteSelectedElements();
        controller.undoStack()->undo();
        seconds += double(timer.nsecsElapsed()) / 1e9;
        state.PauseTiming();
        model->selectedElements = selection;
        state.ResumeTiming();
    }
    if (model->rootElement->children != selection)
        state.SkipWithError("the undo did not restore the elements in order");
    reportFrames(state, seconds);
}
BENCHMARK(BM_DeleteSelectionAndUndo)->ArgName("elements")->Arg(500)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::keepOnlyWarnings();
    return BenchSupport::runBenchmarks(argc, argv);
}
