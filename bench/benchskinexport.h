// What the benchmarks of one export in this process share: the program's tables and a
// dialog runner that answers nobody, a project of one small photo whose HTML5 output uses a
// skin, and one timed export of it.
#pragma once

#include "common/bcdialogrunner.h"
#include "config/bcenumerationtables.h"
#include "config/tscconfigobject.h"
#include "config/tscconfigobjectoutput.h"
#include "export/bcobjectexport.h"
#include "project/bcobjectproject.h"
#include "skin/skinenumerationtables.h"

#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextEdit>

#include "benchsupport.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace BenchSkinExport {

// The tables the program registers at its start, and a dialog runner: nobody answers a
// message box here, and a box the export showed would be an error anyway.
inline void prepareProgram()
{
    static const bool prepared = [] {
        registerEnumerationTables();
        initSkinEnumerationTables();
        // Whatever a dialog shows goes to the error output: the reason an export failed.
        auto runner = std::make_shared<BcFakeDialogRunner>();
        runner->respond = [](QDialog *dialog) {
            for (const QLabel *label : dialog->findChildren<QLabel *>())
                fprintf(stderr, "%s\n", qPrintable(label->text()));
            for (const QTextEdit *text : dialog->findChildren<QTextEdit *>())
                fprintf(stderr, "%s\n", qPrintable(text->toPlainText().left(2000)));
            for (const QPlainTextEdit *text : dialog->findChildren<QPlainTextEdit *>())
                fprintf(stderr, "%s\n", qPrintable(text->toPlainText().left(2000)));
            return int(QDialog::Rejected);
        };
        BcDialogRunner::setCurrent(runner);
        return true;
    }();
    Q_UNUSED(prepared);
}

// A project of one photo of the size in folder, whose HTML5 output writes
// output/object.xml and output/index.html with the skin (none when empty), and level tiles
// when asked; objectXml goes into the project's object beside its input and output,
// imageProcessingXml into its image processing.
inline QString writeProject(const QDir &folder, const QString &skinPath, const QByteArray &objectXml = QByteArray(),
                            const QByteArray &imageProcessingXml = QByteArray(), QSize photoSize = QSize(320, 240),
                            bool levelTiles = false)
{
    const QString projectPath = folder.filePath(QStringLiteral("project.tscr"));
    QDir().mkpath(folder.filePath(QStringLiteral("images")));
    QImage photo(photoSize, QImage::Format_RGB32);
    photo.fill(QColor(90, 120, 150));
    photo.save(folder.filePath(QStringLiteral("images/shot.jpg")), "JPG", 90);
    QFile file(projectPath);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write("<?xml version='1.0' encoding='utf-8'?>\n"
               "<turnscopeconfig rev=\"20869\" version=\"4.0.1a\"><object><input><images>"
               "<image><orderid>0,0,0,0</orderid><filename>images/shot.jpg</filename></image></images>"
               "<columns>1</columns><rows>1</rows><states>1</states><animations>1</animations></input>"
               + objectXml + "<imageprocessing>" + imageProcessingXml
               + "</imageprocessing><output><htmlcss><filename>output/object.xml</filename><html>"
                 "<filename>output/index.html</filename></html><leveltileenabled>"
               + QByteArray(levelTiles ? "1" : "0") + "</leveltileenabled>"
               + (skinPath.isEmpty() ? QByteArray() : "<skinfile>" + skinPath.toUtf8() + "</skinfile>")
               + "</htmlcss></output></object></turnscopeconfig>\n");
    return file.flush() ? projectPath : QString();
}

// The CPU seconds of this process so far, all its threads together.
inline double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The seconds of the last export that exportOnce timed on this thread.
inline double &lastExportSeconds()
{
    thread_local double seconds = -1;
    return seconds;
}

// Loads the project and exports its first output once; the seconds of the export alone,
// or a negative number after the state was told why it failed. cpuSeconds receives the
// CPU time of the export, all threads together: on a shared machine the steadier figure.
inline double exportOnce(benchmark::State &state, const QString &projectPath, double *cpuSeconds = nullptr)
{
    auto project = std::make_shared<BcObjectProject>();
    if (project->load(projectPath, BcProgressSPtr(), QString()) != 0) {
        state.SkipWithError("the project could not be loaded");
        return -1;
    }
    TscConfigObjectOutputItem *item = project->configuration()->output->outputs.value(0);
    QElapsedTimer timer;
    timer.start();
    const double cpuBefore = processCpuSeconds();
    int result = 0;
    const BcProgressSPtr progress = BcProgressSPtr::create();
    {
        BcObjectExport exporter(project, item);
        result = exporter.exportOutput(item, progress);
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (cpuSeconds)
        *cpuSeconds = processCpuSeconds() - cpuBefore;
    if (result != BcExport::Done) {
        // Why, as the export told its progress.
        fprintf(stderr, "%s\n", qPrintable(progress->messages()));
        state.SkipWithError("the export failed");
        return -1;
    }
    lastExportSeconds() = seconds;
    return seconds;
}

// The times of each family's rows that ran, by size.
inline std::map<std::string, std::vector<std::pair<double, double>>> &familyTimes()
{
    static std::map<std::string, std::vector<std::pair<double, double>>> times;
    return times;
}

// The least-squares fit of times to N through the origin, "BigO_us_per_N", and its error,
// "RMS" (the spread of the times about the fit against their mean, in percent), put on the
// family's last row once two rows ran. Made here rather than by Google Benchmark's
// complexity report, which crashes the whole program when every row of a family failed.
inline void fitToN(benchmark::State &state, const std::vector<std::pair<double, double>> &times)
{
    if (times.size() < 2)
        return;
    double products = 0;
    double squares = 0;
    double mean = 0;
    for (const auto &[n, seconds] : times) {
        products += n * seconds;
        squares += n * n;
        mean += seconds / double(times.size());
    }
    const double coefficient = products / squares;
    double residuals = 0;
    for (const auto &[n, seconds] : times)
        residuals += (seconds - coefficient * n) * (seconds - coefficient * n);
    state.counters["BigO_us_per_N"] = coefficient * 1e6;
    state.counters["RMS"] = mean > 0 ? 100 * std::sqrt(residuals / double(times.size())) / mean : 0;
}

// One run of each size of the benchmark, timed by hand, with the times fitted to N.
// A row that fails is skipped with its reason; the others run and are fitted.
inline void registerBySize(const std::string &name, const std::function<void(benchmark::State &)> &run,
                           const std::vector<int> &sizes)
{
    const auto timed = [name, run, last = sizes.back()](benchmark::State &state) {
        lastExportSeconds() = -1;
        run(state);
        if (!state.error_occurred() && lastExportSeconds() >= 0)
            familyTimes()[name].emplace_back(double(state.range(0)), lastExportSeconds());
        if (state.range(0) == last && !state.error_occurred())
            fitToN(state, familyTimes()[name]);
    };
    benchmark::internal::Benchmark *benchmark = benchmark::RegisterBenchmark(name.c_str(), timed)->ArgName("elements");
    for (const int size : sizes)
        benchmark->Arg(size);
    benchmark->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();
}

// The main of such a benchmark: settings, data and caches of the exports in a home of
// their own.
inline int runInHomeOfItsOwn(int argc, char **argv, void (*registerBenchmarks)())
{
    static QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral(".config")).toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral(".local/share")).toUtf8());
    qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral(".cache")).toUtf8());
    BenchSupport::keepOnlyWarnings();
    registerBenchmarks();
    return BenchSupport::runBenchmarks(argc, argv);
}

} // namespace BenchSkinExport
