// The action editor as the actions table opens it: new and edited actions committed
// through the table, the source check, actions the widgets cannot show kept as stored,
// expert mode, target warnings and their fix, parameters and units by target, variable
// operations, scale linking, the local filter and the dialog's pixels.
#include "testsupport/testsupport.h"

#include "skineditortestscene.h"

#include "common/bccategoriescombobox.h"
#include "common/bccolorbutton.h"
#include "common/bcdialogrunner.h"
#include "common/bclanguageselector.h"
#include "common/bcwarningicon.h"
#include "config/tscconfigobject.h"
#include "config/tscconfigobjectprojectsettings.h"
#include "project/bcobjectproject.h"
#include "skin/skinactiontype.h"
#include "config/bcenumerationtables.h"
#include "skin/skinelementaction.h"
#include "skin/skinelementcloner.h"
#include "skin/skinelementhotspot.h"
#include "skin/skinelementimage.h"
#include "skin/skinelementlogicblock.h"
#include "skin/skinelementpdf.h"
#include "skin/skinelementtext.h"
#include "skin/skinenumerationtables.h"
#include "skin/skinsound.h"
#include "skin/skinvariable.h"
#include "skineditor/logic/actioneditor.h"
#include "skineditor/logic/actionfiltereditor.h"
#include "skineditor/logic/actionstable.h"
#include "skineditor/logic/expressionblock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

namespace {

// Opens the row operation the base calls for a double-click or the add button.
class ActionEditorTableProbe : public ActionsTable
{
public:
    using ActionsTable::ActionsTable;

    // Makes the base's row operation callable from a test. actionRow names the row during the call
    // and goes back to -1 afterwards, when the dialog has already ended. A row that holds an
    // action is modified; one past the stored actions makes a new action.
    void openRow(int row)
    {
        actionRow = row;
        addRow(row);
        actionRow = -1;
    }
    // The vertical centre of a row, counting one header line above row 0: with a row height of 20,
    // row 0 gives 20 + 10 = 30.
    int rowY(int row) const { return (row + 1) * rowHeight + rowHeight / 2; }
};

// A skin with one element whose actions the table shows, the table, and a fake dialog
// runner through which each test drives the editor.
struct ActionEditorScene
{
    // The table's signals are only recorded here and not carried out: a committed action is not
    // put into the element's list. A test can therefore open row 0 twice and get a new action both
    // times, and one that needs the action stored has to append it.
    ActionEditorScene()
    {
        model = skinEditorTestModel();
        button = skinEditorTestElement<SkinElementImage>(model, QStringLiteral("button"));
        table = std::make_unique<ActionEditorTableProbe>(model, &host);
        runner = std::make_shared<BcFakeDialogRunner>();
        previous = BcDialogRunner::setCurrent(runner);
        // The table is also the context object, so these connections end with it. A test that
        // replaces the table has to connect the new one again.
        QObject::connect(table.get(), &ActionsTable::signalCreateAction, table.get(),
                         [this](const SkinElementSPtr &, const SkinElementActionSPtr &a) { committed << a; kinds << "create"; });
        QObject::connect(table.get(), &ActionsTable::signalModifyAction, table.get(),
                         [this](const SkinElementSPtr &, const SkinElementActionSPtr &a, int) { committed << a; kinds << "modify"; });
        QObject::connect(table.get(), &ActionsTable::signalDeleteAction, table.get(),
                         [this](const SkinElementSPtr &, const SkinElementActionSPtr &) { kinds << "delete"; });
    }
    // Puts the earlier runner back, because the fake one answers through lambdas that point into
    // this scene.
    ~ActionEditorScene() { BcDialogRunner::setCurrent(previous); }

    // The table has to be refreshed after setElement() and also after addAction(), which changes
    // the element's list behind the table's back. Tests call this before they open a row.
    void showElement(const SkinElementSPtr &element)
    {
        table->setElement(element);
        table->slotUpdateEditTable();
    }

    // Appends straight to the element, with no signal or undo step. Transition time, easing and
    // delay keep the constructor's values unless the test sets them on the returned action.
    SkinElementActionSPtr addAction(const SkinElementSPtr &element, int source, int type, const QString &value = {},
                                    const QString &value2 = {}, const QString &target = {})
    {
        auto action = std::make_shared<SkinElementAction>(element);
        action->source = source;
        action->type = type;
        action->actionValue = value;
        action->actionValue2 = value2;
        action->actionTarget = target;
        element->actions.append(action);
        return action;
    }

    // Opens the editor for the row; drive sees it (and answers message boxes with OK).
    void open(int row, const std::function<void(ActionEditor *)> &drive)
    {
        // The drive function runs in place of the dialog's event loop, while the table waits for
        // the result. If it returns without ok(), the result is still Rejected and nothing is
        // committed. The whole call is synchronous, so the lambdas may capture the test's locals
        // by reference.
        ActiveDrive = drive;
        runner->respond = [this](QDialog *dialog) {
            if (auto *editor = qobject_cast<ActionEditor *>(dialog)) {
                ActiveDrive(editor);
                return editor->result();
            }
            // A message box comes up while the drive function is still running, so this answer is
            // given inside the outer one. Its text is kept for the test to compare.
            if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
                messages << box->text();
                return int(QMessageBox::Ok);
            }
            // Dialogs other than the editor and message boxes go to respondOther if the test has
            // set it; without it they are cancelled.
            if (respondOther)
                return respondOther(dialog);
            return int(QDialog::Rejected);
        };
        table->openRow(row);
    }

    // Calls through QDialog, where accept() is public and virtual, so the editor's own version
    // runs whatever access it is declared with.
    static void ok(ActionEditor *editor) { static_cast<QDialog *>(editor)->accept(); }

    SkinModel2SPtr model;
    std::shared_ptr<SkinElementImage> button;
    QWidget host;
    // The table is also a child widget of host. Declared after host, it is destroyed first and
    // leaves host's child list; in the other order host would delete it and the pointer would
    // delete it again.
    std::unique_ptr<ActionEditorTableProbe> table;
    std::shared_ptr<BcFakeDialogRunner> runner;
    std::shared_ptr<BcDialogRunner> previous;
    // Holds the function of the latest open(); the runner's answer reads it at the time a dialog
    // runs.
    std::function<void(ActionEditor *)> ActiveDrive;
    std::function<int(QDialog *)> respondOther;
    // Created and modified actions in the order of their commits. A deletion adds to kinds alone,
    // so after one the two lists no longer run in step.
    QList<SkinElementActionSPtr> committed;
    QStringList kinds;
    QStringList messages;
};

// Chooses an entry by its data, as a user's choice would: setCurrentIndex() emits the change
// signals the editor reacts to, unless the entry is already current. A failed check returns from
// this helper but not from the caller, which goes on in a test already marked as failed.
void actionEditorSelect(QComboBox *box, const QVariant &data)
{
    const int index = box->findData(data);
    QVERIFY2(index >= 0, qPrintable(data.toString()));
    box->setCurrentIndex(index);
}

QString actionEditorWarning(ActionEditor *editor)
{
    // Asks isHidden() and not isVisible(): most tests never show the dialog itself, and
    // isVisible() is false for any widget in a window that is not shown.
    if (editor->targetWarning->isHidden())
        return QString();
    const QString tip = editor->targetWarning->toolTip();
    // Known warnings are cut down to one word for the data tables. Any other tip comes back whole,
    // so a failed comparison shows its text.
    if (tip.startsWith(QLatin1String("The skin does not contain")))
        return QStringLiteral("missing");
    if (tip.startsWith(QLatin1String("The target element cannot be reached")))
        return QStringLiteral("scope");
    if (tip.startsWith(QLatin1String("The target element is dynamically cloned")))
        return QStringLiteral("clone");
    return tip;
}


// What the editor shows, row by row: each visible label and editor with its range,
// decimals, unit, entries and value; then the expert check box and, in expert mode, the
// labels of the expert lines. Two editors that show the same string look alike.
QString actionEditorWidgetShown(QWidget *w)
{
    if (auto *label = qobject_cast<QLabel *>(w))
        return QStringLiteral("'%1'").arg(label->text());
    // A box from -100 to 100 with the suffix "px" and the value 10 gives "int[-100..100px]=10"; if
    // it is disabled, "int[-100..100px off]=10".
    if (auto *box = qobject_cast<QSpinBox *>(w))
        return QStringLiteral("int[%1..%2%3%4]=%5")
            .arg(box->minimum())
            .arg(box->maximum())
            .arg(box->suffix())
            .arg(box->isEnabled() ? QString() : QStringLiteral(" off"))
            .arg(box->value());
    // Decimals and step are part of the text because two boxes of the same range can still round
    // and count differently. The special text for the minimum is added only if there is one.
    if (auto *box = qobject_cast<QDoubleSpinBox *>(w))
        return QStringLiteral("num[%1..%2/%3 step %4%5%6]=%7")
            .arg(box->minimum())
            .arg(box->maximum())
            .arg(box->decimals())
            .arg(box->singleStep())
            .arg(box->suffix())
            .arg(box->specialValueText().isEmpty() ? QString() : QStringLiteral(" ") + box->specialValueText())
            .arg(box->value());
    // An editable list is marked with "*", since free text is allowed there beside the entries.
    if (auto *box = qobject_cast<QComboBox *>(w)) {
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        // The texts are filled in by one arg() call with several arguments, which replaces in a
        // single pass. A "%1" inside an entry is therefore not taken for a placeholder.
        return QStringLiteral("list%1(%2)=%3")
            .arg(box->isEditable() ? QStringLiteral("*") : QString(), items.join(QLatin1Char(',')),
                 box->currentText());
    }
    if (auto *check = qobject_cast<QCheckBox *>(w))
        return QStringLiteral("check'%1'=%2").arg(check->text()).arg(check->isChecked());
    // The project's own buttons are asked for before QPushButton, so that neither is reported as a
    // plain button should it derive from one.
    if (qobject_cast<BcColorButton *>(w))
        return QStringLiteral("colour");
    if (qobject_cast<BcLanguageSelector *>(w))
        return QStringLiteral("language");
    if (qobject_cast<QPushButton *>(w))
        return QStringLiteral("button");
    if (auto *edit = qobject_cast<QLineEdit *>(w))
        return QStringLiteral("text=%1").arg(edit->text());
    // A kind of widget not listed above shows up by its class name, so it still leaves a mark in
    // the recorded text.
    return QString::fromLatin1(w->metaObject()->className());
}

QString actionEditorShown(ActionEditor *editor)
{
    // Joins the visible widgets of one row. Null entries are skipped, because a label looked up by
    // name may not be found, and isVisibleTo() gives the right answer even while the dialog is not
    // on screen.
    const auto shown = [editor](const QList<QWidget *> &row) {
        QStringList parts;
        for (QWidget *w : row)
            if (w && w->isVisibleTo(editor))
                parts << actionEditorWidgetShown(w);
        return parts.join(QLatin1Char(' '));
    };
    // These labels are found by object name. After a rename the lookup gives null and the label
    // drops out of the text, which then no longer fits the recorded line.
    const auto named = [editor](const char *name) { return editor->findChild<QLabel *>(QLatin1String(name)); };
    // The order of the rows and of the widgets in them is the order of the text. Changing it
    // changes the strings compared with data/actioneditor/layouts.txt, so the recorded lines would
    // have to change with it.
    const QList<QList<QWidget *>> rows = {
        {named("lblType"), editor->cbType},
        {named("lblVariableName"), editor->cbVariableName},
        {editor->lblValue1, editor->leValue1, editor->btnValue1, editor->lblValue1a, editor->sbValue1,
         editor->dsbValue1, editor->lblValue1b, editor->sbValue1b, editor->dsbValue1b, editor->cbValue1,
         editor->languageSelector},
        {editor->lblValue2, editor->leValue2, editor->lblValue2a, editor->dsbValue2, editor->sbValue2,
         editor->colorValue2, editor->lblValue2b, editor->dsbValue2b, editor->sbValue2b, editor->colorValue2b,
         editor->cbValue2},
        {editor->lblValue3, editor->leValue3, editor->dsbValue3, editor->sbValue3, editor->cbValue3},
        {editor->lblValue4, editor->dsbValue4, editor->sbValue4, editor->cbValue4, editor->chbValue4},
        {editor->lblValue5, editor->dsbValue5, editor->sbValue5, editor->cbValue5},
        {editor->lblValue6, editor->cbValue6},
        {named("lblDuration"), editor->dsbDuration},
        {named("lblEasing"), editor->cbEasing},
        {named("lblDelay"), editor->dsbDelay},
        {editor->lblTarget, editor->cbTarget},
        {named("lblParameter"), editor->cbParameter},
        {editor->chbExpertMode},
        {editor->lblExpert1, editor->leExpert1},
        {editor->lblExpert2, editor->leExpert2},
    };
    QStringList lines;
    // A row with nothing visible adds nothing, not even a divider, so hiding a row and taking it
    // out look the same here.
    for (const auto &row : rows) {
        const QString line = shown(row);
        if (!line.isEmpty())
            lines << line;
    }
    return lines.join(QStringLiteral(" | "));
}

// The editor as it shows the type, and the labels of its expert lines when it has them.
QString actionEditorShownWithExpert(ActionEditor *editor)
{
    QString text = actionEditorShown(editor);
    // Expert mode is switched on just long enough to read its rows and then off again, so that a
    // following ok() stores from the widgets. An editor that opened in expert mode is left alone:
    // its first text has the expert lines already.
    if (editor->chbExpertMode->isVisibleTo(editor) && !editor->expertMode) {
        editor->chbExpertMode->setChecked(true);
        text += QStringLiteral(" || ") + actionEditorShown(editor);
        editor->chbExpertMode->setChecked(false);
    }
    return text;
}
} // namespace

// Each test builds its own scene and does its work in the function handed to open(). A check that
// fails there leaves that function only; if ok() has not run by then, the dialog ends as Rejected
// and the checks behind it find no committed action.
class TstLogicActionEditor : public QObject
{
    Q_OBJECT

private slots:
    // Both sets of tables are filled once before any test, since the scenes build skin elements
    // and fill the editor's lists in each of them.
    void initTestCase()
    {
        initSkinEnumerationTables();
        registerEnumerationTables();
    }

    void newActionThroughTheTable()
    {
        ActionEditorScene scene;
        scene.showElement(scene.button);
        // The element has no actions, so row 0 is the one for a new action.
        scene.open(0, [](ActionEditor *editor) {
            QCOMPARE(editor->windowTitle(), QStringLiteral("Action Settings"));
            // A new action starts with source and category at 0 and without a filter.
            QCOMPARE(editor->cbSource->currentData().toInt(), 0);
            QCOMPARE(editor->cbAction->currentData().toInt(), 0);
            QVERIFY(!editor->btnFilter->property("filterActive").toBool());
            actionEditorSelect(editor->cbSource, 3);
            // The category is chosen before the type, because type 17 is looked up in the type
            // list as the category has left it.
            actionEditorSelect(editor->cbAction, int(ActionCategoryPositionSize));
            actionEditorSelect(editor->cbType, 17);
            QVERIFY(editor->dsbDuration->isVisibleTo(editor));
            // The two boxes end up in one stored text, joined by a slash: 10 and -5 become
            // "10/-5".
            editor->sbValue1->setValue(10);
            editor->sbValue1b->setValue(-5);
            // The boxes count in seconds and the action stores milliseconds: 0.4 becomes 400 and
            // the delay of 2.5 becomes 2500.
            editor->dsbDuration->setValue(0.4);
            editor->dsbDelay->setValue(2.5);
            editor->cbTarget->setEditText(QStringLiteral("_self"));
            ActionEditorScene::ok(editor);
        });
        QCOMPARE(scene.kinds, QStringList({"create"}));
        const SkinElementActionSPtr action = scene.committed.value(0);
        QVERIFY(action);
        QCOMPARE(action->source, 3);
        QCOMPARE(action->type, 17);
        QCOMPARE(action->actionValue, QStringLiteral("10/-5"));
        QCOMPARE(action->actionValue2, QString());
        QCOMPARE(action->actionTarget, QStringLiteral("_self"));
        QCOMPARE(action->actionTransitionTime, 400);
        QCOMPARE(action->actionTransitionDelay, 2500);
        // The easing list was not touched, so 3 is the default for a new action.
        QCOMPARE(action->actionTransitionTimingFunction, 3);
        QCOMPARE(action->actionVariableName, QString());
    }

    // Goes through real mouse events instead of openRow(), so it covers the way from the click to
    // the editor. For that the table has to be on screen, have the focus and be wide enough for a
    // click at x = 150.
    void doubleClickOnARowEditsItsAction()
    {
        ActionEditorScene scene;
        scene.addAction(scene.button, 3, 35, {}, {}, QStringLiteral("button"));
        scene.showElement(scene.button);
        scene.host.resize(400, 200);
        scene.host.show();
        scene.table->resize(400, scene.table->height());
        scene.host.activateWindow();
        scene.table->setFocus();
        QVERIFY(QTest::qWaitForWindowExposed(&scene.host));
        QTRY_VERIFY_WITH_TIMEOUT(scene.table->hasFocus(), 5000);
        int opened = 0;
        scene.ActiveDrive = [&](ActionEditor *editor) {
            ++opened;
            QCOMPARE(editor->cbAction->currentData().toInt(), int(ActionCategoryVisibility));
            QCOMPARE(editor->cbTarget->currentText(), QStringLiteral("button"));
            actionEditorSelect(editor->cbType, 34);
            ActionEditorScene::ok(editor);
        };
        // The test does not call open(), which would run the row operation directly, so it sets
        // the runner's answer itself.
        scene.runner->respond = [&](QDialog *dialog) {
            auto *editor = qobject_cast<ActionEditor *>(dialog);
            if (!editor)
                return int(QDialog::Rejected);
            scene.ActiveDrive(editor);
            return editor->result();
        };
        // rowY() skips the header line, so this is the middle of the first action's row.
        const QPoint row0(150, scene.table->rowY(0));
        QTest::mouseMove(scene.table.get(), row0);
        QTest::mouseDClick(scene.table.get(), Qt::LeftButton, {}, row0);
        // The double-click is made of several press and release events, yet it must open the
        // editor exactly once.
        QCOMPARE(opened, 1);
        QCOMPARE(scene.kinds, QStringList({"modify"}));
        QCOMPARE(scene.committed.value(0)->type, 34);
    }

    // OK on an action without a source must not end the dialog. It shows one message, keeps what
    // was entered and commits only after a source has been chosen and OK pressed again.
    void okWithoutSourceWarnsAndKeepsTheDialog()
    {
        ActionEditorScene scene;
        scene.showElement(scene.button);
        scene.open(0, [&](ActionEditor *editor) {
            actionEditorSelect(editor->cbAction, int(ActionCategoryVisibility));
            editor->cbTarget->setEditText(QStringLiteral("button"));
            ActionEditorScene::ok(editor);
            // The result is unchanged after the first OK, which shows that the dialog was not
            // accepted.
            QCOMPARE(editor->result(), int(QDialog::Rejected));
            QCOMPARE(scene.messages, QStringList({"You have to set a source for the action!"}));
            QCOMPARE(editor->cbTarget->currentText(), QStringLiteral("button"));
            actionEditorSelect(editor->cbSource, 4);
            ActionEditorScene::ok(editor);
        });
        QCOMPARE(scene.kinds, QStringList({"create"}));
        const SkinElementActionSPtr action = scene.committed.value(0);
        // Type 35 comes from choosing the visibility category alone; the type list was never
        // touched.
        QCOMPARE(action->type, 35);
        // No duration row: the defaults.
        QCOMPARE(action->actionTransitionTime, -1);
        QCOMPARE(action->actionTransitionTimingFunction, 3);
        QCOMPARE(action->actionTransitionDelay, 0);
    }

    // The expert column says whether the editor opens in expert mode. It does when its widgets
    // could not give back the stored texts unchanged, for example when a value is no number, lies
    // outside a box's range or has more decimals than the box keeps.
    void storedActionsSurviveOpenAndOk_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("value2");
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("duration");
        QTest::addColumn<bool>("expert");

        QTest::newRow("speed that is no number") << 3 << 1 << "abc" << "" << "" << -1 << true;
        QTest::newRow("type no list offers") << 3 << 65 << "x/y" << "2" << "anim" << 500 << true;
        QTest::newRow("type that selects no category") << 3 << 38 << "" << "" << "" << -1 << true;
        QTest::newRow("move to default view with a second parameter") << 3 << 10 << "2" << "x" << "x" << -1 << true;
        // A source that is not in the list does not lead to expert mode, which concerns the value
        // texts; the number 20 still has to come back unchanged.
        QTest::newRow("source the list does not offer") << 20 << 35 << "" << "" << "button" << -1 << false;
        QTest::newRow("relative position with three parts") << 3 << 19 << "1/2/3" << "" << "button" << 1000 << true;
        QTest::newRow("unknown variable") << 3 << 62 << "1" << "abc" << "gone" << -1 << true;
        // The box cannot hold 500, and a spin box silently limits what it is given, so reading the
        // value back from it would change the action.
        QTest::newRow("speed beyond the box") << 3 << 2 << "500" << "" << "" << -1 << true;
        // The box has fewer decimals than this text, so storing from it would write a rounded
        // alpha.
        QTest::newRow("alpha finer than the box") << 3 << 31 << "0.12345" << "" << "button" << 500 << true;
        QTest::newRow("change position") << 3 << 17 << "10/-5" << "" << "button" << 250 << false;
        // Without a target row the second text is also the target.
        QTest::newRow("margin") << 1 << 94 << "bottom" << "5%" << "5%" << 1000 << false;
        // As with the margin above, the second text and the target are the same, so a stored
        // action must carry both to come through unchanged.
        QTest::newRow("polygon colours") << 1 << 67 << "spot" << "#400000ff/#ff0000ff" << "#400000ff/#ff0000ff" << -1
                                         << false;
        QTest::newRow("go to url") << 3 << 7 << "https://example.com" << "_blank" << "_blank" << -1 << false;
    }

    // Opening an action and pressing OK at once must give back the same action, whatever the
    // widgets are able to show.
    void storedActionsSurviveOpenAndOk()
    {
        QFETCH(int, source);
        QFETCH(int, type);
        QFETCH(QString, value);
        QFETCH(QString, value2);
        QFETCH(QString, target);
        QFETCH(int, duration);
        QFETCH(bool, expert);
        ActionEditorScene scene;
        const SkinElementActionSPtr stored = scene.addAction(scene.button, source, type, value, value2, target);
        stored->actionTransitionTime = duration;
        // The numbers are chosen to reveal a reset to the defaults, which are easing 3 and delay
        // 0. With a duration the action has 2 and 100. Without one the easing is 0, so writing the
        // default of 3 would show as a change.
        stored->actionTransitionTimingFunction = duration == -1 ? 0 : 2;
        stored->actionTransitionDelay = duration == -1 ? 0 : 100;
        scene.showElement(scene.button);
        scene.open(0, [&](ActionEditor *editor) {
            QCOMPARE(editor->expertMode, expert);
            // In expert mode the first line holds the stored text itself, untouched by any box.
            if (expert) {
                QCOMPARE(editor->leExpert1->text(), value);
                QVERIFY(editor->leExpert1->isVisibleTo(editor));
            }
            ActionEditorScene::ok(editor);
        });
        QCOMPARE(scene.kinds, QStringList({"modify"}));
        const SkinElementActionSPtr action = scene.committed.value(0);
        QCOMPARE(action->source, source);
        QCOMPARE(action->type, type);
        QCOMPARE(action->actionValue, value);
        QCOMPARE(action->actionValue2, value2);
        QCOMPARE(action->actionTarget, target);
        QCOMPARE(action->actionTransitionTime, stored->actionTransitionTime);
        QCOMPARE(action->actionTransitionTimingFunction, stored->actionTransitionTimingFunction);
        QCOMPARE(action->actionTransitionDelay, stored->actionTransitionDelay);
    }

    // The texts have the exact form the editor writes, such as four decimals for a scale, because
    // the test compares strings: "1.5/2" would mean the same scale and still fail.
    void expertModeOnAndOffKeepsTheWidgets_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("value2");
        QTest::newRow("scale") << 28 << "1.5000/2.0000" << "";
        QTest::newRow("auto rotate") << 25 << "0.5/-0.01/3" << "";
        QTest::newRow("move to view") << 12 << "10/-5/100" << "2.0000";
        QTest::newRow("relative position with limits") << 19 << "0/0/100/50" << "";
        QTest::newRow("polygon mode with id") << 61 << "5" << "spot";
        QTest::newRow("set value") << 45 << "Hello $(*v)" << "0";
        QTest::newRow("volume") << 55 << "-0.2500" << "";
        QTest::newRow("seek") << 51 << "-3.50" << "";
    }

    // Takes each value from the widgets to the expert lines and back, then stores it. Both
    // conversions have to be exact for the text to come out as it went in.
    void expertModeOnAndOffKeepsTheWidgets()
    {
        QFETCH(int, type);
        QFETCH(QString, value);
        QFETCH(QString, value2);
        ActionEditorScene scene;
        scene.addAction(scene.button, 3, type, value, value2, QStringLiteral("button"));
        scene.showElement(scene.button);
        scene.open(0, [&](ActionEditor *editor) {
            QVERIFY(!editor->expertMode);
            // Switching on writes the widgets' values into the expert lines as the texts that
            // would be stored.
            editor->chbExpertMode->setChecked(true);
            QVERIFY(editor->expertMode);
            QCOMPARE(editor->leExpert1->text(), value);
            QCOMPARE(editor->leExpert2->text(), value2);
            QVERIFY(editor->leExpert1->isVisibleTo(editor));
            // Switching off puts the widgets back in charge, so OK stores from them and not from
            // the hidden lines.
            editor->chbExpertMode->setChecked(false);
            QVERIFY(!editor->leExpert1->isVisibleTo(editor));
            ActionEditorScene::ok(editor);
        });
        const SkinElementActionSPtr action = scene.committed.value(0);
        QVERIFY(action);
        QCOMPARE(action->actionValue, value);
        QCOMPARE(action->actionValue2, value2);
    }

    // In expert mode the line is stored without being parsed. The first part here is a placeholder
    // that no number box could hold, so any detour through the widgets would lose it.
    void expertTextsAreStoredAsTyped()
    {
        ActionEditorScene scene;
        scene.addAction(scene.button, 3, 11, QStringLiteral("1/2/3"));
        scene.showElement(scene.button);
        scene.open(0, [&](ActionEditor *editor) {
            editor->chbExpertMode->setChecked(true);
            editor->leExpert1->setText(QStringLiteral("$(*pan)/0/90"));
            ActionEditorScene::ok(editor);
        });
        QCOMPARE(scene.committed.value(0)->actionValue, QStringLiteral("$(*pan)/0/90"));
    }

    // "clone" stands for a target inside a cloner or hotspot while the action's element is outside
    // any. "scope" stands for an action inside one of them that names an element in another.
    // Within the same one, or from inside to the outside, there is no warning. Names starting with
    // "$" or "_", patterns after "#" and texts with "%" give none either.
    void targetWarnings_data()
    {
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("warning");
        QTest::newRow("outside any scope, plain target") << "plain" << "plain2" << "";
        QTest::newRow("self name") << "plain" << "$self" << "";
        QTest::newRow("parent name") << "plain" << "_parent" << "";
        QTest::newRow("pattern") << "plain" << "#c.*" << "";
        QTest::newRow("percent text") << "plain" << "%anything" << "";
        QTest::newRow("no such element") << "plain" << "nothing" << "missing";
        QTest::newRow("into a cloner from outside") << "plain" << "c1a" << "clone";
        QTest::newRow("inside the same cloner") << "c1a" << "c1b" << "";
        QTest::newRow("into another cloner") << "c1a" << "c2a" << "scope";
        QTest::newRow("from a cloner into a hotspot template") << "c1a" << "h1a" << "scope";
        QTest::newRow("inside the same hotspot template") << "h1a" << "h1b" << "";
        QTest::newRow("into another hotspot template") << "h1a" << "h2a" << "scope";
        // The hotspot counts as cloned itself, not just the elements below it.
        QTest::newRow("a hotspot element itself") << "plain" << "h1" << "clone";
        QTest::newRow("from a hotspot template out") << "h1a" << "plain" << "";
    }

    // Builds two cloners and two hotspots with children, so that each kind of border can be
    // crossed in a data row, and then tries the repair by a click on the warning.
    void targetWarnings()
    {
        QFETCH(QString, element);
        QFETCH(QString, target);
        QFETCH(QString, warning);
        ActionEditorScene scene;
        const SkinModel2SPtr &model = scene.model;
        skinEditorTestElement<SkinElementImage>(model, QStringLiteral("plain"));
        skinEditorTestElement<SkinElementImage>(model, QStringLiteral("plain2"));
        auto cloner1 = skinEditorTestElement<SkinElementCloner>(model, QStringLiteral("cloner1"));
        skinEditorTestElement<SkinElementImage>(model, QStringLiteral("c1a"), cloner1);
        skinEditorTestElement<SkinElementImage>(model, QStringLiteral("c1b"), cloner1);
        auto cloner2 = skinEditorTestElement<SkinElementCloner>(model, QStringLiteral("cloner2"));
        skinEditorTestElement<SkinElementImage>(model, QStringLiteral("c2a"), cloner2);
        auto h1 = skinEditorTestElement<SkinElementHotspot>(model, QStringLiteral("h1"));
        skinEditorTestElement<SkinElementImage>(model, QStringLiteral("h1a"), h1);
        skinEditorTestElement<SkinElementImage>(model, QStringLiteral("h1b"), h1);
        auto h2 = skinEditorTestElement<SkinElementHotspot>(model, QStringLiteral("h2"));
        skinEditorTestElement<SkinElementImage>(model, QStringLiteral("h2a"), h2);
        const SkinElementSPtr edited = model->rootElement->findElement(element, false);
        QVERIFY(edited);
        // The edited element is also made current, as it is when the table is used in the skin
        // editor.
        model->setCurrentElement(edited);
        scene.showElement(edited);
        scene.open(0, [&](ActionEditor *editor) {
            actionEditorSelect(editor->cbAction, int(ActionCategoryVisibility));
            editor->cbTarget->setEditText(target);
            QCOMPARE(actionEditorWarning(editor), warning);
            // The canvas marks the element the target names.
            if (target == QLatin1String("$self"))
                QCOMPARE(model->highlightedElement(), edited);
            else if (!target.startsWith(QLatin1Char('_')))
                QCOMPARE(model->highlightedElement(), model->rootElement->findElement(target, false));
            // Kept for the rows without a repair: the click must leave their target as it was.
            const QString before = editor->cbTarget->currentText();
            // The click goes to the icon even where it is hidden, which shows that it does nothing
            // without a warning that can be repaired.
            QTest::mouseClick(editor->targetWarning, Qt::LeftButton);
            // The repair turns the id into a pattern by putting "#" in front, so "c1a" becomes
            // "#c1a", and the warning goes away. For an id that does not exist there is nothing to
            // repair and the text stays.
            if (warning == QLatin1String("scope") || warning == QLatin1String("clone")) {
                QCOMPARE(editor->cbTarget->currentText(), QLatin1Char('#') + target);
                QCOMPARE(actionEditorWarning(editor), QString());
            } else {
                QCOMPARE(editor->cbTarget->currentText(), before);
            }
        });
        // The mark on the canvas is gone once the dialog has ended, although this dialog was not
        // confirmed.
        QVERIFY(!model->highlightedElement());
    }

    // The repaired target is a regular expression, in which parentheses form a group. Without the
    // backslashes "#item(1)" would match "item1" and miss the element called "item(1)".
    void fixEscapesTheId()
    {
        ActionEditorScene scene;
        auto cloner = skinEditorTestElement<SkinElementCloner>(scene.model, QStringLiteral("cloner"));
        skinEditorTestElement<SkinElementImage>(scene.model, QStringLiteral("item(1)"), cloner);
        scene.showElement(scene.button);
        scene.open(0, [&](ActionEditor *editor) {
            actionEditorSelect(editor->cbAction, int(ActionCategoryAlpha));
            editor->cbTarget->setEditText(QStringLiteral("item(1)"));
            QCOMPARE(actionEditorWarning(editor), QStringLiteral("clone"));
            QTest::mouseClick(editor->targetWarning, Qt::LeftButton);
            QCOMPARE(editor->cbTarget->currentText(), QStringLiteral("#item\\(1\\)"));
            QCOMPARE(actionEditorWarning(editor), QString());
        });
    }

    // The list of parameters depends on the kind of element the target names. An element without
    // parameters of its own gives the same single entry as a target that does not exist.
    void setValueParametersFollowTheTarget_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QStringList>("parameters");
        QTest::newRow("text element") << "label" << QStringList({"Text"});
        QTest::newRow("pdf element") << "doc" << QStringList({"PDF File", "Start Page"});
        QTest::newRow("image element") << "button" << QStringList({"Default"});
        QTest::newRow("no element") << "nothing" << QStringList({"Default"});
    }

    void setValueParametersFollowTheTarget()
    {
        QFETCH(QString, target);
        QFETCH(QStringList, parameters);
        ActionEditorScene scene;
        skinEditorTestElement<SkinElementText>(scene.model, QStringLiteral("label"));
        skinEditorTestElement<SkinElementPdf>(scene.model, QStringLiteral("doc"));
        scene.showElement(scene.button);
        scene.open(0, [&](ActionEditor *editor) {
            actionEditorSelect(editor->cbSource, 3);
            actionEditorSelect(editor->cbAction, int(ActionCategorySetValue));
            editor->cbTarget->setEditText(target);
            QStringList shown;
            for (int i = 0; i < editor->cbParameter->count(); ++i)
                shown << editor->cbParameter->itemText(i);
            QCOMPARE(shown, parameters);
            // Chooses the last parameter. Its index goes into the second value: "1" for the PDF
            // with its two entries and "0" where there is one.
            editor->cbParameter->setCurrentIndex(editor->cbParameter->count() - 1);
            editor->leValue1->setText(QStringLiteral("Page"));
            ActionEditorScene::ok(editor);
        });
        const SkinElementActionSPtr action = scene.committed.value(0);
        QCOMPARE(action->actionValue, QStringLiteral("Page"));
        QCOMPARE(action->actionValue2, QString::number(parameters.size() - 1));
        QCOMPARE(action->actionTarget, target);
    }

    // The unit is taken from the target for each axis by itself: with wUnit 1 and hUnit 0 the
    // first box shows "%" and the second "px". Naming another target must change the suffix at
    // once.
    void sizeSuffixesFollowTheTarget()
    {
        ActionEditorScene scene;
        auto box = skinEditorTestElement<SkinElementImage>(scene.model, QStringLiteral("box"));
        box->wUnit = 1;
        box->hUnit = 0;
        scene.showElement(scene.button);
        scene.open(0, [&](ActionEditor *editor) {
            actionEditorSelect(editor->cbAction, int(ActionCategoryPositionSize));
            actionEditorSelect(editor->cbType, 83);
            editor->cbTarget->setEditText(QStringLiteral("box"));
            QCOMPARE(editor->sbValue1->suffix(), QStringLiteral("%"));
            QCOMPARE(editor->sbValue1b->suffix(), QStringLiteral("px"));
            editor->cbTarget->setEditText(QStringLiteral("button"));
            QCOMPARE(editor->sbValue1->suffix(), QStringLiteral("px"));
        });
    }

    // The operations offered depend on the variable's type, and the second value row depends on
    // the operation.
    void variableOperationsByType()
    {
        ActionEditorScene scene;
        auto flag = std::make_shared<SkinVariable>();
        flag->name = QStringLiteral("flag");
        // Type 2 gets the four operations checked below, while type 1 gets eight and a number box
        // for the operand.
        flag->type = 2;
        scene.model->variables.append(flag);
        auto count = std::make_shared<SkinVariable>();
        count->name = QStringLiteral("count");
        count->type = 1;
        scene.model->variables.append(count);
        scene.showElement(scene.button);
        scene.open(0, [&](ActionEditor *editor) {
            actionEditorSelect(editor->cbSource, 3);
            actionEditorSelect(editor->cbAction, int(ActionCategorySetVariableValue));
            QVERIFY(editor->cbVariableName->isVisibleTo(editor));
            editor->cbVariableName->setCurrentIndex(editor->cbVariableName->findText(QStringLiteral("flag")));
            QStringList operations;
            for (int i = 0; i < editor->cbValue1->count(); ++i)
                operations << editor->cbValue1->itemData(i).toString();
            QCOMPARE(operations, QStringList({"0", "8", "9", "10"}));
            QVERIFY(editor->cbValue2->isVisibleTo(editor));
            // Operation 10 takes no operand: its row disappears with its label, and the stored
            // second value is empty.
            actionEditorSelect(editor->cbValue1, QStringLiteral("10"));
            QVERIFY(!editor->cbValue2->isVisibleTo(editor));
            QVERIFY(!editor->lblValue2->isVisibleTo(editor));
            ActionEditorScene::ok(editor);
        });
        SkinElementActionSPtr action = scene.committed.value(0);
        QCOMPARE(action->type, 62);
        QCOMPARE(action->actionTarget, QStringLiteral("flag"));
        QCOMPARE(action->actionValue, QStringLiteral("10"));
        QCOMPARE(action->actionValue2, QString());

        // The first action was recorded but not stored, so row 0 is still free and gives a second
        // new action.
        scene.open(0, [&](ActionEditor *editor) {
            actionEditorSelect(editor->cbSource, 3);
            actionEditorSelect(editor->cbAction, int(ActionCategorySetVariableValue));
            editor->cbVariableName->setCurrentIndex(editor->cbVariableName->findText(QStringLiteral("count")));
            QCOMPARE(editor->cbValue1->count(), 8);
            QVERIFY(editor->dsbValue2->isVisibleTo(editor));
            actionEditorSelect(editor->cbValue1, QStringLiteral("1"));
            // The operand is written with two decimals, so 2.5 is stored as "2.50".
            editor->dsbValue2->setValue(2.5);
            ActionEditorScene::ok(editor);
        });
        action = scene.committed.value(1);
        QCOMPARE(action->actionValue, QStringLiteral("1"));
        QCOMPARE(action->actionValue2, QStringLiteral("2.50"));
    }

    // The scale is shown in percent and starts at 100 for both axes. While the check box is on, x
    // carries y along: 150 goes to both. Once it is off, x changes to 120 and y keeps its 150.
    void scaleLinksXAndY()
    {
        ActionEditorScene scene;
        scene.showElement(scene.button);
        scene.open(0, [&](ActionEditor *editor) {
            actionEditorSelect(editor->cbAction, int(ActionCategoryScale));
            QCOMPARE(editor->dsbValue1->value(), 100.0);
            QCOMPARE(editor->dsbValue1b->value(), 100.0);
            QVERIFY(editor->chbValue4->isChecked());
            QVERIFY(editor->linkScale);
            editor->dsbValue1->setValue(150);
            QCOMPARE(editor->dsbValue1b->value(), 150.0);
            editor->chbValue4->setChecked(false);
            editor->dsbValue1->setValue(120);
            QCOMPARE(editor->dsbValue1b->value(), 150.0);
        });
    }

    // The variable row belongs to source 19. When it appears, the first variable is already
    // chosen, so the action gets a name without a further step.
    void variableChangedSourceShowsTheVariableRow()
    {
        ActionEditorScene scene;
        auto v = std::make_shared<SkinVariable>();
        v->name = QStringLiteral("watched");
        scene.model->variables.append(v);
        scene.showElement(scene.button);
        scene.open(0, [&](ActionEditor *editor) {
            QVERIFY(!editor->cbSourceVariable->isVisibleTo(editor));
            actionEditorSelect(editor->cbSource, 19);
            QVERIFY(editor->cbSourceVariable->isVisibleTo(editor));
            QCOMPARE(editor->cbSourceVariable->currentText(), QStringLiteral("watched"));
            actionEditorSelect(editor->cbAction, int(ActionCategoryFullScreen));
            ActionEditorScene::ok(editor);
        });
        QCOMPARE(scene.committed.value(0)->actionVariableName, QStringLiteral("watched"));
        // Goes through source 19 and on to 3. The variable chosen for a moment must not be stored
        // with a source that does not use it.
        scene.open(0, [&](ActionEditor *editor) {
            actionEditorSelect(editor->cbSource, 19);
            actionEditorSelect(editor->cbSource, 3);
            QVERIFY(!editor->cbSourceVariable->isVisibleTo(editor));
            actionEditorSelect(editor->cbAction, int(ActionCategoryFullScreen));
            ActionEditorScene::ok(editor);
        });
        QCOMPARE(scene.committed.value(1)->actionVariableName, QString());
    }

    // The editor works on copies of the filter expressions. Cancelling the filter dialog must
    // leave the editor's copies alone, and the stored action's own expressions must not be
    // touched.
    void localFilterIsACopyUntilOk()
    {
        ActionEditorScene scene;
        const SkinElementActionSPtr stored = scene.addAction(scene.button, 3, 35, {}, {}, QStringLiteral("button"));
        // An expression knows the list it belongs to by a plain pointer. A copy therefore has to
        // be pointed at its new list, which the last check of this test looks at.
        auto expression = std::make_shared<SkinElementLogicExpression>(&stored->filterExpressions, scene.button);
        stored->filterExpressions.append(expression);
        scene.showElement(scene.button);
        // Plays the user in the filter dialog, which the editor opens while its own dialog is
        // still running.
        scene.respondOther = [](QDialog *dialog) {
            auto *filter = qobject_cast<ActionFilterEditor *>(dialog);
            if (!filter)
                return int(QDialog::Rejected);
            // Deleting the only expression, then Cancel.
            for (ExpressionBlock *block : filter->blocks())
                filter->slotDeleted(block);
            return int(QDialog::Rejected);
        };
        scene.open(0, [&](ActionEditor *editor) {
            QVERIFY(editor->btnFilter->property("filterActive").toBool());
            QCOMPARE(editor->localFilter.size(), 1);
            QVERIFY(editor->localFilter.first() != expression);
            // Opens the filter dialog; the answer above deletes the expression there and cancels,
            // so size and button state must be the same afterwards.
            editor->btnFilter->click();
            QCOMPARE(editor->localFilter.size(), 1);
            QVERIFY(editor->btnFilter->property("filterActive").toBool());
            ActionEditorScene::ok(editor);
        });
        QCOMPARE(stored->filterExpressions.size(), 1);
        const SkinElementActionSPtr action = scene.committed.value(0);
        QCOMPARE(action->filterExpressions.size(), 1);
        QVERIFY(action->filterExpressions.first() != expression);
        // The committed expression must point to the committed action's own list. A pointer into
        // the editor's list would dangle once the editor is gone.
        QCOMPARE(action->filterExpressions.first()->filterList, &action->filterExpressions);
    }

    // The skin can go away while the dialog is open. The editor must then act as if nothing could
    // be found, without touching the lost elements.
    void withoutTheSkinNothingIsFound()
    {
        ActionEditorScene scene;
        scene.showElement(scene.button);
        scene.open(0, [&](ActionEditor *editor) {
            actionEditorSelect(editor->cbAction, int(ActionCategorySetValue));
            // The table's hold on the element and the scene's own pointers are dropped one after
            // the other, with the editor still open.
            scene.table->setElement(nullptr);
            scene.model.reset();
            scene.button.reset();
            const int runs = scene.runner->runs;
            // Called by name through the meta object. The runner's count stays the same, so no
            // dialog was opened for a skin that no longer exists.
            QMetaObject::invokeMethod(editor, "openValue1Editor");
            QCOMPARE(scene.runner->runs, runs);
            editor->cbTarget->setEditText(QStringLiteral("button"));
            QCOMPARE(actionEditorWarning(editor), QStringLiteral("missing"));
            // One entry is left, the same number as for a target that names no element.
            QCOMPARE(editor->cbParameter->count(), 1);
        });
    }

    // With a project behind the skin, the view states are offered as a list of their titles
    // instead of a number box. The test writes a small project with two states, names them and
    // edits an action of an element inside a cloner.
    void viewStatesComeFromTheProject()
    {
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("object.tscr"));
        {
            // The block ends the file's life and so flushes and closes it before the project is
            // loaded from it.
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write("<?xml version='1.0' encoding='utf-8'?>\n<turnscopeconfig rev=\"20869\" version=\"4.0.1a\">"
                      "<object><input><images/><columns>1</columns><rows>1</rows><states>2</states>"
                      "<animations>1</animations></input></object></turnscopeconfig>\n");
        }
        auto project = std::make_shared<BcObjectProject>();
        project->load(file, BcProgressSPtr(), QString());
        // Loading reports nothing that is looked at here, so this check stops the test before the
        // settings are used if the configuration did not arrive.
        QVERIFY(project->configuration() && project->configuration()->projectsettings);
        project->configuration()->projectsettings->setStatesTitles({"Front", "Back"});
        ActionEditorScene scene;
        // Replaces the scene's skin by one that belongs to the project. The scene's button stays
        // with the old skin, so the test adds its own elements.
        scene.model = std::make_shared<SkinModel2>(project);
        scene.model->initEmpty(scene.model);
        scene.table = std::make_unique<ActionEditorTableProbe>(scene.model, &scene.host);
        // The first table took its connections with it, so the new one is connected here. Only
        // committed is filled this time, not kinds.
        QObject::connect(scene.table.get(), &ActionsTable::signalCreateAction, scene.table.get(),
                         [&](const SkinElementSPtr &, const SkinElementActionSPtr &a) { scene.committed << a; });
        QObject::connect(scene.table.get(), &ActionsTable::signalModifyAction, scene.table.get(),
                         [&](const SkinElementSPtr &, const SkinElementActionSPtr &a, int) { scene.committed << a; });
        auto cloner = skinEditorTestElement<SkinElementCloner>(scene.model, QStringLiteral("states"));
        cloner->clonerSource = 5;
        auto cell = skinEditorTestElement<SkinElementImage>(scene.model, QStringLiteral("cell"), cloner);
        scene.model->setCurrentElement(cell);
        scene.addAction(cell, 3, 59, QStringLiteral("$(ctag)"), QStringLiteral("2"));
        scene.showElement(cell);
        // Row 0 holds the stored action, so row 1 makes a new one.
        scene.open(1, [&](ActionEditor *editor) {
            actionEditorSelect(editor->cbSource, 3);
            actionEditorSelect(editor->cbAction, int(ActionCategorySetViewState));
            QVERIFY(editor->cbValue1->isVisibleTo(editor));
            QVERIFY(!editor->sbValue1->isVisibleTo(editor));
            // For an element in this cloner the list begins with the placeholder for the clone's
            // tag, ahead of the states.
            QCOMPARE(editor->cbValue1->itemData(0).toString(), QStringLiteral("$(ctag)"));
            QCOMPARE(editor->cbValue1->itemText(3), QStringLiteral("Back"));
            // Entry 3 is "Back", the second title, and it is stored as state number 1, counted
            // from 0.
            editor->cbValue1->setCurrentIndex(3);
            editor->dsbValue2->setValue(0.5);
            ActionEditorScene::ok(editor);
        });
        // The stored "2" is equal to what the box holds, so the editor does not go into expert
        // mode, although OK writes the number back with four decimals as "2.0000".
        scene.open(0, [&](ActionEditor *editor) {
            QVERIFY(!editor->expertMode);
            QCOMPARE(editor->cbValue1->currentData().toString(), QStringLiteral("$(ctag)"));
            QCOMPARE(editor->dsbValue2->value(), 2.0);
            ActionEditorScene::ok(editor);
        });
        QCOMPARE(scene.committed.size(), 2);
        QCOMPARE(scene.committed.at(0)->actionValue, QStringLiteral("1"));
        QCOMPARE(scene.committed.at(0)->actionValue2, QStringLiteral("0.5000"));
        QCOMPARE(scene.committed.at(1)->actionValue, QStringLiteral("$(ctag)"));
        QCOMPARE(scene.committed.at(1)->actionValue2, QStringLiteral("2.0000"));
    }

    // The entry "_all" is offered for type 56 but not for the volume type the category starts
    // with, so the target list has to be filled again when the type changes.
    void muteTargetsAllSounds()
    {
        ActionEditorScene scene;
        for (const char *id : {"a", "b", "c", "d"}) {
            auto sound = std::make_shared<SkinSound>(scene.model);
            sound->id = QString::fromLatin1(id);
            scene.model->sounds.append(sound);
        }
        scene.showElement(scene.button);
        scene.open(0, [&](ActionEditor *editor) {
            actionEditorSelect(editor->cbSource, 3);
            actionEditorSelect(editor->cbAction, int(ActionCategoryVolume));
            QCOMPARE(editor->cbTarget->findText(QStringLiteral("_all")), -1);
            // The box shows percent and the action stores a fraction: 80 becomes "0.8000".
            editor->dsbValue1->setValue(80);
            editor->cbTarget->setCurrentIndex(editor->cbTarget->findText(QStringLiteral("b")));
            ActionEditorScene::ok(editor);
        });
        QCOMPARE(scene.committed.size(), 1);
        QCOMPARE(scene.committed.value(0)->actionValue, QStringLiteral("0.8000"));
        QCOMPARE(scene.committed.value(0)->actionTarget, QStringLiteral("b"));
        scene.open(1, [&](ActionEditor *editor) {
            actionEditorSelect(editor->cbSource, 3);
            actionEditorSelect(editor->cbAction, int(ActionCategoryVolume));
            actionEditorSelect(editor->cbType, 56);
            // The entry is expected at this exact place, not just somewhere in the list.
            QCOMPARE(editor->cbTarget->itemText(3), QStringLiteral("_all"));
            // This type has no value, so the value box and the expert check box are both gone and
            // the stored value is empty, even though the volume type chosen before it had one.
            QVERIFY(!editor->dsbValue1->isVisibleTo(editor));
            QVERIFY(!editor->chbExpertMode->isVisibleTo(editor));
            editor->cbTarget->setCurrentIndex(3);
            ActionEditorScene::ok(editor);
        });
        QCOMPARE(scene.committed.size(), 2);
        QCOMPARE(scene.committed.value(1)->actionValue, QString());
        QCOMPARE(scene.committed.value(1)->actionTarget, QStringLiteral("_all"));
    }

    // Opens an action of type 52 and presses OK. The three transition numbers all differ from the
    // defaults of -1, 3 and 0, so a transition row that was not read or not written would show as
    // a change.
    void mediaVisibilityKeepsItsFade()
    {
        ActionEditorScene scene;
        const SkinElementActionSPtr stored = scene.addAction(scene.button, 3, 52, QStringLiteral("0"), {}, QStringLiteral("clip"));
        stored->actionTransitionTime = 500;
        stored->actionTransitionTimingFunction = 1;
        stored->actionTransitionDelay = 250;
        scene.showElement(scene.button);
        scene.open(0, [&](ActionEditor *editor) {
            QVERIFY(!editor->expertMode);
            QCOMPARE(editor->cbValue1->currentData().toString(), QStringLiteral("0"));
            QVERIFY(editor->dsbDelay->isVisibleTo(editor));
            QCOMPARE(editor->cbTarget->currentText(), QStringLiteral("clip"));
            ActionEditorScene::ok(editor);
        });
        QCOMPARE(scene.committed.size(), 1);
        const SkinElementActionSPtr action = scene.committed.first();
        QCOMPARE(action->actionValue, QStringLiteral("0"));
        QCOMPARE(action->actionTarget, QStringLiteral("clip"));
        QCOMPARE(action->actionTransitionTime, 500);
        QCOMPARE(action->actionTransitionTimingFunction, 1);
        QCOMPARE(action->actionTransitionDelay, 250);
    }

    // Every declared type, chosen for a new action and opened again once stored, shows
    // the rows recorded for it (data/actioneditor/layouts.txt: the stored number, what a
    // new action shows, what the stored one shows; " || " leads to the expert lines). A
    // type that shows otherwise writes its line to actioneditor-layouts.txt.actual in the
    // temporary folder.
    void everyActionTypeShowsItsRows_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("reopened");
        // The expected texts are data, one line for each type, so a changed layout is accepted by
        // replacing its line and not by editing this test.
        QFile file(TestSupport::dataPath(QStringLiteral("actioneditor/layouts.txt")));
        QVERIFY2(file.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(file.fileName()));
        QMap<int, QStringList> recorded;
        for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            const QStringList parts = line.split(QLatin1Char('\t'));
            // Three fields are needed even if the last is empty, as it is for type 0, which is
            // never stored and so never opened again. split() keeps empty fields, so the closing
            // tab is enough.
            QVERIFY2(parts.size() == 3, qPrintable(line));
            // If a type occurs twice in the file, the later line replaces the earlier one.
            recorded.insert(parts.at(0).toInt(), parts.mid(1));
        }
        // Goes by the declared types and not by the file, so a new type is tested even before it
        // has a line.
        for (const SkinActionTypeRow &row : skinActionTypes()) {
            const int type = skinActionNumber(row.type);
            // The question marks stand for a type without a line. They let the test run, write the
            // line it would need and then fail with a clear message.
            const QStringList expected = recorded.value(type, {QStringLiteral("?"), QStringLiteral("?")});
            QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(type).arg(QLatin1String(row.key))))
                << type << expected.at(0) << expected.at(1);
        }
    }

    void everyActionTypeShowsItsRows()
    {
        QFETCH(int, type);
        QFETCH(QString, shown);
        QFETCH(QString, reopened);
        ActionEditorScene scene;
        // Gives the types that work on sounds something to list; the recorded texts depend on
        // these two ids.
        for (const char *id : {"a", "b"}) {
            auto sound = std::make_shared<SkinSound>(scene.model);
            sound->id = QString::fromLatin1(id);
            scene.model->sounds.append(sound);
        }
        QString actualShown;
        QString actualReopened;
        // A type that can be chosen is built up as a user would do it, then stored and opened
        // again. A type no list offers is put into the element directly.
        if (isActionTypeOffered(type)) {
            scene.showElement(scene.button);
            scene.open(0, [&](ActionEditor *editor) {
                actionEditorSelect(editor->cbSource, 3);
                const int category = actionCategoryOfType(type);
                actionEditorSelect(editor->cbAction, category);
                // A category has the number of one of its types and starts with that type, so the
                // type list is needed only for the others.
                if (category != type)
                    actionEditorSelect(editor->cbType, type);
                QCOMPARE(editor->currentType(), type);
                actualShown = actionEditorShownWithExpert(editor);
                ActionEditorScene::ok(editor);
            });
            // The table stores no action of no type.
            QCOMPARE(scene.committed.size(), type == 0 ? 0 : 1);
            if (type != 0) {
                // The scene does not store what the table commits, so the test appends the action
                // itself and opens row 0 as an existing one.
                scene.button->actions.append(scene.committed.first());
                scene.showElement(scene.button);
                // Ends without ok(): the reopened editor is only read, and nothing more is
                // committed.
                scene.open(0, [&](ActionEditor *editor) { actualReopened = actionEditorShownWithExpert(editor); });
            }
        } else {
            // A type no list offers is only ever opened as stored.
            scene.addAction(scene.button, 3, type, QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("button"));
            scene.showElement(scene.button);
            scene.open(0, [&](ActionEditor *editor) { actualShown = actionEditorShownWithExpert(editor); });
            actualReopened = actualShown;
        }
        // The line is written before the checks, because the first one to fail leaves the
        // function.
        if (actualShown != shown || actualReopened != reopened) {
            // The rows shown now, as a line of the file, for a type added or changed on purpose.
            QFile actual(QDir::temp().filePath(QStringLiteral("actioneditor-layouts.txt.actual")));
            // Opened for appending, since each type is a data row of its own and adds its line.
            // Lines from earlier runs stay in the file until it is deleted.
            if (actual.open(QIODevice::Append | QIODevice::Text))
                actual.write(QStringLiteral("%1\t%2\t%3\n").arg(type).arg(actualShown, actualReopened).toUtf8());
        }
        // Comes first so that a type without a line is reported as such and not as a difference
        // from "?".
        QVERIFY2(shown != QLatin1String("?"), "no rows recorded for the type");
        QCOMPARE(actualShown, shown);
        QCOMPARE(actualReopened, reopened);
    }

    // A type chosen after another starts from its own values, whatever range the other
    // type's boxes had: pan and column after a zoom of at least 1 start at 0.
    void chosenViewTypeStartsFromItsValues_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("first");
        QTest::addColumn<double>("third");
        // The third box starts at 100 for this type and at 1 for the other, so a value left over
        // from either would be noticed.
        QTest::newRow("set view") << int(ActionTypeSetView) << 0.0 << 100.0;
        QTest::newRow("move to column and row") << int(ActionTypeMoveToColumnRow) << 0.0 << 1.0;
    }

    void chosenViewTypeStartsFromItsValues()
    {
        QFETCH(int, type);
        QFETCH(double, first);
        QFETCH(double, third);
        ActionEditorScene scene;
        scene.showElement(scene.button);
        scene.open(0, [&](ActionEditor *editor) {
            actionEditorSelect(editor->cbAction, int(ActionCategoryView));
            // The zoom is chosen first because its box does not go below 1. If the next type set
            // its 0 before its own range, the box would limit it and stay at 1.
            actionEditorSelect(editor->cbType, int(ActionTypeSetZoom));
            QCOMPARE(editor->dsbValue1->value(), 1.0);
            actionEditorSelect(editor->cbType, type);
            QCOMPARE(editor->dsbValue1->value(), first);
            QCOMPARE(editor->dsbValue2->value(), 0.0);
            QCOMPARE(editor->dsbValue3->value(), third);
        });
    }

    // The boxes of the value rows take the dialog's width alike: the second row's is as
    // wide as the first's and the third's.
    void valueRowsAreAlike()
    {
        ActionEditorScene scene;
        scene.showElement(scene.button);
        scene.open(0, [&](ActionEditor *editor) {
            actionEditorSelect(editor->cbAction, int(ActionCategoryView));
            actionEditorSelect(editor->cbType, int(ActionTypeSetView));
            // The widths are real only after the layout has run, so the dialog has to be shown and
            // the boxes visible before they are compared.
            editor->show();
            QVERIFY(QTest::qWaitForWindowExposed(editor));
            QTRY_VERIFY(editor->dsbValue2->isVisible() && editor->dsbValue3->isVisible());
            QCOMPARE(editor->dsbValue2->width(), editor->dsbValue1->width());
            QCOMPARE(editor->dsbValue3->width(), editor->dsbValue1->width());
            // The dialog was shown by the test and not by the runner, so the test hides it again
            // before the answer is returned.
            editor->hide();
        });
    }

    // Draws the dialog into an image and looks for signs of real content instead of comparing it
    // with a stored picture, which would depend on style and fonts.
    void dialogIsDrawn()
    {
        ActionEditorScene scene;
        scene.addAction(scene.button, 3, 17, QStringLiteral("10/-5"), {}, QStringLiteral("button"));
        scene.showElement(scene.button);
        scene.open(0, [&](ActionEditor *editor) {
            editor->show();
            QVERIFY(QTest::qWaitForWindowExposed(editor));
            QVERIFY(editor->sbValue1->isVisible());
            const QImage image = editor->grab().toImage();
            QVERIFY(image.width() > 200 && image.height() > 150);
            QSet<QRgb> colours;
            // Looks at one pixel in nine. An area left blank would give one colour, while text,
            // frames and boxes with their smoothed edges give many more than ten.
            for (int y = 0; y < image.height(); y += 3)
                for (int x = 0; x < image.width(); x += 3)
                    colours.insert(image.pixel(x, y));
            QVERIFY(colours.size() > 10);
            editor->hide();
        });
    }
};

TURNSCOPE_TEST(TstLogicActionEditor);
#include "tst_logicactioneditor.moc"
