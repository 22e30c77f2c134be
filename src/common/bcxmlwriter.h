// XML text of a DOM tree with the attributes of every element in name order. The DOM
// keeps attributes in a hash whose order changes from run to run; written through here,
// one document always gives the same bytes, and a changed value changes only its line.
// Apart from the order the text is what QDomNode::toString writes.
#pragma once

#include <QByteArray>
#include <QDomNode>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

class QIODevice;

// An element written straight to text, laid out as the writer lays out an element of a
// tree: attributes in name order, their values as QDomElement::setAttribute gives each
// type its text. For parts of a document written from their model rather than kept as
// nodes (a project's hundreds of thousands of hotspots): the text is the same as that of
// the nodes.
class BcXmlTextElement
{
public:
    explicit BcXmlTextElement(const QString &name)
        : m_name(name)
    {
    }

    void setAttribute(const QString &name, const QString &value);
    void setAttribute(const QString &name, int value) { setAttribute(name, QString::number(value)); }
    void setAttribute(const QString &name, float value) { setAttribute(name, QString::number(value, 'g', 8)); }
    // A new last child; the reference holds until the next child is appended.
    BcXmlTextElement &appendChild(const QString &name);
    // Appends the element and its children to out, at depth levels of indent spaces each
    // (-1: no line breaks).
    void write(QString &out, int depth, int indent) const;

private:
    QString m_name;
    std::vector<std::pair<QString, QString>> m_attributes;
    std::vector<BcXmlTextElement> m_children;
};

// Children a caller writes into one element of the tree past those the document holds,
// for a part too large to keep as nodes (a project's grid of a million cells). write
// appends them at the children's depth and layout and calls flush now and then, so that
// a writer to a file need not hold the whole text; present says whether there are any,
// which decides between an empty tag and a start and end tag.
struct BcXmlAppendix
{
    QDomNode element;
    bool present = false;
    std::function<void(QString &out, int depth, int indent, const std::function<void()> &flush)> write;
};
// The appendices of several elements of one tree (a project's grid, its hotspots and its
// mask polygons), each written into its own element.
using BcXmlAppendices = std::vector<BcXmlAppendix>;

// The node and everything below it, indented by indent spaces per level (-1: no line
// breaks, as in QDomNode::toString).
QString xmlText(const QDomNode &node, int indent);
// The same as UTF-8.
QByteArray xmlBytes(const QDomNode &node, int indent);
// The same with the appendices' children in their elements.
QString xmlText(const QDomNode &node, int indent, const BcXmlAppendices &appendices);
// The text (with the appendices when given) written to the device as UTF-8 a piece at a
// time; false when a write failed.
bool writeXmlText(QIODevice *device, const QDomNode &node, int indent, const BcXmlAppendices &appendices = {});
// A digest of the text xmlText gives for the same arguments, made a piece at a time: two
// trees of equal text have equal digests, and the text is never held whole (a project's
// text runs to hundreds of megabytes).
QByteArray xmlDigest(const QDomNode &node, int indent, const BcXmlAppendices &appendices = {});
// A node of another document (one an appendix fills for each of its items) appended to
// out as the writer lays it out at the depth.
void appendXmlText(QString &out, const QDomNode &node, int depth, int indent);
