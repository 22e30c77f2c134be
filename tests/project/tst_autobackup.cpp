// Auto-backup copies: naming, pruning of the rolling set and the restore record.
#include "common/bcappsettings.h"
#include "projecttesthelpers.h"
#include "project/bcautobackup.h"
#include "testsupport/testsupport.h"

#include <QLocale>
#include <QtTest>

namespace {

// Creates the file with three bytes, or overwrites it, and then sets its modification time, so a
// test can choose a file's age without waiting. The time is set while the file is still open,
// because setFileTime() works on an open file.
void touchAt(const QString &path, const QDateTime &time)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("old");
    // Written out first, or closing the file would stamp it with the current time.
    QVERIFY(file.flush());
    QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
}

// Returns bare names rather than paths, sorted by name, so a result can be compared directly with
// a sorted list of expected names.
QStringList backupsIn(const QDir &dir)
{
    return dir.entryList(QDir::Files, QDir::Name);
}

} // namespace

// Each test sets the backup folder and count in QSettings as it needs them, calls
// writeAutoBackup() with a fixed or current time and then looks at the files on disk and at the
// restore record. The settings are shared by the whole test program, so cleanup() must drop them
// between tests.
class TestAutoBackup : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { ProjectTest::prepareApplication(); }
    void cleanup();
    void prunesOnlyItsOwnOldestCopies_data();
    void prunesOnlyItsOwnOldestCopies();
    void failedCopyDeletesAndRecordsNothing();
    void defaultFolder();
    void windowsKeepTheirOwnRegistrations();
    void offerSaysWhenTheFileIsNewer_data();
    void offerSaysWhenTheFileIsNewer();
};

// Qt Test calls this after each test function and after each data row. Without it the count of one
// row or the record of one test would carry over, and defaultFolder(), which relies on no folder
// being set, would write elsewhere.
void TestAutoBackup::cleanup()
{
    QSettings settings;
    settings.remove(BcAppSettings::autoBackupFolder.key());
    settings.remove(BcAppSettings::autoBackupCount.key());
    settings.remove(BcAppSettings::autoBackupProjects.key());
}

void TestAutoBackup::prunesOnlyItsOwnOldestCopies_data()
{
    QTest::addColumn<int>("existing");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("kept"); // old copies left beside the new one
    // The new copy counts towards the ten, so nine old ones may stay and 12 - 9 = 3 are deleted.
    QTest::newRow("12 copies, count 10") << 12 << 10 << 9;
    QTest::newRow("count 1 keeps only the new copy") << 5 << 1 << 0;
    QTest::newRow("fewer copies than the count") << 3 << 10 << 3;
    // A count of 0 must not delete the copy just written: the new file stays and both old ones go.
    QTest::newRow("count below 1 counts as 1") << 2 << 0 << 0;
}

void TestAutoBackup::prunesOnlyItsOwnOldestCopies()
{
    QFETCH(int, existing);
    QFETCH(int, count);
    QFETCH(int, kept);
    QTemporaryDir dir;
    // The old copies start on 1 March and the new one is written on 14 March, so the new copy is
    // the youngest by a wide margin.
    const QDateTime base(QDate(2026, 3, 1), QTime(8, 0, 0));
    QStringList old;
    for (int i = 0; i < existing; ++i) {
        // Name and modification time advance together by one minute, so the age order is the same
        // whichever of them is used. For i = 11 the name is project-2026-03-01(08-11-00).tscr.
        const QString name = QStringLiteral("project") + base.addSecs(i * 60).toString(QStringLiteral("-yyyy-MM-dd(hh-mm-ss)"))
            + QStringLiteral(".tscr");
        touchAt(dir.filePath(name), base.addSecs(i * 60));
        old.append(name);
    }
    // Files that only look alike are never touched.
    const QStringList foreign{QStringLiteral("project-old.tscr"), QStringLiteral("notes.txt"),
                              QStringLiteral("project-2020-01-01(00-00-00).tscr.bak"), QStringLiteral("myproject.tscr")};
    // These are 100 days older than the first real copy, so a pruning that matched names too
    // loosely would delete them first.
    for (const QString &name : foreign)
        touchAt(dir.filePath(name), base.addDays(-100));

    QSettings settings;
    settings.setValue(BcAppSettings::autoBackupFolder.key(), dir.path());
    settings.setValue(BcAppSettings::autoBackupCount.key(), count);
    const BcObjectProjectSPtr project = ProjectTest::templateProject();
    project->setFileName(QStringLiteral("/work/jug.tscr"));
    project->markSaved();
    // This edit has to follow markSaved(), which clears the modified state. The test needs a
    // modified project to show later that writing a backup does not mark it as saved.
    project->imageAt(0)->fileName = QStringLiteral("/x.jpg");
    QVERIFY(project->isModified());

    const QDateTime now(QDate(2026, 3, 14), QTime(9, 5, 0));
    const QString copy = writeAutoBackup(*project, autoBackupRegistration(0), now);
    // The copy's name is built from "project" and the time passed in, and not from the project's
    // own file name, jug.tscr.
    QCOMPARE(copy, dir.filePath(QStringLiteral("project-2026-03-14(09-05-00).tscr")));
    QVERIFY(QFileInfo(copy).isFile());

    // The list of old names runs from oldest to youngest, so mid() keeps its tail. With 12
    // existing and 9 kept it starts at index 3 and leaves out the three oldest.
    QStringList expected = foreign + old.mid(existing - kept) + QStringList{QFileInfo(copy).fileName()};
    expected.sort();
    QCOMPARE(backupsIn(QDir(dir.path())), expected);

    // The project itself is untouched: same name, still modified.
    QCOMPARE(project->fileName(), QStringLiteral("/work/jug.tscr"));
    QVERIFY(project->isModified());
    // The record maps a window's registration to two strings: the project's own file first, then
    // its backup copy.
    const QVariantMap record = settings.value(BcAppSettings::autoBackupProjects.key()).toMap();
    QCOMPARE(record.value(autoBackupRegistration(0)).toStringList(),
             (QStringList{QStringLiteral("/work/jug.tscr"), copy}));
}

void TestAutoBackup::failedCopyDeletesAndRecordsNothing()
{
    QTemporaryDir dir;
    ProjectTest::RecordingSink sink;
    QSettings settings;
    // The temporary folder exists but its subfolder "missing" is never created, so the copy cannot
    // be written. The result is an empty path, exactly one message and no entry in the record.
    settings.setValue(BcAppSettings::autoBackupFolder.key(), dir.filePath(QStringLiteral("missing")));
    const BcObjectProjectSPtr project = ProjectTest::templateProject();
    QCOMPARE(writeAutoBackup(*project, autoBackupRegistration(0), QDateTime::currentDateTime()), QString());
    QCOMPARE(sink.messages.size(), 1);
    QVERIFY(settings.value(BcAppSettings::autoBackupProjects.key()).toMap().isEmpty());
}

void TestAutoBackup::defaultFolder()
{
    ProjectTest::RecordingSink sink;
    const BcObjectProjectSPtr project = ProjectTest::templateProject();
    const QString copy = writeAutoBackup(*project, autoBackupRegistration(0), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    // Only the end of the path is compared, because the part before it depends on the platform and
    // the user's account. The date parts are padded to two digits.
    QVERIFY(copy.endsWith(QStringLiteral("/BrambleCrestSoftware/Turnscope4/Autobackup/project-2026-01-02(03-04-05).tscr")));
    // Removing the copy proves that it was written and also tidies up, since this folder is not a
    // temporary one. If it fails, the messages collected by the sink are printed.
    QVERIFY2(QFile::remove(copy), qPrintable(sink.messages.join(QLatin1Char('\n'))));
    QVERIFY(makerBackupDirectory().absolutePath().endsWith(QStringLiteral("/BrambleCrestSoftware/Autobackup")));
}

void TestAutoBackup::windowsKeepTheirOwnRegistrations()
{
    ProjectTest::RecordingSink sink;
    QTemporaryDir dir;
    QSettings settings;
    settings.setValue(BcAppSettings::autoBackupFolder.key(), dir.path());
    // Two copies are allowed in all, shared by both windows, so the third write below has to
    // delete one.
    settings.setValue(BcAppSettings::autoBackupCount.key(), 2);
    const BcObjectProjectSPtr first = ProjectTest::templateProject();
    const BcObjectProjectSPtr second = ProjectTest::templateProject();
    first->setFileName(QStringLiteral("/work/first.tscr"));
    second->setFileName(QStringLiteral("/work/second.tscr"));

    // Both windows' timers fire in the same second: neither copy replaces the other.
    const QDateTime now(QDate(2026, 5, 1), QTime(10, 0, 0));
    const QString firstCopy = writeAutoBackup(*first, autoBackupRegistration(0), now);
    const QString secondCopy = writeAutoBackup(*second, autoBackupRegistration(1), now);
    QVERIFY(!firstCopy.isEmpty());
    // The first copy already holds the plain name for this second, so the next one gets the suffix
    // _2.
    QCOMPARE(QFileInfo(secondCopy).fileName(), QStringLiteral("project-2026-05-01(10-00-00)_2.tscr"));

    // The second window goes on writing; the first window's copy is still registered
    // and survives the pruning.
    const QString later = writeAutoBackup(*second, autoBackupRegistration(1), now.addSecs(300));
    QVERIFY(QFileInfo(firstCopy).isFile());
    QVERIFY(QFileInfo(later).isFile());
    // Both earlier copies carry the same time, so age cannot decide between them. The first is
    // still registered for window 0, while window 1 has moved on to its later copy, so the _2 file
    // is the one that goes.
    QVERIFY(!QFileInfo(secondCopy).exists());

    // A clean close of the second window forgets only its own entry.
    removeAutoBackupRegistration(autoBackupRegistration(1));
    const QVariantMap record = settings.value(BcAppSettings::autoBackupProjects.key()).toMap();
    QCOMPARE(record.keys(), QStringList{autoBackupRegistration(0)});
    QCOMPARE(record.value(autoBackupRegistration(0)).toStringList(),
             (QStringList{QStringLiteral("/work/first.tscr"), firstCopy}));
    removeAutoBackupRegistration(autoBackupRegistration(0));
    // Taking out the last entry removes the whole key, not just its content, which is why
    // contains() is tested here.
    QVERIFY(!settings.contains(BcAppSettings::autoBackupProjects.key()));
}

void TestAutoBackup::offerSaysWhenTheFileIsNewer_data()
{
    QTest::addColumn<int>("documentAge");
    QTest::addColumn<int>("backupAge");
    QTest::addColumn<bool>("told");
    // Ages in minutes; -1: the file is missing.
    QTest::newRow("the file saved after the backup") << 10 << 60 << true;
    QTest::newRow("the backup written after the save") << 60 << 10 << false;
    // Equal times are the boundary: the file has to be strictly newer than the backup for the note
    // to appear.
    QTest::newRow("both written in the same minute") << 10 << 10 << false;
    QTest::newRow("the file is gone") << -1 << 60 << false;
    QTest::newRow("the backup is gone") << 10 << -1 << false;
}

// The offer to restore a backup says so when the file it would replace is the newer one.
void TestAutoBackup::offerSaysWhenTheFileIsNewer()
{
    QFETCH(int, documentAge);
    QFETCH(int, backupAge);
    QFETCH(bool, told);
    QTemporaryDir dir;
    // Both ages are counted from this one moment, so equal ages give equal file times. An age of
    // 10 puts a file 600 seconds back.
    const QDateTime now = QDateTime::currentDateTime();
    const QString document = dir.filePath(QStringLiteral("skin.bcsk"));
    const QString backup = dir.filePath(QStringLiteral("skin-2026-01-01(00-00-00).bcsk"));
    if (documentAge >= 0)
        touchAt(document, now.addSecs(-60 * documentAge));
    if (backupAge >= 0)
        touchAt(backup, now.addSecs(-60 * backupAge));
    const QString note = autoBackupOlderNote(document, backup);
    QCOMPARE(!note.isEmpty(), told);
    if (told) {
        QVERIFY2(note.startsWith(QLatin1Char(' ')) && note.contains(QStringLiteral("older")), qPrintable(note));
        // The time is read back from the file, so it is compared as the file system stored it, in
        // the short format of the current locale.
        QVERIFY2(note.contains(QLocale().toString(QFileInfo(document).lastModified(), QLocale::ShortFormat)),
                 qPrintable(note));
    }
    // A project without a file name has nothing a backup could replace, so no note is due even
    // where the backup exists.
    QVERIFY(autoBackupOlderNote(QString(), backup).isEmpty());
}

TURNSCOPE_TEST(TestAutoBackup);
#include "tst_autobackup.moc"
