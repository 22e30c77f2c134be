// One structural edit of an ordered list of shared handles (a skin's variables, sounds or
// files, an element's actions, modifiers or children), done and undone by the undo
// commands that hold it. Entries are found by identity, never by value, and undo puts
// back the very object that redo took out. An edit whose entry or index is not in the
// list when it runs changes nothing, and neither does the undo that follows it.
#pragma once

#include <QList>

#include <memory>

template<class T>
class SkinListEdit
{
public:
    using Ptr = std::shared_ptr<T>;
    using List = QList<Ptr>;

    // Appends item; undo takes it out again.
    static SkinListEdit append(const Ptr &item) { return SkinListEdit(Append, item); }
    // Takes item out where it is; undo puts it back at that place.
    static SkinListEdit remove(const Ptr &item) { return SkinListEdit(Remove, item); }
    // Puts replacement where original is.
    static SkinListEdit replace(const Ptr &original, const Ptr &replacement)
    {
        SkinListEdit edit(Replace, original);
        edit.m_other = replacement;
        return edit;
    }
    // Moves the entry at from so that it ends at to.
    static SkinListEdit move(int from, int to)
    {
        SkinListEdit edit(Move, nullptr);
        edit.m_from = from;
        edit.m_to = to;
        return edit;
    }
    // Moves item to a drop position: the place before which it is dropped, counted in the
    // list before it is taken out (the list's size or more drops it at the end).
    static SkinListEdit drop(const List &list, const Ptr &item, int dropIndex)
    {
        SkinListEdit edit(Drop, item);
        edit.m_from = int(list.indexOf(item));
        edit.m_to = dropIndex;
        return edit;
    }

    const Ptr &item() const { return m_item; }
    const Ptr &other() const { return m_other; }
    // A replacement that a later edit of the same entry hands over, so that both undo as
    // one; the list already holds it.
    void takeOverReplacement(const Ptr &replacement) { m_other = replacement; }
    int from() const { return m_from; }
    int to() const { return m_to; }

    // Both return whether the list changed.
    bool redo(List &list)
    {
        m_done = false;
        switch (m_kind) {
        case Append:
            if (!m_item)
                return false;
            list.append(m_item);
            m_place = int(list.size()) - 1;
            break;
        case Remove:
            m_place = int(list.indexOf(m_item));
            if (!m_item || m_place < 0)
                return false;
            list.removeAt(m_place);
            break;
        case Replace:
            m_place = int(list.indexOf(m_item));
            if (!m_item || !m_other || m_place < 0)
                return false;
            list[m_place] = m_other;
            break;
        case Move:
            if (!inside(list, m_from) || !inside(list, m_to))
                return false;
            list.move(m_from, m_to);
            break;
        case Drop: {
            if (!inside(list, m_from) || list.at(m_from) != m_item || m_to < 0)
                return false;
            list.removeAt(m_from);
            const int target = m_from < m_to ? m_to - 1 : m_to;
            m_place = qMin(target, int(list.size()));
            list.insert(m_place, m_item);
            break;
        }
        }
        m_done = true;
        return true;
    }

    bool undo(List &list)
    {
        if (!m_done)
            return false;
        m_done = false;
        switch (m_kind) {
        case Append: {
            const int at = int(list.indexOf(m_item));
            if (at < 0)
                return false;
            list.removeAt(at);
            return true;
        }
        case Remove:
            list.insert(qBound(0, m_place, int(list.size())), m_item);
            return true;
        case Replace: {
            const int at = int(list.indexOf(m_other));
            if (at < 0)
                return false;
            list[at] = m_item;
            return true;
        }
        case Move:
            if (!inside(list, m_from) || !inside(list, m_to))
                return false;
            list.move(m_to, m_from);
            return true;
        case Drop:
            if (!inside(list, m_place) || list.at(m_place) != m_item)
                return false;
            list.removeAt(m_place);
            list.insert(qMin(m_from, int(list.size())), m_item);
            return true;
        }
        return false;
    }

private:
    enum Kind { Append, Remove, Replace, Move, Drop };

    SkinListEdit(Kind kind, const Ptr &item)
        : m_kind(kind)
        , m_item(item)
    {
    }
    static bool inside(const List &list, int index) { return index >= 0 && index < list.size(); }

    Kind m_kind;
    Ptr m_item;
    Ptr m_other;
    int m_from = -1;
    int m_to = -1;
    // Where the last redo put or found the entry.
    int m_place = -1;
    bool m_done = false;
};
