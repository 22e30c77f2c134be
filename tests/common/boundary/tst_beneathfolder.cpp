// Files opened, written and removed beneath a folder's descriptor: a link anywhere below
// the folder, a name that leaves it or a special file is refused, and what lies behind a
// link is left as it was. Every case runs on both ways of resolving a name: the kernel's
// (openat2) and the walk used where the kernel lacks it.
#include "common/boundary/bcbeneathfolder.h"
#include "common/boundary/bcoutputgate.h"
#include "common/boundary/bcsavefile.h"

#include "testsupport/testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Switches the look-ups to the walk for as long as it lives.
struct BeneathWalk
{
    explicit BeneathWalk(bool walk) { BcBeneathFolder::setWalkOnly(walk); }
    ~BeneathWalk() { BcBeneathFolder::setWalkOnly(false); }
};

// A folder "in" to work beneath and a folder "outside" beside it holding a file a link
// may lead to; "in" holds a file, a folder with a file, links of each kind and a FIFO.
struct BeneathFixture
{
    QTemporaryDir tmp;
    QString in = tmp.filePath(QStringLiteral("in"));
    QString outside = tmp.filePath(QStringLiteral("outside"));

    bool make()
    {
        return TestSupport::putFile(in + QStringLiteral("/page.txt"), "page")
            && TestSupport::putFile(in + QStringLiteral("/sub/tile.jpg"), "tile")
            && TestSupport::putFile(outside + QStringLiteral("/secret.txt"), "secret")
            && TestSupport::putFile(outside + QStringLiteral("/tile.jpg"), "their tile")
            && QFile::link(outside + QStringLiteral("/secret.txt"), in + QStringLiteral("/out.txt"))
            && QFile::link(in + QStringLiteral("/page.txt"), in + QStringLiteral("/inside.txt"))
            && QFile::link(outside, in + QStringLiteral("/away"))
            && QFile::link(in + QStringLiteral("/sub"), in + QStringLiteral("/side"))
            && ::mkfifo(QFile::encodeName(in + QStringLiteral("/fifo")).constData(), 0600) == 0;
    }

    QByteArray outsideState() const
    {
        QByteArray state;
        const QDir dir(outside);
        for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name))
            state += name.toUtf8() + '=' + TestSupport::fileBytes(dir.filePath(name)) + '\n';
        return state;
    }
};

// Two rows of a case, one per way of resolving, the last column telling the walk.
template <typename... Values>
void bothWays(const char *row, const Values &...values)
{
    for (const bool walk : {false, true}) {
        QTestData &data = QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(
            QLatin1String(row), walk ? QStringLiteral("the walk resolving") : QStringLiteral("the kernel resolving"))));
        ((data << values), ...);
        data << walk;
    }
}

} // namespace

class TestBeneathFolder : public QObject
{
    Q_OBJECT

private slots:
    void openingForReading_data();
    void openingForReading();
    void writingBeneath_data();
    void writingBeneath();
    void aBatchPlacesNothingThroughALinkPutThereAfterItsWrite_data();
    void aBatchPlacesNothingThroughALinkPutThereAfterItsWrite();
    void removingBeneath_data();
    void removingBeneath();
    void listingLeavesLinksOut();
    void manyStatsFindWhatEachFinds_data();
    void manyStatsFindWhatEachFinds();
    void anotherMountBelowIsNotEntered_data();
    void anotherMountBelowIsNotEntered();
};

void TestBeneathFolder::openingForReading_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("walk");
    bothWays("a file of the folder", QStringLiteral("page.txt"), int(BcBeneathFolder::Done), QByteArray("page"), QString());
    bothWays("a file of a folder below", QStringLiteral("sub/tile.jpg"), int(BcBeneathFolder::Done), QByteArray("tile"), QString());
    bothWays("a name with dots and double slashes that stays inside", QStringLiteral("./sub//tile.jpg"), int(BcBeneathFolder::Done), QByteArray("tile"), QString());
    bothWays("a link to a file outside", QStringLiteral("out.txt"), int(BcBeneathFolder::Link), QByteArray(), QStringLiteral("out.txt"));
    bothWays("a link to a file inside", QStringLiteral("inside.txt"), int(BcBeneathFolder::Link), QByteArray(), QStringLiteral("inside.txt"));
    bothWays("a folder on the way that is a link out", QStringLiteral("away/secret.txt"), int(BcBeneathFolder::Link), QByteArray(), QStringLiteral("away"));
    bothWays("a folder on the way that is a link to a folder inside", QStringLiteral("side/tile.jpg"), int(BcBeneathFolder::Link), QByteArray(), QStringLiteral("side"));
    bothWays("a name leading up", QStringLiteral("sub/../../outside/secret.txt"), int(BcBeneathFolder::BadName), QByteArray(), QString());
    bothWays("a name leading up with backslashes", QStringLiteral("..\\outside\\secret.txt"), int(BcBeneathFolder::BadName), QByteArray(), QString());
    bothWays("an absolute name", QStringLiteral("/etc/hostname"), int(BcBeneathFolder::BadName), QByteArray(), QString());
    bothWays("a FIFO, refused without waiting for a writer", QStringLiteral("fifo"), int(BcBeneathFolder::NotRegular), QByteArray(), QString());
    bothWays("a folder", QStringLiteral("sub"), int(BcBeneathFolder::IsFolder), QByteArray(), QString());
    bothWays("a file that is not there", QStringLiteral("gone.txt"), int(BcBeneathFolder::NotFound), QByteArray(), QString());
}

void TestBeneathFolder::openingForReading()
{
    QFETCH(QString, name);
    QFETCH(int, status);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, link);
    QFETCH(bool, walk);
    BeneathFixture fixture;
    QVERIFY(fixture.make());
    const BeneathWalk way(walk);
    const BcBeneathFolder folder(fixture.in);
    QVERIFY(folder.isOpen());
    BcBeneathFile file;
    QString error;
    QCOMPARE(int(folder.openRead(name, &file, &error)), status);
    if (status == BcBeneathFolder::Done) {
        QCOMPARE(file.readAll(), bytes);
        QCOMPARE(file.fileName(), QDir::cleanPath(fixture.in + QLatin1Char('/') + name));
    } else {
        QVERIFY(!file.isOpen());
    }
    if (!link.isEmpty())
        QVERIFY2(error.contains(QDir::toNativeSeparators(fixture.in + QLatin1Char('/') + link)), qPrintable(error));
    // Where the kernel lacks openat2 the walk did the kernel's rows too: say so.
    if (!walk && !BcBeneathFolder::resolvesInKernel())
        QSKIP("this kernel has no openat2: only the walk was tried");
}

void TestBeneathFolder::writingBeneath_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("written");
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("walk");
    bothWays("a file of the folder replaced", QStringLiteral("page.txt"), true, QString());
    bothWays("a file in folders made on the way", QStringLiteral("new/deeper/tile.jpg"), true, QString());
    bothWays("a link in the file's own place is replaced, not followed", QStringLiteral("out.txt"), true, QString());
    bothWays("a folder on the way that is a link out", QStringLiteral("away/tile.jpg"), false, QStringLiteral("away"));
    bothWays("a folder on the way that is a link out, below a new folder", QStringLiteral("away/new/tile.jpg"), false, QStringLiteral("away"));
    bothWays("a folder on the way that is a link inside", QStringLiteral("side/tile.jpg"), false, QStringLiteral("side"));
    bothWays("a name leading up", QStringLiteral("../outside/tile.jpg"), false, QString());
}

void TestBeneathFolder::writingBeneath()
{
    QFETCH(QString, name);
    QFETCH(bool, written);
    QFETCH(QString, link);
    QFETCH(bool, walk);
    BeneathFixture fixture;
    QVERIFY(fixture.make());
    const QByteArray before = fixture.outsideState();
    const BeneathWalk way(walk);
    QString error;
    if (!written)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Cannot write")));
    QCOMPARE(writeFileWhole(BcBeneathPlace{fixture.in, name}, "new", &error), written);
    QCOMPARE(fixture.outsideState(), before);
    QVERIFY(!QFileInfo::exists(fixture.outside + QStringLiteral("/new")));
    if (written) {
        const QString path = fixture.in + QLatin1Char('/') + name;
        QVERIFY(!QFileInfo(path).isSymLink());
        QCOMPARE(TestSupport::fileBytes(path), QByteArray("new"));
    }
    if (!link.isEmpty())
        QVERIFY2(error.contains(QDir::toNativeSeparators(fixture.in + QLatin1Char('/') + link)), qPrintable(error));
    // No temporary file is left anywhere.
    QDirIterator all(fixture.tmp.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (all.hasNext())
        QVERIFY2(!all.next().contains(QStringLiteral("/.")), qPrintable(all.filePath()));
}

void TestBeneathFolder::aBatchPlacesNothingThroughALinkPutThereAfterItsWrite_data()
{
    QTest::addColumn<bool>("walk");
    bothWays("a tile folder replaced by a link between the write and the commit");
}

void TestBeneathFolder::aBatchPlacesNothingThroughALinkPutThereAfterItsWrite()
{
    QFETCH(bool, walk);
    BeneathFixture fixture;
    QVERIFY(fixture.make());
    const QByteArray before = fixture.outsideState();
    const BeneathWalk way(walk);
    BcFileBatch batch;
    QVERIFY(batch.write(BcBeneathPlace{fixture.in, QStringLiteral("page.txt")}, [](QIODevice *device) { return device->write("new") == 3; }));
    QVERIFY(batch.write(BcBeneathPlace{fixture.in, QStringLiteral("sub/tile.jpg")}, [](QIODevice *device) { return device->write("new") == 3; }));
    // The tile's folder goes, and a link to the folder outside takes its place.
    QVERIFY(QDir(fixture.in + QStringLiteral("/sub")).removeRecursively());
    QVERIFY(QFile::link(fixture.outside, fixture.in + QStringLiteral("/sub")));
    QString error;
    QString failed;
    QVERIFY(!batch.commit(&error, &failed));
    QCOMPARE(failed, fixture.in + QStringLiteral("/sub/tile.jpg"));
    QVERIFY2(error.contains(QDir::toNativeSeparators(fixture.in + QStringLiteral("/sub"))), qPrintable(error));
    QCOMPARE(fixture.outsideState(), before);
    QCOMPARE(TestSupport::fileBytes(fixture.in + QStringLiteral("/page.txt")), QByteArray("new"));
}

void TestBeneathFolder::removingBeneath_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("removed");
    QTest::addColumn<bool>("walk");
    bothWays("a file below", QStringLiteral("sub/tile.jpg"), true);
    bothWays("a link goes itself, not what it leads to", QStringLiteral("out.txt"), true);
    bothWays("a file behind a folder that is a link stays", QStringLiteral("away/tile.jpg"), false);
    bothWays("a name leading up removes nothing", QStringLiteral("../outside/tile.jpg"), false);
}

void TestBeneathFolder::removingBeneath()
{
    QFETCH(QString, name);
    QFETCH(bool, removed);
    QFETCH(bool, walk);
    BeneathFixture fixture;
    QVERIFY(fixture.make());
    const QByteArray before = fixture.outsideState();
    const BeneathWalk way(walk);
    const BcBeneathFolder folder(fixture.in);
    QCOMPARE(folder.remove(name), removed);
    QCOMPARE(fixture.outsideState(), before);
    if (removed)
        QVERIFY(!QFileInfo(fixture.in + QLatin1Char('/') + name).isSymLink() && !QFileInfo::exists(fixture.in + QLatin1Char('/') + name));
    // Leftovers of a killed batch are swept beneath the folder too, never behind a link.
    QVERIFY(TestSupport::putFile(fixture.outside + QStringLiteral("/.tile.jpg.a1B2c3"), "theirs"));
    QVERIFY(TestSupport::putFile(fixture.in + QStringLiteral("/sub/.tile.jpg.a1B2c3"), "left over"));
    QCOMPARE(BcFileBatch::removeLeftovers(folder.folder(QStringLiteral("away")), {QStringLiteral(".jpg")}), 0);
    QCOMPARE(BcFileBatch::removeLeftovers(folder.folder(QStringLiteral("sub")), {QStringLiteral(".jpg")}), 1);
    QVERIFY(QFileInfo::exists(fixture.outside + QStringLiteral("/.tile.jpg.a1B2c3")));
}

void TestBeneathFolder::listingLeavesLinksOut()
{
    BeneathFixture fixture;
    QVERIFY(fixture.make());
    QStringList folders;
    QStringList files;
    BcBeneathFolder(fixture.in).list(&folders, &files);
    folders.sort();
    files.sort();
    QCOMPARE(folders, QStringList{QStringLiteral("sub")});
    QCOMPARE(files, QStringList{QStringLiteral("page.txt")});
}

void TestBeneathFolder::manyStatsFindWhatEachFinds_data()
{
    QTest::addColumn<bool>("walk");
    bothWays("generated names");
}

// Stats of many names below one folder, each holding folder opened once and kept, find
// what statBelow finds of each name alone: the same entry or none, over generated names of
// every form (through links, out of the folder, into files, odd separators and dots),
// asked in an order that revisits folders after more than the kept ones were opened.
void TestBeneathFolder::manyStatsFindWhatEachFinds()
{
    QFETCH(bool, walk);
    const BeneathWalk way(walk);
    BeneathFixture fixture;
    QVERIFY(fixture.make());
    // Folders enough that those kept open are given up and opened again.
    QStringList folders{QStringLiteral("sub")};
    for (int i = 0; i < 90; ++i) {
        const QString folder = QStringLiteral("levels/l%1/c%2").arg(i % 9).arg(i);
        QVERIFY(TestSupport::putFile(fixture.in + QLatin1Char('/') + folder + QStringLiteral("/0_0.jpg"), "tile"));
        QVERIFY(TestSupport::putFile(fixture.in + QLatin1Char('/') + folder + QStringLiteral("/1_0.jpg"), "tile"));
        folders << folder;
    }
    folders << QStringLiteral("side") << QStringLiteral("away") << QStringLiteral("missing") << QStringLiteral("levels")
            << QStringLiteral("page.txt") << QStringLiteral("fifo");
    const QStringList names{QStringLiteral("0_0.jpg"), QStringLiteral("1_0.jpg"), QStringLiteral("tile.jpg"),
                            QStringLiteral("secret.txt"), QStringLiteral("l3"), QStringLiteral("none.jpg"),
                            QStringLiteral("."), QStringLiteral(".."), QString()};
    const QStringList joins{QStringLiteral("/"), QStringLiteral("//"), QStringLiteral("/./"), QStringLiteral("\\"),
                            QStringLiteral("/../")};
    const BcBeneathFolder root(fixture.in);
    BcBeneathStats stats(root);
    QRandomGenerator random(2027 + (walk ? 1 : 0));
    int found = 0;
    for (int i = 0; i < 4000; ++i) {
        const QString folder = folders.at(int(random.bounded(folders.size())));
        const QString name = names.at(int(random.bounded(names.size())));
        // Mostly plain names, as a record holds them; now and then one of every other form.
        const int form = int(random.bounded(21));
        QString relative = form < 14 ? folder + QLatin1Char('/') + name
                           : form < 17 ? folder + joins.at(int(random.bounded(joins.size()))) + name
                           : form == 17 ? QStringLiteral("./") + folder + QLatin1Char('/') + name
                           : form == 18 ? QLatin1Char('/') + folder + QLatin1Char('/') + name
                           : form == 19 ? QStringLiteral("./") + (random.bounded(2) ? folder : name)
                                        : name;
        struct stat alone {};
        struct stat many {};
        const bool aloneFound = root.statBelow(relative, &alone);
        const bool manyFound = stats.statBelow(relative, &many);
        QVERIFY2(aloneFound == manyFound, qPrintable(QStringLiteral("\"%1\": %2 alone, %3 among many")
                                                          .arg(relative).arg(aloneFound).arg(manyFound)));
        if (aloneFound) {
            ++found;
            QCOMPARE(many.st_ino, alone.st_ino);
            QCOMPARE(many.st_mode, alone.st_mode);
        }
    }
    // The plain names found most of the tiles.
    QVERIFY2(found > 1000, qPrintable(QString::number(found)));
}

namespace {

// What a child in a mount namespace of its own saw: 0 when every check held, 77 when it
// could not mount (not root, or no namespaces here), else the bits of the checks that failed.
constexpr int notPermitted = 77;

int checkBindMountBelow(const QString &out, const QString &victim, bool walk)
{
    BcBeneathFolder::setWalkOnly(walk);
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return notPermitted;
    // The export holds its folder and has written a tile before the mount is put there.
    BcOutputGate gate;
    if (!gate.addOutputFolder(out) || !gate.writeWhole(out + QStringLiteral("/tiles/c0_l0_0_0.jpg"), "first tile"))
        return 1;
    if (::mount(QFile::encodeName(victim).constData(), QFile::encodeName(out + QStringLiteral("/tiles")).constData(), nullptr,
                MS_BIND, nullptr)
        != 0)
        return notPermitted;
    int failed = 0;
    // The mount is there for anyone who looks by name.
    if (!QFile::exists(out + QStringLiteral("/tiles/victim.txt")))
        failed |= 2;
    const BcBeneathFolder held = gate.heldFolder(out);
    if (held.folder(QStringLiteral("tiles")).isOpen())
        failed |= 4;
    BcBeneathFile file;
    if (held.openRead(QStringLiteral("tiles/victim.txt"), &file) == BcBeneathFolder::Done)
        failed |= 8;
    // The rest of the tiles are refused, naming the mount, and nothing lands in the victim.
    for (int i = 1; i < 4; ++i) {
        QString why;
        if (gate.writeWhole(out + QStringLiteral("/tiles/c0_l0_%1_0.jpg").arg(i), "tile", &why)
            || gate.write(out + QStringLiteral("/tiles/c1_l0_%1_0.jpg").arg(i), [](QIODevice *d) { return d->write("t") == 1; }))
            failed |= 16;
        if (!why.contains(QStringLiteral("another mount")))
            failed |= 32;
    }
    // A folder opened without the rule enters it, as the preview server's may.
    if (!BcBeneathFolder(out).folder(QStringLiteral("tiles")).isOpen())
        failed |= 64;
    return failed;
}

} // namespace

void TestBeneathFolder::anotherMountBelowIsNotEntered_data()
{
    QTest::addColumn<bool>("walk");
    QTest::newRow("resolved by the kernel") << false;
    QTest::newRow("resolved by the walk") << true;
}

void TestBeneathFolder::anotherMountBelowIsNotEntered()
{
    QFETCH(bool, walk);
    QTemporaryDir tmp;
    const QString out = tmp.filePath(QStringLiteral("out"));
    const QString victim = tmp.filePath(QStringLiteral("victim"));
    QVERIFY(TestSupport::putFile(victim + QStringLiteral("/victim.txt"), "theirs"));
    QVERIFY(QDir().mkpath(out + QStringLiteral("/tiles")));
    // A mount of its own needs a namespace of its own: a child makes it and says what it saw.
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0)
        ::_exit(checkBindMountBelow(out, victim, walk));
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    if (WEXITSTATUS(status) == notPermitted)
        QSKIP("No bind mount can be made here (it needs root and a mount namespace)");
    QCOMPARE(WEXITSTATUS(status), 0);
    // Nothing was written into the victim, no temporary file either.
    QCOMPARE(QDir(victim).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{QStringLiteral("victim.txt")});
    QCOMPARE(TestSupport::fileBytes(victim + QStringLiteral("/victim.txt")), QByteArray("theirs"));
}

TURNSCOPE_TEST(TestBeneathFolder);
#include "tst_beneathfolder.moc"
