// Validating a skin after an edit: updateElementWarnings over skins of 200 to 3,000
// elements, beside the way of asking each element's id scope with a walk of its own
// (isIdUnique per element), which grows with the square of the element count. The first
// should stay near linear ("BigO" of the complexity report), the second shows why.
#include "benchsupport.h"

#include "skin/skinelementaction.h"
#include "skin/skinelementcloner.h"
#include "skin/skinelementhotspot.h"
#include "skin/skinelementrectangle.h"
#include "skineditor/model/skinmodel2.h"

namespace {

// A skin of about count elements as editors build them: groups of a container-like cloner
// or hotspot template with a few children, ids repeating inside and between groups, and
// actions that target ids, patterns and the parent.
SkinModel2SPtr warningBenchSkin(int count)
{
    auto model = std::make_shared<SkinModel2>();
    model->initEmpty(model);
    int made = 0;
    for (int group = 0; made < count; ++group) {
        SkinElementSPtr holder;
        if (group % 3 == 0)
            holder = makeSkinElement<SkinElementCloner>(model);
        else if (group % 3 == 1)
            holder = makeSkinElement<SkinElementHotspot>(model);
        else
            holder = makeSkinElement<SkinElementRectangle>(model);
        holder->setId(QStringLiteral("Group %1").arg(group));
        holder->setParent(model->rootElement);
        ++made;
        for (int i = 0; i < 4 && made < count; ++i, ++made) {
            auto child = makeSkinElement<SkinElementRectangle>(model);
            child->setId(QStringLiteral("Item %1").arg(i + (group % 3 == 2 ? group * 4 : 0)));
            auto action = std::make_shared<SkinElementAction>(child);
            action->type = 35; // show
            action->actionTarget = i == 0   ? QStringLiteral("$parent")
                                   : i == 1 ? QStringLiteral("#^Group 1")
                                   : i == 2 ? QStringLiteral("Group %1").arg(group + 1)
                                            : QStringLiteral("Missing");
            child->actions.append(action);
            child->setParent(holder);
        }
    }
    return model;
}

void warningSkinSizes(benchmark::internal::Benchmark *b)
{
    b->ArgName("elements");
    for (int count : {200, 400, 800, 1600, 3000})
        b->Arg(count);
    b->Complexity()->Unit(benchmark::kMillisecond);
}

void BM_UpdateElementWarnings(benchmark::State &state)
{
    const SkinModel2SPtr model = warningBenchSkin(int(state.range(0)));
    for (auto _ : state) {
        model->updateElementWarnings();
        benchmark::DoNotOptimize(model->elementWarnings.size());
    }
    state.counters["warned"] = double(model->elementWarnings.size());
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_UpdateElementWarnings)
    ->Apply(warningSkinSizes);

// The reference: one walk of the whole skin per element for the id check alone.
void BM_IdCheckWalkPerElement(benchmark::State &state)
{
    const SkinModel2SPtr model = warningBenchSkin(int(state.range(0)));
    QList<SkinElementSPtr> elements;
    QList<SkinElementSPtr> queue = model->rootElement->children;
    while (!queue.isEmpty()) {
        const SkinElementSPtr e = queue.takeFirst();
        elements.append(e);
        queue.append(e->children);
    }
    for (auto _ : state) {
        int notUnique = 0;
        for (const SkinElementSPtr &e : std::as_const(elements))
            notUnique += model->isIdUnique(e) ? 0 : 1;
        benchmark::DoNotOptimize(notUnique);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_IdCheckWalkPerElement)
    ->Apply(warningSkinSizes);

} // namespace

int main(int argc, char **argv)
{
    return BenchSupport::runBenchmarks(argc, argv);
}
