/*
 * Checks the JavaScript written for element actions, first line by line, then by parsing whole
 * scripts and running one in a browser. A data row pairs an ActionCase with the expected lines,
 * which small builders put together from fragments that several actions share. actionLines turns
 * the case into an action, sets up a scope in the fixture skin and compares what
 * writeElementAction returns. The ids, sizes and nesting in fixtureSkin are therefore part of the
 * expected text, and a change there shows up in the rows. The remaining tests cover the interval
 * counter, a script full of actions, and a real click.
 */
#include "skinscript/javascriptskin.h"
#include "skinscript/javascriptskinbase.h"

#include "skin/skin.h"
#include "skin/skinelementaction.h"
#include "skin/skinelementcloner.h"
#include "skin/skinelementcontainer.h"
#include "skin/skinelementexternal.h"
#include "skin/skinelementhotspot.h"
#include "skin/skinelementimage.h"
#include "skin/skinelementlottie.h"
#include "skin/skinelementpdf.h"
#include "skin/skinelementrectangle.h"
#include "skin/skinelementscrollarea.h"
#include "skin/skinelementseekbar.h"
#include "skin/skinelementtext.h"
#include "skin/skinelementtimer.h"
#include "skin/skinelementvideo.h"
#include "skin/skinenumerationtables.h"

#include "browsercheck.h"
#include "scriptcheck.h"
#include "skinscripttesthelpers.h"
#include "testsupport/testsupport.h"

#include <QRegularExpression>
#include <QtTest>

namespace {

// One element action and the scope it is written in.
struct ActionCase
{
    QString holder = QStringLiteral("btn"); // the element that carries the action
    // The rows use 0 with the skin's root, 1 with the hotspot template and 2 with a cloner. It has
    // to agree with scopeRoot.
    int kind = 0;                           // scope kind
    QString scopeRoot;                      // empty: the skin's root element
    int type = 0;
    QString target;
    QString value;
    QString value2;
    // -1 means no time was set. The rows then expect 1000ms for position, rotation and size, and
    // 500ms for scale and opacity.
    int time = -1;
    // Index of the timing function: 0 is written as ease, 1 as linear and 2 as ease-in.
    int timing = 0;
    // Milliseconds: 200 is written as "200ms".
    int delay = 0;
    bool unreachable = false; // the writer reports a target it cannot name

    // The setters return the case itself, so a row can chain them after act() in one expression.
    // This one sets holder, kind and root together, because they describe one scope: hsbtn goes
    // with kind 1 and root hs, innerbtn with kind 2 and root inner.
    ActionCase &in(const QString &h, int k, const QString &root)
    {
        holder = h;
        kind = k;
        scopeRoot = root;
        return *this;
    }
    // For type 45 the second value selects what the first one means: "1" makes it the alternative
    // text of an external element or the page of a PDF, and "2" makes it a PDF document.
    ActionCase &second(const QString &v) { value2 = v; return *this; }
    ActionCase &timed(int t, int f, int d) { time = t; timing = f; delay = d; return *this; }
    ActionCase &reportsUnreachable() { unreachable = true; return *this; }
};

// Fills in what nearly all rows need. The rest keeps its defaults, so a plain act() describes an
// action on btn in the root scope with no time set. The value may be left out for types that take
// none, such as 34 and 44.
ActionCase act(int type, const QString &target, const QString &value = QString())
{
    ActionCase c;
    c.type = type;
    c.target = target;
    c.value = value;
    return c;
}

using SkinScriptTesting::addSkinElement;

// Every kind of target the element actions know, and the nesting of the scopes:
// a hotspot template, and cloners in cloners (one through a container, one directly).
SkinSPtr fixtureSkin()
{
    SkinSPtr skin = makeSkin();
    const SkinElementSPtr root = skin->rootElement;
    addSkinElement<SkinElementContainer>(skin, root, "btn");
    auto box = addSkinElement<SkinElementContainer>(skin, root, "box");
    // The fractions are chosen to tell truncation from other rounding. When img is placed by
    // naming box, 12.7 has to become 12, not 13, and -3.9 has to become -3, not -4.
    box->setXValue(12.7f);
    box->setYValue(-3.9f);
    // Scale and angle differ from 1 and 0, so the rows can tell that a toggle goes back to the
    // element's own values, and that the two axes are not mixed up.
    box->scaleX = 0.8f;
    box->scaleY = 0.5f;
    box->angle = 30;
    addSkinElement<SkinElementImage>(skin, root, "img");
    // Makes the width a percentage while the height stays in pixels, so one row sees both units.
    addSkinElement<SkinElementImage>(skin, root, "imgpct")->wUnit = 1;
    addSkinElement<SkinElementText>(skin, root, "txt");
    // For an autosized text the new size is expected on the inner div, me._txtauto__text, instead
    // of on the element itself.
    addSkinElement<SkinElementText>(skin, root, "txtauto")->autosize = true;
    addSkinElement<SkinElementText>(skin, root, "txtpct")->wUnit = 1;
    auto centred = addSkinElement<SkinElementRectangle>(skin, root, "centred");
    // Anchor 4 centres on both axes, so a resize must rewrite left as well as top. The anchor 1
    // used further down centres horizontally, and its row expects no top line.
    centred->anchor = 4;
    centred->setBorderWidth(0);
    auto bordered = addSkinElement<SkinElementRectangle>(skin, root, "bordered");
    bordered->anchor = 4;
    // Counted on both sides: a width of 2 appears as 4px in the expected centring formula.
    bordered->setBorderWidth(2);
    auto offset = addSkinElement<SkinElementRectangle>(skin, root, "offset");
    offset->anchor = 1;
    offset->setBorderWidth(0);
    offset->setXValue(10);
    // Set on both external elements, true here and false on the next, so the two show rows don't
    // depend on the default.
    addSkinElement<SkinElementExternal>(skin, root, "ext")->unloadOnHide = true;
    addSkinElement<SkinElementExternal>(skin, root, "extkeep")->unloadOnHide = false;
    addSkinElement<SkinElementVideo>(skin, root, "vid");
    addSkinElement<SkinElementLottie>(skin, root, "lot");
    addSkinElement<SkinElementLottie>(skin, root, "lotback")->lottieBackwards = true;
    addSkinElement<SkinElementPdf>(skin, root, "pdf");
    addSkinElement<SkinElementTimer>(skin, root, "tmr");
    addSkinElement<SkinElementSeekbar>(skin, root, "seek");
    addSkinElement<SkinElementScrollarea>(skin, root, "scroll");
    addSkinElement<SkinElementCloner>(skin, root, "list")->clonerSource = 1;
    auto hotspot = addSkinElement<SkinElementHotspot>(skin, root, "hs");
    addSkinElement<SkinElementContainer>(skin, hotspot, "hsbtn");
    // Nesting is outer, wrap, mid, inner. The container wrap lies between two cloners but opens no
    // scope, so midbtn reaches outerbtn with one parentScope and innerbtn reaches it with two.
    auto outer = addSkinElement<SkinElementCloner>(skin, root, "outer");
    addSkinElement<SkinElementContainer>(skin, outer, "outerbtn");
    // Lies inside a cloner, so code in the root scope has no name for it. The sound row uses it to
    // show which line is left in that case.
    addSkinElement<SkinElementVideo>(skin, outer, "clvid");
    auto wrap = addSkinElement<SkinElementContainer>(skin, outer, "wrap");
    auto mid = addSkinElement<SkinElementCloner>(skin, wrap, "mid");
    addSkinElement<SkinElementContainer>(skin, mid, "midbtn");
    auto inner = addSkinElement<SkinElementCloner>(skin, mid, "inner");
    addSkinElement<SkinElementContainer>(skin, inner, "innerbtn");
    // Comes after the last element has been added, as the expected lines refer to elements by
    // their script names, such as me._box.
    skin->assignScriptNames();
    return skin;
}

// An empty id stands for the root element, which is also what the default scopeRoot of an
// ActionCase asks for. actionLines checks the result before using it.
SkinElementSPtr byId(const SkinSPtr &skin, const QString &id)
{
    return id.isEmpty() ? skin->rootElement : skin->rootElement->findElement(id, false);
}

// Ties the action to its holder but doesn't add it to the holder's list. actionLines hands it
// straight to the writer, while the tests that generate a whole script append it to actions
// themselves.
SkinElementActionSPtr makeCaseAction(const SkinElementSPtr &holder, const ActionCase &c)
{
    auto action = std::make_shared<SkinElementAction>(holder);
    action->type = c.type;
    action->source = 3;
    action->actionTarget = c.target;
    action->actionValue = c.value;
    action->actionValue2 = c.value2;
    action->actionTransitionTime = c.time;
    action->actionTransitionTimingFunction = c.timing;
    action->actionTransitionDelay = c.delay;
    return action;
}

// Lines for the change and toggle actions, which animate unless the player has transitions
// switched off. Duration and delay are passed with their unit, and the defaults match a case that
// sets neither timing nor delay.
QStringList transition(const QString &ref, const QString &duration, const QString &timing = QStringLiteral("ease"),
                       const QString &delay = QStringLiteral("0ms"))
{
    return {QStringLiteral("if (player.transitionsDisabled) {"), QStringLiteral("\t%1.style.transition='none';").arg(ref),
            QStringLiteral("} else {"),
            QStringLiteral("\t%1.style.transition='all %2 %3 %4';").arg(ref, duration, timing, delay),
            QStringLiteral("}")};
}

// Line for the set actions, which take effect at once. Without it a transition left on the element
// by an earlier change action would still animate the new value.
QString none(const QString &ref)
{
    return ref + QStringLiteral(".style.transition='none';");
}

// The values go into the script as they stand, so a caller that expects a string literal has to
// pass its quotes too, as in "\"abc\"". The tab is for lines inside the if and else of a toggle.
QString offsets(const QString &ref, const QString &x, const QString &y, const QString &tab = QString())
{
    return tab + QStringLiteral("%1.bcParameter.rx=%2;%1.bcParameter.ry=%3;").arg(ref, x, y);
}

// Same form as offsets, for the two scale factors. They are given with a decimal point even where
// the action's own value has a comma.
QString scales(const QString &ref, const QString &x, const QString &y, const QString &tab = QString())
{
    return tab + QStringLiteral("%1.bcParameter.sx=%2;%1.bcParameter.sy=%3;").arg(ref, x, y);
}

// Rebuilds the style from the whole of bcParameter. It therefore has to follow the line that
// changes rx, sx or a, otherwise the element would keep showing the old state.
QString transform(const QString &ref, const QString &tab = QString())
{
    return tab + QStringLiteral("%1.style.transform=parameterToTransform(%1.bcParameter);").arg(ref);
}

// The sign of the step decides at run time which side is limited. With step 10 and limit 200, an
// rx of 195 becomes 205 and is cut back to 200. A step of 0 takes the else branch, so with limit 0
// a negative ry is raised to 0.
QStringList limit(const QString &ref, const QString &step, const QString &axis, const QString &value)
{
    return {QStringLiteral("if (%1>0) {").arg(step),
            QStringLiteral("\tif (%1.bcParameter.%2>%3) %1.bcParameter.%2=%3;").arg(ref, axis, value),
            QStringLiteral("} else {"),
            QStringLiteral("\tif (%1.bcParameter.%2<%3) %1.bcParameter.%2=%3;").arg(ref, axis, value),
            QStringLiteral("}")};
}

// The text "0" also hides the element, so that it takes no clicks while it can't be seen. Another
// alpha brings it back only if bcVisible is set, which keeps an element hidden by a hide action
// hidden when its opacity is raised.
QStringList opacity(const QString &ref, const QString &alpha)
{
    return {QStringLiteral("%1.style.opacity='%2';").arg(ref, alpha),
            alpha == QLatin1String("0") ? QStringLiteral("%1.style.visibility='hidden';").arg(ref)
                                        : QStringLiteral("%1.style.visibility=%1.bcVisible?'inherit':'hidden';").arg(ref)};
}

// Changing display alters the room an element takes, so the cloners and scroll areas above it have
// to lay themselves out again. The walk goes up through the parents and ends at the skin's own
// div, or at null for an element that isn't attached.
QStringList ancestorWalk(const QString &ref)
{
    return {QStringLiteral("var p = %1.parentElement;").arg(ref),
            QStringLiteral("while (p != null && p!==this.divSkin) {"),
            QStringLiteral("\tif (p.bcType && p.bcType == 'cloner') {"),
            QStringLiteral("\t\tif (p.bcAutoPosition) {"),
            QStringLiteral("\t\t\tp.bcAutoPosition(false);"),
            QStringLiteral("\t\t}"),
            QStringLiteral("\t}"),
            QStringLiteral("\tif (p.bcType && p.bcType == 'scrollarea') {"),
            QStringLiteral("\t\tif (p.bcUpdatePosition) {"),
            QStringLiteral("\t\t\tp.bcUpdatePosition();"),
            QStringLiteral("\t\t}"),
            QStringLiteral("\t}"),
            QStringLiteral("\tp = p.parentElement;"),
            QStringLiteral("}")};
}

// me is a variable that may refer to another scope by the time the timer fires. The lines keep it
// in that and put it back before the update, and they resolve the element to el beforehand.
QStringList deferredPosition(const QString &ref, const QString &delay)
{
    return {QStringLiteral("var that = me;"), QStringLiteral("var el = %1;").arg(ref),
            QStringLiteral("setTimeout(function() {me = that; el.bcUpdatePosition();}, %1);").arg(delay)};
}

// In the rows the wait is time plus delay plus 50: 300 + 100 + 50 gives 450. A time that isn't set
// goes into the sum as -1, which gives 49.
QString deferredSize(const QString &ref, const QString &delay)
{
    return QStringLiteral("setTimeout(function() {skin.updateSize(%1);}, %2);").arg(ref, delay);
}

// Ends with an open else. The caller has to add the line for the player's own media and the
// closing brace, or the braces won't balance. The YouTube lines need three tabs because they stand
// inside a function, the Vimeo lines two.
QStringList serviceBlock(const QString &r, const QStringList &youtube, const QStringList &vimeo)
{
    // A YouTube player that isn't ready yet is polled every 100 ms, and the interval is cleared
    // before the call so that it runs once. let keeps both names inside this branch, so several
    // media actions can share one handler.
    return QStringList{QStringLiteral("if (%1.bcApiPlayer) {").arg(r),
                       QStringLiteral("\tif (%1.bcApiPlayerType == 'youtube') {").arg(r),
                       QStringLiteral("\t\tlet youtubeMediaFunction = function() {")}
           + youtube
           + QStringList{QStringLiteral("\t\t};"),
                         QStringLiteral("\t\tif (%1.bcApiPlayerReady) {").arg(r),
                         QStringLiteral("\t\t\tyoutubeMediaFunction();"),
                         QStringLiteral("\t\t} else {"),
                         QStringLiteral("\t\t\tlet youtubeApiInterval = setInterval(function() {"),
                         QStringLiteral("\t\t\t\tif (%1.bcApiPlayerReady) {").arg(r),
                         QStringLiteral("\t\t\t\t\tclearInterval(youtubeApiInterval);"),
                         QStringLiteral("\t\t\t\t\tyoutubeMediaFunction();"),
                         QStringLiteral("\t\t\t\t}"),
                         QStringLiteral("\t\t\t}, 100);"),
                         QStringLiteral("\t\t}"),
                         QStringLiteral("\t} else if (%1.bcApiPlayerType == 'vimeo') {").arg(r)}
           + vimeo + QStringList{QStringLiteral("\t}"), QStringLiteral("} else {")};
}

// Expected form for a target that is a pattern. The lines inside refer to the element as e and are
// moved in by one tab here, so callers pass them without it. The pattern must come already escaped
// for a JavaScript string. With no lines the loop is still there, just empty.
QStringList patternLoop(const QString &pattern, bool regExp, const QStringList &lines)
{
    QStringList loop{QStringLiteral("var list=me.findElements(\"%1\",%2);").arg(pattern, regExp ? QStringLiteral("true") : QStringLiteral("false")),
                     QStringLiteral("while(list.length>0) {"), QStringLiteral("\tvar e=list.pop();")};
    for (const QString &line : lines)
        loop << QLatin1Char('\t') + line;
    loop << QStringLiteral("}");
    return loop;
}

// Joins parts into one list. A single line needs braces of its own to count as a part, which is
// why many rows hold a nested pair.
QStringList lines(std::initializer_list<QStringList> parts)
{
    QStringList all;
    for (const QStringList &part : parts)
        all << part;
    return all;
}

// The generated page of the browser check clicks the button once the skin has been
// laid out, before the stub player reads the boxes.
const char *const kClickAfterLayout =
    "(function() {\n"
    "\tvar build = turnscopeSkin;\n"
    "\tturnscopeSkin = function(player, base) {\n"
    "\t\tvar skin = new build(player, base);\n"
    "\t\tplayer.addListener('sizechanged', function() { skin._btn.onclick(); });\n"
    "\t\treturn skin;\n"
    "\t};\n"
    "})();\n";

} // namespace

// Lets a data column store an ActionCase in a QVariant, which addColumn and QFETCH need. The macro
// specialises a Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(ActionCase)

class TestSkinScriptElementActions : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the other slots, so the tables are filled before a skin is
    // made.
    void initTestCase() { initSkinEnumerationTables(); }
    void actionLines_data();
    void actionLines();
    void pageActionsNumberTheirIntervals();
    void everyActionTypeParses();
    void clickHidesAndMovesInTheBrowser();
};

// The whole list is compared, including tabs and the order of lines, so a row also fails on an
// extra line. An empty list means the action must write nothing.
void TestSkinScriptElementActions::actionLines_data()
{
    QTest::addColumn<ActionCase>("action");
    QTest::addColumn<QStringList>("expected");
    using S = QStringList;
    const QString box = QStringLiteral("me._box");

    // Position.
    QTest::newRow("setposition 10/20 on an element of the scope")
        << act(16, "box", "10/20") << S{none(box), offsets(box, "10", "20"), transform(box)};
    // A part that reads as a number is written bare, another text becomes a quoted literal. The
    // slash is what makes the value a pair; without one, the next rows treat it as an element's
    // id.
    QTest::newRow("setposition 10/abc writes the literal of abc")
        << act(16, "box", "10/abc") << S{none(box), offsets(box, "10", "\"abc\""), transform(box)};
    QTest::newRow("setposition naming an element takes its truncated position")
        << act(16, "img", "box") << S{none("me._img"), offsets("me._img", "12", "-3"), transform("me._img")};
    // "nothing" has no slash and is no element's id, so there is no position to write. The
    // transition line is left out too, not just the offsets.
    QTest::newRow("setposition with one part naming no element writes nothing") << act(16, "box", "nothing") << S{};
    QTest::newRow("changeposition default time animates 1000ms")
        << act(17, "box", "5/-3").timed(-1, 1, 200)
        << lines({transition(box, "1000ms", "linear", "200ms"), {offsets(box, "5", "-3"), transform(box)}});
    // Index 9 yields an empty name. The text around it stays, which leaves two blanks in the line:
    // 'all 250ms  0ms'.
    QTest::newRow("changeposition timing outside the table has no name")
        << act(17, "box", "5/6").timed(250, 9, 0)
        << lines({transition(box, "250ms", ""), {offsets(box, "5", "6"), transform(box)}});
    // The flag is read before the change and flipped after it, so the first click takes the else
    // branch and the next one goes back. Back means 0/0, because rx and ry are offsets from where
    // the element was laid out, not its x and y.
    QTest::newRow("toggleposition declares its flag first")
        << act(18, "box", "10/20")
        << lines({{QStringLiteral("var flag=me._box.bcPositonActive;")}, transition(box, "1000ms"),
                  {"if (flag) {", offsets(box, "0", "0", "\t"), "} else {", offsets(box, "10", "20", "\t"), "}",
                   transform(box, "\t"), "me._box.bcPositonActive=!flag;"}});
    // A negative step keeps its sign after +=, giving ry+=-3, which is valid JavaScript.
    QTest::newRow("setrelativeposition adds without limits")
        << act(19, "box", "5/-3")
        << S{none(box), "me._box.bcParameter.rx+=5;me._box.bcParameter.ry+=-3;", transform(box)};
    // The four parts are step x, step y, limit x and limit y. An axis gets its limit lines even
    // when its step is 0.
    QTest::newRow("changerelativeposition 10/0/200/0 limits both axes")
        << act(20, "box", "10/0/200/0").timed(300, 2, 0)
        << lines({transition(box, "300ms", "ease-in"), {"me._box.bcParameter.rx+=10;me._box.bcParameter.ry+=0;"},
                  limit(box, "10", "rx", "200"), limit(box, "0", "ry", "0"), {transform(box)}});
    // An empty third part doesn't drop the limit for x. It is the number of parts that turns
    // limits on, as the row with just 10/0 shows.
    QTest::newRow("changerelativeposition 10/0//5 limits x by the empty literal")
        << act(20, "box", "10/0//5")
        << lines({transition(box, "1000ms"), {"me._box.bcParameter.rx+=10;me._box.bcParameter.ry+=0;"},
                  limit(box, "10", "rx", "\"\""), limit(box, "0", "ry", "5"), {transform(box)}});
    // Text after := goes into the script without quotes, so 1234 is a number there while abc
    // becomes a string.
    QTest::newRow("changerelativeposition limits abc and an expression whole")
        << act(20, "box", "10/0/abc/:=1234")
        << lines({transition(box, "1000ms"), {"me._box.bcParameter.rx+=10;me._box.bcParameter.ry+=0;"},
                  limit(box, "10", "rx", "\"abc\""), limit(box, "0", "ry", "1234"), {transform(box)}});
    QTest::newRow("changerelativeposition 10/0 has no limits")
        << act(20, "box", "10/0")
        << lines({transition(box, "1000ms"), {"me._box.bcParameter.rx+=10;me._box.bcParameter.ry+=0;", transform(box)}});

    // Rotation and scale.
    QTest::newRow("setrotation 45 writes the literal")
        << act(22, "box", "45") << S{none(box), "me._box.bcParameter.a=\"45\";", transform(box)};
    // The expression is copied as code, so the angle is worked out when the action runs and not
    // when the script is written.
    QTest::newRow("changerotation with an expression")
        << act(23, "box", ":=player.getPan()")
        << lines({transition(box, "1000ms"), {"me._box.bcParameter.a=player.getPan();", transform(box)}});
    // The way back uses the fixture's angle as a plain number, 30, while the action's own value
    // stays a quoted literal.
    QTest::newRow("togglerotation returns to the element's angle")
        << act(24, "box", "90")
        << lines({{"var flag=me._box.bcAngleActive;"}, transition(box, "1000ms"),
                  {"if (flag) {", "\tme._box.bcParameter.a=30;", "} else {", "\tme._box.bcParameter.a=\"90\";", "}",
                   transform(box, "\t"), "me._box.bcAngleActive=!flag;"}});
    // A single number counts for both axes. The size update comes last because the transform has
    // to be in place by then.
    QTest::newRow("setscale 2 scales both axes")
        << act(28, "box", "2") << S{none(box), scales(box, "2", "2"), transform(box), "skin.updateSize(me._box);"};
    // A scroll area has to arrange its own content before the skin updates its size, so its extra
    // line stands between the transform and updateSize.
    QTest::newRow("setscale 2/3 on a scroll area updates its position")
        << act(28, "scroll", "2/3")
        << S{none("me._scroll"), scales("me._scroll", "2", "3"), transform("me._scroll"),
             "if (me._scroll.bcUpdatePosition) me._scroll.bcUpdatePosition();", "skin.updateSize(me._scroll);"};
    QTest::newRow("setscale naming an element takes its scale")
        << act(28, "img", "box")
        << S{none("me._img"), scales("me._img", "0.8", "0.5"), transform("me._img"), "skin.updateSize(me._img);"};
    // The decimal comma is accepted in the value and written as a point: 1,5 becomes 1.5. The
    // transition takes the default of 500ms, but the wait for the size update doesn't.
    QTest::newRow("changescale 1,5 default time animates 500ms")
        << act(29, "box", "1,5")
        << lines({transition(box, "500ms"), {scales(box, "1.5", "1.5"), transform(box), deferredSize(box, "49")}});
    // The position is updated at 350 ms and the size at 450 ms, so the size update finds the
    // scroll area already arranged.
    QTest::newRow("changescale on a scroll area defers position and size")
        << act(29, "scroll", "2").timed(300, 0, 100)
        << lines({transition("me._scroll", "300ms", "ease", "100ms"),
                  {scales("me._scroll", "2", "2"), transform("me._scroll")}, deferredPosition("me._scroll", "350"),
                  {deferredSize("me._scroll", "450")}});
    // Here the flag is flipped before the transform line, whereas the position and rotation
    // toggles flip it last. The lists are compared in order, so the difference matters.
    QTest::newRow("togglescale returns to the element's scale")
        << act(30, "box", "2")
        << lines({{"var flag=me._box.bcScaleActive;"}, transition(box, "500ms"),
                  {"if (flag) {", scales(box, "0.8", "0.5", "\t"), "} else {", scales(box, "2", "2", "\t"), "}",
                   "me._box.bcScaleActive=!flag;", transform(box, "\t"), deferredSize(box, "49")}});

    // Opacity, visibility, stacking, click.
    QTest::newRow("setalpha 0.5") << act(31, "box", "0.5") << lines({{none(box)}, opacity(box, "0.5")});
    // An expression can't be read as a number when the script is written, so the alpha is 0, and
    // with it comes the line that hides the element.
    QTest::newRow("setalpha with an expression is 0") << act(31, "box", ":=x") << lines({{none(box)}, opacity(box, "0")});
    QTest::newRow("changealpha 0,25 animates 500ms")
        << act(32, "box", "0,25") << lines({transition(box, "500ms"), opacity(box, "0.25")});
    // The fixture doesn't touch the alpha of box, so the way back leads to the default of 1.
    QTest::newRow("togglealpha returns to the element's alpha")
        << act(33, "box", "0.2")
        << lines({{"var flag=me._box.bcOpacitiyActive;"}, transition(box, "500ms"), {"if (flag) {"},
                  {"\tme._box.style.opacity='1';", "\tme._box.style.visibility=me._box.bcVisible?'inherit':'hidden';"},
                  {"} else {"},
                  {"\tme._box.style.opacity='0.2';", "\tme._box.style.visibility=me._box.bcVisible?'inherit':'hidden';"},
                  {"}", "me._box.bcOpacitiyActive=!flag;"}});
    QTest::newRow("hide an image")
        << act(34, "img") << S{none("me._img"), "me._img.style.visibility='hidden';", "me._img.bcVisible=false;"};
    // The media is emptied before the element is hidden, so the video doesn't go on playing
    // unseen. The image row above has no such line.
    QTest::newRow("hide a video unloads it first")
        << act(34, "vid")
        << S{"me._vid.bcInitMedia('');", none("me._vid"), "me._vid.style.visibility='hidden';", "me._vid.bcVisible=false;"};
    QTest::newRow("show an external element that unloads on hide loads it twice")
        << act(35, "ext")
        << S{"me._ext.bcSubElement.src=me._ext.bcText;", none("me._ext"),
             "me._ext.style.visibility=(Number(me._ext.style.opacity)>0||!me._ext.style.opacity)?'inherit':'hidden';",
             "me._ext.bcVisible=true;", "me._ext.bcSubElement.src=me._ext.bcText;"};
    // The inline opacity is an empty string until something sets it, and !'' counts as visible.
    // Once an action has set it to '0', both halves are false, because '0' is not empty, and the
    // element stays hidden although bcVisible becomes true.
    QTest::newRow("show an external element that stays loaded")
        << act(35, "extkeep")
        << S{none("me._extkeep"),
             "me._extkeep.style.visibility=(Number(me._extkeep.style.opacity)>0||!me._extkeep.style.opacity)?'inherit':'hidden';",
             "me._extkeep.bcVisible=true;"};
    // Unlike the other toggles, this one flips first and reads the flag afterwards. A visible
    // element gives false, so the style becomes hidden in the same click.
    QTest::newRow("togglevisible flips the flag before the style")
        << act(43, "img")
        << S{"me._img.bcVisible = !me._img.bcVisible;", "var flag=me._img.bcVisible;", none("me._img"),
             "me._img.style.visibility=((flag)&&(Number(me._img.style.opacity)>0||!me._img.style.opacity))?'inherit':'hidden';"};
    // call() makes the element the this of its own click handler, as it would be for a real click.
    QTest::newRow("triggerclick") << act(44, "box") << S{"me._box.onclick.call(me._box);"};
    QTest::newRow("setzindex 5 writes the literal") << act(87, "box", "5") << S{"me._box.style.zIndex = \"5\";"};
    QTest::newRow("add") << act(81, "box") << lines({{"me._box.style['display']='inline';"}, ancestorWalk(box)});
    QTest::newRow("remove") << act(82, "box") << lines({{"me._box.style['display']='none';"}, ancestorWalk(box)});

    // Size and scroll.
    QTest::newRow("scrollintoview")
        << act(21, "img")
        << S{"var scrollOffX = me._img.offsetLeft;", "var scrollOffY = me._img.offsetTop;",
             "var domRect = me._img.getBoundingClientRect();", "var parentEl = me._img.parentElement;",
             "while (parentEl) {", "\tif (parentEl.bcScrollIntoView) {",
             "\t\tparentEl.bcScrollIntoView(scrollOffX, scrollOffY, domRect.width, domRect.height);", "\t\tbreak;", "\t}",
             "\tscrollOffX += parentEl.offsetLeft;", "\tscrollOffY += parentEl.offsetTop;",
             "\tparentEl = parentEl.parentElement;", "}"};
    QTest::newRow("scrollby 0/-40")
        << act(77, "scroll", "0/-40")
        << S{"if (me._scroll.bcScrollByX && me._scroll.bcScrollByY) {", "\tme._scroll.bcScrollByXSmooth(0);",
             "\tme._scroll.bcScrollByYSmooth(-40);", "}"};
    // As with a position, a lone part is looked up as an element's id, and 40 is not one.
    QTest::newRow("scrollby with one part naming no element writes nothing") << act(77, "scroll", "40") << S{};
    QTest::newRow("setsize 200/100 on a pixel image")
        << act(83, "img", "200/100")
        << S{none("me._img"), "me._img.style.width = '200px';", "me._img.style.height = '100px';",
             "me._img.bcUpdatePosition();", "skin.updateSize(me._img);"};
    QTest::newRow("setsize 50%/100 splices the literal into a percent width")
        << act(83, "imgpct", "50%/100")
        << S{none("me._imgpct"), "me._imgpct.style.width = '' + \"50%\" + '%';", "me._imgpct.style.height = '100px';",
             "me._imgpct.bcUpdatePosition();", "skin.updateSize(me._imgpct);"};
    // With a time set, both layout updates wait for the animation, since measuring earlier would
    // catch a size in between. Position comes first at 350 ms, then size at 450 ms.
    QTest::newRow("changesize 300 after 100 defers the layout")
        << act(84, "img", "200/100").timed(300, 0, 100)
        << lines({transition("me._img", "300ms", "ease", "100ms"),
                  {"me._img.style.width = '200px';", "me._img.style.height = '100px';"},
                  deferredPosition("me._img", "350"), {deferredSize("me._img", "450")}});
    // Without a set time the updates follow at once, not through timers. The transition goes on
    // the inner div while the new size is written to the outer one.
    QTest::newRow("changesize default time animates a pixel text's inner div")
        << act(84, "txt", "20/30")
        << lines({transition("me._txt__text", "1000ms"),
                  {"me._txt.style.width = '20px';", "me._txt.style.height = '30px';", "me._txt.bcUpdatePosition();",
                   "skin.updateSize(me._txt);"}});
    // A width in percent moves the transition to the text's own div; the rest of the lines keep
    // the form of the pixel case.
    QTest::newRow("changesize animates a percent text's own div")
        << act(84, "txtpct", "20/30")
        << lines({transition("me._txtpct", "1000ms"),
                  {"me._txtpct.style.width = '20%';", "me._txtpct.style.height = '30px';",
                   "me._txtpct.bcUpdatePosition();", "skin.updateSize(me._txtpct);"}});
    QTest::newRow("setsize on an autosized text sizes its inner div")
        << act(83, "txtauto", "20/30")
        << S{none("me._txtauto"), "me._txtauto__text.style.width = '20px';", "me._txtauto__text.style.height = '30px';",
             "me._txtauto.bcUpdatePosition();", "skin.updateSize(me._txtauto);"};
    // The left edge depends on the width, so both have to be written together. In a parent 200px
    // wide, a width of 20px puts left at 100 - 10 = 90px.
    QTest::newRow("setsize keeps a centred element centred")
        << act(83, "centred", "20/30")
        << S{none("me._centred"), "me._centred.style.width = '20px';",
             "me._centred.style.left = 'calc(50% - (20px / 2))';", "me._centred.style.height = '30px';",
             "me._centred.style.top = 'calc(50% - (30px / 2))';", "me._centred.bcUpdatePosition();",
             "skin.updateSize(me._centred);"};
    // The border lies outside the width, so half of its total is taken off as well: in a 200px
    // parent, 100 - 10 - 2 = 88px.
    QTest::newRow("setsize centring counts the border")
        << act(83, "bordered", "20/30")
        << S{none("me._bordered"), "me._bordered.style.width = '20px';",
             "me._bordered.style.left = 'calc(50% - (20px / 2) - (4px / 2))';", "me._bordered.style.height = '30px';",
             "me._bordered.style.top = 'calc(50% - (30px / 2) - (4px / 2))';", "me._bordered.bcUpdatePosition();",
             "skin.updateSize(me._bordered);"};
    // Once there is an offset, the border term is written even when it is 0px. In a 200px parent
    // this gives 100 - 10 - 0 + 10 = 100px.
    QTest::newRow("setsize centring keeps the offset")
        << act(83, "offset", "20/30")
        << S{none("me._offset"), "me._offset.style.width = '20px';",
             "me._offset.style.left = 'calc(50% - (20px / 2) - (0px / 2) + 10px)';",
             "me._offset.style.height = '30px';", "me._offset.bcUpdatePosition();", "skin.updateSize(me._offset);"};
    QTest::newRow("setsize on a hotspot template writes nothing") << act(83, "hs", "20/30") << S{};

    // Content.
    QTest::newRow("settext file name on an external element gets the base path")
        << act(45, "ext", "images/a.png") << S{"me._ext.bcSetImage(basePath + \"images\\/a.png\");"};
    // basePath goes in front of a plain relative name only. A scheme, a leading slash, a leading
    // ./ or an expression already says where to look. The slashes inside the literals are escaped
    // in all of these rows.
    QTest::newRow("settext address with a scheme")
        << act(45, "ext", "https://example.org/a.png") << S{"me._ext.bcSetImage(\"https:\\/\\/example.org\\/a.png\");"};
    QTest::newRow("settext absolute path") << act(45, "ext", "/a.png") << S{"me._ext.bcSetImage(\"\\/a.png\");"};
    QTest::newRow("settext explicitly relative path")
        << act(45, "ext", "./a.png") << S{"me._ext.bcSetImage(\".\\/a.png\");"};
    QTest::newRow("settext expression") << act(45, "ext", ":=url") << S{"me._ext.bcSetImage(url);"};
    // Mode 1 stores the text as bcAltText and leaves the picture alone. The quotes inside it are
    // escaped for the JavaScript literal.
    QTest::newRow("settext alternative text mode")
        << act(45, "ext", "Alt \"quoted\"").second("1")
        << S{"me._ext.bcAltText = \"Alt \\\"quoted\\\"\";", "me._ext.bcUpdateText();"};
    // Splitting an empty string gives one empty entry in JavaScript, not none, so an empty list
    // needs its own bcUpdate([]). The next row has the same test at run time.
    QTest::newRow("settext empty cloner list")
        << act(45, "list", "") << S{"me._list.bcText=\"\";", "me._list.bcUpdate([]);", "skin.updateSize(skin.divSkin);"};
    QTest::newRow("settext cloner list")
        << act(45, "list", "a,b")
        << S{"me._list.bcText=\"a,b\";", "if (me._list.bcText=='') {", "\tme._list.bcUpdate([]);", "} else {",
             "\tme._list.bcUpdate(me._list.bcText.split(','));", "}", "skin.updateSize(skin.divSkin);"};
    // The value is in seconds and the player counts in milliseconds, so 5 becomes 5000. Resetting
    // the timestamp makes the new period start now and not at the last tick.
    QTest::newRow("settext timer period")
        << act(45, "tmr", "5") << S{"me._tmr.bcTimeout=Number(\"5\") * 1000.0;", "me._tmr.bcTimestamp=skin.bcCurrentTime;"};
    QTest::newRow("settext video source") << act(45, "vid", "movie.mp4") << S{"me._vid.bcInitMedia(\"movie.mp4\");"};
    // The media id has to be set before the bar connects to it, and the playback state is read
    // after that.
    QTest::newRow("settext seek bar media")
        << act(45, "seek", "vid")
        << S{"me._seek.bcMediaId = \"vid\";", "me._seek.bcConnectToMediaEl();", "me._seek.updatePlayback();"};
    QTest::newRow("settext pdf document mode 2")
        << act(45, "pdf", "doc.pdf").second("2") << S{"me._pdf.bcInitPdf(\"doc.pdf\");"};
    // The action replaces the update function instead of setting the text once, so a later update
    // looks the text up again through player._(). The div is rewritten when the result differs
    // from what it shows.
    QTest::newRow("settext text element")
        << act(45, "txt", "Hello")
        << S{"\tme._txt.bcUpdateText=function() {", "\t\tvar params = [];", "\t\tvar hs = player._(\"Hello\", params);",
             "\t\tif (hs!=this.bcText) {", "\t\t\tthis.bcText=hs;", "\t\t\tthis.bcTextDiv.innerHTML=hs;",
             "\t\t\tif (this.bcUpdatePosition) this.bcUpdatePosition();", "\t\t}", "\t}", "me._txt.bcUpdateText();",
             "me._txt.bcTextDiv.scrollTop = 0;"};
    // A literal "</script" would end the script element of a page that holds this code. The
    // backslash prevents that and leaves the string's value unchanged.
    QTest::newRow("settext script ending quote stays in the literal")
        << act(45, "txt", "</script><b>")
        << S{"\tme._txt.bcUpdateText=function() {", "\t\tvar params = [];",
             "\t\tvar hs = player._(\"<\\/script><b>\", params);", "\t\tif (hs!=this.bcText) {", "\t\t\tthis.bcText=hs;",
             "\t\t\tthis.bcTextDiv.innerHTML=hs;", "\t\t\tif (this.bcUpdatePosition) this.bcUpdatePosition();", "\t\t}",
             "\t}", "me._txt.bcUpdateText();", "me._txt.bcTextDiv.scrollTop = 0;"};
    QTest::newRow("settext on an image writes nothing") << act(45, "img", "x") << S{};

    // Media and sound.
    const QString v = QStringLiteral("me._vid");
    // The line keeps its tab although no block surrounds it, as it is the same line that stands in
    // the else of a video.
    QTest::newRow("playsound of a sound without element") << act(46, "sound1", "1") << S{"\tplayer.playSound(\"sound1\",\"1\");"};
    QTest::newRow("playsound on a video")
        << act(46, "vid", "1")
        << lines({serviceBlock(v, {"\t\t\tme._vid.bcApiPlayer.playVideo();"}, {"\t\tme._vid.bcApiPlayer.play();"}),
                  {"\tplayer.playSound(\"vid\",\"1\");", "}"}});
    // The element can't be named from the root scope, so the branches for the video services drop
    // out. The player finds its media by id and still gets its call.
    QTest::newRow("playsound on a video in a cloner is the player line only")
        << act(46, "clvid", "1").reportsUnreachable() << S{"\tplayer.playSound(\"clvid\",\"1\");"};
    // The loop count is the number of repeats after the first pass, so playing 3 times means a
    // loop of 2.
    QTest::newRow("playsound on a Lottie 3 loops twice")
        << act(46, "lot", "3") << S{"me._lot.bcLottie.loop = 2;", "me._lot.bcLottie.play();"};
    QTest::newRow("playsound on a Lottie 0 loops forever")
        << act(46, "lot", "0") << S{"me._lot.bcLottie.loop = true;", "me._lot.bcLottie.play();"};
    // A missing value is treated like 0, not like a single pass.
    QTest::newRow("playsound on a Lottie without value loops forever")
        << act(46, "lot", "") << S{"me._lot.bcLottie.loop = true;", "me._lot.bcLottie.play();"};
    // Neither service call used here both stops and rewinds, so the lines pause first and then
    // jump to 0.
    QTest::newRow("stopsound on a video")
        << act(47, "vid")
        << lines({serviceBlock(v, {"\t\t\tme._vid.bcApiPlayer.pauseVideo();", "\t\t\tme._vid.bcApiPlayer.seekTo(0);"},
                               {"\t\tme._vid.bcApiPlayer.pause();", "\t\tme._vid.bcApiPlayer.setCurrentTime(0);"}),
                  {"\tplayer.stopSound(\"vid\");", "}"}});
    QTest::newRow("stopsound on a Lottie") << act(47, "lot") << S{"me._lot.bcLottie.stop();"};
    // An animation that runs backwards starts at its last frame, so stopping it means going there.
    // The true arguments make both calls work in frames, not in seconds.
    QTest::newRow("stopsound on a backwards Lottie jumps to its end")
        << act(47, "lotback") << S{"me._lotback.bcLottie.goToAndStop(me._lotback.bcLottie.getDuration(true), true);"};
    QTest::newRow("pausesound on another element") << act(48, "img") << S{"\tplayer.pauseSound(\"img\");"};
    QTest::newRow("pausesound on a Lottie") << act(48, "lot") << S{"me._lot.bcLottie.pause();"};
    // A YouTube player answers at once, and state 1 means it is playing. Vimeo returns a promise,
    // so the choice has to be made inside its callback.
    QTest::newRow("playpausesound on a video")
        << act(49, "vid", "1")
        << lines({serviceBlock(v,
                               {"\t\t\tif (me._vid.bcApiPlayer.getPlayerState() == 1) {",
                                "\t\t\t\tme._vid.bcApiPlayer.pauseVideo();", "\t\t\t} else {",
                                "\t\t\t\tme._vid.bcApiPlayer.playVideo();", "\t\t\t}"},
                               {"\t\tvar promise = me._vid.bcApiPlayer.getPaused();", "\t\tpromise.then(function(result) {",
                                "\t\t\tif (result == true) {", "\t\t\t\tme._vid.bcApiPlayer.play();", "\t\t\t} else {",
                                "\t\t\t\tme._vid.bcApiPlayer.pause();", "\t\t\t}", "\t\t});"}),
                  {"\tplayer.playPauseSound(\"vid\",\"1\");", "}"}});
    QTest::newRow("playpausesound on a Lottie") << act(49, "lot") << S{"me._lot.bcLottie.togglePause();"};
    // Differs from the row before in the rewind, which belongs to the stopping branch only;
    // starting goes on from the current position.
    QTest::newRow("playstopsound on a video")
        << act(63, "vid", "1")
        << lines({serviceBlock(v,
                               {"\t\t\tif (me._vid.bcApiPlayer.getPlayerState() == 1) {",
                                "\t\t\t\tme._vid.bcApiPlayer.pauseVideo();", "\t\t\t\tme._vid.bcApiPlayer.seekTo(0);",
                                "\t\t\t} else {", "\t\t\t\tme._vid.bcApiPlayer.playVideo();", "\t\t\t}"},
                               {"\t\tvar promise = me._vid.bcApiPlayer.getPaused();", "\t\tpromise.then(function(result) {",
                                "\t\t\tif (result == true) {", "\t\t\t\tme._vid.bcApiPlayer.play();", "\t\t\t} else {",
                                "\t\t\t\tme._vid.bcApiPlayer.pause();", "\t\t\t\tme._vid.bcApiPlayer.setCurrentTime(0);",
                                "\t\t\t}", "\t\t});"}),
                  {"\tplayer.playStopSound(\"vid\",\"1\");", "}"}});
    QTest::newRow("playstopsound on a backwards Lottie")
        << act(63, "lotback")
        << S{"if (me._lotback.bcLottie.isPaused) {", "\tme._lotback.bcLottie.play();", "} else {",
             "\tme._lotback.bcLottie.goToAndStop(me._lotback.bcLottie.getDuration(true), true);", "}"};
    QTest::newRow("activatesound") << act(50, "sound1", "1") << S{"player.activateSound(\"sound1\",\"1\");"};
    // No service block is expected here, although the target is a video element.
    QTest::newRow("activatesound on an element is the same call")
        << act(50, "vid", "1") << S{"player.activateSound(\"vid\",\"1\");"};
    // The time is passed as a bare number, while id and value are quoted.
    QTest::newRow("mediavisibility passes the transition time")
        << act(52, "vid", "0").timed(300, 0, 0) << S{"player.setMediaVisibility(\"vid\",\"0\",300);"};
    // The sign is written as the operator, so -5 becomes "- 5" behind the current time. Vimeo
    // delivers that time through a promise, and the sum is done in its callback.
    QTest::newRow("seeksound -5 on a video")
        << act(51, "vid", "-5")
        << lines({serviceBlock(v, {"\t\t\tme._vid.bcApiPlayer.seekTo(me._vid.bcApiPlayer.getCurrentTime() - 5, true);"},
                               {"\t\tvar promise = me._vid.bcApiPlayer.getCurrentTime();",
                                "\t\tpromise.then(function(result) {",
                                "\t\t\tme._vid.bcApiPlayer.setCurrentTime(result - 5);", "\t\t});"}),
                  {"\tplayer.soundSetTime(\"vid\", player.soundGetTime(\"vid\") - 5);", "}"}});
    // Zero takes the subtracting form, so the plus sign is kept for values above 0.
    QTest::newRow("seeksound 0 on a sound subtracts 0")
        << act(51, "sound1", "0") << S{"\tplayer.soundSetTime(\"sound1\", player.soundGetTime(\"sound1\") - 0);"};
    // The seconds are turned into frames: at 30 frames per second, 2.5 means 75 frames. The result
    // is held between 0 and the last frame. The braces give seekPosition its own block, so two
    // seeks in one handler don't declare it twice.
    QTest::newRow("seeksound 2.5 on a Lottie in a block of its own")
        << act(51, "lot", "2.5")
        << S{"{", "\tlet seekPosition = me._lot.bcLottie.currentFrame + (me._lot.bcLottie.frameRate * 2.5);",
             "\tseekPosition = Math.max(seekPosition, 0);",
             "\tseekPosition = Math.min(seekPosition, me._lot.bcLottie.totalFrames - 1);",
             "\tif (me._lot.bcLottie.isPaused) {", "\t\tme._lot.bcLottie.goToAndStop(seekPosition, true);", "\t} else {",
             "\t\tme._lot.bcLottie.goToAndPlay(seekPosition, true);", "\t}", "}"};
    // A Lottie takes direction and speed separately, so -2 is split into -1 and 2. The video row
    // below passes -2 on unsplit.
    QTest::newRow("mediaspeed -2 on a Lottie")
        << act(53, "lot", "-2") << S{"me._lot.bcLottie.setDirection(-1);", "me._lot.bcLottie.setSpeed(2);"};
    QTest::newRow("mediaspeed -2 on a video")
        << act(53, "vid", "-2")
        << lines({serviceBlock(v, {"\t\t\tme._vid.bcApiPlayer.setPlaybackRate(-2);"},
                               {"\t\tme._vid.bcApiPlayer.setPlaybackRate(-2);"}),
                  {"\tplayer.soundSetPlaybackRate(\"vid\", -2);", "}"}});

    // Targets and scopes.
    QTest::newRow("own element by $self") << act(44, "$self").in("box", 0, "") << S{"me._box.onclick.call(me._box);"};
    // A target with % is searched by name and gives false in the findElements call, one with # is
    // a regular expression and gives true. The lines inside then use e in place of a fixed
    // element.
    QTest::newRow("pattern by name loops over e")
        << act(16, "%box", "1/2") << patternLoop("box", false, {none("e"), offsets("e", "1", "2"), transform("e")});
    QTest::newRow("pattern by expression indents the declarations")
        << act(18, "#b.x", "1/2")
        << patternLoop("b.x", true,
                       lines({{"var flag=e.bcPositonActive;"}, transition("e", "1000ms"),
                              {"if (flag) {", offsets("e", "0", "0", "\t"), "} else {", offsets("e", "1", "2", "\t"), "}",
                               transform("e", "\t"), "e.bcPositonActive=!flag;"}}));
    QTest::newRow("pattern opacity uses e")
        << act(31, "%box", "0.5") << patternLoop("box", false, lines({{none("e")}, opacity("e", "0.5")}));
    QTest::newRow("pattern media refresh names the element found")
        << act(34, "%vid")
        << patternLoop("vid", false, {"me._vid.bcInitMedia('');", none("e"), "e.style.visibility='hidden';", "e.bcVisible=false;"});
    // The quote would end the string in the findElements call, so it gets a backslash. The bar of
    // the regular expression stays as it is.
    QTest::newRow("pattern text is escaped for the literal")
        << act(44, "#b\"x|box") << patternLoop("b\\\"x|box", true, {"e.onclick.call(e);"});
    // The pattern is already tried on the skin's elements while writing. Without a match not even
    // an empty loop is written.
    QTest::newRow("pattern matching nothing writes nothing") << act(34, "%nothing") << S{};
    // A sound needs no element, so the target text, with its percent sign, is passed to the player
    // as a name.
    QTest::newRow("pattern matching nothing plays the whole target text")
        << act(46, "%nothing", "1") << S{"\tplayer.playSound(\"%nothing\",\"1\");"};
    // The target is resolved before the type is looked at, so a matching pattern gives a loop with
    // nothing in it.
    QTest::newRow("unknown type with a pattern writes an empty loop") << act(99, "%box") << patternLoop("box", false, {});
    // Elements inside a cloner belong to its clones, so the root scope has no single one to name.
    // The writer reports this and leaves the action out.
    QTest::newRow("target in a cloner below the scope root writes nothing")
        << act(34, "outerbtn").reportsUnreachable() << S{};
    QTest::newRow("hotspot template names its own elements")
        << act(44, "hsbtn").in("hsbtn", 1, "hs") << S{"me._hsbtn.onclick.call(me._hsbtn);"};
    // Inside a template me is the hotspot's own scope, so the elements of the skin are reached
    // through skin instead.
    QTest::newRow("hotspot template names the skin's elements")
        << act(44, "box").in("hsbtn", 1, "hs") << S{"skin._box.onclick.call(skin._box);"};
    QTest::newRow("cloner instance names its own elements")
        << act(44, "innerbtn").in("innerbtn", 2, "inner") << S{"me._innerbtn.onclick.call(me._innerbtn);"};
    QTest::newRow("cloner instance names the skin's elements")
        << act(44, "box").in("innerbtn", 2, "inner") << S{"skin._box.onclick.call(skin._box);"};
    // The container between the two cloners adds no step to the path.
    QTest::newRow("cloner in a container of a cloner reaches its parent scope")
        << act(44, "outerbtn").in("midbtn", 2, "mid") << S{"me.parentScope._outerbtn.onclick.call(me.parentScope._outerbtn);"};
    QTest::newRow("cloner directly in a cloner reaches its parent scope")
        << act(44, "midbtn").in("innerbtn", 2, "inner") << S{"me.parentScope._midbtn.onclick.call(me.parentScope._midbtn);"};
    // One parentScope stands for each cloner passed on the way out: from inner to mid, then from
    // mid to outer.
    QTest::newRow("cloner reaches two scopes up")
        << act(44, "outerbtn").in("innerbtn", 2, "inner")
        << S{"me.parentScope.parentScope._outerbtn.onclick.call(me.parentScope.parentScope._outerbtn);"};
}

void TestSkinScriptElementActions::actionLines()
{
    QFETCH(ActionCase, action);
    QFETCH(QStringList, expected);
    // A fresh skin for every row keeps one row's action from affecting the next. The scope holds a
    // pointer to the writer, so the writer is declared first and outlives it.
    const SkinSPtr skin = fixtureSkin();
    JavaScriptSkin writer(skin, QStringLiteral("images"), false);
    JavaScriptSkinBase scope(&writer);
    scope.kind = action.kind;
    const SkinElementSPtr root = byId(skin, action.scopeRoot);
    const SkinElementSPtr holder = byId(skin, action.holder);
    QVERIFY(root && holder);
    scope.element = root;
    // Has to be set before the writer runs. Qt Test fails the row if the message doesn't come, so
    // this also checks that it is reported. The text must match exactly.
    if (action.unreachable)
        QTest::ignoreMessage(QtDebugMsg, "Target is in a cloner/hotspot so it cannot be directly accessible!!!!");
    const QStringList written = scope.writeElementAction(makeCaseAction(holder, action), root, holder);
    // QCOMPARE names only the first index where two lists differ. Printing both in full, without
    // quoting, shows them as readable code.
    if (written != expected) {
        qDebug().noquote() << "written:\n" + written.join(QLatin1Char('\n'));
        qDebug().noquote() << "expected:\n" + expected.join(QLatin1Char('\n'));
    }
    QCOMPARE(written, expected);
}

void TestSkinScriptElementActions::pageActionsNumberTheirIntervals()
{
    const SkinSPtr skin = fixtureSkin();
    JavaScriptSkin writer(skin, QStringLiteral("images"), false);
    JavaScriptSkinBase scope(&writer);
    const SkinElementSPtr holder = byId(skin, QStringLiteral("btn"));
    // Kept out of the data rows because the line holds a running number that depends on what was
    // written before.
    ActionCase page = act(45, QStringLiteral("pdf"), QStringLiteral("3")).second(QStringLiteral("1"));
    const QStringList first = scope.writeElementAction(makeCaseAction(holder, page), skin->rootElement, holder);
    // A wrong size ends the test here, so first() below is never called on an empty list.
    QCOMPARE(first.size(), 6);
    // The number is taken from the line and not assumed, since tests that ran earlier may have
    // moved the counter.
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^let pdfInterval_(\\d+) = setInterval\\(\\(\\) => \\{$")).match(first.first());
    QVERIFY(match.hasMatch());
    const QString n = match.captured(1);
    const QString viewer = QStringLiteral("me._pdf__pdf.contentWindow.PDFViewerApplication");
    // The PDF viewer loads in a frame of its own, so the lines ask every 50 ms whether it is
    // ready. Then they set the page and clear their interval, by the same number that declared it.
    QCOMPARE(first, QStringList({QStringLiteral("let pdfInterval_%1 = setInterval(() => {").arg(n),
                                 QStringLiteral("\tif (%1 && %1.initialized && %1.downloadComplete && "
                                                "%1.pdfViewer._pageViewsReady) {")
                                     .arg(viewer),
                                 QStringLiteral("\t\tme._pdf.bcSetCurrentPage(Number(\"3\"));"),
                                 QStringLiteral("\t\tclearInterval(pdfInterval_%1);").arg(n), QStringLiteral("\t}"),
                                 QStringLiteral("}, 50);")}));

    // Another writer of another skin goes on counting.
    const SkinSPtr other = fixtureSkin();
    JavaScriptSkin otherWriter(other, QStringLiteral("images"), false);
    JavaScriptSkinBase otherScope(&otherWriter);
    const SkinElementSPtr otherHolder = byId(other, QStringLiteral("btn"));
    const QStringList second = otherScope.writeElementAction(makeCaseAction(otherHolder, page), other->rootElement, otherHolder);
    // The counter belongs to neither the writer nor the skin, so the next number follows even for
    // another pair. value(0) gives an empty string if nothing was written, which fails the
    // comparison without an assertion.
    QCOMPARE(second.value(0), QStringLiteral("let pdfInterval_%1 = setInterval(() => {").arg(n.toInt() + 1));
}

void TestSkinScriptElementActions::everyActionTypeParses()
{
    SCRIPTCHECK_REQUIRE_NODE();
    const SkinSPtr skin = fixtureSkin();
    // Plain character pointers keep the table short. They are turned into strings when the actions
    // are made.
    struct Use
    {
        int type;
        const char *target;
        const char *value;
        const char *value2;
    };
    // Every element action type on a fitting target, some twice so that their
    // declarations meet in one handler; the pattern and cloner cases ride along.
    const Use uses[] = {
        {16, "box", "10/20", ""}, {17, "box", "10/20", ""}, {18, "box", "10/20", ""}, {18, "img", "1/2", ""},
        {19, "box", "5/5", ""}, {20, "box", "10/0/200/0", ""}, {21, "img", "", ""}, {22, "box", "45", ""},
        {23, "box", ":=player.getPan()", ""}, {24, "box", "90", ""}, {28, "scroll", "2/3", ""},
        {29, "scroll", "2", ""}, {30, "box", "2", ""}, {31, "box", "0.5", ""}, {32, "box", "0,5", ""},
        {33, "box", "0.2", ""}, {34, "vid", "", ""}, {35, "ext", "", ""}, {43, "pdf", "", ""},
        {44, "box", "", ""}, {45, "txt", "Say \"hi\" $(*count)", ""}, {45, "ext", "images/a.png", ""},
        {45, "ext", "alt", "1"}, {45, "list", "a,b", ""}, {45, "tmr", "5", ""}, {45, "vid", "m.mp4", ""},
        {45, "seek", "vid", ""}, {45, "pdf", "3", "1"}, {45, "pdf", "4", "1"}, {45, "pdf", "d.pdf", "2"},
        {46, "vid", "1", ""}, {46, "lot", "3", ""}, {46, "sound1", "1", ""}, {47, "vid", "", ""},
        {47, "lotback", "", ""}, {48, "vid", "", ""}, {49, "vid", "1", ""}, {49, "lot", "", ""},
        {50, "sound1", "1", ""}, {51, "vid", "-5", ""}, {51, "lot", "2", ""}, {51, "lotback", "-2", ""},
        {52, "vid", "0", ""}, {53, "vid", "2", ""}, {53, "lot", "-2", ""}, {63, "vid", "1", ""},
        {63, "lotback", "", ""}, {77, "scroll", "0/-40", ""}, {81, "box", "", ""}, {82, "box", "", ""},
        {83, "img", "200/100", ""}, {83, "centred", "50%/:=h", ""}, {84, "txt", "20/30", ""},
        {84, "offset", "20/30", ""}, {87, "box", "5", ""}, {34, "%box", "", ""}, {33, "#b.x", "0.5", ""},
        {16, "box", "single", ""}, {46, "%nothing", "1", ""}, {34, "outerbtn", "", ""},
    };
    const SkinElementSPtr button = byId(skin, QStringLiteral("btn"));
    for (const Use &use : uses) {
        // All of these go onto the same button, so their lines end up in one handler. A let
        // declared twice in the same block would then be a syntax error, which no single row could
        // show.
        auto action = makeCaseAction(button, act(use.type, QLatin1String(use.target), QLatin1String(use.value))
                                              .second(QLatin1String(use.value2)));
        button->actions << action;
    }
    // Actions inside the nested cloners, reaching out of their own scope.
    for (const char *id : {"innerbtn", "midbtn"}) {
        // outerbtn is two scopes away from innerbtn and one from midbtn, and the element midbtn is
        // one scope up for the first but its own scope for the second. The same three actions
        // therefore cover several paths.
        const SkinElementSPtr holder = byId(skin, QLatin1String(id));
        holder->actions << makeCaseAction(holder, act(44, QStringLiteral("outerbtn")))
                        << makeCaseAction(holder, act(34, QStringLiteral("box")))
                        << makeCaseAction(holder, act(16, QStringLiteral("midbtn"), QStringLiteral("1/2")));
    }
    const SkinElementSPtr hotspotButton = byId(skin, QStringLiteral("hsbtn"));
    hotspotButton->actions << makeCaseAction(hotspotButton, act(35, QStringLiteral("box")));

    JavaScriptSkin writer(skin, QStringLiteral("images"), false);
    // The scopes are built after the actions have been attached and before the script is generated
    // from them.
    writer.buildScopes();
    // One message is expected, from the row that hides outerbtn from the root scope. The actions
    // inside the nested cloners can reach that element through parentScope.
    QTest::ignoreMessage(QtDebugMsg, "Target is in a cloner/hotspot so it cannot be directly accessible!!!!");
    const QString script = writer.generate().join(QLatin1Char('\n'));
    SCRIPTCHECK_VERIFY_PARSES(script);
    // Parsing alone would also accept a script that left the actions out, so a few typical lines
    // are looked for as well.
    for (const char *expected : {"me.parentScope._outerbtn.onclick.call(me.parentScope._outerbtn);",
                                 "me.parentScope._midbtn.bcParameter.rx=1;", "skin._box.bcVisible=false;",
                                 "while(list.length>0) {", "let pdfInterval_"})
        QVERIFY2(script.contains(QLatin1String(expected)), expected);
}

void TestSkinScriptElementActions::clickHidesAndMovesInTheBrowser()
{
    BROWSERCHECK_REQUIRE_CHROMIUM();
    SkinSPtr skin = makeSkin();
    // Gives all four rectangles the same size and no border, so the coordinates read back are the
    // ones set here.
    auto place = [&](const char *id, double x, double y) {
        auto element = addSkinElement<SkinElementRectangle>(skin, skin->rootElement, id);
        element->setXValue(float(x));
        element->setYValue(float(y));
        element->setWidth(40, true);
        element->setHeight(30, true);
        element->setBorderWidth(0);
        return element;
    };
    auto button = place("btn", 0, 0);
    place("panel", 100, 10);
    place("mover", 200, 50);
    place("bystander", 300, 50);
    skin->assignScriptNames();
    // A time of 0 is a set time, unlike -1, so the move ends at once and the boxes can be read
    // right after the click.
    button->actions << makeCaseAction(button, act(34, QStringLiteral("panel")))
                    << makeCaseAction(button, act(17, QStringLiteral("mover"), QStringLiteral("30/-20")).timed(0, 1, 0));

    JavaScriptSkin writer(skin, QStringLiteral("images"), false);
    writer.buildScopes();
    // The click code has to follow the script, as it wraps turnscopeSkin, which must exist by
    // then. It looks for skin._btn, so the button's id can't be changed alone.
    const QString script = writer.generate().join(QLatin1Char('\n')) + QLatin1Char('\n') + QLatin1String(kClickAfterLayout);
    QString error;
    const QJsonObject boxes = BrowserCheck::elementBoxes(script, 640, 480, &error);
    QVERIFY2(!boxes.isEmpty(), qPrintable(error));
    const QJsonObject panel = boxes.value(QStringLiteral("panel")).toObject();
    const QJsonObject mover = boxes.value(QStringLiteral("mover")).toObject();
    const QJsonObject bystander = boxes.value(QStringLiteral("bystander")).toObject();
    QCOMPARE(panel.value(QStringLiteral("visible")).toString(), QStringLiteral("hidden"));
    QCOMPARE(mover.value(QStringLiteral("visible")).toString(), QStringLiteral("visible"));
    // 200 + 30 in x, and 50 - 20 = 30 in y below: the action's values are added to the laid-out
    // position.
    QCOMPARE(mover.value(QStringLiteral("x")).toInt(), 230);
    QCOMPARE(mover.value(QStringLiteral("y")).toInt(), 30);
    // The bystander has no action aimed at it. Its unchanged place and visibility show that the
    // other two actions stayed with their targets.
    QCOMPARE(bystander.value(QStringLiteral("x")).toInt(), 300);
    QCOMPARE(bystander.value(QStringLiteral("visible")).toString(), QStringLiteral("visible"));
}

TURNSCOPE_TEST(TestSkinScriptElementActions);
#include "tst_skinscriptelementactions.moc"
