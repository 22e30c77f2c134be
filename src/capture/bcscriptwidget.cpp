/*
 * Adapts Qt widgets to what a script can read, set and react to. A wrapper holds its widget
 * through a guarded pointer, because the widget's Qt parent may delete it first; getters that ask
 * the widget then answer false, 0, -1 or an empty value, and setters leave it alone. For widgets
 * with a value, user input and script assignments take the same path: the Qt signal leads to
 * valueChanged, and callHandler passes the stored function to the panel's host. The serial and
 * Bluetooth boxes fill their own lists, and the QML view loads only program resources.
 */
#include "capture/bcscriptwidget.h"

#include "capture/bcbluetoothlink.h"
#include "capture/bcscriptui.h"
#include "capture/bcturntablecontrol.h"
#include "capture/capturelogging.h"

#include <QBluetoothDeviceInfo>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QQuickWidget>
#include <QSerialPortInfo>
#include <QSpinBox>
#include <QTimer>
#include <QUrl>

// Each widget connects its Qt signal to a call of the handler stored at the time of the
// event, once, when it is made: assigning a handler again replaces the function and the
// latest one runs once per event.

BcScriptWidget::BcScriptWidget(BcScriptUI *panel, QWidget *widget)
    : QObject(panel)
    , m_panel(panel)
    , m_widget(widget)
{
}

// The pointer is already null when the panel area deleted the widget first, so it is not deleted
// twice.
BcScriptWidget::~BcScriptWidget()
{
    delete m_widget.data();
}

QWidget *BcScriptWidget::widget() const
{
    return m_widget;
}

bool BcScriptWidget::isEnabled() const
{
    return m_widget && m_widget->isEnabled();
}

void BcScriptWidget::setEnabled(bool enabled)
{
    if (m_widget)
        m_widget->setEnabled(enabled);
}

// Qt answers true only when the parents are shown as well, so this reads false while the panel is
// hidden, even after setVisible(true).
bool BcScriptWidget::isVisible() const
{
    return m_widget && m_widget->isVisible();
}

void BcScriptWidget::setVisible(bool visible)
{
    if (m_widget)
        m_widget->setVisible(visible);
}

// The host is looked up through the panel at each call; once either is gone, the event is dropped.
void BcScriptWidget::callHandler(const QJSValue &handler)
{
    if (!handler.isCallable())
        return;
    BcTurntableControl *host = m_panel ? m_panel->host() : nullptr;
    if (host)
        host->callScript(m_panel->engine(), handler, {}, BcTurntableControl::ReportExceptions);
}

QString BcScriptWidget::translated(const QString &text)
{
    const QByteArray latin1 = text.toLatin1();
    return QCoreApplication::translate("TurntableScript", latin1.constData());
}

// Receivers of changed() that are connected directly run before the script's handler.
void BcScriptChangeWidget::valueChanged(bool raiseChanged)
{
    if (raiseChanged)
        emit changed();
    callHandler(m_onChange);
}

// --- label

BcScriptLabel::BcScriptLabel(BcScriptUI *panel, const QString &text)
    : BcScriptWidget(panel, new QLabel(translated(text)))
    , m_text(text)
{
}

QLabel *BcScriptLabel::label() const
{
    return static_cast<QLabel *>(m_widget.data());
}

// Shows the text as given: only the text passed to the constructor goes through the translations.
void BcScriptLabel::setText(const QString &text)
{
    m_text = text;
    if (label())
        label()->setText(text);
}

// --- button

BcScriptButton::BcScriptButton(BcScriptUI *panel, const QString &text)
    : BcScriptWidget(panel, new QPushButton(translated(text)))
    , m_text(text)
{
    // The handler hangs on the Qt button's signal, not on this object's clicked(), so doClick,
    // which emits only the latter, does not run it.
    connect(button(), &QPushButton::clicked, this, [this] {
        emit clicked();
        callHandler(m_onClick);
    });
    // For an ordinary mouse click Qt reports pressed, released and then clicked, so the script
    // sees onMouseDown, onMouseUp and onClick in that order.
    connect(button(), &QPushButton::pressed, this, [this] { callHandler(m_onMouseDown); });
    connect(button(), &QPushButton::released, this, [this] { callHandler(m_onMouseUp); });
}

QPushButton *BcScriptButton::button() const
{
    return static_cast<QPushButton *>(m_widget.data());
}

void BcScriptButton::setText(const QString &text)
{
    m_text = text;
    if (button())
        button()->setText(text);
}

bool BcScriptButton::isCheckable() const
{
    return button() && button()->isCheckable();
}

void BcScriptButton::setCheckable(bool on)
{
    if (button())
        button()->setCheckable(on);
}

bool BcScriptButton::isChecked() const
{
    return button() && button()->isChecked();
}

// Qt ignores this while the button is not checkable, so a script must set checkable first.
void BcScriptButton::setChecked(bool on)
{
    if (button())
        button()->setChecked(on);
}

bool BcScriptButton::isDown() const
{
    return button() && button()->isDown();
}

// Changes only how the button looks: Qt raises neither pressed nor released for it, so no handler
// runs.
void BcScriptButton::setDown(bool on)
{
    if (button())
        button()->setDown(on);
}

// --- check box

BcScriptCheckBox::BcScriptCheckBox(BcScriptUI *panel, const QString &text)
    : BcScriptChangeWidget(panel, new QCheckBox(translated(text)))
    , m_text(text)
{
    // Qt raises this for setChecked as well as for the user, but only when the state really
    // changes; a handler that sets the same state again does not call itself.
    connect(checkBox(), &QCheckBox::stateChanged, this, [this] { valueChanged(true); });
}

QCheckBox *BcScriptCheckBox::checkBox() const
{
    return static_cast<QCheckBox *>(m_widget.data());
}

void BcScriptCheckBox::setText(const QString &text)
{
    m_text = text;
    if (checkBox())
        checkBox()->setText(text);
}

bool BcScriptCheckBox::isChecked() const
{
    // A partly checked box counts as checked.
    return checkBox() && checkBox()->checkState() != Qt::Unchecked;
}

void BcScriptCheckBox::setChecked(bool on)
{
    if (checkBox())
        checkBox()->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// --- line edit

BcScriptLineEdit::BcScriptLineEdit(BcScriptUI *panel, const QString &text)
    : BcScriptChangeWidget(panel, new QLineEdit(translated(text)))
{
    // Unlike textEdited, this signal also comes from setText, so the handler runs for the script's
    // own changes and at each edit the user makes.
    connect(lineEdit(), &QLineEdit::textChanged, this, [this] { valueChanged(true); });
}

QLineEdit *BcScriptLineEdit::lineEdit() const
{
    return static_cast<QLineEdit *>(m_widget.data());
}

QString BcScriptLineEdit::text() const
{
    return lineEdit() ? lineEdit()->text() : QString();
}

void BcScriptLineEdit::setText(const QString &text)
{
    if (lineEdit())
        lineEdit()->setText(text);
}

// --- combo boxes

BcScriptComboBox::BcScriptComboBox(BcScriptUI *panel)
    : BcScriptChangeWidget(panel, new QComboBox)
{
    // Adding the first item to an empty box makes it current, so a handler assigned before the
    // items are added already runs then.
    connect(comboBox(), &QComboBox::currentIndexChanged, this, [this] { valueChanged(false); });
}

QComboBox *BcScriptComboBox::comboBox() const
{
    return static_cast<QComboBox *>(m_widget.data());
}

QVariant BcScriptComboBox::currentValue() const
{
    if (!comboBox() || comboBox()->currentIndex() < 0)
        return QVariant();
    return comboBox()->currentData();
}

void BcScriptComboBox::setCurrentValue(const QVariant &value)
{
    if (!comboBox())
        return;
    // Searching from the end makes the last duplicate win: with items holding 5, 7 and 5, the
    // value 5 selects index 2.
    for (int i = comboBox()->count() - 1; i >= 0; --i) {
        if (comboBox()->itemData(i) == value) {
            comboBox()->setCurrentIndex(i);
            return;
        }
    }
}

int BcScriptComboBox::currentIndex() const
{
    return comboBox() ? comboBox()->currentIndex() : -1;
}

int BcScriptComboBox::count() const
{
    return comboBox() ? comboBox()->count() : 0;
}

void BcScriptComboBox::setCurrentIndex(int value)
{
    if (comboBox())
        comboBox()->setCurrentIndex(value);
}

void BcScriptComboBox::addItem(const QString &text, const QVariant &value)
{
    if (comboBox())
        comboBox()->addItem(translated(text), value);
}

BcScriptPortComboBox::BcScriptPortComboBox(BcScriptUI *panel)
    : BcScriptComboBox(panel)
{
    updatePortList();
}

void BcScriptPortComboBox::updatePortList()
{
    QComboBox *box = comboBox();
    if (!box)
        return;
    // Must be read before clear(), which leaves no current item to ask.
    const QVariant remembered = box->currentData();
    // Handlers see the rebuild: with the second of two ports current, the index goes to -1 here,
    // to 0 with the first item added and back to 1 when the remembered name returns. If that name
    // is gone, the first port stays current.
    box->clear();
    QStringList names;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        names.append(info.portName());
    names += qEnvironmentVariable(extraPortsVariable).split(QDir::listSeparator(), Qt::SkipEmptyParts);
    for (const QString &name : std::as_const(names)) {
        qCDebug(lcCapture).noquote() << name;
        // Goes to the Qt box directly, since this class's own addItem adds nothing.
        box->addItem(name, name);
        if (name == remembered.toString())
            box->setCurrentIndex(box->count() - 1);
    }
}

void BcScriptPortComboBox::addItem(const QString &, const QVariant &)
{
}

BcScriptBluetoothComboBox::BcScriptBluetoothComboBox(BcScriptUI *panel, const QString &filter)
    : BcScriptComboBox(panel)
    , m_filter(filter)
    , m_pattern(filter.isEmpty() ? QStringLiteral(".*") : filter)
{
    // The first scan waits a second and needs a running event loop. The timer is tied to this
    // object, so none starts if the box is deleted before then.
    QTimer::singleShot(1000, this, &BcScriptBluetoothComboBox::updatePortList);
}

// Device names are shown as given, without the translation the base class applies.
void BcScriptBluetoothComboBox::addItem(const QString &text, const QVariant &value)
{
    if (comboBox())
        comboBox()->addItem(text, value);
}

void BcScriptBluetoothComboBox::updatePortList()
{
    // Deleting the previous scan ends its connections, so only one scan at a time reports here.
    // The items already listed stay.
    delete m_scan.data();
    m_scan = BcBluetoothBackend::instance()->createScan(this);
    connect(m_scan, &BcBluetoothScan::deviceDiscovered, this, &BcScriptBluetoothComboBox::deviceDiscovered);
    connect(m_scan, &BcBluetoothScan::finished, this, &BcScriptBluetoothComboBox::scanFinished);
    m_scan->start(600000);
}

// The devices found stay in the list, and no new scan follows until updatePortList is called
// again.
void BcScriptBluetoothComboBox::scanFinished()
{
    qCDebug(lcCapture) << "scan finished";
}

void BcScriptBluetoothComboBox::deviceDiscovered(const QBluetoothDeviceInfo &info)
{
    QStringList services;
    for (const QBluetoothUuid &uuid : info.serviceUuids())
        services.append(uuid.toString());
    qCDebug(lcCapture).noquote() << "Discovered: " << info.address().toString() << info.name()
                                 << info.deviceUuid().toString() << services;
    // Recorded before the filter is applied, so devices this box does not show are in that list
    // too.
    discoveredBluetoothDevices().append(info);
    const QString address = info.address().toString();
    // The filter may match anywhere in the name: "Table" accepts "MyTable 2". The address is the
    // item's value and its key, so a device reported again is not listed twice.
    if (comboBox() && m_pattern.match(info.name()).hasMatch() && comboBox()->findData(address) < 0)
        comboBox()->addItem(info.name(), address);
}

// --- spin boxes

BcScriptSpinBox::BcScriptSpinBox(BcScriptUI *panel, int vMin, int vMax)
    : BcScriptChangeWidget(panel, new QSpinBox)
{
    // A range of 10 to 20 moves the box's initial 0 to 10; as the signal is connected afterwards,
    // this does not count as a change.
    spinBox()->setRange(vMin, vMax);
    connect(spinBox(), &QSpinBox::valueChanged, this, [this] { valueChanged(false); });
}

QSpinBox *BcScriptSpinBox::spinBox() const
{
    return static_cast<QSpinBox *>(m_widget.data());
}

int BcScriptSpinBox::value() const
{
    return spinBox() ? spinBox()->value() : 0;
}

void BcScriptSpinBox::setValue(const QVariant &value)
{
    // A value that is not a number converts to 0, and Qt then keeps the result within the range:
    // with 5 to 10, "abc" gives 5.
    if (spinBox())
        spinBox()->setValue(value.toInt());
}

QString BcScriptSpinBox::suffix() const
{
    return spinBox() ? spinBox()->suffix() : QString();
}

void BcScriptSpinBox::setSuffix(const QString &suffix)
{
    if (spinBox())
        spinBox()->setSuffix(suffix);
}

int BcScriptSpinBox::step() const
{
    return spinBox() ? spinBox()->singleStep() : 0;
}

void BcScriptSpinBox::setStep(int step)
{
    if (spinBox())
        spinBox()->setSingleStep(step);
}

BcScriptDoubleSpinBox::BcScriptDoubleSpinBox(BcScriptUI *panel, double vMin, double vMax, int precision)
    : BcScriptChangeWidget(panel, new QDoubleSpinBox)
{
    // Qt rounds values to this many decimals: with a precision of 1, setting 2.34 stores 2.3.
    spinBox()->setDecimals(precision);
    spinBox()->setRange(vMin, vMax);
    connect(spinBox(), &QDoubleSpinBox::valueChanged, this, [this] { valueChanged(false); });
}

QDoubleSpinBox *BcScriptDoubleSpinBox::spinBox() const
{
    return static_cast<QDoubleSpinBox *>(m_widget.data());
}

double BcScriptDoubleSpinBox::value() const
{
    return spinBox() ? spinBox()->value() : 0.0;
}

void BcScriptDoubleSpinBox::setValue(const QVariant &value)
{
    if (spinBox())
        spinBox()->setValue(value.toDouble());
}

QString BcScriptDoubleSpinBox::suffix() const
{
    return spinBox() ? spinBox()->suffix() : QString();
}

void BcScriptDoubleSpinBox::setSuffix(const QString &suffix)
{
    if (spinBox())
        spinBox()->setSuffix(suffix);
}

// --- QML view

BcScriptQuickWidget::BcScriptQuickWidget(BcScriptUI *panel, const QString &url)
    : BcScriptWidget(panel, new QQuickWidget(panel->host()->quickEngine(), panel->area()))
{
    auto *view = static_cast<QQuickWidget *>(m_widget.data());
    view->setResizeMode(QQuickWidget::SizeRootObjectToView);
    const QUrl source = programControlUrl(url);
    // A refused address still leaves an empty view in the panel, and the script still gets its
    // wrapper; only the host's error log tells of it.
    if (source.isEmpty()) {
        emit panel->host()->errorLog(tr("Error: addQuick takes only the program's own controls, not '%1'").arg(url));
        return;
    }
    view->setSource(source);
}

// Both accepted forms are reduced to an absolute path inside the resources: ":/a/b.qml" and
// "qrc:/a/b.qml" give "/a/b.qml". Any other scheme leaves the path empty, and "qrc:b.qml" lacks
// the leading slash, so both are refused.
QUrl BcScriptQuickWidget::programControlUrl(const QString &url)
{
    QString path;
    if (url.startsWith(QLatin1String(":/")))
        path = url.mid(1);
    else if (url.startsWith(QLatin1String("qrc:"), Qt::CaseInsensitive))
        path = QUrl(url).path();
    if (!path.startsWith(QLatin1Char('/')))
        return {};
    // Resolved before the test, so the file tested is the one loaded: "/a/../b.qml" becomes
    // "/b.qml".
    path = QDir::cleanPath(path);
    // The leading colon makes Qt look in the resources instead of on the disk; a folder or a
    // missing name is refused.
    if (!QFileInfo(QLatin1Char(':') + path).isFile())
        return {};
    // Built from the path alone, so a host, query or fragment in the given address is not carried
    // over.
    QUrl source;
    source.setScheme(QStringLiteral("qrc"));
    source.setPath(path);
    return source;
}
