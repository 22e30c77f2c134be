/*
 * Edits either one value or four separate ones, for sides or corners, in spin boxes or colour
 * buttons depending on m_valueType. The constructor creates the single editor and all four split
 * editors; setSplitMode only shows one set and hides the other, so switching loses nothing.
 * setValue and setSplitValue load values silently, while edits by the user pass through the slots
 * at the end and leave as signals. value() reads the single editor itself, whereas splitValue()
 * reads m_splitValues, which the split slot keeps up to date.
 */
#include "skineditor/logic/splitvalueswidget.h"

#include "common/bccolorbutton.h"
#include "common/bcimageutils.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

SplitValuesWidget::SplitValuesWidget(int valueType, int corners, QWidget *parent)
    : QWidget(parent)
    , m_valueType(valueType)
    , m_corners(corners)
{
    auto *layout = new QHBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(0, 0, 0, 0);
    // Just one of m_singleColor and m_singleSpin is created, and later methods test these pointers
    // to learn the kind of value. The colour buttons get their parent from the layout.
    if (m_valueType == Colors) {
        m_singleColor = new BcColorButton();
        layout->addWidget(m_singleColor);
        connect(m_singleColor, &BcColorButton::signalColorChanged, this, &SplitValuesWidget::slotSingleValueChanged);
    } else {
        m_singleSpin = new QSpinBox(this);
        layout->addWidget(m_singleSpin);
        connect(m_singleSpin, &QSpinBox::valueChanged, this, &SplitValuesWidget::slotSingleValueChanged);
    }
    // Label, value and editor are appended in step, so index i means the same side or corner in
    // each list. Split values start as an invalid colour or 0.
    for (int i = 0; i < 4; ++i) {
        auto *label = new QLabel(this);
        label->hide();
        layout->addWidget(label);
        m_labels.append(label);
        if (m_valueType == Colors) {
            m_splitValues.append(QColor());
            auto *button = new BcColorButton();
            layout->addWidget(button);
            button->hide();
            m_splitColors.append(button);
            connect(button, &BcColorButton::signalColorChanged, this, &SplitValuesWidget::slotSplitValueChanged);
        } else {
            m_splitValues.append(0);
            auto *spin = new QSpinBox(this);
            layout->addWidget(spin);
            spin->hide();
            m_splitSpins.append(spin);
            connect(spin, &QSpinBox::valueChanged, this, &SplitValuesWidget::slotSplitValueChanged);
        }
    }
    layout->addSpacing(5);
    m_toggle = new QPushButton(this);
    m_toggle->setIcon(QIcon(QStringLiteral(":/images/valuesSplit.png")));
    m_toggle->setToolTip(tr("Toggle Single Value / Separate Values"));
    // Inside a dialog a push button is an automatic default, and Enter in a spin box could then
    // press the toggle.
    m_toggle->setDefault(false);
    m_toggle->setAutoDefault(false);
    layout->addWidget(m_toggle);
    connect(m_toggle, &QPushButton::clicked, this, &SplitValuesWidget::slotValueModeToggled);

    // The order here defines the index used by setSplitValue and splitValueChanged: index 1 is
    // valueR for sides and valueTR for corners.
    static const char *const sides[] = {"valueT", "valueR", "valueB", "valueL"};
    static const char *const cornerNames[] = {"valueTL", "valueTR", "valueBR", "valueBL"};
    for (int i = 0; i < 4; ++i) {
        const QString name = QString::fromLatin1(m_corners ? cornerNames[i] : sides[i]);
        m_labels[i]->setPixmap(scaledPixmap(this, QStringLiteral(":/images/%1.png").arg(name), QSize(16, 16),
                                            Qt::KeepAspectRatio));
        m_labels[i]->setObjectName(name);
    }
}

SplitValuesWidget::~SplitValuesWidget() = default;

QWidget *SplitValuesWidget::singleEditor() const
{
    // The cast gives both branches a common type; a colour button and a spin box pointer do not
    // convert to each other.
    return m_singleColor ? static_cast<QWidget *>(m_singleColor) : m_singleSpin;
}

QWidget *SplitValuesWidget::splitEditor(int index) const
{
    if (m_valueType == Colors)
        return m_splitColors.value(index);
    return m_splitSpins.value(index);
}

void SplitValuesWidget::setRange(int minimum, int maximum)
{
    // Call this before loading values. A spin box starts with 0 to 99, so 250 loaded first would
    // be cut to 99 and would not come back with a wider range. Signals are not blocked here, so a
    // range that cuts the current value is reported like an edit. For colours nothing happens.
    if (m_singleSpin)
        m_singleSpin->setRange(minimum, maximum);
    for (QSpinBox *spin : std::as_const(m_splitSpins))
        spin->setRange(minimum, maximum);
}

void SplitValuesWidget::setValue(const QVariant &value)
{
    m_singleValue = value;
    if (m_singleColor) {
        const QSignalBlocker blocker(m_singleColor);
        m_singleColor->setColor(value.value<QColor>(), false);
    } else {
        // Without the blocker, a value loaded by the owner would come back to it as
        // singleValueChanged, as if the user had typed it.
        const QSignalBlocker blocker(m_singleSpin);
        m_singleSpin->setValue(value.toInt());
    }
}

void SplitValuesWidget::setSplitValue(const QVariant &value, int index)
{
    if (index < 0 || index >= 4)
        return;
    m_splitValues[index] = value;
    if (m_valueType == Colors) {
        const QSignalBlocker blocker(m_splitColors[index]);
        m_splitColors[index]->setColor(value.value<QColor>(), false);
    } else {
        const QSignalBlocker blocker(m_splitSpins[index]);
        m_splitSpins[index]->setValue(value.toInt());
    }
}

void SplitValuesWidget::setSplitColors(const QList<QColor> &colors)
{
    // A short list sets only the leading entries and leaves the others alone, unlike
    // setSplitValues, which ignores a list of fewer than four. Both disregard extra entries.
    for (int i = 0; i < 4 && i < colors.size(); ++i)
        setSplitValue(colors.at(i), i);
}

void SplitValuesWidget::setSplitValues(const QList<int> &values)
{
    if (values.size() < 4)
        return;
    for (int i = 0; i < 4; ++i)
        setSplitValue(values.at(i), i);
}

void SplitValuesWidget::setSplitMode(bool split)
{
    m_split = split;
    // The icon shows the mode a click leads to, not the current one. valueModeChanged is left to
    // slotValueModeToggled, so an owner can set the mode without an echo.
    m_toggle->setIcon(QIcon(split ? QStringLiteral(":/images/valuesSingle.png")
                                  : QStringLiteral(":/images/valuesSplit.png")));
    m_toggle->setProperty("modeIcon", split ? QStringLiteral("valuesSingle") : QStringLiteral("valuesSplit"));
    singleEditor()->setVisible(!split);
    for (int i = 0; i < 4; ++i) {
        m_labels[i]->setVisible(split);
        splitEditor(i)->setVisible(split);
    }
}

QVariant SplitValuesWidget::value() const
{
    if (m_singleColor)
        return m_singleColor->color();
    return m_singleSpin->value();
}

void SplitValuesWidget::clearValue()
{
    if (m_singleColor) {
        m_singleColor->setColor(QColor(), true);
    } else {
        const QSignalBlocker blocker(m_singleSpin);
        // Blanks the text of the box without a signal. The colour branch has no blocker, so a
        // change reported by the button does reach slotSingleValueChanged.
        m_singleSpin->clear();
    }
}

void SplitValuesWidget::clearSplitValue(int index)
{
    if (index < 0 || index >= 4)
        return;
    if (m_valueType == Colors) {
        m_splitColors[index]->setColor(QColor(), true);
    } else {
        const QSignalBlocker blocker(m_splitSpins[index]);
        m_splitSpins[index]->clear();
    }
}

QVariant SplitValuesWidget::splitValue(int index) const
{
    return m_splitValues.value(index);
}

void SplitValuesWidget::setEditorsEnabled(bool enabled)
{
    m_editorsEnabled = enabled;
    if (m_valueType == Colors) {
        // Colour buttons remain enabled widgets and only have their dialog switched, while spin
        // boxes are disabled as a whole.
        m_singleColor->setDialogEnabled(enabled);
        for (BcColorButton *button : std::as_const(m_splitColors))
            button->setDialogEnabled(enabled);
    } else {
        m_singleSpin->setEnabled(enabled);
        for (QSpinBox *spin : std::as_const(m_splitSpins))
            spin->setEnabled(enabled);
    }
    updateToggleVisibility();
}

void SplitValuesWidget::hideModeToggle()
{
    m_toggleHidden = true;
    updateToggleVisibility();
}

void SplitValuesWidget::updateToggleVisibility()
{
    // Both conditions are checked together, so enabling the editors later does not bring back a
    // toggle that hideModeToggle() removed.
    m_toggle->setVisible(m_editorsEnabled && !m_toggleHidden);
}

bool SplitValuesWidget::differsFrom(const QVariant &value) const
{
    // For colours the argument plays no part: a valid colour in the visible mode counts as a
    // difference, and an invalid one means unset.
    if (m_valueType == Colors) {
        if (!m_split)
            return m_singleColor->color().isValid();
        for (const QVariant &v : m_splitValues) {
            if (v.value<QColor>().isValid())
                return true;
        }
        return false;
    }
    // With no reference number there is nothing to differ from. Otherwise one deviating entry is
    // enough in split mode: 5, 5, 5, 8 against 5 gives true.
    if (value.isNull())
        return false;
    const int n = value.toInt();
    if (!m_split)
        return m_singleValue.toInt() != n;
    for (const QVariant &v : m_splitValues) {
        if (v.toInt() != n)
            return true;
    }
    return false;
}

void SplitValuesWidget::slotValueModeToggled()
{
    // The mode changes before the signal, so receivers find the widget already in the mode they
    // are told.
    setSplitMode(!m_split);
    emit valueModeChanged(m_split);
}

void SplitValuesWidget::slotSingleValueChanged()
{
    emit singleValueChanged(value());
}

void SplitValuesWidget::slotSplitValueChanged()
{
    for (int i = 0; i < 4; ++i) {
        // The four editors share this slot, and the sender gives the index.
        if (sender() != splitEditor(i))
            continue;
        if (m_valueType == Colors)
            m_splitValues[i] = m_splitColors[i]->color();
        else
            m_splitValues[i] = m_splitSpins[i]->value();
        // Sent after m_splitValues is updated, so a receiver that calls splitValue() gets the new
        // value.
        emit splitValueChanged(m_splitValues[i], i);
        return;
    }
}
