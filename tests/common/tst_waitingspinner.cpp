/*
 * Checks a spinner widget through its public getters: the size and timer interval it derives from
 * its settings, the limits on a stored value, the fade of its trail and its effect on a parent
 * widget. Each test builds its own spinner, so no state passes from one to the next. The rows of a
 * _data slot feed the test slot of the same name, one run per row.
 */
#include "common/waitingspinnerwidget.h"
#include "testsupport/testsupport.h"
#include "widgettestsupport.h"

#include <QtTest>

class TestWaitingSpinner : public QObject
{
    Q_OBJECT

private slots:
    void startsHiddenWithTheDefaults()
    {
        WaitingSpinnerWidget spinner(nullptr, true, true);
        QVERIFY(spinner.isHidden());
        QCOMPARE(spinner.size(), QSize(40, 40));
        QCOMPARE(spinner.timerInterval(), 31);
    }

    void intervalFollowsLinesAndSpeed()
    {
        WaitingSpinnerWidget spinner(nullptr, true, true);
        spinner.setNumberOfLines(12);
        spinner.setRevolutionsPerSecond(1);
        // Twelve lines at one turn per second leave 1000 / 12 = 83.3 ms per step, cut to whole
        // milliseconds.
        QCOMPARE(spinner.timerInterval(), 83);
        spinner.setInnerRadius(5);
        spinner.setLineLength(20);
        // The side is twice the sum of inner radius and line length: (5 + 20) * 2 = 50.
        QCOMPARE(spinner.size(), QSize(50, 50));
    }

    void roundnessIsClamped_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("stored");
        QTest::newRow("above 100") << 150.0 << 100.0;
        QTest::newRow("below 0") << -5.0 << 0.0;
        QTest::newRow("inside") << 40.0 << 40.0;
    }

    void roundnessIsClamped()
    {
        QFETCH(double, value);
        QFETCH(double, stored);
        WaitingSpinnerWidget spinner(nullptr, true, true);
        spinner.setRoundness(value);
        QCOMPARE(spinner.roundness(), stored);
    }

    void trailFades_data()
    {
        QTest::addColumn<int>("distance");
        QTest::addColumn<double>("alpha");
        QTest::newRow("leading bar") << 0 << 1.0;
        // Each step back takes (1.0 - 0.0314159) / 17, about 0.057, off the alpha: distance 1
        // gives 0.943, distance 16 gives 0.088, and distance 17 lands on the floor of 0.0314159.
        QTest::newRow("first of the trail") << 1 << 1.0 - (1.0 - 0.0314159) / 17;
        QTest::newRow("last of the trail") << 16 << 1.0 - 16 * (1.0 - 0.0314159) / 17;
        QTest::newRow("beyond the trail") << 17 << 0.0314159;
    }

    void trailFades()
    {
        QFETCH(int, distance);
        QFETCH(double, alpha);
        WaitingSpinnerWidget spinner(nullptr, true, true);
        // The tolerance allows for rounding of the alpha in QColor but stays far below the 0.057
        // between neighbouring steps.
        QVERIFY(qAbs(spinner.lineColor(distance).alphaF() - alpha) < 0.002);
    }

    void startAndStopWithParent()
    {
        QWidget parent;
        parent.resize(200, 100);
        auto *spinner = new WaitingSpinnerWidget(&parent, true, true);
        parent.show();
        spinner->start();
        QVERIFY(spinner->isSpinning());
        QVERIFY(spinner->isVisible());
        QVERIFY(!parent.isEnabled());
        // Centred on the parent: (200 - 40) / 2 = 80 and (100 - 40) / 2 = 30.
        QCOMPARE(spinner->pos(), QPoint(80, 30));
        QVERIFY(spinner->timerActive());
        QTRY_VERIFY_WITH_TIMEOUT(spinner->currentCounter() > 0, 5000);
        const int counter = spinner->currentCounter();
        spinner->start();
        // No events run between the two reads, so an equal, nonzero counter shows that a second
        // start() does not begin again at 0.
        QCOMPARE(spinner->currentCounter(), counter);
        spinner->stop();
        QVERIFY(parent.isEnabled());
        QVERIFY(spinner->isHidden());
        QCOMPARE(spinner->currentCounter(), 0);
        QVERIFY(!spinner->timerActive());
    }

    void followsTheParentWhenStartedEarly()
    {
        QWidget parent;
        parent.resize(640, 480);
        auto *spinner = new WaitingSpinnerWidget(&parent, true, false);
        spinner->start();
        QCOMPARE(spinner->pos(), QPoint(300, 220));
        // Laid out later, smaller than at the start: the spinner must stay inside.
        parent.resize(300, 80);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        // The resize alone must move the spinner: (300 - 40) / 2 = 130 and (80 - 40) / 2 = 20.
        QCOMPARE(spinner->pos(), QPoint(130, 20));
    }

    void withoutParentIgnoresTheParentRules()
    {
        WaitingSpinnerWidget spinner(nullptr, true, true);
        spinner.start();
        QVERIFY(spinner.isSpinning());
        spinner.stop();
        QVERIFY(!spinner.isSpinning());
    }

    void paintsTheRing()
    {
        // grab() renders the widget without showing it, so the ring is painted here without
        // start().
        WaitingSpinnerWidget spinner(nullptr, false, false);
        QVERIFY(WidgetTestSupport::isNotBlank(spinner.grab().toImage()));
    }
};

TURNSCOPE_TEST(TestWaitingSpinner);
#include "tst_waitingspinner.moc"
