// The base of every skin element: identity, position, transform, accessibility and CSS
// settings, editor state, logic and the element's place in the tree.
#pragma once

#include "common/bcrarestring.h"
#include "skin/skinelementsettings.h"
#include "skin/skintypes.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRect>
#include <QString>
#include <QStringList>

#include <deque>
#include <type_traits>
#include <utility>

class SkinElement
{
    SKIN_ELEMENT_ROOT_SETTINGS(SKIN_ELEMENT_BASE_SETTINGS)

public:
    explicit SkinElement(const SkinSPtr &owner);
    SkinElement(const SkinElement &other);
    SkinElement &operator=(const SkinElement &other);
    virtual ~SkinElement();

    // Tree links. The tree stores the handle from selfPointer(); parent and owner are
    // weak so that a skin and its elements never keep each other alive.
    void setSelfPointer(const SkinElementSPtr &handle);
    SkinElementSPtr selfPointer() const { return m_selfPointer.lock(); }
    SkinElementSPtr parent() const { return m_parent.lock(); }
    SkinSPtr owner() const { return m_owner.lock(); }
    QString id() const { return m_id; }
    void setId(const QString &id) { m_id = id; }

    int horizontalAnchor() const { return anchor % 3; }
    int verticalAnchor() const { return anchor / 3; }
    // Where the anchor point lies from the element's top left corner, in whole pixels:
    // the corner, the middle of the element and its border, or its far edge.
    int anchorOffsetX() const { return anchorOffsetOn(true); }
    int anchorOffsetY() const { return anchorOffsetOn(false); }

    // Tree operations.
    int addChild(SkinElementSPtr child);
    // Appends an element just made, which has no parent and sits in no list yet, without
    // looking for it among the children first: a skin file's reader attaches every element
    // this way, and that search made loading many siblings take quadratic time. Any other
    // element is added as addChild adds it.
    void appendNewChild(const SkinElementSPtr &child);
    void insertChild(int index, SkinElementSPtr child);
    // Refused (returns false) when the new parent is this element or one of its
    // descendants, which would make the tree a cycle.
    bool setParent(SkinElementSPtr newParent, int index = -1);
    bool removeDescendant(SkinElementSPtr child);
    bool containsDescendant(const SkinElementSPtr &element) const;
    void setFlagRecursive(bool flag);
    int updateTreeDepth(int depth);

    // Searches.
    SkinElementSPtr findElement(const QString &id, bool useRegExp) const;
    SkinElementSPtr resolveTarget(const QString &target, bool useRegExp) const;
    void collectIds(QStringList &list) const;
    SkinElementLogicBlockSPtr logicBlockForProperty(int property) const;
    SkinElementSPtr clonerAncestor() const;
    SkinElementSPtr hotspotAncestor() const;
    bool isInsideCloner() const { return clonerAncestor() != nullptr; }
    bool isInsideHotspot() const { return hotspotAncestor() != nullptr; }
    SkinElementSPtr outermostCloner() const;
    bool isSpecialActionTarget() const;
    SkinElementSPtr enclosingScrollarea() const;
    bool isInScrollarea() const { return enclosingScrollarea() != nullptr; }

    // Walks for the script writer and the editor.
    SkinElementSPtr firstHotspotTemplate() const;
    SkinElementSPtr firstMarker() const;
    SkinElementSPtr firstTextElement() const;
    bool hasTextElement() const { return firstTextElement() != nullptr; }
    bool containsDirectly(const SkinElementSPtr &target) const;
    SkinElementSPtr elementAt(int x, int y, bool checkPixels, SkinElementSPtr stopAt) const;
    bool usesLogicTrigger(int trigger) const;
    QList<SkinElementLogicBlockSPtr> logicBlocksUsingTrigger(int trigger) const;

    // Editor support.
    void aspectFitRect(QRect &rect, double aspect) const;

    // Virtual interface.
    virtual bool isPreFlag() const;
    virtual float parentLeft() const;
    virtual float parentTop() const;
    virtual float absoluteX() const;
    virtual float absoluteY() const;
    virtual float cssX() const;
    virtual float cssY() const;
    virtual float x() const { return m_x; }
    virtual float y() const { return m_y; }
    virtual double xValue() const { return m_xValue; }
    virtual double yValue() const { return m_yValue; }
    virtual double xPixels() const;
    virtual double yPixels() const;
    virtual QString xPosCss() const { return m_xPosCss; }
    virtual QString yPosCss() const { return m_yPosCss; }
    virtual int xUnit() const { return m_xUnit; }
    virtual QString xUnitText() const;
    virtual int yUnit() const { return m_yUnit; }
    virtual QString yUnitText() const;
    virtual bool useXPosCss() const { return m_useXPosCss; }
    virtual bool useYPosCss() const { return m_useYPosCss; }
    virtual float width() const;
    virtual float height() const;
    virtual float widthValue() const;
    virtual float heightValue() const;
    // The size as skin.xml stores it: the size in pixels here, the size in its unit for
    // an element with a size of its own.
    virtual float storedWidth() const { return width(); }
    virtual float storedHeight() const { return height(); }
    // The key's text as skin.xml stores it: the space bar as "Space".
    QString storedKeyText() const;
    virtual int borderWidth() const { return 0; }
    virtual int borderLeft() const { return 0; }
    virtual int borderRight() const { return 0; }
    virtual int borderTop() const { return 0; }
    virtual int borderBottom() const { return 0; }
    virtual int borderHorizontal() const { return 0; }
    virtual int borderVertical() const { return 0; }
    virtual void setAbsoluteX(float v);
    virtual void setAbsoluteY(float v);
    virtual void setCssX(float v);
    virtual void setCssY(float v);
    virtual void setXValue(float v) { m_xValue = double(v); }
    virtual void setYValue(float v) { m_yValue = double(v); }
    virtual void setXPosCss(const QString &v) { m_xPosCss = v; }
    virtual void setYPosCss(const QString &v) { m_yPosCss = v; }
    virtual void setUseXPosCss(bool v) { m_useXPosCss = v; }
    virtual void setUseYPosCss(bool v) { m_useYPosCss = v; }
    virtual void setXUnit(int u) { m_xUnit = u; }
    virtual void changeXUnit(int u);
    virtual void setYUnit(int u) { m_yUnit = u; }
    virtual void changeYUnit(int u);
    virtual void setX(float v) { m_x = v; }
    virtual void setY(float v) { m_y = v; }
    virtual void moveByX(float delta);
    virtual void moveByY(float delta);
    virtual bool hitTest(int x, int y, bool checkPixels, SkinElementSPtr stopAt) const;
    virtual bool intersects(const QRect &r) const;
    virtual void save(VlmConfigSkinElement *node, ZipContainer *container, int *counter);
    virtual void load(VlmConfigSkinElement *node, ZipContainer *container);
    virtual QRect rect() const;
    virtual QPointF position() const;
    virtual QRect selectionRect(bool flag = false) const;
    virtual QRect boundingRect(bool flag = false) const;
    virtual int typeId() const { return SkinTypeElement; }

    void setAnchor(int a);
    void setXFromLegacy(float v);
    void setYFromLegacy(float v);

    // Size of the parent's content box used for percentages: the parent's width or
    // height, or the canvas for the root.
    float spanWidth() const;
    float spanHeight() const;

    // The members are ordered by size, the small ones together: a large skin holds
    // hundreds of thousands of elements, and gaps between a flag and the next text
    // took tens of bytes of each.

    // Stored position (fields whose names the virtual accessors above take).
    float m_x = 0;
    float m_y = 0;
    double m_xValue = XValue.fallback();
    double m_yValue = YValue.fallback();
    int m_xUnit = XUnit.fallback();
    int m_yUnit = YUnit.fallback();
    bool m_useXPosCss = UseXPosCss.fallback();
    bool m_useYPosCss = UseYPosCss.fallback();

    bool permeable = Permeable.fallback();
    bool visible = Visible.fallback();
    int anchor = Anchor.fallback();
    int center = Center.fallback();
    int zIndex = ZIndex.fallback();
    float alpha = Alpha.fallback();
    float angle = Angle.fallback();
    float scaleX = ScaleX.fallback();
    float scaleY = ScaleY.fallback();
    int cursor = Cursor.fallback();
    int keyCode = KeyCode.fallback();
    int tabIndex = TabIndex.fallback();
    int treeDepth = 0;
    bool handCursor = HandCursor.fallback();
    bool notInHtml5 = NotInHtml5.fallback();
    bool noTranslation = NoTranslation.fallback();
    bool ariaHidden = AriaHidden.fallback();
    bool marked = false;
    bool guiVisible = !GuiHide.fallback();
    bool guiTreeOpen = !GuiTreeClose.fallback();
    bool guiLock = GuiLock.fallback();
    bool activeStateUsed = false;
    QString m_id;
    QString scriptName;
    // Texts almost every element leaves empty, one pointer each.
    BcRareString m_xPosCss;
    BcRareString m_yPosCss;
    BcRareString hotspotProxy;
    BcRareString cssClasses;
    BcRareString cssStyles;
    BcRareString cssStylesInner;
    BcRareString keyText;
    BcRareString ariaLabel;
    BcRareString ariaDescription;
    BcRareString ariaDetails;
    BcRareString ariaRole;
    BcRareString notes;
    QColor highlightColor;
    QList<SkinElementSPtr> children;
    QList<SkinElementActionSPtr> actions;
    QList<SkinElementModifierSPtr> modifiers;
    QList<SkinElementLogicBlockSPtr> logicBlocks;

protected:
    SkinElementWPtr m_selfPointer;
    SkinElementWPtr m_parent;
    SkinWPtr m_owner;

private:
    int anchorOn(bool horizontal) const;
    int anchorOffsetOn(bool horizontal) const;
    float sizeOn(bool horizontal) const;
    int borderStartOn(bool horizontal) const;
    int bordersOn(bool horizontal) const;
    float parentStartOn(bool horizontal) const;
    float absoluteOn(bool horizontal) const;
    void setAbsoluteOn(bool horizontal, float v);
    float cssOn(bool horizontal) const;
    void setCssOn(bool horizontal, float v);
    void changeUnitOn(bool horizontal, int u);
    void setFromLegacyOn(bool horizontal, float v);
    SkinElementSPtr ancestorMatching(bool (*test)(const SkinElement *)) const;
};

// What a visit of skinBreadthFirst asks for next: the walk goes on into the element's
// children, passes them over, or ends.
enum class SkinWalk { Continue, SkipChildren, Stop };

// Visits the starts and every element below them, breadth-first, each level in child
// order; a null element is passed over. A visit returns nothing, a bool (false ends the
// walk) or a SkinWalk. The children of an element are taken as they are right after its
// visit, as a shared copy of its list: a visit may add, move or delete elements (undo
// commands do) without the walk reading a list that changes under it. The queue holds
// one such list for each element whose children are still to come, not the children
// themselves: a flat tree of hundreds of thousands of elements is walked without a copy
// of its list of elements.
template<class Visit>
void skinBreadthFirst(const SkinElementSPtr *begin, const SkinElementSPtr *end, Visit &&visit)
{
    std::deque<QList<SkinElementSPtr>> pending;
    const auto take = [&visit, &pending](const SkinElementSPtr &element) {
        if (!element)
            return true;
        SkinWalk next = SkinWalk::Continue;
        using Result = decltype(visit(element));
        if constexpr (std::is_same_v<Result, SkinWalk>)
            next = visit(element);
        else if constexpr (std::is_same_v<Result, bool>)
            next = visit(element) ? SkinWalk::Continue : SkinWalk::Stop;
        else
            visit(element);
        if (next == SkinWalk::Stop)
            return false;
        if (next == SkinWalk::Continue && !element->children.isEmpty())
            pending.push_back(element->children);
        return true;
    };
    for (const SkinElementSPtr *start = begin; start != end; ++start) {
        if (!take(*start))
            return;
    }
    while (!pending.empty()) {
        const QList<SkinElementSPtr> children = std::move(pending.front());
        pending.pop_front();
        for (const SkinElementSPtr &element : children) {
            if (!take(element))
                return;
        }
    }
}

template<class Visit>
void skinBreadthFirst(const SkinElementSPtr &start, Visit &&visit)
{
    skinBreadthFirst(&start, &start + 1, std::forward<Visit>(visit));
}

// The same over several subtrees: their tops first, then level by level across all.
template<class Visit>
void skinBreadthFirst(const QList<SkinElementSPtr> &starts, Visit &&visit)
{
    skinBreadthFirst(starts.constData(), starts.constData() + starts.size(), std::forward<Visit>(visit));
}

// Reads the "type" value of a skin element node and gives its element type id
// (0 for none or an unknown key).
int skinElementTypeId(VlmConfigSkinElement *node);

// Compares logic blocks and logic states the way the properties panel needs.
bool logicBlocksDiffer(const SkinElementLogicBlockSPtr &a, const SkinElementLogicBlockSPtr &b);
bool logicExpressionsEqual(const SkinElementLogicExpressionSPtr &a,
                           const SkinElementLogicExpressionSPtr &b);

// Upgrades one element's stored geometry from skins older than version 3.
void upgradeElementGeometry(Skin *skin, SkinElementSPtr element, bool reposition);

// Rounding used by the geometry: pixels half away from zero, percentages to two decimals.
namespace SkinGeometry {
int truncate(double v);
double roundPixels(double v);
double roundPercent(double v);
}
