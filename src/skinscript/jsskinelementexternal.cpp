/*
 * Generates the player script for an element that shows a picture from an address: an img inside
 * the element's box, functions that change its source, and code that sizes and places it. The
 * creation code sets up the img and its functions, and an address change through them ends in
 * bcUpdateImage, which reloads the source. Once loaded, the img calls bcUpdatePosition, since its
 * natural size is known only then. A hotspot template may take picture and size from the hotspot
 * instead, and one shared test decides this for creation, behaviour and sizing alike.
 */
#include "skinscript/jsskinelementexternal.h"

#include "skinscript/javascriptskinbase.h"
#include "skinscript/jsliteral.h"
#include "skinscript/jstextvalue.h"

#include "skin/skinelementexternal.h"

JsSkinElementExternal::JsSkinElementExternal(JavaScriptSkinBase *scopeArg, const SkinElement *modelElement)
    : JsSkinElementRectangle(scopeArg, modelElement)
{
}

namespace jsskinelementexternal {

// Marker address that stands for the hotspot's own picture. It is compared as a whole, so an
// address that merely contains it is treated as an ordinary one.
const char *const kCustomUrl = "_custom";

// Sizing statements of the picture, by scale mode.
QStringList fitWidth()
{
    // Clearing the height lets the browser derive it from the picture's ratio, while currentHeight
    // holds the same result for the placement code. A parentWidth of 400 and a ratio of 1.6 give
    // 250.
    return {QStringLiteral("currentWidth = parentWidth;"),
            QStringLiteral("currentHeight = Math.round(parentWidth / aspectRatioImg);"),
            QStringLiteral("img.style.width=parentWidth + 'px';"), QStringLiteral("img.style.height='';")};
}

QStringList fitHeight()
{
    // The mirror case: the height is fixed and the width follows, so a parentHeight of 300 and a
    // ratio of 1.5 give a currentWidth of 450.
    return {QStringLiteral("currentHeight = parentHeight;"),
            QStringLiteral("currentWidth = Math.round(parentHeight * aspectRatioImg);"),
            QStringLiteral("img.style.width='';"), QStringLiteral("img.style.height=parentHeight + 'px';")};
}

QStringList indented(const QStringList &lines)
{
    // The fits are written without indentation because they also stand alone in scale modes 3 and
    // 4; here they become the body of a branch.
    QStringList result;
    for (const QString &line : lines)
        result << QLatin1Char('\t') + line;
    return result;
}

// One of two fits, chosen in the player by comparing the box's and the picture's aspect ratios.
QStringList fitByAspect(const QStringList &wider, const QStringList &narrower)
{
    return QStringList() << QStringLiteral("if (aspectRatioDiv > aspectRatioImg) {") << indented(wider)
                         << QStringLiteral("} else {") << indented(narrower) << QStringLiteral("};");
}

// Placement along one axis. Without scroll bars, or with a picture smaller than the box,
// the picture is pinned to the aligned edge or centred; otherwise it sits at the start
// and the box scrolls to the aligned part.
QStringList placement(const QString &n, int position, bool horizontal)
{
    // The variables named here must already have been assigned by the sizing code, which therefore
    // has to come before the placement in the generated text. Position 2 is the far edge, 1 the
    // centre, and any other value the near edge.
    const QString extent = horizontal ? QStringLiteral("currentWidth") : QStringLiteral("currentHeight");
    const QString client = horizontal ? QStringLiteral("clientWidth") : QStringLiteral("clientHeight");
    const QString start = horizontal ? QStringLiteral("left") : QStringLiteral("top");
    const QString end = horizontal ? QStringLiteral("right") : QStringLiteral("bottom");
    const QString margin = horizontal ? QStringLiteral("marginLeft") : QStringLiteral("marginTop");
    const QString scroll = horizontal ? QStringLiteral("scrollLeft") : QStringLiteral("scrollTop");
    QStringList lines;
    lines << QStringLiteral("if (!%1.bcScrollbars || %2 < %1.%3) {").arg(n, extent, client);
    // The opposite edge is cleared first, because a value left there would compete with the new
    // one: with left and right both set on a sized picture, left wins in left-to-right text.
    if (position == 2) {
        lines << QStringLiteral("\timg.style.%1='';").arg(start) << QStringLiteral("\timg.style.%1='0px';").arg(end);
    } else if (position == 1) {
        // The near edge goes to the middle and a negative margin pulls the picture back by half
        // its extent. In a 400px box a 300px picture starts at 200 - 150 = 50px.
        lines << QStringLiteral("\timg.style.%1='';").arg(end) << QStringLiteral("\timg.style.%1='50%';").arg(start)
              << QStringLiteral("\timg.style.%1='-' + %2/2 + 'px';").arg(margin, extent);
    } else {
        lines << QStringLiteral("\timg.style.%1='';").arg(end) << QStringLiteral("\timg.style.%1='0px';").arg(start);
    }
    // Resetting the margin undoes the centring of an earlier pass, in which the picture may still
    // have been smaller than the box.
    lines << QStringLiteral("} else {") << QStringLiteral("\timg.style.%1='';").arg(end)
          << QStringLiteral("\timg.style.%1='0px';").arg(start) << QStringLiteral("\timg.style.%1='0px';").arg(margin);
    // Scrolling by the full extent goes past the end, and the browser limits it to the last
    // position. For the centre, a 1000px picture in a 400px box scrolls to 500 - 200 = 300,
    // leaving 300px hidden on either side.
    if (position == 2)
        lines << QStringLiteral("\t%1.%2=%3;").arg(n, scroll, extent);
    else if (position == 1)
        lines << QStringLiteral("\t%1.%2=%3 / 2 - %1.%4 / 2;").arg(n, scroll, extent, client);
    lines << QStringLiteral("}");
    return lines;
}

} // namespace jsskinelementexternal

bool JsSkinElementExternal::showsCustomImage() const
{
    // Only a hotspot template's code knows a hotspot; anywhere else the name is undeclared
    // and reading it would stop the whole skin from being built.
    const auto *model = modelAs<SkinElementExternal>();
    return model && model->url() == QLatin1String(jsskinelementexternal::kCustomUrl) && inHotspot();
}

JsCssProperties JsSkinElementExternal::cssProperties() const
{
    JsCssProperties map = JsSkinElementRectangle::cssProperties();
    const auto *model = modelAs<SkinElementExternal>();
    // The scroll bar setting affects the overflow only together with clipping; without clipping
    // the base's style stays as it is.
    if (model && model->externalClip)
        map.insert(QStringLiteral("overflow"),
                   model->externalScrollbars ? QStringLiteral("auto") : QStringLiteral("hidden"));
    return map;
}

QStringList JsSkinElementExternal::writeCreate()
{
    using namespace jsskinelementexternal;
    // The base's lines lead, because the code added here sets members on el and appends the img to
    // it.
    QStringList lines = JsSkinElementRectangle::writeCreate();
    const auto *model = modelAs<SkinElementExternal>();
    if (!model)
        return lines;
    const QString name = scriptName();
    const QString n = QStringLiteral("me._") + name;
    const QString url = model->url();
    // The img is reachable under two names: the position code reads the __img member, the update
    // functions use bcSubElement. With pointer events off, input goes to the element and not to
    // the picture.
    lines << QStringLiteral("els=%1__img=document.createElement('img');").arg(n)
          << QStringLiteral("els.className='bcskin bcskin_%1';").arg(typeKey()) << QStringLiteral("hs ='';")
          << QStringLiteral("hs += 'position: absolute;-webkit-user-drag:none;pointer-events:none;%1;';")
                 .arg(innerCssStyles());
    lines << imageBorderRadiusStyle();
    // Style text counts only if it is added to hs before this point. The load handler is attached
    // before a source is set, so the first picture's load event also triggers positioning.
    lines << QStringLiteral("els.setAttribute('style', hs);")
          << QStringLiteral("els.onload=function() {%1.bcUpdatePosition();}").arg(n)
          << QStringLiteral("el.appendChild(els);") << QStringLiteral("el.bcSubElement = els;")
          << QStringLiteral("hs ='';");
    // The alternative text is kept untranslated and translated anew on each bcUpdateText call, so
    // the function can be run again after a change of language.
    lines << QStringLiteral("el.bcAltText=%1;").arg(jsDoubleQuoted(model->altText));
    lines << QStringLiteral("el.bcScrollbars=%1;")
                 .arg(model->externalScrollbars ? QStringLiteral("true") : QStringLiteral("false"));
    // A dollar sign anywhere in the address selects the placeholder form, in which the expanded
    // text is used without basePath.
    const bool placeholders = url.contains(QLatin1Char('$'));
    lines << QStringLiteral("el.bcUpdateText = function() {")
          << QStringLiteral("\t%1.bcSubElement.setAttribute('alt', player._(%1.bcAltText));").arg(n)
          << (placeholders ? QStringLiteral("\t%1.bcUpdateImagePlaceholder();").arg(n)
                           : QStringLiteral("\t%1.bcUpdateImageTranslation();").arg(n))
          << QStringLiteral("}");
    // In the placeholder form, a picture set this way lasts only until bcUpdateImagePlaceholder
    // next runs, as that finds a different address and restores its own.
    lines << QStringLiteral("el.bcSetImage = function(img) {")
          << QStringLiteral("\t%1.bcText_untranslated = img;").arg(n)
          << QStringLiteral("\t%1.bcUpdateImageTranslation();").arg(n) << QStringLiteral("}");
    // The zero size lets the position function measure a new picture afresh once it has loaded.
    lines << QStringLiteral("el.bcUpdateImage = function() {")
          << QStringLiteral("\t%1.bcSubElement.style.width = '0px';").arg(n)
          << QStringLiteral("\t%1.bcSubElement.style.height = '0px';").arg(n)
          << QStringLiteral("\t%1.bcSubElement.src='';").arg(n)
          << QStringLiteral("\t%1.bcSubElement.src=%1.bcText;").arg(n) << QStringLiteral("}");
    // The comparison avoids needless work: bcUpdateImage blanks the picture and loads it again,
    // which should happen only if the translated address really differs.
    lines << QStringLiteral("el.bcUpdateImageTranslation = function() {")
          << QStringLiteral("\tif (%1.bcText != player._(%1.bcText_untranslated)) {").arg(n)
          << QStringLiteral("\t\t%1.bcText = player._(%1.bcText_untranslated);").arg(n)
          << QStringLiteral("\t\t%1.bcUpdateImage()").arg(n) << QStringLiteral("\t}") << QStringLiteral("}");

    // The URL's JavaScript form, which goes between double quotes. The URL is escaped
    // first, so a skin's text cannot end the literal; placeholders survive the escaping.
    JsTextValue value(pathLiteralContent(url));
    expandPlaceholders(value, inHotspot());
    // This has to follow expandPlaceholders, which supplies the dependencies. The listeners call
    // the function by name, so it may be defined further down.
    lines << dependencyListeners(value.dependencies, n + QStringLiteral(".bcUpdateImagePlaceholder();"));
    const QString form = QLatin1Char('"') + value.script + QLatin1Char('"');

    const bool custom = showsCustomImage();
    if (custom) {
        // The source is set directly, not through bcUpdateImage, which would reset the size to
        // zero. The size given here has to last, since the default scale mode does not write it
        // again for a custom picture.
        lines << QStringLiteral("if ((hotspot) && (hotspot.customimage)) {")
              << QStringLiteral("\tel.bcText=el.bcText_untranslated=hotspot.customimage;")
              << QStringLiteral("\tels.setAttribute('src', hotspot.customimage);")
              << QStringLiteral("\tels.style.width=hotspot.customimagewidth + 'px';")
              << QStringLiteral("\tels.style.height=hotspot.customimageheight + 'px';")
              << QStringLiteral("\tme.bcUse3d = hotspot.use3D;") << QStringLiteral("\tme.bc3dDistance = hotspot.distance3D;")
              << QStringLiteral("}");
    } else if (placeholders) {
        lines << QStringLiteral("el.bcUpdateImagePlaceholder = function() {")
              << QStringLiteral("\tif (%1.bcText != %2) {").arg(n, form)
              << QStringLiteral("\t\t%1.bcText=%2;").arg(n, form) << QStringLiteral("\t\t%1.bcUpdateImage()").arg(n)
              << QStringLiteral("\t}") << QStringLiteral("}");
    } else if (url.isEmpty() || url == QLatin1String(kCustomUrl)) {
        // Without an address the base path alone would be fetched as a picture; outside a
        // hotspot template there is no hotspot whose custom picture could be shown.
        lines << QStringLiteral("el.bcText=el.bcText_untranslated='';");
    } else {
        // A colon anywhere or a leading slash marks an address as complete. Thus images/a.png is
        // put behind basePath, while /img/a.png is used as it stands.
        const bool absolute = url.contains(QLatin1Char(':')) || url.startsWith(QLatin1Char('/'));
        lines << (absolute ? QStringLiteral("el.bcText=el.bcText_untranslated=%1;").arg(form)
                           : QStringLiteral("el.bcText=el.bcText_untranslated=basePath + %1;").arg(form))
              << QStringLiteral("el.bcUpdateImage();");
    }
    lines << QStringLiteral("els['ondragstart']=function() { return false; };");
    // Addresses of up to three characters, including the empty one, are not put on the player's
    // load list. The marker is long enough to pass that test, so it needs its own condition: it
    // counts only where a hotspot can supply a picture.
    if (url.size() > 3 && (custom || url != QLatin1String(kCustomUrl)))
        lines << QStringLiteral("player.checkLoaded.push(els);");
    // This call must come last, as it uses the functions and bcText set up above. In the
    // placeholder form it also starts the first load, because that branch only defines its
    // function.
    lines << QStringLiteral("el.bcUpdateText();");
    return lines;
}

QStringList JsSkinElementExternal::writeBehaviour()
{
    // Without a custom picture the element keeps the size and position from its style, so nothing
    // is written.
    if (!showsCustomImage())
        return QStringList();
    const QString n = QStringLiteral("me._") + scriptName();
    QStringList lines;
    lines << QStringLiteral("if ((hotspot) && (hotspot.customimage)) {")
          << QStringLiteral("\t%1.style.width=hotspot.customimagewidth + 'px';").arg(n)
          << QStringLiteral("\t%1.style.height=hotspot.customimageheight + 'px';").arg(n);
    // Centred like any centred element, with the custom picture's size in place of the element's.
    bool declared = false;
    // The sign of the offset is written into the calc text and only its absolute value is added,
    // as calc needs spaces around its operators. A 100px picture with borders of 4 and an offset
    // of -10px gives calc(50% - 52px - 10px).
    auto centre = [&](const QString &property, const QString &extent, int borders, double offset,
                      const QString &unit) {
        // Both axes share one block in the generated script, so d may be declared only once;
        // whichever axis is written first does it.
        lines << QStringLiteral("\t%1d = %2;").arg(declared ? QString() : QStringLiteral("let "), jsGeneralNumber(offset));
        declared = true;
        lines << QStringLiteral("\t%1.style.%2='calc(50% - ' + (hotspot.%3/2 + %4) + 'px%5' + Math.abs(d) + '%6)';")
                     .arg(n, property, extent, QString::number(borders / 2),
                          offset < 0 ? QStringLiteral(" - ") : QStringLiteral(" + "), unit);
    };
    // Anchors are numbered row by row in threes: the remainder gives the column and the quotient
    // the row. Anchor 4 is centred on both axes, anchor 1 only horizontally.
    if (element->anchor % 3 == 1)
        centre(QStringLiteral("left"), QStringLiteral("customimagewidth"), element->borderHorizontal(),
               element->xValue(), element->xUnitText());
    if (element->anchor / 3 == 1)
        centre(QStringLiteral("top"), QStringLiteral("customimageheight"), element->borderVertical(),
               element->yValue(), element->yUnitText());
    lines << QStringLiteral("}");
    return lines;
}

void JsSkinElementExternal::writeEventHandlers()
{
    using namespace jsskinelementexternal;
    const auto *model = modelAs<SkinElementExternal>();
    if (!model)
        return;
    const QString n = QStringLiteral("me._") + scriptName();
    QStringList lines;
    // The box's ratio is taken before any limit is applied to parentWidth and parentHeight, so the
    // fit is chosen by the real box. Until the picture has loaded its ratio is 0/0, which is why
    // the load handler positions it again.
    lines << QStringLiteral("var parentWidth = %1.clientWidth;").arg(n)
          << QStringLiteral("var parentHeight = %1.clientHeight;").arg(n) << QStringLiteral("var img = %1__img;").arg(n)
          << QStringLiteral("var aspectRatioDiv = %1.clientWidth / %1.clientHeight;").arg(n)
          << QStringLiteral("var aspectRatioImg = img.naturalWidth / img.naturalHeight;");
    // With this flag set, the space offered to the picture is capped at its natural size, each
    // side on its own. A 200 by 100 picture in a 400 by 300 box therefore stays 200 by 100.
    if (model->externalEnlarge) {
        lines << QStringLiteral("if (img.naturalWidth < parentWidth) parentWidth = img.naturalWidth;")
              << QStringLiteral("if (img.naturalHeight < parentHeight) parentHeight = img.naturalHeight;");
    }
    lines << QStringLiteral("var currentWidth,currentHeight;");
    switch (model->externalScaling) {
    case 1:
        // The whole picture stays visible. A 400 by 200 box has ratio 2, so a picture of ratio 1.5
        // is fitted by height and becomes 300 by 200.
        lines << fitByAspect(fitHeight(), fitWidth());
        break;
    case 2:
        // The same fits swapped make the picture cover the box: in the 400 by 200 example it
        // becomes 400 by 267 and overflows vertically.
        lines << fitByAspect(fitWidth(), fitHeight());
        break;
    case 3:
        lines << fitWidth();
        break;
    case 4:
        lines << fitHeight();
        break;
    case 5:
        // Both sides follow the box, so the picture's own ratio is not kept.
        lines << QStringLiteral("currentWidth = parentWidth;") << QStringLiteral("currentHeight = parentHeight;")
              << QStringLiteral("img.style.width=parentWidth + 'px';")
              << QStringLiteral("img.style.height=parentHeight + 'px';");
        break;
    default:
        // For a custom picture only the numbers for the placement are taken; the img already has
        // its size from the creation code.
        if (showsCustomImage()) {
            lines << QStringLiteral("if ((hotspot) && (hotspot.customimage)) {")
                  << QStringLiteral("\tcurrentWidth  = hotspot.customimagewidth;")
                  << QStringLiteral("\tcurrentHeight = hotspot.customimageheight;") << QStringLiteral("}");
        } else {
            lines << QStringLiteral("currentWidth = img.naturalWidth;")
                  << QStringLiteral("currentHeight = img.naturalHeight;")
                  << QStringLiteral("img.style.width = currentWidth + 'px';")
                  << QStringLiteral("img.style.height = currentHeight + 'px';");
        }
        break;
    }
    // Alignment counts like the anchor, so 5 means column 2 and row 1, the right edge at middle
    // height. A negative value falls back to the top left, and one above 8 to the top row.
    const int alignment = model->externalAlignment;
    const int column = alignment < 0 ? 0 : alignment % 3;
    const int row = alignment >= 6 && alignment <= 8 ? 2 : alignment >= 3 && alignment <= 5 ? 1 : 0;
    lines << placement(n, column, true) << placement(n, row, false);
    addSizeChangedCode(lines);
}
