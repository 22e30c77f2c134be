// The Code Element sections: the code typed in or read from a file that the part
// watches, the element's own external and local files, and the form of the custom
// properties that the code declares in its header.
#include "skineditor/properties/skincodesection.h"

#include "skineditor/bcdesktopskineditorwindow.h"
#include "common/bccolorbutton.h"
#include "common/boundary/bccontainedpath.h"
#include "common/bcdialogrunner.h"
#include "common/bcfilelabeledit.h"
#include "common/bcinfoicon.h"
#include "common/bcmessagebox.h"
#include "common/bcmultilineinputdialog.h"
#include "common/boundary/bcoutsidefile.h"
#include "common/boundary/bcsavefile.h"
#include "common/bctextedit.h"
#include "common/bcuisettings.h"
#include "skin/skincodeheader.h"
#include "skin/skinelementcode.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/logic/externalfilestable.h"
#include "skineditor/logic/localfilestable.h"
#include "skineditor/properties/skingridstacker.h"
#include "skineditor/properties/skinsectioneditors.h"
#include "skineditor/skinpropertiesbinding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSpacerItem>
#include <QSpinBox>

using skinpropertiesbinding::connectExternalFiles;
using skinpropertiesbinding::connectUndoMacros;

namespace skinpropertiescode {

// Checks the type id before the static_cast, so a null element or one of another type gives null
// instead of a wrong cast. The pointer does not own the element, so the caller must keep the
// shared pointer or the model alive while using it.
const SkinElementCode *asCode(const SkinElementSPtr &element)
{
    return element && element->typeId() == SkinTypeCode ? static_cast<const SkinElementCode *>(element.get())
                                                        : nullptr;
}

// The path a code file name stands for, whether or not it may be read: the name the
// watcher knows it by.
QString codeFileWatchPath(const SkinModel2 &model, const QString &name)
{
    // An empty result means that there is no path to know the file by: either no name is given, or
    // the name is relative and the skin has no file name yet.
    if (name.isEmpty())
        return QString();
    if (QDir::isAbsolutePath(name))
        return QDir::cleanPath(name);
    if (model.fileName.isEmpty())
        return QString();
    // Resolves the name against the skin file's folder and folds the dots away. With the skin in
    // /skins/a, the name ../shared/x.js becomes /skins/shared/x.js. readableCodeFile builds the
    // same cleaned form for files outside the folder, so both can use it as a key into
    // m_codeFileConsent.
    return QDir::cleanPath(QFileInfo(model.fileName).absoluteDir().absoluteFilePath(name));
}

// Takes every item out of the layout; widgets leave the panel at once and are deleted
// later, since the form is rebuilt from inside the signal of one of its editors.
void discardLayoutItems(QLayout *layout)
{
    // takeAt(0) moves the remaining items up and returns null once the layout is empty, which ends
    // the loop. The layout itself stays and can be filled again.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        } else if (QLayout *inner = item->layout()) {
            // A nested layout is emptied first, because deleting it as an item would leave the
            // widgets it arranged in the panel.
            discardLayoutItems(inner);
        }
        delete item;
    }
}

// One property of a code element's declaration.
struct CodeDeclaredProperty
{
    QString id;
    QString type;
    QString label;
    // Holds a bool, int, double or string according to type, as converted by declaredProperty. It
    // is later compared with the stored defaults to see whether a declaration has changed.
    QVariant defaultValue;
    // Shown text and stored value of each combo box choice.
    QList<std::pair<QString, QString>> choices;
    // Tells that a combobox declaration has a "values" member, even if no entry of it was usable.
    // Without that member parseCodeProperties creates no combo box, and the row shows only its
    // label.
    bool hasChoices = false;
};

// The types a declaration may use. A new name here also needs its conversion in declaredProperty,
// an editor in parseCodeProperties, and a branch in both codePropModified and setCodePropFields,
// since those choose their casts by this string.
const QStringList &codePropertyTypeNames()
{
    static const QStringList names{QStringLiteral("checkbox"), QStringLiteral("text"),
                                   QStringLiteral("spinbox"),  QStringLiteral("doublespinbox"),
                                   QStringLiteral("color"),    QStringLiteral("combobox")};
    return names;
}

// Null when the object misses a required member or names an unknown type.
std::optional<CodeDeclaredProperty> declaredProperty(const QJsonObject &object)
{
    // Only the presence of the four members is checked here. A member of the wrong JSON type
    // passes and is turned into an empty or zero value by the conversions below.
    for (const char *member : {"id", "type", "label", "default"}) {
        if (!object.contains(QLatin1String(member)))
            return std::nullopt;
    }
    CodeDeclaredProperty property;
    property.id = object.value(QLatin1String("id")).toString();
    property.type = object.value(QLatin1String("type")).toString();
    property.label = object.value(QLatin1String("label")).toString();
    if (!codePropertyTypeNames().contains(property.type))
        return std::nullopt;
    // The default is converted to the declared type, so that it compares equal to what the editor
    // of that type yields. For a checkbox only a JSON true counts, so the string "true" gives
    // false. For a spinbox 3.7 is cut to 3, and a quoted "3" gives 0.
    const QJsonValue value = object.value(QLatin1String("default"));
    if (property.type == QLatin1String("checkbox"))
        property.defaultValue = value.isBool() && value.toBool();
    else if (property.type == QLatin1String("spinbox"))
        property.defaultValue = int(value.toDouble());
    else if (property.type == QLatin1String("doublespinbox"))
        property.defaultValue = value.toDouble();
    else
        property.defaultValue = value.toString();
    // A choice is kept only if it has both a label and a value. The others are left out without
    // rejecting the whole property.
    if (property.type == QLatin1String("combobox") && object.contains(QLatin1String("values"))) {
        property.hasChoices = true;
        const QJsonArray choices = object.value(QLatin1String("values")).toArray();
        for (const QJsonValue &choice : choices) {
            const QJsonObject entry = choice.toObject();
            if (entry.contains(QLatin1String("label")) && entry.contains(QLatin1String("value")))
                property.choices.append({entry.value(QLatin1String("label")).toString(),
                                         entry.value(QLatin1String("value")).toString()});
        }
    }
    return property;
}

// One edit of the selected code elements: a template carrying what set gives it. Nothing
// when the model or the controller is gone.
void editSelectedCode(const SkinModel2SPtr &model, const std::shared_ptr<BcSkinController> &controller,
                      SkinPropertyIds::PropertiesElements property, const std::function<void(SkinElementCode &)> &set)
{
    // Callers pass whatever model() and controller() return, so the null check here saves each of
    // them its own.
    if (!model || !controller)
        return;
    // The template is a fresh element of which only the fields written by set matter. The property
    // id passed on must therefore name those fields: PropCode goes with code, PropCodeFromFile
    // with codeFromFile, and PropCodeProperties with the three property maps together.
    auto modified = makeSkinElement<SkinElementCode>(model);
    set(*modified);
    controller->slotModifySelectedElements(modified, property);
}

} // namespace skinpropertiescode

using namespace skinpropertiescode;
using namespace skinsectioneditors;

// The watcher is created in the initializer list with this object as its parent, so Qt deletes it
// along with the section. Its fileChanged signal leads to codeFileChanged, the same path that is
// taken when the user picks a file.
SkinCodeSection::SkinCodeSection(SkinProperties &panel)
    : SkinPropertiesSection(panel)
    , m_codeFileWatcher(new QFileSystemWatcher(this))
{
    createCodeSection();
    connect(m_codeFileWatcher, &QFileSystemWatcher::fileChanged, this, &SkinCodeSection::codeFileChanged);
}

// Builds the fixed part of the section in a grid: the code field spans rows 0 and 1 with its two
// buttons beside it, row 2 holds the file choice, and rows 4 and 6 hold the file tables with
// spacers between. The form of custom properties lives in a grid of its own that
// parseCodeProperties fills. The body's layout must be a QGridLayout, as the cast is unchecked.
void SkinCodeSection::createCodeSection()
{
    QWidget *body = this->body(SectionCode);
    auto *grid = static_cast<QGridLayout *>(body->layout());
    grid->setColumnStretch(1, 10);
    // The labels of the custom properties stay beside their editors.
    codePropertiesGrid()->setColumnStretch(1, 10);

    grid->addWidget(new QLabel(SkinProperties::tr("Code:"), body), 0, 0, Qt::AlignTop);
    m_codeEdit = new BcTextEdit(body);
    m_codeEdit->setAcceptRichText(false);
    m_codeEdit->setObjectName(QStringLiteral("codeEdit"));
    grid->addWidget(m_codeEdit, 0, 1, 2, 1);
    // Connected to the end of editing and not to every keystroke, so one round of typing gives one
    // edit and one rebuild of the property form.
    connect(m_codeEdit, &BcTextEdit::editingFinished, this, &SkinCodeSection::codeModified);
    QPushButton *editorButton =
        plainIconButton(QStringLiteral(":/images/actions/edit.png"), SkinProperties::tr("Open Editor"), body);
    editorButton->setObjectName(QStringLiteral("codeEditorButton"));
    grid->addWidget(editorButton, 0, 2, Qt::AlignTop);
    connect(editorButton, &QPushButton::clicked, this, [this] { editCodeInDialog(); });
    m_codeSaveButton =
        plainIconButton(QStringLiteral(":/images/save.png"), SkinProperties::tr("Save to file and make external"), body);
    m_codeSaveButton->setObjectName(QStringLiteral("codeSaveButton"));
    grid->addWidget(m_codeSaveButton, 1, 2, Qt::AlignTop);
    connect(m_codeSaveButton, &QPushButton::clicked, this, &SkinCodeSection::saveCode);

    auto *fileRow = new QHBoxLayout;
    m_codeFromFile = new QCheckBox(SkinProperties::tr("From File"), body);
    fileRow->addWidget(m_codeFromFile);
    fileRow->addStretch();
    m_codeFile = new BcFileLabelEdit(QString(), body);
    m_codeFile->setObjectName(QStringLiteral("codeFile"));
    m_codeFile->dialogCaption = SkinProperties::tr("Code File");
    m_codeFile->fileFilter = QStringLiteral("*.js *.txt");
    m_codeFile->openExisting = true;
    m_codeFile->allowClear = true;
    m_codeFile->absolutePath = true;
    m_codeFile->setMinimumWidth(60);
    fileRow->addWidget(m_codeFile, 1);
    // The button belongs to the file field but is laid out here beside it, so it needs a null
    // check here and again in setupCodeWidgets.
    if (m_codeFile->openButton) {
        m_codeFile->openButton->setIcon(QIcon(QStringLiteral(":/images/fileopen.png")));
        m_codeFile->openButton->setText(QString());
        fileRow->addWidget(m_codeFile->openButton);
    }
    grid->addLayout(fileRow, 2, 1);
    // stateChanged also fires when fillCode sets the box, which is why codeFromFileEdited returns
    // early while the panel is being filled.
    connect(m_codeFromFile, &QCheckBox::stateChanged, this, [this] { codeFromFileEdited(); });
    connect(m_codeFile, &BcFileLabelEdit::editingFinished, this, &SkinCodeSection::codeFilenameChanged);
    connect(m_codeFile, &BcFileLabelEdit::fileDropped, this, &SkinCodeSection::codeFilenameChanged);

    grid->addItem(new QSpacerItem(15, 15, QSizePolicy::Minimum, QSizePolicy::Minimum), 3, 0);
    grid->addWidget(new QLabel(SkinProperties::tr("External Files:"), body), 4, 0, Qt::AlignTop);
    m_codeExternalFilesTable = new ExternalFilesTable(nullptr, &panel());
    m_codeExternalFilesTable->setObjectName(QStringLiteral("codeExternalFiles"));
    grid->addWidget(m_codeExternalFilesTable, 4, 1, 1, 2);
    // Without a controller the two tables are still created, so the rest of the section can use
    // them unconditionally, but their signals are not connected.
    BcSkinController *controller = this->controller().get();
    if (controller)
        connectExternalFiles(m_codeExternalFilesTable, controller);

    grid->addItem(new QSpacerItem(15, 15, QSizePolicy::Minimum, QSizePolicy::Minimum), 5, 0);
    grid->addWidget(new QLabel(SkinProperties::tr("Local Files:"), body), 6, 0, Qt::AlignTop);
    m_codeLocalFilesTable = new LocalFilesTable(nullptr, &panel());
    // Passes the address of the panel's last path, the same string that saveCode updates, so
    // lastPath() must refer to storage that lives at least as long as the table uses it.
    m_codeLocalFilesTable->setLastFolder(&lastPath());
    m_codeLocalFilesTable->setObjectName(QStringLiteral("codeLocalFiles"));
    grid->addWidget(m_codeLocalFilesTable, 6, 1, 1, 2);
    if (controller) {
        connectUndoMacros(m_codeLocalFilesTable, controller);
        // The controller is the context object of this connection. Qt drops the connection when
        // the controller is destroyed, so the raw pointer captured by the lambda is not used after
        // that.
        connect(m_codeLocalFilesTable, &LocalFilesTable::signalAddLocalFile, controller,
                [this, controller](const SkinLocalFileSPtr &file, QList<SkinLocalFileSPtr> *files) {
                    // The file dialog of the table may have put another window in front.
                    if (editorWindow())
                        editorWindow()->raise();
                    controller->slotAddLocalFile(file, files);
                });
        connect(m_codeLocalFilesTable, &LocalFilesTable::signalModifyLocalFile, controller,
                &BcSkinController::slotModifyLocalFile);
        connect(m_codeLocalFilesTable, &LocalFilesTable::signalRemoveLocalFile, controller,
                &BcSkinController::slotRemoveLocalFile);
    }
    // Must come after all the widgets it switches have been created, because it reads the check
    // box and uses the code field, the save button and the file field.
    setupCodeWidgets();
    new SkinGridStacker(grid, &panel());
}

QGridLayout *SkinCodeSection::codePropertiesGrid() const
{
    return grid(SectionCodeCustom);
}

// Makes either the code field or the file field editable, depending on the check box. The
// partially checked state of a mixed selection counts as not from file, so the code field stays
// editable and the file field is disabled. The code field becomes read-only rather than disabled,
// which keeps its text selectable.
void SkinCodeSection::setupCodeWidgets()
{
    const bool fromFile = m_codeFromFile->checkState() == Qt::Checked;
    m_codeEdit->setReadOnly(fromFile);
    m_codeSaveButton->setEnabled(!fromFile);
    m_codeFile->setEnabled(fromFile);
    if (m_codeFile->openButton)
        m_codeFile->openButton->setEnabled(fromFile);
}

void SkinCodeSection::codeFromFileEdited()
{
    if (filling())
        return;
    // Tells the next fillCode to load the file. It is set before the edit, so that a panel refresh
    // caused by the edit already finds it.
    m_codeSourceChanged = true;
    const bool fromFile = m_codeFromFile->checkState() == Qt::Checked;
    editSelectedCode(model(), controller(), PropCodeFromFile,
                     [fromFile](SkinElementCode &code) { code.codeFromFile = fromFile; });
}

void SkinCodeSection::codeModified()
{
    if (filling() || !this->model())
        return;
    // The text is taken once, before the edit, so the element and the property form work from the
    // same string even if the edit refreshes the field.
    const QString text = m_codeEdit->toPlainText();
    editSelectedCode(model(), controller(), PropCode, [&text](SkinElementCode &code) { code.code = text; });
    parseCodeProperties(text);
}

void SkinCodeSection::editCodeInDialog()
{
    // Code that comes from a file is only shown in the dialog, and the check after it closes drops
    // the result in that case, because the file is the source of the text.
    const bool fromFile = m_codeFromFile->checkState() == Qt::Checked;
    BcMultiLineInputDialog dialog(editorWindow(),
                                  fromFile ? SkinProperties::tr("Value") : SkinProperties::tr("Enter Value"),
                                  SkinProperties::tr("Code:"),
                                  m_codeEdit->toPlainText(), fromFile, true);
    bool accepted = false;
    const QString text = dialog.getText(&accepted);
    if (editorWindow())
        editorWindow()->raise();
    if (fromFile || !accepted || text == m_codeEdit->toPlainText())
        return;
    m_codeEdit->setPlainText(text);
    // Emitted by hand so that codeModified stores the text and rebuilds the property form just as
    // it does after typing in the field. Unchanged text has already returned above, so it causes
    // no edit.
    emit m_codeEdit->editingFinished();
}

// Writes the code of the current element to a file and then switches the selection over to that
// file. The switch works through the section's own widgets and signals, so the ordinary handlers
// make the edits and the undo steps.
void SkinCodeSection::saveCode()
{
    const SkinModel2SPtr model = this->model();
    const std::shared_ptr<BcSkinController> controller = this->controller();
    if (!model || !controller)
        return;
    const SkinElementCode *code = asCode(model->currentElement());
    if (!code)
        return;
    // Opens at the file the element already names, if there is one, and otherwise in a start
    // folder derived from the last path used.
    QFileDialog dialog(nullptr, SkinProperties::tr("Save Code"), code->codeFile.isEmpty() ? BcDesktopSkinEditorWindow::startFolder(lastPath()) : code->codeFile,
                       SkinProperties::tr("Code Files (*.js *.txt);;All Files (*.*)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOptions(BcUiSettings::fileDialogOptions());
    const int answer = BcDialogRunner::current()->run(&dialog);
    if (editorWindow())
        editorWindow()->raise();
    const QStringList chosen = dialog.selectedFiles();
    if (answer != QDialog::Accepted || chosen.isEmpty() || chosen.first().isEmpty())
        return;
    const QString path = QDir::cleanPath(chosen.first());
    lastPath() = QFileInfo(path).absolutePath();
    // The element only turns external once the whole file is on the disk.
    const QByteArray bytes = code->code.toUtf8();
    QString error;
    // A write that stores fewer bytes than the code has counts as a failure. Any failure returns
    // here, so the element keeps its code and its present source.
    if (!writeFileSafely(path, [&bytes](QIODevice *file) { return file->write(bytes) == bytes.size(); }, &error)) {
        BcMessageBox::ask(QMessageBox::Warning, SkinProperties::tr("Warning"),
                          SkinProperties::tr("Problem saving code file (%1)!").arg(error),
                          QMessageBox::Ok, editorWindow());
        return;
    }
    BcMessageBox::ask(QMessageBox::Information, SkinProperties::tr("Information"),
                      SkinProperties::tr("Code file successfully saved."),
                      QMessageBox::Ok, editorWindow());
    // The file name and the check box are two separate edits, and the macro lets one undo take
    // back both. The name is set first, so that once From File is switched on the element already
    // points at the new file and not at an earlier one.
    controller->slotBeginUndoMacro(SkinProperties::tr("Make Code External"));
    m_codeFile->setFileName(path);
    // Runs codeFilenameChanged, which stores the name and also records the consent, so the file
    // just saved is read back without a question even if it lies outside the skin's folder.
    emit m_codeFile->editingFinished();
    // After a mixed selection the box may still be tristate. It is brought back to two states
    // before it is checked.
    m_codeFromFile->setTristate(false);
    m_codeFromFile->setChecked(true);
    controller->slotEndUndoMacro();
}

// Runs when the file field is edited, when a file is dropped on it and when saveCode emits the
// signal. It stores the name in the selected code elements and then loads the file for the
// elements that read from it.
void SkinCodeSection::codeFilenameChanged()
{
    const SkinModel2SPtr model = this->model();
    const std::shared_ptr<BcSkinController> controller = this->controller();
    if (!model || !controller)
        return;
    if (editorWindow())
        editorWindow()->raise();
    const SkinSelection &selection = model->selectedElements;
    // Loading the file can change the code of the elements, so the macro joins that change with
    // the change of name into one undo step.
    controller->slotBeginUndoMacro(BcSkinController::modifySelectionText(selection));
    const QString name = m_codeFile->fileName();
    auto modified = makeSkinElement<SkinElementCode>(model);
    modified->codeFile = name;
    controller->slotModifySelectedElements(modified, PropCodeFile);
    // The user chose this file: reading it needs no further question.
    const QString path = codeFileWatchPath(*model, name);
    if (!path.isEmpty()) {
        // The consent must be in place before readableCodeFile is called on the next line, since
        // that would otherwise ask. Both functions clean the path in the same way, so the key
        // matches.
        m_codeFileConsent.insert(path, true);
        codeFileChanged(readableCodeFile(*model, name));
    }
    controller->slotEndUndoMacro();
}

// Rebuilds the form from the declaration in the code's header, shows the stored values in it, and
// then brings the stored values in line with the declaration. It has three outcomes: a form, a
// message that there are no properties, or a parse error. Only the first two may go on to change
// the element.
void SkinCodeSection::parseCodeProperties(const QString &code)
{
    const SkinModel2SPtr model = this->model();
    if (!model)
        return;
    QGridLayout *grid = codePropertiesGrid();
    QWidget *body = this->body(SectionCodeCustom);
    // The maps hold plain pointers to the editors, so they are emptied before the widgets are
    // discarded. The info icon is in the same grid and its pointer is reset for the same reason.
    m_codePropertyEditors.clear();
    m_codePropertyTypes.clear();
    m_codePropertyDefaults.clear();
    discardLayoutItems(grid);
    m_codePropertyInfoIcon = nullptr;

    QString message = SkinProperties::tr("This code element does not have any custom properties.");
    bool unreadable = false;
    QStringList declaredIds;
    const QString json = headerProperties(code);
    if (!json.isEmpty()) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8(), &error);
        if (!document.isObject()) {
            unreadable = true;
            // The parser gives its offset in UTF-8 bytes, while the string is indexed in UTF-16
            // units. Decoding the bytes before the error and counting the result converts one to
            // the other: with a single é before the error, byte offset 5 becomes index 4.
            const int offset = int(QString::fromUtf8(json.toUtf8().left(error.offset)).size());
            message = QStringLiteral("The bcproperties JSON object could not be parsed: %1 (Error at: '%2')")
                          .arg(error.errorString(), json.mid(offset, 10).simplified());
        } else {
            // If the member is absent or is no array, the list is empty and the form shows the
            // message that there are no custom properties.
            const QJsonArray entries = document.object().value(QLatin1String("bcproperties")).toArray();
            int row = 0;
            for (const QJsonValue &entry : entries) {
                const std::optional<CodeDeclaredProperty> property = declaredProperty(entry.toObject());
                // Entries that cannot be used are passed over without taking a row, so the form
                // has no gaps.
                if (!property)
                    continue;
                grid->addWidget(new QLabel(property->label + QLatin1Char(':'), body), row, 0);
                m_codePropertyTypes.insert(property->id, property->type);
                declaredIds.append(property->id);
                QWidget *editor = nullptr;
                QWidget *cell = nullptr;
                const QString &type = property->type;
                if (type == QLatin1String("checkbox")) {
                    auto *box = new QCheckBox(body);
                    // In each branch the default is set before the signal is connected, so
                    // building the form does not count as an edit by the user.
                    box->setChecked(property->defaultValue.toBool());
                    connect(box, &QCheckBox::stateChanged, this, &SkinCodeSection::codePropModified);
                    editor = cell = box;
                } else if (type == QLatin1String("text")) {
                    auto *line = new QLineEdit(property->defaultValue.toString(), body);
                    connect(line, &QLineEdit::editingFinished, this, &SkinCodeSection::codePropModified);
                    editor = cell = line;
                } else if (type == QLatin1String("spinbox")) {
                    auto *spin = new QSpinBox(body);
                    spin->setValue(property->defaultValue.toInt());
                    connect(spin, &QSpinBox::valueChanged, this, &SkinCodeSection::codePropModified);
                    editor = spin;
                    cell = containerRowWidget({spin}, body);
                } else if (type == QLatin1String("doublespinbox")) {
                    auto *spin = new QDoubleSpinBox(body);
                    // The decimals come before the value because the spin box rounds to its
                    // current precision, which is two places at first: 0.1234 would otherwise be
                    // shown as 0.12.
                    spin->setDecimals(4);
                    spin->setValue(property->defaultValue.toDouble());
                    connect(spin, &QDoubleSpinBox::valueChanged, this, &SkinCodeSection::codePropModified);
                    editor = spin;
                    cell = containerRowWidget({spin}, body);
                } else if (type == QLatin1String("color")) {
                    auto *button = new BcColorButton;
                    button->setParent(body);
                    // Colors are stored through QColor::name(), which gives #rrggbb without alpha,
                    // so the button offers no alpha either.
                    button->setShowAlpha(false);
                    button->setColor(QColor(property->defaultValue.toString()));
                    connect(button, &BcColorButton::signalColorChanged, this, &SkinCodeSection::codePropModified);
                    editor = cell = button;
                } else if (property->hasChoices) {
                    auto *box = new QComboBox(body);
                    for (const auto &[label, value] : property->choices)
                        box->addItem(label, value);
                    // findData returns -1 for a default that is not among the choices, and the box
                    // then shows no selection instead of the first choice.
                    box->setCurrentIndex(box->findData(property->defaultValue.toString()));
                    connect(box, &QComboBox::currentIndexChanged, this, &SkinCodeSection::codePropModified);
                    editor = box;
                    cell = containerRowWidget({box}, body);
                }
                // The cell is what stands in the grid, the editor is what holds the value. For
                // spin and combo boxes the cell is a container around the editor, so the map must
                // keep the editor for the later casts to be right.
                if (editor) {
                    editor->setObjectName(QStringLiteral("codeProperty_") + property->id);
                    grid->addWidget(cell, row, 1, Qt::AlignLeft);
                    m_codePropertyEditors.insert(property->id, editor);
                    m_codePropertyDefaults.insert(property->id, property->defaultValue);
                }
                ++row;
            }
        }
    }
    // Covers a header without properties, a declaration that could not be parsed and one in which
    // no entry was usable. The message set above tells the parse error apart from the other two.
    if (declaredIds.isEmpty()) {
        auto *label = new QLabel(message, body);
        label->setWordWrap(true);
        label->setObjectName(QStringLiteral("codePropertiesMessage"));
        grid->addWidget(label, 0, 0);
        auto *icon = new BcInfoIcon(
            SkinProperties::tr("Visit the documentation to learn how to add custom properties to a code element."),
            QStringLiteral("create-skin"), QStringLiteral("elements/code/#code-element-custom-properties"), body);
        grid->addWidget(icon, 0, 1, Qt::AlignLeft | Qt::AlignTop);
        m_codePropertyInfoIcon = icon;
    }

    const SkinElementCode *current = asCode(model->currentElement());
    if (!current)
        return;
    // Works on copies, so that they can be compared with the stored maps at the end and the
    // element itself is changed only through the controller.
    QVariantMap values = current->codeProps;
    QVariantMap types = current->codePropsTypes;
    QVariantMap defaults = current->codePropsDefaults;
    setCodePropFields(values);
    // A declaration being typed is often briefly broken; the stored values wait for one
    // that reads.
    if (filling() || unreadable)
        return;
    // keys() returns a list of its own, so entries can be removed from the map inside the loop.
    // Properties that are no longer declared lose their value, type and default together.
    for (const QString &id : values.keys()) {
        if (!declaredIds.contains(id)) {
            values.remove(id);
            types.remove(id);
            defaults.remove(id);
        }
    }
    // A newly declared property starts at its declared default. Value and default are stored as
    // equal, which later marks the value as not set by the user.
    for (auto it = m_codePropertyTypes.cbegin(); it != m_codePropertyTypes.cend(); ++it) {
        if (values.contains(it.key()))
            continue;
        const QVariant declared = m_codePropertyDefaults.value(it.key());
        values.insert(it.key(), declared);
        types.insert(it.key(), it.value());
        defaults.insert(it.key(), declared);
    }
    // A value still at the old default follows the new one; a value the user set stays.
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (!m_codePropertyDefaults.contains(it.key()))
            continue;
        const QVariant declared = m_codePropertyDefaults.value(it.key());
        if (defaults.value(it.key()) == declared)
            continue;
        // The value is compared with the old default before that is overwritten. If the default
        // goes from 5 to 8, a stored 5 becomes 8, while a stored 7 stays 7 and only its recorded
        // default becomes 8.
        if (it.value() == defaults.value(it.key()))
            it.value() = declared;
        defaults.insert(it.key(), declared);
        types.insert(it.key(), m_codePropertyTypes.value(it.key()));
    }
    // Most parses change nothing in the stored maps. Returning here keeps them from sending an
    // edit to the controller each time.
    if (values == current->codeProps && types == current->codePropsTypes && defaults == current->codePropsDefaults)
        return;
    editSelectedCode(model, controller(), PropCodeProperties, [&](SkinElementCode &code) {
        code.codeProps = values;
        code.codePropsTypes = types;
        code.codePropsDefaults = defaults;
    });
}

void SkinCodeSection::codePropModified()
{
    if (filling())
        return;
    // Collects the values of all the editors, not just the one that changed, because the edit
    // replaces the whole map. The declared type decides the cast, so the editors and the types
    // must come from the same parse.
    QVariantMap values;
    for (auto it = m_codePropertyEditors.cbegin(); it != m_codePropertyEditors.cend(); ++it) {
        const QString type = m_codePropertyTypes.value(it.key()).toString();
        QWidget *editor = it.value();
        if (type == QLatin1String("checkbox"))
            values.insert(it.key(), static_cast<QCheckBox *>(editor)->isChecked());
        else if (type == QLatin1String("text"))
            values.insert(it.key(), static_cast<QLineEdit *>(editor)->text());
        else if (type == QLatin1String("spinbox"))
            values.insert(it.key(), static_cast<QSpinBox *>(editor)->value());
        else if (type == QLatin1String("doublespinbox"))
            values.insert(it.key(), static_cast<QDoubleSpinBox *>(editor)->value());
        else if (type == QLatin1String("color"))
            values.insert(it.key(), static_cast<BcColorButton *>(editor)->color().name());
        else if (type == QLatin1String("combobox"))
            values.insert(it.key(), static_cast<QComboBox *>(editor)->currentData().toString());
    }
    editSelectedCode(model(), controller(), PropCodeProperties, [&](SkinElementCode &code) {
        code.codeProps = values;
        code.codePropsTypes = m_codePropertyTypes;
        code.codePropsDefaults = m_codePropertyDefaults;
    });
}

void SkinCodeSection::setCodePropFields(const QVariantMap &props)
{
    // Showing stored values is no edit: one editor's signal would otherwise store the
    // defaults the later editors still show.
    const QScopedValueRollback<bool> showing(fillingFlag(), true);
    for (auto it = props.cbegin(); it != props.cend(); ++it) {
        QWidget *editor = m_codePropertyEditors.value(it.key());
        const QString type = m_codePropertyTypes.value(it.key()).toString();
        // Stored values may include properties that the present declaration does not have or that
        // got no editor. These are skipped and stay in the element.
        if (!editor || type.isEmpty())
            continue;
        const QVariant &value = it.value();
        if (type == QLatin1String("checkbox")) {
            static_cast<QCheckBox *>(editor)->setChecked(value.toBool());
        } else if (type == QLatin1String("text")) {
            static_cast<QLineEdit *>(editor)->setText(value.toString());
        } else if (type == QLatin1String("spinbox")) {
            static_cast<QSpinBox *>(editor)->setValue(value.toInt());
        } else if (type == QLatin1String("doublespinbox")) {
            static_cast<QDoubleSpinBox *>(editor)->setValue(value.toDouble());
        } else if (type == QLatin1String("color")) {
            static_cast<BcColorButton *>(editor)->setColor(QColor(value.toString()));
        } else if (type == QLatin1String("combobox")) {
            auto *box = static_cast<QComboBox *>(editor);
            const QSignalBlocker blocker(box);
            box->setCurrentIndex(
                box->findData(value.toString(), Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive));
        }
    }
}

// The tables hold plain pointers to lists inside an element, while m_codeTablesElement only
// observes that element. Once it is gone or no longer in the model, the pointers are cleared
// before the tables are redrawn, so that the tables neither show nor edit its lists.
void SkinCodeSection::releaseRemovedCodeTables(const SkinModel2 &model)
{
    const SkinElementSPtr bound = m_codeTablesElement.lock();
    if (m_codeExternalFilesTable->files() == nullptr && m_codeLocalFilesTable->files() == nullptr)
        return;
    // A deleted element lives on in the undo stack; its lists are no longer the skin's.
    if (bound && model.elementPointer(bound.get()))
        return;
    m_codeTablesElement.reset();
    m_codeExternalFilesTable->setFiles(nullptr);
    m_codeExternalFilesTable->slotUpdateEditTable();
    m_codeLocalFilesTable->setFiles(nullptr);
    m_codeLocalFilesTable->slotUpdateEditTable();
}

void SkinCodeSection::fillCode(const SkinModel2SPtr &model, const SkinElementSPtr &reference)
{
    // Comes before the check for a code element, so the tables also let go of a deleted element
    // when something else is selected now.
    releaseRemovedCodeTables(*model);
    const SkinElementCode *shown = asCode(reference);
    if (!shown)
        return;
    QList<const SkinElementCode *> codes;
    for (const SkinElementSPtr &element : std::as_const(model->selectedElements)) {
        if (const SkinElementCode *code = asCode(element))
            codes.append(code);
    }
    // With the shown element as a fallback the list has at least one entry, which agree needs for
    // its call to first().
    if (codes.isEmpty())
        codes.append(shown);
    // Compares one member, given as a pointer to member, across the selected code elements. A
    // field is filled only if they agree, otherwise it is left empty or partially checked.
    auto agree = [&codes](auto member) {
        for (const SkinElementCode *code : std::as_const(codes)) {
            if (code->*member != codes.first()->*member)
                return false;
        }
        return true;
    };

    if (agree(&SkinElementCode::code)) {
        // The text is replaced only if it differs. An ordinary refresh therefore keeps the cursor
        // and does not rebuild the property form under the user's hands.
        if (m_codeEdit->toPlainText() != shown->code) {
            m_codeEdit->setPlainText(shown->code);
            parseCodeProperties(shown->code);
        }
        // For an element without code the texts are equal from the start, so the branch above does
        // not run. The empty grid shows that no form was built yet, and one parse puts the message
        // there.
        if (shown->code.isEmpty() && m_codeEdit->toPlainText().isEmpty() && agree(&SkinElementCode::codeFromFile)
            && !shown->codeFromFile && codePropertiesGrid()->count() == 0)
            parseCodeProperties(shown->code);
    } else {
        m_codeEdit->clear();
    }

    if (agree(&SkinElementCode::codeFromFile)) {
        // The widget still shows the previous fill, so a difference here means that the source of
        // the code has changed, for example through undo or another selection. It must be tested
        // before the box is set.
        if ((m_codeFromFile->checkState() == Qt::Checked) != shown->codeFromFile)
            m_codeSourceChanged = true;
        m_codeFromFile->setTristate(false);
        m_codeFromFile->setChecked(shown->codeFromFile);
        for (const SkinElementCode *code : std::as_const(codes)) {
            if (code->codeFile.isEmpty())
                continue;
            if (code->codeFromFile) {
                const QString path = readableCodeFile(*model, code->codeFile);
                if (!path.isEmpty() && !m_codeFileWatcher->files().contains(path))
                    m_codeFileWatcher->addPath(path);
            } else {
                const QString path = codeFileWatchPath(*model, code->codeFile);
                if (m_codeFileWatcher->files().contains(path))
                    m_codeFileWatcher->removePath(path);
            }
        }
    } else {
        m_codeFromFile->setTristate(true);
        m_codeFromFile->setCheckState(Qt::PartiallyChecked);
    }

    if (agree(&SkinElementCode::codeFile)) {
        m_codeFile->baseFolder =
            model->fileName.isEmpty() ? QString() : QFileInfo(model->fileName).absolutePath();
        // The field shows a relative name made absolute in the skin's folder.
        if (codeFileWatchPath(*model, m_codeFile->fileName()) != codeFileWatchPath(*model, shown->codeFile))
            m_codeSourceChanged = true;
        bool anyFromFile = false;
        for (const SkinElementCode *code : std::as_const(codes)) {
            anyFromFile = anyFromFile || code->codeFromFile;
            const QString path = codeFileWatchPath(*model, code->codeFile);
            if (code->codeFromFile && !path.isEmpty() && m_codeFileWatcher->files().contains(path))
                m_codeFileWatcher->removePath(path);
        }
        // Watches the shared file as soon as one of the selected elements reads from it. This also
        // covers a selection that is mixed on From File, for which the branch above adds no watch.
        if (anyFromFile && !shown->codeFile.isEmpty()) {
            const QString path = readableCodeFile(*model, shown->codeFile);
            if (!path.isEmpty() && !m_codeFileWatcher->files().contains(path))
                m_codeFileWatcher->addPath(path);
        }
        m_codeFile->setFileName(shown->codeFile);
    } else {
        m_codeFile->clear();
    }

    if (shown->codeFromFile && m_codeSourceChanged) {
        // Cleared before the file is read, because the read can change the element and bring a
        // refresh back into this method, which would then load the file again.
        m_codeSourceChanged = false;
        if (shown->codeFile.isEmpty()) {
            m_codeEdit->clear();
        } else {
            const QString path = readableCodeFile(*model, shown->codeFile);
            if (!path.isEmpty())
                codeFileChanged(path);
            // Reading the file may have refreshed the panel from inside this fill.
            fillingFlag() = true;
        }
        parseCodeProperties(m_codeEdit->toPlainText());
    }

    setupCodeWidgets();
    // Needed even if the code is unchanged and the form was not rebuilt, because the stored values
    // can differ from those shown, for instance after undo.
    setCodePropFields(shown->codeProps);

    const auto code = std::static_pointer_cast<SkinElementCode>(reference);
    // Remembers whose lists the tables are about to point at. releaseRemovedCodeTables depends on
    // it, so it must be set together with the two setFiles calls.
    m_codeTablesElement = reference;
    m_codeExternalFilesTable->setFiles(&code->externalFiles);
    m_codeExternalFilesTable->slotUpdateEditTable();
    m_codeLocalFilesTable->setFiles(&code->localFiles);
    m_codeLocalFilesTable->slotUpdateEditTable();
}

// Starts the watching afresh: drops all watched paths, then loads and watches the file of each
// code element that reads from one. For files outside the skin's folder this can bring up the
// question of readableCodeFile.
void SkinCodeSection::skinChanged()
{
    const SkinModel2SPtr model = this->model();
    if (!model)
        return;
    const QList<SkinElementSPtr> codeElements = model->elementsOfType(SkinTypeCode);
    const QStringList watched = m_codeFileWatcher->files();
    // The check is there because Qt prints a warning when removePaths gets an empty list.
    if (!watched.isEmpty())
        m_codeFileWatcher->removePaths(watched);
    for (const SkinElementSPtr &element : codeElements) {
        const auto *code = static_cast<const SkinElementCode *>(element.get());
        if (!code->codeFromFile || code->codeFile.isEmpty())
            continue;
        const QString path = readableCodeFile(*model, code->codeFile);
        if (path.isEmpty())
            continue;
        syncCodeFromFile(model, element, path);
        m_codeFileWatcher->addPath(path);
    }
}

// Brings the code of all elements that read from this file up to date, selected or not. The path
// is compared with what readableCodeFile returns, so a caller must pass a path in that form and
// not the name as it stands in the skin.
void SkinCodeSection::codeFileChanged(const QString &path)
{
    const SkinModel2SPtr model = this->model();
    if (!model)
        return;
    for (const SkinElementSPtr &element : model->elementsOfType(SkinTypeCode)) {
        const auto *code = static_cast<const SkinElementCode *>(element.get());
        if (code->codeFromFile && !code->codeFile.isEmpty() && readableCodeFile(*model, code->codeFile) == path)
            syncCodeFromFile(model, element, path);
    }
    // Editors replace a file by a new one; the watcher loses it then.
    if (QFile::exists(path) && !m_codeFileWatcher->files().contains(path))
        m_codeFileWatcher->addPath(path);
}

// Returns the path to read from, or an empty string if the file may not be read or the name cannot
// be resolved. A file within the skin's folder is returned without a question, any other depends
// on the user's answer.
QString SkinCodeSection::readableCodeFile(const SkinModel2 &model, const QString &codeFile)
{
    const QString skinFolder = model.fileName.isEmpty() ? QString() : QFileInfo(model.fileName).absolutePath();
    QString path;
    if (QDir::isRelativePath(codeFile)) {
        // A relative name means nothing until the skin has a folder, so there is no file to ask
        // about.
        if (skinFolder.isEmpty())
            return QString();
        const QString inside = containedPath(skinFolder, codeFile);
        if (!inside.isEmpty())
            return inside;
        path = QDir::cleanPath(QDir(skinFolder).absoluteFilePath(codeFile));
    } else {
        path = QDir::cleanPath(codeFile);
        if (!skinFolder.isEmpty()) {
            // An absolute name is made relative to the skin's folder first, so that both kinds of
            // name go through the same containment check.
            const QString inside = containedPath(skinFolder, QDir(skinFolder).relativeFilePath(path));
            if (!inside.isEmpty())
                return inside;
        }
    }
    // A skin file may name any file on the disk; reading one outside the skin's folder
    // is the user's choice, asked once per file.
    auto known = m_codeFileConsent.constFind(path);
    if (known == m_codeFileConsent.constEnd()) {
        const auto answer = BcMessageBox::ask(
            QMessageBox::Question, SkinProperties::tr("Code File"),
            SkinProperties::tr(
                "A code element of this skin reads its code from a file outside the skin's folder:\n%1\n\n"
                "Do you want to read this file?")
                .arg(QDir::toNativeSeparators(path)),
            QMessageBox::Yes | QMessageBox::No, editorWindow(), QMessageBox::No);
        // A refusal is remembered like an approval, so later refreshes do not ask about the same
        // path again. The preset button is No.
        known = m_codeFileConsent.insert(path, answer == QMessageBox::Yes);
    }
    return known.value() ? path : QString();
}

// Copies the file's text into the code of one element. It returns false only if the file could not
// be read; true also covers text that was already the same and a missing controller, where nothing
// is changed.
bool SkinCodeSection::syncCodeFromFile(const SkinModel2SPtr &model, const SkinElementSPtr &element, const QString &path)
{
    QByteArray bytes;
    if (!BcOutsideFile::read(path, BcOutsideFile::SkinAsset, &bytes))
        return false;
    // Line ends as a text read gives them.
    const QString text = QString::fromUtf8(bytes.replace("\r\n", "\n"));
    const auto *code = static_cast<const SkinElementCode *>(element.get());
    const std::shared_ptr<BcSkinController> controller = this->controller();
    // The comparison keeps repeated watcher signals and refreshes from producing edits when the
    // content is the same. It comes after the line ends are converted, so a file that differs from
    // the code only in CRLF counts as unchanged.
    if (text == code->code || !controller)
        return true;
    auto modified = makeSkinElement<SkinElementCode>(model);
    modified->code = text;
    // Edits this one element rather than the selection, because the file may belong to an element
    // that is not selected.
    controller->slotModifyElement(model->elementPointer(element.get()), modified, PropCode);
    return true;
}

