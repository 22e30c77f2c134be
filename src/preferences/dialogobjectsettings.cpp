/*
 * Builds the tabbed settings dialog, fills it from the stored settings and writes them back on OK.
 * The create methods make the widgets and enter them in lists that pair a setting with its check
 * box, spin box or folder edit; readValues and writeValues walk these lists, so a plain field
 * needs no code of its own there. Cancel writes nothing from the fields, while the update feed and
 * the reset of warnings take effect at once. Preview sizes are edited in a list that the table
 * mirrors. Nested dialogs run through BcDialogRunner.
 */
#include "preferences/dialogobjectsettings.h"

#include "common/bcappsettings.h"
#include "common/bcdialogrunner.h"
#include "common/bcerrorsummary.h"
#include "common/bcfilelabeledit.h"
#include "common/bcfilelineedit.h"
#include "preferences/bclanguage.h"
#include "preferences/bcpreferencesservices.h"
#include "preferences/shortcutssettingswidget.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTranslator>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace dialogobjectsettings {

// The image core's interpolation filters; the stored value is the number, not the row.
const char *const filterNames[] = {
    QT_TRANSLATE_NOOP("DialogObjectSettings", "Box"),
    QT_TRANSLATE_NOOP("DialogObjectSettings", "Triangle"),
    QT_TRANSLATE_NOOP("DialogObjectSettings", "Hermite"),
    QT_TRANSLATE_NOOP("DialogObjectSettings", "Hanning"),
    QT_TRANSLATE_NOOP("DialogObjectSettings", "Hamming"),
    QT_TRANSLATE_NOOP("DialogObjectSettings", "Blackman"),
    QT_TRANSLATE_NOOP("DialogObjectSettings", "Gaussian Blurry"),
    QT_TRANSLATE_NOOP("DialogObjectSettings", "Gaussian Sharp"),
    QT_TRANSLATE_NOOP("DialogObjectSettings", "Quadardic"),
    QT_TRANSLATE_NOOP("DialogObjectSettings", "Cubic"),
    QT_TRANSLATE_NOOP("DialogObjectSettings", "Catmull-Rom"),
    QT_TRANSLATE_NOOP("DialogObjectSettings", "Mitchell"),
    QT_TRANSLATE_NOOP("DialogObjectSettings", "Lanczos2"),
    QT_TRANSLATE_NOOP("DialogObjectSettings", "Lanczos3"),
    QT_TRANSLATE_NOOP("DialogObjectSettings", "Blackman/Bessel"),
    QT_TRANSLATE_NOOP("DialogObjectSettings", "Blackman/sinc"),
};

// Unicode's left-to-right override, put before the bracketed language code so that it reads in
// order even after a name written right to left.
const QChar leftToRightOverride(0x202D);

// A grid at the top of a vertical layout, with the spare height below it.
QGridLayout *topGrid(QGroupBox *group, int stretch = 1)
{
    auto *outer = new QVBoxLayout(group);
    auto *grid = new QGridLayout;
    outer->addLayout(grid);
    // The stretch takes the extra height, so the rows stay together at the top instead of
    // spreading over the box.
    outer->addStretch(stretch);
    return grid;
}

// The note beside a setting that the running program cannot take over.
QLabel *restartNote()
{
    auto *note = new QLabel(DialogObjectSettings::tr("(takes effect after a restart)"));
    note->setEnabled(false);
    return note;
}

// A row of widgets followed by a stretch.
QHBoxLayout *rowOf(std::initializer_list<QWidget *> widgets)
{
    auto *row = new QHBoxLayout;
    // The widgets get their parent once the row is added to a layout that belongs to a widget.
    for (QWidget *widget : widgets)
        row->addWidget(widget);
    row->addStretch();
    return row;
}

// The page of one tab: its group boxes stacked in a grid.
QWidget *pageOf(std::initializer_list<QGroupBox *> groups)
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    int row = 0;
    for (QGroupBox *group : groups)
        grid->addWidget(group, row++, 0);
    return page;
}

// The update feed is fetched and trusted as it comes: only an https address may be kept.
bool isAcceptedFeed(const QString &text)
{
    // Strict mode rejects malformed text that the tolerant parser would repair. The host is tested
    // separately because a URL can name the https scheme and still have no host.
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

} // namespace dialogobjectsettings

using namespace dialogobjectsettings;

// The order here matters: group boxes first, then the create methods that fill them, then
// readValues, which needs every widget and field list. keyboardModifiers is held as a function and
// asked when the beta box is toggled, not evaluated here.
DialogObjectSettings::DialogObjectSettings(QWidget *parent)
    : QDialog(parent)
    , keyboardModifiers([] { return QGuiApplication::keyboardModifiers(); })
{
    m_generalGroup = new QGroupBox(tr("General Settings"));
    m_imagesGroup = new QGroupBox(tr("Images/Skin Editor Settings"));
    m_directoriesGroup = new QGroupBox(tr("Directories"));
    m_outputGroup = new QGroupBox(tr("Output"));
    m_webServerGroup = new QGroupBox(tr("Integrated Web Server Settings"));

    // Must come before the other create methods: it assigns m_boolFields and m_intFields, while
    // createImagesGroup and createWebServerGroup append to them. Run later, it would drop their
    // fields, which would then be neither read nor saved.
    QWidget *generalPage = createGeneralPage();
    createDirectoriesGroup();
    createOutputGroup();
    createImagesGroup();
    createWebServerGroup();

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Only this path writes the fields; Cancel goes to reject() and leaves their stored values
    // alone.
    connect(buttons, &QDialogButtonBox::accepted, this, &DialogObjectSettings::saveAndClose);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    m_tabs = new QTabWidget(this);
    m_tabs->addTab(generalPage, tr("General"));
    m_tabs->addTab(pageOf({m_directoriesGroup, m_outputGroup}), tr("Files"));
    m_tabs->addTab(pageOf({m_webServerGroup}), tr("Web Server"));
    m_tabs->addTab(pageOf({m_imagesGroup}), tr("Images/Skin Editor"));
    // The registry pointer is taken from the services now, so they have to be installed before the
    // dialog is built.
    m_shortcutsPage = new ShortcutsSettingsWidget(BcPreferencesServices::current().shortcuts, this);
    m_tabs->addTab(m_shortcutsPage, tr("Keyboard Shortcuts"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(buttons);
    setWindowTitle(tr("Settings"));

    // Runs after the enabling connections of the create methods, so a stored "on" also enables the
    // beta box and the SSL port.
    readValues();
    // Connected after reading, so that a stored "on" never opens the feed editor.
    connect(m_checkUpdatesBeta, &QCheckBox::toggled, this, &DialogObjectSettings::slotCheckUpdatesBeta);
}

DialogObjectSettings::~DialogObjectSettings() = default;

QWidget *DialogObjectSettings::createGeneralPage()
{
    QGridLayout *grid = topGrid(m_generalGroup, 100);
    grid->setColumnStretch(2, 1);
    int row = 0;
    // An empty label leaves column 0 blank, so the option reads as belonging to the label above
    // it. row is captured by reference and advances once for each call.
    auto addRow = [&](const QString &label, QLayout *content) {
        if (!label.isEmpty())
            grid->addWidget(new QLabel(label), row, 0);
        grid->addLayout(content, row++, 1);
    };
    auto addBox = [&](const QString &label, QCheckBox *box) { addRow(label, rowOf({box})); };

    m_language = new QComboBox;
    m_language->setObjectName(QStringLiteral("language"));
    fillLanguageList();
    addRow(tr("Language:"), rowOf({m_language, restartNote()}));

    m_dark = new QRadioButton(tr("Dark"));
    m_light = new QRadioButton(tr("Light"));
    m_system = new QRadioButton(tr("System"));
    // Makes the three themes exclusive, so at most one of the two stored flags, dark and system,
    // is written as true.
    auto *themes = new QButtonGroup(this);
    for (QRadioButton *button : {m_dark, m_light, m_system})
        themes->addButton(button);
    addRow(tr("Theme:"), rowOf({m_dark, m_light, m_system, restartNote()}));

    m_welcome = new QCheckBox(tr("Show on startup"));
    addBox(tr("Welcome Screen:"), m_welcome);
    m_confirmOverwrite = new QCheckBox(tr("Confirm overwrite"));
    addBox(tr("Output:"), m_confirmOverwrite);
    m_openAfterCreate = new QCheckBox(tr("Open after creation"));
    addBox(QString(), m_openAfterCreate);
    m_compressTiff = new QCheckBox(tr("Save TIFF files compressed"));
    addBox(QString(), m_compressTiff);
    m_showDebugLog = new QCheckBox(tr("Show debug messages in the log window"));
    addBox(tr("Capture:"), m_showDebugLog);
    m_autoFolder = new QCheckBox(tr("Use numbered folders for new projects"));
    addBox(tr("Templates:"), m_autoFolder);
    m_checkUpdates = new QCheckBox(tr("Check for updates every 7 days"));
    addBox(tr("Updates:"), m_checkUpdates);
    m_checkUpdatesBeta = new QCheckBox(tr("Include beta versions"));
    // toggled fires only on a change, so the disabled state has to be set by hand to match the box
    // that starts unchecked.
    m_checkUpdatesBeta->setEnabled(false);
    connect(m_checkUpdates, &QCheckBox::toggled, m_checkUpdatesBeta, &QWidget::setEnabled);
    addBox(QString(), m_checkUpdatesBeta);

    m_backupInterval = new QSpinBox;
    // 0 is the minimum and therefore shows the special text "never". The spin box clamps what it
    // is given to 0 to 99, so 120 would show as 99.
    m_backupInterval->setRange(0, 99);
    m_backupInterval->setSuffix(tr("min"));
    m_backupInterval->setSpecialValueText(tr("never"));
    m_backupCount = new QSpinBox;
    m_backupCount->setRange(1, 99);
    addRow(tr("Backup:"), rowOf({new QLabel(tr("Interval:")), m_backupInterval, new QLabel(tr("Count:")),
                                 m_backupCount}));

    m_backupFolder = new BcFileLabelEdit;
    m_backupFolder->setObjectName(QStringLiteral("backupFolder"));
    m_backupFolder->directoryMode = true;
    m_backupFolder->dialogCaption = tr("Backup Folder");
    m_backupFolder->allowClear = false;
    m_backupFolder->openButton->setText(QString());
    m_backupFolder->openButton->setIcon(QIcon(QStringLiteral(":/images/fileopen.png")));
    addRow(QString(), rowOf({new QLabel(tr("Folder:")), m_backupFolder, m_backupFolder->openButton}));

    auto *resetWarningsButton = new QPushButton(tr("Reset warnings"));
    connect(resetWarningsButton, &QPushButton::clicked, this, &DialogObjectSettings::resetWarnings);
    addRow(tr("Warning Dialogs:"), rowOf({resetWarningsButton}));

    m_boolFields = {
        {&BcAppSettings::welcomeScreen, m_welcome},
        {&BcAppSettings::captureAutoFolder, m_autoFolder},
        {&BcAppSettings::confirmOverwrite, m_confirmOverwrite},
        {&BcAppSettings::openAfterCreate, m_openAfterCreate},
        {&BcAppSettings::compressTiff, m_compressTiff},
        {&BcAppSettings::checkUpdates, m_checkUpdates},
        {&BcAppSettings::checkUpdatesBeta, m_checkUpdatesBeta},
        {&BcAppSettings::captureShowDebugLog, m_showDebugLog},
    };
    m_intFields = {
        {&BcAppSettings::autoBackupInterval, m_backupInterval},
        {&BcAppSettings::autoBackupCount, m_backupCount},
    };
    return pageOf({m_generalGroup});
}

// Each row shows a name and carries the language code as data, which is what readValues and
// writeValues use. Row 0 must stay the system default, because readValues falls back to it.
void DialogObjectSettings::fillLanguageList()
{
    m_language->clear();
    m_language->addItem(tr("System Default"), QString());
    // English is the source language, so it is offered without a translation file.
    m_language->addItem(QStringLiteral("English ") + leftToRightOverride + QStringLiteral("(en)"),
                        QStringLiteral("en"));
    const QString folder = translationsFolder();
    if (!folder.isEmpty()) {
        const QDir dir(folder);
        const QStringList files =
            dir.entryList({QStringLiteral("turnscope_*.qm")}, QDir::Files | QDir::Readable, QDir::Name);
        for (const QString &file : files) {
            // One translator per file, loaded only to read the language's own name from it; it is
            // not installed and ends with the loop pass. If loading fails the name stays empty and
            // the row shows just the code.
            QTranslator translator;
            QString name;
            if (translator.load(dir.filePath(file)))
                name = translator.translate("CurrentLanguage", "English", "Name of the language in it's language");
            // "turnscope_" has 10 characters and ".qm" has 3: "turnscope_pt_BR.qm" becomes
            // "pt_BR.qm" and then "pt_BR". The numbers must follow the file pattern.
            QString code = file.mid(10);
            code.chop(3);
            m_language->addItem(name + QLatin1Char(' ') + leftToRightOverride + QLatin1Char('(') + code
                                    + QLatin1Char(')'),
                                code);
        }
    }
    m_language->setCurrentIndex(0);
}

QGroupBox *DialogObjectSettings::createDirectoriesGroup()
{
    QGridLayout *grid = topGrid(m_directoriesGroup);
    grid->setColumnStretch(1, 1);
    const BcPreferencesServices &services = BcPreferencesServices::current();
    struct Row {
        QString label;
        QString title;
        const BcAppSetting<QString> *setting;
        BcPreferencesServices::Lookup lookup;
    };
    // The setting is where a changed path is written; the look-up is what shows the path in force.
    // Reading goes through the look-up because it also knows the default.
    const Row rows[] = {
        {tr("Skin Directory:"), tr("Select Default Skin Directory"), &BcAppSettings::skinFolder, services.skinDirectory},
        {tr("Skin Components Directory:"), tr("Select Default Skin Components Directory"),
         &BcAppSettings::skinComponentsFolder, services.skinComponentsDirectory},
        {tr("HTML Template Directory:"), tr("Select Default Template Directory"), &BcAppSettings::htmlTemplateFolder,
         services.htmlTemplateDirectory},
        {tr("Output Template Directory:"), tr("Select Default Output Template Directory"),
         &BcAppSettings::outputTemplateFolder, services.outputTemplateDirectory},
        {tr("Turntable Directory:"), tr("Select Default Turntable Script Directory"), &BcAppSettings::turntableFolder,
         services.turntableDirectory},
    };
    int row = 0;
    for (const Row &entry : rows) {
        auto *edit = new BcFileLineEdit;
        edit->directoryMode = true;
        edit->dialogCaption = entry.title;
        edit->openButton->setText(tr("Choose..."));
        grid->addWidget(new QLabel(entry.label), row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(edit->openButton, row, 2);
        m_folderFields.append({entry.setting, edit, entry.lookup});
        ++row;
    }
    return m_directoriesGroup;
}

QGroupBox *DialogObjectSettings::createOutputGroup()
{
    auto *grid = new QGridLayout(m_outputGroup);
    m_outputFolder = new QLineEdit;
    m_outputSuffix = new QLineEdit;
    grid->addWidget(new QLabel(tr("Default Folder:")), 0, 0);
    grid->addWidget(m_outputFolder, 0, 1);
    grid->addWidget(new QLabel(tr("File Suffix:")), 1, 0);
    grid->addWidget(m_outputSuffix, 1, 1);
    return m_outputGroup;
}

QGroupBox *DialogObjectSettings::createImagesGroup()
{
    QGridLayout *grid = topGrid(m_imagesGroup);
    grid->setColumnStretch(2, 1);
    m_filter = new QComboBox;
    m_filter->setObjectName(QStringLiteral("filter"));
    // Filter numbers count from 1 in the order of filterNames: Box is 1, Lanczos3 is 14 in row 13,
    // Blackman/sinc is 16. Inserting a name in the middle would shift the meaning of stored
    // numbers.
    int number = 0;
    for (const char *name : filterNames)
        m_filter->addItem(tr(name), ++number);
    grid->addWidget(new QLabel(tr("Interpolation Filter:")), 0, 0);
    grid->addWidget(m_filter, 0, 1);

    m_rememberProperties = new QCheckBox(tr("Remember open properties panels"));
    grid->addWidget(new QLabel(tr("Skin Editor:")), 1, 0);
    grid->addWidget(m_rememberProperties, 1, 1);
    m_boolFields.append({&BcAppSettings::rememberSkinPropertiesOpen, m_rememberProperties});

    m_previewTable = new QTableWidget(0, 2);
    m_previewTable->setObjectName(QStringLiteral("previewSizes"));
    m_previewTable->setHorizontalHeaderLabels({tr("Description"), tr("Size")});
    m_previewTable->setColumnWidth(0, 150);
    m_previewTable->horizontalHeader()->setStretchLastSection(true);
    m_previewTable->verticalHeader()->hide();
    connect(m_previewTable, &QTableWidget::cellDoubleClicked, this, &DialogObjectSettings::editPreviewSize);
    connect(m_previewTable, &QTableWidget::itemSelectionChanged, this,
            &DialogObjectSettings::previewSizesSelectionChanged);

    auto *add = new QPushButton;
    add->setObjectName(QStringLiteral("addPreviewSize"));
    add->setIcon(QIcon(QStringLiteral(":/images/actions/add.png")));
    add->setToolTip(tr("Add Preview Size"));
    m_deletePreviewSize = new QPushButton;
    m_deletePreviewSize->setObjectName(QStringLiteral("deletePreviewSize"));
    m_deletePreviewSize->setIcon(QIcon(QStringLiteral(":/images/actions/remove.png")));
    m_deletePreviewSize->setToolTip(tr("Delete Preview Size(s)"));
    m_deletePreviewSize->setEnabled(false);
    connect(add, &QPushButton::pressed, this, &DialogObjectSettings::addPreviewSize);
    connect(m_deletePreviewSize, &QPushButton::pressed, this, &DialogObjectSettings::deletePreviewSizes);

    auto *sizesLabel = new QLabel(tr("Live Preview Sizes:"));
    grid->addWidget(sizesLabel, 2, 0, Qt::AlignTop);
    grid->addWidget(m_previewTable, 2, 1);
    grid->addLayout(rowOf({add, m_deletePreviewSize}), 2, 2, Qt::AlignTop);
    return m_imagesGroup;
}

QGroupBox *DialogObjectSettings::createWebServerGroup()
{
    QGridLayout *grid = topGrid(m_webServerGroup);
    grid->setColumnStretch(2, 1);
    // 0 is the minimum and shows as "Auto"; 65535 is the highest port number TCP allows.
    auto portSpin = [] {
        auto *spin = new QSpinBox;
        spin->setRange(0, 65535);
        spin->setSingleStep(100);
        spin->setSpecialValueText(tr("Auto"));
        return spin;
    };
    m_webEnabled = new QCheckBox(tr("Use integrated web server"));
    m_webLocalOnly = new QCheckBox(tr("Only local host"));
    m_webLocalOnly->setToolTip(tr("If selected, the web server listens only on the local host address."));
    m_webStartOnLoad = new QCheckBox(tr("Open server on startup"));
    m_webPort = portSpin();
    m_webSsl = new QCheckBox(tr("Enabled"));
    m_webSslPort = portSpin();
    m_webSslPort->setEnabled(false);
    // The port follows the SSL box, and starts disabled because the box starts unchecked.
    connect(m_webSsl, &QCheckBox::toggled, m_webSslPort, &QWidget::setEnabled);

    const std::pair<QString, QLayout *> rows[] = {
        {tr("Open HTML Output:"), rowOf({m_webEnabled})},
        {tr("Network Access:"), rowOf({m_webLocalOnly})},
        {tr("Application Launch:"), rowOf({m_webStartOnLoad})},
        {tr("Port:"), rowOf({m_webPort})},
        {tr("HTTPS Server:"), rowOf({m_webSsl})},
        {tr("SSL Port:"), rowOf({m_webSslPort})},
    };
    int row = 0;
    for (const auto &[label, content] : rows) {
        grid->addWidget(new QLabel(label), row, 0);
        // row advances here, after both cells are placed. After the six rows it is 6, the line
        // where the note below spans three columns.
        grid->addLayout(content, row++, 1);
    }
    auto *restarts = new QLabel(tr("A running server moves to a changed address or port when you press OK."));
    restarts->setWordWrap(true);
    restarts->setEnabled(false);
    grid->addWidget(restarts, row, 0, 1, 3);
    m_boolFields.append({&BcAppSettings::webServerEnabled, m_webEnabled});
    m_boolFields.append({&BcAppSettings::webServerStartOnLoad, m_webStartOnLoad});
    m_boolFields.append({&BcAppSettings::webServerLocalOnly, m_webLocalOnly});
    m_boolFields.append({&BcAppSettings::webServerSsl, m_webSsl});
    m_intFields.append({&BcAppSettings::webServerPort, m_webPort});
    m_intFields.append({&BcAppSettings::webServerSslPort, m_webSslPort});
    return m_webServerGroup;
}

void DialogObjectSettings::readValues()
{
    using namespace BcAppSettings;
    // findData gives -1 for a code with no row, such as a language whose file is gone; max turns
    // that into row 0, the system default.
    const int language = m_language->findData(BcAppSettings::language.value());
    m_language->setCurrentIndex(std::max(language, 0));

    // System wins over dark when both flags are set, and light is what remains when neither is.
    const bool dark = darkTheme.value();
    const bool system = systemTheme.value();
    (system ? m_system : dark ? m_dark : m_light)->setChecked(true);

    for (const BoolField &field : std::as_const(m_boolFields))
        field.box->setChecked(field.setting->value());
    for (const IntField &field : std::as_const(m_intFields))
        field.spin->setValue(field.setting->value());

    // isStored tells a chosen folder from the default: without a stored one the owning layer's
    // look-up answers, or an empty path when none is installed.
    const QString backupFolder = autoBackupFolder.isStored()
        ? autoBackupFolder.value()
        : BcPreferencesServices::call(BcPreferencesServices::current().autoBackupDirectory);
    m_backupFolder->setFileName(QDir::fromNativeSeparators(backupFolder));

    // Searched by number, not by row: a stored 14 selects row 13. An unknown number falls back to
    // row 0, Box.
    const int filter = m_filter->findData(resamplingFilter.value());
    m_filter->setCurrentIndex(std::max(filter, 0));

    m_outputSuffix->setText(outputSuffix.value());
    m_outputFolder->setText(outputFolder.value());

    // The look-ups read the folder keys themselves; a default folder shows as it is.
    for (const FolderField &field : std::as_const(m_folderFields))
        field.edit->setText(QDir::toNativeSeparators(BcPreferencesServices::call(field.lookup)));

    // A working copy: the editor and the delete button change this list, and writeValues stores
    // it.
    m_previewSizes = readPreviewSizes();
    m_previewTable->setRowCount(int(m_previewSizes.size()));
    for (int row = 0; row < m_previewSizes.size(); ++row)
        fillPreviewSizeRow(row);
}

void DialogObjectSettings::showRestartBox(const QString &text)
{
    QMessageBox box(QMessageBox::Information, QStringLiteral("Turnscope"), text, QMessageBox::Ok, this);
    BcDialogRunner::current()->run(&box);
}

void DialogObjectSettings::writeValues()
{
    using namespace BcAppSettings;
    const QString chosenLanguage = m_language->currentData().toString();
    if (chosenLanguage != language.value()) {
        language.setValue(chosenLanguage);
        showRestartBox(tr("You need to restart the application to enable the selected language."));
    }

    const bool dark = m_dark->isChecked();
    const bool system = m_system->isChecked();
    // The theme is two flags but one choice, so both are written together and the message appears
    // once, even when dark becomes system and both flags flip.
    if (dark != darkTheme.value() || system != systemTheme.value()) {
        darkTheme.setValue(dark);
        systemTheme.setValue(system);
        showRestartBox(tr("You need to restart the application to enable the selected theme."));
    }

    // Has to stand before the two loops, which overwrite the stored values it compares with. It
    // covers the local-only switch, the SSL switch and both ports, which bear on where a running
    // server listens; the other two web server boxes do not count.
    m_webServerChanged = m_webLocalOnly->isChecked() != webServerLocalOnly.value()
        || m_webPort->value() != webServerPort.value() || m_webSsl->isChecked() != webServerSsl.value()
        || m_webSslPort->value() != webServerSslPort.value();
    for (const BoolField &field : std::as_const(m_boolFields))
        field.setting->setValue(field.box->isChecked());
    for (const IntField &field : std::as_const(m_intFields))
        field.setting->setValue(field.spin->value());

    // Stored with "/" like every other folder of the program, so every reader takes it as is.
    autoBackupFolder.setValue(m_backupFolder->filePath);

    const int filter = m_filter->currentData().toInt();
    // Numbers start at 1, so 0 can only mean that no row is selected; the stored filter is then
    // kept.
    if (filter > 0)
        resamplingFilter.setValue(filter);

    outputSuffix.setValue(m_outputSuffix->text());
    outputFolder.setValue(m_outputFolder->text());

    // A folder the user left as shown stays implicit, so a default keeps following the
    // program's rule; an emptied one falls back to that default.
    for (const FolderField &field : std::as_const(m_folderFields)) {
        // Back to "/" before comparing, because the look-ups use it: on Windows "C:\Skins" becomes
        // "C:/Skins" and equals the unchanged folder. Without this, a default shown with
        // backslashes would count as edited and be stored.
        const QString text = QDir::fromNativeSeparators(field.edit->text());
        if (text != BcPreferencesServices::call(field.lookup))
            field.setting->setValue(text);
    }

    writePreviewSizes(m_previewSizes);
}

void DialogObjectSettings::saveAndClose()
{
    // Written before accept(), so whoever waits for the dialog's result already finds the new
    // settings.
    writeValues();
    accept();
}

// Takes effect at once, not with OK, so Cancel does not undo it.
void DialogObjectSettings::resetWarnings()
{
    BcAppSettings::resetIgnoredMessages();
}

// Ticking the beta box with Shift held opens an editor for the feed address; unticking it or a
// plain click does nothing more here.
void DialogObjectSettings::slotCheckUpdatesBeta(bool v)
{
    if (!v || !(keyboardModifiers() & Qt::ShiftModifier))
        return;
    QInputDialog input(this);
    input.setWindowTitle(QStringLiteral("Change AppCast Feed"));
    input.setLabelText(QStringLiteral("URL:"));
    input.setTextEchoMode(QLineEdit::Normal);
    input.setTextValue(BcAppSettings::updateFeed.value());
    if (BcDialogRunner::current()->run(&input) != QDialog::Accepted)
        return;
    const QString text = input.textValue().trimmed();
    // An empty entry removes the setting instead of storing an empty address. The feed changes at
    // once, whatever button closes the settings dialog later.
    if (text.isEmpty()) {
        BcAppSettings::updateFeed.remove();
    } else if (isAcceptedFeed(text)) {
        BcAppSettings::updateFeed.setValue(text);
    } else {
        showWarningMessage(this, tr("The update feed must be an https address."), tr("Warning"));
    }
}

// Mirrors one list entry into the table; table row and list index must match.
void DialogObjectSettings::fillPreviewSizeRow(int row)
{
    const PreviewSize &size = m_previewSizes.at(row);
    auto *description = new QTableWidgetItem(size.description);
    auto *text = new QTableWidgetItem(size.sizeText());
    // The flags leave out editing, so the user changes cells only through the editor, and a double
    // click is free to open it.
    for (QTableWidgetItem *item : {description, text})
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    m_previewTable->setItem(row, 0, description);
    m_previewTable->setItem(row, 1, text);
}

// Edits the entry at row, or appends a new one when row is outside the list, as addPreviewSize
// asks with -1. The table column does not matter.
void DialogObjectSettings::editPreviewSize(int row, int)
{
    QDialog editor(this);
    editor.setWindowTitle(tr("Edit Size"));
    auto *layout = new QVBoxLayout(&editor);
    auto *grid = new QGridLayout;
    layout->addLayout(grid);
    auto *description = new QLineEdit;
    auto *width = new QSpinBox;
    auto *height = new QSpinBox;
    // The range has to be set before setValue: a spin box starts with 0 to 99 and would cut 1920
    // down to 99. A new size starts at 1 by 1.
    for (QSpinBox *spin : {width, height})
        spin->setRange(1, 10000);
    grid->addWidget(new QLabel(tr("Description:")), 0, 0);
    grid->addWidget(description, 0, 1);
    int gridRow = 1;
    for (const auto &[label, spin] : {std::pair{tr("Width:"), width}, std::pair{tr("Height:"), height}}) {
        grid->addWidget(new QLabel(label), gridRow, 0);
        auto *right = new QHBoxLayout;
        right->addStretch();
        right->addWidget(spin);
        grid->addLayout(right, gridRow++, 1);
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, &editor, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &editor, &QDialog::reject);
    layout->addWidget(buttons);

    const bool existing = row >= 0 && row < m_previewSizes.size();
    if (existing) {
        description->setText(m_previewSizes.at(row).description);
        width->setValue(m_previewSizes.at(row).width);
        height->setValue(m_previewSizes.at(row).height);
    }
    if (BcDialogRunner::current()->run(&editor) != QDialog::Accepted)
        return;
    const PreviewSize edited{description->text(), width->value(), height->value()};
    if (existing) {
        m_previewSizes[row] = edited;
    } else {
        m_previewSizes.append(edited);
        // row now names the appended entry, index 3 when the list grew to 4, and the table must
        // grow before that row can take items.
        row = int(m_previewSizes.size()) - 1;
        m_previewTable->setRowCount(int(m_previewSizes.size()));
    }
    fillPreviewSizeRow(row);
}

void DialogObjectSettings::addPreviewSize()
{
    editPreviewSize(-1, -1);
}

void DialogObjectSettings::deletePreviewSizes()
{
    QMessageBox question(QMessageBox::Warning, tr("Warning"),
                         tr("Do you really want to delete the selected preview size(s)?"),
                         QMessageBox::Ok | QMessageBox::Cancel, this);
    if (BcDialogRunner::current()->run(&question) != QMessageBox::Ok)
        return;
    // A set, because several selected ranges can name the same row, which must be removed once.
    QSet<int> rows;
    for (const QTableWidgetSelectionRange &range : m_previewTable->selectedRanges()) {
        for (int row = range.topRow(); row <= range.bottomRow(); ++row)
            rows.insert(row);
    }
    QList<int> ordered(rows.cbegin(), rows.cend());
    // From the highest row down, so a removal does not shift the rows still to go. With rows 1 and
    // 3 selected, removing 1 first would move entry 3 to index 2, and the second removal would hit
    // old entry 4.
    std::sort(ordered.begin(), ordered.end(), std::greater<int>());
    for (int row : std::as_const(ordered)) {
        if (row < m_previewSizes.size())
            m_previewSizes.removeAt(row);
    }
    // Rebuilt as a whole from the list, which brings row and index back in step wherever entries
    // were removed.
    m_previewTable->clearContents();
    m_previewTable->setRowCount(int(m_previewSizes.size()));
    for (int row = 0; row < m_previewSizes.size(); ++row)
        fillPreviewSizeRow(row);
}

void DialogObjectSettings::previewSizesSelectionChanged()
{
    m_deletePreviewSize->setEnabled(!m_previewTable->selectedItems().isEmpty());
}
