// Loading and saving large projects: many point hotspots, and a grid of many cells. A
// project that is ten times larger takes about ten times as long; Google Benchmark's
// complexity report fits the times to N and prints the fit ("BigO") and its error
// ("RMS"). Each size is one whole load or save, as the user waits for it. "peak_MB" is
// the process's peak resident memory from just before the first timed save, the project
// in memory included; run one size per process (--benchmark_filter) for that size alone.
#include "config/bcenumerationtables.h"
#include "project/bcobjectelementpointhotspot.h"
#include "project/bcobjectproject.h"

#include "benchsupport.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

QTemporaryDir &workFolder()
{
    static QTemporaryDir folder;
    return folder;
}

// An empty project of one cell, named after a file in the work folder.
BcObjectProjectSPtr emptyProject(const QString &name)
{
    registerEnumerationTables();
    auto project = std::make_shared<BcObjectProject>();
    project->setDocumentText(QStringLiteral("<turnscopeconfig><object/></turnscopeconfig>"));
    project->setFileName(workFolder().filePath(name));
    return project;
}

// A project whose hotspots each have a position on the first image and texts of their own.
BcObjectProjectSPtr hotspotProject(int count)
{
    BcObjectProjectSPtr project = emptyProject(QStringLiteral("hotspots%1.tscr").arg(count));
    for (int i = 0; i < count; ++i) {
        auto hotspot = std::make_shared<BcObjectElementPointHotspot>();
        hotspot->id = QStringLiteral("Point%1").arg(i);
        hotspot->title = QStringLiteral("Hotspot %1").arg(i);
        hotspot->url = QStringLiteral("https://example.org/%1").arg(i);
        hotspot->addPosition(0, 0, 0, i % 1000, i / 1000);
        project->elements << hotspot;
    }
    return project;
}

// A project of one row of cells, each with an image file name.
BcObjectProjectSPtr gridProject(int cells)
{
    BcObjectProjectSPtr project = emptyProject(QStringLiteral("cells%1.tscr").arg(cells));
    project->setDimensions(cells, 1, 1, 1);
    for (int i = 0; i < cells; ++i)
        project->imageAt(i)->fileName = workFolder().filePath(QStringLiteral("images/shot_%1.jpg").arg(i));
    project->updateImageSnapshot();
    return project;
}

// The file of a project, saved once per size.
QString savedFile(const BcObjectProjectSPtr &project)
{
    const QString path = project->fileName();
    if (!QFile::exists(path))
        project->save(path);
    return path;
}

// Saves of a project that was saved before, as one that was loaded: its document holds
// every item already, and each save writes them all anew.
void timeSave(benchmark::State &state, const BcObjectProjectSPtr &project)
{
    const QString path = project->fileName();
    project->save(path);
    BenchSupport::resetPeakMemory();
    // What the project itself holds: the peak less this is what saving it takes.
    state.counters["project_MB"] = BenchSupport::peakMemoryMB();
    for (auto _ : state) {
        if (project->save(path) != 0) {
            state.SkipWithError("the project could not be saved");
            break;
        }
    }
    state.counters["peak_MB"] = BenchSupport::peakMemoryMB();
    state.counters["file_MB"] = double(QFileInfo(path).size()) / 1048576.0;
    state.SetComplexityN(state.range(0));
}

void timeLoad(benchmark::State &state, const QString &path, int expectedElements, int expectedCells)
{
    BenchSupport::resetPeakMemory();
    for (auto _ : state) {
        auto project = std::make_shared<BcObjectProject>();
        if (project->load(path, BcProgressSPtr(), QString()) != 0 || project->elements.size() != expectedElements
            || project->imageCount() != expectedCells) {
            state.SkipWithError("the project did not load whole");
            break;
        }
        state.PauseTiming();
        project.reset();
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = BenchSupport::peakMemoryMB();
    state.SetComplexityN(state.range(0));
}

// The sizes of the grid benchmarks: one row of cells, up to the largest grid a project
// may hold.
void gridSizes(benchmark::internal::Benchmark *b)
{
    b->ArgName("cells")
        ->Arg(100000)
        ->Arg(300000)
        ->Arg(1000000)
        ->Complexity()
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

void BM_SaveHotspots(benchmark::State &state)
{
    timeSave(state, hotspotProject(int(state.range(0))));
}
BENCHMARK(BM_SaveHotspots)
    ->ArgName("hotspots")
    ->Arg(10000)
    ->Arg(30000)
    ->Arg(100000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_LoadHotspots(benchmark::State &state)
{
    const int count = int(state.range(0));
    const BcObjectProjectSPtr project = hotspotProject(count);
    timeLoad(state, savedFile(project), count, project->imageCount());
}
BENCHMARK(BM_LoadHotspots)
    ->ArgName("hotspots")
    ->Arg(10000)
    ->Arg(30000)
    ->Arg(100000)
    ->Complexity()
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_SaveCells(benchmark::State &state)
{
    timeSave(state, gridProject(int(state.range(0))));
}
BENCHMARK(BM_SaveCells)->Apply(gridSizes);

// Asking whether a saved grid changed, as the window does before closing and the
// auto-backup before each round: it must not cost a save.
void BM_CheckModifiedCells(benchmark::State &state)
{
    const BcObjectProjectSPtr project = gridProject(int(state.range(0)));
    project->save(project->fileName());
    project->markSaved();
    for (auto _ : state) {
        if (project->isModified()) {
            state.SkipWithError("a saved project reads as modified");
            break;
        }
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_CheckModifiedCells)->Apply(gridSizes);

// Whether two files hold the same bytes.
bool sameBytes(const QString &first, const QString &second)
{
    QFile a(first);
    QFile b(second);
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || a.size() != b.size())
        return false;
    while (!a.atEnd()) {
        if (a.read(1 << 20) != b.read(1 << 20))
            return false;
    }
    return true;
}

void BM_LoadCells(benchmark::State &state)
{
    const int cells = int(state.range(0));
    // The project that wrote the file is gone before the loads: the peak is theirs.
    const QString path = savedFile(gridProject(cells));
    timeLoad(state, path, 0, cells);
    // What a load read, a save beside it writes back byte for byte.
    auto project = std::make_shared<BcObjectProject>();
    const QString again = workFolder().filePath(QStringLiteral("again%1.tscr").arg(cells));
    if (project->load(path, BcProgressSPtr(), QString()) != 0 || project->save(again) != 0 || !sameBytes(path, again))
        state.SkipWithError("the loaded grid did not save back byte for byte");
}
BENCHMARK(BM_LoadCells)->Apply(gridSizes);

// The same grid file read by the program itself, as the user has it read without the
// window (`turnscope -x cells.tscr --nooutput`): the application's start, the load, and
// the end of the process with the project's freeing. One process under /usr/bin/time a
// run, on the first CPU taskset allows; "peak_MB" is its peak, "cpu_s" its CPU time,
// the time its wall time. The first run installs the program's built-in files in its
// home of its own, as a first start does, and is not timed.
void BM_BatchLoadCells(benchmark::State &state)
{
    const QString path = savedFile(gridProject(int(state.range(0))));
    const QList<QStringList> run{{QStringLiteral(TURNSCOPE_PROGRAM), QStringLiteral("-x"), path, QStringLiteral("--nooutput")}};
    const QList<int> cpus = BenchSupport::runCpus(1);
    BenchSupport::timeProgramRuns(state, run, cpus, "the program did not load the grid");
    state.counters["file_MB"] = double(QFileInfo(path).size()) / 1048576.0;
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_BatchLoadCells)
    ->ArgName("cells")
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::keepOnlyWarnings();
    return BenchSupport::runBenchmarks(argc, argv);
}
