// The preview server under load, against nginx serving the same files in the same run:
// keep-alive requests for image tiles from 64 and 256 connections (requests per second and
// 99th-percentile latency), the throughput of one large file, and tiles out of a package.
// Needs wrk and nginx (scripts/setup.sh installs both); without them the runs are skipped.
// TURNSCOPE_BENCH_SECONDS shortens each load run (default 10).
#include "webserver/bchttpserver.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTemporaryDir>
#include <QTimer>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

const int tileCount = 256;

struct WrkResult
{
    double requestsPerSecond = 0;
    double p99Ms = 0;
    double megabytesPerSecond = 0;
    bool ok = false;
};

int loadSeconds()
{
    const int seconds = qEnvironmentVariableIntValue("TURNSCOPE_BENCH_SECONDS");
    return seconds > 0 ? seconds : 10;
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

// Starts a process and waits for it while this thread's events go on (the preview server
// accepts on them).
QByteArray runAndWait(const QString &program, const QStringList &arguments)
{
    QProcess process;
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (process.waitForStarted())
        loop.exec();
    return process.readAll();
}

// The tiles, one large file, a package of the tiles, nginx and the preview server.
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
        QuaZip zip(m_dir.filePath(QStringLiteral("tiles.bcpkg")));
        zip.open(QuaZip::mdCreate);
        auto *random = QRandomGenerator::global();
        for (int i = 0; i < tileCount; ++i) {
            // Tiles of an export are JPEGs of some 20 to 60 kB.
            QByteArray bytes(20000 + int(random->bounded(40000)), '\0');
            random->fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
            const QString name = QStringLiteral("tiles/c%1_l0_0_0.jpg").arg(i);
            QFile file(m_dir.filePath(QStringLiteral("site/") + name));
            file.open(QIODevice::WriteOnly);
            file.write(bytes);
            QuaZipFile member(&zip);
            member.open(QIODevice::WriteOnly, QuaZipNewInfo(name), nullptr, 0, 0);   // stored, as tiles are
            member.write(bytes);
            member.close();
        }
        zip.close();
        QFile large(m_dir.filePath(QStringLiteral("site/large.bin")));
        large.open(QIODevice::WriteOnly);
        const QByteArray block(1 << 20, 'x');
        for (int i = 0; i < 256; ++i)
            large.write(block);
        large.close();

        m_server = std::make_unique<BcHttpServer>();
        m_server->listen(QHostAddress::LocalHost, 0);
        m_server->setPrefix(QStringLiteral("s"), m_dir.filePath(QStringLiteral("site")));
        m_server->setPrefix(QStringLiteral("k"), m_dir.filePath(QStringLiteral("tiles.bcpkg")));
        m_server->setPackage(QStringLiteral("k"), m_dir.filePath(QStringLiteral("tiles.bcpkg")));

        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        m_nginxPort = probe.serverPort();
        probe.close();
        const QString conf = m_dir.filePath(QStringLiteral("nginx.conf"));
        QFile file(conf);
        file.open(QIODevice::WriteOnly);
        file.write(QStringLiteral("user root;\nworker_processes auto;\npid %1/nginx.pid;\nerror_log %1/error.log;\n"
                                  "events { worker_connections 1024; }\n"
                                  "http { access_log off; sendfile on; keepalive_requests 1000000;\n"
                                  "  types { image/jpeg jpg; application/octet-stream bin; }\n"
                                  "  client_body_temp_path %1/tmp; proxy_temp_path %1/tmp; fastcgi_temp_path %1/tmp;\n"
                                  "  uwsgi_temp_path %1/tmp; scgi_temp_path %1/tmp;\n"
                                  "  server { listen 127.0.0.1:%2; location /s/ { alias %1/site/; } } }\n")
                       .arg(m_dir.path())
                       .arg(m_nginxPort)
                       .toUtf8());
        file.close();
        QDir().mkpath(m_dir.filePath(QStringLiteral("tmp")));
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
        m_ready = answered && m_server->isListening();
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
    quint16 ourPort() const { return m_server->serverPort(); }
    quint16 nginxPort() const { return m_nginxPort; }

    // Keep-alive load on the paths "<prefix><tile name>", one tile after the other.
    WrkResult tiles(quint16 port, const QString &prefix, int connections)
    {
        const QString script = m_dir.filePath(QStringLiteral("tiles_%1.lua").arg(port));
        QFile file(script);
        file.open(QIODevice::WriteOnly);
        file.write("local n = 0\nwrk.headers[\"Connection\"] = \"keep-alive\"\nrequest = function()\n  n = (n + 1) % "
                   + QByteArray::number(tileCount) + "\n  return wrk.format(\"GET\", \"" + prefix.toUtf8()
                   + "tiles/c\" .. n .. \"_l0_0_0.jpg\")\nend\n");
        file.close();
        return wrk(port, connections, {QStringLiteral("-s"), script}, QStringLiteral("/"));
    }

    WrkResult largeFile(quint16 port)
    {
        return wrk(port, 4, {QStringLiteral("-H"), QStringLiteral("Connection: keep-alive")}, QStringLiteral("/s/large.bin"));
    }

private:
    WrkResult wrk(quint16 port, int connections, const QStringList &extra, const QString &path)
    {
        QStringList arguments{QStringLiteral("-t4"), QStringLiteral("-c%1").arg(connections),
                              QStringLiteral("-d%1s").arg(loadSeconds()), QStringLiteral("--latency"),
                              QStringLiteral("--timeout"), QStringLiteral("30s")};
        arguments += extra;
        arguments << QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(path);
        const QString output = QString::fromUtf8(runAndWait(m_wrk, arguments));
        WrkResult result;
        const QRegularExpressionMatch rps = QRegularExpression(QStringLiteral("Requests/sec:\\s+([0-9.]+)")).match(output);
        const QRegularExpressionMatch p99 = QRegularExpression(QStringLiteral("\\s99%\\s+(\\S+)")).match(output);
        const QRegularExpressionMatch transfer = QRegularExpression(QStringLiteral("Transfer/sec:\\s+(\\S+)")).match(output);
        result.ok = rps.hasMatch();
        result.requestsPerSecond = rps.captured(1).toDouble();
        result.p99Ms = toMilliseconds(p99.captured(1));
        result.megabytesPerSecond = toMegabytes(transfer.captured(1));
        if (!result.ok)
            fprintf(stderr, "wrk gave no result:\n%s\n", qPrintable(output));
        return result;
    }

    QTemporaryDir m_dir;
    QString m_wrk;
    QString m_nginx;
    std::unique_ptr<BcHttpServer> m_server;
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

// Our server on the tiles under ourPrefix, nginx on the same tiles in the folder.
void compareTiles(benchmark::State &state, const QString &ourPrefix, int connections)
{
    const WrkResult ours = site().tiles(site().ourPort(), ourPrefix, connections);
    const WrkResult nginx = site().tiles(site().nginxPort(), QStringLiteral("/s/"), connections);
    state.counters["ours_req_per_s"] = ours.requestsPerSecond;
    state.counters["nginx_req_per_s"] = nginx.requestsPerSecond;
    state.counters["req_ratio"] = nginx.requestsPerSecond > 0 ? ours.requestsPerSecond / nginx.requestsPerSecond : 0;
    state.counters["ours_p99_ms"] = ours.p99Ms;
    state.counters["nginx_p99_ms"] = nginx.p99Ms;
}

void BM_TilesAgainstNginx(benchmark::State &state)
{
    if (!siteReady(state))
        return;
    const int connections = int(state.range(0));
    for (auto _ : state)
        compareTiles(state, QStringLiteral("/s/"), connections);
}

void BM_PackageTilesAgainstNginxFolder(benchmark::State &state)
{
    if (!siteReady(state))
        return;
    for (auto _ : state)
        compareTiles(state, QStringLiteral("/k/"), 64);
}

void BM_LargeFileAgainstNginx(benchmark::State &state)
{
    if (!siteReady(state))
        return;
    for (auto _ : state) {
        const WrkResult ours = site().largeFile(site().ourPort());
        const WrkResult nginx = site().largeFile(site().nginxPort());
        state.counters["ours_MB_per_s"] = ours.megabytesPerSecond;
        state.counters["nginx_MB_per_s"] = nginx.megabytesPerSecond;
        state.counters["MB_ratio"] = nginx.megabytesPerSecond > 0 ? ours.megabytesPerSecond / nginx.megabytesPerSecond : 0;
    }
}

} // namespace

BENCHMARK(BM_TilesAgainstNginx)->Arg(64)->Arg(256)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_PackageTilesAgainstNginxFolder)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK(BM_LargeFileAgainstNginx)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Site instance;
    g_site = &instance;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
