// The export road from a project to an output folder or package.
#include "exporttesthelpers.h"
#include "common/boundary/bcexportrecord.h"
#include "common/bcappsettings.h"
#include "config/tscconfigobject.h"
#include "common/outputfilelist.h"
#include "config/tscconfigobjectoutputitem.h"
#include "config/tscconfigobjectoutputplayer.h"
#include "export/bchtmlobject.h"
#include "export/bcobjectexport.h"
#include "export/htmltemplate.h"
#include "skin/skin.h"
#include "webserver/bchttppackage.h"
#include "testsupport/testsupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>

#include <sys/stat.h>

// Runs whole exports and checks what reaches the disk. A typical test builds a project in a
// temporary folder, runs BcObjectExport::exportOutput on its first output, then compares the
// returned code, the files or package written, and the dialogs recorded. Tests on reuse or failure
// export again into the same folder and compare bytes or file times between the runs. The tests
// share one folder of page templates, to which they add files under names of their own, and two
// global values, the template folder setting and the template script timeout. A test that changes
// one of these puts it back before its comparisons.
Q_DECLARE_METATYPE(const BcSettingInfo *)

namespace {

using ExportTest::filesBelow;
using ExportTest::firstOutput;
using ExportTest::writeText;

// Stands in for the user who presses Cancel once the images are being made.
class CancelAtImages : public BcProgress
{
public:
    // Passes the label on first, then cancels on an exact match with "Adding Images". The match
    // ties this class to the wording the export reports: under another label nothing is cancelled,
    // and cancelledExportIsNoSuccess would get another result than Canceled.
    void setLabel(const QString &label) override
    {
        BcProgress::setLabel(label);
        if (label == QLatin1String("Adding Images"))
            setCanceled(true);
    }
};

// A project of three small images, without tiles, in folder.
BcObjectProjectSPtr imagesProject(const QString &folder)
{
    ExportTest::ProjectSetup setup;
    // With tiles off each source image gives one file, images/img_0_0_0.jpg to img_0_0_2.jpg, the
    // names the package tests list. The rest of the setup keeps its defaults.
    setup.outputXml = QStringLiteral("<leveltileenabled>0</leveltileenabled>");
    return ExportTest::makeProject(folder, setup);
}

// Makes a fresh exporter on each call, so nothing but the project and the files on disk carries
// over from one export to the next. The package name has to be set before exportOutput, since it
// is what turns the export into one that writes a package. The result is the plain int to compare
// with the BcExport codes.
int exportToPackage(const BcObjectProjectSPtr &project, const QString &package)
{
    BcObjectExport exporter(project, firstOutput(project));
    exporter.packageFileName = package;
    return exporter.exportOutput(firstOutput(project), BcProgressSPtr());
}

// Python's zipfile, an independent reader, on a package: per member its name, method,
// time and bytes; testzip() checks every member's checksum.
QJsonObject readByPython(const QString &package)
{
    // The script prints one JSON object, from member name to an array: index 0 the method, 1 the
    // time as ISO text, 2 the bytes in base64, since JSON cannot hold raw bytes. Callers look for
    // an "error" member before they use the rest.
    return ExportTest::pythonJson(
        QStringLiteral("import sys, zipfile, json, base64\n"
                       "z = zipfile.ZipFile(sys.argv[1])\n"
                       "assert z.testzip() is None\n"
                       "print(json.dumps({i.filename: [i.compress_type, '%04d-%02d-%02dT%02d:%02d:%02d' % i.date_time,"
                       " base64.b64encode(z.read(i)).decode()] for i in z.infolist()}))\n"),
        package);
}

} // namespace

// QtTest calls the private slots in the order they are declared. A slot whose name ends in _data
// fills the table for the test of the same name, which then runs once per row.
class TstExport : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, so templates written by one test are still there for the
    // later ones. That is why tests add files under names of their own, such as margins.bct or
    // hostile.bct, and leave the installed ones alone.
    QTemporaryDir m_templates;

private slots:
    // QtTest calls this once before the first test, so the later tests find the application
    // prepared and the shared templates in place.
    void initTestCase()
    {
        ExportTest::prepareApplication();
        ExportTest::installTemplates(m_templates.path());
    }

    // Follows one export without tiles through its results: code, errors, dialogs, files, the
    // export's record, an image, the page, the player script and the output's own file list.
    void plainImagesEndToEnd()
    {
        // Declared first and so destroyed last: the folder is removed only after the exporter and
        // the project that work in it are gone.
        QTemporaryDir tmp;
        // Has to be alive while the export runs, so that a dialog raised on the way shows up in
        // titles instead of going unnoticed.
        ExportTest::RecordingDialogs dialogs;
        ExportTest::ProjectSetup setup;
        setup.outputXml = QStringLiteral("<leveltileenabled>0</leveltileenabled><windowwidth>32</windowwidth>");
        const BcObjectProjectSPtr project = ExportTest::makeProject(tmp.path(), setup);
        BcObjectExport exporter(project, firstOutput(project));
        // exportOutput returns an int, and QCOMPARE wants the same type on both sides, hence the
        // cast of the enum value. The error texts are checked next, so a failure prints them.
        QCOMPARE(exporter.exportOutput(firstOutput(project), BcProgressSPtr()), int(BcExport::Done));
        QVERIFY2(exporter.errors().isEmpty(), qPrintable(exporter.errors().join('\n')));
        QVERIFY(dialogs.titles.isEmpty());
        // The list is compared in order, and the hidden .turnscope-export sorts before the
        // letters. That file is the export's record: it lies in the folder but is not among the
        // names it lists, as the next comparison shows.
        QCOMPARE(filesBelow(tmp.path() + QStringLiteral("/output")),
                 QStringList({".turnscope-export", "images/img_0_0_0.jpg", "images/img_0_0_1.jpg", "images/img_0_0_2.jpg",
                              "index.html", "object.xml", "turnscope_player.js"}));
        // The record lists what the export wrote, and nothing else.
        QCOMPARE(readExportRecord(tmp.path() + QStringLiteral("/output")),
                 QStringList({"images/img_0_0_0.jpg", "images/img_0_0_1.jpg", "images/img_0_0_2.jpg", "index.html",
                              "object.xml", "turnscope_player.js"}));
        // Window 32 wide with zoom 2 gives 64 x 48 images: the source size.
        QImage image(tmp.path() + QStringLiteral("/output/images/img_0_0_1.jpg"));
        QCOMPARE(image.size(), QSize(64, 48));
        QFile page(tmp.path() + QStringLiteral("/output/index.html"));
        QVERIFY(page.open(QIODevice::ReadOnly));
        const QByteArray html = page.readAll();
        // The page names its configuration relative to itself, without the output folder in the
        // name.
        QVERIFY(html.contains("readConfigUrl(\"object.xml\")"));
        QFile player(tmp.path() + QStringLiteral("/output/turnscope_player.js"));
        QVERIFY(player.open(QIODevice::ReadOnly));
        const QByteArray script = player.readAll();
        // The script has to open with a line of 70 slashes, so the removal of comment lines must
        // leave the header alone. The check further down looks only at the text from 'use strict'
        // on for the same reason.
        QVERIFY(script.startsWith(QByteArray(70, '/')));
        QVERIFY(script.contains("4.0.1a/20869"));
        // Comment lines of the source are dropped; only the header's stay.
        QVERIFY(!script.mid(script.indexOf("'use strict'")).contains("\n//"));
        // The output keeps its own list of files, apart from the record in the folder. The paths
        // are made relative to the temporary folder, whose name changes with each run, and sorted,
        // so the order of writing does not matter here.
        QStringList recorded = firstOutput(project)->fileList->files();
        for (QString &file : recorded)
            file = QDir(tmp.path()).relativeFilePath(file);
        recorded.sort();
        // Here the names start at the project folder, hence the "output/" in front. The record
        // file is not in this list either.
        QCOMPARE(recorded, QStringList({"output/images/img_0_0_0.jpg", "output/images/img_0_0_1.jpg", "output/images/img_0_0_2.jpg",
                                        "output/index.html", "output/object.xml", "output/turnscope_player.js"}));
    }

    // Takes the player source straight through playerScriptText, without an export, and lets node
    // parse the result. A comment removal that cut into code would show up here as a syntax error.
    void writtenPlayerScriptParses()
    {
        const QString node = TestSupport::findNode();
        // QSKIP leaves the test at once and reports it as skipped, so a machine without node does
        // not count as a failure.
        if (node.isEmpty())
            QSKIP("node is not installed");
        QTemporaryDir tmp;
        const QString script = tmp.filePath(QStringLiteral("turnscope_player.js"));
        QFile source(BcHtmlObject::playerScriptSource());
        QVERIFY(source.open(QIODevice::ReadOnly | QIODevice::Text));
        QFile out(script);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(BcHtmlObject::playerScriptText(QString::fromUtf8(source.readAll()), false).toUtf8());
        // Node reads the file as another process, so the text still buffered in out has to reach
        // the disk first.
        out.close();
        QString error;
        QVERIFY2(ExportTest::scriptFileParses(script, &error), qPrintable(error));
    }

    // Follows a skin into two results: its left margin reaches the template as a form value, and
    // its script is written to skin.js and can be parsed.
    void skinScriptIsWritten()
    {
        QTemporaryDir tmp;
        ExportTest::RecordingDialogs dialogs;
        const SkinSPtr skin = makeSkin();
        // The value to follow: 7 is saved in the skin file, read back through the project's
        // skinfile entry, handed to the template as _bc_margin_left and written as the whole page,
        // "7".
        skin->marginLeft = 7;
        const QString skinFile = tmp.filePath(QStringLiteral("plain.bcsk"));
        // save returns 0 when it succeeds.
        QCOMPARE(skin->save(skinFile), 0);
        // The template is one script block with no text around it, so the page holds the written
        // value and nothing else and can be compared whole.
        writeText(m_templates.path() + QStringLiteral("/html5/margins.bct"),
                  "<?bcs document.write(formvalue._bc_margin_left); ?>");
        ExportTest::ProjectSetup setup;
        // The skin is named by its full path, the template by its bare name, which the export
        // looks up in the html5 folder of the templates.
        setup.outputXml = QStringLiteral("<leveltileenabled>0</leveltileenabled><skinfile>%1</skinfile>"
                                        "<html><filename>output/index.html</filename><template>margins.bct</template></html>")
                             .arg(skinFile);
        const BcObjectProjectSPtr project = ExportTest::makeProject(tmp.path(), setup);
        BcObjectExport exporter(project, firstOutput(project));
        QCOMPARE(exporter.exportOutput(firstOutput(project), BcProgressSPtr()), int(BcExport::Done));
        QFile page(tmp.path() + QStringLiteral("/output/index.html"));
        QVERIFY(page.open(QIODevice::ReadOnly));
        QCOMPARE(page.readAll(), QByteArray("7"));
        const QString script = tmp.path() + QStringLiteral("/output/skin.js");
        // QFileInfo::size gives 0 for a file that does not exist, so this one check covers both a
        // missing and an empty script.
        QVERIFY(QFileInfo(script).size() > 0);
        QString error;
        QVERIFY2(ExportTest::scriptFileParses(script, &error), qPrintable(error));
    }

    // Two columns with two animation frames make four images. The first frame has the plain name,
    // img_0_0_0.jpg, and the second adds its number, img_0_0_0_1.jpg. Without that number the
    // frames of a column would share a name and two files would remain instead of four.
    void animationFramesKeepTheirOwnImages()
    {
        QTemporaryDir tmp;
        ExportTest::RecordingDialogs dialogs;
        ExportTest::ProjectSetup setup;
        setup.columns = 2;
        setup.animations = 2;
        setup.outputXml = QStringLiteral("<leveltileenabled>0</leveltileenabled>");
        const BcObjectProjectSPtr project = ExportTest::makeProject(tmp.path(), setup);
        BcObjectExport exporter(project, firstOutput(project));
        QCOMPARE(exporter.exportOutput(firstOutput(project), BcProgressSPtr()), int(BcExport::Done));
        QCOMPARE(filesBelow(tmp.path() + QStringLiteral("/output/images")),
                 QStringList({"img_0_0_0.jpg", "img_0_0_0_1.jpg", "img_0_0_1.jpg", "img_0_0_1_1.jpg"}));
        QFile config(tmp.path() + QStringLiteral("/output/object.xml"));
        QVERIFY(config.open(QIODevice::ReadOnly));
        // The frame count has to reach the configuration as well as the file names.
        QVERIFY(config.readAll().contains("animations=\"2\""));
    }

    void tilesEndToEnd()
    {
        QTemporaryDir tmp;
        ExportTest::RecordingDialogs dialogs;
        ExportTest::ProjectSetup setup;
        setup.columns = 2;
        // At a tile size of 64 the width needs two tiles (100 = 64 + 36) and the height one (60),
        // so the last number of a tile's name is seen to count across.
        setup.imageSize = QSize(100, 60);
        setup.outputXml = QStringLiteral("<leveltilesize>64</leveltilesize>");
        const BcObjectProjectSPtr project = ExportTest::makeProject(tmp.path(), setup);
        BcObjectExport exporter(project, firstOutput(project));
        QCOMPARE(exporter.exportOutput(firstOutput(project), BcProgressSPtr()), int(BcExport::Done));
        const QStringList files = filesBelow(tmp.path() + QStringLiteral("/output/tiles"));
        // Levels 100 x 60 (2 x 1 tiles) and 50 x 30 (one tile) for each of the two images.
        QCOMPARE(files, QStringList({"c0_l0_0_0.jpg", "c0_l0_0_1.jpg", "c0_l1_0_0.jpg", "c1_l0_0_0.jpg", "c1_l0_0_1.jpg",
                                     "c1_l1_0_0.jpg"}));
        // The second tile holds the remaining 100 - 64 = 36 columns and all 60 rows. Each
        // dimension is 2 pixels larger than that, which gives an image of 38 x 62.
        QCOMPARE(QImage(tmp.path() + QStringLiteral("/output/tiles/c0_l0_0_1.jpg")).size(), QSize(36 + 2, 60 + 2));
    }

    // One row with tiles and one with plain images, so that cancelling is checked for both kinds
    // of output.
    void cancelledExportIsNoSuccess_data()
    {
        QTest::addColumn<QString>("outputXml");
        QTest::newRow("tiles") << QStringLiteral("<leveltilesize>64</leveltilesize>");
        QTest::newRow("plain images") << QStringLiteral("<leveltileenabled>0</leveltileenabled>");
    }

    void cancelledExportIsNoSuccess()
    {
        QFETCH(QString, outputXml);
        QTemporaryDir tmp;
        ExportTest::RecordingDialogs dialogs;
        ExportTest::ProjectSetup setup;
        setup.outputXml = outputXml;
        const BcObjectProjectSPtr project = ExportTest::makeProject(tmp.path(), setup);
        BcObjectExport exporter(project, firstOutput(project));
        // The shared pointer takes over the new progress object. The export is not cancelled at
        // its start but by the label it sets itself, so it has begun its work when it has to stop.
        const int result = exporter.exportOutput(firstOutput(project), BcProgressSPtr(new CancelAtImages));
        QCOMPARE(result, int(BcExport::Canceled));
        // A cancelled run has a code of its own, and the status made from that code must not count
        // as a success.
        QVERIFY(!exporter.status(result).succeeded());
        // No page announces an output whose images were never finished.
        QVERIFY(!QFileInfo::exists(tmp.path() + QStringLiteral("/output/index.html")));
    }

    // The words in the column steer the test: "swap" and "older copy" are compared by name, and
    // any other word takes the branch of "same time".
    void changedSourceGetsNewTiles_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("two photos swapped by renaming") << "swap";
        QTest::newRow("a photo replaced by a copy with an older time") << "older copy";
        QTest::newRow("a photo replaced by one of another size at the same time") << "same time";
    }

    // Exports two photos, changes the source files behind the export's back, exports again into
    // the same folder and looks at the bytes of the first tile of each photo. A tile kept by
    // mistake shows up as the old bytes.
    void changedSourceGetsNewTiles()
    {
        QFETCH(QString, change);
        QTemporaryDir tmp;
        ExportTest::RecordingDialogs dialogs;
        ExportTest::ProjectSetup setup;
        setup.columns = 2;
        const BcObjectProjectSPtr project = ExportTest::makeProject(tmp.path(), setup);
        const QString first = tmp.path() + QStringLiteral("/images/shot_000.jpg");
        const QString second = tmp.path() + QStringLiteral("/images/shot_001.jpg");
        const QString tile0 = tmp.path() + QStringLiteral("/output/tiles/c0_l0_0_0.jpg");
        const QString tile1 = tmp.path() + QStringLiteral("/output/tiles/c1_l0_0_0.jpg");
        // The photos are old, the tiles new: times alone would keep every tile.
        const QDateTime old = QDateTime::currentDateTime().addDays(-30);
        for (const QString &photo : {first, second}) {
            QFile file(photo);
            // setFileTime works on an open file. ReadWrite is used because, unlike WriteOnly, it
            // does not empty the file on opening.
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
        }
        {
            // The block ends this exporter before the sources change, so the second export starts
            // with a new one and what it knows of the first comes from the project and the disk.
            BcObjectExport exporter(project, firstOutput(project));
            QCOMPARE(exporter.exportOutput(firstOutput(project), BcProgressSPtr()), int(BcExport::Done));
        }
        // Gives an empty array for a file that cannot be opened. The first tile is therefore
        // checked not to be empty, as two missing tiles would otherwise compare equal.
        auto bytesOf = [](const QString &path) {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        const QByteArray firstTile = bytesOf(tile0);
        const QByteArray secondTile = bytesOf(tile1);
        QVERIFY(!firstTile.isEmpty());
        // The two photos have to give different tiles, or a stale tile could not be told from a
        // new one below.
        QVERIFY(firstTile != secondTile);

        // After a swap or a copy shot_000.jpg holds the second photo, so its tile has to equal the
        // second tile of the first export. Cleared further down, this means that no earlier tile
        // matches and the new one just has to differ.
        QByteArray expectedFirst = secondTile;
        if (change == QLatin1String("swap")) {
            // QFile::rename does not replace an existing file, so the swap goes through a third
            // name. Renaming keeps the modification times: both photos still carry the same old
            // time, and only their contents have changed places.
            const QString aside = first + QStringLiteral(".aside");
            QVERIFY(QFile::rename(first, aside));
            QVERIFY(QFile::rename(second, first));
            QVERIFY(QFile::rename(aside, second));
        } else {
            // Removed first because QFile::copy does not write over an existing file.
            QVERIFY(QFile::remove(first));
            if (change == QLatin1String("older copy")) {
                QVERIFY(QFile::copy(second, first));
            } else {
                // Another picture of another size, with the very time of the one it replaces.
                QVERIFY(ExportTest::testImage(setup.imageSize, 7).save(first, "JPG", 80));
                // The new picture matches neither photo of the first export, so there are no bytes
                // to expect.
                expectedFirst.clear();
            }
            QFile file(first);
            QVERIFY(file.open(QIODevice::ReadWrite));
            // The comparison counts as 1 or 0 in the product. For "older copy" that gives
            // addDays(-1), 31 days before now instead of 30. For "same time" it gives addDays(0),
            // exactly the time of the photo that was replaced.
            QVERIFY(file.setFileTime(old.addDays(-1 * (change == QLatin1String("older copy"))), QFileDevice::FileModificationTime));
        }
        {
            BcObjectExport again(project, firstOutput(project));
            QCOMPARE(again.exportOutput(firstOutput(project), BcProgressSPtr()), int(BcExport::Done));
        }
        if (expectedFirst.isEmpty())
            QVERIFY(bytesOf(tile0) != firstTile);
        else
            QCOMPARE(bytesOf(tile0), expectedFirst);
        // Only a swap changes the second photo. In the other rows shot_001.jpg stays as it was,
        // and its tile is not looked at.
        if (change == QLatin1String("swap"))
            QCOMPARE(bytesOf(tile1), firstTile);
    }

    // Sets file times by hand to tell kept files from rewritten ones: a kept file still shows the
    // time set here, a rewritten one shows the present. It exports three times: once to fill the
    // folder, once unchanged, and once with another quality.
    void unchangedReexportKeepsFiles()
    {
        QTemporaryDir tmp;
        ExportTest::RecordingDialogs dialogs;
        ExportTest::ProjectSetup setup;
        setup.columns = 2;
        setup.imageSize = QSize(100, 60);
        // The assets entry names a folder beside the project. The export copies it to assets/docs
        // in the output, so a copied file is checked as well as the tiles it makes.
        setup.outputXml = QStringLiteral("<leveltilesize>64</leveltilesize><assets>docs</assets>");
        writeText(tmp.path() + QStringLiteral("/docs/readme.txt"), "read me");
        BcObjectProjectSPtr project = ExportTest::makeProject(tmp.path(), setup);
        // Sources two hours old, outputs one hour old, and a rewrite now: three times far enough
        // apart that they cannot be mistaken for one another.
        const QDateTime old = QDateTime::currentDateTime().addSecs(-7200);
        const QDateTime exported = QDateTime::currentDateTime().addSecs(-3600);
        auto setTime = [](const QString &path, const QDateTime &time) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(time, QFileDevice::FileModificationTime));
        };
        // The sources must be older than the time given to the outputs below, or they would look
        // as if they had changed since the export.
        for (const QString &file : filesBelow(tmp.path() + QStringLiteral("/images")))
            setTime(tmp.path() + QStringLiteral("/images/") + file, old);
        setTime(tmp.path() + QStringLiteral("/docs/readme.txt"), old);
        {
            BcObjectExport exporter(project, firstOutput(project));
            QCOMPARE(exporter.exportOutput(firstOutput(project), BcProgressSPtr()), int(BcExport::Done));
        }
        // A sample of what the export leaves: a tile of the larger level of the first image, one
        // of the smaller level of the second, and a copied asset.
        const QStringList kept = {QStringLiteral("tiles/c0_l0_0_0.jpg"), QStringLiteral("tiles/c1_l1_0_0.jpg"),
                                  QStringLiteral("assets/docs/readme.txt")};
        for (const QString &file : kept)
            setTime(tmp.path() + QStringLiteral("/output/") + file, exported);
        // Has to follow the change of times, so that the export's record covers the files as they
        // are now and not as they were written.
        QVERIFY(ExportTest::recordAsWritten(tmp.path() + QStringLiteral("/output"), kept));
        {
            BcObjectExport again(project, firstOutput(project));
            QCOMPARE(again.exportOutput(firstOutput(project), BcProgressSPtr()), int(BcExport::Done));
        }
        // Equal to the second set by hand, not merely older than now: the second export must not
        // have touched these files.
        for (const QString &file : kept)
            QCOMPARE(QFileInfo(tmp.path() + QStringLiteral("/output/") + file).lastModified(), exported);

        // Another quality rewrites every tile; a changed source rewrites its own.
        firstOutput(project)->setInt(TscConfigObjectOutputItem::Quality.key(), 80);
        {
            BcObjectExport changed(project, firstOutput(project));
            QCOMPARE(changed.exportOutput(firstOutput(project), BcProgressSPtr()), int(BcExport::Done));
        }
        // Both tiles must be newer than the hour-old time set by hand, so both were made again.
        // The copied asset does not depend on the image quality and keeps its time.
        QVERIFY(QFileInfo(tmp.path() + QStringLiteral("/output/tiles/c0_l0_0_0.jpg")).lastModified() > exported);
        QVERIFY(QFileInfo(tmp.path() + QStringLiteral("/output/tiles/c1_l1_0_0.jpg")).lastModified() > exported);
        QCOMPARE(QFileInfo(tmp.path() + QStringLiteral("/output/assets/docs/readme.txt")).lastModified(), exported);
    }

    void failedReexportKeepsThePreviousOutput_data()
    {
        QTest::addColumn<QString>("outputXml");
        // Holds the setting to change as a pointer, so that one test body serves both rows. The
        // metatype declared at the top of the file is what allows this pointer type in a column.
        QTest::addColumn<const BcSettingInfo *>("change");
        QTest::addColumn<QString>("blocked");
        // The cast gives the pointer exactly the type of the column, which QtTest compares with
        // the type of the value streamed into a row. Without it the value would have the type of
        // the address of the setting itself.
        QTest::newRow("a tile that cannot be replaced") << QStringLiteral("<leveltilesize>64</leveltilesize>")
                                                        << static_cast<const BcSettingInfo *>(&TscConfigObjectOutputItem::LevelTileSize)
                                                        << QStringLiteral("tiles/c1_l0_0_0.jpg");
        QTest::newRow("an image that cannot be replaced")
            << QStringLiteral("<leveltileenabled>0</leveltileenabled><windowwidth>32</windowwidth>")
            << static_cast<const BcSettingInfo *>(&TscConfigObjectOutputPlayer::WindowWidth)
            << QStringLiteral("images/img_0_0_1.jpg");
    }

    // Runs three exports into one folder: a good one, one that is stopped at a single image file,
    // and one after the way is clear again. The second must leave the files the player starts from
    // as they were, and the third must replace them.
    void failedReexportKeepsThePreviousOutput()
    {
        QFETCH(QString, outputXml);
        QFETCH(const BcSettingInfo *, change);
        QFETCH(QString, blocked);
        QTemporaryDir tmp;
        ExportTest::RecordingDialogs dialogs;
        // The setup has a skin so that the export writes skin.js too, one of the four files
        // compared below.
        const BcObjectProjectSPtr project = ExportTest::makeProject(tmp.path(), ExportTest::skinnedSetup(tmp.path(), outputXml));
        {
            BcObjectExport exporter(project, firstOutput(project));
            QCOMPARE(exporter.exportOutput(firstOutput(project), BcProgressSPtr()), int(BcExport::Done));
        }
        const QString folder = tmp.path() + QStringLiteral("/output/");
        const QStringList announcing = {QStringLiteral("object.xml"), QStringLiteral("index.html"), QStringLiteral("skin.js"),
                                        QStringLiteral("turnscope_player.js")};
        QMap<QString, QByteArray> previous;
        for (const QString &name : announcing) {
            previous.insert(name, ExportTest::fileBytes(folder + name));
            // An empty entry would make the later comparison worthless, as a file missing both
            // before and after would compare equal.
            QVERIFY2(!previous.value(name).isEmpty(), qPrintable(name));
        }

        // The next export makes other images, and one of them cannot be written: a
        // folder stands where it goes, as a full disk or a lost right would stop it.
        firstOutput(project)->setInt(change->key(), change == &TscConfigObjectOutputItem::LevelTileSize ? 32 : 40);
        // The file has to go before a folder can take its name. The setting has just changed,
        // tiles from 64 to 32 or the window from 32 to 40 wide, so the images kept from the first
        // export no longer fit and have to be made again.
        QVERIFY(QFile::remove(folder + blocked));
        // The folder gets one of its own inside. A folder that is not empty cannot be removed by a
        // plain delete or replaced by a rename, so the obstacle stays in place.
        QVERIFY(QDir().mkpath(folder + blocked + QStringLiteral("/in the way")));
        {
            BcObjectExport failing(project, firstOutput(project));
            const int result = failing.exportOutput(firstOutput(project), BcProgressSPtr());
            QVERIFY(!failing.status(result).succeeded());
            // A failed result alone is not enough: the error has to name the file that could not
            // be written.
            QVERIFY2(failing.errors().join('\n').contains(blocked), qPrintable(failing.errors().join('\n')));
        }
        // What the player reads first is the last good output's, byte for byte.
        for (const QString &name : announcing)
            QVERIFY2(ExportTest::fileBytes(folder + name) == previous.value(name), qPrintable(name));

        // With the way clear the new output lands whole.
        QVERIFY(QDir(folder + blocked).removeRecursively());
        {
            BcObjectExport again(project, firstOutput(project));
            QCOMPARE(again.exportOutput(firstOutput(project), BcProgressSPtr()), int(BcExport::Done));
        }
        // True for a regular file and not for a folder, so the image has taken the place of the
        // obstacle.
        QVERIFY(QFileInfo(folder + blocked).isFile());
        // The new settings do change object.xml. This gives the comparison after the failed export
        // its meaning: the file stayed the same because it was not replaced, not because the new
        // one would have been equal.
        QVERIFY(ExportTest::fileBytes(folder + QStringLiteral("object.xml")) != previous.value(QStringLiteral("object.xml")));
        // After the failure and the repeat the output's own list must name the four files again.
        // The paths are taken relative to the output folder to match the bare names.
        QStringList listed = firstOutput(project)->fileList->files();
        for (QString &file : listed)
            file = QDir(folder).relativeFilePath(file);
        for (const QString &name : announcing)
            QVERIFY2(listed.contains(name), qPrintable(name));
    }

    // Opens a finished package and checks its names, the permissions of its entries and that no
    // file of its making remains in the folder.
    void packageIsWrittenWhole()
    {
        QTemporaryDir tmp;
        ExportTest::RecordingDialogs dialogs;
        const QString package = tmp.path() + QStringLiteral("/movie.bcpkg");
        const BcObjectProjectSPtr project = imagesProject(tmp.path());
        QCOMPARE(exportToPackage(project, package), int(BcExport::Done));
        QuaZip zip(package);
        QVERIFY(zip.open(QuaZip::mdUnzip));
        QStringList entries = zip.getFileNameList();
        entries.sort();
        // These are the six files of the output. The record .turnscope-export belongs to the
        // folder and is not packed.
        QCOMPARE(entries, QStringList({"images/img_0_0_0.jpg", "images/img_0_0_1.jpg", "images/img_0_0_2.jpg", "index.html",
                                       "object.xml", "turnscope_player.js"}));
        // Every entry unpacks readable for its user and the others.
        const QFileDevice::Permissions readable = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                  | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
            QuaZipFileInfo64 info;
            QVERIFY(zip.getCurrentFileInfo(&info));
            // Masked with readable, so further permission bits may be set, but none of these four
            // may be missing.
            QCOMPARE(info.getPermissions() & readable, readable);
        }
        // Nothing of the package's making is left beside it.
        QCOMPARE(QDir(tmp.path()).entryList({QStringLiteral("movie.bcpkg*")}, QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("movie.bcpkg")});
    }

    // Reads the package with Python instead of QuaZip, compares the compression method of each
    // member with its kind and, but for the page, its bytes with the file in the output folder.
    void packageStoresWhatIsCompressedAlready()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty())
            QSKIP("python3 is not installed");
        QTemporaryDir tmp;
        ExportTest::RecordingDialogs dialogs;
        const QString package = tmp.path() + QStringLiteral("/movie.bcpkg");
        const BcObjectProjectSPtr project = imagesProject(tmp.path());
        QCOMPARE(exportToPackage(project, package), int(BcExport::Done));
        const QJsonObject members = readByPython(package);
        QVERIFY2(!members.contains(QStringLiteral("error")), qPrintable(members.value(QStringLiteral("error")).toString()));
        // Three images, the page, the configuration and the player script. The count also keeps
        // the loop below from passing on an empty package.
        QCOMPARE(members.size(), 6);
        for (auto it = members.begin(); it != members.end(); ++it) {
            const QJsonArray member = it.value().toArray();
            // Pictures go out as they are; texts are deflated.
            const int method = it.key().endsWith(QLatin1String(".jpg")) ? 0 : 8;
            QVERIFY2(member.at(0).toInt() == method, qPrintable(it.key()));
            // The page of a package is written into the package alone, so the output folder holds
            // no index.html to compare it with.
            if (it.key() != QLatin1String("index.html")) {
                const QByteArray bytes = QByteArray::fromBase64(member.at(2).toString().toLatin1());
                QVERIFY2(bytes == ExportTest::fileBytes(tmp.path() + QStringLiteral("/output/") + it.key()), qPrintable(it.key()));
            }
        }
    }

    // Exports the same package three times: unchanged the second time, with another image quality
    // the third. The second run must not touch the package, and the third may give new times only
    // to members whose contents changed.
    void unchangedExportLeavesThePackageAsItWas()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty())
            QSKIP("python3 is not installed");
        QTemporaryDir tmp;
        ExportTest::RecordingDialogs dialogs;
        const BcObjectProjectSPtr project = imagesProject(tmp.path());
        const QString package = tmp.path() + QStringLiteral("/movie.bcpkg");
        auto exportPackage = [&] { return exportToPackage(project, package); };
        QCOMPARE(exportPackage(), int(BcExport::Done));
        // Bytes and file time are both kept, because a package rewritten with the same content
        // would have equal bytes but a new time.
        const QByteArray first = ExportTest::fileBytes(package);
        const QDateTime firstTime = QFileInfo(package).lastModified();
        const QJsonObject firstMembers = readByPython(package);
        QVERIFY2(!firstMembers.contains(QStringLiteral("error")), qPrintable(firstMembers.value(QStringLiteral("error")).toString()));
        // A member carries its file's time, to the two seconds a ZIP time can tell.
        const QDateTime imageTime = QFileInfo(tmp.path() + QStringLiteral("/output/images/img_0_0_1.jpg")).lastModified();
        // Index 1 of a member is its time as text. It carries no zone, so Qt reads it as local
        // time, which is also how a ZIP member's time is written.
        const QDateTime packedTime =
            QDateTime::fromString(firstMembers.value(QStringLiteral("images/img_0_0_1.jpg")).toArray().at(1).toString(), Qt::ISODate);
        QVERIFY2(qAbs(packedTime.secsTo(imageTime)) <= 2, qPrintable(packedTime.toString(Qt::ISODate)));

        // Later, past what a ZIP time can tell apart, the same export again.
        const QDateTime later = QDateTime::currentDateTime().addSecs(3);
        // Waits until three seconds have passed, more than the two-second step of a ZIP time. A
        // member stamped anew would then show another time, so equal bytes mean that the times
        // were kept and not that the export was quick.
        QTRY_VERIFY_WITH_TIMEOUT(QDateTime::currentDateTime() > later, 10000);
        QCOMPARE(exportPackage(), int(BcExport::Done));
        QVERIFY(ExportTest::fileBytes(package) == first);
        QCOMPARE(QFileInfo(package).lastModified(), firstTime);

        // A changed export changes what changed; the others keep their times.
        firstOutput(project)->setInt(TscConfigObjectOutputItem::Quality.key(), 40);
        // Quality is now 40, which gives the pictures other bytes but has no effect on the player
        // script.
        QCOMPARE(exportPackage(), int(BcExport::Done));
        QVERIFY(ExportTest::fileBytes(package) != first);
        const QJsonObject changed = readByPython(package);
        QVERIFY2(!changed.contains(QStringLiteral("error")), qPrintable(changed.value(QStringLiteral("error")).toString()));
        // The player script is the same text as before, so its member keeps the time it had in the
        // first package.
        QCOMPARE(changed.value(QStringLiteral("turnscope_player.js")).toArray().at(1),
                 firstMembers.value(QStringLiteral("turnscope_player.js")).toArray().at(1));
        // Index 2 holds the bytes and index 1 the time: the image must differ in both.
        QVERIFY(changed.value(QStringLiteral("images/img_0_0_1.jpg")).toArray().at(2)
                != firstMembers.value(QStringLiteral("images/img_0_0_1.jpg")).toArray().at(2));
        QVERIFY(changed.value(QStringLiteral("images/img_0_0_1.jpg")).toArray().at(1)
                != firstMembers.value(QStringLiteral("images/img_0_0_1.jpg")).toArray().at(1));
    }

    // Each row goes beyond one limit and stays harmless in the other value, with a directory of 0
    // bytes or a single member, so that both limits are checked separately.
    void packageBeyondThePackageLimitsIsNotTheExportsOwn_data()
    {
        QTest::addColumn<quint64>("members");
        QTest::addColumn<quint64>("directoryBytes");
        // Two sizes of each: just beyond the limit, and as a crafted package asked for.
        QTest::newRow("one member more than a package may hold") << quint64(BcHttpPackage::maxMembers + 1) << quint64(0);
        QTest::newRow("two million members") << quint64(2000000) << quint64(0);
        QTest::newRow("a directory a byte larger than a package's may be")
            << quint64(1) << quint64(BcHttpPackage::maxDirectoryBytes + 1);
        QTest::newRow("a directory of 184 MB") << quint64(1) << quint64(184000000);
    }

    // The package an export wrote before is read as the preview server reads packages,
    // within the same limits. A file in its place whose ZIP64 directory asks for more is
    // not the export's own: the export leaves it as it is and says so, without reading
    // the millions of members it claims.
    void packageBeyondThePackageLimitsIsNotTheExportsOwn()
    {
        QFETCH(quint64, members);
        QFETCH(quint64, directoryBytes);
        QTemporaryDir tmp;
        ExportTest::RecordingDialogs dialogs;
        const BcObjectProjectSPtr project = imagesProject(tmp.path());
        const QString package = tmp.path() + QStringLiteral("/movie.bcpkg");
        // A true package first, so that the file replaced below is one the export made itself and
        // has in its record.
        QCOMPARE(exportToPackage(project, package), int(BcExport::Done));

        // The package rewritten in place: a ZIP64 end record, its locator and the end record.
        QByteArray crafted;
        // Appends the lowest byte first, as ZIP stores its numbers: 0x06064b50 in 4 bytes becomes
        // 50 4b 06 06, which begins with the letters PK.
        const auto put = [&crafted](quint64 value, int bytes) {
            for (int i = 0; i < bytes; ++i)
                crafted.append(char((value >> (8 * i)) & 0xff));
        };
        // The signature of the ZIP64 end record, 56 bytes long in all. With the 20 bytes of the
        // locator and the 22 of the end record the whole file is 98 bytes, whatever number of
        // members it claims.
        put(0x06064b50, 4);
        // The size this record states leaves out its signature and the size field itself: 56 - 4 -
        // 8 = 44.
        put(44, 8);
        // The versions the record is made by and needs: 45 stands for 4.5, the ZIP version that
        // brought in ZIP64.
        put(45, 2);
        put(45, 2);
        put(0, 4);
        put(0, 4);
        // The member count is stored twice, once for this disk and once for the whole archive, and
        // the two have to agree.
        put(members, 8);
        put(members, 8);
        // The claimed size of the directory, followed by its offset of 0. No directory is in the
        // file: the claim is all a reader gets.
        put(directoryBytes, 8);
        put(0, 8);
        // The signature of the locator, which leads a reader from the end of the file to the ZIP64
        // record. Its offset is 0 because that record opens the file, and the 1 after it is the
        // number of disks.
        put(0x07064b50, 4);
        put(0, 4);
        put(0, 8);
        put(1, 4);
        put(0x06054b50, 4);
        put(0, 4);
        // The largest value a field can hold tells a reader that the real one is in the ZIP64
        // record. The same goes for the directory's size and offset below, so the values from the
        // row are the ones that count.
        put(0xffff, 2);
        put(0xffff, 2);
        put(0xffffffffu, 4);
        put(0xffffffffu, 4);
        put(0, 2);
        {
            QFile file(package);
            QVERIFY(file.open(QIODevice::ReadWrite));
            // Emptied and filled again instead of removed, so the path keeps the same file with
            // other content. The block closes it, and with that writes it out, before the export
            // looks at it.
            QVERIFY(file.resize(0));
            QCOMPARE(file.write(crafted), crafted.size());
        }
        // Built by hand instead of through exportToPackage, because the errors and the output gate
        // of this exporter are needed after the run.
        BcObjectExport again(project, firstOutput(project));
        again.packageFileName = package;
        const int result = again.exportOutput(firstOutput(project), BcProgressSPtr());
        QVERIFY(!again.status(result).succeeded());
        // The message shows the path as the platform writes it, so the expected text is converted
        // in the same way.
        QVERIFY2(again.errors().join('\n').contains(QDir::toNativeSeparators(package)), qPrintable(again.errors().join('\n')));
        QCOMPARE(ExportTest::fileBytes(package), crafted);
        // The leading star also finds names with something put before the package's own, such as a
        // hidden one that starts with a dot.
        QCOMPARE(QDir(tmp.path()).entryList({QStringLiteral("*movie.bcpkg*")}, QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("movie.bcpkg")});
        // It is refused as a file of the user's is, so the output dock asks; once the user
        // agrees, the export replaces it with a whole package.
        QCOMPARE(again.outputGate().refusedFiles(), QStringList{QFileInfo(package).absoluteFilePath()});
        BcObjectExport agreed(project, firstOutput(project));
        // The consent has to be given before the export runs, and to the new exporter, since each
        // one has its own gate.
        agreed.outputGate().allowReplacing({package});
        agreed.packageFileName = package;
        QCOMPARE(agreed.exportOutput(firstOutput(project), BcProgressSPtr()), int(BcExport::Done));
        QuaZip zip(package);
        QVERIFY(zip.open(QuaZip::mdUnzip));
        QVERIFY(zip.getEntriesCount() > 1);
    }

    // Lowers the limit on file sizes so that the files of the output still fit but the package
    // does not. The previous package has to survive the failure, and an export without the limit
    // then has to replace it.
    void failedPackageExportKeepsThePreviousPackage()
    {
        QTemporaryDir tmp;
        ExportTest::RecordingDialogs dialogs;
        ExportTest::ProjectSetup setup;
        // Twelve images make the package much larger than any one file in it, which leaves room
        // for a limit between the two.
        setup.columns = 12;
        setup.imageSize = QSize(320, 240);
        setup.outputXml = QStringLiteral("<leveltileenabled>0</leveltileenabled><windowwidth>160</windowwidth>");
        const BcObjectProjectSPtr project = ExportTest::makeProject(tmp.path(), setup);
        const QString package = tmp.path() + QStringLiteral("/movie.bcpkg");
        QCOMPARE(exportToPackage(project, package), int(BcExport::Done));
        const QByteArray previous = ExportTest::fileBytes(package);
        qint64 largest = 0;
        for (const QString &file : filesBelow(tmp.path() + QStringLiteral("/output")))
            largest = qMax(largest, QFileInfo(tmp.path() + QStringLiteral("/output/") + file).size());
        // The limit below is one and a half times the largest file. If that file had 20000 bytes,
        // the limit would be 30000 and the package over 40000, so the output's files pass and the
        // package cannot.
        QVERIFY2(previous.size() > 2 * largest, "the package should be larger than any file it holds");

        // The next export makes other images, and its package cannot be written whole:
        // files may grow as large as the output's own, not as the package, as a full disk
        // would stop it.
        firstOutput(project)->setInt(TscConfigObjectOutputPlayer::WindowWidth.key(), 150);
        {
            // Holds for this block only. It is set after the first export and is gone before the
            // last one, which has to write a whole package again.
            TestSupport::FileSizeLimit limit(quint64(largest) * 3 / 2);
            if (!limit.isActive())
                QSKIP("file size limits cannot be set here");
            BcObjectExport failing(project, firstOutput(project));
            failing.packageFileName = package;
            const int result = failing.exportOutput(firstOutput(project), BcProgressSPtr());
            QVERIFY(!failing.status(result).succeeded());
            QVERIFY2(failing.errors().join('\n').contains(package), qPrintable(failing.errors().join('\n')));
        }
        // The last good package stays, and nothing of the failed one is left beside it.
        QVERIFY(ExportTest::fileBytes(package) == previous);
        // The star in front and the hidden filter also catch a work file whose name begins with a
        // dot.
        QCOMPARE(QDir(tmp.path()).entryList({QStringLiteral("*movie.bcpkg*")}, QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("movie.bcpkg")});

        // With room again the new package lands whole, every member readable.
        QCOMPARE(exportToPackage(project, package), int(BcExport::Done));
        // The window went from 160 to 150 wide before the failed run, so a package written whole
        // now has other images than the first.
        QVERIFY(ExportTest::fileBytes(package) != previous);
        QuaZip zip(package);
        QVERIFY(zip.open(QuaZip::mdUnzip));
        // The page lives in the package alone; every other member is a file of the output
        // (the folder's record of what the export wrote stays in the folder).
        QStringList members = zip.getFileNameList();
        members.sort();
        // The page is added by hand because the folder has none, the record is taken out because
        // the package has none. Sorting comes last, as index.html was put at the end.
        QStringList expected = filesBelow(tmp.path() + QStringLiteral("/output")) << QStringLiteral("index.html");
        expected.removeAll(exportRecordFileName());
        expected.sort();
        QCOMPARE(members, expected);
        for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
            // Reads whichever entry the loop has made current in zip, which is why the entry is
            // not named here.
            QuaZipFile member(&zip);
            QVERIFY(member.open(QIODevice::ReadOnly));
            const QByteArray bytes = member.readAll();
            member.close();
            // The checksum of an entry is compared when it is closed after being read to its end.
            // The order of readAll, close and this check is therefore needed to notice damaged
            // content.
            QCOMPARE(member.getZipError(), ZIP_OK);
            if (zip.getCurrentFileName() != QLatin1String("index.html"))
                QVERIFY2(bytes == ExportTest::fileBytes(tmp.path() + QStringLiteral("/output/") + zip.getCurrentFileName()),
                         qPrintable(zip.getCurrentFileName()));
        }
    }

    // Runs a template that asks for files outside the page's folder. The export has to refuse
    // these requests and fail as a whole, leaving neither the page nor the one file that was
    // allowed.
    void hostileTemplateStaysInThePageFolder()
    {
        QTemporaryDir tmp;
        ExportTest::RecordingDialogs dialogs;
        // Five requests leave the folder: by a leading "..", by full paths, and by a path that
        // only climbs out on the way, as "sub/../../up.txt" goes down one step and up two. The
        // sixth, ok/fine.txt, stays inside.
        writeText(m_templates.path() + QStringLiteral("/html5/hostile.bct"),
                  "<?bcs\n"
                  "document.createfile(\"../escaped.txt\", \"x\");\n"
                  "document.createfile(\"" + tmp.path().toUtf8() + "/absolute.txt\", \"x\");\n"
                  "document.createfile(\"sub/../../up.txt\", \"x\");\n"
                  "document.addfile(\"/etc/hostname\", \"stolen.txt\");\n"
                  "document.addfile(\"../../secret.txt\", \"secret.txt\");\n"
                  "document.createfile(\"ok/fine.txt\", \"fine\");\n"
                  "?>page\n");
        // This file really exists, so a missing secret.txt in the output cannot be put down to
        // there being nothing with that name.
        writeText(tmp.path() + QStringLiteral("/secret.txt"), "secret");
        ExportTest::ProjectSetup setup;
        setup.outputXml = QStringLiteral("<leveltileenabled>0</leveltileenabled><html><filename>output/index.html</filename>"
                                        "<template>hostile.bct</template></html>");
        const BcObjectProjectSPtr project = ExportTest::makeProject(tmp.path(), setup);
        BcObjectExport exporter(project, firstOutput(project));
        // A failed template run puts none of its files, nor the page, in place.
        QCOMPARE(exporter.exportOutput(firstOutput(project), BcProgressSPtr()), int(BcExport::PageNotWritable));
        // One error for each of the five requests that leave the folder and none for ok/fine.txt.
        // The script also went on after the first refusal, or there would be fewer.
        QCOMPARE(exporter.errors().size(), 5);
        QVERIFY(!QFileInfo::exists(tmp.path() + QStringLiteral("/escaped.txt")));
        QVERIFY(!QFileInfo::exists(tmp.path() + QStringLiteral("/absolute.txt")));
        QVERIFY(!QFileInfo::exists(tmp.path() + QStringLiteral("/up.txt")));
        QVERIFY(!QFileInfo::exists(tmp.path() + QStringLiteral("/output/stolen.txt")));
        QVERIFY(!QFileInfo::exists(tmp.path() + QStringLiteral("/output/secret.txt")));
        QVERIFY(!QFileInfo::exists(tmp.path() + QStringLiteral("/output/ok/fine.txt")));
        QVERIFY(!QFileInfo::exists(tmp.path() + QStringLiteral("/output/index.html")));
        // The five errors are shown in a single dialog.
        QCOMPARE(dialogs.titles.size(), 1);
    }

    // The same idea for a package, whose entries are names inside the archive. The page itself is
    // given a name that leads out of it, so the package lacks its page and is not written at all.
    void hostilePackageEntriesAreRefused()
    {
        QTemporaryDir tmp;
        ExportTest::RecordingDialogs dialogs;
        // For a package the export takes the sibling with _bcpkg in its name, so this script runs
        // although the project names evil.bct. The entry a/b.txt is in order but cannot save a
        // package that has no page.
        writeText(m_templates.path() + QStringLiteral("/html5/evil_bcpkg.bct"),
                  "<?bcs document.zipoutput(\"../index.html\"); document.createfile(\"/abs.txt\", \"x\");"
                  " document.createfile(\"a/b.txt\", \"x\"); ?>");
        writeText(m_templates.path() + QStringLiteral("/html5/evil.bct"), "plain");
        ExportTest::ProjectSetup setup;
        setup.outputXml = QStringLiteral("<leveltileenabled>0</leveltileenabled><html><filename>output/index.html</filename>"
                                        "<template>evil.bct</template></html>");
        const BcObjectProjectSPtr project = ExportTest::makeProject(tmp.path(), setup);
        BcObjectExport exporter(project, firstOutput(project));
        exporter.packageFileName = tmp.path() + QStringLiteral("/evil.bcpkg");
        // A package without its page is no package: none is written, and nothing outside.
        QCOMPARE(exporter.exportOutput(firstOutput(project), BcProgressSPtr()), int(BcExport::PackageFailed));
        QVERIFY(!QFileInfo::exists(exporter.packageFileName));
        QVERIFY(!QFileInfo::exists(QStringLiteral("/abs.txt")));
        // The message quotes the name as the template gave it, so that it can be found there.
        QVERIFY2(exporter.errors().join('\n').contains(QLatin1String("Refused the package entry '../index.html'")),
                 qPrintable(exporter.errors().join('\n')));
    }

    // Gives the same places in a package different spellings. The names are reduced before they
    // are compared, so that "out/../a.txt" and "a.txt" are one member and not two.
    void packageMembersAreNamedByTheirPlace()
    {
        QTemporaryDir tmp;
        ExportTest::RecordingDialogs dialogs;
        // "./index.html" becomes index.html, "b/./c.txt" becomes b/c.txt, and "out/../a.txt"
        // becomes a.txt, the place the last call writes to again. Four names thus give three
        // members.
        writeText(m_templates.path() + QStringLiteral("/html5/places_bcpkg.bct"),
                  "<?bcs document.zipoutput(\"./index.html\"); document.createfile(\"out/../a.txt\", \"first\");"
                  " document.createfile(\"b/./c.txt\", \"x\"); document.createfile(\"a.txt\", \"second\"); ?>page");
        writeText(m_templates.path() + QStringLiteral("/html5/places.bct"), "plain");
        ExportTest::ProjectSetup setup;
        setup.outputXml = QStringLiteral("<leveltileenabled>0</leveltileenabled><html><filename>output/index.html</filename>"
                                        "<template>places.bct</template></html>");
        const BcObjectProjectSPtr project = ExportTest::makeProject(tmp.path(), setup);
        BcObjectExport exporter(project, firstOutput(project));
        exporter.packageFileName = tmp.path() + QStringLiteral("/places.bcpkg");
        QCOMPARE(exporter.exportOutput(firstOutput(project), BcProgressSPtr()), int(BcExport::Done));
        QuaZip zip(exporter.packageFileName);
        QVERIFY(zip.open(QuaZip::mdUnzip));
        QStringList names = zip.getFileNameList();
        names.sort();
        // One member per place, the later of two names for it winning.
        QCOMPARE(names, QStringList({QStringLiteral("a.txt"), QStringLiteral("b/c.txt"), QStringLiteral("index.html")}));
        QVERIFY(zip.setCurrentFile(QStringLiteral("a.txt")));
        QuaZipFile member(&zip);
        QVERIFY(member.open(QIODevice::ReadOnly));
        // The text tells which call won: "first" came in under the longer spelling, "second" under
        // the plain one.
        QCOMPARE(member.readAll(), QByteArray("second"));
    }

    // A package that fails while its members are gathered leaves the previous package
    // (here none) and nothing of its making beside it: the player the export wrote there
    // only to take it in goes too.
    void packageThatFailsMidwayLeavesNothingBesideIt()
    {
        QTemporaryDir tmp;
        ExportTest::RecordingDialogs dialogs;
        // The order matters: the page, the player and a.txt are already taken in when pipe.bin
        // fails, so there is something to clear away.
        writeText(m_templates.path() + QStringLiteral("/html5/midway_bcpkg.bct"),
                  "<?bcs document.zipoutput(\"index.html\");"
                  " document.addfile(document.expandOutputFilename(\"turnscope_player.js\"), \"turnscope_player.js\");"
                  " document.createfile(\"a.txt\", \"x\");"
                  " document.addfile(document.expandOutputFilename(\"pipe.bin\"), \"pipe.bin\"); ?>page");
        writeText(m_templates.path() + QStringLiteral("/html5/midway.bct"), "plain");
        ExportTest::ProjectSetup setup;
        setup.outputXml = QStringLiteral("<leveltileenabled>0</leveltileenabled><html><filename>output/index.html</filename>"
                                        "<template>midway.bct</template></html>");
        const BcObjectProjectSPtr project = ExportTest::makeProject(tmp.path(), setup);
        const QString output = tmp.path() + QStringLiteral("/output");
        // The export would make this folder itself, but the pipe has to be in it before the export
        // starts.
        QVERIFY(QDir().mkpath(output));
        // A named pipe exists under its name but is not a regular file, and opening one to read
        // waits until somebody writes. The export has to report it as a member it cannot take in.
        QCOMPARE(::mkfifo(QFile::encodeName(output + QStringLiteral("/pipe.bin")).constData(), 0600), 0);
        BcObjectExport exporter(project, firstOutput(project));
        // The package lies in the output folder here, next to the player script that must
        // disappear with it.
        exporter.packageFileName = output + QStringLiteral("/midway.bcpkg");
        QCOMPARE(exporter.exportOutput(firstOutput(project), BcProgressSPtr()), int(BcExport::PackageFailed));
        QVERIFY2(exporter.errors().join('\n').contains(QLatin1String("pipe.bin")), qPrintable(exporter.errors().join('\n')));
        QCOMPARE(QDir(output).entryList({QStringLiteral("midway.bcpkg*")}, QDir::Files | QDir::Hidden), QStringList());
        QVERIFY(!QFileInfo::exists(output + QStringLiteral("/turnscope_player.js")));
        // The pipe is no file of the export's: it stays.
        QVERIFY(QFileInfo(output + QStringLiteral("/pipe.bin")).exists());
    }

    // One script stops with an error of its own, the other does not stop by itself and depends on
    // the time limit. Both have to end the same way.
    void templateErrorsAreShownAndReturned_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::newRow("an uncaught error") << QByteArray("<?bcs\nvar a = 1;\nnothing.here();\n?>");
        QTest::newRow("an endless loop") << QByteArray("<?bcs while (true) {} ?>");
    }

    void templateErrorsAreShownAndReturned()
    {
        QFETCH(QByteArray, script);
        QTemporaryDir tmp;
        ExportTest::RecordingDialogs dialogs;
        // The time limit is shared by the whole program, so the value found here is kept and set
        // again right after the export.
        const int timeout = htmlTemplateScriptTimeout();
        // A low limit, so that the endless loop ends soon. The row with the uncaught error does
        // not need it.
        setHtmlTemplateScriptTimeout(300);
        writeText(m_templates.path() + QStringLiteral("/html5/broken.bct"), script);
        ExportTest::ProjectSetup setup;
        setup.outputXml = QStringLiteral("<leveltileenabled>0</leveltileenabled><html><filename>output/index.html</filename>"
                                        "<template>broken.bct</template></html>");
        const BcObjectProjectSPtr project = ExportTest::makeProject(tmp.path(), setup);
        BcObjectExport exporter(project, firstOutput(project));
        const int result = exporter.exportOutput(firstOutput(project), BcProgressSPtr());
        // Set back before the checks, as a failed QCOMPARE leaves the test at once and the later
        // tests would run with the short limit.
        setHtmlTemplateScriptTimeout(timeout);
        QCOMPARE(result, int(BcExport::TemplateError));
        QCOMPARE(dialogs.titles, QStringList{QStringLiteral("Template Error")});
        QVERIFY(!QFileInfo::exists(tmp.path() + QStringLiteral("/output/index.html")));
    }

    // Each row names a template, tells whether a package is made, and gives the text of the page
    // that shows which template was used. "mine.bct" as a package, for instance, has to lead to
    // mine_bcpkg.bct and its text "mine package".
    void templateChoice_data()
    {
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<bool>("package");
        QTest::addColumn<QString>("expectedPage");
        QTest::newRow("a missing template falls back to normal.bct") << "gone.bct" << false << "normal";
        QTest::newRow("a template outside the folder falls back") << "../../x.bct" << false << "normal";
        QTest::newRow("a template's own package sibling") << "mine.bct" << true << "mine package";
        QTest::newRow("a package without sibling uses bcpkg.bct") << "normal.bct" << true << "bcpkg";
        QTest::newRow("a placeholder name is the project's") << "$n.bct" << false << "own";
    }

    void templateChoice()
    {
        QFETCH(QString, templateName);
        QFETCH(bool, package);
        QFETCH(QString, expectedPage);
        QTemporaryDir templates;
        // Points the setting to a folder of this test's own, because normal.bct and bcpkg.bct are
        // replaced by one-word templates here and the shared ones have to stay as they are.
        QSettings().setValue(BcAppSettings::htmlTemplateFolder.key(), templates.path());
        writeText(templates.path() + QStringLiteral("/html5/normal.bct"), "normal");
        writeText(templates.path() + QStringLiteral("/html5/mine.bct"), "mine");
        // The script sends the page to index.html in the package and adds no text of its own, so
        // the page is just the words after it.
        writeText(templates.path() + QStringLiteral("/html5/mine_bcpkg.bct"), "<?bcs document.zipoutput(\"index.html\"); ?>mine package");
        writeText(templates.path() + QStringLiteral("/html5/bcpkg.bct"), "<?bcs document.zipoutput(\"index.html\"); ?>bcpkg");
        QTemporaryDir tmp;
        // The template for the "$n.bct" row. The name in place of $n is "project", and the file
        // lies beside the project, not in the template folder.
        writeText(tmp.path() + QStringLiteral("/project.bct"), "own");
        ExportTest::RecordingDialogs dialogs;
        ExportTest::ProjectSetup setup;
        setup.outputXml = QStringLiteral("<leveltileenabled>0</leveltileenabled><html><filename>output/index.html</filename>"
                                        "<template>%1</template></html>").arg(templateName);
        const BcObjectProjectSPtr project = ExportTest::makeProject(tmp.path(), setup);
        BcObjectExport exporter(project, firstOutput(project));
        if (package)
            exporter.packageFileName = tmp.path() + QStringLiteral("/p.bcpkg");
        const int result = exporter.exportOutput(firstOutput(project), BcProgressSPtr());
        // Back to the shared folder before anything is compared, so that a failing row does not
        // leave the setting on a folder that is about to be deleted.
        QSettings().setValue(BcAppSettings::htmlTemplateFolder.key(), m_templates.path());
        QCOMPARE(result, int(BcExport::Done));
        QByteArray page;
        if (package) {
            QuaZip zip(exporter.packageFileName);
            QVERIFY(zip.open(QuaZip::mdUnzip));
            QVERIFY(zip.setCurrentFile(QStringLiteral("index.html")));
            QuaZipFile file(&zip);
            QVERIFY(file.open(QIODevice::ReadOnly));
            page = file.readAll();
        } else {
            QFile file(tmp.path() + QStringLiteral("/output/index.html"));
            QVERIFY(file.open(QIODevice::ReadOnly));
            page = file.readAll();
        }
        // The space around the text is removed, so the comparison is only about which template
        // wrote the page.
        QCOMPARE(QString::fromUtf8(page).trimmed(), expectedPage);
    }

    // With a template folder that has no html5 folder and no files, the export must still produce
    // a page, from the templates built into the program.
    void emptyTemplateFolderUsesTheBuiltInTemplates()
    {
        QTemporaryDir templates;
        QSettings().setValue(BcAppSettings::htmlTemplateFolder.key(), templates.path());
        QTemporaryDir tmp;
        ExportTest::RecordingDialogs dialogs;
        ExportTest::ProjectSetup setup;
        setup.outputXml = QStringLiteral("<leveltileenabled>0</leveltileenabled>");
        const BcObjectProjectSPtr project = ExportTest::makeProject(tmp.path(), setup);
        BcObjectExport exporter(project, firstOutput(project));
        const int result = exporter.exportOutput(firstOutput(project), BcProgressSPtr());
        // Put back before the result is checked, for the same reason as in templateChoice.
        QSettings().setValue(BcAppSettings::htmlTemplateFolder.key(), m_templates.path());
        QCOMPARE(result, int(BcExport::Done));
        QFile page(tmp.path() + QStringLiteral("/output/index.html"));
        QVERIFY(page.open(QIODevice::ReadOnly));
        // This call comes from a real page template, so the export did not just write an empty
        // page.
        QVERIFY(page.readAll().contains("new turnscopePlayer(\"container\")"));
    }

    // Two exports. In the first a value stored with the output takes the place of the one the
    // export would pass to the template. In the second the page is switched off, and the rest of
    // the output still has to be written.
    void storedOptionsWinAndDisabledPageWritesNone()
    {
        QTemporaryDir tmp;
        ExportTest::RecordingDialogs dialogs;
        // Writes out a single form value, so the page shows whether the stored one, "mine", or
        // another reached the template.
        writeText(m_templates.path() + QStringLiteral("/html5/values.bct"), "<?bcs document.write(formvalue._bc_filelist); ?>");
        ExportTest::ProjectSetup setup;
        setup.outputXml = QStringLiteral("<leveltileenabled>0</leveltileenabled><html><filename>output/index.html</filename>"
                                        "<template>values.bct</template><values><value id=\"_bc_filelist\">mine</value></values></html>");
        BcObjectProjectSPtr project = ExportTest::makeProject(tmp.path(), setup);
        BcObjectExport exporter(project, firstOutput(project));
        QCOMPARE(exporter.exportOutput(firstOutput(project), BcProgressSPtr()), int(BcExport::Done));
        QFile page(tmp.path() + QStringLiteral("/output/index.html"));
        QVERIFY(page.open(QIODevice::ReadOnly));
        QCOMPARE(page.readAll(), QByteArray("mine"));

        // A folder of its own, since the page of the first export would otherwise be found where
        // none is expected.
        QTemporaryDir second;
        setup.outputXml = QStringLiteral("<leveltileenabled>0</leveltileenabled><html><enabled>0</enabled></html>");
        project = ExportTest::makeProject(second.path(), setup);
        BcObjectExport noPage(project, firstOutput(project));
        QCOMPARE(noPage.exportOutput(firstOutput(project), BcProgressSPtr()), int(BcExport::Done));
        QVERIFY(!QFileInfo::exists(second.path() + QStringLiteral("/output/index.html")));
        // Without a page the player script goes beside the configuration.
        QVERIFY(QFileInfo::exists(second.path() + QStringLiteral("/output/turnscope_player.js")));
    }

    // Two failures with different codes: one stops the export before it writes anything, the other
    // lets it run to its end and reports errors there.
    void failuresAreReported()
    {
        QTemporaryDir tmp;
        ExportTest::RecordingDialogs dialogs;
        ExportTest::ProjectSetup setup;
        // The first image of the project is left out on disk. Without it there is no size to work
        // with, and the export ends with NoImageSize before it even makes the output folder.
        setup.missing = {0};
        setup.outputXml = QStringLiteral("<leveltileenabled>0</leveltileenabled>");
        BcObjectProjectSPtr project = ExportTest::makeProject(tmp.path(), setup);
        BcObjectExport exporter(project, firstOutput(project));
        QCOMPARE(exporter.exportOutput(firstOutput(project), BcProgressSPtr()), int(BcExport::NoImageSize));
        QCOMPARE(dialogs.titles.size(), 1);
        QVERIFY(!QFileInfo::exists(tmp.path() + QStringLiteral("/output")));

        // An image folder that leaves the output is refused, and nothing lands there.
        QTemporaryDir second;
        // The setup is used again, so the missing image is taken back. Otherwise the second
        // project would fail in the same way as the first.
        setup.missing.clear();
        setup.outputXml = QStringLiteral("<leveltileenabled>0</leveltileenabled><imagepath>../pics</imagepath>");
        project = ExportTest::makeProject(second.path(), setup);
        BcObjectExport refused(project, firstOutput(project));
        QCOMPARE(refused.exportOutput(firstOutput(project), BcProgressSPtr()), int(BcExport::FinishedWithErrors));
        // Seen from the output folder "../pics" is a folder beside it, so this is where the images
        // would have gone.
        QVERIFY(!QFileInfo::exists(second.path() + QStringLiteral("/pics")));
    }

    // Gives the exporter an output of another kind. It has to say so by its code and must not
    // create the output folder.
    void otherOutputKindsAreNotExported()
    {
        QTemporaryDir tmp;
        ExportTest::ProjectSetup setup;
        const BcObjectProjectSPtr project = ExportTest::makeProject(tmp.path(), setup);
        QDomDocument document;
        // Made here from an empty element, because the project's first output is an HTML5 one. It
        // is declared before the exporter that points to it, so it outlives it.
        TscConfigObjectOutputQtvr qtvr(document.createElement(QStringLiteral("qtvr")));
        BcObjectExport exporter(project, &qtvr);
        QCOMPARE(exporter.exportOutput(&qtvr, BcProgressSPtr()), int(BcExport::NotHtml5));
        QVERIFY(!QFileInfo::exists(tmp.path() + QStringLiteral("/output")));
    }
};

// The class has Q_OBJECT in a .cpp file, so the code moc makes for it is included right below,
// where the class is already complete.
TURNSCOPE_TEST(TstExport);
#include "tst_exportroad.moc"
