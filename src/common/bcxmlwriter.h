// XML text of a DOM tree with the attributes of every element in name order. The DOM
// keeps attributes in a hash whose order changes from run to run; written through here,
// one document always gives the same bytes, and a changed value changes only its line.
// Apart from the order the text is what QDomNode::toString writes.
#pragma once

#include <QByteArray>
#include <QString>

class QDomNode;

// The node and everything below it, indented by indent spaces per level (-1: no line
// breaks, as in QDomNode::toString).
QString xmlText(const QDomNode &node, int indent);
// The same as UTF-8.
QByteArray xmlBytes(const QDomNode &node, int indent);
