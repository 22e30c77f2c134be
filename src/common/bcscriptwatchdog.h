// Stops a script run that takes longer than its limit: a thread waits for the run to end
// and, when the limit passes first, calls the interrupt (for a script engine, a call to
// setInterrupted). One watchdog can watch one run after another (arm, run, disarm), so an
// evaluator that runs many short scripts keeps one thread. The thread ends with the
// watchdog, however the runs ended.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class BcScriptWatchdog
{
public:
    // A watchdog that waits to be armed.
    explicit BcScriptWatchdog(std::function<void()> interrupt);
    // A watchdog armed at once for one run of milliseconds.
    BcScriptWatchdog(int milliseconds, std::function<void()> interrupt);
    ~BcScriptWatchdog();
    BcScriptWatchdog(const BcScriptWatchdog &) = delete;
    BcScriptWatchdog &operator=(const BcScriptWatchdog &) = delete;

    // Starts watching a new run of at most milliseconds; the last run's outcome is forgotten.
    void arm(int milliseconds);
    // Ends the watch of the current run and returns whether its limit passed first; the
    // interrupt is not called for that run after this returns.
    bool disarm();
    // Ends the watch for good; the interrupt is not called after this returns.
    void finish();
    // Whether the limit of the last run passed before it ended.
    bool fired() const { return m_fired; }

private:
    void run();

    std::function<void()> m_interrupt;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_armed = false;
    bool m_quit = false;
    std::atomic<bool> m_fired{false};
    std::thread m_thread;
};
