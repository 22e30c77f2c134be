/*
 * Shows the settings of one HTML output in collapsible sections and turns what the user changes
 * into new versions of that output. The constructor builds the sections, whose widgets are bound
 * to getters and setters through m_bindings, and then connects their edits to outputEdited.
 * updateOutput fills the widgets from m_output, with updating set so that the signals this raises
 * are not taken for edits. In the other direction, outputEdited and the two tables supply a
 * modified copy, and modifyOutput makes it current and passes the old and the new output to the
 * controller.
 */
#include "panels/outputpropertieswidget.h"

#include "common/bccollapseheader.h"
#include "common/bccolorbutton.h"
#include "common/bcfilelabeledit.h"
#include "config/bcenumerationtables.h"
#include "config/tscconfigobject.h"
#include "config/tscconfigobjectoutput.h"
#include "export/htmltemplateform.h"
#include "panels/levelsedittabel.h"
#include "panels/menulinksedittable.h"
#include "project/assetsedittable.h"
#include "project/bcobjectrecords.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QIcon>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>

#include <algorithm>
#include <cmath>

namespace {

// Kept without an extension, since refillFileNamePatterns adds the one of the current format: with
// format 1 the first entry is offered as tiles/c%c_l%r_%y_%x.jpg.
constexpr const char *kFileNamePatterns[] = {"tiles/c%c_l%r_%y_%x", "tiles/cf_%C/l%L/%00Y_%00X",
                                             "tiles/cf_%c/l_%l/c_%x/tile_%y"};

// The numbers must stay in step with the button ids in buildImageSection: 0 is PNG, 1 is JPEG. Any
// other number gives webp, so a further format would need a branch of its own here.
QString imageExtension(int imageFormat)
{
    return imageFormat == 0 ? QStringLiteral("png") : imageFormat == 1 ? QStringLiteral("jpg") : QStringLiteral("webp");
}

} // namespace

// addSection appends to mainLayout, so the order of the calls is the order on screen.
// multiResToggled touches m_multiResGroup, which buildImageSection does not create, so it has to
// wait until all sections exist. Edits are connected last, after the initial state is set.
OutputPropertiesWidget::OutputPropertiesWidget(const BcObjectProjectControllerSPtr &controller, QWidget *parent)
    : PropsPanel(controller, parent)
{
    setObjectName(QStringLiteral("outputPropertiesWidget"));
    buildAutoPlaySection();
    buildHotspotsSection();
    buildHtmlSection();
    buildControlSection();
    buildImageSection();
    buildAdvancedSection();
    mainLayout->addStretch();
    multiResToggled();
    slotImageWidthAutoChanged();
    m_bindings.connectEdits(this, [this] { outputEdited(); });
}

OutputPropertiesWidget::~OutputPropertiesWidget() = default;

void OutputPropertiesWidget::addSection(const QString &title, QWidget *body)
{
    auto *header = new BcCollapseHeader(title, body, this);
    mainLayout->addWidget(header);
    mainLayout->addWidget(body);
    header->setVisible(true);
    addCollapseHeader(header, false);
}

// The caller lays out the button itself, next to the field, which is why it is moved to the shared
// parent. The base folder set here is a starting value; basePathChanged renews it later.
BcFileLabelEdit *OutputPropertiesWidget::fileField(const QString &caption, bool directory, QWidget *parent)
{
    auto *field = new BcFileLabelEdit(QString(), parent);
    field->dialogCaption = caption;
    field->directoryMode = directory;
    field->openExisting = directory;
    field->openButton->setIcon(QIcon(QStringLiteral(":/images/fileopen.png")));
    field->openButton->setText(QString());
    field->openButton->setParent(parent);
    if (const BcObjectProjectSPtr p = project())
        field->baseFolder = p->baseFolder(true);
    return field;
}

TscConfigObjectOutputItem *OutputPropertiesWidget::currentOutput() const
{
    return m_output;
}

TscConfigObjectOutputHtmlCss *OutputPropertiesWidget::htmlOutput() const
{
    return qobject_cast<TscConfigObjectOutputHtmlCss *>(m_output.data());
}

// The two tables hold the output on their own, so m_output must not change without them. The bound
// widgets are not refreshed here; that is left to updateOutput.
void OutputPropertiesWidget::setCurrentOutput(TscConfigObjectOutputItem *output)
{
    m_output = output;
    m_levels->setOutputItem(output);
    m_menuLinks->setOutputItem(output);
}

void OutputPropertiesWidget::activeOutputChanged(TscConfigObjectOutputItem *activeOutput)
{
    if (!activeOutput)
        return;
    if (qobject_cast<TscConfigObjectOutputHtmlCss *>(activeOutput) && activeOutput != m_output) {
        setCurrentOutput(activeOutput);
        updateOutput();
    }
    // The output already shown can get new file names without becoming another object, which the
    // test above cannot see. Stored names are brought to forward slashes first, so a stored
    // a\b.html matches a/b.html in the panel. The explicit replace is needed because
    // fromNativeSeparators converts backslashes only on Windows.
    const QString htmlName = activeOutput->html ? activeOutput->html->filename() : QString();
    if (QDir::fromNativeSeparators(htmlName).replace(QLatin1Char('\\'), QLatin1Char('/')) != htmlFileName()
        || QString(activeOutput->filename()).replace(QLatin1Char('\\'), QLatin1Char('/')) != m_outputFile->filePath)
        updateOutput();
}

void OutputPropertiesWidget::updateOutput()
{
    if (!project())
        return;
    TscConfigObjectOutputHtmlCss *output = htmlOutput();
    if (!output)
        return;
    // Setting a widget can raise the same signals as a user's change. Without the flag,
    // outputEdited would run while some widgets show the new output and others still the previous
    // one, and could write that mix to the project.
    updating = true;
    m_levels->setOutputItem(output);
    m_menuLinks->setOutputItem(output);
    refillTemplateList();
    // What the widgets are given here is what they are compared with at the next edit.
    // The template runs after, and the page name stays as stored: the panel shows what the
    // project holds, whichever extensions the template offers.
    m_bindings.show(*output);
    // Comes after show, because the refill keeps whatever text the field holds at this point, and
    // that must be the name from this output.
    refillFileNamePatterns(output->imageFormat());
    // Auto or Manual is derived from the list of level tiles, not read from a flag. An output
    // without level tiles therefore returns to Auto here, even if Manual was chosen a moment
    // before.
    if (output->levelTiles.isEmpty())
        m_levelsAuto->setChecked(true);
    else
        m_levelsManual->setChecked(true);
    // Called directly, since a button that already has the right state emits no signal and the
    // rows and greyed fields would keep the state of the previous output.
    multiResToggled();
    hotspotTextboxAutosizeChanged();
    updating = false;
    htmlUpdateTemplate(false);
    // The format names the stored page's extension, or none the template offers.
    htmlOutputFileChanged();
    m_bindings.show(*output, OutputHtmlTemplateValues);
}

// Changes go into a detached copy and not into the output the panel shows, so that modifyOutput
// has both the old and the new state to pass on. The copy is freed on the early returns and
// released to modifyOutput at the end.
void OutputPropertiesWidget::outputEdited()
{
    if (updating || !project())
        return;
    TscConfigObjectOutputHtmlCss *output = htmlOutput();
    if (!output)
        return;
    std::unique_ptr<TscConfigObjectOutputItem> copyItem(detachedOutputCopy(output));
    auto *copy = qobject_cast<TscConfigObjectOutputHtmlCss *>(copyItem.get());
    if (!copy)
        return;
    const auto edit = m_bindings.collect(*output, *copy);
    if (!edit.made)
        return;
    // A tile name edited together with the format wins. Otherwise
    // tiles/cf_%c/l_%l/c_%x/tile_%y.jpg is split into its path and the base name tile_%y, and
    // after a switch to PNG it ends in tile_%y.png. completeBaseName drops just the last suffix,
    // so a.b.jpg keeps a.b.
    if (edit.changed(OutputImageFormat) && !edit.changed(OutputLevelTileFilename)) {
        // The tiles keep their names; only the extension follows the new format.
        const QFileInfo stored(output->levelTileFilename());
        copy->setLevelTileFilename(stored.path() + QLatin1Char('/') + stored.completeBaseName() + QLatin1Char('.')
                                   + imageExtension(copy->imageFormat()));
    }
    modifyOutput(copyItem.release(), edit.kind, edit.text);
}

// Takes over copy: it is deleted when there is no controller or no current output, and otherwise
// goes to the controller. Callers must not use it afterwards.
void OutputPropertiesWidget::modifyOutput(TscConfigObjectOutputItem *copy, int kind, const QString &text)
{
    const BcObjectProjectControllerSPtr c = controller();
    TscConfigObjectOutputItem *old = m_output;
    if (!c || !old) {
        delete copy;
        return;
    }
    // old is read before this line because setCurrentOutput replaces m_output. With the copy made
    // current first, a call back into activeOutputChanged from the controller's work would find it
    // already adopted.
    setCurrentOutput(copy);
    c->slotModifyOutput(old, copy, kind, text);
}

// outputConfig is ignored: the output being replaced is taken from m_output, which
// setCurrentOutput also gives to the tables.
void OutputPropertiesWidget::slotLevelModifiedOrAdded(TscConfigObjectOutputItem *outputConfig,
                                                      TscConfigObjectOutputItem *modifiedOutputConfig, QString text)
{
    Q_UNUSED(outputConfig);
    modifyOutput(modifiedOutputConfig, OutputLevels, text);
}

void OutputPropertiesWidget::slotMenuLinkModifiedOrAdded(TscConfigObjectOutputItem *outputConfig,
                                                         TscConfigObjectOutputItem *modifiedOutputConfig, QString text)
{
    Q_UNUSED(outputConfig);
    modifyOutput(modifiedOutputConfig, OutputMenuLinks, text);
}

void OutputPropertiesWidget::basePathChanged()
{
    // The former value is put back rather than false, so a call made while another update is
    // running does not end that update's protection.
    const bool was = updating;
    updating = true;
    const BcObjectProjectSPtr p = project();
    const QString base = p ? p->baseFolder(true) : QString();
    for (BcFileLabelEdit *field : {m_htmlOutputFile, m_imagePath, m_skinImagePath, m_outputFile})
        field->baseFolder = base;
    updating = was;
}

// Section "Image".

void OutputPropertiesWidget::buildImageSection()
{
    auto *body = new QWidget(this);
    auto *grid = new QGridLayout(body);
    auto label = [body](const QString &text) { return new QLabel(text, body); };

    m_imageWidth = new QSpinBox(body);
    m_imageWidth->setObjectName(QStringLiteral("imageWidth"));
    m_imageWidth->setRange(1, 100000);
    m_imageWidth->setSingleStep(10);
    m_imageWidth->setSuffix(QStringLiteral("px"));
    m_imageWidthAuto = new QCheckBox(tr("auto"), body);
    m_imageWidthAuto->setObjectName(QStringLiteral("imageWidthAuto"));
    auto *widthRow = new QHBoxLayout;
    widthRow->addWidget(m_imageWidth);
    widthRow->addSpacing(8);
    widthRow->addWidget(m_imageWidthAuto);
    widthRow->addStretch();
    grid->addWidget(label(tr("Image Width:")), 0, 0);
    grid->addLayout(widthRow, 0, 1);

    m_background = new QCheckBox(body);
    m_background->setObjectName(QStringLiteral("imageBackground"));
    m_backgroundColor = new BcColorButton;
    m_backgroundColor->setObjectName(QStringLiteral("imageBackgroundColor"));
    auto *backgroundRow = new QHBoxLayout;
    backgroundRow->addWidget(label(tr("Visible:")));
    backgroundRow->addWidget(m_background);
    backgroundRow->addWidget(label(tr("Color:")));
    backgroundRow->addWidget(m_backgroundColor);
    backgroundRow->addStretch();
    grid->addWidget(label(tr("Background:")), 1, 0);
    grid->addLayout(backgroundRow, 1, 1);

    m_imageScaling = new QComboBox(body);
    m_imageScaling->setObjectName(QStringLiteral("imageScaling"));
    for (int id : {1, 2, 3, 4, 0})
        m_imageScaling->addItem(EnumTable::ImageScalingType.name(id), id);
    auto *scalingRow = new QHBoxLayout;
    scalingRow->addWidget(m_imageScaling);
    scalingRow->addStretch();
    grid->addWidget(label(tr("Image Scaling:")), 2, 0);
    grid->addLayout(scalingRow, 2, 1);

    m_formatGroup = new QButtonGroup(body);
    m_jpeg = new QRadioButton(tr("JPEG"), body);
    m_png = new QRadioButton(tr("PNG"), body);
    m_webp = new QRadioButton(tr("WebP"), body);
    m_jpeg->setObjectName(QStringLiteral("formatJpeg"));
    m_png->setObjectName(QStringLiteral("formatPng"));
    m_webp->setObjectName(QStringLiteral("formatWebp"));
    m_formatGroup->addButton(m_jpeg, 1);
    m_formatGroup->addButton(m_png, 0);
    m_formatGroup->addButton(m_webp, 2);
    auto *formatRow = new QHBoxLayout;
    formatRow->addWidget(m_jpeg);
    formatRow->addWidget(m_png);
    formatRow->addWidget(m_webp);
    formatRow->addStretch();
    grid->addWidget(label(tr("Format:")), 3, 0);
    grid->addLayout(formatRow, 3, 1);

    auto *qualityLabel = label(tr("Quality:"));
    m_quality = new QSpinBox(body);
    m_quality->setObjectName(QStringLiteral("quality"));
    m_quality->setRange(1, 100);
    m_qualitySlider = new QSlider(Qt::Horizontal, body);
    m_qualitySlider->setObjectName(QStringLiteral("qualitySlider"));
    m_qualitySlider->setRange(m_quality->minimum(), m_quality->maximum());
    auto *low = label(tr("Low"));
    auto *high = label(tr("High"));
    auto *qualityRow = new QHBoxLayout;
    qualityRow->addWidget(m_quality);
    qualityRow->addSpacing(8);
    qualityRow->addWidget(low);
    qualityRow->addWidget(m_qualitySlider);
    qualityRow->addWidget(high);
    grid->addWidget(qualityLabel, 4, 0);
    grid->addLayout(qualityRow, 4, 1);
    m_qualityWidgets = {qualityLabel, m_quality, m_qualitySlider, low, high};

    m_preload = new QCheckBox(tr("preload all images"), body);
    m_preload->setObjectName(QStringLiteral("preload"));
    grid->addWidget(label(tr("Preload:")), 5, 0);
    grid->addWidget(m_preload, 5, 1);

    m_multiRes = new QRadioButton(tr("Multi Res"), body);
    m_multiRes->setObjectName(QStringLiteral("multiRes"));
    m_singleRes = new QRadioButton(tr("Single Res"), body);
    m_singleRes->setObjectName(QStringLiteral("singleRes"));
    // Set before the toggled signal is connected further down, because multiResToggled would
    // otherwise run while the levels table does not exist yet.
    m_multiRes->setChecked(true);
    auto *resolutionRow = new QHBoxLayout;
    resolutionRow->addWidget(m_multiRes);
    resolutionRow->addWidget(m_singleRes);
    resolutionRow->addStretch();
    grid->addLayout(resolutionRow, 6, 1);
    grid->setRowMinimumHeight(6, 25);

    auto *imagePathLabel = label(tr("Image Output Path:"));
    m_imagePath = fileField(tr("Image Output Path"), true, body);
    m_imagePath->setObjectName(QStringLiteral("imagePath"));
    auto *imagePathRow = new QHBoxLayout;
    imagePathRow->addWidget(m_imagePath, 1);
    imagePathRow->addWidget(m_imagePath->openButton);
    grid->addWidget(imagePathLabel, 7, 0);
    grid->addLayout(imagePathRow, 7, 1);
    m_imagePathRow = {imagePathLabel, m_imagePath, m_imagePath->openButton};

    auto *tileSizeLabel = label(tr("Level Tile Size:"));
    m_levelTileSize = new QSpinBox(body);
    m_levelTileSize->setObjectName(QStringLiteral("levelTileSize"));
    m_levelTileSize->setRange(32, 9999);
    m_levelTileSize->setSuffix(QStringLiteral("px"));
    auto *tileSizeRow = new QHBoxLayout;
    tileSizeRow->addWidget(m_levelTileSize);
    tileSizeRow->addStretch();
    grid->addWidget(tileSizeLabel, 8, 0);
    grid->addLayout(tileSizeRow, 8, 1);

    auto *fileNameLabel = label(tr("Filename:"));
    m_levelTileFilename = new QComboBox(body);
    m_levelTileFilename->setObjectName(QStringLiteral("levelTileFilename"));
    m_levelTileFilename->setEditable(true);
    // Long patterns scroll in the field instead of widening the panel.
    m_levelTileFilename->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_levelTileFilename->setMinimumContentsLength(12);
    refillFileNamePatterns(1);
    grid->addWidget(fileNameLabel, 9, 0);
    grid->addWidget(m_levelTileFilename, 9, 1);

    auto *levelsLabel = label(tr("Levels:"));
    m_levelsAuto = new QRadioButton(tr("Auto"), body);
    m_levelsAuto->setObjectName(QStringLiteral("levelsAuto"));
    m_levelsManual = new QRadioButton(tr("Manual"), body);
    m_levelsManual->setObjectName(QStringLiteral("levelsManual"));
    // This group keeps Auto and Manual apart from Multi Res and Single Res. Qt makes ungrouped
    // radio buttons under one parent exclude each other, and all four sit on body, so without it
    // choosing Manual would uncheck Multi Res.
    auto *levelsGroup = new QButtonGroup(body);
    levelsGroup->addButton(m_levelsAuto);
    levelsGroup->addButton(m_levelsManual);
    m_levelsAuto->setChecked(true);
    auto *levelsRow = new QHBoxLayout;
    levelsRow->addWidget(m_levelsAuto);
    levelsRow->addWidget(m_levelsManual);
    levelsRow->addStretch();
    grid->addWidget(levelsLabel, 10, 0);
    grid->addLayout(levelsRow, 10, 1);

    m_levels = new LevelsEditTabel(project(), body);
    m_levels->setObjectName(QStringLiteral("levels"));
    grid->addWidget(m_levels, 11, 1);
    // m_levels is left out, as its visibility depends on Manual as well as on Multi Res.
    m_multiResRows = {tileSizeLabel, m_levelTileSize, fileNameLabel, m_levelTileFilename,
                      levelsLabel,   m_levelsAuto,    m_levelsManual};
    addSection(tr("Image"), body);

    connect(m_imageWidthAuto, &QCheckBox::stateChanged, this, &OutputPropertiesWidget::slotImageWidthAutoChanged);
    // idClicked reports clicks of the user, not setChecked from code; that is why multiResToggled
    // ends with a call to imageFormatChanged.
    connect(m_formatGroup, &QButtonGroup::idClicked, this, &OutputPropertiesWidget::imageFormatChanged);
    connect(m_qualitySlider, &QSlider::valueChanged, m_quality, &QSpinBox::setValue);
    connect(m_quality, &QSpinBox::valueChanged, m_qualitySlider, &QSlider::setValue);
    connect(m_multiRes, &QRadioButton::toggled, this, &OutputPropertiesWidget::multiResToggled);
    connect(m_levelsAuto, &QRadioButton::toggled, this, &OutputPropertiesWidget::autoLevelsToggled);
    connect(m_levels, &LevelsEditTabel::signalAddOrModifyLevel, this,
            &OutputPropertiesWidget::slotLevelModifiedOrAdded);

    using Item = TscConfigObjectOutputItem;
    using Player = TscConfigObjectOutputPlayer;
    BcFieldBindings<TscConfigObjectOutputHtmlCss> &b = m_bindings;
    b.bind(m_quality, &Item::quality, &Item::setQuality, kEditText, OutputQuality);
    b.bind(m_imageWidth, &Player::tileWidth, &Player::setTileWidth, kEditText, OutputTileWidth);
    b.bind(m_imageWidthAuto, &Player::tileWidthAuto, &Player::setTileWidthAuto, kEditText, OutputTileWidthAuto);
    // A format the panel does not offer checks no button and stays as stored.
    b.bind(m_formatGroup, &Player::imageFormat, &Player::setImageFormat, kEditText, OutputImageFormat);
    b.bind(m_imagePath, &Player::imagePath, &Player::setImagePath, kEditText, OutputImagePath)
        .storing([](const QVariant &path) { return QDir::toNativeSeparators(path.toString()); });
    b.bind(m_preload, &Player::preloadImages, &Player::setPreloadImages, kEditText, OutputPreloadImages);
    // Two radio buttons make up one value, so the read, write and connect steps are given by hand.
    // Single resolution is set by checking m_singleRes, because Qt does not let setChecked(false)
    // clear the checked button of an exclusive set. Listening to m_multiRes is enough, as it
    // toggles in both directions.
    b.bind(BcBoundWidget(
               m_multiRes, [this] { return QVariant(m_multiRes->isChecked() ? 1 : 0); },
               [this](const QVariant &enabled) { (enabled.toInt() != 0 ? m_multiRes : m_singleRes)->setChecked(true); },
               [this](QObject *receiver, const std::function<void()> &edited) {
                   return connect(m_multiRes, &QRadioButton::toggled, receiver, [edited] { edited(); });
               }),
           accessorPair<TscConfigObjectOutputHtmlCss>(&Item::levelTileEnabled, &Item::setLevelTileEnabled), kEditText,
           OutputLevelTileEnabled);
    b.bind(m_levelTileSize, &Item::levelTileSize, &Item::setLevelTileSize, kEditText, OutputLevelTileSize);
    b.bind(m_levelTileFilename, &Item::levelTileFilename, &Item::setLevelTileFilename, kEditText,
           OutputLevelTileFilename);
    b.bind(m_background, &Player::background, &Player::setBackground, kEditText, OutputBackground);
    b.bind(m_backgroundColor, &Player::backgroundColor, &Player::setBackgroundColor, kEditText, OutputBackgroundColor);
    b.bind(m_imageScaling, &Player::imageScaling, &Player::setImageScaling, kEditText, OutputImageScaling);
}

// Replaces the suggestions without changing the name in the field. The text is saved first because
// clear empties it and the first added item would then take its place; the blocked signals keep
// these steps from looking like edits.
void OutputPropertiesWidget::refillFileNamePatterns(int imageFormat)
{
    const QSignalBlocker blocker(m_levelTileFilename);
    const QString text = m_levelTileFilename->currentText();
    m_levelTileFilename->clear();
    for (const char *pattern : kFileNamePatterns)
        m_levelTileFilename->addItem(QLatin1String(pattern) + QLatin1Char('.') + imageExtension(imageFormat));
    m_levelTileFilename->setEditText(text);
}

void OutputPropertiesWidget::slotImageWidthAutoChanged()
{
    m_imageWidth->setEnabled(!m_imageWidthAuto->isChecked());
}

// The quality fields are enabled for JPEG only: with PNG, WebP or a format that checks no button
// they are greyed. The format itself reaches the project through its binding, not from here.
void OutputPropertiesWidget::imageFormatChanged()
{
    for (QWidget *widget : std::as_const(m_qualityWidgets))
        widget->setEnabled(m_jpeg->isChecked());
}

void OutputPropertiesWidget::multiResToggled()
{
    const bool multi = m_multiRes->isChecked();
    for (QWidget *widget : std::as_const(m_multiResRows))
        widget->setVisible(multi);
    m_multiResGroup->setVisible(multi);
    for (QWidget *widget : std::as_const(m_imagePathRow))
        widget->setVisible(!multi);
    m_levels->setVisible(multi && m_levelsManual->isChecked());
    imageFormatChanged();
}

// Runs on both changes of the Auto button. Choosing Manual just shows the table; choosing Auto
// with levels present deletes them, as an empty list is what updateOutput reads as Auto.
void OutputPropertiesWidget::autoLevelsToggled()
{
    const bool autoLevels = m_levelsAuto->isChecked();
    m_levels->setVisible(!autoLevels && m_multiRes->isChecked());
    TscConfigObjectOutputHtmlCss *output = htmlOutput();
    // The updating test keeps updateOutput, which checks this button itself, from being taken for
    // a request to delete the levels.
    if (!autoLevels || updating || !output || output->levelTiles.isEmpty())
        return;
    TscConfigObjectOutputItem *copy = detachedOutputCopy(output);
    if (!copy)
        return;
    copy->removeAllLevelTiles();
    m_levels->setOutputItem(copy);
    modifyOutput(copy, OutputLevels, tr("Delete Multi Res Levels"));
}

