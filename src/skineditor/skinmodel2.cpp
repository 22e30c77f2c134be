/*
 * Keeps the editing state of a skin: which elements are selected, which one is current, which
 * container has been entered, and the rectangle that encloses the elements being edited. Changes
 * to that state are announced through the changed signal, while initEmpty resets it without
 * emitting. The entered container decides where the rectangle's walk begins, so entering or
 * leaving one recomputes the bounds before listeners are told.
 */
#include "skineditor/skinmodel2.h"

#include "skin/skinelementresizable.h"

#include <QQueue>

SkinModel2::SkinModel2(const std::shared_ptr<BcObjectProject> &project)
    : QObject(nullptr)
    , Skin(project)
{
}

SkinModel2::~SkinModel2() = default;

void SkinModel2::initEmpty(const SkinModel2SPtr &self)
{
    if (selfReference.lock() != self)
        selfReference = self;
    // Editor state of a previous skin would point into a tree that is gone.
    selectedElements.clear();
    m_currentElement.reset();
    m_enteredContainer.reset();
    containerEntered = false;
    clear();
    updateElementsBoundingRect();
}

SkinModel2SPtr SkinModel2::selfPointer() const
{
    // The cast is unchecked and relies on initEmpty having stored a SkinModel2 pointer; the result
    // is null once no owner is left.
    return std::static_pointer_cast<SkinModel2>(selfReference.lock());
}

int SkinModel2::load(const QString &path, bool showMessages)
{
    // Dropped before loading, so that listeners woken by setCurrentElement already find the
    // selection empty.
    selectedElements.clear();
    setCurrentElement(nullptr);
    const int result = Skin::load(path, showMessages);
    // An entered container of the previous skin is not part of the loaded one.
    setEnteredContainer(nullptr);
    return result;
}

void SkinModel2::addToSelection(const SkinElementSPtr &element)
{
    if (!element || element == rootElement || selectedElements.contains(element))
        return;
    selectedElements.append(element);
    emit changed();
}

void SkinModel2::removeFromSelection(const SkinElementSPtr &element)
{
    if (element == rootElement)
        return;
    // Removing one entry is enough, since addToSelection refuses duplicates.
    if (selectedElements.removeOne(element))
        emit changed();
}

void SkinModel2::clearSelection()
{
    selectedElements.clear();
    setCurrentElement(nullptr);
}

void SkinModel2::setCurrentElement(const SkinElementSPtr &element)
{
    // The root never becomes current; passing it clears the current element, as null does.
    m_currentElement = element == rootElement ? SkinElementSPtr() : element;
    emit changed();
}

void SkinModel2::setEnteredContainer(const SkinElementSPtr &container)
{
    if (container == m_enteredContainer)
        return;
    m_enteredContainer = container;
    // Must be set before the bounds are recomputed, because currentRoot reads it. Entering the
    // root counts as not being inside a container.
    containerEntered = container && container != rootElement;
    updateElementsBoundingRect();
    emit changed();
}

SkinElementSPtr SkinModel2::currentRoot() const
{
    return containerEntered ? m_enteredContainer : rootElement;
}

void SkinModel2::updateElementsBoundingRect()
{
    BoundingRect &r = elementsBoundingRect;
    const SkinElementSPtr start = currentRoot();
    if (!start || start == rootElement) {
        // The skin's own area is the minimum, and elements can only extend it: with a width of
        // 800, a child at x 780 that is 50 wide moves the right edge to 830, while one at x 100
        // changes nothing.
        r = {0, 0, double(width), double(height)};
    } else {
        r = {start->absoluteX(), start->absoluteY(), start->absoluteX() + start->width(),
             start->absoluteY() + start->height()};
    }
    if (!start)
        return;
    // The canvas compares in single precision; on equal values the stored one stays.
    const auto lower = [](double &stored, float value) {
        if (value < float(stored))
            stored = value;
    };
    const auto higher = [](double &stored, float value) {
        if (value > float(stored))
            stored = value;
    };
    QQueue<SkinElementSPtr> queue;
    queue.enqueue(start);
    while (!queue.isEmpty()) {
        const SkinElementSPtr e = queue.dequeue();
        for (const SkinElementSPtr &child : std::as_const(e->children))
            queue.enqueue(child);
        // The root's area is already the starting rectangle; its children were queued above.
        if (e == rootElement)
            continue;
        const float x = e->absoluteX();
        const float y = e->absoluteY();
        lower(r.left, x);
        lower(r.top, y);
        // Points without a size (hotspot templates, markers) reach only to their origin.
        const bool sized = dynamic_cast<const SkinElementResizable *>(e.get()) != nullptr;
        higher(r.right, sized ? x + e->width() : x);
        higher(r.bottom, sized ? y + e->height() : y);
    }
}

void SkinModel2::notifyChanged()
{
    updateElementsBoundingRect();
    emit changed();
}

void SkinModel2::updateElementWarnings()
{
}

void SkinModel2::updateVariableWarnings()
{
}
