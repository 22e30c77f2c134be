/*
 * Shows the stored capture settings in two groups of widgets and writes changes back to QSettings
 * as the user makes them. buildFields ties widgets to setting keys through a table of read and
 * show functions; readSettings runs through it and keeps the shown values in m_unchanged, and
 * slotPropertyEdited compares against those to store just what differs. Other slots keep dependent
 * widgets visible, enabled or checked to suit the image source, folder mode and check boxes. The
 * constructor has to create the widgets, connect them, build the table and read the settings in
 * that order.
 */
#include "panels/capturepropertieswidget.h"

#include "common/bcappsettings.h"
#include "common/bcfilelineedit.h"
#include "common/bcuisettings.h"
#include "project/bcimagenamepattern.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QUrl>
#include <QVBoxLayout>

namespace {

QDoubleSpinBox *delayBox(QWidget *parent)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setRange(0, 1000);
    box->setDecimals(1);
    box->setSuffix(QStringLiteral(" s"));
    return box;
}

QComboBox *listOf(const QStringList &entries, const char *name, QWidget *parent)
{
    auto *list = new QComboBox(parent);
    list->setObjectName(QLatin1String(name));
    // The position doubles as item data and is what the settings store and updateSettings tests.
    // Reordering the entries of a list, or inserting one before the end, changes the meaning of
    // values already stored.
    for (int i = 0; i < entries.size(); ++i)
        list->addItem(entries.at(i), i);
    return list;
}

QCheckBox *checkBox(const QString &text, const char *name, QWidget *parent)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(QLatin1String(name));
    return box;
}

// A stored list index the list does not have shows as its nearest entry.
void showIndex(QComboBox *list, const QVariant &value)
{
    // In a list of three, a stored 7 shows entry 2 and a stored -1 entry 0. Text that is no number
    // converts to 0 and shows the first entry.
    list->setCurrentIndex(qBound(0, value.toInt(), list->count() - 1));
}

} // namespace

CapturePropertiesWidget::CapturePropertiesWidget(const BcObjectProjectControllerSPtr &controller, QWidget *parent)
    : BcObjectWidget(controller, parent)
{
    auto *layout = new QVBoxLayout(this);

    auto *triggerBox = new QGroupBox(tr("Trigger"), this);
    auto *trigger = new QGridLayout(triggerBox);
    trigger->setColumnStretch(1, 1);
    m_trigger = listOf({tr("USB/PTP"), tr("Turntable"), tr("Manual")}, "trigger", triggerBox);
    m_preDelay = delayBox(triggerBox);
    m_preDelay->setObjectName(QStringLiteral("preTriggerDelay"));
    m_postDelay = delayBox(triggerBox);
    m_postDelay->setObjectName(QStringLiteral("postTriggerDelay"));
    trigger->addWidget(new QLabel(tr("Trigger:"), triggerBox), 0, 0);
    trigger->addWidget(m_trigger, 0, 1);
    trigger->addWidget(new QLabel(tr("Delay before Trigger:"), triggerBox), 1, 0);
    trigger->addWidget(m_preDelay, 1, 1);
    trigger->addWidget(new QLabel(tr("Delay after Trigger:"), triggerBox), 2, 0);
    trigger->addWidget(m_postDelay, 2, 1);
    layout->addWidget(triggerBox);

    auto *sourceBox = new QGroupBox(tr("Image Source"), this);
    auto *source = new QGridLayout(sourceBox);
    source->setColumnStretch(1, 1);
    m_source = listOf({tr("USB/PTP"), tr("Watched Folder"), tr("Manual")}, "imageSource", sourceBox);
    source->addWidget(new QLabel(tr("Image Source:"), sourceBox), 0, 0);
    source->addWidget(m_source, 0, 1);
    m_folderLabel = new QLabel(tr("Watched Folder:"), sourceBox);
    m_folder = new BcFileLineEdit;
    m_folder->setParent(sourceBox);
    m_folder->setObjectName(QStringLiteral("watchedFolder"));
    m_folder->directoryMode = true;
    m_folder->dialogCaption = tr("Watched Folder for input images");
    // The open button is a separate widget that comes with the line edit; it needs the group as
    // its parent so that the grid can give it a column of its own.
    m_folder->openButton->setParent(sourceBox);
    source->addWidget(m_folderLabel, 1, 0);
    source->addWidget(m_folder, 1, 1);
    source->addWidget(m_folder->openButton, 1, 2);
    m_modeLabel = new QLabel(tr("Mode:"), sourceBox);
    m_folderMode = listOf({tr("Link"), tr("Copy"), tr("Move")}, "folderMode", sourceBox);
    source->addWidget(m_modeLabel, 2, 0);
    source->addWidget(m_folderMode, 2, 1);
    m_storageLabel = new QLabel(tr("Storage:"), sourceBox);
    m_shootToRam = checkBox(tr("Shoot to RAM"), "shootToRam", sourceBox);
    source->addWidget(m_storageLabel, 3, 0);
    source->addWidget(m_shootToRam, 3, 1);
    m_downloadLabel = new QLabel(tr("Download:"), sourceBox);
    m_interleaved = checkBox(tr("Interleaved"), "interleaved", sourceBox);
    source->addWidget(m_downloadLabel, 4, 0);
    source->addWidget(m_interleaved, 4, 1);
    m_renameLabel = new QLabel(tr("Rename Image Files:"), sourceBox);
    m_rename = checkBox(QString(), "renameFiles", sourceBox);
    source->addWidget(m_renameLabel, 5, 0);
    source->addWidget(m_rename, 5, 1);
    m_patternLabel = new QLabel(tr("Pattern:"), sourceBox);
    m_pattern = new QLineEdit(defaultPattern(), sourceBox);
    m_pattern->setObjectName(QStringLiteral("pattern"));
    source->addWidget(m_patternLabel, 6, 0);
    source->addWidget(m_pattern, 6, 1);
    // The dash stays visible if there is no project to build a sample from.
    m_summary = new QLabel(QStringLiteral("-"), sourceBox);
    m_summary->setObjectName(QStringLiteral("summary"));
    m_summary->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_summary->setTextFormat(Qt::RichText);
    m_summary->setWordWrap(true);
    source->addWidget(m_summary, 7, 1, 1, 2);
    // Matches the unchecked rename box. If the stored setting is off too, the box does not change
    // state and renameImagesClicked is not called, so the initial state has to be set by hand.
    setPatternEnabled(false);
    layout->addWidget(sourceBox);
    layout->addStretch();

    connect(m_trigger, &QComboBox::currentIndexChanged, this, &CapturePropertiesWidget::slotPropertyEdited);
    connect(m_preDelay, &QDoubleSpinBox::valueChanged, this, &CapturePropertiesWidget::slotPropertyEdited);
    connect(m_postDelay, &QDoubleSpinBox::valueChanged, this, &CapturePropertiesWidget::slotPropertyEdited);
    connect(m_source, &QComboBox::currentIndexChanged, this, &CapturePropertiesWidget::slotPropertyEdited);
    connect(m_source, &QComboBox::currentIndexChanged, this, &CapturePropertiesWidget::updateSettings);
    connect(m_folder, &QLineEdit::editingFinished, this, &CapturePropertiesWidget::slotPropertyEdited);
    // Qt calls slots in the order of connection: folderModeChanged may clear the rename box, and
    // slotPropertyEdited, running second, then stores the mode and the cleared box together.
    connect(m_folderMode, &QComboBox::currentIndexChanged, this, &CapturePropertiesWidget::folderModeChanged);
    connect(m_folderMode, &QComboBox::currentIndexChanged, this, &CapturePropertiesWidget::slotPropertyEdited);
    // stateChanged also fires when code sets the box, so the dependent widgets follow a value
    // being read; clicked fires for the user alone and comes after stateChanged, so a rename box
    // checked by the rule is stored in the same pass.
    connect(m_shootToRam, &QCheckBox::stateChanged, this, &CapturePropertiesWidget::shootToRamClicked);
    connect(m_shootToRam, &QCheckBox::clicked, this, &CapturePropertiesWidget::slotPropertyEdited);
    connect(m_interleaved, &QCheckBox::clicked, this, &CapturePropertiesWidget::slotPropertyEdited);
    connect(m_rename, &QCheckBox::stateChanged, this, &CapturePropertiesWidget::renameImagesClicked);
    connect(m_rename, &QCheckBox::clicked, this, &CapturePropertiesWidget::slotPropertyEdited);
    connect(m_pattern, &QLineEdit::editingFinished, this, &CapturePropertiesWidget::updateSequenceLabel);
    connect(m_pattern, &QLineEdit::editingFinished, this, &CapturePropertiesWidget::slotPropertyEdited);
    connect(m_summary, &QLabel::linkActivated, this, &CapturePropertiesWidget::linkActivated);

    // The table needs the finished widgets, and reading needs the table. The two calls after it
    // are required because a widget whose stored value equals what it already shows sends no
    // change signal, so the rules and the sample would not be brought up to date.
    buildFields();
    readSettings();
    updateSettings();
    updateSequenceLabel();
}

CapturePropertiesWidget::~CapturePropertiesWidget() = default;

QUrl CapturePropertiesWidget::documentationLink()
{
    return BcUiSettings::documentationUrl(QStringLiteral("/doc/turnscope/guide/input/sequence-pattern/"));
}

QString CapturePropertiesWidget::defaultPattern() const
{
    const BcObjectProjectSPtr project = this->project();
    // Empty without a project; the pattern field then starts empty as well.
    return project ? project->defaultImageNamePattern() : QString();
}

void CapturePropertiesWidget::buildFields()
{
    using namespace BcAppSettings;
    // These helpers make a table entry from a setting and its widget. The inner functions capture
    // the widget pointer by value, since they outlive this method inside m_fields.
    auto check = [](const BcAppSetting<bool> &setting, QCheckBox *box) {
        return Field{setting.key(), setting.defaultValue(), [box] { return QVariant(box->isChecked()); },
                     [box](const QVariant &v) { box->setChecked(v.toBool()); }};
    };
    auto index = [](const BcAppSetting<int> &setting, QComboBox *list) {
        return Field{setting.key(), setting.defaultValue(), [list] { return QVariant(list->currentIndex()); },
                     [list](const QVariant &v) { showIndex(list, v); }};
    };
    auto delay = [](const BcAppSetting<double> &setting, QDoubleSpinBox *box) {
        return Field{setting.key(), setting.defaultValue(), [box] { return QVariant(box->value()); },
                     [box](const QVariant &v) { box->setValue(v.toDouble()); }};
    };
    QComboBox *mode = m_folderMode;
    BcFileLineEdit *folder = m_folder;
    QLineEdit *pattern = m_pattern;
    // Order matters: showing the folder mode or the RAM option can change the rename box through
    // their slots, so the rename entry comes after both and applies its stored value over theirs.
    // The folder mode is matched by item data, so an unknown 5 makes findData return -1 and shows
    // the first entry, where showIndex would pick the nearest.
    m_fields = {
        index(captureTriggerMode, m_trigger),
        delay(capturePreTriggerDelay, m_preDelay),
        delay(capturePostTriggerDelay, m_postDelay),
        index(captureDownloadMode, m_source),
        Field{captureWatchedFolder.key(), captureWatchedFolder.defaultValue(), [folder] { return QVariant(folder->text()); },
              [folder](const QVariant &v) { folder->setText(v.toString()); }},
        Field{captureFolderMode.key(), captureFolderMode.defaultValue(), [mode] { return mode->currentData(); },
              [mode](const QVariant &v) { mode->setCurrentIndex(qMax(0, mode->findData(v.toInt()))); }},
        check(captureShootToRam, m_shootToRam),
        check(captureInterleavedDownload, m_interleaved),
        check(captureRenameFiles, m_rename),
        // The project's own pattern is the default, so it is known only here.
        Field{captureRenamePattern.key(), defaultPattern(), [pattern] { return QVariant(pattern->text()); },
              [pattern](const QVariant &v) { pattern->setText(v.toString()); }},
    };
}

void CapturePropertiesWidget::readSettings()
{
    // The rules of the widgets follow what is read; nothing read is taken as an edit.
    m_reading = true;
    const QSettings settings;
    m_unchanged.clear();
    for (const Field &field : std::as_const(m_fields)) {
        field.show(settings.value(field.key, field.defaultValue));
        // The value is taken back from the widget, not from the settings. A stored trigger of 9
        // shows as 2 and is kept as 2, so the correction does not count as an edit, and later
        // comparisons are between values of the widget's own type.
        m_unchanged.append(field.value());
    }
    m_reading = false;
}

void CapturePropertiesWidget::slotPropertyEdited()
{
    if (m_reading)
        return;
    QSettings settings;
    // One slot serves all the widgets, so it checks the whole table. Changing a delay from 0 to
    // 1.5 writes that one key; the other keys keep what is stored, or stay absent so that their
    // defaults apply.
    for (int i = 0; i < m_fields.size(); ++i) {
        const Field &field = m_fields.at(i);
        const QVariant value = field.value();
        if (value == m_unchanged.at(i))
            continue;
        if (field.key == BcAppSettings::captureRenamePattern.key()) {
            // Without a project there is no default to compare the pattern with. It is skipped
            // before m_unchanged is updated, so the difference is looked at again on the next
            // edit.
            if (!project())
                continue;
            // The project's own pattern is not stored, so a capture follows the
            // project's default whatever it becomes.
            if (value.toString() == defaultPattern())
                settings.remove(field.key);
            else
                settings.setValue(field.key, value);
        } else {
            settings.setValue(field.key, value);
        }
        // Moves the reference along, so that the next signal does not write the same value again.
        m_unchanged[i] = value;
    }
}

void CapturePropertiesWidget::setPatternEnabled(bool enabled)
{
    m_patternLabel->setEnabled(enabled);
    m_pattern->setEnabled(enabled);
    m_summary->setEnabled(enabled);
}

void CapturePropertiesWidget::updateSettings()
{
    // 0 is USB/PTP, 1 the watched folder and 2 manual, by the order of the entries given to
    // listOf.
    const int source = m_source->currentData().toInt();
    for (QWidget *w : {static_cast<QWidget *>(m_folderLabel), static_cast<QWidget *>(m_folder),
                       static_cast<QWidget *>(m_folder->openButton), static_cast<QWidget *>(m_modeLabel),
                       static_cast<QWidget *>(m_folderMode)})
        w->setVisible(source == 1);
    if (source == 1) {
        // Called directly because switching the source does not change the mode list, which would
        // otherwise trigger it.
        folderModeChanged(m_folderMode->currentIndex());
    } else {
        m_renameLabel->setEnabled(true);
        m_rename->setEnabled(true);
        setPatternEnabled(m_rename->isChecked());
    }
    // Storage is offered for USB/PTP alone, the download option for USB/PTP and the watched
    // folder; manual shows neither.
    m_storageLabel->setVisible(source == 0);
    m_shootToRam->setVisible(source == 0);
    m_downloadLabel->setVisible(source != 2);
    m_interleaved->setVisible(source != 2);
}

// Mode 0, Link, clears the rename box and locks it; Copy and Move (1 and 2) unlock it but leave
// its state alone. The last line is needed even so, because a box that was already unchecked sends
// no signal to update the pattern widgets.
void CapturePropertiesWidget::folderModeChanged(int mode)
{
    m_renameLabel->setEnabled(mode > 0);
    m_rename->setEnabled(mode > 0);
    if (mode == 0)
        m_rename->setChecked(false);
    setPatternEnabled(m_rename->isChecked());
}

void CapturePropertiesWidget::shootToRamClicked(int state)
{
    const bool on = state == Qt::Checked;
    // Switching the option on forces renaming on and locks the box; switching it off unlocks the
    // box but leaves it checked. setChecked runs renameImagesClicked, which enables the pattern
    // widgets.
    if (on)
        m_rename->setChecked(true);
    m_renameLabel->setEnabled(!on);
    m_rename->setEnabled(!on);
}

void CapturePropertiesWidget::renameImagesClicked(int state)
{
    // Connected to stateChanged, so it follows changes made by the other rules as well as the
    // user's clicks.
    setPatternEnabled(state == Qt::Checked);
}

void CapturePropertiesWidget::updateSequenceLabel()
{
    const BcObjectProjectSPtr project = this->project();
    if (!project)
        return;
    // The sample uses the project's column, row and state counts, so it shows what the pattern
    // gives for this project. It is refreshed when editing of the pattern finishes, not on each
    // keystroke.
    QString html = imageNamePatternSampleTable(m_pattern->text(), project->columnCount(), project->rowCount(),
                                               project->stateCount(), project->configuration());
    html += QStringLiteral("<br/>") + tr("You can also use user data fields like title or author (all lowercase).");
    // The address is percent-encoded and then HTML-escaped, so that characters such as "&" or a
    // quote cannot break the attribute. Both texts go in through a single arg call; with two
    // chained calls, an escape like %20 inside the address could be taken for a place marker.
    html += QStringLiteral("<br/><br/>") + tr("For a detailed description visit the ")
        + QStringLiteral("<a href=\"%1\">%2</a>.")
              .arg(documentationLink().toString(QUrl::FullyEncoded).toHtmlEscaped(), tr("documentation"));
    m_summary->setText(html);
}

void CapturePropertiesWidget::linkActivated(const QString &link)
{
    // The label does not open links on its own unless told to; it just reports them, and this slot
    // passes them to the desktop's handler.
    QDesktopServices::openUrl(QUrl(link));
}
