#include "common/bcxmlwriter.h"

#include "config/bcxmlelement.h"

#include <QCryptographicHash>
#include <QDomNamedNodeMap>
#include <QDomNode>
#include <QIODevice>
#include <QTextStream>

#include <algorithm>
#include <utility>
#include <vector>

namespace bcxmlwriter {

QString encodeText(const QString &text, bool encodeQuotes, bool attributeValue)
{
    QString out;
    out.reserve(text.size());
    bcXmlAppendEscaped(out, text, encodeQuotes, attributeValue);
    return out;
}

QString spaces(int depth, int indent)
{
    return QString(indent < 1 ? 0 : depth * indent, QLatin1Char(' '));
}

// The attributes of a start tag, in name order.
void appendAttributes(QString &out, std::vector<std::pair<QString, QString>> &attributes)
{
    std::sort(attributes.begin(), attributes.end());
    for (const auto &[key, value] : attributes)
        out += QLatin1Char(' ') + key + QLatin1String("=\"") + encodeText(value, true, true) + QLatin1Char('"');
}

class Writer
{
public:
    // Takes the text so far; false when it could not be handed on.
    using Sink = std::function<bool(const QString &text)>;

    explicit Writer(int indent, const BcXmlAppendices &appendices = {}, Sink sink = {})
        : m_indent(indent)
        , m_sink(std::move(sink))
    {
        for (const BcXmlAppendix &appendix : appendices) {
            if (!appendix.element.isNull())
                m_appendices.push_back(&appendix);
        }
    }

    // Hands the text so far to the sink once it is large enough to be worth a write.
    void flush(bool force)
    {
        if (!m_sink || (!force && m_out.size() < flushSize))
            return;
        if (!m_sink(m_out))
            m_failed = true;
        m_out.clear();
    }
    bool failed() const { return m_failed; }

    // The node and all below it. The walk keeps its open elements in a list of its own
    // rather than on the call stack: a tree read from outside may nest deeper than any
    // stack holds.
    void write(const QDomNode &top, int topDepth)
    {
        struct Open
        {
            QDomNode node;
            int depth;
        };
        std::vector<Open> open;
        QDomNode node = top;
        int depth = topDepth;
        for (;;) {
            flush(false);
            QDomNode first;
            int childDepth = depth;
            switch (node.nodeType()) {
            case QDomNode::DocumentNode:
            case QDomNode::DocumentFragmentNode: first = node.firstChild(); break;
            case QDomNode::ElementNode:
                first = node.firstChild();
                childDepth = depth + 1;
                if (const BcXmlAppendix *appendix = presentAppendix(node); first.isNull() && appendix) {
                    // Children only the appendix holds.
                    writeStartTag(node, depth, false);
                    writeAppendix(*appendix, childDepth);
                    writeEndTag(node, depth);
                    break;
                }
                writeStartTag(node, depth, first.isNull());
                break;
            default: writeLeaf(node, depth); break;
            }
            if (!first.isNull()) {
                open.push_back({node, depth});
                node = first;
                depth = childDepth;
                continue;
            }
            // The node is written whole: on to its next sibling, closing the elements
            // whose last child it was.
            for (;;) {
                if (node == top)
                    return;
                const QDomNode next = node.nextSibling();
                if (!next.isNull()) {
                    node = next;
                    break;
                }
                node = open.back().node;
                depth = open.back().depth;
                open.pop_back();
                if (node.isElement()) {
                    if (const BcXmlAppendix *appendix = presentAppendix(node))
                        writeAppendix(*appendix, depth + 1);
                    writeEndTag(node, depth);
                }
            }
        }
    }

    QString text() const { return m_out; }
    // The text so far, taken out of the writer.
    QString takeText() { return std::exchange(m_out, QString()); }

private:
    static constexpr qsizetype flushSize = 1 << 20;

    // The appendix of the element when it has children to write, else null.
    const BcXmlAppendix *presentAppendix(const QDomNode &node) const
    {
        if (!node.isElement())
            return nullptr;
        for (const BcXmlAppendix *appendix : m_appendices) {
            if (appendix->present && node == appendix->element)
                return appendix;
        }
        return nullptr;
    }
    void writeAppendix(const BcXmlAppendix &appendix, int depth)
    {
        if (appendix.write)
            appendix.write(m_out, depth, m_indent, [this]() { flush(false); });
    }

    QString spaces(int depth) const { return bcxmlwriter::spaces(depth, m_indent); }

    void writeLeaf(const QDomNode &node, int depth)
    {
        switch (node.nodeType()) {
        case QDomNode::TextNode:
            m_out += encodeText(node.nodeValue(), !node.parentNode().isElement(), false);
            break;
        case QDomNode::CDATASectionNode:
            m_out += QLatin1String("<![CDATA[") + node.nodeValue() + QLatin1String("]]>");
            break;
        case QDomNode::CommentNode: {
            if (!node.previousSibling().isText())
                m_out += spaces(depth);
            const QString value = node.nodeValue();
            m_out += QLatin1String("<!--") + value;
            if (value.endsWith(QLatin1Char('-')))
                m_out += QLatin1Char(' ');
            m_out += QLatin1String("-->");
            if (!node.nextSibling().isText())
                m_out += QLatin1Char('\n');
            break;
        }
        case QDomNode::ProcessingInstructionNode:
            m_out += QLatin1String("<?") + node.nodeName() + QLatin1Char(' ') + node.nodeValue()
                     + QLatin1String("?>\n");
            break;
        case QDomNode::EntityReferenceNode:
            m_out += QLatin1Char('&') + node.nodeName() + QLatin1Char(';');
            break;
        default:
            // Document types, entities and notations do not occur in this program's
            // documents; the DOM's own text keeps them as they are.
            QTextStream stream(&m_out);
            node.save(stream, m_indent);
            break;
        }
    }

    // The element's start tag with its attributes; an element without children is
    // written whole.
    void writeStartTag(const QDomNode &node, int depth, bool empty)
    {
        if (!node.previousSibling().isText())
            m_out += spaces(depth);
        m_out += QLatin1Char('<') + node.nodeName();
        const QDomNamedNodeMap attributes = node.attributes();
        std::vector<std::pair<QString, QString>> sorted;
        sorted.reserve(size_t(attributes.count()));
        for (int i = 0; i < attributes.count(); ++i) {
            const QDomNode attribute = attributes.item(i);
            sorted.emplace_back(attribute.nodeName(), attribute.nodeValue());
        }
        appendAttributes(m_out, sorted);
        if (empty) {
            m_out += QLatin1String("/>");
            endLine(node);
            return;
        }
        m_out += QLatin1Char('>');
        if (!node.firstChild().isText() && m_indent != -1)
            m_out += QLatin1Char('\n');
    }

    void writeEndTag(const QDomNode &node, int depth)
    {
        if (!node.lastChild().isText())
            m_out += spaces(depth);
        m_out += QLatin1String("</") + node.nodeName() + QLatin1Char('>');
        endLine(node);
    }

    void endLine(const QDomNode &node)
    {
        if (!node.nextSibling().isText() && m_indent != -1)
            m_out += QLatin1Char('\n');
    }

    int m_indent;
    std::vector<const BcXmlAppendix *> m_appendices;
    Sink m_sink;
    bool m_failed = false;
    QString m_out;
};

} // namespace bcxmlwriter

namespace bcxmlwriter {

// The depth a node starts at: as the DOM does, a node below the document starts one
// level in.
int topDepth(const QDomNode &node)
{
    return node.isDocument() ? 0 : 1;
}

} // namespace bcxmlwriter

QString xmlText(const QDomNode &node, int indent)
{
    return xmlText(node, indent, BcXmlAppendices{});
}

QByteArray xmlBytes(const QDomNode &node, int indent)
{
    return xmlText(node, indent).toUtf8();
}

QString xmlText(const QDomNode &node, int indent, const BcXmlAppendices &appendices)
{
    bcxmlwriter::Writer writer(indent, appendices);
    writer.write(node, bcxmlwriter::topDepth(node));
    return writer.takeText();
}

bool writeXmlText(QIODevice *device, const QDomNode &node, int indent, const BcXmlAppendices &appendices)
{
    bcxmlwriter::Writer writer(indent, appendices, [device](const QString &text) {
        const QByteArray bytes = text.toUtf8();
        return device->write(bytes) == bytes.size();
    });
    writer.write(node, bcxmlwriter::topDepth(node));
    writer.flush(true);
    return !writer.failed();
}

QByteArray xmlDigest(const QDomNode &node, int indent, const BcXmlAppendices &appendices)
{
    // The text's own UTF-16 is hashed: equal texts give equal units, and no conversion is
    // needed for a comparison.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    bcxmlwriter::Writer writer(indent, appendices, [&hash](const QString &text) {
        hash.addData(QByteArrayView(reinterpret_cast<const char *>(text.constData()), text.size() * qsizetype(sizeof(QChar))));
        return true;
    });
    writer.write(node, bcxmlwriter::topDepth(node));
    writer.flush(true);
    return hash.result();
}

void appendXmlText(QString &out, const QDomNode &node, int depth, int indent)
{
    bcxmlwriter::Writer writer(indent);
    writer.write(node, depth);
    out += writer.takeText();
}

void BcXmlTextElement::setAttribute(const QString &name, const QString &value)
{
    // As in a DOM element, a second value of a name replaces the first.
    for (auto &attribute : m_attributes) {
        if (attribute.first == name) {
            attribute.second = value;
            return;
        }
    }
    m_attributes.emplace_back(name, value);
}

BcXmlTextElement &BcXmlTextElement::appendChild(const QString &name)
{
    m_children.emplace_back(name);
    return m_children.back();
}

void BcXmlTextElement::write(QString &out, int depth, int indent) const
{
    out += bcxmlwriter::spaces(depth, indent);
    out += QLatin1Char('<') + m_name;
    std::vector<std::pair<QString, QString>> sorted = m_attributes;
    bcxmlwriter::appendAttributes(out, sorted);
    if (m_children.empty()) {
        out += QLatin1String("/>");
    } else {
        out += QLatin1Char('>');
        if (indent != -1)
            out += QLatin1Char('\n');
        for (const BcXmlTextElement &child : m_children)
            child.write(out, depth + 1, indent);
        out += bcxmlwriter::spaces(depth, indent);
        out += QLatin1String("</") + m_name + QLatin1Char('>');
    }
    if (indent != -1)
        out += QLatin1Char('\n');
}
