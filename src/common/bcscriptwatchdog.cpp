/*
 * One thread executes run() and sleeps on m_wake until it is armed, reaches the deadline or is
 * told to quit. arm and finish change the shared state under m_mutex and then wake it; disarm
 * needs no wake, as run() checks m_armed again at the deadline. The interrupt is called on that
 * thread with the mutex held, so it must not call arm, disarm or finish, which would deadlock.
 */
#include "common/bcscriptwatchdog.h"

// m_thread is declared last, so the mutex, flags and deadline exist before run() reads them.
BcScriptWatchdog::BcScriptWatchdog(std::function<void()> interrupt)
    : m_interrupt(std::move(interrupt))
    , m_thread([this] { run(); })
{
}

BcScriptWatchdog::BcScriptWatchdog(int milliseconds, std::function<void()> interrupt)
    : BcScriptWatchdog(std::move(interrupt))
{
    arm(milliseconds);
}

BcScriptWatchdog::~BcScriptWatchdog()
{
    finish();
}

void BcScriptWatchdog::arm(int milliseconds)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        m_armed = true;
        m_fired = false;
    }
    m_wake.notify_all();
}

bool BcScriptWatchdog::disarm()
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_armed = false;
    return m_fired;
}

void BcScriptWatchdog::finish()
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_armed = false;
        m_quit = true;
    }
    m_wake.notify_all();
    // A second call, such as the destructor's after an explicit finish, finds nothing to join.
    if (m_thread.joinable())
        m_thread.join();
}

void BcScriptWatchdog::run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_quit) {
        if (!m_armed) {
            m_wake.wait(lock);
            continue;
        }
        const auto deadline = m_deadline;
        m_wake.wait_until(lock, deadline);
        // A wake by a new arm or a disarm starts the loop over with the current state;
        // the interrupt runs under the lock, so disarm cannot return while it runs.
        if (m_armed && !m_quit && m_deadline == deadline && std::chrono::steady_clock::now() >= deadline) {
            m_fired = true;
            m_armed = false;
            m_interrupt();
        }
    }
}
