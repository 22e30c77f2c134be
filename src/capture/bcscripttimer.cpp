/*
 * Wraps a QTimer for scripts: each timeout hands the current handler to the host, together with
 * the engine the host had when the timer was made.
 */
#include "capture/bcscripttimer.h"

#include "capture/bcturntablecontrol.h"

#include <QTimer>

BcScriptTimer::BcScriptTimer(BcTurntableControl *host)
    : m_timer(new QTimer(this))
    , m_host(host)
    , m_engine(host->engine())
{
    // A throwing handler is not reported: a polling timer would fill the log.
    connect(m_timer, &QTimer::timeout, this, [this] {
        // Once the host is gone, or while no function is assigned, a timeout does nothing.
        if (m_host && m_onTimeout.isCallable())
            m_host->callScript(m_engine, m_onTimeout, {}, BcTurntableControl::IgnoreExceptions);
    });
}

bool BcScriptTimer::isSingleShot() const
{
    return m_timer->isSingleShot();
}

void BcScriptTimer::setSingleShot(bool single)
{
    m_timer->setSingleShot(single);
}

int BcScriptTimer::interval() const
{
    return m_timer->interval();
}

void BcScriptTimer::setInterval(int msec)
{
    m_timer->setInterval(msec);
}

void BcScriptTimer::start(int msec)
{
    m_timer->start(msec);
}

// Uses the interval last given to setInterval or start(msec); a running timer begins it anew.
void BcScriptTimer::start()
{
    m_timer->start();
}

void BcScriptTimer::stop()
{
    m_timer->stop();
}
