/*
 * Builds the rows that show one camera setting each and let the user change it. A constructor only
 * lays out the parts; bindProperty then connects the property and ends in the virtual setupWidget,
 * which picks an editable control or plain text. Later a changed list or read-only state runs
 * setupWidget again, and a changed value runs updateWidget. The derived rows add icons, an
 * exposure scale or a box that is changed by dragging.
 */
#include "camera/bccamerapropertywidget.h"

#include "camera/bccameracontrol.h"
#include "camera/bccameraproperty.h"
#include "common/bcappsettings.h"
#include "common/bcimageutils.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionComboBox>

#include <cmath>

namespace bccamerapropertywidget {

constexpr QSize iconSize(28, 28);

QPixmap cameraIcon(QWidget *widget, const QString &name)
{
    return scaledPixmap(widget, QStringLiteral(":/images/%1.png").arg(name), iconSize, Qt::IgnoreAspectRatio);
}

QLabel *iconLabel(QWidget *parent, const QSize &size)
{
    auto *label = new QLabel(parent);
    label->setFixedSize(size);
    return label;
}

} // namespace bccamerapropertywidget

// ---- the base ----

BcCameraPropertyWidget::BcCameraPropertyWidget(bool withComboBox, QWidget *parent)
    : QWidget(parent)
    , m_withComboBox(withComboBox)
    , m_layout(new QHBoxLayout(this))
    , m_label(new QLabel(this))
    , m_placeholder(tr("n/a"))
{
    // The derived rows insert their parts by position and rely on this order: label first, then
    // the box if there is one, then the stretch.
    m_layout->addWidget(m_label);
    if (withComboBox) {
        m_comboBox = new QComboBox(this);
        m_layout->addWidget(m_comboBox);
    }
    m_layout->addStretch();
    m_layout->setContentsMargins(2, 0, 0, 0);
    // As tall as a combo box, whether this one shows one or not, so rows line up.
    QComboBox measure;
    setMinimumHeight(measure.sizeHint().height());
}

void BcCameraPropertyWidget::bindProperty(BcCameraProperty *property, BcCameraControl *camera)
{
    m_property = property;
    m_camera = camera;
    if (property) {
        if (m_withComboBox) {
            // The two connections form a circle between box and property. It comes to rest because
            // QComboBox emits currentIndexChanged only when the index really changes.
            connect(m_comboBox, &QComboBox::currentIndexChanged, property, &BcCameraProperty::changeIndex);
            connect(property, &BcCameraProperty::changedIndex, m_comboBox, &QComboBox::setCurrentIndex);
        }
        connect(property, &BcCameraProperty::changedText, this, [this](const QString &text) {
            m_label->setText(text.isEmpty() ? m_placeholder : text);
        });
        // A full rebuild, since the property may have turned read-only or writable as well as
        // changed its choices.
        connect(property, &BcCameraProperty::changedEnum, this, &BcCameraPropertyWidget::setupWidget);
        // Drivers that announce only the value still have it read out beside its icon.
        connect(property, &BcCameraProperty::changedValue, this, [this] {
            // isHidden() is true only after an explicit hide, so a row whose window is not on
            // screen yet still gets its text. A label hidden in favour of a box is skipped.
            if (!m_label->isHidden())
                m_label->setText(m_property->isReadOnly() ? readOnlyText() : m_property->currentText());
        });
        // updateWidget is virtual, so this reaches the derived row's version; it runs after the
        // label update because slots run in the order they were connected.
        connect(property, &BcCameraProperty::changedValue, this, &BcCameraPropertyWidget::updateWidget);
    }
    setupWidget();
}

// Separates three cases: the property's own text, the placeholder when the camera has no such
// setting or it is blank, and a dash when there is no camera at all.
QString BcCameraPropertyWidget::readOnlyText() const
{
    // A setting the camera has never filled in is one it lacks.
    if (m_property) {
        const QString text = m_property->currentText();
        return text.isEmpty() ? m_placeholder : text;
    }
    return m_camera ? m_placeholder : QStringLiteral("-");
}

// May run many times on one row. Each branch sets both the visibility and the content of the parts
// it uses, so a setting can switch between writable and read-only.
void BcCameraPropertyWidget::setupWidget()
{
    if (m_property && !m_property->isReadOnly()) {
        if (m_withComboBox) {
            m_property->fillComboBox(m_comboBox);
            m_label->hide();
            m_comboBox->show();
        } else {
            m_label->setText(m_property->currentText());
            m_label->show();
        }
        return;
    }
    if (m_withComboBox) {
        m_comboBox->clear();
        m_comboBox->hide();
    }
    m_label->setText(readOnlyText());
    m_label->show();
}

// Nothing to do in the base: its label and box follow the property through their own connections.
void BcCameraPropertyWidget::updateWidget(QVariant)
{
}

// ---- white balance and program mode ----

BcCameraPropertyWidgetWB::BcCameraPropertyWidgetWB(bool withComboBox, QWidget *parent)
    : BcCameraPropertyWidget(withComboBox, parent)
{
}

BcCameraPropertyWidgetProgramMode::BcCameraPropertyWidgetProgramMode(QWidget *parent)
    : BcCameraPropertyWidget(true, parent)
    , m_icon(bccamerapropertywidget::iconLabel(this, QSize(0, 0)))
{
    m_layout->insertWidget(0, m_icon);
}

void BcCameraPropertyWidgetProgramMode::setupWidget()
{
    BcCameraPropertyWidget::setupWidget();
    m_icon->hide();
}

// ---- battery ----

BcCameraPropertyWidgetBattery::BcCameraPropertyWidgetBattery(QWidget *parent)
    : BcCameraPropertyWidget(false, parent)
    , m_icon(bccamerapropertywidget::iconLabel(this, bccamerapropertywidget::iconSize))
{
    m_layout->insertWidget(0, m_icon);
    // Loaded once, with the index equal to the result of levelImage.
    for (int i = 0; i < 5; ++i)
        m_levels[i] = bccamerapropertywidget::cameraIcon(this, QStringLiteral("battery_%1").arg(i));
}

// Each limit belongs to the lower image: 76 percent gives 4 but 75 gives 3, and 5 or less,
// negative numbers included, gives 0.
int BcCameraPropertyWidgetBattery::levelImage(int percent)
{
    if (percent > 75)
        return 4;
    if (percent > 50)
        return 3;
    if (percent > 25)
        return 2;
    if (percent > 5)
        return 1;
    return 0;
}

void BcCameraPropertyWidgetBattery::setupWidget()
{
    BcCameraPropertyWidget::setupWidget();
    // changedValue may not come for a long time after binding, so the first image is set from the
    // current value.
    updateWidget(m_property ? m_property->value() : QVariant());
}

void BcCameraPropertyWidgetBattery::updateWidget(QVariant value)
{
    if (!m_property) {
        m_icon->hide();
        // -1 stands for no image shown, as 0 is a valid level.
        m_shownLevel = -1;
        return;
    }
    m_shownLevel = levelImage(value.toInt());
    m_icon->setPixmap(m_levels[m_shownLevel]);
    m_icon->show();
}

// ---- focal length ----

BcCameraPropertyWidgetFocalLength::BcCameraPropertyWidgetFocalLength(QWidget *parent)
    : BcCameraPropertyWidget(false, parent)
    , m_icon(bccamerapropertywidget::iconLabel(this, bccamerapropertywidget::iconSize))
{
    // With a camera that lacks the value the label stays blank instead of reading "n/a"; the dash
    // for no camera is unaffected.
    m_placeholder.clear();
    m_icon->setPixmap(bccamerapropertywidget::cameraIcon(this, QStringLiteral("focal_length")));
    m_layout->insertWidget(0, m_icon);
}

void BcCameraPropertyWidgetFocalLength::setupWidget()
{
    BcCameraPropertyWidget::setupWidget();
    m_icon->setVisible(m_property != nullptr);
}

// ---- exposure indicator ----

BcExposureIndicatorWidget::BcExposureIndicatorWidget(QWidget *parent)
    : QWidget(parent)
{
    // paintEvent uses fixed heights that suit these 25 pixels, while its horizontal positions
    // follow the width.
    setFixedSize(140, 25);
}

void BcExposureIndicatorWidget::setValue(float value)
{
    if (value == m_value)
        return;
    m_value = value;
    update();
}

// Draws a scale from -2 to +2 in steps of a third, and below it a marker for the current value: an
// upright triangle at zero, otherwise an arrow with a dotted line back to the centre.
void BcExposureIndicatorWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int w = width();
    const QPen thin(Qt::black, 1);
    const QPen thick(Qt::black, 2);
    QPen dotted(Qt::black, 2);
    dotted.setStyle(Qt::DotLine);

    painter.setPen(thin);
    painter.drawEllipse(QRect(w / 2 - 3, 12, 5, 5));
    painter.setPen(thick);
    painter.drawLine(10, 15, w / 2 - 3, 15);
    painter.drawLine(w / 2 + 3, 15, w - 10, 15);
    painter.drawLine(10, 11, 10, 15);
    painter.drawLine(w - 10, 11, w - 10, 15);

    // Twelve steps between margins of 10 pixels; at a width of 140 each step is 10 pixels and zero
    // lies at x 70.
    const float s = float(w - 20) / 12;
    QFont font = painter.font();
    font.setPointSize(8);
    painter.setFont(font);
    painter.setPen(thin);
    for (int j = 0; j <= 12; ++j) {
        const int x = int(j * s) + 10;
        // Every third tick is a whole number and drawn taller. The middle one is left out because
        // the circle stands there.
        if (j != 6)
            painter.drawLine(x, j % 3 == 0 ? 11 : 13, x, 15);
        // The numbers carry no sign: j = 0, 3, 6, 9, 12 give 2, 1, 0, 1, 2. The minus and plus at
        // the ends tell the sides apart.
        if (j % 3 == 0)
            painter.drawText(QRect(int(j * s) + 6, 1, 8, 8), Qt::AlignCenter, QString::number(std::abs(j / 3 - 2)));
    }
    painter.drawText(QRect(0, 1, 8, 8), Qt::AlignCenter, QStringLiteral("-"));
    painter.drawText(QRect(w - 8, 1, 8, 8), Qt::AlignCenter, QStringLiteral("+"));

    painter.setBrush(Qt::black);
    const float v = m_value;
    const int centre = int(w * 0.5);
    QPolygon marker;
    if (v >= -2 && v <= 2) {
        // Three steps per unit: at width 140 a value of 1 gives (1 + 2) * 3 * 10 + 10 = 100.
        const int p = int(std::lround((v + 2) * 3 * s)) + 10;
        // True from 0 up to, but not including, 0.01.
        if (std::floor(v * 100) == 0) {
            marker << QPoint(p, 17) << QPoint(p + 3, 22) << QPoint(p - 3, 22);
        } else {
            // The arrow's base lies 3 pixels from the tip on the side of the centre: for the value
            // 1 the tip is at 100 and the base at 97, where the dotted line ends.
            const int flat = v < 0 ? p + 3 : p - 3;
            painter.setPen(dotted);
            painter.drawLine(centre, 20, flat, 20);
            marker << QPoint(p, 21) << QPoint(flat, 17) << QPoint(flat, 24);
        }
    } else if (v < -2) {
        // Beyond the scale the arrow is pinned outside the end tick, so -3 and -5 look the same;
        // the next branch mirrors this on the right.
        painter.setPen(dotted);
        painter.drawLine(centre, 20, 7, 20);
        marker << QPoint(4, 21) << QPoint(7, 17) << QPoint(7, 24);
    } else {
        painter.setPen(dotted);
        painter.drawLine(centre, 20, w - 7, 20);
        marker << QPoint(w - 4, 21) << QPoint(w - 7, 17) << QPoint(w - 7, 24);
    }
    // Back to the solid pen, or the marker's outline would be dotted too.
    painter.setPen(thin);
    painter.drawConvexPolygon(marker);
}

BcCameraPropertyWidgetExposureIndicator::BcCameraPropertyWidgetExposureIndicator(QWidget *parent)
    : BcCameraPropertyWidget(false, parent)
    , m_icon(bccamerapropertywidget::iconLabel(this, bccamerapropertywidget::iconSize))
    , m_scale(new BcExposureIndicatorWidget(this))
{
    m_placeholder.clear();
    m_icon->setPixmap(bccamerapropertywidget::cameraIcon(this, QStringLiteral("exposure_compensation")));
    // A fixed width keeps the scale in place when the text changes length.
    m_label->setFixedWidth(35);
    m_layout->insertWidget(0, m_icon);
    // After the label, before the stretch.
    m_layout->insertWidget(2, m_scale);
    m_layout->addSpacing(10);
}

void BcCameraPropertyWidgetExposureIndicator::setupWidget()
{
    BcCameraPropertyWidget::setupWidget();
    m_icon->setVisible(m_property != nullptr);
    m_scale->setVisible(m_property != nullptr);
}

void BcCameraPropertyWidgetExposureIndicator::updateWidget(QVariant value)
{
    if (m_property)
        m_scale->setValue(float(m_property->valueToDouble(value)));
}

// ---- quick combo box ----

BcQuickAccessCombobox::BcQuickAccessCombobox(QWidget *parent)
    : QComboBox(parent)
{
    QStyleOptionComboBox option;
    option.initFrom(this);
    m_arrowWidth = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this).width();
    // Without tracking, moves arrive only while a button is held, and the cursor could not show
    // where dragging is possible.
    setMouseTracking(true);
}

// A press on the arrow opens the list as usual. Elsewhere it starts a drag and the base class is
// not called, so the list stays closed. The start is kept in screen coordinates, which stay valid
// if the box itself moves.
void BcQuickAccessCombobox::mousePressEvent(QMouseEvent *event)
{
    const int x = int(event->position().x());
    if (inArrowArea(x)) {
        QComboBox::mousePressEvent(event);
        return;
    }
    m_dragging = true;
    m_pressX = int(event->globalPosition().x());
    m_pressIndex = currentIndex();
    event->accept();
}

void BcQuickAccessCombobox::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging) {
        setCursor(inArrowArea(int(event->position().x())) ? Qt::ArrowCursor : Qt::SizeHorCursor);
        return;
    }
    // Truncated toward zero, so 4 pixels either way change nothing.
    int index = (int(event->globalPosition().x()) - m_pressX) / pixelsPerStep * m_direction + m_pressIndex;
    // The index is counted from the one at the press, so moving back to the start restores it. A
    // drag past an end stays on the last entry there, and qMax keeps the bounds in order for an
    // empty box.
    index = qBound(0, index, qMax(0, count() - 1));
    if (count() > 0)
        setCurrentIndex(index);
}

void BcQuickAccessCombobox::mouseReleaseEvent(QMouseEvent *event)
{
    // Nothing is left to apply, since every step of the drag has already set the index.
    m_dragging = false;
    event->accept();
}

void BcQuickAccessCombobox::leaveEvent(QEvent *event)
{
    setCursor(Qt::ArrowCursor);
    QComboBox::leaveEvent(event);
}

BcCameraPropertyWidgetQuickCombobox::BcCameraPropertyWidgetQuickCombobox(QWidget *parent)
    : BcCameraPropertyWidget(false, parent)
    , m_quickCombo(new BcQuickAccessCombobox(this))
    , m_leftButton(new QPushButton(this))
    , m_rightButton(new QPushButton(this))
{
    const bool dark = BcAppSettings::darkTheme.value();
    m_rightArrow = QImage(dark ? QStringLiteral(":/images/arrow_right_white.png")
                               : QStringLiteral(":/images/arrow_right.png"));
    // The left arrows are mirrored copies, so one image file per state serves both sides.
    m_leftArrow = m_rightArrow.mirrored(true, false);
    // The conversion provides an alpha channel to fade, whatever format the file has.
    m_rightArrowDisabled = QImage(QStringLiteral(":/images/arrow_right_disabled.png"))
                               .convertToFormat(QImage::Format_ARGB32);
    if (dark)
        multiplyImageAlpha(m_rightArrowDisabled, 0.3f);
    // Mirrored only after the fading, so both disabled arrows look alike.
    m_leftArrowDisabled = m_rightArrowDisabled.mirrored(true, false);
    for (QPushButton *button : {m_leftButton, m_rightButton}) {
        // In a dialog a push button is auto-default and would answer the Enter key.
        button->setDefault(false);
        button->setAutoDefault(false);
        button->setFlat(true);
        button->setStyleSheet(QStringLiteral("QPushButton{border: none; margin: 0px -5px;}"));
    }
    m_leftButton->setIcon(QPixmap::fromImage(m_leftArrow));
    m_rightButton->setIcon(QPixmap::fromImage(m_rightArrow));
    // An arrow acts as soon as it is pressed.
    connect(m_leftButton, &QPushButton::pressed, this, &BcCameraPropertyWidgetQuickCombobox::leftPressed);
    connect(m_rightButton, &QPushButton::pressed, this, &BcCameraPropertyWidgetQuickCombobox::rightPressed);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_leftButton);
    row->addWidget(m_quickCombo);
    row->addWidget(m_rightButton);
    m_layout->insertLayout(1, row);
}

void BcCameraPropertyWidgetQuickCombobox::bindProperty(BcCameraProperty *property, BcCameraControl *camera)
{
    if (property) {
        // Connected before the base call, which ends by running setupWidget and filling the box.
        // The base was built without its own box, so it makes no index connections.
        connect(m_quickCombo, &QComboBox::currentIndexChanged, property, &BcCameraProperty::changeIndex);
        connect(m_quickCombo, &QComboBox::currentIndexChanged, this, &BcCameraPropertyWidgetQuickCombobox::updateButtons);
        connect(property, &BcCameraProperty::changedIndex, m_quickCombo, &QComboBox::setCurrentIndex);
    }
    BcCameraPropertyWidget::bindProperty(property, camera);
}

// Replaces the base version entirely, because the choices go into the dragged box and the two
// arrows must appear and vanish with it.
void BcCameraPropertyWidgetQuickCombobox::setupWidget()
{
    const bool writable = m_property && !m_property->isReadOnly();
    if (writable) {
        m_property->fillComboBox(m_quickCombo);
        m_label->hide();
    } else {
        m_quickCombo->clear();
        m_label->setText(readOnlyText());
        m_label->show();
    }
    m_quickCombo->setVisible(writable);
    m_leftButton->setVisible(writable);
    m_rightButton->setVisible(writable);
    updateWidget(m_property ? m_property->value() : QVariant());
    // Runs after the filling, so the arrows are judged against the complete list.
    updateButtons();
}

void BcCameraPropertyWidgetQuickCombobox::stepBy(int delta)
{
    const int index = m_quickCombo->currentIndex() + delta;
    // A step that would leave the list is dropped, not shortened: a step of 3 from index 3 of 5
    // entries changes nothing.
    if (index >= 0 && index < m_quickCombo->count())
        m_quickCombo->setCurrentIndex(index);
    updateButtons();
}

void BcCameraPropertyWidgetQuickCombobox::leftPressed()
{
    stepBy(-m_step);
}

void BcCameraPropertyWidgetQuickCombobox::rightPressed()
{
    stepBy(m_step);
}

// Changes only the pictures; the buttons can still be pressed, and stepBy ignores a step past the
// end. A single entry counts as the first, so just the left arrow is shown disabled.
void BcCameraPropertyWidgetQuickCombobox::updateButtons()
{
    const int index = m_quickCombo->currentIndex();
    m_leftDisabledShown = index == 0;
    m_rightDisabledShown = index != 0 && index == m_quickCombo->count() - 1;
    m_leftButton->setIcon(QPixmap::fromImage(m_leftDisabledShown ? m_leftArrowDisabled : m_leftArrow));
    m_rightButton->setIcon(QPixmap::fromImage(m_rightDisabledShown ? m_rightArrowDisabled : m_rightArrow));
}
