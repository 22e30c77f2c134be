/*
 * Writes the JavaScript of a cloner, which fills a grid with copies of its content, one for each
 * item of a data source. The generated bcUpdate is the hub: it works out the column or row count,
 * settles the filter, returns early if nothing has changed, and otherwise removes the copies and
 * builds them again. writeGridCount, writeFilter and writeItemLoop each write a piece of its body
 * and share script variables such as parentWidth and filter, so their order is fixed. Paging, size
 * changes and loaded configuration data end in a call of bcUpdate.
 */
#include "skinscript/jsskinelementcloner.h"

#include "skinscript/javascriptskinbase.h"
#include "skinscript/jsliteral.h"
#include "skinscript/jsskinelementcodelines.h"

#include "skin/skin.h"
#include "skin/skincodeheader.h"
#include "skin/skinelementcloner.h"

namespace jsskinelementcloner {

// The values are compared with the model's clonerDirection and clonerSource, so they must stay
// equal to the numbers the model holds.
enum Direction { Horizontal = 0, Vertical = 1, SingleRow = 2, SingleColumn = 3 };
// A new source needs its own case in each switch: writeItemLoop treats an unlisted value as
// States, while writeSourceData and the loader in writeEventHandlers write nothing for it.
enum Source { Nodes = 0, Table = 1, Translations = 2, Hotspots = 3, Floorplans = 4, States = 5 };

// Paged directions show one row or column of items at a time, beginning at bcCloneOffset. The
// other two directions place all items that pass the filter.
bool paged(const SkinElementCloner &c)
{
    return c.clonerDirection == SingleRow || c.clonerDirection == SingleColumn;
}

// Vertical and single row keep their column count and grow by rows.
bool fixedColumns(const SkinElementCloner &c)
{
    return c.clonerDirection == Vertical || c.clonerDirection == SingleRow;
}

// The count along the paging direction.
QString pageCount(const SkinElementCloner &c)
{
    // Meant for paged directions only, as any direction but SingleRow gets bcNumRows. A single row
    // holds one item per column, so its page size is bcNumCols.
    return c.clonerDirection == SingleRow ? QStringLiteral("bcNumCols") : QStringLiteral("bcNumRows");
}

} // namespace jsskinelementcloner

JsSkinElementCloner::JsSkinElementCloner(JavaScriptSkinBase *scopeArg, const SkinElement *modelElement)
    : JsSkinElementResizable(scopeArg, modelElement)
{
}

// Null when the model is of another class. writeCreate tests this once before it calls helpers
// such as writePaging and writeUpdate, which use the pointer without a test of their own.
const SkinElementCloner *JsSkinElementCloner::cloner() const
{
    return modelAs<SkinElementCloner>();
}

JsCssProperties JsSkinElementCloner::cssProperties() const
{
    // Copies may reach beyond the cloner's own box.
    JsCssProperties map = JsSkinElementResizable::cssProperties();
    map.insert(QStringLiteral("overflow"), QStringLiteral("visible"));
    return map;
}

// writeCreate defines bcUpdate but does not call it, so the copies do not exist until a call such
// as this one.
QStringList JsSkinElementCloner::writeAfterUpdate()
{
    return {QStringLiteral("me._%1.bcUpdate();").arg(scriptName())};
}

// The base class's lines come first because the lines added here address the element as el.
// Without a model, scope or skin the result is empty, with no base lines either.
QStringList JsSkinElementCloner::writeCreate()
{
    using namespace jsskinelementcloner;
    const SkinElementCloner *c = cloner();
    if (!c || !scope || !scope->skin())
        return QStringList();
    const QString n = scriptName();
    QStringList lines = JsSkinElement::writeCreate();
    // Each {n} in a text stands for the script name; the number before the text is the indentation
    // depth.
    auto line = [&](const QString &text) { appendCodeLine(lines, 0, text, n); };
    if (!c->permeable)
        line(QStringLiteral("el.bcPermeable=false;"));
    // writeGridCount reads bcNumRepeat as a percentage for paged directions, so 100 lets a page
    // use all the space up to the parent's edge. The other directions use the model's repeat
    // setting, whose meaning depends on the repeat unit.
    line(paged(*c) ? QStringLiteral("el.bcNumRepeat = 100;")
                   : QStringLiteral("el.bcNumRepeat = %1;").arg(jsGeneralNumber(double(c->clonerRepeat))));
    line(QStringLiteral("el.bcNumRows = 0;"));
    line(QStringLiteral("el.bcNumCols = 0;"));
    line(QStringLiteral("el.bcCloneOffset = 0;"));
    line(QStringLiteral("el.bcCloneOffsetChanged = false;"));
    // The size of one grid cell in pixels, from which the item loop computes positions. For
    // percentage units the size change code in writeEventHandlers replaces it.
    line(QStringLiteral("el.bcWidth = %1;").arg(jsGeneralNumber(double(c->width()))));
    line(QStringLiteral("el.bcHeight = %1;").arg(jsGeneralNumber(double(c->height()))));
    line(QStringLiteral("el.bcUpdating = false;"));
    line(QStringLiteral("el.bcFilter = [];"));
    line(QStringLiteral("el.bcFilterHsSkinId = '';"));
    line(QStringLiteral("el.bcInstances = [];"));
    line(QStringLiteral("el.bcNumFilterPassed = 0;"));
    if (paged(*c))
        writePaging(lines);
    if (c->clonerAutosize)
        writeAutoPosition(lines);
    writeFilterFunctions(lines);
    writeUpdate(lines);
    line(QStringLiteral("el.bcFilter = [];"));
    const QStringList tags = c->filterTags();
    for (int i = 0; i < tags.size(); ++i)
        line(QStringLiteral("el.bcFilter[%1] = %2;").arg(i).arg(jsDoubleQuoted(tags.at(i))));
    writeSourceData(lines);
    return lines;
}

// One step moves the offset by a whole page. With ten items and four columns, bcGoUp takes it from
// 0 to 4 and then to 8, where 8 + 4 < 10 fails and the offset stays.
void JsSkinElementCloner::writePaging(QStringList &lines) const
{
    using namespace jsskinelementcloner;
    const QString n = scriptName();
    const QString v = pageCount(*cloner());
    auto line = [&](int depth, const QString &text) { appendCodeLine(lines, depth, QString(text).replace(QLatin1String("{V}"), v), n); };
    // Paging up stops at the last page that still shows an item, the same test as the
    // "_hasUp" variable that the rebuild sets.
    line(0, QStringLiteral("el.bcGoUp=function() {"));
    line(1, QStringLiteral("if (me._{n}.bcCloneOffset + me._{n}.{V} < me._{n}.bcNumFilterPassed) {"));
    line(2, QStringLiteral("me._{n}.bcCloneOffset += me._{n}.{V};"));
    // The column or row count and the filter are the same after paging, so without this flag
    // bcUpdate would take its early return and keep the old page.
    line(2, QStringLiteral("me._{n}.bcCloneOffsetChanged = true;"));
    line(2, QStringLiteral("me._{n}.bcUpdate();"));
    line(1, QStringLiteral("}"));
    line(0, QStringLiteral("}"));
    line(0, QStringLiteral("el.bcGoDown=function() {"));
    line(1, QStringLiteral("if (me._{n}.bcCloneOffset > 0) {"));
    line(2, QStringLiteral("me._{n}.bcCloneOffset -= me._{n}.{V};"));
    // The page size may have grown since the last step: from offset 4 with six columns the
    // subtraction gives -2, which becomes 0.
    line(2, QStringLiteral("me._{n}.bcCloneOffset = Math.max(me._{n}.bcCloneOffset, 0);"));
    line(2, QStringLiteral("me._{n}.bcCloneOffsetChanged = true;"));
    line(2, QStringLiteral("me._{n}.bcUpdate();"));
    line(1, QStringLiteral("}"));
    line(0, QStringLiteral("}"));
}

// Writes bcAutoPosition, which places the copies by the size of their content instead of the fixed
// cell size. Each line of the grid starts where the one before it ends: rows 40 and 60 high put
// the first three rows at 0, 40 and 100.
void JsSkinElementCloner::writeAutoPosition(QStringList &lines) const
{
    using namespace jsskinelementcloner;
    const SkinElementCloner *c = cloner();
    const QString n = scriptName();
    // This split differs from fixedColumns, since a single row advances along left and a single
    // column along top. The walk still meets the copies in the order they were created, because
    // the inner count of both paged directions is 1.
    const bool byRows = c->clonerDirection == Vertical || c->clonerDirection == SingleColumn;
    const QString t = jsGeneralNumber(c->clonerTransitionTime);
    // Rows of equal height for the row-wise directions, columns of equal width for the others.
    const QString outer = byRows ? QStringLiteral("bcNumRows") : QStringLiteral("bcNumCols");
    const QString inner = byRows ? QStringLiteral("bcNumCols") : QStringLiteral("bcNumRows");
    const QString edge = byRows ? QStringLiteral("top") : QStringLiteral("left");
    const QString size = byRows ? QStringLiteral("height") : QStringLiteral("width");
    const QString client = byRows ? QStringLiteral("clientHeight") : QStringLiteral("clientWidth");
    const QString scroll = byRows ? QStringLiteral("scrollHeight") : QStringLiteral("scrollWidth");
    const JsSkinElementCodeLines line(lines, n);
    line(0, QStringLiteral("el.bcAutoPosition=function(init) {"));
    line(1, QStringLiteral("var index = 0;"));
    line(1, QStringLiteral("var count = me._{n}.bcInstances.length;"));
    line(1, QStringLiteral("var position = 0;"));
    line(1, QStringLiteral("for (var i = 0; i < me._{n}.%1; i++) {").arg(outer));
    line(2, QStringLiteral("var maxSize = 0;"));
    line(2, QStringLiteral("for (var j = 0; j < me._{n}.%1; j++) {").arg(inner));
    // The grid can have more cells than copies. Five copies in two columns give three rows, so the
    // sixth cell has no child node and must be skipped.
    line(3, QStringLiteral("if (index < count) {"));
    line(4, QStringLiteral("var child = me._{n}.childNodes[index];"));
    if (c->clonerTransition) {
        // bcUpdate passes true after a rebuild, so new copies take their places without a
        // transition. On other calls a copy whose content is larger than its box also animates its
        // size, unless it is the last one; otherwise only the offset moves.
        line(4, QStringLiteral("if (!init) {"));
        line(5, QStringLiteral("if (child.%1 < child.%2 && index < count - 1) {").arg(client, scroll));
        line(6, QStringLiteral("child.style.transition = '%1 %2s, %3 %2s';").arg(edge, t, size));
        line(5, QStringLiteral("} else {"));
        line(6, QStringLiteral("child.style.transition = '%1 %2s';").arg(edge, t));
        line(5, QStringLiteral("}"));
        line(4, QStringLiteral("}"));
        line(4, QStringLiteral("child.style.overflow = 'hidden';"));
    }
    line(4, QStringLiteral("child.style['%1'] = position + 'px';").arg(edge));
    // The scroll size of an element does not fall below its own box, so the box is set to 0px
    // before it is measured.
    line(4, QStringLiteral("child.style['%1'] = '0px';").arg(size));
    line(4, QStringLiteral("maxSize = Math.max(maxSize, child.%1);").arg(scroll));
    line(4, QStringLiteral("child.style['%1'] = maxSize + 'px';").arg(size));
    line(3, QStringLiteral("}"));
    line(3, QStringLiteral("index++;"));
    line(2, QStringLiteral("}"));
    line(2, QStringLiteral("position += maxSize;"));
    line(1, QStringLiteral("}"));
    if (c->clonerTransition) {
        // Once the animation has ended, enclosing scroll areas measure the content again.
        line(1, QStringLiteral("setTimeout(function() {"));
        line(2, QStringLiteral("var p = me._{n}.parentElement;"));
        line(2, QStringLiteral("while (p != null && p !== me.divSkin) {"));
        line(3, QStringLiteral("if (p.bcType == '%1' && p.bcUpdatePosition) p.bcUpdatePosition();")
                    .arg(QStringLiteral("scrollarea")));
        line(3, QStringLiteral("p = p.parentElement;"));
        line(2, QStringLiteral("}"));
        // CSS takes the transition time in seconds and setTimeout in milliseconds: 0.5 is written
        // as 0.5s above and as 500 here.
        line(1, QStringLiteral("}, %1);").arg(jsGeneralNumber(c->clonerTransitionTime * 1000.0)));
    }
    line(0, QStringLiteral("}"));
}

// Writes the filter function for sources that can be filtered; translations, floor plans and
// states get none. A node passes only if it has every tag of the filter, so with the filter a, b a
// node tagged only a is dropped. An empty filter lets all nodes pass.
void JsSkinElementCloner::writeFilterFunctions(QStringList &lines) const
{
    using namespace jsskinelementcloner;
    const SkinElementCloner *c = cloner();
    const QString n = scriptName();
    const JsSkinElementCodeLines line(lines, n);
    if (c->clonerSource == Nodes || c->clonerSource == Table) {
        line(0, QStringLiteral("el.getFilteredNodes=function(tourNodes, filter) {"));
        line(1, QStringLiteral("var filteredNodes = [];"));
        line(1, QStringLiteral("for (var i = 0; i < tourNodes.length; i++) {"));
        line(2, QStringLiteral("var nodeId = tourNodes[i];"));
        line(2, QStringLiteral("var passed = true;"));
        line(2, QStringLiteral("var nodeData = player.getNodeUserdata(nodeId);"));
        line(2, QStringLiteral("for (var j = 0; j < filter.length; j++) {"));
        line(3, QStringLiteral("if (nodeData['tags'].indexOf(filter[j].trim()) == -1) passed = false;"));
        line(2, QStringLiteral("}"));
        line(2, QStringLiteral("if (passed) filteredNodes.push(nodeId);"));
        line(1, QStringLiteral("}"));
        line(1, QStringLiteral("return filteredNodes;"));
        line(0, QStringLiteral("}"));
    } else if (c->clonerSource == Hotspots) {
        line(0, QStringLiteral("el.getFilteredHotspots=function(pointHotspots, filter) {"));
        // The loose comparisons here and below matter, because filter is a string when it comes
        // from bcFilterHsSkinId but still an array when a caller handed one to bcUpdate. For ==
        // JavaScript turns the array into text, so [] equals '' and ['a'] equals 'a'. With ===
        // neither would match.
        line(1, QStringLiteral("if (filter == '') return pointHotspots;"));
        line(1, QStringLiteral("var filteredHotspots = [];"));
        line(1, QStringLiteral("for (var i = 0; i < pointHotspots.length; i++) {"));
        line(2, QStringLiteral("var hotspot = player.getHotspot(pointHotspots[i]);"));
        line(2, QStringLiteral("if (hotspot && hotspot.skinid == filter) filteredHotspots.push(pointHotspots[i]);"));
        line(1, QStringLiteral("}"));
        line(1, QStringLiteral("return filteredHotspots;"));
        line(0, QStringLiteral("}"));
    }
}

// Writes the part of bcUpdate that works out how many columns, or rows, the grid gets. The result
// stays in curNumCols or curNumRows, so that bcUpdate can still compare it with the count of the
// last build.
void JsSkinElementCloner::writeGridCount(QStringList &lines) const
{
    using namespace jsskinelementcloner;
    const SkinElementCloner *c = cloner();
    const QString n = scriptName();
    auto line = [&](const QString &text) { appendCodeLine(lines, 1, text, n); };
    // The cloner's own box is one cell; a scroll area's content layer offers the space
    // left beside its bars.
    auto parentLines = [&](bool width) {
        // Declares parentWidth or parentHeight for the rest of bcUpdate. The centring code reads
        // them as well; it is written only for paged directions, and these always pass through
        // here.
        const QString var = width ? QStringLiteral("parentWidth") : QStringLiteral("parentHeight");
        const QString available = width ? QStringLiteral("bcAvailableWidth") : QStringLiteral("bcAvailableHeight");
        const QString client = width ? QStringLiteral("clientWidth") : QStringLiteral("clientHeight");
        line(QStringLiteral("var %1 = me._{n}.parentNode.classList.contains('bcskin_subelement') ? "
                            "(me._{n}.parentNode.parentNode.classList.contains('bcskin_%2') ? "
                            "me._{n}.parentNode.parentNode.%3 : me._{n}.parentNode.parentNode.%4) : "
                            "me._{n}.parentNode.%4;")
                 .arg(var, QStringLiteral("scrollarea"), available, client));
        // A parent without a size of its own reports 0, which would leave room for no cells, so
        // the grandparent's size is taken.
        line(QStringLiteral("if (%1 == 0) %1 = me._{n}.parentNode.parentNode.%2;").arg(var, client));
    };
    const int unit = c->clonerRepeatUnit;
    if (fixedColumns(*c)) {
        line(QStringLiteral("var curNumCols = 0;"));
        if (c->clonerDirection == SingleRow || unit == 1) {
            parentLines(true);
            // Only the space from the cloner's left edge to the parent's right edge counts. With a
            // parent of 800, an offset of 50, a cell of 200 and a repeat of 100, 750 / 200 = 3.75
            // gives three columns.
            line(QStringLiteral("curNumCols = Math.floor(((parentWidth - me._{n}.offsetLeft) * me._{n}.bcNumRepeat / "
                                "100.0) / me._{n}.offsetWidth);"));
        } else if (unit == 0) {
            line(QStringLiteral("curNumCols = me._{n}.bcNumRepeat / me._{n}.offsetWidth;"));
        } else if (unit == 3) {
            line(QStringLiteral("curNumCols = me._{n}.bcNumRepeat;"));
        }
        // One column remains even when the parent is narrower than a cell. A repeat unit without a
        // branch above leaves the count at 0 and so ends at 1 too.
        line(QStringLiteral("if (curNumCols < 1) curNumCols = 1;"));
    } else {
        line(QStringLiteral("var curNumRows = 0;"));
        if (c->clonerDirection == SingleColumn || unit == 1) {
            parentLines(false);
            line(QStringLiteral("curNumRows = Math.floor(((parentHeight - me._{n}.offsetTop) * me._{n}.bcNumRepeat / "
                                "100.0) / me._{n}.offsetHeight);"));
        } else if (unit == 0) {
            line(QStringLiteral("curNumRows = me._{n}.bcNumRepeat / me._{n}.offsetHeight;"));
        } else if (unit == 2) {
            line(QStringLiteral("curNumRows = me._{n}.bcNumRepeat;"));
        }
        line(QStringLiteral("if (curNumRows < 1) curNumRows = 1;"));
    }
}

// Writes the part of bcUpdate that settles the filter. An array argument replaces the stored
// filter and so holds for later calls; a call without an argument, as after a size change or
// paging, uses the stored one again.
void JsSkinElementCloner::writeFilter(QStringList &lines) const
{
    using namespace jsskinelementcloner;
    const SkinElementCloner *c = cloner();
    const QString n = scriptName();
    const JsSkinElementCodeLines line(lines, n);
    if (c->clonerSource == Nodes || c->clonerSource == Table) {
        line(1, QStringLiteral("if (typeof filter=='object') {"));
        line(2, QStringLiteral("el.bcFilter = filter;"));
        line(1, QStringLiteral("} else {"));
        // A copy: the inherited tags below must not pile up in the cloner's own filter.
        line(2, QStringLiteral("filter = el.bcFilter.slice();"));
        line(1, QStringLiteral("};"));
        if (c->clonerInheritTags) {
            QString prefix;
            const SkinElementCloner *lower = c;
            for (SkinElementSPtr a = element->parent(); a; a = a->parent()) {
                const auto *ancestor = dynamic_cast<const SkinElementCloner *>(a.get());
                if (!ancestor)
                    continue;
                // The prefix grows at every enclosing cloner, whether or not its tags are used,
                // because each cloner level lies one parentScope further out. The second ancestor
                // is thus reached by parentScope.parentScope.
                prefix += QStringLiteral("parentScope.");
                // An ancestor's tags are added only if the cloner next below it, held in lower,
                // inherits tags itself.
                if (lower->clonerInheritTags) {
                    line(1, QStringLiteral("if (%1bcTag) filter.push(%1bcTag);").arg(prefix));
                    line(1, QStringLiteral("filter=filter.concat(%1_%2.bcFilter);").arg(prefix, ancestor->scriptName));
                }
                lower = ancestor;
            }
            line(1, QStringLiteral("if (me.bcTag) filter.push(me.bcTag);"));
        }
        // bcUpdate compares the new filter with the last one position by position. Sorting makes
        // ['b','a'] and ['a','b'] the same filter, which avoids a needless rebuild.
        line(1, QStringLiteral("filter=filter.sort();"));
    } else if (c->clonerSource == Hotspots) {
        line(1, QStringLiteral("if (typeof filter=='object') {"));
        line(2, QStringLiteral("el.bcFilterHsSkinId = filter.join();"));
        line(1, QStringLiteral("} else {"));
        line(2, QStringLiteral("filter = el.bcFilterHsSkinId;"));
        line(1, QStringLiteral("};"));
    }
}

// Writes bcUpdate from its first line to its last. While bcUpdating is set, a nested call returns
// at once, so every way out of the function must clear the flag; if one did not, the cloner would
// never update again.
void JsSkinElementCloner::writeUpdate(QStringList &lines) const
{
    using namespace jsskinelementcloner;
    const SkinElementCloner *c = cloner();
    const QString n = scriptName();
    const JsSkinElementCodeLines line(lines, n);
    line(0, QStringLiteral("el.bcUpdate=function(filter) {"));
    line(1, QStringLiteral("if(me._{n}.bcUpdating == true) return;"));
    line(1, QStringLiteral("me._{n}.bcUpdating = true;"));
    line(1, QStringLiteral("var el=me._{n};"));
    // Both pieces must come before the test below, which needs curNumCols or curNumRows and the
    // settled filter.
    writeGridCount(lines);
    writeFilter(lines);

    // The test of bcInstances has to stand first: before the first build bcCurrentFilter is not
    // set, and reading its length would fail. Sources other than nodes and tables have no such
    // comparison and are rebuilt on each call.
    QString unchanged = (c->clonerSource == Nodes || c->clonerSource == Table)
                            ? QStringLiteral("(el.bcInstances.length > 0) && (filter.length === el.bcCurrentFilter.length) "
                                             "&& (filter.every(function(value, index) { return value === "
                                             "el.bcCurrentFilter[index] }) )")
                            : QStringLiteral("false");
    // A centred page is rebuilt each time, since its offset can change while the count stays. With
    // cells of 200 and no offset, parents of 700 and 750 both hold three columns, but the centre
    // offsets are 50 and 75.
    if (paged(*c))
        unchanged += c->clonerCenter ? QStringLiteral(" && false") : QStringLiteral(" && (!me._{n}.bcCloneOffsetChanged)");
    if (fixedColumns(*c))
        line(1, QStringLiteral("if ((el.bcNumCols == curNumCols) && %1) {").arg(unchanged));
    else
        line(1, QStringLiteral("if ((el.bcNumRows == curNumRows) && %1) {").arg(unchanged));
    line(2, QStringLiteral("me._{n}.bcUpdating = false;"));
    line(2, QStringLiteral("return;"));
    line(1, QStringLiteral("} else {"));
    if (fixedColumns(*c)) {
        // Only the column count is known in advance. The item loop raises the row count as rows
        // fill up; for a single row it stays 1.
        line(2, QStringLiteral("el.bcNumRows = 1;"));
        line(2, QStringLiteral("el.bcNumCols = curNumCols;"));
    } else {
        line(2, QStringLiteral("el.bcNumCols = 1;"));
        line(2, QStringLiteral("el.bcNumRows = curNumRows;"));
    }
    line(2, QStringLiteral("var centerOffsetHor = 0;"));
    line(2, QStringLiteral("var centerOffsetVert = 0;"));
    // Half of the space that whole cells leave over, which centres a full page. writeCenterOffsets
    // later replaces the value when all items together need less than the available space.
    if (c->clonerCenter && c->clonerDirection == SingleRow)
        line(2, QStringLiteral("centerOffsetHor = ((parentWidth - me._{n}.offsetLeft) % me._{n}.offsetWidth) / 2;"));
    if (c->clonerCenter && c->clonerDirection == SingleColumn)
        line(2, QStringLiteral("centerOffsetVert = ((parentHeight - me._{n}.offsetTop) % me._{n}.offsetHeight) / 2;"));
    line(2, QStringLiteral("me._{n}.bcCloneOffsetChanged = false;"));
    line(1, QStringLiteral("}"));

    line(1, QStringLiteral("el.bcCurrentFilter = filter;"));
    line(1, QStringLiteral("el.bcInstances = [];"));
    line(1, QStringLiteral("if (el.hasChildNodes() == true) {"));
    line(2, QStringLiteral("while (el.firstChild) {"));
    line(3, QStringLiteral("el.removeChild(el.firstChild);"));
    line(2, QStringLiteral("}"));
    line(1, QStringLiteral("}"));

    if (c->clonerSource == Nodes || c->clonerSource == Table) {
        line(1, QStringLiteral("var tourNodes = player.getNodeIds();"));
        // The old copies are gone by now and bcInstances is empty, so the early return above
        // cannot hold back the next call once there are nodes.
        line(1, QStringLiteral("if (tourNodes.length == 0) {"));
        line(2, QStringLiteral("me._{n}.bcUpdating = false;"));
        line(2, QStringLiteral("return;"));
        line(1, QStringLiteral("}"));
        // Reversed before filtering and paging, so the first page shows the end of the player's
        // list.
        if (c->clonerInvertOrder)
            line(1, QStringLiteral("tourNodes = tourNodes.reverse();"));
    } else if (c->clonerSource == Hotspots) {
        line(1, QStringLiteral("var pointHotspots = player.getPointHotspotIds();"));
        if (c->clonerInvertOrder)
            line(1, QStringLiteral("pointHotspots = pointHotspots.reverse();"));
    }
    line(1, QStringLiteral("var row = 0;"));
    line(1, QStringLiteral("var column = 0;"));
    line(1, QStringLiteral("var currentIndex = 0;"));
    line(1, QStringLiteral("var keepCloning = true;"));
    writeItemLoop(lines);

    if (paged(*c)) {
        // Must follow the item loop, since the table source finishes counting bcNumFilterPassed
        // only there.
        line(1, QStringLiteral("player.setVariableValue('{n}_hasDown', me._{n}.bcCloneOffset > 0);"));
        line(1, QStringLiteral("player.setVariableValue('{n}_hasUp', me._{n}.bcCloneOffset + me._{n}.%1 < "
                               "me._{n}.bcNumFilterPassed);")
                    .arg(pageCount(*c)));
    }
    line(1, QStringLiteral("me._{n}.bcNodeCount = me._{n}.bcNumFilterPassed;"));
    if (c->clonerAutosize)
        line(1, QStringLiteral("me._{n}.bcAutoPosition(true);"));
    // Cleared before the event is raised, so that a listener's call of bcUpdate is not turned
    // away.
    line(1, QStringLiteral("me._{n}.bcUpdating = false;"));
    line(1, QStringLiteral("player.triggerEvent('clonerchanged');"));
    // A cloner lying directly in the content layer of a scroll area has the area update itself, as
    // the number of copies, and with it the size of the content, may have changed.
    line(1, QStringLiteral("if ((me._{n}.parentNode) && (me._{n}.parentNode.classList.contains('bcskin_subelement')) "
                           "&& (me._{n}.parentNode.parentNode.classList.contains('bcskin_%1'))) "
                           "me._{n}.parentNode.parentNode.bcUpdatePosition();")
                .arg(QStringLiteral("scrollarea")));
    line(0, QStringLiteral("}"));
}

// Writes a loop head that depends on the source and a body shared by all sources. Each case has to
// leave its for loop open, count with i, set nodeId and see to bcNumFilterPassed, because the
// shared part relies on all of these and closes the loop.
void JsSkinElementCloner::writeItemLoop(QStringList &lines) const
{
    using namespace jsskinelementcloner;
    const SkinElementCloner *c = cloner();
    const QString n = scriptName();
    const JsSkinElementCodeLines line(lines, n);
    switch (c->clonerSource) {
    case Nodes:
        line(1, QStringLiteral("tourNodes = me._{n}.getFilteredNodes(tourNodes, filter);"));
        writeCenterOffsets(lines, QStringLiteral("tourNodes.length"));
        line(1, QStringLiteral("me._{n}.bcNumFilterPassed = tourNodes.length;"));
        line(1, QStringLiteral("for (var i = 0; i < tourNodes.length; i++) {"));
        line(2, QStringLiteral("var nodeId = tourNodes[i];"));
        line(2, QStringLiteral("var nodeData = player.getNodeUserdata(nodeId);"));
        break;
    case Table:
        // Counted row by row inside the loop, because with clonerSkipEmpty the number of rows
        // shown is known only once the nodes of each row have been counted.
        line(1, QStringLiteral("me._{n}.bcNumFilterPassed = 0;"));
        line(1, QStringLiteral("var firstNode;"));
        line(1, QStringLiteral("for (var i = 0; i < el.bcTagTable.length; i++) {"));
        line(2, QStringLiteral("var cItem = el.bcTagTable[i];"));
        line(2, QStringLiteral("firstNode = '';"));
        line(2, QStringLiteral("cItem.nodecount = 0;"));
        line(2, QStringLiteral("for (var j = 0; j < tourNodes.length; j++) {"));
        line(3, QStringLiteral("var nodeData = player.getNodeUserdata(tourNodes[j]);"));
        // A row with an empty tag takes in all nodes. A node must also have every filter tag to
        // count: for row tag x and filter a, a node tagged only x adds nothing to nodecount and
        // cannot become firstnode.
        line(3, QStringLiteral("if ((nodeData['tags'].indexOf(cItem.tag) != -1) || (cItem.tag == '')) {"));
        line(4, QStringLiteral("var passed = true;"));
        line(4, QStringLiteral("for (var k = 0; k < filter.length; k++) {"));
        line(5, QStringLiteral("if (nodeData['tags'].indexOf(filter[k].trim()) == -1) passed = false;"));
        line(4, QStringLiteral("}"));
        line(4, QStringLiteral("if (passed) {"));
        line(5, QStringLiteral("cItem.nodecount++;"));
        line(5, QStringLiteral("if (firstNode == '') firstNode = tourNodes[j];"));
        line(4, QStringLiteral("}"));
        line(3, QStringLiteral("}"));
        line(2, QStringLiteral("}"));
        line(2, QStringLiteral("cItem.firstnode=firstNode;"));
        if (c->clonerSkipEmpty)
            line(2, QStringLiteral("if (cItem.nodecount == 0) continue;"));
        line(2, QStringLiteral("me._{n}.bcNumFilterPassed++;"));
        line(2, QStringLiteral("var nodeId = {};"));
        for (const char *field : {"tag", "title", "description", "nodecount", "firstnode"})
            line(2, QStringLiteral("nodeId['%1'] = cItem.%1;").arg(QLatin1String(field)));
        break;
    case Translations:
        writeCenterOffsets(lines, QStringLiteral("el.bcTranslations.length"));
        line(1, QStringLiteral("me._{n}.bcNumFilterPassed = el.bcTranslations.length;"));
        line(1, QStringLiteral("for (var i = 0; i < el.bcTranslations.length; i++) {"));
        line(2, QStringLiteral("var cItem = el.bcTranslations[i];"));
        line(2, QStringLiteral("var nodeId = {};"));
        line(2, QStringLiteral("nodeId['tag'] = cItem.langCode;"));
        line(2, QStringLiteral("nodeId['title'] = cItem.langName;"));
        break;
    case Hotspots:
        line(1, QStringLiteral("pointHotspots = me._{n}.getFilteredHotspots(pointHotspots, filter);"));
        writeCenterOffsets(lines, QStringLiteral("pointHotspots.length"));
        line(1, QStringLiteral("me._{n}.bcNumFilterPassed = pointHotspots.length;"));
        line(1, QStringLiteral("for (var i = 0; i < pointHotspots.length; i++) {"));
        line(2, QStringLiteral("var nodeId = pointHotspots[i];"));
        break;
    case Floorplans:
        writeCenterOffsets(lines, QStringLiteral("el.bcFloorplans.length"));
        line(1, QStringLiteral("me._{n}.bcNumFilterPassed = el.bcFloorplans.length;"));
        line(1, QStringLiteral("for (var i = 0; i < el.bcFloorplans.length; i++) {"));
        line(2, QStringLiteral("var cItem = player.getMapDetails(el.bcFloorplans[i]);"));
        line(2, QStringLiteral("var nodeId = {};"));
        line(2, QStringLiteral("nodeId['tag'] = el.bcFloorplans[i];"));
        line(2, QStringLiteral("nodeId['title'] = cItem.title;"));
        break;
    // bcStates is a number, not an array, so the inverted order comes from counting down: three
    // states give 2, 1, 0. The tag of an item is the index of its state.
    default:
        writeCenterOffsets(lines, QStringLiteral("el.bcStates"));
        line(1, QStringLiteral("me._{n}.bcNumFilterPassed = el.bcStates;"));
        line(1, c->clonerInvertOrder ? QStringLiteral("for (var i = el.bcStates -1; i >= 0; i--) {")
                                     : QStringLiteral("for (var i = 0; i < el.bcStates; i++) {"));
        line(2, QStringLiteral("var nodeId = {};"));
        line(2, QStringLiteral("nodeId['tag'] = i;"));
        line(2, QStringLiteral("nodeId['title'] = player.getStateTitle(i);"));
        break;
    }

    // Skips the items of earlier pages and those after a full page. It has to be continue and not
    // break, because the table source goes on counting its rows, and the _hasUp variable depends
    // on the full count.
    line(2, QStringLiteral("if (!keepCloning || i < me._{n}.bcCloneOffset) continue;"));
    line(2, QStringLiteral("var parameter={};"));
    // Inverting makes the grid grow upwards or to the left: with a cell height of 50, row 2 gets a
    // top of -100px. The paged directions ignore the setting.
    const bool invertTop = c->clonerInvert && c->clonerDirection == Vertical;
    const bool invertLeft = c->clonerInvert && c->clonerDirection == Horizontal;
    line(2, QStringLiteral("parameter.top = centerOffsetVert + (%1row * me._{n}.bcHeight) + 'px';")
                .arg(invertTop ? QStringLiteral("-") : QString()));
    line(2, QStringLiteral("parameter.left = centerOffsetHor + (%1column * me._{n}.bcWidth) + 'px';")
                .arg(invertLeft ? QStringLiteral("-") : QString()));
    // The cloner's own box is one cell, so with a percentage unit a copy fills that box instead of
    // repeating a pixel width.
    line(2, c->wUnit == 1 ? QStringLiteral("parameter.width='100%';")
                          : QStringLiteral("parameter.width=me._{n}.bcWidth + 'px';"));
    line(2, c->hUnit == 1 ? QStringLiteral("parameter.height='100%';")
                          : QStringLiteral("parameter.height=me._{n}.bcHeight + 'px';"));
    // Counts the copies made in this build, not the items of the source, so it starts at 0 again
    // on every page.
    line(2, QStringLiteral("parameter.index=currentIndex;"));
    if (c->clonerSource == Nodes)
        line(2, QStringLiteral("parameter.title=nodeData['title'];"));
    // For nodes and hotspots nodeId is the plain id; for the other sources it is an object with at
    // least a tag and a title.
    line(2, QStringLiteral("var inst = new SkinCloner_{n}_Class(nodeId, me, el, parameter);"));
    line(2, QStringLiteral("currentIndex++;"));
    if (c->clonerAutosize)
        line(2, c->clonerDirection == Horizontal ? QStringLiteral("inst.__div.style['width'] = '0px';")
                                                 : QStringLiteral("inst.__div.style['height'] = '0px';"));
    line(2, QStringLiteral("el.bcInstances.push(inst);"));
    // Child nodes are appended in the same order as bcInstances, and bcAutoPosition relies on this
    // when it uses one index for both. The copy must also be in the page before updateSize, since
    // a detached element has no layout size.
    line(2, QStringLiteral("el.appendChild(inst.__div);"));
    // The scroll code of writeEventHandlers goes from a child node back to its copy through this
    // property.
    line(2, QStringLiteral("inst.__div.bcObj=inst;"));
    line(2, QStringLiteral("skin.updateSize(inst.__div);"));
    // Fills the grid row by row: with three columns the fourth item goes to row 1, column 0. The
    // other branch does the same column by column.
    if (fixedColumns(*c)) {
        line(2, QStringLiteral("column++;"));
        line(2, QStringLiteral("if (column >= el.bcNumCols) {"));
        if (c->clonerDirection == SingleRow) {
            // A single row is full here, and the remaining items are left to other pages.
            line(3, QStringLiteral("keepCloning = false;"));
        } else {
            line(3, QStringLiteral("column = 0;"));
            line(3, QStringLiteral("row++;"));
            line(3, QStringLiteral("el.bcNumRows++;"));
        }
    } else {
        line(2, QStringLiteral("row++;"));
        line(2, QStringLiteral("if (row >= el.bcNumRows) {"));
        if (c->clonerDirection == SingleColumn) {
            line(3, QStringLiteral("keepCloning = false;"));
        } else {
            line(3, QStringLiteral("row = 0;"));
            line(3, QStringLiteral("column++;"));
            line(3, QStringLiteral("el.bcNumCols++;"));
        }
    }
    // Closes the if that either branch above has left open; the next line closes the for loop
    // begun in the switch.
    line(2, QStringLiteral("}"));
    line(1, QStringLiteral("}"));
}

// Centres a paged cloner whose items all fit into the available space: three cells of 200 in a
// parent of 1000 start at (1000 - 600) / 2 = 200. If they do not fit, the offset set earlier in
// bcUpdate stays. It must be written before the loop, where the positions use the offset.
void JsSkinElementCloner::writeCenterOffsets(QStringList &lines, const QString &count) const
{
    using namespace jsskinelementcloner;
    const SkinElementCloner *c = cloner();
    if (!c || !c->clonerCenter || !paged(*c))
        return;
    const QString n = scriptName();
    appendCodeLine(lines, 1, QStringLiteral("numNodes = %1;").arg(count), n);
    if (c->clonerDirection == SingleRow) {
        appendCodeLine(lines, 1, QStringLiteral("if ((parentWidth - me._{n}.offsetLeft) > (me._{n}.offsetWidth * numNodes)) {"), n);
        appendCodeLine(lines, 2, QStringLiteral("centerOffsetHor = ((parentWidth - me._{n}.offsetLeft) - (me._{n}.offsetWidth * "
                                     "numNodes)) / 2;"), n);
    } else {
        appendCodeLine(lines, 1, QStringLiteral("if ((parentHeight - me._{n}.offsetTop) > (me._{n}.offsetHeight * numNodes)) {"), n);
        appendCodeLine(lines, 2, QStringLiteral("centerOffsetVert = ((parentHeight - me._{n}.offsetTop) - (me._{n}.offsetHeight * "
                                     "numNodes)) / 2;"), n);
    }
    appendCodeLine(lines, 1, QStringLiteral("}"), n);
}

// Writes the starting data of the source. Tables and the hotspot filter are known now and written
// in full; translations, floor plans and states start empty, which yields no copies until the
// configloaded code fills them. Nodes need nothing, as bcUpdate asks the player for them.
void JsSkinElementCloner::writeSourceData(QStringList &lines) const
{
    using namespace jsskinelementcloner;
    const SkinElementCloner *c = cloner();
    const QString n = scriptName();
    const JsSkinElementCodeLines line(lines, n);
    switch (c->clonerSource) {
    case Table:
        line(0, QStringLiteral("el.bcTagTable = ["));
        for (const QString &row : c->tableTags())
            line(1, QStringLiteral("{tag:%1,title:%2,description:%3},")
                        .arg(jsDoubleQuoted(barField0(row)), jsDoubleQuoted(barField1(row)),
                             jsDoubleQuoted(barField2(row))));
        // JavaScript ignores the comma left after the last row.
        line(1, QStringLiteral("];"));
        if (c->clonerInvertOrder)
            line(1, QStringLiteral("el.bcTagTable = el.bcTagTable.reverse();"));
        break;
    case Hotspots:
        line(0, QStringLiteral("el.bcFilterHsSkinId = %1;").arg(jsDoubleQuoted(c->clonerFilterHsSkinId)));
        break;
    case Translations:
        line(0, QStringLiteral("el.bcTranslations = [];"));
        break;
    case Floorplans:
        line(0, QStringLiteral("el.bcFloorplans = [];"));
        break;
    case States:
        line(0, QStringLiteral("el.bcStates = 0;"));
        break;
    default:
        break;
    }
}

// Registers the events that keep the copies current: a size change for all sources, a node change
// if the current copy is to be scrolled into view, and the loaded configuration for sources whose
// data comes from it.
void JsSkinElementCloner::writeEventHandlers()
{
    using namespace jsskinelementcloner;
    const SkinElementCloner *c = cloner();
    if (!c)
        return;
    const QString n = scriptName();
    QStringList size;
    // A percentage size is turned into pixels again whenever the size changes, because the item
    // loop computes with pixels: 25 percent of a parent 800 wide gives a bcWidth of 200.
    if (c->wUnit == 1)
        size << QStringLiteral("var pw = this.parentNode.clientWidth;")
             << QStringLiteral("this.bcWidth = (pw*%1)/100.0;").arg(jsShortestNumber(double(c->storedWidth())));
    if (c->hUnit == 1)
        size << QStringLiteral("var ph = this.parentNode.clientHeight;")
             << QStringLiteral("this.bcHeight = (ph*%1)/100.0;").arg(jsShortestNumber(double(c->storedHeight())));
    // Has to come after the new cell size is set, as the rebuild positions the copies by it.
    size << QStringLiteral("me._%1.bcUpdate();").arg(n);
    addSizeChangedCode(size);

    if (c->clonerScrollToView) {
        // Every enclosing scroll area, innermost first, brings the copy of the current node
        // into view; the copy's offset grows by each ancestor's on the way up.
        const QString blanks(8, QLatin1Char(' '));
        QStringList view;
        // The copy is found by comparing the node id held by its bcObj with the current node. If
        // no copy matches, for example because the node is on another page, nothing scrolls.
        view << QStringLiteral("var cnode=player.getCurrentNode();")
             << QStringLiteral("for(var i=0; i<me._%1.childNodes.length; i++) {").arg(n)
             << QStringLiteral("\tvar child=me._%1.childNodes[i];").arg(n)
             << QStringLiteral("\tif (child.bcObj && child.bcObj.bcNodeId==cnode) {")
             << blanks + QStringLiteral("var childOffX = child.offsetLeft;")
             << blanks + QStringLiteral("var childOffY = child.offsetTop;")
             << QStringLiteral("\t\tvar p = child.parentElement;")
             << blanks + QStringLiteral("while (p != null && p!==this.divSkin) {")
             << QStringLiteral("\t\t\tif (p.bcType && p.bcType == '%1') {").arg(QStringLiteral("scrollarea"))
             << QStringLiteral("\t\t\t\tp.bcScrollIntoView(childOffX, childOffY, child.clientWidth, child.clientHeight);")
             << QStringLiteral("\t\t\t}") << QStringLiteral("\t\t\tchildOffX += p.offsetLeft;")
             << QStringLiteral("\t\t\tchildOffY += p.offsetTop;") << QStringLiteral("\t\t\tp = p.parentElement;")
             << QStringLiteral("\t\t}") << QStringLiteral("\t}") << QStringLiteral("}");
        appendEventCode(QStringLiteral("c_changenode"), view);
    }

    QStringList loader;
    // Replaces the empty values from writeSourceData once the configuration is loaded, then
    // rebuilds. Lists are reversed right here; the state count cannot be, so the item loop takes
    // care of its order.
    switch (c->clonerSource) {
    case Translations:
        loader << QStringLiteral("me._%1.bcTranslations = player.getProjectTranslations();").arg(n);
        if (c->clonerInvertOrder)
            loader << QStringLiteral("me._%1.bcTranslations = me._%1.bcTranslations.reverse();").arg(n);
        break;
    case Floorplans:
        loader << QStringLiteral("me._%1.bcFloorplans = player.getFloorplanIDs();").arg(n);
        if (c->clonerInvertOrder)
            loader << QStringLiteral("me._%1.bcFloorplans = me._%1.bcFloorplans.reverse();").arg(n);
        break;
    case States:
        loader << QStringLiteral("me._%1.bcStates = player.getStatesCount();").arg(n);
        break;
    default:
        // Nodes and hotspots are fetched by bcUpdate itself and a table is written out at
        // creation, so these sources need no loader.
        return;
    }
    loader << QStringLiteral("me._%1.bcUpdate();").arg(n);
    addConfigLoadedCode(loader);
}
