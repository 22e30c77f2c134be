// Repaint cost of a long edit table in a scroll area: moving the hover to another row and
// scrolling by one row must each repaint within a frame (16 ms). Qt's own table widget
// with the same rows does the same steps in the same run, so the ratio means something
// on a noisy machine.
#include "benchsupport.h"

#include "common/bcedittable.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Two fixtures show the same 2000 rows of three columns, one as a BcEditTable in a scroll area,
// one as a QTableWidget, and four functions drive them in pairs. Each function builds its fixture
// ahead of the timed loop; an iteration then moves the hover or the scroll bar and repaints the
// viewport. A QApplication must exist before any of them runs.
constexpr int rows = 2000;

class BenchTable : public BcEditTable
{
public:
    explicit BenchTable(QWidget *parent)
        : BcEditTable(parent)
    {
        addColumn(QStringLiteral("Name"), 120);
        addColumn(QStringLiteral("Value"), 80);
        addColumn(QStringLiteral("Comment"), 160);
        rowCount = rows;
        updateHeight();
    }

protected:
    // Formats the text anew at each call, whereas ReferenceTable formats its strings once, up
    // front.
    QString cellText(int row, int column) const override
    {
        return QStringLiteral("row %1, cell %2 with a longer text to cut").arg(row).arg(column);
    }
    void addRow(int) override {}
    void deleteRow(int) override {}
};

struct TableInScrollArea {
    QScrollArea area;
    BenchTable *table = nullptr;

    TableInScrollArea()
    {
        table = new BenchTable(&area);
        // 480 of the area's 520 pixels leaves 40 for the frame and the vertical scroll bar.
        // setWidget() then takes ownership, so the area deletes the table.
        table->resize(480, table->height());
        area.setWidget(table);
        area.resize(520, 600);
        area.show();
        QApplication::processEvents();
    }
};

struct ReferenceTable {
    QTableWidget widget{rows, 3};

    ReferenceTable()
    {
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < 3; ++c)
                widget.setItem(r, c, new QTableWidgetItem(QStringLiteral("row %1, cell %2 with a longer text to cut").arg(r).arg(c)));
        // moveMouse() sends moves with no button held, which Qt delivers only to widgets that
        // track the mouse.
        widget.setMouseTracking(true);
        widget.resize(520, 600);
        widget.show();
        QApplication::processEvents();
    }
};

void moveMouse(QWidget *widget, const QPoint &pos)
{
    QMouseEvent move(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// Wraps to 0 when a step would pass the end: with a maximum of 100, 96 + 24 = 120 gives 0, while
// landing exactly on 100 stays there.
void scrollOneStep(QScrollBar *bar, int step)
{
    const int next = bar->value() + step;
    bar->setValue(next > bar->maximum() ? 0 : next);
}

void editTableHoverMove(benchmark::State &state)
{
    TableInScrollArea view;
    int row = 0;
    for (auto _ : state) {
        row = (row + 1) % 20;
        // Row 1 gives y = 60 and row 19 gives 492, each the middle of a 24-pixel band; the topmost
        // band is skipped.
        moveMouse(view.table, QPoint(200, (row + 1) * 24 + 12));
        // repaint() paints before it returns; update() would only queue an event that nothing in
        // this loop delivers.
        view.area.viewport()->repaint();
    }
    state.SetItemsProcessed(state.iterations());
}

void editTableScrollStep(benchmark::State &state)
{
    TableInScrollArea view;
    for (auto _ : state) {
        scrollOneStep(view.area.verticalScrollBar(), 24);
        view.area.viewport()->repaint();
    }
    state.SetItemsProcessed(state.iterations());
}

void referenceTableHoverMove(benchmark::State &state)
{
    ReferenceTable view;
    int row = 0;
    for (auto _ : state) {
        row = (row + 1) % 20;
        moveMouse(view.widget.viewport(), QPoint(200, row * 30 + 10));
        view.widget.viewport()->repaint();
    }
    state.SetItemsProcessed(state.iterations());
}

void referenceTableScrollStep(benchmark::State &state)
{
    ReferenceTable view;
    for (auto _ : state) {
        // With the view scrolling by item, 1 is a whole row; the scroll area's bar counts pixels
        // instead.
        scrollOneStep(view.widget.verticalScrollBar(), 1);
        view.widget.viewport()->repaint();
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(editTableHoverMove)->Unit(benchmark::kMillisecond);
BENCHMARK(referenceTableHoverMove)->Unit(benchmark::kMillisecond);
BENCHMARK(editTableScrollStep)->Unit(benchmark::kMillisecond);
BENCHMARK(referenceTableScrollStep)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return BenchSupport::runBenchmarks(argc, argv);
}
