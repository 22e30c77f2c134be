// The host of one turntable script: it loads the script that drives a turntable, rotary
// stage or camera rig, publishes what the script may use, and carries out the device
// operations by calling the script's entry points ("exConnect", "exMoveTo", ...). A
// missing entry point means the device does not support that operation.
#pragma once

#include <QGridLayout>
#include <QJSEngine>
#include <QJSValue>
#include <QList>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <vector>

class BcScriptUI;
class QQmlEngine;
class QWidget;

class BcTurntableControl : public QObject
{
    Q_OBJECT

public:
    enum ExceptionReport { ReportExceptions, IgnoreExceptions };

    explicit BcTurntableControl(QObject *parent = nullptr);
    ~BcTurntableControl() override;

    // The turntable-control dock's two panel areas and their grids, which the script's
    // "setup" and "control" panels are built on and laid out into. Not owned.
    void setPanelAreas(QWidget *setupWidget, QGridLayout *setupLayout, QWidget *controlWidget,
                       QGridLayout *controlLayout);

    // None until the first load or unload. A plain script engine: a script gets what a
    // turntable needs (its panels, ports, timers, settings, http(s) requests) and none
    // of the QML engine's reach into the desktop, files or other QML.
    QJSEngine *engine() const { return m_engine; }
    // The engine of the QML views a panel shows (addQuick); made on first use. Only the
    // program's own controls run in it.
    QQmlEngine *quickEngine();
    BcScriptUI *controlPanel() const { return m_controlPanel; }
    BcScriptUI *setupPanel() const { return m_setupPanel; }

    // Why the table's line went away while connected ("" while it has not): the host
    // then reads as disconnected, whatever the script says, until it connects again.
    QString lostReason() const { return m_lostReason; }
    // What keeps the table from working, for the window: the lost line, else why the
    // script's port could not be opened ("" when neither happened since connecting).
    QString portProblem() const { return m_lostReason.isEmpty() ? m_openFailure : m_lostReason; }

    // The most a fetchUrl request may take, whatever its wait: one that outlives its
    // wait goes on until it ends or this time has passed. Tests shorten it.
    int fetchLifetimeMs = 120000;

    bool hasMoveTo() const;
    bool hasStep() const;
    bool hasQuickShoot() const;
    bool hasTriggerCamera() const;

    // Calls a script function of the engine owner with no particular "this". Nothing
    // happens when owner is no longer the host's engine (the script was unloaded) or the
    // function is not callable. *threw tells whether the call ended in an exception,
    // which is reported when asked for. Calls may nest; an engine unloaded in the middle
    // of one is disposed of when the outermost call has returned.
    QJSValue callScript(QJSEngine *owner, const QJSValue &function, const QJSValueList &args,
                        ExceptionReport report, bool *threw = nullptr);
    // "Uncaught exception at line %1 : %2" for an error value; anything else is ignored.
    void reportException(const QJSValue &value);

    Q_INVOKABLE void saveSetting(const QString &key, const QVariant &value);
    Q_INVOKABLE QVariant loadSetting(const QString &key, const QVariant &def = QVariant());
    Q_INVOKABLE QJSValue createSerialPort(const QJSValue &name = QJSValue(), const QJSValue &speed = QJSValue(),
                                          const QJSValue &cfg = QJSValue());
    Q_INVOKABLE QJSValue createBluetoothPort(const QJSValue &uuid, const QJSValue &cfg = QJSValue());
    Q_INVOKABLE QJSValue createTimer(const QJSValue &interval = QJSValue(), const QJSValue &single = QJSValue());
    Q_INVOKABLE void sleep(const QJSValue &timeout = QJSValue());
    Q_INVOKABLE int scriptSleep(const QJSValue &t = QJSValue());
    Q_INVOKABLE QJSValue fetchUrl(const QJSValue &url, const QJSValue &options = QJSValue(),
                                  const QJSValue &callback = QJSValue());
    Q_INVOKABLE QJSValue xmlToObject(const QJSValue &t);

signals:
    void debugLog(const QString &str);
    void errorLog(const QString &str);
    void messageLog(const QString &str);
    void connected(bool status);
    void updateConnected();
    void currentTableChanged(int column, int row, int state);

public slots:
    // False when the file cannot be read, is no regular file of a script's size or lies
    // outside the turntable scripts folder (the program's own resources aside); the
    // error log names the file, and a previously loaded script then stays.
    bool loadScript(const QString &filename);
    void unloadScript();
    void processEvents();
    bool isObjectMove() { return false; }
    bool updateTablePosition(int column, int row, int state);
    QString language();

    bool connectPort();
    bool disconnectPort();
    bool close();
    bool isConnected();
    bool isMultirow();
    bool startSequence(int columns, int rows);
    bool moveTo(int columns, int rows);
    bool step();
    bool quickShoot(int columns, int rows);
    bool triggerCamera();
    bool abort();

protected slots:
    void signalHandlerException(const QJSValue &exception);

private:
    struct RetiredEngine {
        QJSEngine *engine = nullptr;
        QList<QPointer<BcScriptUI>> panels;
    };

    void portLost(const QString &portName, const QString &reason);
    bool hasEntry(const char *name) const;
    // The truth of what the entry point returns; false when it is missing or throws.
    bool callEntry(const char *name, const QJSValueList &args = {});
    QJSValue adopt(QObject *object);
    void retireEngine();
    void disposeRetired(bool deferred);

    QPointer<QJSEngine> m_engine;
    QPointer<QQmlEngine> m_quickEngine;
    QPointer<QNetworkAccessManager> m_network;
    BcScriptUI *m_controlPanel = nullptr;
    BcScriptUI *m_setupPanel = nullptr;
    QPointer<QGridLayout> m_controlLayout;
    QPointer<QGridLayout> m_setupLayout;
    QPointer<QWidget> m_controlWidget;
    QPointer<QWidget> m_setupWidget;
    QList<QPointer<QObject>> m_scriptObjects;

    // Calls every script function through one wrapper of the engine that tells a throw
    // from a returned value.
    QJSValue m_invoker;
    int m_callDepth = 0;
    QString m_lostReason;
    QString m_openFailure;
    std::vector<RetiredEngine> m_retired;
};
