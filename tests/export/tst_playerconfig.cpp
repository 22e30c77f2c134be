// The player configuration (`vrobject`) of an HTML5 output: its sections and defaults.
// Its element and attribute names are spelt out: they are the file the player reads.
#include "exporttesthelpers.h"
#include "config/tscconfigobjectuserdata.h"
#include "export/bchtmlobject.h"
#include "config/tscconfigobject.h"
#include "testsupport/testsupport.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// What one run of the writer leaves behind. It stays empty, with no errors either, if the project
// could not be set up, so a test that expects success has to look at the document and not just at
// the errors.
struct Written
{
    QDomDocument document;
    QStringList errors;
    QVariantMap values;
};

// Builds a project in the folder, lets edit change it and runs the HTML writer on its first
// output. The edit comes after the project is made and before the writer reads it, so it can
// change settings as well as files on disk.
Written writeConfiguration(const QString &folder, const ExportTest::ProjectSetup &setup,
                           const std::function<void(BcObjectProject &)> &edit = {})
{
    Written written;
    const BcObjectProjectSPtr project = ExportTest::makeProject(folder, setup);
    if (!project->configuration())
        return written;
    if (edit)
        edit(*project);
    // value(0) yields a null pointer for an empty list, and qobject_cast passes null on, so the
    // one check below covers both a missing output and one of another type.
    auto *output = qobject_cast<TscConfigObjectOutputHtmlCss *>(project->configuration()->output->outputs.value(0));
    if (!output)
        return written;
    // The writer fills the map through this pointer, so the map has to outlive the run.
    BcHtmlObject writer(project, output, &written.values);
    writer.run(BcProgressSPtr());
    written.errors = writer.errors;
    // The writer hands the configuration over as text under this key. If the key is absent, the
    // empty string does not parse and the document is left without a root element.
    written.document.setContent(written.values.value(QStringLiteral("_bc_object")).toString());
    return written;
}

// Walks down from the root element, which the path does not name: view/start means the start
// element inside view inside the root. Among siblings of the same name the first one is taken.
QDomElement elementAt(const QDomDocument &document, const QString &path)
{
    QDomElement element = document.documentElement();
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // A step that is not found gives a null element, and its children are null as well, so a wrong
    // path ends in a null element without a check at each step.
    for (const QString &part : parts)
        element = element.firstChildElement(part);
    return element;
}

} // namespace

// Each test writes a configuration into a temporary folder of its own through writeConfiguration,
// then checks the parsed document, the error list or the object.xml on disk.
class TstPlayerConfig : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ExportTest::prepareApplication(); }

    void defaultsGolden()
    {
        QTemporaryDir tmp;
        ExportTest::ProjectSetup setup;
        const Written written = writeConfiguration(tmp.path(), setup);
        QVERIFY2(written.errors.isEmpty(), qPrintable(written.errors.join(QLatin1Char('\n'))));
        QVERIFY(!written.document.isNull());
        // The comparison covers the whole document in canonical form, so a changed default
        // anywhere in the configuration shows up here, even if no row of the attributes test names
        // it.
        TURNSCOPE_COMPARE_GOLDEN(ExportTest::canonicalXml(written.document.documentElement()).toUtf8(),
                                 TestSupport::dataPath(QStringLiteral("playerconfig/defaults.golden")));
        // The configuration file on disk is the same document without the leading comment.
        QFile file(tmp.path() + QStringLiteral("/output/object.xml"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QDomDocument saved;
        QVERIFY(saved.setContent(file.readAll()));
        // The leading comment is the one difference looked for here: the text handed back in the
        // values starts with it, the saved file does not.
        QVERIFY(!saved.documentElement().firstChild().isComment());
        QVERIFY(written.document.documentElement().firstChild().isComment());
    }

    // A row puts XML fragments into the output and object settings and names one attribute to read
    // back. An attribute that is absent reads as an empty string, so an empty expected value
    // stands for not written.
    void attributes_data()
    {
        QTest::addColumn<QString>("outputXml");
        QTest::addColumn<QString>("objectXml");
        QTest::addColumn<int>("states");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<QString>("expected");

        // Switches the level tiles off. The row on the tile size leaves this out, as it is about
        // the tiles themselves.
        const QString noTiles = QStringLiteral("<leveltileenabled>0</leveltileenabled>");
        QTest::newRow("absolute control type") << noTiles << "<control><type>absolute</type></control>" << 1 << "control" << "controller" << "3";
        QTest::newRow("joystick control type") << noTiles << "<control><type>joystick</type></control>" << 1 << "control" << "controller" << "2";
        QTest::newRow("unknown control type") << noTiles << "<control><type>wobble</type></control>" << 1 << "control" << "controller" << "1";
        // Columns count from 0, so a start column equal to their number is one past the last and
        // falls back to 0. The negative value in the next row passes through unchanged.
        QTest::newRow("start column at the count is 0") << noTiles << "<control><startcolumn>3</startcolumn></control>" << 1 << "view/start" << "column" << "0";
        QTest::newRow("negative start column is kept") << noTiles << "<control><startcolumn>-1</startcolumn></control>" << 1 << "view/start" << "column" << "-1";
        // Forbidding zoom does not drop the zoom element: it stays with max 1, while the centre
        // attribute is left out.
        QTest::newRow("no zoom: max 1") << noTiles << "<control><allowzoom>0</allowzoom></control>" << 1 << "view/zoom" << "max" << "1";
        QTest::newRow("no zoom: no centre") << noTiles << "<control><allowzoom>0</allowzoom></control>" << 1 << "view/zoom" << "centerx" << "";
        // The unit decides which attribute carries the limit: factor writes max, and a unit that
        // is not known is treated as pixels and writes maxpixel.
        QTest::newRow("factor zoom writes max") << noTiles << "<control><zoommaxunit>factor</zoommaxunit><zoommax>3</zoommax></control>" << 1 << "view/zoom" << "max" << "3";
        QTest::newRow("unknown zoom unit writes maxpixel") << noTiles << "<control><zoommaxunit>x</zoommaxunit></control>" << 1 << "view/zoom" << "maxpixel" << "2";
        QTest::newRow("horizontal scaling") << noTiles + "<imagescaling>horizontal</imagescaling>" << "" << 1 << "view/viewer" << "imagescaling" << "3";
        QTest::newRow("unknown scaling") << noTiles + "<imagescaling>huge</imagescaling>" << "" << 1 << "view/viewer" << "imagescaling" << "1";
        // The hash sign becomes 0x and the part from the comma on, here 128, is dropped.
        QTest::newRow("background alpha is not written") << noTiles + "<backgroundcolor>#102030,128</backgroundcolor>" << "" << 1 << "view/viewer" << "backgroundcolor" << "0x102030";
        // Rotating once is expressed by two attributes, start 0 and onlyonce 1. A row checks one
        // attribute, hence two rows with the same settings.
        QTest::newRow("rotate once does not start") << noTiles + "<autoplay>rotateonce</autoplay>" << "" << 1 << "autorotate" << "start" << "0";
        QTest::newRow("rotate once turns once") << noTiles + "<autoplay>rotateonce</autoplay>" << "" << 1 << "autorotate" << "onlyonce" << "1";
        QTest::newRow("ping-pong starts") << noTiles + "<autoplay>pingpong</autoplay>" << "" << 1 << "autorotate" << "pingpong" << "1";
        QTest::newRow("webp extension") << noTiles + "<imageformat>2</imageformat>" << "" << 1 << "input" << "fileextension" << "webp";
        QTest::newRow("unknown format has no extension") << noTiles + "<imageformat>5</imageformat>" << "" << 1 << "input" << "fileextension" << "";
        // Two settings switch the preview off, the type none and a resolution of 0, and both end
        // in the same attribute value.
        QTest::newRow("preview none") << noTiles + "<preview>none</preview>" << "" << 1 << "input" << "preview" << "0";
        QTest::newRow("preview resolution 0") << noTiles + "<previewresolution>0</previewresolution>" << "" << 1 << "input" << "preview" << "0";
        QTest::newRow("opaque images have no alpha") << noTiles << "" << 1 << "input" << "hasalpha" << "0";
        // The stored titles are joined with a bar. The second title holds a bar itself, which goes
        // in unescaped, so two stored titles read like three.
        QTest::newRow("three states with two titles")
            << noTiles << "<projectsettings><statestitles>Open</statestitles><statestitles>A|B</statestitles></projectsettings>" << 3
            << "input" << "statestitles" << "Open|A|B";
        QTest::newRow("one state writes no titles") << noTiles << "<projectsettings><statestitles>Open</statestitles></projectsettings>" << 1 << "input" << "statestitles" << "";
        QTest::newRow("tiles off: output image width") << noTiles << "" << 1 << "input" << "width" << "64";
        // The 0 is replaced by 512 in the written attribute too, the same substitute that
        // computeLevelSizes works with, so the player and the tiles agree on the size.
        QTest::newRow("tiny tile size is raised everywhere") << "<leveltilesize>0</leveltilesize>" << "" << 1 << "input" << "leveltilesize" << "512";
        // The placeholder takes the author from the same user data: T $(ua) with author Ann
        // becomes T Ann. The menu link row below shows the opposite, where the text is written
        // with its placeholder intact.
        QTest::newRow("user data placeholders are expanded")
            << noTiles << "<userdata><title>T $(ua)</title><author>Ann</author></userdata>" << 1 << "userdata" << "title" << "T Ann";
        QTest::newRow("menu link text as stored")
            << noTiles + "<menulink><text>$(ua)</text><url>http://x</url></menulink>" << "" << 1 << "control/menulink" << "text" << "$(ua)";
    }

    void attributes()
    {
        QFETCH(QString, outputXml);
        QFETCH(QString, objectXml);
        QFETCH(int, states);
        QFETCH(QString, path);
        QFETCH(QString, attribute);
        QFETCH(QString, expected);
        // Each row gets a fresh folder, so no output of an earlier row can be read by mistake.
        QTemporaryDir tmp;
        ExportTest::ProjectSetup setup;
        setup.outputXml = outputXml;
        setup.objectXml = objectXml;
        setup.states = states;
        const Written written = writeConfiguration(tmp.path(), setup);
        const QDomElement element = elementAt(written.document, path);
        // This has to come first: a null element returns an empty string for any attribute, so
        // rows that expect an empty value would pass even if the whole element were gone.
        QVERIFY2(!element.isNull(), qPrintable(path));
        QCOMPARE(element.attribute(attribute), expected);
    }

    // XML 1.0 has no way to write U+0001 or U+0008, not even as a character reference. The title
    // is therefore set through the edit function, since a settings fragment could not carry these
    // characters.
    void charactersXmlForbidsAreDropped()
    {
        QTemporaryDir tmp;
        ExportTest::ProjectSetup setup;
        setup.outputXml = QStringLiteral("<leveltileenabled>0</leveltileenabled>");
        const Written written = writeConfiguration(tmp.path(), setup, [](BcObjectProject &project) {
            project.configuration()->userdata->setString(TscConfigObjectUserdata::Title.key(), QStringLiteral("a\u0001b\u0008c"));
        });
        QCOMPARE(elementAt(written.document, QStringLiteral("userdata")).attribute(QStringLiteral("title")), QStringLiteral("abc"));
    }

    void levelsAndAliases()
    {
        QTemporaryDir tmp;
        ExportTest::ProjectSetup setup;
        // With a tile size of 60 the halving gives 200x100, 100x50 and 50x25, and the last one
        // fits a single tile. Images 1 and 2 are missing, so image 0 has to stand in for them.
        setup.imageSize = QSize(200, 100);
        setup.missing = {1, 2};
        setup.outputXml = QStringLiteral("<leveltilesize>60</leveltilesize><repeatlastimage>1</repeatlastimage>");
        const Written written = writeConfiguration(tmp.path(), setup);
        const QDomElement input = elementAt(written.document, QStringLiteral("input"));
        QCOMPARE(input.attribute(QStringLiteral("width")), QStringLiteral("200"));
        QStringList levels;
        // The level entries are read in document order, from the largest down. Of the three, the
        // smallest alone is marked for preloading.
        for (QDomElement l = input.firstChildElement(QStringLiteral("level")); !l.isNull(); l = l.nextSiblingElement(QStringLiteral("level")))
            levels << l.attribute(QStringLiteral("width")) + 'x' + l.attribute(QStringLiteral("height")) + '/' + l.attribute(QStringLiteral("preload"));
        QCOMPARE(levels, QStringList({"200x100/0", "100x50/0", "50x25/1"}));
        QStringList aliases;
        // Entries read as missing cell > cell shown instead, with the column as the first of four
        // numbers. Without an aliases element the loop ends at once and the comparison below fails
        // on an empty list.
        for (QDomElement a = input.firstChildElement(QStringLiteral("aliases")).firstChildElement(); !a.isNull(); a = a.nextSiblingElement())
            aliases << a.attribute(QStringLiteral("id")) + '>' + a.attribute(QStringLiteral("replace"));
        QCOMPARE(aliases, QStringList({"1.0.0.0>0.0.0.0", "2.0.0.0>0.0.0.0"}));
    }

    void unreadableFirstImageIsNamedWithItsCellAndReason_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QString>("reason");
        // The reason is the exact text expected after the file and cell. The row for the text file
        // leaves it empty, which means that some reason must be given but its wording is not
        // fixed.
        QTest::newRow("an empty file") << QByteArray() << true << QStringLiteral("The file is empty.");
        QTest::newRow("a text named .jpg") << QByteArray("not a photo\n") << true << QString();
        QTest::newRow("no file at all") << QByteArray() << false << QStringLiteral("No such file or directory");
    }

    // The export that cannot learn the photos' size from the first one names that file, its
    // cell as the viewer numbers it and the reader's reason.
    void unreadableFirstImageIsNamedWithItsCellAndReason()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, exists);
        QFETCH(QString, reason);
        QTemporaryDir tmp;
        ExportTest::ProjectSetup setup;
        // Image 0 is left out of the made project so that the edit function below can put the
        // row's own bytes in its place, or nothing at all.
        setup.missing = {0};
        const QString photo = tmp.path() + QStringLiteral("/images/shot_000.jpg");
        // Captures by reference are fine here, because writeConfiguration calls the function
        // before it returns and does not keep it.
        const Written written = writeConfiguration(tmp.path(), setup, [&](BcObjectProject &) {
            if (!exists)
                return;
            QFile file(photo);
            if (file.open(QIODevice::WriteOnly))
                file.write(bytes);
        });
        QCOMPARE(written.errors.size(), 1);
        const QString error = written.errors.first();
        // The message shows the path with the platform's separators, so the expected text has to
        // be converted as well.
        const QString named = QStringLiteral("'%1' (column 0, row 0): ").arg(QDir::toNativeSeparators(photo));
        QVERIFY2(error.contains(named), qPrintable(error));
        // Takes what follows the file and cell up to the end of the message. It relies on the
        // check above, since indexOf gives -1 if the text is not found.
        const QString said = error.mid(error.indexOf(named) + named.size());
        QVERIFY2(reason.isEmpty() ? !said.isEmpty() : said == reason, qPrintable(error));
    }

    void unreadableFirstImageIsAnError()
    {
        QTemporaryDir tmp;
        ExportTest::ProjectSetup setup;
        // With no image left there is nothing to take a size from. The run ends with a single
        // error, not one for each missing image, and writes no object.xml that a player could pick
        // up.
        setup.missing = {0, 1, 2};
        const Written written = writeConfiguration(tmp.path(), setup);
        QVERIFY(written.document.isNull() || written.document.documentElement().isNull());
        QCOMPARE(written.errors.size(), 1);
        QVERIFY(!QFileInfo::exists(tmp.path() + QStringLiteral("/output/object.xml")));
    }
};

TURNSCOPE_TEST(TstPlayerConfig);
#include "tst_playerconfig.moc"
