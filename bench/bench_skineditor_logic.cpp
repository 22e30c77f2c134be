// The logic tables rebuild their lists on every change of the skin: the actions table's
// name lists over a skin of 2,000 elements, beside one plain walk collecting the ids (the
// least any rebuild must do), and a condition table built for a skin of 300 variables,
// beside a bare menu of 300 entries (the least its trigger menu costs); and the logic
// block editor opened on a block of 30 expressions in a skin of 300 variables, beside 30
// condition tables alone (the least the editor must build).
#include "benchsupport.h"

#include "config/bcenumerationtables.h"
#include "skin/skinelementcloner.h"
#include "skin/skinelementlogicblock.h"
#include "skin/skinelementlottie.h"
#include "skin/skinelementrectangle.h"
#include "skin/skinelementtext.h"
#include "skin/skinelementvideo.h"
#include "skin/skinenumerationtables.h"
#include "skin/skinsound.h"
#include "skin/skinvariable.h"
#include "skineditor/logic/actionstable.h"
#include "skineditor/logic/logiceditor.h"
#include "skineditor/logic/logicedittable.h"
#include "skineditor/model/skinmodel2.h"

#include <QMenu>

namespace {

void logicBenchTables()
{
    static bool done = false;
    if (!done) {
        initSkinEnumerationTables();
        registerEnumerationTables();
        done = true;
    }
}

// Groups of a cloner with texts, rectangles, a video and a Lottie element; some sounds.
SkinModel2SPtr logicBenchSkin(int count)
{
    auto model = std::make_shared<SkinModel2>();
    model->initEmpty(model);
    for (int s = 0; s < 20; ++s) {
        auto sound = std::make_shared<SkinSound>(model);
        sound->id = QStringLiteral("Sound %1").arg(s);
        model->sounds.append(sound);
    }
    int made = 0;
    for (int group = 0; made < count; ++group) {
        auto holder = makeSkinElement<SkinElementCloner>(model);
        holder->setId(QStringLiteral("Group %1").arg(group));
        holder->setParent(model->rootElement);
        ++made;
        for (int i = 0; i < 9 && made < count; ++i, ++made) {
            SkinElementSPtr child;
            if (i == 0)
                child = makeSkinElement<SkinElementVideo>(model);
            else if (i == 1)
                child = makeSkinElement<SkinElementLottie>(model);
            else if (i % 2)
                child = makeSkinElement<SkinElementText>(model);
            else
                child = makeSkinElement<SkinElementRectangle>(model);
            child->setId(QStringLiteral("Item %1 %2").arg(group).arg(i));
            child->setParent(holder);
        }
    }
    return model;
}

void BM_ActionsTableNameLists(benchmark::State &state)
{
    logicBenchTables();
    const SkinModel2SPtr model = logicBenchSkin(int(state.range(0)));
    QWidget host;
    ActionsTable table(model, &host);
    for (auto _ : state) {
        table.slotUpdateEditTable();
        benchmark::DoNotOptimize(table.targetIds().elementIds.size());
    }
}
BENCHMARK(BM_ActionsTableNameLists)->Arg(2000)->Unit(benchmark::kMillisecond);

// The reference: the ids alone, sorted.
void BM_CollectIdsOnly(benchmark::State &state)
{
    const SkinModel2SPtr model = logicBenchSkin(int(state.range(0)));
    for (auto _ : state) {
        QStringList ids;
        model->rootElement->collectIds(ids);
        ids.sort();
        benchmark::DoNotOptimize(ids.size());
    }
}
BENCHMARK(BM_CollectIdsOnly)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_ConditionTableWithVariables(benchmark::State &state)
{
    logicBenchTables();
    const SkinModel2SPtr model = logicBenchSkin(10);
    for (int v = 0; v < state.range(0); ++v) {
        auto variable = std::make_shared<SkinVariable>();
        variable->name = QStringLiteral("variable%1").arg(v);
        variable->propertyType = v % 4;
        model->variables.append(variable);
    }
    auto block = std::make_shared<SkinElementLogicBlock>(model->rootElement->children.first(), LogicAlpha);
    auto expression = std::make_shared<SkinElementLogicExpression>(block.get(), LogicAlpha);
    for (auto _ : state) {
        LogicEditTable table(model, nullptr);
        table.setExpression(expression);
        benchmark::DoNotOptimize(table.triggerMenu());
    }
}
BENCHMARK(BM_ConditionTableWithVariables)->Arg(0)->Arg(300)->Unit(benchmark::kMillisecond);

// The reference: a menu of as many plain entries.
void BM_PlainMenuEntries(benchmark::State &state)
{
    for (auto _ : state) {
        QMenu menu;
        for (int v = 0; v < state.range(0); ++v)
            menu.addAction(QStringLiteral("*variable%1").arg(v))->setData(18);
        benchmark::DoNotOptimize(menu.actions().size());
    }
}
BENCHMARK(BM_PlainMenuEntries)->Arg(300)->Unit(benchmark::kMillisecond);

// A rectangle whose alpha block has the expressions, each with a variable condition.
SkinElementSPtr logicBenchBlockOwner(const SkinModel2SPtr &model, int variables, int expressions)
{
    for (int v = 0; v < variables; ++v) {
        auto variable = std::make_shared<SkinVariable>();
        variable->name = QStringLiteral("variable%1").arg(v);
        model->variables.append(variable);
    }
    const SkinElementSPtr owner = model->rootElement->children.first()->children.last();
    auto block = std::make_shared<SkinElementLogicBlock>(owner, LogicAlpha);
    for (int e = 0; e < expressions; ++e) {
        auto expression = std::make_shared<SkinElementLogicExpression>(block.get(), LogicAlpha);
        auto condition = std::make_shared<SkinElementLogicCondition>(expression.get());
        condition->logicTrigger = 18;
        condition->variableName = QStringLiteral("variable%1").arg(e);
        expression->addCondition(condition);
        block->addExpression(expression);
    }
    owner->logicBlocks.append(block);
    return owner;
}

void BM_OpenLogicEditor(benchmark::State &state)
{
    logicBenchTables();
    const SkinModel2SPtr model = logicBenchSkin(10);
    const SkinElementSPtr owner = logicBenchBlockOwner(model, 300, int(state.range(0)));
    for (auto _ : state) {
        LogicEditor editor(model, owner, nullptr, LogicAlpha, false, nullptr);
        benchmark::DoNotOptimize(editor.blocks().size());
    }
}
BENCHMARK(BM_OpenLogicEditor)->Arg(30)->Unit(benchmark::kMillisecond);

// The reference: the condition tables of the same expressions, without the dialog.
void BM_ConditionTablesOnly(benchmark::State &state)
{
    logicBenchTables();
    const SkinModel2SPtr model = logicBenchSkin(10);
    const SkinElementSPtr owner = logicBenchBlockOwner(model, 300, int(state.range(0)));
    const SkinElementLogicBlockSPtr block = owner->logicBlockForProperty(LogicAlpha);
    for (auto _ : state) {
        QWidget holder;
        for (const SkinElementLogicExpressionSPtr &expression : std::as_const(block->expressions)) {
            auto *table = new LogicEditTable(model, &holder);
            table->setExpression(expression);
        }
        benchmark::DoNotOptimize(holder.children().size());
    }
}
BENCHMARK(BM_ConditionTablesOnly)->Arg(30)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return BenchSupport::runBenchmarks(argc, argv);
}
