#include "common/bcxmlwriter.h"

#include "config/bcxmlelement.h"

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
    explicit Writer(int indent, const BcXmlAppendix *appendix = nullptr, QIODevice *device = nullptr)
        : m_indent(indent)
        , m_appendix(appendix && !appendix->element.isNull() ? appendix : nullptr)
        , m_device(device)
    {
    }

    // Hands the text so far to the device once it is large enough to be worth a write.
    void flush(bool force)
    {
        if (!m_device || (!force && m_out.size() < flushSize))
            return;
        const QByteArray bytes = m_out.toUtf8();
        if (m_device->write(bytes) != bytes.size())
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
                if (first.isNull() && isAppendixElement(node) && m_appendix->present) {
                    // Children only the appendix holds.
                    writeStartTag(node, depth, false);
                    writeAppendix(childDepth);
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
                    if (isAppendixElement(node) && m_appendix->present)
                        writeAppendix(depth + 1);
                    writeEndTag(node, depth);
                }
            }
        }
    }

    QString text() const { return m_out; }

private:
    static constexpr qsizetype flushSize = 1 << 20;

    bool isAppendixElement(const QDomNode &node) const { return m_appendix && node == m_appendix->element; }
    void writeAppendix(int depth)
    {
        if (m_appendix->write)
            m_appendix->write(m_out, depth, m_indent, [this]() { flush(false); });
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
    const BcXmlAppendix *m_appendix;
    QIODevice *m_device;
    bool m_failed = false;
    QString m_out;
};

} // namespace bcxmlwriter

QString xmlText(const QDomNode &node, int indent)
{
    bcxmlwriter::Writer writer(indent);
    // As the DOM does, a node below the document starts one level in.
    writer.write(node, node.isDocument() ? 0 : 1);
    return writer.text();
}

QByteArray xmlBytes(const QDomNode &node, int indent)
{
    return xmlText(node, indent).toUtf8();
}

QString xmlText(const QDomNode &node, int indent, const BcXmlAppendix &appendix)
{
    bcxmlwriter::Writer writer(indent, &appendix);
    writer.write(node, node.isDocument() ? 0 : 1);
    return writer.text();
}

bool writeXmlText(QIODevice *device, const QDomNode &node, int indent, const BcXmlAppendix *appendix)
{
    bcxmlwriter::Writer writer(indent, appendix, device);
    writer.write(node, node.isDocument() ? 0 : 1);
    writer.flush(true);
    return !writer.failed();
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
