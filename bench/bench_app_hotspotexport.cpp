// The HTML5 export of a project of one photo and many point hotspots, as the user runs
// it: the program itself in batch mode (`turnscope -x project.tscr`). The project keeps
// its hotspots as elements only, and the configuration is written to its file a piece at
// a time from them, so the export's memory is the project file's tree while it is read
// and a little more, far below the 2 GiB a project may take; the time grows with the
// number of hotspots (Google Benchmark's fit to N, "BigO", with its error, "RMS"). Each
// run is one process under /usr/bin/time: "peak_MB" is its peak resident memory, "cpu_s"
// its CPU time, "config_MB" the size of the configuration written, "project_MB" that of
// the project file; the time is its wall time. The first run installs the program's
// built-in files in a home of its own, as a first start does, and is not timed. A second
// benchmark gives each hotspot an image file of its own, which the export copies: each
// copy's unique name used to be checked against every file written before it.
#include "benchsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

namespace {

QTemporaryDir &exportFolder()
{
    static QTemporaryDir folder;
    return folder;
}

// A project of one 320 x 240 photo with count point hotspots in a folder of the name,
// each with an id, a place on the photo and what settings(i, folder) gives it (empty when
// a file it needs could not be made); written once.
QString hotspotProject(const QString &name, int count,
                       const std::function<QByteArray(int i, const QDir &folder)> &settings)
{
    const QDir folder(exportFolder().filePath(name));
    const QString projectPath = folder.filePath(QStringLiteral("project.tscr"));
    if (QFile::exists(projectPath))
        return projectPath;
    const QByteArray start = BenchSupport::onePhotoProjectStart(folder);
    QFile file(projectPath);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(start + "<hotspots>");
    QByteArray batch;
    for (int i = 0; i < count; ++i) {
        const QByteArray own = settings(i, folder);
        if (own.isNull())
            return QString();
        batch += "<hotspot><id>Point" + QByteArray::number(i) + "</id><type>point</type>" + own
                 + "<pointitem><column>0</column><row>0</row><state>0</state><xpos>" + QByteArray::number(i % 320)
                 + "</xpos><ypos>" + QByteArray::number((i / 320) % 240) + "</ypos></pointitem></hotspot>";
        if (batch.size() > (1 << 20)) {
            file.write(batch);
            batch.clear();
        }
    }
    file.write(batch);
    file.write("</hotspots><output><htmlcss><filename>output/object.xml</filename><html><filename>output/index.html"
               "</filename></html><leveltileenabled>0</leveltileenabled></htmlcss></output></object>"
               "</turnscopeconfig>\n");
    return projectPath;
}

// Nine elements a hotspot.
QString plainHotspotProject(int count)
{
    return hotspotProject(QStringLiteral("hotspots%1").arg(count), count,
                          [](int, const QDir &) { return QByteArray(""); });
}

// Each hotspot shows an image file of its own from the project folder, which the export
// copies into the output's media folder under a unique name.
QString hotspotFilesProject(int count)
{
    return hotspotProject(QStringLiteral("hotspotfiles%1").arg(count), count, [](int i, const QDir &folder) -> QByteArray {
        const QString name = QStringLiteral("files/picture_%1.jpg").arg(i);
        QFile picture(folder.filePath(name));
        if ((i == 0 && !QDir().mkpath(folder.filePath(QStringLiteral("files")))) || !picture.open(QIODevice::WriteOnly)
            || picture.write("jpeg " + QByteArray::number(i)) <= 0)
            return QByteArray();
        return QByteArray("<linktype>image</linktype><url>") + name.toUtf8() + "</url>";
    });
}

void exportProject(benchmark::State &state, const QString &projectPath)
{
    if (projectPath.isEmpty()) {
        state.SkipWithError("the project could not be written");
        return;
    }
    const QString configuration = QFileInfo(projectPath).dir().filePath(QStringLiteral("output/object.xml"));
    const QList<QStringList> run{{QStringLiteral(TURNSCOPE_PROGRAM), QStringLiteral("-x"), projectPath}};
    const QList<int> cpus = BenchSupport::runCpus(2);
    BenchSupport::timeProgramRuns(state, run, cpus, "the export failed", [&] { QFile::remove(configuration); },
                                  [&] { return QFile::exists(configuration); });
    state.counters["config_MB"] = double(QFileInfo(configuration).size()) / 1048576.0;
    state.counters["project_MB"] = double(QFileInfo(projectPath).size()) / 1048576.0;
    state.SetComplexityN(state.range(0));
}

void BM_ExportPointHotspots(benchmark::State &state)
{
    exportProject(state, plainHotspotProject(int(state.range(0))));
}
BENCHMARK(BM_ExportPointHotspots)
    ->ArgName("hotspots")
    ->Arg(22000)
    // Nine elements a hotspot: 1.98 million elements, just below the most a project file
    // may hold.
    ->Arg(220000)
    ->Iterations(1)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kSecond)
    ->UseManualTime();

void BM_ExportHotspotFiles(benchmark::State &state)
{
    exportProject(state, hotspotFilesProject(int(state.range(0))));
}
BENCHMARK(BM_ExportHotspotFiles)
    ->ArgName("hotspots")
    ->Arg(5000)
    ->Arg(20000)
    ->Arg(50000)
    ->Iterations(1)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kSecond)
    ->UseManualTime();

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::keepOnlyWarnings();
    return BenchSupport::runBenchmarks(argc, argv);
}
