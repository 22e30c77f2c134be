#include "common/bckeepawake.h"

#include <QDBusConnection>
#include <QDBusMessage>

void BcDBusKeepAwake::keepAwake()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/org/freedesktop/ScreenSaver"),
        QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("SimulateUserActivity"));
    // Never start a service just for this, and never wait for an answer: the request is
    // made from worker threads in the middle of image jobs.
    call.setAutoStartService(false);
    bus.send(call);
}

BcKeepAwakeThrottle::BcKeepAwakeThrottle(qint64 startMs, qint64 intervalMs)
    : m_lastMs(startMs)
    , m_intervalMs(intervalMs)
{
}

qint64 BcKeepAwakeThrottle::request(qint64 nowMs, BcKeepAwake *keepAwake)
{
    const qint64 elapsed = nowMs - m_lastMs.load(std::memory_order_relaxed);
    if (elapsed > m_intervalMs) {
        if (keepAwake)
            keepAwake->keepAwake();
        m_lastMs.store(nowMs, std::memory_order_relaxed);
    }
    return elapsed;
}
