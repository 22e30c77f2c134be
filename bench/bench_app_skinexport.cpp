// The HTML5 export of a project of one small photo whose skin has many elements side by
// side under the root, as the user runs it: the program itself started in batch mode
// (`turnscope -x project.tscr`), which starts the application, reads the project and the
// skin, colours it and writes skin.js with the rest of the output. Elements are looked up
// through an index made once per export, so the time grows with the number of elements,
// not with its square; Google Benchmark's complexity report shows the fit to N ("BigO")
// and its error ("RMS"). Each run is one process under /usr/bin/time: "peak_MB" is its
// peak resident memory, "cpu_s" its CPU time (user and system), the time its wall time.
// The program runs with a home of its own, where a first run installs the built-in files
// as a first start after an installation does; the timed runs come after it.
#include "skin/zipcontainer.h"

#include "benchsupport.h"

#include <QDir>
#include <QFile>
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
    const QByteArray start = BenchSupport::onePhotoProjectStart(folder);
    ZipContainer skin;
    skin.addEntry(BenchSupport::flatSkinXml(count), QStringLiteral("skin.xml"));
    skin.write(folder.filePath(QStringLiteral("flat.bcsk")));
    QFile file(projectPath);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(start
                   + "<output><htmlcss><filename>output/object.xml</filename><html><filename>output/index.html</filename>"
                   "</html><leveltileenabled>0</leveltileenabled>"
                   "<skinfile>"
                   + folder.filePath(QStringLiteral("flat.bcsk")).toUtf8()
                   + "</skinfile></htmlcss></output></object></turnscopeconfig>\n");
    }
    return projectPath;
}

void BM_SkinExportOfFlatElements(benchmark::State &state)
{
    const QString projectPath = skinProject(int(state.range(0)));
    const QString script = QFileInfo(projectPath).dir().filePath(QStringLiteral("output/skin.js"));
    const QList<QStringList> run{{QStringLiteral(TURNSCOPE_PROGRAM), QStringLiteral("-x"), projectPath}};
    const QList<int> cpus = BenchSupport::runCpus(0);
    const QProcessEnvironment environment = BenchSupport::programEnvironment();
    BenchSupport::runCommands(run, cpus, 1, environment);
    BenchSupport::RunResult result;
    double peakKb = 0;
    double cpuSeconds = 0;
    for (auto _ : state) {
        QFile::remove(script);
        result = BenchSupport::runCommands(run, cpus, 1, environment);
        if (!result.ok || !QFile::exists(script)) {
            state.SkipWithError("the export failed");
            break;
        }
        state.SetIterationTime(result.seconds);
        peakKb = std::max(peakKb, double(result.peakKb));
        cpuSeconds += result.cpuSeconds;
    }
    state.counters["skin_js_MB"] = double(QFileInfo(script).size()) / 1048576.0;
    state.counters["peak_MB"] = peakKb / 1024.0;
    state.counters["cpu_s"] = benchmark::Counter(cpuSeconds, benchmark::Counter::kAvgIterations);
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
    ->UseManualTime();

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::keepOnlyWarnings();
    return BenchSupport::runBenchmarks(argc, argv);
}
