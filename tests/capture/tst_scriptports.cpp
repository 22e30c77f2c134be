/*
 * Tests the serial and Bluetooth script ports, both called directly and driven by scripts loaded
 * into a host fixture. For the serial tests init() starts a fresh socat pair: the port under test
 * opens the first end, and the test or a FakeTable plays the device on the second. The Bluetooth
 * tests use a fake backend instead, together with a shared list of discovered devices that they
 * fill before opening and clear at their end. The frame format test opens no line at all.
 * Data-driven tests take their rows from the function of the same name ending in _data, which Qt
 * Test runs first.
 */
#include "capture/bcbluetoothscriptport.h"
#include "capture/bcserialscriptport.h"
#include "fakebluetooth.h"
#include "scripthostfixture.h"
#include "socatpair.h"
#include "testsupport/testsupport.h"

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QMutex>
#include <QSerialPort>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// Guards the list below, because Qt calls a message handler on whichever thread logs.
QMutex scriptPortLogMutex;
// Kept outside the class because a Qt message handler is a plain function and cannot carry an
// object. Two ScriptPortLog objects alive together would therefore share this list.
QStringList scriptPortLogLines;

// Stores the text alone and does not look at type or category. Nothing is handed on to the earlier
// handler, so messages caught here do not show up in the test output.
void scriptPortLogHandler(QtMsgType, const QMessageLogContext &, const QString &message)
{
    QMutexLocker lock(&scriptPortLogMutex);
    scriptPortLogLines.append(message);
}

// Every message of the capture category, debug lines included, while it lives.
class ScriptPortLog
{
public:
    ScriptPortLog()
    {
        QMutexLocker lock(&scriptPortLogMutex);
        scriptPortLogLines.clear();
        // A debug line of a category that is switched off never reaches the handler, so the rule
        // has to be on before the code under test logs.
        QLoggingCategory::setFilterRules(QStringLiteral("turnscope.capture.debug=true"));
        m_previous = qInstallMessageHandler(&scriptPortLogHandler);
    }
    ~ScriptPortLog()
    {
        // Handlers are restored as a stack would be: a nested ScriptPortLog has to end before the
        // outer one.
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules(QString());
    }
    // Returns a copy taken under the lock, so a caller can walk it while other threads go on
    // logging.
    QStringList lines() const
    {
        QMutexLocker lock(&scriptPortLogMutex);
        return scriptPortLogLines;
    }
    // Counts lines, not occurrences: a line that holds the text twice adds one.
    int count(const QString &text) const
    {
        int found = 0;
        for (const QString &line : lines())
            found += line.contains(text) ? 1 : 0;
        return found;
    }

private:
    // The handler that was in place before this object; handing null back to Qt would select its
    // default handler.
    QtMessageHandler m_previous = nullptr;
};

// The far end of a socat pair, opened by the test to play the device.
std::unique_ptr<QSerialPort> openFarEnd(const QString &name)
{
    auto port = std::make_unique<QSerialPort>(name);
    // Null means the open failed, so callers check the result before they use it.
    if (!port->open(QIODevice::ReadWrite))
        return nullptr;
    return port;
}

// A write only fills the port's buffer; the wait pushes it out without an event loop. True means
// the bytes have left this end, not that the port under test has read them, which is why several
// tests then poll bytesAvailable().
bool deliver(QSerialPort &far, const QByteArray &bytes)
{
    far.write(bytes);
    return far.waitForBytesWritten(5000);
}

} // namespace

class TestScriptPorts : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void readLine_data();
    void readLine();
    void lineTests();
    void rawReads();
    void sendingAndClosedPort();
    void frameFormat_data();
    void frameFormat();
    void scriptTalksToAFakeTable();
    void lostLineClosesThePort_data();
    void lostLineClosesThePort();
    void debugLogNamesOnlyTimeOutsThatEndedAWait();
    void readLineEndsWhenTheLineGoes_data();
    void readLineEndsWhenTheLineGoes();
    void portInUseIsSaidSo();
    void portHeldByAnotherProgram_data();
    void portHeldByAnotherProgram();
    void bluetoothMessages();
    void bluetoothOpenNeedsAScannedDevice();
    void bluetoothLinesAcrossMessages();

private:
    // The line of the running test. It is null in the Bluetooth and frame format tests, which must
    // not touch it.
    std::unique_ptr<SocatPair> m_pair;
};

void TestScriptPorts::init()
{
    m_pair.reset();
    const QByteArray test = QTest::currentTestFunction();
    // The choice goes by the start of the test's name. A new test called "bluetooth..." or
    // "frameFormat..." gets no pair, and using m_pair there would dereference null.
    if (!test.startsWith("bluetooth") && !test.startsWith("frameFormat")) {
        if (!SocatPair::available())
            QSKIP("socat is not installed (scripts/setup.sh installs it)");
        m_pair = std::make_unique<SocatPair>();
        // When this fails Qt Test does not run the test body, so the bodies can use m_pair without
        // checking it.
        QVERIFY(m_pair->start());
    }
}

void TestScriptPorts::readLine_data()
{
    QTest::addColumn<QByteArray>("incoming");
    QTest::addColumn<QString>("endSeq");
    QTest::addColumn<bool>("keepEnd");
    QTest::addColumn<QByteArray>("expected");
    // The bytes behind the line, which the read must leave in the port for the next one.
    QTest::addColumn<QByteArray>("leftOver");

    // The second CR breaks the match that the first began, but has to count as a new start itself.
    // With the LF it completes the end, so five bytes come back and "zz" stays.
    QTest::newRow("a false start of the end still ends at LF")
        << QByteArray("ab\r\r\nzz") << QStringLiteral("\r\n") << true << QByteArray("ab\r\r\n") << QByteArray("zz");
    QTest::newRow("end sequence dropped") << QByteArray("ok\rnext") << QStringLiteral("\r") << false << QByteArray("ok")
                                          << QByteArray("next");
    QTest::newRow("end sequence kept") << QByteArray("ok\rnext") << QStringLiteral("\r") << true
                                       << QByteArray("ok\r") << QByteArray("next");
    // No LF ever comes, so the read runs its full 300 ms and returns what it has, without adding
    // an end.
    QTest::newRow("partial line at time-out") << QByteArray("par") << QStringLiteral("\n") << true << QByteArray("par")
                                              << QByteArray();
}

void TestScriptPorts::readLine()
{
    QFETCH(QByteArray, incoming);
    QFETCH(QString, endSeq);
    QFETCH(bool, keepEnd);
    QFETCH(QByteArray, expected);
    QFETCH(QByteArray, leftOver);

    BcSerialScriptPort port;
    port.setPortName(m_pair->first());
    QVERIFY(port.open());
    auto far = openFarEnd(m_pair->second());
    QVERIFY(far);
    QVERIFY(deliver(*far, incoming));
    QCOMPARE(port.readLine(300, endSeq, keepEnd), expected);
    // Asks for just the number of bytes that should remain: 2 for "zz", 4 for "next", and 0 after
    // the partial line.
    QCOMPARE(port.readRawData(300, int(leftOver.size())), leftOver);
}

void TestScriptPorts::lineTests()
{
    BcSerialScriptPort port;
    port.setPortName(m_pair->first());
    QVERIFY(port.open());
    auto far = openFarEnd(m_pair->second());
    QVERIFY(far);

    QVERIFY(deliver(*far, "a\nb\n"));
    // The bytes come in through the event loop. hasLine() is asked once, without a retry, so all
    // four have to be there first.
    QTRY_COMPARE_WITH_TIMEOUT(port.bytesAvailable(), 4, 10000);
    QVERIFY(port.hasLine());
    // Called without arguments getLine() ends at LF and keeps it; the next call passes false and
    // gets "b" without its LF.
    QCOMPARE(port.getLine(), QByteArray("a\n"));
    QCOMPARE(port.getLine(QStringLiteral("\n"), false), QByteArray("b"));
    QVERIFY(!port.hasLine());
    QCOMPARE(port.getLine(), QByteArray());

    // A line ending beyond the first 100 bytes is not seen, nor taken.
    QVERIFY(deliver(*far, QByteArray(120, 'x') + "\n"));
    // 120 letters and the LF make 121 bytes, which puts the LF at index 120.
    QTRY_COMPARE_WITH_TIMEOUT(port.bytesAvailable(), 121, 10000);
    QVERIFY(!port.hasLine());
    QCOMPARE(port.getLine(), QByteArray());
    // All 121 bytes are still there, so the empty result above took nothing out of the buffer.
    QCOMPARE(port.readAll().size(), 121);
}

void TestScriptPorts::rawReads()
{
    BcSerialScriptPort port;
    port.setPortName(m_pair->first());
    QVERIFY(port.open());
    auto far = openFarEnd(m_pair->second());
    QVERIFY(far);

    QVERIFY(!port.hasData(20));
    // The values test the edges of a byte: 00 must not end the data as it would a C string, and ff
    // must come out as 255, not -1.
    QVERIFY(deliver(*far, QByteArray::fromHex("00ff10")));
    QVERIFY(port.hasData(5000));
    // Nine bytes are asked for and three exist, so the read ends at its time-out with a short
    // list.
    const QVariantList values = port.readRawDataArray(300, 9).toList();
    QCOMPARE(values, QVariantList({0, 255, 16}));
    QCOMPARE(port.readRawDataArray(20, 9).toList(), QVariantList());
}

void TestScriptPorts::sendingAndClosedPort()
{
    BcSerialScriptPort port;
    port.setPortName(m_pair->first());
    // Before open() the send calls report -1 and a read gives nothing; neither opens the port by
    // itself.
    QCOMPARE(port.sendString(QStringLiteral("x")), -1);
    QCOMPARE(port.sendChar(3), -1);
    QCOMPARE(port.readAll(), QByteArray());
    QVERIFY(port.open());
    auto far = openFarEnd(m_pair->second());
    QVERIFY(far);

    QCOMPARE(port.sendChar(3), 1);
    // The letter is U+00E4. sendString() puts it on the line as the single byte e4,
    // sendUtf8String() as the two bytes c3 a4, and each returns the number of bytes.
    QCOMPARE(port.sendString(QString::fromUtf8("\xc3\xa4")), 1);
    QCOMPARE(port.sendUtf8String(QString::fromUtf8("\xc3\xa4")), 2);
    QByteArray received;
    // The bytes may arrive in pieces, so each retry adds what has come since the last. The sends
    // above make 1 + 1 + 2 = 4.
    QTRY_VERIFY_WITH_TIMEOUT((received += far->readAll()).size() >= 4, 10000);
    QCOMPARE(received, QByteArray("\x03\xe4\xc3\xa4"));

    port.close();
    QVERIFY(!port.isOpen());
    QCOMPARE(port.sendData("abc"), -1);
}

void TestScriptPorts::frameFormat_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("dataBits");
    QTest::addColumn<int>("parity");
    QTest::addColumn<int>("stopBits");
    QTest::addColumn<int>("flow");

    // Starting from the new port's 8 data bits, no parity, one stop bit, no flow control.
    QTest::newRow("8E2H sets all four") << QStringLiteral("8E2H") << int(QSerialPort::Data8)
                                        << int(QSerialPort::EvenParity) << int(QSerialPort::TwoStop)
                                        << int(QSerialPort::HardwareControl);
    // In the second place x is not a parity letter and leaves the parity alone. In the fourth
    // place, as in "6o2x" below, it selects software flow control.
    QTest::newRow("7x1 keeps the parity") << QStringLiteral("7x1") << int(QSerialPort::Data7)
                                          << int(QSerialPort::NoParity) << int(QSerialPort::OneStop)
                                          << int(QSerialPort::NoFlowControl);
    // Too short to name data bits, parity and stop bits, so the port keeps the frame it started
    // with.
    QTest::newRow("81 changes nothing") << QStringLiteral("81") << int(QSerialPort::Data8) << int(QSerialPort::NoParity)
                                        << int(QSerialPort::OneStop) << int(QSerialPort::NoFlowControl);
    QTest::newRow("lower case odd parity, software flow")
        << QStringLiteral("6o2x") << int(QSerialPort::Data6) << int(QSerialPort::OddParity)
        << int(QSerialPort::TwoStop) << int(QSerialPort::SoftwareControl);
}

void TestScriptPorts::frameFormat()
{
    QFETCH(QString, format);
    QFETCH(int, dataBits);
    QFETCH(int, parity);
    QFETCH(int, stopBits);
    QFETCH(int, flow);

    // Through the script factory, as scripts set it.
    ScriptHostFixture fixture;
    // The port is made but never opened, so the name needs no real device and the settings can be
    // read straight from the QSerialPort.
    QVERIFY(fixture.load(QStringLiteral("var port = createSerialPort('ttyNone', 19200, '%1');\n").arg(format)));
    auto *port = qobject_cast<BcSerialScriptPort *>(fixture.global(QStringLiteral("port")).toQObject());
    QVERIFY(port);
    QCOMPARE(port->portName(), QStringLiteral("ttyNone"));
    QCOMPARE(port->baudRate(), 19200);
    QCOMPARE(int(port->device()->dataBits()), dataBits);
    QCOMPARE(int(port->device()->parity()), parity);
    QCOMPARE(int(port->device()->stopBits()), stopBits);
    QCOMPARE(int(port->device()->flowControl()), flow);
    // Scripts can also read the rate under the name boudRate, which has to agree with baudRate().
    QCOMPARE(fixture.run(QStringLiteral("port.boudRate")).toInt(), 19200);
}

void TestScriptPorts::scriptTalksToAFakeTable()
{
    // A script drives a table that answers after a delay, over a real serial line.
    FakeTable table(m_pair->second(), 30);
    QVERIFY(table.isOpen());
    ScriptHostFixture fixture;
    // The spy has to exist before load(), because loading already connects and emits the signal.
    QSignalSpy connectedSpy(fixture.host.get(), &BcTurntableControl::connected);
    // ask() sends one command ended by CR and waits up to two seconds for the answer, whose CR is
    // dropped. String() turns the bytes into text, without which the strict comparisons with 'OK'
    // and 'POS 0' would fail.
    QVERIFY(fixture.load(QStringLiteral(
        "var port = createSerialPort('%1', 9600, '8n1');\n"
        "function ask(text) { port.sendString(text + '\\r'); return String(port.readLine(2000, '\\r', false)); }\n"
        "function exConnect() { return port.open() && ask('POS?') === 'POS 0'; }\n"
        "function exMoveTo(c, r) { return ask('MOVE ' + c * 10) === 'OK'; }\n"
        "function where() { return ask('POS?'); }\n")
                             .arg(m_pair->first())));
    QCOMPARE(connectedSpy.size(), 1);
    QCOMPARE(connectedSpy.at(0).at(0).toBool(), true);
    // Column 7 becomes "MOVE 70" in exMoveTo(), since the script multiplies by 10, and the table
    // then answers POS? with "POS 70".
    QVERIFY(fixture.host->moveTo(7, 0));
    QCOMPARE(fixture.run(QStringLiteral("where()")).toString(), QStringLiteral("POS 70"));
    // Unloading deletes the port the script made.
    const QPointer<QObject> port = fixture.global(QStringLiteral("port")).toQObject();
    QVERIFY(port);
    fixture.host->unloadScript();
    // The QPointer turns null when the object is destroyed. Retrying runs the event loop, so a
    // deletion put off until later counts too.
    QTRY_VERIFY_WITH_TIMEOUT(port.isNull(), 10000);
}

void TestScriptPorts::lostLineClosesThePort_data()
{
    QTest::addColumn<bool>("writeAfter");
    QTest::newRow("a line hung up while idle") << false;
    QTest::newRow("a line hung up and then written to") << true;
}

void TestScriptPorts::lostLineClosesThePort()
{
    QFETCH(bool, writeAfter);
    BcSerialScriptPort port;
    port.setPortName(m_pair->first());
    QVERIFY(port.open());
    // Has to watch before the line is cut, or an early signal would be missed.
    QSignalSpy lost(&port, &BcSerialScriptPort::lost);
    // The pseudo-terminal goes as an unplugged adapter does.
    m_pair->process.kill();
    QVERIFY(m_pair->process.waitForFinished(10000));
    if (writeAfter)
        port.sendString(QStringLiteral("STOP\r"));
    // One signal is due in both rows: a failed write and the hang-up itself must not each report
    // the loss.
    QTRY_COMPARE_WITH_TIMEOUT(lost.count(), 1, 10000);
    QVERIFY(!lost.at(0).at(0).toString().isEmpty());
    QVERIFY(!port.isOpen());
    QCOMPARE(port.sendString(QStringLiteral("STOP\r")), -1);
    QCOMPARE(port.readLine(20, QStringLiteral("\r")), QByteArray());
    // The script port counts as closed at once, while the device below it may be closed a little
    // later from the event loop, hence the retry.
    QTRY_VERIFY_WITH_TIMEOUT(!port.device()->isOpen(), 10000);

    // Nothing keeps waking the program for the gone line.
    QSignalSpy errors(port.device(), &QSerialPort::errorOccurred);
    QSignalSpy ready(port.device(), &QSerialPort::readyRead);
    int wakeups = 0;
    // The dispatcher emits awake each time it returns from waiting, so the count shows how often
    // the loop turned during the wait below.
    const QMetaObject::Connection counting = connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake,
                                                     [&wakeups] { ++wakeups; });
    QTest::qWait(250);
    // The lambda holds a reference to the local counter, so the connection must not outlive it.
    disconnect(counting);
    QCOMPARE(errors.count(), 0);
    QCOMPARE(ready.count(), 0);
    // A spinning line wakes the loop tens of thousands of times in that wait.
    QVERIFY2(wakeups < 1000, qPrintable(QString::number(wakeups)));
    QCOMPARE(lost.count(), 1);

    // Opened again once the line is back, the port works as new.
    m_pair = std::make_unique<SocatPair>();
    QVERIFY(m_pair->start());
    // The new pair brings its own device names, so the port has to be told its name again.
    port.setPortName(m_pair->first());
    QVERIFY(port.open());
    QVERIFY(port.isOpen());
    auto far = openFarEnd(m_pair->second());
    QVERIFY(far);
    QCOMPARE(port.sendString(QStringLiteral("x")), 1);
}

void TestScriptPorts::debugLogNamesOnlyTimeOutsThatEndedAWait()
{
    FakeTable table(m_pair->second(), 5);
    QVERIFY(table.isOpen());
    BcSerialScriptPort port;
    port.setPortName(m_pair->first());
    QVERIFY(port.open());
    // Starts after open(), so only messages from the exchange below are counted.
    ScriptPortLog log;
    // Commands whose replies come: polls of the line that find nothing yet are no news.
    for (int i = 0; i < 3; ++i) {
        // Nothing has been asked yet, so this wait of 1 ms runs out and returns false, and must
        // still log no "timed out".
        QVERIFY(!port.hasData(1));
        QCOMPARE(port.sendString(QStringLiteral("POS?\r")), 5);
        QCOMPARE(port.readLine(5000, QStringLiteral("\r"), false), QByteArray("POS 0"));
    }
    QCOMPARE(log.count(QStringLiteral("send data:")), 3);
    QCOMPARE(log.count(QStringLiteral("timed out")), 0);
    // A reply that does not come whole ends its wait with one line.
    QCOMPARE(port.readLine(50, QStringLiteral("\r"), false), QByteArray());
    // No command was sent before this read, so its 50 ms pass without a byte and leave exactly one
    // line.
    QCOMPARE(log.count(QStringLiteral("timed out")), 1);
    QCOMPARE(port.sendString(QStringLiteral("POS?\r")), 5);
    // Neither the next send nor the complete reply after it may repeat the earlier time-out in the
    // log.
    QCOMPARE(log.count(QStringLiteral("timed out")), 1);
    QCOMPARE(port.readLine(5000, QStringLiteral("\r"), false), QByteArray("POS 0"));
    QCOMPARE(log.count(QStringLiteral("timed out")), 1);
}

void TestScriptPorts::readLineEndsWhenTheLineGoes_data()
{
    QTest::addColumn<bool>("noticed");
    QTest::newRow("gone before the read notices") << false;
    QTest::newRow("gone and noticed") << true;
}

// A read waiting for a reply on a line that is gone ends at once with what it has, not
// at its time-out.
void TestScriptPorts::readLineEndsWhenTheLineGoes()
{
    QFETCH(bool, noticed);
    BcSerialScriptPort port;
    port.setPortName(m_pair->first());
    QVERIFY(port.open());
    auto far = openFarEnd(m_pair->second());
    QVERIFY(far);
    QVERIFY(deliver(*far, "PO"));
    // The half reply has to be inside the port before the line is cut, or the read would have
    // nothing to keep.
    QTRY_COMPARE_WITH_TIMEOUT(port.bytesAvailable(), 2, 10000);
    QSignalSpy lost(&port, &BcSerialScriptPort::lost);
    far.reset();
    m_pair->process.kill();
    QVERIFY(m_pair->process.waitForFinished(10000));
    // In this row lost has already been emitted when the read starts; in the other the read itself
    // may be the first to meet the hang-up.
    if (noticed)
        QTRY_COMPARE_WITH_TIMEOUT(lost.count(), 1, 10000);
    // Far longer than the test should take. The check allows half of it, 60 s, so a slow machine
    // passes but a read that sat out its time-out does not.
    constexpr int timeoutMs = 120000;
    QElapsedTimer waited;
    waited.start();
    const QByteArray line = port.readLine(timeoutMs, QStringLiteral("\r"));
    QVERIFY2(waited.elapsed() < timeoutMs / 2, qPrintable(QString::number(waited.elapsed())));
    // Either result will do: the two bytes that had come, or none if they went when the port
    // closed.
    QVERIFY(line == QByteArray("PO") || line.isEmpty());
    QVERIFY(!port.isOpen());
    // Where the loss was noticed before the read, the count stays at one: the read must not report
    // it again.
    QTRY_COMPARE_WITH_TIMEOUT(lost.count(), 1, 10000);
}

// A second program that asks for a line already held hears that it is in use: the port
// says so, and so does the host's log and its state for the window.
void TestScriptPorts::portInUseIsSaidSo()
{
    // QSerialPort claims a line exclusively when it opens it, so it can play the other program
    // even within this process.
    auto holder = openFarEnd(m_pair->first());
    QVERIFY(holder);
    BcSerialScriptPort port;
    port.setPortName(m_pair->first());
    QSignalSpy failed(&port, &BcSerialScriptPort::openFailed);
    QVERIFY(!port.open());
    QCOMPARE(failed.count(), 1);
    const QString inUse = QStringLiteral("The port %1 is in use by another program.").arg(m_pair->first());
    QCOMPARE(failed.first().first().toString(), inUse);

    ScriptHostFixture fixture;
    QSignalSpy errors(fixture.host.get(), &BcTurntableControl::errorLog);
    // load() succeeds although exConnect() returns false, as a port that cannot be opened is no
    // script error.
    QVERIFY(fixture.load(QStringLiteral("var port = createSerialPort('%1', 9600, '8n1');\n"
                                        "function exConnect() { if (port.open()) return true;"
                                        " host.errorLog('cannot open ' + port.portName); return false; }\n"
                                        "function exIsConnected() { return port.isOpen; }\n")
                             .arg(m_pair->first())));
    QVERIFY(!fixture.host->isConnected());
    QCOMPARE(fixture.host->portProblem(), inUse);
    // The script logs a "cannot open" line of its own, so there may be more than one entry, but
    // the port's explanation has to come first.
    QVERIFY(errors.count() >= 1);
    QCOMPARE(errors.first().first().toString(), inUse);

    // Free again, the next connect opens it and the problem is gone.
    holder.reset();
    // Nothing is reloaded: the same script and port object try again, now that the holder has let
    // go.
    QVERIFY(fixture.host->connectPort());
    QVERIFY(fixture.host->isConnected());
    QCOMPARE(fixture.host->portProblem(), QString());
}

void TestScriptPorts::portHeldByAnotherProgram_data()
{
    // How the line is held; the test turns this word into the contents of a lock, or into an
    // exclusive open.
    QTest::addColumn<QString>("hold");
    QTest::addColumn<bool>("inUse");
    QTest::addColumn<bool>("throughLink");
    // Whether the lock is named after the link the port is given as, not the device.
    QTest::addColumn<bool>("lockOfTheLink");
    QTest::newRow("a lock of its number as padded text") << "text" << true << false << false;
    QTest::newRow("a lock with the program's name and host") << "named" << true << false << false;
    QTest::newRow("a lock of its number in four bytes") << "binary" << true << false << false;
    QTest::newRow("a stale lock of a process that is gone") << "stale" << false << false << false;
    QTest::newRow("an exclusive hold without a lock") << "exclusive" << true << false << false;
    QTest::newRow("a text lock of the device a link names") << "text" << true << true << false;
    QTest::newRow("a binary lock of the device a link names") << "binary" << true << true << false;
    QTest::newRow("a stale lock of the device a link names") << "stale" << false << true << false;
    QTest::newRow("an exclusive hold of the device a link names") << "exclusive" << true << true << false;
    QTest::newRow("a text lock named after the link") << "text" << true << true << true;
    QTest::newRow("a lock named after the link with name and host") << "named" << true << true << true;
    QTest::newRow("a binary lock named after the link") << "binary" << true << true << true;
    QTest::newRow("a stale lock named after the link") << "stale" << false << true << true;
}

// Another program holds the turntable's line the way terminal programs do: the port is
// said to be in use, by which process when its lock tells, and not opened; a lock its
// holder left behind holds nothing. The port may be named by a link to the device
// (run/ttyTable): the holder may have named its lock after either.
void TestScriptPorts::portHeldByAnotherProgram()
{
    QFETCH(QString, hold);
    QFETCH(bool, inUse);
    QFETCH(bool, throughLink);
    QFETCH(bool, lockOfTheLink);
    const QString device = m_pair->first();
    QTemporaryDir links;
    const QString portPath = throughLink ? links.filePath(QStringLiteral("run/ttyTable")) : device;
    if (throughLink) {
        QVERIFY(QDir(links.path()).mkpath(QStringLiteral("run")));
        QVERIFY(QFile::link(device, portPath));
    }
    QProcess holder;
    qint64 pid = 0;
    if (hold == QLatin1String("stale")) {
        // The number of a process that has ended is what a stale lock names.
        holder.start(QStringLiteral("true"), {});
        QVERIFY(holder.waitForStarted(10000));
        pid = holder.processId();
        // Waiting also reaps the process. Until then its number would still be found in the
        // process table and the lock would not be stale.
        QVERIFY(holder.waitForFinished(10000));
    } else {
        // Stays alive well past the checks, so the number in the lock belongs to a running
        // process.
        holder.start(QStringLiteral("sleep"), {QStringLiteral("60")});
        QVERIFY(holder.waitForStarted(10000));
        pid = holder.processId();
    }
    // A failed QVERIFY returns from the function at once; the guard ends the helper process on
    // that way out as well.
    const auto stopHolder = qScopeGuard([&holder] {
        holder.kill();
        holder.waitForFinished(5000);
    });

    PortLock lock;
    // Also serves as the marker for the checks below: zero or more means that the hold is
    // exclusive and no lock was written.
    int exclusive = -1;
    if (hold == QLatin1String("exclusive")) {
        // O_NOCTTY keeps the terminal from becoming this process's controlling one, and O_NONBLOCK
        // keeps the open from waiting for a carrier.
        exclusive = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        QVERIFY(exclusive >= 0);
        // From here on the kernel refuses further opens of this terminal to ordinary users, for as
        // long as the descriptor stays open.
        QCOMPARE(::ioctl(exclusive, TIOCEXCL), 0);
    } else {
        QByteArray bytes;
        if (hold == QLatin1String("binary")) {
            // The lock holds the number as a raw 32-bit integer in the machine's own byte order,
            // not as digits.
            const qint32 number = qint32(pid);
            bytes = QByteArray(reinterpret_cast<const char *>(&number), sizeof number);
        } else if (hold == QLatin1String("named")) {
            // The number stands alone on the first line, and the lines after it must not disturb
            // its reading.
            bytes = QByteArray::number(pid) + "\nterminal\nhost\n";
        } else {
            // Padded on the left to ten characters: 1234 becomes six spaces, the four digits and a
            // newline, 11 bytes in all.
            bytes = QByteArray::number(pid).rightJustified(10, ' ') + '\n';
        }
        if (!lock.write(lockOfTheLink ? portPath : device, bytes))
            QSKIP("no lock folder this user may write");
    }
    const auto release = qScopeGuard([&] {
        if (exclusive >= 0)
            ::close(exclusive);
    });

    // A process is named only for a lock whose holder lives. Zero is expected for a stale lock,
    // and also for the exclusive hold, where the line is in use but no lock tells by whom.
    QCOMPARE(BcSerialScriptPort::lockingProcess(portPath) != 0, inUse && exclusive < 0);
    QCOMPARE(BcSerialScriptPort::heldExclusively(portPath), exclusive >= 0);
    BcSerialScriptPort port;
    port.setPortName(portPath);
    QSignalSpy failed(&port, &BcSerialScriptPort::openFailed);
    // The stale rows are the ones that must open, lock or no lock.
    QCOMPARE(port.open(), !inUse);
    if (inUse) {
        QCOMPARE(failed.count(), 1);
        // The holder's number, where a lock tells it, is said where the user looks.
        const QString expected = exclusive >= 0
            ? QStringLiteral("The port %1 is in use by another program.").arg(portPath)
            : QStringLiteral("The port %1 is in use by another program (process %2).").arg(portPath).arg(pid);
        QCOMPARE(failed.first().first().toString(), expected);
    } else {
        // What is opened is the device whose lock was looked at: the table hears it.
        QSerialPort table(m_pair->second());
        QVERIFY(table.open(QIODevice::ReadWrite));
        QCOMPARE(port.sendData("PING\n"), 5);
        QByteArray heard;
        QTRY_VERIFY_WITH_TIMEOUT((heard += table.readAll()).contains("PING\n"), 10000);
    }
    port.close();
}

void TestScriptPorts::bluetoothMessages()
{
    FakeBluetoothBackend backend;
    const QBluetoothDeviceInfo device(QBluetoothAddress(QStringLiteral("11:22:33:44:55:66")), QStringLiteral("Table"), 0);
    discoveredBluetoothDevices().append(device);

    ScriptHostFixture fixture;
    QVERIFY(fixture.load(QStringLiteral("var port = createBluetoothPort('11:22:33:44:55:66');\n"
                                        "var heard = 0;\n"
                                        "port.newMessage.connect(function (ba) { heard++; });\n")));
    auto *port = qobject_cast<BcBluetoothScriptPort *>(fixture.global(QStringLiteral("port")).toQObject());
    QVERIFY(port);
    QVERIFY(!port->isOpen());
    // A Bluetooth port that is not open answers a send with 0, where the serial port answers -1.
    QCOMPARE(port->sendData("x"), 0);
    QVERIFY(port->open());
    QCOMPARE(backend.links.size(), 1);
    FakeBluetoothLink *link = backend.links.first();
    QVERIFY(port->isOpen());

    // The result is 1 for two bytes: here it tells success, not a length.
    QCOMPARE(port->sendData("go"), 1);
    QCOMPARE(link->descriptorWrites.size(), 1);
    QCOMPARE(link->descriptorWrites.at(0).target,
             QBluetoothUuid(QBluetoothUuid::DescriptorType::ClientCharacteristicConfiguration));
    // The value 1 with its low byte first, which switches notifications on for a characteristic.
    QCOMPARE(link->descriptorWrites.at(0).value, QByteArray::fromHex("0100"));
    QCOMPARE(port->sendData("again"), 1);
    // Notifications are switched on by the first send only; the second adds a characteristic write
    // and nothing else.
    QCOMPARE(link->descriptorWrites.size(), 1);
    QCOMPARE(link->characteristicWrites.size(), 2);
    QCOMPARE(link->characteristicWrites.at(0).target, FakeBluetoothBackend::uartTx());
    QCOMPARE(link->characteristicWrites.at(1).value, QByteArray("again"));

    link->notify(FakeBluetoothBackend::uartRx(), QByteArray::fromHex("0102"));
    link->notify(FakeBluetoothBackend::uartRx(), QByteArray::fromHex("03"));
    // Two notifications of two bytes and one byte: the buffer counts bytes, while the script's
    // handler ran once per message.
    QCOMPARE(port->bytesAvailable(), 3);
    QCOMPARE(fixture.global(QStringLiteral("heard")).toInt(), 2);
    QVERIFY(port->hasMessage());
    // Takes one notification with its borders intact; readAll() below then gets the rest.
    QCOMPARE(port->readMessage(100), QByteArray::fromHex("0102"));
    QCOMPARE(port->readAll(), QByteArray::fromHex("03"));
    QVERIFY(!port->hasMessage());
    QCOMPARE(port->readMessage(10), QByteArray());

    // A notification that arrives while a read waits is taken by it.
    QTimer::singleShot(20, link, [link] { link->notify(FakeBluetoothBackend::uartRx(), QByteArray::fromHex("0a0b")); });
    // The timer can fire only because the read keeps the event loop running while it waits.
    QCOMPARE(port->readMessageArray(5000).toList(), QVariantList({10, 11}));
    // The list outlives the test, so a device left in it would be found by the tests that follow.
    discoveredBluetoothDevices().clear();
}

void TestScriptPorts::bluetoothOpenNeedsAScannedDevice()
{
    FakeBluetoothBackend backend;
    BcBluetoothScriptPort port;
    port.setPortName(QStringLiteral("AA:BB:CC:DD:EE:FF"));
    // The address is not in the list of discovered devices, so open() refuses before any link is
    // made.
    QVERIFY(!port.open());
    QVERIFY(backend.links.isEmpty());
    QCOMPARE(port.sendData("x"), 0);

    // A device without the transmit service: nothing is sent, and the set-up is tried
    // again at the next send.
    backend.services = {QBluetoothUuid(QStringLiteral("{0000180f-0000-1000-8000-00805f9b34fb}"))};
    discoveredBluetoothDevices().append(QBluetoothDeviceInfo(QBluetoothAddress(QStringLiteral("AA:BB:CC:DD:EE:FF")),
                                                             QStringLiteral("Other"), 0));
    // Opening does not depend on the services; the lack shows only at the send.
    QVERIFY(port.open());
    QCOMPARE(port.sendData("x"), 0);
    QCOMPARE(port.sendData("x"), 0);
    QVERIFY(backend.links.first()->descriptorWrites.isEmpty());
    discoveredBluetoothDevices().clear();
}

void TestScriptPorts::bluetoothLinesAcrossMessages()
{
    FakeBluetoothBackend backend;
    discoveredBluetoothDevices().append(
        QBluetoothDeviceInfo(QBluetoothAddress(QStringLiteral("11:22:33:44:55:77")), QStringLiteral("Table"), 0));
    BcBluetoothScriptPort port;
    port.setPortName(QStringLiteral("11:22:33:44:55:77"));
    QVERIFY(port.open());
    // The first send sets up the notifications, so it comes before the table's answers.
    QCOMPARE(port.sendData("?"), 1);
    FakeBluetoothLink *link = backend.links.first();
    link->notify(FakeBluetoothBackend::uartRx(), "PO");
    // Together the two messages read "POS 5", CR LF, "OK": the line starts in one message and ends
    // in the next.
    link->notify(FakeBluetoothBackend::uartRx(), "S 5\r\nOK");
    QVERIFY(port.hasLine(QStringLiteral("\r\n")));
    QCOMPARE(port.getLine(QStringLiteral("\r\n"), false), QByteArray("POS 5"));
    // "OK" has no end yet and stays in the buffer; the read below returns it as a partial line
    // after 20 ms.
    QCOMPARE(port.bytesAvailable(), 2);
    QCOMPARE(port.readLine(20, QStringLiteral("\n")), QByteArray("OK"));
    QTimer::singleShot(20, link, [link] { link->notify(FakeBluetoothBackend::uartRx(), "late\n"); });
    // Without further arguments the line ends at LF and keeps it, as it does on the serial port's
    // getLine().
    QCOMPARE(port.readLine(5000), QByteArray("late\n"));
    discoveredBluetoothDevices().clear();
}

// The class is declared in this source file, so the moc output below has to be included here,
// after its definition.
TURNSCOPE_TEST(TestScriptPorts);
#include "tst_scriptports.moc"
