// What a batch run costs beyond the load it does: a grid of one row of cells read by the
// program itself, as the user has it read without the window (`turnscope -x cells.tscr
// --nooutput`: the application's start, the load and the end of the process), against
// the same file loaded in this process (as BM_LoadCells loads it), in turn, in one run on
// one CPU. "load_cpu_s" is the CPU time (user and system, every thread) of a load here
// (the freeing of the project after it not counted, as in BM_LoadCells),
// "batch_cpu_s" that of a whole run of the program, "batch_per_load" their ratio, which
// should stay at or below 1.2; "batch_peak_MB" is the program's peak resident memory. The
// time shown is the program's wall time. The first run of the program installs its
// built-in files in a home of its own, as a first start does, and is not counted.
#include "config/bcenumerationtables.h"
#include "project/bcobjectproject.h"

#include "benchsupport.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sched.h>
#include <sys/resource.h>

namespace {

QTemporaryDir &workFolder()
{
    static QTemporaryDir folder;
    return folder;
}

// The project file of one row of cells, each with an image file name, written once.
QString gridFile(int cells)
{
    const QString path = workFolder().filePath(QStringLiteral("cells%1.tscr").arg(cells));
    if (QFile::exists(path))
        return path;
    registerEnumerationTables();
    auto project = std::make_shared<BcObjectProject>();
    project->setDocumentText(QStringLiteral("<turnscopeconfig><object/></turnscopeconfig>"));
    project->setFileName(path);
    project->setDimensions(cells, 1, 1, 1);
    for (int i = 0; i < cells; ++i)
        project->imageAt(i)->fileName = workFolder().filePath(QStringLiteral("images/shot_%1.jpg").arg(i));
    project->updateImageSnapshot();
    return project->save(path) == 0 ? path : QString();
}

// The CPU time of this process so far, every thread's, user and system.
double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Keeps this process on the given CPU while it lives, as the program's runs are kept.
class PinnedTo
{
public:
    explicit PinnedTo(int cpu)
    {
        m_pinned = sched_getaffinity(0, sizeof(m_before), &m_before) == 0;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        m_pinned = m_pinned && sched_setaffinity(0, sizeof(one), &one) == 0;
    }
    ~PinnedTo()
    {
        if (m_pinned)
            sched_setaffinity(0, sizeof(m_before), &m_before);
    }

private:
    cpu_set_t m_before;
    bool m_pinned = false;
};

void BM_BatchAgainstLoad(benchmark::State &state)
{
    const int cells = int(state.range(0));
    const QString path = gridFile(cells);
    if (path.isEmpty()) {
        state.SkipWithError("the grid could not be written");
        return;
    }
    registerEnumerationTables();
    const QList<QStringList> run{{QStringLiteral(TURNSCOPE_PROGRAM), QStringLiteral("-x"), path, QStringLiteral("--nooutput")}};
    const QList<int> cpus = BenchSupport::runCpus(1);
    const QProcessEnvironment environment = BenchSupport::programEnvironment();
    BenchSupport::runCommands(run, cpus, 1, environment);
    double loadCpu = 0;
    double batchCpu = 0;
    double peakKb = 0;
    for (auto _ : state) {
        {
            const PinnedTo pinned(cpus.value(0));
            const double before = processCpuSeconds();
            auto project = std::make_shared<BcObjectProject>();
            const bool loaded = project->load(path, BcProgressSPtr(), QString()) == 0 && project->imageCount() == cells;
            // As BM_LoadCells counts it: the load, not the freeing of the project after it.
            loadCpu += processCpuSeconds() - before;
            project.reset();
            if (!loaded) {
                state.SkipWithError("the grid did not load whole");
                break;
            }
        }
        const BenchSupport::RunResult result = BenchSupport::runCommands(run, cpus, 1, environment);
        if (!result.ok) {
            state.SkipWithError("the program did not load the grid");
            break;
        }
        state.SetIterationTime(result.seconds);
        batchCpu += result.cpuSeconds;
        peakKb = std::max(peakKb, double(result.peakKb));
    }
    state.counters["load_cpu_s"] = benchmark::Counter(loadCpu, benchmark::Counter::kAvgIterations);
    state.counters["batch_cpu_s"] = benchmark::Counter(batchCpu, benchmark::Counter::kAvgIterations);
    state.counters["batch_per_load"] = loadCpu > 0 ? batchCpu / loadCpu : 0.0;
    state.counters["batch_peak_MB"] = peakKb / 1024.0;
}
BENCHMARK(BM_BatchAgainstLoad)
    ->ArgName("cells")
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::keepOnlyWarnings();
    return BenchSupport::runBenchmarks(argc, argv);
}
