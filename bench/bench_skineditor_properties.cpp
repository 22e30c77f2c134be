// The properties panel refreshes after every change of the skin: one refresh of a skin of
// 1,000 elements five levels deep with 200 variables, with one and with 50 elements
// selected, beside the least any refresh must do (one walk of the selection's masks and
// the variables table's own refresh). A refresh should stay under 100 ms.
#include "benchsupport.h"

#include "skin/skinelementcontainer.h"
#include "skin/skinelementrectangle.h"
#include "skin/skinelementtext.h"
#include "skin/skinenumerationtables.h"
#include "skin/skinvariable.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/logic/variablestable.h"
#include "skineditor/skinproperties.h"

namespace {

// Containers five levels deep, each level holding texts and rectangles.
SkinModel2SPtr propertiesBenchSkin(int count, int variables)
{
    static bool tables = false;
    if (!tables) {
        initSkinEnumerationTables();
        tables = true;
    }
    auto model = std::make_shared<SkinModel2>();
    model->initEmpty(model);
    for (int v = 0; v < variables; ++v) {
        auto variable = std::make_shared<SkinVariable>();
        variable->name = QStringLiteral("var%1").arg(v);
        model->variables.append(variable);
    }
    int made = 0;
    while (made < count) {
        SkinElementSPtr parent = model->rootElement;
        for (int depth = 0; depth < 5 && made < count; ++depth) {
            auto container = makeSkinElement<SkinElementContainer>(model);
            container->setId(QStringLiteral("Container %1").arg(made++));
            container->setParent(parent);
            for (int i = 0; i < 8 && made < count; ++i, ++made) {
                SkinElementSPtr child = i % 2 ? SkinElementSPtr(makeSkinElement<SkinElementText>(model))
                                              : SkinElementSPtr(makeSkinElement<SkinElementRectangle>(model));
                child->setId(QStringLiteral("Element %1").arg(made));
                child->setParent(container);
            }
            parent = container;
        }
    }
    return model;
}

void selectElements(const SkinModel2SPtr &model, int count)
{
    QList<SkinElementSPtr> queue = model->rootElement->children;
    model->clearSelection();
    for (int i = 0; i < queue.size() && model->selectedElements.size() < count; ++i) {
        queue << queue[i]->children;
        if (queue[i]->typeId() != SkinTypeContainer)
            model->addToSelection(queue[i]);
    }
    model->setCurrentElement(model->selectedElements.value(0));
}

void BM_PropertiesRefresh(benchmark::State &state)
{
    const SkinModel2SPtr model = propertiesBenchSkin(1000, 200);
    auto controller = std::make_shared<BcSkinController>(model);
    SkinProperties panel(controller, model);
    selectElements(model, int(state.range(0)));
    for (auto _ : state)
        panel.slotUpdateProperties();
    state.counters["selected"] = double(model->selectedElements.size());
}
BENCHMARK(BM_PropertiesRefresh)->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond);

// The floor: the masks of the selection and the variables table's own refresh.
void BM_MasksAndVariablesOnly(benchmark::State &state)
{
    const SkinModel2SPtr model = propertiesBenchSkin(1000, 200);
    QWidget host;
    VariablesTable table(model, &host, &host);
    selectElements(model, int(state.range(0)));
    for (auto _ : state) {
        quint64 mask = ~quint64(0);
        for (const SkinElementSPtr &element : model->selectedElements)
            mask &= SkinProperties::sectionMaskFor(element);
        table.slotUpdateEditTable();
        benchmark::DoNotOptimize(mask);
    }
}
BENCHMARK(BM_MasksAndVariablesOnly)->Arg(1)->Arg(50)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return BenchSupport::runBenchmarks(argc, argv);
}
