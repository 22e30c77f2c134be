/*
 * Keeps an editable text reference to a skin file in step with the output it belongs to, and links
 * that text to the skin editor, the configuration dialog and the export requests. A reference
 * reaches the combo box by picking, typing, dropping or a file dialog, or comes back from an
 * editor. It is shortened where a folder prefix allows, shown natively and then announced through
 * outputSkinEdited. Code that needs the file resolves the text through the project's skinFilePath.
 * The project is held weakly, so slots that need it lock it first and return when it is gone.
 * Slots that serve editors identify them through sender(), so they work only when a signal invokes
 * them.
 */
#include "export/bcoutputskinwidget.h"

#include "common/bccolorbutton.h"
#include "common/bcdialogrunner.h"
#include "common/bcplatformhelpers.h"
#include "common/bcuisettings.h"
#include "config/tscconfigobjectoutputhtmlcss.h"
#include "skin/skinelementcloner.h"
#include "skin/skinfilefilter.h"
#include "skin/skinvariable.h"
#include "export/dlgskinconfiguration.h"
#include "skineditor/model/skinmodel2.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>

namespace {

// Absolute and without a trailing separator, so callers append "/" before they compare or strip
// it.
QString skinsFolder(bool vr)
{
    return Skin::skinDirectory(vr).absolutePath();
}

// A skin path as the list stores it: the skins folder's own files by bare name. Only a
// leading folder is dropped; a path holding it further in names another file.
QString withoutSkinsFolder(const QString &path, bool vr)
{
    // The slash belongs to the prefix so that a sibling folder does not match: with the skins
    // folder "/s/skins", "/s/skins/a.bcsk" becomes "a.bcsk", while "/s/skins2/a.bcsk" stays whole.
    const QString folder = skinsFolder(vr) + QLatin1Char('/');
    return path.startsWith(folder) ? path.mid(folder.size()) : path;
}

} // namespace

// Hands out a reference to the one stored function, so assigning to the result replaces the dialog
// for later calls. An empty string means that the user cancelled, and openSkinFile relies on that.
BcOpenFileDialog &skinOpenFileDialog()
{
    static BcOpenFileDialog dialog = [](QWidget *parent, const QString &caption, const QString &start,
                                        const QString &filter) {
        return QFileDialog::getOpenFileName(parent, caption, start, filter, nullptr,
                                            BcUiSettings::fileDialogOptions());
    };
    return dialog;
}

SkinComboBox::SkinComboBox(const BcProjectSPtr &project, bool vr, QWidget *parent)
    : QComboBox(parent)
    , project(project)
    , vr(vr)
{
}

// Judges the drag by its first URL alone. A URL that is not a local file yields an empty path and
// so no suffix, which leaves the event unaccepted. The suffix comparison is case-sensitive.
void SkinComboBox::dragEnterEvent(QDragEnterEvent *event)
{
    const QMimeData *data = event->mimeData();
    if (data->hasUrls() && QFileInfo(data->urls().constFirst().toLocalFile()).suffix() == QLatin1String("bcsk")) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }
}

void SkinComboBox::dropEvent(QDropEvent *event)
{
    const QMimeData *data = event->mimeData();
    if (!project.lock() || !data->hasUrls())
        return;
    // The path is made absolute with "/" separators first, because withoutSkinsFolder compares
    // plain text and would miss the prefix in any other spelling.
    const QString path = QDir::fromNativeSeparators(QFileInfo(data->urls().constFirst().toLocalFile()).absoluteFilePath());
    setCurrentText(withoutSkinsFolder(path, vr));
    // Setting the text of an editable combo box changes only the edit field and emits no index
    // change. The signal is therefore sent by hand, with -1 for "no list entry", so that the
    // chooser hears of the drop as it would of a pick.
    emit currentIndexChanged(-1);
}

// The three pointers are dereferenced at once and kept as references, so they must not be null and
// what they point to must outlive this object. Because currentOutput refers to the owner's
// QPointer itself, a new selection made there is seen here without a call.
BcOutputSkinWidget::BcOutputSkinWidget(const BcProjectSPtr &project, QVariantMap *skinParameters,
                                       QVariantMap *skinColors, QPointer<TscConfigObjectOutputItem> *currentOutput,
                                       bool vr)
    : project(project)
    , currentOutput(*currentOutput)
    , vr(vr)
    , skinParameters(*skinParameters)
    , skinColors(*skinColors)
{
    // Remembered separately from the project, because projectFilenameChanged needs the old name to
    // find the editor stored under it.
    projectFileName = project ? project->fileName() : QString();

    skinRow = new QWidget;
    auto *skinLayout = new QHBoxLayout(skinRow);
    skinLayout->setContentsMargins(0, 0, 0, 0);
    skinCombo = new SkinComboBox(project, vr);
    skinCombo->setAcceptDrops(true);
    skinCombo->setEditable(true);
    skinCombo->setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
    skinCombo->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Minimum);
    skinCombo->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *showAction = new QAction(tr("Show in Explorer"), skinCombo);
    skinCombo->addAction(showAction);
    connect(showAction, &QAction::triggered, this, &BcOutputSkinWidget::showSkinInFinder);
    // Two signals are needed: picking an entry changes the index, while typed text is reported
    // only when editing finishes, by Return or by loss of focus.
    connect(skinCombo, &QComboBox::currentIndexChanged, this, &BcOutputSkinWidget::slotEmitOutputSkinEdited);
    connect(skinCombo->lineEdit(), &QLineEdit::editingFinished, this, &BcOutputSkinWidget::slotEmitOutputSkinEdited);
    skinLayout->addWidget(skinCombo);
    openSkinButton = new QPushButton(QIcon(QStringLiteral(":/images/fileopen.png")), QString());
    openSkinButton->setToolTip(tr("Open Skin"));
    connect(openSkinButton, &QPushButton::clicked, this, &BcOutputSkinWidget::openSkinFile);
    skinLayout->addWidget(openSkinButton);
    skinLayout->addSpacing(15);

    buttonRow = new QWidget;
    auto *buttonLayout = new QHBoxLayout(buttonRow);
    buttonLayout->setContentsMargins(0, 0, 0, 0);
    const QSize iconSize = BcUiSettings::smallToolbarIcons() ? QSize(24, 24) : QSize(32, 32);
    editSkinButton = new QPushButton(QIcon(QStringLiteral(":/images/Toolbar_SkinEditor.png")), QString());
    editSkinButton->setIconSize(iconSize);
    connect(editSkinButton, &QPushButton::clicked, this, &BcOutputSkinWidget::openSkinEditor);
    buttonLayout->addWidget(editSkinButton);
    configureButton = new QPushButton(QIcon(QStringLiteral(":/images/actions/configure.png")), QString());
    configureButton->setIconSize(iconSize);
    connect(configureButton, &QPushButton::clicked, this, &BcOutputSkinWidget::configureSkin);
    buttonLayout->addWidget(configureButton);
    buttonLayout->addStretch();
    // No output has been examined yet, so the configuration button starts disabled;
    // outputSkinsChanged decides its real state later.
    showEditorAvailability(tr("No HTML5 output is selected."));
}

// An empty argument means that nothing speaks against configuring the skin.
void BcOutputSkinWidget::showEditorAvailability(const QString &notConfigurable)
{
    // Without the skin editor both buttons would do nothing: they say so instead.
    const QString missing = tr("The skin editor is not available yet.");
    const bool editor = bool(skinEditorFactory());
    editSkinButton->setEnabled(editor);
    editSkinButton->setToolTip(editor ? tr("Edit Skin") : tr("Edit Skin") + QLatin1String(": ") + missing);
    const bool configuration = bool(configurationDialog());
    // A missing dialog outranks the caller's reason, since no change of skin or output could then
    // enable the button.
    const QString reason = !configuration ? missing : notConfigurable;
    configureButton->setEnabled(reason.isEmpty());
    configureButton->setToolTip(reason.isEmpty() ? tr("Edit Skin Configuration")
                                                 : tr("Edit Skin Configuration") + QLatin1String(": ") + reason);
}

// The rows live in the owner's layout, which deletes them; the editors are windows of
// their own and stay open.
BcOutputSkinWidget::~BcOutputSkinWidget() = default;

// The factory starts empty. openSkinEditor treats an empty factory and one that returns null
// alike: no window opens.
BcOutputSkinWidget::SkinEditorFactory &BcOutputSkinWidget::skinEditorFactory()
{
    static SkinEditorFactory factory;
    return factory;
}

BcOutputSkinWidget::ConfigurationDialog &BcOutputSkinWidget::configurationDialog()
{
    // The skin editor's configuration dialog over the two maps of the chooser.
    static ConfigurationDialog dialog = [](BcOutputSkinWidget &chooser, const QString &skinPath) {
        const BcProjectSPtr p = chooser.project.lock();
        if (!p || !QFileInfo(skinPath).isFile())
            return;
        DlgSkinConfiguration configuration(std::dynamic_pointer_cast<BcObjectProject>(p), skinPath,
                                           chooser.skinParameters, chooser.skinColors);
        if (!configuration.isLoaded()) {
            // The output keeps its settings: a broken skin file is no reason to drop them.
            SkinMessageSink::current()->show(SkinMessageSink::Critical, tr("Edit Skin Configuration"),
                                             tr("The skin \"%1\" could not be read.")
                                                 .arg(QDir::toNativeSeparators(skinPath)));
            return;
        }
        // The swatch maps must be filled before the dialog runs, because skinColorReset looks
        // buttons up in them while the modal loop is active. configureSkin empties them again
        // afterwards.
        chooser.defaultColorButtons = configuration.defaultColorButtons();
        chooser.modifiedColorButtons = configuration.modifiedColorButtons();
        for (BcColorButton *button : std::as_const(chooser.defaultColorButtons))
            connect(button, &BcColorButton::signalClicked, &chooser, &BcOutputSkinWidget::skinColorReset);
        // Only acceptance is announced, first as an edit and then as a request for an automatic
        // export, so listeners learn of the new settings before they are asked to write them.
        if (BcDialogRunner::current()->run(&configuration) != QDialog::Accepted)
            return;
        emit chooser.outputSkinEdited();
        emit chooser.signalAutoGenerateOutput();
    };
    return dialog;
}

QString BcOutputSkinWidget::currentSkin() const
{
    return skinCombo->currentText();
}

void BcOutputSkinWidget::setCurrentSkin(const QString &skin)
{
    // This triggers neither of the signals connected in the constructor, so text set by code is
    // not mistaken for a user's edit.
    skinCombo->setEditText(QDir::toNativeSeparators(skin));
}

QString BcOutputSkinWidget::currentSkinPath() const
{
    return QDir::fromNativeSeparators(skinCombo->currentText());
}

void BcOutputSkinWidget::updateSkinsList()
{
    const BcProjectSPtr p = project.lock();
    if (!p)
        return;
    // Clearing and refilling the list moves the current index, and without the blocker each move
    // would be reported as an edit of the output's skin.
    const QSignalBlocker blocker(skinCombo);
    const QString remembered = skinCombo->currentText();
    skinCombo->clear();
    // The empty entry lets the user choose no skin.
    skinCombo->addItem(QString());
    const QStringList filter{QStringLiteral("*.bcsk")};
    const QString base = p->baseFolder(true);
    if (!base.isEmpty()) {
        // Skins beside the project come before the shared ones and carry the "$d/" mark, so
        // "a.bcsk" in both folders gives two distinct entries, "$d/a.bcsk" and "a.bcsk".
        for (const QString &name : QDir(base).entryList(filter, QDir::Files, QDir::Name))
            skinCombo->addItem(QDir::toNativeSeparators(QStringLiteral("$d/") + name));
    }
    for (const QString &name : Skin::skinDirectory(vr).entryList(filter, QDir::Files, QDir::Name))
        skinCombo->addItem(name);
    // A reference that is not in the list, such as a full path or a file since deleted, goes back
    // as plain text, so a refresh never changes what the user had.
    const int index = skinCombo->findText(remembered, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        skinCombo->setCurrentIndex(index);
    else
        skinCombo->setEditText(remembered);
}

// Loads the skin into a temporary model and looks for exposed colours, then exposed variables,
// then a cloner filled from a table. The first hit decides, so the element tree is searched only
// when the simpler checks find nothing.
bool BcOutputSkinWidget::skinHasConfiguration(const QString &path) const
{
    const BcProjectSPtr p = project.lock();
    auto model = std::make_shared<SkinModel2>(std::dynamic_pointer_cast<BcObjectProject>(p));
    model->initEmpty(model);
    model->load(path);
    if (!model->externalizedColors.isEmpty())
        return true;
    for (const SkinVariableSPtr &variable : std::as_const(model->variables)) {
        if (variable && variable->expose)
            return true;
    }
    if (!model->rootElement)
        return false;
    bool found = false;
    skinBreadthFirst(model->rootElement->children, [&found](const SkinElementSPtr &element) {
        // The result is overwritten for each visited element, so the search has to end at the
        // first match; the returned false asks for that.
        const auto *cloner = dynamic_cast<const SkinElementCloner *>(element.get());
        // Source 1 is a table the user fills per output.
        found = cloner && cloner->clonerSource == 1 && !cloner->clonerTitles.isEmpty();
        return !found;
    });
    return found;
}

void BcOutputSkinWidget::outputSkinsChanged()
{
    const BcProjectSPtr p = project.lock();
    if (!p)
        return;
    // The cast gives null both when no output is selected and when the selected one is of another
    // kind.
    auto *output = qobject_cast<TscConfigObjectOutputHtmlCss *>(currentOutput.data());
    if (!output) {
        showEditorAvailability(tr("No HTML5 output is selected."));
        return;
    }
    // Requested before the skin file is examined, so a missing or unconfigurable skin does not
    // hold the request back.
    emit signalAutoGenerateOutput();
    const QString path = p->skinFilePath(output->skinFile(), vr);
    // The reason stays empty here because showEditorAvailability supplies its own text for a
    // missing dialog; this also spares loading the skin. The existence test likewise comes before
    // skinHasConfiguration, which has to load the file.
    if (!configurationDialog())
        showEditorAvailability(QString());
    else if (!QFileInfo(path).isFile())
        showEditorAvailability(tr("The skin file \"%1\" does not exist.").arg(QDir::toNativeSeparators(path)));
    else if (!skinHasConfiguration(path))
        showEditorAvailability(tr("This skin has nothing to configure: it exposes no variables or colours and has "
                                  "no cloner filled from a table."));
    else
        showEditorAvailability(QString());
}

// Keeps one editor per project file name: a second request raises the open window instead of
// making another.
void BcOutputSkinWidget::openSkinEditor()
{
    const auto p = std::dynamic_pointer_cast<BcObjectProject>(project.lock());
    if (!p)
        return;
    const QString key = p->fileName();
    if (openEditors.contains(key)) {
        if (BcSkinEditorDialog *editor = openEditors.value(key)) {
            editor->activateWindow();
            editor->raise();
        }
        return;
    }
    const SkinEditorFactory &factory = skinEditorFactory();
    BcSkinEditorDialog *editor = factory ? factory(p, vr) : nullptr;
    if (!editor)
        return;
    connect(editor, &BcSkinEditorDialog::signalNewWindow, this, &BcOutputSkinWidget::slotEmitSignalNewSkinEditor);
    // The order of these two connections matters, since Qt calls slots in the order they were
    // connected. skinEditorAccepted first passes the edited skin on to the output, and only then
    // does slotEmitGenerateOutput ask for the export.
    connect(editor, &BcSkinEditorDialog::generateOutput, this, &BcOutputSkinWidget::skinEditorAccepted);
    connect(editor, &BcSkinEditorDialog::generateOutput, this, &BcOutputSkinWidget::slotEmitGenerateOutput);
    connect(editor, &BcSkinEditorDialog::signalSkinChanged, this, &BcOutputSkinWidget::slotEmitAutoGenerateOutput);
    connect(editor, &BcSkinEditorDialog::signalSupportPackage, this,
            &BcOutputSkinWidget::slotEmitSignalSupportPackage);
    const QString path = p->skinFilePath(currentSkinPath(), vr);
    // When the file does not exist the editor is shown without one, which skinEditorAccepted later
    // treats as no edit.
    if (QFileInfo::exists(path))
        editor->openSkinFile(path);
    editor->addCustomPropertyVariables();
    editor->projectFileName = key;
    connect(editor, &QDialog::accepted, this, &BcOutputSkinWidget::skinEditorAccepted);
    connect(editor, &QDialog::finished, this, &BcOutputSkinWidget::skinEditorClosed);
    // By the time destroyed is emitted the object is only a QObject and a cast to the editor class
    // would fail, so the bare address serves as the key. A stale entry could otherwise be taken
    // for a later editor at the same address.
    connect(editor, &QObject::destroyed, this, [this](QObject *gone) { editorOutputs.remove(gone); });
    editor->show();
    openEditors.insert(key, editor);
    // Stores the output selected now, so that selecting another one later does not redirect this
    // editor's exports.
    editorOutputs.insert(editor, currentOutput);
}

// Runs both when the editor asks for an export and when it is accepted. An editor whose project
// file name differs from the current one is ignored.
void BcOutputSkinWidget::skinEditorAccepted()
{
    const BcProjectSPtr p = project.lock();
    auto *editor = qobject_cast<BcSkinEditorDialog *>(sender());
    if (!p || !editor || editor->projectFileName != p->fileName())
        return;
    // An editor without a file, or still on the skin the output names, changes nothing:
    // the same skin written another way ("default" and "default.bcsk") is no edit.
    const QString edited = editor->currentSkinFile();
    if (edited.isEmpty()
        || QFileInfo(edited).absoluteFilePath() == QFileInfo(p->skinFilePath(currentSkinPath(), vr)).absoluteFilePath()) {
        // The skin's name is unchanged but its contents may not be, so the project still announces
        // the skins, though no edit of the output is reported.
        p->emitOutputSkinsChanged();
        return;
    }
    {
        // The combo box stays silent while its text is replaced; the edit is announced once, by
        // the explicit emit after this block.
        const QSignalBlocker blocker(skinCombo);
        QString path = QDir::fromNativeSeparators(editor->currentSkinFile());
        path = withoutSkinsFolder(path, vr);
        const QString base = p->baseFolder(true);
        if (!base.isEmpty()) {
            if (path.startsWith(base))
                path = QStringLiteral("$d/") + path.mid(base.size());
            path.replace(QStringLiteral("//"), QStringLiteral("/"));
        }
        skinCombo->setEditText(QDir::toNativeSeparators(path));
    }
    emit outputSkinEdited();
    p->emitOutputSkinsChanged();
}

void BcOutputSkinWidget::skinEditorClosed()
{
    if (auto *editor = qobject_cast<BcSkinEditorDialog *>(sender())) {
        openEditors.remove(editor->projectFileName);
        editorOutputs.remove(editor);
    }
}

// The stored name must be updated last: until then it is the key under which the open editor is
// found and moved to the new name.
void BcOutputSkinWidget::projectFilenameChanged()
{
    const BcProjectSPtr p = project.lock();
    if (!p)
        return;
    if (openEditors.contains(projectFileName))
        openEditors.insert(p->fileName(), openEditors.take(projectFileName));
    projectFileName = p->fileName();
}

void BcOutputSkinWidget::openSkinFile()
{
    const BcProjectSPtr p = project.lock();
    if (!p)
        return;
    const QString skins = skinsFolder(vr);
    const QString base = p->baseFolder(true);
    const QString text = currentSkinPath();
    QString start;
    // Both separators are tested because fromNativeSeparators converts backslashes only on
    // Windows. Dropping two characters removes "$d" and keeps the separator: with the base
    // "/work/tour", "$d/a.bcsk" starts the dialog at "/work/tour/a.bcsk".
    if (text.startsWith(QLatin1String("$d\\")) || text.startsWith(QLatin1String("$d/")))
        start = base + text.mid(2);
    else if (!text.isEmpty())
        start = QFileInfo(text).isRelative() ? QDir(skins).filePath(text) : text;
    else
        start = skins;
    QString chosen = skinOpenFileDialog()(skinCombo, tr("Open Skin"), start, skinFileFilter());
    if (chosen.isEmpty())
        return;
    chosen = QDir::fromNativeSeparators(chosen);
    chosen.remove(skins + QLatin1Char('/'), Qt::CaseSensitive);
    // Every path starts with an empty string, so without the length test a project that has no
    // folder would turn each choice into a "$d/" reference.
    if (base.length() > 2 && chosen.startsWith(base)) {
        chosen = QStringLiteral("$d/") + chosen.mid(base.length());
        // Needed when the base has no trailing slash: "/work/tour/a.bcsk" less "/work/tour" leaves
        // "/a.bcsk", giving "$d//a.bcsk", which becomes "$d/a.bcsk". With a trailing slash there
        // is nothing to collapse.
        chosen.replace(QStringLiteral("$d//"), QStringLiteral("$d/"));
    }
    skinCombo->setEditText(QDir::toNativeSeparators(chosen));
    // Emitted by hand because setEditText raises none of the connected signals.
    emit outputSkinEdited();
}

void BcOutputSkinWidget::configureSkin()
{
    const BcProjectSPtr p = project.lock();
    const ConfigurationDialog &dialog = configurationDialog();
    if (!p || !dialog)
        return;
    dialog(*this, p->skinFilePath(currentSkinPath(), vr));
    // The maps hold plain pointers to the dialog's swatches and are of use only while it runs, so
    // they are emptied as soon as it returns.
    defaultColorButtons.clear();
    modifiedColorButtons.clear();
}

void BcOutputSkinWidget::skinColorReset()
{
    auto *button = qobject_cast<BcColorButton *>(sender());
    if (!button)
        return;
    // Finds the colour's title by searching for the button. The key is null when the button is not
    // in the map, and a title without a partner in the second map gives a null button; in both
    // cases nothing is changed.
    const QString key = defaultColorButtons.key(button);
    if (BcColorButton *modified = key.isNull() ? nullptr : modifiedColorButtons.value(key))
        modified->setColor(button->color(), false);
}

void BcOutputSkinWidget::showSkinInFinder()
{
    const BcProjectSPtr p = project.lock();
    if (!p || skinCombo->currentText().isEmpty())
        return;
    showInExplorer(p->skinFilePath(currentSkinPath(), vr));
}

void BcOutputSkinWidget::slotEmitOutputSkinEdited()
{
    emit outputSkinEdited();
}

void BcOutputSkinWidget::outputReplaced(TscConfigObjectOutputItem *from, TscConfigObjectOutputItem *to)
{
    // An editor stays with its output through every edit of it: an editor's own edit of the
    // skin replaces the output just before it asks for that output's export.
    for (auto it = editorOutputs.begin(); it != editorOutputs.end(); ++it) {
        if (it.value() == from)
            it.value() = to;
    }
}

// Gives null when called outside a signal, when the sender has no entry, or when its output has
// been deleted.
TscConfigObjectOutputItem *BcOutputSkinWidget::outputOfSendingEditor() const
{
    return sender() ? editorOutputs.value(sender()).data() : nullptr;
}

// Sends the general request first and looks the editor's output up afterwards, so an output
// replaced by a listener in between is the one named in the second signal.
void BcOutputSkinWidget::slotEmitGenerateOutput()
{
    emit signalGenerateOutput();
    if (TscConfigObjectOutputItem *output = outputOfSendingEditor())
        emit signalGenerateEditedOutput(output, false);
}

void BcOutputSkinWidget::slotEmitAutoGenerateOutput()
{
    emit signalAutoGenerateOutput();
    if (TscConfigObjectOutputItem *output = outputOfSendingEditor())
        emit signalGenerateEditedOutput(output, true);
}

void BcOutputSkinWidget::slotEmitSignalNewSkinEditor(bool newWindow)
{
    if (const BcProjectSPtr p = project.lock())
        p->emitNewSkinEditorWindow(newWindow);
}

// The project passed by the editor is ignored; the request goes out on this chooser's own project,
// if that still exists and is an object project.
void BcOutputSkinWidget::slotEmitSignalSupportPackage(QWidget *parent, BcObjectProjectSPtr)
{
    if (const auto p = std::dynamic_pointer_cast<BcObjectProject>(project.lock()))
        emit p->supportPackage(parent, p);
}
