// Pages far larger than any page a user previews, served while the process may not grow
// by more than a little: they stream at flat memory, two at once, while other clients
// are answered. A page up to its bound still carries the live-reload script.
#include "testsupport/testsupport.h"
#include "config/bcoutsidekind.h"
#include "webserver/bchttpserver.h"
#include "hostilepackages.h"
#include "webservertest.h"

#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <zlib.h>

#include <memory>

using namespace WebServerTest;

// Named apart: the folder's tests may be compiled together.
namespace largepages {

const QByteArray pageHead = "<html><head><title>large</title></head><body>";
const qint64 pageBound = BcOutsideKind::sizeLimit(BcOutsideKind::ServedPage);
const qint64 gib = qint64(1) << 30;
// What a client of a page beyond the bound takes of it before it goes away.
const qint64 bodyTaken = 1 << 20;

// A sparse page of size bytes: its head, then zero bytes that take no room on disk.
bool writeSparsePage(const QString &path, qint64 size)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(pageHead) == pageHead.size()
        && file.resize(size);
}

// The checksum of the sparse page, its zero bytes taken a power of two at a time.
quint32 sparsePageCrc(qint64 size)
{
    uLong crc = crc32(0, reinterpret_cast<const Bytef *>(pageHead.constData()), uInt(pageHead.size()));
    const char zero = 0;
    uLong block = crc32(0, reinterpret_cast<const Bytef *>(&zero), 1);
    qint64 blockLength = 1;
    for (qint64 left = size - pageHead.size(); left > 0; left >>= 1) {
        if (left & 1)
            crc = crc32_combine(crc, block, blockLength);
        block = crc32_combine(block, block, blockLength);
        blockLength *= 2;
    }
    return quint32(crc);
}

// A package of one stored member, the sparse page "big.html", below 4 GiB.
bool writeSparsePackage(const QString &path, qint64 size)
{
    using namespace HostilePackages;
    const QByteArray name = "big.html";
    const quint32 crc = sparsePageCrc(size);
    // What the local header and the directory record both say: version needed, flags,
    // method (stored), time, date, checksum, both sizes and the name's length.
    const auto putMember = [&](QByteArray &out) {
        put16(out, 20);
        put16(out, 0);
        put16(out, 0);
        put16(out, 0);
        put16(out, 0x5a21);
        put32(out, crc);
        put32(out, quint32(size));
        put32(out, quint32(size));
        put16(out, quint16(name.size()));
    };
    QByteArray local;
    put32(local, 0x04034b50);
    putMember(local);
    put16(local, 0);
    local += name;
    QByteArray directory;
    put32(directory, 0x02014b50);
    put16(directory, 20);
    putMember(directory);
    for (int i = 0; i < 4; ++i)
        put16(directory, 0);
    put32(directory, 0);
    put32(directory, 0);
    directory += name;
    const qint64 directoryOffset = local.size() + size;
    QByteArray end;
    put32(end, 0x06054b50);
    put32(end, 0);
    put16(end, 1);
    put16(end, 1);
    put32(end, quint32(directory.size()));
    put32(end, quint32(directoryOffset));
    put16(end, 0);
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(local) == local.size()
        && file.write(pageHead) == pageHead.size() && file.resize(directoryOffset) && file.seek(directoryOffset)
        && file.write(directory) == directory.size() && file.write(end) == end.size();
}

// The start of an answer: its header block and up to bodyBytes of its body.
struct Started
{
    QByteArray head;
    QByteArray body;
    qint64 contentLength = -1;
};

// Sends a GET of path on socket (of this thread) and reads the answer's headers and up
// to bodyBytes of its body; false when they do not come.
bool startAnswer(QTcpSocket &socket, quint16 port, const QString &path, qint64 bodyBytes, Started *started)
{
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!socket.waitForConnected(30000))
        return false;
    socket.write("GET " + path.toUtf8() + " HTTP/1.1\r\n" + hostHeader(port) + "\r\n");
    QByteArray raw;
    for (;;) {
        raw += socket.read(bodyBytes + 65536 - raw.size());
        const qsizetype end = raw.indexOf("\r\n\r\n");
        if (end >= 0 && started->contentLength < 0) {
            const Reply reply = parse(raw.left(end + 4), true);
            started->head = raw.left(end + 4);
            started->contentLength = reply.header(QStringLiteral("Content-Length")).toLongLong();
            bodyBytes = std::min(bodyBytes, started->contentLength);
        }
        if (end >= 0 && raw.size() - end - 4 >= bodyBytes) {
            started->body = raw.mid(end + 4, bodyBytes);
            return true;
        }
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(30000))
            return false;
    }
}

} // namespace largepages

using namespace largepages;

class TestLargePages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void largePagesStreamWhileOthersAreServed_data();
    void largePagesStreamWhileOthersAreServed();

private:
    QTemporaryDir m_dir;
    BcHttpServer *m_server = nullptr;
    quint16 m_port = 0;
};

void TestLargePages::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(writeFile(m_dir.filePath(QStringLiteral("out/small.html")), pageHead + "small</body></html>"));
    m_server = startServer();
    QVERIFY(m_server);
    m_port = m_server->serverPort();
    QVERIFY(openProjectIn(m_server, m_dir.path()));
    m_server->setPrefix(QStringLiteral("P"), QFileInfo(m_dir.filePath(QStringLiteral("out"))).canonicalFilePath());
    m_server->shared().logWanted = true;
}

void TestLargePages::cleanupTestCase()
{
    delete m_server;
}

void TestLargePages::largePagesStreamWhileOthersAreServed_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("inPackage");
    QTest::addColumn<bool>("withScript");
    QTest::newRow("a page at its bound carries the script") << pageBound << false << true;
    QTest::newRow("a page one byte beyond goes out as it is") << pageBound + 1 << false << false;
    QTest::newRow("a page of 4 GiB goes out as it is") << 4 * gib << false << false;
    QTest::newRow("a page of 3 GiB in a package goes out as it is") << 3 * gib << true << false;
}

void TestLargePages::largePagesStreamWhileOthersAreServed()
{
    QFETCH(qint64, size);
    QFETCH(bool, inPackage);
    QFETCH(bool, withScript);
    QString path = QStringLiteral("/P/big.html");
    if (inPackage) {
        const QString package = m_dir.filePath(QStringLiteral("big.bcpkg"));
        QVERIFY(writeSparsePackage(package, size));
        m_server->setPackage(QStringLiteral("Z"), package);
        path = QStringLiteral("/Z/big.html");
    } else {
        QVERIFY(writeSparsePage(m_dir.filePath(QStringLiteral("out/big.html")), size));
    }
    // What the client takes of the page: all of it where it carries the script.
    const qint64 taken = withScript ? qint64(64) << 20 : bodyTaken;
    // Far less than one page, and room for what the server's threads and this test use.
    AddressSpaceLimit limit(gib + gib / 2);
    Started first;
    Started second;
    Reply other;
    bool started = false;
    const bool finished = runAside([&] {
        // Two clients of the page at once; each takes the start of its answer and keeps
        // its connection while a third asks for a small page.
        QTcpSocket one;
        QTcpSocket two;
        started = startAnswer(one, m_port, path, taken, &first) && startAnswer(two, m_port, path, taken, &second);
        if (!started)
            return;
        QTcpSocket three;
        Started small;
        if (startAnswer(three, m_port, QStringLiteral("/P/small.html"), qint64(1) << 20, &small))
            other = parse(small.head + small.body, false);
    }, 120000);
    QVERIFY(finished);
    QVERIFY(started);
    for (const Started *answer : {&first, &second}) {
        QVERIFY2(answer->head.startsWith("HTTP/1.1 200"), answer->head.constData());
        QVERIFY(answer->body.startsWith(pageHead.left(pageHead.indexOf("</head>"))));
        if (withScript) {
            QVERIFY(answer->contentLength > size);
            QCOMPARE(qint64(answer->body.size()), answer->contentLength);
            QVERIFY(answer->body.indexOf("bcCreateWebSocket") >= 0);
            QVERIFY(answer->body.indexOf("bcCreateWebSocket") < answer->body.indexOf("</head>"));
        } else {
            QCOMPARE(answer->contentLength, size);
            QCOMPARE(answer->body.size(), bodyTaken);
            QVERIFY(answer->body.startsWith(pageHead));
            QVERIFY(!answer->body.contains("bcCreateWebSocket"));
        }
    }
    QCOMPARE(other.status, 200);
    QVERIFY(other.body.contains("bcCreateWebSocket"));
    QVERIFY(other.body.endsWith("small</body></html>"));
    // Still there for the next client, with the page's two answers let go.
    QCOMPARE(get(m_port, QStringLiteral("/P/small.html")).status, 200);
    // A page of a folder that goes out without the script says so, once per client: its
    // reader would wait for reloads that never come. A package's pages never carry it.
    const QStringList lines = m_server->shared().requestLog.take().filter(QStringLiteral("without the live-reload script"));
    QCOMPARE(lines.size(), withScript || inPackage ? 0 : 2);
    for (const QString &line : lines)
        QVERIFY2(line.contains(path), qPrintable(line));
}

TURNSCOPE_TEST(TestLargePages);
#include "tst_largepages.moc"
