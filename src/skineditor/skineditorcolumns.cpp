#include "skineditor/skineditorcolumns.h"

#include "common/bcappsettings.h"
#include "skineditor/skintree.h"

#include <QEvent>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>

#include <algorithm>

SkinEditorColumns::SkinEditorColumns(QWidget *window, QSplitter *splitter, QWidget *tree, SkinTree *skinTree,
                                     QWidget *canvas, QWidget *properties, QWidget *panel)
    : QObject(window)
    , m_window(window)
    , m_splitter(splitter)
    , m_tree(tree)
    , m_skinTree(skinTree)
    , m_canvas(canvas)
    , m_properties(properties)
    , m_panel(panel)
    , m_userTree(std::max(0, BcAppSettings::skinTreeWidth.value()))
{
    window->installEventFilter(this);
    splitter->installEventFilter(this);
    panel->installEventFilter(this);
    skinTree->installEventFilter(this);
    connect(skinTree, &SkinTree::signalNamesWidthChanged, this, &SkinEditorColumns::treeNamesChanged);
    connect(splitter, &QSplitter::splitterMoved, this, [this](int, int index) { userMovedSplitter(index); });
    m_splitter->setStretchFactor(m_splitter->indexOf(m_canvas), 1);
    // A drag stops at a column's least width: the canvas is never dragged shut, nor the
    // tree below the width that keeps its names apart.
    m_splitter->setChildrenCollapsible(false);
}

bool SkinEditorColumns::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_panel && event->type() == QEvent::LayoutRequest) {
        const int before = m_wanted;
        m_wanted = std::max(m_wanted, panelColumnWidth());
        // A section that got wider takes room the canvas can spare, never more.
        if (m_wanted > before && m_shown)
            share(false);
    } else if (watched == m_window && event->type() == QEvent::Show && !m_shown) {
        m_shown = true;
        m_wanted = std::max(m_wanted, panelColumnWidth());
        m_treeWanted = treeColumnWidth();
        share(!m_restored);
    } else if (watched == m_splitter && event->type() == QEvent::Resize && m_shown) {
        share(false);
    } else if (watched == m_skinTree && event->type() == QEvent::Resize && m_shown) {
        // What the column puts around the tree is known once it is laid out.
        treeNamesChanged();
    }
    return QObject::eventFilter(watched, event);
}

void SkinEditorColumns::columnLeaving(QWidget *column)
{
    if (column == m_properties && indexOf(m_properties) >= 0)
        m_propertiesLeft = m_properties->width();
}

void SkinEditorColumns::columnBack(QWidget *column)
{
    if (column == m_properties)
        m_propertiesBack = m_propertiesLeft;
    if (m_shown)
        share(false);
}

void SkinEditorColumns::treeNamesChanged()
{
    const int before = m_treeWanted;
    const int leastBefore = m_treeLeast;
    m_treeWanted = treeColumnWidth();
    m_treeLeast = treeLeast();
    if ((m_treeWanted != before || m_treeLeast != leastBefore) && m_shown)
        share(false);
}

void SkinEditorColumns::userMovedSplitter(int index)
{
    const int treeIndex = indexOf(m_tree);
    // Only the handle right of the tree sets the tree's width.
    if (treeIndex < 0 || index != treeIndex + 1)
        return;
    m_userTree = m_splitter->sizes().value(treeIndex);
    BcAppSettings::skinTreeWidth.setValue(m_userTree);
    m_propertiesBack = 0;
}

int SkinEditorColumns::indexOf(QWidget *column) const
{
    const int index = m_splitter->indexOf(column);
    return index >= 0 && !column->isHidden() ? index : -1;
}

int SkinEditorColumns::treeAroundWidth() const
{
    // Everything in the column but the view: the margins and frames around the scroll
    // area, its own frame and its vertical scroll bar, counted while hidden too, so that
    // the names keep apart once a longer tree brings it.
    QWidget *viewport = m_skinTree->parentWidget();
    auto *area = qobject_cast<QScrollArea *>(viewport ? viewport->parentWidget() : nullptr);
    if (!area)
        return treeAround;
    const int around =
        m_tree->width() - area->width() + 2 * area->frameWidth() + area->verticalScrollBar()->sizeHint().width();
    // The scroll bar, frames and margins never take half the column.
    return around < treeAround || around > treeWidth / 2 ? treeAround : around;
}

int SkinEditorColumns::treeColumnWidth() const
{
    return m_skinTree->namesWidth() + treeAroundWidth();
}

int SkinEditorColumns::treeLeast() const
{
    return std::max(treeFloor, m_skinTree->distinctWidth() + treeAroundWidth());
}

int SkinEditorColumns::panelColumnWidth() const
{
    int widest = m_panel->minimumSizeHint().width();
    if (const QLayout *layout = m_panel->layout()) {
        const QMargins margins = layout->contentsMargins();
        for (int i = 0; i < layout->count(); ++i) {
            if (const QWidget *section = layout->itemAt(i)->widget())
                widest = std::max(widest, section->minimumSizeHint().width() + margins.left() + margins.right());
        }
    }
    // What the column puts around the panel: the group box, the scroll area's frame and
    // its vertical scroll bar.
    int around = 0;
    for (QWidget *widget = m_panel->parentWidget(); widget && widget != m_properties; widget = widget->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(widget))
            around += 2 * area->frameWidth() + area->verticalScrollBar()->sizeHint().width();
        else if (const QLayout *layout = widget->layout())
            around += layout->contentsMargins().left() + layout->contentsMargins().right();
    }
    return widest + around;
}

void SkinEditorColumns::share(bool fresh)
{
    const int canvasIndex = m_splitter->indexOf(m_canvas);
    if (canvasIndex < 0)
        return;
    const int treeIndex = indexOf(m_tree);
    const int propertiesIndex = indexOf(m_properties);
    QList<int> sizes = m_splitter->sizes();
    int columns = 0;
    for (int i = 0; i < m_splitter->count(); ++i)
        columns += m_splitter->widget(i)->isHidden() ? 0 : 1;
    // The splitter's own width, not the columns' sizes: a column that just came back has none yet.
    const int total = m_splitter->contentsRect().width() - std::max(0, columns - 1) * m_splitter->handleWidth();
    if (total <= 0)
        return;
    for (int i = 0; i < sizes.size(); ++i) {
        if (m_splitter->widget(i)->isHidden())
            sizes[i] = 0;
    }
    // The canvas column's half of the window; the rest of the window (margins and splitter
    // handles) is not the side columns' either.
    const int sides = std::max(0, total - (m_window->width() + 1) / 2);
    int tree = 0;
    if (treeIndex >= 0) {
        // The most the tree can have: the canvas down to its least width, the properties
        // down to their narrow floor.
        const int canvasLeast = std::max(m_canvas->minimumWidth(), m_canvas->minimumSizeHint().width());
        const int most = total - canvasLeast - (propertiesIndex >= 0 ? narrowPropertiesFloor : 0);
        // The names keep apart before the canvas keeps its half and the properties their
        // usual width: the tree is never cut to a width where two rows read the same.
        const int least = std::min(treeLeast(), std::max(treeFloor, most));
        if (m_userTree > 0) {
            // The width the user dragged to stands as far as a drag could make it: it may
            // take from the canvas, down to the canvas's least width, as the drag did.
            tree = std::clamp(m_userTree, least, std::max(least, most));
        } else {
            // A wider window gives the tree more, as far as the properties keep their usual width.
            const int automatic = std::max(m_treeWanted, m_window->width() / 6);
            const int lowest = std::max(least, treeWidth);
            tree = std::clamp(automatic, lowest, std::max(lowest, sides - propertiesFloor));
        }
        m_tree->setMinimumWidth(least);
    }
    if (propertiesIndex >= 0)
        m_properties->setMinimumWidth(std::clamp(sides - tree, narrowPropertiesFloor, propertiesFloor));
    int properties = propertiesIndex >= 0 ? sizes[propertiesIndex] : 0;
    if (propertiesIndex >= 0) {
        if (fresh) {
            properties = m_wanted;
        } else if (m_propertiesBack > 0) {
            properties = m_propertiesBack;
        } else if (properties < m_wanted) {
            // Room the canvas can spare goes back to the properties, up to what they want.
            properties = std::min(m_wanted, std::max(properties, sides - tree));
        }
        m_propertiesBack = 0;
    }
    if (tree + properties > sides && propertiesIndex >= 0)
        properties = std::max(m_properties->minimumWidth(), sides - tree);
    if (tree + properties > sides && treeIndex >= 0 && m_userTree <= 0)
        tree = std::max(m_tree->minimumWidth(), sides - properties);
    if (treeIndex >= 0)
        sizes[treeIndex] = tree;
    if (propertiesIndex >= 0)
        sizes[propertiesIndex] = properties;
    sizes[canvasIndex] = std::max(0, total - tree - properties);
    if (sizes != m_splitter->sizes())
        m_splitter->setSizes(sizes);
}
