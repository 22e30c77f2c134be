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

// Three defaults lie outside what SamplePanel's widgets can hold: count 50 against a limit of 10,
// ratio 0.26 against one decimal, and mode 7 against the entries 1 and 2. Width 3 and height 4
// fit, so a wrong write shows up as a changed default.
struct Sample
{
    int count = 50;
    double ratio = 0.26;
    bool on = false;
    int mode = 7;
    int width = 3;
    int height = 4;
};

// Numbering starts at 1 because kind 0 stands for no edit in the results. SizeField has no widget
// or member of its own; it is the kind reported when width and height change together.
enum SampleField { CountField = 1, RatioField, OnField, ModeField, WidthField, HeightField, SizeField };

// A panel of one widget per field, bound in field order.
struct SamplePanel
{
    // Ranges, decimals and entries are set before the first show, so the widgets clamp and round
    // the stored values at that moment. show comes last because it fills the widgets bound above
    // it.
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
        // The bound name serves for switching on, and offText gives the name for switching off.
        bindings.bind(&on, recordMember(&Sample::on), "Switch On", OnField).offText("Switch Off");
        bindings.bind(&mode, recordMember(&Sample::mode), "Mode", ModeField);
        bindings.bind(&width, recordMember(&Sample::width), "Width", WidthField);
        bindings.bind(&height, recordMember(&Sample::height), "Height", HeightField);
        // An edit of both fields takes this text and kind, while its list of kinds still holds the
        // two single fields.
        bindings.combine({WidthField, HeightField}, "Size", SizeField);
        bindings.show(stored);
    }

    // The edit of the widgets as they are now; edited holds the values it carries.
    BcFieldBindings<Sample>::Edit edit()
    {
        // Starting from a copy of the stored record lets collect write just the changed fields;
        // the others keep 50, 0.26 or 7 instead of what the widgets show.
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
    // Declared after the widgets it points to, so it is destroyed before them.
    BcFieldBindings<Sample> bindings{"SamplePanel"};
};

using SampleGesture = std::function<void(SamplePanel &)>;

// One of several selected things: one without a length holds no value of it.
struct Stock
{
    // A negative length means that the part has none, so a default Stock is one without a length;
    // 0 still counts as a value.
    Stock(int length = -1, bool on = false, bool locked = false, const QString &note = QString())
        : length(length), on(on), locked(locked), note(note)
    {
    }
    int length;
    bool on;
    bool locked;
    QString note;
};

// The reader returns an invalid QVariant for a negative length, which is how the bindings learn
// that this part lacks the value. The writer stores whatever it gets; tests for locked or missing
// values happen before it.
BcBindingTarget<Stock> stockLength()
{
    return {[](const Stock &part) { return part.length < 0 ? QVariant() : QVariant(part.length); },
            [](Stock &part, const QVariant &value) { part.length = value.toInt(); }};
}

// Widgets over several parts; the length is stored in tenths of what the box shows.
struct StockPanel
{
    // The box is set to 99 before anything is shown, so a test can tell an untouched box from a
    // filled one. The two conversions mirror each other: stored 50 shows as 5, and a shown 7 is
    // stored as 70. Differing sources clear the text of the box.
    StockPanel()
    {
        length.setRange(0, 1000);
        length.setValue(99);
        bindings.bind(&length, stockLength(), nullptr, LengthField)
            .mixedShowing([this] { length.clear(); })
            .showing([](const QVariant &tenths) { return QVariant(tenths.toInt() / 10); })
            .storing([](const QVariant &shown) { return QVariant(shown.toInt() * 10); })
            .servedWhen([](const Stock &part) { return !part.locked; })
            .alsoWriting([](Stock &part, const QVariant &value) { part.note = QString::number(value.toInt()); });
        // A check box has no text to clear, so differing sources appear as the partly checked
        // state.
        bindings.bind(&on, recordMember(&Stock::on), nullptr, OnField).mixedShowing([this] {
            on.setTristate(true);
            on.setCheckState(Qt::PartiallyChecked);
        });
    }

    // The first part is passed by itself and the rest as pointers into the list, which the caller
    // keeps alive during the call. The list must not be empty, since first() needs an element.
    void show(const QList<Stock> &parts)
    {
        std::vector<const Stock *> others;
        for (int i = 1; i < parts.size(); ++i)
            others.push_back(&parts[i]);
        bindings.showCommon(parts.first(), others.cbegin(), others.cend());
    }

    // Inside StockPanel these names hide the SampleField ones: OnField is 2 here and 3 there.
    // Tests therefore write StockPanel::OnField.
    enum { LengthField = 1, OnField };
    QSpinBox length;
    QCheckBox on;
    BcFieldBindings<Stock> bindings{"StockPanel"};
};

} // namespace

// QTest keeps the column values of a data table in variants, so types of our own must be declared
// before addColumn and QFETCH can use them.
Q_DECLARE_METATYPE(SampleGesture)
Q_DECLARE_METATYPE(Stock)

class TestFieldBindings : public QObject
{
    Q_OBJECT

private slots:
    // Each row holds a gesture that plays the user on a fresh panel, then the expected result. A
    // row without an edit expects an empty text, kind 0 and no changed fields.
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
        // The box shows 10 for the stored 50, and setting 9 differs from that 10, so the edit
        // carries 9.
        QTest::newRow("a box showing a value it clamped is edited when the user sets it")
            << SampleGesture([](SamplePanel &p) {
                   p.count.setValue(9);
               })
            << true << "Count" << int(CountField) << QList<int>{CountField};
        QTest::newRow("a switch is named by what it turns to")
            << SampleGesture([](SamplePanel &p) { p.on.setChecked(true); }) << true << "Switch On" << int(OnField)
            << QList<int>{OnField};
        // Both fields are carried, yet just one names the edit. Mode follows Ratio in the gesture
        // and in bind order alike.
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
        // No widget changes here. The mark alone makes collect take the shown 10 in place of the
        // stored 50.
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
        // The widgets already differ from the record, 10 against 50 for the count, and that must
        // not pass for an edit before the gesture runs.
        QVERIFY(!panel.edit().made);

        gesture(panel);
        // This call also fills panel.edited, so the values below can be compared only after it.
        const auto edit = panel.edit();
        QCOMPARE(edit.made, made);
        QCOMPARE(edit.text, text);
        QCOMPARE(edit.kind, kind);
        QCOMPARE(edit.kinds, changed);
        const Sample &e = panel.edited;
        // A changed field must hold what its widget shows, any other the default from Sample, not
        // the clamped or rounded value on screen.
        QCOMPARE(e.count, changed.contains(CountField) ? panel.count.value() : 50);
        QCOMPARE(e.ratio, changed.contains(RatioField) ? panel.ratio.value() : 0.26);
        QCOMPARE(e.mode, changed.contains(ModeField) ? panel.mode.currentData().toInt() : 7);
        QCOMPARE(e.width, changed.contains(WidthField) ? panel.width.value() : 3);
    }

    // The constructor has already shown a record with the switch off, so the changed record must
    // be shown again before unchecking counts as a change.
    void switchOffIsNamedSo()
    {
        SamplePanel panel;
        panel.stored.on = true;
        panel.bindings.show(panel.stored);
        panel.on.setChecked(false);
        QCOMPARE(panel.edit().text, QStringLiteral("Switch Off"));
        QCOMPARE(panel.edited.on, false);
    }

    // A second set of bindings is laid over the panel's spin boxes, so that one field can be
    // marked editedByPanel without touching the panel's own set. The counter shows which changes
    // reach the callback.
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
        // Setting the text alone leaves the count at 1. A line edit reports when editing finishes,
        // and the test emits that signal itself because nobody types.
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

    // Expected lengths are in the units of the box, so a stored 50 reads "5". An empty text means
    // that the sources differ.
    void severalSourcesShowWhatTheyShare_data()
    {
        QTest::addColumn<QList<Stock>>("parts");
        QTest::addColumn<QString>("lengthText");
        QTest::addColumn<int>("checkState");
        const Stock short50{50, true};
        QTest::newRow("one source shows its values") << QList<Stock>{short50} << "5" << int(Qt::Checked);
        QTest::newRow("agreeing sources show the value") << QList<Stock>{short50, short50} << "5" << int(Qt::Checked);
        QTest::newRow("differing sources show that they differ")
            << QList<Stock>{short50, Stock{60, false}} << "" << int(Qt::PartiallyChecked);
        QTest::newRow("a source without the value does not count")
            << QList<Stock>{short50, Stock{-1, true}} << "5" << int(Qt::Checked);
        // The 99 comes from the StockPanel constructor. The second part's 60 would read as 6, but
        // it does not stand in for the first part's missing length.
        QTest::newRow("without the value in the first source the widget keeps what it showed")
            << QList<Stock>{Stock{-1, true}, Stock{60, true}} << "99" << int(Qt::Checked);
    }

    void severalSourcesShowWhatTheyShare()
    {
        QFETCH(QList<Stock>, parts);
        QFETCH(QString, lengthText);
        QFETCH(int, checkState);
        StockPanel panel;
        panel.show(parts);
        QCOMPARE(panel.length.text(), lengthText);
        QCOMPARE(int(panel.on.checkState()), checkState);
    }

    // The callback gets the value as it is stored, not as shown: 7 in the box arrives as 70. The
    // parts are shown before connecting, so the two recorded edits stem from the two changes
    // below.
    void eachFieldEditArrivesWithItsKindAndStoredValue()
    {
        StockPanel panel;
        panel.show({Stock{50, false}});
        QList<QPair<int, QVariant>> edits;
        QObject receiver;
        panel.bindings.connectFieldEdits(&receiver, [&edits](int kind, const QVariant &value) { edits.append({kind, value}); });
        panel.length.setValue(7);
        panel.on.setChecked(true);
        QCOMPARE(edits.size(), 2);
        QCOMPARE(edits[0].first, int(StockPanel::LengthField));
        QCOMPARE(edits[0].second.toInt(), 70);
        QCOMPARE(edits[1].first, int(StockPanel::OnField));
        QCOMPARE(edits[1].second.toBool(), true);

        // The value goes only where the field serves: a part that holds it and is not locked.
        Stock open{50};
        // write takes the stored unit, so 70 goes in without another conversion, and the extra
        // writer puts the same 70 into the note.
        QVERIFY(panel.bindings.write(StockPanel::LengthField, open, 70));
        QCOMPARE(open.length, 70);
        QCOMPARE(open.note, QStringLiteral("70"));
        Stock locked{50, false, true};
        QVERIFY(!panel.bindings.write(StockPanel::LengthField, locked, 70));
        QCOMPARE(locked.length, 50);
        // Refused for its missing length although it is not locked. The next check refuses a kind,
        // 99, that no field was bound with.
        Stock without;
        QVERIFY(!panel.bindings.write(StockPanel::LengthField, without, 70));
        QVERIFY(!panel.bindings.write(99, open, 1));
    }
};

TURNSCOPE_TEST(TestFieldBindings);
#include "tst_fieldbindings.moc"
