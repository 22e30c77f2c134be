/*
 * Turns the time since a shared stamp into a byte allowance, under a mutex so that connections
 * draw on one budget.
 */
#include "webserver/bcspeedlimiter.h"

#include <QDateTime>

BcSpeedLimiter::BcSpeedLimiter(std::function<qint64()> clock)
    : m_clock(std::move(clock))
{
    if (!m_clock)
        m_clock = [] { return QDateTime::currentMSecsSinceEpoch(); };
}

qint64 BcSpeedLimiter::grantBytes(qint64 wanted)
{
    const qint64 rate = qint64(limit()) * 1000;
    QMutexLocker lock(&m_mutex);
    const qint64 now = m_clock();
    const qint64 elapsed = m_stamp < 0 ? 0 : std::min<qint64>(now - m_stamp, 1000);
    if (rate <= 0) {
        m_stamp = now;
        return wanted;
    }
    // The first call under a limit only sets the stamp and grants nothing.
    if (elapsed <= 0) {
        m_stamp = now;
        return 0;
    }
    // At 500 kB/s, 20 ms allow 20 * 500000 / 1000 = 10000 bytes.
    const qint64 allowed = elapsed * rate / 1000;
    if (allowed >= wanted) {
        m_stamp += wanted * 1000 / rate;
        return wanted;
    }
    m_stamp = now;
    return allowed;
}
