#include "panels/sharpenpropertieswidget.h"

#include "config/tscconfigobject.h"
#include "panels/panelbuttons.h"
#include "panels/paneledits.h"
#include "project/bcobjectproject.h"
#include "project/bcobjectprojectcontroller.h"
#include "project/bcobjectrecords.h"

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

int sliderPosition(double value)
{
    return int(std::lround(value * sliderFactor));
}

// Values read back from the document count as equal within twelve significant digits;
// zero equals only zero.
bool sameValue(double a, double b)
{
    return qFuzzyCompare(a, b);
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

    const struct {
        const char *label;
        const char *name;
        double maximum;
        const char *unit;
    } rows[ValueCount] = {
        {QT_TR_NOOP("Amount:"), "amount", 200.0, QT_TR_NOOP("%")},
        {QT_TR_NOOP("Radius:"), "radius", 5.0, QT_TR_NOOP("pixels")},
        {QT_TR_NOOP("Threshold:"), "threshold", 255.0, QT_TR_NOOP("levels")},
    };
    BcObjectSharpen stored;
    PanelEdits::readStored(project(), stored);
    const double storedValues[ValueCount] = {stored.amount, stored.radius, stored.threshold};

    auto *grid = new QGridLayout;
    for (int row = 0; row < ValueCount; ++row) {
        ValueControls &controls = m_values[row];
        controls.slider = new QSlider(Qt::Horizontal, this);
        controls.slider->setObjectName(QLatin1String(rows[row].name) + QLatin1String("Slider"));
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
        controls.slider->setValue(sliderPosition(storedValues[row]));
        controls.spinBox->setValue(storedValues[row]);
        grid->addWidget(new QLabel(tr(rows[row].label), this), row, 0);
        grid->addWidget(controls.slider, row, 1);
        grid->addWidget(controls.spinBox, row, 2);
        grid->addWidget(new QLabel(tr(rows[row].unit), this), row, 3);
    }
    grid->setColumnStretch(4, 10);
    layout->addLayout(grid);
    layout->addStretch();

    connect(m_enable, &QCheckBox::stateChanged, this, [this] { slotPropertyEdited(false); });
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

    updateValues();
    if (const BcObjectProjectSPtr project = this->project())
        connect(project.get(), &BcObjectProject::sharpenChanged, this, &SharpenPropertiesWidget::updateValues);
}

void SharpenPropertiesWidget::updateValues()
{
    BcObjectSharpen stored;
    if (!PanelEdits::readStored(project(), stored))
        return;
    m_updating = true;
    m_enable->setChecked(stored.enabled);
    m_values[Amount].spinBox->setValue(stored.amount);
    m_values[Radius].spinBox->setValue(stored.radius);
    m_values[Threshold].spinBox->setValue(stored.threshold);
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
    if (slider->value() != int(number * sliderFactor))
        slider->setValue(sliderPosition(number));
}

// A finished drag or a moved slider: the spin box follows, then the edit is made.
void SharpenPropertiesWidget::sliderChanged(Value value, int position)
{
    QDoubleSpinBox *spinBox = m_values[value].spinBox;
    const double number = position / sliderFactor;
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

void SharpenPropertiesWidget::slotPropertyEdited(bool resetSharpen)
{
    if (m_updating)
        return;
    const BcObjectProjectControllerSPtr controller = this->controller();
    const BcObjectProjectSPtr project = this->project();
    if (!controller || !project || !project->configuration())
        return;
    BcObjectSharpen stored;
    PanelEdits::readStored(project, stored);
    auto sharpen = std::make_unique<BcObjectSharpen>();
    sharpen->enabled = m_enable->isChecked();
    sharpen->amount = PanelEdits::recordedValue(*m_values[Amount].spinBox, stored.amount);
    sharpen->radius = PanelEdits::recordedValue(*m_values[Radius].spinBox, stored.radius);
    sharpen->threshold = PanelEdits::recordedValue(*m_values[Threshold].spinBox, stored.threshold);

    QString text = tr("Reset Sharpen");
    SharpenProperty kind = SharpenReset;
    if (resetSharpen) {
        const BcObjectSharpen defaults;
        sharpen->amount = defaults.amount;
        sharpen->radius = defaults.radius;
        sharpen->threshold = defaults.threshold;
    } else {
        const PanelEdits::Check<SharpenProperty> edit = PanelEdits::lastDifference<SharpenProperty>({
            {sharpen->enabled != stored.enabled, SharpenEnable,
             sharpen->enabled ? QT_TR_NOOP("Enable Sharpen") : QT_TR_NOOP("Disable Sharpen")},
            {!sameValue(sharpen->amount, stored.amount), SharpenAmount, QT_TR_NOOP("Modify Sharpen Amount")},
            {!sameValue(sharpen->radius, stored.radius), SharpenRadius, QT_TR_NOOP("Modify Sharpen Radius")},
            {!sameValue(sharpen->threshold, stored.threshold), SharpenThreshold,
             QT_TR_NOOP("Modify Sharpen Threshold")},
        });
        if (!edit.differs)
            return;
        text = tr(edit.text);
        kind = edit.kind;
    }
    controller->slotModifySharpen(text, sharpen.release(), kind);
}

void SharpenPropertiesWidget::slotResetSharpen()
{
    if (!project())
        return;
    // The defaults of a new project; the switch stays as it is.
    const BcObjectSharpen defaults;
    m_updating = true;
    m_values[Amount].spinBox->setValue(defaults.amount);
    m_values[Radius].spinBox->setValue(defaults.radius);
    m_values[Threshold].spinBox->setValue(defaults.threshold);
    m_updating = false;
    slotPropertyEdited(true);
}
