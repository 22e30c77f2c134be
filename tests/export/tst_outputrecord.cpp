// The record an export keeps of the files it wrote, and the gate every output file goes
// through: it replaces what an export wrote and leaves the user's own files.
#include "common/boundary/bcexportrecord.h"
#include "common/boundary/bcoutputgate.h"
#include "common/boundary/bcownsecret.h"
#include "testsupport/testsupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QRandomGenerator>
#include <QtTest>

#include <QMessageAuthenticationCode>

#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

class TestOutputRecord : public QObject
{
    Q_OBJECT

private slots:
    void recordTellsWhatAnExportWrote_data();
    void recordTellsWhatAnExportWrote();
    void damagedRecordVouchesForNothing_data();
    void damagedRecordVouchesForNothing();
    void gateReplacesOnlyWhatAnExportWrote();
    void recordVouchesOnlyForItsOwnFolder_data();
    void recordVouchesOnlyForItsOwnFolder();
    void reExportIntoAMovedOutputRecordsItAnew();
    void aListedFileNoLongerTheOneWrittenIsTheUsers_data();
    void aListedFileNoLongerTheOneWrittenIsTheUsers();
    void twoOutputsSharingTheirClaimsNeverWriteOneFile();
    void aChangeOfMetadataAloneKeepsTheFileTheExports_data();
    void aChangeOfMetadataAloneKeepsTheFileTheExports();
    void aRecordWithoutDigestsBindsByIdentityAlone();
    void shelfServesWhatTheRecordsList_data();
    void shelfServesWhatTheRecordsList();
    void shelfSeesARecordChangeOnDisk();
    void shelfReadsTheRecordsOfTheHeldFolder_data();
    void shelfReadsTheRecordsOfTheHeldFolder();
    void everyWrittenFileIsBoundAsItIsNow_data();
    void everyWrittenFileIsBoundAsItIsNow();
};

void TestOutputRecord::recordTellsWhatAnExportWrote_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("written");
    QTest::newRow("a listed page") << "out/index.html" << true;
    QTest::newRow("a listed tile in a folder below") << "out/tiles/c0_l0_0_0.jpg" << true;
    QTest::newRow("a listed package") << "out/movie.bcpkg" << true;
    QTest::newRow("the output folder holding the record") << "out" << true;
    QTest::newRow("a file beside the output's files that no export wrote") << "out/notes.txt" << false;
    QTest::newRow("a listed name that is not there") << "out/gone.js" << false;
    QTest::newRow("a folder without a record") << "elsewhere" << false;
    QTest::newRow("a file of a folder above the output") << "profile" << false;
}

void TestOutputRecord::recordTellsWhatAnExportWrote()
{
    QFETCH(QString, path);
    QFETCH(bool, written);
    QTemporaryDir tmp;
    for (const char *name : {"out/index.html", "out/tiles/c0_l0_0_0.jpg", "out/movie.bcpkg", "out/notes.txt", "profile"})
        QVERIFY(TestSupport::putFile(tmp.filePath(QLatin1String(name)), "x"));
    QVERIFY(QDir().mkpath(tmp.filePath(QStringLiteral("elsewhere"))));
    QVERIFY(writeExportRecord(tmp.filePath(QStringLiteral("out")),
                              {QStringLiteral("index.html"), QStringLiteral("tiles/c0_l0_0_0.jpg"), QStringLiteral("movie.bcpkg"),
                               QStringLiteral("gone.js")}));
    QCOMPARE(writtenByExport(tmp.filePath(path)), written);
}

void TestOutputRecord::damagedRecordVouchesForNothing_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("a name changed by hand") << "edit";
    QTest::newRow("a record cut short") << "cut";
    QTest::newRow("a name leaving the folder, sealed as the export seals") << "escape";
    QTest::newRow("a link in the record's place") << "link";
    QTest::newRow("a record written by hand, sealed with a plain checksum") << "forged";
}

void TestOutputRecord::damagedRecordVouchesForNothing()
{
    QFETCH(QString, damage);
    QTemporaryDir tmp;
    const QString folder = tmp.filePath(QStringLiteral("out"));
    QVERIFY(TestSupport::putFile(folder + QStringLiteral("/index.html"), "x"));
    QVERIFY(TestSupport::putFile(tmp.filePath(QStringLiteral(".profile")), "mine"));
    const QString record = folder + QLatin1Char('/') + exportRecordFileName();
    if (damage == QLatin1String("escape")) {
        QVERIFY(writeExportRecord(folder, {QStringLiteral("index.html"), QStringLiteral("../.profile")}));
    } else if (damage == QLatin1String("forged")) {
        // Anyone can compute a checksum of the names: only the user's key makes a seal.
        const QByteArray body = "turnscope export record 2\nindex.html\n";
        QVERIFY(TestSupport::putFile(record, body + "end 1 " + QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex() + '\n'));
    } else if (damage == QLatin1String("link")) {
        QVERIFY(QDir().mkpath(tmp.filePath(QStringLiteral("elsewhere"))));
        QVERIFY(writeExportRecord(tmp.filePath(QStringLiteral("elsewhere")), {QStringLiteral("index.html")}));
        QVERIFY(QFile::link(tmp.filePath(QStringLiteral("elsewhere/")) + exportRecordFileName(), record));
    } else {
        QVERIFY(writeExportRecord(folder, {QStringLiteral("index.html"), QStringLiteral("other.html")}));
        QByteArray bytes = TestSupport::fileBytes(record);
        if (damage == QLatin1String("edit"))
            bytes.replace("other.html", "other.htmx");
        else
            bytes.chop(10);
        QVERIFY(TestSupport::putFile(record, bytes));
    }
    QVERIFY(readExportRecord(folder).isEmpty());
    QVERIFY(!writtenByExport(folder + QStringLiteral("/index.html")));
    QVERIFY(!writtenByExport(tmp.filePath(QStringLiteral(".profile"))));
    BcOutputGate gate;
    QVERIFY(gate.isUsersFile(tmp.filePath(QStringLiteral(".profile"))));
}

void TestOutputRecord::gateReplacesOnlyWhatAnExportWrote()
{
    QTemporaryDir tmp;
    const QString folder = tmp.filePath(QStringLiteral("out"));
    const QString own = folder + QStringLiteral("/object.xml");
    const QString users = folder + QStringLiteral("/notes.txt");
    const QString agreed = folder + QStringLiteral("/old.js");
    QVERIFY(TestSupport::putFile(own, "old"));
    QVERIFY(TestSupport::putFile(users, "mine"));
    QVERIFY(TestSupport::putFile(agreed, "older"));
    QVERIFY(writeExportRecord(folder, {QStringLiteral("object.xml")}));

    BcOutputGate gate;
    gate.addOutputFolder(folder);
    gate.allowReplacing({agreed});
    QVERIFY(gate.writeWhole(own, "new"));
    QVERIFY(gate.writeWhole(agreed, "new"));
    QVERIFY(gate.writeWhole(folder + QStringLiteral("/tiles/t.jpg"), "tile"));
    QString why;
    QVERIFY(!gate.writeWhole(users, "theirs", &why));
    QVERIFY2(why.contains(QDir::toNativeSeparators(users)), qPrintable(why));
    // The record's own name is never an output file, nor one the user could agree to.
    QVERIFY(!gate.writeWhole(folder + QLatin1Char('/') + exportRecordFileName(), "forged", &why));
    QVERIFY2(why.contains(QStringLiteral("record")), qPrintable(why));
    QCOMPARE(TestSupport::fileBytes(users), QByteArray("mine"));
    QCOMPARE(gate.refusedFiles(), QStringList{users});
    // A user's file that already holds the very bytes is not replaced, so nothing is lost.
    QVERIFY(gate.writeWhole(users, "mine"));

    QVERIFY(gate.writeRecords());
    QCOMPARE(readExportRecord(folder), (QStringList{QStringLiteral("notes.txt"), QStringLiteral("object.xml"),
                                                    QStringLiteral("old.js"), QStringLiteral("tiles/t.jpg")}));
    QCOMPARE(TestSupport::fileBytes(own), QByteArray("new"));
    // The next export finds them the export's own.
    BcOutputGate next;
    QVERIFY(!next.isUsersFile(agreed));
    QVERIFY(!next.isUsersFile(folder + QStringLiteral("/tiles/t.jpg")));
}

namespace {

// A record copied the way a user copies it, times and modes kept.
bool copyKeepingTimes(const QString &from, const QString &to)
{
    return QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-p"), from, to}) == 0;
}

// A file of each kind an export lists in its record.
QStringList listedKinds()
{
    return {QStringLiteral("index.html"), QStringLiteral("object.xml"), QStringLiteral("skin.js"),
            QStringLiteral("tiles/c0_l0_0_0.jpg"), QStringLiteral(".tilesources/c0_l0_0_0.source"), QStringLiteral("media/clip.mp4")};
}

} // namespace

void TestOutputRecord::recordVouchesOnlyForItsOwnFolder_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("vouches");
    // The record is written into proj/out, listing index.html, object.xml, skin.js and
    // other/index.html; the user's own files of those names lie in other/ beside proj/.
    QTest::newRow("the folder it was written into") << "none" << "proj/out" << true;
    QTest::newRow("the folder it was written into, reached through a link") << "link" << "linked" << true;
    QTest::newRow("a record copied with its times into another folder") << "copy" << "other" << false;
    QTest::newRow("a record linked hard into another folder") << "hardlink" << "other" << false;
    QTest::newRow("the output folder renamed") << "rename" << "other" << false;
    QTest::newRow("another folder made under the output's name") << "replace" << "proj/out" << false;
    QTest::newRow("a record copied into the folder above the user's folder") << "above" << "." << false;
}

void TestOutputRecord::recordVouchesOnlyForItsOwnFolder()
{
    QFETCH(QString, how);
    QFETCH(QString, folder);
    QFETCH(bool, vouches);
    QTemporaryDir tmp;
    const QString out = tmp.filePath(QStringLiteral("proj/out"));
    const QStringList names{QStringLiteral("index.html"), QStringLiteral("object.xml"), QStringLiteral("skin.js"),
                            QStringLiteral("other/index.html")};
    for (const QString &name : names)
        QVERIFY(TestSupport::putFile(out + QLatin1Char('/') + name, "written"));
    QVERIFY(writeExportRecord(out, names));
    const QString record = out + QLatin1Char('/') + exportRecordFileName();
    const QString other = tmp.filePath(QStringLiteral("other"));
    if (how != QLatin1String("rename")) {
        for (const char *name : {"index.html", "object.xml", "skin.js"})
            QVERIFY(TestSupport::putFile(other + QLatin1Char('/') + QLatin1String(name), "mine"));
    }
    if (how == QLatin1String("link")) {
        QVERIFY(QFile::link(out, tmp.filePath(QStringLiteral("linked"))));
    } else if (how == QLatin1String("copy")) {
        QVERIFY(copyKeepingTimes(record, other + QLatin1Char('/') + exportRecordFileName()));
    } else if (how == QLatin1String("hardlink")) {
        QCOMPARE(::link(QFile::encodeName(record).constData(), QFile::encodeName(other + QLatin1Char('/') + exportRecordFileName()).constData()), 0);
    } else if (how == QLatin1String("rename")) {
        QVERIFY(QDir().rename(out, other));
    } else if (how == QLatin1String("replace")) {
        QVERIFY(QDir().rename(out, tmp.filePath(QStringLiteral("proj/old"))));
        QVERIFY(QDir().mkpath(out));
        for (const QString &name : names)
            QVERIFY(TestSupport::putFile(out + QLatin1Char('/') + name, "mine"));
        QVERIFY(copyKeepingTimes(tmp.filePath(QStringLiteral("proj/old/")) + exportRecordFileName(), record));
    } else if (how == QLatin1String("above")) {
        // Sealed for proj/out, it lists other/index.html: put above other/, it names the
        // user's page there.
        QVERIFY(copyKeepingTimes(record, tmp.filePath(exportRecordFileName())));
    }
    const QString target = QDir::cleanPath(tmp.filePath(folder));
    const QString page = how == QLatin1String("above") ? other + QStringLiteral("/index.html") : target + QStringLiteral("/index.html");
    QCOMPARE(!readExportRecord(target).isEmpty(), vouches);
    QCOMPARE(writtenByExport(page), vouches);
    QCOMPARE(writtenByExport(target), vouches);
    BcOutputGate gate;
    if (how == QLatin1String("link")) {
        // The record still lists the files for the preview server, but an export never
        // writes into an output folder whose own name is a link: it could be swapped.
        QString error;
        QVERIFY(!gate.addOutputFolder(QFileInfo(page).absolutePath(), &error));
        QVERIFY2(error.contains(QStringLiteral("is a link")), qPrintable(error));
        QVERIFY(!gate.writeWhole(page, "replaced"));
        QCOMPARE(TestSupport::fileBytes(page), QByteArray("written"));
        return;
    }
    gate.addOutputFolder(QFileInfo(page).absolutePath());
    QCOMPARE(gate.isUsersFile(page), !vouches);
    if (!vouches) {
        // The export leaves the user's page as it was, naming it.
        QVERIFY(!gate.writeWhole(page, "replaced"));
        QCOMPARE(gate.refusedFiles(), QStringList{page});
        QVERIFY(TestSupport::fileBytes(page) != "replaced");
    }
}

void TestOutputRecord::reExportIntoAMovedOutputRecordsItAnew()
{
    // A moved output is found as an earlier version left it: its files are replaced only
    // where they hold the very bytes the export writes or the user agrees; what the export
    // then wrote is recorded anew, bound to the folder where it lies now.
    QTemporaryDir tmp;
    const QString out = tmp.filePath(QStringLiteral("out"));
    const QString moved = tmp.filePath(QStringLiteral("moved"));
    QVERIFY(TestSupport::putFile(out + QStringLiteral("/index.html"), "page"));
    QVERIFY(TestSupport::putFile(out + QStringLiteral("/object.xml"), "configuration"));
    QVERIFY(writeExportRecord(out, {QStringLiteral("index.html"), QStringLiteral("object.xml")}));
    QVERIFY(QDir().rename(out, moved));

    BcOutputGate first;
    first.addOutputFolder(moved);
    QVERIFY(first.writeWhole(moved + QStringLiteral("/object.xml"), "configuration"));
    QVERIFY(!first.writeWhole(moved + QStringLiteral("/index.html"), "new page"));
    QCOMPARE(first.refusedFiles(), QStringList{moved + QStringLiteral("/index.html")});
    QVERIFY(first.writeRecords());
    QCOMPARE(readExportRecord(moved), QStringList{QStringLiteral("object.xml")});

    // Once agreed, the page is the export's too, and the next export asks nothing.
    BcOutputGate agreed;
    agreed.addOutputFolder(moved);
    agreed.allowReplacing({moved + QStringLiteral("/index.html")});
    QVERIFY(agreed.writeWhole(moved + QStringLiteral("/index.html"), "new page"));
    QVERIFY(agreed.writeRecords());
    BcOutputGate next;
    next.addOutputFolder(moved);
    QVERIFY(next.writeWhole(moved + QStringLiteral("/index.html"), "newer page"));
    QVERIFY(next.writeWhole(moved + QStringLiteral("/object.xml"), "newer configuration"));
    QVERIFY(next.refusedFiles().isEmpty());
}

void TestOutputRecord::aListedFileNoLongerTheOneWrittenIsTheUsers_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("own");
    // Every kind of file a record lists, each way the file there stops being the one the
    // export wrote while a sound record still stands beside it.
    for (const QString &name : listedKinds()) {
        QTest::addRow("%s left as written is the export's", qPrintable(name)) << name << "untouched" << true;
        // The folder keeps its identity, as a folder made anew on a file system mounted
        // again at the same place, or an inode reused, would: only the files tell.
        QTest::addRow("%s: the folder emptied and filled with the user's files, its record put back", qPrintable(name))
            << name << "refilled" << false;
        QTest::addRow("%s changed in place", qPrintable(name)) << name << "changed" << false;
        QTest::addRow("%s: the folder made anew with the user's files, the old record copied back", qPrintable(name))
            << name << "remade" << false;
    }
}

void TestOutputRecord::aListedFileNoLongerTheOneWrittenIsTheUsers()
{
    QFETCH(QString, name);
    QFETCH(QString, how);
    QFETCH(bool, own);
    QTemporaryDir tmp;
    const QString out = tmp.filePath(QStringLiteral("out"));
    const QStringList names = listedKinds();
    {
        BcOutputGate first;
        QVERIFY(first.addOutputFolder(out));
        for (const QString &file : names)
            QVERIFY(first.writeWhole(out + QLatin1Char('/') + file, "written"));
        QVERIFY(first.writeRecords());
    }
    const QString record = out + QLatin1Char('/') + exportRecordFileName();
    const QString kept = tmp.filePath(QStringLiteral("kept-record"));
    QVERIFY(copyKeepingTimes(record, kept));
    const QString path = out + QLatin1Char('/') + name;
    if (how == QLatin1String("refilled")) {
        for (const QString &file : names)
            QVERIFY(QFile::remove(out + QLatin1Char('/') + file));
        for (const QString &file : names)
            QVERIFY(TestSupport::putFile(out + QLatin1Char('/') + file, "mine!!!"));
        QVERIFY(QFile::remove(record));
        QVERIFY(copyKeepingTimes(kept, record));
        // The record still seals this folder: only the files' own binding tells them apart.
        QCOMPARE(readExportRecord(out).size(), names.size());
    } else if (how == QLatin1String("changed")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite) && file.write("mine!!!") == 7);
    } else if (how == QLatin1String("remade")) {
        QVERIFY(QDir(out).removeRecursively());
        for (const QString &file : names)
            QVERIFY(TestSupport::putFile(out + QLatin1Char('/') + file, "mine!!!"));
        QVERIFY(copyKeepingTimes(kept, record));
    }
    const QByteArray before = TestSupport::fileBytes(path);
    BcOutputGate next;
    QVERIFY(next.addOutputFolder(out));
    QCOMPARE(next.isUsersFile(path), !own);
    QCOMPARE(next.writeWhole(path, "new export"), own);
    if (own) {
        QCOMPARE(TestSupport::fileBytes(path), QByteArray("new export"));
        return;
    }
    QCOMPARE(next.refusedFiles(), QStringList{path});
    QString why;
    QVERIFY(!next.remove(path, &why));
    QVERIFY2(why.contains(QDir::toNativeSeparators(path)), qPrintable(why));
    QCOMPARE(TestSupport::fileBytes(path), before);
    // The next record no longer lists it: no later export takes it for its own.
    QVERIFY(next.writeRecords());
    QVERIFY(!readExportRecord(out).contains(name));
}

namespace {

// Every kind of file an export writes and records: the page, the configuration, a tile,
// a tile's record, a file of the template and a package.
QStringList writtenKinds()
{
    return {QStringLiteral("index.html"), QStringLiteral("object.xml"), QStringLiteral("tiles/c0_l0_0_0.jpg"),
            QStringLiteral(".tilesources/c0_l0_0_0.source"), QStringLiteral("skin.js"), QStringLiteral("movie.bcpkg")};
}

// Makes one of the changes a user or a desktop makes to a file of the output; false when
// it could not be made. aside is a folder beside the output.
bool changeFile(const QString &path, const QString &how, const QString &out, const QString &aside)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status {};
    if (::stat(name.constData(), &status) != 0)
        return false;
    if (how == QLatin1String("mode set again"))
        return ::chmod(name.constData(), status.st_mode & 07777) == 0;
    if (how == QLatin1String("owner set again"))
        return ::chown(name.constData(), status.st_uid, status.st_gid) == 0;
    if (how == QLatin1String("desktop tag"))
        return ::setxattr(name.constData(), "user.xdg.tags", "keep", 4, 0) == 0;
    if (how == QLatin1String("access time set"))
        return QProcess::execute(QStringLiteral("touch"), {QStringLiteral("-a"), path}) == 0;
    if (how == QLatin1String("hard link kept"))
        return QDir().mkpath(aside)
            && ::link(name.constData(), QFile::encodeName(aside + QStringLiteral("/keep")).constData()) == 0;
    if (how == QLatin1String("hard-link snapshot made and removed"))
        return QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-al"), out, aside}) == 0 && QDir(aside).removeRecursively();
    if (how == QLatin1String("same size, other bytes")) {
        QFile file(path);
        const QByteArray bytes = TestSupport::fileBytes(path);
        return file.open(QIODevice::ReadWrite) && file.write(QByteArray(bytes.size(), '#')) == bytes.size();
    }
    return false;
}

} // namespace

void TestOutputRecord::aChangeOfMetadataAloneKeepsTheFileTheExports_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("streamed");
    QTest::addColumn<bool>("own");
    // Each change moves the file's change time; only the last changes what it holds. Files
    // written whole (their bytes in hand) and written a piece at a time are both recorded.
    const QStringList harmless{QStringLiteral("mode set again"),  QStringLiteral("owner set again"),
                               QStringLiteral("desktop tag"),     QStringLiteral("access time set"),
                               QStringLiteral("hard link kept"),  QStringLiteral("hard-link snapshot made and removed")};
    for (const QString &name : writtenKinds()) {
        for (const bool streamed : {false, true}) {
            const char *written = streamed ? "written a piece at a time" : "written whole";
            for (const QString &how : harmless)
                QTest::addRow("%s %s, %s", qPrintable(name), written, qPrintable(how)) << name << how << streamed << true;
            QTest::addRow("%s %s, same size, other bytes", qPrintable(name), written)
                << name << QStringLiteral("same size, other bytes") << streamed << false;
        }
    }
}

void TestOutputRecord::aChangeOfMetadataAloneKeepsTheFileTheExports()
{
    QFETCH(QString, name);
    QFETCH(QString, how);
    QFETCH(bool, streamed);
    QFETCH(bool, own);
    QTemporaryDir tmp;
    const QString out = tmp.filePath(QStringLiteral("out"));
    const QString path = out + QLatin1Char('/') + name;
    const QByteArray bytes = "what the export wrote into " + name.toUtf8();
    {
        BcOutputGate first;
        QVERIFY(first.addOutputFolder(out));
        for (const QString &file : writtenKinds()) {
            const QString target = out + QLatin1Char('/') + file;
            const QByteArray content = "what the export wrote into " + file.toUtf8();
            if (streamed)
                QVERIFY(first.write(target, [&content](QIODevice *device) {
                    return device->write(content.left(5)) == 5 && device->write(content.mid(5)) == content.size() - 5;
                }));
            else
                QVERIFY(first.writeWhole(target, content));
        }
        QVERIFY(first.writeRecords());
    }
    if (how == QLatin1String("desktop tag") && ::setxattr(QFile::encodeName(tmp.path()).constData(), "user.probe", "x", 1, 0) != 0)
        QSKIP("This file system keeps no user attributes");
    QVERIFY(changeFile(path, how, out, tmp.filePath(QStringLiteral("aside"))));
    const QByteArray before = TestSupport::fileBytes(path);

    BcOutputGate next;
    QVERIFY(next.addOutputFolder(out));
    QCOMPARE(next.isUsersFile(path), !own);
    QString why;
    QCOMPARE(next.mayWrite(path, &why), own);
    if (!own) {
        // Refused as before, saying what happened and what to do.
        QVERIFY2(why.contains(QDir::toNativeSeparators(path)), qPrintable(why));
        QVERIFY2(why.contains(QStringLiteral("changed since the export; move it away, or replace it from the Output panel")),
                 qPrintable(why));
        QCOMPARE(next.refusalMessages(), QStringList{why});
        QVERIFY(!next.writeWhole(path, "replaced"));
        QCOMPARE(TestSupport::fileBytes(path), before);
        QVERIFY(next.writeRecords());
        QVERIFY(!readExportRecord(out).contains(name));
        return;
    }
    // Not written again (a tile kept as its record matches its photo), it stays listed,
    // bound as it is now: the export after finds it its own at once.
    QVERIFY(next.writeWhole(out + QStringLiteral("/other.js"), "another file"));
    QVERIFY(next.writeRecords());
    QVERIFY(readExportRecord(out).contains(name));
    BcOutputGate third;
    QVERIFY(third.addOutputFolder(out));
    QVERIFY(!third.isUsersFile(path));
    QVERIFY(third.writeWhole(path, "the next export"));
    QCOMPARE(TestSupport::fileBytes(path), QByteArray("the next export"));
}

void TestOutputRecord::aRecordWithoutDigestsBindsByIdentityAlone()
{
    QTemporaryDir tmp;
    const QString out = tmp.filePath(QStringLiteral("out"));
    {
        BcOutputGate first;
        QVERIFY(first.addOutputFolder(out));
        QVERIFY(first.writeWhole(out + QStringLiteral("/index.html"), "page"));
        QVERIFY(first.writeWhole(out + QStringLiteral("/object.xml"), "configuration"));
        QVERIFY(first.writeRecords());
    }
    // The record as the earlier form wrote it: the same binding without the digests,
    // sealed with this user's key.
    const QString record = out + QLatin1Char('/') + exportRecordFileName();
    QList<QByteArray> lines = TestSupport::fileBytes(record).split('\n');
    QVERIFY(lines.size() > 3 && lines.first() == "turnscope export record 4");
    lines.removeLast();
    const QByteArray seal = lines.takeLast();
    QByteArray body = "turnscope export record 3\n";
    for (qsizetype i = 1; i < lines.size(); ++i)
        body += lines.at(i).left(lines.at(i).lastIndexOf(' ')) + '\n';
    QByteArray key;
    QCOMPARE(BcOwnSecret::read(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/BrambleCrestSoftware/Turnscope"),
                               QStringLiteral("export.key"), 32, &key),
             BcOwnSecret::Sound);
    struct stat folder {};
    QCOMPARE(::stat(QFile::encodeName(out).constData(), &folder), 0);
    const QByteArray binding = "folder " + exportRecordRealPath(out).toUtf8().toPercentEncoding("/") + "\ndevice "
        + QByteArray::number(quint64(folder.st_dev)) + "\ninode " + QByteArray::number(quint64(folder.st_ino)) + '\n';
    const QByteArray sealed = QMessageAuthenticationCode::hash(binding + body, key, QCryptographicHash::Sha256).toHex();
    QVERIFY(TestSupport::putFile(record, body + seal.left(seal.lastIndexOf(' ') + 1) + sealed + '\n'));
    QCOMPARE(readExportRecord(out), (QStringList{QStringLiteral("index.html"), QStringLiteral("object.xml")}));

    // Untouched, its files are the export's; a file whose change time moved is the user's,
    // as such records always had it.
    QVERIFY(changeFile(out + QStringLiteral("/index.html"), QStringLiteral("mode set again"), out, QString()));
    BcOutputGate next;
    QVERIFY(next.addOutputFolder(out));
    QVERIFY(next.isUsersFile(out + QStringLiteral("/index.html")));
    QVERIFY(!next.isUsersFile(out + QStringLiteral("/object.xml")));
    QString why;
    QVERIFY(!next.mayWrite(out + QStringLiteral("/index.html"), &why));
    QVERIFY2(why.contains(QStringLiteral("no export wrote it")), qPrintable(why));
}

void TestOutputRecord::twoOutputsSharingTheirClaimsNeverWriteOneFile()
{
    QTemporaryDir tmp;
    const QString out = tmp.filePath(QStringLiteral("out"));
    const QString tile = out + QStringLiteral("/tiles/c0_l0_0_0.jpg");
    const auto claims = std::make_shared<BcOutputClaims>();
    BcOutputGate first;
    first.shareClaims(claims, out + QStringLiteral("/object.xml"));
    QVERIFY(first.addOutputFolder(out));
    first.setPart(QStringLiteral("the images"));
    QVERIFY(first.writeWhole(tile, "tile"));
    QVERIFY(first.writeWhole(tile, "tile again"));
    BcOutputGate second;
    second.shareClaims(claims, out + QStringLiteral("/second.xml"));
    QVERIFY(second.addOutputFolder(out));
    second.setPart(QStringLiteral("the page"));
    QString why;
    QVERIFY(!second.writeWhole(tile, "page", &why));
    QVERIFY2(why.contains(QStringLiteral("as the page:"))
                 && why.contains(QStringLiteral("as the images of the output '%1'").arg(QDir::toNativeSeparators(out + QStringLiteral("/object.xml")))),
             qPrintable(why));
    QCOMPARE(TestSupport::fileBytes(tile), QByteArray("tile again"));
    // Not the user's file: nothing for the window to offer to replace.
    QVERIFY(second.refusedFiles().isEmpty());
}

void TestOutputRecord::shelfServesWhatTheRecordsList_data()
{
    QTest::addColumn<QString>("relative");
    QTest::addColumn<bool>("listed");
    // out holds a record of index.html, object.xml and tiles/c0_l0_0_0.jpg, and media/ a
    // record of its own; the user's private/ and notes.txt share out.
    QTest::newRow("the output folder itself") << "" << true;
    QTest::newRow("a listed page") << "index.html" << true;
    QTest::newRow("a listed tile") << "tiles/c0_l0_0_0.jpg" << true;
    QTest::newRow("the folder of listed tiles") << "tiles" << true;
    QTest::newRow("the folder of listed tiles, with a slash") << "tiles/" << true;
    QTest::newRow("a file listed by the record of a folder below") << "media/clip.mp4" << true;
    QTest::newRow("a folder below holding its record") << "media" << true;
    QTest::newRow("the user's file beside the output") << "notes.txt" << false;
    QTest::newRow("the user's file in a folder of its own") << "private/taxes.txt" << false;
    QTest::newRow("the user's folder") << "private" << false;
    QTest::newRow("an unlisted file among the tiles") << "tiles/secret.jpg" << false;
    QTest::newRow("an unlisted file beside the media") << "media/secret.txt" << false;
    QTest::newRow("the record itself") << ".turnscope-export" << false;
    QTest::newRow("a listed name reached from above the folder") << "../out/index.html" << false;
    QTest::newRow("a listed name behind dots") << "private/../index.html" << false;
}

void TestOutputRecord::shelfServesWhatTheRecordsList()
{
    QFETCH(QString, relative);
    QFETCH(bool, listed);
    QTemporaryDir tmp;
    const QString out = tmp.filePath(QStringLiteral("out"));
    for (const char *name : {"index.html", "object.xml", "tiles/c0_l0_0_0.jpg", "tiles/secret.jpg", "media/clip.mp4",
                             "media/secret.txt", "notes.txt", "private/taxes.txt"})
        QVERIFY(TestSupport::putFile(out + QLatin1Char('/') + QLatin1String(name), "x"));
    QVERIFY(writeExportRecord(out, {QStringLiteral("index.html"), QStringLiteral("object.xml"), QStringLiteral("tiles/c0_l0_0_0.jpg")}));
    QVERIFY(writeExportRecord(out + QStringLiteral("/media"), {QStringLiteral("clip.mp4")}));
    BcExportRecordShelf shelf;
    const BcBeneathFolder held(out);
    QCOMPARE(shelf.lists(held, exportRecordRealPath(out), relative), listed);
    // Asked again, from what was read once.
    QCOMPARE(shelf.lists(held, exportRecordRealPath(out), relative), listed);
}

void TestOutputRecord::shelfSeesARecordChangeOnDisk()
{
    QTemporaryDir tmp;
    const QString out = tmp.filePath(QStringLiteral("out"));
    QVERIFY(TestSupport::putFile(out + QStringLiteral("/index.html"), "x"));
    QVERIFY(TestSupport::putFile(out + QStringLiteral("/skin.js"), "x"));
    QVERIFY(writeExportRecord(out, {QStringLiteral("index.html")}));
    BcExportRecordShelf shelf;
    const BcBeneathFolder held(out);
    const QString real = exportRecordRealPath(out);
    QVERIFY(shelf.lists(held, real, QStringLiteral("index.html")));
    QVERIFY(!shelf.lists(held, real, QStringLiteral("skin.js")));
    // A re-export adds a file: served from then on.
    QVERIFY(writeExportRecord(out, {QStringLiteral("index.html"), QStringLiteral("skin.js")}));
    QVERIFY(shelf.lists(held, real, QStringLiteral("skin.js")));
    // A record copied in over it from another folder vouches for nothing.
    const QString elsewhere = tmp.filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkpath(elsewhere));
    QVERIFY(writeExportRecord(elsewhere, {QStringLiteral("index.html"), QStringLiteral("skin.js")}));
    QVERIFY(QFile::remove(out + QLatin1Char('/') + exportRecordFileName()));
    QVERIFY(copyKeepingTimes(elsewhere + QLatin1Char('/') + exportRecordFileName(), out + QLatin1Char('/') + exportRecordFileName()));
    QVERIFY(!shelf.lists(held, real, QStringLiteral("index.html")));
    QVERIFY(!shelf.lists(held, real, QStringLiteral("skin.js")));
}

// The records are read beneath the folder held open, never by its name: a folder
// exchanged with it in one step, whose own sound record lists more, lends its record to
// nothing, down to the records of the folders below.
void TestOutputRecord::shelfReadsTheRecordsOfTheHeldFolder_data()
{
    QTest::addColumn<QString>("relative");
    QTest::newRow("a file beside the page") << "private.txt";
    QTest::newRow("a file in a folder with a record of its own") << "media/private.txt";
    QTest::newRow("a file in a folder the top record lists into") << "tiles/private.txt";
}

void TestOutputRecord::shelfReadsTheRecordsOfTheHeldFolder()
{
    QFETCH(QString, relative);
    QTemporaryDir tmp;
    const QString out = tmp.filePath(QStringLiteral("out"));
    const QString swap = tmp.filePath(QStringLiteral("swap"));
    // The other folder first, under the output's name, so that its records are sealed for it.
    for (const char *name : {"index.html", "private.txt", "media/clip.mp4", "media/private.txt", "tiles/0.jpg", "tiles/private.txt"})
        QVERIFY(TestSupport::putFile(out + QLatin1Char('/') + QLatin1String(name), "x"));
    QVERIFY(writeExportRecord(out, {QStringLiteral("index.html"), QStringLiteral("private.txt"), QStringLiteral("tiles/0.jpg"),
                                    QStringLiteral("tiles/private.txt")}));
    QVERIFY(writeExportRecord(out + QStringLiteral("/media"), {QStringLiteral("clip.mp4"), QStringLiteral("private.txt")}));
    QVERIFY(QDir().rename(out, swap));
    for (const char *name : {"index.html", "private.txt", "media/clip.mp4", "media/private.txt", "tiles/0.jpg", "tiles/private.txt"})
        QVERIFY(TestSupport::putFile(out + QLatin1Char('/') + QLatin1String(name), "x"));
    QVERIFY(writeExportRecord(out, {QStringLiteral("index.html"), QStringLiteral("tiles/0.jpg")}));
    QVERIFY(writeExportRecord(out + QStringLiteral("/media"), {QStringLiteral("clip.mp4")}));
    const QString real = exportRecordRealPath(out);
    BcExportRecordShelf shelf;
    const BcBeneathFolder held(out);
    QVERIFY(!shelf.lists(held, real, relative));
    // The other folder now bears the name; the held one is judged by its own records all
    // the same, whether they were read before or not.
    QCOMPARE(::renameat2(AT_FDCWD, QFile::encodeName(out).constData(), AT_FDCWD, QFile::encodeName(swap).constData(),
                         RENAME_EXCHANGE),
             0);
    QVERIFY(!shelf.lists(held, real, relative));
    BcExportRecordShelf fresh;
    QVERIFY(!fresh.lists(held, real, relative));
    QVERIFY(fresh.lists(held, real, QStringLiteral("index.html")));
    QVERIFY(fresh.lists(held, real, QStringLiteral("media/clip.mp4")));
    // And the other folder, held, by its own.
    QVERIFY(fresh.lists(BcBeneathFolder(out), real, relative));
}

void TestOutputRecord::everyWrittenFileIsBoundAsItIsNow_data()
{
    // Outputs of a few files and of thousands, whose look-ups are shared out over threads.
    QTest::addColumn<int>("files");
    QTest::addColumn<quint32>("seed");
    for (const int files : {1, 7, 300, 700, 3001})
        for (const quint32 seed : {1u, 2u})
            QTest::addRow("%d files, seed %u", files, seed) << files << seed;
}

void TestOutputRecord::everyWrittenFileIsBoundAsItIsNow()
{
    // The record binds each file the export wrote to what is at its name when the record
    // is written: a file written, still there, by its identity and the digest of its bytes;
    // a file changed since, by its identity alone; a name where the file went, or where
    // something else now is, to nothing. Folders, names and what happens to each file
    // after it was written are drawn at random.
    QFETCH(int, files);
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    QTemporaryDir tmp;
    const QString folder = tmp.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(folder));
    BcOutputGate gate;
    QVERIFY(gate.addOutputFolder(folder));
    // As an export writes them: staged, then put in place together.
    gate.beginStaging();
    enum Fate { Kept, Removed, Folder, Link, Rewritten };
    QHash<QString, Fate> fates;
    QHash<QString, QByteArray> bytes;
    const QStringList folders{QString(), QStringLiteral("tiles"), QStringLiteral("tiles/c1/l0"), QStringLiteral("media"),
                              QStringLiteral("a b/\u00fc")};
    for (int i = 0; i < files; ++i) {
        const QString sub = folders.at(int(random.bounded(quint32(folders.size()))));
        const QString name = (sub.isEmpty() ? QString() : sub + QLatin1Char('/')) + QStringLiteral("f%1.jpg").arg(i);
        QVERIFY(QDir().mkpath(QFileInfo(folder + QLatin1Char('/') + name).path()));
        const QByteArray written = QByteArray::number(random.generate64()).repeated(int(random.bounded(1u, 40u)));
        QVERIFY2(gate.writeWhole(folder + QLatin1Char('/') + name, written), qPrintable(name));
        const quint32 draw = random.bounded(20u);
        fates.insert(name, draw < 16 ? Kept : Fate(draw - 15));
        bytes.insert(name, written);
    }
    QString error;
    QVERIFY2(gate.commitStaged(&error), qPrintable(error));
    for (auto it = fates.cbegin(); it != fates.cend(); ++it) {
        const QString path = folder + QLatin1Char('/') + it.key();
        if (it.value() != Kept && it.value() != Rewritten)
            QVERIFY(QFile::remove(path));
        if (it.value() == Folder)
            QVERIFY(QDir().mkpath(path));
        else if (it.value() == Link)
            QVERIFY(QFile::link(tmp.path(), path));
        else if (it.value() == Rewritten)
            // Not through the gate: the export's bytes are gone, its identity moved on.
            QVERIFY(TestSupport::putFile(path, "changed by hand"));
    }
    QVERIFY2(gate.writeRecords(&error), qPrintable(error));
    QHash<QString, BcExportRecordEntry> entries;
    for (const BcExportRecordEntry &entry : readExportRecordEntries(folder))
        entries.insert(entry.name, entry);
    int listed = 0;
    for (auto it = fates.cbegin(); it != fates.cend(); ++it) {
        const QString &name = it.key();
        if (it.value() == Removed || it.value() == Folder || it.value() == Link) {
            QVERIFY2(!entries.contains(name), qPrintable(name));
            continue;
        }
        struct stat status {};
        QCOMPARE(::lstat(QFile::encodeName(folder + QLatin1Char('/') + name).constData(), &status), 0);
        QVERIFY2(entries.contains(name), qPrintable(name));
        const BcExportRecordEntry entry = entries.value(name);
        QVERIFY2(entry.bound && entry.matches(status), qPrintable(name));
        if (it.value() == Kept)
            QCOMPARE(entry.digest, exportFileDigest(bytes.value(name)));
        ++listed;
    }
    QCOMPARE(entries.size(), listed);
}

TURNSCOPE_TEST(TestOutputRecord);
#include "tst_outputrecord.moc"
