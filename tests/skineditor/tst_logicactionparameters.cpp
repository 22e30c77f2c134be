// The stored texts of action parameters: composing from widget values, loading stored
// texts (and refusing what the widgets cannot show), parsing expert lines back, and the
// small number and target forms the action editor writes.
#include "testsupport/testsupport.h"

#include "config/bcenumerationtables.h"
#include "skin/skinenumerationtables.h"
#include "skin/skinactiontype.h"
#include "skineditor/logic/actionparameters.h"
#include "skinscript/javascriptskinelementactions.h"
#include "skinscript/javascriptskinplayeractions.h"

#include <QtTest>

#include <cmath>

// Checks how the action editor's widget values become the two stored texts of an action, and how
// those texts become widget values again. Table rows feed composeActionTexts and loadActionTexts
// with fixed examples, while the round-trip tests chain compose, read back and compose, and
// compare the texts rather than the widgets. The helpers in the unnamed namespace build widget
// values and the codec context that says which languages, parameters and variable type are known.
// The enumeration tables are filled once in initTestCase, before the tests that look up keys and
// names. Declaring the metatype lets whole ActionWidgetValues travel through the data columns.
Q_DECLARE_METATYPE(ActionWidgetValues)

namespace {

// The second argument is number1b, not number2, so forms without a paired box pass 0 there: (10,
// 0, -5, 100) sets number1 to 10, number2 to -5 and number3 to 100. The other fields keep their
// defaults.
ActionWidgetValues parametersNumbers(double n1, double n1b = 0, double n2 = 0, double n3 = 0, double n4 = 0)
{
    ActionWidgetValues w;
    w.number1 = n1;
    w.number1b = n1b;
    w.number2 = n2;
    w.number3 = n3;
    w.number4 = n4;
    return w;
}

// The check ends up in check4, which for relative positions decides whether integer2 and integer2b
// are written as limits.
ActionWidgetValues parametersIntegers(int i1, int i1b, int i2 = 0, int i2b = 0, bool check = false)
{
    ActionWidgetValues w;
    w.integer1 = i1;
    w.integer1b = i1b;
    w.integer2 = i2;
    w.integer2b = i2b;
    w.check4 = check;
    return w;
}

// Fits the margin form, where edit2 holds the unit and integer2 the amount: ("bottom", "%", 5)
// composes to "bottom" and "5%".
ActionWidgetValues parametersChoice(const QString &choice1, const QString &edit2 = QString(), int integer2 = 0)
{
    ActionWidgetValues w;
    w.choice1 = choice1;
    w.edit2 = edit2;
    w.integer2 = integer2;
    return w;
}

// What the context leaves out matters as much as what it holds: language "fr" and parameter 3 are
// refused because only "de", "en", 0 and 1 are listed. A variable type of -1 means the variable is
// unknown, 1 a number and 2 a true/false variable.
ActionCodecContext parametersContext(int variableType = -1)
{
    ActionCodecContext context;
    context.knownLanguage = [](const QString &code) { return code == QLatin1String("de") || code == QLatin1String("en"); };
    context.parameters = {0, 1};
    context.variableType = variableType;
    return context;
}

// Widget values every offered type can show, each field set apart from its default.
ActionWidgetValues parametersSample(int type)
{
    ActionWidgetValues w;
    w.number1 = 12;
    w.number1b = 34;
    w.number2 = 5;
    w.number3 = 7;
    w.number4 = 2;
    w.integer1 = 3;
    w.integer1b = -4;
    w.integer2 = 60;
    w.integer2b = 70;
    w.text1 = QStringLiteral("some $(text)");
    w.text2 = QStringLiteral("spot1");
    w.check4 = true;
    w.parameter = 1;
    w.color2 = QColor(10, 20, 30, 40);
    w.color2b = QColor(50, 60, 70);
    w.edit2 = QStringLiteral("_blank");
    w.choice2 = QStringLiteral("true");
    // Takes the choice from the type's own list, so that the loader can find it again. Types
    // without a list get "1".
    const QList<ActionChoice> choices = actionValueChoices(type);
    w.choice1 = choices.isEmpty() ? QStringLiteral("1") : choices.last().data;
    // Has to be a code that parametersContext() knows, or the loader would refuse the composed
    // text.
    if (type == ActionTypeSetLanguage)
        w.choice1 = QStringLiteral("de");
    // For margins edit2 is the unit and not a window name; with integer2 at 60 the second text
    // becomes "60%".
    if (type == ActionTypeChangeMargin)
        w.edit2 = QStringLiteral("%");
    // The sample has check4 on, which for scaling goes with two equal factors, so number1b is
    // brought to the 12 of number1.
    if (type == 28 || type == 29 || type == 30)
        w.number1b = 12;
    return w;
}

} // namespace

class TstLogicActionParameters : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once, before the first test function. The EnumTable lookups of keys and
    // names further down rely on these tables.
    void initTestCase()
    {
        initSkinEnumerationTables();
        registerEnumerationTables();
    }

    void composeFromWidgets_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<ActionWidgetValues>("widgets");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("value2");

        // The boxes hold percent and the stored text holds factors with four decimals, so 150
        // becomes 1.5000. Both directions are written even when they are equal.
        QTest::newRow("scale 150 % both ways") << 28 << parametersNumbers(150, 150) << "1.5000/1.5000" << "";
        // A delay or return of -0.01 is the default and is dropped from the end of the text, so
        // only the speed 0.5 remains.
        QTest::newRow("auto rotate, delay and return at default")
            << 25 << parametersNumbers(0.5, 0, -0.01, -0.01) << "0.5" << "";
        QTest::newRow("auto rotate with a delay") << 25 << parametersNumbers(0.5, 0, 2, -0.01) << "0.5/2" << "";
        QTest::newRow("auto rotate with delay and return") << 25 << parametersNumbers(0.5, 0, 2, 3) << "0.5/2/3" << "";
        // The parts are known by position only. A default delay therefore has to be written as
        // -0.01 when a return value follows, or the 3 would be read as the delay.
        QTest::newRow("auto rotate with return, delay at default")
            << 25 << parametersNumbers(0.5, 0, -0.01, 3) << "0.5/-0.01/3" << "";
        QTest::newRow("margin from the bottom in percent")
            << 94 << parametersChoice("bottom", "%", 5) << "bottom" << "5%";
        // Volume is shown in percent and stored as a fraction: 80 becomes 0.8000, and a change of
        // -25 becomes -0.2500.
        QTest::newRow("volume 80 %") << 54 << parametersNumbers(80) << "0.8000" << "";
        QTest::newRow("change volume by -25 %") << 55 << parametersNumbers(-25) << "-0.2500" << "";
        // Untouched widgets still write both colours to the second text, while the empty hotspot
        // text leaves the first one empty.
        QTest::newRow("polygon colour defaults")
            << 67 << ActionWidgetValues() << "" << "#400000ff/#ff0000ff";
        ActionWidgetValues url;
        url.text1 = QStringLiteral("https://example.com/?a=1");
        url.edit2 = QStringLiteral("_blank");
        QTest::newRow("url in a new window") << 7 << url << "https://example.com/?a=1" << "_blank";
        // With the check on, the limits follow the offsets as parts three and four, even when the
        // offsets are zero.
        QTest::newRow("relative position with limits")
            << 19 << parametersIntegers(0, 0, 100, 50, true) << "0/0/100/50" << "";
        // The limits 100 and 50 are set in the widgets but must not reach the text while the check
        // is off.
        QTest::newRow("relative position, limits off")
            << 20 << parametersIntegers(3, 4, 100, 50, false) << "3/4" << "";
        QTest::newRow("change position") << 17 << parametersIntegers(10, -5) << "10/-5" << "";
        QTest::newRow("object movement speed") << 1 << parametersNumbers(1) << "1.0000" << "";
        QTest::newRow("set view") << 11 << parametersNumbers(10, 0, -5, 100) << "10/-5/100" << "";
        // The speed goes to the second text with four decimals, while the view's own numbers keep
        // their short form, 10.5 and not 10.5000.
        QTest::newRow("move to view with speed") << 12 << parametersNumbers(10.5, 0, -5, 100, 2) << "10.5/-5/100"
                                                 << "2.0000";
        QTest::newRow("set zoom") << 95 << parametersNumbers(2.5) << "2.50" << "";
        QTest::newRow("seek media") << 51 << parametersNumbers(-15) << "-15.00" << "";
        // Qt's default number format would turn this value into 1.23457e+06. The expected text has
        // two fixed decimals instead, 1234567.89.
        ActionWidgetValues numberVariable = parametersNumbers(0, 0, 1234567.891);
        numberVariable.choice1 = QStringLiteral("1");
        QTest::newRow("large number to a number variable, never exponent form")
            << 62 << numberVariable << "1" << "1234567.89";
        // The operation "10" negates the variable and takes no operand, so the "true" left in
        // choice2 has to be ignored.
        ActionWidgetValues notVariable;
        notVariable.choice1 = QStringLiteral("10");
        notVariable.choice2 = QStringLiteral("true");
        QTest::newRow("not on a true/false variable needs no value") << 62 << notVariable << "10" << "";
    }

    void composeFromWidgets()
    {
        QFETCH(int, type);
        QFETCH(ActionWidgetValues, widgets);
        QFETCH(QString, value);
        QFETCH(QString, value2);
        // The rows carry no variable type, so it is derived here: type 62 with operation "10" gets
        // a true/false variable (2), its other rows a number variable (1), and the remaining types
        // none (-1).
        ActionCodecContext context = parametersContext(type == 62 ? (widgets.choice1 == "10" ? 2 : 1) : -1);
        const ActionTexts texts = composeActionTexts(type, widgets, context);
        QCOMPARE(texts.value, value);
        QCOMPARE(texts.value2, value2);
    }

    void loadStoredTexts_data()
    {
        // The last column holds both texts as composed again after loading, joined by '|'. It
        // stays empty for refused rows, since the test returns before comparing it.
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("variableType");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("value2");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("written");

        // A bare number counts as pixels and the unit is added on writing, so a stored "12" comes
        // back as "12px".
        QTest::newRow("margin without unit reads as pixels") << 94 << -1 << "bottom" << "12" << true << "bottom|12px";
        // Spaces around the number and the unit are tolerated on reading and gone after writing.
        QTest::newRow("margin in percent") << 94 << -1 << "left" << " 5 %" << true << "left|5%";
        QTest::newRow("margin from an unknown edge") << 94 << -1 << "middle" << "5" << false << "";
        // Two parts mean offsets only and four mean offsets with limits. Three parts fit neither
        // form, so the text is refused rather than shown in part.
        QTest::newRow("relative position with three parts") << 19 << -1 << "1/2/3" << "" << false << "";
        QTest::newRow("relative position with four parts") << 20 << -1 << "0/0/100/50" << "" << true << "0/0/100/50|";
        // One factor stands for both directions, so "2" loads as 200 % twice and is written as
        // "2.0000/2.0000".
        QTest::newRow("scale by one factor") << 28 << -1 << "2" << "" << true << "2.0000/2.0000|";
        QTest::newRow("scale by two factors") << 29 << -1 << "1.5/2" << "" << true << "1.5000/2.0000|";
        QTest::newRow("speed that is no number") << 1 << -1 << "abc" << "" << false << "";
        QTest::newRow("auto rotate, return only") << 25 << -1 << "0.5/-0.01/3" << "" << true << "0.5/-0.01/3|";
        QTest::newRow("auto rotate with four parts") << 25 << -1 << "1/2/3/4" << "" << false << "";
        QTest::newRow("move to default view") << 10 << -1 << "2" << "" << true << "2.0000|";
        QTest::newRow("move to default view with a second parameter") << 10 << -1 << "2" << "x" << false << "";
        QTest::newRow("polygon colours") << 67 << -1 << "spot" << "#400000ff/#ff0000ff" << true
                                         << "spot|#400000ff/#ff0000ff";
        // The form shows a pair of colours, so a single one is refused instead of being completed
        // with a default.
        QTest::newRow("one polygon colour") << 67 << -1 << "spot" << "#400000ff" << false << "";
        QTest::newRow("polygon mode with a hotspot id") << 61 << -1 << "5" << "spot" << true << "5|spot";
        QTest::newRow("polygon mode out of the list") << 61 << -1 << "9" << "" << false << "";
        QTest::newRow("set view with two parts") << 11 << -1 << "1/2" << "" << false << "";
        QTest::newRow("full screen with a stray value") << 14 << -1 << "x" << "" << false << "";
        QTest::newRow("language the project offers") << 85 << -1 << "de" << "" << true << "de|";
        QTest::newRow("language the project lacks") << 85 << -1 << "fr" << "" << false << "";
        // The context offers parameters 0 and 1 only, so a stored 3 has no entry to select.
        QTest::newRow("set value with a parameter the target lacks") << 45 << -1 << "hi" << "3" << false << "";
        // An empty second text reads as parameter 0, which is then written out, so the text
        // changes from "" to "0" although the meaning stays.
        QTest::newRow("set value, empty parameter") << 45 << -1 << "hi" << "" << true << "hi|0";
        QTest::newRow("number variable") << 62 << 1 << "1" << "2.5" << true << "1|2.50";
        QTest::newRow("true/false variable, not") << 62 << 2 << "10" << "" << true << "10|";
        // Operation 0 on a true/false variable needs an operand the widgets can select, and "yes"
        // is none.
        QTest::newRow("true/false variable, no truth value") << 62 << 2 << "0" << "yes" << false << "";
        // Without a known variable type there is no fitting widget for the operand, so even a
        // harmless text is refused.
        QTest::newRow("unknown variable") << 62 << -1 << "0" << "hello" << false << "";
        QTest::newRow("go to url keeps both texts") << 7 << -1 << "a b/c" << "_top" << true << "a b/c|_top";
        QTest::newRow("volume") << 54 << -1 << "0.8" << "" << true << "0.8000|";
    }

    void loadStoredTexts()
    {
        QFETCH(int, type);
        QFETCH(int, variableType);
        QFETCH(QString, value);
        QFETCH(QString, value2);
        QFETCH(bool, shown);
        QFETCH(QString, written);
        const ActionCodecContext context = parametersContext(variableType);
        ActionWidgetValues widgets;
        // The loader's result says whether the editor can show the texts. Only then are the
        // widgets composed again, which also pins the normal form: a stored "0.8" is written back
        // as "0.8000".
        QCOMPARE(loadActionTexts(type, value, value2, context, &widgets), shown);
        if (!shown)
            return;
        const ActionTexts texts = composeActionTexts(type, widgets, context);
        QCOMPARE(texts.value + QLatin1Char('|') + texts.value2, written);
    }

    // For scaling, check4 is the link between the two factors, and the loader derives it from the
    // text. Both loads use the same widgets, so the second one also proves that a link set earlier
    // is switched off when the factors differ.
    void scaleLinkFollowsTheStoredFactors()
    {
        const ActionCodecContext context = parametersContext();
        ActionWidgetValues widgets;
        QVERIFY(loadActionTexts(28, QStringLiteral("2"), QString(), context, &widgets));
        QCOMPARE(widgets.number1, 200.0);
        QCOMPARE(widgets.number1b, 200.0);
        QVERIFY(widgets.check4);
        QVERIFY(loadActionTexts(28, QStringLiteral("1.5/2"), QString(), context, &widgets));
        QCOMPARE(widgets.number1, 150.0);
        QCOMPARE(widgets.number1b, 200.0);
        QVERIFY(!widgets.check4);
    }

    // Compose, parse back into fresh widgets, compose again: the same texts, and the
    // loader shows what was composed.
    void everyOfferedTypeRoundTrips()
    {
        // A category without a type list is itself an action type, and its id serves as the type
        // number. Skipping such categories would leave those types untested.
        for (const ActionCategory &category : actionCategories()) {
            QList<int> types = category.types;
            if (types.isEmpty())
                types << category.id;
            for (int type : std::as_const(types)) {
                if (type == ActionTypeSeparator)
                    continue;
                // Type 62 needs a known variable type, since the loader refuses it for an unknown
                // variable. The number type is used here.
                const ActionCodecContext context = parametersContext(type == 62 ? 1 : -1);
                const ActionWidgetValues sample = parametersSample(type);
                const ActionTexts first = composeActionTexts(type, sample, context);
                // Starts from defaults and not from the sample, so a part the parser fails to read
                // shows up as a difference in the second composition.
                ActionWidgetValues parsed;
                parseBackActionTexts(type, first.value, first.value2, context, &parsed);
                const ActionTexts second = composeActionTexts(type, parsed, context);
                QVERIFY2(first.value == second.value && first.value2 == second.value2,
                         qPrintable(QStringLiteral("type %1: %2|%3 then %4|%5")
                                        .arg(type)
                                        .arg(first.value, first.value2, second.value, second.value2)));
                // The loader is stricter than the parser, so it is checked separately: whatever
                // the editor composes, it must be able to open again without changing either text.
                ActionWidgetValues loaded;
                QVERIFY2(loadActionTexts(type, first.value, first.value2, context, &loaded),
                         qPrintable(QStringLiteral("type %1 refuses %2|%3").arg(type).arg(first.value, first.value2)));
                const ActionTexts third = composeActionTexts(type, loaded, context);
                QCOMPARE(third.value, first.value);
                QCOMPARE(third.value2, first.value2);
            }
        }
    }

    // Every declared action type: a key that reads back as its number, a shown name,
    // the category its list offers it in, parameters that the codec of their declared
    // form stores and that survive it, and exactly
    // the script writer the declaration names.
    void everyDeclaredActionType_data()
    {
        // The rows come from the declaration table itself, so a newly declared type is tested
        // without any change here.
        QTest::addColumn<int>("type");
        for (const SkinActionTypeRow &row : skinActionTypes())
            QTest::newRow(row.key) << skinActionNumber(row.type);
    }

    void everyDeclaredActionType()
    {
        QFETCH(int, type);
        const SkinActionTypeRow *row = skinActionTypeRow(type);
        QVERIFY(row);
        QCOMPARE(skinActionNumber(row->type), type);

        // A type may have a separate written key. Both spellings must read back as the same
        // number, but the table writes only the written key when there is one.
        const QString key = QString::fromUtf8(row->key);
        QCOMPARE(EnumTable::ActionType.valueOf(key, -1), type);
        QCOMPARE(EnumTable::ActionType.key(type), row->writtenKey ? QString::fromUtf8(row->writtenKey) : key);
        if (row->writtenKey)
            QCOMPARE(EnumTable::ActionType.valueOf(QString::fromUtf8(row->writtenKey), -1), type);
        // The shown name must exist even for a type that declares no name; the enumeration table,
        // in contrast, has to return an empty name for exactly those types.
        QVERIFY(!actionTypeDisplayName(type).isEmpty());
        QCOMPARE(EnumTable::ActionType.name(type).isEmpty(), row->name == nullptr);

        // The category is found in two ways, by direct lookup and by searching the category lists,
        // and both must agree with the declaration. A type that no list offers passes the loop
        // unchecked.
        QCOMPARE(actionCategoryOfType(type), int(row->category));
        for (const ActionCategory &category : actionCategories())
            if (category.types.contains(type) || (category.types.isEmpty() && category.id == type))
                QCOMPARE(category.id, int(row->category));

        const ActionCodecContext context = parametersContext(type == ActionTypeSetVariableValue ? 1 : -1);
        const ActionTexts first = composeActionTexts(type, parametersSample(type), context);
        // A form without its codec would quietly store nothing.
        QCOMPARE(first.value.isEmpty(), row->parameters == SkinActionParameters::None);
        ActionWidgetValues loaded;
        QVERIFY2(loadActionTexts(type, first.value, first.value2, context, &loaded),
                 qPrintable(QStringLiteral("refuses %1|%2").arg(first.value, first.value2)));
        const ActionTexts second = composeActionTexts(type, loaded, context);
        QCOMPARE(second.value, first.value);
        QCOMPARE(second.value2, first.value2);

        // Comparing with equality works in both directions: a missing writer fails, and so does a
        // writer for a type that is declared for the other script or for none.
        const bool player = playerActionWriter(row->type) != nullptr;
        const bool element = JavaScriptSkinElementActions::writes(row->type);
        QCOMPARE(player, row->script == SkinActionScript::Player);
        QCOMPARE(element, row->script == SkinActionScript::Element);
    }

    // A declared type whose form shows number boxes labels each of them, with a range
    // that holds the value the box starts from; the editor would show a bare box else.
    void everyDeclaredActionTypeLabelsTheBoxesOfItsForm_data()
    {
        QTest::addColumn<int>("type");
        for (const SkinActionTypeRow &row : skinActionTypes())
            QTest::newRow(row.key) << skinActionNumber(row.type);
    }

    void everyDeclaredActionTypeLabelsTheBoxesOfItsForm()
    {
        QFETCH(int, type);
        using P = SkinActionParameters;
        const SkinActionTypeRow *row = skinActionTypeRow(type);
        QVERIFY(row);
        int boxes = 0;
        bool pair = false;
        // Only forms made of number boxes are counted. The others fall to the default with zero
        // boxes and need no editor layout to pass.
        switch (row->parameters) {
        case P::Number4:
        case P::Number2:
        case P::Speed:
        case P::Integer:
        case P::Volume:
            boxes = 1;
            break;
        case P::View:
        case P::ViewWithSpeed:
            boxes = 3;
            break;
        // Two boxes share one row here, so the row needs a label of its own in addition to the
        // label of each box.
        case P::Coordinates:
        case P::RelativeCoordinates:
            boxes = 2;
            pair = true;
            break;
        default:
            break;
        }
        if (boxes == 0)
            return;
        QVERIFY2(row->editor, "no editor layout");
        if (pair)
            QVERIFY(row->editor->rowLabel);
        for (int i = 0; i < boxes; ++i) {
            const SkinActionEditorNumber &number = row->editor->numbers.at(size_t(i));
            QVERIFY2(number.label, qPrintable(QStringLiteral("box %1 has no label").arg(i)));
            QVERIFY(number.minimum < number.maximum);
            // NaN means that no starting value is declared. It has to be tested first because each
            // comparison with NaN is false and the range check would fail.
            if (!std::isnan(number.initial))
                QVERIFY(number.initial >= number.minimum && number.initial <= number.maximum);
        }
    }

    // The parser is more lenient than the loader: it has no result to refuse with, so the test
    // fixes what each box holds after odd input. The same widgets pass through several calls on
    // purpose, to show which values survive.
    void parseBackReadsWhatIsNoNumberAsZeroAndKeepsMissingParts()
    {
        const ActionCodecContext context = parametersContext();
        ActionWidgetValues widgets = parametersNumbers(1, 0, 2, 3);
        parseBackActionTexts(11, QStringLiteral("x/5"), QString(), context, &widgets);
        QCOMPARE(widgets.number1, 1.0); // two parts: the boxes stay
        // With three parts the count fits the form, so all boxes are replaced and the unreadable
        // "x" becomes 0.
        parseBackActionTexts(11, QStringLiteral("x/5/7"), QString(), context, &widgets);
        QCOMPARE(widgets.number1, 0.0);
        QCOMPARE(widgets.number2, 5.0);
        QCOMPARE(widgets.number3, 7.0);
        // Auto rotate differs from set view: missing delay and return parts do not keep the
        // earlier 5 and 7 but go back to the default of -0.01.
        parseBackActionTexts(25, QString(), QString(), context, &widgets);
        QCOMPARE(widgets.number1, 0.0);
        QCOMPARE(widgets.number2, -0.01);
        QCOMPARE(widgets.number3, -0.01);
        // Starts with the limits on, so that the two-part text has something to switch off.
        widgets = parametersIntegers(1, 2, 3, 4, true);
        parseBackActionTexts(19, QStringLiteral("7/8"), QString(), context, &widgets);
        QCOMPARE(widgets.integer1, 7);
        QVERIFY(!widgets.check4);
    }

    void secondsToMilliseconds_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<int>("milliseconds");
        QTest::newRow("0.4") << 0.4 << 400;
        QTest::newRow("1.001") << 1.001 << 1001;
        // In doubles, 2.01 * 1000 comes out just below 2010, and cutting off the fraction would
        // give 2009. The row for 1.001 guards the same edge, so the conversion has to round.
        QTest::newRow("2.01") << 2.01 << 2010;
        QTest::newRow("2.5") << 2.5 << 2500;
        QTest::newRow("0.25") << 0.25 << 250;
        QTest::newRow("10") << 10.0 << 10000;
    }

    void secondsToMilliseconds()
    {
        QFETCH(double, seconds);
        QFETCH(int, milliseconds);
        QCOMPARE(actionSecondsToMilliseconds(seconds), milliseconds);
    }

    void targetPatternEscapesTheId_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("plain") << "btn" << "#btn";
        QTest::newRow("parentheses") << "item(1)" << "#item\\(1\\)";
        QTest::newRow("dot") << "a.b" << "#a\\.b";
    }

    void targetPatternEscapesTheId()
    {
        QFETCH(QString, id);
        QFETCH(QString, pattern);
        QCOMPARE(actionTargetPattern(id), pattern);
        // Removes the leading '#' and matches the rest against the whole id. Unescaped, "item(1)"
        // would be a group that matches "item1" but not the id itself.
        QVERIFY(QRegularExpression(QRegularExpression::anchoredPattern(pattern.mid(1))).match(id).hasMatch());
    }

    void typesAndSourcesOffered()
    {
        // These types exist but are not offered for new actions. They can still have a shown name
        // and a category, as the checks below do for 41 and 65.
        for (int type : {8, 36, 37, 38, 39, 40, 41, 42, 64, 65, 66, 68, 76, 78, 80, 86, 88, 89, 93})
            QVERIFY2(!isActionTypeOffered(type), qPrintable(QString::number(type)));
        for (int type : {0, 1, 7, 13, 21, 45, 59, 62, 67, 77, 84, 92, 94, 95, 97})
            QVERIFY2(isActionTypeOffered(type), qPrintable(QString::number(type)));
        for (int source : {12, 20, 23, 24, 25, 26, 27, 28})
            QVERIFY(!isActionSourceOffered(source));
        QCOMPARE(actionSources().size(), 21);
        // Type numbers and category ids overlap, as with 62, which is a type and a category of its
        // own. A type in no category gives -1, as 38 does, which is not the same as
        // ActionCategoryNone.
        QCOMPARE(actionCategoryOfType(84), int(ActionCategoryPositionSize));
        QCOMPARE(actionCategoryOfType(65), int(ActionCategoryAutoRotate));
        QCOMPARE(actionCategoryOfType(38), -1);
        QCOMPARE(actionCategoryOfType(8), int(ActionCategoryNone));
        QCOMPARE(actionCategoryOfType(62), int(ActionCategorySetVariableValue));
        QCOMPARE(actionTypeDisplayName(41), QStringLiteral("stepforward"));
        QCOMPARE(variableOperationsForType(2), QList<int>({0, 8, 9, 10}));
    }
};

TURNSCOPE_TEST(TstLogicActionParameters);
#include "tst_logicactionparameters.moc"
