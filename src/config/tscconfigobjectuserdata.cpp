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

QString TscConfigObjectUserdata::title() const
{
    return BcConfigNode::getString("title", QString());
}

void TscConfigObjectUserdata::setTitle(const QString & value)
{
    BcConfigNode::setString("title", value);
}

QString TscConfigObjectUserdata::description() const
{
    return BcConfigNode::getString("description", QString());
}

void TscConfigObjectUserdata::setDescription(const QString & value)
{
    BcConfigNode::setString("description", value);
}

QString TscConfigObjectUserdata::author() const
{
    return BcConfigNode::getString("author", QString());
}

void TscConfigObjectUserdata::setAuthor(const QString & value)
{
    BcConfigNode::setString("author", value);
}

QString TscConfigObjectUserdata::dateTime() const
{
    return BcConfigNode::getString("datetime", QString());
}

void TscConfigObjectUserdata::setDateTime(const QString & value)
{
    BcConfigNode::setString("datetime", value);
}

QString TscConfigObjectUserdata::copyright() const
{
    return BcConfigNode::getString("copyright", QString());
}

void TscConfigObjectUserdata::setCopyright(const QString & value)
{
    BcConfigNode::setString("copyright", value);
}

QString TscConfigObjectUserdata::source() const
{
    return BcConfigNode::getString("source", QString());
}

void TscConfigObjectUserdata::setSource(const QString & value)
{
    BcConfigNode::setString("source", value);
}

QString TscConfigObjectUserdata::information() const
{
    return BcConfigNode::getString("information", QString());
}

void TscConfigObjectUserdata::setInformation(const QString & value)
{
    BcConfigNode::setString("information", value);
}

QString TscConfigObjectUserdata::comment() const
{
    return BcConfigNode::getString("comment", QString());
}

void TscConfigObjectUserdata::setComment(const QString & value)
{
    BcConfigNode::setString("comment", value);
}
