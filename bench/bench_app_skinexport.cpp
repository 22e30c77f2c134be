// The HTML5 export of a project of one small photo whose skin has many elements side by
// side under the root, as the batch export runs it: the skin is read, coloured and
// written as skin.js with the rest of the output. Elements are looked up through an index
// made once per export, so the time grows with the number of elements, not with its
// square; Google Benchmark's complexity report shows the fit to N ("BigO") and its error
// ("RMS"). "peak_MB" is the process's peak resident memory during the exports; run one
// size per process (--benchmark_filter) for that size alone.
#include "app/batchexport.h"
#include "config/bcenumerationtables.h"
#include "skin/skinenumerationtables.h"
#include "skin/zipcontainer.h"

#include "benchsupport.h"

#include <QDir>
#include <QFile>
#include <QColor>
#include <QImage>
#include <QTemporaryDir>

namespace {

QTemporaryDir &exportFolder()
{
    static QTemporaryDir folder;
    return folder;
}

// A project of one 320 x 240 photo whose HTML5 output uses a skin of count flat
// elements; written once per count.
QString skinProject(int count)
{
    const QDir folder(exportFolder().filePath(QStringLiteral("skin%1").arg(count)));
    const QString projectPath = folder.filePath(QStringLiteral("project.tscr"));
    if (QFile::exists(projectPath))
        return projectPath;
    QDir().mkpath(folder.filePath(QStringLiteral("images")));
    QImage photo(320, 240, QImage::Format_RGB32);
    photo.fill(QColor(90, 120, 150));
    photo.save(folder.filePath(QStringLiteral("images/shot.jpg")), "JPG", 90);
    ZipContainer skin;
    skin.addEntry(BenchSupport::flatSkinXml(count), QStringLiteral("skin.xml"));
    skin.write(folder.filePath(QStringLiteral("flat.bcsk")));
    QFile file(projectPath);
    if (file.open(QIODevice::WriteOnly)) {
        file.write("<?xml version='1.0' encoding='utf-8'?>\n"
                   "<turnscopeconfig rev=\"20869\" version=\"4.0.1a\"><object><input><images>"
                   "<image><orderid>0,0,0,0</orderid><filename>images/shot.jpg</filename></image></images>"
                   "<columns>1</columns><rows>1</rows><states>1</states><animations>1</animations></input>"
                   "<output><htmlcss><filename>output/object.xml</filename><html><filename>output/index.html</filename>"
                   "</html><leveltileenabled>0</leveltileenabled>"
                   "<skinfile>"
                   + folder.filePath(QStringLiteral("flat.bcsk")).toUtf8()
                   + "</skinfile></htmlcss></output></object></turnscopeconfig>\n");
    }
    return projectPath;
}

void BM_SkinExportOfFlatElements(benchmark::State &state)
{
    QCoreApplication::instance()->setProperty("buildNumber", QStringLiteral("20869"));
    registerEnumerationTables();
    initSkinEnumerationTables();
    const QString projectPath = skinProject(int(state.range(0)));
    const QString script = QFileInfo(projectPath).dir().filePath(QStringLiteral("output/skin.js"));
    BenchSupport::resetPeakMemory();
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(script);
        state.ResumeTiming();
        const BcProgressSPtr progress(new BcProgress);
        if (batchExportProject(projectPath, progress, QString(), 0) != BatchSucceeded || !QFile::exists(script)) {
            state.SkipWithError("the export failed");
            break;
        }
    }
    state.counters["skin_js_MB"] = double(QFileInfo(script).size()) / 1048576.0;
    state.counters["peak_MB"] = BenchSupport::peakMemoryMB();
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_SkinExportOfFlatElements)
    ->ArgName("elements")
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(100000)
    ->Arg(200000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::keepOnlyWarnings();
    return BenchSupport::runBenchmarks(argc, argv);
}
