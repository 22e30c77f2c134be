// The rounding rule of the editor view.
#include "viewer/bcviewertypes.h"

#include "testsupport/testsupport.h"

#include <QtTest>

// Checks roundToInt() with values on and near a half, on both sides of zero.
class TestViewerTypes : public QObject
{
    Q_OBJECT

private slots:
    void roundsHalfAwayFromZero_data();
    void roundsHalfAwayFromZero();
};

void TestViewerTypes::roundsHalfAwayFromZero_data()
{
    QTest::addColumn<float>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("a positive half goes up") << 0.5f << 1;
    QTest::newRow("a negative half goes down") << -0.5f << -1;
    QTest::newRow("just below a half goes to zero") << 1.49f << 1;
    // Rounding to even would give -2 here, and so would adding 0.5 and cutting off the fraction,
    // so this row rules out both.
    QTest::newRow("a negative half is not rounded to even") << -2.5f << -3;
}

void TestViewerTypes::roundsHalfAwayFromZero()
{
    QFETCH(float, value);
    QFETCH(int, expected);
    QCOMPARE(roundToInt(value), expected);
}

TURNSCOPE_TEST(TestViewerTypes);
#include "tst_viewertypes.moc"
