/*
 * Maps an empty text to the minimum and back, so that the base class keeps handling a plain number
 * throughout.
 */
#include "skineditor/logic/defaultvaluespinbox.h"

#include <QLineEdit>

DefaultValueSpinBox::DefaultValueSpinBox(QWidget *parent)
    : QDoubleSpinBox(parent)
{
    setAllowEmpty(true);
}

void DefaultValueSpinBox::setAllowEmpty(bool allowEmpty)
{
    m_allowEmpty = allowEmpty;
    setToolTip(allowEmpty ? tr("You can leave this field empty.\nWhen left empty, the default value will be used.")
                          : QString());
    // The shown text depends on the flag.
    setValue(value());
    lineEdit()->setText(textFromValue(value()));
}

QValidator::State DefaultValueSpinBox::validate(QString &text, int &pos) const
{
    // The base class could refuse an empty text, so it is accepted before asking it.
    if (m_allowEmpty && text.isEmpty())
        return QValidator::Acceptable;
    return QDoubleSpinBox::validate(text, pos);
}

double DefaultValueSpinBox::valueFromText(const QString &text) const
{
    if (text.isEmpty())
        return minimum();
    return QDoubleSpinBox::valueFromText(text);
}

QString DefaultValueSpinBox::textFromValue(double value) const
{
    // With a minimum of -10001, every value below -10000 shows as empty, while -10000 itself shows
    // as a number.
    if (m_allowEmpty && value < minimum() + 1)
        return QString();
    return QDoubleSpinBox::textFromValue(value);
}
