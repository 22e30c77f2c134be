// Outside documents written to cost their reader far more than their bytes, each read as
// it was found to hurt, with the time and the peak memory its reading adds (the document
// itself made before the peak is reset) beside the memory its kind may cost:
// - a project file of 100 MB holding 25 million empty elements inside one unknown element
//   (before: over 6 GB in 69 s);
// - a component's description of 31 MiB of 8 million empty elements (before: 2.2 GB, 34 s);
// - a skin description of 60 texts of 16 MiB each, 1 GB of text in all (before: 4.7 GB at
//   240 s, still reading);
// - a translation catalogue of 16 MiB of blank lines, at its kind's size (a 200 MiB one
//   took 5.4 GB and 126 s to export).
// Beside them, documents that meet their kind's limits and are read: a project of as many
// elements and nearly as many bytes of text as it may hold, a skin of as much text as it may hold in long texts; their
// peaks are what the kind's memory column must cover.
// Run one benchmark per process (--benchmark_filter) for a peak of that case alone.
#include "benchsupport.h"

#include "common/boundary/bcoutsidefile.h"
#include "config/bcxmlreader.h"
#include "project/bcobjectproject.h"
#include "skin/skin.h"

#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include <benchmark/benchmark.h>

namespace {

QTemporaryDir &hostileFolder()
{
    static QTemporaryDir dir;
    return dir;
}

void reportMemory(benchmark::State &state, BcOutsideKind::Kind kind)
{
    state.counters["peak_MB"] = BenchSupport::peakMemoryMB();
    state.counters["kind_memory_MB"] = double(BcOutsideKind::limits(kind).memory) / (1024 * 1024);
}

// Writes the project once, by the given writer, and loads it in each run.
void loadProject(benchmark::State &state, const QString &name, const std::function<void(QFile &)> &write)
{
    const QString path = hostileFolder().filePath(name);
    if (!QFile::exists(path)) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            state.SkipWithError("cannot write the project");
            return;
        }
        file.write("<turnscopeconfig><object><unknown>");
        write(file);
        file.write("</unknown></object></turnscopeconfig>");
    }
    for (auto _ : state) {
        BcObjectProject project;
        BenchSupport::resetPeakMemory();
        state.counters["result"] = project.load(path, BcProgressSPtr(), QString());
    }
    reportMemory(state, BcOutsideKind::ProjectFile);
}

// A skin description of count texts of length bytes each, read in each run.
void readSkinOfTexts(benchmark::State &state, int count, qsizetype length)
{
    const QByteArray text(length, 'a');
    QByteArray description = "<skin><elements>";
    for (int i = 0; i < count; ++i)
        description += "<element><type>text</type><id>" + text + "</id></element>";
    description += "</elements></skin>";
    for (auto _ : state) {
        const SkinSPtr skin = makeSkin();
        BenchSupport::resetPeakMemory();
        state.counters["result"] = skin->fromXml(description, nullptr);
    }
    reportMemory(state, BcOutsideKind::SkinDescription);
}

void BM_ProjectOfEmptyElements(benchmark::State &state)
{
    loadProject(state, QStringLiteral("elements.tscr"), [](QFile &file) {
        const QByteArray empties = QByteArray("<a/>").repeated(1000000);
        for (int i = 0; i < 25; ++i)
            file.write(empties);
    });
}

void BM_ProjectAtTheElementLimit(benchmark::State &state)
{
    // The root, the object, the unknown element and 15 notes of 16 MiB, near the
    // project's size, take 18 of the elements; the rest are empty.
    loadProject(state, QStringLiteral("limit.tscr"), [](QFile &file) {
        const QByteArray note = "<note>" + QByteArray(16 * 1024 * 1024, 'n') + "</note>";
        for (int i = 0; i < 15; ++i)
            file.write(note);
        file.write(QByteArray("<a/>").repeated(BcOutsideKind::elementLimit(BcOutsideKind::ProjectFile) - 18));
    });
}

void BM_SkinOfLongTexts(benchmark::State &state)
{
    readSkinOfTexts(state, 60, 16 * 1024 * 1024 - 1);
}

void BM_SkinAtTheTextLimit(benchmark::State &state)
{
    // Eight texts just short of 16 MiB: just under the 128 MiB a skin may hold.
    readSkinOfTexts(state, 8, 16 * 1024 * 1024 - 16);
}

void BM_ComponentOfEmptyElements(benchmark::State &state)
{
    const QByteArray bytes = "<component>" + QByteArray("<a/>").repeated(8000000) + "</component>";
    for (auto _ : state) {
        BenchSupport::resetPeakMemory();
        QDomDocument document;
        BcXmlReader reader(BcXmlReader::ComponentDescription, QStringLiteral("component.xml"));
        state.counters["read"] = reader.read(bytes, &document);
    }
    reportMemory(state, BcOutsideKind::ComponentDescription);
}

void BM_CatalogueOfBlankLines(benchmark::State &state)
{
    const QString path = hostileFolder().filePath(QStringLiteral("de.po"));
    if (!QFile::exists(path)) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)
            || !file.write(QByteArray(int(BcOutsideKind::sizeLimit(BcOutsideKind::Catalogue)), '\n'))) {
            state.SkipWithError("cannot write the catalogue");
            return;
        }
    }
    for (auto _ : state) {
        BenchSupport::resetPeakMemory();
        QByteArray bytes;
        state.counters["read"] = BcOutsideFile::read(path, BcOutsideFile::Catalogue, &bytes);
    }
    reportMemory(state, BcOutsideKind::Catalogue);
}

} // namespace

BENCHMARK(BM_ProjectOfEmptyElements)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComponentOfEmptyElements)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkinOfLongTexts)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CatalogueOfBlankLines)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjectAtTheElementLimit)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkinAtTheTextLimit)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    BenchSupport::keepOnlyWarnings();
    return BenchSupport::runBenchmarks(argc, argv);
}
