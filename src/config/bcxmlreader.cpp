#include "config/bcxmlreader.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDomDocument>
#include <QLocale>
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
    // Whether it is in an item at all, its own element included.
    bool inItem() const { return m_inItem; }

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
    enum Refusal { None, TooDeep, TooMany, TextTooLong, TooMuchText, TooMuchMemory };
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

// The memory a read takes, reckoned as the document passes (BcXmlReader::BuiltCosts).
// The tree's costs were measured on Qt 6.4 (glibc, 64 bits), each load in a process of
// its own at its peak, and rounded up: a bare element 300 bytes, its first attribute some
// 2,200 more (its map of attributes), each further one 500, and each character of a name
// or value 2. A text costs its node, some 350 bytes, and 6 bytes a character beyond the
// document's own 2 (the reader's buffers and the copies made of it while it is read):
// texts of 50 to 8,000 characters took 7.7 to 8.8 bytes a character in all.
class MemoryTally
{
public:
    static constexpr qint64 elementCost = 300;
    static constexpr qint64 firstAttributeCost = 2250;
    static constexpr qint64 attributeCost = 500;
    static constexpr qint64 textNodeCost = 350;
    static constexpr qint64 unitCost = 2;
    static constexpr qint64 textUnitCost = 6;
    // The document's bytes are held while the tree is built, and so is what is left of
    // them once the items are cut out.
    static constexpr qint64 byteCost = 2;

    MemoryTally(const BcXmlReader::BuiltCosts *costs, qint64 budget)
        : m_costs(costs)
        , m_budget(budget)
        , m_total(costs ? costs->base : 0)
    {
        if (costs) {
            for (const auto &[tag, cost] : costs->perTag)
                m_tags.push_back({tag, tag.toUtf8(), cost});
        }
    }

    bool bounded() const { return m_costs != nullptr; }
    bool within() const { return !m_costs || m_total <= m_budget; }
    qint64 total() const { return m_costs ? m_total : 0; }
    qint64 budget() const { return m_budget; }

    void bytes(qint64 count) { m_total += byteCost * count; }
    void item()
    {
        if (m_costs)
            m_total += m_costs->perItem;
    }
    template<typename Name>
    void element(const Name &name, qint64 units)
    {
        if (!m_costs)
            return;
        m_total += elementCost + unitCost * units;
        for (const Tag &tag : m_tags) {
            if (matches(tag, name)) {
                m_total += tag.cost;
                break;
            }
        }
    }
    void attribute(int index, qint64 units) { m_total += (index == 0 ? firstAttributeCost : attributeCost) + unitCost * units; }
    void text(qint64 units) { m_total += textNodeCost + textUnitCost * units; }

private:
    struct Tag
    {
        QString name;
        QByteArray utf8;
        qint64 cost;
    };
    static bool matches(const Tag &tag, QStringView name) { return name == tag.name; }
    static bool matches(const Tag &tag, QByteArrayView name) { return name == QByteArrayView(tag.utf8); }

    const BcXmlReader::BuiltCosts *m_costs;
    qint64 m_budget;
    qint64 m_total;
    std::vector<Tag> m_tags;
};

Scan scanReader(QXmlStreamReader &reader, bool namespaceProcessing, ItemCollector *items, const ScanLimits &limits,
                MemoryTally *memory)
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
                if (items)
                    items->token(reader, token, depth);
                if (memory && memory->bounded()) {
                    // An item is cut out of the tree and costs what the caller makes of it.
                    if (items && items->inItem()) {
                        if (!items->insideItem(depth))
                            memory->item();
                    } else {
                        const QStringView name = reader.qualifiedName();
                        memory->element(name, name.size());
                        int index = 0;
                        for (const QXmlStreamAttribute &attribute : attributes)
                            memory->attribute(index++, attribute.qualifiedName().size() + attribute.value().size());
                    }
                    if (!memory->within()) {
                        result.refusal = Scan::TooMuchMemory;
                        break;
                    }
                }
            }
        } else if (token == QXmlStreamReader::EndElement) {
            run = 0;
            if (items)
                items->token(reader, token, depth);
            --depth;
        } else {
            // Blank text between tags is no node of the tree; CDATA always is.
            const bool node = (token == QXmlStreamReader::Characters && (reader.isCDATA() || !reader.isWhitespace()))
                              || token == QXmlStreamReader::Comment || token == QXmlStreamReader::ProcessingInstruction;
            if (token == QXmlStreamReader::Characters && node && !countText(reader.text().size(), false))
                break;
            if (node && depth > 0 && memory && memory->bounded() && !(items && items->inItem())) {
                memory->text(token == QXmlStreamReader::ProcessingInstruction
                                 ? reader.processingInstructionTarget().size() + reader.processingInstructionData().size()
                                 : reader.text().size());
                if (!memory->within()) {
                    result.refusal = Scan::TooMuchMemory;
                    break;
                }
            }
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
Scan scan(const Input &input, bool namespaceProcessing, const ScanLimits &limits = {}, ItemCollector *items = nullptr,
          MemoryTally *memory = nullptr)
{
    if constexpr (std::is_same_v<Input, QByteArray>) {
        // Read through a device, the bytes are decoded a piece at a time; handed over
        // whole, they would first be decoded into one string of twice their size.
        QBuffer buffer;
        buffer.setData(input);
        buffer.open(QIODevice::ReadOnly);
        QXmlStreamReader reader(&buffer);
        return scanReader(reader, namespaceProcessing, items, limits, memory);
    } else {
        QXmlStreamReader reader(input);
        return scanReader(reader, namespaceProcessing, items, limits, memory);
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

// The most text a document of size bytes may hold under the limits: its total text, and
// no more than its bytes unfold to.
qint64 totalTextLimit(const BcOutsideKind::Limits &limits, qint64 size)
{
    const qint64 unfolded = size > (qint64(1) << 40) / limits.unfolding ? limits.totalText : size * limits.unfolding;
    return std::min(limits.totalText, std::max(unfolded, BcOutsideKind::unfoldingGrace));
}

QString tooMuchMemoryText(qint64 limit)
{
    return QCoreApplication::translate("BcXmlReader", "it would take more than %1 of memory to read")
        .arg(QLocale::c().formattedDataSize(limit, 1, QLocale::DataSizeIecFormat));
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

void BcXmlReader::boundMemory(const BuiltCosts &costs)
{
    m_costs = std::make_shared<const BuiltCosts>(costs);
}

// The text is read a byte at a time through a few states; a piece may end anywhere, in a
// tag, a name or a reference, and the next goes on where it stopped.
struct BcXmlReader::WrittenText::State
{
    enum Mode {
        Text, // character data, or blanks between tags
        Open, // just after '<'
        StartName,
        Tag, // in a start tag after its name
        Value, // in an attribute's value
        EndTag,
        Bang, // after "<!": a comment, a CDATA section or a DOCTYPE
        Comment,
        CData,
        Doctype,
        Instruction,
    };

    BcXmlReader *reader;
    const ItemStream *items;
    Limits limits;
    bcxmlreader::MemoryTally memory;

    Mode mode = Text;
    qint64 size = 0;
    bool refused = false;
    int depth = 0;
    qint64 elements = 0;
    bool rootSeen = false;
    qint64 line = 1;
    qint64 column = 1;
    bool lastCR = false;

    // The text between two tags (or a CDATA section, a comment), in UTF-16 units.
    qint64 segment = 0;
    bool segmentSolid = false;
    qint64 run = 0;
    qint64 total = 0;
    qint64 longest = 0;

    // A reference being read, in text or in a value.
    bool inReference = false;
    QByteArray reference;

    QByteArray name;
    qint64 nameUnits = 0;
    bool selfClosing = false;
    int attributes = 0;
    char quote = 0;
    qint64 attributeUnits = 0; // the name and value of the attribute being read
    qint64 valueUnits = 0;
    // What the end of a comment, CDATA section or instruction has matched of its close.
    QByteArray tail;
    // An instruction's target, the blanks after it, its data: the reader counts target and
    // data.
    int instructionPart = 0;
    // How much of a byte-order mark the text began with; -1 once past it.
    int mark = 0;

    // The items' path, as ItemCollector follows it.
    std::vector<QByteArray> path;
    QByteArray itemTag;
    std::vector<bool> used;
    int matched = 0;
    bool inItem = false;

    State(BcXmlReader *r, const ItemStream *s)
        : reader(r)
        , items(s)
        , limits(BcXmlReader::effectiveLimits(r->m_kind))
        , memory(r->m_costs.get(), limits.memory)
    {
        if (items) {
            for (const QString &tag : items->path)
                path.push_back(tag.toUtf8());
            itemTag = items->itemTag.toUtf8();
            used.assign(path.size(), false);
        }
    }

    int itemsDepth() const { return int(path.size()) + 1; }
    bool insideItem() const { return items && inItem && depth > itemsDepth() + 1; }

    bool refuse(const QString &error)
    {
        refused = true;
        reader->refuseForLimit(error, int(line), int(column));
        return false;
    }

    bool countText(qint64 length, bool newRun)
    {
        run = newRun ? length : run + length;
        total += length;
        longest = std::max(longest, run);
        if (limits.text > 0 && run > limits.text)
            return refuse(textTooLongText(limits.text));
        if (limits.totalText > 0 && total > limits.totalText)
            return refuse(tooMuchTextText(limits.totalText));
        return true;
    }

    bool checkMemory()
    {
        if (memory.within())
            return true;
        return refuse(bcxmlreader::tooMuchMemoryText(limits.memory));
    }

    // A run of character data, a CDATA section, ends: counted unless it is blanks only.
    bool endSegment(bool cdata)
    {
        const qint64 length = segment;
        const bool solid = segmentSolid || cdata;
        segment = 0;
        segmentSolid = false;
        if (!solid || (length == 0 && !cdata))
            return true;
        if (!countText(length, false))
            return false;
        if (depth > 0 && !(items && inItem)) {
            memory.text(length);
            return checkMemory();
        }
        return true;
    }

    bool startElement()
    {
        rootSeen = true;
        run = 0;
        if (++depth > BcXmlReader::maxDepth)
            return refuse(tooDeepText());
        if (!insideItem()) {
            ++elements;
            if (limits.elements > 0 && elements > limits.elements)
                return refuse(tooManyElementsText(limits.elements));
        }
        if (items) {
            if (depth == 1) {
                matched = 1;
            } else if (matched == depth - 1 && depth <= itemsDepth()) {
                const QByteArray &tag = path[size_t(depth - 2)];
                if (!used[size_t(depth - 2)] && (tag.isEmpty() || name == tag)) {
                    used[size_t(depth - 2)] = true;
                    matched = depth;
                }
            } else if (matched == itemsDepth() && depth == itemsDepth() + 1 && name == itemTag) {
                inItem = true;
            }
        }
        if (memory.bounded()) {
            if (items && inItem) {
                if (!insideItem())
                    memory.item();
            } else {
                memory.element(QByteArrayView(name), nameUnits);
            }
        }
        return checkMemory();
    }

    bool attribute(qint64 units, qint64 value)
    {
        if (!countText(value, true))
            return false;
        if (memory.bounded() && !(items && inItem))
            memory.attribute(attributes, units);
        ++attributes;
        return checkMemory();
    }

    void endElement()
    {
        run = 0;
        if (items) {
            if (inItem && depth == itemsDepth() + 1)
                inItem = false;
            if (matched == depth)
                matched = depth - 1;
        }
        --depth;
    }

    // The UTF-16 units of a reference: two for a character beyond the first plane.
    static qint64 referenceUnits(const QByteArray &reference)
    {
        if (!reference.startsWith('#'))
            return 1;
        bool ok = false;
        const uint value = reference.startsWith("#x") ? reference.mid(2).toUInt(&ok, 16) : reference.mid(1).toUInt(&ok);
        return ok && value > 0xFFFF ? 2 : 1;
    }

    static bool isNameEnd(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '/' || c == '>'; }
    static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    // A byte that begins a character, and the UTF-16 units of that character.
    static qint64 units(uchar c) { return (c & 0xC0) == 0x80 ? 0 : c >= 0xF0 ? 2 : 1; }

    // The UTF-16 units a byte of character data or of a value adds: a reference counts as
    // the character it stands for once it closes, a line break of "\r\n" as one.
    qint64 dataUnits(char c, uchar u, bool pairedLF)
    {
        if (inReference) {
            if (c != ';') {
                reference.append(c);
                return 0;
            }
            inReference = false;
            return referenceUnits(reference);
        }
        if (c == '&') {
            inReference = true;
            reference.clear();
            return 0;
        }
        return pairedLF ? 0 : units(u);
    }

    bool feed(const char *data, qint64 count);
};

bool BcXmlReader::WrittenText::State::feed(const char *data, qint64 count)
{
    for (qint64 i = 0; i < count; ++i) {
        const char c = data[i];
        const uchar u = uchar(c);
        if (mark >= 0) {
            // The reader counts nothing of a byte-order mark.
            if (mark < 3 && c == "\xEF\xBB\xBF"[mark]) {
                ++mark;
                continue;
            }
            mark = -1;
        }
        // A line break of "\r\n" reads as one character, as a lone '\r' does.
        const bool pairedLF = c == '\n' && lastCR;
        lastCR = c == '\r';
        if (c == '\n') {
            ++line;
            column = 1;
        } else {
            column += units(u);
        }
        switch (mode) {
        case Text:
            if (c == '<') {
                if (!endSegment(false))
                    return false;
                mode = Open;
            } else {
                const bool referenced = inReference || c == '&';
                const qint64 added = dataUnits(c, u, pairedLF);
                segment += added;
                if (added > 0 && (referenced || !isBlank(c)))
                    segmentSolid = true;
            }
            break;
        case Open:
            if (c == '/') {
                mode = EndTag;
            } else if (c == '!') {
                mode = Bang;
                tail.clear();
            } else if (c == '?') {
                mode = Instruction;
                tail.clear();
                segment = 0;
                instructionPart = 0;
            } else {
                mode = StartName;
                name = QByteArray(1, c);
                nameUnits = units(u);
                attributes = 0;
                selfClosing = false;
            }
            break;
        case StartName:
            if (isNameEnd(c)) {
                if (!startElement())
                    return false;
                mode = Tag;
                attributeUnits = 0;
                if (c == '/') {
                    selfClosing = true;
                } else if (c == '>') {
                    run = 0;
                    mode = Text;
                }
            } else {
                name.append(c);
                nameUnits += units(u);
            }
            break;
        case Tag:
            if (c == '"' || c == '\'') {
                mode = Value;
                quote = c;
                valueUnits = 0;
            } else if (c == '>') {
                run = 0;
                mode = Text;
                if (selfClosing)
                    endElement();
            } else if (c == '/') {
                selfClosing = true;
            } else if (c != '=' && !isBlank(c)) {
                attributeUnits += units(u);
            }
            break;
        case Value:
            if (c == quote) {
                if (!attribute(attributeUnits + valueUnits, valueUnits))
                    return false;
                attributeUnits = 0;
                mode = Tag;
            } else {
                valueUnits += dataUnits(c, u, pairedLF);
            }
            break;
        case EndTag:
            if (c == '>') {
                endElement();
                mode = Text;
            }
            break;
        case Bang:
            tail.append(c);
            if (tail == "--") {
                mode = Comment;
                tail.clear();
                segment = 0;
            } else if (tail == "[CDATA[") {
                mode = CData;
                tail.clear();
                segment = 0;
            } else if (!QByteArrayView("[CDATA[").startsWith(tail) && !QByteArrayView("--").startsWith(tail)) {
                mode = Doctype;
                tail.clear();
            }
            break;
        case Comment:
        case CData:
        case Instruction: {
            const QByteArrayView close = mode == Comment ? QByteArrayView("-->") : mode == CData ? QByteArrayView("]]>") : QByteArrayView("?>");
            tail.append(c);
            if (tail.size() > close.size())
                tail.remove(0, tail.size() - close.size());
            if (mode == Instruction && instructionPart < 2 && (isBlank(c) == (instructionPart == 0)))
                ++instructionPart;
            if (!pairedLF && !(mode == Instruction && instructionPart == 1))
                segment += units(u);
            if (tail == close) {
                segment -= close.size();
                if (mode == CData) {
                    if (!endSegment(true))
                        return false;
                } else {
                    // A comment or an instruction is a node of the tree, not text.
                    if (depth > 0 && !(items && inItem)) {
                        memory.text(segment);
                        if (!checkMemory())
                            return false;
                    }
                    segment = 0;
                }
                mode = Text;
            }
            break;
        }
        case Doctype:
            // A declaration of the document's type ends at its '>', past any internal
            // subset in brackets.
            if (c == '[')
                tail = "[";
            else if (c == ']')
                tail.clear();
            else if (c == '>' && tail.isEmpty())
                mode = Text;
            break;
        }
    }
    return true;
}

BcXmlReader::WrittenText::WrittenText(BcXmlReader *reader, const ItemStream *items)
    : d(std::make_unique<State>(reader, items))
{
    reader->m_error.clear();
    reader->m_line = 0;
    reader->m_column = 0;
    reader->m_limit = false;
    reader->m_counts = Counts();
}

BcXmlReader::WrittenText::~WrittenText() = default;

bool BcXmlReader::WrittenText::append(const char *data, qint64 size)
{
    if (d->refused)
        return false;
    d->size += size;
    d->memory.bytes(size);
    const bool within = d->feed(data, size) && (d->checkMemory());
    d->reader->m_counts = {d->elements, d->longest, d->total, d->memory.total()};
    return within;
}

bool BcXmlReader::WrittenText::finish()
{
    if (d->refused)
        return false;
    BcXmlReader *reader = d->reader;
    if (!reader->sizeWithinLimit(d->size))
        return false;
    reader->m_counts = {d->elements, d->longest, d->total, d->memory.total()};
    const qint64 totalLimit = bcxmlreader::totalTextLimit(d->limits, d->size);
    if (d->total > totalLimit)
        return reader->refuseForLimit(tooMuchTextText(totalLimit));
    if (!d->rootSeen || d->depth != 0 || d->mode != State::Text)
        return reader->refuse(QCoreApplication::translate("BcXmlReader", "the text ends before the document does"));
    return true;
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
    const bcxmlreader::ScanLimits scanLimits{kindLimits.elements, kindLimits.text,
                                             bcxmlreader::totalTextLimit(kindLimits, size)};
    bcxmlreader::MemoryTally memory(m_costs.get(), kindLimits.memory);
    memory.bytes(size);
    bcxmlreader::Scan scan;
    if constexpr (std::is_same_v<Input, QByteArray>) {
        if (items) {
            bcxmlreader::ItemCollector collector(*items, input);
            scan = bcxmlreader::scan(input, namespaceProcessing, scanLimits, &collector, &memory);
            if (rest && collector.cuttable() && scan.refusal == bcxmlreader::Scan::None && scan.error.isEmpty())
                *rest = collector.rest();
        } else {
            scan = bcxmlreader::scan(input, namespaceProcessing, scanLimits, nullptr, &memory);
        }
    } else {
        scan = bcxmlreader::scan(input, namespaceProcessing, scanLimits, nullptr, &memory);
    }
    m_counts = scan.counts;
    m_counts.memory = memory.total();
    if (memory.bounded() && !memory.within() && scan.refusal == bcxmlreader::Scan::None)
        scan.refusal = bcxmlreader::Scan::TooMuchMemory;
    switch (scan.refusal) {
    case bcxmlreader::Scan::TooMuchMemory:
        return refuseForLimit(bcxmlreader::tooMuchMemoryText(kindLimits.memory), scan.line, scan.column);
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
    if (m_taken)
        m_taken(m_counts);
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
