// What the preview server's first answer for a file costs against a later one: a serving
// loop routes a file once, works out its type, tags and headers, checks it is none of the
// program's own and remembers the answer; later requests for the same file reuse it. A
// client that asks for every tile of an output once, then again, on one keep-alive
// connection, one request at a time, the server on one core and the client on another.
// "first_us" is the wall time a request of the first pass took, "again_us" one of the
// second, "server_first_us" and "server_again_us" the serving loop's CPU time per request
// in each pass. Under load the first pass over a large output sets the tail of the
// latencies (bench_webserver_serving's p99), as every client asks for tiles the loop has
// not seen yet.
#include "webserver/bchttpserver.h"

#include "benchsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <sched.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <thread>

namespace {

// A level-tile tree as an export writes it: levels of column/row tiles of some kilobytes.
QStringList writeTiles(const QString &root, int count)
{
    QStringList paths;
    const QByteArray bytes(6000, 'x');
    for (int i = 0; i < count; ++i) {
        // As the export names them ("tiles/c%c_l%l_%02x_%y.jpg"): one folder, a name each.
        const QString rest = QStringLiteral("tiles/c%1_l%2_%3_%4.jpg")
                                 .arg(i / 129)
                                 .arg((i % 129) / 43)
                                 .arg((i % 43) / 7, 2, 10, QLatin1Char('0'))
                                 .arg(i % 7);
        const QString path = QDir(root).filePath(rest);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return {};
        paths << rest;
    }
    return paths;
}

class Client
{
public:
    explicit Client(quint16 port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const int one = 1;
        ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        m_ok = ::connect(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
        m_host = "Host: 127.0.0.1:" + QByteArray::number(port) + "\r\n\r\n";
    }
    ~Client() { ::close(m_fd); }

    // One GET on the connection, its answer read whole; false unless a 200 came.
    bool get(const QString &path)
    {
        const QByteArray request = "GET " + path.toUtf8() + " HTTP/1.1\r\n" + m_host;
        if (!m_ok || ::send(m_fd, request.constData(), size_t(request.size()), 0) != request.size())
            return false;
        m_buffer.clear();
        qsizetype headEnd = -1;
        qint64 length = -1;
        char chunk[65536];
        for (;;) {
            if (headEnd >= 0 && m_buffer.size() >= headEnd + 4 + length)
                return m_buffer.startsWith("HTTP/1.1 200");
            const ssize_t got = ::recv(m_fd, chunk, sizeof chunk, 0);
            if (got <= 0)
                return false;
            m_buffer.append(chunk, got);
            if (headEnd < 0 && (headEnd = m_buffer.indexOf("\r\n\r\n")) >= 0) {
                const qsizetype at = m_buffer.indexOf("Content-Length: ");
                length = at >= 0 && at < headEnd ? m_buffer.mid(at + 16, m_buffer.indexOf('\r', at) - at - 16).toLongLong() : 0;
            }
        }
    }

private:
    int m_fd = -1;
    bool m_ok = false;
    QByteArray m_host;
    QByteArray m_buffer;
};

void pinThreadTo(int cpu)
{
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    pthread_setaffinity_np(pthread_self(), sizeof one, &one);
}

void BM_FirstAnswersAgainstLater(benchmark::State &state)
{
    const int tiles = int(state.range(0));
    QTemporaryDir dir;
    const QString output = dir.filePath(QStringLiteral("output"));
    const QStringList paths = writeTiles(output, tiles);
    QFile project(dir.filePath(QStringLiteral("project.tscr")));
    if (paths.isEmpty() || !project.open(QIODevice::WriteOnly) || project.write("<turnscopeconfig/>") <= 0) {
        state.SkipWithError("the tiles could not be written");
        return;
    }
    project.close();
    const QList<int> cpus = BenchSupport::runCpus(2);
    // The server's threads start from this one and keep its CPU.
    pinThreadTo(cpus.value(0));
    double first = 0;
    double again = 0;
    double serverFirst = 0;
    double serverAgain = 0;
    for (auto _ : state) {
        // A server of its own each time: its loop has seen none of the files.
        auto server = std::make_unique<BcHttpServer>();
        server->shared().servingLoops = 1;
        if (!server->listen(QHostAddress::LocalHost, 0) || !server->addOpenedFile(project.fileName())
            || !server->setPrefix(QStringLiteral("S"), output)) {
            state.SkipWithError("the server did not start");
            return;
        }
        const quint16 port = server->serverPort();
        bool ok = true;
        double seconds[2] = {0, 0};
        double serverSeconds[2] = {0, 0};
        // The client on a CPU of its own; the server's threads where this process runs.
        std::atomic<bool> done{false};
        std::thread client([&] {
            pinThreadTo(cpus.value(1, cpus.value(0)));
            Client connection(port);
            for (int pass = 0; pass < 2 && ok; ++pass) {
                const double start = BenchSupport::clockSeconds(CLOCK_MONOTONIC);
                // The server's threads alone: the process's CPU less this thread's.
                const double cpuStart = BenchSupport::clockSeconds(CLOCK_PROCESS_CPUTIME_ID)
                                        - BenchSupport::clockSeconds(CLOCK_THREAD_CPUTIME_ID);
                for (const QString &path : paths) {
                    if (!connection.get(QStringLiteral("/S/") + path)) {
                        ok = false;
                        break;
                    }
                }
                serverSeconds[pass] = BenchSupport::clockSeconds(CLOCK_PROCESS_CPUTIME_ID)
                                      - BenchSupport::clockSeconds(CLOCK_THREAD_CPUTIME_ID) - cpuStart;
                seconds[pass] = BenchSupport::clockSeconds(CLOCK_MONOTONIC) - start;
            }
            done = true;
        });
        // Connections are taken in on this thread, then handed to the serving loop.
        QEventLoop waiting;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &waiting, [&] {
            if (done)
                waiting.quit();
        });
        poll.start(20);
        waiting.exec();
        client.join();
        if (!ok) {
            state.SkipWithError("a request was not answered");
            return;
        }
        state.SetIterationTime(seconds[0] + seconds[1]);
        first += seconds[0];
        again += seconds[1];
        serverFirst += serverSeconds[0];
        serverAgain += serverSeconds[1];
    }
    const double requests = double(tiles) * double(state.iterations());
    state.counters["first_us"] = first / requests * 1e6;
    state.counters["again_us"] = again / requests * 1e6;
    state.counters["server_first_us"] = serverFirst / requests * 1e6;
    state.counters["server_again_us"] = serverAgain / requests * 1e6;
}
BENCHMARK(BM_FirstAnswersAgainstLater)->ArgName("tiles")->Arg(9288)->Iterations(3)->Unit(benchmark::kMillisecond)->UseManualTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    BenchSupport::keepOnlyWarnings();
    return BenchSupport::runBenchmarks(argc, argv);
}
