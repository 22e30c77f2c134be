// The preview server within its bounds: every request framed as the protocol says (a
// target too long to keep, a version the server does not speak, a body it does not read),
// every table, log and page it holds bounded in bytes whatever the requests name, and a
// connection whose thread cannot start answered and let go.
#include "testsupport/testsupport.h"
#include "config/bcoutsidekind.h"
#include "webserver/bchttpfilecache.h"
#include "webserver/bchttpheld.h"
#include "webserver/bchttprequest.h"
#include "webserver/bchttprequestlog.h"
#include "webserver/bchttpserver.h"
#include "webserver/bchttpworkers.h"
#include "webserver/bcserverlogview.h"
#include "webservertest.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <memory>
#include <vector>

#include <malloc.h>
#include <poll.h>
#include <unistd.h>

using namespace WebServerTest;

// Named apart: the folder's tests may be compiled together.
namespace serverbounds {

const qint64 mib = 1024 * 1024;

// What the heap hands out now, in bytes.
qint64 heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}
const QByteArray hiddenText = "HIDDEN-CONTENT";

// Names the folder the child process serves, and the address space it may add.
const char childVariable[] = "TURNSCOPE_SERVER_BOUNDS_CHILD";

// Whether this process's input has ended: the parent closed it.
bool inputEnded()
{
    pollfd input{0, POLLIN, 0};
    char byte = 0;
    return ::poll(&input, 1, 0) > 0 && ::read(0, &byte, 1) <= 0;
}

// count characters of the letters a request target and a file name may hold as they are.
QByteArray randomName(QRandomGenerator &random, qsizetype count)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789-_";
    QByteArray name(count, 'a');
    for (qsizetype i = 0; i < count; ++i)
        name[i] = letters[random.bounded(int(sizeof letters - 1))];
    return name;
}

// The answers in what a server wrote on one connection: their status lines.
int answerCount(const QByteArray &raw)
{
    return int(raw.count("HTTP/1.1 "));
}

// Sends every request on one connection, each after the answer to the one before, and
// returns how many answers came whole; a request that closes the connection ends it.
int sendInTurn(quint16 port, const QList<QByteArray> &requests)
{
    int answered = 0;
    QTcpSocket socket;
    for (const QByteArray &request : requests) {
        if (socket.state() != QAbstractSocket::ConnectedState) {
            socket.abort();
            socket.connectToHost(QStringLiteral("127.0.0.1"), port);
            if (!socket.waitForConnected(30000))
                return answered;
        }
        socket.write(request);
        QByteArray raw;
        for (;;) {
            raw += socket.readAll();
            const qsizetype end = raw.indexOf("\r\n\r\n");
            if (end >= 0) {
                const Reply reply = parse(raw.left(end + 4), true);
                if (raw.size() >= end + 4 + reply.header(QStringLiteral("Content-Length")).toLongLong()) {
                    ++answered;
                    if (reply.header(QStringLiteral("Connection")) == QLatin1String("close"))
                        socket.abort();
                    break;
                }
            }
            if (!socket.waitForReadyRead(30000))
                return answered;
        }
    }
    return answered;
}

} // namespace serverbounds

using namespace serverbounds;

class TestServerBounds : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void framingIsAnsweredAsTheProtocolSays_data();
    void framingIsAnsweredAsTheProtocolSays();
    void aBodyIsNeverReadAsANextRequest_data();
    void aBodyIsNeverReadAsANextRequest();
    void logLinesAreCutToALength_data();
    void logLinesAreCutToALength();
    void rememberedTablesStayWithinTheirBytes();
    void generatedRequestsLeaveTheServerWithinItsBytes();
    void pagesForClientsThatReadNothingAreNotHeld();
    void aConnectionWithoutAThreadIsAnsweredAndLetGo();
    void slowReadersUnderAnAddressLimitLeaveTheServerServing_data();
    void slowReadersUnderAnAddressLimitLeaveTheServerServing();
    void serverUnderAnAddressLimitChild();

private:
    // Routes every request through a connection thread (paced) or lets the loop answer.
    void setPaced(bool paced);

    QTemporaryDir m_dir;
    std::unique_ptr<BcHttpServer> m_server;
    quint16 m_port = 0;
};

void TestServerBounds::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(writeFile(m_dir.filePath(QStringLiteral("out/a.txt")), "hello"));
    QVERIFY(writeFile(m_dir.filePath(QStringLiteral("out/hidden.txt")), hiddenText));
    m_server.reset(startServer(1));
    QVERIFY(m_server);
    m_port = m_server->serverPort();
    QVERIFY(openProjectIn(m_server.get(), m_dir.path()));
    QVERIFY(m_server->setPrefix(QStringLiteral("P"), QFileInfo(m_dir.filePath(QStringLiteral("out"))).canonicalFilePath()));
}

void TestServerBounds::cleanupTestCase()
{
    m_server.reset();
}

void TestServerBounds::setPaced(bool paced)
{
    // A limit far above what the tests send: only the way through a thread changes.
    m_server->setSpeedLimit(paced ? 1000000 : 0);
}

void TestServerBounds::framingIsAnsweredAsTheProtocolSays_data()
{
    QTest::addColumn<bool>("paced");
    QTest::addColumn<QByteArray>("target");
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("closed");
    const qsizetype limit = BcHttpRequest::maxTargetBytes;
    const QByteArray folder = "/P/";
    for (const bool paced : {false, true}) {
        const char *way = paced ? "thread" : "loop";
        const QByteArray file = "/P/a.txt?";
        QTest::addRow("%s: a target at the limit", way)
            << paced << file + QByteArray(limit - file.size(), 'a') << QByteArray("HTTP/1.1") << 200 << false;
        QTest::addRow("%s: a target one byte beyond", way)
            << paced << folder + QByteArray(limit - folder.size() + 1, 'a') << QByteArray("HTTP/1.1") << 414 << true;
        QTest::addRow("%s: a target of 60 KB", way)
            << paced << folder + QByteArray(60000, 'a') << QByteArray("HTTP/1.1") << 414 << true;
        QTest::addRow("%s: a target beyond in UTF-8 bytes, within in characters", way)
            << paced << folder + QByteArray(limit / 2, 'a') + QByteArray(limit / 4, 'a').replace("a", "\xc3\xa9")
            << QByteArray("HTTP/1.1") << 414 << true;
        QTest::addRow("%s: HTTP/1.1", way) << paced << QByteArray("/P/a.txt") << QByteArray("HTTP/1.1") << 200 << false;
        QTest::addRow("%s: HTTP/1.0", way) << paced << QByteArray("/P/a.txt") << QByteArray("HTTP/1.0") << 200 << true;
        QTest::addRow("%s: no version", way) << paced << QByteArray("/P/a.txt") << QByteArray() << 505 << true;
        QTest::addRow("%s: another protocol", way) << paced << QByteArray("/P/a.txt") << QByteArray("SPDY/1.1") << 505 << true;
        // Every other version of one digit each.
        for (int major = 0; major <= 9; ++major) {
            for (int minor = 0; minor <= 9; ++minor) {
                if (major == 1 && minor <= 1)
                    continue;
                if (major > 3 && minor % 3 != 0)
                    continue;
                QTest::addRow("%s: HTTP/%d.%d", way, major, minor)
                    << paced << QByteArray("/P/a.txt") << QStringLiteral("HTTP/%1.%2").arg(major).arg(minor).toLatin1() << 505
                    << true;
            }
        }
    }
}

void TestServerBounds::framingIsAnsweredAsTheProtocolSays()
{
    QFETCH(bool, paced);
    QFETCH(QByteArray, target);
    QFETCH(QByteArray, version);
    QFETCH(int, status);
    QFETCH(bool, closed);
    setPaced(paced);
    const auto unpace = qScopeGuard([this] { setPaced(false); });
    const QByteArray request = "GET " + target + (version.isEmpty() ? QByteArray() : " " + version) + "\r\n"
        + hostHeader(m_port) + "\r\n";
    // A connection the server keeps is read until its answer is whole; one it ends, until
    // it ends.
    const Reply reply = exchange(m_port, request, false, closed);
    QCOMPARE(reply.status, status);
    QCOMPARE(reply.closed, closed);
    QCOMPARE(answerCount(reply.raw), 1);
    QCOMPARE(reply.body.size(), reply.header(QStringLiteral("Content-Length")).toLongLong());
}

void TestServerBounds::aBodyIsNeverReadAsANextRequest_data()
{
    QTest::addColumn<bool>("paced");
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("answers");
    const QByteArray smuggled = "GET /P/hidden.txt HTTP/1.1\r\nHost: 127.0.0.1:PORT\r\nConnection: close\r\n\r\n";
    const QByteArray length = "Content-Length: " + QByteArray::number(smuggled.size()) + "\r\n";
    for (const bool paced : {false, true}) {
        const char *way = paced ? "thread" : "loop";
        QTest::addRow("%s: GET with a length", way) << paced << "GET /P/a.txt HTTP/1.1\r\n" + length << smuggled << 1;
        QTest::addRow("%s: HEAD with a length", way) << paced << "HEAD /P/a.txt HTTP/1.1\r\n" + length << smuggled << 1;
        QTest::addRow("%s: GET of a missing file with a length", way)
            << paced << "GET /P/missing.txt HTTP/1.1\r\n" + length << smuggled << 1;
        QTest::addRow("%s: GET with two lengths", way)
            << paced << QByteArray("GET /P/a.txt HTTP/1.1\r\nContent-Length: 0\r\n") + length << smuggled << 1;
        QTest::addRow("%s: GET chunked", way)
            << paced << QByteArray("GET /P/a.txt HTTP/1.1\r\nTransfer-Encoding: chunked\r\n") << smuggled << 1;
        QTest::addRow("%s: POST chunked", way)
            << paced << QByteArray("POST /P/a.txt HTTP/1.1\r\nTransfer-Encoding: chunked\r\n") << smuggled << 1;
        QTest::addRow("%s: an unknown method with a length", way)
            << paced << "OPTIONS /P/a.txt HTTP/1.1\r\n" + length << smuggled << 1;
        // A length of 0 says no body comes: what follows is the next request indeed.
        QTest::addRow("%s: GET with a length of 0", way)
            << paced << QByteArray("GET /P/a.txt HTTP/1.1\r\nContent-Length: 0\r\n") << smuggled << 2;
    }
}

void TestServerBounds::aBodyIsNeverReadAsANextRequest()
{
    QFETCH(bool, paced);
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, body);
    QFETCH(int, answers);
    setPaced(paced);
    const auto unpace = qScopeGuard([this] { setPaced(false); });
    const QByteArray port = QByteArray::number(m_port);
    const QByteArray request = head + hostHeader(m_port) + "\r\n" + QByteArray(body).replace("PORT", port);
    const Reply reply = exchange(m_port, request, head.startsWith("HEAD"), true);
    QVERIFY2(reply.status != 0, reply.raw.constData());
    QCOMPARE(answerCount(reply.raw), answers);
    QCOMPARE(reply.raw.contains(hiddenText), answers == 2);
    QVERIFY(reply.closed);
}

void TestServerBounds::logLinesAreCutToALength_data()
{
    QTest::addColumn<bool>("window");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("split");
    const int limit = BcHttpRequestLog::maxLineLength;
    QRandomGenerator random(20261216);
    for (const bool window : {false, true}) {
        for (const int length : {0, 1, limit - 1, limit, limit + 1, 2 * limit, 60000}) {
            const char *log = window ? "window" : "request log";
            QTest::addRow("%s: %d characters", log, length) << window << length << -1;
            // A line in two parts, split anywhere.
            const int split = length == 0 ? 0 : int(random.bounded(length + 1));
            QTest::addRow("%s: %d characters in two parts at %d", log, length, split) << window << length << split;
        }
    }
}

void TestServerBounds::logLinesAreCutToALength()
{
    QFETCH(bool, window);
    QFETCH(int, length);
    QFETCH(int, split);
    const int limit = BcHttpRequestLog::maxLineLength;
    QRandomGenerator random(quint32(length) * 31 + quint32(split + 1));
    const QString line = QString::fromLatin1(randomName(random, length));
    const int lines = 50;
    QStringList kept;
    qint64 bytes = 0;
    if (window) {
        BcServerLogView view(lines);
        QStringList appended;
        for (int i = 0; i < 2 * lines; ++i)
            appended << (split < 0 ? line : line.left(split) + QLatin1Char('\n') + line.mid(split));
        view.appendLines(appended);
        kept = view.toPlainText().split(QLatin1Char('\n'));
        QCOMPARE(view.lineCount(), lines);
        if (split >= 0) {
            // The window shows each part of a line with a line end on a row of its own.
            for (const QString &row : std::as_const(kept))
                QVERIFY(row.size() <= limit);
            return;
        }
    } else {
        BcHttpRequestLog log(lines);
        for (int i = 0; i < 2 * lines; ++i) {
            if (split < 0)
                log.append(line);
            else
                log.append(line.left(split), line.mid(split));
        }
        bytes = log.bytes();
        kept = log.take();
        QCOMPARE(kept.size(), lines);
        // What it holds, by its own count, is the kept lines' bytes at most.
        QVERIFY2(bytes <= lines * (2 * qint64(limit) + 64), qPrintable(QString::number(bytes)));
        QCOMPARE(log.bytes(), 0);
    }
    for (const QString &shown : std::as_const(kept)) {
        QVERIFY(shown.size() <= limit);
        if (line.size() <= limit) {
            QCOMPARE(shown, line);
        } else {
            QVERIFY(line.startsWith(shown.left(limit - 1)));
            QCOMPARE(shown.back(), QChar(0x2026));
        }
    }
}

void TestServerBounds::rememberedTablesStayWithinTheirBytes()
{
    // Names and targets of every length a request may hold, generated; the tables keep
    // within their bytes together, on the heap as by their own count, and still keep the
    // newest entry.
    const qint64 maxBytes = 2 * mib;
    BcHttpFileCache cache(16384, maxBytes);
    QRandomGenerator random(4711);
    const QString out = QFileInfo(m_dir.filePath(QStringLiteral("out"))).canonicalFilePath();
    // An answer is kept only for what a prefix holds.
    const std::shared_ptr<const BcHttpHeld> held = BcHttpHeld::open(out, false);
    QVERIFY(held);
    qint64 most = 0;
    const qint64 heapBefore = heapInUse();
    for (int i = 0; i < 3000; ++i) {
        const QString folder = QStringLiteral("/f/") + QString::fromLatin1(randomName(random, random.bounded(1, 4000)));
        const QString name = QString::fromLatin1(randomName(random, random.bounded(1, int(BcHttpRequest::maxTargetBytes))));
        BcHttpFileCache::Entry entry;
        entry.path = folder + QLatin1Char('/') + name;
        entry.contentType = QStringLiteral("text/plain");
        cache.remember(folder, name, entry);
        QVERIFY(cache.find(folder, name));

        // An answer kept for a target: a path of parts below the folder, and its log tail.
        QStringList parts;
        for (int p = random.bounded(1, 200); p > 0; --p)
            parts << QString::fromLatin1(randomName(random, random.bounded(1, 40)));
        BcHttpFileCache::Known known;
        known.base = out;
        known.held = held;
        known.rest = parts.join(QLatin1Char('/'));
        known.logTail = QStringLiteral(" - GET /P/") + known.rest + QStringLiteral(" --> ") + out + QLatin1Char('/') + known.rest;
        known.heads = {QByteArray(300, 'h'), QByteArray(300, 'k')};
        const QByteArray target = "/P/" + randomName(random, random.bounded(1, int(BcHttpRequest::maxTargetBytes) - 3));
        QVERIFY(cache.rememberKnown(target, known));
        QVERIFY(cache.known(target));

        if (random.bounded(4) == 0)
            cache.forgetKnown(target);
        QByteArray *heads = cache.memberHeads(quint64(i), random.bounded(100));
        QVERIFY(heads);
        heads[0] = QByteArray(400, 'm');
        QVERIFY2(cache.bytes() <= maxBytes, qPrintable(QString::number(cache.bytes())));
        // The texts of this round are gone: what the heap holds more is the tables'.
        const qint64 held = heapInUse() - heapBefore;
        QVERIFY2(held <= maxBytes + maxBytes / 10, qPrintable(QStringLiteral("%1 held, %2 counted").arg(held).arg(cache.bytes())));
        most = std::max(most, cache.bytes());
    }
    // The tables filled and gave up entries, rather than never filling.
    QVERIFY(most > maxBytes * 9 / 10);
}

void TestServerBounds::generatedRequestsLeaveTheServerWithinItsBytes()
{
    // Distinct targets as long as a target may be: missing files (a log line each),
    // remembered answers of one file (one each, by target), and targets beyond the limit.
    std::unique_ptr<BcHttpServer> server(startServer(1));
    QVERIFY(server);
    QVERIFY(openProjectIn(server.get(), m_dir.path()));
    QVERIFY(server->setPrefix(QStringLiteral("P"), QFileInfo(m_dir.filePath(QStringLiteral("out"))).canonicalFilePath()));
    // As while the window shows the log, which takes its lines a few times a second.
    server->shared().logWanted = true;
    const quint16 port = server->serverPort();
    QRandomGenerator random(1216);
    const qsizetype limit = BcHttpRequest::maxTargetBytes;
    QList<QByteArray> requests;
    for (int i = 0; i < 2000; ++i) {
        const QByteArray missing = "/P/" + randomName(random, limit - 3 - random.bounded(64));
        const QByteArray remembered = "/P/a.txt?" + randomName(random, limit - 9 - random.bounded(64));
        const QByteArray beyond = "/P/" + randomName(random, random.bounded(30000, 60000));
        for (const QByteArray &target : {missing, remembered, beyond})
            requests << "GET " + target + " HTTP/1.1\r\n" + hostHeader(port) + "\r\n";
    }
    const qint64 before = residentBytesNow();
    int answered = 0;
    {
        // Room for what the server and this test need, far less than the requests' texts
        // kept without a bound.
        AddressSpaceLimit room(qint64(1) << 30);
        QVERIFY(runAside([&] { answered = sendInTurn(port, requests); }, 240000));
    }
    QCOMPARE(answered, int(requests.size()));
    const qint64 kept = server->rememberedBytes();
    // The log's lines cut to their length, the loop's tables within their budget.
    const qint64 logBound = server->shared().requestLog.maxLines() * (2 * qint64(BcHttpRequestLog::maxLineLength) + 64);
    const qint64 tableBound = BcHttpFileCache().maxBytes();
    QVERIFY2(kept <= logBound + tableBound, qPrintable(QString::number(kept)));
    const qint64 grown = residentBytesNow() - before;
    QVERIFY2(grown < 128 * mib, qPrintable(QString::number(grown)));
    QCOMPARE(get(port, QStringLiteral("/P/a.txt")).body, QByteArray("hello"));
}

void TestServerBounds::pagesForClientsThatReadNothingAreNotHeld()
{
    // Pages at the bound that still take the script, asked for by clients that read no
    // more than the start of their answer.
    const qint64 size = BcOutsideKind::sizeLimit(BcOutsideKind::ServedPage);
    const QByteArray head = "<html><head><title>big</title></head><body>";
    const int clients = 24;
    for (int i = 0; i < 2; ++i) {
        QFile page(m_dir.filePath(QStringLiteral("out/big%1.html").arg(i)));
        QVERIFY(page.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(page.write(head), head.size());
        QVERIFY(page.resize(size));
    }
    const qint64 before = residentBytesNow();
    qint64 held = -1;
    qint64 after = -1;
    int started = 0;
    {
        // Room for their threads, not for a page each.
        AddressSpaceLimit room(qint64(2) << 30);
        QVERIFY(runAside([&] {
            std::vector<std::unique_ptr<QTcpSocket>> sockets;
            for (int i = 0; i < clients; ++i) {
                auto socket = std::make_unique<QTcpSocket>();
                // The client takes only what it reads, and it reads only the start.
                socket->setReadBufferSize(64 * 1024);
                socket->connectToHost(QStringLiteral("127.0.0.1"), m_port);
                if (!socket->waitForConnected(30000))
                    return;
                socket->write("GET /P/big" + QByteArray::number(i % 2) + ".html HTTP/1.1\r\n" + hostHeader(m_port) + "\r\n");
                sockets.push_back(std::move(socket));
            }
            for (const auto &socket : sockets) {
                QByteArray start;
                while (!start.contains("\r\n\r\n") && socket->waitForReadyRead(30000))
                    start += socket->read(1024);
                const Reply reply = parse(start, true);
                if (reply.status == 200 && reply.header(QStringLiteral("Content-Length")).toLongLong() > size)
                    ++started;
            }
            // Every answer is under way and none is read: what the server holds now.
            QThread::msleep(500);
            held = residentBytesNow();
            for (const auto &socket : sockets)
                socket->abort();
        }, 120000));
    }
    QCOMPARE(started, clients);
    QTRY_COMPARE_WITH_TIMEOUT(m_server->activeConnections(), 0, 60000);
    after = residentBytesNow();
    // Far less than a page per client, while they wait and after they went.
    QVERIFY2(held - before < clients * 4 * mib, qPrintable(QString::number(held - before)));
    QVERIFY2(after - before < clients * 4 * mib, qPrintable(QString::number(after - before)));
}

void TestServerBounds::aConnectionWithoutAThreadIsAnsweredAndLetGo()
{
    m_server->shared().logWanted = true;
    m_server->shared().requestLog.take();
    const QByteArray upgrade = "GET /P/ HTTP/1.1\r\n" + hostHeader(m_port)
        + "Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
          "Sec-WebSocket-Version: 13\r\n\r\n";
    // Live-reload pages, each holding a thread, opened while the process may map only a
    // few more thread stacks; then as many again once it may.
    const auto openPages = [&](int count, bool limited, QList<int> *statuses) {
        return runAside([&] {
            std::unique_ptr<AddressSpaceLimit> room;
            if (limited)
                room = std::make_unique<AddressSpaceLimit>(12 * BcHttpWorkers::stackBytes);
            std::vector<std::unique_ptr<QTcpSocket>> sockets;
            // A few refused are enough: the process is short of room meanwhile.
            for (int i = 0; i < count && statuses->count(503) < 8; ++i) {
                auto socket = std::make_unique<QTcpSocket>();
                socket->connectToHost(QStringLiteral("127.0.0.1"), m_port);
                if (!socket->waitForConnected(30000))
                    break;
                socket->write(upgrade);
                QByteArray start;
                while (!start.contains("\r\n\r\n") && socket->waitForReadyRead(15000))
                    start += socket->readAll();
                statuses->append(parse(start, true).status);
                sockets.push_back(std::move(socket));
            }
            room.reset();
            for (const auto &socket : sockets)
                socket->abort();
        }, 240000);
    };
    QList<int> limited;
    QVERIFY(openPages(60, true, &limited));
    QVERIFY(!limited.isEmpty());
    // Each is answered: upgraded, or told at once that no thread could take it.
    for (const int status : std::as_const(limited))
        QVERIFY2(status == 101 || status == 503, qPrintable(QString::number(status)));
    if (!limited.contains(503))
        QSKIP("The process maps thread stacks beyond its address-space limit here (a sanitized build).");
    QVERIFY(m_server->shared().requestLog.take().filter(QStringLiteral("no thread could be started")).size()
            == limited.count(503));
    // Every place is given back: no thread, no connection left.
    QTRY_COMPARE_WITH_TIMEOUT(m_server->activeConnections(), 0, 60000);
    QTRY_COMPARE_WITH_TIMEOUT(m_server->shared().openConnections.load(), 0, 60000);
    QList<int> again;
    QVERIFY(openPages(60, false, &again));
    QCOMPARE(again, QList<int>(60, 101));
    QCOMPARE(get(m_port, QStringLiteral("/P/")).status, 200);
}

void TestServerBounds::slowReadersUnderAnAddressLimitLeaveTheServerServing_data()
{
    QTest::addColumn<int>("clients");
    QTest::newRow("200 slow readers at a time") << 200;
    QTest::newRow("1,000 slow readers at a time") << 1000;
}

// Clients that ask for a page at the size bound and read nothing, in bursts, at a server
// whose process may take a little more address space than it has: the process lives and
// goes on serving, and every client gets its answer's status or is let go cleanly. The
// server runs in a process of its own, which the test watches from outside.
void TestServerBounds::slowReadersUnderAnAddressLimitLeaveTheServerServing()
{
    QFETCH(int, clients);
    QTemporaryDir dir;
    const qint64 size = BcOutsideKind::sizeLimit(BcOutsideKind::ServedPage);
    QFile page(dir.filePath(QStringLiteral("out/big.html")));
    QVERIFY(writeFile(page.fileName(), "<html><head><title>big</title></head><body>"));
    QVERIFY(page.open(QIODevice::ReadWrite));
    QVERIFY(page.resize(size));
    page.close();
    QVERIFY(writeFile(dir.filePath(QStringLiteral("out/a.txt")), "hello"));
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Room for far fewer than 200 threads with a stack and an arena of their own each.
    environment.insert(QString::fromLatin1(childVariable), dir.path() + QStringLiteral("|%1").arg(qint64(1536) * mib));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("-only"), QStringLiteral("tst_serverbounds"), QStringLiteral("serverUnderAnAddressLimitChild")});
    QVERIFY(child.waitForStarted(30000));
    const auto stopChild = qScopeGuard([&child] {
        if (child.state() != QProcess::NotRunning) {
            child.kill();
            child.waitForFinished(30000);
        }
    });
    QByteArray said;
    QTRY_VERIFY_WITH_TIMEOUT((said += child.readAllStandardOutput()).contains("listening on ")
                                 || child.state() == QProcess::NotRunning,
                             60000);
    if (said.contains("not limited"))
        QSKIP("The address space cannot be limited here (a sanitized build).");
    const quint16 port = quint16(said.mid(said.indexOf("listening on ") + 13).split('\n').value(0).trimmed().toUInt());
    QVERIFY2(port != 0, said.constData());
    const QByteArray request = "GET /P/big.html HTTP/1.1\r\n" + hostHeader(port) + "\r\n";
    const int threads = std::min(clients, BcHttpServerShared().maxConnections);
    for (int burst = 0; burst < 3; ++burst) {
        TestSupport::SlowReaders readers(port, request, clients);
        QCOMPARE(readers.count(), clients);
        // As many as there are threads are under way, each holding its thread.
        QTRY_VERIFY_WITH_TIMEOUT(readers.answered() >= threads || child.state() == QProcess::NotRunning, 120000);
        QVERIFY2(child.state() == QProcess::Running, qPrintable(QStringLiteral("burst %1: the server's process ended").arg(burst)));
        // The serving loops answer meanwhile.
        QCOMPARE(get(port, QStringLiteral("/P/a.txt")).body, QByteArray("hello"));
        const QList<int> statuses = readers.finish(180000);
        QCOMPARE(statuses.size(), clients);
        for (const int status : statuses)
            QVERIFY2(status == 200 || status == 503 || status == 0,
                     qPrintable(QStringLiteral("burst %1: a client got %2").arg(burst).arg(status)));
        QVERIFY2(statuses.count(200) >= threads, qPrintable(QString::number(statuses.count(200))));
    }
    QVERIFY(child.state() == QProcess::Running);
    child.closeWriteChannel();
    QVERIFY(child.waitForFinished(60000));
    said += child.readAllStandardOutput();
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QVERIFY2(child.exitCode() == 0, said.constData());
}

void TestServerBounds::serverUnderAnAddressLimitChild()
{
    const QStringList parts = qEnvironmentVariable(childVariable).split(QLatin1Char('|'));
    if (parts.size() != 2)
        QSKIP("the server under an address limit runs in a process of its own");
    std::unique_ptr<BcHttpServer> server(startServer());
    QVERIFY(server);
    QVERIFY(openProjectIn(server.get(), parts.at(0)));
    QVERIFY(server->setPrefix(QStringLiteral("P"), QFileInfo(QDir(parts.at(0)).filePath(QStringLiteral("out"))).canonicalFilePath()));
    AddressSpaceLimit room(parts.at(1).toLongLong());
    std::printf("%slistening on %d\n", room.isActive() ? "" : "not limited, ", int(server->serverPort()));
    std::fflush(stdout);
    // Serves until the parent closes this process's input.
    QTRY_VERIFY_WITH_TIMEOUT(inputEnded(), 3600000);
}

TURNSCOPE_TEST(TestServerBounds);
#include "tst_serverbounds.moc"
