/*
 * Gives every camera setting a working default: read-only, value 0, no choices. The index, text,
 * widget filling and change check all go through the virtual value() and valueToText(), so a
 * driver that overrides those gets the rest to match. Positions in boxes and sliders are indices
 * into values.
 */
#include "camera/bccameraproperty.h"

#include "camera/bccameracontrol.h"

#include <QAbstractSlider>
#include <QComboBox>

#include <algorithm>

BcCameraProperty::BcCameraProperty(BcCameraControl *control)
    : control(control)
{
}

BcCameraProperty::~BcCameraProperty() = default;

bool BcCameraProperty::setValue(QVariant)
{
    return false;
}

QVariant BcCameraProperty::value()
{
    return QVariant(0);
}

int BcCameraProperty::currentIndex()
{
    return values.indexOf(value());
}

QString BcCameraProperty::currentText()
{
    return valueToText(value());
}

QString BcCameraProperty::valueToText(QVariant v)
{
    return v.toString();
}

double BcCameraProperty::valueToDouble(QVariant v)
{
    return v.toDouble();
}

QIcon BcCameraProperty::valueIcon(QVariant)
{
    return {};
}

void BcCameraProperty::refresh()
{
}

bool BcCameraProperty::isReadOnly()
{
    return readOnly;
}

// Clearing the box and adding the first item both change its current index and emit signals;
// updatingUi marks that time so such signals can be told from a user's choice.
void BcCameraProperty::fillComboBox(QComboBox *box)
{
    // The flag is restored, not cleared: a caller may itself be filling widgets.
    const bool wasUpdating = control ? control->updatingUi : false;
    if (control)
        control->updatingUi = true;
    box->setUpdatesEnabled(false);
    box->clear();
    for (const QVariant &v : std::as_const(values))
        box->addItem(QIcon(), valueToText(v), v);
    const int index = currentIndex();
    if (index >= 0)
        box->setCurrentIndex(index);
    box->setUpdatesEnabled(true);
    if (control)
        control->updatingUi = wasUpdating;
}

void BcCameraProperty::setupSlider(QAbstractSlider *slider)
{
    slider->setMinimum(0);
    slider->setMaximum(values.size() - 1);
    const int index = currentIndex();
    if (index >= 0)
        slider->setValue(index);
}

bool BcCameraProperty::sortValues()
{
    return false;
}

bool BcCameraProperty::sortDescending()
{
    return false;
}

QList<QVariant> BcCameraProperty::sortedValues(QList<QVariant> list)
{
    if (!sortValues())
        return list;
    const bool descending = sortDescending();
    std::sort(list.begin(), list.end(), [descending](const QVariant &a, const QVariant &b) {
        // Both comparisons are strict, as std::sort requires: equal values must compare false.
        return descending ? a.toDouble() > b.toDouble() : a.toDouble() < b.toDouble();
    });
    return list;
}

void BcCameraProperty::changeIndex(int)
{
}

bool BcCameraProperty::checkChanges()
{
    const QVariant v = value();
    if (v == lastValue)
        return false;
    // Stored before the signals, so a handler that checks again finds no change. A value outside
    // the list is still announced as value and text, but without an index.
    lastValue = v;
    emit changedValue(v);
    emit changedText(valueToText(v));
    const int index = values.indexOf(v);
    if (index < 0)
        return false;
    emit changedIndex(index);
    return true;
}
