/*
 * Checks the conversion between a polygon and its text form, "(x,y)" groups written one after
 * another. Reading skips whatever is not a complete group, and writing gives the strict form that
 * reads back to the same points.
 */
#include "config/bcpolygontext.h"
#include "testsupport/testsupport.h"

#include <QtTest>

class TestPolygonText : public QObject
{
    Q_OBJECT
private slots:
    void reads_data();
    void reads();
    void roundTrip_data();
    void roundTrip();
};

void TestPolygonText::reads_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QPolygon>("polygon");

    QTest::newRow("triangle") << "(0,0)(10,0)(5,8)" << QPolygon({QPoint(0, 0), QPoint(10, 0), QPoint(5, 8)});
    QTest::newRow("negative points keep their sign")
        << "(-20,-15)(3,-4)" << QPolygon({QPoint(-20, -15), QPoint(3, -4)});
    QTest::newRow("text between groups is ignored")
        << " x(1,2) ; (3,4)y" << QPolygon({QPoint(1, 2), QPoint(3, 4)});
    QTest::newRow("empty text") << "" << QPolygon();
    QTest::newRow("no group") << "1,2 3,4" << QPolygon();
    // A malformed group is dropped alone and reading goes on behind it: "(1, 2)" is lost to its
    // blank, while "(3,4)" still becomes a point. Text in the wrong form thus shortens the polygon
    // instead of emptying it.
    QTest::newRow("blanks inside a group break it") << "(1, 2)(3,4)" << QPolygon({QPoint(3, 4)});
    QTest::newRow("lone minus sign is no number") << "(-,2)(5,6)" << QPolygon({QPoint(5, 6)});
}

void TestPolygonText::reads()
{
    QFETCH(QString, text);
    QFETCH(QPolygon, polygon);
    QPolygon read;
    polygonFromString(text, read);
    QCOMPARE(read, polygon);
}

void TestPolygonText::roundTrip_data()
{
    QTest::addColumn<QPolygon>("polygon");
    QTest::addColumn<QString>("text");

    QTest::newRow("mask polygon") << QPolygon({QPoint(10, 20), QPoint(30, 40), QPoint(50, 60)})
                                  << "(10,20)(30,40)(50,60)";
    QTest::newRow("negative points survive a reload")
        << QPolygon({QPoint(-5, 0), QPoint(0, -7), QPoint(-100000, -1)}) << "(-5,0)(0,-7)(-100000,-1)";
    QTest::newRow("empty polygon") << QPolygon() << "";
}

void TestPolygonText::roundTrip()
{
    QFETCH(QPolygon, polygon);
    QFETCH(QString, text);
    // The exact text is compared as well as the points, so a change of separators or added blanks
    // fails even if it could still be read.
    QCOMPARE(polygonToString(polygon), text);
    QPolygon back;
    polygonFromString(text, back);
    QCOMPARE(back, polygon);
}

TURNSCOPE_TEST(TestPolygonText);
#include "tst_polygontext.moc"
