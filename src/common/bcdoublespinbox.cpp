#include "common/bcdoublespinbox.h"

#include "common/bcenablespinbox.h"

#include <cmath>

void BcDoubleSpinBox::setDecimals(int decimals)
{
    if (decimals != QDoubleSpinBox::decimals())
        QDoubleSpinBox::setDecimals(decimals);
}

void BcDoubleSpinBox::setValue(double x)
{
    // Rounded and compared as doubles: no integer conversion can overflow, however many
    // decimals the box shows.
    const double f = std::pow(10.0, decimals());
    const double r = x > 0 ? std::trunc(f * x + 0.5) / f : std::trunc(f * x - 0.5) / f;
    // A box emptied to show no value (a mixed selection) shows even the value it holds.
    if (std::trunc(value() * f) != std::trunc(f * r) || cleanText().isEmpty())
        QDoubleSpinBox::setValue(r);
}

bool BcDoubleSpinBox::event(QEvent *event)
{
    if (enableSpinBoxOnClick(this, event))
        emit signalEnable();
    return QDoubleSpinBox::event(event);
}
