// The skin editor window's element commands that reach beyond the controller: cut and
// copy, the arrange commands by their action, revealing the current element, the
// searches it starts and the canvas's context menu.
#include "skineditor/dialogskin2.h"

#include "skin/skinelement.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/dlgskinsearch.h"
#include "skineditor/editorscrollarea.h"
#include "skineditor/skineditor2.h"
#include "skineditor/skintree.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>

#include <iterator>

namespace dialogskin2elements {

using Position = BcSkinController::AlignDistributePosition;

// The arrange actions' edge or centre line, in the order the window lists them.
constexpr Position arrangeOrder[] = {Position::Top,  Position::VertCenter, Position::Bottom,
                                     Position::Left, Position::HorCenter,  Position::Right};

// The line of an align or distribute action of the list; false for any other action.
bool arrangePosition(const QList<QAction *> &actions, const QObject *action, Position *position)
{
    // A null sender, or one that is no action, is cast to null, which the list does not hold, so
    // the index becomes -1. The const_cast only serves the comparison; the object is not changed.
    const qsizetype index = actions.indexOf(qobject_cast<QAction *>(const_cast<QObject *>(action)));
    // The second test keeps a list longer than arrangeOrder from reading past its end. Index 1
    // gives VertCenter and 5 gives Right, while 6 is refused. On refusal *position is left
    // untouched.
    if (index < 0 || index >= qsizetype(std::size(arrangeOrder)))
        return false;
    *position = arrangeOrder[index];
    return true;
}

// Three entries, a separator, the other three: the arrange sub-menus' layout.
void addInGroupsOfThree(QMenu *menu, const QList<QAction *> &actions)
{
    menu->addActions(actions.mid(0, 3));
    menu->addSeparator();
    // Takes everything from the fourth action on, so a longer list would still be shown in full.
    menu->addActions(actions.mid(3));
}

} // namespace dialogskin2elements

using namespace dialogskin2elements;

void DialogSkin2::connectElementCommands()
{
    connect(m_revealCanvasAction, &QAction::triggered, this, &DialogSkin2::revealInCanvas);
    connect(m_revealTreeAction, &QAction::triggered, this, &DialogSkin2::revealInTree);
    // The tree gets the window's own actions rather than copies, so enabling or disabling one
    // shows in both menus.
    SkinTree::MenuActions treeActions;
    treeActions.copy = m_copyAction;
    treeActions.cut = m_cutAction;
    treeActions.hide = m_hideAction;
    treeActions.lock = m_lockAction;
    treeActions.revealInCanvas = m_revealCanvasAction;
    treeActions.findUsage = m_findUsageAction;
    treeActions.rename = m_renameAction;
    treeActions.createComponent = m_componentSelectionAction;
    m_tree->setMenuActions(treeActions);
    m_canvas->setAcceptDrops(true);
    // With this policy a right click arrives as a signal, which lets the window build the menu
    // instead of the canvas.
    m_canvas->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_canvas, &QWidget::customContextMenuRequested, this, &DialogSkin2::showCanvasContextMenu);
}

void DialogSkin2::cut()
{
    // Cut and copy share one controller method; true also removes the selection.
    m_controller->slotCutCopy(true);
}

void DialogSkin2::copy()
{
    m_controller->slotCutCopy(false);
}

void DialogSkin2::slotAlignElements()
{
    Position position = Position::Left;
    // The action is found through sender(), so this works only as a slot: a direct call has no
    // sender and does nothing. The starting value of position is never passed on, because the
    // controller is called only after a match.
    if (arrangePosition(m_alignActions, sender(), &position))
        m_controller->slotAlignElements(position);
}

void DialogSkin2::slotDistributeElements()
{
    Position position = Position::Left;
    // Both lists are read through the same arrangeOrder, so the distribute actions have to keep
    // the order of the align actions.
    if (arrangePosition(m_distributeActions, sender(), &position))
        m_controller->slotDistributeElements(position);
}

void DialogSkin2::slotCenterElements()
{
    const qsizetype index = m_centerActions.indexOf(qobject_cast<QAction *>(sender()));
    // The first action passes (true, false), the second (false, true). An unknown sender has index
    // -1 and is ignored.
    if (index >= 0)
        m_controller->slotCenterElements(index == 0, index == 1);
}

void DialogSkin2::slotMatchSize()
{
    // "Width", "Height", "Both".
    const qsizetype index = m_matchSizeActions.indexOf(qobject_cast<QAction *>(sender()));
    // Index 0 gives (true, false), 1 gives (false, true) and 2 gives (true, true). The test
    // matters, as -1 would also come out as (true, true) and resize both ways.
    if (index >= 0)
        m_controller->slotMatchSizes(index != 1, index != 0);
}

int DialogSkin2::getAlignAndDistributeValueForAction(QAction *action, SkinElementSPtr e)
{
    Position position = Position::Left;
    // The distribute list is searched only when the align list has no match. An action found in
    // neither gives 0.
    if (!arrangePosition(m_alignActions, action, &position) && !arrangePosition(m_distributeActions, action, &position))
        return 0;
    return BcSkinController::alignCoordinate(e, position);
}

void DialogSkin2::revealInCanvas()
{
    const SkinElementSPtr current = m_model->currentElement();
    if (!current)
        return;
    const float zoom = float(m_zoomBox->currentData().toDouble());
    const QPoint offset = m_canvas->canvasOffset();
    // The canvas offset is in skin units and has to be added before zooming: an element at 100
    // with offset 20 and zoom 2 lies at 240 in the scroll area.
    const int x = int((current->absoluteX() + float(offset.x())) * zoom);
    const int y = int((current->absoluteY() + float(offset.y())) * zoom);
    // The margins of 200 pixels keep the element's corner away from the edge of the view where
    // there is room.
    m_editorScrollArea->ensureVisible(x, y, 200, 200);
}

void DialogSkin2::revealInTree()
{
    if (const SkinElementSPtr current = m_model->currentElement())
        m_tree->revealElement(current);
}

void DialogSkin2::renameElement()
{
    // Renaming goes through the usage search, so that the places using the name can be changed
    // along with it.
    findElementUsage(true);
}

void DialogSkin2::findVariableUsage(const QString &name, bool rename)
{
    // searchDialog() reports here whether the dialog was already there. The answer is not needed,
    // as a new search starts either way.
    bool existed = false;
    DlgSkinSearch *dialog = searchDialog(&existed);
    dialog->startSearch(4, name, true);
    if (rename)
        dialog->setReplaceMode(true);
    showSearchDialog();
}

void DialogSkin2::openSearchDialog()
{
    // Brings back the dialog of an earlier search; before the first search there is nothing to
    // show.
    if (m_searchDialog)
        showSearchDialog();
}

// Returns null when nothing is selected, so the caller has to test the result. The caller also
// deletes the menu; the shared actions in it belong to others and survive.
QMenu *DialogSkin2::createCanvasContextMenu()
{
    const qsizetype n = m_model ? m_model->selectedElements.size() : 0;
    if (n == 0)
        return nullptr;
    auto *menu = new QMenu(this);
    menu->addActions({m_cutAction, m_copyAction});
    menu->addSeparator();
    menu->addActions({m_lockAction, m_hideAction});
    menu->addSeparator();
    menu->addActions({m_revealTreeAction, m_revealCanvasAction});
    menu->addSeparator();
    QMenu *align = menu->addMenu(tr("Align Elements"));
    addInGroupsOfThree(align, m_alignActions);
    align->setEnabled(n >= 2);
    QMenu *distribute = menu->addMenu(tr("Distribute Elements"));
    addInGroupsOfThree(distribute, m_distributeActions);
    // Distributing evens out what lies between the outer elements, so it takes a third one;
    // aligning and matching sizes need only two.
    distribute->setEnabled(n >= 3);
    QMenu *center = menu->addMenu(n == 1 ? tr("Center Element in Canvas") : tr("Center Elements in Canvas"));
    center->addActions(m_centerActions);
    QMenu *match = menu->addMenu(tr("Match Size of Elements"));
    match->addActions(m_matchSizeActions);
    match->setEnabled(n >= 2);
    menu->addSeparator();
    menu->addAction(m_componentSelectionAction);
    return menu;
}

void DialogSkin2::showCanvasContextMenu(const QPoint &pos)
{
    QMenu *menu = createCanvasContextMenu();
    if (!menu)
        return;
    // exec() returns once the menu has closed, so it can be deleted right after. Otherwise each
    // right click would leave a menu behind as a child of the window.
    menu->exec(m_canvas->mapToGlobal(pos));
    delete menu;
}
