/*
 * Turns the children of the output element into typed items that the node owns, and can make a
 * standalone copy of one item for editing.
 */
#include "config/tscconfigobjectoutput.h"

TscConfigObjectOutput::TscConfigObjectOutput(const QDomNode &node)
    : BcConfigNode(node)
{
    for (QDomElement child = node.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString tag = child.tagName();
        // The tag match is case-sensitive, and a repeated tag gives another item: `htmlcss`,
        // `foo`, `htmlcss` make two.
        if (tag == QLatin1String("flash"))
            outputs.append(new TscConfigObjectOutputFlash(child));
        else if (tag == QLatin1String("qtvr"))
            outputs.append(new TscConfigObjectOutputQtvr(child));
        else if (tag == QLatin1String("htmlcss"))
            outputs.append(new TscConfigObjectOutputHtmlCss(child));
    }
}

TscConfigObjectOutput::~TscConfigObjectOutput()
{
    qDeleteAll(outputs);
}

TscConfigObjectOutputItem *detachedOutputCopy(const TscConfigObjectOutputItem *item)
{
    if (!item)
        return nullptr;
    // The clone has no parent, so settings changed through the new object leave the original
    // element alone.
    const QDomNode copy = item->node().cloneNode(true);
    if (qobject_cast<const TscConfigObjectOutputHtmlCss *>(item))
        return new TscConfigObjectOutputHtmlCss(copy);
    if (qobject_cast<const TscConfigObjectOutputFlash *>(item))
        return new TscConfigObjectOutputFlash(copy);
    return nullptr;
}
