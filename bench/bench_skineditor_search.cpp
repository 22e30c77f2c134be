// Searching a skin and replacing in it: one search of the search window over 5,000
// elements and 200 variables (the user types and waits for the list; it should stay under
// 100 ms), beside the engine's walk alone; and a replace of 500 hits as one undo step,
// with the number of change signals it sends and list refreshes it causes.
#include "benchsupport.h"

#include "skin/skinelementaction.h"
#include "skin/skinelementtext.h"
#include "skin/skinvariable.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/model/bcskinsearch.h"
#include "skineditor/dlgskinsearch.h"

#include <QLineEdit>

namespace {

// count text elements, each with an action and a
// note; every tenth note holds "needle", so a search lists count / 10 rows.
SkinModel2SPtr searchBenchSkin(int count, int variables)
{
    auto model = std::make_shared<SkinModel2>();
    model->initEmpty(model);
    for (int i = 0; i < count; ++i) {
        auto element = makeSkinElement<SkinElementText>(model);
        element->setId(QStringLiteral("Element %1").arg(i));
        element->text = QStringLiteral("Some longer text of element %1 to look through").arg(i);
        element->notes = i % 10 == 0 ? QStringLiteral("needle %1").arg(i) : QStringLiteral("note %1").arg(i);
        auto action = std::make_shared<SkinElementAction>(element);
        action->type = 35;
        action->actionTarget = QStringLiteral("Element %1").arg(i + 1);
        action->actionValue = QStringLiteral("$(*var%1)").arg(i % variables);
        element->actions.append(action);
        element->setParent(model->rootElement);
    }
    for (int i = 0; i < variables; ++i) {
        auto variable = std::make_shared<SkinVariable>();
        variable->name = QStringLiteral("var%1").arg(i);
        variable->description = QStringLiteral("Variable number %1").arg(i);
        model->variables.append(variable);
    }
    return model;
}

// One search of the window; with allRows, every row of it built as widgets.
void searchWindowBench(benchmark::State &state, bool allRows)
{
    const SkinModel2SPtr model = searchBenchSkin(5000, 200);
    DlgSkinSearch dialog(model, nullptr, nullptr);
    for (auto _ : state) {
        dialog.searchTimer()->stop();
        dialog.startSearch(0, QStringLiteral("needle"), false);
        benchmark::DoNotOptimize(allRows ? dialog.rows().size() : dialog.rowCount());
    }
    state.counters["rows"] = double(dialog.rowCount());
    state.counters["built"] = double(dialog.builtRowCount());
}

// What the user waits for: the search and the rows of the first screenful; the other
// rows are built while the window idles or as they scroll into view.
void BM_SearchWindowEverywhere(benchmark::State &state)
{
    searchWindowBench(state, false);
}
BENCHMARK(BM_SearchWindowEverywhere)->Unit(benchmark::kMillisecond);

// The search with every one of its 500 rows built, as after scrolling to the list's end.
void BM_SearchWindowAllRowsBuilt(benchmark::State &state)
{
    searchWindowBench(state, true);
}
BENCHMARK(BM_SearchWindowAllRowsBuilt)->Unit(benchmark::kMillisecond);

// The reference: the engine's walk alone, without the rows the window builds.
void BM_SearchEngineEverywhere(benchmark::State &state)
{
    const SkinModel2SPtr model = searchBenchSkin(5000, 200);
    BcSkinSearch engine(model);
    engine.searchText = QStringLiteral("needle");
    int found = 0;
    for (auto _ : state) {
        found = 0;
        for (const SkinElementSPtr &element : std::as_const(model->rootElement->children)) {
            QList<SearchResult *> hits;
            engine.searchElementInScope(element, hits);
            found += int(hits.size());
            qDeleteAll(hits);
        }
        for (const SkinVariableSPtr &variable : std::as_const(model->variables)) {
            QList<SearchResult *> hits;
            engine.searchSkinVariable(variable.get(), hits);
            found += int(hits.size());
            qDeleteAll(hits);
        }
        benchmark::DoNotOptimize(found);
    }
    state.counters["hits"] = double(found);
}
BENCHMARK(BM_SearchEngineEverywhere)->Unit(benchmark::kMillisecond);

void BM_Replace500Hits(benchmark::State &state)
{
    int changes = 0;
    int refreshes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const SkinModel2SPtr model = searchBenchSkin(5000, 200);
        BcSkinController controller(model);
        DlgSkinSearch dialog(model, nullptr, &controller);
        dialog.searchTimer()->stop();
        dialog.startSearch(7, QStringLiteral("needle"), false);
        dialog.setReplaceMode(true);
        dialog.replaceField()->setText(QStringLiteral("pin"));
        dialog.searchTimer()->stop();
        changes = 0;
        refreshes = 0;
        QObject::connect(model.get(), &SkinModel2::changed, [&changes] { ++changes; });
        const auto before = dialog.rows();
        state.ResumeTiming();
        dialog.replace();
        state.PauseTiming();
        // The list is rebuilt once, at the end, when its rows differ from before.
        refreshes = dialog.rows() != before ? 1 : 0;
        state.ResumeTiming();
    }
    state.counters["hits"] = 500;
    state.counters["changed"] = changes;
    state.counters["refreshes"] = refreshes;
}
BENCHMARK(BM_Replace500Hits)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    return BenchSupport::runBenchmarks(argc, argv);
}
