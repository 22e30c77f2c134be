#include "common/bcxmlwriter.h"

#include <QDomNamedNodeMap>
#include <QDomNode>
#include <QTextStream>

#include <algorithm>
#include <utility>
#include <vector>

namespace bcxmlwriter {

// The escapes the DOM itself writes: attribute values also escape quotes and line
// breaks (so they survive attribute-value normalisation); text escapes carriage returns.
QString encodeText(const QString &text, bool encodeQuotes, bool attributeValue)
{
    QString out;
    out.reserve(text.size());
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text.at(i);
        switch (c.unicode()) {
        case u'<': out += QLatin1String("&lt;"); break;
        case u'"':
            if (encodeQuotes)
                out += QLatin1String("&quot;");
            else
                out += c;
            break;
        case u'&': out += QLatin1String("&amp;"); break;
        case u'>':
            if (i >= 2 && text.at(i - 1) == u']' && text.at(i - 2) == u']')
                out += QLatin1String("&gt;");
            else
                out += c;
            break;
        case u'\r': out += QLatin1String("&#xd;"); break;
        case u'\n':
            if (attributeValue)
                out += QLatin1String("&#xa;");
            else
                out += c;
            break;
        case u'\t':
            if (attributeValue)
                out += QLatin1String("&#x9;");
            else
                out += c;
            break;
        default: out += c; break;
        }
    }
    return out;
}

class Writer
{
public:
    explicit Writer(int indent)
        : m_indent(indent)
    {
    }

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
            QDomNode first;
            int childDepth = depth;
            switch (node.nodeType()) {
            case QDomNode::DocumentNode:
            case QDomNode::DocumentFragmentNode: first = node.firstChild(); break;
            case QDomNode::ElementNode:
                first = node.firstChild();
                childDepth = depth + 1;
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
                if (node.isElement())
                    writeEndTag(node, depth);
            }
        }
    }

    QString text() const { return m_out; }

private:
    QString spaces(int depth) const { return QString(m_indent < 1 ? 0 : depth * m_indent, QLatin1Char(' ')); }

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
        std::sort(sorted.begin(), sorted.end());
        for (const auto &[key, value] : sorted)
            m_out += QLatin1Char(' ') + key + QLatin1String("=\"") + encodeText(value, true, true) + QLatin1Char('"');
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
