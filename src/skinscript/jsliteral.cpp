/*
 * Text literals share one escaping function and differ only in the quotes put around its result.
 * Finite numbers go through QString::number, which ignores the user's locale, so a decimal comma
 * cannot enter the script.
 */
#include "skinscript/jsliteral.h"

#include "common/bctextutils.h"

#include <QColor>

#include <cmath>

QString jsStringContent(const QString &text)
{
    return jsonEscapedString(text);
}

QString jsSingleQuoted(const QString &text)
{
    return QLatin1Char('\'') + jsonEscapedString(text) + QLatin1Char('\'');
}

QString jsDoubleQuoted(const QString &text)
{
    return QLatin1Char('"') + jsonEscapedString(text) + QLatin1Char('"');
}

namespace jsliteral {

QString nonFiniteName(double value)
{
    // NaN fails every comparison, so without this test the line below would write it as -Infinity.
    if (std::isnan(value))
        return QStringLiteral("NaN");
    return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
}

} // namespace jsliteral

QString jsGeneralNumber(double value)
{
    if (!std::isfinite(value))
        return jsliteral::nonFiniteName(value);
    return QString::number(value, 'g', 6);
}

QString jsShortestNumber(double value)
{
    if (!std::isfinite(value))
        return jsliteral::nonFiniteName(value);
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString jsCommentText(const QString &text)
{
    QString result = text;
    for (QChar &c : result) {
        // JavaScript ends a "//" comment at U+2028 and U+2029 too, so replacing \n and \r alone
        // would let later text run as code.
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QChar(0x2028)
            || c == QChar(0x2029))
            c = QLatin1Char(' ');
    }
    return result;
}

QString cssRgba(const QColor &color)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(jsShortestNumber(double(color.alphaF())));
}
