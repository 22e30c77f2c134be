// A timer a turntable script makes with createTimer: it calls the script's handler at
// every timeout, for example to poll the device's position.
#pragma once

#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QJSEngine>

class BcTurntableControl;
class QTimer;

class BcScriptTimer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool singleShot READ isSingleShot WRITE setSingleShot)
    Q_PROPERTY(int interval READ interval WRITE setInterval)
    Q_PROPERTY(QJSValue ontimeout READ onTimeout WRITE setOnTimeout)
    Q_PROPERTY(QJSValue onTimeout READ onTimeout WRITE setOnTimeout)

public:
    explicit BcScriptTimer(BcTurntableControl *host);

    bool isSingleShot() const;
    void setSingleShot(bool single);
    int interval() const;
    void setInterval(int msec);
    QJSValue onTimeout() const { return m_onTimeout; }
    void setOnTimeout(const QJSValue &handler) { m_onTimeout = handler; }

    // The wrapper createTimer returns, kept for the timer's whole life.
    QJSValue scriptValue() const { return m_self; }
    void keepScriptValue(const QJSValue &self) { m_self = self; }

public slots:
    void start(int msec);
    void start();
    void stop();

private:
    QTimer *m_timer;
    QPointer<BcTurntableControl> m_host;
    QPointer<QJSEngine> m_engine;
    QJSValue m_onTimeout;
    QJSValue m_self;
};
