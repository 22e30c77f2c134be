/*
 * Builds the skin editor window around one shared model and controller, and forwards most commands
 * to four helpers for files, actions, preview and view. The model's changed signal refreshes
 * canvas, tree, properties and breadcrumbs, while selection changes from the views and the
 * controller meet in slotSelectionChanged(), which updates the actions. Settings are read at the
 * end of construction, once the widgets and actions they apply to exist, and written back when the
 * window is asked to close. Closing goes through accept(), where unsaved changes can still stop
 * it.
 */
#include "skineditor/dialogskin2.h"
#include "skineditor/dialogskin2actions.h"
#include "skineditor/dialogskin2files.h"
#include "skineditor/dialogskin2preview.h"
#include "skineditor/dialogskin2view.h"

#include "common/bcappsettings.h"
#include "common/bcautobackuptimer.h"
#include "common/bcdialogrunner.h"
#include "common/bcinfoicon.h"
#include "common/bcmessagebox.h"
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
#include "skineditor/skineditorcolumns.h"
#include "skineditor/skinproperties.h"
#include "skin/skinvariable.h"
#include "skineditor/logic/placeholdersmenu.h"
#include "skineditor/logic/variablestable.h"
#include "skineditor/skintree.h"
#include "skineditor/treescrollarea.h"

#include <algorithm>
#include <functional>

#include <QApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStandardPaths>
#include <QToolBar>
#include <QUndoView>
#include <QVBoxLayout>


// The helpers receive this window before the model, controller and widgets exist, so their
// constructors may keep the reference but must not use what is created in the body below.
DialogSkin2::DialogSkin2(QWidget *parent, const BcObjectProjectSPtr &project, bool generateOutputEnabled,
                         bool vrSkin)
    : BcSkinEditorDialog(parent)
    , m_project(project)
    , m_generateOutputEnabled(generateOutputEnabled)
    , m_vrSkin(vrSkin)
    , m_files(std::make_unique<DialogSkin2Files>(*this))
    , m_actions(std::make_unique<DialogSkin2Actions>(*this))
    , m_preview(std::make_unique<DialogSkin2Preview>(*this))
    , m_view(std::make_unique<DialogSkin2View>(*this))
{
    // A text dialog given a skin as its placeholder source offers the skin's placeholders.
    installPlaceholdersMenuFactory();
    m_model = std::make_shared<SkinModel2>(project);
    // The model is handed a shared pointer to itself, which exists only once make_shared has
    // returned; hence the second step.
    m_model->initEmpty(m_model);

    m_controller = std::make_shared<BcSkinController>(m_model, this);
    m_undoStack = m_controller->undoStack();
    connect(m_controller.get(), &BcSkinController::signalDeselect, this, &DialogSkin2::deselect);
    connect(m_controller.get(), &BcSkinController::signalSelectionChanged, this, &DialogSkin2::slotSelectionChanged);

    // Read before the columns are built, because the flags decide whether tree and properties go
    // into windows of their own or into the splitter.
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
    connect(m_tree, &SkinTree::signalNamesWidthChanged, m_treeScrollArea, &TreeScrollArea::fitTree);
    m_treeContainer->setMinimumWidth(180);
    if (treeFloating) {
        m_treeWindow = new FloatingDialog(0, this);
        // A layout constructed with a widget installs itself on it, so it is found again through
        // layout() below.
        new QVBoxLayout(m_treeWindow);
        m_treeWindow->setAcceptDrops(true);
        m_treeWindow->setWindowTitle(tr("Tree View"));
        connect(m_treeWindow, &QDialog::finished, this, [this] { m_view->detachTree(); });
        // Without a stored geometry the window keeps its default size and place.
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
    connect(m_canvas, &SkinEditor2::signalResetTool, this, [this] { m_view->resetTool(); });
    connect(m_canvas, &SkinEditor2::signalSelectionChanged, this, &DialogSkin2::slotSelectionChanged);
    connect(m_canvas, &SkinEditor2::signalLoadDroppedFile, this,
            [this](const QString &fn) { m_files->loadDroppedFile(fn); });
    connect(m_canvas, &SkinEditor2::signalRequestMoveCanvas, m_editorScrollArea, &EditorScrollArea::requestMoveCanvas);
    connect(m_editorScrollArea, &EditorScrollArea::signalCanvasClicked, this, &DialogSkin2::deselect);
    connect(m_controller.get(), &BcSkinController::signalUpdateEditor, m_canvas, &SkinEditor2::slotUpdateEditor);
    // The string form selects the setFocus() without arguments among the overloads. Such
    // connections are checked at run time, so renaming a signal here breaks them without a compile
    // error.
    connect(m_canvas, SIGNAL(signalFocusTree()), m_tree, SLOT(setFocus()));
    connect(m_tree, SIGNAL(signalFocusCanvas()), m_canvas, SLOT(setFocus()));
    m_editorScrollArea->setWidget(m_canvas);
    // The order of adding sets the column index, which therefore depends on the flags: with the
    // tree docked the canvas is column 1, with the tree floating it is column 0.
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
    // The properties may have no variables table, and the signal may carry a null variable; both
    // cases are passed over.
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
        connect(m_propertiesWindow, &QDialog::finished, this, [this] { m_view->detachProperties(); });
        if (BcAppSettings::skinPropertiesWindowGeometry.isStored())
            m_propertiesWindow->restoreGeometry(BcAppSettings::skinPropertiesWindowGeometry.value());
        m_propertiesWindow->layout()->addWidget(m_propertiesContainer);
        m_propertiesContainer->show();
        m_propertiesWindow->show();
    } else {
        m_splitter->addWidget(m_propertiesContainer);
    }

    // Direct connections run in the order they were made, so the canvas follows a change first,
    // then the tree, then the properties, and the breadcrumbs connected further down come after
    // them.
    connect(m_model.get(), &SkinModel2::changed, m_canvas, &SkinEditor2::slotUpdateEditor);
    connect(m_model.get(), &SkinModel2::changed, m_tree, &SkinTree::slotUpdateTree);
    connect(m_model.get(), &SkinModel2::changed, m_properties, &SkinProperties::slotUpdateProperties);
    connect(m_model.get(), &SkinModel2::activeElementStateChanged, this, [this] { m_actions->updateActionTexts(); });

    // A state that cannot be applied leaves the splitter's own sizes.
    m_columns = new SkinEditorColumns(this, m_splitter, m_treeContainer, m_tree, canvasColumn,
                                      m_propertiesContainer, m_properties);
    // The saved state describes columns by position, so it is applied only after the docked ones
    // have been added. The column helper is told whether that worked.
    m_columns->setRestored(m_splitter->restoreState(BcAppSettings::skinEditorSplitter.value()));

    m_toolBar = new QToolBar(this);
    // Actions, menus and tool bars have to be in place before readSettings() sets check marks on
    // them and slotSelectionChanged() updates them.
    m_actions->createActions();
    m_actions->createMenus();
    m_actions->createToolBars();

    m_breadcrumbs = new BreadcrumbsWidget(m_model, this);
    m_breadcrumbs->hide();
    connect(m_model.get(), &SkinModel2::changed, m_breadcrumbs, &BreadcrumbsWidget::updateBreadcrumbs);
    m_mainLayout->addWidget(m_breadcrumbs);
    // The stretch of 1 gives spare height to the splitter, so the breadcrumbs and the button row
    // keep their natural height.
    m_mainLayout->addWidget(m_splitter, 1);

    auto *closeButton = new QPushButton(tr("Close"));
    // A push button in a QDialog is auto-default unless told otherwise; with this off, the dialog
    // does not pick Close as its default button.
    closeButton->setAutoDefault(false);
    closeButton->setDefault(false);
    // Connected to pressed, not clicked: closing starts when the button goes down, and sliding off
    // it before letting go does not cancel it.
    connect(closeButton, &QAbstractButton::pressed, this, &DialogSkin2::accept);
    m_mainLayout->addSpacing(5);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(closeButton);
    m_mainLayout->addLayout(buttonRow);
    setLayout(m_mainLayout);

    setWindowTitle(tr("Skin Editor"));
    setWindowIcon(QIcon(QStringLiteral(":/images/Toolbar_SkinEditor.png")));
    // Qt deletes the window when it closes, so it has to be created with new, and a plain pointer
    // to it must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    setFocusPolicy(Qt::StrongFocus);

    connectElementCommands();
    readSettings();
    slotSelectionChanged();
    // A hidden window gets its resize event when it is first shown, so the widths are computed
    // here before resizeEvent() calls fitToolBar().
    m_actions->computeToolBarWidths();
}

DialogSkin2::~DialogSkin2()
{
    // The undo view lets go of the stack first, since the stack comes from the controller that is
    // released at the end.
    if (m_undoView)
        m_undoView->setStack(nullptr);
    // Signals sent while the stack and the controller are taken down must not reach slots of a
    // half-destroyed window. The helpers are members and go after this body, so their destructors
    // cannot count on the controller.
    if (m_undoStack)
        m_undoStack->disconnect(this);
    m_controller->disconnect(this);
    delete m_autoBackupTimer;
    // The views keep weak handles only: the controller goes with this window.
    m_controller.reset();
}

QList<QLabel *> DialogSkin2::toolBarLabels() const
{
    return m_actions->toolBarLabels();
}

void DialogSkin2::resizeEvent(QResizeEvent *)
{
    m_actions->fitToolBar(width());
}

void DialogSkin2::readSettings()
{
    loadSettings(QStringLiteral("skineditor"));
    // A stored geometry replaces this size on the first show; one that cannot be applied
    // leaves it. On a small screen the window starts within the screen's free area, so
    // its Close button is never out of reach.
    QSize size(1200, 800);
    // Width and height are limited separately: a free area of 1366 by 728 allows 1298 by 692, so
    // the window starts at 1200 by 692, while 1920 by 1040 leaves the full 1200 by 800.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 0.95);
    resize(size);

    recentFiles = BcAppSettings::skinRecentFiles.value();
    // Counting down keeps the remaining indexes valid while entries are removed. Files that no
    // longer exist leave this list, but the stored setting is not rewritten here.
    for (int i = int(recentFiles.size()) - 1; i >= 0; --i) {
        if (!QFileInfo::exists(recentFiles.at(i)))
            recentFiles.removeAt(i);
    }
    m_files->updateRecentFilesMenu();

    // The documents folder serves as the default when no last folder is stored.
    setLastPath(startFolder(BcAppSettings::lastFolder.value(
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))));

    applyAutoBackupInterval();

    // Both the widget and its action receive the value, so the check mark shows the mode that is
    // really in force. A new setting of this kind needs both calls here and a line in
    // writeSettings().
    const bool compact = BcAppSettings::skinTreeCompactView.value();
    m_tree->setCompactMode(compact);
    m_compactTreeAction->setChecked(compact);
    const bool solo = BcAppSettings::skinPropertiesSoloMode.value();
    m_properties->setSoloMode(solo);
    m_soloModeAction->setChecked(solo);

    m_snapGridAction->setChecked(BcAppSettings::skinSnapToGrid.value());
    m_snapGuidesAction->setChecked(BcAppSettings::skinSnapToGuides.value());
    m_offCanvasAction->setChecked(BcAppSettings::skinShowOffCanvas.value());
    // These two calls take no values, so the check marks above have to be set before them.
    m_view->snapping();
    m_view->showOffCanvasElements();

    m_previewAsMobile->setChecked(BcAppSettings::skinPreviewIsMobile.value());
    m_liveUpdateOnSaveAction->setChecked(BcAppSettings::skinLiveUpdateOnSave.value());
}

void DialogSkin2::writeSettings()
{
    BcAppSettings::lastFolder.setValue(lastPath());
    BcAppSettings::skinEditorSplitter.setValue(m_splitter->saveState());
    BcAppSettings::skinTreeCompactView.setValue(m_tree->compactMode());
    BcAppSettings::skinPropertiesSoloMode.setValue(m_properties->soloMode());
    BcAppSettings::skinSnapToGrid.setValue(m_snapGridAction->isChecked());
    BcAppSettings::skinSnapToGuides.setValue(m_snapGuidesAction->isChecked());
    BcAppSettings::skinShowOffCanvas.setValue(m_offCanvasAction->isChecked());
    // Geometry is saved only for a floating window; a session with the tree docked leaves the
    // stored geometry as it was.
    if (treeFloating && m_treeWindow)
        BcAppSettings::skinTreeWindowGeometry.setValue(m_treeWindow->saveGeometry());
    if (propertiesFloating && m_propertiesWindow)
        BcAppSettings::skinPropertiesWindowGeometry.setValue(m_propertiesWindow->saveGeometry());
    BcAppSettings::skinPreviewIsMobile.setValue(m_previewAsMobile->isChecked());
    BcAppSettings::skinLiveUpdateOnSave.setValue(m_liveUpdateOnSaveAction->isChecked());
}

QString DialogSkin2::lastPath() const
{
    // The properties panel holds the path, so the window keeps no copy that could differ from it.
    return m_properties->lastPath();
}

void DialogSkin2::setLastPath(const QString &path)
{
    m_properties->setLastPath(path);
}

void DialogSkin2::applyAutoBackupInterval()
{
    m_files->applyAutoBackupInterval();
}

void DialogSkin2::accept()
{
    // Settings are written before the question about unsaved changes, so they are kept even if the
    // user then decides not to close.
    writeSettings();
    if (!checkUnsavedChanges())
        return;
    // Only a confirmed close ends the backup: a window kept open goes on backing up.
    m_files->stopAutoBackup();
    QDialog::accept();
}

void DialogSkin2::reject()
{
    // QDialog sends the title bar's close button here. Passing it to accept() gives that route the
    // same settings write and unsaved check as the Close button; if the check fails, the window
    // stays open.
    accept();
}

void DialogSkin2::keyPressEvent(QKeyEvent *event)
{
    // No key reaches the dialog's own handling: Escape does not close the editor.
    const Qt::KeyboardModifiers mods = event->modifiers();
    // Both modifiers are needed: Ctrl+PageUp ends here, while Ctrl+Shift+PageUp goes on to the
    // previous pane and Ctrl+Shift+PageDown to the next.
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

void DialogSkin2::slotToggleSoloMode(bool v)
{
    m_view->toggleSoloMode(v);
}

void DialogSkin2::slotEmitSignalSupportPackage()
{
    // The project is held weakly, so the signal carries null once the project is gone.
    emit signalSupportPackage(this, m_project.lock());
}

void DialogSkin2::slotEmitNewWindow()
{
    emit signalNewWindow(true);
}

void DialogSkin2::slotEmitGenerateOutput()
{
    emit generateOutput();
    // Directly connected listeners have finished by now, and the editor comes back in front of
    // whatever they raised.
    activateWindow();
    raise();
}

bool DialogSkin2::checkUnsavedChanges()
{
    return m_files->checkUnsavedChanges();
}

void DialogSkin2::newFile()
{
    m_files->newFile();
}

void DialogSkin2::openFile()
{
    m_files->openFile();
}

void DialogSkin2::slotOpenRecentFile()
{
    // The path travels in the data of the action that sent the signal; called directly, without a
    // sender, the slot does nothing.
    if (auto *action = qobject_cast<QAction *>(sender()))
        m_files->openRecentFile(action->data().toString());
}

bool DialogSkin2::openSkinFile(const QString &path, const QString &savePath, bool fromBackup)
{
    return m_files->openSkinFile(path, savePath, fromBackup);
}

bool DialogSkin2::saveFile()
{
    return m_files->saveFile();
}

int DialogSkin2::saveAsFile()
{
    return m_files->saveAsFile();
}

void DialogSkin2::autobackup()
{
    m_files->autobackup();
}

void DialogSkin2::setSkinEditorTitle()
{
    m_files->setSkinEditorTitle();
}

void DialogSkin2::skinChanged()
{
    m_files->skinChanged();
}

void DialogSkin2::slotUndoRedo()
{
    // Undo and redo alter the skin without going through the editing views, so the model is asked
    // to announce the change.
    m_model->notifyChanged();
}

void DialogSkin2::slotUndoStackChanged()
{
    skinChanged();
}

void DialogSkin2::addRecentFile(const QString &path)
{
    m_files->addRecentFile(path);
}

// ---- View ----

void DialogSkin2::slotZoomIn()
{
    m_view->zoomIn();
}

void DialogSkin2::slotZoom100()
{
    m_view->zoom100();
}

// ---- Selection ----

void DialogSkin2::deselect()
{
    // The list, the current element and the sound are cleared before changed goes out, so a view
    // that redraws on it finds nothing selected. The actions are updated last, from that final
    // state.
    m_model->selectedElements.clear();
    m_model->setCurrentElement(nullptr);
    m_model->setSelectedSound(nullptr);
    emit m_model->changed();
    slotSelectionChanged();
}

void DialogSkin2::selectAll()
{
    QList<SkinElementSPtr> all;
    // The root is visited too but stays out of the selection.
    skinBreadthFirst(m_model->rootElement, [&](const SkinElementSPtr &element) {
        if (element != m_model->rootElement)
            all.append(element);
    });
    // The views follow once, however many elements there are.
    const SkinElementSPtr current = m_model->currentElement() ? m_model->currentElement() : all.value(0);
    m_model->updateElementsBoundingRect();
    // The current element is kept if there is one, otherwise the first element found takes its
    // place. In a skin with nothing but the root, value(0) yields null instead of failing.
    m_model->setSelection(all, current);
    slotSelectionChanged();
}

void DialogSkin2::toggleEditorFlag(bool SkinElement::*flag)
{
    // A mixed selection follows the current element.
    const SkinElementSPtr current = m_model->currentElement();
    if (!current)
        return;
    // The new value is the opposite of the current element's, not of each element's own: if the
    // current one is locked and two others are not, all the selected ones end up unlocked. The
    // flags are written directly, without an undo command.
    const bool value = !((*current).*flag);
    for (const SkinElementSPtr &element : std::as_const(m_model->selectedElements))
        (*element).*flag = value;
    m_model->updateElementsBoundingRect();
    emit m_model->changed();
    // This second signal makes the actions renew their texts, which the changed signal is not
    // connected to do in the constructor.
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
    // Only scroll areas and cloners can be entered; for anything else the selection stays as it
    // is.
    if (!current || (current->typeId() != SkinTypeScrollarea && current->typeId() != SkinTypeCloner))
        return;
    // The local shared pointer holds the element across deselect(), which clears the model's
    // current one. Entering comes afterwards, so the container opens with nothing selected.
    deselect();
    m_model->setEnteredContainer(current);
    m_model->notifyChanged();
}

// Creates the dialog on first use and returns the same one later. The flag reports which case it
// was, so that findElements() can reset a dialog that was used before.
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
    // Expects searchDialog() to have run, as it does not create the dialog itself.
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
    // Without a current element the dialog opens with no search started.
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
    // Replace mode is switched on after the search for the current element's id has been started,
    // so a rename begins from the usages of that id.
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
    // The dialog lives on the stack and is bound to the model's own colour data by pointer, so it
    // has to finish before this slot returns. With nothing to show it is not run at all.
    DlgSkinColors dialog(m_controller.get(), m_model, this);
    dialog.bindExternalizedColors(&m_model->externalizedColors);
    if (!dialog.nothingToShow())
        BcDialogRunner::current()->run(&dialog);
    raise();
}

void DialogSkin2::slotSelectionChanged()
{
    // Views change the selection in the model and then signal here; code that changes it directly,
    // such as deselect(), has to call this slot itself.
    m_actions->updateForSelection();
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
    // Zero is the answer as long as there is no canvas, so a caller may ask before it has been
    // created.
    return m_canvas ? m_canvas->stateView() : 0;
}

int DialogSkin2::canvasTool() const
{
    return m_canvas ? int(m_canvas->tool()) : 0;
}

Qt::KeyboardModifiers DialogSkin2::keyboardModifiers() const
{
    // This is the state as of the last events Qt delivered, not a fresh query of the keyboard.
    return QGuiApplication::keyboardModifiers();
}

void DialogSkin2::openComponentsToolbox()
{
    slotWidgetsToolbox(false);
}
