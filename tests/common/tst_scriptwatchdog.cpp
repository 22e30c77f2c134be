// A watchdog stops runs that outlive their limit, leaves the others alone, and watches
// one run after another on one thread.
#include "common/bcscriptwatchdog.h"
#include "testsupport/testsupport.h"

#include <QtTest>

#include <atomic>

class TestScriptWatchdog : public QObject
{
    Q_OBJECT

private slots:
    void aRunPastItsLimitIsInterrupted();
    void aRunEndedInTimeIsNeverInterrupted();
    void reArmedAfterFiringItWatchesTheNextRun();
};

void TestScriptWatchdog::aRunPastItsLimitIsInterrupted()
{
    std::atomic<int> interrupts{0};
    BcScriptWatchdog watchdog(1, [&interrupts] { ++interrupts; });
    QTRY_VERIFY_WITH_TIMEOUT(watchdog.fired(), 10000);
    watchdog.finish();
    QCOMPARE(interrupts.load(), 1);
}

void TestScriptWatchdog::aRunEndedInTimeIsNeverInterrupted()
{
    std::atomic<int> interrupts{0};
    {
        BcScriptWatchdog watchdog([&interrupts] { ++interrupts; });
        watchdog.arm(600000);
        QVERIFY(!watchdog.disarm());
        // Disarmed, the watchdog waits for the next arm and never fires on its own.
        QVERIFY(!watchdog.fired());
    }
    QCOMPARE(interrupts.load(), 0);
}

void TestScriptWatchdog::reArmedAfterFiringItWatchesTheNextRun()
{
    std::atomic<int> interrupts{0};
    BcScriptWatchdog watchdog([&interrupts] { ++interrupts; });
    watchdog.arm(1);
    QTRY_VERIFY_WITH_TIMEOUT(watchdog.fired(), 10000);
    QVERIFY(watchdog.disarm());

    // A new run starts with a clean slate, and a run that ends in time stays unharmed.
    watchdog.arm(600000);
    QVERIFY(!watchdog.fired());
    QVERIFY(!watchdog.disarm());
    QCOMPARE(interrupts.load(), 1);

    watchdog.arm(1);
    QTRY_VERIFY_WITH_TIMEOUT(watchdog.fired(), 10000);
    QVERIFY(watchdog.disarm());
    QCOMPARE(interrupts.load(), 2);
}

TURNSCOPE_TEST(TestScriptWatchdog);
#include "tst_scriptwatchdog.moc"
