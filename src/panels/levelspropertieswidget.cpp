/*
 * Edits the tone points and white balance of the project's levels. Typed points and the enable
 * switch reach slotPropertyEdited through the bindings, while histogram drags and white balance
 * changes just set m_pending and are recorded by the next tick of a repeating timer.
 * slotPropertyEdited compares the widgets with the stored record and hands a changed record to the
 * controller; levelsChanged brings the stored state back through updateValues. m_updating marks
 * widget changes made by the panel itself, which must not start an edit.
 */
#include "panels/levelspropertieswidget.h"

#include "config/tscconfigobject.h"
#include "config/tscconfigobjectimageprocessing.h"
#include "image/vec3.h"
#include "panels/histogramwidget.h"
#include "panels/panelwidgets.h"
#include "panels/resetslider.h"
#include "project/bcobjectproject.h"
#include "project/bcobjectprojectcontroller.h"
#include "project/bcobjectrecords.h"
#include "project/bcrecordfields.h"

#include <QCheckBox>
#include <QDoubleValidator>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr int kMinimumPointGap = 10;

const char *const kTemperatureStyle =
    "QSlider::groove:horizontal {height:3px; padding: 0px -8px; margin: 0px 8px; background: "
    "qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #5351b0, stop:1 #c8c600);}QSlider::handle:horizontal {image: "
    "url(:/images/whitepoint.png); margin: 0px 0 -17px 0;}";
const char *const kTintStyle =
    "QSlider::groove:horizontal {height:3px; padding: 0px -8px; margin: 0px 8px; background: "
    "qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #a5589e, stop:1 #5aa058);}QSlider::handle:horizontal {image: "
    "url(:/images/whitepoint.png); margin: 0px 0 -17px 0;}";

// The line edit does not own its validator; the panel does, which lets both point fields share
// one.
QLineEdit *pointEdit(QWidget *parent, QValidator *validator)
{
    auto *edit = new QLineEdit(parent);
    edit->setFixedWidth(40);
    edit->setAlignment(Qt::AlignCenter);
    edit->setValidator(validator);
    return edit;
}

ResetSlider *whiteBalanceSlider(QWidget *parent, const char *style)
{
    auto *slider = new ResetSlider(Qt::Horizontal, parent);
    slider->setFixedHeight(30);
    slider->setTracking(true);
    // Must match the spin box range and the limits of controlValue, since values pass between them
    // unscaled.
    slider->setRange(-100, 100);
    slider->setStyleSheet(QString::fromLatin1(style));
    return slider;
}

QSpinBox *whiteBalanceSpinBox(QWidget *parent)
{
    auto *spin = new QSpinBox(parent);
    spin->setFixedWidth(40);
    spin->setButtonSymbols(QAbstractSpinBox::NoButtons);
    spin->setRange(-100, 100);
    return spin;
}

// The stored levels of the project, the white balance as exponents.
BcObjectLevels storedLevels(const BcObjectProject &project)
{
    // The configuration is dereferenced, so callers have to check that the project has one.
    BcObjectLevels levels;
    levels.readFrom(*project.configuration());
    return levels;
}

// A white balance control: the box holds the value, the slider (which moves the box) is
// what a reload sets. Edits arrive by the panel's timer.
BcBoundWidget whiteBalanceControl(QSpinBox *box, ResetSlider *slider)
{
    // Reading and loading use different widgets: a load moves the slider, whose valueChanged moves
    // the box. A value typed into the box therefore counts before the slider has caught up.
    return BcBoundWidget(
        box, [box] { return QVariant(box->value()); },
        [slider](const QVariant &value) { slider->setValue(LevelsPropertiesWidget::controlValue(value.toDouble())); },
        {});
}

QVariant whiteBalanceExponent(const QVariant &control)
{
    // The inverse of controlValue, apart from its rounding: 50 gives 0.25, and the range -100 to
    // 100 gives -0.5 to 0.5. Dividing by 200.0 keeps the fraction.
    return control.toInt() / 200.0;
}

} // namespace

LevelsPropertiesWidget::LevelsPropertiesWidget(BcObjectProjectControllerSPtr controller, QWidget *parent)
    : BcObjectWidget(controller, parent)
{
    auto *layout = new QVBoxLayout(this);

    auto *top = new QHBoxLayout;
    m_enable = new QCheckBox(tr("Enable"), this);
    m_enable->setObjectName(QStringLiteral("enable"));
    m_reset = PanelWidgets::iconButton(QStringLiteral(":/images/reset.png"), tr("Reset Levels."), false, this);
    m_reset->setObjectName(QStringLiteral("reset"));
    top->addWidget(m_enable);
    top->addStretch();
    top->addWidget(m_reset);
    layout->addLayout(top);

    m_histogram = new HistogramWidget(controller, this);
    m_histogram->setObjectName(QStringLiteral("histogram"));
    m_histogram->setFixedHeight(140);
    m_histogram->setMinimumWidth(100);
    m_histogram->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout->addWidget(m_histogram);

    auto *pointValidator = new QIntValidator(0, 255, this);
    auto *gammaValidator = new QDoubleValidator(0.0, 10.0, 2, this);
    gammaValidator->setNotation(QDoubleValidator::StandardNotation);
    m_blackPoint = pointEdit(this, pointValidator);
    m_blackPoint->setObjectName(QStringLiteral("blackPoint"));
    m_gamma = pointEdit(this, gammaValidator);
    m_gamma->setObjectName(QStringLiteral("gamma"));
    m_whitePoint = pointEdit(this, pointValidator);
    m_whitePoint->setObjectName(QStringLiteral("whitePoint"));
    auto *points = new QHBoxLayout;
    points->addWidget(m_blackPoint);
    points->addStretch();
    points->addWidget(m_gamma);
    points->addStretch();
    points->addWidget(m_whitePoint);
    layout->addLayout(points);
    layout->addSpacing(10);

    auto *whiteBalance = new QGroupBox(tr("White Balance"), this);
    auto *balanceRow = new QHBoxLayout(whiteBalance);
    auto *sliders = new QVBoxLayout;
    auto *temperatureLabel = new QLabel(tr("Temp:"), whiteBalance);
    auto *tintLabel = new QLabel(tr("Tint:"), whiteBalance);
    const int labelWidth = std::max(temperatureLabel->sizeHint().width(), tintLabel->sizeHint().width());
    temperatureLabel->setFixedWidth(labelWidth);
    tintLabel->setFixedWidth(labelWidth);
    m_temperatureSlider = whiteBalanceSlider(whiteBalance, kTemperatureStyle);
    m_temperatureSlider->setObjectName(QStringLiteral("temperatureSlider"));
    m_temperatureSlider->setMinimumWidth(100);
    m_tintSlider = whiteBalanceSlider(whiteBalance, kTintStyle);
    m_tintSlider->setObjectName(QStringLiteral("tintSlider"));
    m_temperature = whiteBalanceSpinBox(whiteBalance);
    m_temperature->setObjectName(QStringLiteral("temperature"));
    m_tint = whiteBalanceSpinBox(whiteBalance);
    m_tint->setObjectName(QStringLiteral("tint"));
    auto *temperatureRow = new QHBoxLayout;
    temperatureRow->addWidget(temperatureLabel);
    temperatureRow->addWidget(m_temperatureSlider);
    temperatureRow->addWidget(m_temperature);
    auto *tintRow = new QHBoxLayout;
    tintRow->addWidget(tintLabel);
    tintRow->addWidget(m_tintSlider);
    tintRow->addWidget(m_tint);
    sliders->addLayout(temperatureRow);
    sliders->addLayout(tintRow);
    balanceRow->addLayout(sliders);
    balanceRow->addSpacing(2);
    m_eyedropper = PanelWidgets::iconButton(QStringLiteral(":/images/eyedropper.png"),
                                            tr("Pick a neutral color from the image."), true, whiteBalance);
    m_eyedropper->setObjectName(QStringLiteral("eyedropper"));
    balanceRow->addWidget(m_eyedropper);
    layout->addWidget(whiteBalance);
    layout->addStretch();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    // Repeats for the life of the panel; slotTimer returns at once while nothing is pending.
    m_editTimer = new QTimer(this);
    m_editTimer->setInterval(kEditInterval);

    using Levels = TscConfigObjectLevels;
    m_bindings.bind(m_enable, Levels::Enable, QT_TR_NOOP("Enable Levels"), LevelsEnable)
        .offText(QT_TR_NOOP("Disable Levels"));
    m_bindings.bind(m_blackPoint, Levels::BlackPoint, QT_TR_NOOP("Modify Levels Black Point"), LevelsBlackPoint);
    // Two decimals, as in slotHistogramChanged, so that the text looks the same after a drag and
    // after the reload that follows it.
    m_bindings.bind(m_gamma, Levels::Gamma, QT_TR_NOOP("Modify Levels Gamma"), LevelsGamma)
        .showing([](const QVariant &gamma) { return QString::number(gamma.toDouble(), 'f', 2); });
    m_bindings.bind(m_whitePoint, Levels::WhitePoint, QT_TR_NOOP("Modify Levels White Point"), LevelsWhitePoint);
    // The white balance is stored as three gains; the record holds it as the exponents of
    // temperature and tint, which the controls show in steps of 1/200. Their changes are
    // recorded with the timer.
    m_bindings
        .bind(whiteBalanceControl(m_temperature, m_temperatureSlider), recordMember(&BcObjectLevels::temperature),
              QT_TR_NOOP("Modify Temperature"), LevelsTemperature)
        .storing(whiteBalanceExponent)
        .editedByPanel();
    m_bindings
        .bind(whiteBalanceControl(m_tint, m_tintSlider), recordMember(&BcObjectLevels::tint),
              QT_TR_NOOP("Modify Tint"), LevelsTint)
        .storing(whiteBalanceExponent)
        .editedByPanel();
    // When one pass finds both values changed, as after a sample from the eyedropper, they form
    // one edit with its own text and kind.
    m_bindings.combine({LevelsTemperature, LevelsTint}, QT_TR_NOOP("Pick Neutral Color"), LevelsNeutralColor);
    m_bindings.connectEdits(this, [this] { slotPropertyEdited(); });
    connect(m_reset, &QPushButton::pressed, this, &LevelsPropertiesWidget::slotResetLevels);
    connect(m_histogram, &HistogramWidget::signalLevelsChanged, this, &LevelsPropertiesWidget::slotHistogramChanged);
    if (const BcObjectProjectSPtr p = project())
        connect(p.get(), &BcObjectProject::currentImageChanged, m_histogram, &HistogramWidget::setImage);
    // This runs one way: the box does not move the slider. A value typed into the box reaches the
    // slider when the recorded edit comes back through updateValues.
    connect(m_temperatureSlider, &QSlider::valueChanged, m_temperature, &QSpinBox::setValue);
    connect(m_tintSlider, &QSlider::valueChanged, m_tint, &QSpinBox::setValue);
    connect(m_temperature, &QSpinBox::valueChanged, this, &LevelsPropertiesWidget::slotTempTintChanged);
    connect(m_tint, &QSpinBox::valueChanged, this, &LevelsPropertiesWidget::slotTempTintChanged);
    connect(m_eyedropper, &QPushButton::toggled, this, &LevelsPropertiesWidget::slotEyedropperToggled);
    connect(m_editTimer, &QTimer::timeout, this, &LevelsPropertiesWidget::slotTimer);

    m_editTimer->start();
    updateValues();
    if (const BcObjectProjectSPtr p = project())
        connect(p.get(), &BcObjectProject::levelsChanged, this, &LevelsPropertiesWidget::updateValues);
}

int LevelsPropertiesWidget::controlValue(double exponent)
{
    // An undefined or infinite exponent (a colour with an empty channel) pins to the end
    // of the range instead of reaching an int conversion.
    if (std::isnan(exponent))
        exponent = 0.0;
    // The exponent is held to the range -0.5 to 0.5 and scaled: 0.1234 gives 24.68 and so 25, and
    // 0.7 gives 100. NaN has to be replaced before this, as clamp would return it unchanged and
    // lround has no defined result for it.
    return int(std::lround(200.0 * std::clamp(exponent, -0.5, 0.5)));
}

// Runs once from the constructor and again on each levelsChanged. m_updating covers the whole
// load, since a field set early would otherwise be collected together with stale values in the
// others.
void LevelsPropertiesWidget::updateValues()
{
    const BcObjectProjectSPtr p = project();
    if (!p || !p->configuration())
        return;
    m_updating = true;
    m_bindings.show(storedLevels(*p));
    // Read after show, so this is the stored switch. The switch itself is not in the list below,
    // or a disabled panel could not be enabled again.
    const bool on = m_enable->isChecked();
    for (QWidget *widget : std::initializer_list<QWidget *>{m_reset, m_histogram, m_blackPoint, m_gamma, m_whitePoint,
                                                            m_temperatureSlider, m_tintSlider, m_temperature, m_tint,
                                                            m_eyedropper})
        widget->setEnabled(on);
    m_histogram->update();
    m_updating = false;
}

// Records the difference between the widgets and the stored levels. With resetLevels the default
// values replace what the widgets hold, and an edit is sent even if nothing changed.
void LevelsPropertiesWidget::slotPropertyEdited(bool resetLevels)
{
    if (m_updating)
        return;
    const BcObjectProjectSPtr p = project();
    const BcObjectProjectControllerSPtr c = controller();
    if (!p || !c || !p->configuration())
        return;
    const BcObjectLevels stored = storedLevels(*p);
    // Starts as a copy of the stored levels, so whatever collect does not write keeps its stored
    // value. The unique_ptr frees the record on the early returns below.
    auto record = std::make_unique<BcObjectLevels>(stored);
    const auto edit = m_bindings.collect(stored, *record);
    QString text = edit.text;
    LevelsProperty kind = LevelsProperty(edit.kind);
    if (resetLevels) {
        // The tone curve and white balance of a new project; the switch stays as it is.
        const BcObjectLevels defaults;
        record->blackPoint = defaults.blackPoint;
        record->gamma = defaults.gamma;
        record->whitePoint = defaults.whitePoint;
        record->temperature = defaults.temperature;
        record->tint = defaults.tint;
        text = tr("Reset Levels");
        kind = LevelsReset;
    } else {
        if (!edit.made)
            return;
        // The points keep a gap; an edit that closes it is refused and the box shows the
        // stored point again.
        if (edit.changed(LevelsBlackPoint) && record->blackPoint > record->whitePoint - kMinimumPointGap) {
            // With the white point at 200, black 190 is accepted and 191 refused. The return gives
            // up the whole record, so this pass records nothing.
            m_blackPoint->setText(QString::number(stored.blackPoint));
            return;
        }
        // The same gap from the other side: with black at 100, white 110 is accepted and 109
        // refused.
        if (edit.changed(LevelsWhitePoint) && record->whitePoint < record->blackPoint + kMinimumPointGap) {
            m_whitePoint->setText(QString::number(stored.whitePoint));
            return;
        }
    }
    c->slotModifyLevels(text, record.release(), kind);
}

// Shows the dragged values at once but leaves recording to the timer, so the many steps of a drag
// between two ticks make one edit.
void LevelsPropertiesWidget::slotHistogramChanged(int black, double gamma, int white)
{
    if (!project())
        return;
    m_updating = true;
    m_blackPoint->setText(QString::number(black));
    m_gamma->setText(QString::number(gamma, 'f', 2));
    m_whitePoint->setText(QString::number(white));
    m_updating = false;
    m_pending = true;
}

void LevelsPropertiesWidget::slotResetLevels()
{
    m_updating = true;
    m_blackPoint->setText(QStringLiteral("0"));
    m_gamma->setText(QStringLiteral("1.00"));
    m_whitePoint->setText(QStringLiteral("255"));
    // Sets the boxes, which are what the binding reads; the sliders follow with the reload.
    m_temperature->setValue(0);
    m_tint->setValue(0);
    m_updating = false;
    // true takes the defaults from a fresh BcObjectLevels, not from the texts set above.
    slotPropertyEdited(true);
}

void LevelsPropertiesWidget::slotEyedropperToggled(bool on)
{
    m_eyedropperOn = on;
    emit signalEyedropperMode(on);
}

// Reached from the slider and from typing. It does not check m_updating, so a reload that moves a
// box also sets the flag.
void LevelsPropertiesWidget::slotTempTintChanged()
{
    m_pending = true;
}

void LevelsPropertiesWidget::slotTimer()
{
    if (!m_pending)
        return;
    slotPropertyEdited(false);
    // Cleared after the edit, because the reload it causes can move the boxes and set the flag
    // again; clearing it earlier would cost another pass on the next tick.
    m_pending = false;
}

// Turns a colour picked as neutral into temperature and tint and records them at once instead of
// waiting for the timer. Samples that arrive while the eyedropper is off are ignored.
void LevelsPropertiesWidget::setSampledColor(QColor originalColor, QColor processedColor)
{
    Q_UNUSED(processedColor);
    if (!m_eyedropperOn)
        return;
    // The colour before any processing: the balance is sought for the camera's picture.
    const Vec3 neutral(float(originalColor.redF()), float(originalColor.greenF()), float(originalColor.blueF()));
    double temperature = 0.0;
    double tint = 0.0;
    Vec3::toTemperatureTint(neutral, temperature, tint);
    const int t = controlValue(temperature);
    const int u = controlValue(tint);
    // A sample that gives the values already shown adds no edit.
    if (t == m_temperatureSlider->value() && u == m_tintSlider->value())
        return;
    m_updating = true;
    m_temperature->setValue(t);
    m_tint->setValue(u);
    m_updating = false;
    slotPropertyEdited(false);
}

void LevelsPropertiesWidget::hideEvent(QHideEvent *event)
{
    // A hidden panel must not leave the eyedropper on. The signal is sent when leaveEyedropper
    // returns true, so that listeners leave the mode as well.
    if (PanelWidgets::leaveEyedropper(m_eyedropper, m_eyedropperOn))
        emit signalEyedropperMode(false);
    BcObjectWidget::hideEvent(event);
}
