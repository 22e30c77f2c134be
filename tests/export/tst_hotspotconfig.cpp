// The hotspot sections of the player configuration: positions, polygons, templates,
// media copies and video embeds. Attribute names are spelt out: they are the file the
// player reads.
#include "exporttesthelpers.h"
#include "config/tscconfigobject.h"
#include "export/bchtmlobject.h"
#include "testsupport/testsupport.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Carries what the tests look at after an export: the parsed XML and the writer's messages. Both
// are held by value, so they stay usable once the writer and its value map in runHotspotExport are
// gone.
struct Result
{
    QDomDocument document;
    QStringList errors;
};

// The player configuration the project's first output writes.
Result runHotspotExport(const BcObjectProjectSPtr &project)
{
    // The export works on the first configured output, so the project must have one of the
    // HTML/CSS type; for an object of another type qobject_cast gives null.
    auto *output = qobject_cast<TscConfigObjectOutputHtmlCss *>(project->configuration()->output->outputs.value(0));
    QVariantMap values;
    // The writer gets a pointer to values and leaves its text there under the key "_bc_object", so
    // the map is declared first and outlives it. The run gets an empty progress pointer.
    BcHtmlObject writer(project, output, &values);
    writer.run(BcProgressSPtr());
    Result result;
    result.errors = writer.errors;
    result.document.setContent(values.value(QStringLiteral("_bc_object")).toString());
    return result;
}

// Builds a one-off project in folder and exports it. hotspotsXml goes inside the hotspots element,
// while processingXml follows as its sibling, which is where crop settings belong. outputXml is
// appended to the level tile switch instead of replacing it. Exported files land under folder, so
// a caller that reads them must keep the directory alive.
Result writeHotspots(const QString &folder, const QString &hotspotsXml, const QString &outputXml = QString(),
                     const QString &processingXml = QString())
{
    ExportTest::ProjectSetup setup;
    setup.imageSize = QSize(1000, 800);
    setup.outputXml = QStringLiteral("<leveltileenabled>0</leveltileenabled>") + outputXml;
    setup.objectXml = QStringLiteral("<hotspots>") + hotspotsXml + QStringLiteral("</hotspots>") + processingXml;
    return runHotspotExport(ExportTest::makeProject(folder, setup));
}

QDomElement hotspotsElement(const Result &result)
{
    return result.document.documentElement().firstChildElement(QStringLiteral("hotspots"));
}

// The given attributes of every point hotspot, in order, joined by "|".
QStringList pointHotspotAttributes(const Result &result, const QStringList &names)
{
    QStringList values;
    // Matching on the element name steps over polyhotspot siblings. An attribute that is absent
    // gives an empty string but keeps its place, so a hotspot with only a url reads
    // "|media/pin.png" when customimage and url are asked for.
    for (QDomElement h = hotspotsElement(result).firstChildElement(QStringLiteral("hotspot")); !h.isNull();
         h = h.nextSiblingElement(QStringLiteral("hotspot"))) {
        QStringList attributes;
        for (const QString &name : names)
            attributes << h.attribute(name);
        values << attributes.join(QLatin1Char('|'));
    }
    return values;
}

// Where the test's hotspots sit in the source image of each cell.
QPoint imagePoint(int column, int row)
{
    // The steps differ per axis, so no two cells share a point: column 2, row 1 gives (374, 251).
    // The tests use this both to write the project and to check the result, so changing it moves
    // both sides together.
    return QPoint(300 + 37 * column, 200 + 51 * row);
}

} // namespace

// QtTest runs the private slots as tests, in order of declaration. A slot ending in _data is not a
// test itself but fills the table for the slot of the same name.
class TstHotspotConfig : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this once before the first test, so the application setup is in place before a
    // project is made.
    void initTestCase() { ExportTest::prepareApplication(); }

    // Exports a project with no hotspots at all, so that what remains are the surrounding elements
    // and the settings taken from the output's hotspottext block.
    void frameWithoutHotspots()
    {
        QTemporaryDir tmp;
        const Result result = writeHotspots(tmp.path(), QString(), QStringLiteral("<hotspottext><auto>1</auto><width>250</width></hotspottext>"));
        const QDomElement root = result.document.documentElement();
        // Both elements are joined into one text, qthotspots first, and compared with a single
        // golden file. Swapping the order or adding an element means the golden file has to change
        // too.
        TURNSCOPE_COMPARE_GOLDEN((ExportTest::canonicalXml(root.firstChildElement(QStringLiteral("qthotspots")))
                                  + ExportTest::canonicalXml(root.firstChildElement(QStringLiteral("hotspots"))))
                                     .toUtf8(),
                                 TestSupport::dataPath(QStringLiteral("hotspotconfig/frame.golden")));
    }

    // Positions are stored in source image pixels but written as fractions of the cropped picture.
    // The same hotspot also covers the reuse number, the template chosen from the link type and
    // the vector.
    void pointPositionsAfterACrop()
    {
        QTemporaryDir tmp;
        const Result result = writeHotspots(
            tmp.path(),
            QStringLiteral("<hotspot><id>h1</id><type>point</type><reuserow>1</reuserow><reusestate>1</reusestate>"
                           "<linktype>video</linktype><linksubtype>videovimeo</linksubtype>"
                           "<vector><x>1.5</x><y>-2</y></vector>"
                           "<pointitem><column>2</column><row>0</row><state>0</state><xpos>500</xpos><ypos>350</ypos></pointitem>"
                           "</hotspot>"),
            QString(),
            QStringLiteral("<imageprocessing><crop><enable>1</enable><xpos>100</xpos><ypos>50</ypos><width>800</width>"
                           "<height>600</height></crop></imageprocessing>"));
        const QDomElement hotspot = hotspotsElement(result).firstChildElement(QStringLiteral("hotspot"));
        // Both reuse switches are folded into this one number, so the player reads a single
        // attribute for rows and states.
        QCOMPARE(hotspot.attribute(QStringLiteral("reuse")), QStringLiteral("6"));
        // The hotspot names no skinid, so the template comes from its link type and subtype.
        QCOMPARE(hotspot.attribute(QStringLiteral("skinid")), QStringLiteral("ht_video_vimeo"));
        // The project gives only x and y; the third part is still written, as 0.
        QCOMPARE(hotspot.attribute(QStringLiteral("vector")), QStringLiteral("1.5|-2|0"));
        const QDomElement location = hotspot.firstChildElement(QStringLiteral("location"));
        QCOMPARE(location.attribute(QStringLiteral("column")), QStringLiteral("2"));
        // The crop starts at (100, 50) and measures 800 by 600, so x is (500 - 100) / 800 = 0.5
        // and, below, y is (350 - 50) / 600 = 0.5. Without subtracting the origin, x would be
        // 0.625.
        QCOMPARE(location.attribute(QStringLiteral("x")).toDouble(), 0.5);
        QCOMPARE(location.attribute(QStringLiteral("y")).toDouble(), 0.5);
    }

    // One polyitem holds two polygons here, to show how several outlines in the same cell are
    // packed into a single vertices attribute.
    void polygonVertices()
    {
        QTemporaryDir tmp;
        const Result result = writeHotspots(
            tmp.path(),
            QStringLiteral("<hotspot><id>p</id><type>poly</type><usedefaultcolor>0</usedefaultcolor>"
                           "<backgroundcolor>#ff0000,128</backgroundcolor>"
                           "<polyitem><polygons>(0,0)(100,0)(100,100)</polygons><polygons>(10,10)(20,10)(20,20)</polygons></polyitem>"
                           "</hotspot>"),
            QString(),
            QStringLiteral("<imageprocessing><crop><enable>1</enable><width>100</width><height>100</height></crop></imageprocessing>"));
        const QDomElement poly = hotspotsElement(result).firstChildElement(QStringLiteral("polyhotspot"));
        // The project keeps colour and opacity in one value, "#ff0000,128". The export splits it:
        // the colour gets a 0x prefix and the opacity becomes a fraction, 128 / 255 = 0.501961.
        QCOMPARE(poly.attribute(QStringLiteral("backgroundcolor")), QStringLiteral("0xff0000"));
        QCOMPARE(poly.attribute(QStringLiteral("backgroundalpha")), QStringLiteral("0.501961"));
        // Commas part x from y, semicolons part the points and a bar parts the polygons. With a
        // crop of 100 by 100 from the image's corner, (20,10) becomes 0.2,0.1, and a point on the
        // far edge becomes exactly 1.
        QCOMPARE(poly.firstChildElement(QStringLiteral("polygon")).attribute(QStringLiteral("vertices")),
                 QStringLiteral("0,0;1,0;1,1|0.1,0.1;0.2,0.1;0.2,0.2"));
    }

    // Row offsets, dewobble and an individual offset move the window each cell's pixels
    // are cut from; a hotspot must stay on its object in every cell of the player.
    void positionsFollowTheCellsCropWindow()
    {
        QTemporaryDir tmp;
        ExportTest::ProjectSetup setup;
        setup.columns = 4;
        setup.rows = 2;
        setup.imageSize = QSize(1000, 800);
        setup.outputXml = QStringLiteral("<leveltileenabled>0</leveltileenabled>");
        QString points;
        QString polygons;
        // Each of the 4 x 2 = 8 cells gets its own point and its own triangle, so every cell has a
        // position to check against its own window.
        for (int r = 0; r < setup.rows; ++r) {
            for (int c = 0; c < setup.columns; ++c) {
                const QPoint at = imagePoint(c, r);
                points += QStringLiteral("<pointitem><column>%1</column><row>%2</row><xpos>%3</xpos><ypos>%4</ypos></pointitem>")
                              .arg(c).arg(r).arg(at.x()).arg(at.y());
                // A right-angled triangle from four numbers, as %4 and %5 are each used twice.
                // Cell 0,0 gives (300,200)(340,200)(340,230). The list of expected vertices
                // further down must describe the same shape in the same order.
                polygons += QStringLiteral("<polyitem><column>%1</column><row>%2</row><polygons>(%3,%4)(%5,%4)(%5,%6)</polygons></polyitem>")
                                .arg(c).arg(r).arg(at.x()).arg(at.y()).arg(at.x() + 40).arg(at.y() + 30);
            }
        }
        // Each row has its own dewobble and row offsets, and column 2 of row 1 has an individual
        // offset besides. Signs and sizes differ between the axes and the rows, so the windows do
        // not all shift alike.
        setup.objectXml =
            QStringLiteral("<hotspots><hotspot><id>pt</id><type>point</type>") + points
            + QStringLiteral("</hotspot><hotspot><id>pg</id><type>poly</type>") + polygons
            + QStringLiteral("</hotspot></hotspots>"
                             "<imageprocessing><crop><enable>1</enable><xpos>100</xpos><ypos>50</ypos><width>800</width>"
                             "<height>600</height></crop><transform><enable>1</enable>"
                             "<individualtransform><column>2</column><row>1</row><offx>-7</offx><offy>9</offy></individualtransform>"
                             "<dewobbletransform><row>0</row><majoroffx>12</majoroffx><majoroffy>3</majoroffy>"
                             "<minoroffx>-4</minoroffx><minoroffy>8</minoroffy><rowoffx>15</rowoffx><rowoffy>-11</rowoffy></dewobbletransform>"
                             "<dewobbletransform><row>1</row><majoroffx>-6</majoroffx><majoroffy>10</majoroffy>"
                             "<minoroffx>5</minoroffx><minoroffy>-2</minoroffy><rowoffx>-20</rowoffx><rowoffy>13</rowoffy></dewobbletransform>"
                             "</transform></imageprocessing>");
        // The project is kept in a variable, unlike in writeHotspots, because the checks below ask
        // it for the crop window of each cell.
        const BcObjectProjectSPtr project = ExportTest::makeProject(tmp.path(), setup);
        const Result result = runHotspotExport(project);
        QVERIFY2(result.errors.isEmpty(), qPrintable(result.errors.join(QLatin1Char('\n'))));

        // The window comes from the project's own crop calculation. The test therefore proves that
        // hotspots and pixels agree, not that the offsets themselves have a particular size.
        auto window = [&](const QDomElement &cell) {
            return project->transformedCropRect(BcImageSPtr(), cell.attribute(QStringLiteral("column")).toInt(),
                                                cell.attribute(QStringLiteral("row")).toInt(), 0);
        };
        // Measured back into the image: fraction times the window's size plus its origin.
        auto inImage = [](const QRect &rect, double fx, double fy) {
            // Uses width() and height(), not right() and bottom(), since a QRect's right edge is x
            // + width - 1. For a window at 100 that is 800 wide, a fraction of 0.5 gives 500.
            return QPointF(rect.x() + fx * rect.width(), rect.y() + fy * rect.height());
        };
        // A twentieth of a pixel leaves room for fractions rounded when written as text, yet is
        // far less than the smallest whole-pixel shift.
        auto near = [](const QPointF &a, const QPoint &b) { return qAbs(a.x() - b.x()) < 0.05 && qAbs(a.y() - b.y()) < 0.05; };

        // Counted because a loop over no elements would pass without checking anything; the total
        // is compared with the number of cells afterwards.
        int locations = 0;
        const QDomElement point = hotspotsElement(result).firstChildElement(QStringLiteral("hotspot"));
        for (QDomElement l = point.firstChildElement(QStringLiteral("location")); !l.isNull();
             l = l.nextSiblingElement(QStringLiteral("location")), ++locations) {
            // Column and row are read from the element, so the check does not depend on the order
            // in which the cells are written.
            const int c = l.attribute(QStringLiteral("column")).toInt();
            const int r = l.attribute(QStringLiteral("row")).toInt();
            const QRect rect = window(l);
            // The offsets are on in every cell, so a window of the crop alone would miss.
            QVERIFY2(rect.topLeft() != QPoint(100, 50), qPrintable(QStringLiteral("cell %1,%2").arg(c).arg(r)));
            const QPointF found = inImage(rect, l.attribute(QStringLiteral("x")).toDouble(), l.attribute(QStringLiteral("y")).toDouble());
            QVERIFY2(near(found, imagePoint(c, r)), qPrintable(QStringLiteral("cell %1,%2 at %3,%4").arg(c).arg(r).arg(found.x()).arg(found.y())));
        }
        QCOMPARE(locations, setup.columns * setup.rows);

        int cells = 0;
        const QDomElement poly = hotspotsElement(result).firstChildElement(QStringLiteral("polyhotspot"));
        for (QDomElement p = poly.firstChildElement(QStringLiteral("polygon")); !p.isNull();
             p = p.nextSiblingElement(QStringLiteral("polygon")), ++cells) {
            const int c = p.attribute(QStringLiteral("column")).toInt();
            const int r = p.attribute(QStringLiteral("row")).toInt();
            const QPoint at = imagePoint(c, r);
            const QList<QPoint> expected = {at, at + QPoint(40, 0), at + QPoint(40, 30)};
            // Each cell has one polygon, so there is no bar to split on and semicolons are enough.
            const QStringList vertices = p.attribute(QStringLiteral("vertices")).split(QLatin1Char(';'));
            // QCOMPARE leaves the test function when it fails, so this also guards the at(i)
            // lookups into expected below. The size check on xy does the same for its two parts.
            QCOMPARE(vertices.size(), expected.size());
            for (int i = 0; i < vertices.size(); ++i) {
                const QStringList xy = vertices.at(i).split(QLatin1Char(','));
                QCOMPARE(xy.size(), 2);
                // Each vertex is measured against the window of its own cell; a shared window
                // would put the shapes of the other cells in the wrong place.
                const QPointF found = inImage(window(p), xy.at(0).toDouble(), xy.at(1).toDouble());
                QVERIFY2(near(found, expected.at(i)),
                         qPrintable(QStringLiteral("cell %1,%2 vertex %3 at %4,%5").arg(c).arg(r).arg(i).arg(found.x()).arg(found.y())));
            }
        }
        QCOMPARE(cells, setup.columns * setup.rows);
    }

    // Each row is one hotspot, optional output settings, the attribute to read and its expected
    // text. Values must follow the order of the columns, and the column names must match those
    // fetched in the test.
    void templatesAndEmbeds_data()
    {
        QTest::addColumn<QString>("hotspot");
        QTest::addColumn<QString>("outputXml");
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<QString>("expected");
        // The shared start of each hotspot. The + binds tighter than <<, so the pieces are joined
        // before they go into the row as one value.
        const QString point = QStringLiteral("<type>point</type>");
        QTest::newRow("video from an address") << point + "<linktype>video</linktype><linksubtype>videourl</linksubtype>" << QString() << "skinid" << "ht_video_url";
        // An absent attribute reads as an empty string too, so this row accepts either form.
        QTest::newRow("proxy has no template") << point + "<linktype>proxy</linktype>" << QString() << "skinid" << "";
        // A url link with its own skinid: the project's choice is written unchanged and no
        // template is picked from the link type.
        QTest::newRow("own template wins") << point + "<linktype>url</linktype><skinid>mine</skinid>" << QString() << "skinid" << "mine";
        // "Without skin" refers to the output, which sets no skinfile; the hotspot does name a
        // template. The bare video id abc123 is then expanded into a full embed address.
        QTest::newRow("YouTube embed without skin")
            << point + "<linktype>video</linktype><skinid>ht_video_youtube</skinid><url>abc123</url>" << QString() << "url"
            << "https://www.youtube.com/embed/abc123?autoplay=true";
        // The same hotspot as in the row above; only the skinfile setting differs, and with it the
        // id is passed on as it stands.
        QTest::newRow("with a skin the id stays")
            << point + "<linktype>video</linktype><skinid>ht_video_youtube</skinid><url>abc123</url>"
            << "<skinfile>/nowhere/skin.bcsk</skinfile>" << "url" << "abc123";
        // An image link is normally copied into media and renamed, as mediaGetUniqueNames shows. A
        // web address must reach the player untouched.
        QTest::newRow("web links are not copied")
            << point + "<linktype>image</linktype><url>https://x.example/a.jpg</url>" << QString() << "url" << "https://x.example/a.jpg";
    }

    void templatesAndEmbeds()
    {
        QFETCH(QString, hotspot);
        QFETCH(QString, outputXml);
        QFETCH(QString, attribute);
        QFETCH(QString, expected);
        QTemporaryDir tmp;
        const Result result = writeHotspots(tmp.path(), QStringLiteral("<hotspot>") + hotspot + QStringLiteral("</hotspot>"), outputXml);
        QCOMPARE(hotspotsElement(result).firstChildElement(QStringLiteral("hotspot")).attribute(attribute), expected);
    }

    // Two different files share the name detail.jpg, and the first is used twice. The export must
    // keep the two apart without making a second copy of the first.
    void mediaGetUniqueNames()
    {
        QTemporaryDir tmp;
        QDir(tmp.path()).mkpath(QStringLiteral("photos"));
        QDir(tmp.path()).mkpath(QStringLiteral("other"));
        QFile a(tmp.path() + QStringLiteral("/photos/detail.jpg"));
        QVERIFY(a.open(QIODevice::WriteOnly));
        a.write("one");
        // Closing flushes the bytes to disk before the export reads the file.
        a.close();
        QFile b(tmp.path() + QStringLiteral("/other/detail.jpg"));
        QVERIFY(b.open(QIODevice::WriteOnly));
        b.write("two");
        b.close();
        const Result result = writeHotspots(
            tmp.path(),
            QStringLiteral("<hotspot><type>point</type><linktype>image</linktype><url>photos/detail.jpg</url></hotspot>"
                           "<hotspot><type>point</type><linktype>image</linktype><url>other/detail.jpg</url></hotspot>"
                           "<hotspot><type>point</type><linktype>image</linktype><url>photos/detail.jpg</url></hotspot>"));
        // The second source finds its name taken and gets _1. The third hotspot points to the
        // first source again, so it reuses detail.jpg instead of becoming detail_2.jpg.
        QCOMPARE(pointHotspotAttributes(result, {QStringLiteral("url")}),
                 QStringList({"media/detail.jpg", "media/detail_1.jpg", "media/detail.jpg"}));
        // The name alone does not show which file was copied; the content "two" ties detail_1.jpg
        // to the file from the folder other.
        QFile copied(tmp.path() + QStringLiteral("/output/media/detail_1.jpg"));
        QVERIFY(copied.open(QIODevice::ReadOnly));
        QCOMPARE(copied.readAll(), QByteArray("two"));
    }

    // The same naming rule for custom images, with a third hotspot that reaches the first picture
    // through its url instead.
    void customImagesGetUniqueNames()
    {
        QTemporaryDir tmp;
        ExportTest::writeText(tmp.path() + QStringLiteral("/photos/pin.png"), "one");
        ExportTest::writeText(tmp.path() + QStringLiteral("/other/pin.png"), "two");
        const Result result = writeHotspots(
            tmp.path(),
            QStringLiteral("<hotspot><type>point</type><customimage>photos/pin.png</customimage></hotspot>"
                           "<hotspot><type>point</type><customimage>other/pin.png</customimage></hotspot>"
                           "<hotspot><type>point</type><linktype>image</linktype><url>photos/pin.png</url></hotspot>"));
        // Each source keeps one name, whether it is a custom image or a hotspot's media.
        QCOMPARE(pointHotspotAttributes(result, {QStringLiteral("customimage"), QStringLiteral("url")}),
                 QStringList({"media/pin.png|", "media/pin_1.png|", "|media/pin.png"}));
        QCOMPARE(ExportTest::fileBytes(tmp.path() + QStringLiteral("/output/media/pin.png")), QByteArray("one"));
        QCOMPARE(ExportTest::fileBytes(tmp.path() + QStringLiteral("/output/media/pin_1.png")), QByteArray("two"));
    }

    void hotspotFilesStayInsideTheProject_data()
    {
        // %1 is a folder beside the project's; the project lives in project/.
        QTest::addColumn<QString>("hotspotXml");
        QTest::addColumn<QString>("outputXml");
        // A piece of text that picks the hotspot's own message out of the error list. It is empty
        // in the row that expects a copy, where it is not used.
        QTest::addColumn<QString>("named");
        QTest::addColumn<bool>("copied");
        // What the refusal gives as its reason.
        QTest::addColumn<QString>("reason");
        QTest::newRow("a custom image in another folder is refused")
            << "<hotspot><type>point</type><customimage>%1/secret.png</customimage></hotspot>" << "" << "secret.png" << false << "outside";
        QTest::newRow("a linked image in another folder is refused")
            << "<hotspot><type>point</type><linktype>image</linktype><url>%1/secret.png</url></hotspot>" << ""
            << "secret.png" << false << "outside";
        // The path is relative to the project folder, so .. leads to its parent and then into
        // elsewhere. It names the same file as the rows above, spelt without an absolute path.
        QTest::newRow("a custom image reached through .. is refused")
            << "<hotspot><type>point</type><customimage>../elsewhere/secret.png</customimage></hotspot>" << ""
            << "secret.png" << false << "outside";
        QTest::newRow("a system file as a linked PDF is refused")
            << "<hotspot><type>point</type><linktype>pdf</linktype><url>/etc/passwd.pdf</url></hotspot>" << ""
            << "passwd.pdf" << false << "outside";
        // The same outside file as in the first row, but its folder is listed under assets, which
        // is what allows the copy.
        QTest::newRow("a custom image in a registered asset folder is copied")
            << "<hotspot><type>point</type><customimage>%1/secret.png</customimage></hotspot>"
            << "<assets>%1</assets>" << "" << true << "";
        // Found: ~/.ssh named as an asset folder let its files through as hotspot files.
        QTest::newRow("a custom image in a folder of secrets named as an asset folder is refused")
            << "<hotspot><type>point</type><customimage>%1/.ssh/secret.png</customimage></hotspot>"
            << "<assets>%1/.ssh</assets>" << "secret.png" << false << "'.ssh' begins with a dot";
        // The asset folder itself is allowed here; the refusal comes from a folder further down
        // the path. The reason names .private, not the file.
        QTest::newRow("a linked file beginning with a dot in an asset folder is refused")
            << "<hotspot><type>point</type><linktype>image</linktype><url>%1/.private/secret.png</url></hotspot>"
            << "<assets>%1</assets>" << "secret.png" << false << "'.private' begins with a dot";
    }

    void hotspotFilesStayInsideTheProject()
    {
        QFETCH(QString, hotspotXml);
        QFETCH(QString, outputXml);
        QFETCH(QString, named);
        QFETCH(bool, copied);
        QFETCH(QString, reason);
        QTemporaryDir tmp;
        const QString elsewhere = tmp.path() + QStringLiteral("/elsewhere");
        // All three files under elsewhere exist in each run, so a refusal of one of them cannot be
        // put down to a missing file.
        ExportTest::writeText(elsewhere + QStringLiteral("/secret.png"), "secret");
        ExportTest::writeText(elsewhere + QStringLiteral("/.ssh/secret.png"), "secret");
        ExportTest::writeText(elsewhere + QStringLiteral("/.private/secret.png"), "secret");
        const QString project = tmp.path() + QStringLiteral("/project");
        // The folder is filled into both texts. Where a row has no %1, arg returns the text
        // unchanged and Qt only logs a warning.
        const Result result = writeHotspots(project, hotspotXml.arg(elsewhere), outputXml.arg(elsewhere));
        const QString copy = project + QStringLiteral("/output/media/secret.png");
        QCOMPARE(QFileInfo::exists(copy), copied);
        if (copied) {
            QVERIFY2(result.errors.isEmpty(), qPrintable(result.errors.join(QLatin1Char('\n'))));
            QCOMPARE(pointHotspotAttributes(result, {QStringLiteral("customimage")}), QStringList({"media/secret.png"}));
        } else {
            // Stronger than checking for the one name: nothing at all may have been copied. A
            // media folder that was never created counts as empty as well.
            QVERIFY(QDir(project + QStringLiteral("/output/media")).isEmpty());
            // Its asset folder, where refused, says so too; the file once, with the true reason.
            const QStringList hotspotErrors = result.errors.filter(named);
            // Exactly one message may name the file. The check also makes first() below valid,
            // since the test ends here if the list is empty.
            QCOMPARE(hotspotErrors.size(), 1);
            QVERIFY2(hotspotErrors.first().contains(reason), qPrintable(result.errors.join(QLatin1Char('\n'))));
        }
    }
};

// The class is declared in a .cpp file, so the code moc generates for Q_OBJECT is included after
// it; without that include the test would not link.
TURNSCOPE_TEST(TstHotspotConfig);
#include "tst_hotspotconfig.moc"
