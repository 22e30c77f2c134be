/*
 * Writes the script of a scrolling element: a clipping frame, a content layer that is moved by its
 * left and top, and up to two drawn bars, each a track with a thumb. writeCreate() emits the
 * nodes, the scroll functions and the input handlers, while writeEventHandlers() emits the layout
 * code that measures the content and sizes the bars. Both meet in fields on the element's script
 * object, such as the visible fraction and the thumb offset. The scroll functions move the thumb
 * and derive the content position from it, and the layout restores the thumb from a stored
 * fraction after a size change.
 */
#include "skinscript/jsskinelementscrollarea.h"

#include "skinscript/jsliteral.h"
#include "skinscript/jsskinelementcodelines.h"

#include "skin/skinelementscrollarea.h"

namespace jsskinelementscrollarea {

// The names that differ between the two scroll axes of the generated code.
struct Axis
{
    const char *visible;       // bar shown now
    const char *otherVisible;  // the other bar shown now
    const char *percent;       // visible fraction of the content
    const char *pos;           // thumb offset in its track
    const char *posPercent;    // thumb offset as a fraction of the track
    const char *fg;            // thumb suffix
    const char *bg;            // track suffix
    const char *offsetPos;     // offsetLeft / offsetTop
    const char *offsetLength;  // offsetWidth / offsetHeight
    const char *clientLength;  // clientWidth / clientHeight
    const char *edge;          // left / top
    const char *contentSize;   // bcContentWidth / bcContentHeight
    const char *contentOffset; // bcContentLeftOffset / bcContentTopOffset
    const char *diff;          // diffX / diffY
    const char *current;       // scrollCurrX / scrollCurrY
    const char *scrollBy;      // bcScrollByX / bcScrollByY
    const char *client;        // clientX / clientY
    const char *inertia;       // bcDragInertiaX / bcDragInertiaY
    const char *last;          // bcDragLastX / bcDragLastY
    const char *thumbLength;   // bcScrollWidth / bcScrollHeight
    const char *eventOffset;   // offsetX / offsetY
    const char *wheelDelta;    // deltaX / deltaY
};

// The entries are positional and share one type, so a swapped pair compiles and only shows up as
// wrong script. Keep both tables in the order of the struct's fields; the first two entries trade
// places between the axes.
const Axis kHorizontal = {"bcHorScrollVisible", "bcVertScrollVisible", "bcHPercentVisible", "bcScrollPosX",
                          "bcScrollPosXPercent", "__horScrollFg", "__horScrollBg", "offsetLeft", "offsetWidth",
                          "clientWidth", "left", "bcContentWidth", "bcContentLeftOffset", "diffX", "scrollCurrX",
                          "bcScrollByX", "clientX", "bcDragInertiaX", "bcDragLastX", "bcScrollWidth", "offsetX",
                          "deltaX"};
const Axis kVertical = {"bcVertScrollVisible", "bcHorScrollVisible", "bcVPercentVisible", "bcScrollPosY",
                        "bcScrollPosYPercent", "__vertScrollFg", "__vertScrollBg", "offsetTop", "offsetHeight",
                        "clientHeight", "top", "bcContentHeight", "bcContentTopOffset", "diffY", "scrollCurrY",
                        "bcScrollByY", "clientY", "bcDragInertiaY", "bcDragLastY", "bcScrollHeight", "offsetY",
                        "deltaY"};

// Fills the axis names into a line: {visible}, {percent} and so on, and {n} with the
// element's script name.
QString fill(QString text, const Axis &a, const QString &name)
{
    // The closing brace is part of each key, so {pos} cannot match the start of {posPercent} and
    // the order of the table doesn't matter.
    const QList<QPair<const char *, const char *>> names = {
        {"{visible}", a.visible},       {"{otherVisible}", a.otherVisible},
        {"{percent}", a.percent},       {"{posPercent}", a.posPercent},
        {"{pos}", a.pos},               {"{fg}", a.fg},
        {"{bg}", a.bg},                 {"{offsetPos}", a.offsetPos},
        {"{offsetLength}", a.offsetLength}, {"{clientLength}", a.clientLength},
        {"{edge}", a.edge},             {"{contentSize}", a.contentSize},
        {"{contentOffset}", a.contentOffset}, {"{diff}", a.diff},
        {"{current}", a.current},       {"{scrollBy}", a.scrollBy},
        {"{client}", a.client},         {"{inertia}", a.inertia},
        {"{last}", a.last},             {"{thumbLength}", a.thumbLength},
        {"{eventOffset}", a.eventOffset}, {"{wheelDelta}", a.wheelDelta},
    };
    for (const auto &entry : names)
        text.replace(QLatin1String(entry.first), QLatin1String(entry.second));
    // The name goes in last, so its own characters are not searched for axis placeholders.
    text.replace(QLatin1String("{n}"), name);
    return text;
}

// A bare && expression, pasted as the whole condition of an if. Inside a larger condition or after
// a negation it would need parentheses of its own.
const char *const kWindowsTouch = "player.getOS() == 1 && navigator.maxTouchPoints > 0";

} // namespace jsskinelementscrollarea

JsSkinElementScrollarea::JsSkinElementScrollarea(JavaScriptSkinBase *scopeArg, const SkinElement *modelElement)
    : JsSkinElementAbstractRectangle(scopeArg, modelElement)
{
}

const SkinElementScrollarea *JsSkinElementScrollarea::scrollarea() const
{
    return modelAs<SkinElementScrollarea>();
}

JsCssProperties JsSkinElementScrollarea::cssProperties() const
{
    JsCssProperties map = JsSkinElementAbstractRectangle::cssProperties();
    // The layer is moved by its left and top and the bars are drawn nodes, so the frame only has
    // to cut off what sticks out.
    map.insert(QStringLiteral("overflow"), QStringLiteral("hidden"));
    return map;
}

// Start style of the content layer, worked out from the model's sizes. The layout code sets
// position and size again in the browser, from measured values, so a change to the alignment rules
// here has to be matched in writeLayoutBlock().
JsCssProperties JsSkinElementScrollarea::contentCssProperties() const
{
    JsCssProperties map;
    const SkinElementScrollarea *model = scrollarea();
    if (!model)
        return map;
    const float w = model->contentWidth();
    const float h = model->contentHeight();
    // The alignment counts through a grid of three by three, row by row: 5 gives column 2 and row
    // 1, which is the right edge, vertically centred.
    const int column = model->alignment % 3;
    const int row = model->alignment / 3;
    auto px = [](float value) -> QString { return jsShortestNumber(double(value)) + QStringLiteral("px"); };

    map.insert(QStringLiteral("position"), QStringLiteral("absolute"));
    // Alignment only counts while the content is smaller than the frame; larger content starts at
    // the left edge, or its beginning could not be reached by scrolling. With unit 4 the width is
    // a CSS text that the browser resolves, so no comparison is made here.
    const bool narrower = w < model->width() && model->innerWidthUnit != 4;
    if (column == 2 && narrower) {
        map.insert(QStringLiteral("right"), QStringLiteral("0px"));
    } else if (column == 1 && narrower) {
        map.insert(QStringLiteral("left"), QStringLiteral("50%"));
        // Half the width back from the middle: a 200px layer gets left 50% and margin-left -100px.
        map.insert(QStringLiteral("margin-left"), px(w * -0.5f));
    } else {
        map.insert(QStringLiteral("left"), QStringLiteral("0px"));
    }
    const bool lower = h < model->height() && model->innerHeightUnit != 4;
    if (row == 2 && lower) {
        map.insert(QStringLiteral("bottom"), QStringLiteral("0px"));
    } else if (row == 1 && lower) {
        map.insert(QStringLiteral("top"), QStringLiteral("50%"));
        map.insert(QStringLiteral("margin-top"), px(h * -0.5f));
    } else {
        map.insert(QStringLiteral("top"), QStringLiteral("0px"));
    }
    // The width rule decides "overflow-y", the height rule "overflow-x".
    if (model->innerWidthUnit == 5) {
        map.insert(QStringLiteral("overflow-y"), QStringLiteral("visible"));
        map.insert(QStringLiteral("width"), px(w));
    } else {
        map.insert(QStringLiteral("overflow-y"), QStringLiteral("hidden"));
        // Unit 4 passes the CSS text on. The other units that come here widen the layer by the
        // left border: 200 with a border of 2 gives 202px.
        map.insert(QStringLiteral("width"), model->innerWidthUnit == 4 ? jsCssText(model->innerWidthCss)
                                                                       : px(w + float(model->borderLeft())));
    }
    if (model->innerHeightUnit == 5) {
        map.insert(QStringLiteral("overflow-x"), QStringLiteral("visible"));
        map.insert(QStringLiteral("height"), px(h));
    } else {
        map.insert(QStringLiteral("overflow-x"), QStringLiteral("hidden"));
        map.insert(QStringLiteral("height"), model->innerHeightUnit == 4 ? jsCssText(model->innerHeightCss)
                                                                         : px(h + float(model->borderTop())));
    }
    return map;
}

// The base code comes first because the lines after it use el, the element's own node, as the
// parent of the layer and the bars. Without a scroll area model only that base code is returned.
QStringList JsSkinElementScrollarea::writeCreate()
{
    QStringList lines = JsSkinElement::writeCreate();
    const SkinElementScrollarea *model = scrollarea();
    if (!model)
        return lines;
    const QString n = scriptName();
    const QString key = typeKey();
    // The layer is held in els for the style and the press handlers, and in me under the script
    // name with __content for code that runs later.
    appendCodeLine(lines, 0, QStringLiteral("els=me._%1__content=document.createElement('div');").arg(n));
    appendCodeLine(lines, 0, QStringLiteral("els.className='bcskin bcskin_subelement bcskin_%1';").arg(key));
    // The layout code reaches the layer through this.bcContent, so this link must exist before the
    // position function runs.
    appendCodeLine(lines, 0, QStringLiteral("el.bcContent=els;"));
    appendCodeLine(lines, 0, QStringLiteral("el.appendChild(els);"));
    // Start values for the time before the first layout. Hidden bars and fractions of 1.0 make the
    // scroll functions return at once, so an early call does not work with sizes that have not
    // been measured.
    for (const char *start : {"el.bcHorScrollVisible = false;", "el.bcVertScrollVisible = false;",
                              "el.bcContentLeftOffset = 0;", "el.bcContentTopOffset = 0;", "el.bcContentWidth = 0;",
                              "el.bcContentHeight = 0;", "el.bcDragInertiaX = 0;", "el.bcDragInertiaY = 0;",
                              "el.bcVPercentVisible = 1.0;", "el.bcHPercentVisible = 1.0;", "el.bcIsDragging = false;"})
        appendCodeLine(lines, 0, QLatin1String(start));
    // hs is emptied before the layer's lines are added, or rules collected in it earlier would end
    // up on the layer too.
    appendCodeLine(lines, 0, QStringLiteral("hs ='';"));
    lines << writeStyleLines(contentCssProperties());
    appendCodeLine(lines, 0, QStringLiteral("hs+=\"%1\";").arg(innerCssStyles()));
    appendCodeLine(lines, 0, QStringLiteral("els.setAttribute('style',hs);"));
    // The functions are written for both axes even if a bar is absent, because the content drag
    // calls bcScrollByX and bcScrollByY alike. For an axis without a bar the visible flag stays
    // false and the call does nothing.
    writeScrollFunctions(lines, true);
    writeScrollFunctions(lines, false);
    writeScrollIntoView(lines);
    writeContentDrag(lines);
    // Any value but 0 creates the nodes. Whether they show is decided in the layout code, where 1
    // means permanently and 2 means when the content needs it.
    if (model->horScrollbar != 0)
        writeBar(lines, true);
    if (model->vertScrollbar != 0)
        writeBar(lines, false);
    // The square where the two bars meet. One bar is enough to create it, because the vertical
    // part of the layout code sets its visibility without checking that the node exists.
    if (model->horScrollbar != 0 || model->vertScrollbar != 0) {
        const QString w = QString::number(model->scrollbarsWidth);
        appendCodeLine(lines, 0, QStringLiteral("elCornerBg = me._%1__cornerBg = document.createElement('div');").arg(n));
        appendCodeLine(lines, 0, QStringLiteral("el.appendChild(elCornerBg);"));
        appendCodeLine(lines, 0, QStringLiteral("elCornerBg.setAttribute('style', 'position: absolute; right: 0px; bottom: 0px; "
                                     "visibility: hidden; width: %1px; height: %1px; background-color: %2;');")
                          .arg(w, cssRgba(model->scrollbarsCorner)));
        appendCodeLine(lines, 0, QStringLiteral("elCornerBg.className='bcskin bcskin_%1_scrollcorner';").arg(key));
    }
    return lines;
}

// bcScrollByX and bcScrollByXSmooth (or the vertical pair).
void JsSkinElementScrollarea::writeScrollFunctions(QStringList &lines, bool horizontal) const
{
    using namespace jsskinelementscrollarea;
    const Axis &a = horizontal ? kHorizontal : kVertical;
    const QString n = scriptName();
    auto line = [&](int depth, const char *text) { appendCodeLine(lines, depth, fill(QLatin1String(text), a, n)); };
    // A fraction of 1.0 or more means that everything is visible. The thumb then fills its track,
    // and the division by the free travel in the shared part would be a division by zero.
    const char *guard = "if(!me._{n}.{visible} || {diff} == 0 || me._{n}.{percent} >= 1.0) return;";
    // Moving the thumb to the stored position and the content to match, shared by both.
    auto apply = [&](int depth) {
        line(depth, "me._{n}{fg}.style.{edge} = me._{n}.{pos} + 'px';");
        // The free travel is the track less the thumb. With a track of 200, a thumb of 50 and an
        // offset of 75 the result is 75 / 150, so half is scrolled.
        line(depth, "let percentScrolled = me._{n}.{pos} / (me._{n}{bg}.{offsetLength} - me._{n}{fg}.{offsetLength});");
        // The hidden part of the content times the scrolled share. With a content size of 800, a
        // fraction of 0.25 and half scrolled this is 800 * 0.75 * 0.5 = 300, so the layer goes to
        // -300px plus the offset that makes room for children lying before its origin.
        line(depth, "me._{n}__content.style.{edge} = -(Math.round((me._{n}.{contentSize} * (1.0 - me._{n}.{percent})) "
                    "* percentScrolled)) + me._{n}.{contentOffset} + 'px';");
        // Stored as a share of the whole track, not of the free travel: 75 / 200 = 0.375. The
        // layout multiplies it by the new track length, so both places must keep the same base.
        line(depth, "me._{n}.{posPercent} = (me._{n}{fg}.{offsetPos} / me._{n}{bg}.{offsetLength});");
    };

    line(0, "me._{n}.{scrollBy} = function({diff}) {");
    line(1, guard);
    // The start is read from the thumb as it is placed now, and the two lines after it keep the
    // result between 0 and the free travel.
    line(1, "me._{n}.{pos} = me._{n}{fg}.{offsetPos} + {diff};");
    line(1, "me._{n}.{pos} = Math.max(0, me._{n}.{pos});");
    line(1, "me._{n}.{pos} = Math.min(me._{n}.{pos}, me._{n}{bg}.{offsetLength} - me._{n}{fg}.{offsetLength});");
    apply(1);
    line(0, "}");

    line(0, "me._{n}.{scrollBy}Smooth = function({diff}) {");
    line(1, guard);
    // The way is cut into 25 steps of 10 ms, so a full run takes about a quarter of a second.
    line(1, "var scrollPerInterval = {diff} / 25;");
    line(1, "var {current} = 0;");
    line(1, "var id = setInterval(function() {");
    line(2, "{current} += scrollPerInterval;");
    // The steps add up in the stored offset instead of being read back from the thumb, because
    // offsetLeft and offsetTop are whole numbers and would lose small steps: a way of 10 moves by
    // 0.4 at a time.
    line(2, "me._{n}.{pos} += scrollPerInterval;");
    line(2, "var maxPos = me._{n}{bg}.{offsetLength} - me._{n}{fg}.{offsetLength};");
    // Ends when the way is covered or the end of the track is reached. Each direction checks only
    // the end it moves towards, and the offset is clamped because the last step may overshoot.
    line(2, "if ({diff} > 0 && ({current} >= {diff} || me._{n}.{pos} >= maxPos)) {");
    line(3, "me._{n}.{pos} = Math.min(me._{n}.{pos}, maxPos);");
    line(3, "clearInterval(id);");
    line(2, "}");
    line(2, "if ({diff} < 0 && ({current} <= {diff} || me._{n}.{pos} <= 0)) {");
    line(3, "me._{n}.{pos} = Math.max(me._{n}.{pos}, 0);");
    line(3, "clearInterval(id);");
    line(2, "}");
    // clearInterval() does not leave the running callback, so the clamped offset of the last step
    // is still applied here.
    apply(2);
    line(1, "}, 10);");
    line(0, "}");
}

void JsSkinElementScrollarea::writeScrollIntoView(QStringList &lines) const
{
    using namespace jsskinelementscrollarea;
    const SkinElementScrollarea *model = scrollarea();
    const QString n = scriptName();
    const QString w = QString::number(model ? model->scrollbarsWidth : 0);
    // The position is measured from the visible area, not from the content's origin: a negative
    // value lies before the near edge. Both axes are handled independently, with the same code.
    appendCodeLine(lines, 0, QStringLiteral("me._%1.bcScrollIntoView = function(posX, posY, width, height) {").arg(n));
    const QList<QPair<const Axis *, QPair<const char *, const char *>>> axes = {
        {&kHorizontal, {"posX", "width"}},
        {&kVertical, {"posY", "height"}},
    };
    for (const auto &axis : axes) {
        const Axis &a = *axis.first;
        auto line = [&](int depth, const QString &text) {
            appendCodeLine(lines, depth, fill(text, a, n)
                                  .replace(QLatin1String("{p}"), QLatin1String(axis.second.first))
                                  .replace(QLatin1String("{size}"), QLatin1String(axis.second.second))
                                  .replace(QLatin1String("{W}"), w));
        };
        // The flag is tested when the script runs. The layout code sets it only for a bar that was
        // created, so the thumb and track nodes are there whenever this branch is entered.
        line(1, QStringLiteral("if (me._{n}.{visible}) {"));
        line(2, QStringLiteral("if ({p} < 0) {"));
        // A content distance times the visible fraction is a thumb distance: -100 at 0.25 gives
        // -25, and on a track of 200 with content of 800 each thumb pixel moves four content
        // pixels. floor() here and ceil() in the other branch round away from zero, so the target
        // is not left a pixel short.
        line(3, QStringLiteral("me._{n}.{scrollBy}Smooth(Math.floor({p} * me._{n}.{percent}));"));
        // The far edge lies before the other bar while that bar is shown. Because this is the else
        // branch, an item that sticks out on both sides is aligned by its start.
        line(2, QStringLiteral("} else if ({p} + {size} > me._{n}.{clientLength} - (me._{n}.{otherVisible} ? {W} : 0)) {"));
        line(3, QStringLiteral("me._{n}.{scrollBy}Smooth(Math.ceil((({p} + {size}) - (me._{n}.{clientLength} - "
                               "(me._{n}.{otherVisible} ? {W} : 0))) * me._{n}.{percent}));"));
        line(2, QStringLiteral("}"));
        line(1, QStringLiteral("}"));
    }
    appendCodeLine(lines, 0, QStringLiteral("}"));
}

void JsSkinElementScrollarea::writeContentDrag(QStringList &lines) const
{
    using namespace jsskinelementscrollarea;
    const QString n = scriptName();
    auto line = [&](int depth, const char *text) {
        appendCodeLine(lines, depth, QString::fromLatin1(text).replace(QLatin1String("{touch}"), QLatin1String(kWindowsTouch)),
                       n);
    };
    // End of a drag on the content. Both axes share one timer, which loses 4 percent of the speed
    // per tick and stops when both are below 1: a last movement of 20 runs on for 74 ticks, about
    // three quarters of a second.
    line(0, "me._{n}__content.mousetouchend = e => {");
    line(1, "let inertiaInterval = setInterval(function() {");
    line(2, "me._{n}.bcDragInertiaX *= 0.96;");
    line(2, "me._{n}.bcDragInertiaY *= 0.96;");
    line(2, "me._{n}.bcScrollByX(me._{n}.bcDragInertiaX);");
    line(2, "me._{n}.bcScrollByY(me._{n}.bcDragInertiaY);");
    line(2, "if (Math.abs(me._{n}.bcDragInertiaX) < 1.0 && Math.abs(me._{n}.bcDragInertiaY) < 1.0) {");
    line(3, "clearInterval(inertiaInterval);");
    line(2, "}");
    line(2, "}, 10);");
    // The press handler installs these anew each time. If they stayed, moving the mouse without a
    // pressed button would keep scrolling.
    for (const char *handler : {"onmouseup", "onmousemove", "ontouchend", "ontouchmove", "onpointerup", "onpointermove"})
        appendCodeLine(lines, 1, QStringLiteral("me._%1__content.%2 = null;").arg(n, QLatin1String(handler)));
    // The flag outlives the release by 100 ms, so that a click handler that runs right after it
    // can still tell a drag from a click.
    line(1, "setTimeout(function() { me._{n}.bcIsDragging = false; }, 100);");
    line(0, "}");

    line(0, "me._{n}__content.mousetouchmove = e => {");
    line(1, "e = e || window.event;");
    line(1, "e.preventDefault();");
    line(1, "var t = e.touches;");
    // Mouse and pointer events carry no touches list, so the event's own coordinates are used for
    // them; for touch events the first finger counts.
    line(1, "var eventX = t ? t[0].clientX : e.clientX;");
    line(1, "var eventY = t ? t[0].clientY : e.clientY;");
    // More than 10 pixels from the start point on either axis make it a drag. The threshold only
    // governs the flag; the content follows from the first movement on.
    line(1, "if (Math.abs(eventX - me._{n}.bcDragStartX) > 10 || Math.abs(eventY - me._{n}.bcDragStartY) > 10) "
            "me._{n}.bcIsDragging = true;");
    // Pointer movement is scaled down to thumb movement: 40 pixels at a fraction of 0.25 are 10 on
    // the thumb.
    line(1, "var diffX = (eventX - me._{n}.bcDragLastX) * me._{n}.bcHPercentVisible;");
    line(1, "var diffY = (eventY - me._{n}.bcDragLastY) * me._{n}.bcVPercentVisible;");
    // The sign is turned because the content follows the pointer: pulling it to the right moves
    // the thumb to the left. The same value is kept as the speed for the run after the release.
    line(1, "me._{n}.bcDragInertiaX = -diffX;");
    line(1, "me._{n}.bcDragInertiaY = -diffY;");
    line(1, "me._{n}.bcDragLastX = eventX;");
    line(1, "me._{n}.bcDragLastY = eventY;");
    line(1, "me._{n}.bcScrollByX(-diffX);");
    line(1, "me._{n}.bcScrollByY(-diffY);");
    line(0, "}");

    line(0, "me._{n}__content.mousetouchstart = e => {");
    line(1, "e = e || window.event;");
    line(1, "var t = e.touches;");
    // The start point stays fixed for the drag threshold, while the last point moves along with
    // each event to give the step.
    line(1, "me._{n}.bcDragLastX = me._{n}.bcDragStartX = t ? t[0].clientX : e.clientX;");
    line(1, "me._{n}.bcDragLastY = me._{n}.bcDragStartY = t ? t[0].clientY : e.clientY;");
    line(1, "me._{n}__content.onmouseup = me._{n}__content.mousetouchend;");
    line(1, "me._{n}__content.ontouchend = me._{n}__content.mousetouchend;");
    line(1, "me._{n}__content.onmousemove = me._{n}__content.mousetouchmove;");
    line(1, "me._{n}__content.ontouchmove = me._{n}__content.mousetouchmove;");
    // The pointer handlers are copies of the touch handlers, so they have to be assigned after
    // them.
    line(1, "if ({touch}) {");
    line(2, "me._{n}__content.onpointerup = me._{n}__content.ontouchend;");
    line(2, "me._{n}__content.onpointermove = me._{n}__content.ontouchmove;");
    line(1, "}");
    line(0, "}");

    // els must still be the content layer at this point of the generated code. Lines that put
    // another node into els have to come after this part.
    line(0, "els.onmousedown = me._{n}__content.mousetouchstart;");
    line(0, "els.ontouchstart = me._{n}__content.mousetouchstart;");
    line(0, "if ({touch}) {");
    line(1, "els.onpointerdown = me._{n}__content.mousetouchstart;");
    line(0, "}");
}

namespace jsskinelementscrollarea {

// Run after the release of a thumb, for one axis. The lines are indented for a place inside the
// release handler of writeBar(), and the speed is the last thumb step, used without a change of
// sign because the thumb itself was dragged.
void writeInertia(QStringList &lines, const Axis &a, const QString &name)
{
    appendCodeLine(lines, 2, QStringLiteral("let inertiaInterval = setInterval(function() {"));
    // The speed is reduced before it is used, so the first tick already moves by 96 percent of the
    // last step.
    appendCodeLine(lines, 3, fill(QStringLiteral("me._{n}.{inertia} *= 0.96;"), a, name));
    appendCodeLine(lines, 3, fill(QStringLiteral("me._{n}.{scrollBy}(me._{n}.{inertia});"), a, name));
    appendCodeLine(lines, 3, fill(QStringLiteral("if (Math.abs(me._{n}.{inertia}) < 1.0) {"), a, name));
    appendCodeLine(lines, 4, QStringLiteral("clearInterval(inertiaInterval);"));
    appendCodeLine(lines, 3, QStringLiteral("}"));
    appendCodeLine(lines, 3, QStringLiteral("}, 10);"));
}

} // namespace jsskinelementscrollarea

void JsSkinElementScrollarea::writeHorizontalInertia(QStringList &lines) const
{
    jsskinelementscrollarea::writeInertia(lines, jsskinelementscrollarea::kHorizontal, scriptName());
}

void JsSkinElementScrollarea::writeVerticalInertia(QStringList &lines) const
{
    jsskinelementscrollarea::writeInertia(lines, jsskinelementscrollarea::kVertical, scriptName());
}

// One scroll bar: track, thumb, the thumb's mouse and touch drags, paging on the track
// and the wheel.
void JsSkinElementScrollarea::writeBar(QStringList &lines, bool horizontal) const
{
    using namespace jsskinelementscrollarea;
    // The model is used without a check: writeCreate() calls this only after it has found one.
    const SkinElementScrollarea *model = scrollarea();
    const Axis &a = horizontal ? kHorizontal : kVertical;
    const QString n = scriptName();
    const QString bg = horizontal ? QStringLiteral("elHorScrollBg") : QStringLiteral("elVertScrollBg");
    const QString fg = horizontal ? QStringLiteral("elHorScrollFg") : QStringLiteral("elVertScrollFg");
    auto line = [&](int depth, const QString &text) {
        appendCodeLine(lines, depth, fill(text, a, n)
                              .replace(QLatin1String("{BG}"), bg)
                              .replace(QLatin1String("{FG}"), fg)
                              .replace(QLatin1String("{touch}"), QLatin1String(kWindowsTouch)));
    };
    const QString w = QString::number(model->scrollbarsWidth);
    // The track starts with the model's full width or height. The layout code shortens it when the
    // other bar takes up the corner.
    const QString length = jsGeneralNumber(double(horizontal ? model->width() : model->height()));
    const QString trackWidth = horizontal ? length : w;
    const QString trackHeight = horizontal ? w : length;
    const QString key = typeKey();
    const QString letter = horizontal ? QStringLiteral("h") : QStringLiteral("v");
    const QString place = horizontal ? QStringLiteral("left: 0px; bottom: 0px;") : QStringLiteral("right: 0px; top: 0px;");

    line(0, QStringLiteral("{BG} = me._{n}{bg} = document.createElement('div');"));
    line(0, QStringLiteral("el.appendChild({BG});"));
    line(0, QStringLiteral("{BG}.setAttribute('style', 'position: absolute; %1 visibility: hidden; width: %2px; "
                           "height: %3px; background-color: %4; pointer-events: auto;');")
                .arg(place, trackWidth, trackHeight, cssRgba(model->scrollbarBackground)));
    line(0, QStringLiteral("{BG}.className='bcskin bcskin_%1_%2scrollbg';").arg(key, letter));
    line(0, QStringLiteral("{FG} = me._{n}{fg} = document.createElement('div');"));
    // The thumb is a child of the track, so its left and top count from the track's start and can
    // be used directly as the scroll offset.
    line(0, QStringLiteral("{BG}.appendChild({FG});"));
    line(0, QStringLiteral("{FG}.className='bcskin bcskin_%1_%2scrollfg';").arg(key, letter));
    // The thumb starts as large as the track and hidden; its real length depends on the measured
    // content and is set by the layout code.
    line(0, QStringLiteral("{FG}.setAttribute('style', 'position: absolute; left: 0px; top: 0px; visibility: hidden; "
                           "width: %1px; height: %2px; background-color: %3; pointer-events: auto;');")
                .arg(trackWidth, trackHeight, cssRgba(model->scrollbarForeground)));
    // Offset and fraction exist only for an axis with a bar. Code outside this function that reads
    // them has to be written under the same condition, as the layout code does.
    line(0, QStringLiteral("me._{n}.{pos} = 0;"));
    line(0, QStringLiteral("me._{n}.{posPercent} = 0.0;"));

    // Dragging the thumb with the mouse; Windows touch screens take the pointer path.
    line(0, QStringLiteral("{FG}.onmousedown = function(e) {"));
    line(1, QStringLiteral("if ({touch}) return;"));
    line(1, QStringLiteral("e = e || window.event;"));
    line(1, QStringLiteral("e.preventDefault();"));
    // The track below has a press handler of its own that pages, and it must not answer to a press
    // on the thumb.
    line(1, QStringLiteral("e.stopPropagation();"));
    line(1, QStringLiteral("me._{n}.{last} = e.{client};"));
    // Release and move are caught on the document, so the drag goes on when the pointer leaves the
    // narrow thumb. The release handler takes both off again.
    line(1, QStringLiteral("document.onmouseup = function() {"));
    if (horizontal)
        writeHorizontalInertia(lines);
    else
        writeVerticalInertia(lines);
    line(2, QStringLiteral("document.onmouseup = null;"));
    line(2, QStringLiteral("document.onmousemove = null;"));
    line(1, QStringLiteral("}"));
    line(1, QStringLiteral("document.onmousemove = function(e) {"));
    line(2, QStringLiteral("e = e || window.event;"));
    line(2, QStringLiteral("e.preventDefault();"));
    // The step since the last event, not since the press, because the scroll function adds it to
    // the thumb's current place.
    line(2, QStringLiteral("var {diff} = e.{client} - me._{n}.{last};"));
    line(2, QStringLiteral("me._{n}.{inertia} = {diff};"));
    line(2, QStringLiteral("me._{n}.{last} = e.{client};"));
    line(2, QStringLiteral("me._{n}.{scrollBy}({diff});"));
    line(1, QStringLiteral("}"));
    line(0, QStringLiteral("}"));

    line(0, QStringLiteral("{FG}.ontouchstart = function(e) {"));
    line(1, QStringLiteral("e = e || window.event;"));
    line(1, QStringLiteral("e.preventDefault();"));
    line(1, QStringLiteral("e.stopPropagation();"));
    line(1, QStringLiteral("var t = e.touches;"));
    line(1, QStringLiteral("me._{n}.{last} = t ? t[0].{client} : e.{client};"));
    // One release handler serves touch and pointer input and therefore clears all four document
    // handlers, whichever kind started the drag.
    line(1, QStringLiteral("document.ontouchend = function() {"));
    if (horizontal)
        writeHorizontalInertia(lines);
    else
        writeVerticalInertia(lines);
    line(2, QStringLiteral("document.ontouchend = null;"));
    line(2, QStringLiteral("document.ontouchmove = null;"));
    line(2, QStringLiteral("document.onpointerup = null;"));
    line(2, QStringLiteral("document.onpointermove = null;"));
    line(1, QStringLiteral("}"));
    line(1, QStringLiteral("if ({touch}) {"));
    // Copies the handler assigned just above, so it must stay below that assignment; the same
    // order holds for the move handler further down.
    line(2, QStringLiteral("document.onpointerup = document.ontouchend;"));
    line(1, QStringLiteral("}"));
    line(1, QStringLiteral("document.ontouchmove = function(e) {"));
    line(2, QStringLiteral("e = e || window.event;"));
    line(2, QStringLiteral("e.preventDefault();"));
    line(2, QStringLiteral("var t = e.touches;"));
    line(2, QStringLiteral("var position = t ? t[0].{client} : e.{client};"));
    line(2, QStringLiteral("var {diff} = position - me._{n}.{last};"));
    line(2, QStringLiteral("me._{n}.{inertia} = {diff};"));
    line(2, QStringLiteral("me._{n}.{last} = position;"));
    line(2, QStringLiteral("me._{n}.{scrollBy}({diff});"));
    line(1, QStringLiteral("}"));
    line(1, QStringLiteral("if ({touch}) {"));
    line(2, QStringLiteral("document.onpointermove = document.ontouchmove;"));
    line(1, QStringLiteral("}"));
    line(0, QStringLiteral("}"));
    line(0, QStringLiteral("if ({touch}) {"));
    line(1, QStringLiteral("{FG}.onpointerdown = {FG}.ontouchstart;"));
    line(0, QStringLiteral("}"));

    // A press on the track pages by one thumb length towards the press.
    line(0, QStringLiteral("{BG}.onmousedown = function(e) {"));
    line(1, QStringLiteral("e = e || window.event;"));
    line(1, QStringLiteral("e.preventDefault();"));
    // One thumb length on the track is one visible length of the content: with a track of 200 and
    // content of 800 a thumb of 50 moves the content by 200, the size of the view. The length is
    // set by the layout code.
    line(1, QStringLiteral("var {diff} = me._{n}.{thumbLength};"));
    line(1, QStringLiteral("if (e.{eventOffset} < me._{n}.{pos}) {diff} = -{diff};"));
    line(1, QStringLiteral("me._{n}.{scrollBy}Smooth({diff});"));
    line(0, QStringLiteral("}"));
    line(0, QStringLiteral("{BG}.ontouchstart = function(e) {"));
    line(1, QStringLiteral("e = e || window.event;"));
    line(1, QStringLiteral("e.preventDefault();"));
    line(1, QStringLiteral("e.stopPropagation();"));
    line(1, QStringLiteral("var t = e.touches;"));
    line(1, QStringLiteral("var {diff} = me._{n}.{thumbLength};"));
    // A touch has no offsetX or offsetY, so the place on the track is worked out from the track's
    // edge on the screen.
    line(1, QStringLiteral("if (t[0].{client} - me._{n}{bg}.getBoundingClientRect().{edge} < me._{n}.{pos}) "
                           "{diff} = -{diff};"));
    line(1, QStringLiteral("me._{n}.{scrollBy}Smooth({diff});"));
    line(0, QStringLiteral("}"));

    // A listener is added instead of setting a handler property, because both bars register on the
    // same node and the second would replace the first.
    line(0, QStringLiteral("el.addEventListener('wheel', function(e) {"));
    line(1, QStringLiteral("e.preventDefault();"));
    // Only the direction of the wheel counts, since the size of the delta differs between devices.
    // A delta of 0 on this axis gives a step of 0, which the scroll function ignores, so a purely
    // vertical turn leaves the horizontal bar alone.
    line(1, QStringLiteral("var wheelDelta = Math.sign(e.{wheelDelta});"));
    // The fraction turns 30 content pixels into thumb pixels: at 0.25 this is 7.5 on the thumb,
    // which moves content of 800 on a track of 200 by 30.
    line(1, QStringLiteral("me._{n}.{scrollBy}Smooth(30 * me._{n}.{percent} * wheelDelta);"));
    line(0, QStringLiteral("});"));
}

QStringList JsSkinElementScrollarea::writeUpdatePosition()
{
    return {QStringLiteral("me._%1.bcUpdatePosition();").arg(scriptName())};
}

// Hands the layout lines to the element's size-changed code, so bars and content are worked out
// anew when sizes change and not only once at creation.
void JsSkinElementScrollarea::writeEventHandlers()
{
    QStringList lines;
    writeLayoutBlock(lines);
    addSizeChangedCode(lines);
}

// The body of the scroll area's position function: measures the content, places the
// content layer and shows, sizes and places the bars.
void JsSkinElementScrollarea::writeLayoutBlock(QStringList &lines) const
{
    const SkinElementScrollarea *model = scrollarea();
    if (!model)
        return;
    // The generated lines name the element both as this and as me with the script name. They rely
    // on the two being the same object, so the block must run as a method of the element.
    const QString n = scriptName();
    const QString w = QString::number(model->scrollbarsWidth);
    const int column = model->alignment % 3;
    const int row = model->alignment / 3;
    // {n} the script name, {W} the bar thickness.
    auto line = [&](int depth, const QString &text) {
        appendCodeLine(lines, depth, QString(text).replace(QLatin1String("{n}"), n).replace(QLatin1String("{W}"), w));
    };

    line(0, QStringLiteral("{"));
    // The old flags are kept for the comparison at the end, which decides whether a second pass is
    // needed.
    line(1, QStringLiteral("var horScrollWasVisible = this.bcHorScrollVisible;"));
    line(1, QStringLiteral("var vertScrollWasVisible = this.bcVertScrollVisible;"));
    // Position and offsets go back to zero before measuring, so nothing from the previous pass
    // enters the new values. The scroll position is not lost, because it is kept in the bars'
    // fields.
    line(1, QStringLiteral("this.bcContent.style.left = '0px';"));
    line(1, QStringLiteral("this.bcContent.style.top = '0px';"));
    line(1, QStringLiteral("this.bcContentLeftOffset = 0;"));
    line(1, QStringLiteral("this.bcContentTopOffset = 0;"));
    // Bounding rectangles include a scale transform on the element, whereas clientWidth and
    // offsetWidth do not. Names ending in WithScale hold the scaled kind, and the two must not be
    // mixed up.
    line(1, QStringLiteral("var offsetWidthWithScale = this.getBoundingClientRect().width;"));
    line(1, QStringLiteral("var offsetHeightWithScale = this.getBoundingClientRect().height;"));
    line(1, QStringLiteral("var domRectContent = this.bcContent.getBoundingClientRect();"));
    // The extents start at 0, so the measured box includes the layer's origin even if all children
    // lie to one side of it.
    for (const char *start : {"var minX = 0;", "var minY = 0;", "var maxX = 0;", "var maxY = 0;", "var stack=[];",
                              "stack.push(this.bcContent);"})
        line(1, QLatin1String(start));
    line(1, QStringLiteral("while(stack.length>0) {"));
    line(2, QStringLiteral("var e=stack.pop();"));
    // Text nodes have no getBoundingClientRect, so the test ends before their missing style is
    // read. Hidden and empty nodes do not enlarge the content.
    line(2, QStringLiteral("if (e!=this.bcContent && e.getBoundingClientRect && e.style['display']!='none' && "
                           "(e.offsetWidth != 0 || e.offsetHeight != 0)) {"));
    line(3, QStringLiteral("var domRectChild = e.getBoundingClientRect();"));
    line(3, QStringLiteral("var diffX = domRectChild.left - domRectContent.left;"));
    line(3, QStringLiteral("minX = Math.min(minX, diffX);"));
    line(3, QStringLiteral("maxX = Math.max(maxX, diffX + domRectChild.width);"));
    line(3, QStringLiteral("var diffY = domRectChild.top - domRectContent.top;"));
    line(3, QStringLiteral("minY = Math.min(minY, diffY);"));
    line(3, QStringLiteral("maxY = Math.max(maxY, diffY + domRectChild.height);"));
    line(2, QStringLiteral("}"));
    // Children of a node that clips cannot show outside it, so the walk stops there and the node's
    // own rectangle stands for them. Text nodes have no children, which again keeps their missing
    // style from being read.
    line(2, QStringLiteral("if (e.hasChildNodes() && e.style['display']!='none' && e.style['overflow']!='hidden') {"));
    line(3, QStringLiteral("for(var i=0;i<e.childNodes.length;i++) {"));
    line(4, QStringLiteral("stack.push(e.childNodes[i]);"));
    line(3, QStringLiteral("}"));
    line(2, QStringLiteral("}"));
    line(1, QStringLiteral("}"));
    // A child at -30 gives an offset of 30. The layer is moved right by that much, so the child
    // starts at the visible edge instead of being out of reach.
    line(1, QStringLiteral("if (minX < 0) this.bcContentLeftOffset = -minX;"));
    line(1, QStringLiteral("if (minY < 0) this.bcContentTopOffset = -minY;"));
    line(1, QStringLiteral("this.bcContent.style.left = this.bcContentLeftOffset + 'px';"));
    line(1, QStringLiteral("this.bcContent.style.top = this.bcContentTopOffset + 'px';"));

    // The content size by unit. The units "rows" and "columns" mean nothing for a scroll
    // area; they take the layer's own size, so that the name is always declared.
    auto contentSize = [&](bool horizontal) {
        const int unit = horizontal ? model->innerWidthUnit : model->innerHeightUnit;
        const QString var = horizontal ? QStringLiteral("contentWidth") : QStringLiteral("contentHeight");
        const QString property = horizontal ? QStringLiteral("width") : QStringLiteral("height");
        const QString client = horizontal ? QStringLiteral("clientWidth") : QStringLiteral("clientHeight");
        const float value = horizontal ? model->innerWidthV7 : model->innerHeightV7;
        const QString css = horizontal ? model->innerWidthCss : model->innerHeightCss;
        const QString setSize = QStringLiteral("this.bcContent.style.%1 = %2 + 'px';").arg(property, var);
        switch (unit) {
        case 5:
            // The span covers both sides of the origin: children from -30 to 270 make a width of
            // 300.
            line(1, QStringLiteral("var %1 = %2;").arg(var, horizontal ? QStringLiteral("maxX - minX")
                                                                       : QStringLiteral("maxY - minY")));
            line(1, setSize);
            break;
        case 0:
            line(1, QStringLiteral("var %1 = %2;").arg(var, jsShortestNumber(double(value))));
            line(1, setSize);
            break;
        case 1:
            // A percentage of the frame's client size, divided by 100 while generating: 150
            // becomes clientWidth * 1.5.
            line(1, QStringLiteral("var %1 = me._{n}.%2 * %3;").arg(var, client, jsShortestNumber(double(value) / 100.0)));
            line(1, setSize);
            break;
        case 4:
            // The CSS size has to be set first, because the next line reads back what the browser
            // made of it.
            line(1, QStringLiteral("this.bcContent.style.%1 = %2;").arg(property, jsSingleQuoted(css)));
            line(1, QStringLiteral("var %1 = this.bcContent.%2;").arg(var, client));
            break;
        default:
            line(1, QStringLiteral("var %1 = this.bcContent.%2;").arg(var, client));
            break;
        }
    };
    contentSize(true);
    contentSize(false);
    // The scale is the size on screen over the layout size. A measured width of 400 at a scale of
    // 0.5 is stored as 800, the unit in which the scroll functions place the layer; contentWidth
    // itself stays as measured for the comparisons below.
    line(0, QStringLiteral("var scaleX = this.getBoundingClientRect().width / this.offsetWidth;"));
    line(1, QStringLiteral("this.bcContentWidth = contentWidth / scaleX;"));
    line(0, QStringLiteral("var scaleY = this.getBoundingClientRect().height / this.offsetHeight;"));
    line(1, QStringLiteral("this.bcContentHeight = contentHeight / scaleY;"));

    if (column == 2 || column == 1) {
        line(1, QStringLiteral("var containerWidth = offsetWidthWithScale;"));
        // At this point the flag still tells the result of the previous pass, since the bars are
        // decided further down. If that changes, the closing lines run the function again and the
        // alignment is corrected.
        line(1, QStringLiteral("if (this.bcVertScrollVisible) containerWidth -= {W};"));
        line(1, QStringLiteral("if (contentWidth < containerWidth) {"));
        if (column == 2) {
            line(2, QStringLiteral("this.bcContent.style.right = (this.bcVertScrollVisible ? {W} : 0) + 'px';"));
            // left is emptied because with a width, left and right all set, the browser would
            // follow left and ignore right in left-to-right text.
            line(2, QStringLiteral("this.bcContent.style.left = '';"));
            line(2, QStringLiteral("this.bcContent.style.marginRight = '0px';"));
        } else {
            line(2, QStringLiteral("this.bcContent.style.left = '50%';"));
            // Centres in the space beside the bar: a width of 200 and a bar of 16 give -100 - 8 =
            // -108px.
            line(2, QStringLiteral("this.bcContent.style.marginLeft = ((contentWidth/-2) - (this.bcVertScrollVisible ? "
                                   "({W}/2) : 0)) + 'px';"));
        }
        line(1, QStringLiteral("}"));
        line(1, QStringLiteral("else {"));
        // Content that no longer fits starts at the left. The margin is cleared as well, or the
        // half width of an earlier centred pass would still shift it.
        line(2, QStringLiteral("this.bcContent.style.left = this.bcContentLeftOffset + 'px';"));
        line(2, QStringLiteral("this.bcContent.style.marginLeft = '0px';"));
        line(1, QStringLiteral("}"));
    } else {
        // Keeps the scroll position over a new layout: an offset of 75 at a fraction of 0.25 puts
        // the layer at -300px, the same place the scroll functions give. The bar's fields are only
        // used if the bar was written, as they do not exist otherwise.
        if (model->horScrollbar != 0)
            line(1, QStringLiteral("this.bcContent.style.left = -(Math.round(me._{n}.bcScrollPosX / "
                                   "me._{n}.bcHPercentVisible)) + this.bcContentLeftOffset + 'px';"));
        else
            line(1, QStringLiteral("this.bcContent.style.left = this.bcContentLeftOffset + 'px';"));
        line(1, QStringLiteral("this.bcContent.style.marginLeft = '0px';"));
    }
    if (row == 2 || row == 1) {
        line(1, QStringLiteral("var containerHeight = this.clientHeight;"));
        line(1, QStringLiteral("if (this.bcHorScrollVisible) containerHeight -= {W};"));
        line(1, QStringLiteral("if (contentHeight < containerHeight) {"));
        if (row == 2) {
            line(2, QStringLiteral("this.bcContent.style.bottom = (this.bcHorScrollVisible ? {W} : 0) + 'px';"));
            line(2, QStringLiteral("this.bcContent.style.top = '';"));
            line(2, QStringLiteral("this.bcContent.style.marginBottom = '0px';"));
        } else {
            line(2, QStringLiteral("this.bcContent.style.top = '50%';"));
            line(2, QStringLiteral("this.bcContent.style.marginTop = ((contentHeight/-2) - (this.bcHorScrollVisible ? "
                                   "({W}/2) : 0))  + 'px';"));
        }
        line(1, QStringLiteral("}"));
        line(1, QStringLiteral("else {"));
        line(2, QStringLiteral("this.bcContent.style.top = this.bcContentTopOffset + 'px';"));
        line(2, QStringLiteral("this.bcContent.style.marginTop = '0px';"));
        line(1, QStringLiteral("}"));
    } else {
        // The vertical counterpart, with the same condition on the bar's fields.
        if (model->vertScrollbar != 0)
            line(1, QStringLiteral("this.bcContent.style.top = -(Math.round(me._{n}.bcScrollPosY / "
                                   "me._{n}.bcVPercentVisible)) + this.bcContentTopOffset + 'px';"));
        else
            line(1, QStringLiteral("this.bcContent.style.top = this.bcContentTopOffset + 'px';"));
        line(1, QStringLiteral("this.bcContent.style.marginTop = '0px';"));
    }

    auto showBar = [&](int depth, bool horizontal, bool show) {
        const QString bar = horizontal ? QStringLiteral("horScroll") : QStringLiteral("vertScroll");
        // Shown means inherit, not visible: a child set to visible would appear even while the
        // scroll area itself is hidden.
        const QString visible = show ? QStringLiteral("inherit") : QStringLiteral("hidden");
        line(depth, QStringLiteral("me._{n}__%1Bg.style.visibility = '%2';").arg(bar, visible));
        line(depth, QStringLiteral("me._{n}__%1Fg.style.visibility = '%2';").arg(bar, visible));
        line(depth, QStringLiteral("me._{n}.bc%1Visible = %2;")
                        .arg(horizontal ? QStringLiteral("HorScroll") : QStringLiteral("VertScroll"),
                             show ? QStringLiteral("true") : QStringLiteral("false")));
    };
    // Cloners in the content read the space left beside the bars. The bar branches below
    // set it only for an axis whose bar is written, and a hidden horizontal bar leaves
    // the width alone, so it starts as the whole client area.
    line(1, QStringLiteral("me._{n}.bcAvailableWidth = me._{n}.clientWidth;"));
    line(1, QStringLiteral("me._{n}.bcAvailableHeight = me._{n}.clientHeight;"));
    if (model->horScrollbar == 2) {
        // The frame's width is rounded up, so a fraction of a pixel does not call up a bar:
        // content of 300 fits a frame of 299.6.
        line(1, QStringLiteral("if (contentWidth > Math.ceil(offsetWidthWithScale)) {"));
        showBar(2, true, true);
        line(1, QStringLiteral("} else {"));
        showBar(2, true, false);
        line(1, QStringLiteral("}"));
    } else if (model->horScrollbar == 1) {
        showBar(1, true, true);
    }
    if (model->vertScrollbar == 2) {
        // A horizontal bar takes its thickness from the height. In a frame of 200 with a bar of
        // 16, content of 190 fits without the horizontal bar but not with it, as only 184 are
        // left.
        line(1, QStringLiteral("if ((me._{n}.bcHorScrollVisible && contentHeight > this.clientHeight - {W}) || "
                               "(!me._{n}.bcHorScrollVisible && contentHeight > this.clientHeight)) {"));
        showBar(2, false, true);
        if (model->horScrollbar != 0) {
            // The vertical bar in turn narrows the frame and can call up the horizontal one:
            // content of 290 fits into 300 but not into the 284 beside a bar of 16. The vertical
            // bar is already on by then, so no further check is needed.
            line(2, QStringLiteral("if (!me._{n}.bcHorScrollVisible && (contentWidth > offsetWidthWithScale - "
                                   "me._{n}__vertScrollBg.getBoundingClientRect().width)) {"));
            showBar(3, true, true);
            line(2, QStringLiteral("}"));
        }
        line(1, QStringLiteral("} else {"));
        showBar(2, false, false);
        line(1, QStringLiteral("}"));
    } else if (model->vertScrollbar == 1) {
        showBar(1, false, true);
    }

    // Sizes are set only after both flags are final, because the length of each track depends on
    // whether the other bar is shown.
    if (model->horScrollbar == 1 || model->horScrollbar == 2) {
        line(1, QStringLiteral("if(me._{n}.bcHorScrollVisible) {"));
        line(2, QStringLiteral("me._{n}.bcAvailableHeight = me._{n}.clientHeight - {W};"));
        line(2, QStringLiteral("if (me._{n}.bcVertScrollVisible) {"));
        line(3, QStringLiteral("me._{n}.bcAvailableWidth = me._{n}.clientWidth - {W};"));
        // The track's height on screen is the scaled bar thickness, and it stands in for the width
        // of the vertical bar, which is equally thick.
        line(3, QStringLiteral("me._{n}.bcAvailableWidthWithScale = me._{n}.getBoundingClientRect().width - "
                               "me._{n}__horScrollBg.getBoundingClientRect().height;"));
        line(2, QStringLiteral("} else {"));
        line(3, QStringLiteral("me._{n}.bcAvailableWidth = me._{n}.clientWidth;"));
        line(3, QStringLiteral("me._{n}.bcAvailableWidthWithScale = me._{n}.getBoundingClientRect().width;"));
        line(2, QStringLiteral("}"));
        // The track must get its width before offsetWidth is read for the thumb below, and the
        // thumb must get its own before the free travel is computed.
        line(2, QStringLiteral("me._{n}__horScrollBg.style.width = me._{n}.bcAvailableWidth + 'px';"));
        // The visible share of the content: 200 of 800 gives 0.25. Empty content is caught to
        // avoid a division by zero, and the next line limits a frame larger than the content to
        // 1.0.
        line(2, QStringLiteral("me._{n}.bcHPercentVisible = contentWidth != 0 ? me._{n}.bcAvailableWidthWithScale / "
                               "contentWidth : 0.0;"));
        line(2, QStringLiteral("if (me._{n}.bcHPercentVisible > 1.0) me._{n}.bcHPercentVisible = 1.0;"));
        line(2, QStringLiteral("me._{n}.bcScrollWidth = Math.round(me._{n}__horScrollBg.offsetWidth * "
                               "me._{n}.bcHPercentVisible);"));
        line(2, QStringLiteral("me._{n}__horScrollFg.style.width = me._{n}.bcScrollWidth + 'px';"));
        // The stored fraction brings the thumb back after a size change: 0.375 on a track that is
        // now 400 long gives 150. The minimum after it holds the thumb inside the track if the
        // thumb has grown.
        line(2, QStringLiteral("me._{n}.bcScrollPosX = me._{n}.bcScrollPosXPercent * me._{n}.bcAvailableWidth;"));
        line(2, QStringLiteral("me._{n}.bcScrollPosX = Math.min(me._{n}.bcScrollPosX, me._{n}__horScrollBg.offsetWidth "
                               "- me._{n}__horScrollFg.offsetWidth);"));
        line(2, QStringLiteral("me._{n}__horScrollFg.style.left = me._{n}.bcScrollPosX + 'px';"));
        // At 1.0 the thumb fills the track and the free travel is 0, so the division is skipped
        // and the layer keeps the place that the alignment gave it.
        line(2, QStringLiteral("if (me._{n}.bcHPercentVisible < 1.0) {"));
        line(3, QStringLiteral("let percentScrolled = me._{n}.bcScrollPosX / (me._{n}__horScrollBg.offsetWidth - "
                               "me._{n}__horScrollFg.offsetWidth);"));
        line(3, QStringLiteral("me._{n}__content.style.left = -(Math.round((me._{n}.bcContentWidth * (1.0 - "
                               "me._{n}.bcHPercentVisible)) * percentScrolled)) + this.bcContentLeftOffset + 'px';"));
        line(2, QStringLiteral("}"));
        line(1, QStringLiteral("} else {"));
        line(2, QStringLiteral("me._{n}.bcAvailableHeight = me._{n}.clientHeight;"));
        // Without a bar there is nothing to scroll, so the place is forgotten and a bar that
        // returns later starts at the beginning.
        line(2, QStringLiteral("me._{n}.bcScrollPosX = 0;"));
        line(2, QStringLiteral("me._{n}.bcScrollPosXPercent = 0.0;"));
        // Left-aligned content was shifted above by the old scroll offset and must go back. The
        // other columns were placed by the alignment code, and writing left here would undo that.
        if (column == 0)
            line(2, QStringLiteral("me._{n}__content.style.left = this.bcContentLeftOffset + 'px';"));
        line(1, QStringLiteral("}"));
    }
    if (model->vertScrollbar == 1 || model->vertScrollbar == 2) {
        line(1, QStringLiteral("if(me._{n}.bcVertScrollVisible) {"));
        line(2, QStringLiteral("me._{n}.bcAvailableWidth = me._{n}.clientWidth - {W};"));
        line(2, QStringLiteral("if (me._{n}.bcHorScrollVisible) {"));
        line(3, QStringLiteral("me._{n}.bcAvailableHeight = me._{n}.clientHeight - {W};"));
        line(3, QStringLiteral("me._{n}.bcAvailableHeightWithScale = me._{n}.getBoundingClientRect().height - "
                               "me._{n}__vertScrollBg.getBoundingClientRect().width;"));
        // The corner shows only while both bars do. It is switched in this vertical part alone,
        // which covers the cases because both flags are final here.
        line(3, QStringLiteral("me._{n}__cornerBg.style.visibility = 'inherit';"));
        line(2, QStringLiteral("} else {"));
        line(3, QStringLiteral("me._{n}.bcAvailableHeight = me._{n}.clientHeight;"));
        line(3, QStringLiteral("me._{n}.bcAvailableHeightWithScale = me._{n}.getBoundingClientRect().height;"));
        line(3, QStringLiteral("me._{n}__cornerBg.style.visibility = 'hidden';"));
        line(2, QStringLiteral("}"));
        line(2, QStringLiteral("me._{n}__vertScrollBg.style.height = me._{n}.bcAvailableHeight + 'px';"));
        line(2, QStringLiteral("me._{n}.bcVPercentVisible = contentHeight != 0 ? me._{n}.bcAvailableHeightWithScale / "
                               "contentHeight : 0.0;"));
        line(2, QStringLiteral("if (me._{n}.bcVPercentVisible > 1.0) me._{n}.bcVPercentVisible = 1.0;"));
        // Same steps and same order as for the horizontal bar: track, fraction, thumb length,
        // restored offset, then the content.
        line(2, QStringLiteral("me._{n}.bcScrollHeight =  Math.round(me._{n}__vertScrollBg.offsetHeight * "
                               "me._{n}.bcVPercentVisible);"));
        line(2, QStringLiteral("me._{n}__vertScrollFg.style.height = me._{n}.bcScrollHeight + 'px';"));
        line(2, QStringLiteral("me._{n}.bcScrollPosY = me._{n}.bcScrollPosYPercent * me._{n}.bcAvailableHeight;"));
        line(2, QStringLiteral("me._{n}.bcScrollPosY = Math.min(me._{n}.bcScrollPosY, "
                               "me._{n}__vertScrollBg.offsetHeight - me._{n}__vertScrollFg.offsetHeight);"));
        line(2, QStringLiteral("me._{n}__vertScrollFg.style.top = me._{n}.bcScrollPosY + 'px';"));
        line(2, QStringLiteral("if (me._{n}.bcVPercentVisible < 1.0) {"));
        line(3, QStringLiteral("let percentScrolled = me._{n}.bcScrollPosY / (me._{n}__vertScrollBg.offsetHeight - "
                               "me._{n}__vertScrollFg.offsetHeight);"));
        line(3, QStringLiteral("me._{n}__content.style.top = -(Math.round((me._{n}.bcContentHeight * (1.0 - "
                               "me._{n}.bcVPercentVisible)) * percentScrolled)) + me._{n}.bcContentTopOffset + 'px';"));
        line(2, QStringLiteral("}"));
        line(1, QStringLiteral("} else {"));
        line(2, QStringLiteral("me._{n}.bcAvailableWidth = me._{n}.clientWidth;"));
        line(2, QStringLiteral("me._{n}.bcScrollPosY = 0;"));
        line(2, QStringLiteral("me._{n}.bcScrollPosYPercent = 0.0;"));
        // Only top-aligned content is moved back, for the same reason as in the horizontal part.
        if (row == 0)
            line(2, QStringLiteral("me._{n}__content.style.top = this.bcContentTopOffset + 'px';"));
        line(2, QStringLiteral("me._{n}__cornerBg.style.visibility = 'hidden';"));
        line(1, QStringLiteral("}"));
    }
    // A bar that came or went changes the space that the alignment and the children were computed
    // with. The sizes are updated first and the position function then runs again; the repetition
    // ends with the first pass that leaves both flags as it found them.
    line(1, QStringLiteral("if(horScrollWasVisible != me._{n}.bcHorScrollVisible || vertScrollWasVisible != "
                           "me._{n}.bcVertScrollVisible) {"));
    line(2, QStringLiteral("skin.updateSize(me._{n});"));
    line(2, QStringLiteral("me._{n}.bcUpdatePosition();"));
    line(1, QStringLiteral("}"));
    line(0, QStringLiteral("}"));
}
