// Loading and saving skins whose elements all sit side by side under the root. Each
// element is placed once in its parent's list: ten times as many elements take about ten
// times as long, which Google Benchmark's complexity report shows as its fit to N
// ("BigO") and the error of that fit ("RMS").
#include "benchsupport.h"

#include "skin/skin.h"
#include "skin/skinelement.h"
#include "skin/zipcontainer.h"

#include <QTemporaryDir>

namespace {

QTemporaryDir &skinFolder()
{
    static QTemporaryDir folder;
    return folder;
}

// The skin file of count flat elements, written once per count.
QString flatSkinFile(int count)
{
    const QString path = skinFolder().filePath(QStringLiteral("flat%1.bcsk").arg(count));
    if (!QFile::exists(path)) {
        ZipContainer container;
        container.addEntry(BenchSupport::flatSkinXml(count), QStringLiteral("skin.xml"));
        container.write(path);
    }
    return path;
}

void BM_LoadFlatSkin(benchmark::State &state)
{
    const QString path = flatSkinFile(int(state.range(0)));
    for (auto _ : state) {
        const SkinSPtr skin = makeSkin();
        if (skin->load(path) != 0 || skin->rootElement->children.size() != state.range(0)) {
            state.SkipWithError("the skin did not load whole");
            break;
        }
        state.PauseTiming();
        skin->rootElement.reset();
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LoadFlatSkin)
    ->ArgName("elements")
    ->Arg(10000)
    ->Arg(30000)
    ->Arg(100000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_SaveFlatSkin(benchmark::State &state)
{
    const SkinSPtr skin = makeSkin();
    if (skin->load(flatSkinFile(int(state.range(0)))) != 0) {
        state.SkipWithError("the skin did not load");
        return;
    }
    const QString path = skinFolder().filePath(QStringLiteral("saved.bcsk"));
    for (auto _ : state) {
        if (skin->save(path) != 0)
            state.SkipWithError("the skin could not be saved");
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SaveFlatSkin)
    ->ArgName("elements")
    ->Arg(10000)
    ->Arg(30000)
    ->Arg(100000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::keepOnlyWarnings();
    return BenchSupport::runBenchmarks(argc, argv);
}
