/*
 * Builds the commands, menus and tool bar of the skin editor window, then keeps them in step with
 * the selection and the window's width. The calls depend on each other: createActions makes the
 * actions, createMenus places them in menus, and createToolBars comes last because it also fills
 * the Elements menu that createMenus leaves empty. What they make is stored in the dialog's own
 * members, which this class reaches as a friend. A triggered action leads on to a slot of the
 * dialog, to its view part, to the controller or to a panel. Later, computeToolBarWidths measures
 * the bar for fitToolBar, and updateForSelection switches commands on and off, except those passed
 * to markUnavailable.
 */
#include "skineditor/dialogskin2actions.h"

#include "skineditor/dialogskin2view.h"
#include "common/bcappsettings.h"
#include "common/bcautobackuptimer.h"
#include "common/bcmessagebox.h"
#include "common/bcuisettings.h"
#include "preferences/bcglobalshortcuts.h"
#include "preferences/bcpreferencesservices.h"
#include "preferences/previewsize.h"
#include "project/bcproject.h"
#include "skin/skinelement.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/breadcrumbswidget.h"
#include "skineditor/components/dialogskinwidgets.h"
#include "skineditor/dlgskincolors.h"
#include "skineditor/dlgskinsearch.h"
#include "skineditor/editorscrollarea.h"
#include "skineditor/skineditor2.h"
#include "skineditor/skinproperties.h"
#include "skin/skinvariable.h"
#include "skineditor/logic/variablestable.h"
#include "skineditor/skintree.h"
#include "skineditor/treescrollarea.h"

#include <algorithm>
#include <functional>

#include <QActionGroup>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>
#include <QUndoView>
#include <QVBoxLayout>

namespace dialogskin2actions {

// Makes one caption of the tool bar. The label has no parent until QToolBar::addWidget takes it
// over. With bold set, it gets the size and weight that groupLabelFont also uses. Change both
// together, or computeToolBarWidths measures text in another font than the bar shows. Without
// bold, as for the zoom caption, the label keeps its default font and alignment.
QLabel *groupLabel(const QString &text, const QString &styleSheet, bool bold)
{
    auto *label = new QLabel(text);
    if (bold) {
        QFont font = label->font();
        font.setPointSize(10);
        font.setWeight(QFont::Bold);
        label->setFont(font);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setBackgroundRole(QPalette::Highlight);
    }
    label->setStyleSheet(styleSheet);
    return label;
}

// Gives the font for measuring the bold captions without needing a label: the base font at 10
// points, bold, as groupLabel sets it.
QFont groupLabelFont(const QFont &base)
{
    QFont font = base;
    font.setPointSize(10);
    font.setWeight(QFont::Bold);
    return font;
}

} // namespace dialogskin2actions

using namespace dialogskin2actions;

// Makes an action owned by the dialog. The role is set to NoRole because Qt's default lets macOS
// move an action into the application menu when its text resembles an entry such as Preferences or
// Quit. An empty icon, shortcut id or status tip leaves that property unset.
QAction *DialogSkin2Actions::makeAction(const QString &text, const QString &icon, const QString &shortcutId,
                                        const QString &statusTip)
{
    auto *action = new QAction(text, &m_dialog);
    action->setMenuRole(QAction::NoRole);
    if (!icon.isEmpty())
        action->setIcon(QIcon(icon));
    // An empty id means that the caller sets a key itself or wants none. The shortcut registry is
    // a pointer that may be null, and then the action is made without a key.
    if (!shortcutId.isEmpty()) {
        // An id the registry does not know gives no key.
        if (const BcGlobalShortcuts *shortcuts = BcPreferencesServices::current().shortcuts)
            action->setShortcut(shortcuts->shortcut(shortcutId));
    }
    if (!statusTip.isEmpty())
        action->setStatusTip(statusTip);
    return action;
}

// Switches a command off for good and shows the reason as its tool tip and status tip. The action
// is remembered in m_unavailable, which setActionEnabled consults, so the next selection change
// does not switch it on again. A direct call of setEnabled bypasses that memory.
void DialogSkin2Actions::markUnavailable(QAction *action, const QString &reason)
{
    m_unavailable.insert(action);
    action->setEnabled(false);
    action->setToolTip(reason);
    action->setStatusTip(reason);
}

// Enables an action only when the caller wants it and it is not in m_unavailable. Commands that
// follow the selection go through here; with a plain setEnabled, updateForSelection would revive a
// command that was marked unavailable.
void DialogSkin2Actions::setActionEnabled(QAction *action, bool enabled)
{
    action->setEnabled(enabled && !m_unavailable.contains(action));
}

// Makes the actions and connects most of them. The undo stack, the tool bar, the tree and the
// properties panel must exist by now, because they are used directly here. The view part and the
// controller are reached only inside lambdas, when a command is triggered. The texts of the two
// detach commands are chosen from treeFloating and propertiesFloating, so those flags must hold
// their restored values before this call.
void DialogSkin2Actions::createActions()
{
    // File.
    m_dialog.m_newAction = makeAction(tr("&New"), QStringLiteral(":/images/filenew.png"),
                                      QStringLiteral("SkinEditor_NewFile"), tr("Create a new Skin."));
    QObject::connect(m_dialog.m_newAction, &QAction::triggered, &m_dialog, &DialogSkin2::newFile);
    m_dialog.m_openAction = makeAction(tr("&Open..."), QStringLiteral(":/images/fileopen.png"),
                                       QStringLiteral("SkinEditor_OpenFile"), tr("Import Skin..."));
    QObject::connect(m_dialog.m_openAction, &QAction::triggered, &m_dialog, &DialogSkin2::openFile);
    m_dialog.m_saveAction = makeAction(tr("&Save"), QStringLiteral(":/images/filesave.png"),
                                       QStringLiteral("SkinEditor_SaveFile"), tr("Save Skin"));
    QObject::connect(m_dialog.m_saveAction, &QAction::triggered, &m_dialog, &DialogSkin2::saveFile);
    m_dialog.m_saveAsAction = makeAction(tr("Save as..."), QStringLiteral(":/images/filesaveas.png"),
                                         QStringLiteral("SkinEditor_SaveAsFile"), tr("Export Skin as..."));
    QObject::connect(m_dialog.m_saveAsAction, &QAction::triggered, &m_dialog, &DialogSkin2::saveAsFile);
    m_dialog.m_closeAction = makeAction(tr("Close Window"), QString(), QStringLiteral("SkinEditor_CloseWindow"),
                                        tr("Close Skin Editor Window."));
    QObject::connect(m_dialog.m_closeAction, &QAction::triggered, &m_dialog, &DialogSkin2::accept);
    m_dialog.m_newWindowAction = makeAction(tr("New Window"), QStringLiteral(":/images/filenew.png"),
                                            QStringLiteral("SkinEditor_NewWindow"), tr("Open New Skin Editor Window."));
    QObject::connect(m_dialog.m_newWindowAction, &QAction::triggered, &m_dialog, &DialogSkin2::slotEmitNewWindow);

    // Edit.
    m_dialog.m_undoAction = m_dialog.m_undoStack->createUndoAction(&m_dialog, QString());
    m_dialog.m_undoAction->setIcon(QIcon(QStringLiteral(":/images/actions/undo.png")));
    m_dialog.m_undoAction->setShortcut(QKeySequence::Undo);
    m_dialog.m_undoAction->setMenuRole(QAction::NoRole);
    // The stack connected the action to its own undo step when it created it, and slots run in the
    // order of connection. So slotUndoRedo runs after the step and sees the skin as it is then.
    // The redo action below works the same way.
    QObject::connect(m_dialog.m_undoAction, &QAction::triggered, &m_dialog, &DialogSkin2::slotUndoRedo);
    m_dialog.m_redoAction = m_dialog.m_undoStack->createRedoAction(&m_dialog, QString());
    m_dialog.m_redoAction->setIcon(QIcon(QStringLiteral(":/images/actions/redo.png")));
    m_dialog.m_redoAction->setShortcut(QKeySequence::Redo);
    m_dialog.m_redoAction->setMenuRole(QAction::NoRole);
    QObject::connect(m_dialog.m_redoAction, &QAction::triggered, &m_dialog, &DialogSkin2::slotUndoRedo);
    // cleanChanged fires only when the stack enters or leaves its saved state, which is enough for
    // the title. indexChanged fires for each push, undo and redo, so slotUndoStackChanged also
    // hears of steps made without the two actions, for example by a click in the undo list.
    QObject::connect(m_dialog.m_undoStack, &QUndoStack::cleanChanged, &m_dialog, &DialogSkin2::setSkinEditorTitle);
    QObject::connect(m_dialog.m_undoStack, &QUndoStack::indexChanged, &m_dialog, &DialogSkin2::slotUndoStackChanged);

    // Cut, copy and paste pass an empty shortcut id and take the platform's standard keys instead,
    // so the shortcut registry has no say over them. Their slots are connected at the end of this
    // function.
    m_dialog.m_cutAction = makeAction(tr("Cut"), QStringLiteral(":/images/cut.png"), QString(),
                                      tr("Cut the current selection's contents to the clipboard."));
    m_dialog.m_cutAction->setShortcut(QKeySequence::Cut);
    m_dialog.m_copyAction = makeAction(tr("Copy"), QStringLiteral(":/images/copy.png"), QString(),
                                       tr("Copy the current selection's contents to the clipboard."));
    m_dialog.m_copyAction->setShortcut(QKeySequence::Copy);
    m_dialog.m_pasteAction = makeAction(tr("Paste"), QStringLiteral(":/images/paste.png"), QString(),
                                        tr("Paste the clipboard's contents into the current selection."));
    m_dialog.m_pasteAction->setShortcut(QKeySequence::Paste);
    m_dialog.m_findAction = makeAction(tr("Find..."), QStringLiteral(":/images/actions/search.png"),
                                       QStringLiteral("SkinEditor_Find"), tr("Find elements in the skin."));
    m_dialog.m_findWarningsAction =
        makeAction(tr("Find Warnings..."), QStringLiteral(":/images/warning.png"),
                   QStringLiteral("SkinEditor_FindWarnings"), tr("Find warnings in the skin."));
    m_dialog.m_findUsageAction =
        makeAction(tr("Find Element Usage..."), QStringLiteral(":/images/actions/search.png"),
                   QStringLiteral("SkinEditor_FindElementUsage"), tr("Find element usage in the skin."));
    m_dialog.m_renameAction =
        makeAction(tr("Rename Element..."), QStringLiteral(":/images/actions/edit.png"),
                   QStringLiteral("SkinEditor_RenameElement"), tr("Find element usage in the skin."));
    // The first text fits a visible element. updateActionTexts later swaps it for the opposite
    // wording, and does the same for the lock command below.
    m_dialog.m_hideAction =
        makeAction(tr("Hide in Canvas"), QStringLiteral(":/images/visible_color.png"),
                   QStringLiteral("SkinEditor_HideCanvas"), tr("Hide/Unhide selected items in the editor."));
    QObject::connect(m_dialog.m_hideAction, &QAction::triggered, &m_dialog, &DialogSkin2::hideElements);
    m_dialog.m_lockAction =
        makeAction(tr("Lock in Canvas"), QStringLiteral(":/images/lock.png"), QStringLiteral("SkinEditor_LockCanvas"),
                   tr("Lock/Unlock selected items in the editor."));
    QObject::connect(m_dialog.m_lockAction, &QAction::triggered, &m_dialog, &DialogSkin2::lockElements);
    m_dialog.m_revealCanvasAction =
        makeAction(tr("Reveal in Canvas"), QString(), QStringLiteral("SkinEditor_RevealCanvas"),
                   tr("Reveal the active element in the canvas."));
    m_dialog.m_revealTreeAction = makeAction(tr("Reveal in Tree"), QString(), QStringLiteral("SkinEditor_RevealTree"),
                                             tr("Reveal the active element in the tree view."));
    m_dialog.m_expandAction =
        makeAction(tr("Expand Element"), QStringLiteral(":/images/expand.png"),
                   QStringLiteral("SkinEditor_ExpandElement"), tr("Expands the active element in the canvas."));
    QObject::connect(m_dialog.m_expandAction, &QAction::triggered, &m_dialog, &DialogSkin2::expandElement);
    m_dialog.m_componentSkinAction =
        makeAction(tr("Create Component from Skin"), QString(), QStringLiteral("SkinEditor_ComponentSkin"));
    m_dialog.m_componentSelectionAction =
        makeAction(tr("Create Component from Selection"), QString(), QStringLiteral("SkinEditor_ComponentSelection"));
    m_dialog.m_selectAllAction = makeAction(tr("Select All"), QString(), QString());
    m_dialog.m_selectAllAction->setShortcut(QKeySequence::SelectAll);
    QObject::connect(m_dialog.m_selectAllAction, &QAction::triggered, &m_dialog, &DialogSkin2::selectAll);
    m_dialog.m_deselectAction = makeAction(tr("Deselect"), QString(), QString());
    m_dialog.m_deselectAction->setShortcut(QKeySequence::Deselect);
    QObject::connect(m_dialog.m_deselectAction, &QAction::triggered, &m_dialog, &DialogSkin2::deselect);

    // Arrange.
    // Each slot reads its line or axes from the sending action's place in its list.
    struct ArrangeRow {
        const char *text;
        const char *id;
        const char *icon;
    };
    // Makes one action for each row, connects them all to the same slot and returns them in the
    // order of the rows. An icon name is completed to a resource path: "align_top" becomes
    // ":/images/align_top.png". The row texts are only marked with QT_TR_NOOP, and tr translates
    // them here, when the action is made.
    const auto arrangeActions = [this](std::initializer_list<ArrangeRow> rows, void (DialogSkin2::*slot)()) {
        QList<QAction *> list;
        for (const ArrangeRow &row : rows) {
            QAction *action =
                makeAction(tr(row.text), QLatin1String(":/images/") + QLatin1String(row.icon) + QLatin1String(".png"),
                           QLatin1String(row.id));
            QObject::connect(action, &QAction::triggered, &m_dialog, slot);
            list.append(action);
        }
        return list;
    };
    // The order is part of the meaning: indexes 0 to 2 are the top, middle and bottom lines, 3 to
    // 5 the left, center and right ones. createMenus also puts its separator after index 2. A row
    // moved or inserted here changes what the slot does for each later action, even though its
    // text and icon still look right.
    m_dialog.m_alignActions =
        arrangeActions({{QT_TR_NOOP("Top Edges"), "SkinEditor_AlignTop", "align_top"},
                        {QT_TR_NOOP("Vertical Centers"), "SkinEditor_AlignVertCenter", "align_middle"},
                        {QT_TR_NOOP("Bottom Edges"), "SkinEditor_AlignBottom", "align_bottom"},
                        {QT_TR_NOOP("Left Edges"), "SkinEditor_AlignLeft", "align_left"},
                        {QT_TR_NOOP("Horizontal Centers"), "SkinEditor_AlignHorCenter", "align_center"},
                        {QT_TR_NOOP("Right Edges"), "SkinEditor_AlignRight", "align_right"}},
                       &DialogSkin2::slotAlignElements);
    // Same order as the align list: three horizontal lines, then three vertical ones, with the
    // menu split between them.
    m_dialog.m_distributeActions =
        arrangeActions({{QT_TR_NOOP("Top Edges"), "SkinEditor_DistributeTop", "distribute_top"},
                        {QT_TR_NOOP("Vertical Centers"), "SkinEditor_DistributeVertCenter", "distribute_middle"},
                        {QT_TR_NOOP("Bottom Edges"), "SkinEditor_DistributeBottom", "distribute_bottom"},
                        {QT_TR_NOOP("Left Edges"), "SkinEditor_DistributeLeft", "distribute_left"},
                        {QT_TR_NOOP("Horizontal Centers"), "SkinEditor_DistributeHorCenter", "distribute_center"},
                        {QT_TR_NOOP("Right Edges"), "SkinEditor_DistributeRight", "distribute_right"}},
                       &DialogSkin2::slotDistributeElements);
    // Index 0 is the horizontal axis and index 1 the vertical one.
    m_dialog.m_centerActions = arrangeActions({{QT_TR_NOOP("Horizontal"), "SkinEditor_CenterHorizontal", "center_hor"},
                                               {QT_TR_NOOP("Vertical"), "SkinEditor_CenterVertical", "center_vert"}},
                                              &DialogSkin2::slotCenterElements);
    // Index 0 is the width, 1 the height and 2 both.
    m_dialog.m_matchSizeActions = arrangeActions({{QT_TR_NOOP("Width"), "SkinEditor_MatchWidth", "resize_width"},
                                                  {QT_TR_NOOP("Height"), "SkinEditor_MatchHeight", "resize_height"},
                                                  {QT_TR_NOOP("Both"), "SkinEditor_MatchBoth", "resize_both"}},
                                                 &DialogSkin2::slotMatchSize);

    // View.
    m_dialog.m_zoomInAction =
        makeAction(tr("Zoom In"), QStringLiteral(":/images/zoomin.png"), QStringLiteral("SkinEditor_ZoomIn"));
    QObject::connect(m_dialog.m_zoomInAction, &QAction::triggered, &m_dialog, &DialogSkin2::slotZoomIn);
    m_dialog.m_zoomOutAction =
        makeAction(tr("Zoom Out"), QStringLiteral(":/images/zoomout.png"), QStringLiteral("SkinEditor_ZoomOut"));
    // The lambda looks up m_view when the command is triggered, not when it is connected. The
    // dialog is given as the context object, so Qt drops the connection when the dialog is
    // destroyed.
    QObject::connect(m_dialog.m_zoomOutAction, &QAction::triggered, &m_dialog, [this] { m_dialog.m_view->zoomOut(); });
    m_dialog.m_zoomFitAction = makeAction(tr("Zoom Fit"), QString(), QStringLiteral("SkinEditor_ZoomFit"));
    QObject::connect(m_dialog.m_zoomFitAction, &QAction::triggered, &m_dialog, [this] { m_dialog.m_view->zoomFit(); });
    m_dialog.m_zoom100Action = makeAction(tr("Zoom 100%"), QString(), QStringLiteral("SkinEditor_Zoom100"));
    QObject::connect(m_dialog.m_zoom100Action, &QAction::triggered, &m_dialog, &DialogSkin2::slotZoom100);
    m_dialog.m_offCanvasAction =
        makeAction(tr("Show Off-Canvas Elements"), QString(), QStringLiteral("SkinEditor_OffCanvas"));
    m_dialog.m_offCanvasAction->setCheckable(true);
    // triggered fires when the user picks the command, but not when code calls setChecked. Setting
    // the check mark from code therefore does not run showOffCanvasElements; whoever does so must
    // update the canvas too. The two snap commands behave in the same way.
    QObject::connect(m_dialog.m_offCanvasAction, &QAction::triggered, &m_dialog,
                     [this] { m_dialog.m_view->showOffCanvasElements(); });
    m_dialog.m_snapGridAction = makeAction(tr("Snap to Grid"), QString(), QStringLiteral("SkinEditor_SnapGrid"));
    m_dialog.m_snapGridAction->setCheckable(true);
    // Both snap commands call the same method without an argument, so it cannot tell from the call
    // which one was picked and has to look at their check marks.
    QObject::connect(m_dialog.m_snapGridAction, &QAction::triggered, &m_dialog,
                     [this] { m_dialog.m_view->snapping(); });
    m_dialog.m_snapGuidesAction = makeAction(tr("Snap to Guides"), QString(), QStringLiteral("SkinEditor_SnapGuides"));
    m_dialog.m_snapGuidesAction->setCheckable(true);
    QObject::connect(m_dialog.m_snapGuidesAction, &QAction::triggered, &m_dialog,
                     [this] { m_dialog.m_view->snapping(); });
    // The tool bar owns this action and ties its check mark to its own visibility, so no slot is
    // needed. It does not come from makeAction, which is why the menu role and the shortcut are
    // set here, with the same guard for a missing registry.
    m_dialog.m_toggleToolbarAction = m_dialog.m_toolBar->toggleViewAction();
    m_dialog.m_toggleToolbarAction->setText(tr("Toggle Toolbar"));
    m_dialog.m_toggleToolbarAction->setMenuRole(QAction::NoRole);
    if (const BcGlobalShortcuts *shortcuts = BcPreferencesServices::current().shortcuts)
        m_dialog.m_toggleToolbarAction->setShortcut(shortcuts->shortcut(QStringLiteral("SkinEditor_ToggleToolbar")));
    m_dialog.m_detachTreeAction = makeAction(m_dialog.treeFloating ? tr("Reattach Tree View") : tr("Detach Tree View"),
                                             QString(), QStringLiteral("SkinEditor_DetachTree"));
    QObject::connect(m_dialog.m_detachTreeAction, &QAction::triggered, &m_dialog,
                     [this] { m_dialog.m_view->detachTree(); });
    m_dialog.m_detachPropertiesAction =
        makeAction(m_dialog.propertiesFloating ? tr("Reattach Properties View") : tr("Detach Properties View"),
                   QString(), QStringLiteral("SkinEditor_DetachProperties"));
    QObject::connect(m_dialog.m_detachPropertiesAction, &QAction::triggered, &m_dialog,
                     [this] { m_dialog.m_view->detachProperties(); });
    m_dialog.m_togglePropertiesAction =
        makeAction(tr("Toggle Properties View"), QString(), QStringLiteral("SkinEditor_ToggleProperties"));
    QObject::connect(m_dialog.m_togglePropertiesAction, &QAction::triggered, &m_dialog,
                     [this] { m_dialog.m_view->maximizeCanvas(m_dialog.m_togglePropertiesAction); });
    // The doubled ampersand shows as a single one in the menu; a lone one would mark the next
    // character as the access key. This command and the one above share maximizeCanvas, which gets
    // the action itself to tell them apart.
    m_dialog.m_toggleBothAction =
        makeAction(tr("Toggle Properties View && Tree View"), QString(), QStringLiteral("SkinEditor_ToggleTree"));
    QObject::connect(m_dialog.m_toggleBothAction, &QAction::triggered, &m_dialog,
                     [this] { m_dialog.m_view->maximizeCanvas(m_dialog.m_toggleBothAction); });
    m_dialog.m_compactTreeAction =
        makeAction(tr("Compact Tree View"), QString(), QStringLiteral("SkinEditor_CompactTree"));
    m_dialog.m_compactTreeAction->setCheckable(true);
    // toggled, unlike triggered, also fires when code calls setChecked with a new value. Setting
    // the check mark is thus enough to bring the tree into compact mode, and solo mode below
    // reaches the properties panel in the same way.
    QObject::connect(m_dialog.m_compactTreeAction, &QAction::toggled, m_dialog.m_tree, &SkinTree::setCompactMode);
    m_dialog.m_soloModeAction =
        makeAction(tr("Properties Solo Mode"), QString(), QStringLiteral("SkinEditor_PropertiesSolo"));
    m_dialog.m_soloModeAction->setCheckable(true);
    QObject::connect(m_dialog.m_soloModeAction, &QAction::toggled, m_dialog.m_properties, &SkinProperties::setSoloMode);
    m_dialog.m_showActionsAction = makeAction(tr("Show Actions"), QString(), QStringLiteral("SkinEditor_ShowActions"));
    QObject::connect(m_dialog.m_showActionsAction, &QAction::triggered, m_dialog.m_properties,
                     &SkinProperties::slotShowActions);
    m_dialog.m_showModifiersAction =
        makeAction(tr("Show Modifiers"), QString(), QStringLiteral("SkinEditor_ShowModifiers"));
    QObject::connect(m_dialog.m_showModifiersAction, &QAction::triggered, m_dialog.m_properties,
                     &SkinProperties::slotShowModifiers);
    m_dialog.m_liveUpdateOnSaveAction =
        makeAction(tr("Live Update On Save Only"), QString(), QStringLiteral("SkinEditor_LiveUpdateOnSave"));
    m_dialog.m_liveUpdateOnSaveAction->setCheckable(true);
    m_dialog.m_raiseMainWindowAction =
        makeAction(tr("Bring Main Window Forward"), QString(), QStringLiteral("SkinEditor_RaiseMainWindow"));
    QObject::connect(m_dialog.m_raiseMainWindowAction, &QAction::triggered, &m_dialog,
                     &DialogSkin2::slotRaiseMainWindow);
    m_dialog.m_stateNormalAction = makeAction(tr("Normal"), QStringLiteral(":/images/skinstate_normal.png"),
                                              QStringLiteral("SkinEditor_StateNormal"));
    QObject::connect(m_dialog.m_stateNormalAction, &QAction::triggered, &m_dialog,
                     [this] { m_dialog.m_view->stateNormal(); });
    m_dialog.m_stateOverAction = makeAction(tr("Mouse Over"), QStringLiteral(":/images/skinstate_mouseover.png"),
                                            QStringLiteral("SkinEditor_StateHover"));
    QObject::connect(m_dialog.m_stateOverAction, &QAction::triggered, &m_dialog,
                     [this] { m_dialog.m_view->stateMouseOver(); });
    m_dialog.m_stateActiveAction = makeAction(tr("Mouse Pressed"), QStringLiteral(":/images/skinstate_selected.png"),
                                              QStringLiteral("SkinEditor_StateActive"));
    QObject::connect(m_dialog.m_stateActiveAction, &QAction::triggered, &m_dialog,
                     [this] { m_dialog.m_view->stateSelected(); });
    m_dialog.m_bgWhiteAction = makeAction(tr("White"), QString(), QStringLiteral("SkinEditor_BgWhite"));
    m_dialog.m_bgBlackAction = makeAction(tr("Black"), QString(), QStringLiteral("SkinEditor_BgBlack"));
    m_dialog.m_bgGrayAction = makeAction(tr("Gray"), QString(), QStringLiteral("SkinEditor_BgGray"));
    m_dialog.m_bgCustomAction = makeAction(tr("Custom"), QString(), QStringLiteral("SkinEditor_BgCustom"));
    // The four background commands share one method, which tells the colour by the action it
    // receives. The lambda must capture the action by value, since the loop variable changes with
    // each turn and is gone when the command is triggered.
    for (QAction *action :
         {m_dialog.m_bgWhiteAction, m_dialog.m_bgBlackAction, m_dialog.m_bgGrayAction, m_dialog.m_bgCustomAction})
        QObject::connect(action, &QAction::triggered, &m_dialog,
                         [this, action] { m_dialog.m_view->canvasBgColor(action); });

    // Tools and help. The companion windows come with their own work.
    m_dialog.m_livePreviewAction = makeAction(tr("Live Preview"), QStringLiteral(":/images/preview.png"),
                                              QStringLiteral("SkinEditor_LivePreview"));
    m_dialog.m_colorToolAction = makeAction(tr("Color Tool"), QStringLiteral(":/images/skin_colors.png"),
                                            QStringLiteral("SkinEditor_ColorTool"));
    m_dialog.m_componentsAction = makeAction(tr("Components Toolbox"), QStringLiteral(":/images/skin_widgets.png"),
                                             QStringLiteral("SkinEditor_Components"));
    m_dialog.m_reloadLinkedAction =
        makeAction(tr("Reload Linked Images"), QStringLiteral(":/images/actions/refresh.png"), QString());
    m_dialog.m_translationsAction =
        makeAction(tr("Generate Translations Template"), QStringLiteral(":/images/translate.png"),
                   QStringLiteral("SkinEditor_Translations"));
    // Made without makeAction, so it has no icon, key or status tip, and it gets its parent in a
    // separate step so that the dialog deletes it. createToolBars puts it on the translations
    // button; it is not an entry of the Tools menu.
    m_dialog.m_translationsFolderAction = new QAction(tr("Open Translations Template Folder"));
    m_dialog.m_translationsFolderAction->setParent(&m_dialog);
    QObject::connect(m_dialog.m_componentsAction, &QAction::triggered, &m_dialog, &DialogSkin2::openComponentsToolbox);
    QObject::connect(m_dialog.m_colorToolAction, &QAction::triggered, &m_dialog, &DialogSkin2::slotSkinColors);
    m_dialog.m_generateOutputAction = makeAction(tr("Generate Output"), QStringLiteral(":/images/actions/gears.png"),
                                                 QStringLiteral("SkinEditor_GenerateOutput"));
    QObject::connect(m_dialog.m_generateOutputAction, &QAction::triggered, &m_dialog,
                     &DialogSkin2::slotEmitGenerateOutput);
    // Set from the flag the window was built with. updateForSelection does not touch this action,
    // so a change of selection leaves the state as it is.
    m_dialog.m_generateOutputAction->setEnabled(m_dialog.m_generateOutputEnabled);
    // The help key is the platform's own; a user key for the id does not replace it.
    m_dialog.m_helpAction =
        makeAction(tr("Online &Help"), QStringLiteral(":/images/help.png"), QStringLiteral("SkinEditor_Help"));
    m_dialog.m_helpAction->setShortcut(QKeySequence::HelpContents);
    QObject::connect(m_dialog.m_helpAction, &QAction::triggered, &m_dialog, &DialogSkin2::slotOpenOnlineHelp);
    m_dialog.m_supportPackageAction =
        makeAction(tr("Create Support Package"), QString(), QStringLiteral("SkinEditor_SupportPackage"));
    QObject::connect(m_dialog.m_supportPackageAction, &QAction::triggered, &m_dialog,
                     &DialogSkin2::slotEmitSignalSupportPackage);

    QObject::connect(m_dialog.m_cutAction, &QAction::triggered, &m_dialog, &DialogSkin2::cut);
    QObject::connect(m_dialog.m_copyAction, &QAction::triggered, &m_dialog, &DialogSkin2::copy);
    // A lambda is used because slotPaste is called with a fixed argument.
    QObject::connect(m_dialog.m_pasteAction, &QAction::triggered, &m_dialog,
                     [this] { m_dialog.m_controller->slotPaste(false); });
    QObject::connect(m_dialog.m_findAction, &QAction::triggered, &m_dialog, &DialogSkin2::findElements);
    QObject::connect(m_dialog.m_findWarningsAction, &QAction::triggered, &m_dialog, &DialogSkin2::findWarnings);
    // findElementUsage takes a bool that means rename. Connected directly, it would receive the
    // checked state that triggered carries, so the lambda states the value. Renaming has an entry
    // point of its own, renameElement, connected below.
    QObject::connect(m_dialog.m_findUsageAction, &QAction::triggered, &m_dialog,
                     [this] { m_dialog.findElementUsage(false); });
    QObject::connect(m_dialog.m_renameAction, &QAction::triggered, &m_dialog, &DialogSkin2::renameElement);
}

// Places the actions in menus, so createActions must have run: a null action cannot be added. It
// also needs m_mainLayout. The Recent Files and Elements menus are created empty here.
void DialogSkin2Actions::createMenus()
{
    m_dialog.m_menuBar = new QMenuBar(&m_dialog);
    m_dialog.m_menuBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // As the layout's menu bar, it sits above the layout's items and is not one of them, so the
    // widgets added later keep their own order below it.
    m_dialog.m_mainLayout->setMenuBar(m_dialog.m_menuBar);

    m_dialog.m_fileMenu = m_dialog.m_menuBar->addMenu(tr("&File"));
    m_dialog.m_fileMenu->addActions(
        {m_dialog.m_newAction, m_dialog.m_openAction, m_dialog.m_saveAction, m_dialog.m_saveAsAction});
    m_dialog.m_fileMenu->addSeparator();
    m_dialog.m_recentFilesMenu = m_dialog.m_fileMenu->addMenu(tr("Recent Files"));
    m_dialog.m_fileMenu->addSeparator();
    m_dialog.m_fileMenu->addAction(m_dialog.m_newWindowAction);
    m_dialog.m_fileMenu->addSeparator();
    m_dialog.m_fileMenu->addAction(m_dialog.m_closeAction);

    m_dialog.m_editMenu = m_dialog.m_menuBar->addMenu(tr("&Edit"));
    m_dialog.m_editMenu->addActions({m_dialog.m_undoAction, m_dialog.m_redoAction});
    m_dialog.m_editMenu->addSeparator();
    m_dialog.m_editMenu->addActions({m_dialog.m_cutAction, m_dialog.m_copyAction, m_dialog.m_pasteAction});
    m_dialog.m_editMenu->addSeparator();
    m_dialog.m_editMenu->addActions(
        {m_dialog.m_findAction, m_dialog.m_findUsageAction, m_dialog.m_renameAction, m_dialog.m_findWarningsAction});
    m_dialog.m_editMenu->addSeparator();
    m_dialog.m_editMenu->addActions({m_dialog.m_hideAction, m_dialog.m_lockAction});
    m_dialog.m_editMenu->addSeparator();
    m_dialog.m_editMenu->addActions({m_dialog.m_revealCanvasAction, m_dialog.m_revealTreeAction});
    m_dialog.m_editMenu->addSeparator();
    m_dialog.m_editMenu->addAction(m_dialog.m_expandAction);
    m_dialog.m_editMenu->addSeparator();
    // Splits a list after its third action. For the six align actions, mid(0, 3) gives indexes 0
    // to 2 and mid(3) gives 3 to 5, with the separator between them.
    const auto threeAndThree = [](QMenu *menu, const QList<QAction *> &actions) {
        menu->addActions(actions.mid(0, 3));
        menu->addSeparator();
        menu->addActions(actions.mid(3));
    };
    m_dialog.m_alignMenu = m_dialog.m_editMenu->addMenu(tr("Align Elements"));
    threeAndThree(m_dialog.m_alignMenu, m_dialog.m_alignActions);
    m_dialog.m_distributeMenu = m_dialog.m_editMenu->addMenu(tr("Distribute Elements"));
    threeAndThree(m_dialog.m_distributeMenu, m_dialog.m_distributeActions);
    m_dialog.m_centerMenu = m_dialog.m_editMenu->addMenu(tr("Center Elements in Canvas"));
    m_dialog.m_centerMenu->addActions(m_dialog.m_centerActions);
    m_dialog.m_matchSizeMenu = m_dialog.m_editMenu->addMenu(tr("Match Size of Elements"));
    m_dialog.m_matchSizeMenu->addActions(m_dialog.m_matchSizeActions);
    // Nothing is assumed to be selected at the start, so the arrange menus begin switched off. It
    // is the menu that is disabled, not its actions; updateForSelection enables each menu once
    // enough elements are selected.
    for (QMenu *menu :
         {m_dialog.m_alignMenu, m_dialog.m_distributeMenu, m_dialog.m_centerMenu, m_dialog.m_matchSizeMenu})
        menu->setEnabled(false);
    m_dialog.m_editMenu->addSeparator();
    m_dialog.m_editMenu->addActions({m_dialog.m_componentSkinAction, m_dialog.m_componentSelectionAction});
    m_dialog.m_editMenu->addSeparator();
    m_dialog.m_editMenu->addActions({m_dialog.m_selectAllAction, m_dialog.m_deselectAction});

    // Left empty here. createToolBars adds the drawing tools and the sound command, so that the
    // menu and the bar show the same actions.
    m_dialog.m_elementsMenu = m_dialog.m_menuBar->addMenu(tr("E&lements"));

    m_dialog.m_toolsMenu = m_dialog.m_menuBar->addMenu(tr("&Tools"));
    m_dialog.m_toolsMenu->addActions({m_dialog.m_livePreviewAction, m_dialog.m_colorToolAction,
                                      m_dialog.m_componentsAction, m_dialog.m_reloadLinkedAction});
    m_dialog.m_toolsMenu->addSeparator();
    m_dialog.m_toolsMenu->addActions({m_dialog.m_translationsAction, m_dialog.m_generateOutputAction});

    m_dialog.m_viewMenu = m_dialog.m_menuBar->addMenu(tr("&View"));
    m_dialog.m_viewMenu->addActions(
        {m_dialog.m_zoomInAction, m_dialog.m_zoomOutAction, m_dialog.m_zoomFitAction, m_dialog.m_zoom100Action});
    m_dialog.m_viewMenu->addSeparator();
    m_dialog.m_viewMenu->addAction(m_dialog.m_offCanvasAction);
    m_dialog.m_viewMenu->addSeparator();
    m_dialog.m_viewMenu->addActions({m_dialog.m_snapGridAction, m_dialog.m_snapGuidesAction});
    m_dialog.m_viewMenu->addSeparator();
    m_dialog.m_viewMenu->addActions({m_dialog.m_toggleToolbarAction, m_dialog.m_detachTreeAction,
                                     m_dialog.m_detachPropertiesAction, m_dialog.m_togglePropertiesAction,
                                     m_dialog.m_toggleBothAction, m_dialog.m_compactTreeAction,
                                     m_dialog.m_soloModeAction});
    m_dialog.m_viewMenu->addSeparator();
    m_dialog.m_viewMenu->addActions({m_dialog.m_showActionsAction, m_dialog.m_showModifiersAction});
    m_dialog.m_viewMenu->addSeparator();
    m_dialog.m_viewMenu->addAction(m_dialog.m_liveUpdateOnSaveAction);
    m_dialog.m_viewMenu->addSeparator();
    m_dialog.m_viewMenu->addAction(m_dialog.m_raiseMainWindowAction);
    m_dialog.m_viewMenu->addSeparator();
    m_dialog.m_stateMenu = m_dialog.m_viewMenu->addMenu(tr("State"));
    m_dialog.m_stateMenu->addActions(
        {m_dialog.m_stateNormalAction, m_dialog.m_stateOverAction, m_dialog.m_stateActiveAction});
    m_dialog.m_viewMenu->addSeparator();
    m_dialog.m_backgroundMenu = m_dialog.m_viewMenu->addMenu(tr("Canvas Background Color"));
    m_dialog.m_backgroundMenu->addActions(
        {m_dialog.m_bgWhiteAction, m_dialog.m_bgBlackAction, m_dialog.m_bgGrayAction, m_dialog.m_bgCustomAction});

    m_dialog.m_helpMenu = m_dialog.m_menuBar->addMenu(tr("&Help"));
    m_dialog.m_helpMenu->addActions({m_dialog.m_helpAction, m_dialog.m_supportPackageAction});
}

// Builds the bar from left to right: drawing tools, a stretch, undo and find, zoom, and the
// companion tools. It needs the actions, the Elements menu, the controller and the view part. The
// view part must already exist because checking the first tool calls it at once, before the rest
// of the bar is made.
void DialogSkin2Actions::createToolBars()
{
    m_dialog.m_toolBar->layout()->setContentsMargins(0, 0, 0, 0);
    m_dialog.m_toolBar->setContentsMargins(0, 0, 0, 0);
    // These are starting sizes only. fitToolBar replaces them with 38 or 26 pixels, and
    // computeToolBarWidths reads the size the bar has when it is called, so the order of those two
    // calls affects the measured width.
    const int icon = BcUiSettings::smallToolbarIcons() ? 32 : 38;
    m_dialog.m_toolBar->setIconSize(QSize(icon, icon));
    m_dialog.m_toolGroup = new QActionGroup(m_dialog.m_toolBar);
    m_dialog.m_toolGroup->setExclusive(true);

    // The link colour is written into the style sheets as text, so the captions keep this colour
    // if the palette changes later. The margins in these style sheets, 3, 25 + 3 and 5 pixels,
    // come back in computeToolBarWidths as 3, 28 and 5 and must be changed there too.
    const QString link = m_dialog.palette().color(QPalette::Link).name();
    const QString labelStyle = QStringLiteral("QLabel{ margin-right: 3px; color:%1}").arg(link);
    m_dialog.m_selectLabel = groupLabel(tr("Select:"), labelStyle, true);
    m_dialog.m_basicLabel = groupLabel(tr("Basic:"), labelStyle, true);
    m_dialog.m_imagesLabel = groupLabel(tr("Images:"), labelStyle, true);
    m_dialog.m_advancedLabel = groupLabel(tr("Advanced:"), labelStyle, true);
    m_dialog.m_toolsLabel = groupLabel(
        tr("Tools:"), QStringLiteral("QLabel{ margin-left: 25px; margin-right: 3px; color:%1}").arg(link), true);
    m_dialog.m_zoomLabel =
        groupLabel(tr("Zoom:"), QStringLiteral("QLabel{ margin-left: 5px; color:%1}").arg(link), false);
    // An empty label serves as a gap between groups. The spacers are kept in m_spacers so that
    // fitToolBar can narrow them from 20 pixels to 1 in a small window.
    const auto addSpacer = [this] {
        auto *spacer = new QLabel;
        spacer->setMinimumWidth(20);
        m_dialog.m_toolBar->addWidget(spacer);
        m_dialog.m_spacers.append(spacer);
    };

    struct ToolRow {
        const char *text;
        const char *id;
        const char *icon;
        const char *tip;
        SkinEditor2::ElementTool tool;
    };
    // The position of a row decides its group on the bar, because the loops below pick tools by
    // index: 0 is the select group, 1 to 3 basic, 4 to 9 images, 10 to 13 and 14 to 16 advanced. A
    // new row shifts those after it, so the loop bounds must move with it. Select has to stay
    // first, as the first tool is the one checked at the start.
    static const ToolRow tools[] = {
        {QT_TR_NOOP("&Select"), "SkinEditor_ElementSelect", "element_select", QT_TR_NOOP("Selecting cursor."),
         SkinEditor2::Select},
        {QT_TR_NOOP("C&ontainer"), "SkinEditor_ElementContainer", "element_container", QT_TR_NOOP("Draw container."),
         SkinEditor2::Container},
        {QT_TR_NOOP("&Rectangle"), "SkinEditor_ElementRectangle", "element_rectangle", QT_TR_NOOP("Draw rectangle."),
         SkinEditor2::Rectangle},
        {QT_TR_NOOP("&Text"), "SkinEditor_ElementText", "element_text", QT_TR_NOOP("Draw text box."),
         SkinEditor2::Text},
        {QT_TR_NOOP("&Image"), "SkinEditor_ElementImage", "element_image", QT_TR_NOOP("Add image."),
         SkinEditor2::Image},
        {QT_TR_NOOP("&Button"), "SkinEditor_ElementButton", "element_button", QT_TR_NOOP("Add button."),
         SkinEditor2::Button},
        {QT_TR_NOOP("SV&G"), "SkinEditor_ElementSvg", "element_svg", QT_TR_NOOP("Add Scalable Vector Graphics."),
         SkinEditor2::Svg},
        {QT_TR_NOOP("Lottie Animation"), "SkinEditor_ElementLottie", "element_lottie",
         QT_TR_NOOP("Add Lottie Animation."), SkinEditor2::Lottie},
        {QT_TR_NOOP("PDF"), "SkinEditor_ElementPdf", "element_pdf", QT_TR_NOOP("Add PDF Document."), SkinEditor2::Pdf},
        {QT_TR_NOOP("&External"), "SkinEditor_ElementExternal", "element_external", QT_TR_NOOP("Draw external image."),
         SkinEditor2::External},
        {QT_TR_NOOP("Scroll &Area"), "SkinEditor_ElementScrollArea", "element_scrollarea",
         QT_TR_NOOP("Draw scroll area."), SkinEditor2::ScrollArea},
        {QT_TR_NOOP("Cloner"), "SkinEditor_ElementCloner", "element_cloner", QT_TR_NOOP("Draw cloner."),
         SkinEditor2::Cloner},
        {QT_TR_NOOP("Timer"), "SkinEditor_ElementTimer", "element_timer", QT_TR_NOOP("Draw timer."),
         SkinEditor2::Timer},
        {QT_TR_NOOP("&Hotspot Template"), "SkinEditor_ElementHotspot", "element_hotspot",
         QT_TR_NOOP("Add hotspot template."), SkinEditor2::HotspotTemplate},
        {QT_TR_NOOP("Video"), "SkinEditor_ElementVideo", "element_video", QT_TR_NOOP("Draw video."),
         SkinEditor2::Video},
        {QT_TR_NOOP("Seekbar"), "SkinEditor_ElementSeekbar", "element_seekbar", QT_TR_NOOP("Draw seekbar."),
         SkinEditor2::Seekbar},
        {QT_TR_NOOP("Code Element"), "SkinEditor_ElementCode", "element_code", QT_TR_NOOP("Draw Code Element."),
         SkinEditor2::Code},
    };
    // Makes one checkable action per row. The exclusive group keeps a single tool checked, and the
    // same action goes into the Elements menu and later onto the bar, so both show the same state.
    for (const ToolRow &row : tools) {
        QAction *action =
            makeAction(tr(row.text), QLatin1String(":/images/") + QLatin1String(row.icon) + QLatin1String(".png"),
                       QLatin1String(row.id));
        action->setToolTip(tr(row.tip));
        action->setCheckable(true);
        m_dialog.m_toolGroup->addAction(action);
        m_dialog.m_elementsMenu->addAction(action);
        // changed fires for a new check mark but also for a new text, tool tip or enabled state.
        // Switching tools changes two actions, the old and the new one, so toolSelected can run
        // twice for one click and must work out the tool from the check marks. The connection
        // comes after the tool tip and checkable calls, which would otherwise set it off too.
        QObject::connect(action, &QAction::changed, &m_dialog, [this] { m_dialog.m_view->toolSelected(); });
        m_dialog.m_toolActions.append({action, int(row.tool)});
    }
    // Checking the action emits changed, so toolSelected runs right here. At this moment the tool
    // list is complete, but the zoom box, the undo button and the preview button are still null.
    m_dialog.m_toolActions.first().first->setChecked(true);
    // Adding a sound is a command, not a drawing tool: the action is not checkable and stays out
    // of the tool group and m_toolActions. qOverload picks the slotAddSound that takes no
    // argument, since the slot has more than one form.
    m_dialog.m_addSoundAction =
        makeAction(tr("Add Sound..."), QStringLiteral(":/images/skin_sound.png"), QStringLiteral("SkinEditor_Sound"));
    QObject::connect(m_dialog.m_addSoundAction, &QAction::triggered, m_dialog.m_controller.get(),
                     qOverload<>(&BcSkinController::slotAddSound));
    m_dialog.m_elementsMenu->addAction(m_dialog.m_addSoundAction);

    const auto toolAt = [this](int i) { return m_dialog.m_toolActions.at(i).first; };
    m_dialog.m_toolBar->addWidget(m_dialog.m_selectLabel);
    m_dialog.m_toolBar->addAction(toolAt(0));
    addSpacer();
    m_dialog.m_toolBar->addWidget(m_dialog.m_basicLabel);
    for (int i = 1; i <= 3; ++i)
        m_dialog.m_toolBar->addAction(toolAt(i));
    addSpacer();
    m_dialog.m_toolBar->addWidget(m_dialog.m_imagesLabel);
    for (int i = 4; i <= 9; ++i)
        m_dialog.m_toolBar->addAction(toolAt(i));
    addSpacer();
    m_dialog.m_toolBar->addWidget(m_dialog.m_advancedLabel);
    for (int i = 10; i <= 13; ++i)
        m_dialog.m_toolBar->addAction(toolAt(i));
    m_dialog.m_toolBar->addSeparator();
    for (int i = 14; i <= 16; ++i)
        m_dialog.m_toolBar->addAction(toolAt(i));
    // An empty widget that takes the spare width and so pushes undo, find, zoom and the companion
    // tools to the right end.
    auto *stretch = new QWidget;
    stretch->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_dialog.m_toolBar->addWidget(stretch);

    // A button of its own rather than the action's, so that a long press can open the history. A
    // click triggers the undo action, which runs both the stack's step and slotUndoRedo. The icon
    // and tool tip are fixed and do not follow the action's changing text.
    m_dialog.m_undoButton = new QToolButton;
    m_dialog.m_undoButton->setIcon(QIcon(QStringLiteral(":/images/actions/undo.png")));
    m_dialog.m_undoButton->setToolTip(tr("Undo"));
    m_dialog.m_undoButton->setPopupMode(QToolButton::DelayedPopup);
    QObject::connect(m_dialog.m_undoButton, &QToolButton::released, m_dialog.m_undoAction, &QAction::trigger);
    // The menu holds the undo list as a widget in a layout instead of menu entries. SetFixedSize
    // makes the menu take the size the layout asks for.
    auto *undoMenu = new QMenu(m_dialog.m_undoButton);
    auto *undoLayout = new QVBoxLayout(undoMenu);
    undoLayout->setSizeConstraint(QLayout::SetFixedSize);
    m_dialog.m_undoView = new QUndoView(m_dialog.m_undoStack);
    undoLayout->addWidget(m_dialog.m_undoView);
    m_dialog.m_undoButton->setMenu(undoMenu);
    m_dialog.m_toolBar->addWidget(m_dialog.m_undoButton);
    m_dialog.m_toolBar->addAction(m_dialog.m_findAction);

    m_dialog.m_toolBar->addWidget(m_dialog.m_zoomLabel);
    // Each entry carries its factor as item data, for example 1.5 for "150%", so the number need
    // not be parsed from the text. The current index is set to 1, 100%, before the signal is
    // connected; zoomChanged therefore does not run while the box is being filled.
    m_dialog.m_zoomBox = new QComboBox;
    for (const auto &[text, factor] :
         {std::pair{"50%", 0.5}, {"100%", 1.0}, {"150%", 1.5}, {"200%", 2.0}, {"300%", 3.0}, {"400%", 4.0}})
        m_dialog.m_zoomBox->addItem(QLatin1String(text), factor);
    m_dialog.m_zoomBox->setCurrentIndex(1);
    m_dialog.m_zoomBox->setStyleSheet(QStringLiteral("QComboBox{margin-right: 5px; padding-left: 5px;}"));
    QObject::connect(m_dialog.m_zoomBox, &QComboBox::currentIndexChanged, &m_dialog,
                     [this](int index) { m_dialog.m_view->zoomChanged(index); });
    m_dialog.m_toolBar->addWidget(m_dialog.m_zoomBox);

    m_dialog.m_toolBar->addWidget(m_dialog.m_toolsLabel);
    // The tool buttons are the actions' own, so that a narrow window's overflow menu still
    // offers them; their menus open on a long press.
    m_dialog.m_toolBar->addAction(m_dialog.m_livePreviewAction);
    // The bar creates this button when the action is added, so it can be fetched only after
    // addAction. The bar owns it; the member is just a pointer to it.
    m_dialog.m_livePreviewButton =
        qobject_cast<QToolButton *>(m_dialog.m_toolBar->widgetForAction(m_dialog.m_livePreviewAction));
    m_dialog.m_livePreviewButton->setPopupMode(QToolButton::DelayedPopup);
    auto *previewMenu = new QMenu(m_dialog.m_livePreviewButton);
    m_dialog.m_previewAsMobile = previewMenu->addAction(tr("Preview as mobile"));
    m_dialog.m_previewAsMobile->setCheckable(true);
    previewMenu->addSeparator();
    // The sizes are read once, while the bar is built. Each entry shows the size text and the
    // description, joined by a dash.
    for (const PreviewSize &size : readPreviewSizes())
        previewMenu->addAction(QStringLiteral("%1 - %2").arg(size.sizeText(), size.description));
    m_dialog.m_livePreviewButton->setMenu(previewMenu);
    // By now the preview button, its menu and m_previewAsMobile are set, while
    // m_translationsButton is still null. Moving the call up would leave the preview members null
    // for it.
    m_dialog.wireComponentsAndPreview();
    m_dialog.m_toolBar->addAction(m_dialog.m_colorToolAction);
    m_dialog.m_toolBar->addAction(m_dialog.m_translationsAction);
    // Fetched after addAction for the same reason as the preview button. This one gets no menu: a
    // tool button offers the actions added to it in its popup, here the folder command.
    // m_translationsButton is set before wireCompanions runs.
    m_dialog.m_translationsButton =
        qobject_cast<QToolButton *>(m_dialog.m_toolBar->widgetForAction(m_dialog.m_translationsAction));
    m_dialog.m_translationsButton->setPopupMode(QToolButton::DelayedPopup);
    m_dialog.m_translationsButton->addAction(m_dialog.m_translationsFolderAction);
    m_dialog.wireCompanions();
    m_dialog.m_toolBar->addAction(m_dialog.m_componentsAction);

    // The style draws the overflow arrow in a dark grey that a dark palette hides: it is
    // drawn again in the palette's text colour, so that a narrow window shows where its
    // last buttons went.
    if (auto *extension = m_dialog.m_toolBar->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"))) {
        // The pixmap is 12 by 24 in logical units and is enlarged by the screen's ratio: at a
        // ratio of 2 it has 24 by 48 pixels. With that ratio set on it, the painter works in
        // logical coordinates, and the arrow stays sharp.
        QPixmap arrow(12 * m_dialog.devicePixelRatio(), 24 * m_dialog.devicePixelRatio());
        arrow.setDevicePixelRatio(m_dialog.devicePixelRatio());
        arrow.fill(Qt::transparent);
        QPainter painter(&arrow);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(m_dialog.palette().color(QPalette::ButtonText), 1.5));
        // Draws two chevrons that point right. The first runs from (2, 8) to (5.5, 12) and back to
        // (2, 16), and the second is the same shape 4.5 units further right, ending at x = 10
        // inside the width of 12.
        for (const qreal x : {2.0, 6.5})
            painter.drawPolyline(QPolygonF{QPointF(x, 8), QPointF(x + 3.5, 12), QPointF(x, 16)});
        // Painting must end before the pixmap goes to the icon, since a pixmap should not be
        // copied while a painter is active on it.
        painter.end();
        extension->setIcon(QIcon(arrow));
    }
    m_dialog.m_mainLayout->addWidget(m_dialog.m_toolBar);
}

// The pointers are null until createToolBars has run. The zoom label comes last in this list,
// although on the bar it stands before "Tools:".
QList<QLabel *> DialogSkin2Actions::toolBarLabels() const
{
    return {m_dialog.m_selectLabel,   m_dialog.m_basicLabel, m_dialog.m_imagesLabel,
            m_dialog.m_advancedLabel, m_dialog.m_toolsLabel, m_dialog.m_zoomLabel};
}

// Works out the two widths that fitToolBar compares with the window. The captions are measured
// from their translated texts, not from the labels, because fitToolBar empties the labels when
// space is short. The icon size and spacing are the bar's current ones, so a call after fitToolBar
// has shrunk the bar gives smaller results.
void DialogSkin2Actions::computeToolBarWidths()
{
    // The bold captions and the zoom caption are measured in different fonts, as groupLabel styles
    // them differently.
    const QFontMetrics bold(groupLabelFont(m_dialog.font()));
    const QFontMetrics plain(m_dialog.font());
    const int s = m_dialog.m_toolBar->layout()->spacing();
    const int w = m_dialog.m_toolBar->iconSize().width();
    const QMargins main = m_dialog.m_mainLayout->contentsMargins();
    const QMargins bar = m_dialog.m_toolBar->contentsMargins();
    const auto adv = [](const QFontMetrics &metrics, const QString &text) { return metrics.horizontalAdvance(text); };
    // Adds up the bar from left to right: margins, captions with their style margins, 24 icon
    // places (1 + 3 + 6 + 10 + 4), gaps and the zoom box. With 38 pixel icons and a spacing of 2,
    // that is 912 for icons, 62 for spacing and 415 in fixed amounts, or 1389 before the margins,
    // texts and zoom box. A button or caption added to the bar must be added here as well.
    m_dialog.fullToolBarWidth =
        main.left() + main.right() + bar.left() + bar.right() + adv(bold, tr("Select:")) + 3 + s + w + s + 20
        + adv(bold, tr("Basic:")) + 3 + s + 3 * (w + s) + 20 + adv(bold, tr("Images:")) + 3 + s + 6 * (w + s) + 20
        + adv(bold, tr("Advanced:")) + 3 + s + 10 * (w + s) + 40 + adv(plain, tr("Zoom:")) + 5 + s
        + m_dialog.m_zoomBox->sizeHint().width() + 10 + s + adv(bold, tr("Tools:")) + 28 + s + 4 * (w + s) + 260;
    // The width gained by emptying the five bold captions; "Zoom:" is left out because it goes
    // only with the large icons. The -50 makes this figure smaller, so fitToolBar changes to small
    // icons 50 pixels earlier. With a spacing of 2, the fixed amounts cancel out (-50 + 28 + 4 * 3
    // + 5 * 2 = 0), and the sum is just the five text widths.
    m_dialog.toolBarLabelsWidth = -50 + adv(bold, tr("Tools:")) + 28 + s;
    for (const QString &text : {tr("Select:"), tr("Basic:"), tr("Images:"), tr("Advanced:")})
        m_dialog.toolBarLabelsWidth += adv(bold, text) + 3 + s;
}

// Words the lock and hide commands by what they would do to the current element: a locked one
// offers "Unlock in Canvas", a hidden one "Unhide in Canvas". In a mixed selection the current
// element decides. It has to run again after the flags change, not only after a change of
// selection.
void DialogSkin2Actions::updateActionTexts()
{
    const SkinElementSPtr current = m_dialog.m_model->currentElement();
    // Without a current element the texts stay as they were.
    if (!current)
        return;
    m_dialog.m_lockAction->setText(current->guiLock ? tr("Unlock in Canvas") : tr("Lock in Canvas"));
    m_dialog.m_hideAction->setText(current->guiVisible ? tr("Hide in Canvas") : tr("Unhide in Canvas"));
}

// Sets which commands are available from the number of selected elements, and so has to run after
// each change of selection. Single commands go through setActionEnabled to respect m_unavailable,
// while the arrange commands are switched by their menus.
void DialogSkin2Actions::updateForSelection()
{
    const qsizetype n = m_dialog.m_model->selectedElements.size();
    // Cut and copy are on whatever the selection, even an empty one, unless they were marked
    // unavailable.
    setActionEnabled(m_dialog.m_cutAction, true);
    setActionEnabled(m_dialog.m_copyAction, true);
    // Aligning and matching sizes need a second element to refer to. Distributing needs at least
    // three, since with two there is none in between to move. Centering refers to the canvas, so
    // one element is enough.
    m_dialog.m_alignMenu->setEnabled(n >= 2);
    m_dialog.m_distributeMenu->setEnabled(n > 2);
    m_dialog.m_centerMenu->setEnabled(n >= 1);
    m_dialog.m_centerMenu->setTitle(n == 1 ? tr("Center Element in Canvas") : tr("Center Elements in Canvas"));
    m_dialog.m_matchSizeMenu->setEnabled(n >= 2);
    setActionEnabled(m_dialog.m_componentSelectionAction, n >= 1);
    const SkinElementSPtr current = m_dialog.m_model->currentElement();
    // Expanding applies to a single scroll area or cloner. The current element is tested for null
    // before its type is read, so a count of 1 alone is not relied on.
    setActionEnabled(m_dialog.m_expandAction,
                     n == 1 && current
                         && (current->typeId() == SkinTypeScrollarea || current->typeId() == SkinTypeCloner));
    setActionEnabled(m_dialog.m_showActionsAction, n == 1);
    setActionEnabled(m_dialog.m_showModifiersAction, n == 1);
    for (QAction *action : {m_dialog.m_lockAction, m_dialog.m_hideAction, m_dialog.m_revealCanvasAction,
                            m_dialog.m_revealTreeAction, m_dialog.m_findUsageAction, m_dialog.m_renameAction})
        setActionEnabled(action, n >= 1);
    updateActionTexts();
}

// Fits the bar to the window in three steps: captions and large icons, large icons alone, then
// small icons with tight gaps. With a full width of 1900 and a label width of 300, captions show
// above 1900, large icons above 1600, and from 1600 down all is small. computeToolBarWidths must
// run first; until then both widths are 0 and any positive width counts as wide enough.
void DialogSkin2Actions::fitToolBar(int width)
{
    const bool labels = width > m_dialog.fullToolBarWidth;
    // Captions are emptied, not hidden or removed, so the labels keep their place on the bar and
    // the pointers to them stay valid.
    m_dialog.m_selectLabel->setText(labels ? tr("Select:") : QString());
    m_dialog.m_basicLabel->setText(labels ? tr("Basic:") : QString());
    m_dialog.m_imagesLabel->setText(labels ? tr("Images:") : QString());
    m_dialog.m_advancedLabel->setText(labels ? tr("Advanced:") : QString());
    m_dialog.m_toolsLabel->setText(labels ? tr("Tools:") : QString());
    // When the user prefers small icons, this is false at any width: the icons are 26 pixels and
    // "Zoom:" stays empty, though the other captions still appear in a window that is wide enough.
    const bool large =
        !BcUiSettings::smallToolbarIcons() && width > m_dialog.fullToolBarWidth - m_dialog.toolBarLabelsWidth;
    m_dialog.m_toolBar->setIconSize(large ? QSize(38, 38) : QSize(26, 26));
    m_dialog.m_toolBar->layout()->setSpacing(large ? 2 : 0);
    // as_const keeps the loop from detaching the shared list, which would copy it for nothing.
    for (QLabel *spacer : std::as_const(m_dialog.m_spacers))
        spacer->setMinimumWidth(large ? 20 : 1);
    m_dialog.m_zoomLabel->setText(large ? tr("Zoom:") : QString());
}
