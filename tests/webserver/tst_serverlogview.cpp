// The window's request log keeps the newest lines as rows, whatever the batches.
#include "testsupport/testsupport.h"
#include "webserver/bcserverlogview.h"

#include <QtTest>

class TestServerLogView : public QObject
{
    Q_OBJECT

private slots:
    void keepsTheNewestLinesInOrder_data();
    void keepsTheNewestLinesInOrder();
};

void TestServerLogView::keepsTheNewestLinesInOrder_data()
{
    QTest::addColumn<QList<int>>("batches");
    QTest::newRow("fewer lines than kept") << QList<int>{3, 4};
    QTest::newRow("exactly as many as kept") << QList<int>{50, 50};
    QTest::newRow("batches that push the oldest out") << QList<int>{60, 30, 45, 1};
    QTest::newRow("one batch larger than what is kept") << QList<int>{10, 250};
    QTest::newRow("single lines") << QList<int>(150, 1);
}

void TestServerLogView::keepsTheNewestLinesInOrder()
{
    QFETCH(QList<int>, batches);
    const int kept = 100;
    BcServerLogView view(kept);
    QStringList all;
    for (int size : std::as_const(batches)) {
        QStringList batch;
        for (int i = 0; i < size; ++i)
            batch << QStringLiteral("GET /P/<b>tile%1.jpg").arg(all.size() + i);
        all += batch;
        view.appendLines(batch);
    }
    const QStringList newest = all.mid(std::max<qsizetype>(0, all.size() - kept));
    QCOMPARE(view.lineCount(), int(newest.size()));
    QCOMPARE(view.toPlainText(), newest.join(QLatin1Char('\n')));
    // A line that holds line ends is as many rows.
    view.appendLine(QStringLiteral("first\nsecond"));
    QVERIFY(view.toPlainText().endsWith(QStringLiteral("\nfirst\nsecond")));
    view.clear();
    QCOMPARE(view.lineCount(), 0);
}

TURNSCOPE_TEST(TestServerLogView);
#include "tst_serverlogview.moc"
