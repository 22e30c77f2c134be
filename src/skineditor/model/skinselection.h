// The elements selected in the skin editor, in the order they were selected, each once. A
// set of the same elements beside the list answers whether an element is selected at the
// same cost however many are, so that a walk asking it of every element stays linear. It
// reads as the list it holds: every reader of the selection takes it as a list.
#pragma once

#include "skin/skintypes.h"

#include <QList>
#include <QSet>

class SkinSelection
{
public:
    SkinSelection() = default;
    // A list given as a selection keeps its order and drops its repeated elements.
    SkinSelection(const QList<SkinElementSPtr> &elements) { assign(elements); }
    SkinSelection &operator=(const QList<SkinElementSPtr> &elements)
    {
        assign(elements);
        return *this;
    }

    operator const QList<SkinElementSPtr> &() const { return m_list; }
    const QList<SkinElementSPtr> &list() const { return m_list; }

    bool contains(const SkinElement *element) const { return element && m_set.contains(element); }
    bool contains(const SkinElementSPtr &element) const { return contains(element.get()); }
    bool isEmpty() const { return m_list.isEmpty(); }
    qsizetype size() const { return m_list.size(); }
    const SkinElementSPtr &first() const { return m_list.first(); }
    const SkinElementSPtr &at(qsizetype i) const { return m_list.at(i); }
    const SkinElementSPtr &operator[](qsizetype i) const { return m_list.at(i); }
    SkinElementSPtr value(qsizetype i) const { return m_list.value(i); }
    qsizetype indexOf(const SkinElementSPtr &element) const
    {
        return contains(element) ? m_list.indexOf(element) : -1;
    }
    QList<SkinElementSPtr>::const_iterator begin() const { return m_list.cbegin(); }
    QList<SkinElementSPtr>::const_iterator end() const { return m_list.cend(); }
    QList<SkinElementSPtr>::const_iterator cbegin() const { return m_list.cbegin(); }
    QList<SkinElementSPtr>::const_iterator cend() const { return m_list.cend(); }

    // False when the element is null or selected already.
    bool append(const SkinElementSPtr &element)
    {
        if (!element || m_set.contains(element.get()))
            return false;
        m_set.insert(element.get());
        m_list.append(element);
        return true;
    }
    bool removeOne(const SkinElementSPtr &element)
    {
        if (!contains(element))
            return false;
        m_set.remove(element.get());
        // Looked for from the end: what leaves the selection one by one (an undone paste)
        // is mostly what came last.
        m_list.removeAt(m_list.lastIndexOf(element));
        return true;
    }
    // Drops every element the predicate holds for, in one pass; the number dropped.
    template<class Pred>
    qsizetype removeIf(Pred pred)
    {
        const qsizetype removed = m_list.removeIf([&](const SkinElementSPtr &element) {
            if (!pred(element))
                return false;
            m_set.remove(element.get());
            return true;
        });
        return removed;
    }
    // Puts element in the place of the one at i; an element selected elsewhere already
    // only leaves the place.
    void replace(qsizetype i, const SkinElementSPtr &element)
    {
        m_set.remove(m_list.at(i).get());
        if (!element || m_set.contains(element.get())) {
            m_list.removeAt(i);
            return;
        }
        m_set.insert(element.get());
        m_list.replace(i, element);
    }
    void clear()
    {
        m_list.clear();
        m_set.clear();
    }

    bool operator==(const QList<SkinElementSPtr> &elements) const { return m_list == elements; }
    bool operator!=(const QList<SkinElementSPtr> &elements) const { return m_list != elements; }
    bool operator==(const SkinSelection &other) const { return m_list == other.m_list; }
    bool operator!=(const SkinSelection &other) const { return m_list != other.m_list; }

private:
    void assign(QList<SkinElementSPtr> elements)
    {
        // Taken by value: the list may be this selection's own.
        clear();
        m_list.reserve(elements.size());
        m_set.reserve(elements.size());
        for (const SkinElementSPtr &element : elements)
            append(element);
    }

    QList<SkinElementSPtr> m_list;
    QSet<const SkinElement *> m_set;
};
