#include "common/bcscriptwatchdog.h"

#include <chrono>

BcScriptWatchdog::BcScriptWatchdog(int milliseconds, std::function<void()> interrupt)
    : m_thread([this, milliseconds, interrupt = std::move(interrupt)] {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_done.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_finished; })) {
            m_fired = true;
            interrupt();
        }
    })
{
}

BcScriptWatchdog::~BcScriptWatchdog()
{
    finish();
}

void BcScriptWatchdog::finish()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_finished = true;
    }
    m_done.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}
