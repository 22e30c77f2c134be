// Naming the elements of a skin for its script when many share one id (copied widgets
// keep their ids): the time grows with the number of elements, not with its cube. And the
// usual skin, whose ids differ and are written as people name things ("Button 12"), which
// every save names again.
#include "benchsupport.h"

#include "skin/skin.h"
#include "skin/skinelement.h"

namespace {

void BM_ScriptNamesOfRepeatedIds(benchmark::State &state)
{
    const SkinSPtr skin = makeSkin();
    for (int i = 0; i < state.range(0); ++i) {
        auto element = makeSkinElement<SkinElement>(skin);
        element->setId(QStringLiteral("button"));
        skin->rootElement->addChild(element);
    }
    for (auto _ : state)
        skin->assignScriptNames();
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ScriptNamesOfRepeatedIds)->Arg(1000)->Arg(4000)->Arg(10000)->Complexity()->Unit(benchmark::kMillisecond);

void BM_ScriptNamesOfDistinctIds(benchmark::State &state)
{
    const SkinSPtr skin = makeSkin();
    for (int i = 0; i < state.range(0); ++i) {
        auto element = makeSkinElement<SkinElement>(skin);
        element->setId(i % 2 ? QStringLiteral("Button %1").arg(i) : QStringLiteral("ht_node_%1").arg(i));
        skin->rootElement->addChild(element);
    }
    for (auto _ : state)
        skin->assignScriptNames();
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ScriptNamesOfDistinctIds)->Arg(10000)->Arg(100000)->Complexity()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return BenchSupport::runBenchmarks(argc, argv);
}
