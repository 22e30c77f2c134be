#include "skin/skincodeheader.h"

SkinCodeHeader splitHeaderComment(const QString &code)
{
    SkinCodeHeader result;
    QString s = code.mid(3);
    for (int p = s.indexOf(QLatin1String("/*")); p >= 0; p = s.indexOf(QLatin1String("/*"))) {
        const int q = s.indexOf(QLatin1String("*/"), p);
        if (q < 0)
            return result;
        // Only the inner comment itself goes; the character after it stays.
        s.remove(p, q - p + 2);
    }
    const int end = s.indexOf(QLatin1String("*/"));
    if (end >= 0) {
        result.header = s.left(end);
        result.rest = s.mid(end + 2);
    }
    return result;
}

QString headerStyle(const QString &code)
{
    if (!code.startsWith(QLatin1String("/*!")))
        return QString();
    const QString header = splitHeaderComment(code).header;
    const int open = header.indexOf(QLatin1String("<style>"));
    if (open < 0)
        return QString();
    const int start = open + 7;
    const int close = header.indexOf(QLatin1String("</style>"), start);
    return close < 0 ? header.mid(start) : header.mid(start, close - start);
}

QString headerJsonSection(const QString &code, const QString &key)
{
    if (!code.startsWith(QLatin1String("/*!")))
        return QString();
    QString header = splitHeaderComment(code).header;
    if (header.contains(QLatin1String("<style>"))) {
        const QString style = headerStyle(code);
        if (!style.isEmpty())
            header.remove(style);
    }
    const int g = header.indexOf(QLatin1Char('"') + key + QLatin1Char('"'));
    if (g < 0)
        return QString();
    const int open = header.indexOf(QLatin1Char('['), g);
    if (open < 0)
        return QString();
    int depth = 1;
    int pos = open + 1;
    for (; pos < header.size() && depth > 0; ++pos) {
        if (header.at(pos) == QLatin1Char('['))
            ++depth;
        else if (header.at(pos) == QLatin1Char(']'))
            --depth;
    }
    if (depth != 0)
        return QString();
    return QLatin1Char('{') + header.mid(g, pos - g) + QLatin1Char('}');
}

QString barField0(const QString &text)
{
    const int first = text.indexOf(QLatin1Char('|'));
    return first < 0 ? text : text.left(first);
}

QString barField1(const QString &text)
{
    const int first = text.indexOf(QLatin1Char('|'));
    if (first < 0)
        return text;
    const int second = text.indexOf(QLatin1Char('|'), first + 1);
    return second < 0 ? text.mid(first + 1) : text.mid(first + 1, second - first - 1);
}

QString barField2(const QString &text)
{
    const int first = text.indexOf(QLatin1Char('|'));
    if (first < 0)
        return QString();
    const int second = text.indexOf(QLatin1Char('|'), first + 1);
    return second < 0 ? QString() : text.mid(second + 1);
}

QString sanitizeIdentifier(const QString &text)
{
    QString s = text;
    s.replace(QLatin1Char(' '), QLatin1Char('_'));
    QString kept;
    for (QChar c : std::as_const(s)) {
        const ushort u = c.unicode();
        if ((u >= '0' && u <= '9') || u == '_' || (u >= 'a' && u <= 'z'))
            kept.append(c);
    }
    if (kept.isEmpty())
        kept = QStringLiteral("_");
    if (kept.at(0).isDigit())
        kept.prepend(QLatin1Char('_'));
    while (kept.contains(QLatin1String("__")))
        kept.replace(QLatin1String("__"), QLatin1String("_"));
    return kept;
}
