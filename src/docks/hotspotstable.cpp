/*
 * Lists the project's hotspots as table rows and keeps the row selection and the project's active
 * element in step in both directions. updateHotspotsTable rebuilds m_rows, and the position in
 * that list is the row number the other methods work with. activeHotspotChanged turns the active
 * element into a selection, while setActiveHotspot turns a selection into the active element. A
 * row's delete button only emits a signal, whereas the context menu deletes through the
 * controller.
 */
#include "docks/hotspotstable.h"

#include "common/bcwidgethelpers.h"

#include <QAction>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>

HotspotsTable::HotspotsTable(const BcObjectProjectControllerSPtr &controller, QWidget *parent)
    : BcEditTable(parent)
    , BcObjectLink(controller)
{
    rowName = tr("Hotspot");
    multiSelection = true;
    showAddRow = false;
    showHandles = false;
    showDeleteButtons = true;
    contextMenuEnabled = true;
    // Each column as wide as its texts ask: "Point Hotspot" reads whole beside short ids.
    fitToContent = true;
    // The order of the columns must match the cases in cellText: 0 is the type, 1 the ID and 2 the
    // title.
    addColumn(tr("Type"), 30);
    addColumn(tr("ID"), 70);
    addColumn(tr("Title"), 150);
    connect(this, &BcEditTable::selectionChanged, this, &HotspotsTable::setActiveHotspot);
    updateHeight();
}

HotspotsTable::~HotspotsTable() = default;

// value() yields a null pointer for a row outside m_rows, so such a row reads as empty text.
QString HotspotsTable::cellText(int row, int column) const
{
    const BcObjectElementHotspotSPtr hotspot = m_rows.value(row);
    if (!hotspot)
        return QString();
    switch (column) {
    case 0:
        return hotspot->elementType() == BcObjectElement::PointHotspot ? tr("Point Hotspot") : tr("Poly Hotspot");
    case 1:
        return hotspot->id;
    default:
        return hotspot->title;
    }
}

bool HotspotsTable::isCellEditable(int, int)
{
    return false;
}

void HotspotsTable::addRow(int)
{
    // A double click on a row opens nothing here.
}

void HotspotsTable::deleteRow(int row)
{
    const BcObjectElementHotspotSPtr hotspot = m_rows.value(row);
    if (!hotspot)
        return;
    emit signalDeleteHotspot(hotspot->elementType() == BcObjectElement::PointHotspot ? tr("Delete Point Hotspot")
                                                                                       : tr("Delete Polygon Hotspot"),
                             hotspot);
}

void HotspotsTable::updateHotspotsTable()
{
    const BcObjectProjectSPtr project = currentProject();
    if (!project)
        return;
    m_rows.clear();
    // The static cast relies on isHotspot() being true only for BcObjectElementHotspot objects;
    // null elements are skipped.
    for (const BcObjectElementSPtr &element : std::as_const(project->elements)) {
        if (element && element->isHotspot())
            m_rows.append(std::static_pointer_cast<BcObjectElementHotspot>(element));
    }
    rowCount = int(m_rows.size());
    updateHeight();
}

// Compares object addresses, so with the second of three hotspots active selectedRows becomes {1},
// and with no hotspot active it ends up empty. The list is written directly, which emits no
// selectionChanged from here and so does not lead back into setActiveHotspot.
void HotspotsTable::activeHotspotChanged()
{
    const BcObjectProjectSPtr project = currentProject();
    if (!project)
        return;
    selectedRows.clear();
    for (int row = 0; row < m_rows.size(); ++row) {
        if (project->activeElement && m_rows.at(row).get() == project->activeElement.get()) {
            selectedRows.append(row);
            break;
        }
    }
    update();
    hideTooltip();
}

// Of several selected rows the first in the list counts, not the topmost: {4, 1} makes row 4
// active. An empty selection clears the active element.
void HotspotsTable::setActiveHotspot()
{
    const BcObjectProjectSPtr project = currentProject();
    if (!project)
        return;
    if (selectedRows.isEmpty())
        project->setActiveObjectElement(BcObjectElementSPtr());
    else
        project->setActiveObjectElement(m_rows.value(selectedRows.first()));
}

void HotspotsTable::showContextMenu(const QPoint &pos)
{
    const BcObjectProjectSPtr project = currentProject();
    const BcObjectProjectControllerSPtr c = controller();
    if (!project || !c)
        return;
    const int row = rowAtY(pos.y());
    // A right press has already made an unselected row the selection; a row inside a
    // larger selection keeps it.
    if (row >= 0 && row < m_rows.size() && (!selectedRows.contains(row) || selectedRows.size() == 1)) {
        // Setting the list directly emits nothing, so setActiveHotspot is called by hand.
        selectedRows = {row};
        anchorRow = row;
        setActiveHotspot();
        update();
    }
    if (selectedRows.isEmpty())
        return;
    QMenu menu(this);
    connect(menu.addAction(QIcon(QStringLiteral(":/images/remove.png")), tr("Delete")), &QAction::triggered, this,
            &HotspotsTable::deleteSelected);
    // exec() runs its own event loop and returns once the menu has closed, so menuOpen stays true
    // for all that time.
    menuOpen = true;
    menu.exec(mapToGlobal(pos));
    menuOpen = false;
}

void HotspotsTable::deleteSelected()
{
    const BcObjectProjectControllerSPtr c = controller();
    if (!c)
        return;
    // The hotspots are gathered before the first deletion, so the second loop does not depend on
    // row numbers that a deletion may shift. The shared pointers also keep them alive until the
    // end.
    QList<BcObjectElementHotspotSPtr> doomed;
    for (int selected : std::as_const(selectedRows)) {
        if (const BcObjectElementHotspotSPtr hotspot = m_rows.value(selected))
            doomed.append(hotspot);
    }
    // Two or more deletions are wrapped in one undo macro, a single one is not. The same test
    // guards the end, so begin and end stay paired.
    if (doomed.size() > 1)
        c->slotBeginUndoMacro(tr("Delete Hotspots"));
    for (const BcObjectElementHotspotSPtr &hotspot : std::as_const(doomed))
        c->slotDeleteObjectElement(tr("Delete Hotspot"), hotspot);
    if (doomed.size() > 1)
        c->slotEndUndoMacro();
}

bool HotspotsTable::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip || !currentProject())
        return BcEditTable::event(event);
    const auto *help = static_cast<QHelpEvent *>(event);
    const int row = rowAtY(help->pos().y());
    // While a frame exists no second one is made, and the header, row -1, has none. The event
    // counts as handled either way.
    if (row >= 0 && row < m_rows.size() && !m_tooltipFrame)
        showTooltipFrame(row, help->globalPos());
    return true;
}

void HotspotsTable::showTooltipFrame(int row, const QPoint &globalPos)
{
    // The unique_ptr owns the frame from the start; a hotspot that returns none gets no tooltip.
    std::unique_ptr<QFrame> frame(m_rows.at(row)->createInfoFrame(currentProject()));
    if (!frame)
        return;
    frame->setWindowFlags(Qt::ToolTip);
    // The frame and a margin of 20 pixels stay inside the screen.
    const QSize size = frame->sizeHint().expandedTo(frame->minimumSize());
    int x = globalPos.x();
    int y = globalPos.y();
    QScreen *screen = QGuiApplication::screenAt(globalPos);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // The frame is placed 20 pixels right of and below the clamped point, so its size is passed 20
    // larger: 200 by 100 is checked as 220 by 120.
    if (screen)
        clampToScreen(screen, x, y, size.width() + 20, size.height() + 20, 20);
    frame->move(x + 20, y + 20);
    frame->show();
    m_tooltipFrame = std::move(frame);
    m_tooltipShown = true;
}

void HotspotsTable::mouseMoveEvent(QMouseEvent *event)
{
    // The first move after showing clears the flag, so further moves start no more timers. The
    // frame itself stays for another 500 milliseconds.
    if (m_tooltipShown) {
        m_tooltipShown = false;
        QTimer::singleShot(500, this, &HotspotsTable::hideTooltip);
    }
    BcEditTable::mouseMoveEvent(event);
}

void HotspotsTable::hideTooltip()
{
    m_tooltipFrame.reset();
    m_tooltipShown = false;
}
