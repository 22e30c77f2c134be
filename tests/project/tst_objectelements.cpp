// Object elements: reuse rules, lookups, centres, copies and their stored form.
#include "projecttesthelpers.h"
#include "project/bcobjectelementmaskpoly.h"
#include "project/bcobjectelementpointhotspot.h"
#include "project/bcobjectelementpolyhotspot.h"
#include "testsupport/testsupport.h"

#include <QtTest>

namespace {

// A project whose hotspots element holds the given XML.
BcObjectProjectSPtr projectWithHotspots(const QString &hotspotsXml, const QString &masksXml = QString())
{
    const BcObjectProjectSPtr project = ProjectTest::templateProject();
    QString text = project->documentText();
    // The template's text must contain both empty elements in exactly this spelling, because
    // replace() does nothing when it finds no match. Leaving out masksXml gives an empty masks
    // element again.
    text.replace(QStringLiteral("<hotspots/>"), QStringLiteral("<hotspots>") + hotspotsXml + QStringLiteral("</hotspots>"));
    text.replace(QStringLiteral("<masks/>"), QStringLiteral("<masks>") + masksXml + QStringLiteral("</masks>"));
    // Setting the text makes the project read it, and the tests then look at the resulting
    // elements list.
    project->setDocumentText(text);
    return project;
}

QString hotspotsElementText(BcObjectProject &project)
{
    // The hotspots are written from the elements into the project's text, not kept in
    // its document: read that text back.
    QDomDocument written;
    // Text that is not well-formed XML gives an empty string, which the comparison in the caller
    // then reports.
    if (!written.setContent(project.documentText()))
        return QString();
    QString text;
    QTextStream stream(&text);
    // A missing child gives a null node, and the next lookup on it is null again, so a wrong
    // structure ends in empty text and not in a crash.
    written.documentElement().firstChildElement(QStringLiteral("object"))
        .firstChildElement(QStringLiteral("hotspots")).save(stream, 1);
    return text;
}

} // namespace

class TestObjectElements : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { ProjectTest::prepareApplication(); }
    void reusePermissions_data();
    void reusePermissions();
    void visibilityAndLookups();
    void centres_data();
    void centres();
    void linkTypesOnLoad_data();
    void linkTypesOnLoad();
    void storedForm();
    void roundTrip();
    void copiesAndAssign();
};

void TestObjectElements::reusePermissions_data()
{
    QTest::addColumn<QList<QPoint>>("columnRow"); // positions in state 0
    QTest::addColumn<int>("extraState");          // a further position (0, 0, extraState), -1 for none
    QTest::addColumn<QString>("allowed");         // column, row, state as "1"/"0"
    // A digit is 1 when no two positions differ in that direction alone. Columns 0 and 1 of one
    // row would both claim the row once the column is ignored, hence "011". The diagonal pair
    // still differs in the other direction whichever one is ignored, so it allows all three.
    QTest::newRow("one position allows all") << QList<QPoint>{{0, 0}} << -1 << "111";
    QTest::newRow("two columns of one row") << QList<QPoint>{{0, 0}, {1, 0}} << -1 << "011";
    QTest::newRow("two rows of one column") << QList<QPoint>{{0, 0}, {0, 1}} << -1 << "101";
    QTest::newRow("two states of one view") << QList<QPoint>{{0, 0}} << 1 << "110";
    QTest::newRow("diagonal") << QList<QPoint>{{0, 0}, {1, 1}} << -1 << "111";
}

void TestObjectElements::reusePermissions()
{
    QFETCH(QList<QPoint>, columnRow);
    QFETCH(int, extraState);
    QFETCH(QString, allowed);
    BcObjectElementPointHotspot point;
    BcObjectElementPolyHotspot poly;
    // Both kinds of hotspot get the same positions, since the rule depends on column, row and
    // state only. The coordinates and the empty polygon lists play no part in what is compared.
    for (const QPoint &p : columnRow) {
        point.addPosition(p.x(), p.y(), 0, 5, 5);
        poly.addPolygonEntry(p.x(), p.y(), 0, {});
    }
    if (extraState >= 0) {
        point.addPosition(0, 0, extraState, 5, 5);
        poly.addPolygonEntry(0, 0, extraState, {});
    }
    // A bool is printed as 1 or 0, so the three flags form a string in the order of the allowed
    // column.
    auto text = [](const BcObjectElementHotspot &h) {
        return QString::number(h.reuseColumnAllowed) + QString::number(h.reuseRowAllowed)
            + QString::number(h.reuseStateAllowed);
    };
    QCOMPARE(text(point), allowed);
    QCOMPARE(text(poly), allowed);

    // While updates are suspended the permissions are left alone.
    point.updatesSuspended = true;
    point.addPosition(0, 0, 0, 1, 1);
    QCOMPARE(text(point), allowed);
}

void TestObjectElements::visibilityAndLookups()
{
    BcObjectElementPointHotspot point;
    // The arguments are column, row and state, then x and y.
    point.addPosition(2, 0, 1, 10, 20);
    QVERIFY(point.isVisibleAt(2, 0, 1));
    QVERIFY(!point.isVisibleAt(2, 3, 1));
    // Reusing the row makes visibility ignore the row, while column and state must still match.
    // That is why state 0 stays invisible below.
    point.reuseRow = true;
    for (int row = 0; row < 5; ++row)
        QVERIFY(point.isVisibleAt(2, row, 1));
    QVERIFY(!point.isVisibleAt(2, 0, 0));
    // The index lookup is exact and takes no notice of reuse: row 1 gives -1 although the hotspot
    // is visible there.
    QCOMPARE(point.positionIndexAt(2, 0, 1), 0);
    QCOMPARE(point.positionIndexAt(2, 1, 1), -1);

    BcObjectElementPolyHotspot poly;
    auto *first = poly.addPolygonEntry(0, 0, 0, {});
    auto *second = poly.addPolygonEntry(1, 0, 0, {});
    // The flag is set directly, although two columns of one row would not permit it, to tell the
    // two lookups apart. With reuse, polygonEntryFor() returns the first entry that fits row and
    // state; polygonEntryAt() wants the exact column and gives null for column 2.
    poly.reuseColumn = true;
    QCOMPARE(poly.polygonEntryFor(1, 0, 0), first);
    QCOMPARE(poly.polygonEntryAt(1, 0, 0), second);
    QCOMPARE(poly.polygonEntryAt(2, 0, 0), nullptr);
    QCOMPARE(poly.entryIndex(second), 1);
    QCOMPARE(poly.entryIndex(nullptr), -1);
}

void TestObjectElements::centres_data()
{
    QTest::addColumn<QPolygon>("polygon");
    QTest::addColumn<QPoint>("centre");
    // The centre is the mean of the corners in whole numbers: (0 + 3 + 0) / 3 = 1 for both x and
    // y.
    QTest::newRow("triangle") << QPolygon({{0, 0}, {3, 0}, {0, 3}}) << QPoint(1, 1);
    // The sum is -2 and -2 / 3 gives 0. Rounding down would give -1 and move the centre.
    QTest::newRow("division truncates toward zero") << QPolygon({{0, 0}, {-2, 0}, {0, -2}}) << QPoint(0, 0);
    // With no corners there is nothing to divide by, and the centre is (0, 0).
    QTest::newRow("empty polygon is not divided by") << QPolygon() << QPoint(0, 0);
}

void TestObjectElements::centres()
{
    QFETCH(QPolygon, polygon);
    QFETCH(QPoint, centre);
    BcObjectElementPolyHotspot poly;
    // The second polygon has a single point, which is its own centre. It shows that every polygon
    // gets one centre, in the order of the polygons, even after an empty one.
    auto *entry = poly.addPolygonEntry(0, 0, 0, {polygon, QPolygon({{4, 4}})});
    poly.updateCentres(entry);
    QCOMPARE(entry->centres, (QList<QPoint>{centre, QPoint(4, 4)}));
}

void TestObjectElements::linkTypesOnLoad_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<int>("linkType");
    QTest::addColumn<int>("linkSubtype");
    // Without a usable link type the url decides: none gives 3, one gives 1.
    QTest::newRow("no link type, no url: info") << "<type>point</type>" << 3 << 0;
    QTest::newRow("no link type, a url: url") << "<type>point</type><url>http://x</url>" << 1 << 0;
    QTest::newRow("unknown link type falls back") << "<type>point</type><linktype>odd</linktype>" << 3 << 0;
    QTest::newRow("stored types") << "<type>point</type><linktype>video</linktype><linksubtype>videovimeo</linksubtype>" << 4 << 3;
    // No subtype is stored here, so the skin id supplies it: this one gives 4, while the unrelated
    // id in the next row falls back to 1.
    QTest::newRow("old youtube skin id") << "<type>point</type><linktype>video</linktype><skinid>ht_video_youtube</skinid>" << 4 << 4;
    QTest::newRow("video without subtype is a file") << "<type>point</type><linktype>video</linktype><skinid>x</skinid>" << 4 << 1;
}

void TestObjectElements::linkTypesOnLoad()
{
    QFETCH(QString, xml);
    QFETCH(int, linkType);
    QFETCH(int, linkSubtype);
    const BcObjectProjectSPtr project = projectWithHotspots(QStringLiteral("<hotspot>") + xml + QStringLiteral("</hotspot>"));
    // A failed check returns from the function, so the size is tested before first() is called on
    // a list that might be empty.
    QCOMPARE(project->elements.size(), 1);
    const auto hotspot = std::dynamic_pointer_cast<BcObjectElementHotspot>(project->elements.first());
    QVERIFY(hotspot);
    QCOMPARE(hotspot->linkType, linkType);
    QCOMPARE(hotspot->linkSubtype, linkSubtype);
}

void TestObjectElements::storedForm()
{
    const BcObjectProjectSPtr project = ProjectTest::templateProject();
    auto poly = std::make_shared<BcObjectElementPolyHotspot>();
    poly->id = QStringLiteral("Poly01");
    poly->title = QStringLiteral("Handle");
    poly->addCustomPropertyValue(QStringLiteral("speed"), QStringLiteral("3"));
    // The new entry is passed straight on to have its centres computed. The triangle gives 15 / 3
    // = 5 and 8 / 3 = 2 after truncation, the single point gives (1, 2).
    poly->updateCentres(poly->addPolygonEntry(1, 0, 0, {QPolygon({{0, 0}, {10, 0}, {5, 8}}), QPolygon({{1, 2}})}));
    auto point = std::make_shared<BcObjectElementPointHotspot>();
    point->id = QStringLiteral("Point01");
    point->linkType = 2;
    point->addPosition(0, 0, 0, 10, 20);
    point->vector[0] = 0.5f;
    // The list is replaced as a whole and its order is the order of writing: polygon first, then
    // point.
    project->elements = {poly, point};
    // The comparison is on the written text, so a renamed tag, a changed order or a different
    // number format shows up here even if reading it back would still work.
    TURNSCOPE_COMPARE_GOLDEN(hotspotsElementText(*project).toUtf8(), TestSupport::dataPath("elements/hotspots.golden"));
}

void TestObjectElements::roundTrip()
{
    // The input mixes a type that is not loaded, an entry with an empty polygon, a colour with
    // alpha and a mask, so one load covers them all.
    const BcObjectProjectSPtr project = projectWithHotspots(
        QStringLiteral("<hotspot><type>area</type><id>Old</id></hotspot>"
                       "<hotspot><type>poly</type><id>Poly01</id><reuserow>1</reuserow>"
                       "<polyitem><column>2</column><row>0</row><state>0</state>"
                       "<polygons>(0,0)(4,0)(4,4)</polygons><polygons>(9,9)(12,9)</polygons><polygons/></polyitem>"
                       "<backgroundcolor>#ff0000,10</backgroundcolor><usedefaultcolor>0</usedefaultcolor></hotspot>"),
        QStringLiteral("<maskpoly><id>Mask01</id><column>1</column><reusestate>1</reusestate>"
                       "<polygon>(1,1)(5,1)(5,5)</polygon></maskpoly>"));
    QCOMPARE(project->elements.size(), 2); // the area hotspot is not loaded
    const auto poly = std::dynamic_pointer_cast<BcObjectElementPolyHotspot>(project->elements.at(0));
    QVERIFY(poly);
    QVERIFY(poly->reuseRow);
    QVERIFY(!poly->useDefaultColor);
    // The number after the comma is the alpha from 0 to 255, not a percentage.
    QCOMPARE(poly->backgroundColor, QColor(255, 0, 0, 10));
    QCOMPARE(poly->entries.size(), size_t(1));
    // The empty polygons element counts as a polygon without points, so there are three. Dropping
    // it would shift the indexes of any polygons after it.
    QCOMPARE(poly->entries.front()->polygons.size(), 3);
    QCOMPARE(poly->entries.front()->polygons.at(1), QPolygon({{9, 9}, {12, 9}}));
    // The corners (0,0), (4,0) and (4,4) give 8 / 3 = 2 and 4 / 3 = 1. The centres are worked out
    // on loading, as the XML holds none.
    QCOMPARE(poly->entries.front()->centres.at(0), QPoint(2, 1));
    // Masks come after the hotspots in the shared list, so the mask has index 1.
    const auto mask = std::dynamic_pointer_cast<BcObjectElementMaskPoly>(project->elements.at(1));
    QVERIFY(mask);
    QCOMPARE(mask->polygon.size(), 3);
    QVERIFY(mask->reuseState);

    // Writing and reading again gives the same elements.
    const QString once = project->documentText();
    project->setDocumentText(once);
    QCOMPARE(project->documentText(), once);
}

void TestObjectElements::copiesAndAssign()
{
    BcObjectElementPolyHotspot original;
    original.addCustomPropertyValue(QStringLiteral("a"), QStringLiteral("1"));
    original.addPolygonEntry(0, 0, 0, {QPolygon({{1, 1}})});
    original.addPolygonEntry(1, 0, 0, {QPolygon({{2, 2}})});
    // clone() returns a pointer to a base type. The static cast is valid because the original is a
    // polygon hotspot.
    const auto copy = std::static_pointer_cast<BcObjectElementPolyHotspot>(original.clone());
    // The two columns of one row forbid column reuse, and the copy must carry that over along with
    // the entries.
    QVERIFY(!copy->reuseColumnAllowed);
    // Entries and property values are held through pointers, so copying the pointers alone would
    // let these changes reach the original.
    copy->entries.front()->polygons.first().translate(5, 5);
    copy->customPropertyValues.first()->second = QStringLiteral("changed");
    QCOMPARE(original.entries.front()->polygons.first(), QPolygon({{1, 1}}));
    QCOMPARE(original.customPropertyValues.first()->second, QStringLiteral("1"));

    BcObjectElementPolyHotspot other;
    other.addCustomPropertyValue(QStringLiteral("b"), QStringLiteral("2"));
    // Assigning replaces the old contents and does not merge: both entries and property a are
    // gone. With no entries left, column reuse is allowed again.
    original.assign(other);
    QCOMPARE(original.entries.size(), size_t(0));
    QCOMPARE(original.customPropertyValueIndex(QStringLiteral("b")), 0);
    QCOMPARE(original.customPropertyValueIndex(QStringLiteral("a")), -1);
    // This compares pointers, not values: the target must own a property object of its own.
    QVERIFY(original.customPropertyValues.first() != other.customPropertyValues.first());
    QVERIFY(original.reuseColumnAllowed);

    BcObjectElementPointHotspot point;
    point.addPosition(0, 0, 0, 1, 1);
    point.addPosition(1, 0, 0, 1, 1);
    // The copy constructor follows the same rules as clone(): positions are duplicated and the
    // permission is kept, so changing x in the copy leaves the original at 1.
    BcObjectElementPointHotspot pointCopy(point);
    QCOMPARE(pointCopy.positions.size(), size_t(2));
    QVERIFY(!pointCopy.reuseColumnAllowed);
    pointCopy.positions.front()->x = 99;
    QCOMPARE(point.positions.front()->x, 1);

    BcObjectElementMaskPoly mask;
    mask.id = QStringLiteral("Mask01");
    mask.polygon = QPolygon({{1, 2}});
    BcObjectElementMaskPoly maskCopy;
    maskCopy.assign(mask);
    QCOMPARE(maskCopy.id, mask.id);
    QCOMPARE(maskCopy.polygon, mask.polygon);
}

TURNSCOPE_TEST(TestObjectElements);
#include "tst_objectelements.moc"
