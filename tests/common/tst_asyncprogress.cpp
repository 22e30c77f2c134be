#include "common/bcasyncprogress.h"
#include "common/bcasyncprogresssync.h"
#include "testsupport/testsupport.h"

#include <QtTest>

class TestAsyncProgress : public QObject
{
    Q_OBJECT

private slots:
    void finishesOnce_data()
    {
        QTest::addColumn<QList<bool>>("calls");
        QTest::addColumn<bool>("success");
        QTest::newRow("success then failure") << QList<bool>{true, false} << true;
        QTest::newRow("failure then success") << QList<bool>{false, true} << false;
        QTest::newRow("success three times") << QList<bool>{true, true, true} << true;
    }

    void finishesOnce()
    {
        QFETCH(QList<bool>, calls);
        QFETCH(bool, success);

        BcAsyncProgressSPtr progress(new BcAsyncProgress);
        QList<bool> finishedFlagSeenBefore;
        QList<bool> finishedFlagSeenAfter;
        connect(progress.data(), &BcAsyncProgress::beforeFinished, this,
                [&] { finishedFlagSeenBefore << progress->isFinished; });
        connect(progress.data(), &BcAsyncProgress::finished, this,
                [&] { finishedFlagSeenAfter << progress->isFinished; });
        QSignalSpy before(progress.data(), &BcAsyncProgress::beforeFinished);
        QSignalSpy after(progress.data(), &BcAsyncProgress::finished);

        for (bool call : calls)
            progress->finish(call);

        QCOMPARE(before.count(), 1);
        QCOMPARE(after.count(), 1);
        QCOMPARE(before.at(0).at(0).toBool(), success);
        QCOMPARE(after.at(0).at(0).toBool(), success);
        QCOMPARE(progress->success, success);
        QCOMPARE(finishedFlagSeenBefore, QList<bool>{false});
        QCOMPARE(finishedFlagSeenAfter, QList<bool>{true});

        // A finished object reports nothing more when it goes.
        progress.reset();
        QCOMPARE(after.count(), 1);
    }

    void destroyedUnfinishedReportsFailure()
    {
        BcAsyncProgressSPtr progress(new BcAsyncProgress);
        QList<bool> received;
        connect(progress.data(), &BcAsyncProgress::beforeFinished, this,
                [&](bool ok) { received << ok; });
        connect(progress.data(), &BcAsyncProgress::finished, this, [&](bool ok) { received << ok; });
        QTest::ignoreMessage(QtDebugMsg, "NO FINISHED SUBMITTED!!!!");
        progress.reset();
        QCOMPARE(received, (QList<bool>{false, false}));
    }

    void signalsOnlyChanges()
    {
        BcAsyncProgressSPtr progress(new BcAsyncProgress);
        QSignalSpy values(progress.data(), &BcAsyncProgress::progress);
        QSignalSpy labels(progress.data(), &BcAsyncProgress::labelChanged);

        progress->setValue(0);
        progress->setLabel(QString());
        QCOMPARE(values.count(), 0);
        QCOMPARE(labels.count(), 0);

        // The maximum emits nothing itself; the next value carries it.
        progress->setMaximum(7);
        QCOMPARE(values.count(), 0);
        progress->setValue(3);
        progress->setValue(3);
        QCOMPARE(values.count(), 1);
        QCOMPARE(values.at(0), (QList<QVariant>{3, 7}));

        progress->setLabel(QStringLiteral("Uploading"));
        progress->setLabel(QStringLiteral("Uploading"));
        QCOMPARE(labels.count(), 1);
        QCOMPARE(labels.at(0).at(0).toString(), QStringLiteral("Uploading"));

        // Still signals after the end.
        progress->finish(true);
        progress->increment();
        QCOMPARE(values.count(), 2);
    }

    void cancelIsStickyAndIndependentOfFinish()
    {
        BcAsyncProgressSPtr progress(new BcAsyncProgress);
        progress->setCanceled(true);
        progress->start();
        QVERIFY(progress->isCanceled());
        progress->finish(false);
        QVERIFY(progress->isCanceled());
        QVERIFY(!progress->success);
    }

    void json_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("isNull");
        QTest::newRow("empty") << QByteArray() << true;
        QTest::newRow("not JSON") << QByteArray("<html>") << true;
        QTest::newRow("object") << QByteArray("{\"id\":3}") << false;
    }

    void json()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, isNull);
        BcAsyncProgressSPtr progress(new BcAsyncProgress);
        progress->data = bytes;
        progress->result = QString::fromUtf8(bytes);
        QCOMPARE(progress->dataJson().isNull(), isNull);
        QCOMPARE(progress->resultJson().isNull(), isNull);
        progress->finish(true);
    }

    void disconnectAllDevOnlyOnce()
    {
        BcAsyncProgressSPtr progress(new BcAsyncProgress);
        int early = 0;
        int late = 0;
        connect(progress.data(), &BcAsyncProgress::labelChanged, this, [&] { ++early; });
        progress->disconnectAllDev();
        QVERIFY(progress->disconnected);
        connect(progress.data(), &BcAsyncProgress::labelChanged, this, [&] { ++late; });
        progress->disconnectAllDev();
        progress->setLabel(QStringLiteral("x"));
        QCOMPARE(early, 0);
        QCOMPARE(late, 1);
        progress->finish(true);
    }

    void syncWaitsForAll_data()
    {
        QTest::addColumn<QList<int>>("order");
        QTest::addColumn<QList<bool>>("results"); // by operation index
        QTest::addColumn<bool>("overall");

        QTest::newRow("all succeed") << QList<int>{0, 1, 2} << QList<bool>{true, true, true} << true;
        QTest::newRow("failure ends first") << QList<int>{1, 0, 2} << QList<bool>{true, false, true} << false;
        QTest::newRow("failure ends last") << QList<int>{0, 2, 1} << QList<bool>{true, false, true} << false;
        QTest::newRow("failure by destruction") << QList<int>{2, 1, 0} << QList<bool>{false, true, true} << false;
    }

    void syncWaitsForAll()
    {
        QFETCH(QList<int>, order);
        QFETCH(QList<bool>, results);
        QFETCH(bool, overall);

        BcAsyncProgressSync sync;
        QSignalSpy done(&sync, &BcAsyncProgressSync::finished);
        QList<BcAsyncProgressSPtr> operations;
        for (int i = 0; i < 3; ++i) {
            operations << BcAsyncProgressSPtr(new BcAsyncProgress);
            sync.addProgress(operations.last());
        }
        for (int n = 0; n < order.size(); ++n) {
            QCOMPARE(done.count(), 0);
            const int i = order.at(n);
            if (QTest::currentDataTag() == QByteArray("failure by destruction") && !results.at(i)) {
                QTest::ignoreMessage(QtDebugMsg, "NO FINISHED SUBMITTED!!!!");
                operations[i].reset();
            } else {
                operations[i]->finish(results.at(i));
            }
        }
        QCOMPARE(done.count(), 1);
        QCOMPARE(done.at(0).at(0).toBool(), overall);
        QVERIFY(sync.isDone());
    }

    void syncGivenOnlyNullNeverSignals()
    {
        BcAsyncProgressSync sync;
        QSignalSpy done(&sync, &BcAsyncProgressSync::finished);
        sync.addProgress(BcAsyncProgressSPtr());
        QCOMPARE(done.count(), 0);
        QVERIFY(!sync.isDone());
    }

    void syncSignalsAgainAndRemembersFailure()
    {
        BcAsyncProgressSync sync;
        QSignalSpy done(&sync, &BcAsyncProgressSync::finished);
        BcAsyncProgressSPtr first(new BcAsyncProgress);
        sync.addProgress(first);
        first->finish(false);
        BcAsyncProgressSPtr second(new BcAsyncProgress);
        sync.addProgress(second);
        second->finish(true);
        QCOMPARE(done.count(), 2);
        QCOMPARE(done.at(1).at(0).toBool(), false);
    }

    void receiverMayAddFromFinished()
    {
        // With the lock held during the signal this would deadlock.
        BcAsyncProgressSync sync;
        BcAsyncProgressSPtr first(new BcAsyncProgress);
        BcAsyncProgressSPtr followUp(new BcAsyncProgress);
        int rounds = 0;
        connect(&sync, &BcAsyncProgressSync::finished, this, [&] {
            if (++rounds == 1)
                sync.addProgress(followUp);
        });
        sync.addProgress(first);
        first->finish(true);
        QCOMPARE(rounds, 1);
        QVERIFY(!followUp->isFinished);
        followUp->finish(true);
        QCOMPARE(rounds, 2);
        QVERIFY(sync.isSuccess());
    }

    void syncFollowsOperationsFinishedOnAWorkerThread()
    {
        BcAsyncProgressSync sync;
        QSignalSpy done(&sync, &BcAsyncProgressSync::finished);
        BcAsyncProgressSPtr operation(new BcAsyncProgress);
        sync.addProgress(operation);
        QThread *worker = QThread::create([operation] { operation->finish(true); });
        worker->start();
        QVERIFY(worker->wait(5000));
        delete worker;
        // The signal crossed threads queued; it arrives with the event loop.
        QVERIFY(done.wait(5000) || done.count() == 1);
        QCOMPARE(done.count(), 1);
        QCOMPARE(done.at(0).at(0).toBool(), true);
    }
};

TURNSCOPE_TEST(TestAsyncProgress);
#include "tst_asyncprogress.moc"
