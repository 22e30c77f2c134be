/*
 * Builds and runs a dock panel in which the user picks one of a project's HTML5 outputs, moves its
 * folder, changes its skin or erases what was exported. Control runs in a loop: a list choice sets
 * currentOutput and tells the project, then updateOutput copies that output's values into the
 * widgets. An edit goes the other way: a detached copy of the output is changed, made current and
 * handed to the controller together with the original. The skin chooser holds pointers to
 * currentOutput and to the two skin configuration maps, so these members are shared state. The
 * updating flag marks the times when widgets are being filled, so that outputEdited does not take
 * a refresh for a user's edit.
 */
#include "export/dockwidgetoutput.h"

#include "common/boundary/bcexportrecord.h"

#include "common/bcclicklabel.h"
#include "common/bcflowlayout.h"
#include "common/bcfilelabeledit.h"
#include "common/bcmessagebox.h"
#include "common/bcplatformhelpers.h"
#include "common/focuseventfilter.h"
#include "config/tscconfigobject.h"
#include "config/tscconfigobjectoutput.h"
#include "config/tscconfigobjectoutputhtmlcss.h"
#include "export/bcoutputskinwidget.h"
#include "export/outputtemplates.h"
#include "project/bcobjectrecords.h"
#include "skin/skin.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStorageInfo>
#include <QVBoxLayout>

// Only "/" separates here: "web/tour.html" gives "web", "tour.html" gives ".", and "/tour.html"
// gives an empty string, because its slash stands at position 0.
QString DockWidgetOutput::folderOf(const QString &path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QStringLiteral(".") : path.left(slash);
}

// The steps depend on their order. The skin chooser must exist before buildWidgets places its rows
// in the grid, and the file watcher before projectChanged, which reaches watchBaseFolder through
// basePathChanged. The slots are connected after the first fill, so that fill cannot set them off;
// projectChanged calls outputSelected itself.
DockWidgetOutput::DockWidgetOutput(QSharedPointer<BcObjectProjectController> controller, QWidget *mainWindow,
                                   QWidget *parent)
    : BcObjectDockWidget(controller, tr("Output"), QStringLiteral(":/images/Toolbar_Output.png"), parent)
    , mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("dockWidgetOutput"));
    setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    // The chooser gets the addresses of three members of this dock, so it must not outlive them;
    // the destructor sees to that.
    m_skinChooser = new BcOutputSkinWidget(project(), &skinConfiguration, &skinColorsConfiguration, &currentOutput,
                                           false);
    buildWidgets();
    buildTemplateMenus();

    // One watcher serves both the skin directory, watched for the dock's whole life, and the
    // project's base folder, which watchBaseFolder exchanges. A change in either one refreshes the
    // skin list.
    fileWatcher = new QFileSystemWatcher(this);
    fileWatcher->addPath(Skin::skinDirectory(false).absolutePath());
    if (const BcObjectProjectSPtr p = project())
        watchBaseFolder(p->baseFolder(true));

    projectChanged();

    connect(m_outputList, &QComboBox::currentIndexChanged, this, &DockWidgetOutput::outputSelected);
    connect(m_skinChooser, &BcOutputSkinWidget::outputSkinEdited, this, &DockWidgetOutput::outputEdited);
    connect(m_skinChooser, &BcOutputSkinWidget::signalGenerateEditedOutput, this,
            &DockWidgetOutput::generateEditedOutput);
    connect(fileWatcher, &QFileSystemWatcher::directoryChanged, m_skinChooser, &BcOutputSkinWidget::updateSkinsList);
    mouseFilter = new FocusEventFilter(this);
    connect(mouseFilter, &FocusEventFilter::signalFocusIn, this, &DockWidgetOutput::slotFocusIn);
    // With StrongFocus a click on an empty part of the dock also gives it focus, which the filter
    // below can then report.
    setFocusPolicy(Qt::StrongFocus);
    // An event filter sees only the events of the object it is installed on, not those of its
    // children, so each widget that can take the focus is named here. A control added to the dock
    // needs its own entry.
    const QList<QObject *> watched{this,
                                   widget(),
                                   m_outputList,
                                   m_skinChooser->skinRow,
                                   m_skinChooser->skinCombo,
                                   m_skinChooser->skinCombo->lineEdit(),
                                   m_skinChooser->buttonRow,
                                   m_skinChooser->editSkinButton,
                                   m_skinChooser->openSkinButton,
                                   m_skinChooser->configureButton,
                                   m_generateButton,
                                   m_openButton,
                                   m_packageButton};
    for (QObject *object : watched) {
        // An entry can be null: QComboBox::lineEdit() returns null for a combo box that is not
        // editable.
        if (object)
            object->installEventFilter(mouseFilter);
    }
}

// The chooser points at members of this dock. Members are destroyed after this body but before
// QObject deletes the remaining children, so leaving the chooser to its parent would let it live
// on with dangling pointers. Deleting a child early is fine, since it removes itself from its
// parent's list.
DockWidgetOutput::~DockWidgetOutput()
{
    delete m_skinChooser;
    delete fileWatcher;
}

QPushButton *DockWidgetOutput::makeButton(const QString &icon, const QString &toolTip, int iconSize)
{
    auto *button = new QPushButton(QIcon(icon), QString());
    button->setToolTip(toolTip);
    button->setIconSize(QSize(iconSize, iconSize));
    return button;
}

// Builds three parts from top to bottom: the output list with its menu buttons, the row of export
// actions, and a scroll area with the settings grid. Widgets are made without a parent; the
// layouts and the final setWidget call give them one, and with it an owner.
void DockWidgetOutput::buildWidgets()
{
    // The output list and the buttons that export stay in view above the settings, which
    // scroll: in a short dock the user still finds how to export.
    auto *frame = new QWidget;
    auto *outer = new QVBoxLayout(frame);
    auto *scroll = new QScrollArea;
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);

    auto *top = new QHBoxLayout;
    top->setSpacing(10);
    m_outputList = new QComboBox;
    m_outputList->setEditable(false);
    // A long output name shortens in the list rather than widen the dock.
    m_outputList->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_outputList->setMinimumContentsLength(10);
    m_outputList->setMaximumWidth(250);
    m_outputList->setIconSize(QSize(28, 28));
    top->addWidget(m_outputList);
    // Makes a flat button whose click opens a menu. The menu gets the button as its parent because
    // QPushButton::setMenu does not take ownership.
    const auto menuButton = [this](const QString &icon, const QString &toolTip) {
        QPushButton *button = makeButton(icon, toolTip, 22);
        button->setFlat(true);
        button->setDefault(false);
        button->setAutoDefault(false);
        button->setMenu(new QMenu(button));
        return button;
    };
    m_addButton = menuButton(QStringLiteral(":/images/actions/add.png"), tr("Add Output"));
    m_webAction = m_addButton->menu()->addAction(tr("Web"), this, &DockWidgetOutput::addOutput);
    m_addButton->menu()->addSeparator();
    m_addTemplateMenu = m_addButton->menu()->addMenu(tr("Template"));
    m_deleteButton = menuButton(QStringLiteral(":/images/actions/remove.png"), tr("Delete Output"));
    m_deleteButton->menu()->addAction(tr("Delete Current Output"), this, &DockWidgetOutput::deleteOutput);
    m_deleteButton->menu()->addSeparator();
    m_deleteTemplateMenu = m_deleteButton->menu()->addMenu(tr("Delete Template"));
    m_templateButton =
        menuButton(QStringLiteral(":/images/actions/template.png"), tr("Save current output settings as a template"));
    m_templateButton->menu()->addAction(tr("Save as New Template"), this, &DockWidgetOutput::saveOutputAsTemplate);
    m_templateButton->menu()->addSeparator();
    m_replaceTemplateMenu = m_templateButton->menu()->addMenu(tr("Replace Template"));
    top->addWidget(m_addButton);
    top->addWidget(m_deleteButton);
    top->addWidget(m_templateButton);
    top->addStretch();
    outer->addLayout(top);

    auto *header = new QHBoxLayout;
    m_outputLabel = new QLabel(tr("Output:"));
    header->addWidget(m_outputLabel, 0, Qt::AlignTop);
    // The buttons wrap onto a second line in a narrow dock.
    auto *actions = new QWidget;
    auto *actionRow = new BcFlowLayout(actions, 0, -1, -1);
    m_generateButton = makeButton(QStringLiteral(":/images/actions/gears.png"),
                                  tr("Generate Output.\nAlt-click to generate all outputs."), 32);
    connect(m_generateButton, &QPushButton::clicked, this, &DockWidgetOutput::generateOutput);
    m_openButton = makeButton(QStringLiteral(":/images/actions/display.png"), tr("Open Output"), 32);
    m_openButton->setMinimumWidth(m_openButton->minimumHeight());
    connect(m_openButton, &QPushButton::clicked, this, &DockWidgetOutput::openOutput);
    m_packageButton = makeButton(QStringLiteral(":/images/output_bcpkg.png"), tr("Generate Bramble Crest Package"), 32);
    connect(m_packageButton, &QPushButton::clicked, this, &DockWidgetOutput::generateBcpkg);
    m_uploadButton = makeButton(QStringLiteral(":/images/cloud_upload.png"), tr("Upload to Cloud"), 32);
    connect(m_uploadButton, &QPushButton::clicked, this, &DockWidgetOutput::publish);
    // Without a cloud client there is nothing to upload to; the tip says so.
    m_uploadButton->setEnabled(bool(cloudPublisher()));
    if (!m_uploadButton->isEnabled())
        m_uploadButton->setToolTip(tr("Upload to Cloud") + QLatin1String(": ")
                                   + tr("The cloud connection is not available yet."));
    m_cloudStatus = new BcClickLabel;
    m_cloudStatus->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_cloudStatus, &QWidget::customContextMenuRequested, this, &DockWidgetOutput::showStatusContextMenu);
    // The casts give the braced list a single element type; with different pointer types the loop
    // would not compile.
    for (QWidget *widget : {static_cast<QWidget *>(m_generateButton), static_cast<QWidget *>(m_openButton),
                            static_cast<QWidget *>(m_packageButton), static_cast<QWidget *>(m_uploadButton),
                            static_cast<QWidget *>(m_cloudStatus)})
        actionRow->addWidget(widget);
    header->addWidget(actions, 1);
    outer->addLayout(header);

    m_line = new QFrame;
    m_line->setFrameShape(QFrame::HLine);
    m_line->setFrameShadow(QFrame::Sunken);
    m_line->setFixedHeight(15);
    outer->addWidget(m_line);

    auto *grid = new QGridLayout;
    m_hintLabel = new QLabel(tr("Click + to add the first output!"));
    QFont hintFont = m_hintLabel->font();
    hintFont.setPointSize(13);
    hintFont.setWeight(QFont::Bold);
    m_hintLabel->setFont(hintFont);
    m_hintLabel->setWordWrap(true);
    grid->addWidget(m_hintLabel, 0, 0, 1, 2);

    m_folderLabel = new QLabel(tr("Output Folder:"));
    grid->addWidget(m_folderLabel, 1, 0);
    auto *folderRow = new QHBoxLayout;
    m_folderEdit = new BcFileLabelEdit;
    m_folderEdit->directoryMode = true;
    m_folderEdit->dialogCaption = tr("Output Folder");
    m_folderEdit->allowClear = false;
    m_folderEdit->openButton->setIcon(QIcon(QStringLiteral(":/images/fileopen.png")));
    m_folderEdit->openButton->setText(QString());
    connect(m_folderEdit, &BcFileLabelEdit::editingFinished, this, &DockWidgetOutput::outputFolderChanged);
    folderRow->addWidget(m_folderEdit);
    // The browse button is a member of the folder field but not part of its layout, so it has to
    // be placed, and later shown and hidden, on its own.
    folderRow->addWidget(m_folderEdit->openButton);
    m_eraseButton = makeButton(QStringLiteral(":/images/actions/trash.png"), tr("Erase Output Folder"), 16);
    connect(m_eraseButton, &QPushButton::clicked, this, &DockWidgetOutput::eraseOutputFolder);
    folderRow->addWidget(m_eraseButton);
    folderRow->addStretch();
    grid->addLayout(folderRow, 1, 1);

    m_skinLabel = new QLabel(tr("Skin:"));
    grid->addWidget(m_skinLabel, 2, 0);
    grid->addWidget(m_skinChooser->skinRow, 2, 1);
    grid->addWidget(m_skinChooser->buttonRow, 3, 1);
    grid->addItem(new QSpacerItem(5, 5, QSizePolicy::Fixed, QSizePolicy::Fixed), 4, 0);
    column->addLayout(grid);
    column->addStretch();

    // The content must be complete by now, since its minimum size is read right after to fix the
    // width. For example, content 260 wide and a scroll bar 15 wide give 275, as NoFrame adds
    // nothing.
    scroll->setWidget(content);
    // Room for every control side by side with the scroll bar; the dock never scrolls sideways.
    scroll->setMinimumWidth(content->minimumSizeHint().width() + scroll->verticalScrollBar()->sizeHint().width()
                            + 2 * scroll->frameWidth());
    outer->addWidget(scroll, 1);
    setWidget(frame);
}

// Changes the dock's pointer and the project's active output together, so that the two agree. The
// item may be null, which means that no output is selected.
void DockWidgetOutput::setCurrentOutput(TscConfigObjectOutputItem *item, bool activatePanel)
{
    currentOutput = item;
    if (const BcObjectProjectSPtr p = project())
        p->setActiveOutput(currentOutput, activatePanel);
}

// Rebuilds the list from the configuration. It leaves currentOutput alone and sends no selection
// signal, so a caller must set the current output and call updateOutput afterwards.
void DockWidgetOutput::updateOutputList()
{
    const BcObjectProjectSPtr p = project();
    {
        // Without the blocker, clear() and the first addItem() would each change the current index
        // and run outputSelected on a half-filled list.
        const QSignalBlocker blocker(m_outputList);
        m_outputList->clear();
        if (p && p->configuration() && p->configuration()->output) {
            const QString base = p->baseFolder(true);
            const QList<TscConfigObjectOutputItem *> &items = p->configuration()->output->outputs;
            for (int i = 0; i < items.size(); ++i) {
                // Other kinds of output are skipped, so a row number is not a position in the
                // outputs list. With outputs [other, A, B], where A and B are HTML5, rows 0 and 1
                // carry the data 1 and 2.
                if (!qobject_cast<TscConfigObjectOutputHtmlCss *>(items.at(i)))
                    continue;
                QString label = folderOf(items.at(i)->filename());
                if (!QFileInfo(label).isRelative() && !base.isEmpty())
                    label = p->relativeOrUrlPath(label);
                m_outputList->addItem(QIcon(QStringLiteral(":/images/output_html5.png")), label, i);
            }
        }
    }
    m_outputList->setVisible(m_outputList->count() > 0);
}

TscConfigObjectOutputItem *DockWidgetOutput::selectedOutput() const
{
    return currentOutput;
}

// Goes through the position stored in the row's data, not the row number. QList::value returns
// null for a position past the end, so a row that outlived its output gives null rather than a
// crash.
TscConfigObjectOutputItem *DockWidgetOutput::listedOutput() const
{
    const BcObjectProjectSPtr p = project();
    if (!p || !p->configuration() || m_outputList->count() == 0 || m_outputList->currentIndex() < 0)
        return nullptr;
    const int position = m_outputList->currentData().toInt();
    return p->configuration()->output->outputs.value(position);
}

// An item that is not in the project has the position -1, which no row carries, so the selection
// stays as it is. If the row does change, the combo box's signal runs outputSelected.
void DockWidgetOutput::selectListedOutput(TscConfigObjectOutputItem *item)
{
    const BcObjectProjectSPtr p = project();
    if (!p || !p->configuration())
        return;
    const int position = p->configuration()->output->outputs.indexOf(item);
    const int index = m_outputList->findData(position);
    if (index >= 0)
        m_outputList->setCurrentIndex(index);
}

// Takes the list's current row as the truth. An empty list gives null, and updateOutput then shows
// the hint instead of the settings.
void DockWidgetOutput::outputSelected()
{
    if (!project())
        return;
    setCurrentOutput(listedOutput(), true);
    updateOutput();
}

// Makes the listed output the project's active one again when the user comes back to this dock.
// The widgets are not refilled, as the selection in the list has not changed.
void DockWidgetOutput::slotFocusIn()
{
    const BcObjectProjectSPtr p = project();
    if (!p)
        return;
    currentOutput = listedOutput();
    p->setActiveOutput(currentOutput, true);
}

// Starts afresh for the controller's present project: rebuilds the list, the skins and the base
// folder, then selects the first listed output. Without a project it returns early and leaves the
// widgets as they were.
void DockWidgetOutput::projectChanged()
{
    const BcObjectProjectSPtr p = project();
    if (!p)
        return;
    updating = true;
    // Forgetting the shown output makes updateOutput find no previous one, so it refreshes the
    // skin chooser even when the new output has the same skin file.
    currentOutput.clear();
    shownOutput.clear();
    // The controller may hold another project than the one the chooser was made for.
    if (m_skinChooser->project.lock() != p) {
        m_skinChooser->project = p;
        m_skinChooser->skinCombo->setProject(p);
        m_skinChooser->projectFileName = p->fileName();
    }
    // This method can run several times for the same project; UniqueConnection keeps the chooser
    // from being told twice of one change.
    connect(p.get(), &BcObjectProject::outputSkinChanged, m_skinChooser, &BcOutputSkinWidget::outputSkinsChanged,
            Qt::UniqueConnection);
    connect(p.get(), &BcObjectProject::outputReplaced, m_skinChooser, &BcOutputSkinWidget::outputReplaced,
            Qt::UniqueConnection);
    updateOutputList();
    m_skinChooser->updateSkinsList();
    basePathChanged();
    // The list was filled with its signals blocked, so the selection has to be applied by hand.
    outputSelected();
    setBcloudOnlineStatus();
    updating = false;
}

// Keeps at most one base folder watched by dropping the previous one first. The name is remembered
// even if the folder does not exist yet; such a folder is watched only after another call made
// once it is there.
void DockWidgetOutput::watchBaseFolder(const QString &folder)
{
    if (!m_watchedBaseFolder.isEmpty())
        fileWatcher->removePath(m_watchedBaseFolder);
    m_watchedBaseFolder = folder;
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        fileWatcher->addPath(folder);
}

void DockWidgetOutput::basePathChanged()
{
    const BcObjectProjectSPtr p = project();
    if (!p)
        return;
    updating = true;
    const QString base = p->baseFolder(true);
    m_folderEdit->baseFolder = base;
    watchBaseFolder(base);
    updating = false;
}

// Undo and redo can add, remove or replace outputs, so the list is rebuilt and the old row
// selected again by number. If row 2 of three was current and only two rows remain, row 0 is
// taken.
void DockWidgetOutput::undoRedo()
{
    const BcObjectProjectSPtr p = project();
    if (!p)
        return;
    const int remembered = m_outputList->currentIndex();
    updateOutputList();
    const int count = m_outputList->count();
    if (count > 0)
        m_outputList->setCurrentIndex(remembered >= 0 && remembered < count ? remembered : 0);
    // Setting the row again sends no signal when the refilled list already stands on it, as with
    // row 0, so the output is set and shown here in any case.
    setCurrentOutput(count == 0 ? nullptr : listedOutput(), false);
    updateOutput();
}

// The output list and the add button are left out on purpose: updateOutputList decides on the
// list, and the add button must stay so that a first output can be added.
void DockWidgetOutput::setOutputWidgetsVisible(bool visible)
{
    const QList<QWidget *> widgets{m_deleteButton,
                                   m_templateButton,
                                   m_line,
                                   m_folderLabel,
                                   m_folderEdit,
                                   m_folderEdit->openButton,
                                   m_eraseButton,
                                   m_generateButton,
                                   m_skinLabel,
                                   m_skinChooser->skinRow,
                                   m_skinChooser->buttonRow,
                                   m_outputLabel,
                                   m_openButton,
                                   m_uploadButton,
                                   m_packageButton};
    for (QWidget *widget : widgets)
        widget->setVisible(visible);
    m_hintLabel->setVisible(!visible);
    // The status label is only hidden here, never shown, because having an output does not yet
    // mean there is a status to display.
    if (!visible)
        m_cloudStatus->setVisible(false);
}

// Fills the widgets from currentOutput. If it is null or not an HTML5 output, the settings are
// hidden and shownOutput is cleared, so the next output counts as newly shown.
void DockWidgetOutput::updateOutput()
{
    const BcObjectProjectSPtr p = project();
    if (!p)
        return;
    auto *output = qobject_cast<TscConfigObjectOutputHtmlCss *>(currentOutput.data());
    if (!output) {
        setOutputWidgetsVisible(false);
        shownOutput.clear();
        return;
    }
    setOutputWidgetsVisible(true);
    // The old skin must be read before shownOutput is overwritten. The guarded pointer is null if
    // that output has been deleted, which is treated like a first display.
    auto *previous = qobject_cast<TscConfigObjectOutputHtmlCss *>(shownOutput.data());
    const QString previousSkin = previous ? previous->skinFile() : QString();
    shownOutput = currentOutput;
    // Filling the chooser may make it report an edit; outputEdited ignores it while this is set.
    // The flag must stay up until both configuration maps are loaded, or the old maps would look
    // like changes to the new output.
    updating = true;
    setBcloudOnlineStatus();
    // The button depends on the page's file when the HTML page is enabled, otherwise on the
    // output's own file. It stays disabled until that file exists on disk.
    const QString mainFile = output->html->enabled() ? output->html->filename() : output->filename();
    m_openButton->setEnabled(QFileInfo::exists(absoluteOutputPath(mainFile)));
    m_folderEdit->setFileName(folderOf(output->filename()));
    m_skinChooser->setCurrentSkin(output->skinFile());
    if (!previous || previousSkin != output->skinFile())
        m_skinChooser->outputSkinsChanged();
    // These are working copies that the chooser reaches through its pointers; outputEdited later
    // compares them with the output's own values to find what was edited.
    skinConfiguration = output->skinConfiguration();
    skinColorsConfiguration = output->skinColorsConfiguration();
    updating = false;
}

void DockWidgetOutput::openSkinEditor()
{
    if (qobject_cast<TscConfigObjectOutputHtmlCss *>(currentOutput.data()))
        m_skinChooser->openSkinEditor();
}

QList<QWidget *> DockWidgetOutput::skinEditors() const
{
    QList<QWidget *> editors;
    // The guarded pointers turn null when an editor window is deleted, so those entries are
    // skipped.
    for (const QPointer<BcSkinEditorDialog> &editor : std::as_const(m_skinChooser->openEditors)) {
        if (editor)
            editors << editor.data();
    }
    return editors;
}

// Without a project or a base folder there is nothing to resolve against, so the path comes back
// unchanged.
QString DockWidgetOutput::absoluteOutputPath(const QString &path) const
{
    const BcObjectProjectSPtr p = project();
    if (!p || p->baseFolder(true).isEmpty())
        return path;
    return p->absolutePath(path, true);
}

// Moves the output's configuration file and its HTML page to the chosen folder, keeping both file
// names. A folder that already has entries must be confirmed first; any answer but Yes puts the
// stored folder back into the field.
void DockWidgetOutput::outputFolderChanged()
{
    const BcObjectProjectSPtr p = project();
    const BcObjectProjectControllerSPtr c = controller();
    auto *output = qobject_cast<TscConfigObjectOutputHtmlCss *>(currentOutput.data());
    if (!p || !c || !output)
        return;
    const QString newFolder = QDir::cleanPath(p->absolutePath(m_folderEdit->filePath, true));
    const QDir target(newFolder);
    if (target.exists() && !target.entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty()) {
        const auto answer = BcMessageBox::ask(QMessageBox::Warning, tr("Warning"),
                                              tr("The output folder you selected is not empty!\nUse it anyway?"),
                                              QMessageBox::Yes | QMessageBox::No, this);
        if (answer != QMessageBox::Yes) {
            QString folder = QFileInfo(p->absolutePath(output->filename(), true)).absolutePath();
            if (!p->baseFolder(true).isEmpty())
                folder = p->relativeOrUrlPath(folder);
            m_folderEdit->setFileName(folder);
            return;
        }
    }
    // Both sides resolved against the base folder the same way, so that an unchanged
    // folder is seen as unchanged.
    const QString oldConfig = p->absolutePath(p->relativeOrUrlPath(output->filename()), true);
    if (QDir::cleanPath(QFileInfo(oldConfig).absolutePath()) == newFolder)
        return;
    // With the new folder "/project/site", a configuration "web/tour.xml" and a page
    // "web/tour.html" become "/project/site/tour.xml" and "/project/site/tour.html" before
    // relativeOrUrlPath turns them into the stored form.
    const QString page = p->absolutePath(output->html->filename(), true);
    const QString newConfig = newFolder + QLatin1Char('/') + QFileInfo(oldConfig).fileName();
    const QString newPage = newFolder + QLatin1Char('/') + QFileInfo(page).fileName();
    // The edits go into a copy, so the original keeps its old paths and the controller receives
    // both states.
    TscConfigObjectOutputItem *copy = detachedOutputCopy(output);
    copy->html->setFilename(p->relativeOrUrlPath(newPage));
    copy->setFilename(p->relativeOrUrlPath(newConfig));
    c->slotBeginUndoMacro(tr("Modify Web Output"));
    // The copy becomes current before the controller acts, so anything that reads currentOutput
    // during the change already finds the new output.
    setCurrentOutput(copy, true);
    c->slotModifyOutput(output, copy, OutputFilename, tr("Modify Web Output"));
    c->slotEndUndoMacro();
}

// Works in stages, each of which can end it: refuse folders that must not be touched, plan the
// erasure without deleting, ask the user, then delete and report. New checks belong before the
// eraseOutput call.
void DockWidgetOutput::eraseOutputFolder()
{
    const BcObjectProjectSPtr p = project();
    if (!p || p->baseFolder(true).isEmpty())
        return;
    const QString outputDir = QDir::cleanPath(p->absolutePath(m_folderEdit->filePath, true));
    // The home folder and every folder above it count as the system's: a slip of the
    // folder field must not wipe the user's files.
    const auto isAtOrAbove = [&outputDir](const QString &start) { return isPathAtOrBelow(start, outputDir); };
    // Besides "/" or a drive root, the root of any mounted volume is refused: if a disk is mounted
    // at "/media/disk", that very path equals the storage's root path.
    const bool systemRoot = outputDir.isEmpty() || QDir(outputDir).isRoot()
        || QDir::cleanPath(QStorageInfo(outputDir).rootPath()) == outputDir;
    if (systemRoot || isAtOrAbove(QDir::homePath())) {
        const QString why = systemRoot ? tr("You cannot erase the output directory, since it is the root path of your system!")
            : outputDir == QDir::cleanPath(QDir::homePath())
            ? tr("You cannot erase the output directory, since it is your home folder!")
            : tr("You cannot erase the output directory, since it contains your home folder!");
        BcMessageBox::ask(QMessageBox::Warning, tr("Warning"), why, QMessageBox::Ok, this);
        return;
    }
    // The project file may lie apart from the base folder; erasing must spare it too.
    if (isAtOrAbove(p->baseFolder(true))
        || (!p->fileName().isEmpty() && isAtOrAbove(QFileInfo(p->fileName()).absolutePath()))) {
        BcMessageBox::ask(QMessageBox::Warning, tr("Warning"),
                          tr("You cannot erase the output directory, since it contains the project files!"),
                          QMessageBox::Ok, this);
        return;
    }
    // Only what an export wrote there goes: the user's own files, the program's own folders
    // and what lies behind a link stay. The question names the folder and what goes.
    const QString shown = QDir::toNativeSeparators(outputDir);
    // Nothing is deleted yet; the plan supplies the refusal reason and the number of files for the
    // question.
    const BcOutputErasure plan = plannedOutputErasure(outputDir);
    if (!plan.refusal.isEmpty()) {
        BcMessageBox::ask(QMessageBox::Warning, tr("Warning"),
                          tr("The output folder '%1' cannot be erased: %2").arg(shown, plan.refusal), QMessageBox::Ok, this);
        return;
    }
    // With nothing to remove, the user gets a message only if other files are there; otherwise the
    // method ends without one.
    if (plan.removed.isEmpty()) {
        if (!plan.left.isEmpty())
            BcMessageBox::ask(QMessageBox::Information, tr("Erase Output Folder"),
                              tr("No file in the output folder '%1' was written by an export: nothing is removed.").arg(shown),
                              QMessageBox::Ok, this);
        updateOutput();
        return;
    }
    // Erasing cannot be undone: Enter alone must not do it.
    const auto answer = BcMessageBox::ask(
        QMessageBox::Warning, tr("Warning"),
        tr("Do you really want to erase the output folder '%1'? %n file(s) an export wrote there will be removed; files "
           "no export wrote are kept.",
           nullptr, int(plan.removed.size() + plan.records.size()))
            .arg(shown),
        QMessageBox::Yes | QMessageBox::No, this, QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    // This takes the folder, not the plan, so its result may differ from what was planned. The
    // messages below therefore count what was really removed and kept.
    const BcOutputErasure erased = eraseOutput(outputDir);
    QStringList problems = erased.errors;
    // A refusal goes to the top, ahead of the errors for single files.
    if (!erased.refusal.isEmpty())
        problems.prepend(erased.refusal);
    if (!problems.isEmpty()) {
        BcMessageBox::ask(QMessageBox::Warning, tr("Warning"),
                          tr("There has been a problem erasing the output folder!") + QStringLiteral("\n\n")
                              + problems.join(QLatin1Char('\n')),
                          QMessageBox::Ok, this);
        return;
    }
    if (!erased.left.isEmpty()) {
        // The files kept, a screenful at most.
        constexpr qsizetype shownFiles = 20;
        QStringList lines;
        // With 25 files kept, 20 are listed and the line after them says that 5 more follow.
        for (qsizetype i = 0; i < std::min(shownFiles, erased.left.size()); ++i)
            lines << QDir::toNativeSeparators(erased.left.at(i));
        if (erased.left.size() > shownFiles)
            lines << tr("… and %n more", nullptr, int(erased.left.size() - shownFiles));
        BcMessageBox::ask(QMessageBox::Information, tr("Erase Output Folder"),
                          tr("%n file(s) removed from '%1'. These files no export wrote were kept:", nullptr,
                             int(erased.removed.size() + erased.records.size()))
                                  .arg(shown)
                              + QLatin1Char('\n') + lines.join(QLatin1Char('\n')),
                          QMessageBox::Ok, this);
    }
    // The exported page may be gone now; refreshing checks the file again and disables the open
    // button if so.
    updateOutput();
}

// Finds out what the user changed by comparing the chooser's state with the output, and passes the
// controller one modification. Calls made while the widgets are being filled are dropped.
void DockWidgetOutput::outputEdited()
{
    const BcObjectProjectSPtr p = project();
    const BcObjectProjectControllerSPtr c = controller();
    auto *output = qobject_cast<TscConfigObjectOutputHtmlCss *>(currentOutput.data());
    if (updating || !p || !c || !output)
        return;
    auto *copy = qobject_cast<TscConfigObjectOutputHtmlCss *>(detachedOutputCopy(output));
    int editedProperty = 0;
    // Both paths are brought to "/" first, so on Windows "skins\a" and "skins/a" do not count as a
    // change.
    const QString chosenSkin = QDir::fromNativeSeparators(m_skinChooser->currentSkin());
    if (chosenSkin != QDir::fromNativeSeparators(output->skinFile())) {
        copy->setSkinFile(chosenSkin);
        editedProperty = OutputSkin;
    }
    // The two maps are always stored together. If the skin file changed as well, the copy carries
    // all the changes, and the property reported is OutputSkinConfiguration, the later of the two.
    if (skinConfiguration != output->skinConfiguration()
        || skinColorsConfiguration != output->skinColorsConfiguration()) {
        copy->setSkinConfiguration(skinConfiguration);
        copy->setSkinColorsConfiguration(skinColorsConfiguration);
        editedProperty = OutputSkinConfiguration;
    }
    // Nothing differs, so the copy was never handed on and still has to be deleted here; past this
    // point it goes to the controller.
    if (editedProperty == 0) {
        delete copy;
        return;
    }
    setCurrentOutput(copy, true);
    c->slotModifyOutput(output, copy, editedProperty, tr("Modify Web Output"));
}
