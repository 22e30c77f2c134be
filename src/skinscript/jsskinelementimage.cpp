/*
 * Writes the script lines that build an image element: the base class creates the div, then an img
 * node is added inside it. The picture's source is worked out first and left in the script
 * variable hs, which the creation lines read and then reuse for the style text. Small pictures
 * travel inside the script as data URLs, while larger ones are registered with the scope as files
 * and addressed relative to basePath.
 */
#include "skinscript/jsskinelementimage.h"

#include "skinscript/javascriptskin.h"
#include "skinscript/javascriptskinbase.h"
#include "skinscript/jsliteral.h"

#include "image/bcimageencoding.h"
#include "skin/bcskinimage.h"
#include "skin/skinelementimage.h"

JsSkinElementImage::JsSkinElementImage(JavaScriptSkinBase *scopeArg, const SkinElement *modelElement)
    : JsSkinElementResizable(scopeArg, modelElement)
{
}

const SkinElementImage *JsSkinElementImage::imageModel() const
{
    return modelAs<SkinElementImage>();
}

QSize JsSkinElementImage::imageSize() const
{
    // The casts cut the fraction and do not round: 120.9 by 40.5 gives 120 by 40.
    return QSize(int(element->width()), int(element->height()));
}

QString JsSkinElementImage::elementFileBase() const
{
    return (scope ? scope->imageFolder : QString()) + QLatin1Char('/') + scriptName();
}

QStringList JsSkinElementImage::writeCreate()
{
    QStringList lines = JsSkinElementResizable::writeCreate();
    const SkinElementImage *model = imageModel();
    const QString name = scriptName();
    lines << QStringLiteral("els=me._%1__img=document.createElement('img');").arg(name);
    if (model && model->lazyLoading)
        lines << QStringLiteral("els.loading = 'lazy';");
    writeImageSource(elementFileBase(), lines, 0);
    lines << QStringLiteral("els.setAttribute('src',hs);") << QStringLiteral("els.bcNormalSrc=hs;")
          << QStringLiteral("hs ='';");
    // These lines append to hs, so it must have been emptied after the source was read; otherwise
    // the address would end up in the style attribute.
    lines << QStringLiteral("hs += 'position: absolute;top: 0px;left: 0px;width: 100%;height: 100%;"
                            "-webkit-user-drag:none;pointer-events:none;%1;';")
                 .arg(innerCssStyles());
    lines << imageBorderRadiusStyle();
    lines << QStringLiteral("els.setAttribute('style', hs);");
    // The picture node is an image's also in a button; only the element's own div says button.
    lines << QStringLiteral("els.className='bcskin bcskin_image';");
    lines << QStringLiteral("els['ondragstart']=function() { return false; };")
          << QStringLiteral("player.checkLoaded.push(els);") << QStringLiteral("el.appendChild(els);")
          << QStringLiteral("el.bcSubElement = els;");
    if (model && !model->altText.isEmpty() && scope) {
        const QString reference = QStringLiteral("me._") + name;
        lines << scope->writeAltText(reference, jsStringContent(model->altText));
        lines << reference + QStringLiteral(".bcUpdateText();");
    }
    return lines;
}

void JsSkinElementImage::writeImageSource(const QString &fileBase, QStringList &lines, int index)
{
    const SkinElementImage *model = imageModel();
    // A picture exists only when the model does, which is why the format test below can read model
    // without a check of its own. An index past the end of the list gives a null picture.
    const BcSkinImageSPtr picture = model ? model->images.value(index) : BcSkinImageSPtr();
    const QImage decoded = picture ? picture->image() : QImage();
    QByteArray bytes;
    QString fileName;
    QString mimeType;
    const QByteArray original = picture && model->imageFormat == 2 ? picture->encodedData() : QByteArray();
    // Format 2 passes the stored bytes through without encoding them again. When there are none,
    // the format is not 1 either, so the picture falls through to PNG.
    if (!original.isEmpty()) {
        bytes = original;
        fileName = fileBase + QLatin1Char('.') + picture->format;
        mimeType = picture->mimeType();
    } else if (model && model->imageFormat == 1) {
        bytes = encodeJpeg(decoded, model->quality);
        fileName = fileBase + QStringLiteral(".jpg");
        mimeType = QStringLiteral("image/jpeg");
    } else {
        bytes = encodePng(decoded);
        fileName = fileBase + QStringLiteral(".png");
        mimeType = QStringLiteral("image/png");
    }
    if (bytes.isEmpty()) {
        // No picture: no file, and a source the browser does not fetch.
        lines << QStringLiteral("hs='';");
        return;
    }
    // The limit counts the encoded bytes before they become a data URL. The test is strict: with
    // the fallback of 10000, a picture of 9999 bytes is inlined and one of 10000 becomes a file.
    const int limit = scope && scope->writer() ? scope->writer()->maxInlineSize : 10000;
    if (bytes.size() < limit) {
        lines << embedDataUrl(QStringLiteral("hs"), bytes, mimeType);
        return;
    }
    if (scope)
        scope->addFile(fileName, bytes);
    lines << QStringLiteral("hs=basePath + '%1';").arg(pathLiteralContent(fileName));
}
