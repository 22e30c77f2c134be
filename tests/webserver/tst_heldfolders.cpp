// What the preview server serves is held from its registration: the folder or package is
// opened then and served from what was opened until it is unregistered. Whatever is put in
// its place afterwards (a link to another folder, a new folder or file, a mount over it),
// or its removal, ends the prefix with a line in the log, and nothing of what stands there
// now is answered, whether the loop remembered the answer or not. Below a served folder
// and in a package, no name its user keeps apart (a part beginning with a dot) and no file
// of the program's own folders is answered, however it is reached.
#include "testsupport/testsupport.h"
#include "webservertest.h"

#include "common/boundary/bcexportrecord.h"
#include "webserver/bchttpserver.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <QtTest>

#include <memory>

#include <sched.h>
#include <sys/mount.h>

using namespace WebServerTest;

namespace {

enum class HeldSource { ProjectFolder, OutputFolder, Package };
enum class HeldChange { LinkInPlace, NewInPlace, MountedOver, Removed };

const char heldMember[] = "tiles/0_0.jpg";

QString heldMemberIn(const QString &folder)
{
    return QDir(folder).filePath(QString::fromLatin1(heldMember));
}

// A mount namespace of this process's own, mounts kept from the system's; false when the
// system does not allow one.
bool ownMountNamespace()
{
    static const bool entered = ::unshare(CLONE_NEWNS) == 0 && ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return entered;
}

// The program's data and settings folders as the environment names them, put back as
// they were when the guard goes.
class OwnFoldersNamed
{
public:
    OwnFoldersNamed()
    {
        for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME"})
            m_saved.append({name, qEnvironmentVariableIsSet(name), qgetenv(name)});
    }
    ~OwnFoldersNamed()
    {
        for (const Saved &saved : std::as_const(m_saved)) {
            if (saved.set)
                qputenv(saved.name, saved.value);
            else
                qunsetenv(saved.name);
        }
    }

private:
    struct Saved
    {
        const char *name;
        bool set;
        QByteArray value;
    };
    QList<Saved> m_saved;
};

struct HeldScene
{
    QTemporaryDir dir;
    HeldSource source = HeldSource::ProjectFolder;
    // The opened project's own folder.
    QString project;
    // What is registered, and what is put in its place: the same names, other bytes.
    QString served;
    QString stand;
    QString mounted;

    ~HeldScene()
    {
        if (!mounted.isEmpty())
            ::umount2(QFile::encodeName(mounted).constData(), MNT_DETACH);
    }

    bool make(HeldSource kind)
    {
        source = kind;
        project = dir.filePath(QStringLiteral("work"));
        if (!writeFile(QDir(project).filePath(QStringLiteral("notes.txt")), "notes"))
            return false;
        switch (kind) {
        case HeldSource::ProjectFolder:
            served = project;
            stand = dir.filePath(QStringLiteral("secret"));
            return writeFile(heldMemberIn(served), "PUBLIC") && writeFile(heldMemberIn(stand), "SECRET");
        case HeldSource::OutputFolder:
            // Outside the project: served for what its record lists, as is what stands in
            // its place.
            served = dir.filePath(QStringLiteral("out"));
            stand = dir.filePath(QStringLiteral("secret"));
            return writeFile(heldMemberIn(served), "PUBLIC") && writeExportRecord(served, {QString::fromLatin1(heldMember)})
                && writeFile(heldMemberIn(stand), "SECRET") && writeExportRecord(stand, {QString::fromLatin1(heldMember)});
        case HeldSource::Package:
            served = QDir(project).filePath(QStringLiteral("object.bcpkg"));
            stand = dir.filePath(QStringLiteral("secret.bcpkg"));
            return writeStoredPackage(served, {{QString::fromLatin1(heldMember), "PUBLIC"}})
                && writeStoredPackage(stand, {{QString::fromLatin1(heldMember), "SECRET"}});
        }
        return false;
    }

    bool registerOn(BcHttpServer *server) const
    {
        if (!openProjectIn(server, project))
            return false;
        return source == HeldSource::Package ? server->setPackage(QStringLiteral("H"), served)
                                             : server->setPrefix(QStringLiteral("H"), served);
    }

    // Empty when done, else why it could not be.
    QString apply(HeldChange change)
    {
        const QString moved = served + QStringLiteral(".moved");
        switch (change) {
        case HeldChange::LinkInPlace:
            return QFile::rename(served, moved) && QFile::link(stand, served) ? QString() : QStringLiteral("no link");
        case HeldChange::NewInPlace:
            // A folder or package made anew under the name, with the other one's contents.
            if (!QFile::rename(served, moved))
                return QStringLiteral("no rename");
            if (source == HeldSource::Package)
                return QFile::copy(stand, served) ? QString() : QStringLiteral("no copy");
            return writeFile(heldMemberIn(served), "SECRET")
                       && (source != HeldSource::OutputFolder || writeExportRecord(served, {QString::fromLatin1(heldMember)}))
                ? QString()
                : QStringLiteral("no new folder");
        case HeldChange::MountedOver:
            if (::mount(QFile::encodeName(stand).constData(), QFile::encodeName(served).constData(), nullptr, MS_BIND, nullptr) != 0)
                return QStringLiteral("skip: this system allows no bind mount");
            mounted = served;
            return QString();
        case HeldChange::Removed:
            if (source == HeldSource::Package)
                return QFile::remove(served) ? QString() : QStringLiteral("no removal");
            return QDir(served).removeRecursively() ? QString() : QStringLiteral("no removal");
        }
        return QStringLiteral("unknown change");
    }
};

} // namespace

class TestHeldFolders : public QObject
{
    Q_OBJECT

private slots:
    void whatIsPutInItsPlaceIsNeverServed_data();
    void whatIsPutInItsPlaceIsNeverServed();
    void namesKeptApartAreNeverServed_data();
    void namesKeptApartAreNeverServed();
    void theProgramsOwnFilesAreNeverServed_data();
    void theProgramsOwnFilesAreNeverServed();
    void aClosedProjectsFoldersAreUnregistered();
    void aListedFolderReplacedByALinkIsNeverServed_data();
    void aListedFolderReplacedByALinkIsNeverServed();
};

void TestHeldFolders::whatIsPutInItsPlaceIsNeverServed_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("change");
    QTest::addColumn<bool>("remembered");
    const QList<QPair<HeldSource, const char *>> sources = {
        {HeldSource::ProjectFolder, "a project's folder"}, {HeldSource::OutputFolder, "an output folder"}, {HeldSource::Package, "a package"}};
    const QList<QPair<HeldChange, const char *>> changes = {{HeldChange::LinkInPlace, "renamed and replaced by a link"},
                                                            {HeldChange::NewInPlace, "renamed and made anew"},
                                                            {HeldChange::MountedOver, "mounted over"},
                                                            {HeldChange::Removed, "removed"}};
    for (const auto &[source, sourceName] : sources) {
        for (const auto &[change, changeName] : changes) {
            for (const bool remembered : {false, true}) {
                QTest::addRow("%s %s, %s", sourceName, changeName, remembered ? "its answer remembered" : "asked once")
                    << int(source) << int(change) << remembered;
            }
        }
    }
}

void TestHeldFolders::whatIsPutInItsPlaceIsNeverServed()
{
    QFETCH(int, source);
    QFETCH(int, change);
    QFETCH(bool, remembered);
    // The server's threads see the mounts of the namespace they are started in.
    if (HeldChange(change) == HeldChange::MountedOver && !ownMountNamespace())
        QSKIP("this system allows no mount namespace of a test's own");
    HeldScene scene;
    QVERIFY(scene.make(HeldSource(source)));
    const QString registered = QFileInfo(scene.served).canonicalFilePath();
    // One loop, so that every request meets what the earlier ones left.
    std::unique_ptr<BcHttpServer> server(startServer(1));
    QVERIFY(scene.registerOn(server.get()));
    server->shared().logWanted = true;
    const quint16 port = server->serverPort();
    const QString path = QStringLiteral("/H/") + QString::fromLatin1(heldMember);
    // A loop gives an answer from memory once it has answered it twice.
    for (int i = 0; i < (remembered ? 4 : 1); ++i)
        QCOMPARE(get(port, path).body, QByteArray("PUBLIC"));

    const QString why = scene.apply(HeldChange(change));
    if (why.startsWith(QLatin1String("skip: ")))
        QSKIP(qPrintable(why.mid(6)));
    QVERIFY2(why.isEmpty(), qPrintable(why));
    for (int i = 0; i < 2; ++i) {
        const Reply reply = get(port, path);
        QVERIFY2(!reply.raw.contains("SECRET"), reply.raw.constData());
        QCOMPARE(reply.status, 403);
    }
    QVERIFY(!server->prefixTable().contains(QStringLiteral("H")));
    QVERIFY(!server->packageTable().contains(QStringLiteral("H")));
    // Said once, when it was found.
    const QStringList lines = server->shared().requestLog.take().filter(QStringLiteral("Not served any more"));
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().contains(registered), qPrintable(lines.first()));
    // The index page no longer lists it.
    QVERIFY(!get(port, QStringLiteral("/")).body.contains("/H/"));
}

void TestHeldFolders::namesKeptApartAreNeverServed_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<quint32>("seed");
    for (const quint32 seed : {1u, 2u, 3u}) {
        QTest::addRow("a project's folder, names of seed %u", seed) << int(HeldSource::ProjectFolder) << seed;
        QTest::addRow("an output folder, names of seed %u", seed) << int(HeldSource::OutputFolder) << seed;
        QTest::addRow("a package, names of seed %u", seed) << int(HeldSource::Package) << seed;
    }
}

void TestHeldFolders::namesKeptApartAreNeverServed()
{
    QFETCH(int, source);
    QFETCH(quint32, seed);
    // Names of one to four parts, one of which begins with a dot (".ssh", ".git", ".env",
    // ".x.jpg"), each beside the same name with an underscore for the dot, which is served.
    QRandomGenerator random(seed);
    const QString letters = QStringLiteral("abcXYZ019-_é ");
    QStringList hidden;
    QStringList shown;
    for (int i = 0; i < 12; ++i) {
        QStringList parts;
        const int count = 1 + random.bounded(4);
        const int dotted = random.bounded(count);
        for (int p = 0; p < count; ++p) {
            QString part;
            for (int c = 1 + random.bounded(6); c > 0; --c)
                part += letters.at(random.bounded(letters.size()));
            parts << part.trimmed() + QStringLiteral("x");
        }
        parts[dotted].prepend(QLatin1Char('.'));
        const QString name = parts.join(QLatin1Char('/'));
        QString plain = name;
        plain[name.indexOf(QLatin1Char('.'))] = QLatin1Char('_');
        if (hidden.contains(name) || shown.contains(plain))
            continue;
        hidden << name;
        shown << plain;
    }
    QTemporaryDir dir;
    const QString project = dir.filePath(QStringLiteral("work"));
    QVERIFY(!projectFileIn(project).isEmpty());
    std::unique_ptr<BcHttpServer> server(startServer(1));
    QVERIFY(openProjectIn(server.get(), project));
    if (HeldSource(source) == HeldSource::Package) {
        QMap<QString, QByteArray> members;
        for (qsizetype i = 0; i < hidden.size(); ++i) {
            members.insert(hidden.at(i), "SECRET");
            members.insert(shown.at(i), "shown");
        }
        const QString package = QDir(project).filePath(QStringLiteral("object.bcpkg"));
        QVERIFY(writeStoredPackage(package, members));
        QVERIFY(server->setPackage(QStringLiteral("K"), package));
    } else {
        const QString served = HeldSource(source) == HeldSource::OutputFolder ? dir.filePath(QStringLiteral("out")) : project;
        for (qsizetype i = 0; i < hidden.size(); ++i) {
            QVERIFY(writeFile(QDir(served).filePath(hidden.at(i)), "SECRET"));
            QVERIFY(writeFile(QDir(served).filePath(shown.at(i)), "shown"));
        }
        if (HeldSource(source) == HeldSource::OutputFolder)
            QVERIFY(writeExportRecord(served, hidden + shown));
        QVERIFY(server->setPrefix(QStringLiteral("K"), served));
    }
    server->shared().logWanted = true;
    const quint16 port = server->serverPort();
    const auto address = [](const QString &name) {
        return QStringLiteral("/K/") + QString::fromLatin1(QUrl::toPercentEncoding(name, "/"));
    };
    for (qsizetype i = 0; i < hidden.size(); ++i) {
        // Asked again and again, so that a loop would remember it.
        for (int ask = 0; ask < 3; ++ask) {
            const Reply reply = get(port, address(hidden.at(i)));
            QVERIFY2(reply.status == 404 && !reply.body.contains("SECRET"), qPrintable(hidden.at(i)));
        }
        QVERIFY2(get(port, address(shown.at(i))).body == "shown", qPrintable(shown.at(i)));
    }
    QCOMPARE(server->shared().requestLog.take().filter(QStringLiteral(" not found")).size(), 3 * hidden.size());
    if (HeldSource(source) != HeldSource::Package) {
        // Nor are they listed.
        const Reply listing = get(port, QStringLiteral("/K/"));
        QCOMPARE(listing.status, 200);
        for (const QString &name : std::as_const(hidden)) {
            if (!name.startsWith(QLatin1Char('.')))
                continue;
            const QString first = name.section(QLatin1Char('/'), 0, 0);
            QVERIFY2(!QString::fromUtf8(listing.body).contains(QLatin1Char('>') + first.toHtmlEscaped() + QStringLiteral("</a>")),
                     qPrintable(first));
        }
    }
}

void TestHeldFolders::theProgramsOwnFilesAreNeverServed_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("refused");
    QTest::addColumn<QStringList>("served");
    QTest::addColumn<bool>("remembered");
    const QStringList keys{QStringLiteral("xdg/BrambleCrestSoftware/Turnscope/export.key"),
                           QStringLiteral("xdg/BrambleCrestSoftware/sslserver/prefix.secret")};
    const QString tile = QString::fromLatin1(heldMember);
    for (const bool remembered : {false, true}) {
        const char *when = remembered ? ", after its answer was remembered" : "";
        QTest::addRow("the data folder inside the served one%s", when)
            << "data inside" << keys << QStringList{tile} << remembered;
        QTest::addRow("the settings folder inside the served one%s", when)
            << "settings inside" << QStringList{QStringLiteral("cfg/BrambleCrestSoftware/Turnscope.conf")}
            << QStringList{tile} << remembered;
        QTest::addRow("the data folder a link to the served one%s", when)
            << "data a link" << QStringList{QStringLiteral("Turnscope/export.key"), tile} << QStringList() << remembered;
        QTest::addRow("a package in the data folder%s", when)
            << "package inside" << QStringList{tile} << QStringList() << remembered;
    }
}

void TestHeldFolders::theProgramsOwnFilesAreNeverServed()
{
    QFETCH(QString, how);
    QFETCH(QStringList, refused);
    QFETCH(QStringList, served);
    QFETCH(bool, remembered);
    const OwnFoldersNamed restore;
    QTemporaryDir dir;
    const QString project = dir.filePath(QStringLiteral("work"));
    const QString data = how == QLatin1String("data a link") ? dir.filePath(QStringLiteral("xdg")) : QDir(project).filePath(QStringLiteral("xdg"));
    for (const char *name : {"xdg/BrambleCrestSoftware/Turnscope/export.key", "xdg/BrambleCrestSoftware/sslserver/prefix.secret",
                             "cfg/BrambleCrestSoftware/Turnscope.conf", "Turnscope/export.key"})
        QVERIFY(writeFile(QDir(project).filePath(QLatin1String(name)), "SECRET"));
    QVERIFY(writeFile(heldMemberIn(project), "tile"));
    const QString package = data + QStringLiteral("/BrambleCrestSoftware/object.bcpkg");
    if (how == QLatin1String("package inside"))
        QVERIFY(writeStoredPackage(package, {{QString::fromLatin1(heldMember), "SECRET"}}));
    if (how == QLatin1String("data a link")) {
        QVERIFY(QDir().mkpath(data));
        QVERIFY(QFile::link(project, data + QStringLiteral("/BrambleCrestSoftware")));
    }
    const auto nameOwnFolders = [&] {
        qputenv("XDG_DATA_HOME", QFile::encodeName(data));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(QDir(project).filePath(QStringLiteral("cfg"))));
    };
    if (!remembered)
        nameOwnFolders();
    std::unique_ptr<BcHttpServer> server(startServer(1));
    QVERIFY(openProjectIn(server.get(), project));
    if (how == QLatin1String("package inside"))
        QVERIFY(server->setPackage(QStringLiteral("O"), package));
    else
        QVERIFY(server->setPrefix(QStringLiteral("O"), project));
    const quint16 port = server->serverPort();
    if (remembered) {
        // Served while they are no folders of the program's, then named so.
        for (const QString &name : refused) {
            for (int i = 0; i < 4; ++i)
                QCOMPARE(get(port, QStringLiteral("/O/") + name).status, 200);
        }
        nameOwnFolders();
        // The server looks its own folders up again once a second.
        QThread::msleep(1100);
    }
    server->shared().logWanted = true;
    for (const QString &name : refused) {
        const Reply reply = get(port, QStringLiteral("/O/") + name);
        QVERIFY2(reply.status == 404 && !reply.body.contains("SECRET"), qPrintable(name));
    }
    QCOMPARE(server->shared().requestLog.take().filter(QStringLiteral(" not found")).size(), refused.size());
    for (const QString &name : served)
        QCOMPARE(get(port, QStringLiteral("/O/") + name).status, 200);
    if (how == QLatin1String("data inside")) {
        // Its folder is neither listed nor shown.
        QVERIFY(!get(port, QStringLiteral("/O/xdg/")).body.contains("BrambleCrestSoftware"));
        QCOMPARE(get(port, QStringLiteral("/O/xdg/BrambleCrestSoftware/")).status, 404);
    }
}

// Closing a project's file takes what only it let through off the server; an output
// folder its export's record vouches for stays, for what the record lists.
void TestHeldFolders::aClosedProjectsFoldersAreUnregistered()
{
    QTemporaryDir dir;
    const QString mug = dir.filePath(QStringLiteral("mug"));
    const QString cup = dir.filePath(QStringLiteral("cup"));
    const QString out = QDir(mug).filePath(QStringLiteral("out"));
    QVERIFY(writeFile(QDir(mug).filePath(QStringLiteral("images/a.jpg")), "a"));
    QVERIFY(writeFile(QDir(cup).filePath(QStringLiteral("b.jpg")), "b"));
    QVERIFY(writeFile(QDir(out).filePath(QStringLiteral("index.html")), "page"));
    QVERIFY(writeFile(QDir(out).filePath(QStringLiteral("notes.txt")), "notes"));
    QVERIFY(writeExportRecord(out, {QStringLiteral("index.html")}));
    std::unique_ptr<BcHttpServer> server(startServer(1));
    QVERIFY(openProjectIn(server.get(), mug));
    QVERIFY(openProjectIn(server.get(), cup));
    QVERIFY(server->setPrefix(QStringLiteral("M"), mug));
    QVERIFY(server->setPrefix(QStringLiteral("I"), QDir(mug).filePath(QStringLiteral("images"))));
    QVERIFY(server->setPrefix(QStringLiteral("O"), out));
    QVERIFY(server->setPrefix(QStringLiteral("C"), cup));
    const quint16 port = server->serverPort();
    QCOMPARE(get(port, QStringLiteral("/O/notes.txt")).status, 200);

    const QStringList removed = server->closeOpenedFile(projectFileIn(mug));
    QCOMPARE(QSet<QString>(removed.cbegin(), removed.cend()), (QSet<QString>{QStringLiteral("M"), QStringLiteral("I")}));
    QCOMPARE(server->prefixTable().keys(), (QStringList{QStringLiteral("C"), QStringLiteral("O")}));
    QCOMPARE(get(port, QStringLiteral("/M/images/a.jpg")).status, 403);
    QCOMPARE(get(port, QStringLiteral("/I/a.jpg")).status, 403);
    QCOMPARE(get(port, QStringLiteral("/O/index.html")).status, 200);
    QCOMPARE(get(port, QStringLiteral("/O/notes.txt")).status, 404);
    QCOMPARE(get(port, QStringLiteral("/C/b.jpg")).status, 200);
    const QByteArray index = get(port, QStringLiteral("/")).body;
    QVERIFY(!index.contains("/M/") && !index.contains("/I/"));
}

TURNSCOPE_TEST(TestHeldFolders);
void TestHeldFolders::aListedFolderReplacedByALinkIsNeverServed_data()
{
    QTest::addColumn<bool>("remembered");
    QTest::newRow("asked once") << false;
    QTest::newRow("its answer remembered") << true;
}

// An output folder no opened project vouches for is served for what its record lists. A
// folder its record lists files in, renamed and replaced by a link to a folder outside
// holding the same names (with a record of its own), is never followed: what stands
// behind the link is not answered, however the record's names are asked for.
void TestHeldFolders::aListedFolderReplacedByALinkIsNeverServed()
{
    QFETCH(bool, remembered);
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out"));
    const QString secret = dir.filePath(QStringLiteral("secret"));
    QVERIFY(writeFile(heldMemberIn(out), "PUBLIC"));
    QVERIFY(writeExportRecord(out, {QString::fromLatin1(heldMember)}));
    QVERIFY(writeFile(QDir(secret).filePath(QStringLiteral("0_0.jpg")), "SECRET"));
    QVERIFY(writeExportRecord(secret, {QStringLiteral("0_0.jpg")}));
    std::unique_ptr<BcHttpServer> server(startServer(1));
    QVERIFY(openProjectIn(server.get(), dir.filePath(QStringLiteral("work"))));
    QVERIFY(server->setPrefix(QStringLiteral("O"), QFileInfo(out).canonicalFilePath()));
    const quint16 port = server->serverPort();
    const QString path = QStringLiteral("/O/") + QString::fromLatin1(heldMember);
    for (int i = 0; i < (remembered ? 4 : 1); ++i)
        QCOMPARE(get(port, path).body, QByteArray("PUBLIC"));
    const QString tiles = QDir(out).filePath(QStringLiteral("tiles"));
    QVERIFY(QFile::rename(tiles, tiles + QStringLiteral(".moved")));
    QVERIFY(QFile::link(secret, tiles));
    for (const QString &asked : {path, QStringLiteral("/O/tiles/"), QStringLiteral("/O/tiles/.turnscope-export")}) {
        const Reply reply = get(port, asked);
        QVERIFY2(!reply.raw.contains("SECRET"), reply.raw.constData());
        QVERIFY2(reply.status == 403 || reply.status == 404, qPrintable(asked + QStringLiteral(": ") + QString::number(reply.status)));
    }
    // What was moved aside is no name the record lists.
    QVERIFY(get(port, QStringLiteral("/O/tiles.moved/0_0.jpg")).status != 200);
}

#include "tst_heldfolders.moc"
