/*
 * Builds the crop panel and carries values both ways between its widgets and the project's crop
 * record. The bindings tie each widget to a record field, an edit text and an edit kind.
 * updateValues brings the stored record into the widgets, while a user's change, a sampled colour
 * and a reset all end in editCrop, which hands a changed copy to the controller. updateValues and
 * the reset hold m_updating while they fill widgets, and editCrop returns at once under it, so a
 * refresh does not come back as an edit.
 */
#include "panels/croppropertieswidget.h"

#include "common/bccolorbutton.h"
#include "config/tscconfigobject.h"
#include "panels/panelbuttons.h"
#include "panels/paneledits.h"
#include "project/bcobjectproject.h"
#include "project/bcobjectprojectcontroller.h"
#include "project/bcobjectrecords.h"
#include "project/bcrecordfields.h"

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

} // namespace

// The widgets are created first because the bindings take them, and the bindings are complete
// before updateValues shows the stored crop through them.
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
    // X and Y may be negative, so a crop can start left of or above the image.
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
    // Created without a parent; adding it to the layout below makes backgroundBox its parent and
    // owner.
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

    using Crop = TscConfigObjectCrop;
    m_bindings.bind(m_enable, Crop::Enable, QT_TR_NOOP("Enable Crop"), CropEnable).offText(QT_TR_NOOP("Disable Crop"));
    m_bindings.bind(m_x, Crop::Xpos, QT_TR_NOOP("Modify Crop X Position"), CropX);
    m_bindings.bind(m_y, Crop::Ypos, QT_TR_NOOP("Modify Crop Y Position"), CropY);
    m_bindings.bind(m_width, Crop::Width, QT_TR_NOOP("Modify Crop Width"), CropWidth);
    m_bindings.bind(m_height, Crop::Height, QT_TR_NOOP("Modify Crop Height"), CropHeight);
    // An angle outside the four entries leaves the box without a current entry, and the
    // stored angle stands through edits of other fields.
    m_bindings.bind(m_orientation, Crop::Orientation, QT_TR_NOOP("Modify Image Orientation"), CropOrientation);
    m_bindings.bind(m_color, Crop::BgColor, QT_TR_NOOP("Modify Crop Background Color"), CropBackgroundColor);
    m_bindings.bind(m_transparent, Crop::BgTransparent, QT_TR_NOOP("Modify Crop Background Transparency"),
                    CropBackgroundTransparent);
    // One handler serves all bound widgets, and collect works out in editCrop what changed. The
    // eyedropper and reset buttons are not bound and get their own connections.
    m_bindings.connectEdits(this, [this] { slotPropertyEdited(); });
    connect(m_eyedropper, &QPushButton::toggled, this, &CropPropertiesWidget::slotEyedropperToggled);
    connect(m_reset, &QPushButton::pressed, this, &CropPropertiesWidget::slotResetCrop);

    // The edits are already connected here; m_updating keeps this first fill from being sent as
    // one.
    updateValues();
    if (const BcObjectProjectSPtr project = this->project())
        connect(project.get(), &BcObjectProject::cropChanged, this, &CropPropertiesWidget::updateValues);
}

void CropPropertiesWidget::updateValues()
{
    BcObjectCrop stored;
    // Without a readable record the widgets keep what they show, their enabled state included.
    if (!PanelEdits::readStored(project(), stored))
        return;
    m_updating = true;
    m_bindings.show(stored);
    // Must follow show, so that the check box already holds the stored state.
    enableControls(m_enable->isChecked());
    m_updating = false;
}

void CropPropertiesWidget::enableControls(bool enabled)
{
    // m_enable is left out, so that cropping can be switched on again while the rest is disabled.
    for (QWidget *widget : std::initializer_list<QWidget *>{m_reset, m_x, m_y, m_width, m_height, m_orientation,
                                                            m_color, m_transparent, m_eyedropper})
        widget->setEnabled(enabled);
}

void CropPropertiesWidget::slotPropertyEdited()
{
    // A default QSize is -1 by -1 and therefore invalid, which editCrop takes as an ordinary edit.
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
    // Starting from a copy of the stored record lets fields without an edit keep their values. The
    // unique_ptr frees the copy if the function returns early below.
    auto crop = std::make_unique<BcObjectCrop>(stored);
    const auto edit = m_bindings.collect(stored, *crop);

    // The text and kind of a reset are the starting values; an ordinary edit replaces both.
    QString text = tr("Reset Crop");
    CropProperty kind = CropReset;
    if (resetSize.isValid()) {
        // The whole image, also where it is larger than the boxes reach.
        crop->x = 0;
        crop->y = 0;
        // For an image 120000 pixels wide the box stops at 100000, but the record still gets
        // 120000.
        crop->width = resetSize.width();
        crop->height = resetSize.height();
    } else {
        // Widgets that match the record send nothing. A reset skips this test and is sent even
        // when the rectangle already covers the whole image.
        if (!edit.made)
            return;
        text = edit.text;
        kind = CropProperty(edit.kind);
        if (kind == CropEnable)
            crop->startAsWholePicture(*project);
    }
    // release gives up ownership, so the copy must not be used here after this call.
    controller->slotModifyCropObject(text, crop.release(), kind);
}

// Fills the four boxes silently and then sends one edit. Without m_updating, each setValue that
// changes a box would run editCrop by itself, with the rectangle only partly reset.
void CropPropertiesWidget::slotResetCrop()
{
    const BcObjectProjectSPtr project = this->project();
    if (!project)
        return;
    const QSize size = BcObjectCrop::wholePictureSize(*project);
    // A size with either side at zero or below is empty and leaves the crop as it is.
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
    // Picking the colour that is already shown makes no edit.
    if (!processedColor.isValid() || processedColor == m_color->color())
        return;
    // The button has to hold the new colour before editCrop runs, since the edit is collected from
    // the widgets.
    m_color->setColor(processedColor, false);
    editCrop(QSize());
}

void CropPropertiesWidget::slotEyedropperToggled(bool on)
{
    // The flag is set before the signal goes out, so a sample sent in direct response is already
    // accepted.
    m_eyedropperOn = on;
    emit signalEyedropperMode(on);
}

void CropPropertiesWidget::hideEvent(QHideEvent *event)
{
    if (m_eyedropperOn) {
        // The canvas leaves eyedropper mode with the panel, told once.
        const QSignalBlocker blocker(m_eyedropper);
        m_eyedropper->setChecked(false);
        // With toggled blocked, the slot has to be called directly; otherwise m_eyedropperOn would
        // stay true and no signal would be sent.
        slotEyedropperToggled(false);
    }
    BcObjectWidget::hideEvent(event);
}
