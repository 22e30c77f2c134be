/*
 * Edits the project's sharpen settings through an enable switch and three values, each with a
 * slider and a spin box. Both controls of a value lead to one place: a changed box moves its
 * slider, and the slider's change signal makes the edit. An edit reads the stored record anew,
 * changes a copy and hands that to the controller as an undo step. The project's change signal
 * then reloads the controls. While the panel itself sets controls, m_updating keeps those signals
 * from becoming edits.
 */
#include "panels/sharpenpropertieswidget.h"

#include "config/tscconfigobject.h"
#include "config/tscconfigobjectimageprocessing.h"
#include "panels/panelbuttons.h"
#include "panels/paneledits.h"
#include "project/bcobjectproject.h"
#include "project/bcobjectprojectcontroller.h"
#include "project/bcobjectrecords.h"
#include "project/bcrecordfields.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace {

// A slider step is a tenth of the value.
constexpr double sliderFactor = 10.0;

// Rounds rather than truncates, so 0.29 gives 2.9 and then position 3, and a product just below a
// whole number still reaches it.
int sliderPosition(double value)
{
    return int(std::lround(value * sliderFactor));
}

} // namespace

SharpenPropertiesWidget::SharpenPropertiesWidget(const BcObjectProjectControllerSPtr &controller,
                                                 QWidget *parent)
    : BcObjectWidget(controller, parent)
{
    auto *layout = new QVBoxLayout(this);
    m_enable = new QCheckBox(tr("Enable"), this);
    m_reset = PanelButtons::createResetButton(tr("Reset Sharpen Parameters."), this);
    PanelButtons::addEnableRow(layout, m_enable, m_reset);

    using Sharpen = TscConfigObjectSharpen;
    m_bindings.bind(m_enable, Sharpen::Enable, QT_TR_NOOP("Enable Sharpen"), SharpenEnable)
        .offText(QT_TR_NOOP("Disable Sharpen"));
    // The row order must match the Value constants, because the loop index picks both the row and
    // its m_values entry, and the slots below use those constants.
    const struct {
        const char *label;
        const char *name;
        double maximum;
        const char *unit;
        const BcSettingInfo &setting;
        const char *undoText;
        SharpenProperty kind;
    } rows[ValueCount] = {
        {QT_TR_NOOP("Amount:"), "amount", 200.0, QT_TR_NOOP("%"), Sharpen::Amount, QT_TR_NOOP("Modify Sharpen Amount"),
         SharpenAmount},
        {QT_TR_NOOP("Radius:"), "radius", 5.0, QT_TR_NOOP("pixels"), Sharpen::Radius,
         QT_TR_NOOP("Modify Sharpen Radius"), SharpenRadius},
        {QT_TR_NOOP("Threshold:"), "threshold", 255.0, QT_TR_NOOP("levels"), Sharpen::Threshold,
         QT_TR_NOOP("Modify Sharpen Threshold"), SharpenThreshold},
    };

    auto *grid = new QGridLayout;
    for (int row = 0; row < ValueCount; ++row) {
        ValueControls &controls = m_values[row];
        controls.slider = new QSlider(Qt::Horizontal, this);
        controls.slider->setObjectName(QLatin1String(rows[row].name) + QLatin1String("Slider"));
        // The slider counts in tenths: a maximum of 5.0 pixels becomes position 50, and 200.0
        // percent becomes 2000.
        controls.slider->setRange(0, sliderPosition(rows[row].maximum));
        // The slider gives way before the labels, values and units do.
        controls.slider->setMinimumWidth(60);
        controls.slider->setMaximumWidth(150);
        // A drag reports its value once, on release.
        controls.slider->setTracking(false);
        controls.spinBox = new QDoubleSpinBox(this);
        controls.spinBox->setObjectName(QLatin1String(rows[row].name));
        controls.spinBox->setRange(0.0, rows[row].maximum);
        controls.spinBox->setDecimals(1);
        controls.spinBox->setFixedWidth(50);
        controls.spinBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
        // Edits arrive through the slider, which the box moves.
        m_bindings.bind(controls.spinBox, rows[row].setting, rows[row].undoText, rows[row].kind).editedByPanel();
        grid->addWidget(new QLabel(tr(rows[row].label), this), row, 0);
        grid->addWidget(controls.slider, row, 1);
        grid->addWidget(controls.spinBox, row, 2);
        grid->addWidget(new QLabel(tr(rows[row].unit), this), row, 3);
    }
    // The sliders take the room first, up to their widest; the empty last column takes the rest.
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    layout->addStretch();

    m_bindings.connectEdits(this, [this] { slotPropertyEdited(false); });
    connect(m_reset, &QPushButton::pressed, this, &SharpenPropertiesWidget::slotResetSharpen);
    connect(m_values[Amount].spinBox, &QDoubleSpinBox::valueChanged, this,
            &SharpenPropertiesWidget::slotAmountChangeSlider);
    connect(m_values[Radius].spinBox, &QDoubleSpinBox::valueChanged, this,
            &SharpenPropertiesWidget::slotRadiusChangeSlider);
    connect(m_values[Threshold].spinBox, &QDoubleSpinBox::valueChanged, this,
            &SharpenPropertiesWidget::slotThresholdChangeSlider);
    connect(m_values[Amount].slider, &QSlider::valueChanged, this, &SharpenPropertiesWidget::slotAmountChangeSpinBox);
    connect(m_values[Radius].slider, &QSlider::valueChanged, this, &SharpenPropertiesWidget::slotRadiusChangeSpinBox);
    connect(m_values[Threshold].slider, &QSlider::valueChanged, this,
            &SharpenPropertiesWidget::slotThresholdChangeSpinBox);

    // The first fill runs with all signals connected; m_updating keeps it from recording edits.
    updateValues();
    if (const BcObjectProjectSPtr project = this->project())
        connect(project.get(), &BcObjectProject::sharpenChanged, this, &SharpenPropertiesWidget::updateValues);
}

// Loads the stored record into the controls, at construction and after each sharpenChanged.
// Without a project the controls keep what they show.
void SharpenPropertiesWidget::updateValues()
{
    BcObjectSharpen stored;
    if (!PanelEdits::readStored(project(), stored))
        return;
    m_updating = true;
    m_bindings.show(stored);
    for (int value = 0; value < ValueCount; ++value) {
        const ValueControls &controls = m_values[value];
        // The slider follows the value as the spin box shows it, also when the box
        // rounded the stored one to its decimals.
        spinBoxChanged(Value(value), controls.spinBox->value());
        controls.slider->setEnabled(stored.enabled);
        controls.spinBox->setEnabled(stored.enabled);
    }
    m_updating = false;
}

// A spin box moves its slider only; the slider's change signal then makes the edit.
void SharpenPropertiesWidget::spinBoxChanged(Value value, double number)
{
    QSlider *slider = m_values[value].slider;
    // A slider already at this position is left alone, which ends the round trip when the slider
    // was what moved the box. For 1.5 the position is 15.
    if (slider->value() != int(number * sliderFactor))
        slider->setValue(sliderPosition(number));
}

// A finished drag or a moved slider: the spin box follows, then the edit is made.
void SharpenPropertiesWidget::sliderChanged(Value value, int position)
{
    QDoubleSpinBox *spinBox = m_values[value].spinBox;
    const double number = position / sliderFactor;
    // Setting the box calls spinBoxChanged, which finds the slider in place and does nothing more,
    // so a drag makes one edit, not two.
    if (spinBox->value() != number)
        spinBox->setValue(number);
    slotPropertyEdited(false);
}

void SharpenPropertiesWidget::slotAmountChangeSlider(double value)
{
    spinBoxChanged(Amount, value);
}

void SharpenPropertiesWidget::slotAmountChangeSpinBox(int value)
{
    sliderChanged(Amount, value);
}

void SharpenPropertiesWidget::slotRadiusChangeSlider(double value)
{
    spinBoxChanged(Radius, value);
}

void SharpenPropertiesWidget::slotRadiusChangeSpinBox(int value)
{
    sliderChanged(Radius, value);
}

void SharpenPropertiesWidget::slotThresholdChangeSlider(double value)
{
    spinBoxChanged(Threshold, value);
}

void SharpenPropertiesWidget::slotThresholdChangeSpinBox(int value)
{
    sliderChanged(Threshold, value);
}

// Turns what the controls show into one undo step. A reset is sent even when the controls show no
// difference from the stored record; an ordinary edit is not.
void SharpenPropertiesWidget::slotPropertyEdited(bool resetSharpen)
{
    if (m_updating)
        return;
    const BcObjectProjectControllerSPtr controller = this->controller();
    const BcObjectProjectSPtr project = this->project();
    BcObjectSharpen stored;
    if (!controller || !PanelEdits::readStored(project, stored))
        return;
    // Starting from the stored record keeps whatever collect does not touch. The unique_ptr frees
    // the copy on the early return below.
    auto sharpen = std::make_unique<BcObjectSharpen>(stored);
    const auto edit = m_bindings.collect(stored, *sharpen);

    QString text = tr("Reset Sharpen");
    SharpenProperty kind = SharpenReset;
    if (resetSharpen) {
        // Taken from the default record rather than from the boxes, which hold only one decimal.
        // The enable setting is not among them.
        const BcObjectSharpen defaults;
        sharpen->amount = defaults.amount;
        sharpen->radius = defaults.radius;
        sharpen->threshold = defaults.threshold;
    } else {
        if (!edit.made)
            return;
        text = edit.text;
        kind = SharpenProperty(edit.kind);
    }
    // release() gives the copy away, so this panel must not use or delete it afterwards.
    controller->slotModifySharpen(text, sharpen.release(), kind);
}

void SharpenPropertiesWidget::slotResetSharpen()
{
    if (!project())
        return;
    // The defaults of a new project; the switch stays as it is.
    const BcObjectSharpen defaults;
    // Each box still moves its slider here, but the guard drops the edit each would make, leaving
    // the single one below. It must be cleared before that call, or the reset itself would be
    // dropped.
    m_updating = true;
    m_values[Amount].spinBox->setValue(defaults.amount);
    m_values[Radius].spinBox->setValue(defaults.radius);
    m_values[Threshold].spinBox->setValue(defaults.threshold);
    m_updating = false;
    slotPropertyEdited(true);
}
