/*
 * Exercises a turntable script host from both sides: C++ calls its operations and checks results
 * and emitted signals, while small JavaScript snippets loaded into it call back through the
 * script-side host object. A test normally builds its own ScriptHostFixture, loads a script,
 * attaches QSignalSpy objects to errorLog, messageLog or connected, and compares what arrives.
 * Where a spy is created matters, because loading itself may call exConnect and emit signals.
 * Fetch tests talk to small HTTP servers on the local machine, so replies need a running event
 * loop. The settings store, the message handler and the desktop URL handler outlive a fixture and
 * are put back by the tests that touch them.
 */
#include "capture/bcturntablecontrol.h"
#include "capture/bcturntableposition.h"
#include "preferences/bclanguage.h"
#include "../common/loopbackhttpserver.h"
#include "scripthostfixture.h"
#include "testsupport/testsupport.h"

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

#include <sys/stat.h>

namespace {

using Operation = std::function<bool(BcTurntableControl &)>;

// Pairs a printable name with a call, so the data function can use the name as a table column and
// the test can find the callable again by that name. The arguments matter: startSequence gets 24
// and 2 because the stepper script's exStart returns true for exactly those two values.
QList<QPair<QString, Operation>> hostOperations()
{
    return {
        {QStringLiteral("connectPort"), [](BcTurntableControl &h) { return h.connectPort(); }},
        {QStringLiteral("disconnectPort"), [](BcTurntableControl &h) { return h.disconnectPort(); }},
        {QStringLiteral("close"), [](BcTurntableControl &h) { return h.close(); }},
        {QStringLiteral("isConnected"), [](BcTurntableControl &h) { return h.isConnected(); }},
        {QStringLiteral("isMultirow"), [](BcTurntableControl &h) { return h.isMultirow(); }},
        {QStringLiteral("startSequence"), [](BcTurntableControl &h) { return h.startSequence(24, 2); }},
        {QStringLiteral("moveTo"), [](BcTurntableControl &h) { return h.moveTo(3, 1); }},
        {QStringLiteral("step"), [](BcTurntableControl &h) { return h.step(); }},
        {QStringLiteral("quickShoot"), [](BcTurntableControl &h) { return h.quickShoot(24, 1); }},
        {QStringLiteral("triggerCamera"), [](BcTurntableControl &h) { return h.triggerCamera(); }},
        {QStringLiteral("abort"), [](BcTurntableControl &h) { return h.abort(); }},
    };
}

// Returns an empty string when the resource cannot be opened. In operations_data that would turn
// the manual rows into runs without a script, and those expecting true would then fail, so a
// missing resource shows up as test failures.
QString readResource(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

// Qt Test runs the private slots as test functions and calls a slot named with the suffix _data
// first to fill the table for its namesake. A failing QVERIFY or QCOMPARE returns from the running
// slot at once, so cleanup that has to happen must stand before the checks.
class TestTurntableHost : public QObject
{
    Q_OBJECT

private slots:
    void operations_data();
    void operations();
    void entryPointTruth_data();
    void entryPointTruth();
    void topLevelThrow();
    void secondLoadEndsTheFirstScript();
    void unreadableFileKeepsTheScript();
    void scriptsOutsideTheFolderAreRefused_data();
    void scriptsOutsideTheFolderAreRefused();
    void unloadDuringAScriptCall();
    void settings();
    void scriptSleep_data();
    void scriptSleep();
    void xmlToObject();
    void deepReplyIsRefused();
    void fetchBlocking();
    void fetchNonBlockingAndTimeout();
    void fetchNotFound();
    void fetchEndsAtItsHardLimit_data();
    void fetchEndsAtItsHardLimit();
    void fetchEndsAnEndlessReply_data();
    void fetchEndsAnEndlessReply();
    void fetchRefusesOtherSchemes_data();
    void fetchRefusesOtherSchemes();
    void fetchLogsTheAddressNotTheBody();
    void scriptReachesNoDesktopNorQml_data();
    void scriptReachesNoDesktopNorQml();
    void serialPortWithoutName();
    void position();
};

// Crosses the operations with three situations: no script, the bundled manual script, and a script
// that can only step. Without a script the expectation is false and no connected signal for each
// operation.
void TestTurntableHost::operations_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<bool>("expected");
    QTest::addColumn<int>("connectedSignals");

    const QString manual = readResource(QStringLiteral(":/resources/turntables/manual.qs"));
    // A device that cannot move to a position or shoot on its own: the callers step.
    const QString stepper = QStringLiteral(
        "function exConnect() { return 'port 1'; }\n"
        "function exDisconnect() { return true; }\n"
        "function exStep() { return 1; }\n"
        "function exStart(c, r) { return c === 24 && r === 2; }\n"
        "var exMoveTo = 'not a function';\n");
    // The two tables hold only the exceptions to their default. A manual row expects true unless
    // listed here, a stepper row expects false unless listed below. So moveTo expects true for
    // manual and false for stepper, where exMoveTo exists but is a text and not a function.
    const QHash<QString, bool> manualResults = {{QStringLiteral("isMultirow"), false}};
    const QHash<QString, bool> stepperResults = {{QStringLiteral("connectPort"), true},
                                                 {QStringLiteral("disconnectPort"), true},
                                                 {QStringLiteral("step"), true},
                                                 {QStringLiteral("startSequence"), true}};
    for (const auto &[name, operation] : hostOperations()) {
        // Only the name is used here; the marker keeps the compiler from warning about the other
        // half of the structured binding.
        Q_UNUSED(operation)
        const int connects = name == QLatin1String("connectPort") ? 1 : name == QLatin1String("disconnectPort") ? 1 : 0;
        QTest::addRow("no script: %s", qPrintable(name)) << QString() << name << false << 0;
        // manual.qs emits connected(true) itself on connect, and the host once more.
        QTest::addRow("manual: %s", qPrintable(name))
            << manual << name << manualResults.value(name, true)
            << (name == QLatin1String("connectPort") ? 2 : connects);
        QTest::addRow("stepper: %s", qPrintable(name)) << stepper << name << stepperResults.value(name, false) << connects;
    }
}

void TestTurntableHost::operations()
{
    QFETCH(QString, script);
    QFETCH(QString, operation);
    QFETCH(bool, expected);
    QFETCH(int, connectedSignals);

    ScriptHostFixture fixture;
    if (!script.isEmpty()) {
        QVERIFY(fixture.load(script));
    }
    // The spies are attached after loading because a load already runs exConnect and can emit
    // connected. Only signals caused by the one operation under test are counted this way.
    QSignalSpy connectedSpy(fixture.host.get(), &BcTurntableControl::connected);
    QSignalSpy errorSpy(fixture.host.get(), &BcTurntableControl::errorLog);
    QSignalSpy messageSpy(fixture.host.get(), &BcTurntableControl::messageLog);
    // Goes through the same list that named the rows and runs the single matching entry. A name
    // missing from the list would run nothing, which is why rows and calls have to come from one
    // source.
    for (const auto &[name, call] : hostOperations()) {
        if (name == operation) {
            QCOMPARE(call(*fixture.host), expected);
        }
    }
    QCOMPARE(connectedSpy.size(), connectedSignals);
    QCOMPARE(errorSpy.size(), 0);
    // The text ready! serves to recognise the manual script. Its connect reports one message, and
    // of the two connected signals the last has to carry true, since that is the state a listener
    // is left with.
    if (operation == QLatin1String("connectPort") && script.contains(QLatin1String("ready!"))) {
        QCOMPARE(messageSpy.size(), 1);
        QCOMPARE(messageSpy.at(0).at(0).toString(), QStringLiteral("ready!"));
        QCOMPARE(connectedSpy.last().at(0).toBool(), true);
    }
    // Rows without a script emit nothing on disconnect, so there is no last signal to look at; the
    // count guards the access to the spy's last entry.
    if (operation == QLatin1String("disconnectPort") && connectedSignals > 0) {
        QCOMPARE(connectedSpy.last().at(0).toBool(), false);
    }
    // The stepper is recognised by a piece of its source text, so changing exStep in the data
    // function means changing this text too. The has... queries must answer from what the script
    // really defines: with the stepper only hasStep is true, with the manual script all four are,
    // and without a script none.
    const bool stepper = script.contains(QLatin1String("exStep() { return 1"));
    QCOMPARE(fixture.host->hasMoveTo(), !script.isEmpty() && !stepper);
    QCOMPARE(fixture.host->hasStep(), !script.isEmpty());
    QCOMPARE(fixture.host->hasQuickShoot(), !script.isEmpty() && !stepper);
    QCOMPARE(fixture.host->hasTriggerCamera(), !script.isEmpty() && !stepper);
}

// The body column is pasted into three entry points, and the expected column follows JavaScript
// truthiness: undefined, 0 and an empty text count as failure, a non-empty text or an object as
// success. An empty logLine means that nothing may be logged.
void TestTurntableHost::entryPointTruth_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("expected");
    QTest::addColumn<QString>("logLine");

    QTest::newRow("undefined is failure") << QStringLiteral("return undefined;") << false << QString();
    QTest::newRow("nothing returned is failure") << QStringLiteral("") << false << QString();
    QTest::newRow("zero is failure") << QStringLiteral("return 0;") << false << QString();
    QTest::newRow("empty text is failure") << QStringLiteral("return '';") << false << QString();
    QTest::newRow("a text is success") << QStringLiteral("return 'x';") << true << QString();
    QTest::newRow("an object is success") << QStringLiteral("return {};") << true << QString();
    QTest::newRow("a throw is failure and logged")
        << QStringLiteral("\n  throw new Error('no table');") << false
        << QStringLiteral("Uncaught exception at line 2 : Error: no table");
    // Returning an Error object differs from throwing one: it is an ordinary object, hence true,
    // and must leave the log empty. A host that only asked whether the result is an error value
    // would mix up the two.
    QTest::newRow("a returned error object is still a value") << QStringLiteral("return new Error('x');") << true
                                                               << QString();
}

void TestTurntableHost::entryPointTruth()
{
    QFETCH(QString, body);
    QFETCH(bool, expected);
    QFETCH(QString, logLine);

    // exConnect runs once at load; the table checks it and two other entry points, among
    // them exMoveTo, whose failure must never count as a finished move.
    ScriptHostFixture fixture;
    // Here the spies come before the load on purpose, because the connect attempt made while
    // loading is part of what is checked.
    QSignalSpy errorSpy(fixture.host.get(), &BcTurntableControl::errorLog);
    QSignalSpy connectedSpy(fixture.host.get(), &BcTurntableControl::connected);
    // A single arg call replaces the marker in all three places, so exConnect, exMoveTo and
    // exStart share one body.
    const QString script = QStringLiteral("function exConnect() { %1 }\nfunction exMoveTo(c, r) { %1 }\n"
                                          "function exStart(c, r) { %1 }\n")
                               .arg(body);
    QVERIFY(fixture.load(script));
    QCOMPARE(connectedSpy.size(), 1);
    QCOMPARE(connectedSpy.at(0).at(0).toBool(), expected);
    QCOMPARE(fixture.host->connectPort(), expected);
    QCOMPARE(fixture.host->moveTo(1, 0), expected);
    QCOMPARE(fixture.host->startSequence(24, 1), expected);
    if (logLine.isEmpty()) {
        QCOMPARE(errorSpy.size(), 0);
    } else {
        QCOMPARE(errorSpy.size(), 4);
        QCOMPARE(errorSpy.at(0).at(0).toString(), logLine);
    }
}

// A script that throws halfway through its top level still counts as loaded, so load returns true
// and the failure is seen only in the log. The functions below the throwing line exist anyway,
// because JavaScript hoists function declarations before it runs the first statement.
void TestTurntableHost::topLevelThrow()
{
    ScriptHostFixture fixture;
    QSignalSpy errorSpy(fixture.host.get(), &BcTurntableControl::errorLog);
    QSignalSpy connectedSpy(fixture.host.get(), &BcTurntableControl::connected);
    QVERIFY(fixture.load(QStringLiteral("control.addLabel('before');\n"
                                        "setup.addButton('go');\n"
                                        "undefinedFunction();\n"
                                        "function exStep() { return true; }\n"
                                        "function exConnect() { return true; }\n")));
    QCOMPARE(errorSpy.size(), 1);
    QVERIFY2(errorSpy.at(0).at(0).toString().startsWith(QLatin1String("Uncaught exception at line 3 : ")),
             qPrintable(errorSpy.at(0).at(0).toString()));
    // Not laid out, no connect attempted; the declared functions still answer.
    QCOMPARE(fixture.controlGrid->count(), 0);
    QCOMPARE(fixture.setupGrid->count(), 0);
    QCOMPARE(connectedSpy.size(), 0);
    QVERIFY(fixture.host->step());
    QVERIFY(fixture.host->hasStep());
}

// Loading over a running script has to shut the old one down first: its exAbort runs, then its
// exDisconnect, in that order. The second script's own exAbort must stay silent, so exactly two
// lines are collected.
void TestTurntableHost::secondLoadEndsTheFirstScript()
{
    ScriptHostFixture fixture;
    QStringList calls;
    QObject::connect(fixture.host.get(), &BcTurntableControl::messageLog,
                     [&calls](const QString &line) { calls.append(line); });
    QVERIFY(fixture.load(QStringLiteral("control.addLabel('first');\n"
                                        "function exAbort() { host.messageLog('first abort'); return true; }\n"
                                        "function exDisconnect() { host.messageLog('first disconnect'); return true; }\n")));
    QCOMPARE(fixture.controlGrid->count(), 1);
    QVERIFY(fixture.load(QStringLiteral("control.addLabel('second');\ncontrol.addLabel('third');\n"
                                        "function exAbort() { host.messageLog('second abort'); return true; }\n")));
    QCOMPARE(calls, QStringList({QStringLiteral("first abort"), QStringLiteral("first disconnect")}));
    // The first script's widgets left the grid.
    QCOMPARE(fixture.controlGrid->count(), 2);
    // The second script defines no exDisconnect, so a true result would mean that the first
    // script's function is still being reached.
    QVERIFY(!fixture.host->disconnectPort());
}

// A load that fails must leave the running script untouched. The same engine pointer shows that no
// new engine was put in its place, the single grid entry that the widgets stayed, and the silent
// spy that no new connect was attempted.
void TestTurntableHost::unreadableFileKeepsTheScript()
{
    ScriptHostFixture fixture;
    QVERIFY(fixture.load(QStringLiteral("control.addLabel('kept');\nfunction exStep() { return true; }\n")));
    QJSEngine *engine = fixture.host->engine();
    QSignalSpy connectedSpy(fixture.host.get(), &BcTurntableControl::connected);
    QVERIFY(!fixture.host->loadScript(fixture.dir.filePath(QStringLiteral("missing.qs"))));
    QCOMPARE(fixture.host->engine(), engine);
    QVERIFY(fixture.host->step());
    QCOMPARE(fixture.controlGrid->count(), 1);
    QCOMPARE(connectedSpy.size(), 0);
}

// The kind selects how the test prepares its path. A kind that matches none of the named cases is
// used as the path itself, which is how the row with /dev/zero works.
void TestTurntableHost::scriptsOutsideTheFolderAreRefused_data()
{
    // What stands at the path, made in the scripts folder (or elsewhere), and whether the
    // script itself asks for it.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("fromScript");
    QTest::newRow("a file outside the folder") << QStringLiteral("outside") << false;
    QTest::newRow("a path climbing out of the folder") << QStringLiteral("climbing") << false;
    QTest::newRow("a link in the folder to a file outside") << QStringLiteral("link") << false;
    QTest::newRow("a link in the folder to /dev/zero") << QStringLiteral("zero") << false;
    QTest::newRow("a FIFO in the folder") << QStringLiteral("fifo") << false;
    QTest::newRow("a script larger than a script may be") << QStringLiteral("large") << false;
    QTest::newRow("/dev/zero asked for by a script") << QStringLiteral("/dev/zero") << true;
    QTest::newRow("a file outside asked for by a script") << QStringLiteral("outside") << true;
}

void TestTurntableHost::scriptsOutsideTheFolderAreRefused()
{
    QFETCH(QString, kind);
    QFETCH(bool, fromScript);
    ScriptHostFixture fixture;
    QVERIFY(fixture.load(QStringLiteral("control.addLabel('kept');\nfunction exStep() { return true; }\n")));
    // Remembered so that the checks at the end can tell whether the refused load replaced the
    // engine of the script loaded first.
    QJSEngine *engine = fixture.host->engine();
    QTemporaryDir elsewhere;
    // The first word of a file is what an evaluation error would quote.
    const QString outside = elsewhere.filePath(QStringLiteral("secret.qs"));
    {
        QFile file(outside);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("hiddenword:x:0:0\n");
    }
    QString path = kind;
    const QString inFolder = fixture.dir.filePath(QStringLiteral("refused.qs"));
    if (kind == QLatin1String("outside")) {
        path = outside;
    } else if (kind == QLatin1String("climbing")) {
        // Leaves the fixture's folder by one step and enters the other temporary folder by name,
        // for example scripts/../other/secret.qs. This reaches the file only while both folders
        // share the same parent directory.
        path = fixture.dir.path() + QStringLiteral("/../") + QFileInfo(elsewhere.path()).fileName() + QStringLiteral("/secret.qs");
    } else if (kind == QLatin1String("link")) {
        // The link's own path lies inside the folder while its target does not, so a check of the
        // path text alone would accept it. The log is expected to name the link, refused.qs,
        // because fileName does not follow links.
        QVERIFY(QFile::link(outside, inFolder));
        path = inFolder;
    } else if (kind == QLatin1String("zero")) {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), inFolder));
        path = inFolder;
    } else if (kind == QLatin1String("fifo")) {
        // Opening a FIFO for reading normally blocks until a writer appears, and there is none
        // here. The host therefore has to refuse it by its kind; otherwise the test would hang
        // instead of failing.
        QCOMPARE(::mkfifo(QFile::encodeName(inFolder).constData(), 0600), 0);
        path = inFolder;
    } else if (kind == QLatin1String("large")) {
        QFile file(inFolder);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // One byte more than 4 MiB, that is 4194305 bytes. Resizing sets the length without the
        // test having to write the content.
        QVERIFY(file.resize(4 * 1024 * 1024 + 1));
        path = inFolder;
    }
    QSignalSpy errorSpy(fixture.host.get(), &BcTurntableControl::errorLog);
    if (fromScript) {
        const QJSValue result = fixture.run(QStringLiteral("host.loadScript('%1')").arg(path));
        // The type is checked before the value because undefined also converts to false, and an
        // exception thrown into the script would not be a plain refusal either.
        QVERIFY(result.isBool());
        QVERIFY(!result.toBool());
    } else {
        QVERIFY(!fixture.host->loadScript(path));
    }
    // The script before stays, and the log names the file, never what it holds.
    QCOMPARE(fixture.host->engine(), engine);
    QVERIFY(fixture.host->step());
    QCOMPARE(errorSpy.size(), 1);
    const QString line = errorSpy.first().first().toString();
    QVERIFY2(line.startsWith(QLatin1String("The turntable script is not loaded: ")), qPrintable(line));
    QVERIFY2(line.contains(QFileInfo(path).fileName()), qPrintable(line));
    QVERIFY2(!line.contains(QLatin1String("hiddenword")), qPrintable(line));
}

// The script's exMoveTo loops forever and only hands control to the event loop through
// host.processEvents. The unload therefore runs nested inside moveTo, on the same call stack as
// the script it ends.
void TestTurntableHost::unloadDuringAScriptCall()
{
    // The user disconnects while a script call lets the event loop run: the call stops at
    // once and the old engine survives until the call has returned.
    ScriptHostFixture fixture;
    QSignalSpy messageSpy(fixture.host.get(), &BcTurntableControl::messageLog);
    QVERIFY(fixture.load(QStringLiteral("var rounds = 0;\n"
                                        "function exMoveTo(c, r) { while (true) { rounds++; host.processEvents(); } }\n"
                                        "function exAbort() { host.messageLog('abort'); return true; }\n"
                                        "function exDisconnect() { host.messageLog('disconnect'); return true; }\n")));
    // A QPointer turns null when its object is deleted, so it can be asked about the old engine
    // after that engine may be gone. A raw pointer could not tell.
    const QPointer<QJSEngine> oldEngine = fixture.host->engine();
    bool engineAliveAfterUnload = false;
    // A zero timer does not fire until an event loop runs, and the first one to do so is the
    // processEvents call inside exMoveTo. The flag records that the old engine still existed right
    // after unloadScript, while script code was still on the stack.
    QTimer::singleShot(0, fixture.host.get(), [&] {
        fixture.host->unloadScript();
        engineAliveAfterUnload = !oldEngine.isNull();
    });
    QSignalSpy errorSpy(fixture.host.get(), &BcTurntableControl::errorLog);
    // The interrupted move counts as a failure, so a caller cannot take it for a finished one.
    // Once moveTo has returned, the old engine must be deleted and another one in place.
    QVERIFY(!fixture.host->moveTo(1, 0));
    QVERIFY(engineAliveAfterUnload);
    QVERIFY(oldEngine.isNull());
    QVERIFY(fixture.host->engine());
    // The two messages are those of exAbort and exDisconnect, run by the unload although exMoveTo
    // had not returned. Cutting the call short is intended and so must not appear as a script
    // error.
    QCOMPARE(messageSpy.size(), 2);
    QCOMPARE(errorSpy.size(), 0);
    QVERIFY(!fixture.host->hasMoveTo());
}

void TestTurntableHost::settings()
{
    ScriptHostFixture fixture;
    // Settings persist between runs, so a value left by an earlier run would be read in place of
    // the default. The key is removed again at the end for the same reason.
    QSettings().remove(QStringLiteral("turntable/settings/steps"));
    // The order of the four lines carries the test. The first read returns the default 25610, the
    // second shows that this default was not stored, since without a default it yields undefined.
    // After saving 100, the stored value wins over the default.
    QVERIFY(fixture.load(QStringLiteral("var first = host.loadSetting('steps', 25610);\n"
                                        "var none = host.loadSetting('steps');\n"
                                        "host.saveSetting('steps', 100);\n"
                                        "var second = host.loadSetting('steps', 25610);\n")));
    QCOMPARE(fixture.global(QStringLiteral("first")).toInt(), 25610);
    QVERIFY(fixture.global(QStringLiteral("none")).isUndefined());
    QCOMPARE(fixture.global(QStringLiteral("second")).toInt(), 100);
    QCOMPARE(QSettings().value(QStringLiteral("turntable/settings/steps")).toInt(), 100);
    QCOMPARE(fixture.run(QStringLiteral("host.language()")).toString(), currentLanguage());
    QSettings().remove(QStringLiteral("turntable/settings/steps"));
}

// An expected -1 stands for an argument that is refused without a wait. The text '50' is refused
// although it could be converted to a number, and 20.7 is cut to 20 and not rounded to 21.
void TestTurntableHost::scriptSleep_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<int>("expected");
    QTest::newRow("zero") << QStringLiteral("0") << -1;
    QTest::newRow("a text") << QStringLiteral("'50'") << -1;
    QTest::newRow("nothing") << QString() << -1;
    QTest::newRow("negative") << QStringLiteral("-5") << -1;
    QTest::newRow("a fraction waits its integer part") << QStringLiteral("20.7") << 20;
}

void TestTurntableHost::scriptSleep()
{
    QFETCH(QString, argument);
    QFETCH(int, expected);
    ScriptHostFixture fixture;
    // An empty script is still a load; it provides an engine in which the snippets of the test can
    // run.
    QVERIFY(fixture.load(QString()));
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(fixture.run(QStringLiteral("host.scriptSleep(%1)").arg(argument)).toInt(), expected);
    if (expected > 0) {
        // Only a lower bound is checked, because a busy machine may wake the script later than
        // asked.
        QVERIFY(timer.elapsed() >= expected);
    }
    // The global sleep is the host's, callable without "host.".
    QVERIFY(fixture.run(QStringLiteral("typeof sleep")).toString() == QLatin1String("function"));
}

// Pins the shape of the conversion: the root element itself disappears, its children become
// properties, attributes are dropped, and of two siblings with one name the last wins. So the two
// a elements give the plain text 2 and not a list.
void TestTurntableHost::xmlToObject()
{
    ScriptHostFixture fixture;
    QVERIFY(fixture.load(QString()));
    const QJSValue object =
        fixture.run(QStringLiteral("host.xmlToObject('<root x=\"1\"><a>1</a><b><c>x</c></b><a>2</a></root>')"));
    QVERIFY(object.isObject());
    QCOMPARE(object.property(QStringLiteral("a")).toString(), QStringLiteral("2"));
    QVERIFY(object.property(QStringLiteral("a")).isString());
    QCOMPARE(object.property(QStringLiteral("b")).property(QStringLiteral("c")).toString(), QStringLiteral("x"));
    QVERIFY(!object.hasOwnProperty(QStringLiteral("root")));
    QVERIFY(!object.hasOwnProperty(QStringLiteral("x")));
    // Input that does not parse gives an empty text. An undefined result would convert to the text
    // undefined and fail this comparison, so a script can rely on getting a string.
    QCOMPARE(fixture.run(QStringLiteral("host.xmlToObject('<broken')")).toString(), QString());

    // The script module carried for scripts of their own converts the same way.
    QJSValue module = fixture.host->engine()->importModule(QStringLiteral(":/resources/jsmodules/xml2json.js"));
    QVERIFY2(!module.isError(), qPrintable(module.toString()));
    // The same document with three additions: an XML declaration that has to be skipped, an entity
    // that has to be decoded to a plain ampersand, and an empty element, which must be present
    // with an empty text.
    const QJSValue converted = module.property(QStringLiteral("xml2json"))
                                   .call({QStringLiteral("<?xml version=\"1.0\"?><root><a>1</a><b><c>x &amp; y</c></b><a>2</a><d/></root>")});
    QCOMPARE(converted.property(QStringLiteral("a")).toString(), QStringLiteral("2"));
    QCOMPARE(converted.property(QStringLiteral("b")).property(QStringLiteral("c")).toString(), QStringLiteral("x & y"));
    QCOMPARE(converted.property(QStringLiteral("d")).toString(), QString());
}

// A reply nested as deep as the reader allows converts whole; one nested far deeper is
// refused with the place in the log and reads as a reply that does not parse.
void TestTurntableHost::deepReplyIsRefused()
{
    ScriptHostFixture fixture;
    QVERIFY(fixture.load(QString()));
    QSignalSpy log(fixture.host.get(), &BcTurntableControl::errorLog);
    QJSValue global = fixture.host->engine()->globalObject();

    // The reply is handed over as a global property and not pasted into the source, so its quotes
    // and line breaks need no escaping.
    global.setProperty(QStringLiteral("reply"), QString::fromLatin1(TestSupport::nestedXml(256, "a", "x")));
    QJSValue value = fixture.run(QStringLiteral("host.xmlToObject(reply)"));
    // The root is dropped, so the returned value already stands for level 1. Stepping into a 255
    // times, for levels 1 to 255, reaches level 256, which holds the text x. The level is printed
    // on failure to show where the chain broke.
    for (int level = 1; level < 256; ++level) {
        QVERIFY2(value.isObject(), qPrintable(QString::number(level)));
        value = value.property(QStringLiteral("a"));
    }
    QCOMPARE(value.toString().trimmed(), QStringLiteral("x"));
    QCOMPARE(log.count(), 0);

    global.setProperty(QStringLiteral("reply"), QString::fromLatin1(TestSupport::nestedXml(60000, "a", "x")));
    const QJSValue refused = fixture.run(QStringLiteral("host.xmlToObject(reply)"));
    QVERIFY(!refused.isError());
    QCOMPARE(refused.toString(), QString());
    QCOMPARE(log.count(), 1);
    const QString message = log.first().first().toString();
    QVERIFY2(message.contains(QLatin1String("line 257")) && message.endsWith(QLatin1String("nested more than 256 levels deep")),
             qPrintable(message));
}

// An empty options object means a blocking fetch: the call returns the body itself and also passes
// it to the callback, once. The 20 ms delay makes sure that the call really has to wait, and the
// two-byte UTF-8 character shows that the body is decoded as UTF-8.
void TestTurntableHost::fetchBlocking()
{
    LoopbackHttpServer server;
    server.responses.insert("/status", LoopbackHttpServer::ok("turning \xc3\xa4", "text/plain"));
    server.delays.insert("/status", 20);
    ScriptHostFixture fixture;
    QVERIFY(fixture.load(QStringLiteral("var got = [];\n")));
    const QJSValue body = fixture.run(
        QStringLiteral("host.fetchUrl('%1', {}, function (t) { got.push(t); })").arg(server.base() + QStringLiteral("/status")));
    QCOMPARE(body.toString(), QString::fromUtf8("turning \xc3\xa4"));
    QCOMPARE(fixture.run(QStringLiteral("got.length")).toInt(), 1);
    QCOMPARE(fixture.run(QStringLiteral("got[0]")).toString(), body.toString());
}

void TestTurntableHost::fetchNonBlockingAndTimeout()
{
    LoopbackHttpServer server;
    server.responses.insert("/slow", LoopbackHttpServer::ok("late", "text/plain"));
    server.delays.insert("/slow", 300);
    ScriptHostFixture fixture;
    QSignalSpy errorSpy(fixture.host.get(), &BcTurntableControl::errorLog);
    QVERIFY(fixture.load(QStringLiteral("var got = [];\nfunction keep(t) { got.push(t); }\n")));
    const QString url = server.base() + QStringLiteral("/slow");
    // Both calls return false because no body is there yet: the first does not wait at all, the
    // second gives up long before the 300 ms delay of the server is over.
    QCOMPARE(fixture.run(QStringLiteral("host.fetchUrl('%1', {blocking: false}, keep)").arg(url)).toBool(), false);
    QCOMPARE(fixture.run(QStringLiteral("host.fetchUrl('%1', {timeout: 1}, keep)").arg(url)).toBool(), false);
    QCOMPARE(fixture.run(QStringLiteral("got.length")).toInt(), 0);
    // The wait ended at its timeout, the request did not: both call back when their
    // replies arrive, once each, and nothing went wrong.
    QTRY_COMPARE_WITH_TIMEOUT(fixture.run(QStringLiteral("got.length")).toInt(), 2, 20000);
    QCOMPARE(fixture.run(QStringLiteral("got.join(',')")).toString(), QStringLiteral("late,late"));
    QCOMPARE(server.requests.size(), 2);
    // Waits longer than the server's delay of 300 ms, so that a callback running a second time
    // would have arrived before the count is checked again.
    QTest::qWait(400);
    QCOMPARE(fixture.run(QStringLiteral("got.length")).toInt(), 2);
    QCOMPARE(errorSpy.size(), 0);
}

// The limit is set to 300 ms in the test, so a timeout of 1 ends the wait before the request and
// one of 60000 would outlast it. The third row has no wait that could notice the end of the
// request.
void TestTurntableHost::fetchEndsAtItsHardLimit_data()
{
    QTest::addColumn<QString>("options");
    QTest::newRow("blocking, the wait shorter than the limit") << QStringLiteral("{timeout: 1}");
    QTest::newRow("blocking, the wait longer than the limit") << QStringLiteral("{timeout: 60000}");
    QTest::newRow("not blocking") << QStringLiteral("{blocking: false}");
}

// A peer that takes the request and never answers: the request ends at the host's hard
// limit, with one line in the log and no callback.
void TestTurntableHost::fetchEndsAtItsHardLimit()
{
    QFETCH(QString, options);
    LoopbackHttpServer server;
    server.responses.insert("/stalled", LoopbackHttpServer::ok("never", "text/plain"));
    // Ten minutes, far beyond the time the test itself is ready to wait, so the reply cannot
    // arrive and hide a limit that does not work.
    server.delays.insert("/stalled", 600000);
    ScriptHostFixture fixture;
    // Has to be set before the fetch starts. The value returns in the expected log text, so the
    // two must be changed together.
    fixture.host->fetchLifetimeMs = 300;
    QSignalSpy errorSpy(fixture.host.get(), &BcTurntableControl::errorLog);
    QVERIFY(fixture.load(QStringLiteral("var got = [];\n")));
    const QString url = server.base() + QStringLiteral("/stalled");
    const QJSValue result = fixture.run(QStringLiteral("host.fetchUrl('%1', %2, function (t) { got.push(t); })").arg(url, options));
    QVERIFY(result.isBool());
    QVERIFY(!result.toBool());
    // With a short wait or none, the call returns before the request has ended, and the log line
    // comes later from the event loop. Hence the check is repeated until it holds.
    QTRY_COMPARE_WITH_TIMEOUT(errorSpy.size(), 1, 20000);
    QCOMPARE(errorSpy.first().first().toString(), QStringLiteral("Error: no reply within 300 ms\n") + url);
    QCOMPARE(fixture.run(QStringLiteral("got.length")).toInt(), 0);
}

namespace {
// Answers every request with a body that never ends, a block whenever the last was sent.
class EndlessHttpServer : public QObject
{
public:
    EndlessHttpServer()
    {
        // No port is given, so the system picks a free one, and url() asks for it afterwards.
        // Parallel test runs then do not collide.
        server.listen(QHostAddress::LocalHost);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal may stand for several waiting connections, so the queue is
            // emptied until it returns null.
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    socket->readAll();
                    // A request can arrive in several pieces, each with its own readyRead. The
                    // mark on the socket keeps the status line and headers from being sent again
                    // into the middle of the body.
                    if (socket->property("answered").toBool())
                        return;
                    socket->setProperty("answered", true);
                    // The reply has no Content-Length, so the client cannot know the size
                    // beforehand and would take the body as complete only when the connection
                    // closes. It has to count the bytes as they arrive.
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n");
                    socket->write(QByteArray(64 * 1024, 'z'));
                });
                connect(socket, &QTcpSocket::bytesWritten, socket, [socket] {
                    // Refills only when the previous block has left the buffer, so the server
                    // holds about one block of 64 KiB however long the client reads. The state
                    // check ends the cycle once the connection is closing.
                    if (socket->bytesToWrite() == 0 && socket->state() == QAbstractSocket::ConnectedState)
                        socket->write(QByteArray(64 * 1024, 'z'));
                });
                connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                    // Tells the test that the client really hung up. The socket is deleted later
                    // and not here, because it is still emitting the signal that runs this code.
                    closed = true;
                    socket->deleteLater();
                });
            }
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/endless").arg(server.serverPort()); }

    QTcpServer server;
    bool closed = false;
};
} // namespace

void TestTurntableHost::fetchEndsAnEndlessReply_data()
{
    QTest::addColumn<QString>("options");
    QTest::newRow("blocking") << QStringLiteral("{}");
    QTest::newRow("not blocking") << QStringLiteral("{blocking: false}");
}

// An endless body ends at the cap a table's replies never reach, blocking or not: the
// download stops, no callback runs and the log says why.
void TestTurntableHost::fetchEndsAnEndlessReply()
{
    QFETCH(QString, options);
    EndlessHttpServer server;
    ScriptHostFixture fixture;
    QSignalSpy errorSpy(fixture.host.get(), &BcTurntableControl::errorLog);
    QVERIFY(fixture.load(QStringLiteral("var got = [];\n")));
    // The cap of 4 MiB equals 64 blocks of 64 KiB, so the server passes it within its 65th block.
    // The call has to give false and not the part received so far.
    const QJSValue result = fixture.run(
        QStringLiteral("host.fetchUrl('%1', %2, function (t) { got.push(t); })").arg(server.url(), options));
    QVERIFY(result.isBool());
    QVERIFY(!result.toBool());
    QTRY_COMPARE_WITH_TIMEOUT(errorSpy.size(), 1, 20000);
    QCOMPARE(errorSpy.first().first().toString(),
             QStringLiteral("Error: the reply is larger than 4 MiB\n") + server.url());
    // The download is ended: the connection closes.
    QTRY_VERIFY_WITH_TIMEOUT(server.closed, 20000);
    QCOMPARE(fixture.run(QStringLiteral("got.length")).toInt(), 0);
    // Counted again after the connection has closed, because ending the download must not add a
    // second error line to the one about the size.
    QCOMPARE(errorSpy.size(), 1);
}

// No response is registered for the address, so the fetch fails. Two log lines are expected: the
// error text alone, then the same text followed by the address on a new line. The callback stays
// unused, so a script learns of the failure from the false result.
void TestTurntableHost::fetchNotFound()
{
    LoopbackHttpServer server;
    ScriptHostFixture fixture;
    QSignalSpy errorSpy(fixture.host.get(), &BcTurntableControl::errorLog);
    QVERIFY(fixture.load(QStringLiteral("var got = [];\n")));
    const QJSValue result = fixture.run(
        QStringLiteral("host.fetchUrl('%1', {}, function (t) { got.push(t); })").arg(server.base() + QStringLiteral("/gone")));
    QVERIFY(result.isBool());
    QVERIFY(!result.toBool());
    QCOMPARE(errorSpy.size(), 2);
    const QString first = errorSpy.at(0).at(0).toString();
    QVERIFY2(first.startsWith(QLatin1String("Error: ")), qPrintable(first));
    QCOMPARE(errorSpy.at(1).at(0).toString(), first + QStringLiteral("\n") + server.base() + QStringLiteral("/gone"));
    QCOMPARE(fixture.run(QStringLiteral("got.length")).toInt(), 0);
}

// Covers other schemes, addresses without a scheme, and one with the right scheme but an empty
// host, whose path would otherwise look like a local file.
void TestTurntableHost::fetchRefusesOtherSchemes_data()
{
    QTest::addColumn<QString>("address");
    QTest::newRow("a local file") << QStringLiteral("file:///etc/passwd");
    QTest::newRow("a local file, scheme in capitals") << QStringLiteral("FILE:///etc/passwd");
    QTest::newRow("a bare path") << QStringLiteral("/etc/passwd");
    QTest::newRow("the program's resources") << QStringLiteral("qrc:/resources/turntables/manual.qs");
    QTest::newRow("a resource path") << QStringLiteral(":/resources/turntables/manual.qs");
    QTest::newRow("a data address") << QStringLiteral("data:text/plain,secret");
    QTest::newRow("ftp") << QStringLiteral("ftp://127.0.0.1/x");
    QTest::newRow("http without a host") << QStringLiteral("http:///etc/passwd");
}

void TestTurntableHost::fetchRefusesOtherSchemes()
{
    QFETCH(QString, address);
    ScriptHostFixture fixture;
    QSignalSpy errorSpy(fixture.host.get(), &BcTurntableControl::errorLog);
    // The address is tried both blocking and not blocking, since a refusal in only one of the two
    // paths would leave the other open. That gives the two error lines counted below.
    QVERIFY(fixture.load(QStringLiteral("var got = [];\n"
                                        "var result = host.fetchUrl('%1', {}, function (t) { got.push(t); });\n"
                                        "var later = host.fetchUrl('%1', {blocking: false}, function (t) { got.push(t); });\n")
                             .arg(address)));
    QCOMPARE(fixture.global(QStringLiteral("result")).toBool(), false);
    QVERIFY(fixture.global(QStringLiteral("result")).isBool());
    QCOMPARE(fixture.global(QStringLiteral("later")).toBool(), false);
    // Gives the event loop time to deliver a callback from a request that was started in spite of
    // the refusal.
    QTest::qWait(50);
    QCOMPARE(fixture.run(QStringLiteral("got.length")).toInt(), 0);
    QCOMPARE(errorSpy.size(), 2);
    const QString line = errorSpy.at(0).at(0).toString();
    QVERIFY2(line.startsWith(QLatin1String("Error: a script may fetch only http and https addresses")), qPrintable(line));
}

namespace {
// A Qt message handler is a plain function pointer and cannot carry an object with it, so the
// lines are collected in a variable of the file. It keeps its content until the test clears it.
QStringList capturedDebugLines;
void captureDebug(QtMsgType, const QMessageLogContext &, const QString &message)
{
    capturedDebugLines << message;
}
} // namespace

void TestTurntableHost::fetchLogsTheAddressNotTheBody()
{
    LoopbackHttpServer server;
    server.responses.insert("/secret", LoopbackHttpServer::ok("the-body-of-the-reply", "text/plain"));
    ScriptHostFixture fixture;
    QSignalSpy errorSpy(fixture.host.get(), &BcTurntableControl::errorLog);
    QVERIFY(fixture.load(QStringLiteral("var got = [];\n")));
    // Debug output of this category has to be switched on for the test, otherwise the address
    // might be missing from the log simply because nothing was written.
    QLoggingCategory::setFilterRules(QStringLiteral("turnscope.capture.debug=true"));
    capturedDebugLines.clear();
    const QtMessageHandler previous = qInstallMessageHandler(captureDebug);
    const QString url = server.base() + QStringLiteral("/secret");
    const QJSValue body = fixture.run(QStringLiteral("host.fetchUrl('%1')").arg(url));
    const QJSValue missing = fixture.run(QStringLiteral("host.fetchUrl('%1')").arg(server.base() + QStringLiteral("/gone")));
    // The previous handler and the filter rules are restored before the first check. A failing
    // check leaves the function at once and would otherwise keep the capturing handler in place
    // for the tests that follow.
    qInstallMessageHandler(previous);
    QLoggingCategory::setFilterRules(QString());

    QCOMPARE(body.toString(), QStringLiteral("the-body-of-the-reply"));
    QCOMPARE(missing.toBool(), false);
    const QString log = capturedDebugLines.join(QLatin1Char('\n'));
    // Both halves are needed: finding the address proves that the log was captured at all, and
    // only then does the absence of the body mean something.
    QVERIFY2(log.contains(url), qPrintable(log));
    QVERIFY2(!log.contains(QLatin1String("the-body-of-the-reply")), qPrintable(log));
    for (const QList<QVariant> &line : std::as_const(errorSpy))
        QVERIFY(!line.at(0).toString().contains(QLatin1String("the-body-of-the-reply")));
}

// Opens nothing; counts the addresses the desktop was asked to open.
class DesktopOpener : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened << url; }
};

void TestTurntableHost::scriptReachesNoDesktopNorQml_data()
{
    QTest::addColumn<QString>("attempt");
    QTest::newRow("the desktop's opener") << QStringLiteral("Qt.openUrlExternally('turnscopetest:open')");
    QTest::newRow("the opener through the global object")
        << QStringLiteral("globalThis.Qt.openUrlExternally('turnscopetest:open')");
    QTest::newRow("the opener through a function's this")
        << QStringLiteral("(function () { return this; })().Qt.openUrlExternally('turnscopetest:open')");
    QTest::newRow("QML from text") << QStringLiteral("Qt.createQmlObject('import QtQml; QtObject {}', null)");
    QTest::newRow("QML from a file") << QStringLiteral("Qt.createComponent('file:///tmp/x.qml')");
    QTest::newRow("script code from a file") << QStringLiteral("Qt.include('file:///tmp/x.js')");
    QTest::newRow("ending the program") << QStringLiteral("Qt.quit()");
    QTest::newRow("a request of the QML engine") << QStringLiteral("new XMLHttpRequest()");
}

void TestTurntableHost::scriptReachesNoDesktopNorQml()
{
    QFETCH(QString, attempt);
    DesktopOpener opener;
    // The scheme is one made up for the test, so a call that gets through ends up in the opener
    // object and starts no real program.
    QDesktopServices::setUrlHandler(QStringLiteral("turnscopetest"), &opener, "open");
    ScriptHostFixture fixture;
    QSignalSpy errorSpy(fixture.host.get(), &BcTurntableControl::errorLog);
    QVERIFY(fixture.load(QStringLiteral("var before = Qt.md5('x');\n") + attempt + QStringLiteral(";\nvar after = 1;\n")));
    // The handler refers to a local object, so it is removed before the checks, any of which may
    // leave the function early.
    QDesktopServices::unsetUrlHandler(QStringLiteral("turnscopetest"));
    QCOMPARE(opener.opened.size(), 0);
    // The harmless members stay; the attempt throws and the script goes no further.
    QCOMPARE(fixture.global(QStringLiteral("before")).toString(), QStringLiteral("9dd4e461268c8034f5c8564e155c67a6"));
    QVERIFY(fixture.global(QStringLiteral("after")).isUndefined());
    QCOMPARE(errorSpy.size(), 1);
    QVERIFY2(errorSpy.at(0).at(0).toString().startsWith(QLatin1String("Uncaught exception at line 2 : ")),
             qPrintable(errorSpy.at(0).at(0).toString()));
}

// A port can be created both through the global function and through host, and without giving a
// name. The name can be assigned afterwards, and none of these steps may log an error.
void TestTurntableHost::serialPortWithoutName()
{
    ScriptHostFixture fixture;
    QSignalSpy errorSpy(fixture.host.get(), &BcTurntableControl::errorLog);
    QVERIFY(fixture.load(QStringLiteral("var port = createSerialPort();\n"
                                        "var named = host.createSerialPort();\n"
                                        "port.portName = 'ttyS7';\n")));
    QCOMPARE(errorSpy.size(), 0);
    QVERIFY(fixture.global(QStringLiteral("port")).isQObject());
    QVERIFY(fixture.global(QStringLiteral("named")).isQObject());
}

// Walks a grid of 3 by 2 by 2, which has 12 places, so advance must give the indices 0 to 11
// without a gap before the position is outside. State then stands at 2, one past the last valid
// value of 1.
void TestTurntableHost::position()
{
    BcTurntablePosition position;
    QCOMPARE(position.index(), 0);
    position.setSize(3, 2, 2);
    QList<int> indices;
    while (!position.isOutside()) {
        indices.append(position.index());
        position.advance();
    }
    QCOMPARE(indices, QList<int>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    QCOMPARE(position.state, 2);
    // A position before the first has index -1 but does not count as outside; only running past
    // the end does. Code that loops until isOutside can therefore start from here.
    position.setPosition(-1, 0, 0);
    QCOMPARE(position.index(), -1);
    QVERIFY(!position.isOutside());
}

// Two classes in this source file use Q_OBJECT, so the generated moc code has to be included
// below, after both have been declared.
TURNSCOPE_TEST(TestTurntableHost);
#include "tst_turntablehost.moc"
