// Arranging and copying many elements through the skin editor controller.
//
// Aligning or distributing 200 selected elements is one undo step of up to 200 moves; the
// step and its undo each re-validate the skin and tell the views ("changed" counts the
// model's change signals per step plus undo, which stays a small constant). Copying a
// container with 300 descendants writes its whole subtree as XML, and pasting it back
// reads it, renames every id (all of them collide) and attaches it as one undo step.
#include "benchsupport.h"

#include "skin/skinelementcontainer.h"
#include "skin/skinelementrectangle.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/model/skinmodel2.h"

#include <QClipboard>
#include <QUndoStack>

namespace {

SkinModel2SPtr arrangeBenchModel(int count)
{
    auto model = std::make_shared<SkinModel2>();
    model->initEmpty(model);
    for (int i = 0; i < count; ++i) {
        auto element = makeSkinElement<SkinElementRectangle>(model);
        element->setId(QStringLiteral("Rectangle %1").arg(i));
        element->setXValue(float((i * 37) % 600));
        element->setYValue(float((i * 53) % 400));
        element->setParent(model->rootElement);
        model->addToSelection(element);
    }
    model->setCurrentElement(model->rootElement->children.first());
    return model;
}

void BM_AlignAndUndo(benchmark::State &state)
{
    const SkinModel2SPtr model = arrangeBenchModel(int(state.range(0)));
    BcSkinController controller(model);
    int changes = 0;
    QObject::connect(model.get(), &SkinModel2::changed, [&] { ++changes; });
    for (auto _ : state) {
        controller.slotAlignElements(BcSkinController::Left);
        controller.undoStack()->undo();
    }
    state.counters["changed"] = benchmark::Counter(changes, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_AlignAndUndo)->ArgName("elements")->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DistributeAndUndo(benchmark::State &state)
{
    const SkinModel2SPtr model = arrangeBenchModel(int(state.range(0)));
    BcSkinController controller(model);
    int changes = 0;
    QObject::connect(model.get(), &SkinModel2::changed, [&] { ++changes; });
    for (auto _ : state) {
        controller.slotDistributeElements(BcSkinController::Top);
        controller.undoStack()->undo();
    }
    state.counters["changed"] = benchmark::Counter(changes, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DistributeAndUndo)->ArgName("elements")->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CopyPasteContainer(benchmark::State &state)
{
    auto model = std::make_shared<SkinModel2>();
    model->initEmpty(model);
    auto box = makeSkinElement<SkinElementContainer>(model);
    box->setId(QStringLiteral("box"));
    box->setParent(model->rootElement);
    for (int i = 0; i < state.range(0); ++i) {
        auto element = makeSkinElement<SkinElementRectangle>(model);
        element->setId(QStringLiteral("inner %1").arg(i));
        element->setParent(box);
    }
    model->addToSelection(box);
    BcSkinController controller(model);
    for (auto _ : state) {
        model->clearSelection();
        model->addToSelection(box);
        controller.slotCutCopy(false);
        controller.slotPaste();
        state.PauseTiming();
        controller.undoStack()->undo();
        state.ResumeTiming();
    }
    if (model->rootElement->children.size() != 1)
        state.SkipWithError("the paste was not undone");
}
BENCHMARK(BM_CopyPasteContainer)->ArgName("descendants")->Arg(300)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::keepOnlyWarnings();
    return BenchSupport::runBenchmarks(argc, argv);
}
