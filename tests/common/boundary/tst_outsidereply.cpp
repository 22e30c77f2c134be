#include "common/boundary/bcoutsidereply.h"
#include "testsupport/testsupport.h"

#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <algorithm>
#include <cstring>

namespace {

// A server whose every answer is a body that ends only when the client closes the
// connection, without a length or in chunks without end; it counts the bytes the
// connection took from it.
class EndlessReplyServer : public QObject
{
public:
    EndlessReplyServer()
    {
        server.listen(QHostAddress::LocalHost, 0);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = server.nextPendingConnection())
                serve(socket);
        });
    }

    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/reply").arg(server.serverPort())); }

    qint64 sent = 0;
    bool closed = false;
    bool chunked = false;

private:
    void serve(QTcpSocket *socket)
    {
        // Small kernel buffers on this side, so that what was sent is near what the
        // client's side took in.
        socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption, 64 * 1024);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            request += socket->readAll();
            if (answering || !request.contains("\r\n\r\n"))
                return;
            answering = true;
            socket->write(chunked ? "HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/plain\r\n"
                                    "Transfer-Encoding: chunked\r\n\r\n"
                                  : "HTTP/1.1 500 Internal Server Error\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n");
            pump(socket);
        });
        connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket](qint64 bytes) {
            sent += bytes;
            pump(socket);
        });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            closed = true;
            socket->deleteLater();
        });
        connect(socket, &QTcpSocket::errorOccurred, this, [this] { closed = true; });
    }

    void pump(QTcpSocket *socket)
    {
        if (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 256 * 1024)
            socket->write(chunked ? "10000\r\n" + QByteArray(64 * 1024, 'z') + "\r\n" : QByteArray(64 * 1024, 'z'));
    }

    QTcpServer server;
    QByteArray request;
    bool answering = false;
};

// A reply fed by the test a piece at a time; it notes the most the reader asked of it at
// once.
class PieceReply : public QNetworkReply
{
public:
    PieceReply()
    {
        setOpenMode(QIODevice::ReadOnly | QIODevice::Unbuffered);
        setFinished(false);
    }

    void feed(const QByteArray &piece)
    {
        pending += piece;
        emit readyRead();
    }

    void end()
    {
        setFinished(true);
        emit finished();
    }

    void abort() override {}
    qint64 bytesAvailable() const override { return pending.size() + QNetworkReply::bytesAvailable(); }

    qint64 mostAsked = 0;

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        mostAsked = std::max(mostAsked, maxSize);
        const qint64 n = std::min<qint64>(maxSize, pending.size());
        std::memcpy(data, pending.constData(), size_t(n));
        pending.remove(0, qsizetype(n));
        return n;
    }

private:
    QByteArray pending;
};

} // namespace

class TestOutsideReply : public QObject
{
    Q_OBJECT
private slots:
    void replyGivenUpIsNoLongerRead_data();
    void replyGivenUpIsNoLongerRead();
    void aReplyIsTakenAsItArrives_data();
    void aReplyIsTakenAsItArrives();
};

void TestOutsideReply::replyGivenUpIsNoLongerRead_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("post");
    QTest::addColumn<int>("overflow");
    QTest::addColumn<bool>("waitOnFinished");
    QTest::addColumn<bool>("chunked");
    QTest::newRow("an upload's reply from the publishing service")
        << int(BcOutsideKind::ServiceReply) << true << int(BcOutsideReply::Refuse) << false << false;
    QTest::newRow("a service call's reply") << int(BcOutsideKind::ServiceReply) << false << int(BcOutsideReply::Refuse) << false << false;
    QTest::newRow("a page whose start is kept") << int(BcOutsideKind::WebPage) << false << int(BcOutsideReply::KeepStart) << false << false;
    QTest::newRow("an upload's reply in endless chunks")
        << int(BcOutsideKind::ServiceReply) << true << int(BcOutsideReply::Refuse) << false << true;
    QTest::newRow("an upload's reply whose end opens a box")
        << int(BcOutsideKind::ServiceReply) << true << int(BcOutsideReply::Refuse) << true << false;
    QTest::newRow("an upload's reply in endless chunks whose end opens a box")
        << int(BcOutsideKind::ServiceReply) << true << int(BcOutsideReply::Refuse) << true << true;
    QTest::newRow("a page whose end opens a box")
        << int(BcOutsideKind::WebPage) << false << int(BcOutsideReply::KeepStart) << true << false;
    QTest::newRow("a page in endless chunks whose end opens a box")
        << int(BcOutsideKind::WebPage) << false << int(BcOutsideReply::KeepStart) << true << true;
}

// Found as an upload whose reply had no length and ended only when its connection did:
// after the program had given the upload up as too large, the last attempt was read on
// for gigabytes. A reply stopped at its limit is aborted with its connection, and the
// connection is closed even while whoever learns of the end waits on the user (an error
// box's own event loop, held open here until the server is done one way or the other).
void TestOutsideReply::replyGivenUpIsNoLongerRead()
{
    QFETCH(int, kind);
    QFETCH(bool, post);
    QFETCH(int, overflow);
    QFETCH(bool, waitOnFinished);
    QFETCH(bool, chunked);
    EndlessReplyServer server;
    server.chunked = chunked;
    QNetworkAccessManager network;
    QNetworkRequest request(server.url());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
    QNetworkReply *reply = post ? network.post(request, QByteArray("tile")) : network.get(request);
    BcOutsideReply::limit(reply, BcOutsideKind::Kind(kind), BcOutsideReply::Overflow(overflow));
    QSignalSpy finished(reply, &QNetworkReply::finished);
    const qint64 limit = BcOutsideKind::sizeLimit(BcOutsideKind::Kind(kind));
    const qint64 bound = TestSupport::stoppedReplyWireBound(limit);
    bool closedWhileWaiting = false;
    if (waitOnFinished) {
        connect(reply, &QNetworkReply::finished, this, [&] {
            // Held until the connection is closed, or read on far past its limit, or left
            // open with nothing read (a reply ignored but not closed holds its peer).
            QEventLoop box;
            QTimer poll;
            QDeadlineTimer patience(30000);
            connect(&poll, &QTimer::timeout, &box, [&] {
                if (server.closed || server.sent > 4 * bound || patience.hasExpired())
                    box.quit();
            });
            poll.start(20);
            box.exec();
            closedWhileWaiting = server.closed;
        });
    }
    QTRY_VERIFY_WITH_TIMEOUT(server.closed || server.sent > 4 * bound, 30000);
    QVERIFY2(server.closed, qPrintable(QStringLiteral("%1 bytes sent, still reading").arg(server.sent)));
    QVERIFY2(server.sent <= bound, qPrintable(QString::number(server.sent)));
    QTRY_COMPARE(finished.size(), 1);
    QVERIFY(closedWhileWaiting == waitOnFinished);
    QVERIFY(BcOutsideReply::tooLarge(reply));
    bool complete = true;
    QCOMPARE(BcOutsideReply::body(reply, &complete).size(), limit);
    QVERIFY(!complete);
    delete reply;
}

void TestOutsideReply::aReplyIsTakenAsItArrives_data()
{
    QTest::addColumn<int>("kind");
    for (int kind = 0; kind < BcOutsideKind::kindCount; ++kind)
        QTest::newRow(qPrintable(BcOutsideKind::kindName(BcOutsideKind::Kind(kind)))) << kind;
}

// Each piece of a body is taken as it arrives: a reader that asks for its whole limit at
// every piece makes a buffer of the limit's size each time (megabytes for a few bytes).
void TestOutsideReply::aReplyIsTakenAsItArrives()
{
    QFETCH(int, kind);
    PieceReply reply;
    BcOutsideReply::limit(&reply, BcOutsideKind::Kind(kind));
    QByteArray sent;
    for (const int size : {1, 1000, 4096, 70001}) {
        const QByteArray piece(size, char('a' + sent.size() % 26));
        if (sent.size() + piece.size() > BcOutsideKind::sizeLimit(BcOutsideKind::Kind(kind)))
            break;
        reply.feed(piece);
        sent += piece;
        QVERIFY2(reply.mostAsked <= piece.size(), qPrintable(QStringLiteral("asked for %1 bytes of %2").arg(reply.mostAsked).arg(size)));
    }
    reply.end();
    bool complete = false;
    QCOMPARE(BcOutsideReply::body(&reply, &complete), sent);
    QVERIFY(complete);
}

TURNSCOPE_TEST(TestOutsideReply);

#include "tst_outsidereply.moc"
