// The preview server under packages written to cost it much for a few bytes: the work of
// reading the index of a 54 MB package of 1,000,000 names without a suffix, how long a
// request for another package waits meanwhile, and the time and peak memory of 12
// requests at once into a 272 KB package of 200 names over one deflated member of 256 MiB.
// Each run uses a new name for the package (a hard link), so that it is read and checked
// anew. The peak is this process's resident memory, its high-water mark reset before.
#include "hostilepackages.h"
#include "webserver/bchttppackage.h"
#include "webserver/bchttpserver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

QTemporaryDir *g_dir = nullptr;
int g_link = 0;

QString hostilePath(const QString &name, const std::function<bool(const QString &)> &write)
{
    const QString path = g_dir->filePath(name);
    if (!QFile::exists(path) && !write(path))
        return QString();
    // A new name: the server has not read this one.
    const QString link = g_dir->filePath(QStringLiteral("link%1_").arg(++g_link) + name);
    return ::link(QFile::encodeName(path).constData(), QFile::encodeName(link).constData()) == 0 ? link : QString();
}

QString suffixlessPackage()
{
    return hostilePath(QStringLiteral("names.bcpkg"), [](const QString &path) { return HostilePackages::writeSuffixlessNames(path, 1000000); });
}

QString bombPackage()
{
    return hostilePath(QStringLiteral("bomb.bcpkg"),
                       [](const QString &path) { return HostilePackages::writeDeflateBomb(path, 200, qint64(256) << 20); });
}

// A whole exchange on a new connection; the status, or 0.
int fetch(quint16 port, const QByteArray &path, const QByteArray &extra = QByteArray(), qint64 *bodyBytes = nullptr)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const QByteArray request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) + "\r\n" + extra
        + "Connection: close\r\n\r\n";
    QByteArray answer;
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0
        && ::send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL) == request.size()) {
        char chunk[65536];
        ssize_t got = 0;
        while ((got = ::recv(fd, chunk, sizeof chunk, 0)) > 0)
            answer.append(chunk, got);
    }
    ::close(fd);
    if (bodyBytes)
        *bodyBytes = answer.size() - answer.indexOf("\r\n\r\n") - 4;
    return answer.startsWith("HTTP/1.1 ") ? answer.mid(9, 3).toInt() : 0;
}

double peakResidentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

} // namespace

// Reading the index of 1,000,000 names without a suffix.
static void BM_IndexOfAMillionNamesWithoutASuffix(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = suffixlessPackage();
        QFile file(path);
        BcHttpFileCache::Identity identity;
        if (!file.open(QIODevice::ReadOnly) || !BcHttpFileCache::identify(file.handle(), &identity)) {
            state.SkipWithError("cannot write the package");
            return;
        }
        state.ResumeTiming();
        const std::shared_ptr<BcHttpPackage> package = BcHttpPackage::read(file.handle(), identity);
        benchmark::DoNotOptimize(package);
        state.counters["members"] = package ? package->memberCount() : 0;
    }
}

// The longest a request for a small package waits while another request has the
// server read the index of the hostile one, and how long that one took.
static void BM_AnotherPackageWhileAMillionNamesAreRead(benchmark::State &state)
{
    BcHttpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    const quint16 port = server.serverPort();
    const QString small = g_dir->filePath(QStringLiteral("small.bcpkg"));
    HostilePackages::writeSuffixlessNames(small, 10);
    server.addOpenedFile(small);
    server.setPackage(QStringLiteral("small"), small);
    fetch(port, "/small/m0000003");
    for (auto _ : state) {
        const QString names = suffixlessPackage();
        server.addOpenedFile(names);
        server.setPackage(QStringLiteral("names"), names);
        QElapsedTimer hostile;
        hostile.start();
        std::atomic<qint64> hostileMs{-1};
        std::thread reader([&] {
            fetch(port, "/names/m0999999");
            hostileMs = hostile.elapsed();
        });
        qint64 longest = 0;
        while (hostileMs < 0) {
            QElapsedTimer wait;
            wait.start();
            fetch(port, "/small/m0000007");
            longest = std::max(longest, wait.elapsed());
        }
        reader.join();
        state.SetIterationTime(double(hostileMs) / 1000.0);
        state.counters["other_package_longest_ms"] = double(longest);
    }
}

// 12 requests at once, each for the last KiB of another name of the thousandfold member.
static void BM_TwelveRequestsIntoADeflateBomb(benchmark::State &state)
{
    BcHttpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    const quint16 port = server.serverPort();
    for (auto _ : state) {
        state.PauseTiming();
        const QString bomb = bombPackage();
        server.addOpenedFile(bomb);
        server.setPackage(QStringLiteral("bomb"), bomb);
        resetPeak();
        const double before = peakResidentMb();
        state.ResumeTiming();
        std::vector<std::thread> clients;
        std::atomic<int> answered{0};
        for (int i = 0; i < 12; ++i) {
            clients.emplace_back([&, i] {
                qint64 bytes = 0;
                if (fetch(port, "/bomb/bomb" + QByteArray::number(i * 16).rightJustified(3, '0') + ".bin",
                          "Range: bytes=-1024\r\n", &bytes) == 206 && bytes == 1024)
                    ++answered;
            });
        }
        for (std::thread &client : clients)
            client.join();
        state.counters["answered"] = answered.load();
        state.counters["peak_growth_mb"] = peakResidentMb() - before;
    }
}

BENCHMARK(BM_IndexOfAMillionNamesWithoutASuffix)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AnotherPackageWhileAMillionNamesAreRead)->Iterations(3)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_TwelveRequestsIntoADeflateBomb)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    QTemporaryDir dir;
    g_dir = &dir;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
