#include "common/boundary/bcoutsidereply.h"
#include "testsupport/testsupport.h"

#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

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

} // namespace

class TestOutsideReply : public QObject
{
    Q_OBJECT
private slots:
    void replyGivenUpIsNoLongerRead_data();
    void replyGivenUpIsNoLongerRead();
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

TURNSCOPE_TEST(TestOutsideReply);

#include "tst_outsidereply.moc"
