/*
 * Turns text values of a skin into numbers, colours and media paths, each function on its own and
 * without shared state. Bad input gives a fixed fallback, not an error: zero, an invalid colour or
 * an empty path.
 */
#include "skinscript/skinvalueparsing.h"

#include "common/bclogging.h"
#include "common/bctextutils.h"

#include <QDebug>

#include <algorithm>

namespace skinvalueparsing {

QString withoutSurroundingQuotes(const QString &text)
{
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"')))
        return text.mid(1, text.size() - 2);
    return text;
}

} // namespace skinvalueparsing

bool needsNoBasePath(const QString &text)
{
    if (text.contains(QLatin1Char(':')))
        return true;
    // The literal may come straight from the escaping, which writes every "/" as "\/".
    for (const char *start : {"\"/", "\"./", "\"\\/", "\".\\/"}) {
        if (text.startsWith(QLatin1String(start)))
            return true;
    }
    return !text.startsWith(QLatin1Char('"'));
}

QString skinFileNameOf(const QString &path)
{
    // A missing separator gives -1, so a bare name is returned from position 0 on.
    const qsizetype slash = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(slash + 1);
}

QString skinMediaPath(const QString &path, bool urlEncoded)
{
    const QString name = skinFileNameOf(path);
    if (name.isEmpty())
        return QString();
    return QStringLiteral("media/") + (urlEncoded ? urlEncodePath(name) : name);
}

QColor parseSkinColor(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('/'));
    if (parts.size() < 3) {
        qCDebug(lcSkinScript).noquote() << text + QLatin1String(" is not a color value!");
        return QColor();
    }
    QColor color;
    // setRgb accepts 0 to 255 only; a part outside that range leaves the colour invalid.
    color.setRgb(parts.at(0).toInt(), parts.at(1).toInt(), parts.at(2).toInt(),
                 parts.size() > 3 ? parts.at(3).toInt() : 255);
    return color;
}

double parseSkinNumber(const QString &text)
{
    QString value = skinvalueparsing::withoutSurroundingQuotes(text);
    // "1,5" reads as 1.5, but "1,234.5" ends up with two points and gives 0.
    value.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double number = value.trimmed().toDouble(&ok);
    return ok && qIsFinite(number) ? number : 0.0;
}

int parseSkinInt(const QString &text, bool *ok)
{
    bool converted = false;
    const int number = skinvalueparsing::withoutSurroundingQuotes(text).trimmed().toInt(&converted);
    if (ok)
        *ok = converted;
    return converted ? number : 0;
}
