// The object of a kind that code on this thread counts against while a scope lives, for
// code too deep to be handed it (a section of a script spilling to its temporary file, a
// text expanding its includes). Scopes nest: the innermost counts, and each restores the
// one before it when it ends. Other threads see their own, or none.
#pragma once

#include <utility>

template <typename T>
class BcThreadCurrent
{
public:
    class Scope
    {
    public:
        explicit Scope(T *object)
            : m_previous(std::exchange(slot(), object))
        {
        }
        ~Scope() { slot() = m_previous; }
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        T *m_previous;
    };

    static T *current() { return slot(); }

private:
    static T *&slot()
    {
        static thread_local T *object = nullptr;
        return object;
    }
};
