// The output limit of one server, shared by all of its connections: it grants at most one
// second's worth of bytes per pass.
#pragma once

#include <QMutex>
#include <QtGlobal>

#include <atomic>
#include <functional>

class BcSpeedLimiter
{
public:
    // The clock gives milliseconds; tests pass their own.
    explicit BcSpeedLimiter(std::function<qint64()> clock = {});

    // Kilobytes (1000 bytes) per second; 0 means no limit.
    void setLimit(int kiloBytesPerSecond) { m_limit.store(kiloBytesPerSecond); }
    int limit() const { return m_limit.load(); }

    // How many of the wanted bytes may go out now.
    qint64 grantBytes(qint64 wanted);

private:
    std::function<qint64()> m_clock;
    std::atomic<int> m_limit{0};
    QMutex m_mutex;
    qint64 m_stamp = -1;
};
