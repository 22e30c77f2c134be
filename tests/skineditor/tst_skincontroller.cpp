// The skin editor controller's frame: undo macros, the commands' weak hold on the model,
// their trace lines, the modify slot's undo texts and targets, the skin-wide settings,
// and what the controller knows of its window.
#include "testsupport/testsupport.h"

#include "skineditortestscene.h"

#include "skin/skinelementcontainer.h"
#include "skin/skinelementrectangle.h"
#include "skineditor/bcdesktopskineditorwindow.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/model/modifyskinsettingscommand.h"
#include "skineditor/model/skinmodel2.h"
#include "skineditor/skinproperties.h"

#include <QLoggingCategory>
#include <QSignalSpy>
#include <QUndoStack>
#include <QtTest>

namespace skincontrollertest {

// An opacity edit as the properties panel sends it.
SkinElementSPtr controllerTestAlphaCopy(const SkinModel2SPtr &model, float alpha)
{
    // The copy only carries the new value and is not added to the model here. The property id
    // passed beside it to a slot says which of its fields is meant.
    auto copy = std::make_shared<SkinElementRectangle>(model);
    copy->alpha = alpha;
    return copy;
}

// The trace lines written while it lives.
class ControllerTraceRecorder
{
public:
    // The filter rule comes first, as debug lines of a category that is switched off never reach a
    // handler. Only what is logged after construction is recorded, so the place where a test makes
    // its recorder decides which commands it counts.
    ControllerTraceRecorder()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("turnscope.skineditor.debug=true"));
        s_lines.clear();
        m_previous = qInstallMessageHandler(&ControllerTraceRecorder::record);
    }
    // Puts the earlier message handler back and clears the filter rules, so that a test that ends
    // early on a failed check leaves no recorder behind for the next one.
    ~ControllerTraceRecorder()
    {
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules(QString());
    }
    QStringList lines() const { return s_lines; }

private:
    // Static because Qt takes a plain function pointer as its handler. Messages without the prefix
    // are dropped, not passed on to the earlier handler, so other log output stays silent while a
    // recorder lives. A kept line still has its prefix, which is why the tests search with
    // contains().
    static void record(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        if (message.startsWith(QLatin1String("SkinUndoLog: ")))
            s_lines << message;
    }
    // Shared by all recorders, since the static handler has no object to write to. A second
    // recorder made while one lives would empty the first one's lines.
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};

// A QObject so that it can be handed to the controller as parent, and an editor window so that the
// controller can find it there. Its answers are fixed, apart from the last path.
class FakeSkinEditorWindow : public QObject, public BcDesktopSkinEditorWindow
{
public:
    int canvasStateView() const override { return 2; }
    int canvasTool() const override { return 0; }
    QString lastPath() const override { return m_lastPath; }
    void setLastPath(const QString &path) override { m_lastPath = path; }
    QList<SkinElementActionSPtr> selectedActions() const override { return {}; }
    QList<SkinElementModifierSPtr> selectedModifiers() const override { return {}; }
    QList<SkinVariableSPtr> selectedVariables() const override { return {}; }
    // Shift rather than no modifier, so that the answer can be told from an empty default and
    // shows that the call arrived here.
    Qt::KeyboardModifiers keyboardModifiers() const override { return Qt::ShiftModifier; }

private:
    QString m_lastPath;
};

} // namespace skincontrollertest

using namespace skincontrollertest;

class TstSkinController : public QObject
{
    Q_OBJECT

private slots:
    void macroUndoesAsOneStep();
    void commandsOfAGoneModelDoNothing();
    void commandsTraceConstructorRedoAndUndo();
    void modifySelectedElements_data();
    void modifySelectedElements();
    void emptySelectionOnlyNotifiesAndTraces();
    void skinSettings_data();
    void skinSettings();
    void skinSettingsAndElementEditsDoNotMerge();
    void windowIsTheParentThatImplementsIt();
};

// Two edits between begin and end make one stack entry, so the count is 1 and the text is the
// macro's. The elements get different values, 0.5 and 0.25, so a redo that mixed them up would
// show.
void TstSkinController::macroUndoesAsOneStep()
{
    const SkinModel2SPtr model = skinEditorTestModel();
    const auto a = skinEditorTestElement<SkinElementRectangle>(model, QStringLiteral("a"));
    const auto b = skinEditorTestElement<SkinElementRectangle>(model, QStringLiteral("b"));
    BcSkinController controller(model);
    controller.slotBeginUndoMacro(QStringLiteral("X"));
    controller.slotModifyElement(a, controllerTestAlphaCopy(model, 0.5f), SkinProperties::PropAlpha);
    controller.slotModifyElement(b, controllerTestAlphaCopy(model, 0.25f), SkinProperties::PropAlpha);
    controller.slotEndUndoMacro();

    QUndoStack *stack = controller.undoStack();
    QCOMPARE(stack->count(), 1);
    QCOMPARE(stack->undoText(), QStringLiteral("X"));
    stack->undo();
    QCOMPARE(a->alpha, 1.0f);
    QCOMPARE(b->alpha, 1.0f);
    stack->redo();
    QCOMPARE(a->alpha, 0.5f);
    QCOMPARE(b->alpha, 0.25f);
}

void TstSkinController::commandsOfAGoneModelDoNothing()
{
    // Not const, unlike in the other tests, because the test lets go of the model halfway.
    SkinModel2SPtr model = skinEditorTestModel();
    const auto a = skinEditorTestElement<SkinElementRectangle>(model, QStringLiteral("a"));
    BcSkinController controller(model);
    controller.slotModifyElement(a, controllerTestAlphaCopy(model, 0.5f), SkinProperties::PropAlpha);
    controller.slotModifySkinSettings(900, SkinProperties::CanvasWidth);
    controller.slotModifySkinSettings(QStringLiteral("de"), SkinProperties::CanvasLanguage);
    QCOMPARE(controller.undoStack()->count(), 3);

    // This must drop the last strong reference. If the controller, one of the three commands or
    // the element kept another, controller.model() would still be set and the next check would
    // fail. The element itself lives on through its own pointer.
    model.reset();
    QVERIFY(!controller.model());
    // Made after the edits, so that their constructor and redo lines are not counted and the list
    // must stay empty.
    ControllerTraceRecorder trace;
    // Three undos walk the whole stack back, one for each command pushed above. The opacity stays
    // at 0.5 because the commands no longer reach a model to change.
    controller.undoStack()->undo();
    controller.undoStack()->undo();
    controller.undoStack()->undo();
    QCOMPARE(a->alpha, 0.5f);
    controller.undoStack()->redo();
    QCOMPARE(a->alpha, 0.5f);
    QCOMPARE(trace.lines(), QStringList());
    // Slots without a model push nothing.
    controller.slotModifyElement(a, controllerTestAlphaCopy(nullptr, 0.1f), SkinProperties::PropAlpha);
    QCOMPARE(a->alpha, 0.5f);
    QCOMPARE(trace.lines(), QStringList());
}

// Pushing a command on a QUndoStack runs its redo at once, so an edit writes two lines:
// constructor, then redo. The edit gives 2, its undo 1 and the settings change 2, which makes 5.
void TstSkinController::commandsTraceConstructorRedoAndUndo()
{
    const SkinModel2SPtr model = skinEditorTestModel();
    const auto a = skinEditorTestElement<SkinElementRectangle>(model, QStringLiteral("a"));
    BcSkinController controller(model);
    ControllerTraceRecorder trace;
    controller.slotModifyElement(a, controllerTestAlphaCopy(model, 0.5f), SkinProperties::PropAlpha);
    controller.undoStack()->undo();
    controller.slotModifySkinSettings(QString(), SkinProperties::CanvasSkinNotes);

    const QStringList lines = trace.lines();
    QCOMPARE(lines.size(), 5);
    QVERIFY2(lines.at(0).contains(QLatin1String("ModifyElementsUndoCommand::ModifyElementsUndoCommand(")), qPrintable(lines.at(0)));
    QVERIFY2(lines.at(1).contains(QLatin1String("ModifyElementsUndoCommand::redo")), qPrintable(lines.at(1)));
    QVERIFY2(lines.at(2).contains(QLatin1String("ModifyElementsUndoCommand::undo")), qPrintable(lines.at(2)));
    // The three lines of the element edit must name the same property: PropAlpha is expected to
    // print as 24. Renumbering the properties changes this text, and likewise the 8 of the
    // settings line below.
    for (int i = 0; i < 3; ++i)
        QVERIFY2(lines.at(i).contains(QLatin1String(" | Modified Property:  24")), qPrintable(lines.at(i)));
    QVERIFY2(lines.at(3).contains(QLatin1String("ModifySkinSettingsCommand::ModifySkinSettingsCommand(")),
             qPrintable(lines.at(3)));
    QVERIFY2(lines.at(4).contains(QLatin1String(" | Property:  8")), qPrintable(lines.at(4)));
}

// The ids in "changed" must be in sorted order, as the test sorts what it finds: selecting b, then
// a, still expects a, b.
void TstSkinController::modifySelectedElements_data()
{
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<bool>("enterContainer");
    QTest::addColumn<QString>("undoText");
    QTest::addColumn<QStringList>("changed");

    QTest::newRow("one selected element is named") << QStringList{"a"} << false << "Modify Element \"a\"" << QStringList{"a"};
    QTest::newRow("two selected elements") << QStringList{"b", "a"} << false << "Modify Elements" << QStringList{"a", "b"};
    QTest::newRow("the selection wins over the entered container")
        << QStringList{"a"} << true << "Modify Element \"a\"" << QStringList{"a"};
    // The text is the plural one although a single container changes; only the rows with one
    // selected element expect a name.
    QTest::newRow("nothing selected edits the entered container")
        << QStringList() << true << "Modify Elements" << QStringList{"box"};
}

void TstSkinController::modifySelectedElements()
{
    QFETCH(QStringList, selected);
    QFETCH(bool, enterContainer);
    QFETCH(QString, undoText);
    QFETCH(QStringList, changed);

    const SkinModel2SPtr model = skinEditorTestModel();
    const auto box = skinEditorTestElement<SkinElementContainer>(model, QStringLiteral("box"));
    const QList<SkinElementSPtr> all{box, skinEditorTestElement<SkinElementRectangle>(model, QStringLiteral("a"), box),
                                     skinEditorTestElement<SkinElementRectangle>(model, QStringLiteral("b"), box)};
    // The outer loop runs over the row's ids, so the elements are selected in the row's order and
    // not in that of the model.
    for (const QString &id : selected) {
        for (const SkinElementSPtr &element : all) {
            if (element->id() == id)
                model->addToSelection(element);
        }
    }
    if (enterContainer)
        model->setEnteredContainer(box);
    BcSkinController controller(model);
    controller.slotModifySelectedElements(controllerTestAlphaCopy(model, 0.5f), SkinProperties::PropAlpha);

    QCOMPARE(controller.undoStack()->undoText(), undoText);
    QStringList actual;
    for (const SkinElementSPtr &element : all) {
        // An exact comparison works here: 0.5 has an exact float value and is assigned, not
        // computed, while untouched elements stay at 1.0.
        if (element->alpha == 0.5f)
            actual << element->id();
    }
    std::sort(actual.begin(), actual.end());
    QCOMPARE(actual, changed);
    controller.undoStack()->undo();
    for (const SkinElementSPtr &element : all)
        QCOMPARE(element->alpha, 1.0f);
}

// With nothing selected and no container entered, a command is still pushed. It traces
// constructor, redo and undo, 3 lines, and redo and undo each emit changed, 2 signals, yet the XML
// stays as it was.
void TstSkinController::emptySelectionOnlyNotifiesAndTraces()
{
    const SkinModel2SPtr model = skinEditorTestModel();
    const auto a = skinEditorTestElement<SkinElementRectangle>(model, QStringLiteral("a"));
    const QByteArray before = model->toXml(nullptr);
    BcSkinController controller(model);
    QSignalSpy changes(model.get(), &SkinModel2::changed);
    ControllerTraceRecorder trace;
    controller.slotModifySelectedElements(controllerTestAlphaCopy(model, 0.5f), SkinProperties::PropAlpha);
    controller.undoStack()->undo();

    QCOMPARE(changes.count(), 2);
    QCOMPARE(trace.lines().size(), 3);
    QCOMPARE(model->toXml(nullptr), before);
}

// "steps" counts undo entries and "editorUpdates" the signals of the first pass. Merging joins
// entries but not signals: widths 801 to 810 leave 1 step and 10 updates. The text settings expect
// no update.
void TstSkinController::skinSettings_data()
{
    QTest::addColumn<int>("setting");
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<int>("steps");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("editorUpdates");

    QVariantList widths;
    for (int width = 801; width <= 810; ++width)
        widths << width;
    QTest::newRow("ten width steps are one undo step") << int(SkinProperties::CanvasWidth) << widths << 1 << QVariant(810) << 10;
    QTest::newRow("margins merge") << int(SkinProperties::CanvasMarginLeft) << QVariantList{4, 8} << 1 << QVariant(8) << 2;
    QTest::newRow("two notes edits are two steps")
        << int(SkinProperties::CanvasSkinNotes) << QVariantList{"n", "no"} << 2 << QVariant("no") << 0;
    // The empty text sent in is expected back as a single space, both after the edit and after
    // undo and redo.
    QTest::newRow("an emptied style sheet is one space")
        << int(SkinProperties::CanvasEmbeddedStylesheet) << QVariantList{""} << 1 << QVariant(" ") << 0;
    QTest::newRow("language") << int(SkinProperties::CanvasLanguage) << QVariantList{"fr"} << 1 << QVariant("fr") << 0;
}

void TstSkinController::skinSettings()
{
    QFETCH(int, setting);
    QFETCH(QVariantList, values);
    QFETCH(int, steps);
    QFETCH(QVariant, stored);
    QFETCH(int, editorUpdates);

    const SkinModel2SPtr model = skinEditorTestModel();
    // The starting values differ from those in the rows, so each edit is a real change. They are
    // set before the XML is taken, which makes that XML the state a full undo must return to.
    model->width = 800;
    model->marginLeft = 2;
    model->skinNotes = QStringLiteral("old notes");
    model->embeddedStylesheet = QStringLiteral(".a {}");
    model->language = QStringLiteral("en");
    const QByteArray before = model->toXml(nullptr);
    const auto prop = SkinProperties::CanvasProperties(setting);
    // Reads the model anew at each call, through the text or the number accessor, so one check
    // serves all rows after the edits and after the redo.
    const auto read = [&model, prop]() {
        return ModifySkinSettingsCommand::isTextSetting(prop) ? QVariant(ModifySkinSettingsCommand::textSetting(*model, prop))
                                                             : QVariant(ModifySkinSettingsCommand::intSetting(*model, prop));
    };

    BcSkinController controller(model);
    QSignalSpy updates(&controller, &BcSkinController::signalUpdateEditor);
    for (const QVariant &value : std::as_const(values)) {
        // The type held in the variant picks the overload: numbers go in as int, the rest as
        // QString.
        if (value.typeId() == QMetaType::Int)
            controller.slotModifySkinSettings(value.toInt(), prop);
        else
            controller.slotModifySkinSettings(value.toString(), prop);
    }
    QCOMPARE(controller.undoStack()->count(), steps);
    QCOMPARE(controller.undoStack()->undoText(), QStringLiteral("Modify Skin Settings"));
    QCOMPARE(read(), stored);
    QCOMPARE(updates.count(), editorUpdates);

    // Undoes everything, however many entries the row left, so a merged entry must lead back to
    // the value before its first edit: margins 2, 4, 8 return to 2, not 4.
    while (controller.undoStack()->canUndo())
        controller.undoStack()->undo();
    QCOMPARE(model->toXml(nullptr), before);
    while (controller.undoStack()->canRedo())
        controller.undoStack()->redo();
    QCOMPARE(read(), stored);
}

void TstSkinController::skinSettingsAndElementEditsDoNotMerge()
{
    // A position edit and a grid edit share their identifier, 2, and stay apart.
    const SkinModel2SPtr model = skinEditorTestModel();
    const auto a = skinEditorTestElement<SkinElementRectangle>(model, QStringLiteral("a"));
    auto copy = std::make_shared<SkinElementRectangle>(model);
    copy->setXValue(30);
    BcSkinController controller(model);
    controller.slotModifyElement(a, copy, SkinProperties::PropX);
    // The two grid edits merge with each other but not with the position edit before them, so
    // three calls leave 2 entries. One undo then takes the grid from 12 past 10 back to 1 and
    // leaves x at 30.
    controller.slotModifySkinSettings(10, SkinProperties::CanvasGrid);
    controller.slotModifySkinSettings(12, SkinProperties::CanvasGrid);
    QCOMPARE(controller.undoStack()->count(), 2);
    controller.undoStack()->undo();
    QCOMPARE(model->grid, 1);
    QCOMPARE(a->xValue(), 30.0);
}

void TstSkinController::windowIsTheParentThatImplementsIt()
{
    const SkinModel2SPtr model = skinEditorTestModel();
    FakeSkinEditorWindow window;
    auto *withWindow = new BcSkinController(model, &window);
    // The cast moves the pointer to the interface part of the object, which need not share the
    // address of its QObject part.
    QCOMPARE(withWindow->window(), static_cast<BcSkinEditorWindow *>(&window));
    QCOMPARE(withWindow->window()->keyboardModifiers(), Qt::ShiftModifier);
    // Deleted by hand while its parent still lives; a QObject leaves its parent's list when
    // destroyed, so the window does not delete it again.
    delete withWindow;

    // Declared before the controller so that it is destroyed after it. The other way round, the
    // parent would delete a child that lives on the stack.
    QObject plainParent;
    BcSkinController withoutWindow(model, &plainParent);
    QVERIFY(!withoutWindow.window());
    QVERIFY(!BcSkinController(model).window());
}

TURNSCOPE_TEST(TstSkinController);
#include "tst_skincontroller.moc"
