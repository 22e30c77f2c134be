// Stops a script run that takes longer than its limit: a thread waits for the run to end
// and, when the limit passes first, calls the interrupt (for a script engine, a call to
// setInterrupted). The thread ends with the watchdog, however the run ended.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class BcScriptWatchdog
{
public:
    BcScriptWatchdog(int milliseconds, std::function<void()> interrupt);
    ~BcScriptWatchdog();
    BcScriptWatchdog(const BcScriptWatchdog &) = delete;
    BcScriptWatchdog &operator=(const BcScriptWatchdog &) = delete;

    // Ends the watch; the interrupt is not called after this returns.
    void finish();
    // Whether the limit passed before the run ended.
    bool fired() const { return m_fired; }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::atomic<bool> m_fired{false};
    std::thread m_thread;
};
