// The field bindings a panel edits through: which fields an edit carries, which names
// it, and that values the widgets cannot show stay as stored.
#include "common/bcfieldbindings.h"
#include "testsupport/testsupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

struct Sample
{
    int count = 50;
    double ratio = 0.26;
    bool on = false;
    int mode = 7;
    int width = 3;
    int height = 4;
};

enum SampleField { CountField = 1, RatioField, OnField, ModeField, WidthField, HeightField, SizeField };

// A panel of one widget per field, bound in field order.
struct SamplePanel
{
    SamplePanel()
    {
        count.setRange(0, 10);
        ratio.setDecimals(1);
        ratio.setRange(0, 1);
        mode.addItem(QStringLiteral("one"), 1);
        mode.addItem(QStringLiteral("two"), 2);
        width.setRange(0, 100);
        height.setRange(0, 100);
        bindings.bind(&count, recordMember(&Sample::count), "Count", CountField);
        bindings.bind(&ratio, recordMember(&Sample::ratio), "Ratio", RatioField);
        bindings.bind(&on, recordMember(&Sample::on), "Switch On", OnField).offText("Switch Off");
        bindings.bind(&mode, recordMember(&Sample::mode), "Mode", ModeField);
        bindings.bind(&width, recordMember(&Sample::width), "Width", WidthField);
        bindings.bind(&height, recordMember(&Sample::height), "Height", HeightField);
        bindings.combine({WidthField, HeightField}, "Size", SizeField);
        bindings.show(stored);
    }

    // The edit of the widgets as they are now; edited holds the values it carries.
    BcFieldBindings<Sample>::Edit edit()
    {
        edited = stored;
        return bindings.collect(stored, edited);
    }

    QSpinBox count;
    QDoubleSpinBox ratio;
    QCheckBox on;
    QComboBox mode;
    QSpinBox width;
    QSpinBox height;
    Sample stored;
    Sample edited;
    BcFieldBindings<Sample> bindings{"SamplePanel"};
};

using SampleGesture = std::function<void(SamplePanel &)>;

} // namespace

Q_DECLARE_METATYPE(SampleGesture)

class TestFieldBindings : public QObject
{
    Q_OBJECT

private slots:
    void edits_data()
    {
        QTest::addColumn<SampleGesture>("gesture");
        QTest::addColumn<bool>("made");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QList<int>>("changed");

        QTest::newRow("values the widgets cannot show stay through another edit")
            << SampleGesture([](SamplePanel &p) { p.width.setValue(8); }) << true << "Width" << int(WidthField)
            << QList<int>{WidthField};
        QTest::newRow("a value edited back to the stored one is no edit")
            << SampleGesture([](SamplePanel &p) {
                   p.width.setValue(8);
                   p.width.setValue(3);
               })
            << false << QString() << 0 << QList<int>{};
        QTest::newRow("a box showing a value it clamped is edited when the user sets it")
            << SampleGesture([](SamplePanel &p) {
                   p.count.setValue(9);
               })
            << true << "Count" << int(CountField) << QList<int>{CountField};
        QTest::newRow("a switch is named by what it turns to")
            << SampleGesture([](SamplePanel &p) { p.on.setChecked(true); }) << true << "Switch On" << int(OnField)
            << QList<int>{OnField};
        QTest::newRow("the last changed field names the edit")
            << SampleGesture([](SamplePanel &p) {
                   p.ratio.setValue(0.8);
                   p.mode.setCurrentIndex(1);
               })
            << true << "Mode" << int(ModeField) << QList<int>{RatioField, ModeField};
        QTest::newRow("two fields of a group name the group")
            << SampleGesture([](SamplePanel &p) {
                   p.width.setValue(10);
                   p.height.setValue(20);
               })
            << true << "Size" << int(SizeField) << QList<int>{WidthField, HeightField};
        QTest::newRow("a field asked for counts though the widget shows what it was given")
            << SampleGesture([](SamplePanel &p) { p.bindings.markEdited(CountField); }) << true << "Count"
            << int(CountField) << QList<int>{CountField};
    }

    void edits()
    {
        QFETCH(SampleGesture, gesture);
        QFETCH(bool, made);
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(QList<int>, changed);

        SamplePanel panel;
        // What the widgets could not show: a count beyond the range, a finer ratio, a mode
        // without an entry.
        QCOMPARE(panel.count.value(), 10);
        QCOMPARE(panel.ratio.value(), 0.3);
        QCOMPARE(panel.mode.currentIndex(), -1);
        QVERIFY(!panel.edit().made);

        gesture(panel);
        const auto edit = panel.edit();
        QCOMPARE(edit.made, made);
        QCOMPARE(edit.text, text);
        QCOMPARE(edit.kind, kind);
        QCOMPARE(edit.kinds, changed);
        const Sample &e = panel.edited;
        QCOMPARE(e.count, changed.contains(CountField) ? panel.count.value() : 50);
        QCOMPARE(e.ratio, changed.contains(RatioField) ? panel.ratio.value() : 0.26);
        QCOMPARE(e.mode, changed.contains(ModeField) ? panel.mode.currentData().toInt() : 7);
        QCOMPARE(e.width, changed.contains(WidthField) ? panel.width.value() : 3);
    }

    void switchOffIsNamedSo()
    {
        SamplePanel panel;
        panel.stored.on = true;
        panel.bindings.show(panel.stored);
        panel.on.setChecked(false);
        QCOMPARE(panel.edit().text, QStringLiteral("Switch Off"));
        QCOMPARE(panel.edited.on, false);
    }

    void editsArriveOnceAndNotForPanelDeliveredFields()
    {
        SamplePanel panel;
        QLineEdit typed;
        Sample extra;
        BcFieldBindings<Sample> bindings("SamplePanel");
        bindings.bind(&panel.width, recordMember(&Sample::width), "Width", WidthField);
        bindings.bind(&panel.height, recordMember(&Sample::height), "Height", HeightField).editedByPanel();
        bindings.bind(&typed, recordMember(&Sample::count), "Count", CountField);
        int edits = 0;
        QObject receiver;
        bindings.connectEdits(&receiver, [&edits] { ++edits; });
        panel.width.setValue(11);
        QCOMPARE(edits, 1);
        panel.height.setValue(12);
        QCOMPARE(edits, 1);
        typed.setText(QStringLiteral("5"));
        QCOMPARE(edits, 1);
        emit typed.editingFinished();
        QCOMPARE(edits, 2);
        // A typed number is stored as the number.
        Sample edited = extra;
        const auto edit = bindings.collect(extra, edited);
        QVERIFY(edit.changed(CountField));
        QCOMPARE(edited.count, 5);
    }
};

TURNSCOPE_TEST(TestFieldBindings);
#include "tst_fieldbindings.moc"
