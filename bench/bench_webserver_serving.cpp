// The preview server under load, against nginx serving the same files in the same run:
// keep-alive requests for 5,000 image tiles of about 20 kB from 64 and 256 connections
// (requests per second, 99th-percentile latency, refused or failed connections, the CPU
// time of both servers, and this process's memory and threads sampled through the run),
// the throughput of one large file, and the tiles of the package a real export writes,
// served from the package and from the export's output folder, against nginx serving
// them from that folder.
//
// The package is the one the user gets: photos of 6000 x 4000 (72, or
// TURNSCOPE_BENCH_IMAGES) generated and exported in child processes of this program by
// the real batch export, into a package as the output window's package button writes it,
// before the first package run.
//
// Ours is the real server of the program: the "Integrated Web Server" window with its
// request log attached, its folders registered as a project registers them. wrk sends no
// Connection header, as a browser speaking HTTP/1.1 does not. Both servers are pinned once
// for the whole run to the same CPUs (this process before it starts any thread, nginx as
// its child with as many workers as CPUs); wrk runs on the other CPUs. By default the
// CPUs this process may use are split in halves; TURNSCOPE_BENCH_SERVER_CPUS and
// TURNSCOPE_BENCH_CLIENT_CPUS ("4,5") choose them. TURNSCOPE_BENCH_SECONDS sets each load
// run's length (default 10); the memory goal is judged over a long run (600).
// Needs wrk and nginx (scripts/setup.sh installs both); without them the runs are skipped.
#include "webserver/bchttpserver.h"
#include "webserver/bcwebserverdialog.h"

#include "benchexport.h"
#include "benchsupport.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTemporaryDir>
#include <QTimer>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>
#include <quazip/quazipnewinfo.h>

#include <benchmark/benchmark.h>

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

namespace {

const int tileCount = 5000;

struct WrkResult
{
    double requestsPerSecond = 0;
    qint64 requests = 0;
    // CPU time the server spent during the run.
    double serverCpuSeconds = 0;
    double p99Ms = 0;
    double megabytesPerSecond = 0;
    // Connections refused, reset or timed out, and answers other than 2xx/3xx.
    qint64 socketErrors = 0;
    qint64 badAnswers = 0;
    bool ok = false;
};

// This process's resident memory in MB and its threads, as the kernel counts them.
struct Footprint
{
    double residentMb = 0;
    int threads = 0;
};

Footprint footprint()
{
    Footprint result;
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return result;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            result.residentMb = line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
        else if (line.startsWith("Threads:"))
            result.threads = line.mid(8).trimmed().toInt();
    }
    return result;
}

// CPU time (user and system) of this process, all its threads.
double ownCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// CPU time of a process and all its descendants alive now (nginx and its workers).
double treeCpuSeconds(qint64 pid)
{
    double seconds = 0;
    for (const qint64 member : BenchSupport::processTree(pid)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(member));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // The fields after the command's closing parenthesis: utime and stime are the
        // 12th and 13th of them.
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 12)
            seconds += double(fields.at(11).toLongLong() + fields.at(12).toLongLong()) / double(sysconf(_SC_CLK_TCK));
    }
    return seconds;
}

int loadSeconds()
{
    const int seconds = qEnvironmentVariableIntValue("TURNSCOPE_BENCH_SECONDS");
    return seconds > 0 ? seconds : 10;
}

cpu_set_t cpusFrom(const QByteArray &list)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    for (const QByteArray &part : list.split(',')) {
        const QList<QByteArray> range = part.split('-');
        const int first = range.value(0).toInt();
        const int last = range.size() > 1 ? range.value(1).toInt() : first;
        for (int cpu = first; cpu <= last && cpu < CPU_SETSIZE; ++cpu)
            CPU_SET(cpu, &set);
    }
    return set;
}

cpu_set_t g_serverCpus;
cpu_set_t g_clientCpus;

// Splits the CPUs this process may use: the first half serves, the second half loads.
void chooseCpus()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    sched_getaffinity(0, sizeof allowed, &allowed);
    std::vector<int> cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &allowed))
            cpus.push_back(cpu);
    }
    CPU_ZERO(&g_serverCpus);
    CPU_ZERO(&g_clientCpus);
    const size_t half = std::max<size_t>(1, cpus.size() / 2);
    for (size_t i = 0; i < cpus.size(); ++i)
        CPU_SET(cpus[i], i < half || cpus.size() == 1 ? &g_serverCpus : &g_clientCpus);
    if (qEnvironmentVariableIsSet("TURNSCOPE_BENCH_SERVER_CPUS"))
        g_serverCpus = cpusFrom(qgetenv("TURNSCOPE_BENCH_SERVER_CPUS"));
    if (qEnvironmentVariableIsSet("TURNSCOPE_BENCH_CLIENT_CPUS"))
        g_clientCpus = cpusFrom(qgetenv("TURNSCOPE_BENCH_CLIENT_CPUS"));
    if (CPU_COUNT(&g_clientCpus) == 0)
        g_clientCpus = g_serverCpus;
}

// A number with a unit as wrk prints it ("1.25ms", "3.10MB") in the unit of factor 1.
double inUnits(const QString &value, const QMap<QString, double> &factors)
{
    static const QRegularExpression number(QStringLiteral("^([0-9.]+)([A-Za-z]+)$"));
    const QRegularExpressionMatch match = number.match(value);
    return match.hasMatch() ? match.captured(1).toDouble() * factors.value(match.captured(2)) : 0;
}

double toMilliseconds(const QString &value)
{
    return inUnits(value, {{QStringLiteral("us"), 0.001}, {QStringLiteral("ms"), 1}, {QStringLiteral("s"), 1000}});
}

double toMegabytes(const QString &value)
{
    return inUnits(value, {{QStringLiteral("B"), 1.0 / 1048576}, {QStringLiteral("KB"), 1.0 / 1024},
                           {QStringLiteral("MB"), 1}, {QStringLiteral("GB"), 1024}});
}

// Footprints of this process sampled while a load runs.
struct Samples
{
    Footprint first;
    Footprint last;
    double maxResidentMb = 0;
    int maxThreads = 0;
};

// Starts a process on the client CPUs and waits for it while this thread's events go on
// (the window takes its log batches on them), sampling this process's footprint.
QByteArray runAndWait(const QString &program, const QStringList &arguments, Samples *samples = nullptr)
{
    QProcess process;
    process.setChildProcessModifier([] { sched_setaffinity(0, sizeof g_clientCpus, &g_clientCpus); });
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QTimer sampler;
    sampler.setInterval(500);
    bool sampled = false;
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        if (!samples)
            return;
        const Footprint now = footprint();
        if (!sampled)
            samples->first = now;
        sampled = true;
        samples->last = now;
        samples->maxResidentMb = std::max(samples->maxResidentMb, now.residentMb);
        samples->maxThreads = std::max(samples->maxThreads, now.threads);
    });
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (process.waitForStarted()) {
        sampler.start();
        loop.exec();
    }
    return process.readAll();
}

// The tiles, one large file, a package of the tiles, nginx and the preview server window.
class Site
{
public:
    Site()
    {
        m_wrk = QStandardPaths::findExecutable(QStringLiteral("wrk"));
        m_nginx = QStandardPaths::findExecutable(QStringLiteral("nginx"), {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")});
        if (m_wrk.isEmpty() || m_nginx.isEmpty() || !m_dir.isValid())
            return;
        QDir().mkpath(m_dir.filePath(QStringLiteral("site/tiles")));
        auto *random = QRandomGenerator::global();
        for (int i = 0; i < tileCount; ++i) {
            // Tiles of a full-screen tiled output are JPEGs of about 20 kB.
            QByteArray bytes(18000 + int(random->bounded(4000)), '\0');
            random->fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
            QFile file(m_dir.filePath(QStringLiteral("site/tiles/c%1_l0_0_0.jpg").arg(i)));
            file.open(QIODevice::WriteOnly);
            file.write(bytes);
        }
        QFile large(m_dir.filePath(QStringLiteral("site/large.bin")));
        large.open(QIODevice::WriteOnly);
        const QByteArray block(1 << 20, 'x');
        for (int i = 0; i < 256; ++i)
            large.write(block);
        large.close();

        m_window = std::make_unique<BcWebServerDialog>();
        // The site is the folder of a project the user opened, which the server may show.
        const QString project = m_dir.filePath(QStringLiteral("site.tscr"));
        QFile(project).open(QIODevice::WriteOnly);
        m_folderPrefix = QLatin1Char('/') + m_window->addBasePath(m_dir.filePath(QStringLiteral("site")), project) + QLatin1Char('/');

        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        m_nginxPort = probe.serverPort();
        probe.close();
        const QString conf = m_dir.filePath(QStringLiteral("nginx.conf"));
        QFile file(conf);
        file.open(QIODevice::WriteOnly);
        file.write(QStringLiteral("user root;\nworker_processes %3;\npid %1/nginx.pid;\nerror_log %1/error.log;\n"
                                  "events { worker_connections 4096; }\n"
                                  "http { access_log off; sendfile on; keepalive_requests 1000000;\n"
                                  "  types { image/jpeg jpg; application/octet-stream bin; }\n"
                                  "  client_body_temp_path %1/tmp; proxy_temp_path %1/tmp; fastcgi_temp_path %1/tmp;\n"
                                  "  uwsgi_temp_path %1/tmp; scgi_temp_path %1/tmp;\n"
                                  "  server { listen 127.0.0.1:%2; location /s/ { alias %1/site/; }\n"
                                  "    location /e/ { alias %1/export/photos/output/; } } }\n")
                       .arg(m_dir.path())
                       .arg(m_nginxPort)
                       .arg(CPU_COUNT(&g_serverCpus))
                       .toUtf8());
        file.close();
        QDir().mkpath(m_dir.filePath(QStringLiteral("tmp")));
        // A child of this process, so on the same CPUs as the preview server.
        m_nginxProcess.start(m_nginx, {QStringLiteral("-p"), m_dir.path(), QStringLiteral("-c"), conf,
                                       QStringLiteral("-g"), QStringLiteral("daemon off;")});
        m_nginxProcess.waitForStarted();
        // Ready once it accepts.
        bool answered = false;
        for (int i = 0; i < 100 && !answered; ++i) {
            QTcpSocket probeSocket;
            probeSocket.connectToHost(QHostAddress::LocalHost, m_nginxPort);
            answered = probeSocket.waitForConnected(100);
            if (!answered)
                QThread::msleep(50);
        }
        m_ready = answered && m_window->serverPort() != 0 && m_folderPrefix.size() > 2;
    }

    ~Site()
    {
        if (m_nginxProcess.state() != QProcess::NotRunning) {
            m_nginxProcess.terminate();
            if (!m_nginxProcess.waitForFinished(10000))
                m_nginxProcess.kill();
        }
    }

    bool ready() const { return m_ready; }
    quint16 ourPort() const { return m_window->serverPort(); }
    quint16 nginxPort() const { return m_nginxPort; }
    QString folderPrefix() const { return m_folderPrefix; }
    qint64 nginxPid() const { return m_nginxProcess.processId(); }

    // Load on the paths "<prefix>tiles/<tile name>", one tile after the other, with
    // HTTP/1.1's own keep-alive.
    WrkResult tiles(quint16 port, const QString &prefix, int connections, Samples *samples)
    {
        QStringList paths;
        for (int i = 0; i < tileCount; ++i)
            paths << prefix + QStringLiteral("tiles/c%1_l0_0_0.jpg").arg(i);
        return load(port, paths, connections, samples);
    }

    // The package a real export wrote and the output folder it was packed from; false
    // when the export failed. Made on the first call.
    bool exportPackage()
    {
        if (m_exportTried)
            return !m_exportTiles.isEmpty();
        m_exportTried = true;
        const QString folder = m_dir.filePath(QStringLiteral("export"));
        const QString photos = QDir(folder).filePath(QStringLiteral("photos"));
        const QString package = QDir(folder).filePath(QStringLiteral("photos.bcpkg"));
        const int count = BenchSupport::imageCount(72);
        const QList<int> cpus = BenchSupport::runCpus(0);
        if (!BenchSupport::runCommands({BenchSupport::childCommand(QStringLiteral("photos"), {photos, QString::number(count)})},
                                       cpus, 1).ok)
            return false;
        const QString templatePath = BenchExport::writeTemplate(folder, count);
        m_exportRun = BenchSupport::runCommands(
            {BenchSupport::childCommand(QStringLiteral("batch"), {templatePath, photos, package})}, cpus, 1);
        if (!m_exportRun.ok)
            return false;
        QuaZip zip(package);
        if (!zip.open(QuaZip::mdUnzip))
            return false;
        const QString served = QDir(photos).filePath(QStringLiteral("output"));
        for (const QuaZipFileInfo64 &info : zip.getFileInfoList64()) {
            m_exportBytes += qint64(info.uncompressedSize);
            m_exportStored += info.method == 0 ? 1 : 0;
            // Every tile, each also where nginx finds it.
            if (info.name.endsWith(QLatin1String(".jpg")) && QFileInfo(QDir(served).filePath(info.name)).isFile())
                m_exportTiles << info.name;
        }
        m_exportMembers = zip.getEntriesCount();
        m_exportPrefix = QLatin1Char('/') + m_window->addPackagePath(package) + QLatin1Char('/');
        // The output folder the package was packed from, served as the export wrote it.
        m_exportFolderPrefix = QLatin1Char('/') + m_window->addBasePath(served, QString()) + QLatin1Char('/');
        return !m_exportTiles.isEmpty() && m_exportPrefix.size() > 2 && m_exportFolderPrefix.size() > 2;
    }
    QString exportPrefix() const { return m_exportPrefix; }
    QString exportFolderPrefix() const { return m_exportFolderPrefix; }
    const QStringList &exportTiles() const { return m_exportTiles; }
    int exportMembers() const { return m_exportMembers; }
    int exportStored() const { return m_exportStored; }
    qint64 exportBytes() const { return m_exportBytes; }
    const BenchSupport::RunResult &exportRun() const { return m_exportRun; }

    // Load on the paths, one after the other, with HTTP/1.1's own keep-alive; the CPU
    // time of the server on port (ours or nginx) is taken around the run.
    WrkResult load(quint16 port, const QStringList &paths, int connections, Samples *samples)
    {
        const QString script = m_dir.filePath(QStringLiteral("load_%1.lua").arg(port));
        QFile file(script);
        file.open(QIODevice::WriteOnly);
        file.write("local paths = {\n");
        for (const QString &path : paths)
            file.write("  \"" + path.toUtf8() + "\",\n");
        file.write("}\nlocal n = 0\nrequest = function()\n  n = n % #paths + 1\n"
                   "  return wrk.format(\"GET\", paths[n])\nend\n");
        file.close();
        const bool ours = port == ourPort();
        const double before = ours ? ownCpuSeconds() : treeCpuSeconds(nginxPid());
        WrkResult result = wrk(port, connections, {QStringLiteral("-s"), script}, QStringLiteral("/"), samples);
        result.serverCpuSeconds = (ours ? ownCpuSeconds() : treeCpuSeconds(nginxPid())) - before;
        return result;
    }

    WrkResult largeFile(quint16 port, const QString &prefix)
    {
        return wrk(port, 4, {}, prefix + QStringLiteral("large.bin"), nullptr);
    }

private:
    WrkResult wrk(quint16 port, int connections, const QStringList &extra, const QString &path, Samples *samples)
    {
        const int threads = std::clamp(CPU_COUNT(&g_clientCpus), 1, 4);
        QStringList arguments{QStringLiteral("-t%1").arg(threads), QStringLiteral("-c%1").arg(connections),
                              QStringLiteral("-d%1s").arg(loadSeconds()), QStringLiteral("--latency"),
                              QStringLiteral("--timeout"), QStringLiteral("30s")};
        arguments += extra;
        arguments << QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path);
        const QString output = QString::fromUtf8(runAndWait(m_wrk, arguments, samples));
        WrkResult result;
        const QRegularExpressionMatch rps = QRegularExpression(QStringLiteral("Requests/sec:\\s+([0-9.]+)")).match(output);
        const QRegularExpressionMatch count = QRegularExpression(QStringLiteral("(\\d+) requests in")).match(output);
        const QRegularExpressionMatch p99 = QRegularExpression(QStringLiteral("\\s99%\\s+(\\S+)")).match(output);
        const QRegularExpressionMatch transfer = QRegularExpression(QStringLiteral("Transfer/sec:\\s+(\\S+)")).match(output);
        const QRegularExpressionMatch errors = QRegularExpression(
            QStringLiteral("Socket errors: connect (\\d+), read (\\d+), write (\\d+), timeout (\\d+)")).match(output);
        const QRegularExpressionMatch bad = QRegularExpression(QStringLiteral("Non-2xx or 3xx responses: (\\d+)")).match(output);
        result.ok = rps.hasMatch();
        result.requestsPerSecond = rps.captured(1).toDouble();
        result.requests = count.captured(1).toLongLong();
        result.p99Ms = toMilliseconds(p99.captured(1));
        result.megabytesPerSecond = toMegabytes(transfer.captured(1));
        for (int i = 1; i <= 4 && errors.hasMatch(); ++i)
            result.socketErrors += errors.captured(i).toLongLong();
        result.badAnswers = bad.captured(1).toLongLong();
        if (!result.ok)
            fprintf(stderr, "wrk gave no result:\n%s\n", qPrintable(output));
        return result;
    }

    QTemporaryDir m_dir;
    QString m_wrk;
    QString m_nginx;
    std::unique_ptr<BcWebServerDialog> m_window;
    QString m_folderPrefix;
    bool m_exportTried = false;
    QString m_exportPrefix;
    QString m_exportFolderPrefix;
    QStringList m_exportTiles;
    int m_exportMembers = 0;
    int m_exportStored = 0;
    qint64 m_exportBytes = 0;
    BenchSupport::RunResult m_exportRun;
    QProcess m_nginxProcess;
    quint16 m_nginxPort = 0;
    bool m_ready = false;
};

Site *g_site = nullptr;

Site &site()
{
    return *g_site;
}

bool siteReady(benchmark::State &state)
{
    if (!site().ready())
        state.SkipWithError("wrk or nginx is missing");
    return site().ready();
}

// Our server and nginx, one after the other, on the same tiles: the counters of both.
void report(benchmark::State &state, const WrkResult &ours, const WrkResult &nginx, const Samples &samples)
{
    auto cpuPerThousand = [](const WrkResult &run) { return run.requests > 0 ? run.serverCpuSeconds * 1000.0 / double(run.requests) : 0; };
    state.counters["ours_req_per_s"] = ours.requestsPerSecond;
    state.counters["nginx_req_per_s"] = nginx.requestsPerSecond;
    state.counters["req_ratio"] = nginx.requestsPerSecond > 0 ? ours.requestsPerSecond / nginx.requestsPerSecond : 0;
    state.counters["ours_p99_ms"] = ours.p99Ms;
    state.counters["nginx_p99_ms"] = nginx.p99Ms;
    // Ours over nginx's: below 1 is quicker.
    state.counters["p99_ratio"] = nginx.p99Ms > 0 ? ours.p99Ms / nginx.p99Ms : 0;
    // CPU seconds a server spent per thousand answers, and ours over nginx's.
    state.counters["ours_cpu_s_per_1k"] = cpuPerThousand(ours);
    state.counters["nginx_cpu_s_per_1k"] = cpuPerThousand(nginx);
    state.counters["cpu_ratio"] = cpuPerThousand(nginx) > 0 ? cpuPerThousand(ours) / cpuPerThousand(nginx) : 0;
    state.counters["ours_socket_errors"] = double(ours.socketErrors);
    state.counters["ours_non_2xx_3xx"] = double(ours.badAnswers);
    state.counters["nginx_non_2xx_3xx"] = double(nginx.badAnswers);
    state.counters["rss_first_MB"] = samples.first.residentMb;
    state.counters["rss_last_MB"] = samples.last.residentMb;
    state.counters["rss_max_MB"] = samples.maxResidentMb;
    state.counters["threads_max"] = samples.maxThreads;
}

void BM_TilesAgainstNginx(benchmark::State &state)
{
    if (!siteReady(state))
        return;
    const int connections = int(state.range(0));
    for (auto _ : state) {
        Samples samples;
        const WrkResult ours = site().tiles(site().ourPort(), site().folderPrefix(), connections, &samples);
        const WrkResult nginx = site().tiles(site().nginxPort(), QStringLiteral("/s/"), connections, nullptr);
        report(state, ours, nginx, samples);
    }
}

// The tiles of the package a real export wrote, served out of it, against nginx serving
// them from the output folder the export packed.
void exportAgainstNginxFolder(benchmark::State &state, bool fromPackage)
{
    if (!siteReady(state))
        return;
    if (!site().exportPackage()) {
        state.SkipWithError("the export of the package failed");
        return;
    }
    const int connections = int(state.range(0));
    QStringList ourPaths;
    QStringList nginxPaths;
    const QString prefix = fromPackage ? site().exportPrefix() : site().exportFolderPrefix();
    for (const QString &tile : site().exportTiles()) {
        ourPaths << prefix + tile;
        nginxPaths << QStringLiteral("/e/") + tile;
    }
    for (auto _ : state) {
        Samples samples;
        const WrkResult ours = site().load(site().ourPort(), ourPaths, connections, &samples);
        const WrkResult nginx = site().load(site().nginxPort(), nginxPaths, connections, nullptr);
        report(state, ours, nginx, samples);
    }
    state.counters["tiles"] = double(site().exportTiles().size());
    state.counters["members"] = site().exportMembers();
    state.counters["stored_members"] = site().exportStored();
    state.counters["package_MB"] = double(site().exportBytes()) / 1048576.0;
    state.counters["export_s"] = site().exportRun().seconds;
}

void BM_ExportPackageAgainstNginxFolder(benchmark::State &state)
{
    exportAgainstNginxFolder(state, true);
}

// The same tiles served from the output folder the export wrote, against nginx serving
// that folder.
void BM_ExportFolderAgainstNginxFolder(benchmark::State &state)
{
    exportAgainstNginxFolder(state, false);
}

void BM_LargeFileAgainstNginx(benchmark::State &state)
{
    if (!siteReady(state))
        return;
    for (auto _ : state) {
        const WrkResult ours = site().largeFile(site().ourPort(), site().folderPrefix());
        const WrkResult nginx = site().largeFile(site().nginxPort(), QStringLiteral("/s/"));
        state.counters["ours_MB_per_s"] = ours.megabytesPerSecond;
        state.counters["nginx_MB_per_s"] = nginx.megabytesPerSecond;
        state.counters["MB_ratio"] = nginx.megabytesPerSecond > 0 ? ours.megabytesPerSecond / nginx.megabytesPerSecond : 0;
    }
}

} // namespace

BENCHMARK(BM_TilesAgainstNginx)->Arg(64)->Arg(256)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_ExportPackageAgainstNginxFolder)->Arg(64)->Arg(256)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_ExportFolderAgainstNginxFolder)->Arg(64)->Arg(256)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_LargeFileAgainstNginx)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

int main(int argc, char **argv)
{
    // The children that make the photos and export them into the package.
    if (argc >= 3 && qstrcmp(argv[1], "--bench-child") == 0) {
        const QMap<QString, BenchSupport::ChildMode> children{
            {QStringLiteral("batch"), BenchExport::batchChild},
            {QStringLiteral("photos"), BenchSupport::photosChild}};
        return BenchSupport::runBenchmarks(argc, argv, children);
    }
    // Pinned before any thread starts, so every thread of the server shares these CPUs.
    chooseCpus();
    sched_setaffinity(0, sizeof g_serverCpus, &g_serverCpus);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Settings of their own: the window reads its port and limits from them.
    QCoreApplication::setOrganizationName(QStringLiteral("turnscope-bench"));
    QCoreApplication::setApplicationName(QStringLiteral("bench_webserver_serving"));
    QSettings().remove(QStringLiteral("webserver"));
    benchmark::Initialize(&argc, argv);
    Site instance;
    g_site = &instance;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
