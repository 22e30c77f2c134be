#include "skineditor/dialogskin2.h"

#include "common/bcappsettings.h"
#include "common/bcautobackuptimer.h"
#include "common/bcdialogrunner.h"
#include "common/bcinfoicon.h"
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
#include "skineditor/floatingdialog.h"
#include "skineditor/skineditor2.h"
#include "skineditor/skinproperties.h"
#include "skin/skinvariable.h"
#include "skineditor/logic/placeholdersmenu.h"
#include "skineditor/logic/variablestable.h"
#include "skineditor/skintree.h"
#include "skineditor/treescrollarea.h"

#include <algorithm>
#include <functional>

#include <QActionGroup>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStandardPaths>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>
#include <QUndoView>
#include <QVBoxLayout>

namespace dialogskin2 {

const char skinFilter[] = QT_TRANSLATE_NOOP("DialogSkin2", "Bramble Crest Skin (*.bcsk)");

constexpr int maxRecentFiles = 10;

// Only the editor's own backups are pruned: other files in the folder stay.
const QRegularExpression &backupNamePattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("^skin-\\d{4}-\\d{2}-\\d{2}\\(\\d{2}-\\d{2}-\\d{2}\\)\\.bcsk$"));
    return pattern;
}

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

QFont groupLabelFont(const QFont &base)
{
    QFont font = base;
    font.setPointSize(10);
    font.setWeight(QFont::Bold);
    return font;
}

// The three columns share the window so that the canvas, where the work is done, keeps at
// least half of its width. The properties column asks for the width of the panel's widest
// section, shown or not, so that choosing another element does not move the splitter; when
// the window cannot spare that, it gives way down to a floor (below its usual 340 pixels
// only on a narrow window, where the tree keeps room for its names first), then the tree
// down to its own minimum, and rows wider than the
// panel then has scroll sideways instead of being cut off. Widths are shared out when the
// window is first shown and whenever it is resized; between those the user's splitter
// drags stand.
class ColumnWidthKeeper : public QObject
{
public:
    ColumnWidthKeeper(QWidget *window, QSplitter *splitter, QWidget *tree, QWidget *canvas, QWidget *properties,
                      QWidget *panel)
        : QObject(window)
        , m_window(window)
        , m_splitter(splitter)
        , m_tree(tree)
        , m_canvas(canvas)
        , m_properties(properties)
        , m_panel(panel)
    {
        window->installEventFilter(this);
        panel->installEventFilter(this);
        m_splitter->setStretchFactor(m_splitter->indexOf(m_canvas), 1);
    }

    static constexpr int propertiesFloor = 340;
    static constexpr int narrowPropertiesFloor = 240;
    static constexpr int treeFloor = 180;
    static constexpr int treeWidth = 200;

    bool eventFilter(QObject *watched, QEvent *event) override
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
            share(!m_restored);
        } else if (watched == m_window && event->type() == QEvent::Resize && m_shown) {
            share(false);
        }
        return QObject::eventFilter(watched, event);
    }

    // The splitter was restored from the settings: its sizes stand, the canvas's share aside.
    void setRestored(bool restored) { m_restored = restored; }

private:
    // The column width that shows the panel's widest section without scrolling sideways.
    int panelColumnWidth() const
    {
        int widest = m_panel->minimumSizeHint().width();
        if (const QLayout *layout = m_panel->layout()) {
            const QMargins margins = layout->contentsMargins();
            for (int i = 0; i < layout->count(); ++i) {
                if (const QWidget *section = layout->itemAt(i)->widget())
                    widest = std::max(widest, section->minimumSizeHint().width() + margins.left() + margins.right());
            }
        }
        // What the column puts around the panel: the group box, the scroll area's frame
        // and its vertical scroll bar.
        int around = 0;
        for (QWidget *widget = m_panel->parentWidget(); widget && widget != m_properties; widget = widget->parentWidget()) {
            if (auto *area = qobject_cast<QScrollArea *>(widget))
                around += 2 * area->frameWidth() + area->verticalScrollBar()->sizeHint().width();
            else if (const QLayout *layout = widget->layout())
                around += layout->contentsMargins().left() + layout->contentsMargins().right();
        }
        return widest + around;
    }

    void share(bool fresh)
    {
        const int canvasIndex = m_splitter->indexOf(m_canvas);
        if (canvasIndex < 0)
            return;
        const int treeIndex = m_splitter->indexOf(m_tree);
        const int propertiesIndex = m_splitter->indexOf(m_properties);
        QList<int> sizes = m_splitter->sizes();
        int total = 0;
        for (int size : std::as_const(sizes))
            total += size;
        if (total <= 0)
            return;
        // The canvas column's half of the window; the rest of the window (margins and
        // splitter handles) is not the side columns' either.
        const int sides = std::max(0, total - (m_window->width() + 1) / 2);
        // On a narrow window the tree keeps room for its names before the properties do.
        const int treeMinimum = treeIndex >= 0 ? treeFloor : 0;
        const int treeShare = treeIndex >= 0 ? treeWidth : 0;
        if (propertiesIndex >= 0)
            m_properties->setMinimumWidth(std::clamp(sides - treeShare, narrowPropertiesFloor, propertiesFloor));
        int tree = treeIndex >= 0 ? sizes[treeIndex] : 0;
        int properties = propertiesIndex >= 0 ? sizes[propertiesIndex] : 0;
        if (fresh) {
            tree = treeIndex >= 0 ? treeWidth : 0;
            properties = propertiesIndex >= 0 ? m_wanted : 0;
        } else if (propertiesIndex >= 0 && properties < m_wanted) {
            // Room the canvas can spare goes back to the properties, up to what they want.
            properties = std::min(m_wanted, std::max(properties, sides - tree));
        }
        if (tree + properties > sides && propertiesIndex >= 0)
            properties = std::max(m_properties->minimumWidth(), sides - tree);
        if (tree + properties > sides && treeIndex >= 0)
            tree = std::max(treeMinimum, sides - properties);
        if (treeIndex >= 0)
            sizes[treeIndex] = tree;
        if (propertiesIndex >= 0)
            sizes[propertiesIndex] = properties;
        sizes[canvasIndex] = std::max(0, total - tree - properties);
        if (sizes != m_splitter->sizes())
            m_splitter->setSizes(sizes);
    }

    QWidget *m_window;
    QSplitter *m_splitter;
    QWidget *m_tree;
    QWidget *m_canvas;
    QWidget *m_properties;
    QWidget *m_panel;
    int m_wanted = 0;
    bool m_shown = false;
    bool m_restored = false;
};

} // namespace dialogskin2

using namespace dialogskin2;

DialogSkin2::DialogSkin2(QWidget *parent, const BcObjectProjectSPtr &project, bool generateOutputEnabled,
                         bool vrSkin)
    : BcSkinEditorDialog(parent)
    , m_project(project)
    , m_generateOutputEnabled(generateOutputEnabled)
    , m_vrSkin(vrSkin)
{
    // A text dialog given a skin as its placeholder source offers the skin's placeholders.
    installPlaceholdersMenuFactory();
    m_model = std::make_shared<SkinModel2>(project);
    m_model->initEmpty(m_model);

    m_controller = std::make_shared<BcSkinController>(m_model, this);
    m_undoStack = m_controller->undoStack();
    connect(m_controller.get(), &BcSkinController::signalDeselect, this, &DialogSkin2::deselect);
    connect(m_controller.get(), &BcSkinController::signalSelectionChanged, this, &DialogSkin2::slotSelectionChanged);

    treeFloating = BcAppSettings::skinTreeFloating.value();
    propertiesFloating = BcAppSettings::skinPropertiesFloating.value();

    m_mainLayout = new QVBoxLayout;
    m_mainLayout->setSpacing(3);
    m_splitter = new QSplitter;

    // Tree column.
    m_treeContainer = new QWidget;
    auto *treeLayout = new QVBoxLayout(m_treeContainer);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    auto *treeBox = new QGroupBox(tr("Tree"));
    auto *treeBoxLayout = new QVBoxLayout(treeBox);
    treeLayout->addWidget(treeBox);
    m_treeScrollArea = new TreeScrollArea(m_controller, this);
    m_treeScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_treeScrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    treeBoxLayout->addWidget(m_treeScrollArea);
    m_tree = new SkinTree(m_controller, m_model, this);
    m_treeScrollArea->skinTree = m_tree;
    connect(m_treeScrollArea, &TreeScrollArea::signalDeselect, this, &DialogSkin2::deselect);
    connect(m_tree, &SkinTree::signalDeselect, this, &DialogSkin2::deselect);
    connect(m_tree, &SkinTree::signalSelectionChanged, this, &DialogSkin2::slotSelectionChanged);
    connect(m_tree, &SkinTree::signalScrollToYPos, m_treeScrollArea, &TreeScrollArea::slotScrollToYPos);
    connect(m_treeScrollArea, &TreeScrollArea::signalDeselect, m_tree, &SkinTree::slotDeselectSounds);
    connect(m_treeScrollArea, &TreeScrollArea::signalScrollPosChanged, m_tree, &SkinTree::setScrollPosition);
    m_treeScrollArea->setWidget(m_tree);
    m_treeContainer->setMinimumWidth(180);
    if (treeFloating) {
        m_treeWindow = new FloatingDialog(0, this);
        new QVBoxLayout(m_treeWindow);
        m_treeWindow->setAcceptDrops(true);
        m_treeWindow->setWindowTitle(tr("Tree View"));
        connect(m_treeWindow, &QDialog::finished, this, &DialogSkin2::slotDetachTree);
        if (BcAppSettings::skinTreeWindowGeometry.isStored())
            m_treeWindow->restoreGeometry(BcAppSettings::skinTreeWindowGeometry.value());
        m_treeWindow->layout()->addWidget(m_treeContainer);
        m_treeContainer->show();
        m_treeWindow->show();
    } else {
        m_splitter->addWidget(m_treeContainer);
    }

    // Canvas column.
    auto *canvasColumn = new QWidget;
    auto *canvasLayout = new QVBoxLayout(canvasColumn);
    canvasLayout->setContentsMargins(0, 0, 0, 0);
    auto *canvasBox = new QGroupBox(tr("Canvas"));
    auto *canvasBoxLayout = new QVBoxLayout(canvasBox);
    canvasLayout->addWidget(canvasBox);
    m_editorScrollArea = new EditorScrollArea(m_model);
    canvasBoxLayout->addWidget(m_editorScrollArea);
    m_canvas = new SkinEditor2(m_controller, m_model, this);
    connect(m_canvas, &SkinEditor2::signalResetTool, this, &DialogSkin2::slotResetTool);
    connect(m_canvas, &SkinEditor2::signalSelectionChanged, this, &DialogSkin2::slotSelectionChanged);
    connect(m_canvas, &SkinEditor2::signalLoadDroppedFile, this, &DialogSkin2::loadDroppedFile);
    connect(m_canvas, &SkinEditor2::signalRequestMoveCanvas, m_editorScrollArea, &EditorScrollArea::requestMoveCanvas);
    connect(m_editorScrollArea, &EditorScrollArea::signalCanvasClicked, this, &DialogSkin2::deselect);
    connect(m_controller.get(), &BcSkinController::signalUpdateEditor, m_canvas, &SkinEditor2::slotUpdateEditor);
    connect(m_canvas, SIGNAL(signalFocusTree()), m_tree, SLOT(setFocus()));
    connect(m_tree, SIGNAL(signalFocusCanvas()), m_canvas, SLOT(setFocus()));
    m_editorScrollArea->setWidget(m_canvas);
    m_splitter->addWidget(canvasColumn);

    // Properties column.
    m_propertiesContainer = new QWidget;
    auto *propertiesLayout = new QVBoxLayout(m_propertiesContainer);
    propertiesLayout->setContentsMargins(0, 0, 0, 0);
    auto *propertiesBox = new QGroupBox(tr("Properties"));
    auto *propertiesBoxLayout = new QVBoxLayout(propertiesBox);
    propertiesLayout->addWidget(propertiesBox);
    auto *propertiesScrollArea = new QScrollArea;
    propertiesScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    propertiesScrollArea->setWidgetResizable(true);
    propertiesBoxLayout->addWidget(propertiesScrollArea);
    m_properties = new SkinProperties(m_controller, m_model, this);
    connect(m_properties, &SkinProperties::signalToggleSoloMode, this, &DialogSkin2::slotToggleSoloMode);
    connect(m_canvas, &SkinEditor2::signalEditSkinElementText, m_properties, &SkinProperties::openTextEdit);
    if (VariablesTable *variables = m_properties->variablesTable()) {
        connect(variables, &VariablesTable::signalFindVariable, this,
                [this](const SkinVariableSPtr &variable, bool rename) {
                    if (variable)
                        findVariableUsage(variable->name, rename);
                });
    }
    propertiesScrollArea->setWidget(m_properties);
    if (propertiesFloating) {
        m_propertiesWindow = new FloatingDialog(1, this);
        new QVBoxLayout(m_propertiesWindow);
        m_propertiesWindow->setWindowTitle(tr("Properties View"));
        connect(m_propertiesWindow, &QDialog::finished, this, &DialogSkin2::slotDetachProperties);
        if (BcAppSettings::skinPropertiesWindowGeometry.isStored())
            m_propertiesWindow->restoreGeometry(BcAppSettings::skinPropertiesWindowGeometry.value());
        m_propertiesWindow->layout()->addWidget(m_propertiesContainer);
        m_propertiesContainer->show();
        m_propertiesWindow->show();
    } else {
        m_splitter->addWidget(m_propertiesContainer);
    }

    connect(m_model.get(), &SkinModel2::changed, m_canvas, &SkinEditor2::slotUpdateEditor);
    connect(m_model.get(), &SkinModel2::changed, m_tree, &SkinTree::slotUpdateTree);
    connect(m_model.get(), &SkinModel2::changed, m_properties, &SkinProperties::slotUpdateProperties);
    connect(m_model.get(), &SkinModel2::activeElementStateChanged, this, &DialogSkin2::slotUpdateActionTexts);

    // A state that cannot be applied leaves the splitter's own sizes.
    auto *columns = new ColumnWidthKeeper(this, m_splitter, m_treeContainer, canvasColumn, m_propertiesContainer,
                                          m_properties);
    columns->setRestored(m_splitter->restoreState(BcAppSettings::skinEditorSplitter.value()));

    m_toolBar = new QToolBar(this);
    createActions();
    createMenus();
    createToolBars();

    m_breadcrumbs = new BreadcrumbsWidget(m_model, this);
    m_breadcrumbs->hide();
    connect(m_model.get(), &SkinModel2::changed, m_breadcrumbs, &BreadcrumbsWidget::updateBreadcrumbs);
    m_mainLayout->addWidget(m_breadcrumbs);
    m_mainLayout->addWidget(m_splitter, 1);

    auto *closeButton = new QPushButton(tr("Close"));
    closeButton->setAutoDefault(false);
    closeButton->setDefault(false);
    connect(closeButton, &QAbstractButton::pressed, this, &DialogSkin2::accept);
    m_mainLayout->addSpacing(5);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(closeButton);
    m_mainLayout->addLayout(buttonRow);
    setLayout(m_mainLayout);

    setWindowTitle(tr("Skin Editor"));
    setWindowIcon(QIcon(QStringLiteral(":/images/Toolbar_SkinEditor.png")));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    setFocusPolicy(Qt::StrongFocus);

    connectElementCommands();
    readSettings();
    slotSelectionChanged();
    computeToolBarWidths();
}

DialogSkin2::~DialogSkin2()
{
    if (m_undoView)
        m_undoView->setStack(nullptr);
    if (m_undoStack)
        m_undoStack->disconnect(this);
    m_controller->disconnect(this);
    delete m_autoBackupTimer;
    // The views keep weak handles only: the controller goes with this window.
    m_controller.reset();
}

QAction *DialogSkin2::makeAction(const QString &text, const QString &icon, const QString &shortcutId,
                                 const QString &statusTip)
{
    auto *action = new QAction(text, this);
    action->setMenuRole(QAction::NoRole);
    if (!icon.isEmpty())
        action->setIcon(QIcon(icon));
    if (!shortcutId.isEmpty()) {
        // An id the registry does not know gives no key.
        if (const BcGlobalShortcuts *shortcuts = BcPreferencesServices::current().shortcuts)
            action->setShortcut(shortcuts->shortcut(shortcutId));
    }
    if (!statusTip.isEmpty())
        action->setStatusTip(statusTip);
    return action;
}

void DialogSkin2::markUnavailable(QAction *action, const QString &reason)
{
    m_unavailable.insert(action);
    action->setEnabled(false);
    action->setToolTip(reason);
    action->setStatusTip(reason);
}

void DialogSkin2::setActionEnabled(QAction *action, bool enabled)
{
    action->setEnabled(enabled && !m_unavailable.contains(action));
}

void DialogSkin2::createActions()
{
    // File.
    m_newAction = makeAction(tr("&New"), QStringLiteral(":/images/filenew.png"), QStringLiteral("SkinEditor_NewFile"),
                             tr("Create a new Skin."));
    connect(m_newAction, &QAction::triggered, this, &DialogSkin2::newFile);
    m_openAction = makeAction(tr("&Open..."), QStringLiteral(":/images/fileopen.png"),
                              QStringLiteral("SkinEditor_OpenFile"), tr("Import Skin..."));
    connect(m_openAction, &QAction::triggered, this, &DialogSkin2::openFile);
    m_saveAction = makeAction(tr("&Save"), QStringLiteral(":/images/filesave.png"),
                              QStringLiteral("SkinEditor_SaveFile"), tr("Save Skin"));
    connect(m_saveAction, &QAction::triggered, this, &DialogSkin2::saveFile);
    m_saveAsAction = makeAction(tr("Save as..."), QStringLiteral(":/images/filesaveas.png"),
                                QStringLiteral("SkinEditor_SaveAsFile"), tr("Export Skin as..."));
    connect(m_saveAsAction, &QAction::triggered, this, &DialogSkin2::saveAsFile);
    m_closeAction = makeAction(tr("Close Window"), QString(), QStringLiteral("SkinEditor_CloseWindow"),
                               tr("Close Skin Editor Window."));
    connect(m_closeAction, &QAction::triggered, this, &DialogSkin2::accept);
    m_newWindowAction = makeAction(tr("New Window"), QStringLiteral(":/images/filenew.png"),
                                   QStringLiteral("SkinEditor_NewWindow"), tr("Open New Skin Editor Window."));
    connect(m_newWindowAction, &QAction::triggered, this, &DialogSkin2::slotEmitNewWindow);

    // Edit.
    m_undoAction = m_undoStack->createUndoAction(this, QString());
    m_undoAction->setIcon(QIcon(QStringLiteral(":/images/actions/undo.png")));
    m_undoAction->setShortcut(QKeySequence::Undo);
    m_undoAction->setMenuRole(QAction::NoRole);
    connect(m_undoAction, &QAction::triggered, this, &DialogSkin2::slotUndoRedo);
    m_redoAction = m_undoStack->createRedoAction(this, QString());
    m_redoAction->setIcon(QIcon(QStringLiteral(":/images/actions/redo.png")));
    m_redoAction->setShortcut(QKeySequence::Redo);
    m_redoAction->setMenuRole(QAction::NoRole);
    connect(m_redoAction, &QAction::triggered, this, &DialogSkin2::slotUndoRedo);
    connect(m_undoStack, &QUndoStack::cleanChanged, this, &DialogSkin2::setSkinEditorTitle);
    connect(m_undoStack, &QUndoStack::indexChanged, this, &DialogSkin2::slotUndoStackChanged);

    m_cutAction = makeAction(tr("Cut"), QStringLiteral(":/images/cut.png"), QString(),
                             tr("Cut the current selection's contents to the clipboard."));
    m_cutAction->setShortcut(QKeySequence::Cut);
    m_copyAction = makeAction(tr("Copy"), QStringLiteral(":/images/copy.png"), QString(),
                              tr("Copy the current selection's contents to the clipboard."));
    m_copyAction->setShortcut(QKeySequence::Copy);
    m_pasteAction = makeAction(tr("Paste"), QStringLiteral(":/images/paste.png"), QString(),
                               tr("Paste the clipboard's contents into the current selection."));
    m_pasteAction->setShortcut(QKeySequence::Paste);
    m_findAction = makeAction(tr("Find..."), QStringLiteral(":/images/actions/search.png"),
                              QStringLiteral("SkinEditor_Find"), tr("Find elements in the skin."));
    m_findWarningsAction = makeAction(tr("Find Warnings..."), QStringLiteral(":/images/warning.png"),
                                      QStringLiteral("SkinEditor_FindWarnings"), tr("Find warnings in the skin."));
    m_findUsageAction = makeAction(tr("Find Element Usage..."), QStringLiteral(":/images/actions/search.png"),
                                   QStringLiteral("SkinEditor_FindElementUsage"), tr("Find element usage in the skin."));
    m_renameAction = makeAction(tr("Rename Element..."), QStringLiteral(":/images/actions/edit.png"),
                                QStringLiteral("SkinEditor_RenameElement"), tr("Find element usage in the skin."));
    m_hideAction = makeAction(tr("Hide in Canvas"), QStringLiteral(":/images/visible_color.png"),
                              QStringLiteral("SkinEditor_HideCanvas"), tr("Hide/Unhide selected items in the editor."));
    connect(m_hideAction, &QAction::triggered, this, &DialogSkin2::hideElements);
    m_lockAction = makeAction(tr("Lock in Canvas"), QStringLiteral(":/images/lock.png"),
                              QStringLiteral("SkinEditor_LockCanvas"), tr("Lock/Unlock selected items in the editor."));
    connect(m_lockAction, &QAction::triggered, this, &DialogSkin2::lockElements);
    m_revealCanvasAction = makeAction(tr("Reveal in Canvas"), QString(), QStringLiteral("SkinEditor_RevealCanvas"),
                                      tr("Reveal the active element in the canvas."));
    m_revealTreeAction = makeAction(tr("Reveal in Tree"), QString(), QStringLiteral("SkinEditor_RevealTree"),
                                    tr("Reveal the active element in the tree view."));
    m_expandAction = makeAction(tr("Expand Element"), QStringLiteral(":/images/expand.png"),
                                QStringLiteral("SkinEditor_ExpandElement"), tr("Expands the active element in the canvas."));
    connect(m_expandAction, &QAction::triggered, this, &DialogSkin2::expandElement);
    m_componentSkinAction = makeAction(tr("Create Component from Skin"), QString(), QStringLiteral("SkinEditor_ComponentSkin"));
    m_componentSelectionAction = makeAction(tr("Create Component from Selection"), QString(),
                                            QStringLiteral("SkinEditor_ComponentSelection"));
    m_selectAllAction = makeAction(tr("Select All"), QString(), QString());
    m_selectAllAction->setShortcut(QKeySequence::SelectAll);
    connect(m_selectAllAction, &QAction::triggered, this, &DialogSkin2::selectAll);
    m_deselectAction = makeAction(tr("Deselect"), QString(), QString());
    m_deselectAction->setShortcut(QKeySequence::Deselect);
    connect(m_deselectAction, &QAction::triggered, this, &DialogSkin2::deselect);

    // Arrange.
    // Each slot reads its line or axes from the sending action's place in its list.
    struct ArrangeRow {
        const char *text;
        const char *id;
        const char *icon;
    };
    const auto arrangeActions = [this](std::initializer_list<ArrangeRow> rows, void (DialogSkin2::*slot)()) {
        QList<QAction *> list;
        for (const ArrangeRow &row : rows) {
            QAction *action = makeAction(tr(row.text), QLatin1String(":/images/") + QLatin1String(row.icon)
                                                           + QLatin1String(".png"),
                                         QLatin1String(row.id));
            connect(action, &QAction::triggered, this, slot);
            list.append(action);
        }
        return list;
    };
    m_alignActions = arrangeActions({{QT_TR_NOOP("Top Edges"), "SkinEditor_AlignTop", "align_top"},
                                     {QT_TR_NOOP("Vertical Centers"), "SkinEditor_AlignVertCenter", "align_middle"},
                                     {QT_TR_NOOP("Bottom Edges"), "SkinEditor_AlignBottom", "align_bottom"},
                                     {QT_TR_NOOP("Left Edges"), "SkinEditor_AlignLeft", "align_left"},
                                     {QT_TR_NOOP("Horizontal Centers"), "SkinEditor_AlignHorCenter", "align_center"},
                                     {QT_TR_NOOP("Right Edges"), "SkinEditor_AlignRight", "align_right"}},
                                    &DialogSkin2::slotAlignElements);
    m_distributeActions =
        arrangeActions({{QT_TR_NOOP("Top Edges"), "SkinEditor_DistributeTop", "distribute_top"},
                        {QT_TR_NOOP("Vertical Centers"), "SkinEditor_DistributeVertCenter", "distribute_middle"},
                        {QT_TR_NOOP("Bottom Edges"), "SkinEditor_DistributeBottom", "distribute_bottom"},
                        {QT_TR_NOOP("Left Edges"), "SkinEditor_DistributeLeft", "distribute_left"},
                        {QT_TR_NOOP("Horizontal Centers"), "SkinEditor_DistributeHorCenter", "distribute_center"},
                        {QT_TR_NOOP("Right Edges"), "SkinEditor_DistributeRight", "distribute_right"}},
                       &DialogSkin2::slotDistributeElements);
    m_centerActions = arrangeActions({{QT_TR_NOOP("Horizontal"), "SkinEditor_CenterHorizontal", "center_hor"},
                                      {QT_TR_NOOP("Vertical"), "SkinEditor_CenterVertical", "center_vert"}},
                                     &DialogSkin2::slotCenterElements);
    m_matchSizeActions = arrangeActions({{QT_TR_NOOP("Width"), "SkinEditor_MatchWidth", "resize_width"},
                                         {QT_TR_NOOP("Height"), "SkinEditor_MatchHeight", "resize_height"},
                                         {QT_TR_NOOP("Both"), "SkinEditor_MatchBoth", "resize_both"}},
                                        &DialogSkin2::slotMatchSize);

    // View.
    m_zoomInAction = makeAction(tr("Zoom In"), QStringLiteral(":/images/zoomin.png"), QStringLiteral("SkinEditor_ZoomIn"));
    connect(m_zoomInAction, &QAction::triggered, this, &DialogSkin2::slotZoomIn);
    m_zoomOutAction = makeAction(tr("Zoom Out"), QStringLiteral(":/images/zoomout.png"),
                                 QStringLiteral("SkinEditor_ZoomOut"));
    connect(m_zoomOutAction, &QAction::triggered, this, &DialogSkin2::slotZoomOut);
    m_zoomFitAction = makeAction(tr("Zoom Fit"), QString(), QStringLiteral("SkinEditor_ZoomFit"));
    connect(m_zoomFitAction, &QAction::triggered, this, &DialogSkin2::slotZoomFit);
    m_zoom100Action = makeAction(tr("Zoom 100%"), QString(), QStringLiteral("SkinEditor_Zoom100"));
    connect(m_zoom100Action, &QAction::triggered, this, &DialogSkin2::slotZoom100);
    m_offCanvasAction = makeAction(tr("Show Off-Canvas Elements"), QString(), QStringLiteral("SkinEditor_OffCanvas"));
    m_offCanvasAction->setCheckable(true);
    connect(m_offCanvasAction, &QAction::triggered, this, &DialogSkin2::slotShowOffCanvasElements);
    m_snapGridAction = makeAction(tr("Snap to Grid"), QString(), QStringLiteral("SkinEditor_SnapGrid"));
    m_snapGridAction->setCheckable(true);
    connect(m_snapGridAction, &QAction::triggered, this, &DialogSkin2::slotSnapping);
    m_snapGuidesAction = makeAction(tr("Snap to Guides"), QString(), QStringLiteral("SkinEditor_SnapGuides"));
    m_snapGuidesAction->setCheckable(true);
    connect(m_snapGuidesAction, &QAction::triggered, this, &DialogSkin2::slotSnapping);
    m_toggleToolbarAction = m_toolBar->toggleViewAction();
    m_toggleToolbarAction->setText(tr("Toggle Toolbar"));
    m_toggleToolbarAction->setMenuRole(QAction::NoRole);
    if (const BcGlobalShortcuts *shortcuts = BcPreferencesServices::current().shortcuts)
        m_toggleToolbarAction->setShortcut(shortcuts->shortcut(QStringLiteral("SkinEditor_ToggleToolbar")));
    m_detachTreeAction = makeAction(treeFloating ? tr("Reattach Tree View") : tr("Detach Tree View"), QString(),
                                    QStringLiteral("SkinEditor_DetachTree"));
    connect(m_detachTreeAction, &QAction::triggered, this, &DialogSkin2::slotDetachTree);
    m_detachPropertiesAction =
        makeAction(propertiesFloating ? tr("Reattach Properties View") : tr("Detach Properties View"), QString(),
                   QStringLiteral("SkinEditor_DetachProperties"));
    connect(m_detachPropertiesAction, &QAction::triggered, this, &DialogSkin2::slotDetachProperties);
    m_togglePropertiesAction = makeAction(tr("Toggle Properties View"), QString(),
                                          QStringLiteral("SkinEditor_ToggleProperties"));
    connect(m_togglePropertiesAction, &QAction::triggered, this, &DialogSkin2::slotMaximizeCanvas);
    m_toggleBothAction = makeAction(tr("Toggle Properties View && Tree View"), QString(),
                                    QStringLiteral("SkinEditor_ToggleTree"));
    connect(m_toggleBothAction, &QAction::triggered, this, &DialogSkin2::slotMaximizeCanvas);
    m_compactTreeAction = makeAction(tr("Compact Tree View"), QString(), QStringLiteral("SkinEditor_CompactTree"));
    m_compactTreeAction->setCheckable(true);
    connect(m_compactTreeAction, &QAction::toggled, m_tree, &SkinTree::setCompactMode);
    m_soloModeAction = makeAction(tr("Properties Solo Mode"), QString(), QStringLiteral("SkinEditor_PropertiesSolo"));
    m_soloModeAction->setCheckable(true);
    connect(m_soloModeAction, &QAction::toggled, m_properties, &SkinProperties::setSoloMode);
    m_showActionsAction = makeAction(tr("Show Actions"), QString(), QStringLiteral("SkinEditor_ShowActions"));
    connect(m_showActionsAction, &QAction::triggered, m_properties, &SkinProperties::slotShowActions);
    m_showModifiersAction = makeAction(tr("Show Modifiers"), QString(), QStringLiteral("SkinEditor_ShowModifiers"));
    connect(m_showModifiersAction, &QAction::triggered, m_properties, &SkinProperties::slotShowModifiers);
    m_liveUpdateOnSaveAction = makeAction(tr("Live Update On Save Only"), QString(),
                                          QStringLiteral("SkinEditor_LiveUpdateOnSave"));
    m_liveUpdateOnSaveAction->setCheckable(true);
    m_raiseMainWindowAction = makeAction(tr("Bring Main Window Forward"), QString(),
                                         QStringLiteral("SkinEditor_RaiseMainWindow"));
    connect(m_raiseMainWindowAction, &QAction::triggered, this, &DialogSkin2::slotRaiseMainWindow);
    m_stateNormalAction = makeAction(tr("Normal"), QStringLiteral(":/images/skinstate_normal.png"),
                                     QStringLiteral("SkinEditor_StateNormal"));
    connect(m_stateNormalAction, &QAction::triggered, this, &DialogSkin2::slotStateNormal);
    m_stateOverAction = makeAction(tr("Mouse Over"), QStringLiteral(":/images/skinstate_mouseover.png"),
                                   QStringLiteral("SkinEditor_StateHover"));
    connect(m_stateOverAction, &QAction::triggered, this, &DialogSkin2::slotStateMouseOver);
    m_stateActiveAction = makeAction(tr("Mouse Pressed"), QStringLiteral(":/images/skinstate_selected.png"),
                                     QStringLiteral("SkinEditor_StateActive"));
    connect(m_stateActiveAction, &QAction::triggered, this, &DialogSkin2::slotStateSelected);
    m_bgWhiteAction = makeAction(tr("White"), QString(), QStringLiteral("SkinEditor_BgWhite"));
    m_bgBlackAction = makeAction(tr("Black"), QString(), QStringLiteral("SkinEditor_BgBlack"));
    m_bgGrayAction = makeAction(tr("Gray"), QString(), QStringLiteral("SkinEditor_BgGray"));
    m_bgCustomAction = makeAction(tr("Custom"), QString(), QStringLiteral("SkinEditor_BgCustom"));
    for (QAction *action : {m_bgWhiteAction, m_bgBlackAction, m_bgGrayAction, m_bgCustomAction})
        connect(action, &QAction::triggered, this, &DialogSkin2::slotCanvasBgColor);

    // Tools and help. The companion windows come with their own work.
    m_livePreviewAction = makeAction(tr("Live Preview"), QStringLiteral(":/images/preview.png"),
                                     QStringLiteral("SkinEditor_LivePreview"));
    m_colorToolAction = makeAction(tr("Color Tool"), QStringLiteral(":/images/skin_colors.png"),
                                   QStringLiteral("SkinEditor_ColorTool"));
    m_componentsAction = makeAction(tr("Components Toolbox"), QStringLiteral(":/images/skin_widgets.png"),
                                    QStringLiteral("SkinEditor_Components"));
    m_reloadLinkedAction = makeAction(tr("Reload Linked Images"), QStringLiteral(":/images/actions/refresh.png"), QString());
    m_translationsAction = makeAction(tr("Generate Translations Template"), QStringLiteral(":/images/translate.png"),
                                      QStringLiteral("SkinEditor_Translations"));
    m_translationsFolderAction = new QAction(tr("Open Translations Template Folder"));
    m_translationsFolderAction->setParent(this);
    connect(m_componentsAction, &QAction::triggered, this, &DialogSkin2::openComponentsToolbox);
    connect(m_colorToolAction, &QAction::triggered, this, &DialogSkin2::slotSkinColors);
    m_generateOutputAction = makeAction(tr("Generate Output"), QStringLiteral(":/images/actions/gears.png"),
                                        QStringLiteral("SkinEditor_GenerateOutput"));
    connect(m_generateOutputAction, &QAction::triggered, this, &DialogSkin2::slotEmitGenerateOutput);
    m_generateOutputAction->setEnabled(m_generateOutputEnabled);
    // The help key is the platform's own; a user key for the id does not replace it.
    m_helpAction = makeAction(tr("Online &Help"), QStringLiteral(":/images/help.png"), QStringLiteral("SkinEditor_Help"));
    m_helpAction->setShortcut(QKeySequence::HelpContents);
    connect(m_helpAction, &QAction::triggered, this, &DialogSkin2::slotOpenOnlineHelp);
    m_supportPackageAction = makeAction(tr("Create Support Package"), QString(),
                                        QStringLiteral("SkinEditor_SupportPackage"));
    connect(m_supportPackageAction, &QAction::triggered, this, &DialogSkin2::slotEmitSignalSupportPackage);

    connect(m_cutAction, &QAction::triggered, this, &DialogSkin2::cut);
    connect(m_copyAction, &QAction::triggered, this, &DialogSkin2::copy);
    connect(m_pasteAction, &QAction::triggered, this, [this] { m_controller->slotPaste(false); });
    connect(m_findAction, &QAction::triggered, this, &DialogSkin2::findElements);
    connect(m_findWarningsAction, &QAction::triggered, this, &DialogSkin2::findWarnings);
    connect(m_findUsageAction, &QAction::triggered, this, [this] { findElementUsage(false); });
    connect(m_renameAction, &QAction::triggered, this, &DialogSkin2::renameElement);
}

void DialogSkin2::createMenus()
{
    m_menuBar = new QMenuBar(this);
    m_menuBar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_mainLayout->setMenuBar(m_menuBar);

    m_fileMenu = m_menuBar->addMenu(tr("&File"));
    m_fileMenu->addActions({m_newAction, m_openAction, m_saveAction, m_saveAsAction});
    m_fileMenu->addSeparator();
    m_recentFilesMenu = m_fileMenu->addMenu(tr("Recent Files"));
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(m_newWindowAction);
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(m_closeAction);

    m_editMenu = m_menuBar->addMenu(tr("&Edit"));
    m_editMenu->addActions({m_undoAction, m_redoAction});
    m_editMenu->addSeparator();
    m_editMenu->addActions({m_cutAction, m_copyAction, m_pasteAction});
    m_editMenu->addSeparator();
    m_editMenu->addActions({m_findAction, m_findUsageAction, m_renameAction, m_findWarningsAction});
    m_editMenu->addSeparator();
    m_editMenu->addActions({m_hideAction, m_lockAction});
    m_editMenu->addSeparator();
    m_editMenu->addActions({m_revealCanvasAction, m_revealTreeAction});
    m_editMenu->addSeparator();
    m_editMenu->addAction(m_expandAction);
    m_editMenu->addSeparator();
    const auto threeAndThree = [](QMenu *menu, const QList<QAction *> &actions) {
        menu->addActions(actions.mid(0, 3));
        menu->addSeparator();
        menu->addActions(actions.mid(3));
    };
    m_alignMenu = m_editMenu->addMenu(tr("Align Elements"));
    threeAndThree(m_alignMenu, m_alignActions);
    m_distributeMenu = m_editMenu->addMenu(tr("Distribute Elements"));
    threeAndThree(m_distributeMenu, m_distributeActions);
    m_centerMenu = m_editMenu->addMenu(tr("Center Elements in Canvas"));
    m_centerMenu->addActions(m_centerActions);
    m_matchSizeMenu = m_editMenu->addMenu(tr("Match Size of Elements"));
    m_matchSizeMenu->addActions(m_matchSizeActions);
    for (QMenu *menu : {m_alignMenu, m_distributeMenu, m_centerMenu, m_matchSizeMenu})
        menu->setEnabled(false);
    m_editMenu->addSeparator();
    m_editMenu->addActions({m_componentSkinAction, m_componentSelectionAction});
    m_editMenu->addSeparator();
    m_editMenu->addActions({m_selectAllAction, m_deselectAction});

    m_elementsMenu = m_menuBar->addMenu(tr("E&lements"));

    m_toolsMenu = m_menuBar->addMenu(tr("&Tools"));
    m_toolsMenu->addActions({m_livePreviewAction, m_colorToolAction, m_componentsAction, m_reloadLinkedAction});
    m_toolsMenu->addSeparator();
    m_toolsMenu->addActions({m_translationsAction, m_generateOutputAction});

    m_viewMenu = m_menuBar->addMenu(tr("&View"));
    m_viewMenu->addActions({m_zoomInAction, m_zoomOutAction, m_zoomFitAction, m_zoom100Action});
    m_viewMenu->addSeparator();
    m_viewMenu->addAction(m_offCanvasAction);
    m_viewMenu->addSeparator();
    m_viewMenu->addActions({m_snapGridAction, m_snapGuidesAction});
    m_viewMenu->addSeparator();
    m_viewMenu->addActions({m_toggleToolbarAction, m_detachTreeAction, m_detachPropertiesAction,
                            m_togglePropertiesAction, m_toggleBothAction, m_compactTreeAction, m_soloModeAction});
    m_viewMenu->addSeparator();
    m_viewMenu->addActions({m_showActionsAction, m_showModifiersAction});
    m_viewMenu->addSeparator();
    m_viewMenu->addAction(m_liveUpdateOnSaveAction);
    m_viewMenu->addSeparator();
    m_viewMenu->addAction(m_raiseMainWindowAction);
    m_viewMenu->addSeparator();
    m_stateMenu = m_viewMenu->addMenu(tr("State"));
    m_stateMenu->addActions({m_stateNormalAction, m_stateOverAction, m_stateActiveAction});
    m_viewMenu->addSeparator();
    m_backgroundMenu = m_viewMenu->addMenu(tr("Canvas Background Color"));
    m_backgroundMenu->addActions({m_bgWhiteAction, m_bgBlackAction, m_bgGrayAction, m_bgCustomAction});

    m_helpMenu = m_menuBar->addMenu(tr("&Help"));
    m_helpMenu->addActions({m_helpAction, m_supportPackageAction});
}

void DialogSkin2::createToolBars()
{
    m_toolBar->layout()->setContentsMargins(0, 0, 0, 0);
    m_toolBar->setContentsMargins(0, 0, 0, 0);
    const int icon = BcUiSettings::smallToolbarIcons() ? 32 : 38;
    m_toolBar->setIconSize(QSize(icon, icon));
    m_toolGroup = new QActionGroup(m_toolBar);
    m_toolGroup->setExclusive(true);

    const QString link = palette().color(QPalette::Link).name();
    const QString labelStyle = QStringLiteral("QLabel{ margin-right: 3px; color:%1}").arg(link);
    m_selectLabel = groupLabel(tr("Select:"), labelStyle, true);
    m_basicLabel = groupLabel(tr("Basic:"), labelStyle, true);
    m_imagesLabel = groupLabel(tr("Images:"), labelStyle, true);
    m_advancedLabel = groupLabel(tr("Advanced:"), labelStyle, true);
    m_toolsLabel = groupLabel(tr("Tools:"), QStringLiteral("QLabel{ margin-left: 25px; margin-right: 3px; color:%1}").arg(link),
                              true);
    m_zoomLabel = groupLabel(tr("Zoom:"), QStringLiteral("QLabel{ margin-left: 5px; color:%1}").arg(link), false);
    const auto addSpacer = [this] {
        auto *spacer = new QLabel;
        spacer->setMinimumWidth(20);
        m_toolBar->addWidget(spacer);
        m_spacers.append(spacer);
    };

    struct ToolRow {
        const char *text;
        const char *id;
        const char *icon;
        const char *tip;
        SkinEditor2::ElementTool tool;
    };
    static const ToolRow tools[] = {
        {QT_TR_NOOP("&Select"), "SkinEditor_ElementSelect", "element_select", QT_TR_NOOP("Selecting cursor."),
         SkinEditor2::Select},
        {QT_TR_NOOP("C&ontainer"), "SkinEditor_ElementContainer", "element_container", QT_TR_NOOP("Draw container."),
         SkinEditor2::Container},
        {QT_TR_NOOP("&Rectangle"), "SkinEditor_ElementRectangle", "element_rectangle", QT_TR_NOOP("Draw rectangle."),
         SkinEditor2::Rectangle},
        {QT_TR_NOOP("&Text"), "SkinEditor_ElementText", "element_text", QT_TR_NOOP("Draw text box."), SkinEditor2::Text},
        {QT_TR_NOOP("&Image"), "SkinEditor_ElementImage", "element_image", QT_TR_NOOP("Add image."), SkinEditor2::Image},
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
        {QT_TR_NOOP("Timer"), "SkinEditor_ElementTimer", "element_timer", QT_TR_NOOP("Draw timer."), SkinEditor2::Timer},
        {QT_TR_NOOP("&Hotspot Template"), "SkinEditor_ElementHotspot", "element_hotspot",
         QT_TR_NOOP("Add hotspot template."), SkinEditor2::HotspotTemplate},
        {QT_TR_NOOP("Video"), "SkinEditor_ElementVideo", "element_video", QT_TR_NOOP("Draw video."), SkinEditor2::Video},
        {QT_TR_NOOP("Seekbar"), "SkinEditor_ElementSeekbar", "element_seekbar", QT_TR_NOOP("Draw seekbar."),
         SkinEditor2::Seekbar},
        {QT_TR_NOOP("Code Element"), "SkinEditor_ElementCode", "element_code", QT_TR_NOOP("Draw Code Element."),
         SkinEditor2::Code},
    };
    for (const ToolRow &row : tools) {
        QAction *action = makeAction(tr(row.text),
                                     QLatin1String(":/images/") + QLatin1String(row.icon) + QLatin1String(".png"),
                                     QLatin1String(row.id));
        action->setToolTip(tr(row.tip));
        action->setCheckable(true);
        m_toolGroup->addAction(action);
        m_elementsMenu->addAction(action);
        connect(action, &QAction::changed, this, &DialogSkin2::slotToolSelected);
        m_toolActions.append({action, int(row.tool)});
    }
    m_toolActions.first().first->setChecked(true);
    m_addSoundAction = makeAction(tr("Add Sound..."), QStringLiteral(":/images/skin_sound.png"),
                                  QStringLiteral("SkinEditor_Sound"));
    connect(m_addSoundAction, &QAction::triggered, m_controller.get(), qOverload<>(&BcSkinController::slotAddSound));
    m_elementsMenu->addAction(m_addSoundAction);

    const auto toolAt = [this](int i) { return m_toolActions.at(i).first; };
    m_toolBar->addWidget(m_selectLabel);
    m_toolBar->addAction(toolAt(0));
    addSpacer();
    m_toolBar->addWidget(m_basicLabel);
    for (int i = 1; i <= 3; ++i)
        m_toolBar->addAction(toolAt(i));
    addSpacer();
    m_toolBar->addWidget(m_imagesLabel);
    for (int i = 4; i <= 9; ++i)
        m_toolBar->addAction(toolAt(i));
    addSpacer();
    m_toolBar->addWidget(m_advancedLabel);
    for (int i = 10; i <= 13; ++i)
        m_toolBar->addAction(toolAt(i));
    m_toolBar->addSeparator();
    for (int i = 14; i <= 16; ++i)
        m_toolBar->addAction(toolAt(i));
    auto *stretch = new QWidget;
    stretch->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_toolBar->addWidget(stretch);

    m_undoButton = new QToolButton;
    m_undoButton->setIcon(QIcon(QStringLiteral(":/images/actions/undo.png")));
    m_undoButton->setToolTip(tr("Undo"));
    m_undoButton->setPopupMode(QToolButton::DelayedPopup);
    connect(m_undoButton, &QToolButton::released, m_undoAction, &QAction::trigger);
    auto *undoMenu = new QMenu(m_undoButton);
    auto *undoLayout = new QVBoxLayout(undoMenu);
    undoLayout->setSizeConstraint(QLayout::SetFixedSize);
    m_undoView = new QUndoView(m_undoStack);
    undoLayout->addWidget(m_undoView);
    m_undoButton->setMenu(undoMenu);
    m_toolBar->addWidget(m_undoButton);
    m_toolBar->addAction(m_findAction);

    m_toolBar->addWidget(m_zoomLabel);
    m_zoomBox = new QComboBox;
    for (const auto &[text, factor] : {std::pair{"50%", 0.5}, {"100%", 1.0}, {"150%", 1.5}, {"200%", 2.0},
                                       {"300%", 3.0}, {"400%", 4.0}})
        m_zoomBox->addItem(QLatin1String(text), factor);
    m_zoomBox->setCurrentIndex(1);
    m_zoomBox->setStyleSheet(QStringLiteral("QComboBox{margin-right: 5px; padding-left: 5px;}"));
    connect(m_zoomBox, &QComboBox::currentIndexChanged, this, &DialogSkin2::slotZoomChanged);
    m_toolBar->addWidget(m_zoomBox);

    m_toolBar->addWidget(m_toolsLabel);
    // The tool buttons are the actions' own, so that a narrow window's overflow menu still
    // offers them; their menus open on a long press.
    m_toolBar->addAction(m_livePreviewAction);
    m_livePreviewButton = qobject_cast<QToolButton *>(m_toolBar->widgetForAction(m_livePreviewAction));
    m_livePreviewButton->setPopupMode(QToolButton::DelayedPopup);
    auto *previewMenu = new QMenu(m_livePreviewButton);
    m_previewAsMobile = previewMenu->addAction(tr("Preview as mobile"));
    m_previewAsMobile->setCheckable(true);
    previewMenu->addSeparator();
    for (const PreviewSize &size : readPreviewSizes())
        previewMenu->addAction(QStringLiteral("%1 - %2").arg(size.sizeText(), size.description));
    m_livePreviewButton->setMenu(previewMenu);
    wireComponentsAndPreview();
    m_toolBar->addAction(m_colorToolAction);
    m_toolBar->addAction(m_translationsAction);
    m_translationsButton = qobject_cast<QToolButton *>(m_toolBar->widgetForAction(m_translationsAction));
    m_translationsButton->setPopupMode(QToolButton::DelayedPopup);
    m_translationsButton->addAction(m_translationsFolderAction);
    wireCompanions();
    m_toolBar->addAction(m_componentsAction);

    // The style draws the overflow arrow in a dark grey that a dark palette hides: it is
    // drawn again in the palette's text colour, so that a narrow window shows where its
    // last buttons went.
    if (auto *extension = m_toolBar->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"))) {
        QPixmap arrow(12 * devicePixelRatio(), 24 * devicePixelRatio());
        arrow.setDevicePixelRatio(devicePixelRatio());
        arrow.fill(Qt::transparent);
        QPainter painter(&arrow);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(palette().color(QPalette::ButtonText), 1.5));
        for (const qreal x : {2.0, 6.5})
            painter.drawPolyline(QPolygonF{QPointF(x, 8), QPointF(x + 3.5, 12), QPointF(x, 16)});
        painter.end();
        extension->setIcon(QIcon(arrow));
    }
    m_mainLayout->addWidget(m_toolBar);
}

QList<QLabel *> DialogSkin2::toolBarLabels() const
{
    return {m_selectLabel, m_basicLabel, m_imagesLabel, m_advancedLabel, m_toolsLabel, m_zoomLabel};
}

void DialogSkin2::computeToolBarWidths()
{
    const QFontMetrics bold(groupLabelFont(font()));
    const QFontMetrics plain(font());
    const int s = m_toolBar->layout()->spacing();
    const int w = m_toolBar->iconSize().width();
    const QMargins main = m_mainLayout->contentsMargins();
    const QMargins bar = m_toolBar->contentsMargins();
    const auto adv = [](const QFontMetrics &metrics, const QString &text) { return metrics.horizontalAdvance(text); };
    fullToolBarWidth = main.left() + main.right() + bar.left() + bar.right()
                       + adv(bold, tr("Select:")) + 3 + s + w + s + 20
                       + adv(bold, tr("Basic:")) + 3 + s + 3 * (w + s) + 20
                       + adv(bold, tr("Images:")) + 3 + s + 6 * (w + s) + 20
                       + adv(bold, tr("Advanced:")) + 3 + s + 10 * (w + s) + 40
                       + adv(plain, tr("Zoom:")) + 5 + s + m_zoomBox->sizeHint().width() + 10 + s
                       + adv(bold, tr("Tools:")) + 28 + s + 4 * (w + s) + 260;
    toolBarLabelsWidth = -50 + adv(bold, tr("Tools:")) + 28 + s;
    for (const QString &text : {tr("Select:"), tr("Basic:"), tr("Images:"), tr("Advanced:")})
        toolBarLabelsWidth += adv(bold, text) + 3 + s;
}

void DialogSkin2::resizeEvent(QResizeEvent *)
{
    const int width = this->width();
    const bool labels = width > fullToolBarWidth;
    m_selectLabel->setText(labels ? tr("Select:") : QString());
    m_basicLabel->setText(labels ? tr("Basic:") : QString());
    m_imagesLabel->setText(labels ? tr("Images:") : QString());
    m_advancedLabel->setText(labels ? tr("Advanced:") : QString());
    m_toolsLabel->setText(labels ? tr("Tools:") : QString());
    const bool large = !BcUiSettings::smallToolbarIcons() && width > fullToolBarWidth - toolBarLabelsWidth;
    m_toolBar->setIconSize(large ? QSize(38, 38) : QSize(26, 26));
    m_toolBar->layout()->setSpacing(large ? 2 : 0);
    for (QLabel *spacer : std::as_const(m_spacers))
        spacer->setMinimumWidth(large ? 20 : 1);
    m_zoomLabel->setText(large ? tr("Zoom:") : QString());
}

void DialogSkin2::readSettings()
{
    loadSettings(QStringLiteral("skineditor"));
    // A stored geometry replaces this size on the first show; one that cannot be applied
    // leaves it. On a small screen the window starts within the screen's free area, so
    // its Close button is never out of reach.
    QSize size(1200, 800);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 0.95);
    resize(size);

    recentFiles = BcAppSettings::skinRecentFiles.value();
    for (int i = int(recentFiles.size()) - 1; i >= 0; --i) {
        if (!QFileInfo::exists(recentFiles.at(i)))
            recentFiles.removeAt(i);
    }
    updateRecentFilesMenu();

    m_lastPath = BcAppSettings::lastFolder.value();
    if (m_lastPath.isEmpty())
        m_lastPath = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);

    applyAutoBackupInterval();

    const bool compact = BcAppSettings::skinTreeCompactView.value();
    m_tree->setCompactMode(compact);
    m_compactTreeAction->setChecked(compact);
    const bool solo = BcAppSettings::skinPropertiesSoloMode.value();
    m_properties->setSoloMode(solo);
    m_soloModeAction->setChecked(solo);

    m_snapGridAction->setChecked(BcAppSettings::skinSnapToGrid.value());
    m_snapGuidesAction->setChecked(BcAppSettings::skinSnapToGuides.value());
    m_offCanvasAction->setChecked(BcAppSettings::skinShowOffCanvas.value());
    slotSnapping();
    slotShowOffCanvasElements();

    m_previewAsMobile->setChecked(BcAppSettings::skinPreviewIsMobile.value());
    m_liveUpdateOnSaveAction->setChecked(BcAppSettings::skinLiveUpdateOnSave.value());
}

void DialogSkin2::writeSettings()
{
    BcAppSettings::lastFolder.setValue(m_lastPath);
    BcAppSettings::skinEditorSplitter.setValue(m_splitter->saveState());
    BcAppSettings::skinTreeCompactView.setValue(m_tree->compactMode());
    BcAppSettings::skinPropertiesSoloMode.setValue(m_properties->soloMode());
    BcAppSettings::skinSnapToGrid.setValue(m_snapGridAction->isChecked());
    BcAppSettings::skinSnapToGuides.setValue(m_snapGuidesAction->isChecked());
    BcAppSettings::skinShowOffCanvas.setValue(m_offCanvasAction->isChecked());
    if (treeFloating && m_treeWindow)
        BcAppSettings::skinTreeWindowGeometry.setValue(m_treeWindow->saveGeometry());
    if (propertiesFloating && m_propertiesWindow)
        BcAppSettings::skinPropertiesWindowGeometry.setValue(m_propertiesWindow->saveGeometry());
    BcAppSettings::skinPreviewIsMobile.setValue(m_previewAsMobile->isChecked());
    BcAppSettings::skinLiveUpdateOnSave.setValue(m_liveUpdateOnSaveAction->isChecked());
}

void DialogSkin2::stopAutoBackup()
{
    BcAppSettings::autoBackupSkin.remove();
    m_autoBackupEnded = true;
    if (m_autoBackupTimer)
        m_autoBackupTimer->stop();
}

void DialogSkin2::applyAutoBackupInterval()
{
    // A window whose close was confirmed backs up no more.
    if (!m_autoBackupEnded)
        m_autoBackupTimer = followAutoBackupInterval(m_autoBackupTimer, this, [this] { autobackup(); });
}

void DialogSkin2::accept()
{
    writeSettings();
    if (!checkUnsavedChanges())
        return;
    // Only a confirmed close ends the backup: a window kept open goes on backing up.
    stopAutoBackup();
    QDialog::accept();
}

void DialogSkin2::reject()
{
    accept();
}

void DialogSkin2::keyPressEvent(QKeyEvent *event)
{
    // No key reaches the dialog's own handling: Escape does not close the editor.
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (!(mods & Qt::ShiftModifier) || !(mods & Qt::ControlModifier))
        return;
    if (event->key() == Qt::Key_PageUp)
        m_properties->slotShowPrevNextPane(false);
    else if (event->key() == Qt::Key_PageDown)
        m_properties->slotShowPrevNextPane(true);
}

void DialogSkin2::initWidgets()
{
    componentLibrary();
}

void DialogSkin2::slotRaiseMainWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow *>(widget)) {
            widget->raise();
            widget->activateWindow();
        }
    }
}

void DialogSkin2::slotOpenOnlineHelp()
{
    BcInfoIcon::openHelp(QStringLiteral("create-skin"), QString());
}

void DialogSkin2::detachView(bool tree)
{
    bool &floating = tree ? treeFloating : propertiesFloating;
    FloatingDialog *&window = tree ? m_treeWindow : m_propertiesWindow;
    QWidget *container = tree ? m_treeContainer : m_propertiesContainer;
    QAction *action = tree ? m_detachTreeAction : m_detachPropertiesAction;
    const BcAppSetting<QByteArray> &geometry = tree ? BcAppSettings::skinTreeWindowGeometry : BcAppSettings::skinPropertiesWindowGeometry;
    if (floating) {
        geometry.setValue(window->saveGeometry());
        action->setText(tree ? tr("Detach Tree View") : tr("Detach Properties View"));
        window->hide();
        if (tree)
            m_splitter->insertWidget(0, container);
        else
            m_splitter->addWidget(container);
    } else {
        if (!window) {
            window = new FloatingDialog(tree ? 0 : 1, this);
            new QVBoxLayout(window);
            if (tree)
                window->setAcceptDrops(true);
            window->setWindowTitle(tree ? tr("Tree View") : tr("Properties View"));
            connect(window, &QDialog::finished, this, tree ? &DialogSkin2::slotDetachTree : &DialogSkin2::slotDetachProperties);
        }
        action->setText(tree ? tr("Reattach Tree View") : tr("Reattach Properties View"));
        if (!geometry.isStored() || !window->restoreGeometry(geometry.value()))
            window->resize(container->size());
        window->layout()->addWidget(container);
        container->show();
        window->show();
    }
    floating = !floating;
    (tree ? BcAppSettings::skinTreeFloating : BcAppSettings::skinPropertiesFloating).setValue(floating);
}

void DialogSkin2::slotDetachTree()
{
    detachView(true);
}

void DialogSkin2::slotDetachProperties()
{
    detachView(false);
}

void DialogSkin2::slotMaximizeCanvas()
{
    if (sender() == m_togglePropertiesAction) {
        if (!propertiesFloating)
            m_propertiesContainer->setVisible(!m_propertiesContainer->isVisible());
        if (m_propertiesContainer->isVisible())
            m_treeContainer->setVisible(true);
        return;
    }
    if (!propertiesFloating)
        m_propertiesContainer->setVisible(!m_propertiesContainer->isVisible());
    if (!treeFloating)
        m_treeContainer->setVisible(!m_treeContainer->isVisible());
}

void DialogSkin2::slotToggleSoloMode(bool v)
{
    const QSignalBlocker blocker(m_soloModeAction);
    m_soloModeAction->setChecked(v);
}

void DialogSkin2::slotEmitSignalSupportPackage()
{
    emit signalSupportPackage(this, m_project.lock());
}

void DialogSkin2::slotEmitNewWindow()
{
    emit signalNewWindow(true);
}

void DialogSkin2::slotEmitGenerateOutput()
{
    emit generateOutput();
    activateWindow();
    raise();
}

// ---- Files ----

bool DialogSkin2::skinHasDroppedElements() const
{
    return m_model->changedOnLoad || !m_model->droppedEntries.isEmpty();
}

bool DialogSkin2::checkUnsavedChanges()
{
    if (m_undoStack->isClean() && fileName == m_model->fileName && !skinHasDroppedElements() && !m_restoredFromBackup)
        return true;
    if (!m_model->elementWarnings.isEmpty() || !m_model->elementLogicWarnings.isEmpty()
        || !m_model->variableWarnings.isEmpty()) {
        const QMessageBox::StandardButton review =
            BcMessageBox::ask(QMessageBox::Question, tr("Skin Warnings"),
                              tr("The current skin contains warnings.\nDo you want to review them now?"),
                              QMessageBox::Yes | QMessageBox::No, this);
        if (review == QMessageBox::Yes) {
            findWarnings();
            return false;
        }
    }
    const QMessageBox::StandardButton answer =
        BcMessageBox::ask(QMessageBox::Warning, tr("Skin Editor: Unsaved changes"), tr("Save changes in the skin?"),
                          QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    if (answer == QMessageBox::Save)
        return saveFile();
    return answer == QMessageBox::Discard;
}

void DialogSkin2::newFile()
{
    if (!checkUnsavedChanges())
        return;
    fileName.clear();
    m_restoredFromBackup = false;
    m_model->fileName.clear();
    m_model->clearSelection();
    m_model->setCurrentElement(nullptr);
    m_model->setHighlightedElement(nullptr);
    // The entered container belongs to the old tree.
    m_model->setEnteredContainer(nullptr);
    m_model->clear();
    if (m_vrSkin)
        m_model->setSize(800, 600);
    m_model->changedOnLoad = false;
    m_model->droppedEntries.clear();
    m_model->updateElementWarnings();
    m_model->updateVariableWarnings();
    m_undoStack->clear();
    m_properties->slotSkinChanged();
    m_model->notifyChanged();
    setSkinEditorTitle();
    skinChanged();
}

void DialogSkin2::openFile()
{
    const QString start = Skin::skinDirectory(m_vrSkin).absolutePath();
    if (!checkUnsavedChanges())
        return;
    QFileDialog dialog(nullptr, tr("Open Skin"), start, tr(skinFilter));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOptions(BcUiSettings::fileDialogOptions());
    const int result = BcDialogRunner::current()->run(&dialog);
    raise();
    if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().first();
    m_model->clearSelection();
    m_model->setCurrentElement(nullptr);
    if (!openSkinFile(path, QString(), false))
        return;
    addRecentFile(path);
    m_undoStack->clear();
    skinChanged();
}

void DialogSkin2::loadDroppedFile(const QString &fn)
{
    if (checkUnsavedChanges())
        openSkinFile(fn, QString(), false);
}

void DialogSkin2::slotOpenRecentFile()
{
    auto *action = qobject_cast<QAction *>(sender());
    if (!action)
        return;
    const QString path = action->data().toString();
    if (path == QLatin1String("#")) {
        recentFiles.clear();
        addRecentFile(QString());
        return;
    }
    if (!checkUnsavedChanges())
        return;
    if (openSkinFile(path, QString(), false)) {
        setSkinEditorTitle();
        skinChanged();
    }
}

bool DialogSkin2::openSkinFile(const QString &path, const QString &savePath, bool fromBackup)
{
    // The skin reports its own load errors; a skin that failed keeps the previous one.
    if (m_model->load(path, true) != 0)
        return false;
    m_properties->slotSkinChanged();
    if (m_model->version > 5) {
        BcMessageBox::ask(QMessageBox::Warning, tr("Warning"),
                          tr("This skin file was created with a newer version of Turnscope.\nSome features may not work."),
                          QMessageBox::Ok, this);
    }
    if (!m_model->droppedEntries.isEmpty()) {
        // Said now, not first when Save turns into Save As.
        QStringList names;
        for (const QString &entry : std::as_const(m_model->droppedEntries))
            names << (entry.isEmpty() ? tr("(a damaged record without a name)") : entry);
        BcMessageBox::ask(QMessageBox::Warning, tr("Damaged Skin File"),
                          tr("The skin file '%1' is damaged. These entries were left out:\n%2\n\nThe skin will be "
                             "saved under a new name, so that the damaged file stays as it is.")
                              .arg(QDir::toNativeSeparators(path), names.join(QLatin1Char('\n'))),
                          QMessageBox::Ok, this);
    }
    fileName = fromBackup ? savePath : path;
    m_restoredFromBackup = fromBackup;
    m_model->fileName = fileName;
    setWindowFilePath(fileName);
    setSkinEditorTitle();
    m_model->notifyChanged();
    m_undoStack->clear();
    return true;
}

int DialogSkin2::saveSkinTo(const QString &path)
{
    const int result = m_model->save(path, true);
    if (result != 0) {
        // The system's reason (a full disk, a folder without write access) where it gave one.
        const QString text = m_model->saveError.isEmpty()
                                 ? tr("Error writing file '%1'. Is the file write protected?").arg(path)
                                 : tr("Error writing file '%1'.\n%2").arg(path, m_model->saveError);
        BcMessageBox::ask(QMessageBox::Critical, tr("Error"), text, QMessageBox::Ok, this);
        return result;
    }
    m_model->changedOnLoad = false;
    m_restoredFromBackup = false;
    m_undoStack->setClean();
    if (m_liveUpdateOnSaveAction->isChecked())
        emit signalSkinChanged();
    return 0;
}

bool DialogSkin2::saveFile()
{
    if (fileName.isEmpty() || skinHasDroppedElements())
        return saveAsFile() == 0;
    if (saveSkinTo(fileName) != 0) {
        const int result = saveAsFile();
        setSkinEditorTitle();
        return result == 0;
    }
    setSkinEditorTitle();
    return true;
}

int DialogSkin2::saveAsFile()
{
    const QString start = fileName.isEmpty() ? Skin::skinDirectory(m_vrSkin).absolutePath() : fileName;
    QFileDialog dialog(nullptr, tr("Save Skin"), start, tr(skinFilter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOptions(BcUiSettings::fileDialogOptions());
    const int answer = BcDialogRunner::current()->run(&dialog);
    raise();
    if (answer != QDialog::Accepted || dialog.selectedFiles().isEmpty() || dialog.selectedFiles().first().isEmpty())
        return 1;
    QString name = dialog.selectedFiles().first();
    if (QFileInfo(name).suffix().isEmpty())
        name += QLatin1String(".bcsk");
    const int result = saveSkinTo(name);
    if (result == 0) {
        addRecentFile(name);
        fileName = name;
        setWindowFilePath(fileName);
    }
    setSkinEditorTitle();
    return result;
}

void DialogSkin2::autobackup()
{
    // The projects' folder: the preferences show and store one folder for both.
    QString folder = BcAppSettings::autoBackupFolder.value();
    if (folder.isEmpty())
        folder = objectAutoBackupDirectory().absolutePath();
    const QDir dir(folder);
    if (!dir.exists() && !QDir().mkpath(folder))
        return;
    const QString path = dir.absoluteFilePath(
        QStringLiteral("skin") + QDateTime::currentDateTime().toString(QStringLiteral("-yyyy-MM-dd(hh-mm-ss)"))
        + QStringLiteral(".bcsk"));
    // The new backup is written first: a failed write keeps the older ones and the record.
    if (m_model->save(path, false) != 0)
        return;
    const int count = BcAppSettings::autoBackupCount.value();
    QFileInfoList backups;
    for (const QFileInfo &info : dir.entryInfoList({QStringLiteral("skin*.bcsk")}, QDir::Files, QDir::Time)) {
        if (backupNamePattern().match(info.fileName()).hasMatch() && info.absoluteFilePath() != path)
            backups.append(info);
    }
    // The new file counts among the kept ones.
    while (!backups.isEmpty() && backups.size() >= count) {
        QFile::remove(backups.last().absoluteFilePath());
        backups.removeLast();
    }
    BcAppSettings::autoBackupSkin.setValue({fileName, path});
}

void DialogSkin2::setSkinEditorTitle()
{
    setWindowModified(!m_undoStack->isClean() || m_restoredFromBackup);
    setWindowFilePath(fileName);
    const QString name = QFileInfo(fileName).fileName();
    setWindowTitle(name.isEmpty() ? tr("Skin Editor") : QStringLiteral("%1[*] - %2").arg(name, tr("Skin Editor")));
    updateLivePreviewTitle();
}

void DialogSkin2::skinChanged()
{
    if (!m_liveUpdateOnSaveAction->isChecked())
        emit signalSkinChanged();
}

void DialogSkin2::slotUndoRedo()
{
    m_model->notifyChanged();
}

void DialogSkin2::slotUndoStackChanged()
{
    skinChanged();
}

void DialogSkin2::addRecentFile(const QString &path)
{
    if (path.startsWith(QLatin1String(":/")))
        return;
    const qsizetype index = recentFiles.indexOf(path);
    if (index < 0) {
        if (!path.isEmpty())
            recentFiles.prepend(path);
        while (recentFiles.size() > maxRecentFiles)
            recentFiles.removeLast();
    } else if (index > 0) {
        recentFiles.move(index, 0);
    }
    BcAppSettings::skinRecentFiles.setValue(recentFiles);
    updateRecentFilesMenu();
}

void DialogSkin2::updateRecentFilesMenu()
{
    // The entries belong to the menu, which deletes them.
    m_recentFilesMenu->clear();
    if (recentFiles.isEmpty()) {
        m_recentFilesMenu->setEnabled(false);
        return;
    }
    m_recentFilesMenu->setEnabled(true);
    for (const QString &path : std::as_const(recentFiles)) {
        QAction *action = m_recentFilesMenu->addAction(QDir::toNativeSeparators(QFileInfo(path).fileName()));
        action->setStatusTip(QDir::toNativeSeparators(path));
        action->setData(path);
        connect(action, &QAction::triggered, this, &DialogSkin2::slotOpenRecentFile);
    }
    m_recentFilesMenu->addSeparator();
    QAction *clear = m_recentFilesMenu->addAction(tr("Clear Menu"));
    clear->setData(QStringLiteral("#"));
    connect(clear, &QAction::triggered, this, &DialogSkin2::slotOpenRecentFile);
}

// ---- View ----

void DialogSkin2::slotZoomIn()
{
    const int i = m_zoomBox->currentIndex();
    if (i + 1 != m_zoomBox->count())
        m_zoomBox->setCurrentIndex(i + 1);
}

void DialogSkin2::slotZoomOut()
{
    m_zoomBox->setCurrentIndex(qMax(0, m_zoomBox->currentIndex() - 1));
}

void DialogSkin2::slotZoomFit()
{
    double fit = m_zoomBox->itemData(0).toDouble();
    for (int i = 1; i < m_zoomBox->count(); ++i) {
        const double step = m_zoomBox->itemData(i).toDouble();
        if (m_model->width * step <= m_editorScrollArea->width() && m_model->height * step <= m_editorScrollArea->height())
            fit = step;
    }
    m_zoomBox->setCurrentIndex(m_zoomBox->findData(fit));
}

void DialogSkin2::slotZoom100()
{
    m_zoomBox->setCurrentIndex(m_zoomBox->findData(1.0));
}

void DialogSkin2::slotZoomChanged(int index)
{
    const double zoom = m_zoomBox->itemData(index).toDouble();
    const double before = m_canvas->zoom();
    QScrollBar *h = m_editorScrollArea->horizontalScrollBar();
    QScrollBar *v = m_editorScrollArea->verticalScrollBar();
    const QWidget *viewport = m_editorScrollArea->viewport();
    const QRect visible(int(h->value() / before), int(v->value() / before), int(viewport->width() / before),
                        int(viewport->height() / before));
    const SkinElementSPtr current = m_model->currentElement();
    const bool inView = m_canvas->isElementInView(current, visible);
    const int hValue = h->value();
    const int hMax = h->maximum();
    const int vValue = v->value();
    const int vMax = v->maximum();
    m_canvas->setZoom(zoom);
    if (inView) {
        // The view follows the current element.
        const QPoint offset = m_canvas->canvasOffset();
        m_editorScrollArea->ensureVisible(int((current->absoluteX() + offset.x()) * zoom),
                                          int((current->absoluteY() + offset.y()) * zoom), 200, 200);
        return;
    }
    // Otherwise the view keeps its place in proportion.
    h->setValue(hMax > 0 ? int(float(hValue) / float(hMax) * float(h->maximum())) : h->minimum());
    v->setValue(vMax > 0 ? int(float(vValue) / float(vMax) * float(v->maximum())) : v->minimum());
}

void DialogSkin2::slotStateNormal()
{
    m_canvas->setStateView(0);
}

void DialogSkin2::slotStateMouseOver()
{
    m_canvas->setStateView(1);
}

void DialogSkin2::slotStateSelected()
{
    m_canvas->setStateView(2);
}

void DialogSkin2::slotCanvasBgColor()
{
    const QObject *from = sender();
    if (from == m_bgWhiteAction) {
        SkinEditor2::canvasBackground.setValue(QStringLiteral("white"));
    } else if (from == m_bgBlackAction) {
        SkinEditor2::canvasBackground.setValue(QStringLiteral("black"));
    } else if (from == m_bgGrayAction) {
        SkinEditor2::canvasBackground.setValue(QStringLiteral("gray"));
    } else if (from == m_bgCustomAction) {
        QColorDialog dialog(QColor::fromString(SkinEditor2::canvasBackground.value()), this);
        dialog.setWindowTitle(tr("Canvas Background Color"));
        // Cancelling keeps the colour there was.
        if (BcDialogRunner::current()->run(&dialog) == QDialog::Accepted && dialog.selectedColor().isValid())
            SkinEditor2::canvasBackground.setValue(dialog.selectedColor().name());
    }
    m_canvas->update();
}

void DialogSkin2::slotToolSelected()
{
    const Qt::KeyboardModifiers mods = QGuiApplication::keyboardModifiers();
    for (const auto &[action, tool] : std::as_const(m_toolActions)) {
        if (action->isChecked()) {
            m_canvas->setTool(SkinEditor2::ElementTool(tool));
            break;
        }
    }
    const SkinEditor2::ElementTool tool = m_canvas->tool();
    const bool checked = std::any_of(m_toolActions.cbegin(), m_toolActions.cend(),
                                     [](const QPair<QAction *, int> &row) { return row.first->isChecked(); });
    if (checked && tool != SkinEditor2::Select && tool != SkinEditor2::Container && !(mods & Qt::AltModifier))
        deselect();
}

void DialogSkin2::slotResetTool()
{
    raise();
    m_toolActions.first().first->setChecked(true);
}

void DialogSkin2::slotSnapping()
{
    m_canvas->snapToGridOn = m_snapGridAction->isChecked();
    m_canvas->snapToElementsOn = m_snapGuidesAction->isChecked();
}

void DialogSkin2::slotShowOffCanvasElements()
{
    m_model->showOffCanvasElements = m_offCanvasAction->isChecked();
    m_model->updateElementsBoundingRect();
    m_canvas->slotUpdateEditor();
}

void DialogSkin2::slotUpdateActionTexts()
{
    const SkinElementSPtr current = m_model->currentElement();
    if (!current)
        return;
    m_lockAction->setText(current->guiLock ? tr("Unlock in Canvas") : tr("Lock in Canvas"));
    m_hideAction->setText(current->guiVisible ? tr("Hide in Canvas") : tr("Unhide in Canvas"));
}

// ---- Selection ----

void DialogSkin2::deselect()
{
    m_model->selectedElements.clear();
    m_model->setCurrentElement(nullptr);
    m_model->setSelectedSound(nullptr);
    emit m_model->changed();
    slotSelectionChanged();
}

void DialogSkin2::selectAll()
{
    skinBreadthFirst(m_model->rootElement, [this](const SkinElementSPtr &element) {
        if (element == m_model->rootElement)
            return;
        if (!m_model->currentElement())
            m_model->setCurrentElement(element);
        m_model->addToSelection(element);
    });
    m_model->updateElementsBoundingRect();
    emit m_model->changed();
    slotSelectionChanged();
}

void DialogSkin2::toggleEditorFlag(bool SkinElement::*flag)
{
    // A mixed selection follows the current element.
    const SkinElementSPtr current = m_model->currentElement();
    if (!current)
        return;
    const bool value = !((*current).*flag);
    for (const SkinElementSPtr &element : std::as_const(m_model->selectedElements))
        (*element).*flag = value;
    m_model->updateElementsBoundingRect();
    emit m_model->changed();
    emit m_model->activeElementStateChanged();
    slotSelectionChanged();
}

void DialogSkin2::lockElements()
{
    toggleEditorFlag(&SkinElement::guiLock);
}

void DialogSkin2::hideElements()
{
    toggleEditorFlag(&SkinElement::guiVisible);
}

void DialogSkin2::expandElement()
{
    const SkinElementSPtr current = m_model->currentElement();
    if (!current || (current->typeId() != SkinTypeScrollarea && current->typeId() != SkinTypeCloner))
        return;
    deselect();
    m_model->setEnteredContainer(current);
    m_model->notifyChanged();
}

DlgSkinSearch *DialogSkin2::searchDialog(bool *existed)
{
    *existed = bool(m_searchDialog);
    if (!m_searchDialog) {
        m_searchDialog = new DlgSkinSearch(m_model, this, m_controller.get());
        connect(m_searchDialog, &DlgSkinSearch::revealInTreeRequested, this, &DialogSkin2::revealInTree);
        connect(m_searchDialog, &DlgSkinSearch::revealInCanvasRequested, this, &DialogSkin2::revealInCanvas);
    }
    return m_searchDialog;
}

void DialogSkin2::showSearchDialog()
{
    m_searchDialog->show();
    m_searchDialog->activateWindow();
    m_searchDialog->raise();
}

void DialogSkin2::findElements()
{
    bool existed = false;
    DlgSkinSearch *dialog = searchDialog(&existed);
    if (existed)
        dialog->reset();
    dialog->setWarningsMode(false);
    if (const SkinElementSPtr current = m_model->currentElement())
        dialog->startSearch(0, current->id(), true);
    showSearchDialog();
}

void DialogSkin2::findElementUsage(bool rename)
{
    const SkinElementSPtr current = m_model->currentElement();
    if (!current)
        return;
    bool existed = false;
    DlgSkinSearch *dialog = searchDialog(&existed);
    dialog->startSearch(3, current->id(), true);
    if (rename)
        dialog->setReplaceMode(true);
    showSearchDialog();
}

void DialogSkin2::findWarnings()
{
    bool existed = false;
    searchDialog(&existed)->setWarningsMode(true);
    showSearchDialog();
}

void DialogSkin2::slotSkinColors()
{
    DlgSkinColors dialog(m_controller.get(), m_model, this);
    dialog.bindExternalizedColors(&m_model->externalizedColors);
    if (!dialog.nothingToShow())
        BcDialogRunner::current()->run(&dialog);
    raise();
}

void DialogSkin2::slotSelectionChanged()
{
    const qsizetype n = m_model->selectedElements.size();
    setActionEnabled(m_cutAction, true);
    setActionEnabled(m_copyAction, true);
    m_alignMenu->setEnabled(n >= 2);
    m_distributeMenu->setEnabled(n > 2);
    m_centerMenu->setEnabled(n >= 1);
    m_centerMenu->setTitle(n == 1 ? tr("Center Element in Canvas") : tr("Center Elements in Canvas"));
    m_matchSizeMenu->setEnabled(n >= 2);
    setActionEnabled(m_componentSelectionAction, n >= 1);
    const SkinElementSPtr current = m_model->currentElement();
    setActionEnabled(m_expandAction, n == 1 && current
                                         && (current->typeId() == SkinTypeScrollarea || current->typeId() == SkinTypeCloner));
    setActionEnabled(m_showActionsAction, n == 1);
    setActionEnabled(m_showModifiersAction, n == 1);
    for (QAction *action : {m_lockAction, m_hideAction, m_revealCanvasAction, m_revealTreeAction, m_findUsageAction,
                            m_renameAction})
        setActionEnabled(action, n >= 1);
    slotUpdateActionTexts();
}

QList<SkinElementActionSPtr> DialogSkin2::selectedActions() const
{
    return m_properties->selectedActions();
}

QList<SkinElementModifierSPtr> DialogSkin2::selectedModifiers() const
{
    return m_properties->selectedModifiers();
}

QList<SkinVariableSPtr> DialogSkin2::selectedVariables() const
{
    return m_properties->selectedVariables();
}

int DialogSkin2::canvasStateView() const
{
    return m_canvas ? m_canvas->stateView() : 0;
}

int DialogSkin2::canvasTool() const
{
    return m_canvas ? int(m_canvas->tool()) : 0;
}

Qt::KeyboardModifiers DialogSkin2::keyboardModifiers() const
{
    return QGuiApplication::keyboardModifiers();
}

void DialogSkin2::openComponentsToolbox()
{
    slotWidgetsToolbox(false);
}
