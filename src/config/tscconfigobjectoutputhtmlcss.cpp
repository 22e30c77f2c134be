/*
 * The player base builds the child nodes, so construction only forwards the element.
 */
#include "config/tscconfigobjectoutputhtmlcss.h"

TscConfigObjectOutputHtmlCss::TscConfigObjectOutputHtmlCss(const QDomNode &node)
    : TscConfigObjectOutputPlayer(node)
{
}
