// What the benchmarks share: photographic test pictures, whole runs of this program and of
// the reference tools on the same CPUs with their peak memory, and the main.
//
// The user waits for whole runs, so both sides run as whole processes: ours is the
// benchmark program itself started again in a child mode ("--bench-child MODE ARGS"),
// the reference is the tool's own command line, once per file where the tool takes one
// file. Each side's set of commands runs in one shell, started once under `taskset` on the
// same CPUs (all that this process may use, or the first of them for one-core runs) and
// under /usr/bin/time, which gives the CPU time of the shell and all it ran and the peak
// resident memory of the largest of those processes. Run the whole program under
// `taskset -c 0-3` to measure on four cores.
#pragma once

#include "image/bcimage.h"
#include "image/bcimageencoding.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QColor>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace BenchSupport {

constexpr int kPhotoWidth = 6000;
constexpr int kPhotoHeight = 4000;

// Fractal value noise in 0..1: octaves of bilinearly interpolated random lattices from
// cells of 512 pixels down to 2, each half as strong as the one before, the finest
// standing in for sensor grain.
inline std::vector<float> fractalNoise(int width, int height, quint32 seed, int finestCell)
{
    std::vector<float> out(size_t(width) * size_t(height), 0.0f);
    QRandomGenerator random(seed);
    float amplitude = 0.5f;
    float total = 0.0f;
    for (int cell = 512; cell >= finestCell; cell /= 2, amplitude *= 0.55f) {
        const int gw = width / cell + 2;
        const int gh = height / cell + 2;
        std::vector<float> lattice(size_t(gw) * size_t(gh));
        for (float &v : lattice)
            v = float(random.generateDouble());
        const float step = 1.0f / float(cell);
        for (int y = 0; y < height; ++y) {
            const int gy = y / cell;
            const float fy = float(y % cell) * step;
            const float *r0 = lattice.data() + size_t(gy) * size_t(gw);
            const float *r1 = r0 + gw;
            float *row = out.data() + size_t(y) * size_t(width);
            for (int x = 0; x < width; ++x) {
                const int gx = x / cell;
                const float fx = float(x % cell) * step;
                const float top = r0[gx] + (r0[gx + 1] - r0[gx]) * fx;
                const float bottom = r1[gx] + (r1[gx + 1] - r1[gx]) * fx;
                row[x] += amplitude * (top + (bottom - top) * fy);
            }
        }
        total += amplitude;
    }
    for (float &v : out)
        v /= total;
    return out;
}

// A 6000 x 4000 photographic picture as a camera writes it (JPEG quality 92): a fractal
// luminance texture with grain and slower colour variations, so that decoders, filters and
// encoders see what they see in photos rather than flat colour. Variants differ in their
// noise.
inline QByteArray makePhotoJpeg(int variant)
{
    const quint32 seed = 1000u + quint32(variant) * 17u;
    const std::vector<float> light = fractalNoise(kPhotoWidth, kPhotoHeight, seed, 2);
    const std::vector<float> warm = fractalNoise(kPhotoWidth, kPhotoHeight, seed + 1, 32);
    const std::vector<float> green = fractalNoise(kPhotoWidth, kPhotoHeight, seed + 2, 32);
    BcImageSPtr image(new BcImage(kPhotoWidth, kPhotoHeight, 1, BcRgbaF(0, 0, 0, 1)));
    for (int y = 0; y < kPhotoHeight; ++y) {
        uchar *p = image->pixelPointer(0, y, true);
        const size_t row = size_t(y) * kPhotoWidth;
        for (int x = 0; x < kPhotoWidth; ++x, p += 4) {
            // Stretch the noise's narrow middle to the full range, as exposure would.
            const float l = std::clamp((light[row + x] - 0.5f) * 3.2f + 0.5f, 0.0f, 1.0f);
            const float a = (warm[row + x] - 0.5f) * 1.2f;
            const float b = (green[row + x] - 0.5f) * 1.2f;
            p[0] = uchar(std::clamp(255.0f * (l + 0.35f * a), 0.0f, 255.0f));
            p[1] = uchar(std::clamp(255.0f * (l - 0.2f * a + 0.25f * b), 0.0f, 255.0f));
            p[2] = uchar(std::clamp(255.0f * (l - 0.35f * b), 0.0f, 255.0f));
            p[3] = 255;
        }
    }
    return encodeImageJpeg(image, 92);
}

// TURNSCOPE_BENCH_IMAGES asks for a run of that many photos instead of count.
inline int imageCount(int count)
{
    const int asked = qEnvironmentVariableIntValue("TURNSCOPE_BENCH_IMAGES");
    return asked > 0 ? asked : count;
}

// count photos in folder, "image000.jpg" onwards, each a variant of its own: no file of a
// run is a copy of another that a cache could have kept. They are made on up to four
// threads and written as they are done; their paths.
inline QStringList writePhotos(const QString &folder, int count)
{
    QDir().mkpath(folder);
    QStringList paths;
    for (int i = 0; i < count; ++i)
        paths << QDir(folder).filePath(QStringLiteral("image%1.jpg").arg(i, 3, 10, QLatin1Char('0')));
    std::atomic<int> next{0};
    auto work = [&] {
        for (int i = next++; i < count; i = next++) {
            QFile file(paths.at(i));
            if (file.open(QIODevice::WriteOnly))
                file.write(makePhotoJpeg(i));
        }
    };
    std::vector<std::thread> threads;
    const int threadCount = std::clamp(QThread::idealThreadCount(), 1, 4);
    for (int t = 0; t < threadCount; ++t)
        threads.emplace_back(work);
    for (std::thread &thread : threads)
        thread.join();
    return paths;
}

// Child: the photos of a run written to a folder ("photos FOLDER COUNT"), for a run that
// makes them in a process of their own or for profiling one side by hand.
inline int photosChild(const QStringList &arguments)
{
    if (arguments.size() != 2)
        return 2;
    return writePhotos(arguments.at(0), arguments.at(1).toInt()).isEmpty() ? 1 : 0;
}

// The photos of a benchmark program in a temporary folder ("photos" in it), made once.
struct PhotoFolder
{
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("photos"));
    QStringList photos;
};

inline PhotoFolder &photoFolder(int defaultCount)
{
    static PhotoFolder instance;
    if (instance.photos.isEmpty())
        instance.photos = writePhotos(instance.path, imageCount(defaultCount));
    return instance;
}

// The skin.xml of a skin whose elements all sit side by side under the root, as few
// bytes as a hand-made file gives each: text and rectangle elements in turn, each with an
// id and a place of its own.
inline QByteArray flatSkinXml(int count)
{
    QByteArray xml("<?xml version='1.0' encoding='utf-8'?>\n<skin><width>640</width><height>480</height>"
                   "<version>5</version><elements>");
    xml.reserve(xml.size() + qsizetype(count) * 96);
    for (int i = 0; i < count; ++i) {
        const bool text = i % 2 == 0;
        xml += QByteArray("<element><type>") + (text ? "text" : "rectangle") + "</type><id>"
            + (text ? "Text " : "Box ") + QByteArray::number(i) + "</id><x>" + QByteArray::number(i % 600)
            + "</x><y>" + QByteArray::number((i / 600) % 440) + "</y>"
            + (text ? QByteArray("<text>Label ") + QByteArray::number(i) + "</text>" : QByteArray()) + "</element>";
    }
    xml += "</elements></skin>\n";
    return xml;
}

// The CPUs this process may run on, in order.
inline QList<int> allowedCpus()
{
    QList<int> cpus;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        for (int c = 0; c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &set))
                cpus << c;
    }
    return cpus;
}

// A clock's reading in seconds (CLOCK_MONOTONIC, or the CPU time of this process or
// thread).
inline double clockSeconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The CPUs a run of the given width uses: the first `cores` allowed ones, all when 0.
inline QList<int> runCpus(int cores)
{
    const QList<int> all = allowedCpus();
    return cores > 0 ? all.mid(0, cores) : all;
}

inline bool haveTool(const QString &name)
{
    return !QStandardPaths::findExecutable(name).isEmpty();
}

// Files below folder whose names start with prefix and end in suffix: how many and their
// bytes.
struct FileStats
{
    qint64 count = 0;
    qint64 bytes = 0;
};

inline FileStats filesBelow(const QString &folder, const QString &suffix, const QString &prefix = QString())
{
    FileStats stats;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (it.fileName().endsWith(suffix) && it.fileName().startsWith(prefix)) {
            ++stats.count;
            stats.bytes += it.fileInfo().size();
        }
    }
    return stats;
}

// The outcome of a set of whole runs: wall time of the set, the CPU time (user and
// system) of all its processes, the largest peak resident size of one process, and
// whether every run ended well. On a machine shared with other work the CPU times
// compare more steadily than the wall times.
struct RunResult
{
    double seconds = 0;
    double cpuSeconds = 0;
    qint64 peakKb = -1;
    // The highest sum of the resident memory of all processes of the set at one time,
    // sampled every 20 ms: what the set needs of the machine when it runs several
    // processes side by side.
    qint64 totalPeakKb = -1;
    bool ok = true;
};

// A process and all its descendants alive now.
inline QList<qint64> processTree(qint64 pid)
{
    QList<qint64> pids{pid};
    QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(tasks.filePath(task + QStringLiteral("/children")));
        if (!children.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &child : children.readAll().split(' ')) {
            bool ok = false;
            const qint64 childPid = child.trimmed().toLongLong(&ok);
            if (ok && childPid > 0)
                pids += processTree(childPid);
        }
    }
    return pids;
}

// The resident memory of a process and all its descendants, in kilobytes.
inline qint64 treeResidentKb(qint64 pid)
{
    qint64 kb = 0;
    for (const qint64 member : processTree(pid)) {
        QFile statm(QStringLiteral("/proc/%1/statm").arg(member));
        if (!statm.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> fields = statm.readAll().split(' ');
        if (fields.size() > 1)
            kb += fields.at(1).toLongLong() * (sysconf(_SC_PAGESIZE) / 1024);
    }
    return kb;
}

// A word for the shell, quoted so that it stays one word whatever it holds.
inline QString shellWord(const QString &word)
{
    QString quoted = word;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// A shell script that runs the commands, at most `parallel` at a time, with their output
// thrown away, and fails when any of them failed.
inline QString commandScript(const QList<QStringList> &commands, int parallel)
{
    QString script = QStringLiteral("status=0\nrunning=0\n");
    for (const QStringList &command : commands) {
        QStringList words;
        for (const QString &word : command)
            words << shellWord(word);
        const QString line = words.join(QLatin1Char(' ')) + QStringLiteral(" >/dev/null");
        if (parallel <= 1) {
            script += line + QStringLiteral(" || status=1\n");
        } else {
            script += line + QStringLiteral(" &\nrunning=$((running + 1))\n")
                + QStringLiteral("if [ $running -ge %1 ]; then wait -n || status=1; running=$((running - 1)); fi\n")
                      .arg(parallel);
        }
    }
    script += QStringLiteral("while [ $running -gt 0 ]; do wait -n || status=1; running=$((running - 1)); done\n"
                             "exit $status\n");
    return script;
}

// Runs the commands (program and arguments each) at most `parallel` at a time, all of them
// inside one shell that is started once, pinned to cpus with `taskset` and measured by
// /usr/bin/time: the whole set costs three process starts besides its own, whatever the
// number of commands, the same for this program's side and the reference's.
inline RunResult runCommands(const QList<QStringList> &commands, const QList<int> &cpus, int parallel,
                             const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QStringList cpuList;
    for (int c : cpus)
        cpuList << QString::number(c);
    const QString taskset = QStandardPaths::findExecutable(QStringLiteral("taskset"));
    const QString time = QStandardPaths::findExecutable(QStringLiteral("time"), {QStringLiteral("/usr/bin")});
    const QString bash = QStandardPaths::findExecutable(QStringLiteral("bash"));
    RunResult result;
    QTemporaryDir work;
    const QString scriptFile = work.filePath(QStringLiteral("run.sh"));
    const QString timeFile = work.filePath(QStringLiteral("time"));
    const QString errorFile = work.filePath(QStringLiteral("errors"));
    QFile script(scriptFile);
    if (bash.isEmpty() || !script.open(QIODevice::WriteOnly)) {
        result.ok = false;
        std::fprintf(stderr, "run failed: no shell to run the commands in\n");
        return result;
    }
    script.write(commandScript(commands, parallel).toUtf8());
    script.close();

    QStringList arguments;
    if (!time.isEmpty())
        arguments << QStringLiteral("-o") << timeFile << QStringLiteral("-f") << QStringLiteral("%U %S %M");
    if (!taskset.isEmpty() && !cpuList.isEmpty())
        arguments << taskset << QStringLiteral("-c") << cpuList.join(QLatin1Char(','));
    arguments << bash << scriptFile;
    const QString program = time.isEmpty() ? arguments.takeFirst() : time;

    QProcess process;
    process.setProcessEnvironment(environment);
    process.setStandardOutputFile(QProcess::nullDevice());
    // A file, not a pipe: nobody would empty a pipe while the run is waited for.
    process.setStandardErrorFile(errorFile);
    // Each run starts with nothing of an earlier one (or of the photos just made) still to
    // reach the disk: a run whose files are synced would otherwise wait for those too.
    ::sync();
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    while (!process.waitForFinished(20)) {
        if (process.state() == QProcess::NotRunning)
            break;
        result.totalPeakKb = std::max(result.totalPeakKb, treeResidentKb(process.processId()));
    }
    result.seconds = double(timer.nsecsElapsed()) / 1e9;

    // "user system peak" of the shell and every command it waited for; the peak is that of
    // the largest single process.
    QFile times(timeFile);
    const QByteArray timeText = times.open(QIODevice::ReadOnly) ? times.readAll().trimmed() : QByteArray();
    const QList<QByteArray> lines = timeText.split('\n');
    const QList<QByteArray> fields = lines.last().trimmed().split(' ');
    bool ok = fields.size() == 3;
    const qint64 kb = ok ? fields.at(2).toLongLong(&ok) : 0;
    if (ok) {
        result.peakKb = kb;
        result.cpuSeconds = fields.at(0).toDouble() + fields.at(1).toDouble();
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        result.ok = false;
        QFile errors(errorFile);
        const QByteArray text = errors.open(QIODevice::ReadOnly) ? errors.readAll().trimmed() : QByteArray();
        std::fprintf(stderr, "run failed (%d): %s\n", process.exitCode(), text.right(2000).constData());
    }
    return result;
}

// The environment of runs of the program itself: settings, data, caches and the lock file
// in a home of their own, so that nothing of the user's is read or written.
inline QProcessEnvironment programEnvironment()
{
    static QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral(".local/share")));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral(".cache")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

// The folder of a project of one 320 x 240 photo, images/shot.jpg; the start of its
// project file up to the end of its input, which names that photo as its one cell.
inline QByteArray onePhotoProjectStart(const QDir &folder)
{
    QDir().mkpath(folder.filePath(QStringLiteral("images")));
    QImage photo(320, 240, QImage::Format_RGB32);
    photo.fill(QColor(90, 120, 150));
    photo.save(folder.filePath(QStringLiteral("images/shot.jpg")), "JPG", 90);
    return "<?xml version='1.0' encoding='utf-8'?>\n"
           "<turnscopeconfig rev=\"20869\" version=\"4.0.1a\"><object><input><images>"
           "<image><orderid>0,0,0,0</orderid><filename>images/shot.jpg</filename></image></images>"
           "<columns>1</columns><rows>1</rows><states>1</states><animations>1</animations></input>";
}

// Times run, a run of the program, once per iteration after one untimed run: the wall
// time as the iteration's, "peak_MB" the highest peak, "cpu_s" the CPU time a run.
// beforeEach runs ahead of each timed run, succeeded after it; a run that fails skips the
// benchmark with failure. False when one did.
inline bool timeProgramRuns(benchmark::State &state, const QList<QStringList> &run, const QList<int> &cpus,
                            const char *failure, const std::function<void()> &beforeEach = {},
                            const std::function<bool()> &succeeded = {})
{
    const QProcessEnvironment environment = programEnvironment();
    runCommands(run, cpus, 1, environment);
    double peakKb = 0;
    double cpuSeconds = 0;
    bool ok = true;
    for (auto _ : state) {
        if (beforeEach)
            beforeEach();
        const RunResult result = runCommands(run, cpus, 1, environment);
        if (!result.ok || (succeeded && !succeeded())) {
            state.SkipWithError(failure);
            ok = false;
            break;
        }
        state.SetIterationTime(result.seconds);
        peakKb = std::max(peakKb, double(result.peakKb));
        cpuSeconds += result.cpuSeconds;
    }
    state.counters["peak_MB"] = peakKb / 1024.0;
    state.counters["cpu_s"] = benchmark::Counter(cpuSeconds, benchmark::Counter::kAvgIterations);
    return ok;
}


// This program started again in child mode.
inline QStringList childCommand(const QString &mode, const QStringList &arguments)
{
    return QStringList{QCoreApplication::applicationFilePath(), QStringLiteral("--bench-child"), mode} + arguments;
}

// False, with the benchmark skipped, when a tool is missing.
inline bool haveTools(benchmark::State &state, const QStringList &tools)
{
    for (const QString &tool : tools) {
        if (!haveTool(tool)) {
            state.SkipWithError(qPrintable(tool + QStringLiteral(" is not installed")));
            return false;
        }
    }
    return true;
}

// The counters every comparison prints: CPUs, files, both times, the ratio and the peak
// of one process on each side; the benchmark is marked failed when a run failed.
inline void reportRuns(benchmark::State &state, const QList<int> &cpus, qsizetype files, const RunResult &ours,
                       const std::string &tool, const RunResult &theirs)
{
    if (!ours.ok || !theirs.ok)
        state.SkipWithError("a run failed");
    auto megabytes = [](qint64 kb) { return kb >= 0 ? double(kb) / 1024.0 : -1.0; };
    state.counters["cores"] = double(cpus.size());
    state.counters["files"] = double(files);
    state.counters["ours_s"] = ours.seconds;
    state.counters[tool + "_s"] = theirs.seconds;
    state.counters["ratio"] = theirs.seconds > 0 ? ours.seconds / theirs.seconds : 0.0;
    state.counters["ours_cpu_s"] = ours.cpuSeconds;
    state.counters[tool + "_cpu_s"] = theirs.cpuSeconds;
    state.counters["cpu_ratio"] = theirs.cpuSeconds > 0 ? ours.cpuSeconds / theirs.cpuSeconds : 0.0;
    state.counters["ours_peak_MB"] = megabytes(ours.peakKb);
    state.counters[tool + "_peak_MB"] = megabytes(theirs.peakKb);
    state.counters["ours_total_peak_MB"] = megabytes(ours.totalPeakKb);
    state.counters[tool + "_total_peak_MB"] = megabytes(theirs.totalPeakKb);
}

// A further reference of the same comparison: its time, CPU time, ratios and peaks.
inline void reportAlso(benchmark::State &state, const std::string &name, const RunResult &ours, const RunResult &theirs)
{
    if (!theirs.ok)
        state.SkipWithError("a run failed");
    state.counters[name + "_s"] = theirs.seconds;
    state.counters["ratio_" + name] = theirs.seconds > 0 ? ours.seconds / theirs.seconds : 0.0;
    state.counters[name + "_cpu_s"] = theirs.cpuSeconds;
    state.counters["cpu_ratio_" + name] = theirs.cpuSeconds > 0 ? ours.cpuSeconds / theirs.cpuSeconds : 0.0;
    state.counters[name + "_peak_MB"] = theirs.peakKb >= 0 ? double(theirs.peakKb) / 1024.0 : -1.0;
    state.counters[name + "_total_peak_MB"] = theirs.totalPeakKb >= 0 ? double(theirs.totalPeakKb) / 1024.0 : -1.0;
}

// Registration of a comparison of whole runs: once, timed by the runs themselves.
inline void wholeRuns(benchmark::internal::Benchmark *b)
{
    b->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
}

// The same on all CPUs the program may use ("cores:0") and on the first alone ("cores:1").
inline void wholeRunsOnAllCoresAndOne(benchmark::internal::Benchmark *b)
{
    wholeRuns(b->ArgName("cores")->Arg(0)->Arg(1));
}

// Peak resident memory of this process, measured from the last resetPeakMemory(): the
// work of one benchmark in the process that times it, with what it keeps from earlier
// (run one size per process for a figure of that size alone).
inline void resetPeakMemory()
{
    // "5" sets the peak back to the present resident size (Linux 4.0 and later).
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// In MB; -1 where the system does not tell.
inline double peakMemoryMB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1.0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1.0;
}

// A child mode: gets the arguments after the mode's name, returns the exit code.
using ChildMode = std::function<int(const QStringList &arguments)>;

// Only warnings and errors are printed: debug lines written for every one of many items
// would be timed with the work.
inline void keepOnlyWarnings()
{
    qSetMessagePattern(QString());
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type >= QtWarningMsg)
            fprintf(stderr, "%s\n", qPrintable(message));
    });
}

// The main of a benchmark program with the application's settings scope; with
// "--bench-child MODE ARGS" it runs that child mode instead.
inline int runBenchmarks(int argc, char **argv, const QMap<QString, ChildMode> &children = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("BrambleCrestSoftware"));
    QCoreApplication::setApplicationName(QStringLiteral("Turnscope"));
    QCoreApplication::setApplicationVersion(QStringLiteral("4.0.1a"));
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() >= 3 && arguments.at(1) == QLatin1String("--bench-child")) {
        const ChildMode mode = children.value(arguments.at(2));
        if (!mode)
            return 2;
        // The children's own chatter would only slow them down.
        keepOnlyWarnings();
        return mode(arguments.mid(3));
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace BenchSupport
