// The first exception that work on a worker thread threw, above all an allocation that
// failed, kept for the thread that joins the workers, which throws it again there. Left
// to escape a worker's function it would end the whole program (std::terminate); thrown
// again where the workers are joined, it ends the batch entry or the command that started
// the work, with a message.
#pragma once

#include <atomic>
#include <exception>
#include <mutex>

class BcWorkerFault
{
public:
    // Runs work, keeping what it throws; false when it threw.
    template<class Work>
    bool run(Work &&work) noexcept
    {
        try {
            work();
            return true;
        } catch (...) {
            keep(std::current_exception());
            return false;
        }
    }

    // Whether some work threw: the other workers stop taking more.
    bool failed() const { return m_failed.load(); }

    // Throws the first kept exception again; returns when there is none. Called once
    // every worker has ended.
    void rethrow() const
    {
        std::exception_ptr fault;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            fault = m_fault;
        }
        if (fault)
            std::rethrow_exception(fault);
    }

private:
    void keep(std::exception_ptr fault) noexcept
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_fault)
            m_fault = std::move(fault);
        m_failed.store(true);
    }

    mutable std::mutex m_mutex;
    std::exception_ptr m_fault;
    std::atomic<bool> m_failed{false};
};
