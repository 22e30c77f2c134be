/*
 * Checks two operations of the project model: fitting a list of state titles to a count, and
 * moving hotspots by an offset. The titles are plain lists in and out. The hotspots are changed in
 * place inside a DOM document, which is then compared as text with a second document built from
 * the expected body.
 */
#include "config/tscconfigobject.h"
#include "testsupport/testsupport.h"

#include <QDomDocument>
#include <QtTest>

class TestProjectModel : public QObject
{
    Q_OBJECT
private slots:
    void fitStatesTitles_data();
    void fitStatesTitles();
    void subtractOffset_data();
    void subtractOffset();
};

void TestProjectModel::fitStatesTitles_data()
{
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("fitted");

    // A new title is numbered by its place in the list, counted from 1 and not from the first
    // added one: after "Front" and "Back" comes "View State 3".
    QTest::newRow("extended with numbered titles")
        << QStringList{"Front", "Back"} << 4 << QStringList{"Front", "Back", "View State 3", "View State 4"};
    QTest::newRow("cut to one") << QStringList{"Front", "Back"} << 1 << QStringList{"Front"};
    QTest::newRow("cut to none") << QStringList{"Front"} << 0 << QStringList();
    QTest::newRow("from nothing") << QStringList() << 2 << QStringList{"View State 1", "View State 2"};
    // Existing titles are kept whatever their language, so a default title in another language
    // stays and only the missing place 2 is filled.
    QTest::newRow("foreign default titles are kept")
        << QStringList{"Ansicht 1"} << 2 << QStringList{"Ansicht 1", "View State 2"};
}

void TestProjectModel::fitStatesTitles()
{
    QFETCH(QStringList, titles);
    QFETCH(int, count);
    QFETCH(QStringList, fitted);
    QCOMPARE(TscConfigObjectProjectSettings::fitStatesTitles(titles, count), fitted);
}

// Each row: the hotspot's body, the offset and the hotspot's body afterwards.
void TestProjectModel::subtractOffset_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<QString>("moved");

    QTest::newRow("point moves") << "<pointitem><xpos>100</xpos><ypos>50</ypos></pointitem>" << QPoint(30, 20)
                                 << "<pointitem><xpos>70</xpos><ypos>30</ypos></pointitem>";
    QTest::newRow("point goes negative") << "<pointitem><xpos>10</xpos><ypos>5</ypos></pointitem>" << QPoint(30, 20)
                                         << "<pointitem><xpos>-20</xpos><ypos>-15</ypos></pointitem>";
    // An absent coordinate is read as 0 and then written, so the elements are created: 0 - 1 gives
    // -1 and 0 - 2 gives -2.
    QTest::newRow("missing position counts as 0") << "<pointitem/>" << QPoint(1, 2)
                                                  << "<pointitem><xpos>-1</xpos><ypos>-2</ypos></pointitem>";
    QTest::newRow("every polygon moves")
        << "<polyitem><polygons>(10,10)(20,10)(15,20)</polygons><polygons>(5,5)(6,6)</polygons></polyitem>"
        << QPoint(5, 5) << "<polyitem><polygons>(5,5)(15,5)(10,15)</polygons><polygons>(0,0)(1,1)</polygons></polyitem>";
    // Signs must survive both reading and writing: (-5,3) less (10,10) is (-15,-7), and (2,-8)
    // becomes (-8,-18). A lost sign would shift the polygon on every further crop.
    QTest::newRow("negative corners survive a second crop")
        << "<polyitem><polygons>(-5,3)(2,-8)</polygons></polyitem>" << QPoint(10, 10)
        << "<polyitem><polygons>(-15,-7)(-8,-18)</polygons></polyitem>";
    QTest::newRow("item without polygons stays without") << "<polyitem><row>1</row></polyitem>" << QPoint(3, 3)
                                                         << "<polyitem><row>1</row></polyitem>";
    QTest::newRow("zero offset rewrites the same numbers")
        << "<pointitem><xpos>4</xpos><ypos>2</ypos></pointitem><polyitem><polygons>(1,2)</polygons></polyitem>"
        << QPoint(0, 0) << "<pointitem><xpos>4</xpos><ypos>2</ypos></pointitem><polyitem><polygons>(1,2)</polygons></polyitem>";
}

void TestProjectModel::subtractOffset()
{
    QFETCH(QString, body);
    QFETCH(QPoint, offset);
    QFETCH(QString, moved);
    QDomDocument doc;
    // The same body is put into two hotspots, so moving only the first one fails the test.
    QVERIFY(doc.setContent(QStringLiteral("<hotspots><hotspot>%1</hotspot><hotspot>%1</hotspot></hotspots>").arg(body)));
    // A QDomElement is a handle onto the document's own node, so what the hotspots object changes
    // shows up in doc.
    TscConfigObjectHotspots hotspots(doc.documentElement());
    hotspots.subtractOffset(offset.x(), offset.y());
    // Each hotspot comes out with empty customprops and vector elements behind its body, though
    // the input has neither, so the expected text must include them.
    const QString expected = moved + QStringLiteral("<customprops/><vector/>");
    QDomDocument wanted;
    QVERIFY(wanted.setContent(QStringLiteral("<hotspots><hotspot>%1</hotspot><hotspot>%1</hotspot></hotspots>")
                                  .arg(expected)));
    // An indent of -1 adds no white space. The expected text is parsed and written by the same
    // DOM, so differences of mere notation, such as how an empty element is written, cannot fail
    // the comparison.
    QCOMPARE(doc.toString(-1), wanted.toString(-1));
}

TURNSCOPE_TEST(TestProjectModel);
#include "tst_projectmodel.moc"
