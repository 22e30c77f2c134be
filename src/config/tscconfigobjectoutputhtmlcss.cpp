#include "config/tscconfigobjectoutputhtmlcss.h"

TscConfigObjectOutputHtmlCss::TscConfigObjectOutputHtmlCss(const QDomNode &node)
    : TscConfigObjectOutputPlayer(node)
{
}

QString TscConfigObjectOutputHtmlCss::skinFile() const
{
    return BcConfigNode::getString("skinfile", QString());
}

void TscConfigObjectOutputHtmlCss::setSkinFile(const QString & value)
{
    BcConfigNode::setString("skinfile", value);
}

QString TscConfigObjectOutputHtmlCss::skinImagePath() const
{
    return BcConfigNode::getString("skinimagepath", QStringLiteral("images"));
}

void TscConfigObjectOutputHtmlCss::setSkinImagePath(const QString & value)
{
    BcConfigNode::setString("skinimagepath", value);
}

bool TscConfigObjectOutputHtmlCss::skinSvgToPng() const
{
    return BcConfigNode::getInt("skinSvgToPng", 0) != 0;
}

void TscConfigObjectOutputHtmlCss::setSkinSvgToPng(bool value)
{
    BcConfigNode::setInt("skinSvgToPng", value ? 1 : 0);
}

QVariantMap TscConfigObjectOutputHtmlCss::skinConfiguration() const
{
    return BcConfigNode::getMap("skinconfiguration");
}

void TscConfigObjectOutputHtmlCss::setSkinConfiguration(const QVariantMap & value)
{
    BcConfigNode::setMap("skinconfiguration", value);
}

QVariantMap TscConfigObjectOutputHtmlCss::skinColorsConfiguration() const
{
    return BcConfigNode::getMap("skincolorsconfiguration");
}

void TscConfigObjectOutputHtmlCss::setSkinColorsConfiguration(const QVariantMap & value)
{
    BcConfigNode::setMap("skincolorsconfiguration", value);
}

QStringList TscConfigObjectOutputHtmlCss::assets() const
{
    return BcConfigNode::getStringList("assets");
}

void TscConfigObjectOutputHtmlCss::setAssets(const QStringList & value)
{
    BcConfigNode::setStringList("assets", value);
}

int TscConfigObjectOutputHtmlCss::skinMaxInlineSize() const
{
    return BcConfigNode::getInt("skinMaxInlineSize", 10000);
}

void TscConfigObjectOutputHtmlCss::setSkinMaxInlineSize(int value)
{
    BcConfigNode::setInt("skinMaxInlineSize", value);
}
