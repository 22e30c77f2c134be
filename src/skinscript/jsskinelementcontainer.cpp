/*
 * Extends the resizable element's creation script and style map: each method takes the base's
 * result first and then adds the container's own lines or entries.
 */
#include "skinscript/jsskinelementcontainer.h"

#include "skin/skinelementcontainer.h"

JsSkinElementContainer::JsSkinElementContainer(JavaScriptSkinBase *scopeArg, const SkinElement *modelElement)
    : JsSkinElementResizable(scopeArg, modelElement)
{
}

QStringList JsSkinElementContainer::writeCreate()
{
    QStringList lines = JsSkinElementResizable::writeCreate();
    // The player lets pointer input pass through containers unless they say otherwise.
    if (!element->permeable)
        lines << QStringLiteral("el.bcPermeable=false;");
    return lines;
}

JsCssProperties JsSkinElementContainer::cssProperties() const
{
    JsCssProperties map = JsSkinElementResizable::cssProperties();
    const auto *model = modelAs<SkinElementContainer>();
    if (model && model->useSafeArea) {
        // All four entries go in together, because position and size must describe the same box.
        // With insets of 20px left and 30px right, a 400px wide parent gives left 20px and width
        // 350px.
        map.insert(QStringLiteral("left"), QStringLiteral("env(safe-area-inset-left)"));
        map.insert(QStringLiteral("top"), QStringLiteral("env(safe-area-inset-top)"));
        map.insert(QStringLiteral("width"),
                   QStringLiteral("calc(100% - env(safe-area-inset-left) - env(safe-area-inset-right))"));
        map.insert(QStringLiteral("height"),
                   QStringLiteral("calc(100% - env(safe-area-inset-top) - env(safe-area-inset-bottom))"));
    }
    return map;
}
