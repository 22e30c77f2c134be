/*
 * Pads a string on one side up to a minimum length; the shorter overloads supply a blank as
 * padding and a length of 0, which leaves the text as it is.
 */
#include "config/bcjshelperfunctions.h"

namespace BcJsHelperFunctionsPad {

QString pad(QString s, int length, QString padding, bool left)
{
    // An empty padding would never lengthen s, and the loop below would not end.
    if (padding.isEmpty())
        padding = QStringLiteral(" ");
    // With length 4 and padding "ab" on the left, "7" becomes "ab7", then "abab7".
    while (s.length() < length)
        s = left ? padding + s : s + padding;
    return s;
}

} // namespace BcJsHelperFunctionsPad

QString BcJsHelperFunctions::scriptLFill(const QString &s, int l, const QString &p) const
{
    return BcJsHelperFunctionsPad::pad(s, l, p, true);
}

QString BcJsHelperFunctions::scriptLFill(const QString &s, int l) const
{
    return scriptLFill(s, l, QStringLiteral(" "));
}

QString BcJsHelperFunctions::scriptLFill(const QString &s) const
{
    return scriptLFill(s, 0);
}

QString BcJsHelperFunctions::scriptRFill(const QString &s, int l, const QString &p) const
{
    return BcJsHelperFunctionsPad::pad(s, l, p, false);
}

QString BcJsHelperFunctions::scriptRFill(const QString &s, int l) const
{
    return scriptRFill(s, l, QStringLiteral(" "));
}

QString BcJsHelperFunctions::scriptRFill(const QString &s) const
{
    return scriptRFill(s, 0);
}
