// The output limit of a server, on a clock the test moves by hand.
#include "testsupport/testsupport.h"
#include "webserver/bcspeedlimiter.h"

#include <QtTest>

// Checks how many bytes a BcSpeedLimiter grants for the time that has passed. The clock is a
// lambda over a local variable, so a test moves that variable and asks again without waiting.
class TestSpeedLimiter : public QObject
{
    Q_OBJECT

private slots:
    void grants_data();
    void grants();
    void aWholeGrantMovesTheStampByItsShare();
};

void TestSpeedLimiter::grants_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<qint64>("elapsed");
    QTest::addColumn<qint64>("wanted");
    QTest::addColumn<qint64>("granted");
    QTest::newRow("no limit grants everything") << 0 << qint64(0) << qint64(5000000) << qint64(5000000);
    QTest::newRow("no time passed grants nothing") << 10 << qint64(0) << qint64(100) << qint64(0);
    // A limit of 10 is 10,000 bytes a second, so 250 ms allow 10,000 * 250 / 1000 = 2500 bytes of
    // the 100,000 wanted.
    QTest::newRow("part of a second grants its share") << 10 << qint64(250) << qint64(100000) << qint64(2500);
    QTest::newRow("enough time grants the whole") << 10 << qint64(500) << qint64(1000) << qint64(1000);
    // Sixty seconds would come to 600,000 bytes; the 10,000 expected are one second's worth, so
    // idle time does not pile up into a burst.
    QTest::newRow("a long pause counts as one second") << 10 << qint64(60000) << qint64(100000) << qint64(10000);
}

void TestSpeedLimiter::grants()
{
    QFETCH(int, limit);
    QFETCH(qint64, elapsed);
    QFETCH(qint64, wanted);
    QFETCH(qint64, granted);
    qint64 now = 1000000;
    BcSpeedLimiter limiter([&now] { return now; });
    limiter.setLimit(limit);
    limiter.grantBytes(0);   // sets the stamp
    now += elapsed;
    QCOMPARE(limiter.grantBytes(wanted), granted);
}

void TestSpeedLimiter::aWholeGrantMovesTheStampByItsShare()
{
    qint64 now = 0;
    BcSpeedLimiter limiter([&now] { return now; });
    limiter.setLimit(10);   // 10,000 bytes a second
    QCOMPARE(limiter.grantBytes(1), qint64(0));
    now = 1000;
    // 2000 bytes take 200 ms of the second that passed: 800 ms of allowance remain.
    QCOMPARE(limiter.grantBytes(2000), qint64(2000));
    // Had the grant before moved the stamp up to now, nothing would be left to grant here.
    QCOMPARE(limiter.grantBytes(100000), qint64(8000));
}

TURNSCOPE_TEST(TestSpeedLimiter);
#include "tst_speedlimiter.moc"
