/*
 * Checks the rectangle of an image job, whose four bounds are inclusive and where -1 marks a bound
 * as unset. A block starts empty, grows point by point through extend or by a whole block through
 * unite, and answers contains for single points. The tests read the bounds directly after each
 * step, so a bound that moves the wrong way shows up at once.
 */
#include "common/imagejobblock.h"
#include "testsupport/testsupport.h"

#include <QtTest>

class TestImageJobBlock : public QObject
{
    Q_OBJECT

private slots:
    void contains_data()
    {
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("right");
        QTest::addColumn<int>("bottom");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("y");
        QTest::addColumn<bool>("inside");

        QTest::newRow("bottom-right corner is inclusive") << 1 << 2 << 3 << 4 << 3 << 4 << true;
        QTest::newRow("top-left corner is inclusive") << 1 << 2 << 3 << 4 << 1 << 2 << true;
        QTest::newRow("right of the block") << 1 << 2 << 3 << 4 << 4 << 2 << false;
        QTest::newRow("above the block") << 1 << 2 << 3 << 4 << 2 << 1 << false;
        // Comparing bounds alone would accept 5,5 here, since 5 lies within 0 to 10 and within -1
        // to 10. The unset top has to be looked at before the comparison.
        QTest::newRow("any -1 bound empties the block") << 0 << -1 << 10 << 10 << 5 << 5 << false;
        // The point equals all four bounds, so an inclusive comparison without the check for -1
        // would wrongly report it as inside.
        QTest::newRow("empty block holds not even -1,-1") << -1 << -1 << -1 << -1 << -1 << -1 << false;
        QTest::newRow("single point block") << 7 << 7 << 7 << 7 << 7 << 7 << true;
    }

    void contains()
    {
        QFETCH(int, left);
        QFETCH(int, top);
        QFETCH(int, right);
        QFETCH(int, bottom);
        QFETCH(int, x);
        QFETCH(int, y);
        QFETCH(bool, inside);

        ImageJobBlock block;
        makeImageJobBlock(block, left, top, right, bottom);
        QCOMPARE(block.left, left);
        QCOMPARE(block.right, right);
        QCOMPARE(block.top, top);
        QCOMPARE(block.bottom, bottom);
        QCOMPARE(block.contains(x, y), inside);
    }

    void newBlockIsEmpty()
    {
        const ImageJobBlock block;
        QVERIFY(block.isEmpty());
        QCOMPARE(block.left, -1);
        QCOMPARE(block.right, -1);
        QCOMPARE(block.top, -1);
        QCOMPARE(block.bottom, -1);
    }

    void extendGrowsOutwardsOnly()
    {
        ImageJobBlock block;
        // The first point of an empty block sets all four bounds. Taking the minimum with the
        // initial -1 would leave left and top at -1, and the block would stay empty.
        block.extend(5, 7);
        QCOMPARE(block.left, 5);
        QCOMPARE(block.right, 5);
        QCOMPARE(block.top, 7);
        QCOMPARE(block.bottom, 7);

        block.extend(2, 9);
        QCOMPARE(block.left, 2);
        QCOMPARE(block.right, 5);
        QCOMPARE(block.top, 7);
        QCOMPARE(block.bottom, 9);

        // A point already inside changes nothing.
        block.extend(3, 8);
        QCOMPARE(block.left, 2);
        QCOMPARE(block.right, 5);
        QCOMPARE(block.top, 7);
        QCOMPARE(block.bottom, 9);
    }

    void unite()
    {
        ImageJobBlock other;
        makeImageJobBlock(other, 10, 20, 30, 40);

        // An empty block takes over the other's bounds as they are, so its own -1 values must not
        // enter the minimum.
        ImageJobBlock empty;
        empty.unite(other);
        QCOMPARE(empty.left, 10);
        QCOMPARE(empty.top, 20);
        QCOMPARE(empty.right, 30);
        QCOMPARE(empty.bottom, 40);

        // The blocks overlap only partly, so each one supplies two bounds: left 10 and bottom 40
        // come from the other, top 5 and right 50 stay.
        ImageJobBlock block;
        makeImageJobBlock(block, 15, 5, 50, 25);
        block.unite(other);
        QCOMPARE(block.left, 10);
        QCOMPARE(block.top, 5);
        QCOMPARE(block.right, 50);
        QCOMPARE(block.bottom, 40);
    }
};

TURNSCOPE_TEST(TestImageJobBlock);
#include "tst_imagejobblock.moc"
