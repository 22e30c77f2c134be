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
    // A style block without its closing tag runs to the end of the header.
    return close < 0 ? header.mid(start) : header.mid(start, close - start);
}

QString headerJsonSection(const QString &code, const QString &key)
{
    if (!code.startsWith(QLatin1String("/*!")))
        return QString();
    QString header = splitHeaderComment(code).header;
    // The style text goes first, so that a quoted word or bracket in it is not taken for the key
    // or its list.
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
    // Nested lists are counted, so the section ends at the bracket matching the first one: key k
    // in "k":[[1],2],"m":[] gives {"k":[[1],2]}.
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
    // Of "a|b|c|d" this gives "b", and barField2 gives "c|d", further bars included.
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
    return identifierOf(text, false);
}

QString identifierOf(const QString &text, bool lowerAscii)
{
    // A text that is an identifier already is given back as it is, without a copy: most
    // element ids are.
    const auto keeps = [](ushort u) { return (u >= '0' && u <= '9') || u == '_' || (u >= 'a' && u <= 'z'); };
    // These tests must accept just what the slow path below would leave unchanged.
    bool same = !text.isEmpty() && !text.at(0).isDigit();
    for (qsizetype i = 0; same && i < text.size(); ++i) {
        const ushort u = text.at(i).unicode();
        same = keeps(u) && !(u == '_' && i > 0 && text.at(i - 1).unicode() == '_');
    }
    if (same)
        return text;
    // "My  Item-2" becomes "my_item2" with lowerAscii and "y_tem2" without, since capitals are
    // then dropped.
    QString kept;
    kept.reserve(text.size() + 1);
    for (QChar c : text) {
        ushort u = c.unicode();
        if (lowerAscii && u >= 'A' && u <= 'Z')
            u = ushort(u + ('a' - 'A'));
        if (u == ' ')
            u = '_';
        // Runs of "_" become one, also where the characters between them are dropped.
        if (keeps(u) && !(u == '_' && kept.endsWith(QLatin1Char('_'))))
            kept.append(QChar(u));
    }
    if (kept.isEmpty())
        return QStringLiteral("_");
    // An identifier may not begin with a digit: "2nd" becomes "_2nd".
    if (kept.at(0).isDigit())
        kept.prepend(QLatin1Char('_'));
    return kept;
}
