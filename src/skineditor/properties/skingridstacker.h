// Lays a section's grid out for the width the panel shows: side by side where the panel's
// visible width holds the grid's columns, else each label above its field, every row at
// the left edge, so that a narrow column shows the fields without scrolling sideways.
#pragma once

#include <QGridLayout>
#include <QMargins>
#include <QObject>
#include <QPointer>

#include <vector>

class QLayout;
class QLayoutItem;
class QWidget;

class SkinGridStacker : public QObject
{
    Q_OBJECT

public:
    // grid lies in a section body of panel; the panel's parent (a scroll area's viewport,
    // once the panel is put in one) gives the visible width.
    SkinGridStacker(QGridLayout *grid, QWidget *panel);

    bool isStacked() const { return m_stacked; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Cell
    {
        // One of the three: a widget, an inner layout or a spacer item.
        QWidget *widget = nullptr;
        QLayout *layout = nullptr;
        QLayoutItem *item = nullptr;
        int row = 0;
        int column = 0;
        int rowSpan = 1;
        int columnSpan = 1;
        Qt::Alignment alignment;
    };

    void watchParent();
    void arrange();
    void place(bool stacked);
    // The width each cell asks for in reading order, -1 for a hidden one.
    std::vector<int> cellWidths() const;

    QPointer<QGridLayout> m_grid;
    QWidget *m_panel;
    QPointer<QWidget> m_visible;
    // The grid's cells as it was built, in reading order, with the columns' settings.
    std::vector<Cell> m_cells;
    std::vector<int> m_columnMinimums;
    std::vector<int> m_columnStretches;
    QMargins m_margins;
    QLayout::SizeConstraint m_constraint;
    static constexpr int narrowMargin = 4;
    // The width the side-by-side layout needs, as last measured while it showed, and the
    // cells' widths it was measured with.
    int m_sideBySideWidth = 0;
    std::vector<int> m_measuredWidths;
    bool m_stacked = false;
};
