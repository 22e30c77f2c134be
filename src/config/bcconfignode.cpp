/*
 * Reads and writes typed settings held as child elements named by a key, over one of two backings:
 * a plain element when m_plain is set, otherwise a DOM node. Getters fetch the text of the first
 * element of the key and convert it; setters turn the value into text and replace or create that
 * element. On the DOM side an optional index remembers the first element of each tag, so code that
 * adds or removes child elements has to keep it in step.
 */
#include "config/bcconfignode.h"

#include "config/bcconfigpartrecorder.h"
#include "config/bcenumtable.h"
#include "config/bcsetting.h"
#include "config/bcxmlelement.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomText>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

BcConfigNode::BcConfigNode(const QDomNode &node)
    : QObject(nullptr)
    , m_node(node)
{
}

BcConfigNode::BcConfigNode(BcXmlElement *element)
    : QObject(nullptr)
    , m_plain(element)
{
}

BcConfigNode::~BcConfigNode() = default;

// A plain element finds a key's element itself, through the table it keeps of its
// children's tags.
BcXmlElement *BcConfigNode::plainFirstElement(QByteArrayView key) const
{
    return m_plain->firstTag(key);
}

// Null when the node is null or has no such child. Once the node is indexed, a key missing from
// the index counts as absent without a search of the document, so an element of a new tag appended
// without noteAppended() would stay unseen.
QDomElement BcConfigNode::firstElement(QByteArrayView key) const
{
    if (m_node.isNull())
        return QDomElement();
    if (m_indexed) {
        for (const KeyIndexEntry &entry : m_keyIndex) {
            if (entry.tag == key)
                return entry.element;
        }
        return QDomElement();
    }
    return m_node.firstChildElement(QString::fromLatin1(key));
}

// Records the first element of each tag in one pass over the children, so that later lookups
// compare keys in a list instead of walking the DOM.
void BcConfigNode::indexKeys()
{
    dropKeyIndex();
    if (m_node.isNull())
        return;
    // Set before the walk, since noteAppended() returns at once on a node without an index.
    m_indexed = true;
    for (QDomElement e = m_node.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        noteAppended(e);
}

// The element must have been appended last among the children: it is recorded only when its tag is
// new to the index, and an earlier element of the tag keeps its place.
void BcConfigNode::noteAppended(const QDomElement &element)
{
    if (!m_indexed || element.isNull())
        return;
    const QString tag = element.tagName();
    // A tag outside Latin-1 can be no key, and a later element of a tag already seen is
    // never the first.
    if (!std::all_of(tag.cbegin(), tag.cend(), [](QChar c) { return c.unicode() < 256; }))
        return;
    const QByteArray latin = tag.toLatin1();
    const auto seen = std::find_if(m_keyIndex.cbegin(), m_keyIndex.cend(),
                                   [&](const KeyIndexEntry &entry) { return entry.tag == latin; });
    if (seen == m_keyIndex.cend())
        m_keyIndex.push_back({latin, element});
}

// An absent element and an empty one both give an empty string; present, which may be null, tells
// them apart.
QString BcConfigNode::text(QByteArrayView key, bool *present) const
{
    if (m_plain) {
        const BcXmlElement *element = plainFirstElement(key);
        if (present)
            *present = element != nullptr;
        return element ? element->allText() : QString();
    }
    const QDomElement element = firstElement(key);
    if (present)
        *present = !element.isNull();
    return element.isNull() ? QString() : element.text();
}

// Only an absent element gives the default. One that is there but empty gives an empty string,
// unlike the number, colour and date getters, which take the default for both.
QString BcConfigNode::getString(QByteArrayView key, const QString &defaultValue) const
{
    bool present = false;
    const QString t = text(key, &present);
    return present ? t : defaultValue;
}

namespace {

// Numbers as the program writes them, an optional minus sign, digits and at most one
// point between digits, read without the general reader, which takes signs, exponents and
// blanks too and gives the same value for these. True when the text is of that form and
// the number was read; the longest texts are left to the general reader.
template <class Char>
bool readPlainNumber(const Char *text, qsizetype size, double *value)
{
    constexpr qsizetype longest = 40;
    if (size <= 0 || size > longest)
        return false;
    // std::from_chars takes char data, so the text is copied into a char buffer while it is
    // checked.
    char ascii[longest];
    qsizetype i = 0;
    if (text[0] == '-')
        ascii[i++] = '-';
    const qsizetype digitsFrom = i;
    qsizetype point = -1;
    for (; i < size; ++i) {
        // Serves UTF-8 bytes and UTF-16 units alike: a byte above 127 widens to a value above '9',
        // whether char is signed or not, and is refused.
        const auto c = char16_t(text[i]);
        // A point counts once and only after a digit; with the check for a trailing point below,
        // "1.5" is read here, while ".5", "5." and "1.2.3" are refused.
        if (c == '.' && point < 0 && i > digitsFrom) {
            point = i;
        } else if (c < '0' || c > '9') {
            return false;
        }
        ascii[i] = char(c);
    }
    if (i == digitsFrom || point == size - 1)
        return false;
    const auto [end, error] = std::from_chars(ascii, ascii + size, *value);
    return error == std::errc() && end == ascii + size;
}

// Reads an optional minus sign and one to nine digits. A ten-digit value such as 2147483647 fits
// an int but is refused here and left to the slow reader, which checks the range. The text must
// not be empty, because its first character is read before the size is tested; number() turns
// empty text away first.
template <class Char>
bool readPlainInt(const Char *text, qsizetype size, int *value)
{
    // Nine digits never overflow.
    qsizetype i = text[0] == '-' ? 1 : 0;
    if (size <= i || size - i > 9)
        return false;
    int read = 0;
    for (qsizetype k = i; k < size; ++k) {
        const auto c = char16_t(text[k]);
        if (c < '0' || c > '9')
            return false;
        read = read * 10 + int(c - '0');
    }
    *value = i ? -read : read;
    return true;
}

} // namespace

template <class T, class Quick, class Slow>
T BcConfigNode::number(QByteArrayView key, T defaultValue, Quick quick, Slow slow) const
{
    // A plain element's number is read from its bytes, without a string made of it; any
    // other text goes through the string's reader. An empty text reads as the default, a
    // text that is no number as 0.
    T value{};
    if (m_plain) {
        const BcXmlElement *element = plainFirstElement(key);
        // An absent element, or one with child elements, falls through to text() below, where the
        // absent one reads as empty and so gives the default.
        if (element && element->children().empty()) {
            const QByteArrayView t = element->textUtf8();
            if (t.isEmpty())
                return defaultValue;
            if (quick(t.data(), t.size(), &value))
                return value;
        }
    }
    const QString t = text(key);
    if (t.isEmpty())
        return defaultValue;
    // For an int, "42" is taken here; "+42" is refused and the slow reader makes 42 of it; "abc"
    // fails in both and gives 0, not the default.
    if (quick(t.utf16(), t.size(), &value))
        return value;
    bool ok = false;
    value = slow(t, &ok);
    return ok ? value : T{};
}

int BcConfigNode::getInt(QByteArrayView key, int defaultValue) const
{
    return number(
        key, defaultValue, [](const auto *text, qsizetype size, int *value) { return readPlainInt(text, size, value); },
        [](const QString &t, bool *ok) { return t.toInt(ok, 10); });
}

double BcConfigNode::getDouble(QByteArrayView key, double defaultValue) const
{
    return number(
        key, defaultValue,
        [](const auto *text, qsizetype size, double *value) { return readPlainNumber(text, size, value); },
        [](const QString &t, bool *ok) { return t.toDouble(ok); });
}

QByteArray BcConfigNode::getByteArray(QByteArrayView key, const QByteArray &defaultValue) const
{
    return getString(key, QString::fromLatin1(defaultValue)).toLatin1();
}

// Parses what colorToText() writes: "none" gives an invalid colour, and a comma splits off an
// alpha, so "#ff0000,128" is red at alpha 128. The part before the first comma holds no comma
// itself, so the recursion goes one level deep.
QColor BcConfigNode::colorFromText(const QString &text)
{
    if (text == QLatin1String("none"))
        return QColor();
    const int comma = text.indexOf(QLatin1Char(','));
    if (comma >= 0) {
        QColor color = colorFromText(text.left(comma));
        bool ok = false;
        int alpha = text.mid(comma + 1).toInt(&ok, 10);
        // An alpha that is no number makes the colour fully transparent, whereas a number out of
        // range is brought to 0 or 255.
        if (!ok)
            alpha = 0;
        if (color.isValid())
            color.setAlpha(qBound(0, alpha, 255));
        return color;
    }
    return QColor::fromString(text);
}

// "none" counts as a stored answer and gives an invalid colour; the default is for an absent or
// empty element.
QColor BcConfigNode::getColor(QByteArrayView key, const QColor &defaultValue) const
{
    const QString t = text(key);
    if (t.isEmpty())
        return defaultValue;
    return colorFromText(t);
}

QDate BcConfigNode::getDate(QByteArrayView key, const QDate &defaultValue) const
{
    const QString t = text(key);
    if (t.isEmpty())
        return defaultValue;
    // Text that is no ISO date gives an invalid date, not the default.
    return QDate::fromString(t, Qt::ISODate);
}

QDateTime BcConfigNode::getDateTime(QByteArrayView key, const QDateTime &defaultValue) const
{
    const QString t = text(key);
    if (t.isEmpty())
        return defaultValue;
    return QDateTime::fromString(t, Qt::ISODate);
}

QVariant BcConfigNode::getVariant(QByteArrayView key, const QVariant &defaultValue) const
{
    const QString t = text(key);
    if (t.isEmpty())
        return defaultValue;
    return QVariant(t);
}

// One item for each element of the key, in document order. The default is returned when there is
// no element at all, so an empty list written by setStringList(), which leaves none behind, reads
// back as the default.
QStringList BcConfigNode::getStringList(QByteArrayView key, const QStringList &defaultValue) const
{
    if (m_plain) {
        // From the first element of the key, found through the element's table, on: names
        // are compared as the strings they are, most of them different in length.
        const BcXmlElement *first = plainFirstElement(key);
        if (!first)
            return defaultValue;
        const QString &tag = first->name();
        const auto &children = m_plain->children();
        QStringList result;
        for (auto it = std::find(children.cbegin(), children.cend(), first); it != children.cend(); ++it) {
            if ((*it)->name() == tag)
                result.append((*it)->allText());
        }
        return result;
    }
    QDomElement element = firstElement(key);
    if (element.isNull())
        return defaultValue;
    const QString tag = QString::fromLatin1(key);
    QStringList result;
    for (; !element.isNull(); element = element.nextSiblingElement(tag))
        result.append(element.text());
    return result;
}

// Merges all elements of the key into one map. When an id occurs more than once the last entry
// wins, as insert() replaces the earlier one, and entries with an empty id are passed over.
QMap<QString, QVariant> BcConfigNode::getMap(QByteArrayView key) const
{
    QMap<QString, QVariant> result;
    if (m_plain) {
        const QLatin1StringView tag(key.data(), key.size());
        for (const auto &child : m_plain->children()) {
            if (child->name() != tag)
                continue;
            for (const auto &entry : child->children()) {
                const QString id = entry->attribute(QStringLiteral("id"));
                if (entry->name() == QLatin1StringView("value") && !id.isEmpty())
                    result.insert(id, QVariant(entry->allText()));
            }
        }
        return result;
    }
    const QString tag = QString::fromLatin1(key);
    const QString valueTag = QStringLiteral("value");
    for (QDomElement element = firstElement(key); !element.isNull();
         element = element.nextSiblingElement(tag)) {
        for (QDomElement entry = element.firstChildElement(valueTag); !entry.isNull();
             entry = entry.nextSiblingElement(valueTag)) {
            const QString id = entry.attribute(QStringLiteral("id"));
            if (id.isEmpty())
                continue;
            result.insert(id, QVariant(entry.text()));
        }
    }
    return result;
}

void BcConfigNode::setString(QByteArrayView key, const QString &value)
{
    if (m_plain) {
        if (BcXmlElement *element = m_plain->settingElement(key, !value.isEmpty()))
            element->setText(value);
        return;
    }
    if (m_node.isNull())
        return;
    QDomElement element = firstElement(key);
    // An existing element is written even when the value is empty, or its old text would survive.
    // A missing one stays missing for an empty value and reads back as the caller's default.
    if (!element.isNull()) {
        if (element.hasChildNodes()) {
            element.firstChild().setNodeValue(value);
        } else {
            element.appendChild(m_node.ownerDocument().createTextNode(value));
        }
        return;
    }
    if (value.isEmpty())
        return;
    QDomDocument document = m_node.ownerDocument();
    element = document.createElement(QString::fromLatin1(key));
    element.appendChild(document.createTextNode(value));
    m_node.appendChild(element);
    noteAppended(element);
}

namespace {

// Text forms written straight into a buffer of at least this many bytes, for the
// settings a save writes by the thousand: a number or a colour costs no string.
constexpr int shortTextSize = 32;

// The decimal digits of the number; the length.
int intToText(qint64 value, char *out)
{
    char digits[24];
    int n = 0;
    // Negating in unsigned arithmetic also works for the lowest qint64, whose magnitude has no
    // signed form.
    quint64 magnitude = value < 0 ? quint64(0) - quint64(value) : quint64(value);
    // The digits come out last first and are turned round below; the test at the end of the loop
    // lets 0 still give one digit.
    do {
        digits[n++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    int length = 0;
    if (value < 0)
        out[length++] = '-';
    while (n > 0)
        out[length++] = digits[--n];
    return length;
}

// A whole number of fewer than seven digits reads the same with six significant digits
// as it does in full; -1 for any other value, whose text the string class makes.
int wholeDoubleToText(double value, char *out)
{
    // The range test is negated as a whole so that NaN, which fails every comparison, is refused
    // too, and it runs first because casting an out-of-range double to qint64 is undefined.
    // Negative zero is refused because the integer would lose its sign. One million is out as
    // well: six significant digits write it as "1e+06".
    if (!(value > -1e6 && value < 1e6) || value != double(qint64(value)) || (value == 0 && std::signbit(value)))
        return -1;
    return intToText(qint64(value), out);
}

// "none" for no colour, else "#rrggbb" with ",alpha" when not opaque.
int colorToUtf8(const QColor &color, char *out)
{
    if (!color.isValid()) {
        // No terminator is written; callers go by the returned length.
        memcpy(out, "none", 4);
        return 4;
    }
    static const char hex[] = "0123456789abcdef";
    const QRgb rgb = color.rgb();
    out[0] = '#';
    const int channels[3] = {qRed(rgb), qGreen(rgb), qBlue(rgb)};
    for (int i = 0; i < 3; ++i) {
        // The high half of the channel, then the low half: 200 is 12 * 16 + 8 and becomes "c8".
        out[1 + 2 * i] = hex[channels[i] >> 4];
        out[2 + 2 * i] = hex[channels[i] & 15];
    }
    int length = 7;
    // A full alpha can be left out, since colorFromText() reads the six digits alone as opaque.
    // The longest text, such as "#rrggbb,254", has 11 characters and fits the short buffer.
    if (color.alpha() != 255) {
        out[length++] = ',';
        length += intToText(color.alpha(), out + length);
    }
    return length;
}

} // namespace

// Uses m_plain without testing it; setInt(), setDouble() and setColor() call this only inside
// their plain branch.
void BcConfigNode::setPlainUtf8(QByteArrayView key, QByteArrayView utf8)
{
    if (BcXmlElement *element = m_plain->settingElement(key, !utf8.isEmpty()))
        element->setTextUtf8(utf8);
}

void BcConfigNode::setInt(QByteArrayView key, int value)
{
    if (m_plain) {
        char text[shortTextSize];
        setPlainUtf8(key, QByteArrayView(text, intToText(value, text)));
        return;
    }
    setString(key, QString::number(value));
}

// Keeps at most six significant digits, so a value may not read back exactly: 0.1234567 becomes
// "0.123457" and 1234567 becomes "1.23457e+06".
QString BcConfigNode::doubleToText(double value)
{
    char text[shortTextSize];
    const int length = wholeDoubleToText(value, text);
    return length >= 0 ? QString::fromLatin1(text, length) : QString::number(value, 'g', 6);
}

void BcConfigNode::setDouble(QByteArrayView key, double value)
{
    if (m_plain) {
        char text[shortTextSize];
        const int length = wholeDoubleToText(value, text);
        // A value without a short form falls through to setString(), which writes to the plain
        // element as well.
        if (length >= 0) {
            setPlainUtf8(key, QByteArrayView(text, length));
            return;
        }
    }
    setString(key, doubleToText(value));
}

QString BcConfigNode::colorToText(const QColor &color)
{
    char text[shortTextSize];
    return QString::fromLatin1(text, colorToUtf8(color, text));
}

void BcConfigNode::setColor(QByteArrayView key, const QColor &value)
{
    if (m_plain) {
        char text[shortTextSize];
        setPlainUtf8(key, QByteArrayView(text, colorToUtf8(value, text)));
        return;
    }
    setString(key, colorToText(value));
}

void BcConfigNode::setDate(QByteArrayView key, const QDate &value)
{
    // An invalid date has an empty text, so it creates no element and empties one that exists;
    // getDate() then gives its default.
    setString(key, value.toString(Qt::ISODate));
}

void BcConfigNode::setDateTime(QByteArrayView key, const QDateTime &value)
{
    setString(key, value.toString(Qt::ISODate));
}

void BcConfigNode::setVariant(QByteArrayView key, const QVariant &value)
{
    setString(key, value.toString());
}

void BcConfigNode::removeElements(const QString &tag)
{
    if (m_plain) {
        // The view points into the temporary array, which lives until this call has returned.
        m_plain->removeElements(QLatin1StringView(tag.toLatin1()));
        return;
    }
    // Only the tag's entry leaves the index: no element of another tag moves. An indexed
    // node without the tag has nothing to remove.
    if (m_indexed) {
        const QByteArray latin = tag.toLatin1();
        const auto entry = std::find_if(m_keyIndex.begin(), m_keyIndex.end(),
                                        [&](const KeyIndexEntry &e) { return e.tag == latin; });
        if (entry == m_keyIndex.end())
            return;
        m_keyIndex.erase(entry);
    }
    QDomElement element = m_node.firstChildElement(tag);
    while (!element.isNull()) {
        // Fetched before the removal, because a removed node no longer has siblings.
        const QDomElement next = element.nextSiblingElement(tag);
        m_node.removeChild(element);
        element = next;
    }
}

// Sets the flag here and on the parts that are direct QObject children, each of which passes it on
// to its own. A part that becomes a child later is not reached by this call.
void BcConfigNode::setLeavesDefaultsOut(bool leaves)
{
    m_leavesDefaultsOut = leaves;
    for (BcConfigNode *part : findChildren<BcConfigNode *>(Qt::FindDirectChildrenOnly))
        part->setLeavesDefaultsOut(leaves);
}

void BcConfigNode::removeSetting(QByteArrayView key)
{
    if (m_plain) {
        if (m_plain->firstTag(key))
            m_plain->removeElements(QLatin1StringView(key.data(), key.size()));
        return;
    }
    // With an index an absent key is settled here, before a string is made of it; without one the
    // search is left to removeElements().
    if (m_node.isNull() || (m_indexed && firstElement(key).isNull()))
        return;
    removeElements(QString::fromLatin1(key));
}

// Acts only when the first element of the key is empty. On the DOM side an element with any child
// node stays, even if that is a text node without text. Attributes are not looked at and go with
// the element.
void BcConfigNode::removeEmptyPart(QByteArrayView key)
{
    if (m_plain) {
        const BcXmlElement *element = plainFirstElement(key);
        if (element && element->children().empty() && element->allText().isEmpty())
            removeSetting(key);
        return;
    }
    const QDomElement element = firstElement(key);
    if (!element.isNull() && !element.hasChildNodes())
        removeSetting(key);
}

// The old elements of the key go first, then one element per item is appended in list order, the
// order in which getStringList() returns them. The list therefore moves behind the node's other
// children.
void BcConfigNode::setStringList(QByteArrayView key, const QStringList &value)
{
    if (m_plain) {
        if (m_plain->firstTag(key))
            m_plain->removeElements(QLatin1StringView(key.data(), key.size()));
        for (const QString &item : value)
            m_plain->appendTag(key)->setText(item);
        return;
    }
    if (m_node.isNull())
        return;
    const QString tag = QString::fromLatin1(key);
    removeElements(tag);
    QDomDocument document = m_node.ownerDocument();
    for (const QString &item : value) {
        QDomElement itemElement = document.createElement(tag);
        itemElement.appendChild(document.createTextNode(item));
        m_node.appendChild(itemElement);
        noteAppended(itemElement);
    }
}

void BcConfigNode::setMap(QByteArrayView key, const QMap<QString, QVariant> &value)
{
    if (m_plain) {
        if (m_plain->firstTag(key))
            m_plain->removeElements(QLatin1StringView(key.data(), key.size()));
        // Appended even for an empty map, which leaves an element without entries, whereas an
        // empty list leaves nothing.
        BcXmlElement *element = m_plain->appendTag(key);
        const QString valueTag = QStringLiteral("value");
        for (auto it = value.constBegin(); it != value.constEnd(); ++it) {
            BcXmlElement *entry = element->appendElement(valueTag);
            entry->setAttribute(QStringLiteral("id"), it.key());
            entry->setText(it.value().toString());
        }
        return;
    }
    if (m_node.isNull())
        return;
    const QString tag = QString::fromLatin1(key);
    // Older documents may carry the map more than once; readers merge them, so every
    // copy goes, or entries removed from the map would come back from a stale copy.
    removeElements(tag);
    QDomDocument document = m_node.ownerDocument();
    QDomElement element = document.createElement(tag);
    m_node.appendChild(element);
    // The index can take the element before its entries exist: a QDomElement is a handle to shared
    // data, so entries added below are seen through the index too.
    noteAppended(element);
    for (auto it = value.constBegin(); it != value.constEnd(); ++it) {
        QDomElement entry = document.createElement(QStringLiteral("value"));
        entry.setAttribute(QStringLiteral("id"), it.key());
        entry.appendChild(document.createTextNode(it.value().toString()));
        element.appendChild(entry);
    }
}

int BcConfigNode::getEnum(QByteArrayView key, const BcEnumTable &table, const QString &defaultKey,
                          int fallback) const
{
    // The two defaults cover different cases: defaultKey stands in for an absent element, and
    // fallback is for a word the table does not know. An element that is there but empty hands the
    // table an empty word, not defaultKey.
    return table.valueOf(getString(key, defaultKey), fallback);
}

void BcConfigNode::setEnum(QByteArrayView key, const BcEnumTable &table, int value)
{
    setString(key, table.key(value));
}

// Finds the element or creates it, so a call on a node without it changes the document. A null
// result comes from a null node or from a plain element, where the child exists all the same.
QDomNode BcConfigNode::childElement(QByteArrayView key)
{
    if (m_plain) {
        // The element is there in the text; a plain element has no DOM node to give.
        if (!plainFirstElement(key))
            m_plain->appendTag(key);
        return QDomNode();
    }
    if (m_node.isNull())
        return QDomNode();
    QDomElement element = firstElement(key);
    if (element.isNull()) {
        element = m_node.ownerDocument().createElement(QString::fromLatin1(key));
        m_node.appendChild(element);
        noteAppended(element);
        // Reached only for an element made by this call, not for one found in the document.
        BcConfigPartRecorder::noteBuilt(element);
    }
    return element;
}

// An absent setting and an empty one both read as an empty string here; a caller that must tell
// them apart needs text() with its present flag.
QString BcConfigNode::value(const QByteArray &id) const
{
    return getString(id, QString());
}

QString BcConfigNode::value(const QString &id) const
{
    return value(id.toLatin1());
}

void BcConfigNode::reload()
{
    // Reloading is for a document changed past the node: the index may no longer hold.
    dropKeyIndex();
    // The old children go before the new ones are built, so that none made from the former content
    // is left beside them. Both steps have empty bodies in this class.
    deleteChildren();
    buildChildren();
}

void BcConfigNode::deleteChildren()
{
}

void BcConfigNode::buildChildren()
{
}

// Empty at this level, because the class has no keys of its own: each accessor is handed its key
// by the caller.
BcSettingList BcConfigNode::declaredSettings() const
{
    return BcSettingList();
}
