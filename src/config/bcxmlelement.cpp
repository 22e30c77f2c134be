#include "config/bcxmlelement.h"

#include <QHash>
#include <QMutex>

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

namespace {

// Where the writer puts text: UTF-16 into a string, or UTF-8 straight into a byte buffer
// that grows by doubling and is cut to its length at the end, so that writing a value
// costs a copy and no call into the string classes.
struct Utf16Sink
{
    QString &out;
    void put(QStringView text) { out.append(text); }
    void put(QLatin1StringView text) { out.append(text); }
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
    void put(QLatin1StringView text) { memcpy(room(text.size()), text.data(), size_t(text.size())); }
    void put(QStringView text)
    {
        const qsizetype n = text.size();
        const char16_t *from = text.utf16();
        char *to = room(n);
        for (qsizetype i = 0; i < n; ++i) {
            if (from[i] >= 0x80) {
                // The rest as UTF-8; a surrogate pair is never cut, its first half being
                // past ASCII too.
                used -= n - i;
                const QByteArray rest = text.sliced(i).toUtf8();
                memcpy(room(rest.size()), rest.constData(), size_t(rest.size()));
                return;
            }
            to[i] = char(from[i]);
        }
    }
    void finish() { out.resize(used); }
};

template <class Sink>
void appendEscaped(Sink &sink, QStringView text, bool encodeQuotes, bool attributeValue)
{
    // The characters that may need an escape, as bits below 64: every other character
    // is passed over with one comparison.
    constexpr quint64 candidates = (quint64(1) << '<') | (quint64(1) << '&') | (quint64(1) << '"')
        | (quint64(1) << '>') | (quint64(1) << '\r') | (quint64(1) << '\n') | (quint64(1) << '\t');
    const qsizetype size = text.size();
    const char16_t *data = text.utf16();
    // Runs of plain characters go in whole: most values hold nothing to escape.
    qsizetype plain = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = data[i];
        if (c >= 64 || !((candidates >> c) & 1))
            continue;
        QLatin1StringView escape;
        switch (c) {
        case u'<': escape = QLatin1StringView("&lt;"); break;
        case u'&': escape = QLatin1StringView("&amp;"); break;
        case u'"':
            if (encodeQuotes)
                escape = QLatin1StringView("&quot;");
            break;
        case u'>':
            if (i >= 2 && data[i - 1] == u']' && data[i - 2] == u']')
                escape = QLatin1StringView("&gt;");
            break;
        case u'\r': escape = QLatin1StringView("&#xd;"); break;
        case u'\n':
            if (attributeValue)
                escape = QLatin1StringView("&#xa;");
            break;
        case u'\t':
            if (attributeValue)
                escape = QLatin1StringView("&#x9;");
            break;
        default: break;
        }
        if (escape.isEmpty())
            continue;
        sink.put(text.sliced(plain, i - plain));
        sink.put(escape);
        plain = i + 1;
    }
    sink.put(text.sliced(plain));
}

} // namespace

void bcXmlAppendEscaped(QString &out, QStringView text, bool encodeQuotes, bool attributeValue)
{
    Utf16Sink sink{out};
    appendEscaped(sink, text, encodeQuotes, attributeValue);
}

class BcXmlElement::Store
{
public:
    Store() = default;
    Store(const Store &) = delete;
    Store &operator=(const Store &) = delete;
    ~Store()
    {
        for (auto block = m_blocks.rbegin(); block != m_blocks.rend(); ++block) {
            for (qsizetype i = block->used - 1; i >= 0; --i)
                block->elements[i].~BcXmlElement();
            ::operator delete(static_cast<void *>(block->elements));
        }
    }

    BcXmlElement *make(const QString &name)
    {
        if (m_blocks.empty() || m_blocks.back().used == m_blocks.back().capacity) {
            // Small trees (a grid cell's item) take a small block; large ones, ever
            // larger blocks.
            const qsizetype capacity = m_blocks.empty() ? 4 : std::min<qsizetype>(m_blocks.back().capacity * 2, 512);
            m_blocks.push_back({static_cast<BcXmlElement *>(::operator new(sizeof(BcXmlElement) * size_t(capacity))), 0, capacity});
        }
        Block &block = m_blocks.back();
        BcXmlElement *element = new (block.elements + block.used) BcXmlElement(name, this);
        ++block.used;
        return element;
    }

private:
    struct Block
    {
        BcXmlElement *elements;
        qsizetype used;
        qsizetype capacity;
    };
    std::vector<Block> m_blocks;
};

BcXmlElement::BcXmlElement(const QString &name)
    : m_name(name)
    , m_ownStore(std::make_unique<Store>())
{
    m_store = m_ownStore.get();
}

BcXmlElement::BcXmlElement(const QString &name, Store *store)
    : m_name(name)
    , m_store(store)
{
}

BcXmlElement::~BcXmlElement() = default;

QString BcXmlElement::allText() const
{
    QString result = m_text;
    for (const auto &child : m_children)
        result += child->allText();
    return result;
}

BcXmlElement *BcXmlElement::appendElement(const QString &name)
{
    // An element that has children at all mostly has dozens (a skin element's settings):
    // room for them at once spares the allocator a run of ever larger blocks.
    if (m_children.empty()) {
        m_children.reserve(48);
        m_sharedNames.reserve(48);
    }
    m_children.push_back(m_store->make(name));
    m_sharedNames.push_back(nullptr);
    return m_children.back();
}

BcXmlElement *BcXmlElement::appendTag(QByteArrayView key)
{
    BcXmlElement *element = appendElement(tagOf(key));
    m_sharedNames.back() = element->m_name.constData();
    return element;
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
        if ((*it)->m_name == tag)
            return *it;
    }
    return nullptr;
}

BcXmlElement *BcXmlElement::firstElement(const QString &tag) const
{
    // Tags made by tagOf share their text: a child named by one is told apart by the
    // address alone, kept in a list of their own to be run through quickly; only other
    // names are compared in full.
    const QChar *shared = tag.constData();
    for (size_t i = 0; i < m_sharedNames.size(); ++i) {
        if (m_sharedNames[i] == shared || (!m_sharedNames[i] && m_children[i]->m_name == tag))
            return m_children[i];
    }
    return nullptr;
}

bool BcXmlElement::removeElements(QLatin1StringView tag)
{
    size_t kept = 0;
    for (size_t i = 0; i < m_children.size(); ++i) {
        if (m_children[i]->m_name == tag)
            continue;
        m_children[kept] = m_children[i];
        m_sharedNames[kept] = m_sharedNames[i];
        ++kept;
    }
    const bool removed = kept != m_children.size();
    m_children.resize(kept);
    m_sharedNames.resize(kept);
    return removed;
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
            sink.put(blanks.first(std::min(n, blanks.size())));
    };
    const bool lineBreaks = indent != -1;
    if (startIndented)
        spaces(depth);
    sink.put(QLatin1StringView("<"));
    sink.put(QStringView(m_name));
    if (!m_attributes.empty()) {
        // In name order, as the DOM writer puts them.
        std::vector<const std::pair<QString, QString> *> sorted;
        for (const auto &attribute : m_attributes)
            sorted.push_back(&attribute);
        std::sort(sorted.begin(), sorted.end(), [](const auto *a, const auto *b) { return *a < *b; });
        for (const auto *attribute : sorted) {
            sink.put(QLatin1StringView(" "));
            sink.put(QStringView(attribute->first));
            sink.put(QLatin1StringView("=\""));
            appendEscaped(sink, attribute->second, true, true);
            sink.put(QLatin1StringView("\""));
        }
    }
    if (isEmpty()) {
        sink.put(lineBreaks ? QLatin1StringView("/>\n") : QLatin1StringView("/>"));
        return;
    }
    sink.put(QLatin1StringView(">"));
    if (m_hasText)
        appendEscaped(sink, m_text, false, false);
    else if (lineBreaks)
        sink.put(QLatin1StringView("\n"));
    // The first element after the text starts on the text's line, unindented.
    for (size_t i = 0; i < m_children.size(); ++i)
        m_children[i]->writeTo(sink, depth + 1, indent, i > 0 || !m_hasText);
    if (!m_children.empty())
        spaces(depth);
    sink.put(QLatin1StringView("</"));
    sink.put(QStringView(m_name));
    sink.put(lineBreaks ? QLatin1StringView(">\n") : QLatin1StringView(">"));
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

QString BcXmlElement::tagOf(QByteArrayView key)
{
    // Keys are mostly literals: a small table a thread, by the key's address, answers
    // most calls without the lock; its entry is checked against the key's text, as the
    // address may since hold another key.
    struct Recent
    {
        const char *data = nullptr;
        qsizetype size = -1;
        char text[32];
        QString tag;
    };
    thread_local std::array<Recent, 512> recent;
    const quintptr address = quintptr(key.data());
    Recent &slot = recent[((address >> 3) ^ (address >> 12) ^ quintptr(key.size())) & 511];
    if (slot.data == key.data() && slot.size == key.size() && memcmp(slot.text, key.data(), size_t(key.size())) == 0)
        return slot.tag;
    static QMutex lock;
    static QHash<QByteArray, QString> tags;
    QString tag;
    {
        const QMutexLocker locker(&lock);
        const QByteArray lookup = QByteArray::fromRawData(key.data(), key.size());
        const auto found = tags.constFind(lookup);
        if (found != tags.constEnd()) {
            tag = found.value();
        } else {
            tag = QString::fromLatin1(key);
            tags.insert(QByteArray(key.data(), key.size()), tag);
        }
    }
    if (key.size() <= qsizetype(sizeof(slot.text))) {
        slot.data = key.data();
        slot.size = key.size();
        memcpy(slot.text, key.data(), size_t(key.size()));
        slot.tag = tag;
    }
    return tag;
}
