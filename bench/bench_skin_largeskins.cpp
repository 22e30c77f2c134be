// Loading and saving skins whose elements all sit side by side under the root. Each
// element is placed once in its parent's list: ten times as many elements take about ten
// times as long, which Google Benchmark's complexity report shows as its fit to N
// ("BigO") and the error of that fit ("RMS"). A save should take no longer than a load of
// the same skin. "peak_MB" is the process's peak resident memory during the benchmark,
// the loaded skin included; run one size per process (--benchmark_filter) for that
// size's own peak.
#include "benchsupport.h"

#include "skin/skin.h"
#include "skin/skinelement.h"
#include "skin/zipcontainer.h"

#include <QFileInfo>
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

// The sizes of both benchmarks: those of large skins users build.
void flatSkinSizes(benchmark::internal::Benchmark *b)
{
    b->ArgName("elements")
        ->Arg(25000)
        ->Arg(50000)
        ->Arg(100000)
        ->Arg(200000)
        ->Complexity(benchmark::oN)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

// The size of a package's entry as its local header gives it (-1 when not found), read
// apart from the package reader, which refuses descriptions above its limit.
qint64 storedSize(const QString &path, const QByteArray &name)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = file.readAll();
    const auto at = [&bytes](qsizetype pos, int width) {
        quint32 v = 0;
        for (int i = width - 1; i >= 0; --i)
            v = (v << 8) | quint8(bytes.at(pos + i));
        return v;
    };
    for (qsizetype pos = 0; pos + 30 <= bytes.size() && at(pos, 4) == 0x04034B50;) {
        const qsizetype nameLength = at(pos + 26, 2);
        if (bytes.mid(pos + 30, nameLength) == name)
            return at(pos + 22, 4);
        pos += 30 + nameLength + at(pos + 28, 2) + at(pos + 18, 4);
    }
    return -1;
}

void BM_LoadFlatSkin(benchmark::State &state)
{
    const QString path = flatSkinFile(int(state.range(0)));
    BenchSupport::resetPeakMemory();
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
    state.counters["peak_MB"] = BenchSupport::peakMemoryMB();
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LoadFlatSkin)->Apply(flatSkinSizes);

void BM_SaveFlatSkin(benchmark::State &state)
{
    const SkinSPtr skin = makeSkin();
    if (skin->load(flatSkinFile(int(state.range(0)))) != 0) {
        state.SkipWithError("the skin did not load");
        return;
    }
    const QString path = skinFolder().filePath(QStringLiteral("saved.bcsk"));
    BenchSupport::resetPeakMemory();
    for (auto _ : state) {
        if (skin->save(path) != 0) {
            state.SkipWithError("the skin could not be saved");
            break;
        }
    }
    state.counters["peak_MB"] = BenchSupport::peakMemoryMB();
    state.counters["file_MB"] = double(QFileInfo(path).size()) / 1048576.0;
    state.counters["skin_xml_MB"] = double(storedSize(path, "skin.xml")) / 1048576.0;
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SaveFlatSkin)->Apply(flatSkinSizes);

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::keepOnlyWarnings();
    return BenchSupport::runBenchmarks(argc, argv);
}
