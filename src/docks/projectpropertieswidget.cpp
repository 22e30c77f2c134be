/*
 * Builds the page for the project's dimensions, view state titles, input and translations, and
 * turns edits into controller calls. updateValues copies the project into the widgets with
 * m_reloading set, so that the slots which write back ignore the signals this causes. The
 * dimension boxes only arm the Update button; slotPropertyEdited then collects a complete new
 * input, checks it against the cell limit and possible image loss, and passes it to the
 * controller. The project's change signals lead back to updateValues.
 */
#include "docks/projectpropertieswidget.h"

#include "common/bccollapseheader.h"
#include "common/bcfilelabeledit.h"
#include "common/bcmessagebox.h"
#include "common/bclanguageselector.h"
#include "common/bcwarningicon.h"
#include "config/bcenumerationtables.h"
#include "config/tscconfigobject.h"
#include "docks/dialogobjectconvert.h"
#include "docks/sequencepatternpreview.h"
#include "export/translations/bcprojecttranslationspanel.h"
#include "panels/statestitlesedittable.h"
#include "project/bcimagenamepattern.h"
#include "project/bcobjectthumbnails.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>

namespace {

// The minimum of 1 means no dimension can become zero. The maximum is per box, so the product of
// three can reach 10000 * 10000 * 10000 and needs 64 bits.
QSpinBox *countBox(QWidget *parent)
{
    auto *box = new QSpinBox(parent);
    box->setRange(1, 10000);
    return box;
}

// Paths are stored with "/" whatever the platform; older files may hold "\".
QString storedPathForm(const QString &path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
}

} // namespace

ProjectPropertiesWidget::ProjectPropertiesWidget(const BcObjectProjectControllerSPtr &controller, QWidget *parent)
    : PropsPanel(controller, parent)
{
    const BcObjectProjectSPtr project = this->project();

    // Project Dimensions.
    auto *dimensionsBody = new QWidget(this);
    auto *dimensions = new QGridLayout(dimensionsBody);
    m_columns = countBox(dimensionsBody);
    m_rows = countBox(dimensionsBody);
    m_states = countBox(dimensionsBody);
    const QList<QPair<QString, QSpinBox *>> counts{
        {tr("Columns:"), m_columns}, {tr("Rows:"), m_rows}, {tr("View States:"), m_states}};
    for (int i = 0; i < counts.size(); ++i) {
        dimensions->addWidget(new QLabel(counts.at(i).first, dimensionsBody), i, 0);
        auto *row = new QHBoxLayout;
        row->addWidget(counts.at(i).second);
        row->addStretch();
        dimensions->addLayout(row, i, 1);
        // Also sent for setValue calls from code, so links, resets and reloads pass through
        // slotEnableUpdate as well.
        connect(counts.at(i).second, &QSpinBox::valueChanged, this, &ProjectPropertiesWidget::slotEnableUpdate);
    }
    dimensions->addItem(new QSpacerItem(5, 5), 3, 0);
    m_sizeHint = new QLabel(QStringLiteral("-"), dimensionsBody);
    m_sizeHint->setWordWrap(true);
    dimensions->addWidget(m_sizeHint, 4, 0, 1, 2);
    dimensions->addItem(new QSpacerItem(7, 7), 5, 0);
    auto *updateRow = new QHBoxLayout;
    m_update = new QPushButton(tr("Update"), dimensionsBody);
    m_update->setEnabled(false);
    m_warning = new BcWarningIcon(
        tr("Click 'Update' to confirm the new project dimensions, or click this icon to reset the values."), QString(),
        dimensionsBody);
    m_warning->hide();
    updateRow->addWidget(m_update);
    updateRow->addWidget(m_warning);
    updateRow->addStretch();
    dimensions->addLayout(updateRow, 6, 1);
    auto *dimensionsHeader = new BcCollapseHeader(tr("Project Dimensions"), dimensionsBody, this);
    mainLayout->addWidget(dimensionsHeader);
    mainLayout->addWidget(dimensionsBody);
    addCollapseHeader(dimensionsHeader, false);
    connect(m_sizeHint, &QLabel::linkActivated, this, &ProjectPropertiesWidget::slotSizeHintClicked);
    connect(m_update, &QPushButton::clicked, this, &ProjectPropertiesWidget::slotPropertyEdited);
    connect(m_warning, &BcWarningIcon::clicked, this, &ProjectPropertiesWidget::slotResetDimensions);

    // View States.
    m_statesBody = new QWidget(this);
    auto *statesLayout = new QVBoxLayout(m_statesBody);
    statesLayout->addWidget(new QLabel(tr("View States Titles:"), m_statesBody));
    auto *tableRow = new QHBoxLayout;
    m_statesTitles = new StatesTitlesEditTable(m_statesBody);
    tableRow->addWidget(m_statesTitles, 3);
    tableRow->addStretch(1);
    statesLayout->addLayout(tableRow);
    statesLayout->addSpacing(10);
    m_statesHeader = new BcCollapseHeader(tr("View States"), m_statesBody, this);
    mainLayout->addWidget(m_statesHeader);
    mainLayout->addWidget(m_statesBody);
    addCollapseHeader(m_statesHeader, false);
    m_statesHeader->hide();
    m_statesBody->hide();
    connect(m_statesTitles, &StatesTitlesEditTable::signalModifyStatesTitles, this,
            &ProjectPropertiesWidget::slotStatesTitlesModified);

    // Input.
    auto *inputBody = new QWidget(this);
    auto *input = new QGridLayout(inputBody);
    input->addWidget(new QLabel(tr("Type:"), inputBody), 0, 0);
    m_inputType = new QComboBox(inputBody);
    // The type number is kept as item data because it differs from the position: type 3 is item 1.
    for (int type : {0, 3})
        m_inputType->addItem(EnumTable::ObjectInputType.name(type), type);
    auto *typeRow = new QHBoxLayout;
    typeRow->addWidget(m_inputType);
    typeRow->addStretch();
    input->addLayout(typeRow, 0, 1);
    // Kept as a member so that updateInputFields can open and close this gap; the layout owns it.
    m_typeSpacer = new QSpacerItem(0, 0);
    input->addItem(m_typeSpacer, 1, 0);
    auto *setup = new QLabel(tr("Sequence Setup:"), inputBody);
    input->addWidget(setup, 2, 0, 1, 2);
    input->addItem(new QSpacerItem(7, 7), 3, 0);

    auto *pathLabelRow = new QHBoxLayout;
    pathLabelRow->addSpacing(20);
    auto *pathLabel = new QLabel(tr("Files Path:"), inputBody);
    pathLabelRow->addWidget(pathLabel);
    input->addLayout(pathLabelRow, 4, 0);
    m_filesPath = new BcFileLabelEdit(QString(), inputBody);
    m_filesPath->directoryMode = true;
    m_filesPath->dialogCaption = tr("Input Files Path");
    m_filesPath->baseFolder = project ? project->baseFolder(true) : QString();
    // The button is placed beside the field as a widget of its own, so m_sequenceWidgets has to
    // name it separately: hiding the field does not hide it.
    m_filesPath->openButton->setParent(inputBody);
    m_filesPath->openButton->setIcon(QIcon(QStringLiteral(":/images/fileopen.png")));
    m_filesPath->openButton->setText(QString());
    auto *pathRow = new QHBoxLayout;
    pathRow->addWidget(m_filesPath);
    pathRow->addWidget(m_filesPath->openButton);
    pathRow->addStretch();
    input->addLayout(pathRow, 4, 1);

    auto *patternLabelRow = new QHBoxLayout;
    patternLabelRow->addSpacing(20);
    auto *patternLabel = new QLabel(tr("Pattern:"), inputBody);
    patternLabelRow->addWidget(patternLabel);
    input->addLayout(patternLabelRow, 5, 0);
    m_pattern = new QLineEdit(inputBody);
    input->addWidget(m_pattern, 5, 1);
    m_patternPreview = new QLabel(inputBody);
    m_patternPreview->setTextFormat(Qt::RichText);
    m_patternPreview->setWordWrap(true);
    input->addWidget(m_patternPreview, 6, 1);
    auto *testRow = new QHBoxLayout;
    auto *test = new QPushButton(tr("Test Pattern"), inputBody);
    auto *load = new QPushButton(tr("Load Images"), inputBody);
    testRow->addWidget(test);
    testRow->addWidget(load);
    testRow->addStretch();
    // A layout cannot be hidden, so both buttons get a widget around them that can.
    auto *testButtons = new QWidget(inputBody);
    testButtons->setLayout(testRow);
    testRow->setContentsMargins(0, 0, 0, 0);
    input->addWidget(testButtons, 7, 1);
    auto *line = new QFrame(inputBody);
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(15);
    m_separator = line;
    input->addWidget(line, 8, 0, 1, 2);
    m_convert = new QPushButton(tr("Convert Input"), inputBody);
    auto *convertRow = new QHBoxLayout;
    convertRow->addWidget(m_convert);
    convertRow->addStretch();
    input->addLayout(convertRow, 9, 1);
    // Everything here is shown for input type 3 only; a new widget of the sequence setup belongs
    // in this list, or it stays visible for other types.
    m_sequenceWidgets = {setup, pathLabel, m_filesPath, m_filesPath->openButton, patternLabel, m_pattern,
                         m_patternPreview, testButtons};
    auto *inputHeader = new BcCollapseHeader(tr("Input"), inputBody, this);
    mainLayout->addWidget(inputHeader);
    mainLayout->addWidget(inputBody);
    addCollapseHeader(inputHeader, false);

    // The grid's counts are recorded by the update button, together.
    using Input = BcObjectInput;
    m_bindings.bind(m_columns, recordMember(&Input::columns), QT_TR_NOOP("Modify Project Columns"), InputColumns)
        .editedByPanel();
    m_bindings.bind(m_rows, recordMember(&Input::rows), QT_TR_NOOP("Modify Project Rows"), InputRows).editedByPanel();
    m_bindings.bind(m_states, recordMember(&Input::states), QT_TR_NOOP("Modify Project States"), InputStates)
        .editedByPanel();
    m_bindings.combine({InputColumns, InputRows, InputStates}, QT_TR_NOOP("Modify Project Dimensions"),
                       InputDimensions);
    // A type the list does not offer (strip, 3D model ...) shows no item and stays.
    m_bindings.bind(m_inputType, recordMember(&Input::inputType), QT_TR_NOOP("Modify Input Type"), InputType);
    m_bindings.bind(m_filesPath, recordMember(&Input::basePath), QT_TR_NOOP("Modify Files Path"), InputBasePath)
        .showing([](const QVariant &path) { return storedPathForm(path.toString()); })
        .storing([](const QVariant &path) { return storedPathForm(path.toString()); });
    m_bindings.bind(m_pattern, recordMember(&Input::sequencePattern), QT_TR_NOOP("Modify Sequence Pattern"),
                    InputSequencePattern);
    m_bindings.connectEdits(this, [this] { slotPropertyEdited(); });
    connect(m_patternPreview, &QLabel::linkActivated, this, &ProjectPropertiesWidget::slotLinkActivated);
    connect(test, &QPushButton::clicked, this, &ProjectPropertiesWidget::slotTestPattern);
    connect(load, &QPushButton::clicked, this, &ProjectPropertiesWidget::slotLoadSequenceImages);
    connect(m_convert, &QPushButton::clicked, this, &ProjectPropertiesWidget::slotConvertInput);

    // Translations.
    auto *translationsBody = new QWidget(this);
    auto *translationsLayout = new QHBoxLayout(translationsBody);
    translationsLayout->setSizeConstraint(QLayout::SetFixedSize);
    m_translations = new BcProjectTranslationsPanel(controller.data());
    translationsLayout->addWidget(m_translations);
    auto *translationsHeader = new BcCollapseHeader(tr("Translations"), translationsBody, this);
    mainLayout->addWidget(translationsHeader);
    mainLayout->addWidget(translationsBody);
    addCollapseHeader(translationsHeader, false);
    // The three signals must share one signature to fit this list. They also share the slot, which
    // reads all the translation fields again whichever of them was changed.
    for (auto signal : {&BcProjectTranslationsPanel::languageSelected, &BcProjectTranslationsPanel::translationsFolderChanged,
                        &BcProjectTranslationsPanel::translationsSettingsChanged})
        connect(m_translations, signal, this, &ProjectPropertiesWidget::slotProjectPropertiesEdited);

    mainLayout->addStretch();
    // Must come after the translations panel exists, since its folder field gets the base folder
    // too.
    basePathChanged();

    if (project) {
        connect(project.get(), &BcObjectProject::inputModified, this, &ProjectPropertiesWidget::updateValues);
        connect(project.get(), &BcObjectProject::projectSettingsChanged, this, &ProjectPropertiesWidget::updateValues);
    }
}

ProjectPropertiesWidget::~ProjectPropertiesWidget() = default;

// No selected item means a type the list does not offer; it is treated as 0, which hides the
// sequence setup.
int ProjectPropertiesWidget::selectedInputType() const
{
    return m_inputType->currentIndex() < 0 ? 0 : m_inputType->currentData().toInt();
}

// The input as the project holds it, the baseline that slotPropertyEdited compares the widgets
// with. Without a project it is a default input.
BcObjectInput ProjectPropertiesWidget::storedInput() const
{
    BcObjectInput input;
    if (const BcObjectProjectSPtr project = this->project()) {
        readObjectInputSettings(input, *project);
        if (const TscConfigObject *config = project->configuration())
            input.basePath = config->basePath();
    }
    return input;
}

// Loads the page from the project and thereby throws away edits not yet recorded, which is how
// slotPropertyEdited takes back a refused change.
void ProjectPropertiesWidget::updateValues()
{
    const BcObjectProjectSPtr project = this->project();
    if (!project || !project->configuration())
        return;
    TscConfigObject *config = project->configuration();
    // Setting the widgets sends the same signals as typing does. Without this flag the reload
    // would be taken for edits. The early return above comes first, so that the flag cannot stay
    // set.
    m_reloading = true;
    const BcObjectInput input = storedInput();
    m_bindings.show(input);
    m_statesHeader->setVisible(input.states > 1);
    // The body follows two conditions: there are several states, and its header is open.
    m_statesBody->setVisible(input.states > 1 && m_statesHeader->open);
    m_statesTitles->setStatesTitles(
        TscConfigObjectProjectSettings::fitStatesTitles(config->projectsettings->statesTitles(), input.states));
    const BcProjectSettings settings(project);
    m_translations->languageSelector->setLanguageCode(settings.language);
    m_translations->hotspotsCheckBox->setChecked(settings.translateHotspotMedia);
    m_translations->setTranslationsFolder(settings.translationsPath);
    // After the bindings have been shown, because it reads type, pattern and counts back from the
    // widgets.
    updateInputFields();
    updateSizeHints();
    m_reloading = false;
}

// Has to run whenever the project's folder changes, because each of the two path fields holds its
// own base folder.
void ProjectPropertiesWidget::basePathChanged()
{
    const BcObjectProjectSPtr project = this->project();
    if (!project)
        return;
    m_filesPath->baseFolder = project->baseFolder(true);
    m_translations->folderEdit->baseFolder = project->baseFolder(true);
}

void ProjectPropertiesWidget::updateInputFields()
{
    const bool sequence = selectedInputType() == 3;
    m_typeSpacer->changeSize(sequence ? 10 : 0, sequence ? 10 : 0);
    for (QWidget *widget : std::as_const(m_sequenceWidgets))
        widget->setVisible(sequence);
    m_separator->setVisible(sequence);
    if (!sequence)
        return;
    const BcObjectProjectSPtr project = this->project();
    m_patternPreview->setText(sequencePatternPreview(m_pattern->text(), m_columns->value(), m_rows->value(),
                                                     m_states->value(), project ? project->configuration() : nullptr));
}

// Lists the ways to spread the images over columns and rows. 24 images with one state give t = 6,
// so r runs from 1 to 5 and the divisors 1 to 4 yield 24 × 1, 12 × 2, 8 × 3 and 6 × 4. The limit
// of a quarter leaves out arrangements with four columns or fewer.
QString ProjectPropertiesWidget::sizeHintText(int images, int states)
{
    QString text = tr("The project contains %L1 images.").arg(images);
    const int t = images / 4;
    QStringList arrangements;
    if (states <= 1) {
        for (int r = 1; r < t; ++r) {
            if (images % r == 0)
                arrangements << QStringLiteral("<a href='%1|%2'>%1 × %2</a>").arg(images / r).arg(r);
        }
    } else {
        // With several states their number is kept and must divide too: 24 images in 2 states give
        // 12 × 1, 6 × 2, 4 × 3 and 3 × 4.
        for (int i = 1; i < t; ++i) {
            const int d = states * i;
            if (images % d == 0)
                arrangements
                    << QStringLiteral("<a href='%1|%2|%3'>%1 × %2 / %3</a>").arg(images / d).arg(i).arg(states);
        }
    }
    // A single arrangement is no choice, so it is not listed; 8 images give just 8 × 1.
    if (arrangements.size() > 1)
        text += tr("<br>Possible arrangements:<br>") + arrangements.join(QStringLiteral(", "));
    return text;
}

void ProjectPropertiesWidget::updateSizeHints()
{
    const BcObjectProjectSPtr project = this->project();
    if (!project)
        return;
    int filled = 0;
    // Counts the images that have a file name, not the cells of the grid, so empty places do not
    // distort the arrangements.
    for (const BcObjectImageSPtr &image : std::as_const(project->images)) {
        if (image && !image->fileName.isEmpty())
            ++filled;
    }
    m_sizeHint->setText(sizeHintText(filled, project->stateCount()));
}

// The link carries what sizeHintText wrote into it: 12|2 for columns and rows, 6|2|2 with the
// states as well. The values only go into the boxes; nothing is recorded until Update is clicked.
void ProjectPropertiesWidget::slotSizeHintClicked(const QString &link)
{
    const QStringList parts = link.split(QLatin1Char('|'));
    if (parts.size() < 2)
        return;
    m_columns->setValue(parts.at(0).toInt());
    m_rows->setValue(parts.at(1).toInt());
    if (parts.size() == 3)
        m_states->setValue(parts.at(2).toInt());
}

void ProjectPropertiesWidget::slotEnableUpdate()
{
    const BcObjectProjectSPtr project = this->project();
    if (!project)
        return;
    // The sender decides: a change from one of the three boxes enables the button when some count
    // differs from the project. When slotPropertyEdited calls this after a click on Update, the
    // sender is the button, so it is switched off and the icon hidden.
    const QObject *from = sender();
    const bool byBox = from == m_columns || from == m_rows || from == m_states;
    const bool differs = m_columns->value() != project->columnCount() || m_rows->value() != project->rowCount()
        || m_states->value() != project->stateCount();
    m_update->setEnabled(byBox && differs);
    m_warning->setVisible(byBox && differs);
}

// Each box that changes calls slotEnableUpdate; once the last one agrees with the project again,
// the button and the icon are switched off.
void ProjectPropertiesWidget::slotResetDimensions()
{
    const BcObjectProjectSPtr project = this->project();
    if (!project)
        return;
    m_columns->setValue(project->columnCount());
    m_rows->setValue(project->rowCount());
    m_states->setValue(project->stateCount());
}

// Several steps may end the edit: a reload in progress, no difference from the stored input, too
// many cells, or a refused loss of images. Only what passes them all reaches the controller.
void ProjectPropertiesWidget::slotPropertyEdited()
{
    if (m_reloading)
        return;
    const BcObjectProjectSPtr project = this->project();
    const BcObjectProjectControllerSPtr controller = this->controller();
    if (!project || !controller || !project->configuration())
        return;
    TscConfigObject *config = project->configuration();
    const BcObjectInput stored = storedInput();
    // Starts as a copy of the stored input, so fields without a widget keep their values. The
    // unique_ptr frees it on each early return.
    auto input = std::make_unique<BcObjectInput>(stored);
    const auto edit = m_bindings.collect(stored, *input);
    if (edit.changed(InputColumns) || edit.changed(InputRows) || edit.changed(InputStates))
        slotEnableUpdate();
    if (!edit.made)
        return;
    const QString text = edit.text;
    const auto kind = InputProperty(edit.kind);

    const qint64 oldCells = qint64(project->animationCount()) * project->columnCount() * project->rowCount()
        * project->stateCount();
    const qint64 newCells = qint64(input->animations) * input->columns * input->rows * input->states;
    if (newCells > BcObjectProject::maxGridCells) {
        BcMessageBox::ask(QMessageBox::Warning, tr("Warning"),
                          tr("A project can hold at most %L1 images.").arg(BcObjectProject::maxGridCells),
                          QMessageBox::Ok, this);
        updateValues();
        return;
    }
    bool dropsImages = false;
    if (newCells < oldCells) {
        // Looks backwards for the last cell with a file; it alone decides, since the ones before
        // it have lower indices. Going from 24 cells to 20, a last file at index 21 is lost and
        // the question is asked, one at 18 is not. The list may be shorter than the grid, hence
        // the smaller of the two counts.
        for (qint64 i = std::min<qint64>(oldCells, project->imageCount()) - 1; i >= 0; --i) {
            const BcObjectImageSPtr image = project->imageAt(int(i));
            if (image && !image->fileName.isEmpty()) {
                dropsImages = i >= newCells;
                break;
            }
        }
    }
    // A switch into a sequence leaves naming the cells to its undo step, which comes only
    // after the question below, so that neither a refusal nor an undo loses their names.
    if (input->inputType == 3 && config->input->inputType() == 3)
        project->applySequencePattern();
    if (dropsImages
        && BcMessageBox::ask(QMessageBox::Question, tr("Warning"),
                             tr("By changing the dimensions of your project you will lose images in your light "
                                "table.\nDo you still want to proceed?"),
                             QMessageBox::Yes | QMessageBox::No, this)
            != QMessageBox::Yes) {
        updateValues();
        return;
    }
    // Ownership of the input passes to the controller here.
    controller->slotModifyObjectInput(text, input.release(), kind);
}

// Walks the grid state by state, row by row, and stops at the first name that is no regular file.
// An empty result means all were found, or that there is no project. With 36 columns, 2 rows and 1
// state it makes up to 72 file checks. The values come from the fields, so an edit can be tested
// before it is recorded.
QString ProjectPropertiesWidget::firstMissingFile() const
{
    const BcObjectProjectSPtr project = this->project();
    if (!project)
        return QString();
    const int columns = m_columns->value();
    const int rows = m_rows->value();
    const int states = m_states->value();
    const QString pattern = m_pattern->text();
    // The folder shown in the field, whether or not it was stored yet.
    const QDir folder(m_filesPath->fullFilePath());
    BcImageNamePatternEvaluator evaluator(pattern, columns, rows, states, 1, project->configuration());
    for (int s = 0; s < states; ++s) {
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                const QString name = evaluator.name(c, r, s, 0);
                // A relative name is resolved against the folder, while an absolute one is kept as
                // it is; cleanPath then folds parts such as "..".
                const QString path = QDir::cleanPath(folder.absoluteFilePath(project->expandPlaceholders(name)));
                if (!QFileInfo(path).isFile())
                    return path;
            }
        }
    }
    return QString();
}

void ProjectPropertiesWidget::slotTestPattern()
{
    // firstMissingFile also answers empty without a project, which would be reported here as
    // success.
    if (!project())
        return;
    const QString missing = firstMissingFile();
    if (missing.isEmpty())
        BcMessageBox::ask(QMessageBox::Information, tr("Test Pattern"), tr("All files found!"), QMessageBox::Ok, this);
    else
        BcMessageBox::ask(QMessageBox::Warning, tr("Test Pattern"),
                          tr("File '%1' not found!").arg(QDir::toNativeSeparators(missing)), QMessageBox::Ok, this);
}

void ProjectPropertiesWidget::slotLoadSequenceImages()
{
    const BcObjectProjectSPtr project = this->project();
    if (!project)
        return;
    // The order matters: the cells get their file names first, the thumbnails are loaded for them
    // next, and then the listeners are told. The pattern used is the project's own, not unrecorded
    // text in the field.
    project->applySequencePattern();
    loadThumbnails(project, BcProgressSPtr());
    project->notifyInputModified(false);
}

void ProjectPropertiesWidget::slotLinkActivated(const QString &link)
{
    QDesktopServices::openUrl(QUrl(link));
}

void ProjectPropertiesWidget::slotProjectPropertiesEdited()
{
    if (m_reloading)
        return;
    const BcObjectProjectSPtr project = this->project();
    const BcObjectProjectControllerSPtr controller = this->controller();
    if (!project || !controller)
        return;
    // Starts from the project's current settings, so the ones without a field here are passed on
    // unchanged.
    auto settings = std::make_unique<BcProjectSettings>(project);
    settings->language = m_translations->languageSelector->languageCode;
    settings->translateHotspotMedia = m_translations->hotspotsCheckBox->isChecked();
    settings->translationsPath = storedPathForm(m_translations->folderEdit->filePath);
    controller->slotModifyProjectSettings(settings.release());
}

void ProjectPropertiesWidget::slotStatesTitlesModified(const QStringList &statesTitles)
{
    // updateValues fills the table under the flag; that must not come back as an edit.
    if (m_reloading)
        return;
    if (const BcObjectProjectControllerSPtr controller = this->controller())
        controller->slotModifyStatesTitles(statesTitles);
}

void ProjectPropertiesWidget::slotConvertInput()
{
    if (m_convertDialog) {
        m_convertDialog->activateWindow();
        m_convertDialog->raise();
        return;
    }
    const BcObjectProjectSPtr project = this->project();
    if (!project)
        return;
    m_convertDialog = new DialogObjectConvert(project, this);
    // The dialog deletes itself on closing, and its destroyed signal resets m_convertDialog
    // through slotConvertClosed, so that the next click creates a new one.
    m_convertDialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_convertDialog, &QObject::destroyed, this, &ProjectPropertiesWidget::slotConvertClosed);
    connect(m_convertDialog, &DialogObjectConvert::openNewProject, this,
            &ProjectPropertiesWidget::slotOpenConvertProject);
    m_convertDialog->show();
}

void ProjectPropertiesWidget::slotConvertClosed()
{
    m_convertDialog = nullptr;
}

// Only passes the file name on by emitting the project's own signal; whoever listens to it does
// the opening.
void ProjectPropertiesWidget::slotOpenConvertProject(const QString &fn)
{
    if (const BcObjectProjectSPtr project = this->project())
        emit project->loadProject(fn);
}
