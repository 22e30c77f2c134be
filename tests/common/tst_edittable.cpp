/*
 * Drives an editable table with simulated mouse events through a subclass that logs the calls the
 * base class makes to its virtual methods, so that tests can compare the log with expected
 * strings. Click positions follow from the layout: a header line, the rows, then the add line,
 * with a strip of 12 pixels left of the columns and buttons at the right edge. Column widths
 * depend on the widget's width, so tests that click show the table at a fixed width first. The
 * last test covers the line edit used for cells.
 */
#include "common/bcedittable.h"
#include "common/edittablelineedit.h"
#include "testsupport/testsupport.h"
#include "widgettestsupport.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

namespace {

// A table of rows "r<row>c<column>" that records every call the base class makes.
class RecordingTable : public BcEditTable
{
public:
    explicit RecordingTable(QWidget *parent, int rows, int columnCount = 3)
        : BcEditTable(parent)
    {
        for (int c = 0; c < columnCount; ++c)
            addColumn(QStringLiteral("Column %1").arg(c), 50);
        // Assigning the count does not resize the table; the height follows only through
        // updateHeight().
        rowCount = rows;
        updateHeight();
    }

    using BcEditTable::anchorRow;
    using BcEditTable::columns;
    using BcEditTable::keepSelectionOnFocusOut;
    using BcEditTable::multiSelection;
    using BcEditTable::rowCount;
    using BcEditTable::rowHeight;
    using BcEditTable::selectedRows;
    using BcEditTable::showAddRow;
    using BcEditTable::showEmptyRow;
    using BcEditTable::stackWhenNarrow;
    using BcEditTable::toolTipAt;
    using BcEditTable::totalWidth;

    // Filled by the overrides below in the order of the calls. Tests clear it after any clicks
    // that only prepare the state.
    QStringList calls;
    QString longText;
    QPixmap icon;
    QString iconTip;

    // The middle of a row, in widget coordinates. The header takes the first line, hence the + 1:
    // with rows 24 pixels high, row 1 gives 2 * 24 + 12 = 60. A row equal to rowCount gives the
    // add line.
    int rowY(int row) const { return (row + 1) * rowHeight + rowHeight / 2; }

    // Column widths follow the widget's width once it is shown.
    bool showWithWidth(int width)
    {
        // Only the width changes; the height stays as updateHeight() set it. The result is false
        // if the window never appears, so callers have to check it before they click.
        resize(width, height());
        show();
        return QTest::qWaitForWindowExposed(this);
    }

protected:
    QString cellText(int row, int column) const override
    {
        // Only the first cell can be given a long text; the others name their own row and column,
        // so a mixed-up cell shows at once.
        if (row == 0 && column == 0 && !longText.isEmpty())
            return longText;
        return QStringLiteral("r%1c%2").arg(row).arg(column);
    }
    QPixmap *cellIcon(int row, int column, int *alignment, QString *toolTip) override
    {
        // Only the first cell of row 1 has an icon, and only once a test has set one. The two out
        // parameters are left alone when there is none.
        if (icon.isNull() || row != 1 || column != 0)
            return nullptr;
        *alignment = Qt::AlignLeft;
        *toolTip = iconTip;
        // Points into this object, so the pixmap stays owned by the table and lives as long as it
        // does.
        return &icon;
    }
    // Called for the add line, where row equals rowCount, and also for an existing row that is
    // double-clicked. The log includes actionRow as it stands during the call.
    void addRow(int row) override { calls << QStringLiteral("addRow(%1) action %2").arg(row).arg(actionRow); }
    // Also logs the selection at the moment of the call, which shows whether it was cleared before
    // or after.
    void deleteRow(int row) override
    {
        QStringList selected;
        for (int r : selectedRows)
            selected << QString::number(r);
        calls << QStringLiteral("deleteRow(%1) action %2 selected [%3]").arg(row).arg(actionRow).arg(selected.join(','));
    }
    // The target is a gap counted before the row is taken out: moving row 1 down onto row 3 gives
    // 4, moving it up onto row 0 gives 0. The last number is the row count.
    void moveRow(int from, int to, int rows) override { calls << QStringLiteral("moveRow(%1,%2,%3)").arg(from).arg(to).arg(rows); }
    void editCell(int row, int column) override { calls << QStringLiteral("editCell(%1,%2)").arg(row).arg(column); }
    void cellIconClicked(int row, int column) override
    {
        calls << QStringLiteral("cellIconClicked(%1,%2)").arg(row).arg(column);
    }
};

// A bare braced list cannot be an operand of << or ?:, so the tests wrap it in this call.
QList<int> rows(std::initializer_list<int> list)
{
    return QList<int>(list);
}

} // namespace

class TestEditTable : public QObject
{
    Q_OBJECT

private slots:
    void narrowTableStacksItsColumns_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("lines");
        // Three columns at two a line need two lines, the second half empty; at one a line they
        // need three.
        QTest::newRow("wide enough: one line") << 400 << 1;
        QTest::newRow("two columns a line") << 200 << 2;
        QTest::newRow("one column a line") << 120 << 3;
    }

    // A table too narrow for its columns side by side shows each row on more lines, so
    // that every title and text reads whole, and a click picks the column painted there.
    void narrowTableStacksItsColumns()
    {
        QFETCH(int, width);
        QFETCH(int, lines);
        RecordingTable table(nullptr, 2);
        table.stackWhenNarrow = true;
        // Read before the table is shown, while a row still has a single line. Afterwards
        // rowHeight covers all lines of a row.
        const int lineHeight = table.rowHeight;
        QVERIFY(table.showWithWidth(width));
        QCOMPARE(table.linesPerRow(), lines);
        QCOMPARE(table.rowHeight, lines * lineHeight);
        // Two rows plus the header and the add line, each as high as a full row, and 2 pixels
        // more. With lines of 24 pixels, two lines a row give 4 * 48 + 2 = 194.
        QCOMPARE(table.height(), (2 + 2) * lines * lineHeight + 2);
        for (int column = 0; column < 3; ++column) {
            // Row -1 stands for the header, so this reads the column title.
            QCOMPARE(table.shownText(-1, column), QStringLiteral("Column %1").arg(column));
            QCOMPARE(table.shownText(1, column), QStringLiteral("r1c%1").arg(column));
        }
        if (lines == 3) {
            for (int column = 0; column < 3; ++column) {
                // Row 1 starts below the header and row 0, at two full row heights. With three
                // lines of 24 pixels that is 144, and column 2 is hit at 144 + 48 + 12 = 204.
                const QPoint pos(width / 2, 2 * table.rowHeight + column * lineHeight + lineHeight / 2);
                QCOMPARE(table.columnAt(pos), column);
                table.calls.clear();
                QTest::mousePress(&table, Qt::LeftButton, Qt::NoModifier, pos);
                // Editing starts on the press, so the log is compared before the release.
                QCOMPARE(table.calls, QStringList{QStringLiteral("editCell(1,%1)").arg(column)});
                QTest::mouseRelease(&table, Qt::LeftButton, Qt::NoModifier, pos);
            }
        }
        // Wide again, the columns share one line.
        table.resize(400, table.height());
        QCOMPARE(table.linesPerRow(), 1);
        // The row height must shrink back too, or the rows would keep their empty lines.
        QCOMPARE(table.rowHeight, lineHeight);
    }

    void height_data()
    {
        QTest::addColumn<int>("rowCount");
        QTest::addColumn<bool>("addLine");
        QTest::addColumn<bool>("emptyRow");
        QTest::addColumn<int>("height");
        // Heights count lines of 24 pixels plus 2. Header, three rows and add line make 5 * 24 + 2
        // = 122; without the add line it is 98. With no rows, the header and one empty row make
        // 50.
        QTest::newRow("three rows and the add line") << 3 << true << false << 122;
        QTest::newRow("three rows without the add line") << 3 << false << false << 98;
        QTest::newRow("no rows, no add line, an empty row") << 0 << false << true << 50;
    }

    void height()
    {
        QFETCH(int, rowCount);
        QFETCH(bool, addLine);
        QFETCH(bool, emptyRow);
        QFETCH(int, height);
        RecordingTable table(nullptr, rowCount);
        table.showAddRow = addLine;
        table.showEmptyRow = emptyRow;
        // The flags take effect on the height only with this call.
        table.updateHeight();
        QCOMPARE(table.height(), height);
    }

    void rowDrop_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("onto");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("row 1 down onto row 3") << 1 << 3 << QStringList{"moveRow(1,4,5)"};
        QTest::newRow("row 1 up onto row 0") << 1 << 0 << QStringList{"moveRow(1,0,5)"};
        // The last row already stands right above the add line, so dropping it there changes
        // nothing and makes no call.
        QTest::newRow("last row onto the add line") << 4 << 5 << QStringList{};
        // The add line is row 5 here, and a downward drop gives the row after the target, so the
        // call carries 6.
        QTest::newRow("another row onto the add line") << 2 << 5 << QStringList{"moveRow(2,6,5)"};
        QTest::newRow("a row onto itself") << 2 << 2 << QStringList{};
    }

    void rowDrop()
    {
        QFETCH(int, from);
        QFETCH(int, onto);
        QFETCH(QStringList, calls);
        RecordingTable table(nullptr, 5);
        QVERIFY(table.showWithWidth(300));
        // x = 5 lies in the strip left of the columns, where a press starts a row drag instead of
        // editing a cell.
        QTest::mousePress(&table, Qt::LeftButton, Qt::NoModifier, QPoint(5, table.rowY(from)));
        QTest::mouseMove(&table, QPoint(5, table.rowY(onto)));
        QTest::mouseRelease(&table, Qt::LeftButton, Qt::NoModifier, QPoint(5, table.rowY(onto)));
        QCOMPARE(table.calls, calls);
    }

    void borderDragMovesPixelsToTheLastColumn_data()
    {
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("firstChange");
        QTest::newRow("widening the first column narrows the last") << 30 << 30;
        QTest::newRow("narrowing the first column widens the last") << -30 << -30;
        // 9999 and -9999 are marks, not distances: they tell the test which column should have
        // stopped at its least width.
        QTest::newRow("the last column keeps 20 pixels") << 400 << 9999;
        QTest::newRow("the first column keeps 20 pixels") << -400 << -9999;
    }

    void borderDragMovesPixelsToTheLastColumn()
    {
        QFETCH(int, offset);
        QFETCH(int, firstChange);
        RecordingTable table(nullptr, 3);
        QVERIFY(table.showWithWidth(300));
        const int first = table.columns[0]->width;
        const int second = table.columns[1]->width;
        const int last = table.columns[2]->width;
        // The columns begin at x = 12, so this is the right border of the first one. y = 12 is the
        // middle of the header line, where borders can be dragged.
        const int border = 12 + first;
        QTest::mousePress(&table, Qt::LeftButton, Qt::NoModifier, QPoint(border, 12));
        QTest::mouseMove(&table, QPoint(border + offset, 12));
        QTest::mouseRelease(&table, Qt::LeftButton, Qt::NoModifier, QPoint(border + offset, 12));
        QCOMPARE(table.columns[1]->width, second);
        // Dragging only moves pixels between the first and the last column. If all three are 90
        // wide, a drag by 400 leaves the last at 20 and the first at 160.
        QCOMPARE(table.columns[0]->width + table.columns[2]->width, first + last);
        if (firstChange == 9999)
            QCOMPARE(table.columns[2]->width, 20);
        else if (firstChange == -9999)
            QCOMPARE(table.columns[0]->width, 20);
        else
            QCOMPARE(table.columns[0]->width, first + firstChange);
    }

    void selection_data()
    {
        QTest::addColumn<bool>("multi");
        // A click is one digit for the row and perhaps a letter: S for Shift, C for Ctrl, R for
        // the right button. Row 5 is the add line.
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<int>("anchor");
        QTest::newRow("plain click selects one row") << false << QStringList{"2"} << rows({2}) << 2;
        QTest::newRow("Shift without multiSelection selects the released row")
            << false << QStringList{"1", "3S"} << rows({3}) << 3;
        // The range runs from the anchor, whichever way the second click lies, and comes out in
        // ascending order. The anchor itself stays at 3, so another Shift click would start from
        // there again.
        QTest::newRow("Shift with multiSelection selects from the anchor")
            << true << QStringList{"3", "1S"} << rows({1, 2, 3}) << 3;
        QTest::newRow("Shift with multiSelection and no anchor acts as a plain click")
            << true << QStringList{"3S"} << rows({3}) << 3;
        QTest::newRow("Ctrl with multiSelection adds a row") << true << QStringList{"1", "3C"} << rows({1, 3}) << 1;
        // Taking a row out moves the anchor to it, while adding one, in the row above, leaves the
        // anchor at 1.
        QTest::newRow("Ctrl with multiSelection removes a selected row")
            << true << QStringList{"1", "3C", "3C"} << rows({1}) << 3;
        QTest::newRow("Ctrl without multiSelection replaces") << false << QStringList{"1", "3C"} << rows({3}) << 3;
        QTest::newRow("right press keeps a multiple selection")
            << true << QStringList{"1", "3C", "3R"} << rows({1, 3}) << 1;
        // A right press changes the selection here but not the anchor, which stays at 1.
        QTest::newRow("right press on another row selects it alone")
            << true << QStringList{"1", "3C", "4R"} << rows({4}) << 1;
        // The add line cannot be selected, so the selection ends up empty while the anchor keeps
        // its old row.
        QTest::newRow("a click on the add line clears the selection") << false << QStringList{"1", "5"} << rows({}) << 1;
    }

    void selection()
    {
        QFETCH(bool, multi);
        QFETCH(QStringList, clicks);
        QFETCH(QList<int>, selected);
        QFETCH(int, anchor);
        RecordingTable table(nullptr, 5);
        table.multiSelection = multi;
        QVERIFY(table.showWithWidth(300));
        QSignalSpy changed(&table, &BcEditTable::selectionChanged);
        // selectionChanged is expected once for each left click and not at all for right ones. The
        // clicks 1, 3C, 3R make two.
        int leftReleases = 0;
        for (const QString &click : clicks) {
            const int row = click.left(1).toInt();
            Qt::KeyboardModifiers modifiers;
            Qt::MouseButton button = Qt::LeftButton;
            if (click.endsWith(QLatin1Char('S')))
                modifiers = Qt::ShiftModifier;
            else if (click.endsWith(QLatin1Char('C')))
                modifiers = Qt::ControlModifier;
            else if (click.endsWith(QLatin1Char('R')))
                button = Qt::RightButton;
            else
                ++leftReleases;
            // Shift and Ctrl clicks did not reach the else branch above, so they are counted here;
            // a plain click is not counted twice.
            if (button == Qt::LeftButton && modifiers != Qt::NoModifier)
                ++leftReleases;
            const QPoint pos(100, table.rowY(row));
            QTest::mousePress(&table, button, modifiers, pos);
            QTest::mouseRelease(&table, button, modifiers, pos);
        }
        QCOMPARE(table.selectedRows, selected);
        QCOMPARE(table.anchorRow, anchor);
        QCOMPARE(changed.count(), leftReleases);
    }

    void buttons()
    {
        RecordingTable table(nullptr, 3);
        QVERIFY(table.showWithWidth(300));
        const QPoint onRow1(100, table.rowY(1));
        // Selects row 1 first, so that the log can show the selection already empty when
        // deleteRow() is called.
        QTest::mouseClick(&table, Qt::LeftButton, Qt::NoModifier, onRow1);
        table.calls.clear();
        QTest::mousePress(&table, Qt::LeftButton, Qt::NoModifier, QPoint(292, table.rowY(1)));
        // The table has three rows, so row 3 is the add line, and the same x hits its add button.
        QTest::mousePress(&table, Qt::LeftButton, Qt::NoModifier, QPoint(292, table.rowY(3)));
        QCOMPARE(table.calls, (QStringList{"deleteRow(1) action 1 selected []", "addRow(3) action 3"}));
        // actionRow names a row only while a button's call is running; afterwards it is -1 again.
        QCOMPARE(table.actionRow, -1);
    }

    void pressOnCellOrIcon()
    {
        RecordingTable table(nullptr, 3);
        table.icon = QPixmap(16, 16);
        table.icon.fill(Qt::red);
        QVERIFY(table.showWithWidth(300));
        // The icon is 16 pixels wide at the left of the first column, so 12 + 10 hits it, 12 + 50
        // hits the same cell beside it, and 12 + 100 hits the second column. A press on the icon
        // must not start editing as well.
        QTest::mousePress(&table, Qt::LeftButton, Qt::NoModifier, QPoint(12 + 10, table.rowY(1)));
        QTest::mousePress(&table, Qt::LeftButton, Qt::NoModifier, QPoint(12 + 50, table.rowY(1)));
        QTest::mousePress(&table, Qt::LeftButton, Qt::NoModifier, QPoint(12 + 100, table.rowY(2)));
        QCOMPARE(table.calls, (QStringList{"cellIconClicked(1,0)", "editCell(1,0)", "editCell(2,1)"}));
    }

    void doubleClickEditsTheRow()
    {
        QWidget window;
        auto *layout = new QHBoxLayout(&window);
        auto *table = new RecordingTable(nullptr, 3);
        layout->addWidget(table);
        window.resize(300, 200);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // A widget gets the keyboard focus only in the active window, and the test waits for that
        // focus below.
        QApplication::setActiveWindow(&window);
        const QPoint pos(100, table->rowY(2));
        QTest::mouseMove(table, pos);
        QTest::mouseClick(table, Qt::LeftButton, Qt::NoModifier, pos);
        QTRY_VERIFY(table->hasFocus());
        table->calls.clear();
        QTest::mouseDClick(table, Qt::LeftButton, Qt::NoModifier, pos);
        // Looks for this call among others, since the presses of a double click may log calls of
        // their own.
        QVERIFY(table->calls.contains(QStringLiteral("addRow(2) action 2")));
    }

    void focusOutClearsTheSelectionQuietly_data()
    {
        QTest::addColumn<bool>("keep");
        QTest::newRow("selection cleared") << false;
        QTest::newRow("selection kept on request") << true;
    }

    void focusOutClearsTheSelectionQuietly()
    {
        QFETCH(bool, keep);
        QWidget window;
        auto *layout = new QHBoxLayout(&window);
        auto *table = new RecordingTable(nullptr, 3);
        auto *other = new QLineEdit;
        table->keepSelectionOnFocusOut = keep;
        layout->addWidget(table);
        layout->addWidget(other);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QApplication::setActiveWindow(&window);
        QTest::mouseClick(table, Qt::LeftButton, Qt::NoModifier, QPoint(40, table->rowY(1)));
        QTRY_VERIFY(table->hasFocus());
        // Created after the click, so the signal sent by the click itself is not counted.
        QSignalSpy changed(table, &BcEditTable::selectionChanged);
        other->setFocus();
        QTRY_VERIFY(other->hasFocus());
        QCOMPARE(table->selectedRows, keep ? rows({1}) : rows({}));
        // Clearing on focus loss sends no signal, so code that listens for selectionChanged does
        // not hear of it.
        QCOMPARE(changed.count(), 0);
    }

    void toolTips_data()
    {
        QTest::addColumn<QString>("longText");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("x");
        QTest::addColumn<QString>("tip");
        const QString longText = QStringLiteral("a text far too long to fit into a column of ninety pixels");
        QTest::newRow("a text that fits has no tip") << QString() << 0 << 40 << QString();
        QTest::newRow("a cut-off text shows in full") << longText << 0 << 40 << longText;
        // The text of this cell fits, so the only tip can come from the icon, which x = 22 hits.
        QTest::newRow("the icon's tip wins on the icon") << QString() << 1 << 12 + 10 << QStringLiteral("Linked file");
    }

    void toolTips()
    {
        QFETCH(QString, longText);
        QFETCH(int, row);
        QFETCH(int, x);
        QFETCH(QString, tip);
        RecordingTable table(nullptr, 3);
        table.longText = longText;
        table.icon = QPixmap(16, 16);
        table.icon.fill(Qt::red);
        table.iconTip = QStringLiteral("Linked file");
        QVERIFY(table.showWithWidth(300));
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        const QPoint pos(x, table.rowY(row));
        // Sent directly: the platform drops a move to where the cursor already is.
        QMouseEvent move(QEvent::MouseMove, pos, table.mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&table, &move);
        QCOMPARE(table.toolTipAt(pos), tip);
    }

    void dragScrollsTheScrollArea()
    {
        QScrollArea area;
        // Sixty rows come to (60 + 2) * 24 + 2 = 1490 pixels, far more than the 200 of the scroll
        // area, so there is room to scroll.
        auto *table = new RecordingTable(&area, 60);
        table->resize(300, table->height());
        area.setWidget(table);
        area.resize(340, 200);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        QScrollBar *bar = area.verticalScrollBar();
        QCOMPARE(bar->value(), 0);
        QTest::mousePress(table, Qt::LeftButton, Qt::NoModifier, QPoint(5, table->rowY(1)));
        // Below the visible part of the scroll area: the table scrolls until the row is released.
        QTest::mouseMove(table, QPoint(5, 260));
        // Scrolling goes on by itself while the mouse rests, so the test waits for the bar to move
        // instead of sending more moves.
        QTRY_VERIFY_WITH_TIMEOUT(bar->value() > 0, 10000);
        QTest::mouseRelease(table, Qt::LeftButton, Qt::NoModifier, QPoint(5, 260));
        const int stopped = bar->value();
        // Long enough for a scroll step still pending to show up if the release had not ended the
        // scrolling.
        QTest::qWait(300);
        QCOMPARE(bar->value(), stopped);
    }

    void filledTableIsPainted()
    {
        RecordingTable table(nullptr, 4);
        QVERIFY(table.showWithWidth(300));
        QVERIFY(WidgetTestSupport::isNotBlank(table.grab().toImage()));
    }

    void lineEditCommitsOnce_data()
    {
        QTest::addColumn<bool>("pressReturn");
        QTest::addColumn<bool>("rightClick");
        QTest::addColumn<int>("commits");
        // Return commits and hides the editor, and the loss of focus that follows must not commit
        // a second time.
        QTest::newRow("Return commits once") << true << false << 1;
        QTest::newRow("losing the focus commits") << false << false << 1;
        // The context menu takes the focus away while the text is still being edited, so a right
        // press holds back the commit.
        QTest::newRow("a right click for the context menu does not commit") << false << true << 0;
    }

    void lineEditCommitsOnce()
    {
        QFETCH(bool, pressReturn);
        QFETCH(bool, rightClick);
        QFETCH(int, commits);
        QWidget window;
        auto *layout = new QHBoxLayout(&window);
        auto *edit = new EditTableLineEdit;
        auto *other = new QLineEdit;
        layout->addWidget(edit);
        layout->addWidget(other);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QApplication::setActiveWindow(&window);
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        QSignalSpy spy(edit, &QLineEdit::editingFinished);
        if (rightClick)
            QTest::mousePress(edit, Qt::RightButton);
        if (pressReturn)
            QTest::keyClick(edit, Qt::Key_Return);
        other->setFocus();
        QTRY_VERIFY(other->hasFocus());
        QCOMPARE(spy.count(), commits);
        // The editor hides itself once it has committed; without a commit it stays open for more
        // typing.
        QCOMPARE(edit->isHidden(), commits == 1);
    }
};

TURNSCOPE_TEST(TestEditTable);
#include "tst_edittable.moc"
