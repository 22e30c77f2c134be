#include "panels/croppropertieswidget.h"

#include "common/bccolorbutton.h"
#include "config/tscconfigobject.h"
#include "image/bcimage.h"
#include "panels/panelbuttons.h"
#include "panels/paneledits.h"
#include "project/bcobjectproject.h"
#include "project/bcobjectprojectcontroller.h"
#include "project/bcobjectrecords.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <memory>

namespace {

QSpinBox *createSpinBox(int minimum, int maximum, const QString &name, QWidget *parent)
{
    auto *spinBox = new QSpinBox(parent);
    spinBox->setRange(minimum, maximum);
    spinBox->setObjectName(name);
    return spinBox;
}

// The size the crop rectangle takes on a reset: the image the editor shows, else the
// recorded size of the project's first image; empty when neither is known.
QSize wholeImageSize(const BcObjectProject &project)
{
    const BcImageSPtr image = project.currentImage;
    if (image && image->width() > 0 && image->height() > 0)
        return QSize(image->width(), image->height());
    return project.imageSize(false);
}

} // namespace

CropPropertiesWidget::CropPropertiesWidget(const BcObjectProjectControllerSPtr &controller, QWidget *parent)
    : BcObjectWidget(controller, parent)
{
    auto *layout = new QVBoxLayout(this);
    m_enable = new QCheckBox(tr("Enable"), this);
    m_reset = PanelButtons::createResetButton(tr("Reset Crop."), this);
    PanelButtons::addEnableRow(layout, m_enable, m_reset);

    auto *cropBox = new QGroupBox(tr("Crop"), this);
    auto *cropLayout = new QHBoxLayout(cropBox);
    auto *grid = new QGridLayout;
    m_x = createSpinBox(-10000, 10000, QStringLiteral("x"), cropBox);
    m_y = createSpinBox(-10000, 10000, QStringLiteral("y"), cropBox);
    m_width = createSpinBox(0, 100000, QStringLiteral("width"), cropBox);
    m_height = createSpinBox(0, 100000, QStringLiteral("height"), cropBox);
    grid->addWidget(new QLabel(tr("X:"), cropBox), 0, 0);
    grid->addWidget(m_x, 0, 1);
    grid->addItem(new QSpacerItem(10, 10), 0, 2);
    grid->addWidget(new QLabel(tr("Y:"), cropBox), 0, 3);
    grid->addWidget(m_y, 0, 4);
    grid->addWidget(new QLabel(tr("Width:"), cropBox), 1, 0);
    grid->addWidget(m_width, 1, 1);
    grid->addWidget(new QLabel(tr("Height:"), cropBox), 1, 3);
    grid->addWidget(m_height, 1, 4);
    cropLayout->addLayout(grid);
    cropLayout->addStretch();
    layout->addWidget(cropBox);

    auto *orientationBox = new QGroupBox(tr("Orientation"), this);
    auto *orientationLayout = new QHBoxLayout(orientationBox);
    m_orientation = new QComboBox(orientationBox);
    m_orientation->setObjectName(QStringLiteral("orientation"));
    for (int angle : {0, 90, 180, 270})
        m_orientation->addItem(QString::number(angle), angle);
    orientationLayout->addWidget(new QLabel(tr("Rotate Images:"), orientationBox));
    orientationLayout->addWidget(m_orientation);
    orientationLayout->addWidget(new QLabel(QStringLiteral("\u00b0"), orientationBox));
    orientationLayout->addStretch();
    layout->addWidget(orientationBox);
    layout->addSpacing(10);

    auto *backgroundBox = new QGroupBox(tr("Background"), this);
    auto *backgroundLayout = new QHBoxLayout(backgroundBox);
    m_color = new BcColorButton;
    m_color->setObjectName(QStringLiteral("color"));
    m_color->setShowAlpha(false);
    m_eyedropper = PanelButtons::createModeButton(QStringLiteral(":/images/eyedropper.png"),
                                                  tr("Pick a background color from the image."), backgroundBox);
    m_eyedropper->setObjectName(QStringLiteral("eyedropper"));
    m_transparent = new QCheckBox(tr("transparent"), backgroundBox);
    m_transparent->setObjectName(QStringLiteral("transparent"));
    backgroundLayout->addWidget(new QLabel(tr("Color:"), backgroundBox));
    backgroundLayout->addWidget(m_color);
    backgroundLayout->addWidget(m_eyedropper);
    backgroundLayout->addSpacing(10);
    backgroundLayout->addWidget(m_transparent);
    backgroundLayout->addStretch();
    layout->addWidget(backgroundBox);
    layout->addStretch();

    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    connect(m_enable, &QCheckBox::stateChanged, this, &CropPropertiesWidget::slotPropertyEdited);
    for (QSpinBox *spinBox : {m_x, m_y, m_width, m_height})
        connect(spinBox, &QSpinBox::valueChanged, this, &CropPropertiesWidget::slotPropertyEdited);
    connect(m_orientation, &QComboBox::currentIndexChanged, this, &CropPropertiesWidget::slotPropertyEdited);
    connect(m_color, &BcColorButton::signalColorChanged, this, &CropPropertiesWidget::slotPropertyEdited);
    connect(m_transparent, &QCheckBox::stateChanged, this, &CropPropertiesWidget::slotPropertyEdited);
    connect(m_eyedropper, &QPushButton::toggled, this, &CropPropertiesWidget::slotEyedropperToggled);
    connect(m_reset, &QPushButton::pressed, this, &CropPropertiesWidget::slotResetCrop);

    updateValues();
    if (const BcObjectProjectSPtr project = this->project())
        connect(project.get(), &BcObjectProject::cropChanged, this, &CropPropertiesWidget::updateValues);
}

void CropPropertiesWidget::updateValues()
{
    BcObjectCrop stored;
    if (!PanelEdits::readStored(project(), stored))
        return;
    m_updating = true;
    m_enable->setChecked(stored.enabled);
    m_x->setValue(stored.x);
    m_y->setValue(stored.y);
    m_width->setValue(stored.width);
    m_height->setValue(stored.height);
    // An angle outside the four entries leaves the box without a current entry.
    m_orientation->setCurrentIndex(m_orientation->findData(stored.orientation));
    m_color->setColor(stored.backgroundColor, false);
    m_transparent->setChecked(stored.backgroundTransparent);
    enableControls(m_enable->isChecked());
    m_updating = false;
}

void CropPropertiesWidget::enableControls(bool enabled)
{
    for (QWidget *widget : std::initializer_list<QWidget *>{m_reset, m_x, m_y, m_width, m_height, m_orientation,
                                                            m_color, m_transparent, m_eyedropper})
        widget->setEnabled(enabled);
}

void CropPropertiesWidget::fillRecord(BcObjectCrop &crop, const BcObjectCrop &stored) const
{
    crop.enabled = m_enable->isChecked();
    crop.x = PanelEdits::recordedValue(*m_x, stored.x);
    crop.y = PanelEdits::recordedValue(*m_y, stored.y);
    crop.width = PanelEdits::recordedValue(*m_width, stored.width);
    crop.height = PanelEdits::recordedValue(*m_height, stored.height);
    // Without a current entry the box shows no angle: the stored one stands, so that an
    // edit of another field neither turns the images nor loses that field.
    crop.orientation = m_orientation->currentIndex() >= 0 ? m_orientation->currentData().toInt() : stored.orientation;
    crop.backgroundColor = m_color->color();
    crop.backgroundTransparent = m_transparent->isChecked();
}

void CropPropertiesWidget::slotPropertyEdited()
{
    editCrop(QSize());
}

void CropPropertiesWidget::editCrop(const QSize &resetSize)
{
    if (m_updating)
        return;
    const BcObjectProjectControllerSPtr controller = this->controller();
    const BcObjectProjectSPtr project = this->project();
    if (!controller)
        return;
    BcObjectCrop stored;
    if (!PanelEdits::readStored(project, stored))
        return;
    auto crop = std::make_unique<BcObjectCrop>();
    fillRecord(*crop, stored);

    QString text = tr("Reset Crop");
    CropProperty kind = CropReset;
    if (resetSize.isValid()) {
        // The whole image, also where it is larger than the boxes reach.
        crop->x = 0;
        crop->y = 0;
        crop->width = resetSize.width();
        crop->height = resetSize.height();
    } else {
        const PanelEdits::Check<CropProperty> edit = PanelEdits::lastDifference<CropProperty>({
            {crop->enabled != stored.enabled, CropEnable,
             crop->enabled ? QT_TR_NOOP("Enable Crop") : QT_TR_NOOP("Disable Crop")},
            {crop->x != stored.x, CropX, QT_TR_NOOP("Modify Crop X Position")},
            {crop->y != stored.y, CropY, QT_TR_NOOP("Modify Crop Y Position")},
            {crop->width != stored.width, CropWidth, QT_TR_NOOP("Modify Crop Width")},
            {crop->height != stored.height, CropHeight, QT_TR_NOOP("Modify Crop Height")},
            {crop->orientation != stored.orientation, CropOrientation, QT_TR_NOOP("Modify Image Orientation")},
            {crop->backgroundColor != stored.backgroundColor, CropBackgroundColor,
             QT_TR_NOOP("Modify Crop Background Color")},
            {crop->backgroundTransparent != stored.backgroundTransparent, CropBackgroundTransparent,
             QT_TR_NOOP("Modify Crop Background Transparency")},
        });
        if (!edit.differs)
            return;
        text = tr(edit.text);
        kind = edit.kind;
    }
    controller->slotModifyCropObject(text, crop.release(), kind);
}

void CropPropertiesWidget::slotResetCrop()
{
    const BcObjectProjectSPtr project = this->project();
    if (!project)
        return;
    const QSize size = wholeImageSize(*project);
    if (size.isEmpty())
        return;
    m_updating = true;
    m_x->setValue(0);
    m_y->setValue(0);
    m_width->setValue(size.width());
    m_height->setValue(size.height());
    m_updating = false;
    editCrop(size);
}

void CropPropertiesWidget::setSampledColor(QColor originalColor, QColor processedColor)
{
    Q_UNUSED(originalColor);
    if (!m_eyedropperOn || !project())
        return;
    if (!processedColor.isValid() || processedColor == m_color->color())
        return;
    m_color->setColor(processedColor, false);
    editCrop(QSize());
}

void CropPropertiesWidget::slotEyedropperToggled(bool on)
{
    m_eyedropperOn = on;
    emit signalEyedropperMode(on);
}

void CropPropertiesWidget::hideEvent(QHideEvent *event)
{
    if (m_eyedropperOn) {
        // The canvas leaves eyedropper mode with the panel, told once.
        const QSignalBlocker blocker(m_eyedropper);
        m_eyedropper->setChecked(false);
        slotEyedropperToggled(false);
    }
    BcObjectWidget::hideEvent(event);
}
