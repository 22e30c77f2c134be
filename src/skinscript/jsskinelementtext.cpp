/*
 * Writes the script for a text made of two nested boxes, the element itself and an inner div that
 * holds the characters. The creation lines make the div and leave it in the script variable els;
 * the property lines then style it, fill it and append it, so they have to run later and els must
 * not be reassigned in between. Most differences come from autosize: a self-sizing text has its
 * border and background on the inner div and lets its height follow the content, while a fixed one
 * keeps them on the outer box.
 */
#include "skinscript/jsskinelementtext.h"

#include "skinscript/javascriptskinbase.h"
#include "skinscript/jsliteral.h"
#include "skinscript/jstextvalue.h"

#include "project/bcobjectproject.h"
#include "skin/skin.h"
#include "skin/skinelementcloner.h"
#include "skin/skinelementtext.h"
#include "skin/skinenumerationtables.h"

#include <algorithm>

JsSkinElementText::JsSkinElementText(JavaScriptSkinBase *scopeArg, const SkinElement *modelElement)
    : JsSkinElementRectangle(scopeArg, modelElement)
{
}

QStringList JsSkinElementText::writeCreate()
{
    QStringList lines = JsSkinElementRectangle::writeCreate();
    lines << QStringLiteral("els=me._%1__text=document.createElement('div');").arg(scriptName())
          << QStringLiteral("el.className='bcskin bcskin_textdiv';");
    // A scrolling text takes the keyboard focus on its inner div, where the scrolling is.
    const auto *model = modelAs<SkinElementText>();
    if (model && model->tabIndex != -1 && model->scrollbar)
        lines << QStringLiteral("els.setAttribute('tabindex', '%1');").arg(model->tabIndex);
    // Gives later script code a way to the inner div from the element; the div is not yet attached
    // at this point.
    lines << QStringLiteral("el.bcTextDiv=els;");
    return lines;
}

int JsSkinElementText::cornerInset() const
{
    // A quarter of the radius in whole numbers, so a radius of 10 gives 2. With separate corners
    // the largest one counts for all sides: 4, 20, 8 and 0 give 5.
    const auto *model = modelAs<SkinElementText>();
    if (!model)
        return 0;
    if (!model->splitBorderRadius)
        return model->borderRadius / 4;
    const QList<int> &radii = model->borderRadiusSplitValues;
    return radii.isEmpty() ? 0 : *std::max_element(radii.cbegin(), radii.cend()) / 4;
}

JsCssProperties JsSkinElementText::cssProperties() const
{
    const auto *model = modelAs<SkinElementText>();
    if (!model)
        return JsSkinElementRectangle::cssProperties();
    // A self-sizing text carries its border and background on the inner div.
    JsCssProperties map = model->autosize ? JsSkinElementResizable::cssProperties()
                                          : JsSkinElementRectangle::cssProperties();
    map.insert(QStringLiteral("color"),
               model->textColor.isValid() ? cssRgba(model->textColor) : QStringLiteral("#000000"));
    if (model->autosize) {
        // With word wrap the width stays as modelled and only the height follows the text.
        if (!model->wordWrap)
            map.insert(QStringLiteral("width"), QStringLiteral("auto"));
        map.insert(QStringLiteral("height"), QStringLiteral("auto"));
        // Keeps a self-sizing text centred on its anchor point.
        const bool shiftX = element->anchor % 3 == 1 && !model->wordWrap;
        // The anchor counts through a grid of three columns, row by row: the remainder is the
        // column, the quotient the row. Anchor 4 is the centre and gives translate(-50%, -50%),
        // anchor 1 shifts only sideways and anchor 3 only upwards. A wrapped text with anchor 4
        // has a fixed width and gets translate(0px, -50%).
        const bool shiftY = element->anchor / 3 == 1;
        if (shiftX || shiftY) {
            map.insert(QStringLiteral("transform"),
                       QStringLiteral("translate(%1, %2);")
                           .arg(shiftX ? QStringLiteral("-50%") : QStringLiteral("0px"),
                                shiftY ? QStringLiteral("-50%") : QStringLiteral("0px")));
        }
    }
    return map;
}

QString JsSkinElementText::widthCss() const
{
    const auto *model = modelAs<SkinElementText>();
    const QString width = JsSkinElementResizable::widthCss();
    if (!model || !model->autosize)
        return width;
    // Without wrapping the width is known only once the browser has laid out the text, so none is
    // claimed here; cssProperties sets 'auto' and does the centring.
    if (!model->wordWrap)
        return QStringLiteral("0px");
    // The border lies on the inner div, whose border-box sizing would take it out of the text's
    // width, so it is added outside: 200px with a horizontal border of 6 gives calc(200px + 6px).
    const int borders = model->borderHorizontal();
    return borders < 1 ? width : QStringLiteral("calc(%1 + %2px)").arg(width).arg(borders);
}

QString JsSkinElementText::heightCss() const
{
    const auto *model = modelAs<SkinElementText>();
    if (model && model->autosize)
        return QStringLiteral("0px");
    return JsSkinElementResizable::heightCss();
}

int JsSkinElementText::enclosingClonerSource() const
{
    for (SkinElementSPtr e = element; e; e = e->parent()) {
        if (const auto *cloner = dynamic_cast<const SkinElementCloner *>(e.get()))
            return cloner->clonerSource;
    }
    return 6;
}

QStringList JsSkinElementText::writeProperties()
{
    QStringList lines = JsSkinElementRectangle::writeProperties();
    const auto *model = modelAs<SkinElementText>();
    if (!model)
        return lines;
    // Both helpers address the div through els, so they have to stand before any line that sets
    // els to something else.
    lines << writeInnerStyle(*model) << writeContent(*model);
    lines << QStringLiteral("el.appendChild(els);");
    return lines;
}

QStringList JsSkinElementText::writeInnerStyle(const SkinElementText &model) const
{
    QStringList lines;
    lines << QStringLiteral("hs ='';") << QStringLiteral("hs += 'box-sizing: border-box;';");
    lines << (model.autosize && !model.wordWrap ? QStringLiteral("hs+='width: auto;';")
                                                : QStringLiteral("hs+='width: 100%;';"));
    // A top-aligned text fills the box. For the middle and bottom the div has to be as high as its
    // content, or there would be nothing to move, and max-height keeps a long text within the box.
    if (model.autosize)
        lines << QStringLiteral("hs+='height: auto;';");
    else if (model.textAlignVert <= 0)
        lines << QStringLiteral("hs+='height: 100%;';");
    else
        lines << QStringLiteral("hs+='height: auto;';") << QStringLiteral("hs+='max-height: 100%;';");
    if (model.permeable)
        lines << QStringLiteral("hs+='pointer-events: none;';");
    if (model.autosize)
        lines << writeBorderBackgroundStyle();
    if (!model.defaultFont) {
        lines << QStringLiteral("hs+='font-size: %1px;';").arg(model.fontSize)
              << QStringLiteral("hs+='font-weight: %1;';").arg(jsStringContent(EnumTable::FontWeight.key(model.fontWeight)));
    }
    // The order of the table is the meaning of textAlign, so 2 gives 'right'. Another number
    // leaves the value empty, and the browser drops that declaration.
    static const char *const alignments[] = {"left", "center", "right", "justify"};
    const QString align = model.textAlign >= 0 && model.textAlign < 4 ? QLatin1String(alignments[model.textAlign])
                                                                      : QString();
    lines << QStringLiteral("hs+='text-align: %1;';").arg(align);
    // For the middle, the top edge goes to half the box and the div moves up by half its own
    // height: 40px of text in a box of 100px starts at 50 - 20 = 30px.
    if (!model.autosize && model.textAlignVert > 0) {
        lines << QStringLiteral("hs+='position: absolute;';");
        if (model.textAlignVert == 1)
            lines << QStringLiteral("hs+='top: 50%;';") << QStringLiteral("hs+='transform: translate(0, -50%);';");
        else if (model.textAlignVert == 2)
            lines << QStringLiteral("hs+='bottom: 0px;';");
    }
    // 'pre-line' wraps and keeps the line breaks of the text, 'pre' keeps breaks and blanks
    // without wrapping, and 'nowrap' joins everything into the one line that an ellipsis needs.
    lines << QStringLiteral("hs+='white-space: %1;';")
                 .arg(model.wordWrap ? QStringLiteral("pre-line")
                                     : model.elide ? QStringLiteral("nowrap") : QStringLiteral("pre"));
    // The padding grows with the corner radius, so the text stays clear of rounded corners.
    const int inset = cornerInset();
    if (model.splitPadding) {
        // The order is top, right, bottom, left, and a missing entry counts as 0. The values 2 and
        // 4 with an inset of 3 give 5px 7px 3px 3px.
        const QList<int> &p = model.paddingSplitValues;
        lines << QStringLiteral("hs+='padding: %1px %2px %3px %4px;';")
                     .arg(p.value(0) + inset)
                     .arg(p.value(1) + inset)
                     .arg(p.value(2) + inset)
                     .arg(p.value(3) + inset);
    } else {
        lines << QStringLiteral("hs+='padding: %1px;';").arg(model.padding + inset);
    }
    lines << QStringLiteral("hs+='overflow: hidden;';");
    // Has to follow the 'overflow' line, because that shorthand sets both axes and would undo this
    // one.
    if (model.scrollbar)
        lines << QStringLiteral("hs+='overflow-y: auto;';");
    if (model.elide && !model.wordWrap && !model.autosize)
        lines << QStringLiteral("hs+='text-overflow: ellipsis;';");
    // The author's own styles come last, so they win over the same properties set above.
    if (!model.cssStylesInner.isEmpty())
        lines << QStringLiteral("hs+=\"%1\";").arg(innerCssStyles());
    lines << QStringLiteral("els.setAttribute('style',hs);");
    return lines;
}

QStringList JsSkinElementText::writeContent(const SkinElementText &model) const
{
    const QString n = QStringLiteral("me._") + scriptName();
    // A text that names itself script is the author's expression, evaluated once.
    if (model.text.toLower().startsWith(QLatin1String("javascript:"))) {
        // The prefix is 11 characters long and matches in any case: "JavaScript: foo()" becomes
        // els.innerHTML=foo();. This path returns early, so placeholders are not expanded and no
        // update function is written.
        QString expression = model.text.mid(11).trimmed();
        if (!expression.endsWith(QLatin1Char(';')))
            expression.append(QLatin1Char(';'));
        return {QStringLiteral("els.innerHTML=") + expression};
    }
    QString text = model.text;
    std::shared_ptr<BcObjectProject> project;
    // The project of the skin that owns the element goes first; the scope's project is only the
    // fallback.
    if (const SkinSPtr skin = element->owner())
        project = skin->objectProject();
    if (!project && scope)
        project = scope->project();
    if (project)
        text = project->convertCustomPropertyPlaceholders(text);
    // Custom properties are filled in before the quoting, so their values are quoted together with
    // the rest of the text.
    const QString literal = jsDoubleQuoted(text);
    JsTextValue value(literal);
    // Works on value in place, so the update function and the listeners below have to be written
    // after it.
    expandPlaceholders(value, inHotspot() || enclosingClonerSource() == 3);
    QStringList lines;
    if (scope)
        lines << scope->writeUpdateText(n, value);
    // The first call fills the div; the listeners repeat the same call when something the text
    // depends on changes.
    lines << n + QStringLiteral(".bcUpdateText();");
    lines << dependencyListeners(value.dependencies, n + QStringLiteral(".bcUpdateText();"));
    return lines;
}
