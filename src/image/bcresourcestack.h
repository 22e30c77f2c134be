// A pool of reusable heap objects (decode buffers, open files) shared by the threads
// of one decode. Objects handed out belong to the taker until given back; the pool
// never shrinks while it lives, so every worker keeps its buffers across pieces.
#pragma once

#include <QMutex>

#include <vector>

template <typename T>
class BcResourceStack
{
public:
    BcResourceStack() = default;
    ~BcResourceStack() { clear(); }
    BcResourceStack(const BcResourceStack &) = delete;
    BcResourceStack &operator=(const BcResourceStack &) = delete;

    // The last object given back, or a new default-constructed one when none is left.
    T *take()
    {
        QMutexLocker lock(&m_mutex);
        if (m_objects.empty())
            return new T();
        T *object = m_objects.back();
        m_objects.pop_back();
        return object;
    }

    void give(T *object)
    {
        if (!object)
            return;
        QMutexLocker lock(&m_mutex);
        m_objects.push_back(object);
    }

    void clear()
    {
        QMutexLocker lock(&m_mutex);
        for (T *object : m_objects)
            delete object;
        m_objects.clear();
    }

    // Takes an object for one scope and gives it back on every way out of it.
    class Lease
    {
    public:
        explicit Lease(BcResourceStack &stack)
            : m_stack(stack)
            , m_object(stack.take())
        {
        }
        ~Lease() { m_stack.give(m_object); }
        Lease(const Lease &) = delete;
        Lease &operator=(const Lease &) = delete;
        T *operator->() const { return m_object; }
        T &operator*() const { return *m_object; }

    private:
        BcResourceStack &m_stack;
        T *m_object;
    };

private:
    QMutex m_mutex;
    std::vector<T *> m_objects;
};
