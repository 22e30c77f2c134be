// The configuration file of an HTML5 output is written to its file a piece at a time,
// its hotspots straight from the project; its bytes are those the whole document gave,
// and the page's embedded copy holds the same text with the creation comment.
#include "exporttesthelpers.h"
#include "config/skinvariabletype.h"
#include "export/bcexportplan.h"
#include "export/bchtmlobject.h"
#include "export/bcobjectexport.h"
#include "project/bcobjectelementhotspot.h"
#include "project/bcobjectelementpointhotspot.h"
#include "testsupport/testsupport.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Property definitions that configurationFileBytes and generatingAgainAsksAboutWhatChanges put
// ahead of their hotspots in the project XML. Two belong to hotspots and carry defaults, 0 and
// "none & more"; the third is user data without one. The ampersand is written as an entity because
// the string is itself parsed as XML.
const char *const configStreamDefinitions =
    "<customproperty><variablename>price</variablename><type>number</type><propertytype>hotspot</propertytype>"
    "<defaultvalue>0</defaultvalue></customproperty>"
    "<customproperty><variablename>caption</variablename><type>text</type><propertytype>hotspot</propertytype>"
    "<defaultvalue>none &amp; more</defaultvalue></customproperty>"
    "<customproperty><variablename>owner</variablename><type>text</type><propertytype>userdata</propertytype>"
    "</customproperty>";

// A point hotspot of the given id with a location in each cell of cells.
QString pointHotspot(const QString &id, const QString &settings, const QList<QPoint> &cells)
{
    // The id is filled in before settings is appended, so a percent sign in settings is never
    // taken for a placeholder. Both go in as raw XML, so the caller escapes them.
    QString text = QStringLiteral("<hotspot><id>%1</id><type>point</type>").arg(id) + settings;
    // Each point's x is the column and its y the row, and the position is worked out from them:
    // cell (2, 1) gives xpos 101 + 74 = 175 and ypos 67 + 13 = 80. Cells (1, 0) and (0, 1) give
    // 138, 67 and 101, 80, so a mixed-up cell shows in the output. An empty list leaves a hotspot
    // without any location.
    for (const QPoint &cell : cells)
        text += QStringLiteral("<pointitem><column>%1</column><row>%2</row><state>0</state><xpos>%3</xpos><ypos>%4</ypos>"
                               "</pointitem>")
                    .arg(cell.x())
                    .arg(cell.y())
                    .arg(101 + 37 * cell.x())
                    .arg(67 + 13 * cell.y());
    return text + QStringLiteral("</hotspot>");
}

} // namespace

// Every test builds its own project in a temporary folder, exports it, and judges the result by
// output/object.xml there, so the tests share no files or state and may run in any order once
// initTestCase is done.
class TstConfigStream : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        ExportTest::prepareApplication();
        // The custom properties name their kinds (text, number; hotspot, user data).
        initSkinVariableTypeTables();
    }

    // Each row pairs the XML of some hotspots with the base name of the golden file holding the
    // expected configuration: "points" is compared with configstream/points.golden. The rows also
    // feed generatingAgainAsksAboutWhatChanges, so a row added here is run through both tests.
    void configurationFileBytes_data()
    {
        QTest::addColumn<QString>("hotspots");
        QTest::addColumn<QString>("golden");
        QTest::newRow("an output without hotspots") << QString() << QStringLiteral("nohotspots");
        // Three hotspots: one in three cells with markup characters, a line break and a tab in its
        // texts, one that reuses a column and a state, and one with no settings and no location at
        // all.
        QTest::newRow("point hotspots in several cells, texts that need escaping")
            << pointHotspot(QStringLiteral("a"),
                            QStringLiteral("<title>Fish &amp; &lt;chips&gt; \"quoted\" 'single'</title>"
                                           "<description>line one\nline two\ttab</description>"
                                           "<url>https://example.org/?a=1&amp;b=2</url><target>_blank</target>"
                                           "<vector><x>1.25</x><y>-2.5</y><z>0.333333333</z></vector>"),
                            {QPoint(0, 0), QPoint(1, 0), QPoint(2, 1)})
                   + pointHotspot(QStringLiteral("b"),
                                  QStringLiteral("<reusecolumn>1</reusecolumn><reusestate>1</reusestate>"
                                                 "<linktype>video</linktype><linksubtype>videoyoutube</linksubtype>"
                                                 "<skinid>ht_custom</skinid><url>abcdef</url>"),
                                  {QPoint(2, 0)})
                   + pointHotspot(QStringLiteral("empty"), QString(), {})
            << QStringLiteral("points");
        // The first hotspot has two polygons in one item and another item in a different cell,
        // with its own colours; the second names neither colours nor a column or row, so what is
        // written for those comes from defaults.
        QTest::newRow("polygon hotspots with and without their own colours")
            << QStringLiteral("<hotspot><id>p1</id><type>poly</type><usedefaultcolor>0</usedefaultcolor>"
                              "<backgroundcolor>#ff0000,128</backgroundcolor><bordercolor>#00ff00,77</bordercolor>"
                              "<polyitem><column>1</column><polygons>(0,0)(100,0)(100,100)</polygons>"
                              "<polygons>(10,10)(20,10)(20,20)(13,17)</polygons></polyitem>"
                              "<polyitem><column>2</column><row>1</row><polygons>(5,5)(50,7)(33,90)</polygons></polyitem>"
                              "</hotspot>"
                              "<hotspot><id>p2</id><type>poly</type><reuserow>1</reuserow><title>Second</title>"
                              "<polyitem><polygons>(1,2)(3,4)(5,7)</polygons></polyitem></hotspot>")
            << QStringLiteral("polygons");
        // The point hotspot sets only price and the polygon only caption, so each one shows a
        // value of its own beside a default. The caption is <b> once parsed and has to be escaped
        // again on writing.
        QTest::newRow("hotspots with custom property values and defaults")
            << pointHotspot(QStringLiteral("c"),
                            QStringLiteral("<customprops><custompropvalue><variablename>price</variablename>"
                                           "<propvalue>12.5</propvalue></custompropvalue></customprops>"),
                            {QPoint(1, 1)})
                   + QStringLiteral("<hotspot><id>q</id><type>poly</type><customprops><custompropvalue>"
                                    "<variablename>caption</variablename><propvalue>&lt;b&gt;</propvalue>"
                                    "</custompropvalue></customprops><polyitem><polygons>(0,0)(9,0)(9,9)</polygons>"
                                    "</polyitem></hotspot>")
            << QStringLiteral("customproperties");
        // Both hotspots name photo.png, once as an image and once as a pdf. The file missing.png
        // is not created by configurationFileBytes, which still expects the writer to return 0;
        // generatingAgainAsksAboutWhatChanges does create it.
        QTest::newRow("hotspot media and custom images copied into the output")
            << pointHotspot(QStringLiteral("m"),
                            QStringLiteral("<linktype>image</linktype><url>media/photo.png</url>"
                                           "<customimage>media/icon.png</customimage><width>24</width><height>20</height>"),
                            {QPoint(0, 1)})
                   + pointHotspot(QStringLiteral("n"),
                                  QStringLiteral("<linktype>pdf</linktype><url>media/photo.png</url>"
                                                 "<customimage>media/missing.png</customimage>"),
                                  {QPoint(1, 0)})
            << QStringLiteral("media");
    }

    void configurationFileBytes()
    {
        QFETCH(QString, hotspots);
        QFETCH(QString, golden);
        QTemporaryDir tmp;
        const QImage picture = ExportTest::testImage(QSize(16, 12), 3);
        QVERIFY(QDir().mkpath(tmp.filePath(QStringLiteral("media"))));
        QVERIFY(picture.save(tmp.filePath(QStringLiteral("media/photo.png"))));
        QVERIFY(picture.save(tmp.filePath(QStringLiteral("media/icon.png"))));
        ExportTest::ProjectSetup setup;
        // The data rows place hotspots in row 1 as well as row 0, so the object needs two rows.
        setup.rows = 2;
        setup.imageSize = QSize(300, 200);
        setup.outputXml = QStringLiteral("<leveltileenabled>0</leveltileenabled>");
        setup.objectXml = QLatin1String(configStreamDefinitions) + QStringLiteral("<hotspots>") + hotspots
                          + QStringLiteral("</hotspots>");
        const BcObjectProjectSPtr project = ExportTest::makeProject(tmp.path(), setup);
        auto *output = qobject_cast<TscConfigObjectOutputHtmlCss *>(ExportTest::firstOutput(project));
        QVERIFY(output);
        // Declared outside the block below because the writer is handed its address and the page's
        // embedded copy is read from it after the writer is gone.
        QVariantMap values;
        {
            BcHtmlObject writer(project, output, &values);
            QCOMPARE(writer.run(BcProgressSPtr()), 0);
        }
        QByteArray written = TestSupport::fileBytes(tmp.filePath(QStringLiteral("output/object.xml")));
        QVERIFY(!written.isEmpty());
        // The names of the copies are the output's own; the folder is the test's.
        written.replace(tmp.path().toUtf8(), "TMP");
        TURNSCOPE_COMPARE_GOLDEN(written, TestSupport::dataPath(QStringLiteral("configstream/%1.golden").arg(golden)));

        // The page embeds the same text with the line that says when it was made.
        QString embedded = values.value(QStringLiteral("_bc_object")).toString();
        // The same replacement as in the written bytes, so that the two texts can be compared at
        // the end.
        embedded.replace(tmp.path(), QStringLiteral("TMP"));
        // The pattern starts with the line break and the indentation before the comment and cannot
        // run past the end of that line, so removing the match takes out exactly one whole line.
        const QRegularExpression comment(QStringLiteral("\n  <!-- [^\n]* object movie configuration,created [^\n]*-->"));
        // Checked on its own because removing a pattern that is not there changes nothing: without
        // this, an embedded copy lacking the comment would pass the comparison below.
        QVERIFY(embedded.contains(comment));
        QCOMPARE(embedded.remove(comment), QString::fromUtf8(written));
    }

    // Only the hotspots column is fetched by the test; the golden names go unused there.
    void generatingAgainAsksAboutWhatChanges_data() { configurationFileBytes_data(); }

    // The question before a Generate names what would change, judged on the bytes the
    // export would write: exported again as it is, nothing; with a hotspot renamed, the
    // configuration alone (its tiles are the same).
    void generatingAgainAsksAboutWhatChanges()
    {
        QFETCH(QString, hotspots);
        QTemporaryDir tmp;
        ExportTest::RecordingDialogs dialogs;
        const QImage picture = ExportTest::testImage(QSize(16, 12), 3);
        QVERIFY(QDir().mkpath(tmp.filePath(QStringLiteral("media"))));
        QVERIFY(picture.save(tmp.filePath(QStringLiteral("media/photo.png"))));
        QVERIFY(picture.save(tmp.filePath(QStringLiteral("media/icon.png"))));
        // Every file the hotspots name is there: the first export is whole.
        QVERIFY(picture.save(tmp.filePath(QStringLiteral("media/missing.png"))));
        ExportTest::ProjectSetup setup;
        setup.rows = 2;
        setup.imageSize = QSize(300, 200);
        // Level tiles are not switched off here as in the other tests, so the checks on tiles at
        // the end have something to judge.
        setup.outputXml = QStringLiteral("<leveltilesize>128</leveltilesize>");
        setup.objectXml = QLatin1String(configStreamDefinitions) + QStringLiteral("<hotspots>") + hotspots
                          + QStringLiteral("</hotspots>");
        const BcObjectProjectSPtr project = ExportTest::makeProject(tmp.path(), setup);
        auto *output = ExportTest::firstOutput(project);
        {
            BcObjectExport exporter(project, output);
            exporter.exportOutput(output, BcProgressSPtr());
        }
        // A file that is not there cannot be replaced, so without this check a failed export could
        // make the plan look unchanged.
        QVERIFY(QFileInfo::exists(tmp.filePath(QStringLiteral("output/object.xml"))));
        const BcExportPlan again = BcExportPlan::of(project, output);
        QVERIFY2(!again.replacesFiles(), qPrintable(again.lines().join(QLatin1Char('\n'))));
        QVERIFY(again.changedConfiguration.isEmpty());

        // The row without hotspots has nothing to rename and ends after the first half.
        if (project->elements.isEmpty())
            return;
        // Cast to the common hotspot type because the first element is a point in some rows and a
        // polygon in others.
        auto *renamed = dynamic_cast<BcObjectElementHotspot *>(project->elements.first().get());
        QVERIFY(renamed);
        // Appending makes the title differ whatever it was, empty included. The change is made in
        // memory only; the project is not saved before the second plan.
        renamed->title += QStringLiteral(" renamed");
        const BcExportPlan changed = BcExportPlan::of(project, output);
        // Both paths are cleaned so that only the file they name counts, not how the path is
        // spelled.
        QCOMPARE(QDir::cleanPath(changed.changedConfiguration), QDir::cleanPath(tmp.filePath(QStringLiteral("output/object.xml"))));
        QVERIFY(changed.tiles.isEmpty());
        QVERIFY(changed.tileRecords.isEmpty());
    }

    // The written column lists texts the configuration must contain, the absent column texts it
    // must not. The hotspot that is not edited is looked for too, so an edit that loses its
    // neighbour fails.
    void hotspotsAreWrittenAsTheyAreNow_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("written");
        QTest::addColumn<QStringList>("absent");
        QTest::newRow("a title changed") << "title" << QStringList{"title=\"Renamed\"", "id=\"b\""}
                                         << QStringList{"title=\"First\""};
        // Nothing disappears when a hotspot is added, so the absent list is empty and its loop
        // checks nothing.
        QTest::newRow("a hotspot added") << "add" << QStringList{"id=\"a\"", "id=\"b\"", "id=\"added\""}
                                         << QStringList{};
        QTest::newRow("a hotspot removed") << "remove" << QStringList{"id=\"b\""} << QStringList{"id=\"a\""};
    }

    // The configuration is written from the project's hotspots as they are at the
    // export, edits made since the project was loaded or saved included.
    void hotspotsAreWrittenAsTheyAreNow()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, written);
        QFETCH(QStringList, absent);
        QTemporaryDir tmp;
        ExportTest::ProjectSetup setup;
        setup.imageSize = QSize(300, 200);
        setup.outputXml = QStringLiteral("<leveltileenabled>0</leveltileenabled>");
        setup.objectXml = QStringLiteral("<hotspots>")
                          + pointHotspot(QStringLiteral("a"), QStringLiteral("<title>First</title>"), {QPoint(0, 0)})
                          + pointHotspot(QStringLiteral("b"), QString(), {QPoint(0, 0)}) + QStringLiteral("</hotspots>");
        const BcObjectProjectSPtr project = ExportTest::makeProject(tmp.path(), setup);
        // The edits below rely on both hotspots having been loaded, "a" first.
        QCOMPARE(project->elements.size(), 2);
        auto *first = dynamic_cast<BcObjectElementPointHotspot *>(project->elements.at(0).get());
        QVERIFY(first);
        // The edit comes after the project is made and before the writer runs, with no save
        // between, so the output can only show it if the writer reads the live elements.
        if (change == QLatin1String("title")) {
            first->title = QStringLiteral("Renamed");
        } else if (change == QLatin1String("add")) {
            auto added = std::make_shared<BcObjectElementPointHotspot>();
            added->id = QStringLiteral("added");
            added->addPosition(0, 0, 0, 5, 5);
            project->elements << added;
        } else if (change == QLatin1String("remove")) {
            // The list gives up its hold on the element here, so the pointer in first must not be
            // used after this.
            project->elements.removeFirst();
        }
        auto *output = qobject_cast<TscConfigObjectOutputHtmlCss *>(ExportTest::firstOutput(project));
        QVERIFY(output);
        QVariantMap values;
        {
            BcHtmlObject writer(project, output, &values);
            QCOMPARE(writer.run(BcProgressSPtr()), 0);
        }
        const QByteArray configuration = TestSupport::fileBytes(tmp.filePath(QStringLiteral("output/object.xml")));
        // The texts are searched for in the raw bytes, attribute name and quotes included, so
        // id="a" does not match id="added". The text in question is printed on failure.
        for (const QString &text : written)
            QVERIFY2(configuration.contains(text.toUtf8()), qPrintable(text));
        for (const QString &text : absent)
            QVERIFY2(!configuration.contains(text.toUtf8()), qPrintable(text));
    }
};

// The class with Q_OBJECT is declared in this source file and not in a header, so the moc output
// has to be included below it.
TURNSCOPE_TEST(TstConfigStream);
#include "tst_configstream.moc"
