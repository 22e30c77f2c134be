// A package's members are found as a folder's files are: by their exact name. Names that
// differ in case only are members of their own, each served with its own bytes.
#include "testsupport/testsupport.h"
#include "webserver/bchttpserver.h"
#include "webserver/bchttptypes.h"
#include "webservertest.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace WebServerTest;

namespace {

bool writeMembers(const QString &path, const QList<QPair<QString, QByteArray>> &members, bool stored)
{
    QuaZip zip(path);
    // Names beyond ASCII as the export writes them: UTF-8, flagged so.
    zip.setUtf8Enabled(true);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    for (const auto &[name, bytes] : members) {
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name), nullptr, 0, stored ? 0 : 8, stored ? 0 : 6)
            || file.write(bytes) != bytes.size())
            return false;
        file.close();
    }
    zip.close();
    return zip.getZipError() == ZIP_OK;
}

// Every spelling of word in upper and lower case: "ab" gives ab, aB, Ab, AB.
QStringList caseVariants(const QString &word)
{
    QStringList variants{QString()};
    for (const QChar c : word) {
        QStringList next;
        for (const QString &start : std::as_const(variants)) {
            next << start + c.toLower();
            if (c.toUpper() != c.toLower())
                next << start + c.toUpper();
        }
        variants = next;
    }
    return variants;
}

// A server with the members packed into movie.bcpkg in dir served under the prefix "K";
// null when any step fails.
BcHttpServer *servePackage(const QTemporaryDir &dir, const QList<QPair<QString, QByteArray>> &members, bool stored)
{
    const QString package = dir.filePath(QStringLiteral("movie.bcpkg"));
    if (!writeMembers(package, members, stored))
        return nullptr;
    BcHttpServer *server = startServer();
    if (server && (!openProjectIn(server, dir.path())
                   || !server->setPackage(QStringLiteral("K"), QFileInfo(package).canonicalFilePath()))) {
        delete server;
        return nullptr;
    }
    return server;
}

} // namespace

class TestPackageMembers : public QObject
{
    Q_OBJECT

private slots:
    void membersAreFoundByTheirExactName_data();
    void membersAreFoundByTheirExactName();
    void membersAreTypedByTheirOwnName_data();
    void membersAreTypedByTheirOwnName();
    void membersGoOutWholeToManyAtOnce();
};

void TestPackageMembers::membersAreFoundByTheirExactName_data()
{
    QTest::addColumn<bool>("stored");
    QTest::newRow("stored members, sent from their place") << true;
    QTest::newRow("deflated members, unpacked") << false;
}

// Found: with dir/A.txt, dir/a.txt, T-A.txt and T-a.txt in a package, GET of a lower-case
// name answered the upper-case member, and the lower-case members could not be reached.
void TestPackageMembers::membersAreFoundByTheirExactName()
{
    QFETCH(bool, stored);
    QList<QPair<QString, QByteArray>> members;
    for (const QString &name : {QStringLiteral("dir/A.txt"), QStringLiteral("dir/a.txt"), QStringLiteral("T-A.txt"),
                                QStringLiteral("T-a.txt")})
        members.append({name, "bytes of " + name.toUtf8()});
    // Every case spelling of a few names, in folders spelt in every case too, beyond ASCII as well.
    for (const QString &folder : caseVariants(QStringLiteral("mé"))) {
        for (const QString &file : caseVariants(QStringLiteral("ti.jpg")))
            members.append({folder + QLatin1Char('/') + file, "bytes of " + (folder + QLatin1Char('/') + file).toUtf8()});
    }
    QTemporaryDir dir;
    BcHttpServer *server = servePackage(dir, members, stored);
    QVERIFY(server);
    QStringList wrong;
    for (const auto &[name, bytes] : std::as_const(members)) {
        const Reply reply = get(server->serverPort(), QStringLiteral("/K/") + QString::fromUtf8(QUrl::toPercentEncoding(name, "/")));
        if (reply.status != 200 || reply.body != bytes)
            wrong << QStringLiteral("%1: %2 %3").arg(name).arg(reply.status).arg(QString::fromUtf8(reply.body.left(40)));
    }
    // A spelling that is no member is not found through another's.
    const Reply missing = get(server->serverPort(), QStringLiteral("/K/DIR/a.txt"));
    delete server;
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    QCOMPARE(missing.status, 404);
}

void TestPackageMembers::membersAreTypedByTheirOwnName_data()
{
    QTest::addColumn<QStringList>("names");
    // The database types these as a whole: "CMakeLists.txt" is no text file as any other
    // ".txt" is, nor "pom.xml" any other ".xml".
    QTest::newRow("a literal name asked first") << QStringList{QStringLiteral("CMakeLists.txt"), QStringLiteral("notes.txt"),
                                                               QStringLiteral("pom.xml"), QStringLiteral("object.xml")};
    QTest::newRow("a literal name asked after") << QStringList{QStringLiteral("notes.txt"), QStringLiteral("CMakeLists.txt"),
                                                               QStringLiteral("object.xml"), QStringLiteral("pom.xml")};
    QTest::newRow("a name another glob matches") << QStringList{QStringLiteral("README.txt"), QStringLiteral("notes.txt")};
    QTest::newRow("tiles and their page") << QStringList{QStringLiteral("tiles/c0_l0_00_0.jpg"), QStringLiteral("tiles/c1_l0_00_0.jpg"),
                                                         QStringLiteral("index.html"), QStringLiteral("object.xml")};
}

// Found: the type of the first member asked for with a suffix was given to every other
// member of that suffix, so that after "CMakeLists.txt" every ".txt" went out as its type.
void TestPackageMembers::membersAreTypedByTheirOwnName()
{
    QFETCH(QStringList, names);
    // With the globs read, so that a suffix typed once types the names after it.
    BcHttpTypes::prepare();
    QTRY_VERIFY_WITH_TIMEOUT(!BcHttpTypes::nameKey(QStringLiteral("x.jpg")).isEmpty(), 30000);
    const QMimeDatabase database;
    QList<QPair<QString, QByteArray>> members;
    for (const QString &name : std::as_const(names))
        members.append({name, "bytes of " + name.toUtf8()});
    QTemporaryDir dir;
    BcHttpServer *server = servePackage(dir, members, true);
    QVERIFY(server);
    QStringList wrong;
    for (const QString &name : std::as_const(names)) {
        const QString expected = BcHttpResponse::contentTypeOf(database.mimeTypeForFile(name, QMimeDatabase::MatchExtension));
        const Reply reply = get(server->serverPort(), QStringLiteral("/K/") + name);
        if (reply.status != 200 || reply.header(QStringLiteral("Content-Type")) != expected)
            wrong << QStringLiteral("%1: %2 %3, not %4").arg(name).arg(reply.status).arg(reply.header(QStringLiteral("Content-Type")), expected);
    }
    delete server;
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
}

// The serving loops read one opening of the package, each at offsets of its own: many
// connections on several loops asking for stored and deflated members of several sizes at
// once each get every member's own bytes.
void TestPackageMembers::membersGoOutWholeToManyAtOnce()
{
    QList<QPair<QString, QByteArray>> members;
    QRandomGenerator random(20261218);
    for (int i = 0; i < 24; ++i) {
        QByteArray bytes(int(random.bounded(1, 200000)), Qt::Uninitialized);
        for (char &c : bytes)
            c = char(random.bounded(i % 2 ? 4 : 256));
        members.append({QStringLiteral("tiles/t%1.jpg").arg(i), bytes});
    }
    QTemporaryDir dir;
    const QString package = dir.filePath(QStringLiteral("movie.bcpkg"));
    // Half the members stored, half deflated, in one package.
    QuaZip zip(package);
    QVERIFY(zip.open(QuaZip::mdCreate));
    for (int i = 0; i < members.size(); ++i) {
        QuaZipFile file(&zip);
        QVERIFY(file.open(QIODevice::WriteOnly, QuaZipNewInfo(members.at(i).first), nullptr, 0, i % 2 ? 8 : 0, i % 2 ? 6 : 0));
        QCOMPARE(file.write(members.at(i).second), members.at(i).second.size());
        file.close();
    }
    zip.close();
    BcHttpServer *server = startServer(4);
    QVERIFY(server);
    QVERIFY(openProjectIn(server, dir.path()));
    QVERIFY(server->setPackage(QStringLiteral("K"), QFileInfo(package).canonicalFilePath()));
    const quint16 port = server->serverPort();
    const int clients = 16;
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c) {
        threads.emplace_back([&, c] {
            QList<int> order;
            for (int i = 0; i < members.size(); ++i)
                order << (i * 7 + c) % int(members.size());
            for (int round = 0; round < 2; ++round) {
                for (int i : std::as_const(order)) {
                    const Reply reply = get(port, QStringLiteral("/K/") + members.at(i).first);
                    if (reply.status != 200 || reply.body != members.at(i).second)
                        ++wrong;
                }
            }
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    delete server;
    QCOMPARE(wrong.load(), 0);
}

TURNSCOPE_TEST(TestPackageMembers);
#include "tst_packagemembers.moc"
