// An export holds its ground over its previous output: a failed export leaves the page,
// configuration and scripts as they were, tiles it no longer lists go (and the re-export
// question counts them), no two parts of it write one file, and an output name the
// system cannot take is said to be too long.
#include "exporttesthelpers.h"
#include "common/boundary/bcexportrecord.h"
#include "config/tscconfigobjectimageprocessing.h"
#include "config/tscconfigobjectoutputhtmlcss.h"
#include "export/bcexportplan.h"
#include "export/bcobjectexport.h"
#include "project/bcobjectimage.h"
#include "testsupport/testsupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

using ExportTest::firstOutput;

// The files that announce an output, each with its bytes and its identity on disk: what a
// failed export must leave exactly as it was.
QStringList announcingState(const QString &output)
{
    QStringList state;
    for (const char *name : {"index.html", "object.xml", "skin.js", "turnscope_player.js"}) {
        const QString path = output + QLatin1Char('/') + QLatin1String(name);
        struct stat status {};
        if (::lstat(QFile::encodeName(path).constData(), &status) != 0) {
            state << QLatin1String(name) + QStringLiteral(" missing");
            continue;
        }
        state << QStringLiteral("%1 %2 %3 %4")
                     .arg(QLatin1String(name))
                     .arg(quint64(status.st_ino))
                     .arg(qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec)
                     .arg(QString::fromLatin1(QCryptographicHash::hash(TestSupport::fileBytes(path), QCryptographicHash::Sha256).toHex()));
    }
    return state;
}

QString photoPath(const QString &folder, int index)
{
    return folder + QStringLiteral("/images/shot_%1.jpg").arg(index, 3, 10, QLatin1Char('0'));
}

TscConfigObjectOutputHtmlCss *htmlOutput(const BcObjectProjectSPtr &project)
{
    return qobject_cast<TscConfigObjectOutputHtmlCss *>(firstOutput(project));
}

int exportOnce(const BcObjectProjectSPtr &project, QStringList *errors = nullptr)
{
    BcObjectExport exporter(project, firstOutput(project));
    const int result = exporter.exportOutput(firstOutput(project), BcProgressSPtr());
    if (errors)
        *errors = exporter.errors();
    return result;
}

} // namespace

class TestOutputHold : public QObject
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

    void aFailedExportLeavesThePreviousOutputWhole_data();
    void aFailedExportLeavesThePreviousOutputWhole();
    void tilesNoLongerListedGoAndAreCounted();
    void theSummaryCountsTheErrorsAlone_data();
    void theSummaryCountsTheErrorsAlone();
    void aFailedFirstExportLeavesNoFolders_data();
    void aFailedFirstExportLeavesNoFolders();
    void tileRecordsFollowTheProcessingAlone_data();
    void tileRecordsFollowTheProcessingAlone();
    void noTwoPartsOfAnExportWriteOneFile_data();
    void noTwoPartsOfAnExportWriteOneFile();
    void anOutputNameTooLongSaysSo();
};

void TestOutputHold::aFailedExportLeavesThePreviousOutputWhole_data()
{
    QTest::addColumn<QString>("failure");
    // What the export's errors name.
    QTest::addColumn<QString>("named");
    QTest::newRow("three unreadable photos") << "photos" << "shot_003.jpg";
    QTest::newRow("the skin gone") << "skin gone" << "plain.bcsk";
    QTest::newRow("a damaged skin") << "skin damaged" << "plain.bcsk";
    QTest::newRow("a folder in a tile's place") << "tile folder" << "c0_l0_0_0.jpg";
    QTest::newRow("a file of the user's in the player script's place") << "users script" << "turnscope_player.js";
}

void TestOutputHold::aFailedExportLeavesThePreviousOutputWhole()
{
    QFETCH(QString, failure);
    QFETCH(QString, named);
    QTemporaryDir tmp;
    ExportTest::RecordingDialogs dialogs;
    ExportTest::ProjectSetup setup = ExportTest::skinnedSetup(tmp.path(), QString());
    setup.columns = 4;
    const BcObjectProjectSPtr project = ExportTest::makeProject(tmp.path(), setup);
    QCOMPARE(exportOnce(project), int(BcExport::Done));
    const QString output = tmp.path() + QStringLiteral("/output");
    const QStringList before = announcingState(output);
    QVERIFY(!before.join(QLatin1Char('\n')).contains(QLatin1String("missing")));

    // Everything would change: other settings and new photos, so every tile is cut again.
    htmlOutput(project)->setWindowWidth(htmlOutput(project)->windowWidth() + 40);
    QVERIFY(ExportTest::replacePhotos(tmp.path(), setup.columns, setup.imageSize, 30));
    if (failure == QLatin1String("photos")) {
        for (int i = 1; i < 4; ++i)
            QVERIFY(TestSupport::putFile(photoPath(tmp.path(), i), "no photo at all"));
    } else if (failure == QLatin1String("skin gone")) {
        QVERIFY(QFile::remove(tmp.path() + QStringLiteral("/plain.bcsk")));
    } else if (failure == QLatin1String("skin damaged")) {
        QVERIFY(TestSupport::putFile(tmp.path() + QStringLiteral("/plain.bcsk"), QByteArray(300, '\x01')));
    } else if (failure == QLatin1String("tile folder")) {
        const QString tile = output + QStringLiteral("/tiles/c0_l0_0_0.jpg");
        QVERIFY(QFile::remove(tile));
        QVERIFY(QDir().mkpath(tile + QStringLiteral("/in the way")));
    } else if (failure == QLatin1String("users script")) {
        // Neither the file the export wrote nor one with its bytes: the user's own.
        QVERIFY(QFile::remove(output + QStringLiteral("/turnscope_player.js")));
        QVERIFY(TestSupport::putFile(output + QStringLiteral("/turnscope_player.js"), "// mine"));
    }
    const QStringList expected = announcingState(output);

    QStringList errors;
    QVERIFY(exportOnce(project, &errors) != int(BcExport::Done));
    QVERIFY2(errors.join(QLatin1Char('\n')).contains(named), qPrintable(errors.join(QLatin1Char('\n'))));
    QCOMPARE(announcingState(output), expected);
    if (failure != QLatin1String("users script"))
        QCOMPARE(expected, before);
}

void TestOutputHold::tilesNoLongerListedGoAndAreCounted()
{
    QTemporaryDir tmp;
    ExportTest::RecordingDialogs dialogs;
    ExportTest::ProjectSetup setup;
    setup.columns = 2;
    setup.imageSize = QSize(300, 200);
    setup.outputXml = QStringLiteral("<leveltilesize>40</leveltilesize>");
    const BcObjectProjectSPtr project = ExportTest::makeProject(tmp.path(), setup);
    QCOMPARE(exportOnce(project), int(BcExport::Done));
    const QString tiles = tmp.path() + QStringLiteral("/output/tiles");
    const QStringList first = QDir(tiles).entryList(QDir::Files);
    // A file of the user's among the tiles, and a tile the user changed since: neither is
    // the export's to remove.
    QVERIFY(TestSupport::putFile(tiles + QStringLiteral("/notes.txt"), "mine"));
    const QString changed = tiles + QLatin1Char('/') + first.last();
    QVERIFY(TestSupport::putFile(changed, "edited by hand"));

    // Larger tiles: fewer of them.
    htmlOutput(project)->setLevelTileSize(160);
    const BcExportPlan plan = BcExportPlan::of(project, firstOutput(project));
    QVERIFY(plan.replacesFiles());
    int counted = 0;
    for (const BcExportPlan::Batch &batch : plan.staleTiles)
        counted += batch.count;
    const QString lines = plan.lines().join(QLatin1Char('\n'));
    QVERIFY2(lines.contains(QStringLiteral("tiles in tiles/ no longer used, removed")), qPrintable(lines));

    QStringList errors;
    const int result = exportOnce(project, &errors);
    QVERIFY2(result == int(BcExport::Done) || errors.join(QLatin1Char('\n')).contains(changed), qPrintable(errors.join(QLatin1Char('\n'))));
    QStringList now = QDir(tiles).entryList(QDir::Files);
    now.removeAll(QStringLiteral("notes.txt"));
    QVERIFY(QFileInfo::exists(tiles + QStringLiteral("/notes.txt")));
    QCOMPARE(TestSupport::fileBytes(changed), QByteArray("edited by hand"));
    // What went is what the question counted: the earlier tiles not listed now, but for
    // the one the user changed.
    QStringList gone;
    for (const QString &name : first) {
        if (!now.contains(name))
            gone << name;
    }
    QVERIFY(gone.size() > 0);
    QCOMPARE(gone.size(), counted);
    // The tile records of photos no longer tiled that way went with them; each one left
    // belongs to a tile there.
    const QStringList records = QDir(tmp.path() + QStringLiteral("/output/.tilesources")).entryList(QDir::Files);
    QCOMPARE(records.size(), setup.columns);
}

void TestOutputHold::theSummaryCountsTheErrorsAlone_data()
{
    QTest::addColumn<QList<int>>("missing");
    // The first photo stays: it tells the size of the output's images.
    QTest::newRow("one photo missing") << QList<int>{1};
    QTest::newRow("two photos missing") << QList<int>{1, 3};
    QTest::newRow("every photo but the first missing") << QList<int>{1, 2, 3};
}

// "N errors occurred." counts the errors: what followed from them (the previous output
// kept) is said after them in the details, and counts for none.
void TestOutputHold::theSummaryCountsTheErrorsAlone()
{
    QFETCH(QList<int>, missing);
    QTemporaryDir tmp;
    ExportTest::RecordingDialogs dialogs;
    QStringList texts;
    QStringList details;
    auto boxes = std::make_shared<BcFakeDialogRunner>();
    boxes->respond = [&](QDialog *dialog) {
        if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
            texts << box->text();
            details << box->detailedText();
        }
        return int(QDialog::Accepted);
    };
    const auto previous = BcDialogRunner::setCurrent(boxes);
    const auto restore = qScopeGuard([&previous] { BcDialogRunner::setCurrent(previous); });
    ExportTest::ProjectSetup setup;
    setup.columns = 4;
    setup.missing = missing;
    const BcObjectProjectSPtr project = ExportTest::makeProject(tmp.path(), setup);
    BcObjectExport exporter(project, firstOutput(project));
    QVERIFY(exporter.exportOutput(firstOutput(project), BcProgressSPtr()) != int(BcExport::Done));
    const QStringList errors = exporter.errors();
    QVERIFY(!errors.isEmpty());
    QCOMPARE(texts.size(), 1);
    QCOMPARE(texts.first(), errors.size() == 1 ? QStringLiteral("1 error occurred.")
                                               : QStringLiteral("%1 errors occurred.").arg(errors.size()));
    const QStringList lines = details.first().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), errors.size() + 1);
    for (const int index : std::as_const(missing))
        QVERIFY2(errors.join(QLatin1Char('\n')).contains(QFileInfo(photoPath(tmp.path(), index)).fileName()),
                 qPrintable(errors.join(QLatin1Char('\n'))));
    QVERIFY2(lines.last().startsWith(QStringLiteral("Not every file of the output could be written")), qPrintable(lines.last()));
    // The batch says the same on its console.
    QCOMPARE(exporter.status(BcExport::FinishedWithErrors).messages, lines);
}

void TestOutputHold::aFailedFirstExportLeavesNoFolders_data()
{
    QTest::addColumn<QString>("failure");
    QTest::newRow("an unreadable photo") << "photo";
    QTest::newRow("the skin gone") << "skin gone";
    QTest::newRow("a damaged skin") << "skin damaged";
}

// The first export of an output that fails leaves nothing where there was nothing: no
// output folder, no tile folder, no folder of tile records.
void TestOutputHold::aFailedFirstExportLeavesNoFolders()
{
    QFETCH(QString, failure);
    QTemporaryDir tmp;
    ExportTest::RecordingDialogs dialogs;
    ExportTest::ProjectSetup setup = ExportTest::skinnedSetup(tmp.path(), QString());
    setup.columns = 3;
    const BcObjectProjectSPtr project = ExportTest::makeProject(tmp.path(), setup);
    if (failure == QLatin1String("photo"))
        QVERIFY(TestSupport::putFile(photoPath(tmp.path(), 1), "no photo at all"));
    else if (failure == QLatin1String("skin gone"))
        QVERIFY(QFile::remove(tmp.path() + QStringLiteral("/plain.bcsk")));
    else
        QVERIFY(TestSupport::putFile(tmp.path() + QStringLiteral("/plain.bcsk"), QByteArray(300, '\x01')));
    const QStringList before = ExportTest::filesBelow(tmp.path());
    QVERIFY(exportOnce(project) != int(BcExport::Done));
    QVERIFY2(!QFileInfo::exists(tmp.path() + QStringLiteral("/output")),
             qPrintable(QDir(tmp.path() + QStringLiteral("/output")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join(QLatin1Char(' '))));
    QCOMPARE(ExportTest::filesBelow(tmp.path()), before);
}

void TestOutputHold::tileRecordsFollowTheProcessingAlone_data()
{
    QTest::addColumn<QRect>("crop");
    QTest::newRow("the whole photos") << QRect();
    QTest::newRow("a crop window") << QRect(20, 10, 200, 150);
}

// The record of a photo's tiles holds what the export did to it: the same settings give
// the same record whether or not the photos' sizes were known before (the window knows
// them from its thumbnails, the batch does not), so neither cuts again what the other cut.
void TestOutputHold::tileRecordsFollowTheProcessingAlone()
{
    QFETCH(QRect, crop);
    QTemporaryDir tmp;
    ExportTest::RecordingDialogs dialogs;
    ExportTest::ProjectSetup setup;
    setup.columns = 2;
    setup.imageSize = QSize(300, 200);
    setup.outputXml = QStringLiteral("<leveltilesize>40</leveltilesize>");
    const BcObjectProjectSPtr project = ExportTest::makeProject(tmp.path(), setup);
    if (crop.isValid()) {
        TscConfigObjectCrop *window = project->configuration()->imageprocessing->crop;
        window->setEnable(true);
        window->setXpos(crop.x());
        window->setYpos(crop.y());
        window->setWidth(crop.width());
        window->setHeight(crop.height());
    }
    const QString records = tmp.path() + QStringLiteral("/output/.tilesources");
    const auto recordBytes = [&records] {
        QStringList all;
        for (const QString &name : QDir(records).entryList(QDir::Files, QDir::Name))
            all << name + QLatin1Char('\n') + QString::fromUtf8(TestSupport::fileBytes(records + QLatin1Char('/') + name));
        return all;
    };
    // As the batch exports: no photo's size known.
    QVERIFY(!project->knownImageSize(false).isValid());
    QCOMPARE(exportOnce(project), int(BcExport::Done));
    const QStringList first = recordBytes();
    QCOMPARE(first.size(), setup.columns);

    // As the window exports: its thumbnails have told every photo's size.
    for (const BcObjectImageSPtr &cell : std::as_const(project->images))
        cell->loadThumbnail(BcProgressSPtr());
    QVERIFY(project->knownImageSize(false).isValid());
    const BcExportPlan plan = BcExportPlan::of(project, firstOutput(project));
    QVERIFY2(plan.tiles.isEmpty() && plan.tileRecords.isEmpty(), qPrintable(plan.lines().join(QLatin1Char('\n'))));
    QCOMPARE(exportOnce(project), int(BcExport::Done));
    QCOMPARE(recordBytes(), first);
}

void TestOutputHold::noTwoPartsOfAnExportWriteOneFile_data()
{
    QTest::addColumn<QString>("outputXml");
    // The template's script, when the output has one.
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("claimed");
    QTest::newRow("a page named as a tile")
        << "<html><filename>output/tiles/c0_l0_0_0.jpg</filename></html>" << QByteArray() << "output/tiles/c0_l0_0_0.jpg";
    QTest::newRow("a page named as the configuration")
        << "<html><filename>output/object.xml</filename></html>" << QByteArray() << "output/object.xml";
    QTest::newRow("a template's file named as a tile")
        << "<html><filename>output/index.html</filename><template>claims.bct</template></html>"
        << QByteArray("<?bcs\ndocument.createfile(\"tiles/c0_l0_0_0.jpg\", \"page\");\n?>page\n")
        << "output/tiles/c0_l0_0_0.jpg";
    QTest::newRow("a template's file named as the player script")
        << "<html><filename>output/index.html</filename><template>claims.bct</template></html>"
        << QByteArray("<?bcs\ndocument.createfile(\"turnscope_player.js\", \"alert(1)\");\n?>page\n")
        << "output/turnscope_player.js";
    QTest::newRow("a template's file named as the page")
        << "<html><filename>output/index.html</filename><template>claims.bct</template></html>"
        << QByteArray("<?bcs\ndocument.createfile(\"index.html\", \"other\");\n?>page\n") << "output/index.html";
}

void TestOutputHold::noTwoPartsOfAnExportWriteOneFile()
{
    QFETCH(QString, outputXml);
    QFETCH(QByteArray, script);
    QFETCH(QString, claimed);
    QTemporaryDir tmp;
    ExportTest::RecordingDialogs dialogs;
    if (!script.isEmpty())
        ExportTest::writeText(m_templates.path() + QStringLiteral("/html5/claims.bct"), script);
    ExportTest::ProjectSetup setup;
    setup.outputXml = outputXml;
    const BcObjectProjectSPtr project = ExportTest::makeProject(tmp.path(), setup);
    QStringList errors;
    QVERIFY(exportOnce(project, &errors) != int(BcExport::Done));
    const QString text = errors.join(QLatin1Char('\n'));
    const QString path = QDir::toNativeSeparators(tmp.path() + QLatin1Char('/') + claimed);
    QVERIFY2(text.contains(QStringLiteral("Refused to write '%1'").arg(path)) && text.contains(QStringLiteral("the same export writes it")),
             qPrintable(text));
    // The file is its first writer's: a tile stays a picture (or, the export having
    // failed, is not put there at all), a script stays a script.
    const QByteArray bytes = TestSupport::fileBytes(tmp.path() + QLatin1Char('/') + claimed);
    if (claimed.endsWith(QLatin1String(".jpg")))
        QVERIFY(bytes.isEmpty() || bytes.startsWith("\xff\xd8"));
    else
        QVERIFY(bytes != "other" && bytes != "alert(1)" && !bytes.startsWith("page"));
}

void TestOutputHold::anOutputNameTooLongSaysSo()
{
    QTemporaryDir tmp;
    ExportTest::RecordingDialogs dialogs;
    QString deep;
    for (int i = 0; i < 1000; ++i)
        deep += QStringLiteral("level/");
    ExportTest::ProjectSetup setup;
    setup.outputXml = QStringLiteral("<filename>%1object.xml</filename><html><filename>%1index.html</filename></html>").arg(deep);
    const BcObjectProjectSPtr project = ExportTest::makeProject(tmp.path(), setup);
    QStringList errors;
    QVERIFY(exportOnce(project, &errors) != int(BcExport::Done));
    const QString text = errors.join(QLatin1Char('\n'));
    QVERIFY2(text.contains(QStringLiteral("is too long for the system")), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("Another export")), qPrintable(text));
}

TURNSCOPE_TEST(TestOutputHold);
#include "tst_outputhold.moc"
