#pragma once

#include "common/bcreplaceable.h"

#include <QtGlobal>

#include <atomic>
#include <memory>

class BcDBusKeepAwake;

// Tells the operating system that the machine is in use, so it does not go to sleep
// while a long job runs. One request resets the system's idle timer once; nothing is
// held, so a job that stops reporting lets the machine sleep again.
// keepSystemAwake uses current(): the desktop implementation unless replaced.
class BcKeepAwake : public BcReplaceable<BcKeepAwake, BcDBusKeepAwake>
{
public:
    virtual ~BcKeepAwake() = default;
    virtual void keepAwake() = 0;
};

// Resets the desktop session's idle timer through the freedesktop screen-saver service
// on the session bus. Without a session bus or the service it does nothing.
class BcDBusKeepAwake : public BcKeepAwake
{
public:
    void keepAwake() override;
};

// Counts the requests instead of reaching the system.
class BcFakeKeepAwake : public BcKeepAwake
{
public:
    void keepAwake() override { ++calls; }
    std::atomic<int> calls{0};
};

// Lets at most one request through per interval. Lock-free: it is asked from worker
// threads on every progress step, and a lost race only costs one extra request.
class BcKeepAwakeThrottle
{
public:
    explicit BcKeepAwakeThrottle(qint64 startMs, qint64 intervalMs = 10000);

    // Returns the milliseconds since the last request that went through (or since the
    // start). When that is more than the interval, asks keepAwake first and restarts
    // the clock at nowMs.
    qint64 request(qint64 nowMs, BcKeepAwake *keepAwake);

private:
    std::atomic<qint64> m_lastMs;
    const qint64 m_intervalMs;
};
