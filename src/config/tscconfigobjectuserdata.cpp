/*
 * Builds the custom property values along with the user data object and deletes them with it.
 */
#include "config/tscconfigobjectuserdata.h"

#include "config/bcconfigcustompropsvalues.h"

TscConfigObjectUserdata::TscConfigObjectUserdata(const QDomNode &node)
    : BcConfigNode(node)
{
    customprops = buildChild<BcConfigCustomPropsValues>("customprops");
}

TscConfigObjectUserdata::~TscConfigObjectUserdata()
{
    delete customprops;
}
