#include "capture/bcturntablecontrol.h"

#include "capture/bcbluetoothscriptport.h"
#include "capture/bcscripttimer.h"
#include "capture/bcscriptui.h"
#include "capture/bcserialscriptport.h"
#include "capture/capturelogging.h"
#include "capture/turntablescriptdirectory.h"
#include "common/boundary/bccontainedpath.h"
#include "common/bclayoututils.h"
#include "common/boundary/bcoutsidefile.h"
#include "common/boundary/bcoutsidereply.h"
#include "common/bcplatformhelpers.h"
#include "config/bcxmlreader.h"
#include "preferences/bclanguage.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGridLayout>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlEngine>
#include <QSemaphore>
#include <QSettings>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <vector>

Q_LOGGING_CATEGORY(lcCapture, "turnscope.capture")

namespace {

const QString settingsPrefix = QStringLiteral("turntable/settings/");

// Members of the engine's "Qt" object a script never gets: each opens something outside
// the table (the desktop's opener, QML or script code from any address, the program's end).
const QStringList withheldQtMembers{QStringLiteral("openUrlExternally"), QStringLiteral("createQmlObject"),
                                    QStringLiteral("createComponent"),   QStringLiteral("include"),
                                    QStringLiteral("quit"),              QStringLiteral("exit")};

// An element with child elements becomes an object of one property per child (the
// last of a name wins), an element without them its text. The walk keeps its place in
// a list of its own, not on the call stack.
QJSValue xmlElementToValue(QJSEngine *engine, const QDomElement &top)
{
    if (top.firstChildElement().isNull())
        return QJSValue(top.text());
    struct Open
    {
        QJSValue object;
        QDomElement child; // the next child to convert
    };
    QJSValue result = engine->newObject();
    std::vector<Open> open{{result, top.firstChildElement()}};
    while (!open.empty()) {
        Open &level = open.back();
        if (level.child.isNull()) {
            open.pop_back();
            continue;
        }
        const QDomElement element = level.child;
        level.child = element.nextSiblingElement();
        if (element.firstChildElement().isNull()) {
            level.object.setProperty(element.tagName(), QJSValue(element.text()));
            continue;
        }
        QJSValue object = engine->newObject();
        level.object.setProperty(element.tagName(), object);
        open.push_back({object, element.firstChildElement()});
    }
    return result;
}

} // namespace

BcTurntableControl::BcTurntableControl(QObject *parent)
    : QObject(parent)
{
}

BcTurntableControl::~BcTurntableControl()
{
    // A script call may still be running further up the stack: everything the script
    // owns goes at the next turn of the event loop, none of its entry points is called.
    if (m_controlPanel)
        m_controlPanel->deleteLater();
    if (m_setupPanel)
        m_setupPanel->deleteLater();
    if (m_engine) {
        m_engine->setInterrupted(true);
        m_engine->deleteLater();
    }
    disposeRetired(true);
    // After the panels, whose QML views use it.
    if (m_quickEngine)
        m_quickEngine->deleteLater();
}

void BcTurntableControl::setPanelAreas(QWidget *setupWidget, QGridLayout *setupLayout, QWidget *controlWidget,
                                       QGridLayout *controlLayout)
{
    m_setupWidget = setupWidget;
    m_setupLayout = setupLayout;
    m_controlWidget = controlWidget;
    m_controlLayout = controlLayout;
}

bool BcTurntableControl::loadScript(const QString &filename)
{
    // A script runs with the host's reach (ports, the network, settings), and a running
    // script may ask for another: only the scripts of the turntable folder and the
    // program's own are run, and only regular files of a script's size. The log names
    // the file, never what it holds.
    QString refusal;
    if (!filename.startsWith(QLatin1Char(':'))) {
        const QDir scripts = turntableScriptDirectory();
        const QString absolute = QFileInfo(filename).absoluteFilePath();
        if (containedPath(scripts.absolutePath(), scripts.relativeFilePath(absolute)).isEmpty())
            refusal = tr("%1: not in the turntable scripts folder %2")
                          .arg(QDir::toNativeSeparators(absolute), QDir::toNativeSeparators(scripts.absolutePath()));
    }
    QByteArray bytes;
    if (refusal.isEmpty())
        BcOutsideFile::read(filename, BcOutsideFile::TurntableScript, &bytes, &refusal);
    if (!refusal.isEmpty()) {
        emit errorLog(tr("The turntable script is not loaded: %1").arg(refusal));
        return false;
    }
    const QString text = QString::fromUtf8(bytes);

    unloadScript();
    QJSEngine::setObjectOwnership(this, QJSEngine::CppOwnership);
    QJSEngine *engine = m_engine;
    m_controlPanel = new BcScriptUI(m_controlWidget, this);
    m_setupPanel = new BcScriptUI(m_setupWidget, this);
    QJSEngine::setObjectOwnership(m_controlPanel, QJSEngine::CppOwnership);
    QJSEngine::setObjectOwnership(m_setupPanel, QJSEngine::CppOwnership);

    QJSValue global = engine->globalObject();
    const QJSValue control = engine->newQObject(m_controlPanel);
    const QJSValue host = engine->newQObject(this);
    global.setProperty(QStringLiteral("control"), control);
    global.setProperty(QStringLiteral("setup"), engine->newQObject(m_setupPanel));
    global.setProperty(QStringLiteral("host"), host);
    global.setProperty(QStringLiteral("control"), control);
    for (const QString &name : {QStringLiteral("createSerialPort"), QStringLiteral("createBluetoothPort"),
                                QStringLiteral("createTimer"), QStringLiteral("sleep")})
        global.setProperty(name, host.property(name));

    QStringList trace;
    ++m_callDepth;
    const QJSValue result = engine->evaluate(text, filename, 1, &trace);
    --m_callDepth;
    const bool stillLoaded = engine == m_engine;
    if (stillLoaded && (result.isError() || !trace.isEmpty())) {
        reportException(result);
    } else if (stillLoaded) {
        if (m_setupPanel)
            m_setupPanel->layOut(m_setupLayout);
        if (m_controlPanel)
            m_controlPanel->layOut(m_controlLayout);
        connectPort();
    }
    if (m_callDepth == 0)
        disposeRetired(false);
    return true;
}

void BcTurntableControl::unloadScript()
{
    m_lostReason.clear();
    m_openFailure.clear();
    if (m_engine) {
        abort();
        disconnectPort();
    }
    if (m_engine)
        retireEngine();
    clearLayout(m_setupLayout, true);
    clearLayout(m_controlLayout, true);

    m_engine = new QJSEngine;
    m_engine->installExtensions(QJSEngine::AllExtensions);
    // The translation extension brings the whole "Qt" object; the script keeps a copy of
    // it without the members that reach beyond the table.
    QJSValue global = m_engine->globalObject();
    const QJSValue copyWithout = m_engine->evaluate(QStringLiteral(
        "(function (qt, withheld) { var kept = {};"
        " Object.getOwnPropertyNames(qt).forEach(function (name) {"
        " if (withheld.indexOf(name) < 0) kept[name] = qt[name]; });"
        " return kept; })"));
    global.setProperty(QStringLiteral("Qt"),
                       copyWithout.call({global.property(QStringLiteral("Qt")), m_engine->toScriptValue(withheldQtMembers)}));
    m_invoker = m_engine->evaluate(QStringLiteral(
        "(function (f, a) { try { return { value: f.apply(undefined, a) }; }"
        " catch (e) { return { thrown: true, error: e }; } })"));
    m_engine->importModule(QStringLiteral(":/resources/jsmodules/xml2json.js"));
    if (m_callDepth == 0)
        disposeRetired(false);
}

void BcTurntableControl::retireEngine()
{
    // Script code still running on the stack stops at its next step; the engine and the
    // panels stay until that code has returned.
    m_engine->setInterrupted(true);
    for (const QPointer<QObject> &object : std::as_const(m_scriptObjects)) {
        if (auto *timer = qobject_cast<BcScriptTimer *>(object))
            timer->stop();
        if (object)
            object->deleteLater();
    }
    m_scriptObjects.clear();
    m_retired.push_back({m_engine, {m_controlPanel, m_setupPanel}});
    m_controlPanel = nullptr;
    m_setupPanel = nullptr;
    m_engine = nullptr;
    m_invoker = QJSValue();
}

void BcTurntableControl::disposeRetired(bool deferred)
{
    std::vector<RetiredEngine> retired = std::exchange(m_retired, {});
    for (RetiredEngine &entry : retired) {
        for (const QPointer<BcScriptUI> &panel : std::as_const(entry.panels)) {
            if (deferred && panel)
                panel->deleteLater();
            else
                delete panel.data();
        }
        if (deferred)
            entry.engine->deleteLater();
        else
            delete entry.engine;
    }
}

QJSValue BcTurntableControl::callScript(QJSEngine *owner, const QJSValue &function, const QJSValueList &args,
                                        ExceptionReport report, bool *threw)
{
    if (threw)
        *threw = false;
    if (!owner || owner != m_engine || !function.isCallable())
        return QJSValue();
    QJSValue arguments = owner->newArray(uint(args.size()));
    for (int i = 0; i < args.size(); ++i)
        arguments.setProperty(quint32(i), args.at(i));
    const QJSValue invoker = m_invoker;
    QPointer<BcTurntableControl> self(this);
    ++m_callDepth;
    const QJSValue outcome = invoker.call({function, arguments});
    if (!self)
        return QJSValue();
    --m_callDepth;
    // An unloaded engine was interrupted: whatever the call gave back is no result.
    const bool unloaded = owner != m_engine;
    const bool failed = unloaded || outcome.isError() || outcome.property(QStringLiteral("thrown")).toBool();
    const QJSValue value = failed ? QJSValue() : outcome.property(QStringLiteral("value"));
    if (failed && !unloaded && report == ReportExceptions)
        reportException(outcome.isError() ? outcome : outcome.property(QStringLiteral("error")));
    if (m_callDepth == 0)
        disposeRetired(false);
    if (threw)
        *threw = failed;
    return value;
}

void BcTurntableControl::reportException(const QJSValue &value)
{
    if (!value.isError())
        return;
    const int line = value.property(QStringLiteral("lineNumber")).toInt();
    qCDebug(lcCapture).noquote() << "Uncaught exception at line" << line << ":" << value.toString();
    emit errorLog(QStringLiteral("Uncaught exception at line %1 : %2").arg(line).arg(value.toString()));
}

void BcTurntableControl::signalHandlerException(const QJSValue &exception)
{
    emit errorLog(QStringLiteral("Script: uncaught handler exception: %1").arg(exception.toString()));
}

bool BcTurntableControl::hasEntry(const char *name) const
{
    return m_engine && m_engine->globalObject().property(QLatin1String(name)).isCallable();
}

bool BcTurntableControl::callEntry(const char *name, const QJSValueList &args)
{
    if (!hasEntry(name))
        return false;
    bool threw = false;
    const QJSValue result =
        callScript(m_engine, m_engine->globalObject().property(QLatin1String(name)), args, ReportExceptions, &threw);
    // A throw is never success, also not for a move: the capture run must not go on as if
    // the table had turned.
    return !threw && result.toBool();
}

bool BcTurntableControl::hasMoveTo() const
{
    return hasEntry("exMoveTo");
}

bool BcTurntableControl::hasStep() const
{
    return hasEntry("exStep");
}

bool BcTurntableControl::hasQuickShoot() const
{
    return hasEntry("exQuickShoot");
}

bool BcTurntableControl::hasTriggerCamera() const
{
    return hasEntry("exTriggerCamera");
}

bool BcTurntableControl::connectPort()
{
    if (!hasEntry("exConnect"))
        return false;
    m_lostReason.clear();
    m_openFailure.clear();
    const bool result = callEntry("exConnect");
    emit connected(result);
    return result;
}

bool BcTurntableControl::disconnectPort()
{
    if (!hasEntry("exDisconnect"))
        return false;
    const bool result = callEntry("exDisconnect");
    emit connected(false);
    return result;
}

bool BcTurntableControl::close()
{
    return callEntry("exClose");
}

bool BcTurntableControl::isConnected()
{
    return m_lostReason.isEmpty() && callEntry("exIsConnected");
}

void BcTurntableControl::portLost(const QString &portName, const QString &reason)
{
    m_lostReason = tr("The turntable's port %1 is gone: %2").arg(portName, reason);
    emit errorLog(m_lostReason);
    emit connected(false);
}

bool BcTurntableControl::isMultirow()
{
    return callEntry("exMultirow");
}

bool BcTurntableControl::startSequence(int columns, int rows)
{
    return callEntry("exStart", {columns, rows});
}

bool BcTurntableControl::moveTo(int columns, int rows)
{
    return callEntry("exMoveTo", {columns, rows});
}

bool BcTurntableControl::step()
{
    return callEntry("exStep");
}

bool BcTurntableControl::quickShoot(int columns, int rows)
{
    return callEntry("exQuickShoot", {columns, rows});
}

bool BcTurntableControl::triggerCamera()
{
    return callEntry("exTriggerCamera");
}

bool BcTurntableControl::abort()
{
    return callEntry("exAbort");
}

void BcTurntableControl::processEvents()
{
    QCoreApplication::processEvents();
}

bool BcTurntableControl::updateTablePosition(int column, int row, int state)
{
    emit currentTableChanged(column, row, state);
    return true;
}

QString BcTurntableControl::language()
{
    return currentLanguage();
}

void BcTurntableControl::saveSetting(const QString &key, const QVariant &value)
{
    QSettings().setValue(settingsPrefix + key, value);
}

QVariant BcTurntableControl::loadSetting(const QString &key, const QVariant &def)
{
    return QSettings().value(settingsPrefix + key, def);
}

QJSValue BcTurntableControl::adopt(QObject *object)
{
    m_scriptObjects.append(object);
    if (!m_engine)
        return QJSValue();
    QJSEngine::setObjectOwnership(object, QJSEngine::JavaScriptOwnership);
    return m_engine->newQObject(object);
}

QJSValue BcTurntableControl::createSerialPort(const QJSValue &name, const QJSValue &speed, const QJSValue &cfg)
{
    auto *port = new BcSerialScriptPort;
    connect(port, &BcSerialScriptPort::lost, this,
            [this, port](const QString &reason) { portLost(port->portName(), reason); });
    // The script says only that it could not open its port; the log and the window say why.
    connect(port, &BcSerialScriptPort::openFailed, this, [this](const QString &reason) {
        m_openFailure = reason;
        emit errorLog(reason);
        emit updateConnected();
    });
    if (name.isString())
        port->setPortName(name.toString());
    if (speed.isNumber())
        port->setBaudRate(speed.toInt());
    if (cfg.isString())
        port->setConfig(cfg.toString());
    return adopt(port);
}

QJSValue BcTurntableControl::createBluetoothPort(const QJSValue &uuid, const QJSValue &cfg)
{
    auto *port = new BcBluetoothScriptPort;
    if (!uuid.isUndefined()) {
        qCDebug(lcCapture).noquote() << "Port UUID " << uuid.toString();
        port->setPortName(uuid.toString());
    }
    if (cfg.isObject()) {
        const auto uuidOf = [&cfg](const char *key) { return QBluetoothUuid(cfg.property(QLatin1String(key)).toString()); };
        if (cfg.hasProperty(QStringLiteral("txService")))
            port->setTxService(uuidOf("txService"));
        if (cfg.hasProperty(QStringLiteral("rxService")))
            port->setRxService(uuidOf("rxService"));
        if (cfg.hasProperty(QStringLiteral("txCharacteristic")))
            port->setTxCharacteristic(uuidOf("txCharacteristic"));
        if (cfg.hasProperty(QStringLiteral("rxCharacteristic")))
            port->setRxCharacteristic(uuidOf("rxCharacteristic"));
    }
    return adopt(port);
}

QJSValue BcTurntableControl::createTimer(const QJSValue &interval, const QJSValue &single)
{
    auto *timer = new BcScriptTimer(this);
    if (interval.isNumber())
        timer->setInterval(interval.toInt());
    if (single.isBool())
        timer->setSingleShot(single.toBool());
    timer->keepScriptValue(adopt(timer));
    return timer->scriptValue();
}

void BcTurntableControl::sleep(const QJSValue &timeout)
{
    if (timeout.isNumber())
        sleepMs(int(timeout.toNumber()));
}

int BcTurntableControl::scriptSleep(const QJSValue &t)
{
    const int ms = t.isNumber() ? int(t.toNumber()) : 0;
    if (ms <= 0)
        return -1;
    sleepMs(ms);
    return ms;
}

QQmlEngine *BcTurntableControl::quickEngine()
{
    if (!m_quickEngine)
        m_quickEngine = new QQmlEngine;
    return m_quickEngine;
}

QJSValue BcTurntableControl::fetchUrl(const QJSValue &url, const QJSValue &options, const QJSValue &callback)
{
    // A table on the network answers over http(s); any other scheme would hand the
    // script the user's files or the program's own resources.
    const QUrl address(url.toString(), QUrl::TolerantMode);
    const QString shown = address.isValid() ? address.toDisplayString(QUrl::RemoveUserInfo) : url.toString();
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || address.host().isEmpty()) {
        emit errorLog(tr("Error: a script may fetch only http and https addresses, not '%1'").arg(shown));
        return QJSValue(false);
    }
    if (!m_network)
        m_network = new BcOutsideNetwork(BcOutsideKind::DeviceReply, this);
    QNetworkRequest request(address);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Turnscope"));
    // Redirects stay on http(s) and never go from https back to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    int timeout = 30000;
    bool blocking = true;
    bool blockUI = false;
    if (options.isObject()) {
        if (options.hasOwnProperty(QStringLiteral("timeout")))
            timeout = options.property(QStringLiteral("timeout")).toInt();
        if (options.hasOwnProperty(QStringLiteral("blocking")))
            blocking = options.property(QStringLiteral("blocking")).toBool();
        if (options.hasOwnProperty(QStringLiteral("blockUI")))
            blockUI = options.property(QStringLiteral("blockUI")).toBool();
    }

    // Shared by this call and the reply handler, so either may end first. A request that
    // outlives its wait goes on and calls back when its reply has come; it ends when its
    // body grows beyond a device's reply (through its manager) or at the hard limit of
    // time, so neither an endless reply nor a stalled peer holds it for ever.
    struct Completion {
        QSemaphore done;
        QJSValue result = QJSValue(false);
        QString abortReason;
    };
    auto completion = std::make_shared<Completion>();
    const QPointer<QNetworkReply> reply = m_network->get(request);
    const auto abortWith = [reply, completion](const QString &reason) {
        if (!reply || reply->isFinished())
            return;
        completion->abortReason = reason;
        reply->abort();
    };
    connect(reply, &QNetworkReply::errorOccurred, this, [this, reply, completion] {
        if (completion->abortReason.isEmpty() && !BcOutsideReply::tooLarge(reply))
            emit errorLog(QStringLiteral("Error: ") + reply->errorString());
    });
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    const int lifetime = std::max(fetchLifetimeMs, 0);
    connect(deadline, &QTimer::timeout, reply, [abortWith, lifetime] { abortWith(tr("no reply within %1 ms").arg(lifetime)); });
    deadline->start(lifetime);
    const QPointer<QJSEngine> owner = m_engine;
    qCDebug(lcCapture).noquote() << "fetchUrl" << shown;
    connect(reply, &QNetworkReply::finished, this, [this, reply, completion, owner, callback, shown] {
        reply->deleteLater();
        const QByteArray body = BcOutsideReply::body(reply);
        if (completion->abortReason.isEmpty() && BcOutsideReply::tooLarge(reply))
            completion->abortReason = BcOutsideReply::tooLargeText(reply);
        // What a table sends may be anything the script asked for: the log names the
        // address and the size, never the body.
        qCDebug(lcCapture).noquote() << "fetchUrl" << shown << "answered" << body.size() << "bytes";
        if (!completion->abortReason.isEmpty()) {
            emit errorLog(QStringLiteral("Error: ") + completion->abortReason + QLatin1Char('\n') + shown);
        } else if (reply->error() != QNetworkReply::NoError) {
            emit errorLog(QStringLiteral("Error: ") + reply->errorString() + QLatin1Char('\n') + shown);
        } else {
            completion->result = QJSValue(QString::fromUtf8(body));
            callScript(owner, callback, {completion->result}, ReportExceptions);
        }
        completion->done.release();
    });
    if (blocking) {
        QElapsedTimer timer;
        timer.start();
        while (!completion->done.tryAcquire(1, 1) && timer.elapsed() < timeout)
            QCoreApplication::processEvents(blockUI ? QEventLoop::ExcludeUserInputEvents : QEventLoop::AllEvents);
    }
    // The body when the request ended within the wait, false otherwise: a later reply
    // reaches the callback alone.
    return completion->result;
}

QJSValue BcTurntableControl::xmlToObject(const QJSValue &t)
{
    if (!m_engine)
        return QJSValue();
    // A reply that is refused (nested too deep, too large, no XML) reads as an empty text,
    // as one that does not parse always has; the log says why.
    QDomDocument document;
    BcXmlReader reader(BcXmlReader::DeviceReply, QStringLiteral("The turntable's reply"));
    if (!reader.read(t.toString(), &document))
        emit errorLog(reader.message());
    return xmlElementToValue(m_engine, document.documentElement());
}
