/*
 * Checks the panels that turntable scripts build from code: where their widgets land, how values
 * and handlers pass between script and Qt, and what unloading takes away. Most tests load a short
 * script into a host fixture, fetch a widget through the script variable that holds it, and then
 * act on either side and look at the other. Serial ports come from an environment variable and
 * Bluetooth devices from a fake backend, so no hardware is needed. The last test uses the real
 * dock with a bundled script and looks at the drawn pixels.
 */
#include "capture/bcscriptui.h"
#include "capture/bcscriptwidget.h"
#include "capture/dockwidgetturntablecontrol.h"
#include "fakebluetooth.h"
#include "project/bcobjectprojectcontroller.h"
#include "scripthostfixture.h"
#include "testsupport/testsupport.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QQuickWidget>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

namespace {

// Returns null both for an empty cell and for an item that is not a widget, such as a spacer.
QWidget *widgetAt(QGridLayout *grid, int row, int column)
{
    QLayoutItem *item = grid->itemAtPosition(row, column);
    return item ? item->widget() : nullptr;
}

// The script's variable holds a wrapper object, and the Qt widget is reached through its widget().
// The name must be a global of the loaded script, because a name that is not one gives null and
// most callers use the result directly.
BcScriptWidget *scriptWidget(const ScriptHostFixture &fixture, const QString &name)
{
    return qobject_cast<BcScriptWidget *>(fixture.global(name).toQObject());
}

// Sets the extra serial port names for one scope.
class ExtraPorts
{
public:
    explicit ExtraPorts(const QStringList &names) { set(names); }
    // The variable belongs to the whole process, so it is removed again at the end of the scope to
    // keep the fake ports out of later tests.
    ~ExtraPorts() { qunsetenv(BcScriptPortComboBox::extraPortsVariable); }
    void set(const QStringList &names)
    {
        // The names are joined with the platform's list separator, which on Unix gives
        // "/dev/fakeA:/dev/fakeB".
        qputenv(BcScriptPortComboBox::extraPortsVariable, names.join(QDir::listSeparator()).toLocal8Bit());
    }
};

} // namespace

class TestScriptPanels : public QObject
{
    Q_OBJECT

private slots:
    void layout_data();
    void layout();
    void widgetValues();
    void handlerAssignedTwiceRunsOnce();
    void throwingHandlerIsReported();
    void throwingTimerKeepsFiring();
    void portBox();
    void bluetoothBoxFilters();
    void quickView();
    void dockShowsTheScriptPanels();
};

// Each cell reads "row,column text", with columns starting at 1. The stretch column lies two past
// the last one used: widgets up to column 2 give 4, up to column 1 give 3 and up to column 5 give
// 7.
void TestScriptPanels::layout_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<int>("stretchColumn");

    QTest::newRow("label, spin box, new line, button")
        << QStringLiteral("control.addLabel('Speed'); control.addSpinBox(1, 10); control.addNewLine();"
                          " control.addButton('Go');")
        << QStringList({QStringLiteral("0,1 Speed"), QStringLiteral("0,2 QSpinBox"), QStringLiteral("1,1 Go")}) << 4;
    // The second new line moves on from a row without widgets, so B lands in row 2 and row 1 stays
    // empty.
    QTest::newRow("two new lines leave an empty row")
        << QStringLiteral("control.addLabel('A'); control.addNewLine(); control.addNewLine(); control.addLabel('B');")
        << QStringList({QStringLiteral("0,1 A"), QStringLiteral("2,1 B")}) << 3;
    QTest::newRow("both spellings add the same widgets")
        << QStringLiteral("control.addCheckbox('x'); control.addCheckBox('y'); control.addLineedit('t');"
                          " control.addComboBox(); control.addDoubleSpinbox(0.1, 125);")
        << QStringList({QStringLiteral("0,1 x"), QStringLiteral("0,2 y"), QStringLiteral("0,3 t"),
                        QStringLiteral("0,4 QComboBox"), QStringLiteral("0,5 QDoubleSpinBox")})
        << 7;
}

void TestScriptPanels::layout()
{
    QFETCH(QString, script);
    QFETCH(QStringList, cells);
    QFETCH(int, stretchColumn);

    ScriptHostFixture fixture;
    // One label is added to the setup panel in each row, to show that the two panels fill separate
    // grids: it must not appear among the control cells.
    QVERIFY(fixture.load(script + QStringLiteral("\nsetup.addLabel('setup side');\n")));
    QStringList placed;
    for (int i = 0; i < fixture.controlGrid->count(); ++i) {
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        fixture.controlGrid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
        QWidget *widget = fixture.controlGrid->itemAt(i)->widget();
        QVERIFY(widget);
        QCOMPARE(widget->parentWidget(), fixture.controlArea);
        QCOMPARE(fixture.controlGrid->itemAt(i)->alignment(), Qt::AlignLeft);
        // The class name stands in for widgets without a text of their own, such as spin boxes.
        // The button case covers push buttons and check boxes, as both derive from
        // QAbstractButton.
        QString text = QString::fromLatin1(widget->metaObject()->className());
        if (auto *label = qobject_cast<QLabel *>(widget))
            text = label->text();
        else if (auto *button = qobject_cast<QAbstractButton *>(widget))
            text = button->text();
        else if (auto *edit = qobject_cast<QLineEdit *>(widget))
            text = edit->text();
        placed.append(QStringLiteral("%1,%2 %3").arg(row).arg(column).arg(text));
    }
    QCOMPARE(placed, cells);
    // The stretch column takes up the spare width, which keeps the widgets together on the left.
    // The column before it must not stretch.
    QCOMPARE(fixture.controlGrid->columnStretch(stretchColumn), 1);
    QCOMPARE(fixture.controlGrid->columnStretch(stretchColumn - 1), 0);
    QVERIFY(qobject_cast<QLabel *>(widgetAt(fixture.setupGrid, 0, 1)));

    // Unloading empties both grids and deletes the widgets.
    const QPointer<QWidget> first = fixture.controlGrid->itemAt(0)->widget();
    fixture.host->unloadScript();
    QCOMPARE(fixture.controlGrid->count(), 0);
    QCOMPARE(fixture.setupGrid->count(), 0);
    QVERIFY(first.isNull());
}

void TestScriptPanels::widgetValues()
{
    ScriptHostFixture fixture;
    // "empty" is read before the box has items, and "fast" and "fast again" share the value 2 on
    // purpose, to show which of them is selected.
    QVERIFY(fixture.load(QStringLiteral(
        "var speed = control.addDoubleSpinBox(0.1, 125);\n"
        "speed.suffix = ' %';\n"
        "var steps = setup.addSpinbox(0, 100000); steps.value = 25610; steps.step = 10;\n"
        "var box = setup.addCombobox();\n"
        "var empty = box.currentValue;\n"
        "box.addItem('slow', 1); box.addItem('fast', 2); box.addItem('fast again', 2);\n"
        "box.currentValue = 2;\n"
        "var check = setup.addCheckbox('reverse'); check.checked = 1;\n"
        "var late = control.addLabel('late');\n")));
    auto *speed = qobject_cast<QDoubleSpinBox *>(scriptWidget(fixture, QStringLiteral("speed"))->widget());
    QVERIFY(speed);
    // The range starts at 0.1, and the box shows one decimal to match.
    QCOMPARE(speed->decimals(), 1);
    QCOMPARE(speed->suffix(), QStringLiteral(" %"));
    QVERIFY(speed->text().endsWith(QLatin1String(" %")));
    auto *steps = qobject_cast<QSpinBox *>(scriptWidget(fixture, QStringLiteral("steps"))->widget());
    // The value survives because the range reaches 100000; a Qt spin box left at its default
    // maximum of 99 would cut it down.
    QCOMPARE(steps->value(), 25610);
    QCOMPARE(steps->singleStep(), 10);
    QVERIFY(fixture.global(QStringLiteral("empty")).isUndefined());
    // Of the two items with the value 2 the later one is selected, index 2 and not 1. The unknown
    // value 7 then leaves the selection where it is.
    QCOMPARE(fixture.run(QStringLiteral("box.currentIndex()")).toInt(), 2);
    fixture.run(QStringLiteral("box.setCurrentValue(7)"));
    QCOMPARE(fixture.run(QStringLiteral("box.currentIndex()")).toInt(), 2);
    QCOMPARE(fixture.run(QStringLiteral("check.checked")).toBool(), true);

    // The panel's setEnabled reaches every widget; widgets added after the layout stay
    // unplaced.
    fixture.run(QStringLiteral("setup.setEnabled(false)"));
    // The expression is false only if all three setup widgets are disabled. The speed box sits in
    // the control panel and must stay enabled.
    QCOMPARE(fixture.run(QStringLiteral("steps.enabled || box.enabled || check.enabled")).toBool(), false);
    QCOMPARE(fixture.run(QStringLiteral("speed.enabled")).toBool(), true);
    const int placed = fixture.controlGrid->count();
    fixture.run(QStringLiteral("control.addButton('after')"));
    QCOMPARE(fixture.controlGrid->count(), placed);
}

// "onclick" and "onClick" are two spellings of one handler, so the second assignment replaces the
// first. A function joined with connect() is separate from it and still runs.
void TestScriptPanels::handlerAssignedTwiceRunsOnce()
{
    ScriptHostFixture fixture;
    QVERIFY(fixture.load(QStringLiteral("var calls = [];\n"
                                        "var go = control.addButton('Go');\n"
                                        "go.onclick = function () { calls.push('first ' + arguments.length); };\n"
                                        "go.onClick = function () { calls.push('latest ' + arguments.length); };\n"
                                        "go.onmousedown = function () { calls.push('down'); };\n"
                                        "go.onMouseUp = function () { calls.push('up'); };\n"
                                        "var clicks = 0; go.clicked.connect(function () { clicks++; });\n"
                                        "var edit = setup.addLineEdit('a');\n"
                                        "edit.onchange = function () { calls.push('edit ' + edit.text); };\n")));
    // The window is shown first so that the simulated press and release go to a visible button.
    fixture.window.show();
    auto *button = qobject_cast<QPushButton *>(scriptWidget(fixture, QStringLiteral("go"))->widget());
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
    // The handler runs after press and release and gets no arguments, hence "latest 0", although
    // Qt's clicked signal carries a checked flag.
    QCOMPARE(fixture.run(QStringLiteral("calls.join(';')")).toString(), QStringLiteral("down;up;latest 0"));
    QCOMPARE(fixture.global(QStringLiteral("clicks")).toInt(), 1);
    auto *edit = qobject_cast<QLineEdit *>(scriptWidget(fixture, QStringLiteral("edit"))->widget());
    // A change made from code counts as well, and the handler already sees the new text.
    edit->setText(QStringLiteral("b"));
    QCOMPARE(fixture.run(QStringLiteral("calls[calls.length - 1]")).toString(), QStringLiteral("edit b"));
}

void TestScriptPanels::throwingHandlerIsReported()
{
    ScriptHostFixture fixture;
    QSignalSpy errorSpy(fixture.host.get(), &BcTurntableControl::errorLog);
    // The line breaks matter: the throw stands on the fourth line of this script, and the error
    // line checked below names that number.
    QVERIFY(fixture.load(QStringLiteral("var n = 0;\nvar go = control.addButton('Go');\n"
                                        "go.onclick = function () {\n n++; throw new Error('jammed'); };\n")));
    auto *button = qobject_cast<QPushButton *>(scriptWidget(fixture, QStringLiteral("go"))->widget());
    button->click();
    button->click();
    // Both clicks ran the handler, so an exception neither removes it nor stops the script. Each
    // one is reported.
    QCOMPARE(fixture.global(QStringLiteral("n")).toInt(), 2);
    QCOMPARE(errorSpy.size(), 2);
    QCOMPARE(errorSpy.at(0).at(0).toString(), QStringLiteral("Uncaught exception at line 4 : Error: jammed"));
}

// A timer handler that throws is treated differently from a button's: the timer keeps firing and
// nothing reaches the error log.
void TestScriptPanels::throwingTimerKeepsFiring()
{
    ScriptHostFixture fixture;
    QSignalSpy errorSpy(fixture.host.get(), &BcTurntableControl::errorLog);
    QVERIFY(fixture.load(QStringLiteral("var ticks = 0;\n"
                                        "var poll = createTimer(5, false);\n"
                                        "poll.ontimeout = function () { ticks++; throw new Error('no answer'); };\n"
                                        "poll.start();\n"
                                        "var once = createTimer(5, true); var onceTicks = 0;\n"
                                        "once.onTimeout = function () { onceTicks++; }; once.start(1);\n")));
    // Three ticks prove that the timer went on after its first exception. By then the single-shot
    // timer must have fired exactly once.
    QTRY_VERIFY_WITH_TIMEOUT(fixture.global(QStringLiteral("ticks")).toInt() >= 3, 10000);
    QCOMPARE(errorSpy.size(), 0);
    QCOMPARE(fixture.global(QStringLiteral("onceTicks")).toInt(), 1);
    QCOMPARE(fixture.run(QStringLiteral("poll.singleShot")).toBool(), false);
    QCOMPARE(fixture.run(QStringLiteral("poll.interval")).toInt(), 5);

    // Unloading stops the timers with the script.
    const QPointer<QObject> poll = fixture.global(QStringLiteral("poll")).toQObject();
    fixture.host->unloadScript();
    // The timer may be deleted through the event loop, so this waits for it, unlike the check on
    // the widgets in layout().
    QTRY_VERIFY_WITH_TIMEOUT(poll.isNull(), 10000);
}

// The list of a port box belongs to the program: items added by the script are ignored, and the
// selection is remembered by port and not by position.
void TestScriptPanels::portBox()
{
    ExtraPorts ports({QStringLiteral("/dev/fakeA"), QStringLiteral("/dev/fakeB")});
    ScriptHostFixture fixture;
    QVERIFY(fixture.load(QStringLiteral("var port = setup.addPortCombobox();\nport.addItem('mine', 'mine');\n")));
    auto *box = qobject_cast<QComboBox *>(scriptWidget(fixture, QStringLiteral("port"))->widget());
    QVERIFY(box);
    QVERIFY(box->findData(QStringLiteral("/dev/fakeA")) >= 0);
    QCOMPARE(box->findText(QStringLiteral("mine")), -1);
    fixture.run(QStringLiteral("port.currentValue = '/dev/fakeB'"));
    QCOMPARE(box->currentData().toString(), QStringLiteral("/dev/fakeB"));

    // The new port is put in front of fakeB, which moves fakeB to another index. The selection
    // must follow the port.
    ports.set({QStringLiteral("/dev/fakeA"), QStringLiteral("/dev/fakeC"), QStringLiteral("/dev/fakeB")});
    fixture.run(QStringLiteral("port.updatePortList()"));
    QCOMPARE(box->currentData().toString(), QStringLiteral("/dev/fakeB"));

    // The remembered port vanished: the new list shows its first item.
    ports.set({QStringLiteral("/dev/fakeA"), QStringLiteral("/dev/fakeC")});
    fixture.run(QStringLiteral("port.updatePortList()"));
    QCOMPARE(box->currentIndex(), 0);
    QCOMPARE(box->findData(QStringLiteral("/dev/fakeB")), -1);
    QVERIFY(box->findData(QStringLiteral("/dev/fakeC")) >= 0);
}

void TestScriptPanels::bluetoothBoxFilters()
{
    // Declared before the fixture and so destroyed after it: the script's boxes use scans that
    // this backend keeps track of.
    FakeBluetoothBackend backend;
    ScriptHostFixture fixture;
    // The pattern may match anywhere in the name: 'Caps.*' accepts "MyCapsTable" and rejects
    // "Lamp". The box without a pattern takes both.
    QVERIFY(fixture.load(QStringLiteral("var table = setup.addBluetoothCombobox('Caps.*');\n"
                                        "var any = setup.addBluetoothComboBox();\n")));
    auto *tableBox = qobject_cast<BcScriptBluetoothComboBox *>(scriptWidget(fixture, QStringLiteral("table")));
    auto *anyBox = qobject_cast<BcScriptBluetoothComboBox *>(scriptWidget(fixture, QStringLiteral("any")));
    QVERIFY(tableBox && anyBox);
    // Each box starts its own long scan a moment after it is made.
    QTRY_COMPARE_WITH_TIMEOUT(backend.scans.size(), 2, 10000);
    QCOMPARE(backend.scans.first()->startedWith, 600000);

    const QBluetoothDeviceInfo caps(QBluetoothAddress(QStringLiteral("11:22:33:44:55:01")), QStringLiteral("MyCapsTable"), 0);
    const QBluetoothDeviceInfo other(QBluetoothAddress(QStringLiteral("11:22:33:44:55:02")), QStringLiteral("Lamp"), 0);
    // The list is shared by the process and may already hold devices, so the test counts only what
    // it adds.
    const int before = int(discoveredBluetoothDevices().size());
    // Three reports go to each of two scans, six in all, and one device comes twice. The boxes
    // list a device once, so they end with 1 and 2 items.
    for (const QBluetoothDeviceInfo &info : {caps, other, caps}) {
        emit backend.scans.at(0)->deviceDiscovered(info);
        emit backend.scans.at(1)->deviceDiscovered(info);
    }
    QCOMPARE(tableBox->count(), 1);
    QCOMPARE(fixture.run(QStringLiteral("table.currentValue")).toString(), QStringLiteral("11:22:33:44:55:01"));
    QCOMPARE(anyBox->count(), 2);
    // The process-wide list keeps every report, duplicates included.
    QCOMPARE(int(discoveredBluetoothDevices().size()) - before, 6);
    // Emptied so that the made-up devices do not show up in boxes created later.
    discoveredBluetoothDevices().clear();
}

void TestScriptPanels::quickView()
{
    // A view shows only the program's own controls: a QML file the script names on disk
    // is never loaded, whatever it holds.
    ScriptHostFixture fixture;
    QSignalSpy errors(fixture.host.get(), &BcTurntableControl::errorLog);
    // A real and valid QML file is written, so that a view staying empty is due to the refusal and
    // not to a file that is absent or broken.
    const QString qml = fixture.dir.filePath(QStringLiteral("dial.qml"));
    QFile file(qml);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("import QtQuick\nRectangle { width: 40; height: 20; color: \"red\" }\n");
    file.close();
    const QString own = QStringLiteral(":/resources/3rdparty/lottie/lottie.qml");
    // %1 is the bundled control and %2 the file on disk. The file is tried as a plain path, as a
    // file URL and as a resource path that climbs out with "..". The last view names a resource
    // that does not exist.
    QVERIFY(fixture.load(QStringLiteral("var own = control.addQuick('%1');\n"
                                        "var ownUrl = control.addQuick('qrc%1');\n"
                                        "var local = control.addQuick('%2');\n"
                                        "var fileUrl = control.addQuick('file://%2');\n"
                                        "var escaping = control.addQuick(':/../%2');\n"
                                        "var missing = control.addQuick(':/resources/missing.qml');\n")
                             .arg(own, qml)));
    const auto view = [&fixture](const char *name) {
        return qobject_cast<QQuickWidget *>(scriptWidget(fixture, QLatin1String(name))->widget());
    };
    // A refused address still gives the script a view, only an empty one, so code that goes on to
    // use the result has an object to work with.
    for (const char *name : {"own", "ownUrl", "local", "fileUrl", "escaping", "missing"})
        QVERIFY2(view(name), name);
    QVERIFY(fixture.host->quickEngine());
    // The view uses the engine that the host keeps, not one of its own.
    QCOMPARE(view("own")->engine(), fixture.host->quickEngine());
    QCOMPARE(view("own")->parentWidget(), fixture.controlArea);
    // The path starting with ":/" is turned into its "qrc:/" form, so both spellings give the same
    // source.
    QCOMPARE(view("own")->source(), QUrl(QStringLiteral("qrc:/resources/3rdparty/lottie/lottie.qml")));
    QCOMPARE(view("ownUrl")->source(), view("own")->source());
    QTRY_VERIFY_WITH_TIMEOUT(view("own")->status() != QQuickWidget::Loading, 10000);
    for (const char *name : {"local", "fileUrl", "escaping", "missing"}) {
        QVERIFY2(view(name)->source().isEmpty(), name);
        QVERIFY2(!view(name)->rootObject(), name);
    }
    // One error for each of the four refused addresses. The message repeats the address as the
    // script wrote it.
    QCOMPARE(errors.count(), 4);
    QCOMPARE(errors.at(0).at(0).toString(),
             QStringLiteral("Error: addQuick takes only the program's own controls, not '%1'").arg(qml));

    const QPointer<QQuickWidget> shown = view("own");
    fixture.host->unloadScript();
    QVERIFY(shown.isNull());
}

void TestScriptPanels::dockShowsTheScriptPanels()
{
    auto controller = QSharedPointer<BcObjectProjectController>::create();
    BcTurntableControl host;
    QWidget window;
    window.resize(700, 500);
    // The window is the dock's parent, but the dock is deleted by hand at the end, while the host
    // and controller it was given still exist. Deleting a child takes it off its parent, so the
    // window does not delete it again.
    auto *dock = new DockWidgetTurntableControl(controller, &host, &window);
    QCOMPARE(dock->setupBox()->title(), QStringLiteral("Table Setup"));
    QCOMPARE(dock->controlBox()->title(), QStringLiteral("Table Control"));
    QVERIFY(host.loadScript(QStringLiteral(":/resources/turntables/manual.qs")));
    window.show();
    dock->show();
    auto *setupGrid = qobject_cast<QGridLayout *>(dock->setupBox()->layout());
    auto *controlGrid = qobject_cast<QGridLayout *>(dock->controlBox()->layout());
    QVERIFY(setupGrid && controlGrid);
    auto *setupLabel = qobject_cast<QLabel *>(widgetAt(setupGrid, 0, 1));
    auto *controlLabel = qobject_cast<QLabel *>(widgetAt(controlGrid, 0, 1));
    QVERIFY(setupLabel && controlLabel);
    // Showing and laying out take some turns of the event loop. The labels need a real size before
    // their area can be looked at.
    QTRY_VERIFY_WITH_TIMEOUT(setupLabel->isVisible() && controlLabel->isVisible(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(setupLabel->height() > 0 && controlLabel->height() > 0, 10000);
    const QImage shot = dock->grab().toImage();
    QVERIFY(!shot.isNull());
    // The label's text is drawn: its area holds more than the background colour.
    const QRect labelArea(setupLabel->mapTo(dock, QPoint(0, 0)), setupLabel->size());
    QSet<QRgb> colours;
    // Positions in the dock are scaled to pixels of the picture, which is larger on a high-density
    // screen. With a dock 400 wide and a picture 800 wide, x = 10 reads pixel 20.
    for (int y = labelArea.top(); y <= labelArea.bottom(); ++y) {
        for (int x = labelArea.left(); x <= labelArea.right(); ++x)
            colours.insert(shot.pixel(x * shot.width() / dock->width(), y * shot.height() / dock->height()));
    }
    // A blank area would give one colour and a plain frame or fill a second. Drawn text adds more
    // through its smoothed edges.
    QVERIFY(colours.size() > 2);

    // Unloading must also empty the dock's own two boxes, while the dock itself stays.
    host.unloadScript();
    QCOMPARE(setupGrid->count(), 0);
    QCOMPARE(controlGrid->count(), 0);
    delete dock;
}

TURNSCOPE_TEST(TestScriptPanels);
#include "tst_scriptpanels.moc"
