// An export writes below its output folder through the folder's descriptor: a folder of
// the output replaced by a link to a folder elsewhere leaves what lies there as it was,
// and the export fails, naming the link.
#include "exporttesthelpers.h"
#include "config/tscconfigobjectoutputhtmlcss.h"
#include "export/bcobjectexport.h"
#include "common/boundary/bcbeneathlock.h"
#include "testsupport/testsupport.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using ExportTest::firstOutput;

// Every file below folder, hidden ones included, with its bytes and time.
QStringList filesWithBytesBelow(const QString &folder)
{
    QStringList state;
    for (const QString &name : ExportTest::filesBelow(folder)) {
        const QString path = folder + QLatin1Char('/') + name;
        state << name + QLatin1Char(' ') + QString::number(QFileInfo(path).lastModified().toMSecsSinceEpoch()) + QLatin1Char(' ')
                     + QString::fromLatin1(TestSupport::fileBytes(path).toHex());
    }
    return state;
}

} // namespace

class TestOutputBeneath : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_templates;

private slots:
    void initTestCase()
    {
        ExportTest::prepareApplication();
        ExportTest::installTemplates(m_templates.path());
    }

    void aFolderOfTheOutputReplacedByALinkLeavesWhatItLeadsTo_data();
    void aFolderOfTheOutputReplacedByALinkLeavesWhatItLeadsTo();
    void theOutputFolderSwappedAtAnyStepGetsNothingElsewhere_data();
    void theOutputFolderSwappedAtAnyStepGetsNothingElsewhere();
    void anOutputFolderThatIsALinkIsRefused();
    void theExportRemovesOnlyItsOwnLock_data();
    void theExportRemovesOnlyItsOwnLock();
};

void TestOutputBeneath::theOutputFolderSwappedAtAnyStepGetsNothingElsewhere_data()
{
    // The first file of the export whose path holds this text, and that it writes (or
    // removes), triggers the swap.
    QTest::addColumn<QString>("step");
    QTest::addColumn<bool>("removal");
    QTest::addColumn<bool>("package");
    QTest::newRow("at the first tile") << "/tiles/" << false << false;
    QTest::newRow("at the first tile record") << "/.tilesources/" << false << false;
    QTest::newRow("at the removal of a tile record before its tiles are cut") << "/.tilesources/" << true << false;
    QTest::newRow("at the removal of a tile no longer listed") << "/tiles/" << true << false;
    QTest::newRow("at the configuration") << "/object.xml" << false << false;
    QTest::newRow("at the player script") << "/turnscope_player.js" << false << false;
    QTest::newRow("at the page") << "/index.html" << false << false;
    QTest::newRow("at the record") << "/.turnscope-export" << false << false;
    QTest::newRow("at the package beside the output") << "/movie.bcpkg" << false << true;
}

void TestOutputBeneath::theOutputFolderSwappedAtAnyStepGetsNothingElsewhere()
{
    QFETCH(QString, step);
    QFETCH(bool, removal);
    QFETCH(bool, package);
    QTemporaryDir tmp;
    ExportTest::RecordingDialogs dialogs;
    ExportTest::ProjectSetup setup;
    setup.columns = 4;
    setup.imageSize = QSize(200, 120);
    setup.outputXml = QStringLiteral("<leveltilesize>40</leveltilesize>");
    const BcObjectProjectSPtr project = ExportTest::makeProject(tmp.path(), setup);
    const QString output = tmp.path() + QStringLiteral("/output");
    const auto exportOnce = [&](BcObjectExport &exporter) {
        if (package)
            exporter.packageFileName = output + QStringLiteral("/movie.bcpkg");
        return exporter.exportOutput(firstOutput(project), BcProgressSPtr());
    };
    {
        BcObjectExport exporter(project, firstOutput(project));
        QCOMPARE(exportOnce(exporter), int(BcExport::Done));
    }
    // New photos and larger tiles: every tile, tile record and file is written again, and
    // the tiles no longer listed are removed.
    QVERIFY(ExportTest::replacePhotos(tmp.path(), setup.columns, setup.imageSize, 20));
    qobject_cast<TscConfigObjectOutputHtmlCss *>(firstOutput(project))->setLevelTileSize(160);
    const QString victim = tmp.path() + QStringLiteral("/victim");
    QVERIFY(QDir().mkpath(victim));
    bool swapped = false;
    BcOutputGate::setStepHook([&](const QString &path, bool removes) {
        if (swapped || removes != removal || !path.startsWith(output + QLatin1Char('/')) || !path.contains(step))
            return;
        swapped = QDir().rename(output, output + QStringLiteral(".old")) && QFile::link(victim, output);
    });
    BcObjectExport again(project, firstOutput(project));
    const int result = exportOnce(again);
    BcOutputGate::setStepHook({});
    QVERIFY(swapped);
    QVERIFY(result != int(BcExport::Done));
    const QString errors = again.errors().join(QLatin1Char('\n'));
    QVERIFY2(errors.contains(QStringLiteral("was moved, removed or replaced while the export wrote it")), qPrintable(errors));
    QVERIFY2(errors.contains(QDir::toNativeSeparators(output)), qPrintable(errors));
    // Nothing at all went where the name leads now.
    QCOMPARE(QDir(victim).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

void TestOutputBeneath::anOutputFolderThatIsALinkIsRefused()
{
    QTemporaryDir tmp;
    ExportTest::RecordingDialogs dialogs;
    const BcObjectProjectSPtr project = ExportTest::makeProject(tmp.path(), ExportTest::ProjectSetup());
    const QString victim = tmp.path() + QStringLiteral("/victim");
    QVERIFY(QDir().mkpath(victim));
    QVERIFY(QFile::link(victim, tmp.path() + QStringLiteral("/output")));
    BcObjectExport exporter(project, firstOutput(project));
    QVERIFY(exporter.exportOutput(firstOutput(project), BcProgressSPtr()) != int(BcExport::Done));
    QVERIFY2(exporter.errors().join(QLatin1Char('\n')).contains(QStringLiteral("is a link, which is not followed")),
             qPrintable(exporter.errors().join(QLatin1Char('\n'))));
    QCOMPARE(QDir(victim).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

void TestOutputBeneath::theExportRemovesOnlyItsOwnLock_data()
{
    QTest::addColumn<QString>("swap");
    // The output folder, made by this export, is swapped while it writes its page.
    QTest::newRow("for a link to a folder whose lock a live process holds") << "link";
    QTest::newRow("for a new folder that another export locks") << "folder";
}

void TestOutputBeneath::theExportRemovesOnlyItsOwnLock()
{
    QFETCH(QString, swap);
    QTemporaryDir tmp;
    ExportTest::RecordingDialogs dialogs;
    const BcObjectProjectSPtr project = ExportTest::makeProject(tmp.path(), ExportTest::ProjectSetup());
    const QString output = tmp.path() + QStringLiteral("/output");
    const QString lockName = QStringLiteral("/.turnscope-export.lock");
    const QString victim = tmp.path() + QStringLiteral("/victim");
    QVERIFY(QDir().mkpath(victim));
    QVERIFY(!QFileInfo::exists(output));
    QLockFile theirs(victim + lockName);
    BcBeneathLock second;
    bool swapped = false;
    BcOutputGate::setStepHook([&](const QString &path, bool) {
        if (swapped || !path.endsWith(QStringLiteral("/index.html")))
            return;
        swapped = QDir().rename(output, output + QStringLiteral(".old"));
        if (swap == QLatin1String("link"))
            swapped = swapped && theirs.tryLock(0) && QFile::link(victim, output);
        else
            swapped = swapped && QDir().mkpath(output)
                      && second.lock(BcBeneathFolder(output, BcBeneathFolder::RefuseLink), lockName.mid(1)) == BcBeneathLock::Locked;
    });
    BcObjectExport exporter(project, firstOutput(project));
    const int result = exporter.exportOutput(firstOutput(project), BcProgressSPtr());
    BcOutputGate::setStepHook({});
    QVERIFY(swapped);
    QVERIFY(result != int(BcExport::Done));
    // Its own lock went from the folder it made it in; the other's stays, and so does the
    // folder swapped in.
    QVERIFY(!QFileInfo::exists(output + QStringLiteral(".old") + lockName));
    if (swap == QLatin1String("link")) {
        QCOMPARE(QDir(victim).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{lockName.mid(1)});
    } else {
        QVERIFY(QFileInfo(output).isDir());
        QVERIFY(QFileInfo::exists(output + lockName));
        BcBeneathLock third;
        QCOMPARE(third.lock(BcBeneathFolder(output, BcBeneathFolder::RefuseLink), lockName.mid(1)), BcBeneathLock::Busy);
    }
}

void TestOutputBeneath::aFolderOfTheOutputReplacedByALinkLeavesWhatItLeadsTo_data()
{
    QTest::addColumn<QString>("folder");
    // Where the folder goes, below the project's folder.
    QTest::addColumn<QString>("elsewhere");
    QTest::addColumn<QString>("outputXml");
    // What the export's message says, the link's path in place of %1.
    QTest::addColumn<QString>("message");
    const QString tilesOff = QStringLiteral("<leveltileenabled>0</leveltileenabled>");
    // The records of the tiles' sources, overwritten there before.
    QTest::newRow("the tile records' folder, a link out") << ".tilesources" << "elsewhere" << QString() << "'%1' is a link";
    QTest::newRow("the tile records' folder, a link to a folder of the output")
        << ".tilesources" << "output/moved" << QString() << "'%1' is a link";
    QTest::newRow("the tiles' folder, a link to a folder of the output") << "tiles" << "output/moved" << QString() << "'%1' is a link";
    QTest::newRow("the tiles' folder, a link out, refused by its name") << "tiles" << "elsewhere" << QString() << "through a link";
    QTest::newRow("the images' folder of an output without tiles, a link to a folder of the output")
        << "images" << "output/moved" << tilesOff << "'%1/";
    QTest::newRow("the images' folder of an output without tiles, a link out, refused by its name")
        << "images" << "elsewhere" << tilesOff << "through a link";
}

void TestOutputBeneath::aFolderOfTheOutputReplacedByALinkLeavesWhatItLeadsTo()
{
    QFETCH(QString, folder);
    QFETCH(QString, elsewhere);
    QFETCH(QString, outputXml);
    QFETCH(QString, message);
    QTemporaryDir tmp;
    ExportTest::RecordingDialogs dialogs;
    ExportTest::ProjectSetup setup;
    setup.columns = 4;
    setup.outputXml = outputXml;
    const BcObjectProjectSPtr project = ExportTest::makeProject(tmp.path(), setup);
    {
        BcObjectExport exporter(project, firstOutput(project));
        QCOMPARE(exporter.exportOutput(firstOutput(project), BcProgressSPtr()), int(BcExport::Done));
    }
    // The folder goes elsewhere with what the export wrote into it, and a link to it
    // takes its place.
    const QString linked = tmp.path() + QStringLiteral("/output/") + folder;
    const QString target = tmp.path() + QLatin1Char('/') + elsewhere;
    QVERIFY(QFileInfo(linked).isDir());
    QVERIFY(QDir().rename(linked, target));
    QVERIFY(QFile::link(target, linked));
    // A temporary file as a killed export leaves one: none is swept behind the link.
    QVERIFY(TestSupport::putFile(target + QStringLiteral("/.c0_l0_0_0.source.a1B2c3"), "theirs"));
    QVERIFY(TestSupport::putFile(target + QStringLiteral("/.c0_l0_0_0.jpg.a1B2c3"), "theirs"));
    const QStringList before = filesWithBytesBelow(target);
    QVERIFY(before.size() >= 6);

    // The photos change, so every tile, image and record is to be written again.
    QVERIFY(ExportTest::replacePhotos(tmp.path(), setup.columns, setup.imageSize, 10));
    BcObjectExport again(project, firstOutput(project));
    QCOMPARE(again.exportOutput(firstOutput(project), BcProgressSPtr()), int(BcExport::FinishedWithErrors));
    QCOMPARE(filesWithBytesBelow(target), before);
    const QString errors = again.errors().join(QLatin1Char('\n'));
    const QString expected = message.contains(QLatin1String("%1")) ? message.arg(QDir::toNativeSeparators(linked)) : message;
    QVERIFY2(errors.contains(expected), qPrintable(errors));
    QVERIFY(QFileInfo(linked).isSymLink());
}

TURNSCOPE_TEST(TestOutputBeneath);
#include "tst_outputbeneath.moc"
