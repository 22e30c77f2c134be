// The viewer's context menu, its polygon clipboard and the guides made with the corner
// button. The viewer only writes the clipboard text and emits signals: the paste and the
// copies into other cells are the project controller's undo commands.
#include "viewer/bcobjectviewer.h"

#include "common/bcdialogrunner.h"
#include "config/bcpolygontext.h"
#include "project/bcobjectelementmaskpoly.h"
#include "viewer/bcobjectimageviewer.h"
#include "viewer/editguidedialog.h"
#include "viewer/rulerwidget.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>

namespace bcobjectviewerclipboard {

// Returns null for a missing element as well as for one of another kind, so callers only test the
// result. The static cast relies on the element type just checked: an element that reports
// PolyHotspot must be a BcObjectElementPolyHotspot.
BcObjectElementPolyHotspotSPtr asPolyHotspot(const BcObjectElementSPtr &element)
{
    if (!element || element->elementType() != BcObjectElement::PolyHotspot)
        return BcObjectElementPolyHotspotSPtr();
    return std::static_pointer_cast<BcObjectElementPolyHotspot>(element);
}

BcObjectElementMaskPolySPtr asMaskPoly(const BcObjectElementSPtr &element)
{
    if (!element || element->elementType() != BcObjectElement::MaskPoly)
        return BcObjectElementMaskPolySPtr();
    return std::static_pointer_cast<BcObjectElementMaskPoly>(element);
}

} // namespace bcobjectviewerclipboard

using namespace bcobjectviewerclipboard;

void BcObjectViewer::setWindowActions(QAction *undo, QAction *redo, QAction *goDefaultView, QAction *setDefaultView)
{
    // The four members are QPointers, so an action the window destroys turns null here by itself.
    // That is why createContextMenu tests each one every time instead of relying on this call.
    m_undoAction = undo;
    m_redoAction = redo;
    m_goDefaultViewAction = goDefaultView;
    m_setDefaultViewAction = setDefaultView;
}

void BcObjectViewer::showContextMenu(const QPoint &pos)
{
    // The flag swallows exactly one request: it is cleared as it is used, and the next request
    // opens the menu again.
    if (m_suppressContextMenu) {
        m_suppressContextMenu = false;
        return;
    }
    const std::unique_ptr<QMenu> menu = createContextMenu();
    // exec returns only once the menu has closed, so the menu can be destroyed at the end of this
    // function. The window's undo, redo and view actions survive that, because a menu does not own
    // actions that were made elsewhere.
    menu->exec(mapToGlobal(pos));
}

void BcObjectViewer::addCopySubmenu(QMenu *menu, const BcObjectElementPolyHotspotSPtr &hotspot, int axis)
{
    const BcObjectProjectSPtr project = m_project.lock();
    if (!project)
        return;
    struct Axis {
        const char *title;
        const char *next;
        const char *previous;
        const char *all;
    };
    static const Axis axes[3] = {
        {QT_TR_NOOP("Copy Polygon to Column(s)"), QT_TR_NOOP("Next Column"), QT_TR_NOOP("Previous Column"),
         QT_TR_NOOP("All Columns")},
        {QT_TR_NOOP("Copy Polygon to Row(s)"), QT_TR_NOOP("Next Row"), QT_TR_NOOP("Previous Row"),
         QT_TR_NOOP("All Rows")},
        {QT_TR_NOOP("Copy Polygon to State(s)"), QT_TR_NOOP("Next State"), QT_TR_NOOP("Previous State"),
         QT_TR_NOOP("All States")},
    };
    // The axis argument indexes cell, counts and axes alike, so all three must keep the order
    // column, row, view state. The cell is read while the menu is built and stays the copy's
    // source for each entry.
    const int cell[3] = {project->currentColumn, project->currentRow, project->currentState};
    const int counts[3] = {project->columnCount(), project->rowCount(), project->stateCount()};
    // At least 1, because the targets below are taken modulo this count.
    const int count = std::max(1, counts[axis]);
    QMenu *submenu = menu->addMenu(tr(axes[axis].title));
    const auto addTarget = [&](const char *text, int target) {
        QAction *action = submenu->addAction(tr(text));
        int coordinates[3] = {cell[0], cell[1], cell[2]};
        coordinates[axis] = target;
        // The handler runs after this function has returned, so it captures by value, while the
        // enclosing lambda may use references. Its copy of the shared pointer keeps the hotspot
        // alive, and the entry is looked up only at the click, so no pointer into the hotspot is
        // held while the menu is open.
        connect(action, &QAction::triggered, this, [this, hotspot, cell, coordinates]() {
            // Only the entry stored for exactly this cell is copied; polygons that are
            // shown here through a reuse flag give none, and the controller copies nothing.
            emit signalCopyPolyHsItemToImage(hotspot, hotspot->polygonEntryAt(cell[0], cell[1], cell[2]),
                                             coordinates[0], coordinates[1], coordinates[2]);
        });
    };
    // Next and previous wrap around the grid: with 8 columns, column 7 leads on to 0, and column 0
    // leads back to (0 + 8 - 1) % 8 = 7. Adding count first keeps the operand from going negative,
    // which % would pass on as a negative index.
    addTarget(axes[axis].next, (cell[axis] + 1) % count);
    addTarget(axes[axis].previous, (cell[axis] + count - 1) % count);
    // -1 stands for every position along this axis; the other two coordinates stay those of the
    // current cell.
    addTarget(axes[axis].all, -1);
}

std::unique_ptr<QMenu> BcObjectViewer::createContextMenu()
{
    auto menu = std::make_unique<QMenu>(this);
    if (m_undoAction)
        menu->addAction(m_undoAction);
    if (m_redoAction)
        menu->addAction(m_redoAction);
    menu->addSeparator();

    const BcObjectProjectSPtr project = m_project.lock();
    // Null when the project is gone too, so the paste test further down needs to check only this
    // pointer.
    const BcObjectElementSPtr active = project ? project->activeElement : BcObjectElementSPtr();
    if (project && active) {
        const int c = project->currentColumn;
        const int r = project->currentRow;
        const int s = project->currentState;
        const BcObjectElementPolyHotspotSPtr hotspot = asPolyHotspot(active);
        const BcObjectElementMaskPolySPtr mask = asMaskPoly(active);
        // A hotspot is asked whether it is visible in the current cell, while a mask must be
        // stored for exactly this column, row and view state.
        if ((hotspot && hotspot->isVisibleAt(c, r, s))
            || (mask && mask->column == c && mask->row == r && mask->state == s)) {
            connect(menu->addAction(tr("Copy Polygon to Clipboard")), &QAction::triggered, this,
                    &BcObjectViewer::slotCopyPolygons);
            if (hotspot) {
                addCopySubmenu(menu.get(), hotspot, 0);
                if (project->rowCount() > 1)
                    addCopySubmenu(menu.get(), hotspot, 1);
                if (project->stateCount() > 1)
                    addCopySubmenu(menu.get(), hotspot, 2);
            }
            menu->addSeparator();
        }
    }
    // Mask mode accepts a paste without an active element; otherwise a polygon hotspot must be
    // active. The clipboard is examined only when there is such a target.
    const bool pasteTarget = (active && active->elementType() == BcObjectElement::PolyHotspot)
        || m_imageView->viewerMode() == ViewerMaskPolygons;
    if (pasteTarget && clipboardHoldsPolygons()) {
        connect(menu->addAction(tr("Paste Polygon")), &QAction::triggered, this, &BcObjectViewer::slotPastePolygons);
        menu->addSeparator();
    }
    if (m_goDefaultViewAction)
        menu->addAction(m_goDefaultViewAction);
    if (m_setDefaultViewAction)
        menu->addAction(m_setDefaultViewAction);
    return menu;
}

void BcObjectViewer::slotCopyPolygons()
{
    const BcObjectProjectSPtr project = m_project.lock();
    if (!project)
        return;
    const BcObjectElementPolyHotspotSPtr hotspot = asPolyHotspot(project->activeElement);
    const BcObjectElementMaskPolySPtr mask = asMaskPoly(project->activeElement);
    QList<QPolygon> polygons;
    if (hotspot) {
        // This lookup goes through polygonEntryFor, unlike the copy submenus, which ask
        // polygonEntryAt for the exact cell. Without an entry the function leaves before touching
        // the clipboard, so its earlier content stays.
        const auto *entry = hotspot->polygonEntryFor(project->currentColumn, project->currentRow, project->currentState);
        if (!entry)
            return;
        polygons = entry->polygons;
    } else if (mask) {
        // A mask has a single polygon; as a list of one it takes the same text form as a hotspot's
        // polygons.
        polygons.append(mask->polygon);
    } else {
        return;
    }
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(polygonsToClipboardText(polygons));
}

void BcObjectViewer::slotPastePolygons()
{
    emit signalPastePolygons();
}

void BcObjectViewer::updateGuides()
{
    // The clear comes before both loads, so it cannot wipe a guide that one of the rulers has just
    // loaded.
    m_imageView->slotClearGuides();
    m_horizontalRuler->loadGuides();
    m_verticalRuler->loadGuides();
}

void BcObjectViewer::addGuide()
{
    // The dialog lives on the stack, so it must be finished when run returns. The connection is
    // made before that, so that guideAdded receives a guide edited while the dialog runs.
    EditGuideDialog dialog(nullptr, this);
    connect(&dialog, &EditGuideDialog::guideEdited, this, &BcObjectViewer::guideAdded);
    BcDialogRunner::current()->run(&dialog);
}

// Orientation and ruler are crossed on purpose: a horizontal guide sits at a height, which the
// vertical ruler measures, and a vertical guide goes to the horizontal ruler. A null guide is
// ignored.
void BcObjectViewer::guideAdded(BcGuide *guide)
{
    if (!guide)
        return;
    // The ruler along which the guide's position is measured.
    RulerWidget *ruler = guide->orientation == Qt::Horizontal ? m_verticalRuler : m_horizontalRuler;
    ruler->addGuide(guide);
}
