// The record an export keeps of the files it wrote, and the gate every output file goes
// through: it replaces what an export wrote and leaves the user's own files.
#include "common/boundary/bcexportrecord.h"
#include "common/boundary/bcoutputgate.h"
#include "testsupport/testsupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestOutputRecord : public QObject
{
    Q_OBJECT

private slots:
    void recordTellsWhatAnExportWrote_data();
    void recordTellsWhatAnExportWrote();
    void damagedRecordVouchesForNothing_data();
    void damagedRecordVouchesForNothing();
    void gateReplacesOnlyWhatAnExportWrote();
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
        const QByteArray body = "turnscope export record 1\nindex.html\n";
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
    // The record's own name is never an output file.
    QVERIFY(!gate.writeWhole(folder + QLatin1Char('/') + exportRecordFileName(), "forged"));
    QCOMPARE(TestSupport::fileBytes(users), QByteArray("mine"));
    QCOMPARE(gate.refusedFiles(), (QStringList{users, folder + QLatin1Char('/') + exportRecordFileName()}));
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

TURNSCOPE_TEST(TestOutputRecord);
#include "tst_outputrecord.moc"
