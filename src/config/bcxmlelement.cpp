#include "config/bcxmlelement.h"

#include "config/bcxmlreader.h"

#include <QHash>
#include <QMutex>

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <new>
#include <type_traits>

namespace {

// Where the writer puts text: UTF-16 into a string, or UTF-8 straight into a byte buffer
// that grows by doubling and is cut to its length at the end, so that writing a value
// costs a copy and no call into the string classes. Texts come as UTF-16 (names and
// attributes of the caller's own) or as the UTF-8 the elements keep.
struct Utf16Sink
{
    QString &out;
    void put(const char16_t *text, qsizetype n) { out.append(QStringView(text, n)); }
    void put(const char *utf8, qsizetype n)
    {
        if (std::all_of(utf8, utf8 + n, [](char c) { return uchar(c) < 0x80; }))
            out.append(QLatin1StringView(utf8, n));
        else
            out.append(QString::fromUtf8(utf8, n));
    }
};

struct Utf8Sink
{
    QByteArray &out;
    qsizetype used;

    char *room(qsizetype n)
    {
        if (used + n > out.size())
            out.resize(std::max(used + n, out.size() * 2 + 4096));
        char *at = out.data() + used;
        used += n;
        return at;
    }
    void put(const char *utf8, qsizetype n) { memcpy(room(n), utf8, size_t(n)); }
    void put(const char16_t *from, qsizetype n)
    {
        char *to = room(n);
        for (qsizetype i = 0; i < n; ++i) {
            if (from[i] >= 0x80) {
                // The rest as UTF-8; a surrogate pair is never cut, its first half being
                // past ASCII too.
                used -= n - i;
                const QByteArray rest = QStringView(from + i, n - i).toUtf8();
                put(rest.constData(), rest.size());
                return;
            }
            to[i] = char(from[i]);
        }
    }
    // A line of one element with a text that needs no escape, or none: the most common
    // line by far, written with one check of room.
    void putLeaf(qsizetype spaces, QByteArrayView name, const char *text, qsizetype textSize, bool hasText,
                 bool lineBreak)
    {
        const qsizetype n = spaces + (hasText ? 2 * name.size() + textSize + 5 : name.size() + 3) + (lineBreak ? 1 : 0);
        char *to = room(n);
        memset(to, ' ', size_t(spaces));
        to += spaces;
        *to++ = '<';
        memcpy(to, name.data(), size_t(name.size()));
        to += name.size();
        if (hasText) {
            *to++ = '>';
            memcpy(to, text, size_t(textSize));
            to += textSize;
            *to++ = '<';
            *to++ = '/';
            memcpy(to, name.data(), size_t(name.size()));
            to += name.size();
            *to++ = '>';
        } else {
            *to++ = '/';
            *to++ = '>';
        }
        if (lineBreak)
            *to = '\n';
    }
    void finish() { out.resize(used); }
};

template <class Sink, class = void>
struct WritesLeaves : std::false_type
{
};
template <class Sink>
struct WritesLeaves<Sink, std::void_t<decltype(&Sink::putLeaf)>> : std::true_type
{
};

template <class Sink>
void putLiteral(Sink &sink, QLatin1StringView text)
{
    sink.put(text.data(), text.size());
}

// Escapes UTF-16 or UTF-8 text alike: every character that may need an escape is ASCII,
// and in UTF-8 no byte of a longer character is.
template <class Sink, class Char>
void appendEscaped(Sink &sink, const Char *data, qsizetype size, bool encodeQuotes, bool attributeValue)
{
    // The characters that may need an escape, as bits below 64: every other character
    // is passed over with one comparison.
    constexpr quint64 candidates = (quint64(1) << '<') | (quint64(1) << '&') | (quint64(1) << '"')
        | (quint64(1) << '>') | (quint64(1) << '\r') | (quint64(1) << '\n') | (quint64(1) << '\t');
    using Unit = std::make_unsigned_t<Char>;
    // Runs of plain characters go in whole: most values hold nothing to escape.
    qsizetype plain = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const Unit c = Unit(data[i]);
        if (c >= 64 || !((candidates >> c) & 1))
            continue;
        QLatin1StringView escape;
        switch (c) {
        case '<': escape = QLatin1StringView("&lt;"); break;
        case '&': escape = QLatin1StringView("&amp;"); break;
        case '"':
            if (encodeQuotes)
                escape = QLatin1StringView("&quot;");
            break;
        case '>':
            if (i >= 2 && data[i - 1] == ']' && data[i - 2] == ']')
                escape = QLatin1StringView("&gt;");
            break;
        case '\r': escape = QLatin1StringView("&#xd;"); break;
        case '\n':
            if (attributeValue)
                escape = QLatin1StringView("&#xa;");
            break;
        case '\t':
            if (attributeValue)
                escape = QLatin1StringView("&#x9;");
            break;
        default: break;
        }
        if (escape.isEmpty())
            continue;
        sink.put(data + plain, i - plain);
        putLiteral(sink, escape);
        plain = i + 1;
    }
    sink.put(data + plain, size - plain);
}

// Whether a text holds a character that the escapes of element text (not attribute
// values) may change.
bool needsTextEscape(const char *utf8, qsizetype size)
{
    constexpr quint64 candidates = (quint64(1) << '<') | (quint64(1) << '&') | (quint64(1) << '>') | (quint64(1) << '\r');
    for (qsizetype i = 0; i < size; ++i) {
        const uchar c = uchar(utf8[i]);
        if (c < 64 && ((candidates >> c) & 1))
            return true;
    }
    return false;
}

} // namespace

void bcXmlAppendEscaped(QString &out, QStringView text, bool encodeQuotes, bool attributeValue)
{
    Utf16Sink sink{out};
    appendEscaped(sink, text.utf16(), text.size(), encodeQuotes, attributeValue);
}

// A shared tag: its text, and the same as the UTF-8 it is written as.
struct BcXmlElement::Tag
{
    QString name;
    QByteArray utf8;
};

class BcXmlElement::Store
{
public:
    Store() = default;
    Store(const Store &) = delete;
    Store &operator=(const Store &) = delete;
    ~Store()
    {
        destroyElements();
        for (const Block &block : m_blocks)
            ::operator delete(static_cast<void *>(block.elements));
    }

    template <class Name>
    BcXmlElement *make(const Name &name)
    {
        if (m_blocksUsed == 0 || m_blocks[m_blocksUsed - 1].used == m_blocks[m_blocksUsed - 1].capacity) {
            if (m_blocksUsed == m_blocks.size()) {
                // Small trees (a grid cell's item) take a small block; large ones, ever
                // larger blocks.
                const qsizetype capacity = m_blocks.empty() ? 4 : std::min<qsizetype>(m_blocks.back().capacity * 2, 512);
                m_blocks.push_back({static_cast<BcXmlElement *>(::operator new(sizeof(BcXmlElement) * size_t(capacity))), 0, capacity});
            }
            ++m_blocksUsed;
        }
        Block &block = m_blocks[m_blocksUsed - 1];
        BcXmlElement *element = new (block.elements + block.used) BcXmlElement(name, this);
        ++block.used;
        return element;
    }

    // Memory for texts and lookup tables, freed with the tree. A small tree is served
    // from the store itself; larger ones take ever larger chunks.
    void *allocate(size_t size, size_t alignment)
    {
        size_t offset = (alignment - (quintptr(m_at) & (alignment - 1))) & (alignment - 1);
        if (!m_at || offset + size > size_t(m_end - m_at)) {
            if (!m_at && size + alignment <= sizeof(m_inline)) {
                m_at = m_inline;
                m_end = m_inline + sizeof(m_inline);
            } else {
                // The next chunk kept from before that is large enough, or a new one.
                while (m_chunksUsed < m_chunks.size() && m_chunks[m_chunksUsed].size < size + alignment)
                    ++m_chunksUsed;
                if (m_chunksUsed == m_chunks.size()) {
                    const size_t chunk = std::max(size + alignment, m_nextChunk);
                    m_nextChunk = std::min<size_t>(m_nextChunk * 2, 256 * 1024);
                    m_chunks.push_back({std::make_unique<char[]>(chunk), chunk});
                }
                const Chunk &chunk = m_chunks[m_chunksUsed++];
                m_at = chunk.data.get();
                m_end = m_at + chunk.size;
            }
            offset = (alignment - (quintptr(m_at) & (alignment - 1))) & (alignment - 1);
        }
        char *at = m_at + offset;
        m_at = at + size;
        return at;
    }

    // Ends every element made and every text kept, and keeps their memory for the next:
    // memory handed back and asked for again would be cleared page by page each time.
    void reset()
    {
        destroyElements();
        for (Block &block : m_blocks)
            block.used = 0;
        m_blocksUsed = 0;
        m_at = nullptr;
        m_end = nullptr;
        m_chunksUsed = 0;
    }

private:
    void destroyElements()
    {
        for (size_t b = m_blocksUsed; b-- > 0;) {
            for (qsizetype i = m_blocks[b].used - 1; i >= 0; --i)
                m_blocks[b].elements[i].~BcXmlElement();
        }
    }

    struct Block
    {
        BcXmlElement *elements;
        qsizetype used;
        qsizetype capacity;
    };
    struct Chunk
    {
        std::unique_ptr<char[]> data;
        size_t size;
    };
    std::vector<Block> m_blocks;
    size_t m_blocksUsed = 0;
    alignas(8) char m_inline[256];
    char *m_at = nullptr;
    char *m_end = nullptr;
    size_t m_nextChunk = 2048;
    std::vector<Chunk> m_chunks;
    size_t m_chunksUsed = 0;
};

BcXmlElement::BcXmlElement(const QString &name)
    : m_ownName(name)
    , m_ownStore(std::make_unique<Store>())
{
    m_name = &m_ownName;
    m_store = m_ownStore.get();
}

BcXmlElement::BcXmlElement(const QString &name, Store *store)
    : m_ownName(name)
    , m_store(store)
{
    m_name = &m_ownName;
}

BcXmlElement::BcXmlElement(const Tag *tag, Store *store)
    : m_name(&tag->name)
    , m_tag(tag)
    , m_store(store)
{
}

BcXmlElement::~BcXmlElement() = default;

void BcXmlElement::setTextUtf8(QByteArrayView utf8)
{
    char *copy = static_cast<char *>(m_store->allocate(size_t(utf8.size()), 1));
    if (!utf8.isEmpty())
        memcpy(copy, utf8.data(), size_t(utf8.size()));
    m_text = copy;
    m_textSize = utf8.size();
    m_hasText = true;
    m_textPlain = !needsTextEscape(copy, m_textSize);
}

void BcXmlElement::setText(const QString &text)
{
    // Most values are ASCII and go across a character a byte; the rest is converted.
    const qsizetype n = text.size();
    const char16_t *from = QStringView(text).utf16();
    char *to = static_cast<char *>(m_store->allocate(size_t(n), 1));
    for (qsizetype i = 0; i < n; ++i) {
        if (from[i] >= 0x80) {
            const QByteArray rest = QStringView(from + i, n - i).toUtf8();
            char *whole = static_cast<char *>(m_store->allocate(size_t(i + rest.size()), 1));
            memcpy(whole, to, size_t(i));
            memcpy(whole + i, rest.constData(), size_t(rest.size()));
            m_text = whole;
            m_textSize = i + rest.size();
            m_hasText = true;
            m_textPlain = !needsTextEscape(whole, m_textSize);
            return;
        }
        to[i] = char(from[i]);
    }
    m_text = to;
    m_textSize = n;
    m_hasText = true;
    m_textPlain = !needsTextEscape(to, n);
}

void BcXmlElement::clear()
{
    m_text = nullptr;
    m_textSize = 0;
    m_hasText = false;
    m_textPlain = true;
    m_attributes.clear();
    m_children.clear();
    dropIndex();
    if (m_ownStore)
        m_ownStore->reset();
}

QString BcXmlElement::allText() const
{
    QString result = text();
    for (const auto &child : m_children)
        result += child->allText();
    return result;
}

BcXmlElement *BcXmlElement::append(BcXmlElement *child)
{
    // An element that has children at all mostly has dozens (a skin element's settings):
    // room for them at once spares the allocator a run of ever larger blocks.
    if (m_children.empty())
        m_children.reserve(48);
    m_children.push_back(child);
    if (child->m_tag)
        indexChild(m_children.size() - 1);
    else
        m_ownNamedAt.push_back(quint32(m_children.size() - 1));
    return child;
}

BcXmlElement *BcXmlElement::appendElement(const QString &name)
{
    return append(m_store->make(name));
}

BcXmlElement *BcXmlElement::appendTag(QByteArrayView key)
{
    return append(m_store->make(internedTag(key)));
}

namespace {

quint32 tagSlot(const void *tag, quint32 mask)
{
    return quint32((quint64(quintptr(tag)) * 0x9E3779B97F4A7C15ull) >> 40) & mask;
}

} // namespace

// A few children are searched as fast as a table is kept.
constexpr quint32 indexFrom = 8;

void BcXmlElement::indexChild(size_t position)
{
    ++m_taggedChildren;
    if (m_taggedChildren < indexFrom)
        return;
    if (!m_index || (m_indexUsed + 1) * 2 > m_indexMask + 1) {
        rebuildIndex();
        return;
    }
    insertIntoIndex(position);
}

void BcXmlElement::insertIntoIndex(size_t position)
{
    const Tag *tag = m_children[position]->m_tag;
    for (quint32 slot = tagSlot(tag, m_indexMask);; slot = (slot + 1) & m_indexMask) {
        if (m_index[slot] == 0) {
            m_index[slot] = quint32(position) + 1;
            ++m_indexUsed;
            return;
        }
        // Only the first child of a tag is kept.
        if (m_children[m_index[slot] - 1]->m_tag == tag)
            return;
    }
}

void BcXmlElement::rebuildIndex()
{
    // Twice as large as the tagged children need, filled from them in order. It starts
    // large enough for the settings of a skin element, so that it is seldom made anew.
    quint32 size = 256;
    while (size < m_taggedChildren * 4)
        size *= 2;
    m_index = static_cast<quint32 *>(m_store->allocate(sizeof(quint32) * size, alignof(quint32)));
    std::fill(m_index, m_index + size, 0u);
    m_indexMask = size - 1;
    m_indexUsed = 0;
    for (size_t i = 0; i < m_children.size(); ++i) {
        if (m_children[i]->m_tag)
            insertIntoIndex(i);
    }
}

void BcXmlElement::dropIndex()
{
    m_index = nullptr;
    m_indexMask = 0;
    m_indexUsed = 0;
    m_taggedChildren = 0;
    m_ownNamedAt.clear();
    for (size_t i = 0; i < m_children.size(); ++i) {
        if (m_children[i]->m_tag)
            ++m_taggedChildren;
        else
            m_ownNamedAt.push_back(quint32(i));
    }
    if (m_taggedChildren >= indexFrom)
        rebuildIndex();
}

BcXmlElement *BcXmlElement::firstTagged(const Tag *tag) const
{
    qsizetype found = -1;
    if (m_index) {
        for (quint32 slot = tagSlot(tag, m_indexMask); m_index[slot] != 0; slot = (slot + 1) & m_indexMask) {
            if (m_children[m_index[slot] - 1]->m_tag == tag) {
                found = qsizetype(m_index[slot]) - 1;
                break;
            }
        }
    } else {
        for (size_t i = 0; i < m_children.size(); ++i) {
            if (m_children[i]->m_tag == tag) {
                found = qsizetype(i);
                break;
            }
        }
    }
    // A child named by a text of its own may come first with the same name.
    for (const quint32 at : m_ownNamedAt) {
        if (found >= 0 && qsizetype(at) > found)
            break;
        if (m_children[at]->m_ownName == tag->name)
            return m_children[at];
    }
    return found >= 0 ? m_children[size_t(found)] : nullptr;
}

BcXmlElement *BcXmlElement::firstTag(QByteArrayView key) const
{
    return firstTagged(internedTag(key));
}

BcXmlElement *BcXmlElement::firstElement(QLatin1StringView tag, const BcXmlElement *after) const
{
    auto it = m_children.cbegin();
    if (after) {
        it = std::find(it, m_children.cend(), after);
        if (it != m_children.cend())
            ++it;
    }
    for (; it != m_children.cend(); ++it) {
        if ((*it)->name() == tag)
            return *it;
    }
    return nullptr;
}

BcXmlElement *BcXmlElement::firstElement(const QString &tag) const
{
    for (BcXmlElement *child : m_children) {
        if (child->name() == tag)
            return child;
    }
    return nullptr;
}

bool BcXmlElement::removeElements(QLatin1StringView tag)
{
    const auto kept = std::remove_if(m_children.begin(), m_children.end(),
                                     [tag](const BcXmlElement *child) { return child->name() == tag; });
    if (kept == m_children.end())
        return false;
    m_children.erase(kept, m_children.end());
    dropIndex();
    return true;
}

BcXmlElement *BcXmlElement::settingElement(QByteArrayView key, bool hasValue)
{
    const Tag *tag = internedTag(key);
    if (BcXmlElement *element = firstTagged(tag))
        return element->m_hasText || element->m_children.empty() ? element : nullptr;
    return hasValue ? append(m_store->make(tag)) : nullptr;
}

void BcXmlElement::setAttribute(const QString &name, const QString &value)
{
    for (auto &attribute : m_attributes) {
        if (attribute.first == name) {
            attribute.second = value;
            return;
        }
    }
    m_attributes.emplace_back(name, value);
}

QString BcXmlElement::attribute(const QString &name) const
{
    for (const auto &attribute : m_attributes) {
        if (attribute.first == name)
            return attribute.second;
    }
    return QString();
}

// The layout is the DOM writer's for a tree of elements whose only text comes first:
// each element on a line of its own, a text child on its element's line. The walk
// recurses: the tree mirrors what the program's own save code built, which recursed as
// deep.
template <class Sink>
void BcXmlElement::writeTo(Sink &sink, int depth, int indent, bool startIndented) const
{
    const auto spaces = [&sink, indent](int level) {
        static const QLatin1StringView blanks("                                                                ");
        for (qsizetype n = indent > 0 ? qsizetype(level) * indent : 0; n > 0; n -= blanks.size())
            putLiteral(sink, blanks.first(std::min(n, blanks.size())));
    };
    const auto putName = [&sink, this]() {
        if (m_tag)
            sink.put(m_tag->utf8.constData(), m_tag->utf8.size());
        else
            sink.put(QStringView(m_ownName).utf16(), m_ownName.size());
    };
    const bool lineBreaks = indent != -1;
    if constexpr (WritesLeaves<Sink>::value) {
        if (m_tag && m_children.empty() && m_attributes.empty() && m_textPlain) {
            sink.putLeaf(startIndented && indent > 0 ? qsizetype(depth) * indent : 0, m_tag->utf8, m_text, m_textSize,
                         m_hasText, lineBreaks);
            return;
        }
    }
    if (startIndented)
        spaces(depth);
    putLiteral(sink, QLatin1StringView("<"));
    putName();
    if (!m_attributes.empty()) {
        // In name order, as the DOM writer puts them.
        std::vector<const std::pair<QString, QString> *> sorted;
        for (const auto &attribute : m_attributes)
            sorted.push_back(&attribute);
        std::sort(sorted.begin(), sorted.end(), [](const auto *a, const auto *b) { return *a < *b; });
        for (const auto *attribute : sorted) {
            putLiteral(sink, QLatin1StringView(" "));
            sink.put(QStringView(attribute->first).utf16(), attribute->first.size());
            putLiteral(sink, QLatin1StringView("=\""));
            appendEscaped(sink, QStringView(attribute->second).utf16(), attribute->second.size(), true, true);
            putLiteral(sink, QLatin1StringView("\""));
        }
    }
    if (isEmpty()) {
        putLiteral(sink, lineBreaks ? QLatin1StringView("/>\n") : QLatin1StringView("/>"));
        return;
    }
    putLiteral(sink, QLatin1StringView(">"));
    if (m_hasText && m_textPlain)
        sink.put(m_text, m_textSize);
    else if (m_hasText)
        appendEscaped(sink, m_text, m_textSize, false, false);
    else if (lineBreaks)
        putLiteral(sink, QLatin1StringView("\n"));
    // The first element after the text starts on the text's line, unindented.
    for (size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->writeTo(sink, depth + 1, indent, i > 0 || !m_hasText);
    if (!m_children.empty())
        spaces(depth);
    putLiteral(sink, QLatin1StringView("</"));
    putName();
    putLiteral(sink, lineBreaks ? QLatin1StringView(">\n") : QLatin1StringView(">"));
}

void BcXmlElement::write(QString &out, int depth, int indent) const
{
    Utf16Sink sink{out};
    writeTo(sink, depth, indent, true);
}

void BcXmlElement::writeUtf8(QByteArray &out, int depth, int indent) const
{
    Utf8Sink sink{out, out.size()};
    writeTo(sink, depth, indent, true);
    sink.finish();
}

const BcXmlElement::Tag *BcXmlElement::internedTag(QByteArrayView key)
{
    // Keys are mostly literals: a small table a thread, by the key's address, answers
    // most calls without the lock; its entry is checked against the key's text, as the
    // address may since hold another key. Tags are never freed, so their addresses hold.
    struct Recent
    {
        const char *data = nullptr;
        qsizetype size = -1;
        char text[32];
        const Tag *tag = nullptr;
    };
    // The slot comes from the address spread over every bit, and a key whose slot is
    // taken tries the next few, so that the hundred-odd keys of a skin element do not
    // push one another out.
    constexpr size_t recentCount = 1024;
    constexpr size_t tries = 4;
    thread_local std::array<Recent, recentCount> recent;
    const quint64 address = quint64(quintptr(key.data())) + quint64(key.size());
    const size_t first = size_t((address * 0x9E3779B97F4A7C15ull) >> 54);
    Recent *empty = nullptr;
    for (size_t t = 0; t < tries; ++t) {
        Recent &candidate = recent[(first + t) & (recentCount - 1)];
        if (candidate.data == key.data() && candidate.size == key.size()
            && memcmp(candidate.text, key.data(), size_t(key.size())) == 0)
            return candidate.tag;
        if (!empty && !candidate.data)
            empty = &candidate;
    }
    Recent &slot = empty ? *empty : recent[first];
    const Tag *tag = sharedTag(key, true);
    if (key.size() <= qsizetype(sizeof(slot.text))) {
        slot.data = key.data();
        slot.size = key.size();
        memcpy(slot.text, key.data(), size_t(key.size()));
        slot.tag = tag;
    }
    return tag;
}

const BcXmlElement::Tag *BcXmlElement::readTag(QByteArrayView name)
{
    // A text names the same few dozen tags over and over: a small table a thread, by the
    // name's text, answers most of them without the lock. A name it has no tag for is
    // asked again, as the table may have made one since.
    struct Recent
    {
        qsizetype size = -1;
        char text[32];
        const Tag *tag = nullptr;
    };
    constexpr size_t recentCount = 256;
    thread_local std::array<Recent, recentCount> recent;
    if (name.size() > qsizetype(sizeof(Recent::text)))
        return sharedTag(name, false);
    quint32 hash = 2166136261u;
    for (const char c : name)
        hash = (hash ^ quint8(c)) * 16777619u;
    Recent &slot = recent[hash & (recentCount - 1)];
    if (slot.size == name.size() && memcmp(slot.text, name.data(), size_t(name.size())) == 0)
        return slot.tag;
    const Tag *tag = sharedTag(name, false);
    if (tag) {
        slot.size = name.size();
        memcpy(slot.text, name.data(), size_t(name.size()));
        slot.tag = tag;
    }
    return tag;
}

const BcXmlElement::Tag *BcXmlElement::sharedTag(QByteArrayView key, bool make)
{
    // The program's own keys number some hundreds; names read from texts get a tag of
    // their own only while the table is below this.
    constexpr size_t readNamesUpTo = 4096;
    static QMutex lock;
    static QHash<QByteArray, const Tag *> tags;
    static std::deque<Tag> made;
    const QMutexLocker locker(&lock);
    const QByteArray lookup = QByteArray::fromRawData(key.data(), key.size());
    const auto found = tags.constFind(lookup);
    if (found != tags.constEnd())
        return found.value();
    if (!make && made.size() >= readNamesUpTo)
        return nullptr;
    const QString name = QString::fromLatin1(key);
    made.push_back({name, name.toUtf8()});
    const Tag *tag = &made.back();
    tags.insert(QByteArray(key.data(), key.size()), tag);
    return tag;
}

QString BcXmlElement::tagOf(QByteArrayView key)
{
    return internedTag(key)->name;
}

BcXmlElement *BcXmlElement::appendNamed(QByteArrayView name)
{
    if (const Tag *tag = readTag(name))
        return append(m_store->make(tag));
    return appendElement(QString::fromLatin1(name));
}

namespace {

bool isXmlBlank(char32_t c)
{
    return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r';
}

void putUtf8(QByteArray &out, char32_t c)
{
    if (c < 0x80) {
        out.append(char(c));
    } else if (c < 0x800) {
        out.append(char(0xC0 | (c >> 6)));
        out.append(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.append(char(0xE0 | (c >> 12)));
        out.append(char(0x80 | ((c >> 6) & 0x3F)));
        out.append(char(0x80 | (c & 0x3F)));
    } else {
        out.append(char(0xF0 | (c >> 18)));
        out.append(char(0x80 | ((c >> 12) & 0x3F)));
        out.append(char(0x80 | ((c >> 6) & 0x3F)));
        out.append(char(0x80 | (c & 0x3F)));
    }
}

template <class Unit>
char32_t referencedChar(const Unit *name, qsizetype size)
{
    const auto is = [name, size](const char *word) {
        const qsizetype length = qsizetype(std::strlen(word));
        if (size != length)
            return false;
        for (qsizetype i = 0; i < length; ++i) {
            if (char32_t(std::make_unsigned_t<Unit>(name[i])) != char32_t(uchar(word[i])))
                return false;
        }
        return true;
    };
    if (size >= 2 && name[0] == '#') {
        const bool hex = name[1] == 'x';
        const qsizetype from = hex ? 2 : 1;
        // Digits only, as many as the largest character takes.
        if (size - from <= 0 || size - from > 8)
            return 0;
        char32_t value = 0;
        for (qsizetype i = from; i < size; ++i) {
            const char32_t d = char32_t(std::make_unsigned_t<Unit>(name[i]));
            int digit = -1;
            if (d >= U'0' && d <= U'9')
                digit = int(d - U'0');
            else if (hex && d >= U'a' && d <= U'f')
                digit = int(d - U'a') + 10;
            else if (hex && d >= U'A' && d <= U'F')
                digit = int(d - U'A') + 10;
            if (digit < 0)
                return 0;
            value = value * (hex ? 16 : 10) + char32_t(digit);
        }
        return bcXmlAllowedChar(value) ? value : 0;
    }
    if (is("lt"))
        return U'<';
    if (is("gt"))
        return U'>';
    if (is("amp"))
        return U'&';
    if (is("apos"))
        return U'\'';
    if (is("quot"))
        return U'"';
    return 0;
}

// The text between two tags as the UTF-8 its element keeps, references resolved and line
// ends normalised as an XML reader does (a raw CR, alone or before LF, is a LF; one
// written as a reference stays). False at anything the plain form does not hold. *blank
// tells a text of only blanks, which the DOM does not keep.
template <class Unit>
bool decodeText(const Unit *p, qsizetype from, qsizetype to, QByteArray &out, QByteArrayView *utf8, bool *blank)
{
    using Code = std::make_unsigned_t<Unit>;
    // Most texts are ASCII without a reference or a CR, and most runs between tags are
    // blanks: those are taken as they stand, UTF-8 without a copy.
    bool onlyBlanks = true;
    qsizetype plainTo = from;
    for (; plainTo < to; ++plainTo) {
        const Code c = Code(p[plainTo]);
        if (c >= 0x80 || c == '&' || c == '\r' || c == '>' || (c < 0x20 && c != '\t' && c != '\n'))
            break;
        onlyBlanks = onlyBlanks && (c == ' ' || c == '\t' || c == '\n');
    }
    if (plainTo == to) {
        *blank = onlyBlanks;
        if (onlyBlanks) {
            *utf8 = QByteArrayView();
        } else if constexpr (sizeof(Unit) == 1) {
            *utf8 = QByteArrayView(p + from, to - from);
        } else {
            out.resize(to - from);
            std::copy(p + from, p + to, out.data());
            *utf8 = out;
        }
        return true;
    }
    out.clear();
    onlyBlanks = true;
    for (qsizetype at = from; at < to;) {
        const char32_t c = char32_t(Code(p[at]));
        if (c == U'&') {
            qsizetype semicolon = at + 1;
            while (semicolon < to && semicolon - at <= 10 && p[semicolon] != ';')
                ++semicolon;
            if (semicolon >= to || p[semicolon] != ';')
                return false;
            const char32_t referenced = referencedChar(p + at + 1, semicolon - at - 1);
            if (referenced == 0)
                return false;
            onlyBlanks = onlyBlanks && isXmlBlank(referenced);
            putUtf8(out, referenced);
            at = semicolon + 1;
            continue;
        }
        if (c == U'\r') {
            out.append('\n');
            at += at + 1 < to && p[at + 1] == '\n' ? 2 : 1;
            continue;
        }
        if (c < 0x80) {
            if (c < 0x20 && c != U'\t' && c != U'\n')
                return false;
            // "]]>" ends a section that never began.
            if (c == U'>' && at - from >= 2 && p[at - 1] == ']' && p[at - 2] == ']')
                return false;
            onlyBlanks = onlyBlanks && isXmlBlank(c);
            out.append(char(c));
            ++at;
            continue;
        }
        onlyBlanks = false;
        if constexpr (sizeof(Unit) == 1) {
            // Valid UTF-8: the lead byte names how many bytes follow. U+FFFE and U+FFFF
            // are no XML characters.
            const qsizetype length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
            if (at + length > to)
                return false;
            if (c == 0xEF && Code(p[at + 1]) == 0xBF && Code(p[at + 2]) >= 0xBE)
                return false;
            out.append(reinterpret_cast<const char *>(p + at), length);
            at += length;
        } else {
            char32_t code = c;
            qsizetype length = 1;
            if (c >= 0xD800 && c <= 0xDBFF) {
                const char32_t low = at + 1 < to ? char32_t(Code(p[at + 1])) : 0;
                if (low < 0xDC00 || low > 0xDFFF)
                    return false;
                code = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                length = 2;
            } else if (!bcXmlAllowedChar(c)) {
                return false;
            }
            putUtf8(out, code);
            at += length;
        }
    }
    *blank = onlyBlanks;
    *utf8 = out;
    return true;
}

template <class Unit>
bool readPlainTag(const Unit *p, qsizetype n, qsizetype at, BcXmlPlainTag *tag)
{
    using Code = std::make_unsigned_t<Unit>;
    const auto unit = [p](qsizetype i) { return char32_t(Code(p[i])); };
    const auto nameStart = [](char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || c == U'_'; };
    const auto nameChar = [&nameStart](char32_t c) {
        return nameStart(c) || (c >= U'0' && c <= U'9') || c == U'-' || c == U'.';
    };
    ++at;
    tag->closing = at < n && unit(at) == U'/';
    if (tag->closing)
        ++at;
    if (at >= n || !nameStart(unit(at)))
        return false;
    tag->nameFrom = at;
    while (at < n && nameChar(unit(at)))
        ++at;
    tag->nameSize = at - tag->nameFrom;
    while (at < n && isXmlBlank(unit(at)))
        ++at;
    tag->empty = !tag->closing && at < n && unit(at) == U'/';
    if (tag->empty)
        ++at;
    if (at >= n || unit(at) != U'>')
        return false;
    tag->end = at + 1;
    return true;
}

} // namespace

// Trees are read and written by recursion: deeper ones are the full parser's, which
// refuses what nests beyond its limit.
constexpr size_t plainDepthLimit = size_t(BcXmlReader::maxDepth);

template <class Unit>
bool BcXmlElement::parseInto(const Unit *p, qsizetype n)
{
    // The open elements, with where their names lie in the text.
    struct Open
    {
        BcXmlElement *element;
        qsizetype nameFrom;
        qsizetype nameSize;
    };
    std::vector<Open> open;
    QByteArray name;
    QByteArray text;
    qsizetype at = 0;
    while (at < n) {
        qsizetype tag = at;
        while (tag < n && p[tag] != '<')
            ++tag;
        if (tag > at) {
            bool blank = true;
            QByteArrayView decoded;
            if (!decodeText(p, at, tag, text, &decoded, &blank))
                return false;
            if (!blank) {
                // Text outside every element, or after a child, is not the plain form.
                if (open.empty() || !open.back().element->m_children.empty())
                    return false;
                open.back().element->setTextUtf8(decoded);
            }
        }
        if (tag >= n)
            break;
        BcXmlPlainTag read;
        if (!readPlainTag(p, n, tag, &read))
            return false;
        at = read.end;
        const Unit *readName = p + read.nameFrom;
        if (read.closing) {
            if (open.empty() || open.back().nameSize != read.nameSize
                || !std::equal(readName, readName + read.nameSize, p + open.back().nameFrom))
                return false;
            open.pop_back();
            continue;
        }
        // Deeper than any tree the program writes: the full parser, with its limits, reads it.
        if (open.size() >= plainDepthLimit)
            return false;
        name.resize(read.nameSize);
        std::copy(readName, readName + read.nameSize, name.begin());
        BcXmlElement *element = (open.empty() ? this : open.back().element)->appendNamed(name);
        if (!read.empty)
            open.push_back({element, read.nameFrom, read.nameSize});
    }
    return open.empty();
}

bool BcXmlElement::appendParsed(QStringView text)
{
    return parseInto(text.utf16(), text.size());
}

bool BcXmlElement::appendParsed(QByteArrayView utf8)
{
    return parseInto(utf8.data(), utf8.size());
}

char32_t bcXmlReferencedChar(QStringView name)
{
    return referencedChar(name.utf16(), name.size());
}

char32_t bcXmlReferencedChar(QByteArrayView name)
{
    return referencedChar(name.data(), name.size());
}

bool bcXmlReadPlainTag(QStringView text, qsizetype at, BcXmlPlainTag *tag)
{
    return readPlainTag(text.utf16(), text.size(), at, tag);
}

bool bcXmlReadPlainTag(QByteArrayView text, qsizetype at, BcXmlPlainTag *tag)
{
    return readPlainTag(text.data(), text.size(), at, tag);
}
