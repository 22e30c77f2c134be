/*
 * Implements the common part of skin elements: the tree they form, the searches in it and their
 * geometry. An element's position is stored as an offset from an anchor point on its parent, in
 * pixels or percent per axis. absoluteOn and setAbsoluteOn convert between that offset and skin
 * coordinates, and the CSS, move and anchor functions go through this pair. Much of the code needs
 * an owner skin, and linking elements needs the handle given to setSelfPointer first. The free
 * functions at the end convert positions and sizes of old skins and compare logic blocks.
 */
#include "skin/skinelement.h"

#include "skin/skin.h"
#include "skin/skinelementabstractrectangle.h"
#include "skin/skinelementcloner.h"
#include "skin/skinelementhotspot.h"
#include "skin/skinelementlogicblock.h"
#include "skin/skinelementscrollarea.h"

#include <QRegularExpression>
#include <QSet>

#include <climits>
#include <cmath>

namespace SkinGeometry {

// Cuts towards zero, so 2.9 gives 2 and -2.9 gives -2. Values out of range stop at the int limits.
int truncate(double v)
{
    // A value outside the int range (or NaN) would be undefined behaviour to convert.
    if (std::isnan(v))
        return 0;
    if (v >= double(INT_MAX))
        return INT_MAX;
    if (v <= double(INT_MIN))
        return INT_MIN;
    return int(v);
}

// Halves go away from zero, the same on both sides: 2.5 gives 3 and -2.5 gives -3.
double roundPixels(double v)
{
    return v >= 0 ? double(truncate(v + 0.5)) : double(truncate(v - 0.5));
}

// Keeps two decimals: 33.337 becomes 3333.7, then 3334 after adding 0.5 and cutting, then 33.34.
// The value passes through an int, so the result is limited to about 21 million either way.
double roundPercent(double v)
{
    return v > 0 ? double(truncate(v * 100 + 0.5)) / 100 : double(truncate(v * 100 - 0.5)) / 100;
}

} // namespace SkinGeometry

using SkinGeometry::roundPercent;
using SkinGeometry::roundPixels;
using SkinGeometry::truncate;

SkinElement::SkinElement(const SkinSPtr &owner)
    : m_owner(owner)
{
}

// The copy is memberwise: its child list holds the same child objects, whose parent pointers still
// name the original. It also takes over the original's self handle, so it needs a setSelfPointer
// call of its own before it is linked into a tree.
SkinElement::SkinElement(const SkinElement &other) = default;
SkinElement &SkinElement::operator=(const SkinElement &other) = default;

SkinElement::~SkinElement()
{
    children.clear();
    actions.clear();
    logicBlocks.clear();
}

// This handle is what setParent puts into the parent's list and what addChild passes on as the new
// parent. It has to be set before either is called.
void SkinElement::setSelfPointer(const SkinElementSPtr &handle)
{
    m_selfPointer = handle;
}

// ---------------------------------------------------------------- tree operations

int SkinElement::addChild(SkinElementSPtr child)
{
    if (!owner() || !child)
        return 0;
    // Counted before the move, this is the index at which a child coming from elsewhere lands.
    // Zero is returned too when there is no owner or no child, so it does not by itself show that
    // something was added.
    const int before = int(children.size());
    child->setParent(selfPointer(), -1);
    return before;
}

void SkinElement::appendNewChild(const SkinElementSPtr &child)
{
    const SkinElementSPtr self = selfPointer();
    // An element that has a parent is moved, and one that holds this element would make
    // the tree a cycle: both are addChild's to handle. The new element has no parent, so it
    // holds this element only if it lies on this element's own way up, which is short
    // while a file is read (children are attached before their parents).
    bool holdsThis = false;
    for (SkinElementSPtr p = self; p && !holdsThis; p = p->parent())
        holdsThis = p == child;
    if (!child || !self || holdsThis || !child->m_parent.expired()) {
        addChild(child);
        return;
    }
    if (!owner())
        return;
    // A link has two sides that must change together: the child's pointer up, which does not keep
    // the parent alive, and the shared pointer in children, which does keep the child alive.
    child->m_parent = self;
    children.append(child);
}

void SkinElement::insertChild(int index, SkinElementSPtr child)
{
    if (!owner() || !child)
        return;
    child->setParent(selfPointer(), index);
}

bool SkinElement::setParent(SkinElementSPtr newParent, int index)
{
    // A null newParent only detaches the element. Taking it out of its siblings drops the list's
    // shared pointer, so the caller must hold one of its own during the call.
    if (!owner())
        return false;
    if (newParent) {
        // Under itself or its own subtree the element would be its own ancestor and
        // every walk of the tree would loop forever.
        if (newParent.get() == this || containsDescendant(newParent))
            return false;
    }
    // An element's place is sought from both ends of its siblings at once: the elements
    // of a paste are the last ones, those of a cut often the first, and thousands of them
    // taken away one after another must not each walk the whole list.
    const SkinElementSPtr oldParent = parent();
    if (oldParent) {
        QList<SkinElementSPtr> &siblings = oldParent->children;
        for (qsizetype front = 0, back = siblings.size() - 1; front <= back; ++front, --back) {
            if (siblings.at(front).get() == this) {
                siblings.removeAt(front);
                break;
            }
            if (siblings.at(back).get() == this) {
                siblings.removeAt(back);
                break;
            }
        }
    }
    // The old place is given up before the new one is taken, which keeps the element from being
    // listed twice when it moves within one parent.
    m_parent = newParent;
    if (newParent) {
        // An element without a parent, or just taken out of this one, is in no list of
        // children: only one moved from another parent is looked for.
        bool present = false;
        if (oldParent && oldParent != newParent) {
            for (const SkinElementSPtr &c : std::as_const(newParent->children))
                present = present || c.get() == this;
        }
        if (!present) {
            SkinElementSPtr self = selfPointer();
            if (!self)
                return false;
            // The index counts the siblings after the element was taken out: moving a in [a, b, c]
            // to index 2 inserts into [b, c] and gives [b, c, a]. A negative or too large index
            // appends.
            if (index < 0 || index > newParent->children.size())
                newParent->children.append(self);
            else
                newParent->children.insert(index, self);
        }
    }
    return true;
}

bool SkinElement::removeDescendant(SkinElementSPtr child)
{
    if (!child)
        return false;
    // Direct children are tried before any deeper level is entered.
    for (const SkinElementSPtr &c : std::as_const(children)) {
        if (c.get() == child.get()) {
            // setParent changes the list this loop runs over, so the function must return right
            // after it. The child parameter, taken by value, keeps the element alive meanwhile.
            child->setParent(nullptr, -1);
            return true;
        }
    }
    const QList<SkinElementSPtr> list = children;
    for (const SkinElementSPtr &c : list) {
        if (c->removeDescendant(child))
            return true;
    }
    return false;
}

// An element does not count as its own descendant, which is why setParent tests for that case
// separately. Null gives false.
bool SkinElement::containsDescendant(const SkinElementSPtr &element) const
{
    // Up from the element rather than down through this one's whole subtree: asked for
    // the target of each action, a walk down made an export quadratic.
    for (SkinElementSPtr p = element ? element->parent() : nullptr; p; p = p->parent()) {
        if (p.get() == this)
            return true;
    }
    return false;
}

void SkinElement::setFlagRecursive(bool flag)
{
    marked = flag;
    for (const SkinElementSPtr &c : std::as_const(children))
        c->setFlagRecursive(flag);
}

// Numbers the whole subtree and returns how many rows it shows. The start depth -1 stands for a
// root without a row of its own, whose children are counted even if it is closed. With a closed
// child holding two elements and a second, empty child the result is 2; with the first one open it
// is 4.
int SkinElement::updateTreeDepth(int depth)
{
    treeDepth = depth;
    int rows = depth >= 0 ? 1 : 0;
    for (const SkinElementSPtr &c : std::as_const(children)) {
        // The call comes before the test for an open branch, so depths are also set inside closed
        // branches and only their rows are left out.
        const int r = c->updateTreeDepth(depth + 1);
        if (guiTreeOpen || depth == -1)
            rows += r;
    }
    return rows;
}

// ---------------------------------------------------------------- searches

namespace {

// Goes depth first in list order: a child, then everything below it, then the next child. With
// duplicate ids the first in that order wins. The start element itself is not tested.
SkinElementSPtr findElementPlain(const SkinElement *start, const QString &id)
{
    for (const SkinElementSPtr &c : start->children) {
        if (c->m_id == id)
            return c;
        if (SkinElementSPtr found = findElementPlain(c.get(), id))
            return found;
    }
    return nullptr;
}

SkinElementSPtr findElementRegExp(const SkinElement *start, const QRegularExpression &re)
{
    for (const SkinElementSPtr &c : start->children) {
        if (re.match(c->m_id).hasMatch())
            return c;
        if (SkinElementSPtr found = findElementRegExp(c.get(), re))
            return found;
    }
    return nullptr;
}

} // namespace

SkinElementSPtr SkinElement::findElement(const QString &id, bool useRegExp) const
{
    if (!useRegExp) {
        // While an export holds the skin's index, a search by id is a look-up: an action
        // or a marker of each element searching the whole tree made the export quadratic.
        const SkinSPtr skin = owner();
        SkinElementSPtr found;
        // A true result makes the index's answer final; otherwise the tree is walked.
        if (skin && skin->elementIndex() && skin->elementIndex()->findBelow(this, id, &found))
            return found;
        return findElementPlain(this, id);
    }
    // The pattern has to match the whole id: "btn" does not find "btn2", but "btn.*" does. An
    // invalid pattern finds nothing.
    const QRegularExpression re(QRegularExpression::anchoredPattern(id));
    if (!re.isValid())
        return nullptr;
    return findElementRegExp(this, re);
}

SkinElementSPtr SkinElement::resolveTarget(const QString &target, bool useRegExp) const
{
    const SkinSPtr skin = owner();
    if (!skin)
        return nullptr;
    SkinElementSPtr result;
    if (target == QLatin1String("$self") || target == QLatin1String("$(self)")
        || target == QLatin1String("_self")) {
        result = skin->elementPointer(this);
    } else if (target == QLatin1String("$parent") || target == QLatin1String("$(parent)")
               || target == QLatin1String("_parent")) {
        result = parent();
    }
    // The search widens step by step: below this element, then below its parent, then the whole
    // skin. So among duplicate ids the one in the nearest of these areas is taken. The words for
    // self and parent come first, but fall through to here as plain ids when they gave no element.
    if (!result)
        result = findElement(target, useRegExp);
    if (!result) {
        if (SkinElementSPtr p = parent())
            result = p->findElement(target, useRegExp);
    }
    if (!result && skin->rootElement)
        result = skin->rootElement->findElement(target, useRegExp);
    return result;
}

namespace {

void collectNewIds(const SkinElement *element, QStringList &list, QSet<QString> &listed)
{
    if (!element->m_id.isEmpty() && !listed.contains(element->m_id)) {
        listed.insert(element->m_id);
        list.append(element->m_id);
    }
    for (const SkinElementSPtr &c : element->children)
        collectNewIds(c.get(), list, listed);
}

} // namespace

// Ids already in the list are not added again, so one list can be passed to several elements in
// turn. New ones follow in tree order, each element before its children, and empty ids are left
// out.
void SkinElement::collectIds(QStringList &list) const
{
    // A set beside the list: asking the list itself made a skin of many ids take
    // quadratic time to save.
    QSet<QString> listed(list.cbegin(), list.cend());
    collectNewIds(this, list, listed);
}

SkinElementLogicBlockSPtr SkinElement::logicBlockForProperty(int property) const
{
    for (const SkinElementLogicBlockSPtr &block : logicBlocks) {
        if (block->logicProperty == property)
            return block;
    }
    return nullptr;
}

// Walks upwards from the parent and stops at the nearest match, so the element itself is not
// considered. The test is a plain function pointer, which means a lambda passed here cannot
// capture anything.
SkinElementSPtr SkinElement::ancestorMatching(bool (*test)(const SkinElement *)) const
{
    const SkinSPtr skin = owner();
    if (!skin)
        return nullptr;
    for (SkinElementSPtr p = parent(); p; p = p->parent()) {
        if (test(p.get()))
            return skin->elementPointer(p.get());
    }
    return nullptr;
}

SkinElementSPtr SkinElement::clonerAncestor() const
{
    // The cast also accepts classes derived from the cloner, whereas outermostCloner goes by
    // typeId.
    return ancestorMatching(
        [](const SkinElement *e) { return dynamic_cast<const SkinElementCloner *>(e) != nullptr; });
}

SkinElementSPtr SkinElement::hotspotAncestor() const
{
    return ancestorMatching(
        [](const SkinElement *e) { return dynamic_cast<const SkinElementHotspot *>(e) != nullptr; });
}

SkinElementSPtr SkinElement::enclosingScrollarea() const
{
    return ancestorMatching([](const SkinElement *e) {
        return dynamic_cast<const SkinElementScrollarea *>(e) != nullptr;
    });
}

SkinElementSPtr SkinElement::outermostCloner() const
{
    const SkinSPtr skin = owner();
    if (!skin)
        return nullptr;
    SkinElementSPtr result;
    // There is no early exit: each cloner further up replaces the one before, so the last one
    // found is the outermost. The root element ends the walk and is not tested itself.
    for (SkinElementSPtr p = parent(); p && p != skin->rootElement; p = p->parent()) {
        if (p->typeId() == SkinTypeCloner)
            result = p;
    }
    return result;
}

bool SkinElement::isSpecialActionTarget() const
{
    switch (typeId()) {
    case SkinTypeMap:
    case SkinTypeText:
    case SkinTypeTimer:
    case SkinTypeExternal:
    case SkinTypeCloner:
    case SkinTypeVideo:
    case SkinTypeSeekbar:
    case SkinTypePdf:
        return true;
    default:
        return false;
    }
}

// Gives rect the largest size of the wanted width to height ratio that fits the element, then
// centres it. For an element of 200 x 100 without borders, ratio 1 gives 100 x 100 shifted right
// by 50, and ratio 4 gives 200 x 50 shifted down by 25. The shift starts from the corner the
// caller passed in.
void SkinElement::aspectFitRect(QRect &rect, double aspect) const
{
    const double w = width();
    const double h = height();
    // A zero-size element or ratio has no fitting rectangle; leave it as it was.
    if (h == 0 || w == 0 || aspect <= 0 || !std::isfinite(aspect))
        return;
    const double r = w / h;
    // A relative comparison, so ratios that differ only by floating-point noise count as equal.
    // The passed size is then kept and only the centring below applies.
    if (std::abs(aspect - r) * 1e12 > std::min(std::abs(aspect), std::abs(r))) {
        if (aspect < r) {
            rect.setHeight(truncate(h));
            rect.setWidth(truncate(h * aspect));
        } else {
            rect.setWidth(truncate(w));
            rect.setHeight(truncate(w / aspect));
        }
    }
    // This rectangle includes the borders, so the centring is within the outer box although the
    // fitted size came from the inner one.
    const QRect b = this->rect();
    if (rect.width() != b.width())
        rect.translate((b.width() - rect.width()) / 2, 0);
    if (rect.height() != b.height())
        rect.translate(0, (b.height() - rect.height()) / 2);
}

bool SkinElement::isPreFlag() const
{
    return notInHtml5;
}

// ---------------------------------------------------------------- geometry

float SkinElement::spanWidth() const
{
    // This is the length that 100 percent refers to: the parent's size without its borders, or the
    // skin's size for an element without a parent.
    if (SkinElementSPtr p = parent())
        return p->width();
    const SkinSPtr skin = owner();
    return skin ? float(skin->width) : 0.0f;
}

float SkinElement::spanHeight() const
{
    if (SkinElementSPtr p = parent())
        return p->height();
    const SkinSPtr skin = owner();
    return skin ? float(skin->height) : 0.0f;
}

// Every position operation is the same along both axes; these helpers take the axis.
int SkinElement::anchorOn(bool horizontal) const
{
    // Anchors 0 to 8 form three rows of three, and the result is 0 for start, 1 for middle and 2
    // for end. Anchor 5 is 2 horizontally and 1 vertically.
    return horizontal ? anchor % 3 : std::min(anchor / 3, 2);
}

// Distance from the element's outer corner to its own anchor point, cut to whole pixels. A width
// of 100 with a left border of 10 and borders of 20 in all gives 0, 60 or 120.
int SkinElement::anchorOffsetOn(bool horizontal) const
{
    switch (anchorOn(horizontal)) {
    case 0:
        return 0;
    case 1:
        return int(sizeOn(horizontal) / 2 + float(borderStartOn(horizontal)));
    default:
        return int(sizeOn(horizontal) + float(bordersOn(horizontal)));
    }
}

float SkinElement::sizeOn(bool horizontal) const
{
    return horizontal ? width() : height();
}

int SkinElement::borderStartOn(bool horizontal) const
{
    return horizontal ? borderLeft() : borderTop();
}

int SkinElement::bordersOn(bool horizontal) const
{
    return horizontal ? borderHorizontal() : borderVertical();
}

// Position of the anchor point on the parent, in skin coordinates. A parent at 100 with a left
// border of 5 and a width of 200 gives 105, 205 or 305. Without a parent the skin's own area,
// starting at 0, takes its place.
float SkinElement::parentStartOn(bool horizontal) const
{
    const SkinSPtr skin = owner();
    if (!skin)
        return 0;
    float base = 0, border = 0, span = 0;
    if (SkinElementSPtr p = parent()) {
        base = horizontal ? p->absoluteX() : p->absoluteY();
        border = float(p->borderStartOn(horizontal));
        span = p->sizeOn(horizontal);
    } else {
        span = float(horizontal ? skin->width : skin->height);
    }
    switch (anchorOn(horizontal)) {
    case 0:
        return base + border;
    case 1:
        return float(double(base + border) + double(span) * 0.5);
    default:
        return base + border + span;
    }
}

// Finds the element's outer corner from the parent's anchor point. With the points 105, 205 and
// 305, a stored offset of 10 and a width of 50 without borders, the corner is at 115, 190 or 245.
// For an end anchor the offset counts inwards, so a larger one moves the element left or up.
float SkinElement::absoluteOn(bool horizontal) const
{
    const double a = parentStartOn(horizontal);
    const double o = horizontal ? xPixels() : yPixels();
    const double w = sizeOn(horizontal);
    switch (anchorOn(horizontal)) {
    case 0:
        return float(a + o);
    case 1:
        return float(a + o - w * 0.5 - borderStartOn(horizontal));
    default:
        return float(a - o - w - bordersOn(horizontal));
    }
}

// The inverse of absoluteOn: an end anchor at 305 with the corner wanted at 245 and a width of 50
// gives the offset 10. Pixels are stored rounded to whole numbers and percentages to two decimals,
// so reading the position back can differ slightly from v.
void SkinElement::setAbsoluteOn(bool horizontal, float v)
{
    const float start = parentStartOn(horizontal);
    double off;
    switch (anchorOn(horizontal)) {
    case 0:
        off = double(v - start);
        break;
    case 1:
        off = double(v - start) + double(sizeOn(horizontal)) * 0.5 + double(borderStartOn(horizontal));
        break;
    default:
        off = double(start - v - sizeOn(horizontal) - float(bordersOn(horizontal)));
        break;
    }
    // A reference, so that the store and the early return below act on the member itself.
    double &value = horizontal ? m_xValue : m_yValue;
    if ((horizontal ? m_xUnit : m_yUnit) == 0) {
        value = roundPixels(off);
    } else {
        const float span = horizontal ? spanWidth() : spanHeight();
        if (span == 0)
            return; // no percentage of nothing: keep the previous value
        value = roundPercent(off / double(span) * 100);
    }
}

// Gives the absolute position in the element's own unit: 50 pixels with a span of 200 give 25
// percent. It is measured from the skin's corner, not from the anchor; the stored offset is a
// different number.
float SkinElement::cssOn(bool horizontal) const
{
    if (!owner())
        return 0;
    const float a = absoluteOn(horizontal);
    if ((horizontal ? m_xUnit : m_yUnit) == 1) {
        const float span = horizontal ? spanWidth() : spanHeight();
        if (span == 0)
            return 0;
        const float q = a / span;
        // The value is narrowed to float before it is rounded, so the order of these conversions
        // affects the last digit.
        const float p = float(double(q) * 100);
        return float(roundPercent(double(p)));
    }
    return a;
}

void SkinElement::setCssOn(bool horizontal, float v)
{
    if (!owner())
        return;
    if ((horizontal ? m_xUnit : m_yUnit) == 1) {
        const float product = (horizontal ? spanWidth() : spanHeight()) * v;
        v = float(double(product) / 100);
    }
    // v is in pixels by now. Going through the absolute setter turns it into an offset for
    // whichever anchor is set.
    if (horizontal)
        setAbsoluteX(v);
    else
        setAbsoluteY(v);
}

void SkinElement::changeUnitOn(bool horizontal, int u)
{
    // The stored number is taken to be in the other unit, so this is to be called only when the
    // unit really changes. With a span of 200, 50 pixels become 25 percent; a second change to
    // percent would make that 12.5.
    const double old = horizontal ? m_xValue : m_yValue;
    (horizontal ? m_xUnit : m_yUnit) = u;
    const double span = horizontal ? spanWidth() : spanHeight();
    double value;
    if (u == 1) {
        // Without a span there is no percentage to compute: the unit is changed by now, but the
        // number stays.
        if (span == 0)
            return;
        value = old / span * 100;
    } else {
        value = old * span / 100;
    }
    if (horizontal)
        setXValue(float(value));
    else
        setYValue(float(value));
}

float SkinElement::parentLeft() const
{
    return parentStartOn(true);
}

float SkinElement::parentTop() const
{
    return parentStartOn(false);
}

double SkinElement::xPixels() const
{
    // This is the offset from the anchor point in pixels, not a position in the skin.
    if (m_xUnit != 0)
        return double(spanWidth()) * m_xValue / 100;
    return m_xValue;
}

double SkinElement::yPixels() const
{
    if (m_yUnit != 0)
        return double(spanHeight()) * m_yValue / 100;
    return m_yValue;
}

float SkinElement::absoluteX() const
{
    return absoluteOn(true);
}

float SkinElement::absoluteY() const
{
    return absoluteOn(false);
}

void SkinElement::setAbsoluteX(float v)
{
    setAbsoluteOn(true, v);
}

void SkinElement::setAbsoluteY(float v)
{
    setAbsoluteOn(false, v);
}

float SkinElement::cssX() const
{
    return cssOn(true);
}

float SkinElement::cssY() const
{
    return cssOn(false);
}

void SkinElement::setCssX(float v)
{
    setCssOn(true, v);
}

void SkinElement::setCssY(float v)
{
    setCssOn(false, v);
}

QString SkinElement::xUnitText() const
{
    return m_xUnit != 0 ? QStringLiteral("%") : QStringLiteral("px");
}

QString SkinElement::yUnitText() const
{
    return m_yUnit != 0 ? QStringLiteral("%") : QStringLiteral("px");
}

void SkinElement::changeXUnit(int u)
{
    changeUnitOn(true, u);
}

void SkinElement::changeYUnit(int u)
{
    changeUnitOn(false, u);
}

void SkinElement::moveByX(float delta)
{
    // Moving by way of the absolute position makes a positive delta go right for every anchor;
    // with an end anchor the stored offset shrinks by it. The result is rounded on storing, so
    // with a whole pixel offset a delta of 0.3 has no effect.
    setAbsoluteX(absoluteX() + delta);
}

void SkinElement::moveByY(float delta)
{
    setAbsoluteY(absoluteY() + delta);
}

float SkinElement::width() const
{
    const SkinSPtr skin = owner();
    if (!skin)
        return 0;
    // Without a parent the element spans the whole skin; below another one it has no size here.
    return parent() ? 0.0f : float(skin->width);
}

float SkinElement::height() const
{
    const SkinSPtr skin = owner();
    if (!skin)
        return 0;
    return parent() ? 0.0f : float(skin->height);
}

float SkinElement::widthValue() const
{
    return 0;
}

float SkinElement::heightValue() const
{
    return 0;
}

void SkinElement::setAnchor(int a)
{
    // The cast turns negative values into very large ones, so a single comparison rejects both
    // ends of the range.
    if (unsigned(a) > 8)
        return;
    // Both positions must be read before the anchor changes, because absoluteX and absoluteY
    // interpret the stored offsets by it. Writing them back afterwards converts the offsets, and
    // the element stays where it was apart from rounding.
    const float ax = absoluteX();
    const float ay = absoluteY();
    anchor = a;
    setAbsoluteX(ax);
    setAbsoluteY(ay);
}

QRect SkinElement::rect() const
{
    // The outer box, borders included. Position and size are cut separately, so 10.6 with a width
    // of 20.6 becomes 10 and 20.
    return QRect(truncate(absoluteX()), truncate(absoluteY()),
                 truncate(width() + float(borderHorizontal())),
                 truncate(height() + float(borderVertical())));
}

QPointF SkinElement::position() const
{
    return QPointF(double(absoluteX()), double(absoluteY()));
}

QRect SkinElement::selectionRect(bool) const
{
    // Two pixels of margin on each side, hence 4 more in each size. Unlike rect, the borders are
    // not added.
    return QRect(truncate(absoluteX() - 2), truncate(absoluteY() - 2), truncate(width() + 4),
                 truncate(height() + 4));
}

QRect SkinElement::boundingRect(bool flag) const
{
    QRect r = rect();
    // Takes in the whole subtree. QRect::united ignores a null rectangle, so an element with
    // neither size nor borders does not stretch the result to its position.
    for (const SkinElementSPtr &c : children)
        r = r.united(c->boundingRect(flag));
    return r;
}

bool SkinElement::intersects(const QRect &r) const
{
    return r.intersects(rect());
}

bool SkinElement::hitTest(int x, int y, bool, SkinElementSPtr stopAt) const
{
    if (!owner())
        return false;
    const SkinElementSPtr p = parent();
    if (p.get() != stopAt.get()) {
        // A scroll area cuts off what lies outside it, so a point outside one of those above the
        // element is no hit, even if the element itself reaches there.
        for (SkinElementSPtr a = p; a; a = a->parent()) {
            if (a.get() == stopAt.get())
                continue;
            if (a->typeId() == SkinTypeScrollarea && !a->selectionRect(false).contains(x, y))
                return false;
        }
    }
    return selectionRect(false).contains(x, y) && !guiLock;
}

// Converts an offset of an old skin, which ran from the parent's anchor point to the element's
// start, into today's offset between the two anchor points. Half of each start border is part of
// the conversion. An early return leaves the stored value as it was.
void SkinElement::setFromLegacyOn(bool horizontal, float v)
{
    const SkinElementSPtr p = parent();
    const SkinSPtr skin = owner();
    const float parentSize = p ? p->sizeOn(horizontal)
                               : (skin ? float(horizontal ? skin->width : skin->height) : 0.0f);
    const int parentBorder = p ? p->borderStartOn(horizontal) : 0;
    const bool percent = (horizontal ? m_xUnit : m_yUnit) == 1;
    // Size and offset are added below, so the size is taken in the unit of the offset.
    const double a = percent ? (horizontal ? widthValue() : heightValue()) : sizeOn(horizontal);
    const double e = double(parentSize + float(parentBorder));
    double f = borderStartOn(horizontal) / 2.0;
    double h = parentBorder / 2.0;
    if (percent) {
        if (e == 0)
            return;
        f = f / e * 100;
        h = h / e * 100;
    } else {
        // The two halves are rounded in opposite directions: a parent border of 3 counts as 2, an
        // own border of 3 as 1.
        h = std::ceil(h);
        f = double(truncate(f));
    }
    double value;
    switch (anchorOn(horizontal)) {
    case 0:
        value = double(v) - f - h;
        if (percent) {
            if (parentSize == 0)
                return;
            // Old percentages refer to the parent's size plus its start border, new ones to the
            // size alone. With a size of 200, a border of 50 and no own border, v = 30 loses 10
            // for half the parent's border; the remaining 20 percent of 250 are 50 pixels, which
            // is 25 percent of 200.
            value *= e / double(parentSize);
        }
        break;
    case 1:
        value = a * 0.5 + double(v);
        break;
    default:
        // The sign turns because an end anchor now counts inwards: v = -110 with a size of 100 and
        // halves of 2 each gives 6.
        value = -(double(v) + a + f + h);
        break;
    }
    (horizontal ? m_xValue : m_yValue) = value;
}

void SkinElement::setXFromLegacy(float v)
{
    setFromLegacyOn(true, v);
}

void SkinElement::setYFromLegacy(float v)
{
    setFromLegacyOn(false, v);
}

namespace {

// A position state of an old skin stored the element's corner; now it is an offset from
// the anchor like the element's own position.
double legacyLogicOffset(const SkinElement &element, bool horizontal, double v)
{
    // The start is already the anchor point on the parent, not its corner. With a start of 305, a
    // size of 50 and an old corner at 245, an end anchor gives the offset 10.
    const double start = horizontal ? element.parentLeft() : element.parentTop();
    const double size = horizontal ? element.width() : element.height();
    switch (horizontal ? element.anchor % 3 : std::min(element.anchor / 3, 2)) {
    case 0:
        return v - start;
    case 1:
        return v - start + size * 0.5;
    default:
        return -(v - start + size);
    }
}

} // namespace

// To be run once per element: the steps below subtract borders from sizes and reinterpret stored
// numbers, so a second run would change them again.
void upgradeElementGeometry(Skin *, SkinElementSPtr element, bool reposition)
{
    if (!element)
        return;
    if (reposition) {
        // This has to come before the widths are reduced below, because the conversion reads the
        // element's size as the old skin stored it.
        element->setXFromLegacy(float(element->m_xValue));
        element->setYFromLegacy(float(element->m_yValue));
    }
    auto *rectangle = dynamic_cast<SkinElementAbstractRectangle *>(element.get());
    if (rectangle) {
        // Only pixel sizes lose the border, and only if more than 5 remains: with a border of 4, a
        // width of 100 becomes 96 while a width of 8 stays.
        if (rectangle->wUnit == 0 && rectangle->m_width - float(rectangle->borderLeft()) > 5)
            rectangle->m_width = rectangle->m_width - float(rectangle->borderLeft());
        if (rectangle->hUnit == 0 && rectangle->m_height - float(rectangle->borderTop()) > 5)
            rectangle->m_height = rectangle->m_height - float(rectangle->borderTop());
    }
    const SkinElementSPtr p = element->parent();
    const double pWidth = p ? p->width() : element->spanWidth();
    const double pHeight = p ? p->height() : element->spanHeight();
    for (const SkinElementLogicBlockSPtr &block : std::as_const(element->logicBlocks)) {
        if (block->logicProperty == LogicPosition) {
            for (const SkinElementLogicExpressionSPtr &state : std::as_const(block->expressions)) {
                // A state holds both axes as "x/y"; a missing part reads as 0.
                const QStringList parts = state->newValue.split(QLatin1Char('/'));
                double a = parts.value(0).toDouble();
                double b = parts.value(1).toDouble();
                // The offset is computed in pixels, so percentages are converted here and back
                // again below. With a parent 200 wide at 0, an element 50 wide and a centre
                // anchor, 30 percent become 60 pixels, then 60 - 100 + 25 = -15, then -7.5
                // percent.
                if (element->m_xUnit == 1)
                    a = a * (pWidth / 100);
                if (element->m_yUnit == 1)
                    b = b * (pHeight / 100);
                a = legacyLogicOffset(*element, true, a);
                b = legacyLogicOffset(*element, false, b);
                // A parent without size has no percentages; keep the pixel values then.
                if (element->m_xUnit == 1 && pWidth != 0)
                    a = a / pWidth * 100;
                if (element->m_yUnit == 1 && pHeight != 0)
                    b = b / pHeight * 100;
                state->newValue = QStringLiteral("%1/%2").arg(QString::number(a, 'g', 6),
                                                              QString::number(b, 'g', 6));
            }
        } else if (block->logicProperty == LogicSize && rectangle && rectangle->borderWidth() > 0) {
            const int bw = rectangle->borderWidth();
            for (const SkinElementLogicExpressionSPtr &state : std::as_const(block->expressions)) {
                const QStringList parts = state->newValue.split(QLatin1Char('/'));
                const int w = parts.value(0).toInt();
                const int h = parts.value(1).toInt();
                // Both sizes lose the full border width: "100/80" with a border of 2 becomes
                // "98/78".
                state->newValue = QStringLiteral("%1/%2").arg(w - bw).arg(h - bw);
            }
        }
    }
}

// ---------------------------------------------------------------- logic comparison

bool logicExpressionsEqual(const SkinElementLogicExpressionSPtr &a,
                           const SkinElementLogicExpressionSPtr &b)
{
    // Two null pointers are equal, and a null never equals an expression.
    if (!a || !b)
        return a == b;
    if (a->newValue != b->newValue || a->conditions.size() != b->conditions.size())
        return false;
    // Conditions are compared pairwise by position, so the same ones in another order make the
    // expressions unequal. The size test above keeps the index valid in both lists.
    for (int i = 0; i < a->conditions.size(); ++i) {
        const SkinElementLogicCondition &ca = *a->conditions.at(i);
        const SkinElementLogicCondition &cb = *b->conditions.at(i);
        if (ca.logicTrigger != cb.logicTrigger || ca.logicComparison != cb.logicComparison
            || ca.compareValue != cb.compareValue || ca.logicOperator != cb.logicOperator
            || ca.variableName != cb.variableName)
            return false;
    }
    return true;
}

// The answer is the reverse of logicExpressionsEqual: true means that the blocks are different.
// Two null pointers do not differ.
bool logicBlocksDiffer(const SkinElementLogicBlockSPtr &a, const SkinElementLogicBlockSPtr &b)
{
    if (!a || !b)
        return a != b;
    // The transition values are compared even if transitions are disabled in both blocks, so a
    // different time alone is a difference.
    if (a->logicProperty != b->logicProperty || a->transitionEnabled != b->transitionEnabled
        || a->transitionTime != b->transitionTime
        || a->transitionTimingFunction != b->transitionTimingFunction
        || a->transitionDelay != b->transitionDelay || a->additiveMode != b->additiveMode
        || a->expressions.size() != b->expressions.size())
        return true;
    // The order of the expressions counts as well, and the first unequal pair settles the result.
    for (int i = 0; i < a->expressions.size(); ++i) {
        if (!logicExpressionsEqual(a->expressions.at(i), b->expressions.at(i)))
            return true;
    }
    return false;
}
