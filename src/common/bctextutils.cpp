/*
 * Converts texts, sizes and colours into the forms that HTML, scripts, CSS, URLs, file names and a
 * console view need, and orders names that hold numbers. The functions stand alone, except that
 * both script escapers rely on one length rule. Nothing is kept between calls but regular
 * expressions that are built once. Most functions return a new text, while replacePlaceholders and
 * elideTextForPainter change the one they are given.
 */
#include "common/bctextutils.h"

#include <QFontMetrics>
#include <QLocale>
#include <QPainter>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>

QString htmlEscape(const QString &text, bool keepAscii)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        const ushort unit = c.unicode();
        if (unit > 127) {
            result += QStringLiteral("&#%1;").arg(unit);
            continue;
        }
        // In the switch, "continue" moves on to the next character of the text, so an escaped
        // character never reaches the plain append below.
        if (!keepAscii) {
            switch (unit) {
            case '"':
                result += QLatin1String("&quot;");
                continue;
            case '&':
                result += QLatin1String("&amp;");
                continue;
            case '\'':
                result += QLatin1String("&apos;");
                continue;
            case '<':
                result += QLatin1String("&lt;");
                continue;
            case '>':
                result += QLatin1String("&gt;");
                continue;
            default:
                break;
            }
        }
        result += c;
    }
    return result;
}

namespace {

// The bytes one UTF-16 unit takes in jsonEscape's output.
int jsonEscapedLength(ushort unit)
{
    // Must agree case by case with the writing loop of jsonEscape, which reserves exactly the sum
    // of these lengths. A length too small here would make that loop write past the end of its
    // buffer.
    switch (unit) {
    case '\t':
    case '\n':
    case '\r':
    case '"':
    case '\'':
    case '/':
    case '\\':
        return 2;
    default:
        break;
    }
    if (unit >= 32 && unit <= 127)
        return 1;
    // Two forms of escape: a backslash, "x" and two hex digits make 4 bytes, a backslash, "u" and
    // four hex digits make 6.
    return unit < 256 ? 4 : 6;
}

} // namespace

QByteArray jsonEscape(const QString &text)
{
    static const char hexDigits[] = "0123456789abcdef";
    // Measured first and written in place: the script writer escapes every text of a
    // skin, and a byte appended at a time was much of its time.
    qsizetype length = 0;
    for (const QChar c : text)
        length += jsonEscapedLength(c.unicode());
    // The bytes start out uninitialized, which is fine only because the loop below fills every one
    // of them.
    QByteArray result(length, Qt::Uninitialized);
    char *out = result.data();
    for (const QChar c : text) {
        const ushort unit = c.unicode();
        switch (unit) {
        case '\t':
            *out++ = '\\';
            *out++ = 't';
            continue;
        case '\n':
            *out++ = '\\';
            *out++ = 'n';
            continue;
        case '\r':
            *out++ = '\\';
            *out++ = 'r';
            continue;
        case '"':
        case '\'':
        case '/':
        case '\\':
            *out++ = '\\';
            *out++ = char(unit);
            continue;
        default:
            break;
        }
        if (unit >= 32 && unit <= 127) {
            *out++ = char(unit);
        } else if (unit < 256) {
            *out++ = '\\';
            *out++ = 'x';
            *out++ = hexDigits[unit >> 4];
            *out++ = hexDigits[unit & 0xf];
        } else {
            *out++ = '\\';
            *out++ = 'u';
            *out++ = hexDigits[(unit >> 12) & 0xf];
            *out++ = hexDigits[(unit >> 8) & 0xf];
            *out++ = hexDigits[(unit >> 4) & 0xf];
            *out++ = hexDigits[unit & 0xf];
        }
    }
    return result;
}

QString jsonEscapedString(const QString &text)
{
    // Most texts need no escape at all and are shared, not copied.
    if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return jsonEscapedLength(c.unicode()) == 1; }))
        return text;
    // The escaped bytes are pure ASCII, so reading them as Latin-1 loses nothing.
    return QString::fromLatin1(jsonEscape(text));
}

// Works from left to right in place. With the int 7 stored under "n", "%000N" has three zeros and
// an upper-case letter: 7 + 1 gives "8", padded to four characters as "0008". The lower-case
// "%000n" gives "0007".
void replacePlaceholders(const QMap<QChar, QVariant> &values, QString &pattern)
{
    qsizetype searchFrom = 0;
    for (;;) {
        const qsizetype start = pattern.indexOf(QLatin1Char('%'), searchFrom);
        if (start < 0)
            return;
        qsizetype zeros = 0;
        while (start + 1 + zeros < pattern.size() && pattern.at(start + 1 + zeros) == QLatin1Char('0'))
            ++zeros;
        const qsizetype letterAt = start + 1 + zeros;

        QString text;
        qsizetype length;
        if (letterAt >= pattern.size()) {
            // A "%" whose zeros run to the end has no letter: an unknown placeholder.
            length = pattern.size() - start;
        } else {
            // The "%", the zeros and the letter: 5 characters for "%000N".
            length = zeros + 2;
            const QChar letter = pattern.at(letterAt);
            // The keys of the map must be lower-case, or they are never found.
            const QChar key = letter.toLower();
            const bool upper = letter != key;
            const auto value = values.constFind(key);
            if (value != values.constEnd()) {
                if (value->typeId() == QMetaType::Int) {
                    text = QString::number(value->toInt() + (upper ? 1 : 0));
                } else {
                    text = value->toString();
                    if (upper) {
                        for (QChar &c : text) {
                            if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                                c = QChar(c.unicode() + 1);
                            else
                                c = c.toUpper();
                        }
                    }
                }
            }
        }
        // An unknown placeholder still has an empty text here, so the padding turns it into zeros
        // only. Texts that are already longer are not cut.
        text = text.rightJustified(zeros + 1, QLatin1Char('0'));
        pattern.replace(start, length, text);
        // The search goes on behind the inserted text, so a "%" inside a value is not taken for
        // another placeholder.
        searchFrom = start + text.size();
    }
}

QString formatFileSize(qint64 bytes)
{
    QLocale locale = QLocale::system();
    // Grouping would eat into the five characters the number is cut to.
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);

    const double b = double(bytes);
    QString number;
    QString unit;
    if (b >= 1e12) {
        number = locale.toString(b / 1e12, 'f', 3);
        unit = QStringLiteral("TB");
    } else if (b >= 1e9) {
        number = locale.toString(b / 1e9, 'f', 3);
        unit = QStringLiteral("GB");
    } else if (b >= 1e6) {
        number = locale.toString(b / 1e6, 'f', 3);
        unit = QStringLiteral("MB");
    } else if (b >= 1e3) {
        number = locale.toString(b / 1e3, 'f', 3);
        unit = QStringLiteral("kB");
    } else {
        number = locale.toString(bytes);
        unit = QStringLiteral("B");
    }
    // Cuts, does not round: 12345678 bytes give "12.346", shown as "12.34 MB" where the decimal
    // sign is a point.
    number.truncate(5);
    // Four digits before the decimal sign leave it at the end: 999999999 bytes are formatted as
    // "1000.000", cut to "1000." and shown as "1000 MB".
    if (number.endsWith(locale.decimalPoint()))
        number.chop(locale.decimalPoint().size());
    return number + QLatin1Char(' ') + unit;
}

QString applyCarriageReturns(const QString &text, const QString &chunk)
{
    // A line break written as "\r\n" (Windows tools) ends the line; only a lone "\r"
    // returns to the start of it. Taken as a return, every such line would be
    // overwritten by the line break that follows it.
    QString lines = chunk;
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (!lines.contains(QLatin1Char('\r')))
        return text + lines;
    QString result = text;
    const QStringList pieces = lines.split(QLatin1Char('\r'));
    for (const QString &piece : pieces) {
        // A return at the start of the chunk or several in a row give empty pieces, which have
        // nothing to write.
        if (piece.isEmpty())
            continue;
        const qsizetype lineStart = result.lastIndexOf(QLatin1Char('\n')) + 1;
        // Limited to what the last line still holds. A shorter piece leaves the rest of the line
        // standing, as a terminal does: "\r20" over "100" gives "200".
        const qsizetype overwritten = std::min<qsizetype>(piece.size(), result.size() - lineStart);
        result.replace(lineStart, overwritten, piece);
    }
    return result;
}

QString urlEncodePath(const QString &text)
{
    // The text is encoded as UTF-8 first, and the slash is exempt so that a path keeps its
    // folders: "a b/ü" becomes "a%20b/%C3%BC".
    return QString::fromLatin1(QUrl::toPercentEncoding(text, QByteArrayLiteral("/")));
}

QString stripTags(const QString &text)
{
    // The part after the first character may contain line breaks, so a tag spread over several
    // lines is removed too.
    static const QRegularExpression tag(QStringLiteral("<(.)[^>]*>"));
    QString result = text;
    result.remove(tag);
    return result;
}

QString evaluateCssCalc(const QString &text)
{
    if (!text.startsWith(QLatin1String("calc")))
        return text;
    QString result = text;
    for (const QChar op : {QLatin1Char('+'), QLatin1Char('-')}) {
        qsizetype p = 0;
        while ((p = result.indexOf(op, p)) >= 0) {
            if (p > 0) {
                const QChar before = result.at(p - 1);
                const bool spacedAlready = (before == QLatin1Char(' ') || before == QLatin1Char('('))
                                           && p + 1 < result.size() && result.at(p + 1) == QLatin1Char(' ');
                if (!spacedAlready) {
                    result.replace(p, 1, QString(QLatin1Char(' ')) + op + QLatin1Char(' '));
                    // Steps over the blank, operator and blank just written: "calc(100%+5px)"
                    // becomes "calc(100% + 5px)".
                    p += 3;
                    continue;
                }
            }
            p += 1;
        }
    }
    return result;
}

void elideTextForPainter(QString &text, int width, QPainter *painter)
{
    // Without a painter there is no font to measure with, so the text stays as it is.
    if (!painter)
        return;
    text = painter->fontMetrics().elidedText(text, Qt::ElideRight, width);
}

QStringList indentLines(const QStringList &lines, int depth)
{
    if (depth <= 0)
        return lines;
    const QString prefix(depth, QLatin1Char('\t'));
    QStringList result;
    result.reserve(lines.size());
    for (const QString &line : lines)
        result.append(prefix + line);
    return result;
}

QString colorToCss(const QColor &colour)
{
    // name() leaves out the alpha value, so it can stand only for opaque colours. An alpha of 128
    // is written as 0.501961.
    if (colour.alpha() == 255)
        return colour.name();
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(QString::number(colour.alphaF(), 'g', 6));
}

QColor colorFromCss(const QString &text)
{
    QColor colour;
    const QLatin1String rgba("rgba(");
    if (text.startsWith(rgba)) {
        // The last character is taken for the closing parenthesis, whatever it is.
        const QString inner = text.mid(rgba.size(), std::max<qsizetype>(text.size() - rgba.size() - 1, 0));
        const QStringList parts = inner.split(QLatin1Char(','));
        // With fewer than four parts the colour stays invalid, which callers can test with
        // isValid().
        if (parts.size() > 3) {
            colour.setRgb(parts.at(0).toInt(), parts.at(1).toInt(), parts.at(2).toInt());
            colour.setAlphaF(float(parts.at(3).toDouble()));
        }
        return colour;
    }
    colour.setNamedColor(text);
    return colour;
}

QString sanitizeFileName(const QString &name)
{
    static const QRegularExpression disallowed(QStringLiteral("[^a-z0-9_\\-\\ \\.]+"));
    // Characters outside Latin-1 are lost or become "?" here, and the expression below removes
    // what is left of them. "Über Tour 2" ends as "ber tour 2".
    QByteArray latin1 = name.toLatin1();
    for (char &c : latin1) {
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    QString result = QString::fromLatin1(latin1);
    result.remove(disallowed);
    return result;
}

// Walks both names at once, taking a run of digits as one step wherever both have one. "frame_2"
// and "frame_10" agree up to the digits, where one significant digit against two decides.
bool naturalLess(const QString &a, const QString &b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    int zerosOrder = 0;
    while (i < a.size() && j < b.size()) {
        if (a.at(i).isDigit() && b.at(j).isDigit()) {
            const qsizetype startA = i;
            const qsizetype startB = j;
            while (i < a.size() && a.at(i) == QLatin1Char('0'))
                ++i;
            while (j < b.size() && b.at(j) == QLatin1Char('0'))
                ++j;
            const qsizetype zerosA = i - startA;
            const qsizetype zerosB = j - startB;
            const qsizetype digitsA = i;
            const qsizetype digitsB = j;
            while (i < a.size() && a.at(i).isDigit())
                ++i;
            while (j < b.size() && b.at(j).isDigit())
                ++j;
            // The longer run of significant digits is the larger number.
            if (i - digitsA != j - digitsB)
                return i - digitsA < j - digitsB;
            // Runs of equal length have the same order as text and as numbers, so no conversion is
            // needed and long runs cannot overflow.
            const int digits = QStringView(a).mid(digitsA, i - digitsA).compare(QStringView(b).mid(digitsB, j - digitsB));
            if (digits != 0)
                return digits < 0;
            // Only the first difference in leading zeros is noted, and it counts only if the names
            // are otherwise equal: "img007" comes before "img7", but "img007b" after "img7a".
            if (zerosOrder == 0 && zerosA != zerosB)
                zerosOrder = zerosA > zerosB ? -1 : 1;
            continue;
        }
        if (a.at(i) != b.at(j))
            return a.at(i) < b.at(j);
        ++i;
        ++j;
    }
    // One name is used up. If it is a, then a is the shorter one and comes first.
    if (i < a.size() || j < b.size())
        return i == a.size();
    return zerosOrder < 0;
}
