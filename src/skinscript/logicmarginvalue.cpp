/*
 * Splits a margin text at its unit and converts what stands before it, so "1,5 px" gives 1.5 and
 * "px"; either output pointer may be null.
 */
#include "skinscript/logicmarginvalue.h"

#include <QtMath>

void parseMarginValue(const QString &text, double *number, QString *unit)
{
    QString numberText = text;
    QString foundUnit = QStringLiteral("px");
    if (text.contains(QLatin1Char('%'))) {
        numberText = text.left(text.indexOf(QLatin1Char('%')));
        foundUnit = QStringLiteral("%");
    } else if (text.contains(QLatin1String("px"))) {
        numberText = text.left(text.indexOf(QLatin1String("px")));
    }
    numberText = numberText.simplified();
    numberText.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = numberText.toDouble(&ok);
    if (number)
        *number = ok && qIsFinite(value) ? value : 0.0;
    if (unit)
        *unit = foundUnit;
}
