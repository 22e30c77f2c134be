// Cut, copy and paste through the system clipboard: what is copied pastes back the same
// (ids made unique), each paste is one undo step, and text that is no skin XML becomes a
// text element while other XML pastes nothing.
#include "testsupport/clipboardpaste.h"
#include "testsupport/testsupport.h"

#include "skineditortestscene.h"
#include "skineditortestwindow.h"

#include "skin/skinelementaction.h"
#include "skin/skinelementbutton.h"
#include "skin/skinelementcloner.h"
#include "skin/skinelementhotspot.h"
#include "skin/skinelementmarker.h"
#include "skin/skinelementmodifier.h"
#include "skin/skinelementscrollarea.h"
#include "skin/skinelementsvg.h"
#include "skin/skinelementtimer.h"
#include "skin/skinelementvideo.h"
#include "skin/skinxmlio.h"
#include "skin/vlmconfigskin.h"
#include "skin/vlmconfigskinelement.h"
#include "skin/skinelementcode.h"
#include "skin/skinelementcontainer.h"
#include "skin/skinelementimage.h"
#include "skin/skinelementlogicblock.h"
#include "skin/skinelementrectangle.h"
#include "skin/skinelementtext.h"
#include "skin/skinvariable.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/skintree.h"
#include "config/bcxmlreader.h"

#include <QClipboard>
#include <QDomDocument>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QUndoStack>
#include <QtTest>

namespace clipboardcommandstest {

// Stands in for the editor window when the controller asks which actions and variables are
// selected. The answers come from two lists the test fills beforehand; an empty list means that
// nothing of that kind is selected.
class ClipboardWindow : public SkinEditorTestWindow
{
public:
    QList<SkinElementActionSPtr> selectedActions() const override { return actions; }
    QList<SkinVariableSPtr> selectedVariables() const override { return variables; }

    // The lists hold shared pointers, so the controller gets the same objects the test holds, and
    // a test can tell by pointer whether an action was moved, put back or replaced by a new one.
    QList<SkinElementActionSPtr> actions;
    QList<SkinVariableSPtr> variables;
};

// Appends straight to the model's list and not through an undo command, so the variable is part of
// the starting state and never counts as a step. The name is taken as given, without a check
// whether the model already has it.
SkinVariableSPtr clipboardVariable(const SkinModel2SPtr &model, const QString &name)
{
    auto variable = std::make_shared<SkinVariable>();
    variable->name = name;
    model->variables.append(variable);
    return variable;
}

// A container with a child, two actions (one sets a variable) and a code element that
// declares a second variable in its header.
SkinElementSPtr clipboardScene(const SkinModel2SPtr &model)
{
    // The variables are added in the order in which copiedElementsPasteBackTheSame expects
    // collectUsedVariables to report them: speed, then declared.
    clipboardVariable(model, QStringLiteral("speed"));
    clipboardVariable(model, QStringLiteral("declared"));
    const auto box = skinEditorTestElement<SkinElementContainer>(model, QStringLiteral("box"));
    // The box stands away from the canvas origin and its child gets an offset of its own, so for a
    // copied child the place on the canvas and the place beside its parent are different numbers
    // that cannot be mixed up unnoticed.
    box->setAbsoluteX(100);
    box->setAbsoluteY(50);
    const auto child = skinEditorTestElement<SkinElementRectangle>(model, QStringLiteral("child"), box);
    child->setXValue(10);
    auto setter = std::make_shared<SkinElementAction>(child);
    setter->type = 62;
    setter->source = 3;
    // This target is the name of a variable. It makes speed one of the variables a copy has to
    // carry, and it must stay as it is when a paste renames element ids.
    setter->actionTarget = QStringLiteral("speed");
    child->actions.append(setter);
    auto show = std::make_shared<SkinElementAction>(child);
    show->type = 9;
    show->source = 3;
    // This target is the id of the element that owns the action, so a paste that renames child has
    // to rewrite it as well.
    show->actionTarget = QStringLiteral("child");
    child->actions.append(show);
    const auto code = skinEditorTestElement<SkinElementCode>(model, QStringLiteral("code"), box);
    // The header lists one name the model has and one it lacks. Only declared may turn up among
    // the used variables; nosuch has to be passed over.
    code->code = QStringLiteral("/*! \"bcvariables\": [\"declared\", \"nosuch\"] */ run();");
    return box;
}

// Gathers the ids from the root down. They stay in a list and not a set, so that a caller can
// compare its size with that of a set made from it and so find an id that occurs twice.
QStringList clipboardAllIds(const SkinModel2SPtr &model)
{
    QStringList ids;
    model->rootElement->collectIds(ids);
    return ids;
}

// The clipboard's text for the top elements as a document of their settings writes it:
// each with its place on the canvas and beside its parent, then the variables named.
QString clipboardDocumentText(const SkinModel2SPtr &model, const QList<SkinElementSPtr> &elements,
                              const QStringList &variables)
{
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("skin"));
    document.appendChild(root);
    // One counter runs through the save calls of all the elements; it does not start again with
    // each of them.
    int counter = 0;
    for (const SkinElementSPtr &element : elements) {
        QDomElement e = document.createElement(QStringLiteral("element"));
        root.appendChild(e);
        VlmConfigSkinElement node(e);
        element->save(&node, nullptr, &counter);
        // Written after save, so that the canvas coordinates have the last word over the position
        // that save stores for the element.
        SkinElement::XValue.write(node, double(element->absoluteX()));
        SkinElement::YValue.write(node, double(element->absoluteY()));
        // The position beside the parent is kept under keys of its own. The flag after it is true
        // only for an element inside a container: for box under the root it is false, for its
        // child it is true.
        node.setDouble("xrel", element->xValue());
        node.setDouble("yrel", element->yValue());
        node.setString("userelpos", element->parent() != model->rootElement ? QStringLiteral("true")
                                                                             : QStringLiteral("false"));
    }
    // The loop goes over the model's variables and not over the names asked for. The text
    // therefore lists them in the model's order, and a name the model does not hold adds nothing.
    for (const SkinVariableSPtr &variable : std::as_const(model->variables)) {
        if (variables.contains(variable->name)) {
            QDomElement e = document.createElement(QStringLiteral("variable"));
            root.appendChild(e);
            VlmConfigSkinVariable node(e);
            saveVariable(*variable, &node);
        }
    }
    // The indent of two is part of what is compared, since copiedTextIsTheDocumentsText matches
    // this string exactly.
    return document.toString(2);
}

// A skin of generated elements: kinds mixed, containers nested up to three deep, texts to
// escape, and ids drawn now and then from a small pool, so that a paste into the same skin
// renames some of them and references follow.
void clipboardGeneratedScene(const SkinModel2SPtr &model, quint32 seed, int count)
{
    // The same seed and count give the same skin, which the tests that paste into two skins rely
    // on. Each draw shifts the ones after it, so a draw added or moved anywhere in the loop
    // changes the generated skins.
    QRandomGenerator random(seed);
    // The root is in the list from the start, so there is a parent to pick before any container
    // exists.
    QList<SkinElementSPtr> parents{model->rootElement};
    const QStringList pool{QStringLiteral("a"), QStringLiteral("a_1"), QStringLiteral("box <&>"),
                           QStringLiteral("e1")};
    for (int i = 0; i < count; ++i) {
        // Half at the top, so that a copy of many takes more than one batch of the reader.
        const SkinElementSPtr parent = random.bounded(2) == 0
            ? model->rootElement
            : parents.at(int(random.bounded(qsizetype(parents.size()))));
        // One id in four comes from the pool and can repeat. The pool's a_1 is the name a renamed
        // a would be given, and its e1 is also what element number 1 gets by counting, so renaming
        // meets names that are already taken.
        const QString id = random.bounded(4) == 0 ? pool.at(int(random.bounded(qsizetype(pool.size()))))
                                                  : QStringLiteral("e%1").arg(i);
        SkinElementSPtr element;
        switch (random.bounded(5)) {
        case 0: {
            element = skinEditorTestElement<SkinElementContainer>(model, id, parent);
            // Counts the steps up to the root: an element right under the root has depth 1.
            // Containers at depth 1 and 2 may take children, while one at depth 3 stays empty, so
            // nothing lies deeper than 3.
            int depth = 0;
            for (SkinElementSPtr p = element; p != model->rootElement; p = p->parent())
                ++depth;
            if (depth < 3)
                parents.append(element);
            break;
        }
        case 1: {
            const auto text = skinEditorTestElement<SkinElementText>(model, id, parent);
            text->text = QStringLiteral("t%1 <b> & \"q\"\n\u00e9").arg(i);
            element = text;
            break;
        }
        case 2: element = skinEditorTestElement<SkinElementImage>(model, id, parent); break;
        case 3: {
            element = skinEditorTestElement<SkinElementButton>(model, id, parent);
            auto show = std::make_shared<SkinElementAction>(element);
            show->type = 9;
            show->source = 3;
            // Every button points at the id "a", whether or not an element of that id was drawn,
            // so a paste may meet references with one match, with several or with none.
            show->actionTarget = pool.first();
            element->actions.append(show);
            break;
        }
        // The draw gives 0 to 4, so this branch stands for 4 alone.
        default: element = skinEditorTestElement<SkinElementRectangle>(model, id, parent); break;
        }
        // The two draws are separate statements, which fixes their order; as arguments of one call
        // they could be evaluated either way round and the skin would no longer follow from the
        // seed.
        element->setXValue(float(random.bounded(600)));
        element->setYValue(float(random.bounded(400)));
    }
}

// Whether every element is held once by the parent it names, and names the one that holds it.
bool clipboardTreeHolds(const SkinElementSPtr &parent)
{
    // Goes down the tree depth first and stops at the first child that fails; an element without
    // children passes. Counting walks the whole list for each child, so the time grows with the
    // square of the number of siblings.
    for (const SkinElementSPtr &child : std::as_const(parent->children)) {
        if (child->parent() != parent || parent->children.count(child) != 1 || !clipboardTreeHolds(child))
            return false;
    }
    return true;
}

} // namespace clipboardcommandstest

using namespace clipboardcommandstest;

// The slots share the system clipboard, which keeps its content from one slot to the next. A slot
// that reads it must therefore fill it first, by a copy, setText or setImage. Models and
// controllers are made anew in each slot, so undo counts start at zero.
class TstClipboardCommands : public QObject
{
    Q_OBJECT

private slots:
    void copiedElementsPasteBackTheSame();
    void copiedTextIsTheDocumentsText();
    void clipboardCorpus_data();
    void clipboardCorpus();
    void repeatedPastesRenameTheWholeSubtree();
    void textAndPictures_data();
    void textAndPictures();
    void cutActionsOfTheEnteredContainer();
    void pastedVariablesTakeFreeNames();
    void actionFilterSkipsForeignActions();
    void copiedElementsPasteAsTheWholeTextReads_data();
    void copiedElementsPasteAsTheWholeTextReads();
    void copiesBeyondTheClipboardsLimitsPaste_data();
    void copiesBeyondTheClipboardsLimitsPaste();
    void aPasteRefusedForTheClipboardsLimitsSaysWhy_data();
    void aPasteRefusedForTheClipboardsLimitsSaysWhy();
};

// Copies from one skin and pastes into an empty one, then compares the two skins as whole XML. In
// an empty target no id is taken, so nothing is renamed and the comparison can be exact.
void TstClipboardCommands::copiedElementsPasteBackTheSame()
{
    const SkinModel2SPtr source = skinEditorTestModel();
    const SkinElementSPtr box = clipboardScene(source);
    // No element refers to this variable, so it must be missing both from the collected names and
    // from the copied text.
    clipboardVariable(source, QStringLiteral("unused"));
    source->addToSelection(box);
    BcSkinController copier(source);
    QCOMPARE(copier.collectUsedVariables(), (QStringList{QStringLiteral("speed"), QStringLiteral("declared")}));
    copier.slotCutCopy(false);
    // A copy without a cut changes nothing in the skin and so must leave no undo step.
    QCOMPARE(copier.undoStack()->count(), 0);
    const QString copied = QGuiApplication::clipboard()->text();
    QVERIFY(copied.startsWith(QLatin1String("<skin>")));
    QVERIFY(!copied.contains(QLatin1String("unused")));

    const SkinModel2SPtr target = skinEditorTestModel();
    BcSkinController paster(target);
    paster.slotPaste();
    QCOMPARE(paster.undoStack()->count(), 1);
    QCOMPARE(paster.undoStack()->undoText(), QStringLiteral("Paste Element \"box\""));
    // Takes away "unused", the variable added last, so that the source holds just what the copy
    // carried. This has to come after the copy, and it lets the comparison below cover the
    // variables as well as the elements.
    source->variables.removeLast();
    QCOMPARE(target->toXml(nullptr), source->toXml(nullptr));
    QCOMPARE(target->currentElement()->id(), QStringLiteral("box"));
    // The variables came in with the elements in one step, so a single undo has to remove both.
    paster.undoStack()->undo();
    QVERIFY(target->rootElement->children.isEmpty());
    QVERIFY(target->variables.isEmpty());
}

// Copy's text is byte for byte the document's text, for elements of every kind, nested or
// not, with actions, modifiers, logic and texts to escape, with and without the variables
// they use, and for a selection inside a container.
void TstClipboardCommands::copiedTextIsTheDocumentsText()
{
    const SkinModel2SPtr model = skinEditorTestModel();
    const SkinElementSPtr box = clipboardScene(model);
    const auto text = skinEditorTestElement<SkinElementText>(model, QStringLiteral("a <b> & \"c\""));
    // Markup characters, both kinds of quotes, a line break, a tab and letters beyond ASCII: the
    // two texts differ as soon as one of the writers escapes any of these in another way.
    text->text = QStringLiteral("line <one> & 'two'\n\tthree \u00e9\u4e2d");
    auto modifier = std::make_shared<SkinElementModifier>(text);
    modifier->type = 1;
    modifier->source = 2;
    modifier->factor = 0.25f;
    text->modifiers.append(modifier);
    text->logicBlocks.append(std::make_shared<SkinElementLogicBlock>(text, 0));
    const QList<SkinElementSPtr> kinds{
        skinEditorTestElement<SkinElementButton>(model, QStringLiteral("button")),
        skinEditorTestElement<SkinElementCloner>(model, QStringLiteral("cloner")),
        skinEditorTestElement<SkinElementHotspot>(model, QStringLiteral("hotspot")),
        skinEditorTestElement<SkinElementImage>(model, QStringLiteral("image")),
        skinEditorTestElement<SkinElementMarker>(model, QStringLiteral("marker")),
        skinEditorTestElement<SkinElementScrollarea>(model, QStringLiteral("scroll")),
        skinEditorTestElement<SkinElementSvg>(model, QStringLiteral("svg")),
        skinEditorTestElement<SkinElementTimer>(model, QStringLiteral("timer")),
        skinEditorTestElement<SkinElementVideo>(model, QStringLiteral("video")),
    };
    // The child inside box is the one selected element here whose parent is not the root, so it
    // covers the case in which userelpos is true.
    const SkinElementSPtr inner = box->children.first();
    // The third selection names text before box although box was created first, so the copy has to
    // keep the order of the selection. Its list type is spelled out because the + needs a list on
    // its left side.
    const QList<QList<SkinElementSPtr>> selections{
        {box},
        {text},
        QList<SkinElementSPtr>{text, box} + kinds,
        {inner},
    };
    BcSkinController copier(model);
    for (const QList<SkinElementSPtr> &selection : selections) {
        model->setSelection(selection, selection.first());
        // Collected anew for each selection, so the expected text holds variables just where the
        // selected elements use them.
        const QStringList used = copier.collectUsedVariables();
        copier.slotCutCopy(false);
        QCOMPARE(QGuiApplication::clipboard()->text(), clipboardDocumentText(model, selection, used));
    }
}

// Copies once and pastes twice into the same skin, so each paste finds every id of the copy taken
// already and the second also finds the names the first one gave out.
void TstClipboardCommands::repeatedPastesRenameTheWholeSubtree()
{
    const SkinModel2SPtr model = skinEditorTestModel();
    const SkinElementSPtr box = clipboardScene(model);
    model->addToSelection(box);
    BcSkinController controller(model);
    controller.slotCutCopy(false);
    controller.slotPaste();
    controller.slotPaste();
    // The root now holds the original, the first paste and the second, in this order.
    const QList<SkinElementSPtr> top = model->rootElement->children;
    QCOMPARE(top.size(), 3);
    QCOMPARE(top.at(1)->id(), QStringLiteral("box_1"));
    QCOMPARE(top.at(2)->id(), QStringLiteral("box_2"));
    // Children are renamed along with their container. At the second paste child and child_1 are
    // both in use, so the next free name is child_2.
    QCOMPARE(top.at(2)->children.first()->id(), QStringLiteral("child_2"));
    // References inside the pasted group follow its new ids; variables are not ids.
    const QList<SkinElementActionSPtr> actions = top.at(2)->children.first()->actions;
    QCOMPARE(actions.at(0)->actionTarget, QStringLiteral("speed"));
    QCOMPARE(actions.at(1)->actionTarget, QStringLiteral("child_2"));
    const QStringList ids = clipboardAllIds(model);
    // A set drops repeated ids, so equal sizes mean that no id occurs twice in the whole skin.
    QCOMPARE(QSet<QString>(ids.cbegin(), ids.cend()).size(), ids.size());
    // The model already has variables of both names, so the two pastes add none: the count stays
    // at 2 and does not grow to 6.
    QCOMPARE(model->variables.size(), 2);
}

// A row with steps 0 expects that nothing is made, and its type is not looked at. In the picture
// row the text is not used, since the clipboard gets an image instead.
void TstClipboardCommands::textAndPictures_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("picture");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("type");
    QTest::newRow("a sentence becomes a text element") << "Hello" << false << 1 << int(SkinTypeText);
    QTest::newRow("other XML pastes nothing") << "<b>x</b>" << false << 0 << 0;
    QTest::newRow("a picture becomes an image") << "" << true << 1 << int(SkinTypeImage);
}

void TstClipboardCommands::textAndPictures()
{
    QFETCH(QString, text);
    QFETCH(bool, picture);
    QFETCH(int, steps);
    QFETCH(int, type);
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (picture) {
        QImage image(12, 9, QImage::Format_ARGB32);
        image.fill(Qt::cyan);
        clipboard->setImage(image);
    } else {
        clipboard->setText(text);
    }
    const SkinModel2SPtr model = skinEditorTestModel();
    // This container is neither selected nor entered. What is pasted must land in the root at 0,0,
    // next to the box and not inside it. The box also keeps the root from being empty, so the undo
    // check can count down to 1.
    const auto box = skinEditorTestElement<SkinElementContainer>(model, QStringLiteral("box"));
    box->setAbsoluteX(30);
    BcSkinController controller(model);
    controller.slotPaste();
    QCOMPARE(controller.undoStack()->count(), steps);
    // Where nothing was pasted the root's last child is still the box, so the checks below would
    // look at the wrong element.
    if (steps == 0)
        return;
    const SkinElementSPtr made = model->rootElement->children.last();
    QCOMPARE(made->typeId(), type);
    QCOMPARE(QPointF(made->absoluteX(), made->absoluteY()), QPointF(0, 0));
    if (type == SkinTypeText) {
        QCOMPARE(controller.undoStack()->undoText(), QStringLiteral("Create Text Element via Paste"));
        QCOMPARE(std::static_pointer_cast<SkinElementText>(made)->text, text);
    }
    // After the undo only the box is left under the root.
    controller.undoStack()->undo();
    QCOMPARE(model->rootElement->children.size(), 1);
}

// Cuts the first and third of three actions. As they are not neighbours, the undo has to put each
// back at its own place and cannot simply append them.
void TstClipboardCommands::cutActionsOfTheEnteredContainer()
{
    const SkinModel2SPtr model = skinEditorTestModel();
    const auto box = skinEditorTestElement<SkinElementContainer>(model, QStringLiteral("box"));
    QList<SkinElementActionSPtr> actions;
    for (int i = 0; i < 3; ++i) {
        actions << std::make_shared<SkinElementAction>(box);
        box->actions.append(actions.last());
    }
    // The box is entered but not selected at this point, so the cut has to work without a selected
    // element.
    model->containerEntered = true;
    model->setEnteredContainer(box);
    ClipboardWindow window;
    window.actions = {actions.at(0), actions.at(2)};
    auto *controller = new BcSkinController(model, &window);
    controller->slotCutCopy(true);
    QCOMPARE(controller->undoStack()->undoText(), QStringLiteral("Cut Actions"));
    // Compared by pointer: the middle action that stays is the same object as before.
    QCOMPARE(box->actions, QList<SkinElementActionSPtr>{actions.at(1)});
    QVERIFY(QGuiApplication::clipboard()->text().startsWith(QLatin1String("<actions>")));
    controller->undoStack()->undo();
    // The undo brings back the very objects that were cut, in their old order, not copies of them.
    QCOMPARE(box->actions, actions);

    // Pasted onto the selected element, the copies are new objects of that element.
    model->addToSelection(box);
    // With no action selected in the window any more, the paste goes to the selected element.
    window.actions.clear();
    controller->slotPaste();
    QCOMPARE(controller->undoStack()->undoText(), QStringLiteral("Paste Actions"));
    // Three actions restored by the undo and two pasted make five.
    QCOMPARE(box->actions.size(), 5);
    QVERIFY(!actions.contains(box->actions.last()));
    QCOMPARE(box->actions.last()->element(), SkinElementSPtr(box));
}

// A variable that comes along with elements is not added again when its name exists, as
// repeatedPastesRenameTheWholeSubtree shows. Variables copied on their own are added each time and
// take the next free name: speed, speed_1, speed_2.
void TstClipboardCommands::pastedVariablesTakeFreeNames()
{
    const SkinModel2SPtr model = skinEditorTestModel();
    const SkinVariableSPtr speed = clipboardVariable(model, QStringLiteral("speed"));
    ClipboardWindow window;
    window.variables = {speed};
    auto *controller = new BcSkinController(model, &window);
    controller->slotCutCopy(false);
    controller->slotPaste();
    QCOMPARE(controller->undoStack()->undoText(), QStringLiteral("Paste Variable"));
    controller->slotPaste();
    QCOMPARE(model->variables.size(), 3);
    QCOMPARE(model->variables.at(1)->name, QStringLiteral("speed_1"));
    QCOMPARE(model->variables.at(2)->name, QStringLiteral("speed_2"));
}

// The window reports two selected actions, of which only one is in the element's list. The filter
// must reach that one, and the other must not get a command of its own.
void TstClipboardCommands::actionFilterSkipsForeignActions()
{
    const SkinModel2SPtr model = skinEditorTestModel();
    const auto element = skinEditorTestElement<SkinElementRectangle>(model, QStringLiteral("e"));
    auto own = std::make_shared<SkinElementAction>(element);
    element->actions.append(own);
    // Made for the same element but never put into its action list, and that missing entry is what
    // makes it foreign.
    auto foreign = std::make_shared<SkinElementAction>(element);
    model->setCurrentElement(element);
    ClipboardWindow window;
    window.actions = {foreign, own};
    auto *controller = new BcSkinController(model, &window);
    QGuiApplication::clipboard()->setText(QStringLiteral(
        "<logicblock><expression><newvalue>x</newvalue><condition><comparevalue>1</comparevalue></condition>"
        "</expression></logicblock>"));
    controller->slotPaste();
    QCOMPARE(controller->undoStack()->undoText(), QStringLiteral("Paste Action Filter"));
    // One child command for two selected actions: the foreign one was skipped, not handled by an
    // empty command.
    QCOMPARE(controller->undoStack()->command(0)->childCount(), 1);
    QCOMPARE(element->actions.size(), 1);
    QCOMPARE(element->actions.first()->filterExpressions.size(), 1);
    QCOMPARE(element->actions.first()->filterExpressions.first()->conditions.first()->compareValue,
             QStringLiteral("1"));
    // The action in the element's list now has the filter while this object has none. The paste
    // thus put a changed copy in its place and left the original as it was.
    QVERIFY(own->filterExpressions.isEmpty());
}

// The fuzzing corpus of clipboard texts pastes as the user pastes it, without a crash:
// each paste is undone to the skin (or project) it started from, and documents nested far
// too deep are refused, not pasted as text.
void TstClipboardCommands::clipboardCorpus_data()
{
    // The column entry is the text the tree's menu shows for the paste, empty where it names none.
    // The two step counts belong to pasting the same text into a skin and into a project; no row
    // has both above zero.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("skinSteps");
    QTest::addColumn<int>("polygonSteps");
    QTest::newRow("elements") << "elements.xml" << "Paste Element" << 2 << 0;
    QTest::newRow("actions") << "actions.xml" << "Paste Action" << 2 << 0;
    QTest::newRow("modifiers") << "modifiers.xml" << "Paste Modifier" << 2 << 0;
    QTest::newRow("variables") << "variables.xml" << "" << 2 << 0;
    QTest::newRow("logic block") << "logicblock.xml" << "" << 2 << 0;
    QTest::newRow("polygons") << "polygons.xml" << "" << 0 << 2;
    QTest::newRow("elements nested too deep") << "deep-elements.xml" << "" << 0 << 0;
    QTest::newRow("actions nested too deep") << "deep-actions.xml" << "" << 0 << 0;
    // The menu names no paste for plain words, and yet pasting them makes steps, so an empty entry
    // does not mean that nothing is pasted.
    QTest::newRow("plain words") << "words.txt" << "" << 2 << 0;
}

// Each text is pasted both ways, whatever its kind, so a text meant for a skin also has to leave a
// project unchanged and the other way round.
void TstClipboardCommands::clipboardCorpus()
{
    QFETCH(QString, file);
    QFETCH(QString, entry);
    QFETCH(int, skinSteps);
    QFETCH(int, polygonSteps);
    QFile in(TestSupport::dataPath(QStringLiteral("corpus/clipboard/") + file));
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(in.readAll());
    QCOMPARE(SkinTree::pasteEntryText(text, false), entry);

    const ClipboardPasteResult skin = pasteClipboardIntoSkin(text);
    QCOMPARE(skin.steps, skinSteps);
    // The content must differ exactly when steps are expected. This catches a step that changes
    // nothing as well as a change that left no step.
    QCOMPARE(skin.pasted != skin.before, skinSteps > 0);
    QCOMPARE(skin.undone, skin.before);

    const ClipboardPasteResult project = pasteClipboardPolygons(text);
    QCOMPARE(project.steps, polygonSteps);
    QCOMPARE(project.pasted != project.before, polygonSteps > 0);
    QCOMPARE(project.undone, project.before);
}

void TstClipboardCommands::copiedElementsPasteAsTheWholeTextReads_data()
{
    // About a third of the elements are selected. Of 2000 that is some 670, more than one batch of
    // a few hundred; of 12 it is about four, which fit into one.
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("intoContainer");
    QTest::newRow("few at the top") << 1u << 12 << false;
    QTest::newRow("few into a container") << 2u << 12 << true;
    QTest::newRow("many at the top") << 3u << 2000 << false;
    QTest::newRow("many into a container") << 4u << 2000 << true;
}

// Copied elements are read from the clipboard a few hundred at a time, cut out of its
// text; the same text with a comment is read as one tree, as any text the cut does not
// take. Over generated skins and selections, both pastes make the same skin, the same
// undo step, the same current element and selection; the paste undoes to the skin's
// bytes before it and redoes to those after, the tree whole throughout.
void TstClipboardCommands::copiedElementsPasteAsTheWholeTextReads()
{
    QFETCH(quint32, seed);
    QFETCH(int, count);
    QFETCH(bool, intoContainer);
    // Here cut is the skin whose paste reads elements cut out of the text; no element is removed
    // from it by the command of that name. The skin called whole gets the same copy with a comment
    // in it.
    const SkinModel2SPtr cut = skinEditorTestModel();
    const SkinModel2SPtr whole = skinEditorTestModel();
    clipboardGeneratedScene(cut, seed, count);
    clipboardGeneratedScene(whole, seed, count);
    const QByteArray before = cut->toXml(nullptr);
    // Both skins have to start out equal, or a difference after the pastes would say nothing about
    // the way the text was read.
    QCOMPARE(whole->toXml(nullptr), before);

    QRandomGenerator random(seed);
    QList<SkinElementSPtr> cutSelection;
    QList<SkinElementSPtr> wholeSelection;
    const QList<SkinElementSPtr> cutElements = skinEditorTestAllElements(cut);
    const QList<SkinElementSPtr> wholeElements = skinEditorTestAllElements(whole);
    for (qsizetype i = 0; i < cutElements.size(); ++i) {
        // The last element is taken when the draws chose none, because the code below calls
        // first() on the selection and needs a copy with something in it.
        if (random.bounded(3) == 0 || (i == cutElements.size() - 1 && cutSelection.isEmpty())) {
            cutSelection.append(cutElements.at(i));
            wholeSelection.append(wholeElements.at(i));
        }
    }
    BcSkinController cutController(cut);
    BcSkinController wholeController(whole);
    cut->setSelection(cutSelection, cutSelection.first());
    cutController.slotCutCopy(false);
    const QString copied = QGuiApplication::clipboard()->text();
    // The insertion further down counts on this beginning: the comment goes in right after the six
    // characters of the opening tag.
    QVERIFY(copied.startsWith(QLatin1String("<skin>\n  <element>")));

    // Pastes into the first container of the list or, with nothing selected, at the top. Both
    // skins list their elements in the same order, so both pastes pick the same container. A
    // failing QVERIFY in here leaves only the lambda, and the test function itself goes on.
    const auto pasteInto = [&](const SkinModel2SPtr &model, BcSkinController &controller,
                               const QList<SkinElementSPtr> &elements) {
        if (intoContainer) {
            const auto container = std::find_if(elements.cbegin(), elements.cend(), [](const SkinElementSPtr &e) {
                return dynamic_cast<SkinElementContainer *>(e.get()) != nullptr;
            });
            QVERIFY(container != elements.cend());
            model->setSelection({*container}, *container);
            controller.slotPaste(true);
        } else {
            model->clearSelection();
            controller.slotPaste(false);
        }
    };
    const QString commented = QString(copied).insert(6, QLatin1String("<!-- one tree -->"));
    // The tree's menu names the paste alike; the comment is one more child of the root.
    QCOMPARE(SkinTree::pasteEntryText(copied, true),
             QString(copied).count(QLatin1String("\n  <element>")) == 1 ? QStringLiteral("Paste Element")
                                                                         : QStringLiteral("Paste Elements"));
    QCOMPARE(SkinTree::pasteEntryText(commented, true), QStringLiteral("Paste Elements"));
    // This paste has to come before the next line replaces the clipboard's text with the commented
    // one.
    pasteInto(cut, cutController, cutElements);
    QGuiApplication::clipboard()->setText(commented);
    pasteInto(whole, wholeController, wholeElements);

    const QByteArray after = cut->toXml(nullptr);
    // Without this, two pastes that both did nothing would pass as equal.
    QVERIFY(after != before);
    QCOMPARE(after, whole->toXml(nullptr));
    QCOMPARE(cutController.undoStack()->count(), 1);
    QCOMPARE(wholeController.undoStack()->count(), 1);
    QCOMPARE(cutController.undoStack()->undoText(), wholeController.undoStack()->undoText());
    QCOMPARE(cut->currentElement()->id(), whole->currentElement()->id());
    // The two skins hold different objects, so their selections are compared by id, in order.
    const auto ids = [](const SkinModel2SPtr &model) {
        QStringList list;
        for (const SkinElementSPtr &element : std::as_const(model->selectedElements))
            list << element->id();
        return list;
    };
    QCOMPARE(ids(cut), ids(whole));
    QVERIFY(clipboardTreeHolds(cut->rootElement));

    cutController.undoStack()->undo();
    QCOMPARE(cut->toXml(nullptr), before);
    QVERIFY(clipboardTreeHolds(cut->rootElement));
    cutController.undoStack()->redo();
    QCOMPARE(cut->toXml(nullptr), after);
    QVERIFY(clipboardTreeHolds(cut->rootElement));
}

// With lowerSize the limit on the text's length is lowered, otherwise the limit on the number of
// tags. Each is tried with a small and with a large copy.
void TstClipboardCommands::copiesBeyondTheClipboardsLimitsPaste_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("lowerSize");
    QTest::newRow("a few, longer than the clipboard takes") << 5u << 12 << true;
    QTest::newRow("a few, more tags than the clipboard takes") << 6u << 12 << false;
    QTest::newRow("many, longer than the clipboard takes") << 7u << 1500 << true;
    QTest::newRow("many, more tags than the clipboard takes") << 8u << 1500 << false;
}

// A copy of elements is bounded as a skin's elements are, not by the clipboard's own
// limits, which a copy of some thousands of elements passes (their settings make dozens of
// tags each): with the clipboard's limits lowered below what a copy holds, so that its text
// read whole is refused, the copy pastes as it does within them, and the tree's menu names
// the paste.
void TstClipboardCommands::copiesBeyondTheClipboardsLimitsPaste()
{
    QFETCH(quint32, seed);
    QFETCH(int, count);
    QFETCH(bool, lowerSize);
    // The skin called within is copied from and pasted into under the usual limits, and its XML is
    // the result expected of beyond, which gets the same text under lowered limits.
    const SkinModel2SPtr within = skinEditorTestModel();
    const SkinModel2SPtr beyond = skinEditorTestModel();
    clipboardGeneratedScene(within, seed, count);
    clipboardGeneratedScene(beyond, seed, count);
    BcSkinController withinController(within);
    BcSkinController beyondController(beyond);
    // A list of its own, taken before the paste adds to the root's children, so that its size
    // still tells how many elements were copied when it is used further down.
    const QList<SkinElementSPtr> top(within->rootElement->children.cbegin(), within->rootElement->children.cend());
    within->setSelection(top, top.first());
    withinController.slotCutCopy(false);
    const QString copied = QGuiApplication::clipboard()->text();
    // The copied elements are still selected here. The selection is cleared in both skins before
    // the paste, so that both paste in the same situation.
    within->clearSelection();
    withinController.slotPaste(false);
    const QByteArray pasted = within->toXml(nullptr);

    BcXmlReader::Limits lowered = BcXmlReader::limits(BcXmlReader::Clipboard);
    // Either limit is set just below what the copy needs. The length falls one short of the text.
    // The tag limit equals the number of top elements: for six of them it is 6, while their own
    // tags and the root's already make 7.
    if (lowerSize)
        lowered.size = copied.size() - 1;
    else
        lowered.elements = qint64(top.size());
    BcXmlReader::setTestLimits(BcXmlReader::Clipboard, &lowered);
    // The lowered limits would otherwise hold for later tests too. The guard also runs when a
    // check fails and returns early, and being declared after the lowered limits it runs before
    // they go out of scope.
    const auto restore = qScopeGuard([] { BcXmlReader::setTestLimits(BcXmlReader::Clipboard, nullptr); });
    QDomDocument whole;
    // Shows that the lowered limit really refuses this text when it is read whole; without that
    // the paste below would prove nothing.
    QVERIFY(!BcXmlReader::readClipboard(copied, &whole));
    QCOMPARE(SkinTree::pasteEntryText(copied, true), top.size() == 1 ? QStringLiteral("Paste Element") : QStringLiteral("Paste Elements"));
    QGuiApplication::clipboard()->setText(copied);
    beyond->clearSelection();
    beyondController.slotPaste(false);
    QCOMPARE(beyond->toXml(nullptr), pasted);
    QCOMPARE(beyondController.undoStack()->count(), 1);
    QVERIFY(clipboardTreeHolds(beyond->rootElement));
}

// The column limit chooses what is lowered: 0 the length, 1 the number of tags, 2 nothing, as 400
// nested tags pass the usual depth by themselves. The column said is a word the warning must
// contain, so that it names the right reason.
void TstClipboardCommands::aPasteRefusedForTheClipboardsLimitsSaysWhy_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("said");
    // Forty actions of two tags each and the root make 81 tags, well over the 10 the test allows.
    const QString actions = QStringLiteral("<actions>") + QStringLiteral("<action><type>1</type></action>").repeated(40)
        + QStringLiteral("</actions>");
    QTest::newRow("actions longer than the clipboard takes") << actions << 0 << "MiB";
    QTest::newRow("actions of more tags than the clipboard takes") << actions << 1 << "elements";
    QTest::newRow("a document nested deeper than the clipboard takes")
        << QStringLiteral("<a>").repeated(400) + QStringLiteral("</a>").repeated(400) << 2 << "deep";
}

// What the clipboard's limits refuse is not pasted, and the user is told so and why; the
// skin and its undo history stay as they were.
void TstClipboardCommands::aPasteRefusedForTheClipboardsLimitsSaysWhy()
{
    QFETCH(QString, text);
    QFETCH(int, limit);
    QFETCH(QString, said);
    const SkinModel2SPtr model = skinEditorTestModel();
    const SkinElementSPtr box = clipboardScene(model);
    // The box is both selected and current, so the actions have somewhere to go, and a paste that
    // does nothing is due to the limit and not to a missing target.
    model->selectOnly(box);
    model->setCurrentElement(box);
    BcXmlReader::Limits lowered = BcXmlReader::limits(BcXmlReader::Clipboard);
    if (limit == 0)
        lowered.size = text.size() - 1;
    else if (limit == 1)
        lowered.elements = 10;
    BcXmlReader::setTestLimits(BcXmlReader::Clipboard, &lowered);
    const auto restore = qScopeGuard([] { BcXmlReader::setTestLimits(BcXmlReader::Clipboard, nullptr); });
    // The text is handed over through this window and not put on the system clipboard; the window
    // also collects the warnings the controller gives.
    ClipboardPasteWindow window;
    window.text = text;
    BcSkinController controller(model, &window);
    const QByteArray before = model->toXml(nullptr);
    controller.slotPaste(true);
    QCOMPARE(controller.undoStack()->count(), 0);
    QCOMPARE(model->toXml(nullptr), before);
    // One warning, neither none nor several. The check also makes sure that first() below has
    // something to return.
    QCOMPARE(window.warnings.size(), 1);
    QVERIFY2(window.warnings.first().startsWith(QLatin1String("Paste: Nothing was pasted. The clipboard")),
             qPrintable(window.warnings.first()));
    QVERIFY2(window.warnings.first().contains(said), qPrintable(window.warnings.first()));
}

TURNSCOPE_TEST(TstClipboardCommands);
#include "tst_clipboardcommands.moc"
