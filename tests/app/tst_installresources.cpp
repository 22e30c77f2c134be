// The built-in skins, templates and web assets copied into the user's folders at start-up.
#include "app/dlgobjectmainwindow.h"
#include "app/turnscopeapplication.h"
#include "common/bcappsettings.h"
#include "export/htmltemplate.h"
#include "skin/skin.h"

#include "testsupport/testsupport.h"

#include <QFile>
#include <QSettings>
#include <QtTest>

// Runs the installer against real folders and compares what is on disk afterwards. The outcome
// depends on two things: the build recorded in the settings and what the skin and template folders
// already hold. init() wipes both before each test, so a test that needs filled folders calls the
// installer once itself, changes something, and calls it again.
class TestInstallResources : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void firstRunCopiesEverything();
    void sameBuildLeavesFilledFoldersAlone();
    void newBuildRefreshesAndKeepsUserFiles();
    void outputTemplateDirectory();

private:
    static QString skinFile() { return Skin::skinDirectory(false).filePath(QStringLiteral("default.bcsk")); }
};

namespace tst_installresources {

void writeText(const QString &path, const QByteArray &text)
{
    QFile file(path);
    // A failed QVERIFY returns from this helper only. The calling test carries on, although the
    // failure is recorded.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A file that can't be opened gives the same empty array as an empty file, so callers can't
    // tell the two apart.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace tst_installresources

void TestInstallResources::init()
{
    QSettings().remove(BcAppSettings::installedBuild.key());
    Skin::skinDirectory(false).removeRecursively();
    htmlTemplateDirectory(QString()).removeRecursively();
}

void TestInstallResources::firstRunCopiesEverything()
{
    TurnscopeApplication::installSkinsTemplates();

    QCOMPARE(tst_installresources::readAll(skinFile()),
             tst_installresources::readAll(QStringLiteral(":/resources/skins/default.bcsk")));
    // Two unreadable files would compare equal above, both being empty; this check rules that out.
    QVERIFY(!tst_installresources::readAll(skinFile()).isEmpty());
    QVERIFY(QFile::exists(htmlTemplateDirectory(QStringLiteral("html5")).filePath(QStringLiteral("normal.bct"))));
    QVERIFY(QFile::exists(htmlTemplateDirectory(QStringLiteral("3rdparty")).filePath(QStringLiteral("lottie/lottie.min.js"))));
    QVERIFY(Skin::skinComponentsDirectory().exists(QStringLiteral("Built-in_Turnscope4")));
    // The installer records the build it installed. newBuildRefreshesAndKeepsUserFiles() repeats
    // the literal, so both must change together.
    QCOMPARE(QSettings().value(BcAppSettings::installedBuild.key()).toString(), QStringLiteral("20869"));
    // Copies out of the resources are the user's to change.
    QVERIFY(QFileInfo(skinFile()).isWritable());
}

void TestInstallResources::sameBuildLeavesFilledFoldersAlone()
{
    TurnscopeApplication::installSkinsTemplates();
    const QString own = Skin::skinDirectory(false).filePath(QStringLiteral("mine.bcsk"));
    // This file also keeps the folder from being empty once the built-in skin is removed.
    tst_installresources::writeText(own, "user skin");
    QVERIFY(QFile::remove(skinFile()));

    TurnscopeApplication::installSkinsTemplates();

    // The folder is not empty, so a built-in skin the user removed stays removed.
    QVERIFY(!QFile::exists(skinFile()));
    QCOMPARE(tst_installresources::readAll(own), QByteArray("user skin"));
}

void TestInstallResources::newBuildRefreshesAndKeepsUserFiles()
{
    TurnscopeApplication::installSkinsTemplates();
    const QString own = Skin::skinDirectory(false).filePath(QStringLiteral("mine.bcsk"));
    tst_installresources::writeText(own, "user skin");
    QVERIFY(QFile::remove(skinFile()));
    // Must follow the first install, which writes this key itself. 20000 differs from the 20869
    // recorded there, so the next call sees a change of build and brings the removed skin back.
    QSettings().setValue(BcAppSettings::installedBuild.key(), QStringLiteral("20000"));

    TurnscopeApplication::installSkinsTemplates();

    QVERIFY(QFile::exists(skinFile()));
    QCOMPARE(tst_installresources::readAll(own), QByteArray("user skin"));
    QCOMPARE(QSettings().value(BcAppSettings::installedBuild.key()).toString(), QStringLiteral("20869"));
}

void TestInstallResources::outputTemplateDirectory()
{
    const QDir standard = BcApplication::outputTemplateDirectory();
    QVERIFY(standard.exists());
    // Only the end of the path is compared, since the part before it depends on the user and the
    // platform.
    QVERIFY(standard.absolutePath().endsWith(QLatin1String("/BrambleCrestSoftware/Turnscope4/OutputTemplates")));

    // A folder the user chose is taken as it is, not created.
    QSettings().setValue(BcAppSettings::outputTemplateFolder.key(), QStringLiteral("/nonexistent/templates"));
    QCOMPARE(BcApplication::outputTemplateDirectory().path(), QStringLiteral("/nonexistent/templates"));
    QVERIFY(!QFileInfo::exists(QStringLiteral("/nonexistent/templates")));
    // init() does not reset this key, so without this line later tests would get the nonexistent
    // folder.
    QSettings().remove(BcAppSettings::outputTemplateFolder.key());
}

TURNSCOPE_TEST(TestInstallResources);
#include "tst_installresources.moc"
