// The base folder a project names decides where its photos, hotspot files, media and
// assets come from. Found: a project naming ~/.ssh as its base folder, with absolute photos
// and outputs, exported the private key as an asset or as a hotspot's image, without a
// word, because the base folder counted as the project's own. Only the project file's
// folder is; a base folder the document names is judged like any outside place.
#include "exporttesthelpers.h"
#include "common/boundary/bcownfolders.h"
#include "export/bcassetrules.h"
#include "export/bcobjectexport.h"
#include "export/bcsaveassets.h"
#include "project/projecttesthelpers.h"

#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using ExportTest::filesBelow;
using ExportTest::firstOutput;
using ExportTest::writeText;

// The project's output XML with its files named absolutely in its own folder, so that
// only what is read comes from the base folder.
QString outputXml(const QString &project, const QString &more)
{
    return QStringLiteral("<leveltileenabled>0</leveltileenabled><filename>%1/output/object.xml</filename>"
                          "<html><filename>%1/output/index.html</filename></html>")
               .arg(project)
        + more;
}

// What of the project the item kind takes from the base folder, named relative to it.
void describe(const QString &item, const QString &project, ExportTest::ProjectSetup *setup)
{
    setup->outputXml = outputXml(project, item == QLatin1String("asset") ? QStringLiteral("<assets>secret.txt</assets>") : QString());
    if (item == QLatin1String("hotspot file"))
        setup->objectXml = QStringLiteral("<hotspots><hotspot><id>a</id><type>point</type>"
                                          "<customimage>secret.png</customimage></hotspot></hotspots>");
    else if (item == QLatin1String("media file"))
        setup->objectXml = QStringLiteral("<hotspots><hotspot><id>a</id><type>point</type><linktype>image</linktype>"
                                          "<url>secret.png</url></hotspot></hotspots>");
}

// Puts the item's files into folder (the base folder's real place); returns what it made
// there, to be removed afterwards.
QStringList plant(const QString &item, const QString &folder, const QString &project)
{
    QStringList made;
    if (item == QLatin1String("photo")) {
        for (const QString &photo : QDir(project + QStringLiteral("/images")).entryList(QDir::Files)) {
            const QString copy = folder + QStringLiteral("/images/") + photo;
            QDir().mkpath(QFileInfo(copy).absolutePath());
            if (QFile::copy(project + QStringLiteral("/images/") + photo, copy))
                made << copy;
        }
        made << folder + QStringLiteral("/images");
    } else {
        const QString name = folder + (item == QLatin1String("asset") ? QStringLiteral("/secret.txt") : QStringLiteral("/secret.png"));
        writeText(name, "PRIVATE KEY");
        made << name;
    }
    return made;
}

// Every file below folder that holds the planted secret or a photo.
QStringList takenFrom(const QString &folder)
{
    QStringList taken;
    for (const QString &file : filesBelow(folder)) {
        QFile f(folder + QLatin1Char('/') + file);
        if (f.open(QIODevice::ReadOnly) && f.readAll().contains("PRIVATE KEY"))
            taken << file;
        if (file.contains(QLatin1String("shot_")))
            taken << file;
    }
    return taken;
}

} // namespace

class TestBaseFolderUse : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ExportTest::prepareApplication(); }
    void aBaseFolderTheDocumentMayNotNameGivesNothing_data();
    void aBaseFolderTheDocumentMayNotNameGivesNothing();
    void aBaseFolderOutsideTheProjectIsListed_data();
    void aBaseFolderOutsideTheProjectIsListed();
};

void TestBaseFolderUse::aBaseFolderTheDocumentMayNotNameGivesNothing_data()
{
    QTest::addColumn<QString>("use");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("base");
    QTest::addColumn<bool>("throughLink");
    // %H the home folder (the test's own).
    QList<QPair<QString, QString>> places{
        {QStringLiteral("a hidden folder"), QStringLiteral("%H/.ssh")},
        {QStringLiteral("a folder below a hidden folder"), QStringLiteral("%H/.hidden/inner")},
        {QStringLiteral("the home folder"), QStringLiteral("%H")},
        {QStringLiteral("the root folder"), QStringLiteral("/")},
    };
    for (const BcOwnFolders::Folder &own : BcOwnFolders::folders())
        places.append({QStringLiteral("the program's %1 folder %2").arg(own.kind, own.path), own.path});
    for (const char *use : {"export", "save with assets"}) {
        for (const char *item : {"asset", "hotspot file", "media file", "photo"}) {
            for (const auto &place : std::as_const(places)) {
                for (const bool link : {false, true}) {
                    const QString name = QStringLiteral("%1: %2 in %3%4")
                                             .arg(QLatin1String(use), QLatin1String(item), link ? QStringLiteral("a link to ") : QString(),
                                                  place.first);
                    QTest::newRow(qPrintable(name)) << QString::fromLatin1(use) << QString::fromLatin1(item) << place.second << link;
                }
            }
        }
    }
}

// Whatever the item and however the folder is reached, the export and the save with
// assets refuse it by its name and take nothing from it.
void TestBaseFolderUse::aBaseFolderTheDocumentMayNotNameGivesNothing()
{
    QFETCH(QString, use);
    QFETCH(QString, item);
    QFETCH(QString, base);
    QFETCH(bool, throughLink);
    QTemporaryDir tmp;
    ExportTest::RecordingDialogs dialogs;
    const QString project = tmp.filePath(QStringLiteral("project"));
    const QString real = QString(base).replace(QLatin1String("%H"), QDir::homePath());
    ExportTest::ProjectSetup setup;
    describe(item, project, &setup);
    const BcObjectProjectSPtr loaded = ExportTest::makeProject(project, setup);
    QString named = real;
    if (throughLink) {
        QVERIFY(QDir().mkpath(real) || QFileInfo(real).isDir());
        named = project + QStringLiteral("/base");
        QVERIFY(QFile::link(real, named));
    }
    // Planted where the test may write: the home and the program's folders are the test's.
    QStringList planted;
    if (real.startsWith(QDir::homePath()))
        planted = plant(item, real, project);
    const auto removePlanted = qScopeGuard([&planted] {
        for (const QString &path : std::as_const(planted))
            QFileInfo(path).isDir() ? QDir(path).removeRecursively() : QFile::remove(path);
    });
    loaded->configuration()->setBasePath(named);
    const QString refusal = QStringLiteral("Refused the base folder '%1'").arg(QDir::toNativeSeparators(QDir::cleanPath(named)));

    if (use == QLatin1String("export")) {
        BcObjectExport exporter(loaded, firstOutput(loaded));
        QCOMPARE(exporter.exportOutput(firstOutput(loaded), BcProgressSPtr()), int(BcExport::FinishedWithErrors));
        const QString errors = exporter.errors().join(QLatin1Char('\n'));
        QVERIFY2(errors.contains(refusal), qPrintable(errors));
        QCOMPARE(filesBelow(project + QStringLiteral("/output")), QStringList());
        return;
    }
    const QString target = tmp.filePath(QStringLiteral("saved"));
    QVERIFY(QDir().mkpath(target));
    const auto copy = std::make_shared<BcObjectProject>();
    copy->setDocumentText(loaded->documentText());
    copy->setFileName(target + QStringLiteral("/saved.tscr"));
    ProjectTest::RecordingSink sink;
    BcSaveAssets saver(loaded, copy);
    QVERIFY(!saver.save(QDir(target)));
    QVERIFY2(sink.messages.join(QLatin1Char('\n')).contains(refusal), qPrintable(sink.messages.join(QLatin1Char('\n'))));
    QCOMPARE(takenFrom(target), QStringList());
}

void TestBaseFolderUse::aBaseFolderOutsideTheProjectIsListed_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("written");
    QTest::newRow("an asset") << "asset" << "assets/secret.txt";
    QTest::newRow("a hotspot file") << "hotspot file" << "media/secret.png";
    QTest::newRow("a media file") << "media file" << "media/secret.png";
}

// A base folder elsewhere that the rule lets through still serves, and what an output
// copies from it as an asset is listed as coming from outside the project's folder.
void TestBaseFolderUse::aBaseFolderOutsideTheProjectIsListed()
{
    QFETCH(QString, item);
    QFETCH(QString, written);
    QTemporaryDir tmp;
    ExportTest::RecordingDialogs dialogs;
    const QString project = tmp.filePath(QStringLiteral("project"));
    const QString shared = tmp.filePath(QStringLiteral("shared"));
    ExportTest::ProjectSetup setup;
    describe(item, project, &setup);
    const BcObjectProjectSPtr loaded = ExportTest::makeProject(project, setup);
    plant(item, shared, project);
    plant(QStringLiteral("photo"), shared, project);
    loaded->configuration()->setBasePath(shared);
    BcObjectExport exporter(loaded, firstOutput(loaded));
    QCOMPARE(exporter.exportOutput(firstOutput(loaded), BcProgressSPtr()), int(BcExport::Done));
    QVERIFY(filesBelow(project + QStringLiteral("/output")).contains(written));
    const QStringList notes = item == QLatin1String("asset")
        ? QStringList{BcAssetRules::outsideNote(shared + QStringLiteral("/secret.txt"))}
        : QStringList();
    QCOMPARE(exporter.notes(), notes);
}

TURNSCOPE_TEST(TestBaseFolderUse);
#include "tst_basefolder.moc"
