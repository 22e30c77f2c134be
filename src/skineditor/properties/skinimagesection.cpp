// The Image, SVG Image and Lottie Animation sections: their media rows (preview, choose,
// pick from the components toolbox, refresh), output and playback settings, and their
// filling from the selection.
#include "skineditor/properties/skinimagesection.h"

#include "common/bcanchorwidget.h"
#include "common/bccolorbutton.h"
#include "common/bcimageutils.h"
#include "common/bcinfoicon.h"
#include "common/bcwidgethelpers.h"
#include "skin/bcskinimage.h"
#include "skin/skinelementbutton.h"
#include "skin/skinelementlottie.h"
#include "skin/skinelementsvg.h"
#include "skin/skinenumerationtables.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/logic/imagelabel.h"
#include "skineditor/model/modifyelementsundocommand.h"
#include "skineditor/model/skinelementproperty.h"
#include "skineditor/properties/skingridstacker.h"
#include "skineditor/properties/skinimageassets.h"
#include "skineditor/properties/skinsectioneditors.h"
#include "skineditor/skinpropertiesbinding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>

using namespace skinpropertiesbinding;
using namespace skinimageassets;

namespace skinpropertiesimage {

// Tested against the panel's section mask in fillElementExtras and handed to addMaskRow for the
// mouse-over and mouse-pressed rows, so both follow the same condition.
constexpr quint64 buttonsOnlyBit = quint64(1) << 12;
// Each of these two numbers is an entry's data and also its position in the format list:
// updateQualityEnabled compares it with the current index, and fillElementExtras hides a row by
// it. Adding or moving entries must keep both equal.
constexpr int formatJpeg = 1;
constexpr int formatOriginal = 2;

} // namespace skinpropertiesimage

using namespace skinpropertiesimage;
using namespace skinsectioneditors;

// The order of these calls sets the row indexes: image rows get 0 to 2, SVG rows 3 to 5 and the
// Lottie row 6. The buttons' handlers hold on to those indexes, so rows must not be moved or taken
// out afterwards.
SkinImageSection::SkinImageSection(SkinProperties &panel)
    : SkinPropertiesSection(panel)
{
    createImageSection();
    createSvgImageSection();
    createLottieSection();
}

// Builds one row's widgets, places them in the grid, records them in m_mediaRows and connects
// them. The state picks the pending media the row uses, the property says which elements it
// applies to, and span is the number of grid columns it takes from column 1 on.
int SkinImageSection::addMediaRow(Section section, int state, PropertiesElements property, QGridLayout *grid,
                                int gridRow, int span)
{
    QWidget *body = this->body(section);
    MediaRow row{section, state, property, nullptr, nullptr, nullptr, nullptr, nullptr};
    row.preview = new ImageLabel(body);
    row.change = new QToolButton(body);
    row.change->setText(SkinProperties::tr("Change..."));
    row.pick = plainIconButton(QStringLiteral(":/images/skin_widgets.png"),
                              SkinProperties::tr("Pick graphic from components toolbox."), body);
    row.refresh = plainIconButton(QStringLiteral(":/images/actions/refresh.png"), SkinProperties::tr("Refresh"), body);
    // Without this policy the button would not send customContextMenuRequested, on which the
    // source file menu depends.
    row.refresh->setContextMenuPolicy(Qt::CustomContextMenu);
    QList<QWidget *> widgets{row.preview, row.change, row.pick, row.refresh};
    // Only the mouse-over and mouse-pressed states can be removed. In a normal row remove stays
    // null, which the code below and mediaRowOf have to allow for.
    if (state != 0) {
        row.remove = new QToolButton(body);
        row.remove->setText(SkinProperties::tr("Remove"));
    }
    // Named by section, part and state ("svgRefresh1"), for whoever must find them.
    const QString prefix = section == SectionImage ? QStringLiteral("image")
                           : section == SectionSvg ? QStringLiteral("svg")
                                                   : QStringLiteral("lottie");
    const std::pair<QWidget *, const char *> parts[] = {
        {row.preview, "Preview"}, {row.change, "Change"}, {row.pick, "Pick"}, {row.refresh, "Refresh"}, {row.remove, "Remove"}};
    for (const auto &[widget, part] : parts) {
        if (widget)
            widget->setObjectName(prefix + QLatin1String(part) + QString::number(state));
    }
    QWidget *box = containerRowWidget(widgets, body);
    // "Remove" has a cell of its own, so that a narrow column puts it on a line of its own.
    if (row.remove) {
        grid->addWidget(box, gridRow, 1);
        // The box takes column 1, so Remove gets the rest of the span: with a span of 10 it covers
        // the nine columns 2 to 10.
        grid->addWidget(row.remove, gridRow, 2, 1, span - 1, Qt::AlignLeft);
    } else {
        grid->addWidget(box, gridRow, 1, 1, span);
    }

    // The handlers capture this index and not a reference to the row, because appending later rows
    // may move the list's contents in memory.
    const int index = int(m_mediaRows.size());
    m_mediaRows.append(row);
    if (section == SectionLottie)
        connect(row.change, &QToolButton::clicked, this, [this] {
            const QString fn = chooseMediaFile(SkinProperties::tr("Change Lottie Animation"),
                                               SkinProperties::tr("JSON Files (*.json)"), lastPath(), editorWindow());
            if (!fn.isEmpty())
                setLottieFromFilename(fn);
        });
    else
        connect(row.change, &QToolButton::clicked, this, [this, index] { changeImage(index); });
    // A Lottie preview is left unconnected on purpose: its edit is made in setLottieFromFilename,
    // and lottieRendered sets the preview without meaning an edit. mediaPreviewChanged would also
    // treat the element as an SVG one.
    if (section != SectionLottie)
        connect(row.preview, &ImageLabel::signalImageChanged, this, [this, index] { mediaPreviewChanged(index); });
    connect(row.pick, &QPushButton::clicked, this, [this, index] { getGraphicFromCompToolbox(index); });
    connect(row.refresh, &QPushButton::clicked, this, [this, index] { refreshAssets({index}); });
    connect(row.refresh, &QPushButton::customContextMenuRequested, this,
            &SkinImageSection::showContextMenuRefreshButtons);
    if (row.remove)
        connect(row.remove, &QToolButton::clicked, this, [this, index] { clearImage(index); });
    return index;
}

void SkinImageSection::createImageSection()
{
    QWidget *body = this->body(SectionImage);
    QGridLayout *grid = this->grid(SectionImage);

    // Kept as a member because fillElementExtras changes its text between "Image:" and "Normal:".
    m_imageLabel = new QLabel(SkinProperties::tr("Image:"), body);
    m_imageLabel->setObjectName(QStringLiteral("imageLabel"));
    grid->addWidget(m_imageLabel, 0, 0);
    addMediaRow(SectionImage, 0, PropImageNormal, grid, 0, 3);
    m_convertImageButton = new QToolButton(body);
    m_convertImageButton->setText(SkinProperties::tr("Convert to Button"));
    m_convertImageButton->setObjectName(QStringLiteral("imageConvert"));
    grid->addWidget(m_convertImageButton, 1, 1);
    connect(m_convertImageButton, &QToolButton::clicked, this, [this] { convertToButton(SectionImage); });

    const std::pair<QString, PropertiesElements> states[] = {{SkinProperties::tr("Mouse Over:"), PropImageOver},
                                                             {SkinProperties::tr("Mouse Pressed:"), PropImageActive}};
    for (int i = 0; i < 2; ++i) {
        auto *label = new QLabel(states[i].first, body);
        grid->addWidget(label, 2 + i, 0);
        // The grid row runs one ahead of the state, as row 1 holds the convert button: mouse over
        // is state 1 in row 2, mouse pressed is state 2 in row 3.
        const int index = addMediaRow(SectionImage, 1 + i, states[i].second, grid, 2 + i, 10);
        // Remove sits in a grid cell of its own outside the box, so it has to be listed as well to
        // go with its row.
        addMaskRow(buttonsOnlyBit, {label, m_mediaRows[index].preview->parentWidget(), m_mediaRows[index].remove});
    }

    auto *spacer = new QWidget(body);
    spacer->setFixedSize(5, 5);
    grid->addWidget(spacer, 4, 0);
    grid->addWidget(new QLabel(SkinProperties::tr("Output:"), body), 5, 0);

    QWidget *formatLabel = createIndentedLabel(SkinProperties::tr("Format:"));
    formatLabel->setParent(body);
    grid->addWidget(formatLabel, 6, 0);
    m_imageFormat = new QComboBox(body);
    m_imageFormat->setObjectName(QStringLiteral("imageFormat"));
    m_imageFormat->addItem(SkinProperties::tr("PNG"), 0);
    m_imageFormat->addItem(SkinProperties::tr("JPEG"), formatJpeg);
    m_imageFormat->addItem(SkinProperties::tr("Original File"), formatOriginal);
    grid->addWidget(containerRowWidget({m_imageFormat}, body), 6, 1, 1, 10);
    bindElement(BcBoundWidget::of(m_imageFormat), mixedCombo(m_imageFormat), PropImageFormat);
    // Connected after the entries are added, so filling the list does not call the slot; the first
    // call is made by hand further down.
    connect(m_imageFormat, &QComboBox::currentIndexChanged, this, &SkinImageSection::updateQualityEnabled);

    QWidget *qualityLabel = createIndentedLabel(SkinProperties::tr("Quality:"));
    qualityLabel->setParent(body);
    grid->addWidget(qualityLabel, 7, 0);
    m_imageQuality = new QSpinBox(body);
    m_imageQuality->setObjectName(QStringLiteral("imageQuality"));
    m_imageQuality->setRange(1, 100);
    m_imageQualitySlider = new QSlider(Qt::Horizontal, body);
    m_imageQualitySlider->setObjectName(QStringLiteral("imageQualitySlider"));
    m_imageQualitySlider->setPageStep(10);
    // Both take the same range, so neither cuts off a value that the other passes on.
    m_imageQualitySlider->setRange(m_imageQuality->minimum(), m_imageQuality->maximum());
    auto *low = new QLabel(SkinProperties::tr("Low"), body);
    auto *high = new QLabel(SkinProperties::tr("High"), body);
    grid->addWidget(containerRowWidget({m_imageQuality, low, m_imageQualitySlider, high}, body), 7, 1, 1, 10);
    m_imageQualityWidgets = {m_imageQuality, low, m_imageQualitySlider, high};
    // The slider only moves the box: the box's change is the one edit.
    connect(m_imageQuality, &QSpinBox::valueChanged, m_imageQualitySlider, &QSlider::setValue);
    // The two connections don't run in a circle, because setting a value that is already there
    // sends no signal: the box at 80 moves the slider to 80, which sets the box to 80 again, and
    // it ends there.
    connect(m_imageQualitySlider, &QSlider::valueChanged, m_imageQuality, &QSpinBox::setValue);
    bindElement(BcBoundWidget::of(m_imageQuality),
                [this] {
                    mixedNumber(m_imageQuality)();
                    // The slider's range starts at 1, so the 0 set below becomes 1. Unblocked,
                    // that move would reach the box as a real 1 and overwrite what mixedNumber has
                    // just put there.
                    const QSignalBlocker blocker(m_imageQualitySlider);
                    m_imageQualitySlider->setValue(0);
                },
                PropImageQuality);
    updateQualityEnabled();

    grid->addWidget(new QLabel(SkinProperties::tr("Alternative Text:"), body), 8, 0);
    auto *altText = new QLineEdit(body);
    altText->setObjectName(QStringLiteral("imageAltText"));
    grid->addWidget(altText, 8, 1, 1, 10);
    bindElement(boundLineEdit(altText, &QLineEdit::textEdited), mixedText(altText), PropImageAltText);

    grid->addWidget(new QLabel(SkinProperties::tr("Lazy Loading:"), body), 9, 0);
    auto *lazy = new QCheckBox(body);
    lazy->setObjectName(QStringLiteral("imageLazyLoading"));
    grid->addWidget(lazy, 9, 1);
    bindElement(boundFlag(lazy), mixedFlag(lazy), PropLazyLoading);
    new SkinGridStacker(grid, &panel());
}

// Quality matters for JPEG output alone. With no current entry the index is -1, which counts as
// not JPEG, so the controls are disabled then too.
void SkinImageSection::updateQualityEnabled()
{
    const bool jpeg = m_imageFormat->currentIndex() == formatJpeg;
    for (QWidget *widget : std::as_const(m_imageQualityWidgets))
        widget->setEnabled(jpeg);
}

void SkinImageSection::createSvgImageSection()
{
    QWidget *body = this->body(SectionSvg);
    QGridLayout *grid = this->grid(SectionSvg);
    const std::pair<QString, PropertiesElements> states[] = {
        {SkinProperties::tr("Normal:"), PropSvgNormal},
        {SkinProperties::tr("Mouse Over:"), PropSvgOver},
        {SkinProperties::tr("Mouse Pressed:"), PropSvgActive}};
    // The loop counter serves as state, table position and grid row at once, so the entries above
    // must stay in the order of the states.
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(new QLabel(states[i].first, body), i, 0);
        // The normal row has no Remove button and makes do with three columns; the other two share
        // ten between the box and Remove.
        addMediaRow(SectionSvg, i, states[i].second, grid, i, i == 0 ? 3 : 10);
    }
    auto *convert = new QToolButton(body);
    convert->setText(SkinProperties::tr("Convert to Button"));
    grid->addWidget(convert, 3, 1);
    connect(convert, &QToolButton::clicked, this, [this] { convertToButton(SectionSvg); });

    grid->addWidget(new QLabel(SkinProperties::tr("Download:"), body), 4, 0);
    auto *firstFrame = new QCheckBox(SkinProperties::tr("Export to first frame"), body);
    grid->addWidget(containerRowWidget({firstFrame}, body), 4, 1, 1, 10);
    bindElement(boundFlag(firstFrame), mixedFlag(firstFrame), PropSvgFirstFrame);

    grid->addWidget(new QLabel(SkinProperties::tr("Alternative Text:"), body), 5, 0);
    auto *altText = new QLineEdit(body);
    altText->setObjectName(QStringLiteral("svgAltText"));
    grid->addWidget(altText, 5, 1, 1, 10);
    bindElement(boundLineEdit(altText, &QLineEdit::textEdited), mixedText(altText), PropSvgAltText);
    new SkinGridStacker(grid, &panel());
}

void SkinImageSection::createLottieSection()
{
    // The hover list below takes its names from this table, which may not be filled yet when the
    // panel is built.
    if (EnumTable::LottieHoverAction.isEmpty())
        initSkinEnumerationTables();
    QWidget *body = this->body(SectionLottie);
    QGridLayout *grid = this->grid(SectionLottie);
    grid->setColumnStretch(2, 10);

    grid->addWidget(new QLabel(SkinProperties::tr("File:"), body), 0, 0);
    addMediaRow(SectionLottie, 0, PropLottieSourceFile, grid, 0, 3);

    grid->addWidget(new QLabel(SkinProperties::tr("Settings:"), body), 1, 0);
    grid->addWidget(new QLabel(SkinProperties::tr("On Hover:"), body), 1, 1);
    m_lottieHover = new QComboBox(body);
    m_lottieHover->setObjectName(QStringLiteral("lottieHover"));
    // The action's number is stored as the entry's data, where lottieHoverChanged reads it; 0 is
    // the one that leaves the playback settings in use.
    for (int action = 0; action <= 3; ++action)
        m_lottieHover->addItem(EnumTable::LottieHoverAction.name(action), action);
    // The longest entry would widen the panel past its default width.
    m_lottieHover->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_lottieHover->setMinimumContentsLength(12);
    grid->addWidget(containerRowWidget({m_lottieHover}, body), 1, 2);
    bindElement(BcBoundWidget::of(m_lottieHover), mixedCombo(m_lottieHover), PropLottieHoverAction);
    connect(m_lottieHover, &QComboBox::currentIndexChanged, this, &SkinImageSection::lottieHoverChanged);

    auto *autoplay = new QCheckBox(SkinProperties::tr("Auto Play"), body);
    autoplay->setObjectName(QStringLiteral("lottieAutoplay"));
    grid->addWidget(autoplay, 2, 1, 1, 2);
    bindElement(boundFlag(autoplay), mixedFlag(autoplay), PropLottieAutoplay);

    auto *loopLabel = new QLabel(SkinProperties::tr("Loop:"), body);
    grid->addWidget(loopLabel, 3, 1);
    auto *loop = new QSpinBox(body);
    loop->setObjectName(QStringLiteral("lottieLoop"));
    // 0 has to be allowed, as it stands for endless, which the info icon next to the box explains.
    loop->setRange(0, 9999);
    auto *loopInfo = new BcInfoIcon(SkinProperties::tr("Use 0 for endless."), QString(), QString(), body);
    grid->addWidget(containerRowWidget({loop, loopInfo}, body), 3, 2);
    bindElement(BcBoundWidget::of(loop), mixedNumber(loop), PropLottieLoop);

    grid->addWidget(new QLabel(SkinProperties::tr("Speed:"), body), 4, 1);
    auto *speed = new QDoubleSpinBox(body);
    speed->setObjectName(QStringLiteral("lottieSpeed"));
    speed->setDecimals(1);
    // The lowest speed is one step above 0, so a standstill can't be entered. The limits fit the
    // single decimal shown.
    speed->setRange(0.1, 99.9);
    speed->setSingleStep(0.1);
    grid->addWidget(containerRowWidget({speed}, body), 4, 2);
    bindElement(BcBoundWidget::of(speed), mixedNumber(speed), PropLottieSpeed);

    auto *backwards = new QCheckBox(SkinProperties::tr("Play Backwards"), body);
    backwards->setObjectName(QStringLiteral("lottieBackwards"));
    grid->addWidget(backwards, 5, 1, 1, 2);
    bindElement(boundFlag(backwards), mixedFlag(backwards), PropLottieBackwards);
    // The widgets that lottieHoverChanged switches off. Speed, scaling, alignment and background
    // are not among them and stay usable with any hover action.
    m_lottiePlaybackWidgets = {autoplay, loopLabel, loop, loopInfo, backwards};

    grid->addWidget(new QLabel(SkinProperties::tr("Content Scaling:"), body), 6, 1);
    auto *scaling = new QComboBox(body);
    scaling->setObjectName(QStringLiteral("lottieScaling"));
    // The values 1, 2 and 5 are the entries' data and differ from their positions 0, 1 and 2, so
    // the position must not be used as the setting.
    scaling->addItem(SkinProperties::tr("Min"), 1);
    scaling->addItem(SkinProperties::tr("Max"), 2);
    scaling->addItem(SkinProperties::tr("Fill"), 5);
    grid->addWidget(containerRowWidget({scaling}, body), 6, 2, 1, 2);
    bindElement(BcBoundWidget::of(scaling), mixedCombo(scaling), PropLottieScaling);

    grid->addWidget(new QLabel(SkinProperties::tr("Alignment:"), body), 7, 1);
    auto *alignment = new BcAnchorWidget(body);
    grid->addWidget(containerRowWidget({alignment}, body), 7, 2);
    bindElement(boundAnchor(alignment), [alignment] { alignment->setId(-1); }, PropLottieAlignment);

    grid->addWidget(new QLabel(SkinProperties::tr("Background:"), body), 8, 1);
    auto *background = new BcColorButton;
    background->setShowAlpha(true);
    grid->addWidget(containerRowWidget({background}, body), 8, 2);
    bindElement(BcBoundWidget::of(background), [background] { background->setColor(QColor(), true); },
                PropLottieBackground);
    // Sets the widgets to match the entry chosen at the start, since the list was filled before
    // its signal was connected.
    lottieHoverChanged();
    new SkinGridStacker(grid, &panel());
}

void SkinImageSection::lottieHoverChanged()
{
    // Hovering decides when the animation plays; its own playback settings rest then.
    const bool none = m_lottieHover->currentData().toInt() == 0;
    for (QWidget *widget : std::as_const(m_lottiePlaybackWidgets))
        widget->setEnabled(none);
}

// pendingFor only picks a member and changes nothing, so casting const away here keeps the mapping
// from state to member in one place.
const SkinImageSection::PendingMedia &SkinImageSection::pendingMedia(int state) const
{
    return const_cast<SkinImageSection *>(this)->pendingFor(state);
}

// Any state other than 1 or 2 means the normal media, which the Lottie row uses as well. The
// choice goes by state alone: an image row and an SVG row of the same state share one entry, so it
// has to be filled right before it is used.
SkinImageSection::PendingMedia &SkinImageSection::pendingFor(int state)
{
    return state == 1 ? m_pendingOverImage : state == 2 ? m_pendingPressedImage : m_pendingNormalImage;
}

// Finds a row by any of its four buttons, but not by its preview. Gives -1 for a widget of no row,
// and callers must check that before indexing.
int SkinImageSection::mediaRowOf(const QObject *widget) const
{
    for (int i = 0; i < m_mediaRows.size(); ++i) {
        const MediaRow &row = m_mediaRows[i];
        // The null check comes first because remove is null in normal rows; without it a null
        // widget would match the first such row.
        if (widget && (widget == row.change || widget == row.pick || widget == row.refresh || widget == row.remove))
            return i;
    }
    return -1;
}

// Shows a small copy that fits 24 by 24 and keeps its proportions, so a picture twice as wide as
// high comes out 24 by 12. A null image clears the preview. The full picture stays in the pending
// media or the element.
void SkinImageSection::setMediaPreview(int rowIndex, const QImage &image)
{
    ImageLabel *preview = m_mediaRows[rowIndex].preview;
    preview->setImage(image.isNull() ? QPixmap()
                                     : scaledPixmapFromImage(preview, image, QSize(24, 24), Qt::KeepAspectRatio));
}

// Turns a changed preview into an edit of the selected elements. The preview holds only a small
// pixmap, so the picture, bytes and file name come from the pending media that
// setImageFromFilename or clearImage prepared.
void SkinImageSection::mediaPreviewChanged(int rowIndex)
{
    // fillElementExtras sets previews as well. Without this check, merely selecting an element
    // could write old pending media into it.
    if (filling())
        return;
    const SkinModel2SPtr model = this->model();
    const std::shared_ptr<BcSkinController> controller = this->controller();
    const SkinElementSPtr current = model ? model->currentElement() : nullptr;
    const MediaRow &row = m_mediaRows.at(rowIndex);
    const SkinElementProperty *property = SkinElementProperty::find(row.property);
    // belongsTo also guards the static_casts below, which rely on the element being of the row's
    // kind.
    if (!current || !controller || !property || !property->belongsTo(*current))
        return;
    const PendingMedia &pending = pendingFor(row.state);
    const SkinElementSPtr modified = ModifyElementsUndoCommand::copyElement(*current);
    // An image state is built from the file name and picture alone; the pending bytes count only
    // for SVG.
    if (row.section == SectionImage)
        setSkinImageState(static_cast<SkinElementImage &>(*modified), row.state, pending.fileName, pending.image);
    else
        setSvgState(static_cast<SkinElementSvg &>(*modified), row.state, pending.data, pending.image, pending.fileName);
    controller->slotModifySelectedElements(modified, row.property);
}

// The section chooses the controller's method: SVG has one of its own and everything else takes
// the image one. The convert buttons of the image and SVG sections are what calls it.
void SkinImageSection::convertToButton(Section section)
{
    const std::shared_ptr<BcSkinController> controller = this->controller();
    if (!controller)
        return;
    if (section == SectionSvg)
        controller->slotConvertSelectedSVGToButton();
    else
        controller->slotConvertSelectedToButton();
}

// Shows the reference element's media in each row that applies to it, or a blank preview if the
// selected elements differ. Rows that don't apply are skipped and keep what they showed, while the
// refresh buttons are then updated for all rows.
void SkinImageSection::fillElementExtras(const SkinModel2 &model, const SkinElementSPtr &reference)
{
    const SkinSelection &selection = model.selectedElements;
    for (int i = 0; i < m_mediaRows.size(); ++i) {
        const MediaRow &row = m_mediaRows[i];
        const SkinElementProperty *property = SkinElementProperty::find(row.property);
        if (!property->belongsTo(*reference))
            continue;
        // The reference's media and whether every other selected element of the row
        // holds the same.
        QImage picture;
        bool agree = true;
        if (row.section == SectionImage) {
            picture = skinImageState(*reference, row.state);
            for (const SkinElementSPtr &element : selection) {
                // Image states are compared by their decoded pictures, so two files with the same
                // pixels count as the same. Once agree is false, the && skips decoding and
                // comparing the others.
                if (property->belongsTo(*element))
                    agree = agree && skinImageState(*element, row.state) == picture;
            }
        } else {
            // SVG and Lottie media are compared by their bytes, which saves rendering each
            // element; only the reference's SVG is rendered, and not at all if it is empty.
            const QByteArray data = mediaData(*reference, row.state);
            for (const SkinElementSPtr &element : selection) {
                if (property->belongsTo(*element))
                    agree = agree && mediaData(*element, row.state) == data;
            }
            if (row.section == SectionSvg)
                picture = data.isEmpty() ? QImage() : renderSvgToImage(data);
            else
                picture = static_cast<const SkinElementLottie &>(*reference).lottiePreview;
        }
        // A blank preview here stands for differing media as well as for none. The filling() check
        // in mediaPreviewChanged keeps it from being taken for a removal.
        setMediaPreview(i, agree ? picture : QImage());
        const QString source = mediaSource(*reference, row.state);
        // A Lottie file's preview may still be on its way; its file names the row all the same.
        const bool named = agree && (row.section == SectionLottie || !picture.isNull()) && !source.isEmpty();
        row.refresh->setToolTip(named ? SkinProperties::tr("Refresh from '%1'").arg(source)
                                      : SkinProperties::tr("Refresh"));
    }
    fillMediaRefreshButtons(model);

    if (dynamic_cast<const SkinElementImage *>(reference.get())) {
        const bool buttonsOnly = (panel().sectionMask() & buttonsOnlyBit) != 0;
        m_imageLabel->setText(buttonsOnly ? SkinProperties::tr("Normal:") : SkinProperties::tr("Image:"));
        m_convertImageButton->setVisible(!buttonsOnly);
        const auto &image = static_cast<const SkinElementImage &>(*reference);
        const BcSkinImageSPtr normal = image.images.value(0);
        // An image without its file's bytes has no original file to write.
        if (auto *view = qobject_cast<QListView *>(m_imageFormat->view()))
            view->setRowHidden(formatOriginal, !normal || normal->rawData.isEmpty());
        // Called directly, so the quality controls fit the format shown whether or not filling the
        // list sent a change of index.
        updateQualityEnabled();
    }
    if (reference->typeId() == SkinTypeLottie)
        lottieHoverChanged();
}

// Goes by all selected elements of a row's kind and not just the reference. A button is visible if
// at least one has a source file and enabled if at least one of those files exists: with one
// element linked to a deleted file and another unlinked, it shows but is disabled. An empty
// selection hides it.
void SkinImageSection::fillMediaRefreshButtons(const SkinModel2 &model)
{
    for (const MediaRow &row : std::as_const(m_mediaRows)) {
        const SkinElementProperty *property = SkinElementProperty::find(row.property);
        bool linked = false;
        bool present = false;
        for (const SkinElementSPtr &element : model.selectedElements) {
            if (!property->belongsTo(*element))
                continue;
            const QString source = mediaSource(*element, row.state);
            linked = linked || !source.isEmpty();
            present = present || (!source.isEmpty() && QFileInfo::exists(source));
        }
        // Staying visible while disabled tells the user that a link exists although its file is
        // gone.
        row.refresh->setVisible(linked);
        row.refresh->setEnabled(present);
    }
}
