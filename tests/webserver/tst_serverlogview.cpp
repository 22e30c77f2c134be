// The window's request log keeps the newest lines as rows, whatever the batches.
#include "testsupport/testsupport.h"
#include "webserver/bcserverlogview.h"

#include <QRandomGenerator>
#include <QtTest>

class TestServerLogView : public QObject
{
    Q_OBJECT

private slots:
    void keepsTheNewestLinesInOrder_data();
    void keepsTheNewestLinesInOrder();
    void linesInPartsShowAsTheWholeLines();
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

// The request log hands its lines over in the two parts they were logged in; whatever the
// parts (empty, holding line ends, together longer than a line is kept), the rows are
// those of the whole lines, cut and split as whole lines are.
void TestServerLogView::linesInPartsShowAsTheWholeLines()
{
    const int kept = 40;
    QRandomGenerator random(20261217);
    const auto text = [&](int length) {
        QString made;
        for (int i = 0; i < length; ++i) {
            const quint32 pick = random.bounded(60);
            made += pick == 0 ? QChar(QLatin1Char('\n')) : pick == 1 ? QChar(0x00e9) : QChar(QLatin1Char(char('a' + pick % 26)));
        }
        return made;
    };
    for (int round = 0; round < 200; ++round) {
        BcServerLogView inParts(kept);
        BcServerLogView whole(kept);
        for (int batch = int(random.bounded(1, 4)); batch > 0; --batch) {
            BcHttpRequestLog::Lines lines;
            QStringList joined;
            for (int count = int(random.bounded(0, 2 * kept)); count > 0; --count) {
                const int length = random.bounded(8) == 0 ? int(random.bounded(900, 2200)) : int(random.bounded(0, 80));
                const QString line = text(length);
                const int split = int(random.bounded(length + 1));
                lines.emplace_back(line.left(split), line.mid(split));
                joined << line;
            }
            inParts.appendLines(lines);
            whole.appendLines(joined);
        }
        QCOMPARE(inParts.lineCount(), whole.lineCount());
        QCOMPARE(inParts.toPlainText(), whole.toPlainText());
    }
}

TURNSCOPE_TEST(TestServerLogView);
#include "tst_serverlogview.moc"
