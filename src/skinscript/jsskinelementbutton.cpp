/*
 * Adds the over and pressed pictures of a button to the code of its image. Creation stores their
 * sources on the img element, and the event handlers later swap its src between these and
 * bcNormalSrc. Both steps ask hasPicture, so a handler refers to a source only if creation has
 * stored it.
 */
#include "skinscript/jsskinelementbutton.h"

#include "skin/bcskinimage.h"
#include "skin/skinelementbutton.h"

JsSkinElementButton::JsSkinElementButton(JavaScriptSkinBase *scopeArg, const SkinElement *modelElement)
    : JsSkinElementImage(scopeArg, modelElement)
{
}

// Index 1 is the over picture, 2 the pressed one. A missing model, entry or image counts as no
// picture.
bool JsSkinElementButton::hasPicture(int index) const
{
    const SkinElementImage *model = imageModel();
    const BcSkinImageSPtr picture = model ? model->images.value(index) : BcSkinImageSPtr();
    return picture && !picture->image().isNull();
}

QStringList JsSkinElementButton::writeCreate()
{
    QStringList lines = JsSkinElementImage::writeCreate();
    const QString name = scriptName();
    if (hasPicture(1)) {
        // The next line stores hs, so each picture's source must be written right before it.
        writeImageSource(elementFileBase() + QStringLiteral("__o"), lines, 1);
        lines << QStringLiteral("me._%1__img.bcOverSrc=hs;").arg(name);
    }
    if (hasPicture(2)) {
        writeImageSource(elementFileBase() + QStringLiteral("__a"), lines, 2);
        lines << QStringLiteral("me._%1__img.bcDownSrc=hs;").arg(name);
    }
    return lines;
}

void JsSkinElementButton::writeEventHandlers()
{
    const QString img = QStringLiteral("me._%1__img").arg(scriptName());
    const bool over = hasPicture(1);
    if (over) {
        addMouseOverCode(QStringLiteral("%1.src=%1.bcOverSrc;").arg(img));
        addMouseOutCode(QStringLiteral("%1.src=%1.bcNormalSrc;").arg(img));
    }
    if (!hasPicture(2))
        return;
    addMouseDownCode(QStringLiteral("%1.src=%1.bcDownSrc;").arg(img));
    // Without an over picture, bcOverSrc is not set here, so a release leads straight back to the
    // normal picture.
    if (!over) {
        addMouseUpCode(QStringLiteral("%1.src=%1.bcNormalSrc;").arg(img));
        return;
    }
    // On a touch screen the finger has left when the press ends; a mouse still hovers.
    addMouseUpCode({QStringLiteral("if (skin.player.getHasTouch()) {"),
                    QStringLiteral("\t%1.src = %1.bcNormalSrc;").arg(img), QStringLiteral("} else {"),
                    QStringLiteral("\t%1.src = %1.bcOverSrc;").arg(img), QStringLiteral("}")});
}
