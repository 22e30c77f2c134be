// Live reload over WebSocket: the handshake, frames from a page, registration and pushes.
#include "testsupport/testsupport.h"
#include "webserver/bchttpserver.h"
#include "webservertest.h"

#include <QSignalSpy>
#include <QTcpSocket>
#include <QWebSocket>
#include <QtTest>

using namespace WebServerTest;

namespace {

// Builds one client frame with the FIN bit set: opcode byte, length byte, four mask bytes, then
// the payload XORed with the mask in turn. The length shares its byte with the mask flag and 126
// and 127 announce longer length fields, so a payload may hold at most 125 bytes. masked(9, "abc")
// gives 89 83, 0a 0b 0c 0d, 6b 69 6f.
QByteArray masked(int opcode, const QByteArray &payload)
{
    QByteArray frame;
    frame.append(char(0x80 | opcode));
    frame.append(char(0x80 | payload.size()));
    const QByteArray mask("\x0a\x0b\x0c\x0d", 4);
    frame.append(mask);
    for (int i = 0; i < payload.size(); ++i)
        frame.append(char(payload.at(i) ^ mask.at(i % 4)));
    return frame;
}

// A raw connection on this thread: the server's accept runs while the test waits.
struct RawClient
{
    QTcpSocket socket;
    // Everything read since the connection opened or the last clear(); the wait methods append to
    // it and take nothing out.
    QByteArray received;

    // Sends the upgrade request and returns once the blank line after the response header is in. A
    // refusal ends its header the same way, so true does not mean the upgrade succeeded; callers
    // check the status. hostLine comes without a line end, while each header line in extra must
    // bring its own.
    bool open(quint16 port, const QByteArray &hostLine, const QByteArray &extra = QByteArray())
    {
        socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        if (!QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }, 30000))
            return false;
        socket.write("GET / HTTP/1.1\r\n" + hostLine + "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                     "Sec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\nSec-WebSocket-Version: 13\r\n"
                     + extra + "\r\n");
        return waitFor("\r\n\r\n");
    }
    // Searches all of received, not just the new bytes, so an earlier match satisfies it at once.
    // Clear received first when the answer to a particular write matters.
    bool waitFor(const QByteArray &bytes)
    {
        return QTest::qWaitFor([&] {
            received += socket.readAll();
            return received.contains(bytes);
        }, 30000);
    }
    bool waitForClose()
    {
        return QTest::qWaitFor([&] {
            // Reading comes before the state check, so bytes that arrived together with the
            // disconnect are still kept for the caller.
            received += socket.readAll();
            return socket.state() == QAbstractSocket::UnconnectedState;
        }, 30000);
    }
};

QByteArray hostLine(quint16 port)
{
    return "Host: 127.0.0.1:" + QByteArray::number(port);
}

} // namespace

class TestWebSocket : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void answersTheSampleHandshakeOfTheStandard();
    void refusesForeignHostsAndOrigins_data();
    void refusesForeignHostsAndOrigins();
    void theStandardPortMayGoUnnamed_data();
    void theStandardPortMayGoUnnamed();
    void decodesEveryFrameOfOneWrite();
    void answersPingsAndClosesOnOversizedFrames();
    void pushesReachThePagesOfTheirPrefixOnly();

private:
    // Owned by the fixture: init() makes a new one for every test function and every data row, so
    // no registration carries over to the next.
    BcHttpServer *m_server = nullptr;
};

void TestWebSocket::init()
{
    m_server = startServer();
    QVERIFY(m_server);
}

void TestWebSocket::cleanup()
{
    delete m_server;
    m_server = nullptr;
}

void TestWebSocket::answersTheSampleHandshakeOfTheStandard()
{
    RawClient client;
    QVERIFY(client.open(m_server->serverPort(), hostLine(m_server->serverPort())));
    const Reply reply = parse(client.received, true);
    QCOMPARE(reply.statusLine, QStringLiteral("HTTP/1.1 101 Switching Protocols"));
    // This value follows from the fixed key that RawClient::open() sends: the Base64 of the SHA-1
    // over the key and the protocol's GUID. Changing the key there means changing it here.
    QCOMPARE(reply.header(QStringLiteral("Sec-WebSocket-Accept")), QStringLiteral("s3pPLMBiTxaQ9kYGzzhZRbK+xOo="));
    QCOMPARE(reply.header(QStringLiteral("Upgrade")), QStringLiteral("websocket"));
    // A 101 response has no body; what follows the blank line is already WebSocket frames.
    QVERIFY(!reply.headerNames().contains(QStringLiteral("Content-Length")));
}

void TestWebSocket::refusesForeignHostsAndOrigins_data()
{
    QTest::addColumn<QByteArray>("host");
    QTest::addColumn<QByteArray>("origin");
    QTest::addColumn<int>("status");
    QTest::newRow("own host, no origin") << QByteArray("127.0.0.1") << QByteArray() << 101;
    // %1 stands for the port, which is known only once the server runs; the test fills it in.
    QTest::newRow("localhost with its own origin") << QByteArray("localhost") << QByteArray("http://localhost:%1") << 101;
    QTest::newRow("a name another site controls") << QByteArray("rebound.example") << QByteArray() << 403;
    QTest::newRow("a page of another site") << QByteArray("127.0.0.1") << QByteArray("http://evil.example") << 403;
    // The port is part of an origin, so the same host on port 1 still counts as foreign.
    QTest::newRow("own host on another port") << QByteArray("127.0.0.1") << QByteArray("http://127.0.0.1:1") << 403;
}

void TestWebSocket::refusesForeignHostsAndOrigins()
{
    QFETCH(QByteArray, host);
    QFETCH(QByteArray, origin);
    QFETCH(int, status);
    const QByteArray port = QByteArray::number(m_server->serverPort());
    RawClient client;
    // An empty origin leaves the header out altogether instead of sending it without a value.
    QVERIFY(client.open(m_server->serverPort(), "Host: " + host + ':' + port,
                        origin.isEmpty() ? QByteArray() : "Origin: " + origin.replace("%1", port) + "\r\n"));
    QCOMPARE(parse(client.received, true).status, status);
}

void TestWebSocket::theStandardPortMayGoUnnamed_data()
{
    QTest::addColumn<QByteArray>("host");
    QTest::addColumn<QByteArray>("origin");
    QTest::addColumn<int>("status");
    QTest::newRow("host without port, no origin") << QByteArray("localhost") << QByteArray() << 101;
    QTest::newRow("host and origin without port") << QByteArray("localhost") << QByteArray("http://localhost") << 101;
    QTest::newRow("port named in both") << QByteArray("127.0.0.1:80") << QByteArray("http://127.0.0.1:80") << 101;
    QTest::newRow("an origin on another port") << QByteArray("localhost") << QByteArray("http://localhost:8080") << 403;
}

void TestWebSocket::theStandardPortMayGoUnnamed()
{
    QFETCH(QByteArray, host);
    QFETCH(QByteArray, origin);
    QFETCH(int, status);
    // Browsers leave the port out of Host and Origin when it is the scheme's own.
    BcHttpServer server;
    // Many systems reserve low ports for privileged users, and another program may hold this one,
    // so failing to listen skips the row instead of failing it.
    if (!server.listen(QHostAddress::LocalHost, 80))
        QSKIP("port 80 cannot be taken here");
    RawClient client;
    QVERIFY(client.open(80, "Host: " + host, origin.isEmpty() ? QByteArray() : "Origin: " + origin + "\r\n"));
    QCOMPARE(parse(client.received, true).status, status);
}

void TestWebSocket::decodesEveryFrameOfOneWrite()
{
    RawClient client;
    QVERIFY(client.open(m_server->serverPort(), hostLine(m_server->serverPort())));
    // The three frames go out in one write and can reach the server in a single read. "two" gets
    // registered only if decoding carries on past the first frame and the text that isn't JSON
    // leaves the connection usable.
    client.socket.write(masked(1, R"({"action":"register","folder":"one"})") + masked(1, "not json")
                        + masked(1, R"({"action":"register","folder":"two"})"));
    // Both prefixes must be open at the same moment, so a second registration on a socket has to
    // add to the first, not replace it.
    QTRY_VERIFY_WITH_TIMEOUT(m_server->wsIsPrefixOpen(QStringLiteral("one")) && m_server->wsIsPrefixOpen(QStringLiteral("two")),
                             30000);
    // Guards against a lookup that answers true for any prefix.
    QVERIFY(!m_server->wsIsPrefixOpen(QStringLiteral("three")));
}

void TestWebSocket::answersPingsAndClosesOnOversizedFrames()
{
    RawClient client;
    QVERIFY(client.open(m_server->serverPort(), hostLine(m_server->serverPort())));
    // Drops the handshake response, so that the waits below look only at frames.
    client.received.clear();
    client.socket.write(masked(9, "abc"));
    // 8a is FIN plus opcode 10, a pong, which must echo the ping's payload; server frames carry no
    // mask. The literal is split because a, b and c are hex digits and would otherwise be read as
    // part of the \x03 escape.
    QVERIFY(client.waitFor(QByteArray("\x8a\x03" "abc", 5)));
    // A frame that announces 2 MiB: the server closes with "message too big".
    client.socket.write(QByteArray("\x81\xFF\x00\x00\x00\x00\x00\x20\x00\x00", 10));
    // Only the ten header bytes were sent: FF is the mask flag plus 127, which calls for a 64-bit
    // length, here 0x200000. The server therefore has to decide from the announced length, without
    // waiting for mask or payload.
    QVERIFY(client.waitForClose());
    // 88 is a close frame, 02 its payload length, and 03 F1 the status code in network byte order:
    // 3 * 256 + 241 = 1009.
    QVERIFY(client.received.contains(QByteArray("\x88\x02\x03\xF1", 4)));
}

void TestWebSocket::pushesReachThePagesOfTheirPrefixOnly()
{
    const QString address = QStringLiteral("ws://127.0.0.1:%1/").arg(m_server->serverPort());
    // This page names the server's own address as its origin, while pageB is given none; both must
    // be let in.
    QWebSocket pageA(QStringLiteral("http://127.0.0.1:%1").arg(m_server->serverPort()));
    QWebSocket pageB;
    QSignalSpy messagesA(&pageA, &QWebSocket::textMessageReceived);
    QSignalSpy messagesB(&pageB, &QWebSocket::textMessageReceived);
    pageA.open(QUrl(address));
    pageB.open(QUrl(address));
    QTRY_COMPARE_WITH_TIMEOUT(pageA.state(), QAbstractSocket::ConnectedState, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(pageB.state(), QAbstractSocket::ConnectedState, 30000);
    pageA.sendTextMessage(QStringLiteral(R"({"action":"register","folder":"A"})"));
    pageB.sendTextMessage(QStringLiteral(R"({"action":"register","folder":"B"})"));
    // Registrations arrive asynchronously. Without this wait a push could run before its page is
    // known and return 0.
    QTRY_VERIFY_WITH_TIMEOUT(m_server->wsIsPrefixOpen(QStringLiteral("A")) && m_server->wsIsPrefixOpen(QStringLiteral("B")),
                             30000);

    // The return value counts the pages the push went to, here the single one registered for the
    // prefix.
    QCOMPARE(m_server->wsSendTextMessage(QStringLiteral("A"), QStringLiteral("to A")), 1);
    QTRY_COMPARE_WITH_TIMEOUT(messagesA.size(), 1, 30000);
    QCOMPARE(messagesA.first().first().toString(), QStringLiteral("to A"));
    QCOMPARE(m_server->wsSendTextMessage(QStringLiteral("B"), QStringLiteral("to B")), 1);
    QTRY_COMPARE_WITH_TIMEOUT(messagesB.size(), 1, 30000);
    QCOMPARE(messagesB.first().first().toString(), QStringLiteral("to B"));
    // Checked after B's message has come in, since the event loop has run by then and a stray copy
    // for A could have shown up in the spy.
    QCOMPARE(messagesA.size(), 1);
    QCOMPARE(m_server->wsSendTextMessage(QStringLiteral("C"), QStringLiteral("nobody")), 0);

    pageA.close();
    // A closed page must lose its registration, or the prefix would go on being reported as open
    // with nobody listening.
    QTRY_VERIFY_WITH_TIMEOUT(!m_server->wsIsPrefixOpen(QStringLiteral("A")), 30000);
}

TURNSCOPE_TEST(TestWebSocket);
#include "tst_websocket.moc"
