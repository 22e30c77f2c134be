// The lock an export holds in its output folder: made, held and removed beneath the folder
// the export opened, and only its own ever removed, whatever was swapped in under the
// folder's name meanwhile. It speaks the form of other lockers of the same name.
#include "common/boundary/bcbeneathlock.h"

#include "testsupport/testsupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

const QString lockName = QStringLiteral(".turnscope-export.lock");

bool lockIsAt(const QString &folder)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(folder + QLatin1Char('/') + lockName).constData(), &status) == 0;
}

// The process id of a process that has ended.
qint64 endedProcess()
{
    QProcess process;
    process.start(QStringLiteral("true"), QStringList());
    process.waitForFinished();
    return process.processId() > 0 ? process.processId() : 999999;
}

} // namespace

class TestBeneathLock : public QObject
{
    Q_OBJECT

private slots:
    void onlyTheLockMadeIsRemoved_data();
    void onlyTheLockMadeIsRemoved();
    void aHeldLockKeepsOthersOut_data();
    void aHeldLockKeepsOthersOut();
};

void TestBeneathLock::onlyTheLockMadeIsRemoved_data()
{
    QTest::addColumn<QString>("swap");
    // While the export runs, the output folder's name comes to lead elsewhere.
    QTest::newRow("nothing swapped") << "none";
    QTest::newRow("swapped for a link to a folder whose lock a live process holds") << "link";
    QTest::newRow("swapped for a new folder, another export locking it") << "folder";
}

void TestBeneathLock::onlyTheLockMadeIsRemoved()
{
    QFETCH(QString, swap);
    QTemporaryDir tmp;
    const QString out = tmp.filePath(QStringLiteral("out"));
    const QString moved = tmp.filePath(QStringLiteral("moved"));
    const QString victim = tmp.filePath(QStringLiteral("victim"));
    QVERIFY(QDir().mkpath(out) && QDir().mkpath(victim));
    const BcBeneathFolder held(out, BcBeneathFolder::RefuseLink);
    BcBeneathLock lock;
    QCOMPARE(lock.lock(held, lockName), BcBeneathLock::Locked);
    QVERIFY(lockIsAt(out));

    QLockFile theirs(victim + QLatin1Char('/') + lockName);
    BcBeneathLock second;
    if (swap != QLatin1String("none"))
        QVERIFY(QDir().rename(out, moved));
    if (swap == QLatin1String("link")) {
        QVERIFY(theirs.tryLock(0));
        QVERIFY(QFile::link(victim, out));
    } else if (swap == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(out));
        QCOMPARE(second.lock(BcBeneathFolder(out, BcBeneathFolder::RefuseLink), lockName), BcBeneathLock::Locked);
    }
    lock.unlock();
    QVERIFY(!lock.isLocked());
    // Its own lock went, from the folder it was made in.
    QVERIFY(!lockIsAt(swap == QLatin1String("none") ? out : moved));
    if (swap == QLatin1String("link"))
        QVERIFY(lockIsAt(victim));
    if (swap == QLatin1String("folder")) {
        // The second export's lock stands and still keeps a third out.
        QVERIFY(lockIsAt(out));
        BcBeneathLock third;
        QString why;
        QCOMPARE(third.lock(BcBeneathFolder(out, BcBeneathFolder::RefuseLink), lockName, &why), BcBeneathLock::Busy);
        QVERIFY2(why.contains(QStringLiteral("held by another export")), qPrintable(why));
    }
}

void TestBeneathLock::aHeldLockKeepsOthersOut_data()
{
    QTest::addColumn<QString>("holder");
    QTest::addColumn<int>("expected");
    QTest::newRow("another lock of this kind") << "ours" << int(BcBeneathLock::Busy);
    QTest::newRow("a lock file of another locker, held") << "theirs" << int(BcBeneathLock::Busy);
    QTest::newRow("a lock left by a process that has ended") << "ended" << int(BcBeneathLock::Locked);
    QTest::newRow("a lock left half made, long ago") << "empty" << int(BcBeneathLock::Locked);
    QTest::newRow("a link in the lock's place") << "link" << int(BcBeneathLock::Failed);
}

void TestBeneathLock::aHeldLockKeepsOthersOut()
{
    QFETCH(QString, holder);
    QFETCH(int, expected);
    QTemporaryDir tmp;
    const QString out = tmp.filePath(QStringLiteral("out"));
    const QString path = out + QLatin1Char('/') + lockName;
    QVERIFY(QDir().mkpath(out));
    const BcBeneathFolder held(out);
    BcBeneathLock ours;
    QLockFile theirs(path);
    if (holder == QLatin1String("ours")) {
        QCOMPARE(ours.lock(held, lockName), BcBeneathLock::Locked);
        // Nor can another locker of the name take it while it is held.
        QVERIFY(!theirs.tryLock(0));
    } else if (holder == QLatin1String("theirs")) {
        QVERIFY(theirs.tryLock(0));
    } else if (holder == QLatin1String("ended")) {
        QVERIFY(TestSupport::putFile(path, QByteArray::number(endedProcess()) + "\nturnscope\n" + QSysInfo::machineHostName().toUtf8() + '\n'));
    } else if (holder == QLatin1String("empty")) {
        QVERIFY(TestSupport::putFile(path, QByteArray()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    } else if (holder == QLatin1String("link")) {
        QVERIFY(TestSupport::putFile(tmp.filePath(QStringLiteral("mine.txt")), "mine"));
        QVERIFY(QFile::link(tmp.filePath(QStringLiteral("mine.txt")), path));
    }
    BcBeneathLock next;
    QCOMPARE(int(next.lock(held, lockName)), expected);
    if (expected == BcBeneathLock::Locked) {
        next.unlock();
        QVERIFY(!lockIsAt(out));
    }
    if (holder == QLatin1String("link"))
        QCOMPARE(TestSupport::fileBytes(tmp.filePath(QStringLiteral("mine.txt"))), QByteArray("mine"));
}

TURNSCOPE_TEST(TestBeneathLock);
#include "tst_beneathlock.moc"
