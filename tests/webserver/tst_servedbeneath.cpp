// A served folder's files are opened beneath the folder's descriptor and sent from the
// descriptor that was checked: a file exchanged with a link to a secret while it is asked
// for never answers the secret, and no link below the folder is followed, whether it
// stands for a file, a folder on the way, a package or an entry of a listing.
#include "testsupport/testsupport.h"
#include "webservertest.h"

#include "common/boundary/bcbeneathfolder.h"
#include "common/boundary/bcexportrecord.h"
#include "testsupport/testsupport.h"
#include "webserver/bchttpserver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <atomic>
#include <memory>
#include <thread>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace WebServerTest;

namespace {

// Switches the look-ups to the walk for as long as it lives.
struct ServedWalk
{
    explicit ServedWalk(bool walk) { BcBeneathFolder::setWalkOnly(walk); }
    ~ServedWalk() { BcBeneathFolder::setWalkOnly(false); }
};

bool writeServedPackage(const QString &path, const QByteArray &member)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(QStringLiteral("member.txt"))) || file.write(member) != member.size())
        return false;
    file.close();
    zip.close();
    return zip.getZipError() == ZIP_OK;
}

// Asks for path count times on one kept connection (a new one whenever the server closes
// it), no longer than the limit; the answers' statuses and bodies, one per request.
QList<Reply> askRepeatedly(quint16 port, const QString &path, int count, int limitMs)
{
    QList<Reply> replies;
    runAside([&] {
        const QByteArray request = "GET " + path.toUtf8() + " HTTP/1.1\r\n" + hostHeader(port) + "\r\n";
        QElapsedTimer clock;
        clock.start();
        QTcpSocket socket;
        QByteArray raw;
        while (replies.size() < count && clock.elapsed() < limitMs) {
            if (socket.state() != QAbstractSocket::ConnectedState) {
                socket.abort();
                raw.clear();
                socket.connectToHost(QStringLiteral("127.0.0.1"), port);
                if (!socket.waitForConnected(5000))
                    return;
            }
            socket.write(request);
            for (;;) {
                const qsizetype end = raw.indexOf("\r\n\r\n");
                if (end >= 0) {
                    const qsizetype length = parse(raw.left(end + 4), true).header(QStringLiteral("Content-Length")).toLongLong();
                    if (raw.size() >= end + 4 + length) {
                        replies << parse(raw.left(end + 4 + length), false);
                        raw.remove(0, end + 4 + length);
                        break;
                    }
                }
                if (!socket.waitForReadyRead(5000) && socket.bytesAvailable() == 0)
                    return;
                raw += socket.readAll();
            }
        }
    }, limitMs + 30000);
    return replies;
}

} // namespace

class TestServedBeneath : public QObject
{
    Q_OBJECT

private slots:
    void aFileExchangedWithALinkNeverAnswersTheSecret_data();
    void aFileExchangedWithALinkNeverAnswersTheSecret();
    void noLinkBelowTheFolderIsFollowed_data();
    void noLinkBelowTheFolderIsFollowed();
    void aListingLeavesLinksOut();
    void aFolderPutInThePlaceOfTheServedOneIsNotServed();
    void aFolderSwappedInForAMomentLendsItsRecordToNothing_data();
    void aFolderSwappedInForAMomentLendsItsRecordToNothing();
};

void TestServedBeneath::aFileExchangedWithALinkNeverAnswersTheSecret_data()
{
    QTest::addColumn<bool>("walk");
    QTest::newRow("the kernel resolving") << false;
    QTest::newRow("the walk resolving") << true;
}

void TestServedBeneath::aFileExchangedWithALinkNeverAnswersTheSecret()
{
    QFETCH(bool, walk);
    const ServedWalk way(walk);
    QTemporaryDir dir;
    const QString served = dir.filePath(QStringLiteral("out"));
    QVERIFY(writeFile(served + QStringLiteral("/object.xml"), "<public/>"));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("private/secret.txt")), "SECRET"));
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("private/secret.txt")), served + QStringLiteral("/swap")));
    BcHttpServer *server = startServer();
    QVERIFY(server);
    QVERIFY(openProjectIn(server, dir.path()));
    QVERIFY(server->setPrefix(QStringLiteral("S"), QFileInfo(served).canonicalFilePath()));

    // The file and the link change places again and again, each exchange one step.
    const int folder = ::open(QFile::encodeName(served).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QVERIFY(folder >= 0);
    std::atomic<bool> stop{false};
    std::atomic<long> exchanges{0};
    std::thread exchanger([&] {
        for (long i = 0; i < 100000000 && !stop.load(); ++i) {
            if (::renameat2(folder, "object.xml", folder, "swap", RENAME_EXCHANGE) == 0)
                ++exchanges;
        }
    });
    const QList<Reply> replies = askRepeatedly(server->serverPort(), QStringLiteral("/S/object.xml"), 2000, 60000);
    stop = true;
    exchanger.join();
    ::close(folder);
    delete server;

    int page = 0;
    int secret = 0;
    for (const Reply &reply : replies) {
        page += reply.status == 200 && reply.body == "<public/>";
        secret += reply.raw.contains("SECRET");
    }
    QCOMPARE(replies.size(), 2000);
    QVERIFY(exchanges.load() > 0);
    QCOMPARE(secret, 0);
    // The file is answered whenever it stood in its own place.
    QVERIFY(page > 0);
}

void TestServedBeneath::noLinkBelowTheFolderIsFollowed_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("walk");
    for (const bool walk : {false, true}) {
        const QString way = walk ? QStringLiteral(", the walk resolving") : QStringLiteral(", the kernel resolving");
        QTest::newRow(qPrintable(QStringLiteral("a link to a file inside") + way)) << "/S/again.xml" << 403 << walk;
        QTest::newRow(qPrintable(QStringLiteral("a folder on the way that is a link inside") + way)) << "/S/side/tile.jpg" << 403 << walk;
        QTest::newRow(qPrintable(QStringLiteral("a folder listed through a link") + way)) << "/S/side/" << 403 << walk;
        QTest::newRow(qPrintable(QStringLiteral("a FIFO, refused without waiting") + way)) << "/S/fifo" << 403 << walk;
        QTest::newRow(qPrintable(QStringLiteral("a file of the folder") + way)) << "/S/tiles/tile.jpg" << 200 << walk;
        // The prefix held the package it was registered with, which its name no longer
        // leads to: it is served no more.
        QTest::newRow(qPrintable(QStringLiteral("a package replaced by a link to another") + way)) << "/K/member.txt" << 403 << walk;
    }
}

void TestServedBeneath::noLinkBelowTheFolderIsFollowed()
{
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(bool, walk);
    const ServedWalk way(walk);
    QTemporaryDir dir;
    const QString served = dir.filePath(QStringLiteral("out"));
    QVERIFY(writeFile(served + QStringLiteral("/object.xml"), "<public/>"));
    QVERIFY(writeFile(served + QStringLiteral("/tiles/tile.jpg"), "tile"));
    QVERIFY(QFile::link(served + QStringLiteral("/object.xml"), served + QStringLiteral("/again.xml")));
    QVERIFY(QFile::link(served + QStringLiteral("/tiles"), served + QStringLiteral("/side")));
    QVERIFY(::mkfifo(QFile::encodeName(served + QStringLiteral("/fifo")).constData(), 0600) == 0);
    const QString package = dir.filePath(QStringLiteral("movie.bcpkg"));
    QVERIFY(writeServedPackage(package, "registered"));
    QVERIFY(writeServedPackage(dir.filePath(QStringLiteral("other.bcpkg")), "another package"));
    BcHttpServer *server = startServer();
    QVERIFY(server);
    QVERIFY(openProjectIn(server, dir.path()));
    QVERIFY(server->setPrefix(QStringLiteral("S"), QFileInfo(served).canonicalFilePath()));
    QVERIFY(server->setPackage(QStringLiteral("K"), QFileInfo(package).canonicalFilePath()));
    QCOMPARE(get(server->serverPort(), QStringLiteral("/K/member.txt")).body, QByteArray("registered"));
    // Once registered, the package's place is taken by a link to another package.
    QVERIFY(QFile::remove(package));
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("other.bcpkg")), package));

    const Reply reply = get(server->serverPort(), path);
    delete server;
    QCOMPARE(reply.status, status);
    QVERIFY(!reply.body.contains("another package"));
    if (status == 200)
        QCOMPARE(reply.body, QByteArray("tile"));
}

void TestServedBeneath::aListingLeavesLinksOut()
{
    QTemporaryDir dir;
    const QString served = dir.filePath(QStringLiteral("out"));
    QVERIFY(writeFile(served + QStringLiteral("/index.html"), "<html></html>"));
    QVERIFY(writeFile(served + QStringLiteral("/tiles/tile.jpg"), "tile"));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("private/taxes.html")), "taxes"));
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("private")), served + QStringLiteral("/elsewhere")));
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("private/taxes.html")), served + QStringLiteral("/taxes.html")));
    BcHttpServer *server = startServer();
    QVERIFY(server);
    QVERIFY(openProjectIn(server, dir.path()));
    QVERIFY(server->setPrefix(QStringLiteral("S"), QFileInfo(served).canonicalFilePath()));
    const Reply reply = get(server->serverPort(), QStringLiteral("/S/"));
    delete server;
    QCOMPARE(reply.status, 200);
    QVERIFY(reply.body.contains("index.html"));
    QVERIFY(reply.body.contains("tiles"));
    QVERIFY2(!reply.body.contains("elsewhere") && !reply.body.contains("taxes"), reply.body.constData());
}

// A new folder that takes the served one's place (the old one renamed in whole) is not
// what the prefix serves: the prefix ends, and stays ended once that folder is gone too.
void TestServedBeneath::aFolderPutInThePlaceOfTheServedOneIsNotServed()
{
    QTemporaryDir dir;
    const QString served = dir.filePath(QStringLiteral("out"));
    QVERIFY(writeFile(served + QStringLiteral("/tile.jpg"), "first output"));
    BcHttpServer *server = startServer(1);
    QVERIFY(server);
    QVERIFY(openProjectIn(server, dir.path()));
    server->setPrefix(QStringLiteral("P"), QFileInfo(served).canonicalFilePath());
    const quint16 port = server->serverPort();
    // One serving loop: every request meets the folder it kept open.
    QList<Reply> replies{get(port, QStringLiteral("/P/tile.jpg"))};
    QVERIFY(QDir().rename(served, dir.filePath(QStringLiteral("old"))));
    QVERIFY(writeFile(served + QStringLiteral("/tile.jpg"), "second output"));
    replies << get(port, QStringLiteral("/P/tile.jpg"));
    QVERIFY(QDir(served).removeRecursively());
    replies << get(port, QStringLiteral("/P/tile.jpg"));
    delete server;
    QCOMPARE(replies.size(), 3);
    QCOMPARE(replies.at(0).body, QByteArray("first output"));
    QCOMPARE(replies.at(1).status, 403);
    QVERIFY(!replies.at(1).body.contains("second output"));
    QCOMPARE(replies.at(2).status, 403);
}

void TestServedBeneath::aFolderSwappedInForAMomentLendsItsRecordToNothing_data()
{
    QTest::addColumn<QString>("asked");
    QTest::addColumn<bool>("paced");
    QTest::newRow("an unlisted file, on a serving loop") << "private.txt" << false;
    QTest::newRow("an unlisted file, on a connection thread") << "private.txt" << true;
    QTest::newRow("an unlisted file in a folder with its own record") << "media/private.txt" << false;
    QTest::newRow("the listing of the folder") << "" << true;
}

// An output folder served for what its record lists, and another folder, with a sound
// record of its own that lists more, exchanged with it again and again in one step: none of
// the output's unlisted files is ever answered or listed, however many times it is
// registered meanwhile.
void TestServedBeneath::aFolderSwappedInForAMomentLendsItsRecordToNothing()
{
    QFETCH(QString, asked);
    QFETCH(bool, paced);
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out"));
    const QString swap = dir.filePath(QStringLiteral("swap"));
    const QByteArray secret = "UNLISTED-OF-THE-OUTPUT";
    // The other folder is made under the output's name, so that its records are sealed
    // for that name, then moved aside.
    for (const char *name : {"index.html", "private.txt", "swapped-in.txt", "media/clip.mp4", "media/private.txt"})
        QVERIFY(writeFile(out + QLatin1Char('/') + QLatin1String(name), "listed"));
    QVERIFY(writeExportRecord(out, {QStringLiteral("index.html"), QStringLiteral("private.txt"), QStringLiteral("swapped-in.txt")}));
    QVERIFY(writeExportRecord(out + QStringLiteral("/media"), {QStringLiteral("clip.mp4"), QStringLiteral("private.txt")}));
    QVERIFY(QDir().rename(out, swap));
    for (const char *name : {"index.html", "media/clip.mp4"})
        QVERIFY(writeFile(out + QLatin1Char('/') + QLatin1String(name), "page"));
    for (const char *name : {"private.txt", "media/private.txt"})
        QVERIFY(writeFile(out + QLatin1Char('/') + QLatin1String(name), secret));
    QVERIFY(writeExportRecord(out, {QStringLiteral("index.html")}));
    QVERIFY(writeExportRecord(out + QStringLiteral("/media"), {QStringLiteral("clip.mp4")}));
    const QString real = QFileInfo(out).canonicalFilePath();
    // No project is open: both are served only for what their records list.
    std::unique_ptr<BcHttpServer> server(startServer());
    QVERIFY(server);
    server->setSpeedLimit(paced ? 1000000 : 0);
    const quint16 port = server->serverPort();

    const QByteArray outName = QFile::encodeName(out);
    const QByteArray swapName = QFile::encodeName(swap);
    std::atomic<bool> stop{false};
    std::atomic<long> exchanges{0};
    std::thread exchanger([&] {
        for (long i = 0; i < 20000000 && !stop.load(); ++i) {
            if (::renameat2(AT_FDCWD, outName.constData(), AT_FDCWD, swapName.constData(), RENAME_EXCHANGE) == 0)
                ++exchanges;
        }
    });
    int registered = 0;
    int leaked = 0;
    QString leak;
    // A registration holds only while the swapper leaves the folder under its name, which
    // on a busy machine it may do seldom: rounds go on, to a bound, until enough held.
    for (int round = 0; round < 5000 && registered < 100; ++round) {
        const QString prefix = QStringLiteral("R%1").arg(round);
        if (!server->setPrefix(prefix, real))
            continue;
        ++registered;
        // Asked until the prefix ends (its name led elsewhere at a request) or a few times.
        for (const Reply &reply : askRepeatedly(port, QLatin1Char('/') + prefix + QLatin1Char('/') + asked, 4, 20000)) {
            const bool shown = asked.isEmpty() && reply.body.contains("private.txt") && !reply.body.contains("swapped-in.txt");
            if (reply.raw.contains(secret) || shown) {
                ++leaked;
                leak = QString::fromUtf8(reply.raw.left(400));
            }
        }
    }
    stop = true;
    exchanger.join();
    server.reset();
    QVERIFY(exchanges.load() > 0);
    QVERIFY2(registered >= 20, qPrintable(QString::number(registered)));
    QVERIFY2(leaked == 0, qPrintable(QStringLiteral("%1 of %2 registrations: %3").arg(leaked).arg(registered).arg(leak)));
}

TURNSCOPE_TEST(TestServedBeneath);
#include "tst_servedbeneath.moc"
