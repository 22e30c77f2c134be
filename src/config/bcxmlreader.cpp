#include "config/bcxmlreader.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDomDocument>
#include <QMutex>
#include <QXmlStreamReader>

#include <algorithm>
#include <array>
#include <optional>
#include <type_traits>
#include <vector>

namespace bcxmlreader {

char16_t unit(char c)
{
    return char16_t(uchar(c));
}

char16_t unit(QChar c)
{
    return c.unicode();
}

bool isSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// What is wrong with an input of nothing but blanks and NUL characters: a file of zeros
// (a cut-off copy, a disk that lost the data) is no XML, and the parser would only say
// that the document ended early. Empty for any other input.
template<typename Input>
QString blankError(const Input &input)
{
    bool nul = false;
    for (const auto c : input) {
        const char16_t u = unit(c);
        if (u == 0)
            nul = true;
        else if (!isSpace(u))
            return QString();
    }
    return nul ? QCoreApplication::translate("BcXmlReader", "not XML: it holds only NUL bytes")
               : QCoreApplication::translate("BcXmlReader", "empty, no XML");
}

// The items of an ItemStream, found as the scan passes them, and the document's bytes
// without them: the tree is then built from the rest alone. Where an item's bytes cannot
// be told (a document in another encoding than UTF-8, whose character places are no byte
// places), the items are still handed over and the tree is built whole and pruned.
class ItemCollector
{
public:
    ItemCollector(const BcXmlReader::ItemStream &stream, const QByteArray &bytes)
        : m_stream(stream)
        , m_bytes(bytes)
        , m_used(size_t(stream.path.size()), false)
        , m_texts(stream.keys.size())
        , m_seen(size_t(stream.keys.size()), false)
    {
        // The reader counts characters after a byte-order mark, not the mark.
        if (bytes.startsWith("\xEF\xBB\xBF"))
            m_byte = m_kept = 3;
        m_cuttable = !bytes.left(4).contains('\0') && !bytes.startsWith("\xFE\xFF") && !bytes.startsWith("\xFF\xFE");
    }

    void token(const QXmlStreamReader &reader, QXmlStreamReader::TokenType token, int depth)
    {
        switch (token) {
        case QXmlStreamReader::StartDocument: {
            const QStringView encoding = reader.documentEncoding();
            if (!encoding.isEmpty() && encoding.compare(u"utf-8", Qt::CaseInsensitive) != 0
                && encoding.compare(u"utf8", Qt::CaseInsensitive) != 0)
                m_cuttable = false;
            break;
        }
        case QXmlStreamReader::StartElement: startElement(reader, depth); break;
        case QXmlStreamReader::EndElement: endElement(reader, depth); break;
        case QXmlStreamReader::Characters:
            // Blank text between tags is no node of the tree; CDATA always is.
            if (m_key >= 0 && (reader.isCDATA() || !reader.isWhitespace()))
                m_texts[m_key] += reader.text();
            break;
        default: break;
        }
    }

    bool cuttable() const { return m_cuttable; }
    // Whether the reader is below an item's own element: what lies there goes to the
    // taker, not into the tree.
    bool insideItem(int depth) const { return m_inItem && depth > itemsDepth() + 1; }

    // The document without its items; call once the scan is through.
    QByteArray rest()
    {
        appendKept(m_bytes.size());
        return m_rest;
    }

private:
    // Depth of the element the items are in: the root is 1.
    int itemsDepth() const { return int(m_stream.path.size()) + 1; }

    void startElement(const QXmlStreamReader &reader, int depth)
    {
        if (depth == 1) {
            m_matched = 1;
            return;
        }
        if (m_matched == depth - 1 && depth <= itemsDepth()) {
            const QString &tag = m_stream.path.at(depth - 2);
            if (!m_used[size_t(depth - 2)] && (tag.isEmpty() || reader.qualifiedName() == tag)) {
                m_used[size_t(depth - 2)] = true;
                m_matched = depth;
            }
            return;
        }
        if (m_matched == itemsDepth() && depth == itemsDepth() + 1 && reader.qualifiedName() == m_stream.itemTag) {
            m_inItem = true;
            std::fill(m_seen.begin(), m_seen.end(), false);
            for (QString &text : m_texts) {
                // A text the taker kept is its own now; the others keep their room.
                if (text.isDetached())
                    text.resize(0);
                else
                    text = QString();
            }
            if (m_cuttable)
                m_itemStart = itemStartByte(reader.characterOffset());
            return;
        }
        if (m_inItem && depth == itemsDepth() + 2) {
            const qsizetype key = m_stream.keys.indexOf(reader.qualifiedName());
            if (key >= 0 && !m_seen[size_t(key)]) {
                m_seen[size_t(key)] = true;
                m_key = int(key);
                m_keyDepth = depth;
            }
        }
    }

    void endElement(const QXmlStreamReader &reader, int depth)
    {
        if (m_key >= 0 && depth == m_keyDepth) {
            m_key = -1;
        } else if (m_inItem && depth == itemsDepth() + 1) {
            m_inItem = false;
            m_stream.take(m_texts);
            if (m_cuttable) {
                const qint64 end = bytePosition(reader.characterOffset());
                // The end tag's last byte; anything else and the places are not what they
                // seem, and the tree is built whole.
                if (m_itemStart < 0 || end <= m_itemStart || m_bytes.at(end - 1) != '>') {
                    m_cuttable = false;
                } else {
                    appendKept(m_itemStart);
                    m_kept = end;
                }
            }
        }
        if (m_matched == depth)
            m_matched = depth - 1;
    }

    // The byte of the '<' that opens the start tag ending at the character offset: no
    // start tag holds another '<'. -1 when there is none.
    qint64 itemStartByte(qint64 characterOffset)
    {
        qint64 at = bytePosition(characterOffset) - 1;
        while (at >= m_kept && m_bytes.at(at) != '<')
            --at;
        return at >= m_kept ? at : -1;
    }

    // The byte offset of a character offset of the reader (UTF-16 units, counted from the
    // start, past a byte-order mark); the offsets only grow, so the walk is one pass.
    qint64 bytePosition(qint64 characterOffset)
    {
        const qint64 size = m_bytes.size();
        const char *data = m_bytes.constData();
        while (m_character < characterOffset && m_byte < size) {
            const uchar lead = uchar(data[m_byte]);
            const int length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            m_byte += length;
            m_character += length == 4 ? 2 : 1;
        }
        return std::min(m_byte, size);
    }

    // The bytes from the last item's end up to end, unless they are only blanks, which
    // the tree would not keep.
    void appendKept(qint64 end)
    {
        const char *from = m_bytes.constData() + m_kept;
        const char *to = m_bytes.constData() + end;
        if (std::any_of(from, to, [](char c) { return !isSpace(unit(c)); }))
            m_rest.append(from, to - from);
        m_kept = end;
    }

    const BcXmlReader::ItemStream &m_stream;
    const QByteArray &m_bytes;
    // Per level of the path: whether its element was opened, so a second one with the
    // same tag is not taken for it.
    std::vector<bool> m_used;
    // The depth down to which the open elements are those of the path.
    int m_matched = 0;
    bool m_inItem = false;
    QStringList m_texts;
    std::vector<bool> m_seen;
    int m_key = -1;
    int m_keyDepth = 0;
    bool m_cuttable = true;
    qint64 m_itemStart = -1;
    qint64 m_character = 0;
    qint64 m_byte = 0;
    qint64 m_kept = 0;
    QByteArray m_rest;
};

// One pass of the stream reader over the text: the nesting, the elements and the texts
// are counted as it goes and the pass stops at the first that asks too much, so a
// document of any depth or size costs one reading.
struct Scan
{
    enum Refusal { None, TooDeep, TooMany, TextTooLong, TooMuchText };
    Refusal refusal = None;
    BcXmlReader::Counts counts;
    bool rootSeen = false;
    QString error;
    int line = 0;
    int column = 0;
};

// What a scan may let through; a limit of 0 is not checked (the depth alone).
struct ScanLimits
{
    qint64 elements = 0;
    qint64 text = 0;
    qint64 totalText = 0;
};

Scan scanReader(QXmlStreamReader &reader, bool namespaceProcessing, ItemCollector *items, const ScanLimits &limits)
{
    Scan result;
    reader.setNamespaceProcessing(namespaceProcessing);
    int depth = 0;
    qint64 elements = 0;
    // The text of the element open now, which the reader may hand over in pieces, and of
    // the whole document: what the tree and the taker keep.
    qint64 run = 0;
    qint64 total = 0;
    const auto countText = [&](qint64 length, bool newRun) {
        run = newRun ? length : run + length;
        total += length;
        result.counts.longestText = std::max(result.counts.longestText, run);
        result.counts.totalText = total;
        if (limits.text > 0 && run > limits.text)
            result.refusal = Scan::TextTooLong;
        else if (limits.totalText > 0 && total > limits.totalText)
            result.refusal = Scan::TooMuchText;
        return result.refusal == Scan::None;
    };
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            result.rootSeen = true;
            run = 0;
            if (++depth > BcXmlReader::maxDepth) {
                result.refusal = Scan::TooDeep;
                break;
            }
            // An item's own element is one element; what lies below it is handed over.
            if (!(items && items->insideItem(depth))) {
                result.counts.elements = ++elements;
                if (limits.elements > 0 && elements > limits.elements) {
                    result.refusal = Scan::TooMany;
                    break;
                }
            }
            {
                const QXmlStreamAttributes attributes = reader.attributes();
                bool within = true;
                for (const QXmlStreamAttribute &attribute : attributes) {
                    if (!(within = countText(attribute.value().size(), true)))
                        break;
                }
                run = 0;
                if (!within)
                    break;
            }
            if (items)
                items->token(reader, token, depth);
        } else if (token == QXmlStreamReader::EndElement) {
            run = 0;
            if (items)
                items->token(reader, token, depth);
            --depth;
        } else {
            // Blank text between tags is no node of the tree; CDATA always is.
            if (token == QXmlStreamReader::Characters && (reader.isCDATA() || !reader.isWhitespace())
                && !countText(reader.text().size(), false))
                break;
            if (items)
                items->token(reader, token, depth);
        }
    }
    if (result.refusal != Scan::None || reader.hasError()) {
        result.line = int(reader.lineNumber());
        result.column = int(reader.columnNumber());
        if (result.refusal == Scan::None)
            result.error = reader.errorString();
    }
    return result;
}

bool xmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

QString asText(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes);
}

const QString &asText(const QString &text)
{
    return text;
}

template<typename Input>
Scan scan(const Input &input, bool namespaceProcessing, const ScanLimits &limits = {}, ItemCollector *items = nullptr)
{
    if constexpr (std::is_same_v<Input, QByteArray>) {
        // Read through a device, the bytes are decoded a piece at a time; handed over
        // whole, they would first be decoded into one string of twice their size.
        QBuffer buffer;
        buffer.setData(input);
        buffer.open(QIODevice::ReadOnly);
        QXmlStreamReader reader(&buffer);
        return scanReader(reader, namespaceProcessing, items, limits);
    } else {
        QXmlStreamReader reader(input);
        return scanReader(reader, namespaceProcessing, items, limits);
    }
}

// Takes the items of the stream's element out of a tree built whole.
void removeItems(QDomDocument &document, const BcXmlReader::ItemStream &stream)
{
    QDomElement element = document.documentElement();
    for (const QString &tag : stream.path) {
        if (element.isNull())
            return;
        element = tag.isEmpty() ? element.firstChildElement() : element.firstChildElement(tag);
    }
    BcXmlReader::takeChildElements(element, stream.itemTag);
}

template<typename Input>
bool depthWithinLimit(const Input &input, int *line, int *column)
{
    const Scan result = scan(input, false);
    if (result.refusal != Scan::TooDeep)
        return true;
    if (line)
        *line = result.line;
    if (column)
        *column = result.column;
    return false;
}

} // namespace bcxmlreader

namespace bcxmlreader {

// Limits a test put in place of the table's, per kind.
std::array<std::optional<BcOutsideKind::Limits>, BcOutsideKind::kindCount> testLimits;
QMutex testLimitsMutex;

} // namespace bcxmlreader

BcXmlReader::Limits BcXmlReader::effectiveLimits(Kind kind)
{
    QMutexLocker lock(&bcxmlreader::testLimitsMutex);
    const std::optional<Limits> &set = bcxmlreader::testLimits[size_t(kind)];
    return set ? *set : limits(kind);
}

void BcXmlReader::setTestLimits(Kind kind, const Limits *limits)
{
    QMutexLocker lock(&bcxmlreader::testLimitsMutex);
    bcxmlreader::testLimits[size_t(kind)] = limits ? std::optional<Limits>(*limits) : std::nullopt;
}

BcXmlReader::BcXmlReader(Kind kind, const QString &source)
    : m_kind(kind)
    , m_source(source)
{
}

QString BcXmlReader::tooDeepText()
{
    return QCoreApplication::translate("BcXmlReader", "nested more than %1 levels deep").arg(maxDepth);
}

void BcXmlReader::nameDisallowedCharacter(const QString &text, QString *error, int *line, int *column)
{
    int atLine = 1;
    int atColumn = 1;
    for (qsizetype i = 0; i < text.size() && atLine <= *line; ++i) {
        char32_t c = text.at(i).unicode();
        qsizetype units = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            units = 2;
        }
        if (atLine == *line && atColumn > *column)
            return;
        if (!bcxmlreader::xmlChar(c)) {
            *error = QCoreApplication::translate("BcXmlReader", "the character U+%1 is not allowed in XML")
                         .arg(QString::number(uint(c), 16).toUpper().rightJustified(4, QLatin1Char('0')));
            *line = atLine;
            *column = atColumn;
            return;
        }
        if (c == U'\n') {
            ++atLine;
            atColumn = 1;
        } else {
            // Columns count UTF-16 units, as the parser counts them.
            atColumn += int(units);
        }
        i += units - 1;
    }
}

QString BcXmlReader::message() const
{
    if (m_error.isEmpty())
        return QString();
    if (m_line <= 0)
        return QStringLiteral("%1: %2").arg(m_source, m_error);
    return QCoreApplication::translate("BcXmlReader", "%1, line %2, column %3: %4")
        .arg(m_source)
        .arg(m_line)
        .arg(m_column)
        .arg(m_error);
}

bool BcXmlReader::refuseForLimit(const QString &error, int line, int column)
{
    refuse(error, line, column);
    m_limit = true;
    return false;
}

bool BcXmlReader::refuse(const QString &error, int line, int column)
{
    m_limit = false;
    m_error = error;
    m_line = line;
    m_column = column;
    return false;
}

bool BcXmlReader::sizeWithinLimit(qint64 size)
{
    m_error.clear();
    m_line = 0;
    m_column = 0;
    m_limit = false;
    const qint64 limit = effectiveLimits(m_kind).size;
    if (size <= limit)
        return true;
    return refuseForLimit(QCoreApplication::translate("BcXmlReader", "too large for %1 (%2 MiB, at most %3 MiB)")
                      .arg(kindName(m_kind))
                      .arg(double(size) / (1024 * 1024), 0, 'f', 1)
                      .arg(limit / (1024 * 1024)));
}

template<typename Input>
bool BcXmlReader::checkInput(const Input &input, qint64 size, bool namespaceProcessing, const ItemStream *items,
                             QByteArray *rest)
{
    if (!sizeWithinLimit(size))
        return false;
    const QString blank = bcxmlreader::blankError(input);
    if (!blank.isEmpty())
        return refuse(blank);

    const Limits kindLimits = effectiveLimits(m_kind);
    const qint64 unfolded = size > (qint64(1) << 40) / kindLimits.unfolding ? kindLimits.totalText : size * kindLimits.unfolding;
    const bcxmlreader::ScanLimits scanLimits{kindLimits.elements, kindLimits.text,
                                             std::min(kindLimits.totalText, std::max(unfolded, unfoldingGrace))};
    bcxmlreader::Scan scan;
    if constexpr (std::is_same_v<Input, QByteArray>) {
        if (items) {
            bcxmlreader::ItemCollector collector(*items, input);
            scan = bcxmlreader::scan(input, namespaceProcessing, scanLimits, &collector);
            if (rest && collector.cuttable() && scan.refusal == bcxmlreader::Scan::None && scan.error.isEmpty())
                *rest = collector.rest();
        } else {
            scan = bcxmlreader::scan(input, namespaceProcessing, scanLimits);
        }
    } else {
        scan = bcxmlreader::scan(input, namespaceProcessing, scanLimits);
    }
    m_counts = scan.counts;
    switch (scan.refusal) {
    case bcxmlreader::Scan::TooDeep: return refuseForLimit(tooDeepText(), scan.line, scan.column);
    case bcxmlreader::Scan::TooMany:
        return refuseForLimit(tooManyElementsText(kindLimits.elements), scan.line, scan.column);
    case bcxmlreader::Scan::TextTooLong:
        return refuseForLimit(textTooLongText(kindLimits.text), scan.line, scan.column);
    case bcxmlreader::Scan::TooMuchText:
        return refuseForLimit(tooMuchTextText(scanLimits.totalText), scan.line, scan.column);
    case bcxmlreader::Scan::None: break;
    }
    if (!scan.error.isEmpty()) {
        QString parserError = scan.error;
        int line = scan.line;
        int column = scan.column;
        nameDisallowedCharacter(bcxmlreader::asText(input), &parserError, &line, &column);
        const QString error =
            scan.rootSeen ? parserError : QCoreApplication::translate("BcXmlReader", "not XML: %1").arg(parserError);
        return refuse(error, line, column);
    }
    return true;
}

template<typename Input>
bool BcXmlReader::readInput(const Input &input, qint64 size, QDomDocument *document, bool namespaceProcessing)
{
    *document = QDomDocument();
    if (!checkInput(input, size, namespaceProcessing))
        return false;
    QString error;
    int line = 0;
    int column = 0;
    if (!document->setContent(input, namespaceProcessing, &error, &line, &column)) {
        *document = QDomDocument();
        return refuse(error, line, column);
    }
    return true;
}

bool BcXmlReader::read(const QByteArray &bytes, QDomDocument *document, bool namespaceProcessing)
{
    return readInput(bytes, bytes.size(), document, namespaceProcessing);
}

bool BcXmlReader::read(const QString &text, QDomDocument *document, bool namespaceProcessing)
{
    return readInput(text, text.size(), document, namespaceProcessing);
}

bool BcXmlReader::read(const QByteArray &bytes, QDomDocument *document, const ItemStream &items)
{
    QByteArray rest;
    if (!checkInput(bytes, bytes.size(), false, &items, &rest))
        return false;
    QString error;
    int line = 0;
    int column = 0;
    // The rest was checked with the whole; should its tree still fail, the whole is read
    // again so that the message names the place in the file.
    if (!rest.isEmpty() && document->setContent(rest, false, &error, &line, &column))
        return true;
    if (!document->setContent(bytes, false, &error, &line, &column)) {
        *document = QDomDocument();
        return refuse(error, line, column);
    }
    bcxmlreader::removeItems(*document, items);
    return true;
}

bool BcXmlReader::check(const QByteArray &bytes, const ItemStream &items)
{
    return checkInput(bytes, bytes.size(), false, &items);
}

bool BcXmlReader::depthWithinLimit(const QByteArray &bytes, int *line, int *column)
{
    return bcxmlreader::depthWithinLimit(bytes, line, column);
}

bool BcXmlReader::depthWithinLimit(const QString &text, int *line, int *column)
{
    return bcxmlreader::depthWithinLimit(text, line, column);
}

QString BcXmlReader::blankError(const QByteArray &bytes)
{
    return bcxmlreader::blankError(bytes);
}

bool BcXmlReader::readClipboard(const QString &text, QDomDocument *document)
{
    BcXmlReader reader(Clipboard, QCoreApplication::translate("BcXmlReader", "The clipboard"));
    return reader.read(text, document);
}

std::vector<QDomElement> BcXmlReader::takeChildElements(QDomElement parent, const QString &tag)
{
    std::vector<QDomElement> taken;
    for (QDomElement item = parent.firstChildElement(tag); !item.isNull();) {
        const QDomElement next = item.nextSiblingElement(tag);
        parent.removeChild(item);
        taken.push_back(item);
        item = next;
    }
    return taken;
}
