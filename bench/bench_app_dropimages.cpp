// Images dropped into an empty project: the window widens the project once and inserts
// every file in one undo step, so the time per file must not grow with the number of
// files. Runs with 250 to 2,000 files report the time per file and the fitted
// complexity, which should read O(N).
#include "benchsupport.h"

#include "app/dlgobjectmainwindow.h"
#include "project/bcobjectprojectcontroller.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QUndoStack>

#include <benchmark/benchmark.h>

namespace {

void dropIntoEmptyProject(benchmark::State &state)
{
    QTemporaryDir dir;
    QStringList files;
    for (int i = 0; i < state.range(0); ++i) {
        const QString path = dir.filePath(QStringLiteral("IMG_%1.JPG").arg(i, 4, 10, QLatin1Char('0')));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        files << path;
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto *window = new DlgObjectMainWindow(0);
        state.ResumeTiming();
        window->loadDroppedImages(files, -1);
        state.PauseTiming();
        benchmark::DoNotOptimize(window->project()->imageCount());
        delete window;
        state.ResumeTiming();
    }
    state.SetComplexityN(state.range(0));
    // Seconds per file, printed with its SI prefix.
    state.counters["per_file"] = benchmark::Counter(double(state.iterations()) * double(state.range(0)),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Undoing and redoing such a drop: each file's step is undone on its own, and the panels
// follow every step, so this costs more per file than the drop itself.
void undoAndRedoDrop(benchmark::State &state)
{
    QTemporaryDir dir;
    QStringList files;
    for (int i = 0; i < state.range(0); ++i)
        files << dir.filePath(QStringLiteral("IMG_%1.JPG").arg(i, 4, 10, QLatin1Char('0')));
    auto *window = new DlgObjectMainWindow(0);
    window->loadDroppedImages(files, -1);
    QUndoStack *stack = window->projectController()->undoStack();
    for (auto _ : state) {
        stack->undo();
        stack->redo();
    }
    benchmark::DoNotOptimize(window->project()->imageCount());
    delete window;
    state.SetComplexityN(state.range(0));
    state.counters["per_file"] = benchmark::Counter(double(state.iterations()) * double(state.range(0)),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

BENCHMARK(undoAndRedoDrop)->RangeMultiplier(2)->Range(250, 2000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN)->Iterations(1);
BENCHMARK(dropIntoEmptyProject)->RangeMultiplier(2)->Range(250, 2000)->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN)->Iterations(1);

int main(int argc, char **argv)
{
    return BenchSupport::runBenchmarks(argc, argv);
}
