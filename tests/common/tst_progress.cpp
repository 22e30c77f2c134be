/*
 * Checks the plain progress object: its defaults, the arithmetic that turns value and step into an
 * overall fraction, copying from a sub-progress, logging, and what survives a stop and restart. A
 * recording subclass notes which virtual setters are called and then passes each call to the base
 * class, so tests can compare both the calls and the resulting state. That matters because
 * increment() and trackSubProgress() have to go through the setters for an override to notice the
 * change.
 */
#include "common/bcprogress.h"
#include "testsupport/testsupport.h"

#include <QtTest>

namespace {

// Records which setters a caller reached through the virtual interface.
class RecordingProgress : public BcProgress
{
public:
    // Setter names in call order. Tests that prepare the object through the same setters clear
    // this list before the call they want to observe.
    QStringList calls;

    void setMaximum(int maximum) override
    {
        calls << QStringLiteral("setMaximum");
        // The qualified call runs the base version directly. Without it the value would not be
        // stored, and an unqualified call would recurse without end.
        BcProgress::setMaximum(maximum);
    }
    void setValue(int value) override
    {
        calls << QStringLiteral("setValue");
        BcProgress::setValue(value);
    }
    void setLabel(const QString &label) override
    {
        calls << QStringLiteral("setLabel");
        BcProgress::setLabel(label);
    }
    void setSteps(int steps) override
    {
        calls << QStringLiteral("setSteps");
        BcProgress::setSteps(steps);
    }
    void setStep(int step) override
    {
        calls << QStringLiteral("setStep");
        BcProgress::setStep(step);
    }
};

} // namespace

class TestProgress : public QObject
{
    Q_OBJECT

private slots:
    void newProgressStartsAtDefaults()
    {
        // A fresh object is also the baseline of the trackSubProgress test, whose first row
        // repeats these defaults: 100, 0, no label, 1 and 0.
        const BcProgress progress;
        QCOMPARE(progress.maximum(), 100);
        QCOMPARE(progress.value(), 0);
        QCOMPARE(progress.steps(), 1);
        QCOMPARE(progress.step(), 0);
        QVERIFY(!progress.isCanceled());
        QVERIFY(!progress.isRunning());
        QVERIFY(progress.processEvents());
        QVERIFY(progress.label().isEmpty());
        QVERIFY(progress.secondaryLabel().isEmpty());
        QVERIFY(progress.messages().isEmpty());
    }

    // At least one step is kept because fraction() divides by the number of steps.
    void setStepsNeverBelowOne_data()
    {
        QTest::addColumn<int>("given");
        QTest::addColumn<int>("stored");
        QTest::newRow("zero becomes one") << 0 << 1;
        QTest::newRow("negative becomes one") << -3 << 1;
        QTest::newRow("positive is kept") << 5 << 5;
    }

    void setStepsNeverBelowOne()
    {
        QFETCH(int, given);
        QFETCH(int, stored);
        BcProgress progress;
        progress.setSteps(given);
        QCOMPARE(progress.steps(), stored);
    }

    // The expected result is (step + value / maximum) / steps, with step counted from 0. In the
    // first row that is (1 + 50 / 100) / 4 = 0.375.
    void fraction_data()
    {
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("steps");
        QTest::addColumn<double>("fraction");
        QTest::newRow("half of the second of four steps") << 100 << 50 << 1 << 4 << 0.375;
        // A maximum of 0 is replaced by 1 in the division, so 7 / 1 gives 7.0, the same as the
        // next row. Results above 1 are returned as they are.
        QTest::newRow("maximum 0 counts as 1") << 0 << 7 << 0 << 1 << 7.0;
        QTest::newRow("maximum 1") << 1 << 7 << 0 << 1 << 7.0;
        QTest::newRow("value beyond maximum is not clamped") << 10 << 20 << 0 << 1 << 2.0;
        // setSteps(0) stores 1, so the result is (0 + 100 / 100) / 1 = 1.0.
        QTest::newRow("zero steps read as one") << 100 << 100 << 0 << 0 << 1.0;
    }

    void fraction()
    {
        QFETCH(int, maximum);
        QFETCH(int, value);
        QFETCH(int, step);
        QFETCH(int, steps);
        QFETCH(double, fraction);
        BcProgress progress;
        progress.setMaximum(maximum);
        progress.setValue(value);
        progress.setStep(step);
        progress.setSteps(steps);
        QCOMPARE(progress.fraction(), fraction);
    }

    void incrementGoesThroughTheOverride()
    {
        RecordingProgress progress;
        progress.setValue(41);
        // Drops the entry made by setValue(41), so that the single setValue left in the list must
        // come from increment().
        progress.calls.clear();
        progress.increment();
        QCOMPARE(progress.value(), 42);
        QCOMPARE(progress.calls, QStringList{QStringLiteral("setValue")});
    }

    void trackSubProgressSetsOnlyWhatDiffers_data()
    {
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("steps");
        QTest::addColumn<int>("step");
        QTest::addColumn<QStringList>("calls");

        QTest::newRow("same state calls nothing") << 100 << 0 << QString() << 1 << 0 << QStringList();
        QTest::newRow("only the label differs")
            << 100 << 0 << QStringLiteral("Loading") << 1 << 0 << QStringList{QStringLiteral("setLabel")};
        // The expected list also fixes the order of the calls: maximum comes before value, and the
        // step count before the step.
        QTest::newRow("everything differs, in order")
            << 50 << 3 << QStringLiteral("Saving") << 4 << 2
            << QStringList{QStringLiteral("setMaximum"), QStringLiteral("setValue"), QStringLiteral("setLabel"),
                           QStringLiteral("setSteps"), QStringLiteral("setStep")};
    }

    void trackSubProgressSetsOnlyWhatDiffers()
    {
        QFETCH(int, maximum);
        QFETCH(int, value);
        QFETCH(QString, label);
        QFETCH(int, steps);
        QFETCH(int, step);
        QFETCH(QStringList, calls);

        BcProgressSPtr other(new BcProgress);
        other->setMaximum(maximum);
        other->setValue(value);
        other->setLabel(label);
        other->setSteps(steps);
        other->setStep(step);
        // The cancel flag and the secondary label are set on the source to show that they stay
        // behind: the tracking object must still have its own defaults afterwards.
        other->setCanceled(true);
        other->setSecondaryLabel(QStringLiteral("not copied"));

        RecordingProgress progress;
        progress.trackSubProgress(other);
        // Calls are compared first, then the state. A setter called for an unchanged property
        // would show up here even though the final values were right.
        QCOMPARE(progress.calls, calls);
        QCOMPARE(progress.maximum(), maximum);
        QCOMPARE(progress.value(), value);
        QCOMPARE(progress.label(), label);
        QCOMPARE(progress.steps(), steps);
        QCOMPARE(progress.step(), step);
        QVERIFY(!progress.isCanceled());
        QVERIFY(progress.secondaryLabel().isEmpty());
    }

    void logMessageKeepsTheLastMessage()
    {
        BcProgress progress;
        // ignoreMessage() has to come before the message it expects. It keeps the text out of the
        // test log and also fails the test if the debug message is never printed.
        QTest::ignoreMessage(QtDebugMsg, "A");
        progress.logMessage(QStringLiteral("A"));
        QTest::ignoreMessage(QtDebugMsg, "B");
        progress.logMessage(QStringLiteral("B"));
        // messages() holds just the latest text: B has replaced A instead of being appended to it.
        QCOMPARE(progress.messages(), QStringLiteral("B"));
    }

    void plainProgressHasNoNestedProgress()
    {
        BcProgress progress;
        QVERIFY(progress.asyncProgress().isNull());
    }

    // A restart resets nothing. The value of 30 and both labels survive, and so does the cancel
    // flag, which neither stop() nor start() clears, so a caller reusing the object has to call
    // setCanceled(false) itself.
    void stopAndStartKeepStateAndStickyCancel()
    {
        BcProgress progress;
        progress.setLabel(QStringLiteral("Export"));
        progress.setSecondaryLabel(QStringLiteral("Project"));
        progress.start();
        progress.setValue(30);
        progress.setCanceled(true);
        progress.stop();
        QVERIFY(!progress.isRunning());
        progress.start();
        QVERIFY(progress.isRunning());
        QCOMPARE(progress.value(), 30);
        QCOMPARE(progress.label(), QStringLiteral("Export"));
        QCOMPARE(progress.secondaryLabel(), QStringLiteral("Project"));
        QVERIFY(progress.isCanceled());
        progress.setCanceled(false);
        QVERIFY(!progress.isCanceled());
    }
};

// The moc include below is needed because the Q_OBJECT class is declared in a .cpp file, and it
// must come after the class definition.
TURNSCOPE_TEST(TestProgress);
#include "tst_progress.moc"
