// Walks over the element tree that the script writer and the editor need. The orders
// matter: generated names and element file names depend on them.
#include "skin/bcskinimage.h"
#include "skin/skin.h"
#include "skin/skincodeheader.h"
#include "skin/skinelementcloner.h"
#include "skin/skinelementcode.h"
#include "skin/skinelementhotspot.h"
#include "skin/skinelementlogicblock.h"
#include "skin/skinelementmarker.h"
#include "skin/skinelementsvg.h"
#include "skin/skinelementtext.h"
#include "skin/skinlogictrigger.h"
#include "skin/skinvariable.h"

#include <QHash>
#include <algorithm>
#include <vector>
#include <QSet>

namespace {

// Stack order, as a stack of elements would give it where the last entry is taken off
// first and its children are pushed in child order: an element, then its subtrees from
// the last child to the first. The stack holds a frame for each level, not every child
// of each level: a flat skin is walked without a copy of its list of elements.
template<class Visit>
void skinWalkStackOrder(const SkinElementSPtr &start, Visit visit)
{
    if (!start)
        return;
    visit(start);
    // An element and how many of its children, from the first, are still to be visited.
    std::vector<std::pair<SkinElementSPtr, qsizetype>> frames;
    frames.emplace_back(start, start->children.size());
    while (!frames.empty()) {
        if (frames.back().second == 0) {
            frames.pop_back();
            continue;
        }
        const qsizetype index = --frames.back().second;
        const SkinElementSPtr child = frames.back().first->children.value(index);
        if (!child)
            continue;
        visit(child);
        frames.emplace_back(child, child->children.size());
    }
}

template<class T>
const SkinElement *skinFirstDescendantOf(const SkinElement *element)
{
    for (const SkinElementSPtr &c : element->children) {
        if (dynamic_cast<const T *>(c.get()))
            return c.get();
        if (const SkinElement *found = skinFirstDescendantOf<T>(c.get()))
            return found;
    }
    return nullptr;
}

template<class T>
SkinElementSPtr skinFirstDescendant(const SkinElement *element)
{
    const SkinSPtr skin = element->owner();
    if (!skin)
        return nullptr;
    const SkinElement *found = skinFirstDescendantOf<T>(element);
    return found ? skin->elementPointer(found) : nullptr;
}

} // namespace

void Skin::assignScriptNames()
{
    QSet<QString> used;
    // Room for the root's children at least, so that a large flat skin's names are not
    // rehashed again and again as the set grows.
    if (rootElement)
        used.reserve(rootElement->children.size() + 1);
    // Per base name, the first number not yet tried: names only ever get taken, so the
    // search for a free one never has to start again at 0 when many ids repeat.
    QHash<QString, int> nextNumber;
    skinWalkStackOrder(rootElement, [&](const SkinElementSPtr &e) {
        if (e == rootElement)
            return;
        const QString &id = e->m_id;
        const bool ascii = std::all_of(id.cbegin(), id.cend(), [](QChar c) { return c.unicode() < 128; });
        // Only letters beyond ASCII need the full lower-casing: some give ASCII ones.
        const QString base = ascii ? identifierOf(id, true) : sanitizeIdentifier(id.toLower());
        // One look-up for the usual name that is still free: the set grows when it was.
        const qsizetype before = used.size();
        used.insert(base);
        if (used.size() > before) {
            e->scriptName = base;
            return;
        }
        int &i = nextNumber[base];
        QString candidate;
        do {
            candidate = base + QString::number(i++);
        } while (used.contains(candidate));
        used.insert(candidate);
        e->scriptName = candidate;
    });
}

QList<SkinElementSPtr> Skin::elementsOfType(int typeId) const
{
    QList<SkinElementSPtr> result;
    skinWalkStackOrder(rootElement, [&](const SkinElementSPtr &e) {
        if (e->typeId() == typeId)
            result.append(e);
    });
    return result;
}

QList<SkinElementSPtr> Skin::markerTemplates() const
{
    QList<SkinElementSPtr> result;
    QSet<const SkinElement *> listed;
    skinBreadthFirst(rootElement, [&](const SkinElementSPtr &e) {
        if (const auto *marker = dynamic_cast<const SkinElementMarker *>(e.get())) {
            for (const QString &id : {marker->normalCloneId, marker->activeCloneId}) {
                // An unset template names nothing (it would match any element without id).
                if (id.isEmpty())
                    continue;
                const SkinElementSPtr found = marker->resolveTarget(id, false);
                if (found && !listed.contains(found.get())) {
                    listed.insert(found.get());
                    result.append(found);
                }
            }
        }
        return true;
    });
    return result;
}

void Skin::markMarkerTemplates()
{
    skinBreadthFirst(rootElement, [](const SkinElementSPtr &e) {
        e->activeStateUsed = false;
        return true;
    });
    for (const SkinElementSPtr &e : markerTemplates())
        e->activeStateUsed = true;
}

void Skin::checkKeyTexts()
{
    keyTextsComplete = true;
    skinBreadthFirst(rootElement, [&](const SkinElementSPtr &e) {
        if (e->keyCode != -1 && e->keyText.isEmpty()) {
            keyTextsComplete = false;
            return false;
        }
        return true;
    });
}

QString Skin::codeElementStyles() const
{
    QString styles;
    for (const SkinElementSPtr &e : elementsOfType(SkinTypeCode)) {
        const auto *code = static_cast<const SkinElementCode *>(e.get());
        if (!code->isPreFlag() && code->code.startsWith(QLatin1String("/*!")))
            styles += headerStyle(code->code);
    }
    styles.replace(QLatin1Char('\''), QLatin1Char('"'));
    return styles.simplified();
}

SkinElementSPtr SkinElement::firstHotspotTemplate() const
{
    return skinFirstDescendant<SkinElementHotspot>(this);
}

SkinElementSPtr SkinElement::firstMarker() const
{
    return skinFirstDescendant<SkinElementMarker>(this);
}

SkinElementSPtr SkinElement::firstTextElement() const
{
    return skinFirstDescendant<SkinElementText>(this);
}

bool SkinElement::containsDirectly(const SkinElementSPtr &target) const
{
    const SkinSPtr skin = owner();
    if (!skin || !target)
        return false;
    // Up from the target to this element, through no cloner and no element whose active
    // state is used (each opens a scope of its own); this element must be in the tree.
    // Asked for the target of each action, a walk down through the whole tree made an
    // export quadratic.
    SkinElementSPtr p = target->parent();
    for (; p && p.get() != this; p = p->parent()) {
        if (dynamic_cast<const SkinElementCloner *>(p.get()) || p->activeStateUsed)
            return false;
    }
    if (!p)
        return false;
    while (p && p != skin->rootElement)
        p = p->parent();
    return p == skin->rootElement;
}

SkinElementSPtr SkinElement::elementAt(int x, int y, bool checkPixels, SkinElementSPtr stopAt) const
{
    const SkinSPtr skin = owner();
    if (!skin || !guiVisible)
        return nullptr;
    SkinElementSPtr candidate;
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        const SkinElementSPtr r = (*it)->elementAt(x, y, checkPixels, stopAt);
        if (!r)
            continue;
        if (r->permeable && checkPixels)
            candidate = r;
        else
            return r;
    }
    if (hitTest(x, y, checkPixels, stopAt))
        return candidate ? candidate : skin->elementPointer(this);
    return candidate;
}

bool SkinElement::usesLogicTrigger(int trigger) const
{
    return !logicBlocksUsingTrigger(trigger).isEmpty();
}

QList<SkinElementLogicBlockSPtr> SkinElement::logicBlocksUsingTrigger(int trigger) const
{
    QList<SkinElementLogicBlockSPtr> result;
    for (const SkinElementLogicBlockSPtr &block : logicBlocks) {
        bool uses = false;
        for (const SkinElementLogicExpressionSPtr &state : std::as_const(block->expressions)) {
            for (const SkinElementLogicConditionSPtr &c : std::as_const(state->conditions))
                uses = uses || c->logicTrigger == trigger;
        }
        if (uses)
            result.append(block);
    }
    return result;
}

QSet<int> SkinElementLogicBlock::triggerEvents(const QMap<QString, int> &variableEvents) const
{
    QSet<int> events;
    const SkinElementSPtr e = element();
    const SkinSPtr skin = e ? e->owner() : nullptr;
    for (const SkinElementLogicExpressionSPtr &state : expressions) {
        for (const SkinElementLogicConditionSPtr &c : std::as_const(state->conditions)) {
            const SkinLogicTriggerRow *row = skinLogicTriggerRow(c->logicTrigger);
            if (!row)
                continue;
            for (SkinPlayerEvent event : row->events)
                events.insert(event);
            if (row->value != SkinTriggerValue::Variable)
                continue;
            // A variable's value comes with the configuration, may be the node's or the
            // hotspot's, and changes with its own event.
            events.insert(PlayerConfigLoaded);
            events.insert(PlayerChangeNode);
            if (variableEvents.contains(c->variableName))
                events.insert(variableEvents.value(c->variableName));
            if (skin) {
                const SkinVariableSPtr variable = skin->findVariable(c->variableName);
                if (variable && variable->propertyType == 1)
                    events.insert(PlayerActiveHotspotChanged);
            }
        }
    }
    return events;
}

void SkinElementSvg::updatePreviews()
{
    svgNormalImage = renderSvgToImage(svgNormal);
    svgOverImage = renderSvgToImage(svgOver);
    svgActiveImage = renderSvgToImage(svgActive);
}
