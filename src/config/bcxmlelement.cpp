#include "config/bcxmlelement.h"

#include <QHash>

#include <algorithm>

void bcXmlAppendEscaped(QString &out, QStringView text, bool encodeQuotes, bool attributeValue)
{
    const qsizetype size = text.size();
    const QChar *data = text.data();
    // Runs of plain characters go in whole: most values hold nothing to escape.
    qsizetype plain = 0;
    const auto flush = [&](qsizetype end) {
        if (end > plain)
            out.append(data + plain, end - plain);
    };
    for (qsizetype i = 0; i < size; ++i) {
        QLatin1StringView escape;
        switch (data[i].unicode()) {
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
        flush(i);
        out.append(escape);
        plain = i + 1;
    }
    flush(size);
}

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
    if (m_children.empty())
        m_children.reserve(48);
    m_children.push_back(std::make_unique<BcXmlElement>(name));
    return m_children.back().get();
}

BcXmlElement *BcXmlElement::firstElement(QLatin1StringView tag, const BcXmlElement *after) const
{
    auto it = m_children.cbegin();
    if (after) {
        it = std::find_if(it, m_children.cend(), [after](const auto &child) { return child.get() == after; });
        if (it != m_children.cend())
            ++it;
    }
    for (; it != m_children.cend(); ++it) {
        if ((*it)->m_name == tag)
            return it->get();
    }
    return nullptr;
}

bool BcXmlElement::removeElements(QLatin1StringView tag)
{
    const auto end = std::remove_if(m_children.begin(), m_children.end(),
                                    [tag](const auto &child) { return child->m_name == tag; });
    const bool removed = end != m_children.end();
    m_children.erase(end, m_children.end());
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
void BcXmlElement::write(QString &out, int depth, int indent) const
{
    const auto spaces = [&out, indent](int level) {
        static const QString blanks(64, QLatin1Char(' '));
        for (qsizetype n = indent > 0 ? qsizetype(level) * indent : 0; n > 0; n -= blanks.size())
            out.append(QStringView(blanks).first(std::min(n, blanks.size())));
    };
    const bool lineBreaks = indent != -1;
    spaces(depth);
    out.append(QLatin1Char('<'));
    out.append(m_name);
    if (!m_attributes.empty()) {
        // In name order, as the DOM writer puts them.
        std::vector<const std::pair<QString, QString> *> sorted;
        for (const auto &attribute : m_attributes)
            sorted.push_back(&attribute);
        std::sort(sorted.begin(), sorted.end(), [](const auto *a, const auto *b) { return *a < *b; });
        for (const auto *attribute : sorted) {
            out.append(QLatin1Char(' '));
            out.append(attribute->first);
            out.append(QLatin1String("=\""));
            bcXmlAppendEscaped(out, attribute->second, true, true);
            out.append(QLatin1Char('"'));
        }
    }
    if (isEmpty()) {
        out.append(QLatin1String("/>"));
        if (lineBreaks)
            out.append(QLatin1Char('\n'));
        return;
    }
    out.append(QLatin1Char('>'));
    if (m_hasText)
        bcXmlAppendEscaped(out, m_text, false, false);
    else if (lineBreaks)
        out.append(QLatin1Char('\n'));
    for (size_t i = 0; i < m_children.size(); ++i) {
        // The first element after the text starts on the text's line, unindented.
        if (i == 0 && m_hasText) {
            QString child;
            m_children[i]->write(child, depth + 1, indent);
            out.append(QStringView(child).sliced(indent > 0 ? (depth + 1) * indent : 0));
        } else {
            m_children[i]->write(out, depth + 1, indent);
        }
    }
    if (!m_children.empty())
        spaces(depth);
    out.append(QLatin1String("</"));
    out.append(m_name);
    out.append(QLatin1Char('>'));
    if (lineBreaks)
        out.append(QLatin1Char('\n'));
}

QString BcXmlElement::tagOf(QByteArrayView key)
{
    thread_local QHash<QByteArray, QString> tags;
    const QByteArray lookup = QByteArray::fromRawData(key.data(), key.size());
    const auto found = tags.constFind(lookup);
    if (found != tags.constEnd())
        return found.value();
    const QString tag = QString::fromLatin1(key);
    tags.insert(QByteArray(key.data(), key.size()), tag);
    return tag;
}
