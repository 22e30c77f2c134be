// Online help through the preview server: the redirect it answers and the one server window.
#include "app/bcapphelpredirect.h"
#include "app/bcapplication.h"
#include "common/bcappsettings.h"
#include "common/bcinfoicon.h"
#include "webserver/bcwebserverdialog.h"

#include "apptestsupport.h"
#include "testsupport/testsupport.h"

#include <QSettings>
#include <QtConcurrent>
#include <QTcpSocket>
#include <QtTest>

namespace {

// Whether the server ends a connection the client asked to keep once the answer is out.
bool closedAfterAnswer(quint16 port, const QByteArray &path)
{
    // Uses blocking calls, which need no event loop, so it can run on a worker thread while the
    // server answers on the test's thread.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(10000))
        return false;
    // Asks outright for the connection to be kept, so that an end to it can only be the server's
    // decision.
    socket.write("GET " + path + " HTTP/1.1\r\nHost: localhost:" + QByteArray::number(port)
                 + "\r\nConnection: keep-alive\r\n\r\n");
    // The server may have closed the connection by the time this returns. The state is checked
    // first below because waitForDisconnected() returns false on a socket that is already
    // unconnected.
    socket.waitForBytesWritten(10000);
    // Well within the server's idle timeout: a connection still open then was kept.
    return socket.state() == QAbstractSocket::UnconnectedState || socket.waitForDisconnected(20000);
}

} // namespace

class TestHelpRedirect : public QObject
{
    Q_OBJECT

private slots:
    void init() { QSettings().clear(); }

    void cleanup()
    {
        // Deleting null does nothing, so tests that open no server pass through here too.
        // infoIconsOpenTheDocumentation() relies on this, since it expects that no server window
        // exists.
        delete BcApplication::webServerDialog();
        QSettings().clear();
    }

    void targets_data()
    {
        // An empty target stands for a path that gets no redirect; targets() turns an invalid
        // address into an empty string to match.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("target");
        const QString m = QStringLiteral("https://turnscope.app");
        // Of the version 4.0.1a only the 4 reaches the address, while 4.1beta below leads to the
        // beta folder without any number.
        QTest::newRow("start page") << "/doc_redir/" << "4.0.1a" << QString(m + QLatin1String("/doc/turnscope/4/"));
        QTest::newRow("one page") << "/doc_redir/create-skin" << "4.0.1a" << QString(m + QLatin1String("/doc/turnscope/4/create-skin/"));
        QTest::newRow("two segments") << "/doc_redir/a/b" << "4.0.1a" << QString(m + QLatin1String("/doc/turnscope/4/a/b/"));
        QTest::newRow("empty segment dropped") << "/doc_redir//b" << "4.0.1a" << QString(m + QLatin1String("/doc/turnscope/4/b/"));
        QTest::newRow("beta build") << "/doc_redir/a" << "4.1beta" << QString(m + QLatin1String("/doc/turnscope/beta/a/"));
        // The question mark and the hash become %3F and %23. Left as they are, they would begin a
        // query or a fragment and cut the path short.
        QTest::newRow("segments percent-encoded") << "/doc_redir/a b/<x>'\"?#" << "4.0.1a"
                                                  << QString(m + QLatin1String("/doc/turnscope/4/a%20b/%3Cx%3E%27%22%3F%23/"));
        // The dots are dropped, not resolved: ../../etc gives 4/etc/ and does not climb out of the
        // version's folder.
        QTest::newRow("dot segments left out") << "/doc_redir/../../etc" << "4.0.1a" << QString(m + QLatin1String("/doc/turnscope/4/etc/"));
        QTest::newRow("without the slash") << "/doc_redir" << "4.0.1a" << QString();
        QTest::newRow("another path") << "/docs" << "4.0.1a" << QString();
        // A raw line break in the address would start a new header line in the answer, so such a
        // path gets no address instead of an encoded one.
        QTest::newRow("line break refused") << "/doc_redir/a\r\nSet-Cookie: x" << "4.0.1a" << QString();
    }

    void targets()
    {
        QFETCH(QString, path);
        QFETCH(QString, version);
        QFETCH(QString, target);
        const QUrl address = BcAppHelpRedirect::target(path, version);
        // Compares the encoded form, because toString() would decode some of the percent signs the
        // rows are about.
        QCOMPARE(address.isValid() ? QString::fromLatin1(address.toEncoded()) : QString(), target);
    }

    void anHttpDocumentationBaseStillLeavesOverHttps()
    {
        // The base ends with a slash here and has none in infoIconsOpenTheDocumentation_data(); in
        // both cases exactly one slash must stand before doc.
        QSettings().setValue(BcAppSettings::documentationBase.key(), QStringLiteral("http://docs.example.org/base/"));
        QCOMPARE(BcAppHelpRedirect::target(QStringLiteral("/doc_redir/a"), QStringLiteral("4")).toString(),
                 QStringLiteral("https://docs.example.org/base/doc/turnscope/4/a/"));
    }

    void redirectOnLoopback_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("location");
        QTest::newRow("two segments") << QByteArray("/doc_redir/a/b") << QByteArray("https://turnscope.app/doc/turnscope/4/a/b/");
        QTest::newRow("empty segment") << QByteArray("/doc_redir//b") << QByteArray("https://turnscope.app/doc/turnscope/4/b/");
        // The path arrives encoded and must leave encoded once. Encoding it again without decoding
        // would give %253Cb%253E.
        QTest::newRow("encoded markup") << QByteArray("/doc_redir/%3Cb%3E") << QByteArray("https://turnscope.app/doc/turnscope/4/%3Cb%3E/");
        QTest::newRow("without the slash") << QByteArray("/doc_redir") << QByteArray();
        QTest::newRow("another path") << QByteArray("/docs") << QByteArray();
    }

    void redirectOnLoopback()
    {
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, location);
        BcWebServerDialog *server = BcApplication::openWebServerDialog();
        QVERIFY(server);
        // The server accepts on this thread's event loop: ask from another thread.
        QFuture<QByteArray> asked = QtConcurrent::run(fetchFromLoopback, server->serverPort(), path);
        // Waiting this way keeps the event loop running. Calling result() straight away would
        // block the thread the server needs for its answer, and neither side would get any
        // further.
        QTRY_VERIFY_WITH_TIMEOUT(asked.isFinished(), 30000);
        const QByteArray answer = asked.result();
        // The blank line ends the head. Its four characters are the reason why the body starts at
        // end + 4.
        const int end = answer.indexOf("\r\n\r\n");
        QVERIFY(end > 0);
        const QByteArray head = answer.left(end);
        // For the other paths any answer but the redirect will do; the status they get is not
        // fixed here.
        if (location.isEmpty()) {
            QVERIFY(!head.startsWith("HTTP/1.1 307"));
            return;
        }
        QVERIFY(head.startsWith("HTTP/1.1 307 Temporary Redirect\r\n"));
        // The line breaks on both sides make this match the whole header line, so a longer address
        // would fail. As head stops before its last line break, Location cannot be the final
        // header either.
        QVERIFY(head.contains("\r\nLocation: " + location + "\r\n"));
        QVERIFY(head.contains("\r\nConnection: close"));
        QVERIFY(!head.toLower().contains("content-length"));
        // Compared to the last byte, with the encoded address both in the link and as its text.
        const QByteArray body = answer.mid(end + 4);
        QCOMPARE(body, "<html><body><pre>\n307 Temporary Redirect\n<a href='" + location + "'>" + location
                           + "</a>\n</pre></body></html>\n");
    }

    // The redirect announces no length and says "Connection: close": a browser that asked
    // to keep the connection must see it end, or it waits for the rest of the body.
    void redirectEndsAKeptConnection()
    {
        BcWebServerDialog *server = BcApplication::openWebServerDialog();
        QVERIFY(server);
        QFuture<bool> closed = QtConcurrent::run(closedAfterAnswer, server->serverPort(), QByteArray("/doc_redir/index"));
        // The 40 seconds equal the helper's own waits added up: 10 to connect, 10 to write and 20
        // for the end of the connection.
        QTRY_VERIFY_WITH_TIMEOUT(closed.isFinished(), 40000);
        QVERIFY(closed.result());
    }

    void oneServerWindowAndTheHelpAddress()
    {
        BcWebServerDialog *first = BcApplication::openWebServerDialog();
        // A second call must hand back the window that is already open, or the port in the help
        // addresses would no longer be a single one.
        QCOMPARE(BcApplication::openWebServerDialog(), first);
        QCOMPARE(BcWebServerDialog::existing(), first);

        // Has to exist before the help calls, as it collects the addresses they open.
        OpenedUrls opened;
        BcApplication::helpUrl(QStringLiteral("create-skin"), QString());
        // An empty page with an anchor leaves two slashes in a row. That is harmless because the
        // redirect drops empty segments, as the rows of targets_data() show.
        BcApplication::helpUrl(QString(), QStringLiteral("anchor"));
        QCOMPARE(opened.urls,
                 QList<QUrl>({QUrl(QStringLiteral("http://localhost:%1/doc_redir/create-skin").arg(first->serverPort())),
                              QUrl(QStringLiteral("http://localhost:%1/doc_redir//anchor").arg(first->serverPort()))}));
    }

    void infoIconsOpenTheDocumentation_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("anchor");
        QTest::addColumn<QString>("opened");
        // The anchor becomes one more path segment, not a fragment behind a hash.
        QTest::newRow("a page and its anchor on our site")
            << QString() << "project-setup" << "translation"
            << "https://turnscope.app/doc/turnscope/4/project-setup/translation/";
        QTest::newRow("the documentation address of the settings")
            << "https://docs.example.org/base" << "create-skin" << QString()
            << "https://docs.example.org/base/doc/turnscope/4/create-skin/";
    }

    // Info icons and the translation template's documentation link open their page
    // straight away once the application's handler is in place; no server is needed.
    void infoIconsOpenTheDocumentation()
    {
        QFETCH(QString, base);
        QFETCH(QString, page);
        QFETCH(QString, anchor);
        QFETCH(QString, opened);
        // Without a base the setting stays unset after init(), so the address falls back to the
        // default site.
        if (!base.isEmpty())
            QSettings().setValue(BcAppSettings::documentationBase.key(), base);
        OpenedUrls urls;
        BcAppHelpRedirect::installHelpHandler();
        BcInfoIcon::openHelp(page, anchor);
        // The handler is shared by the whole program. It is taken out before the comparisons,
        // because a failing one returns at once and would leave it in place for later tests.
        BcInfoIcon::setHelpHandler({});
        QCOMPARE(urls.urls, QList<QUrl>{QUrl(opened)});
        QVERIFY(!BcWebServerDialog::existing());
    }
};

TURNSCOPE_TEST(TestHelpRedirect);
#include "tst_helpredirect.moc"
