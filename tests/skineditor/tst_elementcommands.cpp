// Creating, deleting, pasting, moving, resizing, rearranging and reparenting elements
// through the controller: each is one undo step, and undo gives back the skin as it was.
#include "testsupport/testsupport.h"

#include "skineditortestscene.h"
#include "skineditortestwindow.h"

#include "skin/skinelementbutton.h"
#include "skin/skinelementcontainer.h"
#include "skin/skinelementimage.h"
#include "skin/skinelementcloner.h"
#include "skin/skinelementrectangle.h"
#include "skin/skinelementscrollarea.h"
#include "skin/skinelementtext.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/model/elementundocommands.h"

#include <QSignalSpy>
#include <QUndoStack>
#include <QtTest>

namespace elementcommandstest {

// A window whose held keyboard modifiers the test chooses.
class ElementCommandsWindow : public SkinEditorTestWindow
{
public:
    // The controller asks the window for the held keys through this override, so a test sets the
    // modifiers field instead of faking key events. The field has to be set before the controller
    // call that reads it.
    Qt::KeyboardModifiers keyboardModifiers() const override { return modifiers; }

    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

// Joins the ids of the direct children in child order, so one string comparison checks both which
// children exist and where they stand. Grandchildren are left out, and a parent without children
// gives an empty string. Ids used with it must not contain a comma, or two different lists could
// look alike.
QString elementCommandsChildIds(const SkinElementSPtr &parent)
{
    QStringList ids;
    for (const SkinElementSPtr &child : parent->children)
        ids << child->id();
    return ids.join(QLatin1Char(','));
}

// Root children A, B, C, D.
SkinModel2SPtr elementCommandsAbcd()
{
    // The elements are added in the order listed, and the tests rely on that order as the starting
    // child order, with A at index 0 and D at index 3.
    const SkinModel2SPtr model = skinEditorTestModel();
    for (const char *id : {"A", "B", "C", "D"})
        skinEditorTestElement<SkinElementRectangle>(model, QLatin1String(id));
    return model;
}

// Searches from the root element. Callers hand the result straight to the selection without a null
// check, so the id must exist in the model.
SkinElementSPtr elementCommandsFind(const SkinModel2SPtr &model, const QString &id)
{
    return model->rootElement->findElement(id, false);
}

} // namespace elementcommandstest

using namespace elementcommandstest;

// The class has no fields: each test builds its own model and controller, so no selection, undo
// step or id carries over from one test or data row to the next.
class TstElementCommands : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls a slot ending in _data first to fill the table, then runs the slot of the same
    // name once per row. Renaming one of a pair without the other breaks the link between them.
    void rearrangeToDropPosition_data();
    void rearrangeToDropPosition();
    void deleteUndoRestoresPlaceAndXml();
    void deleteTopMostSelectedOnly();
    void createdIdsTakeTheFirstFreeNumber();
    void createUnderCurrentElement();
    void createImageKeepsFileBytes_data();
    void createImageKeepsFileBytes();
    void pasteAttachesAndUndoDeselects();
    void moveHonoursUnitsAndAnchors_data();
    void moveHonoursUnitsAndAnchors();
    void moveSkipsSelectedDescendants();
    void manyCommandsTellTheViewsOncePerStep();
    void resizeKeepsMinimumAndUndoRestoresExactly_data();
    void resizeKeepsMinimumAndUndoRestoresExactly();
    void reparentKeepsCanvasPlace();
    void altDropLandsAtOrigin();
    void reparentUnderOwnSubtreeIsRefused();
    void newTextIsStoredAsShown();
    void leavingTheSkinLeavesTheEnteredContainer_data();
    void leavingTheSkinLeavesTheEnteredContainer();
};

void TstElementCommands::rearrangeToDropPosition_data()
{
    QTest::addColumn<QString>("moved");
    QTest::addColumn<int>("newIndex");
    QTest::addColumn<QString>("expected");
    // The index counts the children as they stand before the moved one is taken out. In A,B,C,D
    // index 3 is the gap before D, so A ends as B,C,A,D; inserting at 3 after the removal would
    // give B,C,D,A instead.
    QTest::newRow("first dropped before the last") << "A" << 3 << "B,C,A,D";
    QTest::newRow("last dropped first") << "D" << 0 << "D,A,B,C";
    // Index 4 equals the number of children and means the gap behind the last one. It is a valid
    // drop position, although no child has that index.
    QTest::newRow("dropped after the last") << "B" << 4 << "A,C,D,B";
}

void TstElementCommands::rearrangeToDropPosition()
{
    QFETCH(QString, moved);
    QFETCH(int, newIndex);
    QFETCH(QString, expected);
    const SkinModel2SPtr model = elementCommandsAbcd();
    const QByteArray before = model->toXml(nullptr);
    BcSkinController controller(model);
    // The rearrange slot takes no element argument; it works on the model's selection, so the
    // selection has to be made before the call.
    model->addToSelection(elementCommandsFind(model, moved));
    controller.slotRearrangeSelectedElements(model->rootElement, newIndex);
    QCOMPARE(elementCommandsChildIds(model->rootElement), expected);
    QCOMPARE(controller.undoStack()->undoText(), QStringLiteral("Rearrange Element \"%1\"").arg(moved));
    controller.undoStack()->undo();
    QCOMPARE(elementCommandsChildIds(model->rootElement), QStringLiteral("A,B,C,D"));
    // The child order alone would miss a changed position or other property, so the whole skin is
    // compared in its saved form as well.
    QCOMPARE(model->toXml(nullptr), before);
    controller.undoStack()->redo();
    QCOMPARE(elementCommandsChildIds(model->rootElement), expected);
}

void TstElementCommands::deleteUndoRestoresPlaceAndXml()
{
    const SkinModel2SPtr model = skinEditorTestModel();
    for (const char *id : {"A", "B", "C"})
        skinEditorTestElement<SkinElementRectangle>(model, QLatin1String(id));
    const QByteArray before = model->toXml(nullptr);
    BcSkinController controller(model);
    // The spy counts from here to the end of the test, so the later expected count of 2 includes
    // the signal from the first delete.
    QSignalSpy selectionChanged(&controller, &BcSkinController::signalSelectionChanged);
    model->addToSelection(elementCommandsFind(model, QStringLiteral("B")));
    // B is made both selected and current, because the delete has to clear both; either one left
    // behind would point at an element no longer in the skin.
    model->setCurrentElement(elementCommandsFind(model, QStringLiteral("B")));
    controller.slotDeleteSelectedElements();
    QCOMPARE(elementCommandsChildIds(model->rootElement), QStringLiteral("A,C"));
    QCOMPARE(controller.undoStack()->undoText(), QStringLiteral("Delete Element \"B\""));
    QVERIFY(model->selectedElements.isEmpty());
    QVERIFY(!model->currentElement());
    QCOMPARE(selectionChanged.count(), 1);
    controller.undoStack()->undo();
    QCOMPARE(elementCommandsChildIds(model->rootElement), QStringLiteral("A,B,C"));
    QCOMPARE(model->toXml(nullptr), before);

    // Nothing selected: no step, but the selection is still cleared and announced.
    controller.slotDeleteSelectedElements();
    QCOMPARE(controller.undoStack()->count(), 1);
    // One signal came from the first delete and one from this call, so the undo in between added
    // none.
    QCOMPARE(selectionChanged.count(), 2);
}

void TstElementCommands::deleteTopMostSelectedOnly()
{
    const SkinModel2SPtr model = skinEditorTestModel();
    const auto box = skinEditorTestElement<SkinElementContainer>(model, QStringLiteral("box"));
    const auto inner = skinEditorTestElement<SkinElementRectangle>(model, QStringLiteral("inner"), box);
    const auto other = skinEditorTestElement<SkinElementRectangle>(model, QStringLiteral("other"));
    skinEditorTestElement<SkinElementRectangle>(model, QStringLiteral("kept"));
    const QByteArray before = model->toXml(nullptr);
    BcSkinController controller(model);
    // The child is selected before its container, so the delete cannot rely on meeting the
    // container first. It has to check each selected element for a selected ancestor, whatever the
    // selection order.
    model->addToSelection(inner);
    model->addToSelection(other);
    model->addToSelection(box);
    controller.slotDeleteSelectedElements();
    QCOMPARE(elementCommandsChildIds(model->rootElement), QStringLiteral("kept"));
    QCOMPARE(controller.undoStack()->count(), 1);
    // With several elements selected the text turns plural and names no id.
    QCOMPARE(controller.undoStack()->undoText(), QStringLiteral("Delete Elements"));
    // The container and the other element; the child goes with its container.
    QCOMPARE(controller.undoStack()->command(0)->childCount(), 2);
    controller.undoStack()->undo();
    // The child was never detached from its container, so bringing the container back brings the
    // child with it, still under the same parent.
    QCOMPARE(inner->parent(), SkinElementSPtr(box));
    QCOMPARE(model->toXml(nullptr), before);
}

void TstElementCommands::createdIdsTakeTheFirstFreeNumber()
{
    const SkinModel2SPtr model = skinEditorTestModel();
    BcSkinController controller(model);
    QList<SkinElementSPtr> buttons;
    for (int i = 0; i < 3; ++i) {
        // Starts each round without a selection, so that the button made in the previous round
        // plays no part in the next one.
        model->clearSelection();
        // A width and height of 0 stand for a click without a drag. push() hands the command to
        // the undo stack, which owns it from then on, and runs its redo() at once, so the created
        // element is read only after the push.
        auto *command = new CreateElementUndoCommand(model, SkinEditor2::Button, 10, 10, 0, 0, model->rootElement);
        controller.undoStack()->push(command);
        buttons << command->element();
    }
    QCOMPARE(buttons.at(0)->id(), QStringLiteral("Button 1"));
    QCOMPARE(buttons.at(1)->id(), QStringLiteral("Button 2"));
    QCOMPARE(buttons.at(2)->id(), QStringLiteral("Button 3"));
    // A click keeps the class's own size.
    QCOMPARE(std::static_pointer_cast<SkinElementButton>(buttons.at(0))->storedWidth(), SkinElementButton(model).storedWidth());
    // Renaming frees the number 2 while 1 and 3 stay taken. The next button must fill that gap:
    // the ids are now Button 1, Play and Button 3, and the new one becomes Button 2, not Button 4.
    buttons.at(1)->setId(QStringLiteral("Play"));
    auto *next = new CreateElementUndoCommand(model, SkinEditor2::Button, 0, 0, 0, 0, model->rootElement);
    controller.undoStack()->push(next);
    QCOMPARE(next->element()->id(), QStringLiteral("Button 2"));

    // Undo and redo bring back the same object with its edits.
    next->element()->alpha = 0.5f;
    // Holding the shared pointer lets the checks below compare object identity: redo has to put
    // back this very object, not a new one built from the same arguments, which would lose the
    // changed alpha.
    const SkinElementSPtr made = next->element();
    controller.undoStack()->undo();
    QVERIFY(!model->rootElement->children.contains(made));
    controller.undoStack()->redo();
    QCOMPARE(model->rootElement->children.last(), made);
    QCOMPARE(made->alpha, 0.5f);
    QCOMPARE(model->currentElement(), made);
}

void TstElementCommands::createUnderCurrentElement()
{
    const SkinModel2SPtr model = skinEditorTestModel();
    const auto box = skinEditorTestElement<SkinElementContainer>(model, QStringLiteral("box"));
    box->setAbsoluteX(100);
    box->setAbsoluteY(50);
    const auto selected = skinEditorTestElement<SkinElementRectangle>(model, QStringLiteral("selected"));
    model->addToSelection(selected);
    // The current element and the selected one differ on purpose. With a null parent argument the
    // new element must go under the current box, not under or beside the selected rectangle.
    model->setCurrentElement(box);
    BcSkinController controller(model);
    // The position is given in canvas coordinates and stored relative to the parent. With box at
    // 100,50 the point 130,70 becomes 30,20 inside it, while the size of 40 by 30 is taken over
    // unchanged.
    auto *command = new CreateElementUndoCommand(model, SkinEditor2::Rectangle, 130, 70, 40, 30, nullptr);
    controller.undoStack()->push(command);
    const SkinElementSPtr made = command->element();
    QCOMPARE(made->parent(), SkinElementSPtr(box));
    QCOMPARE(made->xValue(), 30.0);
    QCOMPARE(made->yValue(), 20.0);
    QCOMPARE(made->widthValue(), 40.0f);
    // The new element replaces the earlier selection instead of joining it.
    QCOMPARE(model->selectedElements, QList<SkinElementSPtr>{made});

    controller.undoStack()->undo();
    QVERIFY(box->children.isEmpty());
    // The element current before, though it was not selected.
    QCOMPARE(model->currentElement(), SkinElementSPtr(box));
}

void TstElementCommands::createImageKeepsFileBytes_data()
{
    QTest::addColumn<bool>("withBytes");
    QTest::addColumn<int>("format");
    QTest::newRow("file bytes kept as they are") << true << 2;
    // The expected format is read from a freshly built image element, so this row follows the
    // class default should it change, while the row above expects a fixed value that depends on
    // the file bytes being present.
    QTest::newRow("bare pixels keep the class format") << false << SkinElementImage(nullptr).imageFormat;
}

void TstElementCommands::createImageKeepsFileBytes()
{
    QFETCH(bool, withBytes);
    QFETCH(int, format);
    const SkinModel2SPtr model = skinEditorTestModel();
    BcSkinController controller(model);
    BcSkinImage picture;
    QImage pixels(8, 8, QImage::Format_ARGB32);
    pixels.fill(Qt::red);
    picture.setImage(pixels);
    // Three bytes are no complete picture, so the 8 by 8 size checked at the end has to come from
    // the pixels, even in the row that carries file bytes.
    if (withBytes)
        picture.rawData = QByteArray("\xff\xd8\xff", 3);
    auto *command = new CreateElementUndoCommand(model, SkinEditor2::Image, 0, 0, 50, 40, nullptr);
    // The picture and the file name must be set before the push, because push() runs the command
    // immediately.
    command->setImage(picture);
    command->setSourceFilename(QStringLiteral("photo.jpg"));
    controller.undoStack()->push(command);
    auto *image = dynamic_cast<SkinElementImage *>(command->element().get());
    // The cast gives null if the command made another class of element; the check stops the test
    // before the pointer is used.
    QVERIFY(image);
    QCOMPARE(image->imageFormat, format);
    QCOMPARE(image->images.first()->sourceFileName, QStringLiteral("photo.jpg"));
    QCOMPARE(image->normalImage().size(), QSize(8, 8));
}

void TstElementCommands::pasteAttachesAndUndoDeselects()
{
    const SkinModel2SPtr model = skinEditorTestModel();
    const auto existing = skinEditorTestElement<SkinElementRectangle>(model, QStringLiteral("existing"));
    BcSkinController controller(model);
    // The pasted tree is built outside the skin: the container has no parent yet, and the child
    // hangs under it. Pasting attaches only the top element, and the child comes along with it.
    auto pasted = makeSkinElement<SkinElementContainer>(model);
    pasted->setId(QStringLiteral("pasted"));
    auto child = makeSkinElement<SkinElementRectangle>(model);
    child->setId(QStringLiteral("child"));
    child->setParent(pasted);
    // No parent is given and nothing is current, so the paste lands as the last child of the root.
    // The third argument becomes the text of the undo step.
    controller.slotPasteElement(pasted, nullptr, QStringLiteral("Insert Component"));
    QCOMPARE(controller.undoStack()->undoText(), QStringLiteral("Insert Component"));
    QCOMPARE(model->rootElement->children.last(), SkinElementSPtr(pasted));
    QCOMPARE(model->currentElement(), SkinElementSPtr(pasted));

    // Sets up a mixed selection before the undo: one element that stays in the skin and one inside
    // the pasted tree, which is also current. Undo must drop the child although it was not pasted
    // by itself, keep the other selected, and move the current element to it.
    model->addToSelection(existing);
    model->addToSelection(child);
    model->setCurrentElement(child);
    controller.undoStack()->undo();
    QCOMPARE(elementCommandsChildIds(model->rootElement), QStringLiteral("existing"));
    QCOMPARE(model->selectedElements, QList<SkinElementSPtr>{existing});
    QCOMPARE(model->currentElement(), SkinElementSPtr(existing));
}

void TstElementCommands::moveHonoursUnitsAndAnchors_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<double>("valueChange");
    // The mouse moves in pixels but the value is stored in percent of the parent's width: 40 px of
    // 400 px is 10 percent, so the value grows by 10.
    QTest::newRow("percent of a 400 px parent") << 1 << 0 << 10.0;
    // Anchored right, the value is a distance from the right edge. Moving 20 px to the right
    // shortens that distance, so the value falls by 20 while the canvas position grows by 20.
    QTest::newRow("anchored right") << 0 << 2 << -20.0;
}

void TstElementCommands::moveHonoursUnitsAndAnchors()
{
    QFETCH(int, unit);
    QFETCH(int, anchor);
    QFETCH(double, valueChange);
    const SkinModel2SPtr model = skinEditorTestModel();
    const auto box = skinEditorTestElement<SkinElementContainer>(model, QStringLiteral("box"));
    box->setWidth(400);
    box->setHeight(300);
    const auto moved = skinEditorTestElement<SkinElementRectangle>(model, QStringLiteral("moved"), box);
    moved->setXUnit(unit);
    moved->setAnchor(anchor);
    moved->setXValue(20);
    // Both starting figures are read back after unit, anchor and value are set, so the test checks
    // only the change and does not depend on how those setters affect each other.
    const double valueBefore = moved->xValue();
    const float canvasBefore = moved->absoluteX();
    model->addToSelection(moved);
    model->setCurrentElement(moved);
    BcSkinController controller(model);
    controller.slotMoveSelectedElements(anchor == 2 ? 20 : 40, 0);
    QCOMPARE(controller.undoStack()->undoText(), QStringLiteral("Move Element \"moved\""));
    QCOMPARE(moved->xValue(), valueBefore + valueChange);
    // Whatever the unit or anchor, the element must follow the mouse on the canvas by exactly the
    // pixels asked for.
    QCOMPARE(moved->absoluteX(), canvasBefore + (anchor == 2 ? 20.0f : 40.0f));
    controller.undoStack()->undo();
    QCOMPARE(moved->xValue(), valueBefore);
}

void TstElementCommands::moveSkipsSelectedDescendants()
{
    const SkinModel2SPtr model = skinEditorTestModel();
    const auto box = skinEditorTestElement<SkinElementContainer>(model, QStringLiteral("box"));
    const auto inner = skinEditorTestElement<SkinElementRectangle>(model, QStringLiteral("inner"), box);
    model->addToSelection(inner);
    model->addToSelection(box);
    BcSkinController controller(model);
    controller.slotMoveSelectedElements(5, 7);
    // The text goes by the two selected elements, although only the container is moved on its own
    // account.
    QCOMPARE(controller.undoStack()->undoText(), QStringLiteral("Move Elements"));
    QCOMPARE(box->absoluteX(), 5.0f);
    // The child is carried along by its container: 5 for the container plus its own unchanged 0.
    // Moving it separately as well would put it at 10 on the canvas and leave 5 in its own value.
    QCOMPARE(inner->absoluteX(), 5.0f);
    QCOMPARE(inner->xValue(), 0.0);
    QCOMPARE(inner->absoluteY(), 7.0f);
}

void TstElementCommands::manyCommandsTellTheViewsOncePerStep()
{
    const SkinModel2SPtr model = skinEditorTestModel();
    // Keeps the elements alive while they are out of the skin, since the warnings are looked up by
    // raw pointer further down.
    QList<SkinElementSPtr> elements;
    for (const char *id : {"dup", "dup", "x", "y"})
        elements << skinEditorTestElement<SkinElementRectangle>(model, QLatin1String(id));
    model->updateElementWarnings();
    // Confirms the starting point: two elements share the id dup, so the second one carries a
    // warning. Without this check the later test that the warning has gone could pass for nothing.
    QVERIFY(model->elementWarnings.contains(elements.at(1).get()));
    BcSkinController controller(model);
    QSignalSpy changed(model.get(), &SkinModel2::changed);
    for (const SkinElementSPtr &element : elements)
        model->addToSelection(element);
    // Selecting the elements may have been announced too, so the count is reset before the step
    // under test, and again before each undo and redo.
    changed.clear();
    controller.slotMoveSelectedElements(4, 0);
    for (int step = 0; step < 2; ++step) {
        changed.clear();
        controller.undoStack()->undo();
        // Four elements move in one step. If each child command told the views by itself there
        // would be at least four signals, so a limit of two shows that they are gathered, and at
        // least one shows that the views are told at all.
        QVERIFY2(changed.count() >= 1 && changed.count() <= 2, qPrintable(QString::number(changed.count())));
        QCOMPARE(elements.last()->absoluteX(), 0.0f);
        changed.clear();
        controller.undoStack()->redo();
        QVERIFY2(changed.count() >= 1 && changed.count() <= 2, qPrintable(QString::number(changed.count())));
        QCOMPARE(elements.first()->absoluteX(), 4.0f);
    }

    // The warnings are brought up to date at the end of the step, both ways.
    model->clearSelection();
    // Deletes one of the two elements named dup, and x. The remaining dup is then unique and must
    // lose its warning; undo makes the id double again, so both must carry one.
    model->addToSelection(elements.at(0));
    model->addToSelection(elements.at(2));
    controller.slotDeleteSelectedElements();
    QVERIFY(!model->elementWarnings.contains(elements.at(1).get()));
    controller.undoStack()->undo();
    QVERIFY(model->elementWarnings.contains(elements.at(0).get()));
    QVERIFY(model->elementWarnings.contains(elements.at(1).get()));
    controller.undoStack()->redo();
    QVERIFY(!model->elementWarnings.contains(elements.at(1).get()));
}

void TstElementCommands::resizeKeepsMinimumAndUndoRestoresExactly_data()
{
    QTest::addColumn<float>("width");
    QTest::addColumn<int>("delta");
    QTest::addColumn<float>("resized");
    // 20 less 15 would be 5, so the width is held at the minimum of 10.
    QTest::newRow("shrunk to the minimum") << 20.0f << -15 << 10.0f;
    // An element already below the minimum is not lifted to it before growing: 3 plus 20 gives 23,
    // whereas starting from 10 would give 30.
    QTest::newRow("a 3 px divider grown") << 3.0f << 20 << 23.0f;
}

void TstElementCommands::resizeKeepsMinimumAndUndoRestoresExactly()
{
    QFETCH(float, width);
    QFETCH(int, delta);
    QFETCH(float, resized);
    const SkinModel2SPtr model = skinEditorTestModel();
    const auto bar = skinEditorTestElement<SkinElementRectangle>(model, QStringLiteral("bar"));
    bar->setWidth(width, true);
    model->addToSelection(bar);
    BcSkinController controller(model);
    // Only the third argument, the change in width, is set; position and height stay as they are.
    controller.slotResizeSelectedElements(0, 0, delta, 0);
    QCOMPARE(controller.undoStack()->undoText(), QStringLiteral("Resize Element \"bar\""));
    QCOMPARE(bar->storedWidth(), resized);
    controller.undoStack()->undo();
    // Undo has to put back the remembered width and not subtract the mouse distance. In the first
    // row the width stopped at 10, and adding the 15 back would give 25 instead of 20.
    QCOMPARE(bar->storedWidth(), width);
    controller.undoStack()->redo();
    QCOMPARE(bar->storedWidth(), resized);
}

void TstElementCommands::reparentKeepsCanvasPlace()
{
    const SkinModel2SPtr model = skinEditorTestModel();
    const auto a = skinEditorTestElement<SkinElementRectangle>(model, QStringLiteral("a"));
    const auto moved = skinEditorTestElement<SkinElementRectangle>(model, QStringLiteral("moved"));
    skinEditorTestElement<SkinElementRectangle>(model, QStringLiteral("c"));
    const auto box = skinEditorTestElement<SkinElementContainer>(model, QStringLiteral("box"));
    a->setXValue(1);
    box->setAbsoluteX(100);
    box->setAbsoluteY(50);
    moved->setAbsoluteX(130);
    moved->setAbsoluteY(80);
    // Taken after the positions are set, so that undo is compared with the arranged skin.
    const QByteArray before = model->toXml(nullptr);
    model->addToSelection(moved);
    BcSkinController controller(model);
    controller.slotRearrangeSelectedElements(box, -1);
    QCOMPARE(moved->parent(), SkinElementSPtr(box));
    // The place on the canvas stays while the stored value changes with the parent: with box at
    // 100,50 the canvas point 130,80 becomes 30,30 inside it.
    QCOMPARE(moved->absoluteX(), 130.0f);
    QCOMPARE(moved->absoluteY(), 80.0f);
    QCOMPARE(moved->xValue(), 30.0);
    QCOMPARE(moved->yValue(), 30.0);
    controller.undoStack()->undo();
    // The element must return to its old slot between a and c. Merely attaching it to the root
    // again would leave it behind box.
    QCOMPARE(elementCommandsChildIds(model->rootElement), QStringLiteral("a,moved,c,box"));
    QCOMPARE(model->toXml(nullptr), before);
}

void TstElementCommands::altDropLandsAtOrigin()
{
    const SkinModel2SPtr model = skinEditorTestModel();
    const auto box = skinEditorTestElement<SkinElementContainer>(model, QStringLiteral("box"));
    const auto moved = skinEditorTestElement<SkinElementRectangle>(model, QStringLiteral("moved"));
    box->setAbsoluteX(100);
    moved->setAbsoluteX(130);
    moved->setAbsoluteY(80);
    model->addToSelection(moved);
    // This controller is given a window, because the drop has to find out which keys are held. Alt
    // is set before the slot runs.
    ElementCommandsWindow window;
    window.modifiers = Qt::AltModifier;
    auto *controller = new BcSkinController(model, &window);
    controller->slotRearrangeSelectedElements(box, 0);
    QCOMPARE(moved->parent(), SkinElementSPtr(box));
    // Without Alt the element would keep its canvas place and get 30 here, as box stands at 100
    // and the element at 130. With Alt both values become 0, the container's own origin.
    QCOMPARE(moved->xValue(), 0.0);
    QCOMPARE(moved->yValue(), 0.0);
    // The new parent and the new position form a single step, so one undo must bring back the
    // parent and both coordinates.
    QCOMPARE(controller->undoStack()->count(), 1);
    controller->undoStack()->undo();
    QCOMPARE(moved->parent(), model->rootElement);
    QCOMPARE(moved->absoluteX(), 130.0f);
    QCOMPARE(moved->absoluteY(), 80.0f);
}

void TstElementCommands::reparentUnderOwnSubtreeIsRefused()
{
    const SkinModel2SPtr model = skinEditorTestModel();
    const auto outer = skinEditorTestElement<SkinElementContainer>(model, QStringLiteral("outer"));
    const auto inner = skinEditorTestElement<SkinElementContainer>(model, QStringLiteral("inner"), outer);
    model->addToSelection(outer);
    BcSkinController controller(model);
    // The target lies inside the element being moved. Carrying this out would make the two each
    // other's ancestor and cut them off from the root.
    controller.slotRearrangeSelectedElements(inner, -1);
    QCOMPARE(outer->parent(), model->rootElement);
    QCOMPARE(inner->parent(), SkinElementSPtr(outer));
    // The refused drop still leaves a step on the stack, but one without child commands, so
    // undoing it changes nothing.
    QCOMPARE(controller.undoStack()->command(0)->childCount(), 0);
}

// A new text shows black on the canvas and in the export: it is stored black, not as an
// unset colour.
void TstElementCommands::newTextIsStoredAsShown()
{
    const SkinModel2SPtr model = skinEditorTestModel();
    BcSkinController controller(model);
    auto *command = new CreateElementUndoCommand(model, SkinEditor2::Text, 10, 10, 80, 20, model->rootElement);
    controller.undoStack()->push(command);
    const auto text = std::dynamic_pointer_cast<SkinElementText>(command->element());
    QVERIFY(text);
    QCOMPARE(text->textColor, QColor(Qt::black));
    const QByteArray xml = model->toXml(nullptr);
    const SkinModel2SPtr reread = skinEditorTestModel();
    QCOMPARE(reread->fromXml(xml, nullptr), 0);
    // value(0) gives a null pointer for an empty list where at(0) would assert, so a skin that
    // lost the element fails the next check instead of stopping the program.
    const auto back = std::dynamic_pointer_cast<SkinElementText>(reread->rootElement->children.value(0));
    QVERIFY(back);
    // An unset QColor also reads as black in its components, so validity is checked separately to
    // tell a stored black from a missing colour.
    QVERIFY(back->textColor.isValid());
    QCOMPARE(back->textColor, QColor(Qt::black));
}

void TstElementCommands::leavingTheSkinLeavesTheEnteredContainer_data()
{
    // The text in this column picks both the way the container enters the skin and the way it
    // leaves. The test compares it literally, and a word it does not know falls through to a plain
    // undo, so a new kind of row needs its own branch there.
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("cloner");
    QTest::addColumn<bool>("staysEntered");
    QTest::newRow("a scroll area deleted") << "delete" << false << false;
    QTest::newRow("a cloner deleted") << "delete" << true << false;
    QTest::newRow("a scroll area cut") << "cut" << false << false;
    QTest::newRow("the paste of a cloner undone") << "undo paste" << true << false;
    QTest::newRow("the creation of a scroll area undone") << "undo create" << false << false;
    // Here the entered container is not selected itself; it leaves the skin because its parent
    // does.
    QTest::newRow("the container around it deleted") << "delete parent" << false << false;
    QTest::newRow("moved into another container it stays entered") << "reparent" << false << true;
}

// The canvas edits the entered container; once that has left the skin, what is drawn next
// must land in the skin and be saved, not in an element nobody sees.
void TstElementCommands::leavingTheSkinLeavesTheEnteredContainer()
{
    QFETCH(QString, how);
    QFETCH(bool, cloner);
    QFETCH(bool, staysEntered);
    const SkinModel2SPtr model = skinEditorTestModel();
    const auto holder = skinEditorTestElement<SkinElementContainer>(model, QStringLiteral("holder"));
    BcSkinController controller(model);
    // The return type is spelled out because the two branches return pointers to different
    // classes, from which no common type could be deduced.
    const auto make = [&]() -> SkinElementSPtr {
        if (cloner)
            return makeSkinElement<SkinElementCloner>(model);
        return makeSkinElement<SkinElementScrollarea>(model);
    };
    SkinElementSPtr entered;
    // The two undo rows must bring the element in through a command, so that undo can take it out
    // again. The other rows attach it directly, which leaves the undo stack empty until the action
    // under test.
    if (how == QLatin1String("undo paste")) {
        entered = make();
        entered->setId(QStringLiteral("entered"));
        controller.slotPasteElement(entered, nullptr, QStringLiteral("Paste"));
    } else if (how == QLatin1String("undo create")) {
        auto *command = new CreateElementUndoCommand(model, SkinEditor2::ScrollArea, 10, 10, 100, 100,
                                                     model->rootElement);
        controller.undoStack()->push(command);
        entered = command->element();
    } else {
        entered = make();
        entered->setId(QStringLiteral("entered"));
        entered->setParent(how == QLatin1String("delete parent") ? SkinElementSPtr(holder) : model->rootElement);
    }
    // Checks the starting point: the element has to be in the skin and the drawing root has to
    // follow it, otherwise the checks after the removal would prove nothing.
    QVERIFY(entered && model->isInSkin(entered));
    model->setEnteredContainer(entered);
    QCOMPARE(model->currentRoot(), entered);

    // Deleting, cutting and moving act on the selection, so it is narrowed to the one element
    // concerned. The undo rows need no selection.
    if (how == QLatin1String("delete") || how == QLatin1String("cut") || how == QLatin1String("reparent"))
        model->selectOnly(entered);
    else if (how == QLatin1String("delete parent"))
        model->selectOnly(holder);
    if (how == QLatin1String("cut"))
        controller.slotCutCopy(true);
    else if (how.startsWith(QLatin1String("delete")))
        controller.slotDeleteSelectedElements();
    else if (how == QLatin1String("reparent"))
        controller.slotRearrangeSelectedElements(holder, 0);
    else
        controller.undoStack()->undo();

    // Moving takes the container out of one parent and into another, but it ends inside the skin,
    // so it must remain entered. The checks below are for containers that have left.
    if (staysEntered) {
        QCOMPARE(model->enteredContainer(), entered);
        QCOMPARE(model->currentRoot(), entered);
        return;
    }
    QVERIFY(!model->isInSkin(entered));
    // The pointer, the flag and the drawing root are checked one by one, since the drawing call
    // below uses both the flag and the root to choose a parent.
    QVERIFY(!model->enteredContainer());
    QVERIFY(!model->containerEntered);
    QCOMPARE(model->currentRoot(), model->rootElement);

    // Drawn as the canvas draws: into the current root.
    model->clearSelection();
    // With no container entered the parent is null and the controller chooses the place. A flag
    // still set would pass the removed container as the parent.
    controller.slotCreateElement(SkinEditor2::Rectangle, 5, 5, 20, 20,
                                 model->containerEntered ? model->currentRoot() : nullptr);
    // The first rectangle in this model gets the number 1. The search starts at the root, so a
    // rectangle drawn into the removed container would not be found.
    const SkinElementSPtr drawn = model->rootElement->findElement(QStringLiteral("Rectangle 1"), false);
    QVERIFY(drawn);
    QVERIFY(model->isInSkin(drawn));
    QVERIFY(model->toXml(nullptr).contains("Rectangle 1"));
}

TURNSCOPE_TEST(TstElementCommands);
#include "tst_elementcommands.moc"
