#include "skinscript/jsskinelementvideo.h"

#include "skin/skinelementvideo.h"

JsSkinElementVideo::JsSkinElementVideo(JavaScriptSkinBase *scopeArg, const SkinElement *modelElement, bool previewArg)
    : JsSkinElementResizable(scopeArg, modelElement)
{
    preview = previewArg;
}

JsCssProperties JsSkinElementVideo::cssProperties() const
{
    JsCssProperties map = JsSkinElementResizable::cssProperties();
    if (preview) {
        map.insert(QStringLiteral("background-color"), QStringLiteral("white"));
        map.insert(QStringLiteral("background-image"), QStringLiteral("url(\"media/skin_video_bg.png\")"));
        map.insert(QStringLiteral("background-repeat"), QStringLiteral("repeat"));
    }
    return map;
}
