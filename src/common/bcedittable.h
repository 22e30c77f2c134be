#pragma once

#include <QImage>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <vector>

class QMenu;

// A light table that paints itself: a bold header, rows of equal height with a drag
// handle at the left and a delete button at the right, and an add line under the last
// row. It holds no data: subclasses give the cell contents, carry out every change in
// the virtual operations, then set rowCount and call updateHeight.
class BcEditTable : public QWidget
{
    Q_OBJECT

public:
    explicit BcEditTable(QWidget *parent);
    ~BcEditTable() override;

    void addColumn(const QString &title, int width);
    // Applies the fixed height for rowCount and the add-line and empty-row settings.
    void updateHeight();
    // Horizontal offset of the cell's icon inside its column.
    int iconOffset(int row, int column);

    // The column whose cell (or title) lies under pos; -1 outside the columns.
    int columnAt(const QPoint &pos) const;
    // The lines a row shows its columns on: 1, more while a narrow table stacks them.
    int linesPerRow() const { return m_lines; }
    // A cell's text (a column's title for row -1) as it is painted, cut to its width.
    QString shownText(int row, int column);
    QString columnTitle(int column) const;

    // The row whose addRow or deleteRow call is running; -1 otherwise.
    int actionRow = -1;

signals:
    void selectionChanged();

public slots:
    virtual void showContextMenu(const QPoint &pos);

protected:
    struct Column {
        int width = 0;
        float share = 0;
        QString title;
    };

    virtual QString cellText(int row, int column) const = 0;
    // The caller sets *alignment to 0 and passes an empty *toolTip first.
    virtual QPixmap *cellIcon(int row, int column, int *alignment, QString *toolTip);
    // -1: no check box; 1: checked; any other value: unchecked.
    virtual int cellInt(int row, int column);
    virtual bool isCellEditable(int row, int column);
    // row == rowCount: the add line was used; an existing row: it was double-clicked.
    virtual void addRow(int row) = 0;
    virtual void insertRowAbove(int row);
    virtual void deleteRow(int row) = 0;
    // to counts positions before the move: one more than the target index when the row
    // moves down, rowCount + 1 for a drop on the add line.
    virtual void moveRow(int from, int to, int rowCount);
    virtual void editCell(int row, int column);
    virtual void cellIconClicked(int row, int column);

    // The tip at pos: a cut-off cell text in full, or the tip of the icon under pos.
    QString toolTipAt(const QPoint &pos);

    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    // Configuration: subclasses set these in their constructors.
    QString rowName;
    bool multiSelection = false;
    bool showAddRow = true;
    bool contextMenuEnabled = false;
    bool showDeleteButtons = true;
    bool showHandles = true;
    bool showEmptyRow = false;
    bool keepSelectionOnFocusOut = false;
    int rowHeight = 24;
    int handleWidth = 12;
    int buttonWidth = 16;
    int cellMargin = 5;
    // Each updateHeight shares the width among the columns by what their titles and
    // texts need, so that a column of short texts leaves room to one of long texts.
    bool fitToContent = false;
    // Where the columns' titles and texts do not fit side by side, each row shows its
    // columns on as few lines as lets each read whole (the first columns on the first
    // line), up to one column a line.
    bool stackWhenNarrow = false;

    std::vector<std::unique_ptr<Column>> columns;
    int columnCount = 0;
    int totalWidth = 0;
    int rowCount = 0;
    QList<int> selectedRows;
    int anchorRow = -1;
    int hoveredRow = -1;
    bool buttonHovered = false;
    bool menuOpen = false;

    bool dragging = false;
    int dragRow = -1;
    int dragStartY = 0;
    int dragCurrentY = 0;

    bool resizing = false;
    int resizeColumn = -1;
    int resizeStartX = 0;
    int resizeStartWidth = 0;
    int resizeLastStartWidth = 0;

    QWidget *scrollArea = nullptr;
    bool scrollUp = false;
    bool scrollDown = false;
    int scrollDistance = 0;
    QTimer scrollTimer;

protected slots:
    void scrollParent();

private:
    // A hidden handle column is 1 pixel wide, and so is the button column of a table
    // with neither delete buttons nor an add line.
    void applyWidthRules();
    int rowAt(int y) const { return y / rowHeight - 1; }
    bool isDataRow(int row) const { return row >= 0 && row < rowCount; }
    // The left edge of the column within its line, and the line it is on.
    int columnLeft(int column) const;
    int columnLine(int column) const { return m_lines > 1 ? column / columnsPerLine() : 0; }
    int columnsPerLine() const { return m_lines > 1 ? m_perLine : std::max(int(columns.size()), 1); }
    int lineHeight() const { return rowHeight / m_lines; }
    // What each column's title and texts need, margins included.
    std::vector<double> columnNeeds();
    // Stacks or unstacks the columns as the width asks; true when that changed.
    bool applyStacking();
    // The column border (not the last column's right edge) less than 3 pixels from x; -1.
    int borderNear(int x) const;
    void distributeColumns();
    void fitColumnsToContent();
    // Gives the columns their shares of the width; the last takes what rounding leaves.
    void applyShares();
    // Width of a cell's text and the text cut to it, as painted.
    int textWidth(int column, const QPixmap *icon) const;
    QString cellShownText(int row, int column, const QPixmap *icon);
    static int iconSize(const QPixmap *icon);
    void paintCells(QPainter &painter, int row, int y, bool dragged);
    void applyBorderDrag(int x);

    int m_lines = 1;
    int m_perLine = 1;
    // What each column needs, as the last stacking measured it: a stacked line's shares.
    std::vector<double> m_stackNeeds;
    QImage m_handle;
    QImage m_handleDragged;
    QImage m_deleteInactive;
    QImage m_deleteDragged;
    QImage m_deleteActive;
    QImage m_addInactive;
    QImage m_addActive;
};
