/*
 * Turns one skin element into the JavaScript lines that create its div, style it and place it.
 * writeProperties() drives this: writeCreate() makes the div, the el.bc... fields follow, and
 * writeStyle() turns the map from cssProperties() into the style attribute. The generated lines
 * share the script variables el and hs, so they must stay in order and el must still hold this
 * element when they run. A CSS value that starts with "!" is a script expression rather than text;
 * the position methods produce such values and writeStyleLines() resolves them. Further methods
 * write the activity and node id functions, event listeners and placeholder expansion.
 */
#include "skinscript/jsskinelement.h"

#include "skinscript/javascriptskin.h"
#include "skinscript/javascriptskinbase.h"
#include "skinscript/jsliteral.h"
#include "skinscript/jstextvalue.h"

#include "common/bctextutils.h"
#include "skin/skin.h"
#include "skin/skinenumerationtables.h"
#include "skin/skinelement.h"
#include "skin/skinelementabstractrectangle.h"
#include "skin/skinelementaction.h"
#include "skin/skinelementcloner.h"
#include "skin/skinelementhotspot.h"
#include "skin/skinelementlogicblock.h"
#include "skin/skinelementtext.h"

#include <QKeySequence>

#include <algorithm>
#include <cmath>

// The raw model pointer is exchanged for the skin's shared pointer. Without a scope or a skin no
// element is looked up; scriptName() and typeKey() then return empty texts, while the writing
// methods need an element.
JsSkinElement::JsSkinElement(JavaScriptSkinBase *scopeArg, const SkinElement *modelElement)
{
    scope = scopeArg;
    if (scope) {
        if (const SkinSPtr skin = scope->skin())
            element = skin->elementPointer(modelElement);
    }
}

JsSkinElement::~JsSkinElement() = default;

// Six significant digits, so 1234.5678 becomes 1234.57. Position offsets use this form, while
// sizes, angles and scales are written in the shortest exact form.
QString JsSkinElement::number(double value)
{
    return jsGeneralNumber(value);
}

QString JsSkinElement::scriptName() const
{
    return element ? element->scriptName : QString();
}

QString JsSkinElement::typeKey() const
{
    return element ? EnumTable::ElementType.key(element->typeId()) : QString();
}

QStringList JsSkinElement::writeCreate()
{
    const QString name = scriptName();
    QStringList lines;
    lines << QStringLiteral("el=me._%1=document.createElement('div');").arg(name);
    // The generated loop moves to parentNode before its first test, so the element's own
    // bcIsDragging flag is not looked at, only those of its ancestors. It ends when parentNode is
    // null.
    if (element->enclosingScrollarea()) {
        lines << QStringLiteral("el.isDragging = function() {")
              << QStringLiteral("\tlet scrollerParent = me._%1;").arg(name)
              << QStringLiteral("\twhile ((scrollerParent = scrollerParent.parentNode) != null) {")
              << QStringLiteral("\t\tif (scrollerParent.hasOwnProperty('bcIsDragging') && "
                                "scrollerParent.bcIsDragging == true) return true;")
              << QStringLiteral("\t}") << QStringLiteral("\treturn false;") << QStringLiteral("}");
    }
    const QList<QPair<QString, QString>> aria = {
        {QStringLiteral("aria-label"), element->ariaLabel},
        {QStringLiteral("aria-description"), element->ariaDescription},
        {QStringLiteral("aria-details"), element->ariaDetails},
    };
    // The texts are passed through player._() inside a function, so calling bcUpdateAria again
    // evaluates them anew. The function exists only if at least one of the three texts is set, and
    // writeStyle() calls it under the same condition.
    QStringList ariaLines;
    for (const auto &entry : aria) {
        if (!entry.second.isEmpty())
            ariaLines << QStringLiteral("\tme._%1.setAttribute('%2', player._(%3));")
                             .arg(name, entry.first, jsSingleQuoted(entry.second));
    }
    if (!ariaLines.isEmpty())
        lines << QStringLiteral("el.bcUpdateAria = function() {") << ariaLines << QStringLiteral("}");
    return lines;
}

QStringList JsSkinElement::writeStyleLines(const JsCssProperties &properties)
{
    QStringList lines;
    for (auto it = properties.constBegin(); it != properties.constEnd(); ++it) {
        // The marker closes the quoted text, adds the expression and opens the quotes again:
        // "left" with "!a+b" gives hs+='left : ' + a+b + ';'; in the script. Such an expression
        // must not be escaped, while plain text must be.
        const QString value = it.value().startsWith(QLatin1Char('!'))
                                  ? QStringLiteral("' + ") + it.value().mid(1) + QStringLiteral(" + '")
                                  : jsStringContent(it.value());
        QString name = it.key();
        // A name such as "@transform" gives two lines, first with cssPrefix and then under the
        // bare name. Of two declarations a browser understands, the later one wins, so the
        // standard form has to come last.
        if (name.startsWith(QLatin1Char('@'))) {
            name.remove(0, 1);
            lines << QStringLiteral("hs+=cssPrefix + '%1 : %2;';").arg(jsStringContent(name), value);
        }
        // Built by appending: every style line of every element passes here.
        const QString escapedName = jsStringContent(name);
        QString line;
        // The fixed pieces take 5 + 3 + 3 = 11 characters, so 12 is enough for the line to be
        // built without a second allocation.
        line.reserve(escapedName.size() + value.size() + 12);
        line += QLatin1String("hs+='");
        line += escapedName;
        line += QLatin1String(" : ");
        line += value;
        line += QLatin1String(";';");
        lines << line;
    }
    return lines;
}

// The order of the lines matters. The element's own CSS is appended after the generated
// properties, so it overrides them where both set the same one. Setting the style attribute
// replaces the whole inline style, so the assignments to el.style have to come after it or they
// would be lost.
QStringList JsSkinElement::writeStyle(const JsCssProperties &properties)
{
    QStringList lines;
    lines << QStringLiteral("hs ='';");
    // An element left at the declared stacking order takes the page's own.
    if (element->zIndex != SkinElement::ZIndex.fallback())
        lines << QStringLiteral("hs+='z-index: %1;';").arg(element->zIndex);
    lines << writeStyleLines(properties);
    // Both cases are written out because pointer-events is inherited in CSS: without the explicit
    // auto, a child of a permeable element would let clicks through as well.
    lines << (element->permeable ? QStringLiteral("hs+='pointer-events:none;';")
                                 : QStringLiteral("hs+='pointer-events:auto;';"));
    if (!element->cssStyles.isEmpty()) {
        // simplified() turns line breaks and runs of blanks into single blanks. Each \' left by
        // the escaping then becomes \", so a single quote in the CSS reaches the style as a double
        // quote.
        QString css = jsStringContent(element->cssStyles.toString().simplified());
        css.replace(QLatin1String("\\'"), QLatin1String("\\\""));
        lines << QStringLiteral("hs+='%1';").arg(css);
    }
    lines << QStringLiteral("el.setAttribute('style',hs);");

    const auto *text = modelAs<SkinElementText>();
    const bool tabIndexOnInner = text && text->scrollbar;
    // A logic block for the tab index forces the attribute even at -1, so the element has its base
    // value from the start. A text with a scrollbar gets no tabindex on this div.
    if ((element->tabIndex != -1 || element->logicBlockForProperty(LogicTabIndex)) && !tabIndexOnInner)
        lines << QStringLiteral("el.setAttribute('tabindex', '%1');").arg(element->tabIndex);
    // This condition must match the one under which writeCreate() defines bcUpdateAria; if it were
    // wider, the script would call a function that does not exist.
    if (!element->ariaLabel.isEmpty() || !element->ariaDescription.isEmpty()
        || !element->ariaDetails.isEmpty())
        lines << QStringLiteral("el.bcUpdateAria();");
    if (element->ariaHidden)
        lines << QStringLiteral("el.setAttribute('aria-hidden', 'true');");
    if (!element->ariaRole.isEmpty())
        lines << QStringLiteral("el.setAttribute('role', %1);").arg(jsSingleQuoted(element->ariaRole));
    if (element->keyCode != -1) {
        // PortableText gives the same key names on every platform and in every language, so the
        // generated script does not depend on the machine that writes it.
        const QString keys = QKeySequence(element->keyCode).toString(QKeySequence::PortableText);
        lines << QStringLiteral("el.setAttribute('aria-keyshortcuts', %1);").arg(jsSingleQuoted(keys));
    }
    static const int originPercent[] = {0, 50, 100};
    // center numbers a 3 by 3 grid row by row: the remainder is the column, the quotient the row.
    // A value of 5 gives column 2 and row 1, hence '100% 50%'. The bound keeps both table indexes
    // within 0 to 2.
    const int origin = qBound(0, element->center, 8);
    lines << QStringLiteral("el.style.transformOrigin='%1% %2%';")
                 .arg(originPercent[origin % 3])
                 .arg(originPercent[origin / 3]);
    const bool turned = !(element->angle == 0.0f) || !(element->scaleX == 1.0f)
                        || !(element->scaleY == 1.0f);
    // This line reads el.bcParameter, so that field must be assigned before the style lines run;
    // writeProperties() does so.
    if (turned)
        lines << QStringLiteral("el.style.transform=parameterToTransform(el.bcParameter);");
    return lines;
}

int JsSkinElement::cornerInset() const
{
    return 0;
}

JsCssProperties JsSkinElement::cssProperties() const
{
    JsCssProperties map;
    // The element stays in the normal page flow only if both axes use CSS positions and both are
    // empty. If just one is empty, it is still placed absolutely and the empty side is left out.
    const bool noPosition = element->useXPosCss() && element->useYPosCss()
                            && element->xPosCss().isEmpty() && element->yPosCss().isEmpty();
    if (!noPosition) {
        map.insert(QStringLiteral("position"), QStringLiteral("absolute"));
        const QString h = horizontalPositionJs();
        if (!h.isEmpty())
            map.insert(element->anchor % 3 == 2 ? QStringLiteral("right") : QStringLiteral("left"), h);
        const QString v = verticalPositionJs();
        if (!v.isEmpty())
            map.insert(element->anchor / 3 == 2 ? QStringLiteral("bottom") : QStringLiteral("top"), v);
    }
    const QString w = widthCss();
    if (!w.isEmpty())
        map.insert(QStringLiteral("width"), w);
    const QString h = heightCss();
    if (!h.isEmpty())
        map.insert(QStringLiteral("height"), h);
    if (!(element->alpha == 1.0f))
        map.insert(QStringLiteral("opacity"), jsShortestNumber(double(element->alpha)));
    // "inherit" rather than "visible" lets a hidden parent hide its children too. Zero alpha also
    // gives "hidden", because opacity 0 alone would leave an unseen element that still takes mouse
    // events.
    map.insert(QStringLiteral("visibility"), element->visible && element->alpha > 0.0f
                                                 ? QStringLiteral("inherit")
                                                 : QStringLiteral("hidden"));
    switch (element->cursor) {
    case 2:
        map.insert(QStringLiteral("cursor"), QStringLiteral("pointer"));
        break;
    case 0:
    case 1:
        map.insert(QStringLiteral("cursor"), QStringLiteral("default"));
        break;
    default:
        break;
    }
    return map;
}

// Writes the bytes as a data URL cut into literals of at most 450 base64 characters, joined with
// "+". For example, 600 bytes give 800 characters, hence pieces of 450 and 350. The cuts need not
// fall on base64 groups, since the script joins the text before it is decoded. With an empty
// target the result is a bare expression without a semicolon, for use inside another statement.
QStringList JsSkinElement::embedDataUrl(const QString &target, const QByteArray &bytes,
                                        const QString &mimeType) const
{
    const QString base64 = QString::fromLatin1(bytes.toBase64());
    QStringList pieces;
    for (qsizetype pos = 0; pos < base64.size(); pos += 450)
        pieces << base64.mid(pos, 450);
    // Empty input still needs one piece, because first() below must not be called on an empty
    // list.
    if (pieces.isEmpty())
        pieces << QString();
    // The MIME type comes from the skin's image records; escape it like any skin text.
    const QString mime = jsStringContent(mimeType);
    QStringList lines;
    if (target.isEmpty())
        lines << QStringLiteral("'data:%1;base64,%2'").arg(mime, pieces.first());
    else
        lines << QStringLiteral("%1='data:%2;base64,%3'").arg(target, mime, pieces.first());
    for (int i = 1; i < pieces.size(); ++i) {
        lines.last().append(QLatin1Char('+'));
        lines << QStringLiteral("\t'%1'").arg(pieces.at(i));
    }
    if (!target.isEmpty())
        lines.last().append(QLatin1Char(';'));
    return lines;
}

// Unlike the outer styles in writeStyle(), single quotes stay single quotes here; they are only
// escaped.
QString JsSkinElement::innerCssStyles() const
{
    return jsStringContent(element->cssStylesInner.toString().simplified());
}

QStringList JsSkinElement::writeProperties()
{
    QStringList lines = writeCreate();
    lines << QStringLiteral("el.bcId=%1;").arg(jsDoubleQuoted(element->id()));
    // Only centred axes record their offset, as a plain number without its unit: anchor 4 writes
    // both fields, anchor 3 only bcDy.
    if (element->anchor % 3 == 1)
        lines << QStringLiteral("el.bcDx=%1;").arg(jsShortestNumber(element->xValue()));
    if (element->anchor / 3 == 1)
        lines << QStringLiteral("el.bcDy=%1;").arg(jsShortestNumber(element->yValue()));
    const JsCssProperties css = cssProperties();
    // One closing semicolon is replaced by a blank, so "rotate(5deg);" is stored as 'rotate(5deg)
    // ' and further transform functions can follow it directly. Without a transform in the map,
    // def is an empty text.
    QString transform = css.value(QStringLiteral("transform"));
    if (!transform.isEmpty()) {
        if (transform.endsWith(QLatin1Char(';')))
            transform.chop(1);
        transform.append(QLatin1Char(' '));
    }
    lines << QStringLiteral("el.bcParameter={ rx:0,ry:0,a:%1,sx:%2,sy:%3,def:%4 };")
                 .arg(jsShortestNumber(double(element->angle)),
                      jsShortestNumber(double(element->scaleX)),
                      jsShortestNumber(double(element->scaleY)), jsSingleQuoted(transform));
    // This follows the visible flag alone: a visible element with zero alpha has bcVisible true
    // although its style says hidden.
    lines << QStringLiteral("el.bcVisible=%1;")
                 .arg(element->visible ? QStringLiteral("true") : QStringLiteral("false"));
    QString classes = element->cssClasses;
    // Commas count as separators between classes, and simplified() below removes the surplus
    // blanks: "a, b" becomes "a b".
    classes.replace(QLatin1Char(','), QLatin1Char(' '));
    lines << QStringLiteral("el.className=%1;")
                 .arg(jsDoubleQuoted(QStringLiteral("bcskin bcskin_") + typeKey() + QLatin1Char(' ')
                                     + classes.simplified()));
    lines << QStringLiteral("el.bcType=%1;").arg(jsSingleQuoted(typeKey()));
    lines << writeStyle(css);
    return lines;
}

QStringList JsSkinElement::writeAfterUpdate()
{
    return QStringList();
}

QStringList JsSkinElement::writeBehaviour()
{
    return QStringList();
}

QStringList JsSkinElement::writeUpdatePosition()
{
    return QStringList();
}

// An element that has an active state, or is a hotspot, compares its own node with the current
// one. Others pass the question up through parentNode, and the answer is false when no ancestor
// can give one. The comparison calls bcElementNodeId, so the function from writeElementNodeId()
// must be in place before this one runs.
QStringList JsSkinElement::writeIsActive()
{
    QStringList lines;
    lines << QStringLiteral("me._%1.bcIsActive=function() {").arg(scriptName());
    if (element->activeStateUsed || modelAs<SkinElementHotspot>()) {
        lines << QStringLiteral("\treturn player.getCurrentNode()==this.bcElementNodeId();");
    } else {
        lines << QStringLiteral("\tif ((this.parentNode) && (this.parentNode.bcIsActive)) {")
              << QStringLiteral("\t\treturn this.parentNode.bcIsActive();") << QStringLiteral("\t}")
              << QStringLiteral("\treturn false;");
    }
    lines << QStringLiteral("}");
    return lines;
}

QStringList JsSkinElement::writeElementNodeId()
{
    QStringList lines;
    lines << QStringLiteral("el.bcElementNodeId=function() {");
    const SkinElementSPtr parent = element->parent();
    // A direct child of the topmost element does not ask its parent. For deeper elements the
    // parent's answer comes first, and the return written below is the fallback.
    if (parent && parent->parent()) {
        lines << QStringLiteral("\tif ((this.parentNode) && (this.parentNode.bcElementNodeId)) {")
              << QStringLiteral("\t\treturn this.parentNode.bcElementNodeId();") << QStringLiteral("\t}");
    }
    if (inMarkerTemplate() || inHotspot())
        lines << QStringLiteral("\treturn me.bcNodeId;");
    else
        lines << QStringLiteral("\treturn player.getCurrentNode();");
    lines << QStringLiteral("}");
    return lines;
}

bool JsSkinElement::processFiles(const BcProgressSPtr &)
{
    return true;
}

void JsSkinElement::writeEventHandlers()
{
}

// The value starts with "url(", so writeStyleLines() takes it as text and escapes its double
// quotes. A script expression passed as picture would therefore not be evaluated.
void JsSkinElement::addPreviewBackground(JsCssProperties &map, const QString &picture)
{
    map.insert(QStringLiteral("background-color"), QStringLiteral("white"));
    map.insert(QStringLiteral("background-image"), QStringLiteral("url(\"%1\")").arg(picture));
    map.insert(QStringLiteral("background-repeat"), QStringLiteral("repeat"));
}

bool JsSkinElement::hasActionFrom(std::initializer_list<int> sources) const
{
    for (const SkinElementActionSPtr &action : std::as_const(element->actions)) {
        if (action && std::find(sources.begin(), sources.end(), action->source) != sources.end())
            return true;
    }
    return false;
}

void JsSkinElement::writeActiveChange()
{
    // Activate and deactivate actions need the element's activity watched.
    if (!hasActionFrom({17, 18}))
        return;
    const QString n = scriptName();
    // Until it is first set, bcLastIsActive is undefined, which differs from both true and false,
    // so the first run calls one of the two handlers. The new state is stored before the handler
    // runs, so the same code reached from within a handler does not see the change again.
    addConfigLoadedCode({
        QStringLiteral("if (me._%1.bcLastIsActive!=me._%1.bcIsActive()) {").arg(n),
        QStringLiteral("\tme._%1.bcLastIsActive=me._%1.bcIsActive();").arg(n),
        QStringLiteral("\tif (me._%1.bcIsActive()) {").arg(n),
        QStringLiteral("\t\tif (me._%1.bcActivate) me._%1.bcActivate();").arg(n),
        QStringLiteral("\t} else {"),
        QStringLiteral("\t\tif (me._%1.bcDeactivate) me._%1.bcDeactivate();").arg(n),
        QStringLiteral("\t}"),
        QStringLiteral("}"),
    });
}

QRect JsSkinElement::modelRect() const
{
    return element->rect();
}

int JsSkinElement::parentBorderWidth() const
{
    const SkinElementSPtr parent = element->parent();
    // The cast of a null parent gives null, so an element without a parent gets 0, like one whose
    // parent is no rectangle.
    if (const auto *rectangle = dynamic_cast<const SkinElementAbstractRectangle *>(parent.get()))
        return rectangle->borderWidth();
    return 0;
}

int JsSkinElement::ownBorderWidth() const
{
    return 0;
}

// A CSS text that itself starts with "!" would be mistaken for a script expression. It is
// therefore made into one that yields the text: "!x" becomes "!'!x'".
QString jsCssText(const QString &css)
{
    return css.startsWith(QLatin1Char('!')) ? QLatin1Char('!') + jsSingleQuoted(css) : css;
}

QString JsSkinElement::horizontalPositionCss() const
{
    if (element->useXPosCss())
        return jsCssText(evaluateCssCalc(element->xPosCss()));
    const double x = element->xValue();
    if (element->anchor % 3 == 1) {
        // Centring subtracts half the outer width, borders included. Width 200, borders of 4 in
        // total and x = -10 in px give calc(50% - ((200px + 4px) / 2) - 10px), which puts the left
        // edge at 50% - 112px. The sign is written as the operator and the number without it.
        return QStringLiteral("calc(50% - ((%1 + %2px) / 2) %3 %4%5)")
            .arg(widthCss(), QString::number(element->borderHorizontal()),
                 x < 0 ? QStringLiteral("-") : QStringLiteral("+"), number(std::fabs(x)),
                 element->xUnitText());
    }
    return number(x) + element->xUnitText();
}

// The vertical counterpart works on the anchor's row: row 1 is centred with the height and the
// vertical borders, and for row 2 cssProperties() applies the plain offset from the bottom.
QString JsSkinElement::verticalPositionCss() const
{
    if (element->useYPosCss())
        return jsCssText(evaluateCssCalc(element->yPosCss()));
    const double y = element->yValue();
    if (element->anchor / 3 == 1) {
        return QStringLiteral("calc(50% - ((%1 + %2px) / 2) %3 %4%5)")
            .arg(heightCss(), QString::number(element->borderVertical()),
                 y < 0 ? QStringLiteral("-") : QStringLiteral("+"), number(std::fabs(y)),
                 element->yUnitText());
    }
    return number(y) + element->yUnitText();
}

namespace jsskinelement {

// A CSS value with player placeholders becomes an expression that computes it in the
// player; one without stays plain text (escaped later where it lands).
QString positionWithPlayerValues(JavaScriptSkinBase *scope, const QString &css)
{
    if (!css.contains(QLatin1Char('$')) || !scope)
        return css;
    JsTextValue value(css);
    value.singleQuotes = true;
    value.script = jsSingleQuoted(css);
    const QString before = value.script;
    scope->expandPlayerValues(value);
    // An unchanged literal means no placeholder was recognised, so a "$" alone does not make an
    // expression. The original text is returned rather than the literal, which would otherwise put
    // its quotes into the style.
    if (value.script == before)
        return css;
    return QLatin1Char('!') + value.script;
}

} // namespace jsskinelement

QString JsSkinElement::horizontalPositionJs() const
{
    return jsskinelement::positionWithPlayerValues(scope, horizontalPositionCss());
}

QString JsSkinElement::verticalPositionJs() const
{
    return jsskinelement::positionWithPlayerValues(scope, verticalPositionCss());
}

QString JsSkinElement::widthCss() const
{
    return jsShortestNumber(double(element->width())) + QStringLiteral("px");
}

QString JsSkinElement::heightCss() const
{
    return jsShortestNumber(double(element->height())) + QStringLiteral("px");
}

// The walk starts at the element itself, so the element that carries the active state counts as
// inside; inCloner() and inHotspot() work the same way.
bool JsSkinElement::inMarkerTemplate() const
{
    for (SkinElementSPtr e = element; e; e = e->parent()) {
        if (e->activeStateUsed)
            return true;
    }
    return false;
}

bool JsSkinElement::inCloner() const
{
    for (SkinElementSPtr e = element; e; e = e->parent()) {
        if (dynamic_cast<const SkinElementCloner *>(e.get()))
            return true;
    }
    return false;
}

bool JsSkinElement::inHotspot() const
{
    for (SkinElementSPtr e = element; e; e = e->parent()) {
        if (dynamic_cast<const SkinElementHotspot *>(e.get()))
            return true;
    }
    return false;
}

// The first use of a key creates its list; later calls add to the end, so code runs in the order
// in which it was added.
void JsSkinElement::appendEventCode(const QString &key, const QStringList &lines)
{
    eventCode[key].append(lines);
}

QStringList JsSkinElement::dependencyListeners(const QList<int> &events, const QString &call) const
{
    const int timerEvent = 5;
    // If event 5 is among the events, it is the only one listened to: {3, 5, 9} gives a single
    // listener. An empty list gives no lines at all.
    const QList<int> listened = events.contains(timerEvent) ? QList<int>{timerEvent} : events;
    QStringList lines;
    for (int event : listened) {
        lines << QStringLiteral("player.addListener(%1, function() {")
                     .arg(jsSingleQuoted(playerEventName(event, scope ? scope->writer() : nullptr)))
              << QLatin1Char('\t') + call << QStringLiteral("});");
    }
    return lines;
}

QString JsSkinElement::pathLiteralContent(const QString &path)
{
    // The escaping writes every "/" as "\/" and nothing else ends in "/", so undoing
    // that one form leaves every other escape intact.
    QString content = jsStringContent(path);
    content.replace(QLatin1String("\\/"), QLatin1String("/"));
    return content;
}

// Changes value in place, with the player placeholders expanded last. The caller decides about
// hotspot values, while node values and the node title depend on the element's ancestors, and all
// of these steps can apply to one text. Empty concatenations are trimmed after each expansion, so
// the next one starts from a tidy expression.
void JsSkinElement::expandPlaceholders(JsTextValue &value, bool hotspotValues) const
{
    if (!scope)
        return;
    if (hotspotValues) {
        scope->expandHotspotValues(value);
        value.trimEmptyConcatenation();
    }
    if (inCloner()) {
        scope->expandNodeValues(value);
        value.trimEmptyConcatenation();
    }
    if (inMarkerTemplate()) {
        scope->expandNodeTitle(value);
        value.trimEmptyConcatenation();
    }
    // Does nothing to a text without "$".
    scope->expandPlayerValues(value);
    value.trimEmptyConcatenation();
}
