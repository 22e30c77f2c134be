// The support package: what goes into the archive and what stays out.
#include "app/dlgsupportpackage.h"
#include "common/bcappsettings.h"
#include "common/widgettestsupport.h"

#include "apptestsupport.h"

#include "testsupport/testsupport.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace {

// Shows nested tasks one level down and can cancel the whole job after some pieces.
class RecordingProgress : public BcProgress
{
public:
    class Sub : public BcProgress
    {
    public:
        explicit Sub(RecordingProgress *owner)
            : m_owner(owner)
        {
        }
        void increment() override
        {
            BcProgress::increment();
            if (m_owner->cancelAfterPieces > 0 && value() >= m_owner->cancelAfterPieces)
                m_owner->setCanceled(true);
        }

    private:
        RecordingProgress *m_owner;
    };

    RecordingProgress()
        : sub(new Sub(this))
    {
    }
    BcProgressSPtr asyncProgress() override { return sub; }

    BcProgressSPtr sub;
    int cancelAfterPieces = 0;
};

QMap<QString, QByteArray> entries(const QString &archive)
{
    QMap<QString, QByteArray> found;
    QuaZip zip(archive);
    if (!zip.open(QuaZip::mdUnzip))
        return found;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFile file(&zip);
        if (file.open(QIODevice::ReadOnly))
            found.insert(file.getActualFileName(), file.readAll());
    }
    return found;
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

} // namespace

class TestSupportPackage : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QSettings().clear();
        QCoreApplication::setApplicationVersion(QStringLiteral("4.0.1a"));
        m_boxes.clear();
        m_archive = m_dir.filePath(QStringLiteral("package.zip"));
        m_dialogs.fake->respond = answerDialogs(&m_boxes, &m_archive);
    }

    void cleanup()
    {
        QFile::remove(m_archive);
        QSettings().clear();
    }

    void allItemsOffGiveAnEmptyArchive()
    {
        DlgSupportPackage dialog(nullptr, std::make_shared<BcObjectProject>());
        const QString folder = dialog.temporaryFolder();
        QVERIFY(QFileInfo(folder).isDir());
        for (int item = 0; item < DlgSupportPackage::ItemCount; ++item)
            dialog.itemBox(DlgSupportPackage::Item(item))->setChecked(false);
        dialog.accept();
        QVERIFY(QFile::exists(m_archive));
        QVERIFY(entries(m_archive).isEmpty());
        QVERIFY(!QFileInfo::exists(folder));
        QVERIFY(m_boxes.isEmpty());
    }

    void projectSystemAndSettingsAsFlatEntries()
    {
        QSettings().setValue(BcAppSettings::lastFolder.key(), QStringLiteral("/home/me"));
        QSettings().setValue(QStringLiteral("bcloud/refresh"), QStringLiteral("cloud-refresh-value"));
        QSettings().setValue(BcAppSettings::youtubeKey.key(), QStringLiteral("youtube-key-value"));
        QSettings().setValue(QStringLiteral("mail/password"), QStringLiteral("mail-password-value"));
        qputenv("TURNSCOPE_TEST_AUTH_TOKEN", "environment-secret-value");

        QTemporaryDir projectDir;
        const QString projectFile = projectDir.filePath(QStringLiteral("mug.tscr"));
        writeFile(projectFile, "<project/>");
        auto project = std::make_shared<BcObjectProject>();
        project->setFileName(projectFile);

        DlgSupportPackage dialog(nullptr, project);
        dialog.itemBox(DlgSupportPackage::Screenshot)->setChecked(false);
        dialog.accept();
        qunsetenv("TURNSCOPE_TEST_AUTH_TOKEN");

        const QMap<QString, QByteArray> packed = entries(m_archive);
        QCOMPARE(packed.keys(), QStringList({QStringLiteral("mug.tscr"), QStringLiteral("settings.ini"),
                                             QStringLiteral("systeminfo.txt")}));
        QCOMPARE(packed.value(QStringLiteral("mug.tscr")), QByteArray("<project/>"));

        const QByteArray info = packed.value(QStringLiteral("systeminfo.txt"));
        QCOMPARE(info.left(info.indexOf('\n')), QByteArray("Software Version: 4.0.1a 64bit"));
        QVERIFY(info.contains("\nBuild Revision: 20869/" QT_VERSION_STR "\n"));
        QVERIFY(info.contains("\nTURNSCOPE_TEST_AUTH_TOKEN=(removed)"));
        QVERIFY(!info.contains("environment-secret-value"));

        const QByteArray settings = packed.value(QStringLiteral("settings.ini"));
        QVERIFY(settings.contains("lastpath=/home/me"));
        for (const char *secret : {"cloud-refresh-value", "youtube-key-value", "mail-password-value", "bcloud"})
            QVERIFY2(!settings.contains(secret), secret);
    }

    void entriesUnpackReadable()
    {
        // Python's zipfile reads the modes an unzip tool gives the files.
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        if (python.isEmpty())
            QSKIP("python3 is not installed");
        DlgSupportPackage dialog(nullptr, std::make_shared<BcObjectProject>());
        dialog.itemBox(DlgSupportPackage::Screenshot)->setChecked(false);
        dialog.accept();
        QProcess process;
        process.start(python, {QStringLiteral("-c"),
                               QStringLiteral("import sys, zipfile\n"
                                              "for i in zipfile.ZipFile(sys.argv[1]).infolist():\n"
                                              "    print(i.create_system, oct(i.external_attr >> 16), i.filename)\n"),
                               m_archive});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 0);
        const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY(!lines.isEmpty());
        for (const QString &line : lines)
            QVERIFY2(line.startsWith(QLatin1String("3 0o100644 ")), qPrintable(line));
    }

    void secretEnvironmentValuesAreRemoved_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<bool>("removed");
        QTest::newRow("an API key") << QByteArray("TURNSCOPE_TEST_API_KEY") << true;
        QTest::newRow("a token in lower case") << QByteArray("turnscope_test_token") << true;
        QTest::newRow("a client secret") << QByteArray("TURNSCOPE_TEST_CLIENT_SECRET") << true;
        QTest::newRow("a password") << QByteArray("TURNSCOPE_TEST_DBPASSWORD") << true;
        QTest::newRow("an authorisation header") << QByteArray("TURNSCOPE_TEST_AUTHORIZATION") << true;
        QTest::newRow("a credentials file") << QByteArray("TURNSCOPE_TEST_CREDENTIALS") << true;
        QTest::newRow("a cookie jar") << QByteArray("TURNSCOPE_TEST_COOKIE_JAR") << true;
        QTest::newRow("a plain folder stays") << QByteArray("TURNSCOPE_TEST_FOLDER") << false;
        QTest::newRow("a language stays") << QByteArray("TURNSCOPE_TEST_LANG") << false;
    }

    void secretEnvironmentValuesAreRemoved()
    {
        QFETCH(QByteArray, name);
        QFETCH(bool, removed);
        const QByteArray value("value-of-the-test-variable");
        qputenv(name.constData(), value);
        const QByteArray info = DlgSupportPackage::systemInformation();
        qunsetenv(name.constData());
        // The name stays so support sees the variable is set.
        QCOMPARE(info.contains("\n" + name + "=(removed)"), removed);
        QCOMPARE(info.contains("\n" + name + "=" + value), !removed);
        QCOMPARE(info.contains(value), !removed);
    }

    void addressesWithTheirLoginStayAtHome_data()
    {
        QTest::addColumn<bool>("inSettings");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("mark");
        QTest::addColumn<bool>("kept");
        QTest::newRow("a proxy address with its login in the environment is redacted")
            << false << QStringLiteral("http://me:proxy-secret@proxy.example:3128") << QStringLiteral("proxy-secret")
            << false;
        QTest::newRow("a feed address with its login in the settings is left out")
            << true << QStringLiteral("https://me:feed-secret@feed.example/appcast") << QStringLiteral("feed-secret")
            << false;
        QTest::newRow("a proxy address without login stays in the environment")
            << false << QStringLiteral("http://proxy.example:3128") << QStringLiteral("proxy.example") << true;
        QTest::newRow("a feed address without login stays in the settings")
            << true << QStringLiteral("https://feed.example/appcast") << QStringLiteral("feed.example") << true;
    }

    void addressesWithTheirLoginStayAtHome()
    {
        QFETCH(bool, inSettings);
        QFETCH(QString, value);
        QFETCH(QString, mark);
        QFETCH(bool, kept);
        QByteArray written;
        if (inSettings) {
            QSettings().setValue(QStringLiteral("network/testaddress"), value);
            QSettings().sync();
            const QString file = m_dir.filePath(QStringLiteral("settings.ini"));
            QVERIFY(DlgSupportPackage::writeSettings(file));
            // With nothing to keep, no file is written at all.
            QFile read(file);
            if (read.open(QIODevice::ReadOnly))
                written = read.readAll();
            read.close();
            QFile::remove(file);
        } else {
            qputenv("TURNSCOPE_TEST_ADDRESS", value.toUtf8());
            written = DlgSupportPackage::systemInformation();
            qunsetenv("TURNSCOPE_TEST_ADDRESS");
            QVERIFY(written.contains("\nTURNSCOPE_TEST_ADDRESS="));
        }
        QCOMPARE(written.contains(mark.toUtf8()), kept);
    }

    void aLargeFileGoesInPieces()
    {
        QTemporaryDir folder;
        QByteArray large(25000000, 'a');
        for (int i = 0; i < large.size(); i += 4099)
            large[i] = char(i % 251);
        writeFile(folder.filePath(QStringLiteral("large.tif")), large);
        writeFile(folder.filePath(QStringLiteral("small.txt")), "small");
        auto progress = QSharedPointer<RecordingProgress>::create();
        QString error;
        QVERIFY(DlgSupportPackage::writeArchive(m_archive, folder.path(), progress, &error));
        QCOMPARE(progress->sub->maximum(), 3);
        QCOMPARE(progress->sub->value(), 3);
        QCOMPARE(progress->sub->label(), QStringLiteral("large.tif"));
        const QMap<QString, QByteArray> packed = entries(m_archive);
        QVERIFY(packed.value(QStringLiteral("large.tif")) == large);
        QCOMPARE(packed.value(QStringLiteral("small.txt")), QByteArray("small"));
    }

    void aCancelLeavesOnlyWholeEntries()
    {
        QTemporaryDir folder;
        const QByteArray large(25000000, 'b');
        writeFile(folder.filePath(QStringLiteral("large.tif")), large);
        writeFile(folder.filePath(QStringLiteral("later.txt")), "later");
        auto progress = QSharedPointer<RecordingProgress>::create();
        progress->cancelAfterPieces = 1;
        QString error;
        QVERIFY(DlgSupportPackage::writeArchive(m_archive, folder.path(), progress, &error));
        const QMap<QString, QByteArray> packed = entries(m_archive);
        if (packed.contains(QStringLiteral("large.tif")))
            QVERIFY(packed.value(QStringLiteral("large.tif")) == large);
        QVERIFY(progress->isCanceled());
    }

    void anArchiveThatCannotBeCreatedIsReported()
    {
        m_archive = m_dir.filePath(QStringLiteral("no/such/folder/package.zip"));
        DlgSupportPackage dialog(nullptr, std::make_shared<BcObjectProject>());
        for (int item = 0; item < DlgSupportPackage::ItemCount; ++item)
            dialog.itemBox(DlgSupportPackage::Item(item))->setChecked(item == DlgSupportPackage::SystemInformation);
        dialog.accept();
        QCOMPARE(m_boxes.size(), 1);
        QVERIFY(m_boxes.first().contains(QLatin1String("cannot be created")));
        QVERIFY(!QFile::exists(m_archive));
    }

    void isNotBlank()
    {
        DlgSupportPackage dialog(nullptr, std::make_shared<BcObjectProject>());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(WidgetTestSupport::isNotBlank(dialog.grab().toImage()));
        dialog.reject();
    }

private:
    QTemporaryDir m_dir;
    QString m_archive;
    QStringList m_boxes;
    WidgetTestSupport::FakeDialogs m_dialogs;
};

TURNSCOPE_TEST(TestSupportPackage);
#include "tst_supportpackage.moc"
