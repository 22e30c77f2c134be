/*
 * Builds the hotspot editors into the host's grid and keeps them in step with one hotspot. The
 * host calls setHotspot and then updateValues, which fills the editors and lets updateLinkWidgets
 * and videoSourceChanged pick the link editor that fits the link type and video source. User
 * changes run the other way: the editors' signals end in slotPropertyEdited, which drops changes
 * that match the stored value and emits signalPropertyEdited for the rest. The m_updating flag
 * separates the two directions, so that filling the editors is not reported as an edit.
 */
#include "panels/bccommonhspropswidget.h"

#include "common/bccolorbutton.h"
#include "common/bcfilelabeledit.h"
#include "common/bcinfoicon.h"
#include "common/bcmarkdownhtmllineedit.h"
#include "common/bcvideofile.h"
#include "common/bcvideoidedit.h"
#include "common/bcwidgethelpers.h"
#include "config/bcenumerationtables.h"
#include "image/bcimagereaderwriter.h"
#include "panels/outputskins.h"
#include "project/bcobjectelementhotspot.h"
#include "project/bcobjectelementpointhotspot.h"
#include "project/bcobjectelementpolyhotspot.h"
#include "project/bcobjectproject.h"
#include "skin/bcskinimage.h"
#include "skin/skinelementhotspot.h"
#include "skin/skinenumerationtables.h"
#include "skineditor/model/skinmodel2.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSvgRenderer>
#include <QToolButton>

namespace {

using Hs = BcCommonHsPropsWidget;

// Placeholder ids of the hotspot fields.
enum HotspotPlaceholder { HotspotTitle = 14, HotspotUrl = 16, HotspotTarget = 17, HotspotCustomImage = 25,
                   HotspotId = 26, HotspotSkinId = 27 };

// Leaves the row number alone: the editor row beside the label uses the same number, and the
// caller advances it there.
QLabel *addHotspotLabel(QGridLayout *layout, int row, const QString &text, QWidget *host)
{
    auto *label = new QLabel(text, host);
    layout->addWidget(label, row, 0);
    return label;
}

// The box is created without a parent because addLayout makes the grid its owner. Callers pass
// row++ so that the next label starts on a fresh row.
QHBoxLayout *addHotspotEditorRow(QGridLayout *layout, int row)
{
    auto *box = new QHBoxLayout;
    layout->addLayout(box, row, 1);
    return box;
}

// NoInsert keeps typed text out of the drop-down list when the user presses Return, so the current
// text need not match an entry. Code that wants the value has to read the text, not the index.
QComboBox *editableHotspotBox(QWidget *host)
{
    auto *box = new QComboBox(host);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

// Turns a stored video source into the skin-ID hint of its table row. SourceVimeo is stored as 3
// and reads row 3, while SourceYoutube is stored as 4 and reads row 2, so the stored number cannot
// serve as the row. An unknown source gets the general video id.
QString skinIdPlaceholderOfSource(int source)
{
    // The video type table lists file, URL, YouTube, Vimeo; the stored sources number
    // Vimeo before YouTube.
    switch (source) {
    case Hs::SourceFile: return EnumTable::VideoType.value(0);
    case Hs::SourceUrl: return EnumTable::VideoType.value(1);
    case Hs::SourceYoutube: return EnumTable::VideoType.value(2);
    case Hs::SourceVimeo: return EnumTable::VideoType.value(3);
    default: return QStringLiteral("ht_video");
    }
}

// Selects by stored number instead of row. findData gives -1 for a number the box does not list,
// which leaves the box without a selection; its currentData then reads as 0, the unknown type or
// source.
void selectItemData(QComboBox *box, int value)
{
    box->setCurrentIndex(box->findData(value));
}

} // namespace

// Places the editors from row on and leaves row at the first free line. Ten grid rows are used,
// because the video source and the two colour buttons have lines of their own: row 0 on entry
// becomes 10 on return. The signals are connected last, so setting up the boxes here triggers no
// slots.
BcCommonHsPropsWidget::BcCommonHsPropsWidget(const std::shared_ptr<BcObjectProject> &project, QGridLayout *layout,
                                             int &row, QWidget *host)
    : m_project(project)
    , m_layout(layout)
    , m_host(host)
{
    // The source names come from the skin's video type table, which a program that has
    // not read a skin yet may not have filled.
    if (EnumTable::VideoType.isEmpty())
        initSkinEnumerationTables();
    // 1. ID
    addHotspotLabel(layout, row, tr("ID:"), host);
    idEdit = new QLineEdit(host);
    idEdit->setObjectName(QStringLiteral("hotspotId"));
    idEdit->setMaximumWidth(200);
    idEdit->setToolTip(placeholderToolTip(HotspotId));
    QHBoxLayout *box = addHotspotEditorRow(layout, row++);
    box->addWidget(idEdit);
    box->addStretch();

    // 2. Type and video source
    addHotspotLabel(layout, row, tr("Type:"), host);
    typeBox = new QComboBox(host);
    typeBox->setObjectName(QStringLiteral("linkType"));
    for (int type : {LinkUrl, LinkProxy, LinkImage, LinkVideo, LinkInfo, LinkPdf})
        typeBox->addItem(EnumTable::HotspotLinkType.name(type), type);
    infoIcon = new BcInfoIcon(tr("This hotspot type can be used to connect polygon hotspots to the skin."),
                              QStringLiteral("hotspots/polygon/hotspots-poly-skin"), QString(), host);
    sourceLabel = new QLabel(tr("Source:"), host);
    sourceBox = new QComboBox(host);
    sourceBox->setObjectName(QStringLiteral("videoSource"));
    // Names come from the table row, but the item data holds the stored source: the third item
    // shows row 2 of the table and carries SourceYoutube, which is 4. Reading the box by index
    // would therefore confuse YouTube and Vimeo with other sources.
    sourceBox->addItem(EnumTable::VideoType.name(0), int(SourceFile));
    sourceBox->addItem(EnumTable::VideoType.name(1), int(SourceUrl));
    sourceBox->addItem(EnumTable::VideoType.name(2), int(SourceYoutube));
    sourceBox->addItem(EnumTable::VideoType.name(3), int(SourceVimeo));
    box = addHotspotEditorRow(layout, row++);
    box->addWidget(typeBox);
    box->addWidget(infoIcon);
    box->addStretch();
    // The video source on a row of its own keeps the panel within the dock's width.
    layout->addWidget(sourceLabel, row, 0);
    box = addHotspotEditorRow(layout, row++);
    box->addWidget(sourceBox);
    box->addStretch();

    // 3. Skin-ID
    skinIdLabel = addHotspotLabel(layout, row, tr("Skin-ID:"), host);
    skinIdBox = editableHotspotBox(host);
    skinIdBox->setObjectName(QStringLiteral("skinId"));
    skinIdBox->setMinimumWidth(125);
    skinIdBox->setMaximumWidth(250);
    skinIdBox->setToolTip(placeholderToolTip(HotspotSkinId));
    box = addHotspotEditorRow(layout, row++);
    box->addWidget(skinIdBox);
    box->addStretch();

    // 4. Title
    addHotspotLabel(layout, row, tr("Title:"), host);
    titleEdit = new BcMarkdownHtmlLineEdit(tr("Title"), false, QString(), false, host);
    titleEdit->setObjectName(QStringLiteral("title"));
    if (titleEdit->lineEdit)
        titleEdit->lineEdit->setToolTip(placeholderToolTip(HotspotTitle));
    addHotspotEditorRow(layout, row++)->addWidget(titleEdit);

    // 5. Description
    QLabel *descriptionLabel = addHotspotLabel(layout, row, tr("Description:"), host);
    layout->setAlignment(descriptionLabel, Qt::AlignTop);
    descriptionEdit = new BcMarkdownHtmlLineEdit(tr("Description"), false, QString(), true, host);
    descriptionEdit->setObjectName(QStringLiteral("description"));
    addHotspotEditorRow(layout, row++)->addWidget(descriptionEdit);

    // 6. Link
    linkLabel = addHotspotLabel(layout, row, tr("Link Target URL:"), host);
    urlBox = editableHotspotBox(host);
    urlBox->setObjectName(QStringLiteral("url"));
    urlBox->setMinimumWidth(120);
    fileEdit = new BcFileLabelEdit(QString(), host);
    fileEdit->setObjectName(QStringLiteral("linkFile"));
    fileEdit->openExisting = true;
    fileEdit->openButton->setIcon(QIcon(QStringLiteral(":/images/fileopen.png")));
    fileEdit->openButton->setText(QString());
    fileEdit->dialogCaption = tr("Image File");
    fileEdit->fileFilter = tr("Image Files (*.jpg *.jpeg *.png)");
    // The open button gets its own place in the row, beside the file editor. Hiding or showing
    // fileEdit does not reach it there, so the two have to be switched together wherever the link
    // editor changes.
    m_fileOpenButton = fileEdit->openButton;
    videoIdEdit = new BcVideoIdEdit(host);
    videoIdEdit->setObjectName(QStringLiteral("videoId"));
    videoUrlEdit = new QLineEdit(host);
    videoUrlEdit->setObjectName(QStringLiteral("videoUrl"));
    const QString urlTip = placeholderToolTip(HotspotUrl);
    urlBox->setToolTip(urlTip);
    fileEdit->setToolTip(urlTip);
    videoIdEdit->setToolTip(urlTip);
    videoUrlEdit->setToolTip(urlTip);
    box = addHotspotEditorRow(layout, row++);
    box->addWidget(urlBox, 2);
    box->addWidget(fileEdit, 2);
    box->addWidget(m_fileOpenButton);
    box->addWidget(videoIdEdit);
    box->addWidget(videoUrlEdit, 2);
    box->addStretch(1);

    // 7. Target
    targetLabel = addHotspotLabel(layout, row, tr("Target:"), host);
    targetBox = editableHotspotBox(host);
    targetBox->setObjectName(QStringLiteral("target"));
    targetBox->addItems({QStringLiteral("_blank"), QStringLiteral("_parent"), QStringLiteral("_self"),
                         QStringLiteral("_top")});
    targetBox->setToolTip(placeholderToolTip(HotspotTarget));
    box = addHotspotEditorRow(layout, row++);
    box->addWidget(targetBox, 2);

    // 8. Colours
    colorLabel = addHotspotLabel(layout, row, tr("Color:"), host);
    useDefaultColor = new QCheckBox(tr("Use Default"), host);
    useDefaultColor->setObjectName(QStringLiteral("useDefaultColor"));
    // Set before the signals are connected, so defaultColorToggled does not run for it. The colour
    // buttons are disabled by hand further down to match.
    useDefaultColor->setChecked(true);
    backgroundLabel = new QLabel(tr("Background:"), host);
    // Created without a parent; adding it to the row's layout hands it to the host widget.
    backgroundButton = new BcColorButton;
    backgroundButton->setObjectName(QStringLiteral("backgroundColor"));
    borderLabel = new QLabel(tr("Border:"), host);
    borderButton = new BcColorButton;
    borderButton->setObjectName(QStringLiteral("borderColor"));
    box = addHotspotEditorRow(layout, row++);
    box->addWidget(useDefaultColor);
    box->addStretch();
    box = addHotspotEditorRow(layout, row++);
    box->addWidget(backgroundLabel);
    box->addWidget(backgroundButton);
    box->addWidget(borderLabel);
    box->addWidget(borderButton);
    box->addStretch();

    // Editors that depend on the type start hidden; updateLinkWidgets reveals the fitting ones
    // once a type is known.
    sourceLabel->hide();
    sourceBox->hide();
    urlBox->hide();
    fileEdit->hide();
    m_fileOpenButton->hide();
    infoIcon->hide();
    backgroundButton->setEnabled(false);
    borderButton->setEnabled(false);

    connect(idEdit, &QLineEdit::editingFinished, this, &BcCommonHsPropsWidget::slotPropertyEdited);
    // Qt calls slots in the order of their connection. The link editors are switched first and the
    // edit is reported second, so the host reads editors that already fit the new type. The
    // default colour box below relies on the same order.
    connect(typeBox, &QComboBox::currentIndexChanged, this, &BcCommonHsPropsWidget::slotLinkTypeChanged);
    connect(typeBox, &QComboBox::currentIndexChanged, this, &BcCommonHsPropsWidget::slotPropertyEdited);
    connect(sourceBox, &QComboBox::currentIndexChanged, this,
            [this](int index) { videoSourceChanged(index != 0); });
    // Typing and picking from the list arrive through different signals, from the line edit and
    // from the box itself. Both are connected, and senderTexts recognises both as the same field;
    // the link and target boxes work the same way.
    connect(skinIdBox->lineEdit(), &QLineEdit::editingFinished, this, &BcCommonHsPropsWidget::slotPropertyEdited);
    connect(skinIdBox, &QComboBox::currentIndexChanged, this, &BcCommonHsPropsWidget::slotPropertyEdited);
    connect(titleEdit, &BcMarkdownHtmlLineEdit::editingFinished, this, &BcCommonHsPropsWidget::slotPropertyEdited);
    // Reports while the text changes, unlike the title, which reports when editing finishes.
    connect(descriptionEdit, &BcMarkdownHtmlLineEdit::textChanged, this,
            &BcCommonHsPropsWidget::slotPropertyEdited);
    connect(urlBox->lineEdit(), &QLineEdit::editingFinished, this, &BcCommonHsPropsWidget::slotPropertyEdited);
    connect(urlBox, &QComboBox::currentIndexChanged, this, &BcCommonHsPropsWidget::slotPropertyEdited);
    connect(fileEdit, &BcFileLabelEdit::editingFinished, this, &BcCommonHsPropsWidget::slotPropertyEdited);
    connect(fileEdit, &BcFileLabelEdit::fileDropped, this, &BcCommonHsPropsWidget::slotPropertyEdited);
    connect(videoIdEdit, &BcVideoIdEdit::editingFinished, this, &BcCommonHsPropsWidget::slotPropertyEdited);
    connect(videoUrlEdit, &QLineEdit::editingFinished, this, &BcCommonHsPropsWidget::slotPropertyEdited);
    connect(targetBox->lineEdit(), &QLineEdit::editingFinished, this, &BcCommonHsPropsWidget::slotPropertyEdited);
    connect(targetBox, &QComboBox::currentIndexChanged, this, &BcCommonHsPropsWidget::slotPropertyEdited);
    connect(useDefaultColor, &QCheckBox::stateChanged, this, &BcCommonHsPropsWidget::defaultColorToggled);
    connect(useDefaultColor, &QCheckBox::stateChanged, this, &BcCommonHsPropsWidget::slotPropertyEdited);
    connect(backgroundButton, &BcColorButton::signalColorChanged, this, &BcCommonHsPropsWidget::slotPropertyEdited);
    connect(borderButton, &BcColorButton::signalColorChanged, this, &BcCommonHsPropsWidget::slotPropertyEdited);
}

// The video data reader is created without a parent, so it is deleted by hand. It stays null until
// a title is requested, and deleting null does nothing.
BcCommonHsPropsWidget::~BcCommonHsPropsWidget()
{
    delete m_videoData;
}

// Adds two rows, the file and its size, and advances row by 2. Without a project it adds nothing
// and the custom image pointers stay null, as they do for a host that never calls this. Code that
// touches these editors therefore checks them first.
void BcCommonHsPropsWidget::addCustomImageRows(int &row)
{
    if (!m_project.lock())
        return;
    QWidget *host = m_host;
    customImageLabel = addHotspotLabel(m_layout, row, tr("Custom Image:"), host);
    customImageEdit = new BcFileLabelEdit(QString(), host);
    customImageEdit->setObjectName(QStringLiteral("customImage"));
    customImageEdit->openExisting = true;
    customImageEdit->openButton->setIcon(QIcon(QStringLiteral(":/images/fileopen.png")));
    customImageEdit->openButton->setText(QString());
    customImageEdit->dialogCaption = tr("Image File");
    QStringList patterns;
    // Builds the pattern list of the file dialog from the suffixes the skin images support, with
    // svg added. Suffixes png and svg, for example, become "*.png *.svg", separated by a space as
    // Qt's filters expect.
    for (const QString &suffix : skinImageExtensions() + QStringList{QStringLiteral("svg")})
        patterns << QStringLiteral("*.") + suffix;
    customImageEdit->fileFilter = tr("Images (%1)").arg(patterns.join(QLatin1Char(' ')));
    customImageEdit->setToolTip(placeholderToolTip(HotspotCustomImage));
    m_customImageOpenButton = customImageEdit->openButton;
    QHBoxLayout *box = addHotspotEditorRow(m_layout, row++);
    box->addWidget(customImageEdit);
    box->addWidget(m_customImageOpenButton);
    box->addStretch();

    widthLabel = new QLabel(tr("Width:"), host);
    widthBox = new QSpinBox(host);
    widthBox->setObjectName(QStringLiteral("customImageWidth"));
    // The spin box clamps what it is given: an image 12000 pixels wide is entered as 10000.
    widthBox->setRange(0, 10000);
    heightLabel = new QLabel(tr("Height:"), host);
    heightBox = new QSpinBox(host);
    heightBox->setObjectName(QStringLiteral("customImageHeight"));
    heightBox->setRange(0, 10000);
    resetButton = new QToolButton(host);
    resetButton->setObjectName(QStringLiteral("customImageReset"));
    resetButton->setText(tr("Reset"));
    box = addHotspotEditorRow(m_layout, row++);
    box->addWidget(widthLabel);
    box->addWidget(widthBox);
    box->addWidget(heightLabel);
    box->addWidget(heightBox);
    box->addWidget(resetButton);
    box->addStretch();

    // A new file goes through takeImageSize, which updates the size boxes before it reports the
    // edit. Connecting slotPropertyEdited here as well would report the same change twice.
    connect(customImageEdit, &BcFileLabelEdit::editingFinished, this, &BcCommonHsPropsWidget::takeImageSize);
    connect(customImageEdit, &BcFileLabelEdit::fileDropped, this, &BcCommonHsPropsWidget::takeImageSize);
    connect(widthBox, &QSpinBox::valueChanged, this, &BcCommonHsPropsWidget::slotPropertyEdited);
    connect(heightBox, &QSpinBox::valueChanged, this, &BcCommonHsPropsWidget::slotPropertyEdited);
    connect(resetButton, &QToolButton::clicked, this, &BcCommonHsPropsWidget::takeImageSize);
}

// Stores the hotspot and nothing more; the editors show the previous one until updateValues runs.
// With a null hotspot updateValues returns early and leaves the editors as they are.
void BcCommonHsPropsWidget::setHotspot(const std::shared_ptr<BcObjectElementHotspot> &hotspot)
{
    m_hotspot = hotspot;
}

// The widgets are null when addCustomImageRows added no rows, hence the check.
void BcCommonHsPropsWidget::showSizeRow(bool visible)
{
    for (QWidget *widget : {static_cast<QWidget *>(widthLabel), static_cast<QWidget *>(widthBox),
                            static_cast<QWidget *>(heightLabel), static_cast<QWidget *>(heightBox),
                            static_cast<QWidget *>(resetButton)})
        if (widget)
            widget->setVisible(visible);
}

// Copies the hotspot into the editors. m_updating holds back slotPropertyEdited, but the other
// slots still run, so the type box is blocked separately and the source box has to be set before
// the link editors are filled. The flag is raised after the early return, so a missing project or
// hotspot cannot leave it set.
void BcCommonHsPropsWidget::updateValues()
{
    const auto project = m_project.lock();
    if (!project || !m_hotspot)
        return;
    m_updating = true;
    idEdit->setText(m_hotspot->id);
    titleEdit->setText(m_hotspot->title);
    // The description reports while it is being typed, so the host may refresh the panel in the
    // middle of an edit. An editor that already shows the stored text is left untouched.
    if (descriptionEdit->text() != m_hotspot->description)
        descriptionEdit->setText(m_hotspot->description);

    // The kind of hotspot decides which types and rows appear; a failed cast gives null, which
    // later serves as false.
    const auto *point = dynamic_cast<const BcObjectElementPointHotspot *>(m_hotspot.get());
    const auto *poly = dynamic_cast<const BcObjectElementPolyHotspot *>(m_hotspot.get());
    // clear and addItem change the current index, and slotLinkTypeChanged would answer by
    // refilling the link editors for types the hotspot does not have. updateLinkWidgets is called
    // once below instead, with the stored type.
    typeBox->blockSignals(true);
    typeBox->clear();
    typeBox->addItem(EnumTable::HotspotLinkType.name(LinkUrl), int(LinkUrl));
    // Polygons choose between URL and the skin connection; other hotspots get URL, image, video,
    // info and PDF.
    if (poly) {
        typeBox->addItem(EnumTable::HotspotLinkType.name(LinkProxy), int(LinkProxy));
    } else {
        for (int type : {LinkImage, LinkVideo, LinkInfo, LinkPdf})
            typeBox->addItem(EnumTable::HotspotLinkType.name(type), type);
    }

    if (point && customImageEdit) {
        customImageEdit->setFileName(point->customImagePath);
        customImageEdit->baseFolder = project->baseFolder(true);
        widthBox->blockSignals(true);
        heightBox->blockSignals(true);
        widthBox->setValue(point->customImageWidth);
        heightBox->setValue(point->customImageHeight);
        widthBox->blockSignals(false);
        heightBox->blockSignals(false);
        // A size has no meaning without a custom image, so the row appears when a path is set.
        showSizeRow(!point->customImagePath.isEmpty());
    }

    selectItemData(typeBox, m_hotspot->linkType);
    // Has to come before updateLinkWidgets. A changed source fires videoSourceChanged, which may
    // empty the file, video id and video URL editors; the call below then fills them from the
    // hotspot again. In the opposite order the stored link could vanish from the panel.
    selectItemData(sourceBox, m_hotspot->linkSubtype);
    updateLinkWidgets(m_hotspot->linkType);
    skinIdBox->lineEdit()->setText(m_hotspot->skinId);
    typeBox->blockSignals(false);
    // Changes the text without selecting an entry, so a target that is not in the list, such as a
    // frame name, is shown as it is.
    targetBox->setEditText(m_hotspot->target);

    if (poly) {
        useDefaultColor->setChecked(poly->useDefaultColor);
        backgroundButton->setColor(poly->backgroundColor, false);
        borderButton->setColor(poly->borderColor, false);
        // setChecked sends no signal when the state stays the same, so the enabled state of the
        // colour buttons is brought up to date directly.
        defaultColorToggled();
        showSizeRow(false);
    }
    // Skin-ID and custom image belong to point hotspots, the colour row to polygons. The size row
    // is left out here because it also depends on the image path.
    skinIdLabel->setVisible(point);
    skinIdBox->setVisible(point);
    for (QWidget *widget : {static_cast<QWidget *>(customImageLabel), static_cast<QWidget *>(customImageEdit),
                            m_customImageOpenButton})
        if (widget)
            widget->setVisible(point);
    for (QWidget *widget : {static_cast<QWidget *>(colorLabel), static_cast<QWidget *>(useDefaultColor),
                            static_cast<QWidget *>(backgroundLabel), static_cast<QWidget *>(backgroundButton),
                            static_cast<QWidget *>(borderLabel), static_cast<QWidget *>(borderButton)})
        widget->setVisible(poly);
    m_updating = false;
}

// Takes the type as an argument because, after a choice in the type box, the hotspot may still
// hold the old one. The link comes from the hotspot, so switching from URL to image carries the
// stored address into the file editor.
void BcCommonHsPropsWidget::updateLinkWidgets(int type)
{
    // A copy, not a reference: videoSourceChanged below reports an edit, and the host may write
    // the hotspot before this method has finished.
    const QString link = m_hotspot ? m_hotspot->url : QString();
    // For videos this hint is replaced by the one for the source in videoSourceChanged.
    skinIdBox->lineEdit()->setPlaceholderText(EnumTable::HotspotLinkType.value(type));
    const bool proxy = type == LinkProxy;
    linkLabel->setVisible(!proxy);
    targetLabel->setVisible(!proxy);
    targetBox->setVisible(!proxy);
    infoIcon->setVisible(proxy);
    // Sets the whole group at once, so no editor of the previous type stays visible. The file flag
    // also governs the separate open button.
    auto showLinkEditors = [this](bool url, bool file, bool videoId, bool videoUrl) {
        urlBox->setVisible(url);
        fileEdit->setVisible(file);
        m_fileOpenButton->setVisible(file);
        videoIdEdit->setVisible(videoId);
        videoUrlEdit->setVisible(videoUrl);
    };
    switch (type) {
    // Without a known type the link cannot be edited. The box is emptied and disabled, and the URL
    // and info case enables it again.
    case LinkUnknown:
        showLinkEditors(true, false, false, false);
        urlBox->setEditText(QString());
        urlBox->setEnabled(false);
        break;
    case LinkUrl:
    case LinkInfo:
        linkLabel->setText(tr("Link Target URL:"));
        targetLabel->setText(tr("Target:"));
        showLinkEditors(true, false, false, false);
        urlBox->setEditText(link);
        urlBox->setEnabled(true);
        break;
    case LinkImage:
        showLinkEditors(false, true, false, false);
        fileEdit->setFileName(link);
        linkLabel->setText(tr("Image File:"));
        targetLabel->setText(tr("Target:"));
        fileEdit->dialogCaption = tr("Image File");
        fileEdit->fileFilter = imageFileDialogFilter(true);
        break;
    case LinkVideo:
        // Starts from the file editor; videoSourceChanged then shows the editor of the selected
        // source and sets the link label.
        showLinkEditors(false, true, false, false);
        fileEdit->setFileName(link);
        targetLabel->setText(tr("Target:"));
        fileEdit->dialogCaption = tr("Video File");
        fileEdit->fileFilter = videoFileDialogFilter();
        // A hotspot that has no stored source yet is treated as a video file, and the link left
        // from its former type is cleared from the file editor. Otherwise the source box already
        // has its selection, and the texts are kept.
        if (m_hotspot && m_hotspot->linkSubtype == SourceUnknown) {
            selectItemData(sourceBox, SourceFile);
            videoSourceChanged(true);
        } else {
            videoSourceChanged(false);
        }
        // Filled after videoSourceChanged, since that call can empty both editors.
        videoIdEdit->setVideoId(link);
        videoUrlEdit->setText(link);
        break;
    case LinkPdf:
        linkLabel->setText(tr("PDF File:"));
        targetLabel->setText(tr("Target / Start Page:"));
        showLinkEditors(false, true, false, false);
        fileEdit->setFileName(link);
        fileEdit->dialogCaption = tr("PDF File");
        fileEdit->fileFilter = tr("PDF Files (*.pdf)");
        break;
    // The link of this type comes from the skin, so no editor is shown; the label and target were
    // hidden above.
    case LinkProxy:
        showLinkEditors(false, false, false, false);
        break;
    default:
        break;
    }
    sourceLabel->setVisible(type == LinkVideo);
    sourceBox->setVisible(type == LinkVideo);
}

// With no selection the index is -1 and its data reads as 0, which leads to the LinkUnknown case.
void BcCommonHsPropsWidget::slotLinkTypeChanged(int index)
{
    updateLinkWidgets(typeBox->itemData(index).toInt());
}

// Variant without an argument, for callers that want the old source's texts dropped.
void BcCommonHsPropsWidget::videoSourceChanged()
{
    videoSourceChanged(true);
}

// Shows the editor for the source selected in the box, not the one stored in the hotspot. When
// nothing is selected the source reads as 0: the general hint is shown and the visible editors
// stay as they are. Ends by reporting an edit, which updateValues suppresses through m_updating.
void BcCommonHsPropsWidget::videoSourceChanged(bool clearFields)
{
    const int source = sourceBox->currentData().toInt();
    skinIdBox->lineEdit()->setPlaceholderText(skinIdPlaceholderOfSource(source));
    if (clearFields) {
        fileEdit->clear();
        videoIdEdit->setVideoId(QString());
        videoUrlEdit->clear();
    }
    switch (source) {
    case SourceFile:
        linkLabel->setText(tr("Video File:"));
        fileEdit->show();
        m_fileOpenButton->show();
        videoUrlEdit->hide();
        videoIdEdit->hide();
        break;
    case SourceUrl:
        linkLabel->setText(tr("Video URL:"));
        fileEdit->hide();
        m_fileOpenButton->hide();
        videoUrlEdit->show();
        videoIdEdit->hide();
        break;
    // Both services identify a video by an id and share one editor; setVideoType tells it which
    // kind of id to expect.
    case SourceYoutube:
    case SourceVimeo:
        linkLabel->setText(source == SourceYoutube ? tr("YouTube ID:") : tr("Vimeo ID:"));
        fileEdit->hide();
        m_fileOpenButton->hide();
        videoUrlEdit->hide();
        videoIdEdit->show();
        videoIdEdit->setVideoType(source == SourceYoutube ? BcVideoIdEdit::Youtube : BcVideoIdEdit::Vimeo);
        break;
    default:
        break;
    }
    slotPropertyEdited();
}

// Needs a hotspot, which slotPropertyEdited checks before calling. The URL, file, video id and
// video URL editors are compared with the same stored url, since they are alternative views of one
// field.
bool BcCommonHsPropsWidget::senderTexts(const QObject *sender, QString &shown, QString &stored) const
{
    if (sender == idEdit) {
        shown = idEdit->text();
        stored = m_hotspot->id;
    } else if (sender == skinIdBox || sender == skinIdBox->lineEdit()) {
        shown = skinIdBox->lineEdit()->text();
        stored = m_hotspot->skinId;
    } else if (sender == titleEdit) {
        shown = titleEdit->text();
        stored = m_hotspot->title;
    } else if (sender == descriptionEdit) {
        shown = descriptionEdit->text();
        stored = m_hotspot->description;
    } else if (sender == urlBox || sender == urlBox->lineEdit()) {
        shown = urlBox->currentText();
        stored = m_hotspot->url;
    } else if (sender == fileEdit) {
        shown = fileEdit->fileName();
        stored = m_hotspot->url;
    } else if (sender == videoIdEdit) {
        shown = videoIdEdit->videoId();
        stored = m_hotspot->url;
    } else if (sender == videoUrlEdit) {
        shown = videoUrlEdit->text();
        stored = m_hotspot->url;
    } else if (sender == targetBox || sender == targetBox->lineEdit()) {
        shown = targetBox->currentText();
        stored = m_hotspot->target;
    } else {
        return false;
    }
    return true;
}

// editingFinished also arrives when a field is left without a change. If the ID field shows
// "Point01" and the hotspot holds "Point01", nothing is emitted, so the host records no empty
// change. Senders that senderTexts does not know, such as the type box, the size boxes or the
// colour buttons, are reported without a comparison, and so are edits made while no hotspot is
// set.
void BcCommonHsPropsWidget::slotPropertyEdited()
{
    if (m_updating)
        return;
    QString shown;
    QString stored;
    if (m_hotspot && senderTexts(sender(), shown, stored) && shown == stored)
        return;
    emit signalPropertyEdited();
}

// Refills the skin-ID list with the hotspot elements found in the project's output skins. Clearing
// the box also empties its edit field, so the typed text is saved first and put back last. Signals
// are blocked meanwhile, because the changing index would count as an edit.
void BcCommonHsPropsWidget::readHotspotTemplates()
{
    const auto project = m_project.lock();
    if (!project)
        return;
    const QString typed = skinIdBox->lineEdit()->text();
    skinIdBox->blockSignals(true);
    skinIdBox->clear();
    // An empty first entry lets the user choose no skin-ID.
    skinIdBox->addItem(QString());
    QStringList ids;
    OutputSkins::forEach(project, [&ids](const SkinModel2 &skin) {
        QStringList skinIds;
        // Visits the elements level by level, so ids nearer the root come first. The root itself
        // is left out even if it is a hotspot element.
        skinBreadthFirst(skin.rootElement, [&](const SkinElementSPtr &element) {
            if (element != skin.rootElement && dynamic_cast<const SkinElementHotspot *>(element.get()))
                skinIds << element->id();
        });
        skinIds.removeDuplicates();
        ids << skinIds;
    });
    // Different skins often share ids. The first occurrence stays: a, b from one skin and b, c
    // from the next give a, b, c.
    ids.removeDuplicates();
    skinIdBox->addItems(ids);
    skinIdBox->lineEdit()->setText(typed);
    skinIdBox->blockSignals(false);
}

// Resolves the name in the editor, not the stored path, so a newly chosen file is measured before
// the host has written it.
QSize BcCommonHsPropsWidget::imageSize() const
{
    const auto project = m_project.lock();
    if (!project || !customImageEdit || customImageEdit->fileName().isEmpty())
        return QSize(-1, -1);
    const QString path = project->absolutePath(customImageEdit->fileName(), true);
    const QFileInfo info(path);
    if (!info.isFile())
        return QSize(-1, -1);
    // A vector image has no pixel size, so its view box serves as the natural size.
    if (info.suffix() == QLatin1String("svg"))
        return QSvgRenderer(path).viewBox().size();
    BcSkinImage image;
    image.loadFile(path);
    // Negative sides are raised to 0. The result 0 x 0 counts as valid in QSize, unlike the (-1,
    // -1) returned above.
    return image.image().size().expandedTo(QSize(0, 0));
}

// Serves a new file and the Reset button. For a 640 x 480 image the boxes become 640 and 480 with
// their signals blocked, so one edit is reported at the end instead of one for width, one for
// height and one for the file. When the size is invalid the boxes keep their values, but the edit
// is still reported because the file name may have changed.
void BcCommonHsPropsWidget::takeImageSize()
{
    const QSize size = imageSize();
    if (size.isValid() && widthBox && heightBox) {
        widthBox->blockSignals(true);
        heightBox->blockSignals(true);
        widthBox->setValue(size.width());
        heightBox->setValue(size.height());
        widthBox->blockSignals(false);
        heightBox->blockSignals(false);
    }
    slotPropertyEdited();
}

// Own colours can be edited while the default is switched off.
void BcCommonHsPropsWidget::defaultColorToggled()
{
    const bool own = !useDefaultColor->isChecked();
    backgroundLabel->setEnabled(own);
    backgroundButton->setEnabled(own);
    borderLabel->setEnabled(own);
    borderButton->setEnabled(own);
}

// The reader is created on the first request and reused, so its signal is connected once and a
// title is not delivered twice. The answer comes back through receiveTitleFromVideo.
void BcCommonHsPropsWidget::requestVideoTitle(const QString &id, bool youtube)
{
    if (!m_videoData) {
        m_videoData = new BcDataFromVideo;
        connect(m_videoData, &BcDataFromVideo::returnDataItem, this, &BcCommonHsPropsWidget::receiveTitleFromVideo);
    }
    if (youtube)
        m_videoData->requestYoutubeData(id, BcDataFromVideo::Title);
    else
        m_videoData->requestVimeoData(id, BcDataFromVideo::Title);
}

// Passes the title on with its video id, so the host can check which video it belongs to. The item
// kind is ignored because requestVideoTitle asks for nothing but titles.
void BcCommonHsPropsWidget::receiveTitleFromVideo(const QString &id, BcDataFromVideo::VideoDataItem dataItem,
                                                  const QString &value)
{
    Q_UNUSED(dataItem)
    emit signalTitleFromVideo(id, value);
}
