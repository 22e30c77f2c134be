// The preview server over real loopback connections: exact answers, ranges, refusals,
// packages and the limits that keep one client from holding the others up.
#include "testsupport/testsupport.h"
#include "webserver/bchttpserver.h"
#include "webserver/bchttpresponse.h"
#include "webserver/bchttpserverhandler.h"
#include "webservertest.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtConcurrent>
#include <QtEndian>
#include <QtTest>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

using namespace WebServerTest;

namespace {

QByteArray thousandBytes()
{
    QByteArray bytes;
    for (int i = 0; i < 1000; ++i)
        bytes.append(char('A' + i % 26));
    return bytes;
}

// Deflated members, or stored ones as the export stores its tiles.
bool writePackage(const QString &path, const QMap<QString, QByteArray> &members, bool stored = false)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    for (auto it = members.cbegin(); it != members.cend(); ++it) {
        QuaZipFile file(&zip);
        const bool opened = stored ? file.open(QIODevice::WriteOnly, QuaZipNewInfo(it.key()), nullptr, 0, 0, 0)
                                   : file.open(QIODevice::WriteOnly, QuaZipNewInfo(it.key()));
        if (!opened || file.write(it.value()) != it.value().size())
            return false;
        file.close();
    }
    zip.close();
    return zip.getZipError() == ZIP_OK;
}

// Bytes that do not repeat, so that a piece from the wrong place shows.
QByteArray varied(int size, int seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 state = quint32(seed) * 2654435761u + 1;
    for (char &byte : bytes) {
        state = state * 1664525u + 1013904223u;
        byte = char(state >> 24);
    }
    return bytes;
}

// Connects, asks for the thousand bytes and waits for them; the client keeps the
// connection.
bool answeredAndKept(QTcpSocket &socket, quint16 port)
{
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!socket.waitForConnected(30000))
        return false;
    socket.write("GET /P/data.bin HTTP/1.1\r\n" + hostHeader(port) + "\r\n");
    QByteArray raw;
    return QTest::qWaitFor([&] {
        raw += socket.readAll();
        return raw.endsWith(thousandBytes());
    }, 30000);
}

// A handler that says which paths may be its own.
class NamedPathHandler : public TextHandler
{
public:
    using TextHandler::TextHandler;
    bool mayAnswer(const QString &path) const override { return path == QLatin1String("/hello"); }
};

} // namespace

class TestHttpServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void ranges_data();
    void ranges();
    void headAnswersWithTheHeadersOfGet();
    void htmlPagesIgnoreRangesAndCarryTheScript();
    void unchangedFilesAnswerNotModified();
    void aFileWrittenAgainAtOnceIsSentAgain();
    void refusals_data();
    void refusals();
    void missing_data();
    void missing();
    void packageMembers();
    void aDamagedPackageMemberIsNoSuccess_data();
    void aDamagedPackageMemberIsNoSuccess();
    void packageMembersComeFromTheirPlace_data();
    void packageMembersComeFromTheirPlace();
    void manyFirstRequestsForAPackageAreAllAnswered();
    void aPackageWrittenAgainIsReadAgain_data();
    void aPackageWrittenAgainIsReadAgain();
    void hostilePackagesAreRefused_data();
    void hostilePackagesAreRefused();
    void moreThanOneHostIsABadRequest_data();
    void moreThanOneHostIsABadRequest();
    void pagesOfTheServer();
    void handlersAndPosts();
    void otherMethodsAreNotImplemented();
    void keepAliveServesTheNextRequest();
    void aFileCutShortWhileSentEndsTheConnection();
    void slowHeadersAreCutOffWhileOthersAreServed();
    void hugeHeadersAreRefused();
    void clientsOverTheCapWait();
    void keepAliveFollowsTheVersion_data();
    void keepAliveFollowsTheVersion();
    void foreignHostsAreRefused_data();
    void foreignHostsAreRefused();
    void idleAndSlowClientsDoNotDelayARequest();
    void idleKeptAliveConnectionsGoFirstWhenSlotsRunShort();
    void theRequestLogKeepsItsNewestLines();
    void keptAliveConnectionsAreAnsweredWithoutThreads();
    void handlersThatNameTheirPathsLeaveTheRestToTheLoops_data();
    void handlersThatNameTheirPathsLeaveTheRestToTheLoops();
    void aSlowReaderDoesNotHoldUpItsLoop();
    void aServedFileThatChangesIsLookedUpAgain_data();
    void aServedFileThatChangesIsLookedUpAgain();
    void otherMachinesNeedTheToken();

private:
    QTemporaryDir m_dir;
    BcHttpServer *m_server = nullptr;
    quint16 m_port = 0;
};

void TestHttpServer::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString out = m_dir.filePath(QStringLiteral("out"));
    QVERIFY(writeFile(out + QStringLiteral("/data.bin"), thousandBytes()));
    QVERIFY(writeFile(out + QStringLiteral("/page.html"), "<html><head><title>t</title></head><body>page</body></html>"));
    QVERIFY(writeFile(out + QStringLiteral("/images/a.jpg"), QByteArray(300, '\xff')));
    QVERIFY(writeFile(out + QStringLiteral("/<b>.html"), "<html></html>"));
    QVERIFY(writeFile(m_dir.filePath(QStringLiteral("out2/secret.txt")), "secret"));
    QVERIFY(QFile::link(QStringLiteral("/etc"), out + QStringLiteral("/etc")));
    QVERIFY(QFile::link(QStringLiteral("/etc/hostname"), out + QStringLiteral("/hostname")));
    QVERIFY(writePackage(m_dir.filePath(QStringLiteral("pkg.bcpkg")),
                         {{QStringLiteral("turnscope_player.js"), "var x;"}, {QStringLiteral("tiles/T.jpg"), thousandBytes()}}));
    QVERIFY(writeFile(m_dir.filePath(QStringLiteral("broken.bcpkg")), "PK not really a package"));

    m_server = startServer();
    QVERIFY(m_server);
    m_port = m_server->serverPort();
    QVERIFY(openProjectIn(m_server, m_dir.path()));
    m_server->setPrefix(QStringLiteral("P"), QFileInfo(out).canonicalFilePath());
    m_server->setPrefix(QStringLiteral("K"), m_dir.filePath(QStringLiteral("pkg.bcpkg")));
    m_server->setPackage(QStringLiteral("K"), m_dir.filePath(QStringLiteral("pkg.bcpkg")));
    m_server->setPrefix(QStringLiteral("B"), m_dir.filePath(QStringLiteral("broken.bcpkg")));
    m_server->setPackage(QStringLiteral("B"), m_dir.filePath(QStringLiteral("broken.bcpkg")));
}

void TestHttpServer::cleanupTestCase()
{
    delete m_server;
}

void TestHttpServer::ranges_data()
{
    QTest::addColumn<QString>("range");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("contentRange");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("length");
    QTest::newRow("closed range") << "bytes=100-199" << 206 << "bytes 100-199/1000" << 100 << 100;
    QTest::newRow("open end") << "bytes=500-" << 206 << "bytes 500-999/1000" << 500 << 500;
    QTest::newRow("suffix is the last bytes") << "bytes=-500" << 206 << "bytes 500-999/1000" << 500 << 500;
    QTest::newRow("0-0 is one byte") << "bytes=0-0" << 206 << "bytes 0-0/1000" << 0 << 1;
    QTest::newRow("end past the file is clamped") << "bytes=900-5000" << 206 << "bytes 900-999/1000" << 900 << 100;
    QTest::newRow("start past the end") << "bytes=2000-3000" << 416 << "bytes */1000" << 0 << 0;
    QTest::newRow("no range") << "" << 200 << "" << 0 << 1000;
    QTest::newRow("malformed range is ignored") << "bytes=--5" << 200 << "" << 0 << 1000;
    QTest::newRow("reversed range is ignored") << "bytes=50-10" << 200 << "" << 0 << 1000;
}

void TestHttpServer::ranges()
{
    QFETCH(QString, range);
    QFETCH(int, status);
    QFETCH(QString, contentRange);
    QFETCH(int, first);
    QFETCH(int, length);
    QStringList headers;
    if (!range.isEmpty())
        headers << QStringLiteral("Range: ") + range;
    const Reply reply = get(m_port, QStringLiteral("/P/data.bin"), headers);
    QCOMPARE(reply.status, status);
    QCOMPARE(reply.header(QStringLiteral("Content-Range")), contentRange);
    QCOMPARE(reply.header(QStringLiteral("Content-Length")).toInt(), length);
    QCOMPARE(reply.body, thousandBytes().mid(first, length));
}

void TestHttpServer::headAnswersWithTheHeadersOfGet()
{
    for (const QString &path : {QStringLiteral("/P/data.bin"), QStringLiteral("/P/"), QStringLiteral("/K/tiles/T.jpg")}) {
        const Reply getReply = get(m_port, path);
        const Reply headReply = get(m_port, path, {}, true);
        QCOMPARE(headReply.status, getReply.status);
        QCOMPARE(headReply.headers, getReply.headers);
        QVERIFY2(headReply.raw.endsWith("\r\n\r\n"), qPrintable(path));
        QVERIFY(!getReply.body.isEmpty());
    }
}

void TestHttpServer::htmlPagesIgnoreRangesAndCarryTheScript()
{
    const Reply reply = get(m_port, QStringLiteral("/P~r4nd0m/page.html"), {QStringLiteral("Range: bytes=0-9")});
    QCOMPARE(reply.status, 200);
    QVERIFY(reply.header(QStringLiteral("Content-Range")).isEmpty());
    QVERIFY(reply.body.contains("<script>\n/* script for auto update */"));
    QVERIFY(reply.body.contains("folder: 'P'"));
    QVERIFY(reply.body.indexOf("bcCreateWebSocket") < reply.body.indexOf("</head>"));
    QCOMPARE(reply.header(QStringLiteral("Content-Length")).toInt(), reply.body.size());
    QVERIFY(reply.headerNames().contains(QStringLiteral("Last-Modified")));
}

void TestHttpServer::unchangedFilesAnswerNotModified()
{
    for (const QString &path : {QStringLiteral("/P/data.bin"), QStringLiteral("/K/tiles/T.jpg")}) {
        const Reply first = get(m_port, path);
        const QString stamp = first.header(QStringLiteral("Last-Modified"));
        QVERIFY(stamp.endsWith(QLatin1String(" GMT")));
        const Reply second = get(m_port, path, {QStringLiteral("If-Modified-Since: ") + stamp});
        QCOMPARE(second.status, 304);
        QCOMPARE(second.header(QStringLiteral("Content-Length")), QStringLiteral("0"));
        QVERIFY(second.body.isEmpty());
    }
    QCOMPARE(get(m_port, QStringLiteral("/P/images/a.jpg")).header(QStringLiteral("Cache-Control")),
             QStringLiteral("max-age=120, must-revalidate"));
}

// A browser that asks again right after a file was written again (a live reload after a
// quick export) gets the new file, though its date names the same second; asked again
// with the new tag, the file is unchanged.
void TestHttpServer::aFileWrittenAgainAtOnceIsSentAgain()
{
    const QString file = m_dir.filePath(QStringLiteral("out/again.html"));
    const QString path = QStringLiteral("/P/again.html");
    QVERIFY(writeFile(file, "<html><body>first export</body></html>"));
    const Reply first = get(m_port, path);
    QCOMPARE(first.status, 200);
    const QString tag = first.header(QStringLiteral("ETag"));
    QVERIFY(tag.startsWith(QLatin1Char('"')) && tag.endsWith(QLatin1Char('"')));
    QVERIFY(writeFile(file, "<html><body>second export</body></html>"));
    const QStringList validators{QStringLiteral("If-Modified-Since: ") + first.header(QStringLiteral("Last-Modified")),
                                 QStringLiteral("If-None-Match: ") + tag};
    const Reply second = get(m_port, path, validators);
    QCOMPARE(second.status, 200);
    QVERIFY(second.body.contains("second export"));
    const QString newTag = second.header(QStringLiteral("ETag"));
    QVERIFY(newTag != tag);
    QCOMPARE(get(m_port, path, {QStringLiteral("If-None-Match: W/") + newTag}).status, 304);
    QCOMPARE(get(m_port, path, {QStringLiteral("If-None-Match: \"other\", ") + newTag}).status, 304);
}

void TestHttpServer::refusals_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("dot dot into the sibling out2") << "/P/../out2/secret.txt";
    QTest::newRow("encoded dot dot") << "/P/%2e%2e/out2/secret.txt";
    QTest::newRow("encoded slashes and dots") << "/P/..%2f..%2fout2%2fsecret.txt";
    QTest::newRow("backslashes") << "/P/..%5cout2%5csecret.txt";
    QTest::newRow("link to a folder outside") << "/P/etc/passwd";
    QTest::newRow("link to a file outside") << "/P/hostname";
    QTest::newRow("unknown prefix") << "/Z/data.bin";
}

void TestHttpServer::refusals()
{
    QFETCH(QString, path);
    const Reply reply = get(m_port, path);
    QCOMPARE(reply.status, 403);
    QVERIFY(reply.body.contains("403 Not Allowed"));
    QVERIFY(!reply.body.contains("secret"));
    QVERIFY(!reply.body.contains("localhost"));
}

void TestHttpServer::missing_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("file of a folder") << "/P/nothing.jpg";
    QTest::newRow("member of a broken package") << "/B/index.html";
    QTest::newRow("member a package lacks") << "/K/tiles/none.jpg";
}

void TestHttpServer::missing()
{
    QFETCH(QString, path);
    const Reply reply = get(m_port, path);
    QCOMPARE(reply.status, 404);
    QVERIFY(reply.body.contains("File not found"));
}

void TestHttpServer::packageMembers()
{
    // Found by its exact name only, as a folder's file is.
    QCOMPARE(get(m_port, QStringLiteral("/K/TILES/t.jpg")).status, 404);
    Reply reply = get(m_port, QStringLiteral("/K/tiles/T.jpg"));
    QCOMPARE(reply.status, 200);
    QCOMPARE(reply.body, thousandBytes());
    QCOMPARE(reply.header(QStringLiteral("Content-Type")), QStringLiteral("image/jpeg"));

    reply = get(m_port, QStringLiteral("/K/tiles/T.jpg"), {QStringLiteral("Range: bytes=-10")});
    QCOMPARE(reply.status, 206);
    QCOMPARE(reply.body, thousandBytes().right(10));
    QCOMPARE(reply.header(QStringLiteral("Content-Range")), QStringLiteral("bytes 990-999/1000"));

    reply = get(m_port, QStringLiteral("/K/"));
    QCOMPARE(reply.status, 200);
    QVERIFY(reply.body.contains("<title>BCPKG Preview</title>"));
    QVERIFY(reply.body.contains("src=\"turnscope_player.js\""));
    QVERIFY(reply.body.contains("obj.readConfigUrl(\"object.xml\");"));

    reply = get(m_port, QStringLiteral("/B/"));
    QCOMPARE(reply.status, 200);
    QVERIFY(reply.body.contains("alert(\"No player detected!\");"));
}

void TestHttpServer::aDamagedPackageMemberIsNoSuccess_data()
{
    QTest::addColumn<bool>("cut");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<int>("repeats");
    // Both headers announce the shorter stream, so the package still opens.
    QTest::newRow("compressed bytes cut in half, as an interrupted copy leaves them") << true << false << 1;
    QTest::newRow("one byte of the member changed") << false << false << 1;
    QTest::newRow("stored member cut in half") << true << true << 1;
    QTest::newRow("one byte of a stored member changed") << false << true << 1;
    // Large enough to be unpacked as it is sent: found damaged before any of it goes out.
    QTest::newRow("a member unpacked as it is sent, cut in half") << true << false << 300;
    QTest::newRow("one byte changed of a member unpacked as it is sent") << false << false << 300;
}

void TestHttpServer::aDamagedPackageMemberIsNoSuccess()
{
    QFETCH(bool, cut);
    QFETCH(bool, stored);
    QFETCH(int, repeats);
    QByteArray text;
    for (int i = 0; i < 4000 * repeats; ++i)
        text += QByteArray::number(qint64(i) * 7919 % 10007) + ' ';
    // A file of its own per row: one written over within the same clock tick, at the
    // same size and on a reused inode, could not be told from the one before.
    const QString path = m_dir.filePath(QStringLiteral("damaged_%1.bcpkg").arg(qHash(QString::fromUtf8(QTest::currentDataTag()))));
    QVERIFY(writePackage(path, {{QStringLiteral("data.json"), text}}, stored));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    const qsizetype local = bytes.indexOf(QByteArray("PK\x03\x04", 4));
    const qsizetype central = bytes.indexOf(QByteArray("PK\x01\x02", 4));
    QVERIFY(local >= 0 && central > local);
    if (cut) {
        for (qsizetype field : {local + 18, central + 20}) {
            const quint32 size = qFromLittleEndian<quint32>(bytes.constData() + field);
            qToLittleEndian<quint32>(size / 2, bytes.data() + field);
        }
    } else {
        const qsizetype data = local + 30 + qFromLittleEndian<quint16>(bytes.constData() + local + 26)
            + qFromLittleEndian<quint16>(bytes.constData() + local + 28);
        bytes[data + 100] = char(bytes.at(data + 100) ^ 0x01);
    }
    QVERIFY(file.seek(0));
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();
    m_server->setPrefix(QStringLiteral("D"), path);
    m_server->setPackage(QStringLiteral("D"), path);

    // Asked twice: what was found damaged stays refused.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const Reply reply = get(m_port, QStringLiteral("/D/data.json"));
        QCOMPARE(reply.status, 404);
        QVERIFY(reply.body.contains("cannot be read"));
        QCOMPARE(reply.header(QStringLiteral("Content-Length")).toInt(), reply.body.size());
    }
}

void TestHttpServer::packageMembersComeFromTheirPlace_data()
{
    QTest::addColumn<bool>("stored");
    QTest::addColumn<int>("size");
    QTest::newRow("stored tile") << true << 20000;
    QTest::newRow("deflated tile") << false << 20000;
    // Larger than what a serving loop reads itself the first time.
    QTest::newRow("large stored member") << true << 3 * 1024 * 1024;
    QTest::newRow("large deflated member") << false << 3 * 1024 * 1024;
    QTest::newRow("deflated member unpacked as it is sent") << false << 6 * 1024 * 1024;
    QTest::newRow("empty stored member") << true << 0;
}

void TestHttpServer::packageMembersComeFromTheirPlace()
{
    QFETCH(bool, stored);
    QFETCH(int, size);
    // Neighbours before and after, so that an answer taken from a wrong offset shows.
    QMap<QString, QByteArray> members;
    for (int i = 0; i < 5; ++i)
        members.insert(QStringLiteral("tiles/c%1_l0_0_0.jpg").arg(i), varied(i == 2 ? size : 5000 + i, i));
    members.insert(QStringLiteral("index.html"), "<html><body>package page</body></html>");
    const QString path = m_dir.filePath(QStringLiteral("place.bcpkg"));
    QFile::remove(path);
    QVERIFY(writePackage(path, members, stored));
    BcHttpServer *server = startServer();
    QVERIFY(server);
    QVERIFY(openProjectIn(server, m_dir.path()));
    server->setPackage(QStringLiteral("Q"), path);
    const quint16 port = server->serverPort();
    const QByteArray expected = members.value(QStringLiteral("tiles/c2_l0_0_0.jpg"));
    // The first request reads the package's index, the next ones use it; both on a
    // kept-alive connection too.
    QList<QPair<QString, QString>> firstHeaders;
    for (int round = 0; round < 3; ++round) {
        const Reply reply = get(port, QStringLiteral("/Q/tiles/c2_l0_0_0.jpg"));
        QCOMPARE(reply.status, 200);
        // Answered again as the first time, however the loop keeps what it wrote.
        if (round == 0)
            firstHeaders = reply.headers;
        QCOMPARE(reply.headers, firstHeaders);
        QCOMPARE(reply.header(QStringLiteral("Content-Length")).toInt(), size);
        QCOMPARE(reply.header(QStringLiteral("Content-Type")), QStringLiteral("image/jpeg"));
        QVERIFY(reply.body == expected);
    }
    if (size > 0) {
        const int first = size / 3;
        const Reply part = get(port, QStringLiteral("/Q/tiles/c2_l0_0_0.jpg"),
                               {QStringLiteral("Range: bytes=%1-%2").arg(first).arg(first + 99)});
        QCOMPARE(part.status, 206);
        QCOMPARE(part.header(QStringLiteral("Content-Range")), QStringLiteral("bytes %1-%2/%3").arg(first).arg(first + 99).arg(size));
        QVERIFY(part.body == expected.mid(first, 100));
        const Reply tail = get(port, QStringLiteral("/Q/tiles/c2_l0_0_0.jpg"), {QStringLiteral("Range: bytes=-7")});
        QVERIFY(tail.body == expected.right(7));
    }
    const Reply head = get(port, QStringLiteral("/Q/tiles/c2_l0_0_0.jpg"), {}, true);
    QCOMPARE(head.status, 200);
    QCOMPARE(head.header(QStringLiteral("Content-Length")).toInt(), size);
    QVERIFY(get(port, QStringLiteral("/Q/tiles/c3_l0_0_0.jpg")).body == members.value(QStringLiteral("tiles/c3_l0_0_0.jpg")));
    QCOMPARE(get(port, QStringLiteral("/Q/index.html")).body, QByteArray("<html><body>package page</body></html>"));
    // The package's own page opens it.
    QCOMPARE(get(port, QStringLiteral("/Q/")).body, QByteArray("<html><body>package page</body></html>"));
    QCOMPARE(get(port, QStringLiteral("/Q/tiles/c9_l0_0_0.jpg")).status, 404);
    delete server;
}

void TestHttpServer::manyFirstRequestsForAPackageAreAllAnswered()
{
    // A page opens with many tiles at once: the first requests all find the package
    // unread, and every one of them is answered right while it is read once.
    QMap<QString, QByteArray> members;
    for (int i = 0; i < 40; ++i)
        members.insert(QStringLiteral("tiles/c%1.jpg").arg(i), varied(2000 + i, i));
    const QString path = m_dir.filePath(QStringLiteral("many.bcpkg"));
    QFile::remove(path);
    QVERIFY(writePackage(path, members, true));
    BcHttpServer *server = startServer();
    QVERIFY(server);
    QVERIFY(openProjectIn(server, m_dir.path()));
    server->setPackage(QStringLiteral("M"), path);
    const quint16 port = server->serverPort();
    std::vector<std::unique_ptr<QTcpSocket>> sockets;
    for (int i = 0; i < members.size(); ++i) {
        sockets.push_back(std::make_unique<QTcpSocket>());
        sockets.back()->connectToHost(QStringLiteral("127.0.0.1"), port);
    }
    for (const auto &socket : sockets)
        QVERIFY(socket->waitForConnected(30000));
    for (size_t i = 0; i < sockets.size(); ++i)
        sockets[i]->write("GET /M/tiles/c" + QByteArray::number(int(i)) + ".jpg HTTP/1.1\r\n" + hostHeader(port) + "\r\n");
    for (size_t i = 0; i < sockets.size(); ++i) {
        const QByteArray expected = members.value(QStringLiteral("tiles/c%1.jpg").arg(i));
        QByteArray raw;
        QVERIFY(QTest::qWaitFor([&] {
            raw += sockets[i]->readAll();
            return raw.endsWith(expected) || sockets[i]->state() != QAbstractSocket::ConnectedState;
        }, 30000));
        const Reply reply = parse(raw, false);
        QCOMPARE(reply.status, 200);
        QVERIFY(reply.body == expected);
    }
    delete server;
}

void TestHttpServer::aPackageWrittenAgainIsReadAgain_data()
{
    QTest::addColumn<bool>("inPlace");
    QTest::newRow("replaced by a new file, as a save does, and offered again") << false;
    QTest::newRow("written over in place") << true;
}

void TestHttpServer::aPackageWrittenAgainIsReadAgain()
{
    QFETCH(bool, inPlace);
    const QString path = m_dir.filePath(QStringLiteral("again.bcpkg"));
    QFile::remove(path);
    QVERIFY(writePackage(path, {{QStringLiteral("object.xml"), "<first/>"}, {QStringLiteral("tiles/a.jpg"), varied(3000, 1)}}, true));
    BcHttpServer *server = startServer();
    QVERIFY(server);
    QVERIFY(openProjectIn(server, m_dir.path()));
    server->setPackage(QStringLiteral("A"), path);
    const quint16 port = server->serverPort();
    QCOMPARE(get(port, QStringLiteral("/A/object.xml")).body, QByteArray("<first/>"));
    QVERIFY(get(port, QStringLiteral("/A/tiles/a.jpg")).body == varied(3000, 1));

    // Another export: other members, other places, one member gone.
    const QString written = m_dir.filePath(QStringLiteral("again.new"));
    QFile::remove(written);
    QVERIFY(writePackage(written, {{QStringLiteral("aaa/first.bin"), varied(777, 3)},
                                   {QStringLiteral("object.xml"), "<second one/>"},
                                   {QStringLiteral("tiles/b.jpg"), varied(4000, 2)}}, true));
    if (inPlace) {
        QFile source(written);
        QVERIFY(source.open(QIODevice::ReadOnly));
        QFile target(path);
        QVERIFY(target.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(target.write(source.readAll()), source.size());
    } else {
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::rename(written, path));
        // The prefix held the package it was registered with, which its name no longer
        // leads to: it ends, and the new package is served once it is registered again.
        QCOMPARE(get(port, QStringLiteral("/A/object.xml")).status, 403);
        QVERIFY(server->setPackage(QStringLiteral("A"), path));
    }
    QCOMPARE(get(port, QStringLiteral("/A/object.xml")).body, QByteArray("<second one/>"));
    QVERIFY(get(port, QStringLiteral("/A/tiles/b.jpg")).body == varied(4000, 2));
    QCOMPARE(get(port, QStringLiteral("/A/tiles/a.jpg")).status, 404);
    delete server;
}

void TestHttpServer::hostilePackagesAreRefused_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    // A member named to lead out of the package is no member: nothing can ask for it.
    QTest::newRow("member named with dot dot") << "" << "/H/..%2Fsecret.txt" << 404;
    QTest::newRow("member named with an absolute path") << "" << "/H//etc/secret.txt" << 404;
    QTest::newRow("member named with a backslash dot dot") << "" << "/H/..%5Csecret.txt" << 404;
    QTest::newRow("the members beside them are served") << "" << "/H/ok.txt" << 200;
    QTest::newRow("a count of members that calls for a ZIP64 record it lacks") << "count" << "/H/ok.txt" << 404;
    QTest::newRow("a central directory larger than the package") << "size" << "/H/ok.txt" << 404;
    QTest::newRow("a central directory that starts past the end") << "offset" << "/H/ok.txt" << 404;
    QTest::newRow("garbage in the central directory") << "garbage" << "/H/ok.txt" << 404;
    QTest::newRow("a name longer than its record") << "name" << "/H/ok.txt" << 404;
    QTest::newRow("a member whose bytes lie past the end") << "local" << "/H/ok.txt" << 404;
}

void TestHttpServer::hostilePackagesAreRefused()
{
    QFETCH(QString, damage);
    QFETCH(QString, path);
    QFETCH(int, status);
    const QString file = m_dir.filePath(QStringLiteral("hostile_%1.bcpkg").arg(qHash(QString::fromUtf8(QTest::currentDataTag()))));
    const QByteArray secret("what lies outside the package");
    QVERIFY(writePackage(file, {{QStringLiteral("../secret.txt"), secret}, {QStringLiteral("/etc/secret.txt"), secret},
                                {QStringLiteral("..\\secret.txt"), secret}, {QStringLiteral("ok.txt"), "fine"}}, true));
    QFile package(file);
    QVERIFY(package.open(QIODevice::ReadWrite));
    QByteArray bytes = package.readAll();
    const qsizetype end = bytes.lastIndexOf(QByteArray("PK\x05\x06", 4));
    const qsizetype central = bytes.indexOf(QByteArray("PK\x01\x02", 4));
    const qsizetype lastCentral = bytes.lastIndexOf(QByteArray("PK\x01\x02", 4));
    QVERIFY(end > 0 && central > 0);
    if (damage == QLatin1String("count")) {
        qToLittleEndian<quint16>(0xffff, bytes.data() + end + 8);
        qToLittleEndian<quint16>(0xffff, bytes.data() + end + 10);
    } else if (damage == QLatin1String("size")) {
        qToLittleEndian<quint32>(0x7fffffff, bytes.data() + end + 12);
    } else if (damage == QLatin1String("offset")) {
        qToLittleEndian<quint32>(quint32(bytes.size() + 100), bytes.data() + end + 16);
    } else if (damage == QLatin1String("garbage")) {
        bytes.replace(lastCentral, 4, "JUNK");
    } else if (damage == QLatin1String("name")) {
        qToLittleEndian<quint16>(0xfff0, bytes.data() + lastCentral + 28);
    } else if (damage == QLatin1String("local")) {
        qToLittleEndian<quint32>(quint32(bytes.size() - 10), bytes.data() + lastCentral + 42);
    }
    QVERIFY(package.seek(0));
    QCOMPARE(package.write(bytes), bytes.size());
    package.close();
    m_server->setPackage(QStringLiteral("H"), file);

    const Reply reply = get(m_port, path);
    QCOMPARE(reply.status, status);
    QCOMPARE(reply.header(QStringLiteral("Content-Length")).toInt(), reply.body.size());
    QVERIFY(!reply.body.contains(secret));
    if (status == 200)
        QCOMPARE(reply.body, QByteArray("fine"));
    // The server goes on serving.
    QCOMPARE(get(m_port, QStringLiteral("/K/tiles/T.jpg")).status, 200);
}

void TestHttpServer::moreThanOneHostIsABadRequest_data()
{
    QTest::addColumn<QByteArray>("hosts");
    QTest::newRow("a foreign name, then this server's") << QByteArray("Host: evil.example\r\nHost: 127.0.0.1:%1\r\n");
    QTest::newRow("this server's, then a foreign name") << QByteArray("Host: 127.0.0.1:%1\r\nHost: evil.example\r\n");
    QTest::newRow("this server's twice") << QByteArray("Host: 127.0.0.1:%1\r\nhost: 127.0.0.1:%1\r\n");
}

void TestHttpServer::moreThanOneHostIsABadRequest()
{
    QFETCH(QByteArray, hosts);
    hosts.replace("%1", QByteArray::number(m_port));
    const Reply reply = exchange(m_port, "GET /P/data.bin HTTP/1.1\r\n" + hosts + "\r\n", false, true);
    QCOMPARE(reply.status, 400);
    QVERIFY(reply.closed);
    QVERIFY(!reply.body.contains(thousandBytes()));
    QCOMPARE(get(m_port, QStringLiteral("/P/data.bin")).status, 200);
}

void TestHttpServer::pagesOfTheServer()
{
    Reply reply = get(m_port, QStringLiteral("/"));
    QCOMPARE(reply.status, 200);
    QVERIFY(reply.body.contains("<li><a href=\"/P/\">"));
    QCOMPARE(reply.header(QStringLiteral("Content-Type")), QStringLiteral("text/html; charset=utf-8"));
    QCOMPARE(get(m_port, QStringLiteral("/P")).body, reply.body);

    reply = get(m_port, QStringLiteral("/P/"));
    QVERIFY(reply.body.contains("<li><a href=\"/P/images\">images</a></li>"));
    QVERIFY(reply.body.contains("&lt;b&gt;.html"));
    QVERIFY(!reply.body.contains("<b>.html"));
    QVERIFY(reply.body.contains("href=\"/P/%3Cb%3E.html\""));

    // A prefix that only a page of another site could have made up is shown escaped.
    reply = get(m_port, QStringLiteral("/%3Cscript%3E/x"));
    QCOMPARE(reply.status, 403);
    QVERIFY(reply.body.contains("unknown prefix '&lt;script&gt;'"));
    QVERIFY(!reply.body.contains("<script>"));

    BcHttpServer *empty = startServer();
    QVERIFY(empty);
    QVERIFY(get(empty->serverPort(), QStringLiteral("/")).body.contains("No prefixes found.\n"));
    delete empty;
}

void TestHttpServer::handlersAndPosts()
{
    auto handler = std::make_shared<TextHandler>(QStringLiteral("/hello"), "hello from a handler");
    BcHttpServer *server = startServer();
    QVERIFY(server);
    server->addHandler(handler);
    const quint16 port = server->serverPort();
    QCOMPARE(get(port, QStringLiteral("/hello")).body, QByteArray("hello from a handler"));

    const QByteArray body = "name=a%26b&text=one+two";
    Reply reply = exchange(port, "POST /form HTTP/1.1\r\n" + hostHeader(port) + "Content-Length: " + QByteArray::number(body.size())
                                     + "\r\n\r\n" + body);
    QCOMPARE(reply.body, QByteArray("a&b|one two"));

    reply = exchange(port, "POST /elsewhere HTTP/1.1\r\n" + hostHeader(port) + "Content-Length: 3\r\n\r\nx=1");
    QCOMPARE(reply.status, 404);
    QCOMPARE(reply.body, QByteArray("File not found: /elsewhere\n"));

    reply = exchange(port, "POST /form HTTP/1.1\r\n" + hostHeader(port) + "Content-Length: 99999999\r\n\r\nx=1", false, true);
    QCOMPARE(reply.status, 413);
    QVERIFY(reply.closed);
    delete server;
}

void TestHttpServer::otherMethodsAreNotImplemented()
{
    const Reply reply =
        exchange(m_port, "DELETE /P/data.bin HTTP/1.1\r\n" + hostHeader(m_port) + "Connection: keep-alive\r\n\r\n", false, true);
    QCOMPARE(reply.statusLine, QStringLiteral("HTTP/1.1 501 Not Implemented"));
    QVERIFY(reply.closed);
    // The body that Content-Length announces does come.
    QCOMPARE(reply.body, QByteArray("Not implemented\n"));
    QCOMPARE(reply.header(QStringLiteral("Content-Length")).toInt(), reply.body.size());
    QVERIFY(QFileInfo::exists(m_dir.filePath(QStringLiteral("out/data.bin"))));
}

void TestHttpServer::keepAliveServesTheNextRequest()
{
    const QByteArray one = "GET /P/data.bin HTTP/1.1\r\n" + hostHeader(m_port) + "Range: bytes=0-4\r\n\r\n";
    const QByteArray two = "GET /P/data.bin HTTP/1.1\r\n" + hostHeader(m_port) + "Connection: close\r\nRange: bytes=5-9\r\n\r\n";
    const Reply reply = exchange(m_port, one + two, false, true);
    QVERIFY(reply.closed);
    QVERIFY(reply.raw.contains("\r\n\r\nABCDE"));
    QVERIFY(reply.raw.endsWith("\r\n\r\nFGHIJ"));
}

void TestHttpServer::aFileCutShortWhileSentEndsTheConnection()
{
    // A writer that truncates a file in place (an image saved again by an export) while a
    // paced answer streams it: the announced length can no longer be met.
    BcHttpServer *server = startServer();
    QVERIFY(server);
    server->shared().idleTimeoutMs = 600000;
    server->setSpeedLimit(20);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tile.jpg"));
    QVERIFY(writeFile(path, QByteArray(500000, 'x')));
    QVERIFY(openProjectIn(server, dir.path()));
    server->setPrefix(QStringLiteral("S"), QFileInfo(dir.path()).canonicalFilePath());

    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), server->serverPort());
    QVERIFY(QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }, 30000));
    socket.write("GET /S/tile.jpg HTTP/1.1\r\n" + hostHeader(server->serverPort()) + "\r\n");
    QByteArray received;
    QVERIFY(QTest::qWaitFor([&] {
        received += socket.readAll();
        const qsizetype end = received.indexOf("\r\n\r\n");
        return end >= 0 && received.size() > end + 4;
    }, 60000));
    QVERIFY(received.contains("Content-Length: 500000\r\n"));
    QVERIFY(QFile::resize(path, 0));
    // The connection ends rather than waiting for a next request the client never sends.
    QVERIFY(QTest::qWaitFor([&] {
        received += socket.readAll();
        return socket.state() == QAbstractSocket::UnconnectedState;
    }, 60000));
    QVERIFY(received.size() < 500000);
    delete server;
}

void TestHttpServer::slowHeadersAreCutOffWhileOthersAreServed()
{
    BcHttpServer *server = startServer();
    QVERIFY(server);
    server->shared().headerTimeoutMs = 1000;
    QVERIFY(openProjectIn(server, m_dir.path()));
    server->setPrefix(QStringLiteral("P"), m_dir.filePath(QStringLiteral("out")));
    const quint16 port = server->serverPort();
    std::atomic<bool> cutOff{false};
    QFuture<void> slow = QtConcurrent::run([&] {
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        if (!socket.waitForConnected(30000))
            return;
        const QByteArray request = "GET /P/data.bin HTTP/1.1\r\n" + hostHeader(port) + "X-Padding: " + QByteArray(200, 'p') + "\r\n\r\n";
        for (char byte : request) {
            socket.write(&byte, 1);
            socket.waitForBytesWritten(1000);
            socket.waitForReadyRead(100);
            if (socket.state() != QAbstractSocket::ConnectedState) {
                cutOff = socket.readAll().isEmpty();
                return;
            }
        }
    });
    QCOMPARE(get(port, QStringLiteral("/P/data.bin")).status, 200);
    QVERIFY(QTest::qWaitFor([&] { return slow.isFinished(); }, 120000));
    QVERIFY(cutOff);
    delete server;
}

void TestHttpServer::hugeHeadersAreRefused()
{
    const QByteArray request = "GET /P/data.bin HTTP/1.1\r\n" + hostHeader(m_port) + "X-Big: " + QByteArray(200 * 1024, 'b') + "\r\n\r\n";
    const Reply reply = exchange(m_port, request, false, true);
    QCOMPARE(reply.status, 431);
    QVERIFY(reply.closed);
    QCOMPARE(get(m_port, QStringLiteral("/P/data.bin")).status, 200);
}

void TestHttpServer::clientsOverTheCapWait()
{
    // Live-reload pages hold a thread each for as long as they are open; a request that
    // needs a thread beyond them (a folder listing) waits for one rather than being
    // refused, while files are still answered by the serving loops.
    BcHttpServer *server = startServer();
    QVERIFY(server);
    server->shared().maxConnections = 2;
    QVERIFY(openProjectIn(server, m_dir.path()));
    server->setPrefix(QStringLiteral("P"), m_dir.filePath(QStringLiteral("out")));
    const quint16 port = server->serverPort();
    const QByteArray upgrade = "GET / HTTP/1.1\r\n" + hostHeader(port)
        + "Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
          "Sec-WebSocket-Version: 13\r\n\r\n";
    QTcpSocket page1, page2;
    for (QTcpSocket *page : {&page1, &page2}) {
        page->connectToHost(QStringLiteral("127.0.0.1"), port);
        QVERIFY(page->waitForConnected(30000));
        page->write(upgrade);
    }
    QTRY_COMPARE_WITH_TIMEOUT(server->activeConnections(), 2, 30000);

    QFuture<QByteArray> request = QtConcurrent::run([port] {
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        socket.waitForConnected(30000);
        socket.write("GET /P/ HTTP/1.1\r\n" + hostHeader(port) + "Connection: close\r\n\r\n");
        QByteArray raw;
        while (socket.waitForReadyRead(60000) || socket.bytesAvailable())
            raw += socket.readAll();
        return raw;
    });
    QTRY_COMPARE_WITH_TIMEOUT(server->waitingConnections(), 1, 30000);
    QCOMPARE(server->activeConnections(), 2);
    const Reply file = get(port, QStringLiteral("/P/data.bin"));
    QCOMPARE(file.status, 200);
    QCOMPARE(file.body, thousandBytes());
    QCOMPARE(server->waitingConnections(), 1);
    page1.abort();
    QVERIFY(QTest::qWaitFor([&] { return request.isFinished(); }, 60000));
    const Reply listing = parse(request.result(), false);
    QCOMPARE(listing.status, 200);
    QVERIFY(listing.body.contains("page.html"));
    QVERIFY(server->activeConnections() <= 2);
    page2.abort();
    delete server;
}

void TestHttpServer::keepAliveFollowsTheVersion_data()
{
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<QByteArray>("connection");
    QTest::addColumn<bool>("kept");
    QTest::newRow("HTTP/1.1 without a Connection header stays open") << QByteArray("HTTP/1.1") << QByteArray() << true;
    QTest::newRow("HTTP/1.1 asking to close is closed") << QByteArray("HTTP/1.1") << QByteArray("close") << false;
    QTest::newRow("HTTP/1.1 asking for keep-alive stays open") << QByteArray("HTTP/1.1") << QByteArray("Keep-Alive") << true;
    QTest::newRow("HTTP/1.0 without a Connection header is closed") << QByteArray("HTTP/1.0") << QByteArray() << false;
    QTest::newRow("HTTP/1.0 asking for keep-alive stays open") << QByteArray("HTTP/1.0") << QByteArray("keep-alive") << true;
}

void TestHttpServer::keepAliveFollowsTheVersion()
{
    QFETCH(QByteArray, version);
    QFETCH(QByteArray, connection);
    QFETCH(bool, kept);
    QByteArray request = "GET /P/data.bin " + version + "\r\n" + hostHeader(m_port);
    if (!connection.isEmpty())
        request += "Connection: " + connection + "\r\n";
    request += "\r\n";
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), m_port);
    QVERIFY(socket.waitForConnected(30000));
    QByteArray raw;
    // The answer says what the server then does, and it does it: a kept connection
    // answers the next request, a closed one ends.
    for (int round = 0; round < (kept ? 3 : 1); ++round) {
        raw.clear();
        socket.write(request);
        QVERIFY(QTest::qWaitFor([&] {
            raw += socket.readAll();
            return raw.endsWith(thousandBytes()) || socket.state() != QAbstractSocket::ConnectedState;
        }, 30000));
        const Reply reply = parse(raw, false);
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.body, thousandBytes());
        QCOMPARE(reply.header(QStringLiteral("Connection")), kept ? QStringLiteral("keep-alive") : QStringLiteral("close"));
    }
    if (!kept)
        QTRY_COMPARE_WITH_TIMEOUT(socket.state(), QAbstractSocket::UnconnectedState, 30000);
}

void TestHttpServer::foreignHostsAreRefused_data()
{
    QTest::addColumn<QByteArray>("host");
    QTest::addColumn<int>("status");
    QTest::newRow("a name another site controls") << QByteArray("rebound.example:%1") << 403;
    QTest::newRow("a name without its port") << QByteArray("rebound.example") << 403;
    QTest::newRow("this address on another port") << QByteArray("127.0.0.1:1") << 403;
    QTest::newRow("localhost on a port that starts like its own") << QByteArray("localhost:%10") << 403;
    QTest::newRow("this address with a sign before its port") << QByteArray("127.0.0.1:+%1") << 403;
    QTest::newRow("no Host at all") << QByteArray() << 403;
    QTest::newRow("its address and port") << QByteArray("127.0.0.1:%1") << 200;
    QTest::newRow("localhost and its port") << QByteArray("LocalHost:%1") << 200;
    QTest::newRow("the IPv6 loopback and its port") << QByteArray("[::1]:%1") << 200;
}

void TestHttpServer::foreignHostsAreRefused()
{
    QFETCH(QByteArray, host);
    QFETCH(int, status);
    // A page whose own name was made to point at this machine reads nothing through it:
    // no listing of the served folders, no file, no handler.
    BcHttpServer *server = startServer();
    QVERIFY(server);
    QVERIFY(openProjectIn(server, m_dir.path()));
    server->setPrefix(QStringLiteral("P"), QFileInfo(m_dir.filePath(QStringLiteral("out"))).canonicalFilePath());
    server->addHandler(std::make_shared<TextHandler>(QStringLiteral("/hello"), "hello from a handler"));
    const quint16 port = server->serverPort();
    const QByteArray hostLine = host.isEmpty() ? QByteArray() : "Host: " + host.replace("%1", QByteArray::number(port)) + "\r\n";
    for (const QByteArray &path : {QByteArray("/"), QByteArray("/P/data.bin"), QByteArray("/hello")}) {
        const Reply reply = exchange(port, "GET " + path + " HTTP/1.1\r\n" + hostLine + "Connection: close\r\n\r\n");
        QCOMPARE(reply.status, status);
        if (status == 403) {
            QVERIFY(!reply.body.contains("/P/"));
            QVERIFY(!reply.body.contains(thousandBytes()));
            QVERIFY(!reply.body.contains("hello from a handler"));
        }
    }
    delete server;
}

void TestHttpServer::idleAndSlowClientsDoNotDelayARequest()
{
    // Far more clients than threads: some connected and silent, some stopped in the
    // middle of their headers, some kept alive after an answer. None of them holds a
    // thread, so a normal request is answered at once rather than after their limits.
    BcHttpServer *server = startServer();
    QVERIFY(server);
    server->shared().maxConnections = 4;
    server->shared().headerTimeoutMs = 600000;
    server->shared().idleTimeoutMs = 600000;
    server->shared().keepAliveGraceMs = 0;
    QVERIFY(openProjectIn(server, m_dir.path()));
    server->setPrefix(QStringLiteral("P"), QFileInfo(m_dir.filePath(QStringLiteral("out"))).canonicalFilePath());
    const quint16 port = server->serverPort();
    std::vector<std::unique_ptr<QTcpSocket>> clients;
    auto connectOne = [&] {
        clients.push_back(std::make_unique<QTcpSocket>());
        clients.back()->connectToHost(QStringLiteral("127.0.0.1"), port);
        return clients.back()->waitForConnected(30000);
    };
    for (int i = 0; i < 40; ++i)
        QVERIFY(connectOne());
    for (int i = 0; i < 20; ++i) {
        QVERIFY(connectOne());
        clients.back()->write("GET /P/data.bin HTTP/1.1\r\nHos");
    }
    for (int i = 0; i < 8; ++i) {
        clients.push_back(std::make_unique<QTcpSocket>());
        QVERIFY(answeredAndKept(*clients.back(), port));
    }
    QTRY_COMPARE_WITH_TIMEOUT(server->activeConnections(), 0, 30000);
    for (int round = 0; round < 3; ++round) {
        const Reply reply = get(port, QStringLiteral("/P/data.bin"));
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.body, thousandBytes());
    }
    for (const auto &client : clients)
        QCOMPARE(client->state(), QAbstractSocket::ConnectedState);
    delete server;
}

void TestHttpServer::idleKeptAliveConnectionsGoFirstWhenSlotsRunShort()
{
    BcHttpServer *server = startServer();
    QVERIFY(server);
    server->shared().maxOpenConnections = 3;
    server->shared().keepAliveGraceMs = 0;
    // The connection in the middle of its request waits for as long as the others take on
    // a busy machine: what is tried here is the order of the places, not the timeouts.
    server->shared().headerTimeoutMs = 10 * 60 * 1000;
    server->shared().idleTimeoutMs = 10 * 60 * 1000;
    QVERIFY(openProjectIn(server, m_dir.path()));
    server->setPrefix(QStringLiteral("P"), QFileInfo(m_dir.filePath(QStringLiteral("out"))).canonicalFilePath());
    const quint16 port = server->serverPort();
    // Answered, then waiting without a thread.
    auto served = [&](QTcpSocket &socket) {
        return answeredAndKept(socket, port) && QTest::qWaitFor([&] { return server->activeConnections() == 0; }, 30000);
    };
    // Every place taken: two kept-alive connections and one in the middle of its request.
    QTcpSocket kept1, kept2, reading, later1, later2;
    QVERIFY(served(kept1));
    // The loops tell older from newer by the millisecond.
    QTest::qWait(5);
    QVERIFY(served(kept2));
    reading.connectToHost(QStringLiteral("127.0.0.1"), port);
    QVERIFY(reading.waitForConnected(30000));
    reading.write("GET /P/data.bin HTTP/1.1\r\n");
    QVERIFY(reading.waitForBytesWritten(30000));
    // Newcomers take the places of the kept-alive ones, oldest first; the one in the
    // middle of its request keeps its place.
    QTest::qWait(5);
    QVERIFY(served(later1));
    QTRY_COMPARE_WITH_TIMEOUT(kept1.state(), QAbstractSocket::UnconnectedState, 30000);
    QCOMPARE(kept2.state(), QAbstractSocket::ConnectedState);
    QVERIFY(served(later2));
    QTRY_COMPARE_WITH_TIMEOUT(kept2.state(), QAbstractSocket::UnconnectedState, 30000);
    QCOMPARE(reading.state(), QAbstractSocket::ConnectedState);
    QCOMPARE(later1.state(), QAbstractSocket::ConnectedState);
    reading.write(hostHeader(port) + "Connection: close\r\n\r\n");
    QByteArray raw;
    QVERIFY(QTest::qWaitFor([&] {
        raw += reading.readAll();
        return reading.state() == QAbstractSocket::UnconnectedState || raw.endsWith(thousandBytes());
    }, 30000));
    QCOMPARE(parse(raw, false).status, 200);
    delete server;
}

void TestHttpServer::theRequestLogKeepsItsNewestLines()
{
    BcHttpRequestLog log(3);
    for (int i = 1; i <= 5; ++i)
        log.append(QString::number(i));
    QCOMPARE(log.take(), QStringList({QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")}));
    QVERIFY(log.take().isEmpty());
}

void TestHttpServer::keptAliveConnectionsAreAnsweredWithoutThreads()
{
    // Far more kept-alive clients than loops and threads, each asking again and again:
    // every answer comes, every connection stays, and no request takes a thread.
    BcHttpServer *server = startServer(2);
    QVERIFY(server);
    server->shared().maxConnections = 1;
    QVERIFY(openProjectIn(server, m_dir.path()));
    server->setPrefix(QStringLiteral("P"), QFileInfo(m_dir.filePath(QStringLiteral("out"))).canonicalFilePath());
    const quint16 port = server->serverPort();
    const QByteArray request = "GET /P/data.bin HTTP/1.1\r\n" + hostHeader(port) + "\r\n";
    const int clients = 150;
    const int rounds = 3;
    int answered = 0;
    int stillOpen = 0;
    QVERIFY(runAside([&] {
        std::vector<std::unique_ptr<QTcpSocket>> sockets;
        for (int i = 0; i < clients; ++i) {
            sockets.push_back(std::make_unique<QTcpSocket>());
            sockets.back()->connectToHost(QStringLiteral("127.0.0.1"), port);
            if (!sockets.back()->waitForConnected(30000))
                return;
        }
        for (int round = 0; round < rounds; ++round) {
            // Two requests at once on every connection, the second sent with the first.
            for (const auto &socket : sockets)
                socket->write(request + request);
            for (const auto &socket : sockets) {
                QByteArray raw;
                while (raw.count(thousandBytes()) < 2 && (socket->bytesAvailable() > 0 || socket->waitForReadyRead(30000)))
                    raw += socket->readAll();
                const Reply reply = parse(raw, false);
                if (reply.status == 200 && raw.count(thousandBytes()) == 2 && raw.count("HTTP/1.1 200 OK") == 2)
                    ++answered;
            }
        }
        for (const auto &socket : sockets)
            stillOpen += socket->state() == QAbstractSocket::ConnectedState ? 1 : 0;
    }, 120000));
    QCOMPARE(answered, clients * rounds);
    QCOMPARE(stillOpen, clients);
    QCOMPARE(server->activeConnections(), 0);
    QCOMPARE(server->waitingConnections(), 0);
    delete server;
}

void TestHttpServer::handlersThatNameTheirPathsLeaveTheRestToTheLoops_data()
{
    QTest::addColumn<bool>("named");
    QTest::newRow("a handler that names its paths") << true;
    QTest::newRow("a handler that may answer anything") << false;
}

void TestHttpServer::handlersThatNameTheirPathsLeaveTheRestToTheLoops()
{
    QFETCH(bool, named);
    // A live-reload page holds the only thread. A file is answered at once unless a
    // handler may want it: then the request waits for the thread to ask the handler.
    BcHttpServer *server = startServer();
    QVERIFY(server);
    server->shared().maxConnections = 1;
    QVERIFY(openProjectIn(server, m_dir.path()));
    server->setPrefix(QStringLiteral("P"), QFileInfo(m_dir.filePath(QStringLiteral("out"))).canonicalFilePath());
    if (named)
        server->addHandler(std::make_shared<NamedPathHandler>(QStringLiteral("/hello"), "hello from a handler"));
    else
        server->addHandler(std::make_shared<TextHandler>(QStringLiteral("/hello"), "hello from a handler"));
    const quint16 port = server->serverPort();
    QTcpSocket page;
    page.connectToHost(QStringLiteral("127.0.0.1"), port);
    QVERIFY(page.waitForConnected(30000));
    page.write("GET / HTTP/1.1\r\n" + hostHeader(port)
               + "Upgrade: websocket\r\nConnection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                 "Sec-WebSocket-Version: 13\r\n\r\n");
    QTRY_COMPARE_WITH_TIMEOUT(server->activeConnections(), 1, 30000);

    QFuture<QByteArray> file = QtConcurrent::run([port] {
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        socket.waitForConnected(30000);
        socket.write("GET /P/data.bin HTTP/1.1\r\n" + hostHeader(port) + "Connection: close\r\n\r\n");
        QByteArray raw;
        while (socket.waitForReadyRead(60000) || socket.bytesAvailable())
            raw += socket.readAll();
        return raw;
    });
    if (named) {
        QVERIFY(QTest::qWaitFor([&] { return file.isFinished(); }, 60000));
        QCOMPARE(server->activeConnections(), 1);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(server->waitingConnections(), 1, 30000);
        page.abort();
        QVERIFY(QTest::qWaitFor([&] { return file.isFinished(); }, 60000));
    }
    QCOMPARE(parse(file.result(), false).body, thousandBytes());
    page.abort();
    QTRY_COMPARE_WITH_TIMEOUT(server->activeConnections(), 0, 30000);
    QCOMPARE(get(port, QStringLiteral("/hello")).body, QByteArray("hello from a handler"));
    delete server;
}

void TestHttpServer::aSlowReaderDoesNotHoldUpItsLoop()
{
    // One loop: a client that stops reading a large answer leaves it waiting for its
    // socket, not for the loop; the others are answered meanwhile, and the large answer
    // arrives whole once its client reads again.
    BcHttpServer *server = startServer(1);
    QVERIFY(server);
    QTemporaryDir dir;
    QByteArray large(24 * 1024 * 1024, '\0');
    for (qsizetype i = 0; i < large.size(); ++i)
        large[i] = char((i * 7 + i / 4096) % 251);
    QVERIFY(writeFile(dir.filePath(QStringLiteral("large.bin")), large));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("small.bin")), thousandBytes()));
    QVERIFY(openProjectIn(server, dir.path()));
    server->setPrefix(QStringLiteral("S"), QFileInfo(dir.path()).canonicalFilePath());
    const quint16 port = server->serverPort();

    QTcpSocket slow;
    slow.setReadBufferSize(4096);
    slow.connectToHost(QStringLiteral("127.0.0.1"), port);
    QVERIFY(slow.waitForConnected(30000));
    slow.write("GET /S/large.bin HTTP/1.1\r\n" + hostHeader(port) + "\r\n");
    QByteArray received;
    QVERIFY(QTest::qWaitFor([&] {
        received += slow.read(4096);
        return received.contains("\r\n\r\n");
    }, 30000));
    for (int round = 0; round < 3; ++round) {
        const Reply reply = get(port, QStringLiteral("/S/small.bin"));
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.body, thousandBytes());
    }
    QVERIFY(received.size() < large.size());
    slow.setReadBufferSize(0);
    QVERIFY(QTest::qWaitFor([&] {
        received += slow.readAll();
        return received.size() >= large.size() + received.indexOf("\r\n\r\n") + 4
            || slow.state() != QAbstractSocket::ConnectedState;
    }, 120000));
    const Reply reply = parse(received, false);
    QCOMPARE(reply.status, 200);
    QVERIFY(reply.body == large);
    QCOMPARE(slow.state(), QAbstractSocket::ConnectedState);
    delete server;
}

void TestHttpServer::aServedFileThatChangesIsLookedUpAgain_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("written again in place, same size") << QStringLiteral("rewrite") << 200 << QByteArray("NEW-CONTENT!");
    QTest::newRow("replaced through a checked save") << QStringLiteral("save") << 200 << QByteArray("saved again, longer");
    QTest::newRow("deleted") << QStringLiteral("delete") << 404 << QByteArray();
    QTest::newRow("replaced by a link out of the folder") << QStringLiteral("link") << 403 << QByteArray();
    QTest::newRow("its folder replaced by a link out of the folder") << QStringLiteral("folder link") << 403 << QByteArray();
}

void TestHttpServer::aServedFileThatChangesIsLookedUpAgain()
{
    QFETCH(QString, change);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    // The serving loops remember the files they served; what changed on disk since is
    // served as it is now, and a link that leads out is refused as on the first request.
    QTemporaryDir dir;
    const QString served = dir.filePath(QStringLiteral("served"));
    const QString outside = dir.filePath(QStringLiteral("outside"));
    QVERIFY(writeFile(served + QStringLiteral("/tiles/t.bin"), "OLD-CONTENT!"));
    QVERIFY(writeFile(outside + QStringLiteral("/tiles/t.bin"), "outside, not served"));
    BcHttpServer *server = startServer(1);
    QVERIFY(server);
    QVERIFY(openProjectIn(server, dir.path()));
    server->setPrefix(QStringLiteral("S"), QFileInfo(served).canonicalFilePath());
    const quint16 port = server->serverPort();
    const Reply firstReply = get(port, QStringLiteral("/S/tiles/t.bin"));
    QCOMPARE(firstReply.body, QByteArray("OLD-CONTENT!"));
    // Answered again from what the loop remembers: the same headers, the connection's
    // own as the request asks.
    const Reply closing = get(port, QStringLiteral("/S/tiles/t.bin"), {QStringLiteral("Connection: close")});
    QCOMPARE(closing.body, QByteArray("OLD-CONTENT!"));
    QCOMPARE(closing.header(QStringLiteral("Connection")), QStringLiteral("close"));
    auto withoutConnection = [](QList<QPair<QString, QString>> headers) {
        headers.removeIf([](const QPair<QString, QString> &header) { return header.first == QLatin1String("Connection"); });
        return headers;
    };
    QCOMPARE(withoutConnection(closing.headers), withoutConnection(firstReply.headers));
    QCOMPARE(get(port, QStringLiteral("/S/tiles/t.bin")).headers, firstReply.headers);
    // Every other answer of the remembered file: its bytes only where they are the body.
    const Reply head = get(port, QStringLiteral("/S/tiles/t.bin"), {}, true);
    QCOMPARE(head.headers, firstReply.headers);
    QVERIFY(head.raw.endsWith("\r\n\r\n"));
    QCOMPARE(get(port, QStringLiteral("/S/tiles/t.bin"), {QStringLiteral("Range: bytes=4-6")}).body, QByteArray("CON"));
    const Reply beyond = get(port, QStringLiteral("/S/tiles/t.bin"), {QStringLiteral("Range: bytes=40-")});
    QCOMPARE(beyond.status, 416);
    QVERIFY(!beyond.raw.contains("OLD"));
    const Reply unchanged = get(port, QStringLiteral("/S/tiles/t.bin"),
                                {QStringLiteral("If-None-Match: ") + firstReply.header(QStringLiteral("ETag"))});
    QCOMPARE(unchanged.status, 304);
    QVERIFY(!unchanged.raw.contains("OLD"));

    const QString file = served + QStringLiteral("/tiles/t.bin");
    if (change == QLatin1String("rewrite")) {
        QFile same(file);
        QVERIFY(same.open(QIODevice::ReadWrite));
        QCOMPARE(same.write(body), body.size());
    } else if (change == QLatin1String("save")) {
        QSaveFile save(file);
        QVERIFY(save.open(QIODevice::WriteOnly));
        save.write(body);
        QVERIFY(save.commit());
    } else if (change == QLatin1String("delete")) {
        QVERIFY(QFile::remove(file));
    } else if (change == QLatin1String("link")) {
        QVERIFY(QFile::remove(file));
        QVERIFY(QFile::link(outside + QStringLiteral("/tiles/t.bin"), file));
    } else {
        QVERIFY(QDir(served + QStringLiteral("/tiles")).removeRecursively());
        QVERIFY(QFile::link(outside + QStringLiteral("/tiles"), served + QStringLiteral("/tiles")));
    }
    const Reply reply = get(port, QStringLiteral("/S/tiles/t.bin"));
    QCOMPARE(reply.status, status);
    if (status == 200)
        QCOMPARE(reply.body, body);
    else
        QVERIFY(!reply.body.contains("outside"));
    delete server;
}

void TestHttpServer::otherMachinesNeedTheToken()
{
    BcHttpServer *server = startServer();
    QVERIFY(server);
    server->shared().loopbackIsLocal = false;
    server->setAccessToken(QStringLiteral("t0ken"));
    QVERIFY(openProjectIn(server, m_dir.path()));
    server->setPrefix(QStringLiteral("P"), QFileInfo(m_dir.filePath(QStringLiteral("out"))).canonicalFilePath());
    server->setPrefix(QStringLiteral("doc"), QStringLiteral(":/resources"));
    server->addHandler(std::make_shared<TextHandler>(QStringLiteral("/hello"), "hello from a handler"));
    const quint16 port = server->serverPort();

    QCOMPARE(get(port, QStringLiteral("/P/data.bin")).status, 403);
    QCOMPARE(get(port, QStringLiteral("/P/data.bin?token=wrong")).status, 403);
    // A wrong token is refused as soon as the request line is in, before any header.
    QTcpSocket early;
    early.connectToHost(QStringLiteral("127.0.0.1"), port);
    QVERIFY(early.waitForConnected(30000));
    early.write("GET /P/data.bin?token=wrong HTTP/1.1\r\n");
    QByteArray refused;
    QVERIFY(QTest::qWaitFor([&] {
        refused += early.readAll();
        return early.state() == QAbstractSocket::UnconnectedState;
    }, 30000));
    QCOMPARE(parse(refused, false).status, 403);
    Reply reply = get(port, QStringLiteral("/P/data.bin?token=t0ken"));
    QCOMPARE(reply.status, 200);
    const QString cookie = reply.header(QStringLiteral("Set-Cookie"));
    QVERIFY(cookie.startsWith(QLatin1String("bcpreview=t0ken;")));
    QVERIFY(cookie.contains(QLatin1String("HttpOnly")));
    const QString sent = QStringLiteral("Cookie: ") + cookie.section(QLatin1Char(';'), 0, 0);
    QCOMPARE(get(port, QStringLiteral("/P/data.bin"), {sent}).status, 200);

    // No absolute path of this machine, no handler, no built-in folder; the QR code of the
    // index page carries the token.
    server->setShowQrCode(true);
    reply = get(port, QStringLiteral("/"), {sent});
    QVERIFY(reply.body.contains("<script src='/qrcode.min.js'></script>"));
    QVERIFY(reply.body.contains("window.location.pathname + '?token=t0ken'"));
    QVERIFY(!reply.body.contains(m_dir.path().toUtf8()));
    QVERIFY(!reply.body.contains("href=\"/doc/\""));
    reply = get(port, QStringLiteral("/P/"), {sent});
    QCOMPARE(reply.status, 200);
    QVERIFY(!reply.body.contains(m_dir.path().toUtf8()));
    QVERIFY(get(port, QStringLiteral("/hello"), {sent}).body != "hello from a handler");
    QCOMPARE(get(port, QStringLiteral("/doc/websocket_inject.js"), {sent}).status, 403);
    delete server;
}

TURNSCOPE_TEST(TestHttpServer);
#include "tst_httpserver.moc"
