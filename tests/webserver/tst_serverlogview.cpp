// The window's request log keeps the newest lines as rows, whatever the batches.
#include "testsupport/testsupport.h"
#include "webserver/bcserverlogview.h"

#include <QListView>
#include <QRandomGenerator>
#include <QScreen>
#include <QScrollBar>
#include <QStringListModel>
#include <QtTest>

class TestServerLogView : public QObject
{
    Q_OBJECT

private slots:
    void keepsTheNewestLinesInOrder_data();
    void keepsTheNewestLinesInOrder();
    void linesInPartsShowAsTheWholeLines();
    void rowsLookAsAListViewPaintsThem_data();
    void rowsLookAsAListViewPaintsThem();
    void aFullLogShowsEachBatchAsAFreshOne_data();
    void aFullLogShowsEachBatchAsAFreshOne();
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

void TestServerLogView::rowsLookAsAListViewPaintsThem_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("selected");
    const QString request = QStringLiteral("127.0.0.1:40312 - GET /K3f9a/tiles/c12_l0_0_3.jpg --> /home/user/objects/mug/output/tiles/c12_l0_0_3.jpg");
    QTest::newRow("a request line") << request << false;
    QTest::newRow("a request line, selected") << request << true;
    QTest::newRow("a line wider than the view") << request + request << false;
    QTest::newRow("spaces and signs") << QStringLiteral("  {[(<~!@#$%^&*_+=|;:'\",.?/>)]}  ") << false;
    QTest::newRow("a line that is not ASCII") << QStringLiteral("GET /r\u00e9sum\u00e9/\u30bf\u30a4\u30eb.jpg not found") << false;
    QTest::newRow("an empty line") << QString() << true;
}

// However the view paints its rows, a row reads as a plain list view shows the same line
// in the same font: the same ink in the same places, selected or not.
void TestServerLogView::rowsLookAsAListViewPaintsThem()
{
    QFETCH(QString, line);
    QFETCH(bool, selected);
    QFont font(QStringLiteral("Courier"));
    font.setStyleHint(QFont::Monospace);
    BcServerLogView ours(10);
    QStringListModel model({line});
    QListView plain;
    plain.setModel(&model);
    plain.setUniformItemSizes(true);
    plain.setWordWrap(false);
    plain.setTextElideMode(Qt::ElideNone);
    ours.appendLine(line);
    const QList<QListView *> views{&ours, &plain};
    QList<QImage> shown;
    for (QListView *view : views) {
        view->setFont(font);
        // Neither shows a focus frame: only the rows are compared.
        view->setFocusPolicy(Qt::NoFocus);
        view->resize(420, 60);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view));
        if (selected)
            view->selectionModel()->select(view->model()->index(0, 0), QItemSelectionModel::Select);
        const QRect row = view->visualRect(view->model()->index(0, 0));
        shown << view->viewport()->grab(row).toImage().convertToFormat(QImage::Format_RGB32);
    }
    QCOMPARE(shown.at(0).size(), shown.at(1).size());
    int ink = 0;
    int apart = 0;
    const QRgb background = shown.at(1).pixel(shown.at(1).width() - 1, shown.at(1).height() / 2);
    for (int y = 0; y < shown.at(0).height(); ++y) {
        for (int x = 0; x < shown.at(0).width(); ++x) {
            const QRgb a = shown.at(0).pixel(x, y);
            const QRgb b = shown.at(1).pixel(x, y);
            ink += b != background ? 1 : 0;
            const int difference = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
            apart += difference > 64 ? 1 : 0;
        }
    }
    QVERIFY2(line.trimmed().isEmpty() || ink > 20, qPrintable(QString::number(ink)));
    QVERIFY2(apart <= ink / 50, qPrintable(QStringLiteral("%1 of %2 pixels apart").arg(apart).arg(ink)));
}

void TestServerLogView::aFullLogShowsEachBatchAsAFreshOne_data()
{
    QTest::addColumn<QList<int>>("batches");
    // The line the user selects once it is shown, or -1.
    QTest::addColumn<int>("selectedLine");
    // Whether the user scrolls to the top after each batch.
    QTest::addColumn<bool>("scrolledUp");
    QTest::addColumn<QSize>("size");
    QTest::newRow("batches through a full log") << QList<int>{30, 7, 30, 1, 45} << -1 << false << QSize(420, 200);
    QTest::newRow("one that fills it and more") << QList<int>{10, 55} << -1 << false << QSize(420, 200);
    QTest::newRow("a selected line stays selected") << QList<int>{30, 7, 12} << 20 << false << QSize(420, 200);
    QTest::newRow("scrolled up, small window") << QList<int>{30, 9, 4} << -1 << true << QSize(200, 60);
}

// Once the log is full its rows take the newer lines in place; whatever the batches, the
// window shows what a log given the same lines at once shows, at the same place, and a
// line the user selected stays selected while it is kept.
void TestServerLogView::aFullLogShowsEachBatchAsAFreshOne()
{
    QFETCH(QList<int>, batches);
    QFETCH(int, selectedLine);
    QFETCH(bool, scrolledUp);
    QFETCH(QSize, size);
    const int kept = 30;
    QFont font(QStringLiteral("Courier"));
    font.setStyleHint(QFont::Monospace);
    BcServerLogView ours(kept);
    BcServerLogView fresh(kept);
    for (BcServerLogView *view : {&ours, &fresh}) {
        view->setFont(font);
        view->setFocusPolicy(Qt::NoFocus);
        view->resize(size);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view));
    }
    QStringList all;
    for (int size : std::as_const(batches)) {
        BcHttpRequestLog::Lines lines;
        for (int i = 0; i < size; ++i) {
            lines.emplace_back(QStringLiteral("127.0.0.1:4%1").arg(all.size()), QStringLiteral(" - GET /P/tile%1.jpg").arg(all.size()));
            all << lines.back().first + lines.back().second;
        }
        ours.appendLines(lines);
        QCoreApplication::processEvents();
        if (selectedLine >= 0 && all.size() > selectedLine && !ours.selectionModel()->hasSelection())
            ours.selectionModel()->select(ours.model()->index(selectedLine - int(all.size() - ours.lineCount()), 0),
                                          QItemSelectionModel::Select);
        // Scrolled up: the view stays where the user left it.
        if (scrolledUp)
            ours.verticalScrollBar()->setValue(0);
    }
    const QStringList newest = all.mid(all.size() - kept);
    QCOMPARE(ours.toPlainText(), newest.join(QLatin1Char('\n')));
    if (selectedLine >= 0) {
        const QModelIndexList selected = ours.selectionModel()->selectedIndexes();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(selected.first().data().toString(), all.at(selectedLine));
        return;
    }
    fresh.appendLines(newest);
    fresh.verticalScrollBar()->setValue(ours.verticalScrollBar()->value());
    QCOMPARE(fresh.verticalScrollBar()->value(), ours.verticalScrollBar()->value());
    // As the windows hold them on screen: what was painted, not what a paint would give.
    const auto onScreen = [](QWidget *view) {
        QCoreApplication::processEvents();
        return view->screen()->grabWindow(view->winId()).toImage();
    };
    QCOMPARE(onScreen(&ours), onScreen(&fresh));
}

TURNSCOPE_TEST(TestServerLogView);
#include "tst_serverlogview.moc"
