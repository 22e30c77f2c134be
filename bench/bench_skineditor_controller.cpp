// Property edits through the skin editor controller at the sizes of large skins.
//
// One keystroke in the id field is one id edit of the selected element: the command
// renames the element, the model re-validates every element's references and the views
// are told. At 1,000 elements a keystroke has to stay well under 100 ms so typing keeps
// up. Typing merges into one undo step, so a long run of width edits must neither grow
// the undo stack nor the memory it holds: the "entries" counter stays 1 and "heap_growth"
// (bytes still allocated after the run, beyond those of the first edit) stays near 0.
#include "benchsupport.h"

#include "skin/skinelementrectangle.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/model/skinmodel2.h"
#include "skineditor/skinproperties.h"

#include <QUndoStack>

#include <malloc.h>

namespace {

SkinModel2SPtr flatModel(int count)
{
    auto model = std::make_shared<SkinModel2>();
    model->initEmpty(model);
    for (int i = 0; i < count; ++i) {
        auto element = makeSkinElement<SkinElementRectangle>(model);
        element->setId(QStringLiteral("Rectangle %1").arg(i));
        element->setXValue(float(i % 40) * 10);
        element->setParent(model->rootElement);
    }
    return model;
}

void BM_IdKeystroke(benchmark::State &state)
{
    const SkinModel2SPtr model = flatModel(int(state.range(0)));
    const SkinElementSPtr edited = model->rootElement->children.at(model->rootElement->children.size() / 2);
    model->addToSelection(edited);
    BcSkinController controller(model);
    QString typed = edited->id();
    for (auto _ : state) {
        typed += QLatin1Char('x');
        auto copy = std::make_shared<SkinElementRectangle>(model);
        copy->setId(typed);
        controller.slotModifySelectedElements(copy, SkinProperties::PropElementId);
    }
    if (edited->id() != typed)
        state.SkipWithError("the id did not change");
    state.counters["entries"] = double(controller.undoStack()->count());
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_IdKeystroke)
    ->ArgName("elements")
    ->Arg(200)
    ->Arg(1000)
    ->Arg(3000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_MergedWidthEdits(benchmark::State &state)
{
    const int edits = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        const SkinModel2SPtr model = flatModel(100);
        const SkinElementSPtr edited = model->rootElement->children.first();
        model->addToSelection(edited);
        auto controller = std::make_unique<BcSkinController>(model);
        const auto widthEdit = [&](int i) {
            auto copy = std::make_shared<SkinElementRectangle>(model);
            copy->setWidth(float(100 + i % 500), true);
            controller->slotModifySelectedElements(copy, SkinProperties::PropWidth);
        };
        widthEdit(0);
        const size_t afterFirst = mallinfo2().uordblks;
        state.ResumeTiming();
        for (int i = 1; i < edits; ++i)
            widthEdit(i);
        state.PauseTiming();
        const size_t afterAll = mallinfo2().uordblks;
        state.counters["entries"] = double(controller->undoStack()->count());
        state.counters["heap_growth"] = double(afterAll) - double(afterFirst);
        controller.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MergedWidthEdits)->ArgName("edits")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::keepOnlyWarnings();
    return BenchSupport::runBenchmarks(argc, argv);
}
