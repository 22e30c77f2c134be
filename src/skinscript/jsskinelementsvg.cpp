/*
 * Builds an SVG picture element as a stack of img tags in the generated script. The normal layer
 * is created in any case; the over and active layers follow only when the model holds bytes for
 * them, and each layer gets its source either inline or as a separate file. The pointer code
 * written afterwards swaps the layers by changing their visibility. Creation, source and pointer
 * code meet only in the script names ending in __img, __imgo and __imga, so a changed suffix has
 * to be changed in all three places.
 */
#include "skinscript/jsskinelementsvg.h"

#include "skinscript/javascriptskin.h"
#include "skinscript/javascriptskinbase.h"
#include "skinscript/jsliteral.h"
#include "skinscript/skingzip.h"

#include "common/bclogging.h"

#include "skin/skinelementsvg.h"

#include <cmath>

JsSkinElementSvg::JsSkinElementSvg(JavaScriptSkinBase *scopeArg, const SkinElement *modelElement)
    : JsSkinElementResizable(scopeArg, modelElement)
{
}

QStringList JsSkinElementSvg::writeCreate()
{
    // The lines added below use the script variable el without setting it, so the base lines have
    // to come first.
    QStringList lines = JsSkinElementResizable::writeCreate();
    const auto *model = modelAs<SkinElementSvg>();
    const QString name = scriptName();
    const QString type = typeKey();
    const QString inner = innerCssStyles();
    lines << QStringLiteral("els=me._%1__img=document.createElement('img');").arg(name)
          << QStringLiteral("els.className='bcskin bcskin_%1';").arg(type);
    // An inline source passes through the script variable hs, which also collects the style, so
    // the source has to be written before hs is emptied for the style.
    writeSvgSource(lines, model ? model->svgNormal : QByteArray(), 0);
    // With pointer-events:none the img takes no pointer events itself; they go to the element that
    // holds it, whose handlers do the swapping.
    lines << QStringLiteral("hs ='';")
          << QStringLiteral("hs += 'position: absolute;top: 0px;left: 0px;width: 100%;height: 100%;"
                            "-webkit-user-drag:none;pointer-events:none;%1;';")
                 .arg(inner);
    lines << imageBorderRadiusStyle();
    lines << QStringLiteral("els.setAttribute('style', hs);")
          << QStringLiteral("els['ondragstart']=function() { return false; };")
          << QStringLiteral("el.appendChild(els);") << QStringLiteral("el.bcSubElement = els;");
    if (!model)
        return lines;
    // The over and active layers start hidden; the event handlers show them.
    const struct
    {
        // Refers to the model's array without copying it, so the table is valid only while the
        // model lives.
        const QByteArray &bytes;
        // Added to the layer's script name and file name; writeEventHandlers spells out the same
        // letters.
        char variant;
        const char *variable;
        const char *property;
    } layers[] = {{model->svgOver, 'o', "elo", "bcSubElementOver"},
                  {model->svgActive, 'a', "ela", "bcSubElementActive"}};
    // For an element with the script name pic, the over layer starts with
    // elo=me._pic__imgo=document.createElement('img'); and ends with el.bcSubElementOver = elo;.
    for (const auto &layer : layers) {
        if (layer.bytes.isEmpty())
            continue;
        const QString v = QLatin1String(layer.variable);
        lines << QStringLiteral("%1=me._%2__img%3=document.createElement('img');")
                     .arg(v, name, QString(QLatin1Char(layer.variant)))
              << QStringLiteral("%1.className='bcskin bcskin_%2';").arg(v, type);
        writeSvgSource(lines, layer.bytes, layer.variant);
        lines << QStringLiteral("%1.setAttribute('style','position: absolute;top: 0px;left: 0px;width: 100%;"
                                "height: 100%;-webkit-user-drag:none;visibility:hidden;pointer-events:none;%2;');")
                     .arg(v, inner)
              << QStringLiteral("%1['ondragstart']=function() { return false; };").arg(v)
              << QStringLiteral("el.appendChild(%1);").arg(v)
              << QStringLiteral("el.%1 = %2;").arg(QLatin1String(layer.property), v);
    }
    // The update function is written first and then called once, so the alternative text is there
    // from the start.
    if (!model->altText.isEmpty() && scope) {
        const QString reference = QStringLiteral("me._") + name;
        lines << scope->writeAltText(reference, jsStringContent(model->altText));
        lines << reference + QStringLiteral(".bcUpdateText();");
    }
    return lines;
}

void JsSkinElementSvg::writeSvgSource(QStringList &lines, const QByteArray &stored, char variant)
{
    // A compressed picture (.svgz) is written as plain SVG: a browser draws no data address
    // of gzip bytes. The inflating stops at its limit, so a few stored bytes cannot unfold
    // into an unbounded picture.
    bool readable = true;
    const QByteArray bytes = gzipDecompress(stored, &readable);
    if (!readable)
        qCWarning(lcSkinScript).noquote() << QStringLiteral("The SVG picture of '%1' cannot be unpacked; it is left out")
                                                 .arg(element ? element->id() : QString());
    // No picture: no source, and nothing for the browser to fetch.
    if (bytes.isEmpty())
        return;
    // For the script name pic and variant 'o' the target becomes me._pic__imgo and the file base
    // ends in /pic__o; the normal layer keeps me._pic__img and /pic.
    QString target = QStringLiteral("me._%1__img").arg(scriptName());
    QString fileBase = (scope ? scope->imageFolder : QString()) + QLatin1Char('/') + scriptName();
    if (variant) {
        target += QLatin1Char(variant);
        fileBase += QStringLiteral("__") + QLatin1Char(variant);
    }
    const JavaScriptSkin *writer = scope ? scope->writer() : nullptr;
    const int limit = writer ? writer->maxInlineSize : 10000;
    // The size after unpacking counts, not the stored one. With the fallback limit of 10000, a
    // picture of 9999 bytes goes inline and one of 10000 bytes becomes a file.
    if (bytes.size() < limit) {
        lines << embedDataUrl(QStringLiteral("hs"), bytes, QStringLiteral("image/svg+xml"));
        lines << QStringLiteral("%1.setAttribute('src',hs);").arg(target);
        return;
    }
    const bool pngOnly = writer && writer->svgToPng;
    const QString fileName = fileBase + (pngOnly ? QStringLiteral(".png") : QStringLiteral(".svg"));
    const QSize size(int(std::lround(element->width())), int(std::lround(element->height())));
    // The writer always renders the PNG under the document's name with ".svg" turned
    // into ".png"; handing it the ".svg" name puts the rendering where the source points
    // also when only the rendering is kept.
    if (scope)
        scope->addSvgFile(fileBase + QStringLiteral(".svg"), bytes, size);
    // The script puts basePath in front when it runs, so the written name stays relative to it.
    lines << QStringLiteral("%1.setAttribute('src',basePath + '%2');").arg(target, pathLiteralContent(fileName));
}

void JsSkinElementSvg::writeEventHandlers()
{
    const auto *model = modelAs<SkinElementSvg>();
    if (!model)
        return;
    const QString n = QStringLiteral("me._") + scriptName();
    const bool over = !model->svgOver.isEmpty();
    // A layer is shown with 'inherit' rather than 'visible', because 'visible' would keep it on
    // screen while the element around it is hidden.
    if (over) {
        addMouseOverCode({QStringLiteral("%1__img.style.visibility='hidden';").arg(n),
                          QStringLiteral("%1__imgo.style.visibility='inherit';").arg(n)});
        addMouseOutCode({QStringLiteral("%1__img.style.visibility='inherit';").arg(n),
                         QStringLiteral("%1__imgo.style.visibility='hidden';").arg(n)});
    }
    if (model->svgActive.isEmpty())
        return;
    addMouseUpCode(QStringLiteral("%1__imga.style.visibility='hidden';").arg(n));
    addMouseDownCode(QStringLiteral("%1__imga.style.visibility='inherit';").arg(n));
    // Leaving the element hides the active layer too, since the button may be released outside,
    // where no mouse up arrives here.
    addMouseOutCode(QStringLiteral("%1__imga.style.visibility='hidden';").arg(n));
    if (!over)
        return;
    // After a press a touch device shows the normal layer again; a hovering mouse the over one.
    addMouseUpCode({QStringLiteral("if (skin.player.getHasTouch()) {"),
                    QStringLiteral("\t%1__img.style.visibility='inherit';").arg(n), QStringLiteral("} else {"),
                    QStringLiteral("\t%1__imgo.style.visibility='inherit';").arg(n), QStringLiteral("}")});
    // With a mouse, hovering shows the over layer, pressing replaces it by the active one and
    // releasing brings it back. Without an over picture the normal layer simply stays visible
    // under the active one.
    addMouseDownCode(QStringLiteral("%1__imgo.style.visibility='hidden';").arg(n));
}
