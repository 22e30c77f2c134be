// Placing ready-made pieces into a skin through the editor window: components with their
// ids, variables, versions and positions, icons with their state pictures, Lottie
// animations and markers made from the marker template.
#include "testsupport/testsupport.h"

#include "common/bcappsettings.h"
#include "common/bcdialogrunner.h"
#include "skin/skinelementaction.h"
#include "skin/skinelementbutton.h"
#include "skin/skinelementcontainer.h"
#include "skin/skinelementmarker.h"
#include "skin/skinelementrectangle.h"
#include "skin/skinelementsvg.h"
#include "skin/skinvariable.h"
#include "skin/zipcontainer.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/components/dialogskinwidgets.h"
#include "skineditor/dialogskin2.h"
#include "skineditor/skineditor2.h"
#include "skineditor/skintree.h"
#include "skineditortestscene.h"

#include <QAbstractButton>
#include <QImage>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

namespace componentinserttest {

constexpr int componentInsertSetVariable = 62;

// Answers every message box: records its title and text, and clicks the button named
// answer when the box has one.
struct ComponentInsertAnswers {
    // From here until destruction, dialogs that go through BcDialogRunner are answered by the
    // lambda below and counted in runner->runs.
    ComponentInsertAnswers()
        : runner(std::make_shared<BcFakeDialogRunner>())
        , previous(BcDialogRunner::setCurrent(runner))
    {
        // The field answer is read when a box appears, not when the lambda is made, so a test may
        // set it after construction.
        runner->respond = [this](QDialog *dialog) {
            auto *box = qobject_cast<QMessageBox *>(dialog);
            // Any other kind of dialog is turned down and recorded nowhere, so titles and texts
            // hold message boxes only, while runs may be higher.
            if (!box)
                return int(QDialog::Rejected);
            titles.append(box->windowTitle());
            texts.append(box->text());
            for (QAbstractButton *button : box->buttons()) {
                // The comparison takes the whole button text. An empty answer normally matches no
                // button, and the box then ends with Ok without a click, which stands for a user
                // who just closes it.
                if (button->text() == answer) {
                    // A real click makes the box store its clicked button and its result, so code
                    // that asks for either sees what a user's choice would give.
                    button->click();
                    return box->result();
                }
            }
            return int(QMessageBox::Ok);
        };
    }
    ~ComponentInsertAnswers() { BcDialogRunner::setCurrent(previous); }
    // Has to be declared before previous, whose initialiser already hands this runner to
    // setCurrent.
    std::shared_ptr<BcFakeDialogRunner> runner;
    std::shared_ptr<BcDialogRunner> previous;
    QStringList titles;
    QStringList texts;
    QString answer;
};

// Appends to the model directly and not through the controller, so the setup leaves the undo stack
// empty and the tests can count the steps of the insertion alone.
SkinVariableSPtr componentInsertVariable(const SkinModel2SPtr &model, const QString &name, int type)
{
    auto variable = std::make_shared<SkinVariable>();
    variable->name = name;
    variable->type = type;
    model->variables.append(variable);
    return variable;
}

// An action of element that sets the variable (its target names the variable).
void componentInsertSetterAction(const SkinElementSPtr &element, const QString &variable)
{
    // The action is given its element here and is also appended to that element's list below; both
    // are needed for it to belong to the element.
    auto action = std::make_shared<SkinElementAction>(element);
    action->type = componentInsertSetVariable;
    action->source = 3;
    action->actionTarget = variable;
    element->actions.append(action);
}

// A component file holding the whole skin of source, written as the editor writes it.
void componentInsertWriteFile(const QString &path, DialogSkin2 &source, const QString &version)
{
    ZipContainer zip;
    // The version is pasted in as text, so a test can also store one that is no number.
    zip.addEntry(("<componentinfo><title>T</title><version>" + version + "</version></componentinfo>").toUtf8(),
                 QStringLiteral("info.xml"));
    zip.addEntry(source.componentXml(false), QStringLiteral("component.xml"));
    // A failing QVERIFY returns from this helper only. The test is marked as failed, but its
    // caller goes on with the next line.
    QVERIFY(zip.write(path) == 0);
}

// A box holding a label, an action of the box that shows the label and one that sets
// the variable "counter".
void componentInsertScene(const SkinModel2SPtr &model, int counterType)
{
    // The type is a parameter so that a test can make the component's variable clash in type with
    // one of the same name in the target skin.
    componentInsertVariable(model, QStringLiteral("counter"), counterType);
    const auto box = skinEditorTestPlaced<SkinElementContainer>(model, QStringLiteral("box"), 10, 20, 100, 50);
    skinEditorTestPlaced<SkinElementRectangle>(model, QStringLiteral("label"), 5, 5, 20, 10, box);
    auto show = std::make_shared<SkinElementAction>(box);
    show->type = 9;
    show->source = 3;
    show->actionTarget = QStringLiteral("label");
    box->actions.append(show);
    // Goes in last on purpose: the tests take actions.first() for the reference to the label and
    // actions.last() for the reference to the variable.
    componentInsertSetterAction(box, QStringLiteral("counter"));
}

// A file that cannot be opened gives a null string, so a comparison with real content fails
// without a check of its own.
QString componentInsertText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The exact bytes matter, since the icon test compares them with what the inserted element holds
// for its over state.
void componentInsertWriteSvg(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"12\" height=\"8\" viewBox=\"0 0 12 8\">"
               "<rect width=\"12\" height=\"8\" fill=\"red\"/></svg>");
}

// Raster counterpart of the SVG helper; the icon test picks between the two by the file suffix.
void componentInsertWritePng(const QString &path)
{
    QImage image(8, 6, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    QVERIFY(image.save(path));
}

// A window in which Alt is held.
class ComponentInsertAltWindow : public DialogSkin2
{
public:
    ComponentInsertAltWindow()
        : DialogSkin2(nullptr, nullptr, false, false)
    {
    }
    // Overriding the query spares the test from faking the state of the keyboard, which a direct
    // call of the drop slot could not carry.
    Qt::KeyboardModifiers keyboardModifiers() const override { return Qt::AltModifier; }
};

} // namespace componentinserttest

using namespace componentinserttest;

// Where a test needs a component, it builds the skin in a source window, writes it to a package
// and inserts that into a second window. The checks then look at the model, the undo stack and the
// recorded message boxes.
class TstComponentInsert : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void componentInsertedTwiceRenamesEveryIdAndItsReferences();
    void variableCollisions_data();
    void variableCollisions();
    void versions_data();
    void versions();
    void positions_data();
    void positions();
    void addedComponentsCoverNothing();
    void onlyTheAddedElementsEndSelected_data();
    void onlyTheAddedElementsEndSelected();
    void unusableComponentsSayWhy_data();
    void unusableComponentsSayWhy();
    void iconsTakeTheirStatePictures_data();
    void iconsTakeTheirStatePictures();
    void lottieFromTheLibrary();
    void markerFromTheTemplate();
    void markerWithoutTemplateWarns();

private:
    // Usable only after init has made the folder. It builds a path and does not create or check
    // the file.
    QString file(const QString &name) const { return m_folder->filePath(name); }
    std::unique_ptr<QTemporaryDir> m_folder;
};

void TstComponentInsert::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
    // mkpath makes both levels, and the test of unusable components later writes its package into
    // the subfolder A.
    QVERIFY(QDir().mkpath(file(QStringLiteral("library/A"))));
    BcAppSettings::skinComponentsFolder.setValue(file(QStringLiteral("library")));
}

void TstComponentInsert::cleanup()
{
    BcAppSettings::skinComponentsFolder.remove();
}

// Inserts one component three times by three routes and follows ids, references, the variable and
// the undo steps through all of them.
void TstComponentInsert::componentInsertedTwiceRenamesEveryIdAndItsReferences()
{
    DialogSkin2 source(nullptr, nullptr, false, false);
    componentInsertScene(source.model(), 1);
    const QString path = file(QStringLiteral("box.bcskc"));
    componentInsertWriteFile(path, source, QStringLiteral("3"));

    DialogSkin2 window(nullptr, nullptr, false, false);
    const SkinModel2SPtr model = window.model();
    QUndoStack *stack = window.controller()->undoStack();
    ComponentInsertAnswers answers;
    // Set before the first insertion, although that one asks nothing: the skin has no variable
    // "counter" until it has run.
    answers.answer = QStringLiteral("Use skin variable(s)");
    // The library's insert command and a dropped file both reach the window.
    SkinWidget record;
    // A bare record with only a path is enough, so the insertion takes the component from the file
    // and not from data the library has loaded.
    record.filePath = path;
    window.componentLibrary()->insertWidgetIntoSkin(nullptr, &record, 0, 0);
    emit window.canvas()->signalAddDragDropWidget(nullptr, path, 0, 0);
    emit window.tree()->signalAddDragDropWidget(nullptr, path, 0, 0);

    // Holds its own copy of the list, so the undo steps further down do not change what was
    // captured here.
    const QList<SkinElementSPtr> top = model->rootElement->children;
    QCOMPARE(top.size(), 3);
    QCOMPARE(top.at(0)->id(), QStringLiteral("box"));
    QCOMPARE(top.at(1)->id(), QStringLiteral("box_1"));
    QCOMPARE(top.at(2)->id(), QStringLiteral("box_2"));
    // The nested id is renamed too, and the copy's own references follow.
    QCOMPARE(top.at(1)->children.first()->id(), QStringLiteral("label_1"));
    // Each copy has to point at its own label. If box_1 still named "label", its action would show
    // the label of the first copy.
    QCOMPARE(top.at(1)->actions.first()->actionTarget, QStringLiteral("label_1"));
    QCOMPARE(top.at(2)->actions.first()->actionTarget, QStringLiteral("label_2"));
    QCOMPARE(top.at(0)->actions.first()->actionTarget, QStringLiteral("label"));
    QStringList ids;
    model->rootElement->collectIds(ids);
    // A set drops duplicates, so equal sizes prove that no id occurs twice at any depth.
    QCOMPARE(QSet<QString>(ids.cbegin(), ids.cend()).size(), ids.size());

    // Each insertion is one step; the first added the component's variable, which the
    // later copies use.
    QCOMPARE(answers.runner->runs, 2);
    QCOMPARE(stack->count(), 3);
    QCOMPARE(stack->text(1), QStringLiteral("Insert Component"));
    QCOMPARE(model->variables.size(), 1);
    // Undo removes the copies from the last to the first. The variable belongs to the first step,
    // so it is gone only after the third undo and comes back with the first redo.
    stack->undo();
    QCOMPARE(model->rootElement->children.size(), 2);
    stack->undo();
    stack->undo();
    QVERIFY(model->rootElement->children.isEmpty());
    QVERIFY(model->variables.isEmpty());
    stack->redo();
    QCOMPARE(model->rootElement->children.first()->id(), QStringLiteral("box"));
    QCOMPARE(model->variables.size(), 1);
}

// The column used is the name the component's action must end up with, and added is the number of
// variables the skin gains. A question is expected only when both name and type match.
void TstComponentInsert::variableCollisions_data()
{
    QTest::addColumn<QStringList>("skinVariables");
    QTest::addColumn<int>("componentType");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("questions");
    QTest::addColumn<QString>("used");
    QTest::addColumn<int>("added");

    const QStringList counter{QStringLiteral("counter")};
    QTest::newRow("same type, use the skin's variable")
        << counter << 1 << QStringLiteral("Use skin variable(s)") << 1 << QStringLiteral("counter") << 0;
    // A null answer clicks no button, so the box returns plain Ok, and that has to mean the same
    // as choosing the skin's variable.
    QTest::newRow("same type, closing the box uses the skin's variable")
        << counter << 1 << QString() << 1 << QStringLiteral("counter") << 0;
    QTest::newRow("same type, rename") << counter << 1 << QStringLiteral("Rename variable(s)") << 1
                                       << QStringLiteral("counter_1") << 1;
    // Numbering goes on until a name is free: counter and counter_1 are taken, so the component
    // gets counter_2 and the skin ends with three variables.
    QTest::newRow("rename past a taken counter_1")
        << QStringList{QStringLiteral("counter"), QStringLiteral("counter_1")} << 1
        << QStringLiteral("Rename variable(s)") << 1 << QStringLiteral("counter_2") << 1;
    // With differing types, sharing the variable is no option, so there is nothing to ask and the
    // component's variable is renamed at once.
    QTest::newRow("another type is renamed without asking")
        << counter << 2 << QString() << 0 << QStringLiteral("counter_1") << 1;
    QTest::newRow("no collision") << QStringList{QStringLiteral("other")} << 1 << QString() << 0
                                  << QStringLiteral("counter") << 1;
}

void TstComponentInsert::variableCollisions()
{
    QFETCH(QStringList, skinVariables);
    QFETCH(int, componentType);
    QFETCH(QString, answer);
    QFETCH(int, questions);
    QFETCH(QString, used);
    QFETCH(int, added);

    DialogSkin2 source(nullptr, nullptr, false, false);
    componentInsertScene(source.model(), componentType);
    const QString path = file(QStringLiteral("counter.bcskc"));
    componentInsertWriteFile(path, source, QStringLiteral("3"));

    DialogSkin2 window(nullptr, nullptr, false, false);
    const SkinModel2SPtr model = window.model();
    // The skin's variables are all of type 1, so only the row with component type 2 produces a
    // clash of types.
    for (const QString &name : std::as_const(skinVariables))
        componentInsertVariable(model, name, 1);
    // A skin element that uses the skin's variable keeps using it.
    const auto own = skinEditorTestElement<SkinElementRectangle>(model, QStringLiteral("own"));
    // This action exists before the insertion and must still name "counter" afterwards; renaming
    // is limited to the component's own references.
    componentInsertSetterAction(own, QStringLiteral("counter"));

    ComponentInsertAnswers answers;
    answers.answer = answer;
    window.slotAddDragDropWidget(nullptr, path, 0, 0);
    QCOMPARE(answers.runner->runs, questions);
    if (questions > 0) {
        QCOMPARE(answers.titles.first(), QStringLiteral("Variable Collision"));
        QCOMPARE(answers.texts.first(),
                 QStringLiteral("The component needs to add variables that are already defined in your skin:\n"
                                "counter\nDo you want to rename the variables in the component, or let it use the "
                                "variables in your skin?"));
    }
    // New elements are appended behind those already there, so the box is the last child and "own"
    // stays the first.
    const SkinElementSPtr box = model->rootElement->children.last();
    QCOMPARE(box->id(), QStringLiteral("box"));
    QCOMPARE(box->actions.last()->actionTarget, used);
    QCOMPARE(own->actions.last()->actionTarget, QStringLiteral("counter"));
    QCOMPARE(model->variables.size(), skinVariables.size() + added);
    QVERIFY(model->findVariable(used));
    // The variables come and go with the component's one step.
    window.controller()->undoStack()->undo();
    QCOMPARE(model->variables.size(), skinVariables.size());
}

// The file content is the same in every row; only the version written beside it differs, and that
// alone decides whether the width is converted and whether a warning appears.
void TstComponentInsert::versions_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("warned");
    QTest::addColumn<double>("width");
    // Older formats stored a rectangle's width with its left border in it.
    QTest::newRow("current format") << QStringLiteral("3") << false << 100.0;
    QTest::newRow("format 2 has the current conventions") << QStringLiteral("2") << false << 100.0;
    QTest::newRow("a newer format warns and inserts") << QStringLiteral("5") << true << 100.0;
    // With a stored width of 100 and a border of 2, the conversion takes the left border out: 100
    // - 2 = 98.
    QTest::newRow("format 1 is converted") << QStringLiteral("1") << false << 98.0;
    // Text that does not parse as a number gives 0, which is below format 2, so this file is
    // converted like format 1 and no warning is shown.
    QTest::newRow("a version that is no number counts as 0") << QStringLiteral("new") << false << 98.0;
}

void TstComponentInsert::versions()
{
    QFETCH(QString, version);
    QFETCH(bool, warned);
    QFETCH(double, width);

    DialogSkin2 source(nullptr, nullptr, false, false);
    const auto framed = skinEditorTestPlaced<SkinElementRectangle>(source.model(), QStringLiteral("framed"), 10, 20,
                                                                   100, 40);
    // Without a border the conversion would subtract 0, and converted and unconverted files could
    // not be told apart.
    framed->setBorderWidth(2);
    const QString path = file(QStringLiteral("framed.bcskc"));
    componentInsertWriteFile(path, source, version);

    DialogSkin2 window(nullptr, nullptr, false, false);
    ComponentInsertAnswers answers;
    window.slotAddDragDropWidget(nullptr, path, 0, 0);
    QCOMPARE(answers.runner->runs, warned ? 1 : 0);
    if (warned) {
        QCOMPARE(answers.titles.first(), QStringLiteral("Warning"));
        QCOMPARE(answers.texts.first(), QStringLiteral("This skin component was created with a newer version of "
                                                       "Turnscope.\nSome features may not work."));
    }
    QCOMPARE(window.model()->rootElement->children.size(), 1);
    const SkinElementSPtr inserted = window.model()->rootElement->children.first();
    QCOMPARE(double(inserted->width()), width);
    // The conversion may change the width only; position (10, 20) must be the same for every
    // version.
    QCOMPARE(double(inserted->absoluteX()), 10.0);
    QCOMPARE(double(inserted->absoluteY()), 20.0);
}

// The column centred is for the element with anchor 4. A negative x there is a marker for "where
// the source had it", since that place is measured in the test and not known here.
void TstComponentInsert::positions_data()
{
    QTest::addColumn<bool>("alt");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<QPointF>("topLeft");
    QTest::addColumn<QPointF>("centred");
    // The corner element keeps its stored offset from the drop point: 100 + 10 and 50 + 20 give
    // (110, 70). The other one lands on the drop point itself, without its offsets of -10 and 5.
    QTest::newRow("dropped at (100, 50)") << false << 100 << 50 << QPointF(110, 70) << QPointF(100, 50);
    // The point (0, 0) is taken as "no position given", not as a drop at the top left corner.
    QTest::newRow("(0, 0) keeps the stored places") << false << 0 << 0 << QPointF(10, 20) << QPointF(-1, -1);
    QTest::newRow("Alt keeps the stored places") << true << 100 << 50 << QPointF(10, 20) << QPointF(-1, -1);
}

void TstComponentInsert::positions()
{
    QFETCH(bool, alt);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(QPointF, topLeft);
    QFETCH(QPointF, centred);

    DialogSkin2 source(nullptr, nullptr, false, false);
    skinEditorTestPlaced<SkinElementRectangle>(source.model(), QStringLiteral("corner"), 10, 20, 30, 30);
    const auto middle = skinEditorTestPlaced<SkinElementRectangle>(source.model(), QStringLiteral("middle"), 0, 0, 40,
                                                                   20);
    // The offsets are set after the anchor because they are meant relative to it.
    middle->anchor = 4;
    middle->setXValue(-10);
    middle->setYValue(5);
    // Measured in the source window. It can be compared with the target because both windows start
    // with a skin made in the same way.
    const QPointF storedMiddle(middle->absoluteX(), middle->absoluteY());
    const QString path = file(QStringLiteral("places.bcskc"));
    componentInsertWriteFile(path, source, QStringLiteral("3"));

    // Both branches end up as a pointer to the base class; QObject's virtual destructor makes
    // deletion through it correct.
    std::unique_ptr<DialogSkin2> window =
        alt ? std::make_unique<ComponentInsertAltWindow>() : std::make_unique<DialogSkin2>(nullptr, nullptr, false, false);
    window->slotAddDragDropWidget(nullptr, path, x, y);
    const QList<SkinElementSPtr> top = window->model()->rootElement->children;
    QCOMPARE(top.size(), 2);
    QCOMPARE(QPointF(top.at(0)->absoluteX(), top.at(0)->absoluteY()), topLeft);
    QCOMPARE(QPointF(top.at(1)->absoluteX(), top.at(1)->absoluteY()), centred.x() < 0 ? storedMiddle : centred);
    // A move must work by changing the offsets. An element reset to another anchor could be at the
    // right place now and still behave differently when the skin is resized.
    QCOMPARE(top.at(1)->anchor, 4);
}

// "Add Component to Skin" twice: each copy goes where it covers nothing already placed
// and shows in the canvas; a drop at the skin's corner keeps the place it stores.
void TstComponentInsert::addedComponentsCoverNothing()
{
    DialogSkin2 source(nullptr, nullptr, false, false);
    skinEditorTestPlaced<SkinElementRectangle>(source.model(), QStringLiteral("badge"), 0, 0, 60, 30);
    const QString path = file(QStringLiteral("badge.bcskc"));
    componentInsertWriteFile(path, source, QStringLiteral("3"));

    DialogSkin2 window(nullptr, nullptr, false, false);
    // The window gets a fixed size and is really shown, because a hidden widget has an empty
    // visibleRegion and the check of the shown area would have nothing to compare with.
    window.resize(1200, 800);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const SkinModel2SPtr model = window.model();
    // Lies over the place the badge stores, (0, 0) with 60 x 30, so a copy that kept its stored
    // place would be found by the intersection checks.
    const auto title = skinEditorTestPlaced<SkinElementRectangle>(model, QStringLiteral("title"), 0, 0, 200, 40);
    // The title was put into the model directly, so the change is announced by hand before the
    // insertion looks for free room.
    emit model->changed();
    ComponentInsertAnswers answers;
    SkinWidget record;
    record.filePath = path;
    window.componentLibrary()->insertWidgetIntoSkin(nullptr, &record, 0, 0);
    window.componentLibrary()->insertWidgetIntoSkin(nullptr, &record, 0, 0);

    const SkinElementSPtr first = model->rootElement->findElement(QStringLiteral("badge"), false);
    const SkinElementSPtr second = model->rootElement->findElement(QStringLiteral("badge_1"), false);
    // Guards the lines below, which would otherwise dereference a null pointer if a copy was
    // missing or had another id.
    QVERIFY(first && second);
    // Rules out a copy that was shrunk to fit into the free space.
    QCOMPARE(second->rect().size(), first->rect().size());
    QVERIFY(!first->rect().intersects(title->rect()));
    QVERIFY(!second->rect().intersects(title->rect()));
    QVERIFY(!second->rect().intersects(first->rect()));
    // The part of the skin the canvas shows.
    SkinEditor2 *canvas = window.canvas();
    const QRect visible = canvas->visibleRegion().boundingRect();
    const QPoint offset = canvas->canvasOffset();
    const double zoom = canvas->zoom();
    // Converts canvas pixels to skin coordinates by dividing by the zoom and then subtracting the
    // offset. At zoom 2 and offset 10, pixel 100 would be skin coordinate 100 / 2 - 10 = 40.
    const QRect shown(QPoint(int(visible.left() / zoom) - offset.x(), int(visible.top() / zoom) - offset.y()),
                      QPoint(int(visible.right() / zoom) - offset.x(), int(visible.bottom() / zoom) - offset.y()));
    QVERIFY2(shown.contains(first->rect()) && shown.contains(second->rect()),
             qPrintable(QStringLiteral("%1 %2").arg(shown.width()).arg(shown.height())));

    // The same file and the same (0, 0), but sent as a drop: here the stored place counts, even
    // though the title already covers it.
    emit window.canvas()->signalAddDragDropWidget(nullptr, path, 0, 0);
    const SkinElementSPtr dropped = model->rootElement->findElement(QStringLiteral("badge_2"), false);
    QVERIFY(dropped);
    QCOMPARE(dropped->rect().topLeft(), QPoint(0, 0));
}

void TstComponentInsert::onlyTheAddedElementsEndSelected_data()
{
    QTest::addColumn<bool>("asChild");
    QTest::newRow("Add Component to Skin") << false;
    QTest::newRow("Add Component as Child of Active Element") << true;
}

// The element selected before the insertion is no part of what was added: a Delete right
// after takes only the component's elements.
void TstComponentInsert::onlyTheAddedElementsEndSelected()
{
    QFETCH(bool, asChild);
    DialogSkin2 source(nullptr, nullptr, false, false);
    componentInsertScene(source.model(), 1);
    // A second top-level element beside the box, so the test sees whether the whole component gets
    // selected and not just one element of it.
    skinEditorTestPlaced<SkinElementRectangle>(source.model(), QStringLiteral("badge"), 0, 0, 60, 30);
    const QString path = file(QStringLiteral("two.bcskc"));
    componentInsertWriteFile(path, source, QStringLiteral("3"));

    DialogSkin2 window(nullptr, nullptr, false, false);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const SkinModel2SPtr model = window.model();
    QUndoStack *stack = window.controller()->undoStack();
    const auto title = skinEditorTestPlaced<SkinElementContainer>(model, QStringLiteral("title"), 0, 0, 200, 40);
    // The title starts out selected. If the insertion only added to the selection, the Delete
    // below would take the title as well.
    model->selectOnly(title);
    emit model->changed();
    ComponentInsertAnswers answers;
    SkinWidget record;
    record.filePath = path;
    // The first argument is the parent for the new elements; null puts them at the top level of
    // the skin.
    window.componentLibrary()->insertWidgetIntoSkin(asChild ? title : nullptr, &record, 0, 0);

    const SkinElementSPtr parent = asChild ? title : model->rootElement;
    QList<SkinElementSPtr> added;
    // At the top level the title is a sibling of the new elements and has to be left out; as their
    // parent it is not in this list at all.
    for (const SkinElementSPtr &element : std::as_const(parent->children)) {
        if (element != title)
            added.append(element);
    }
    QCOMPARE(added.size(), 2);
    // Compared as sets because the order of the selection carries no meaning for this test.
    QCOMPARE(QSet<SkinElementSPtr>(model->selectedElements.cbegin(), model->selectedElements.cend()),
             QSet<SkinElementSPtr>(added.cbegin(), added.cend()));
    QVERIFY(added.contains(model->currentElement()));

    const int steps = stack->count();
    QTest::keyClick(window.canvas(), Qt::Key_Delete);
    // Both elements go in a single step, so one undo is enough to bring them back.
    QCOMPARE(stack->count(), steps + 1);
    QCOMPARE(model->rootElement->children, QList<SkinElementSPtr>{title});
    QVERIFY(title->children.isEmpty());
    // Undoing the Delete brings the added elements back where they were; undoing the
    // insertion leaves the skin as it was before.
    QList<SkinElementSPtr> restored = added;
    // The title was in the skin before the component, so it comes first among the root's children.
    // In the child case the list belongs to the title and holds only the added elements.
    if (!asChild)
        restored.prepend(title);
    stack->undo();
    // The lists hold shared pointers, so equality means that the very same element objects are
    // back in the same order, not copies of them.
    QCOMPARE(parent->children, restored);
    stack->undo();
    QCOMPARE(model->rootElement->children, QList<SkinElementSPtr>{title});
    QVERIFY(title->children.isEmpty());
}

// The column kind selects how the test prepares the file, and reason is the end of the message
// that must appear. A missing and a malformed component.xml share one reason.
void TstComponentInsert::unusableComponentsSayWhy_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a component without elements") << "empty" << "it holds no elements.";
    QTest::newRow("a file that is not there") << "missing" << "the file does not exist.";
    QTest::newRow("a broken component.xml")
        << "broken" << "its component.xml is missing or is not well-formed XML.";
    QTest::newRow("no component.xml at all") << "no description" << "its component.xml is missing or is not well-formed XML.";
}

// A component that cannot be inserted leaves the skin as it was and says why.
void TstComponentInsert::unusableComponentsSayWhy()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const QString path = file(QStringLiteral("library/A/unusable.bcskc"));
    if (kind == QLatin1String("empty")) {
        DialogSkin2 source(nullptr, nullptr, false, false);
        // The skin has a variable but no element. This shows that the refusal comes before the
        // component's variables are added to the target.
        componentInsertVariable(source.model(), QStringLiteral("alone"), 1);
        componentInsertWriteFile(path, source, QStringLiteral("3"));
    } else if (kind != QLatin1String("missing")) {
        ZipContainer zip;
        zip.addEntry(QByteArray("<componentinfo><title>U</title><version>3</version></componentinfo>"),
                     QStringLiteral("info.xml"));
        // Only the "broken" row gets a component.xml, cut off before its closing tags; the "no
        // description" row keeps the package with info.xml alone.
        if (kind == QLatin1String("broken"))
            zip.addEntry(QByteArray("<component><elements><element type=\"rectangle\">"), QStringLiteral("component.xml"));
        QVERIFY(zip.write(path) == 0);
    }

    DialogSkin2 window(nullptr, nullptr, false, false);
    ComponentInsertAnswers answers;
    window.slotAddDragDropWidget(nullptr, path, 10, 10);
    // A refused insertion must not leave an empty step either, or the next undo would appear to do
    // nothing.
    QCOMPARE(window.controller()->undoStack()->count(), 0);
    QVERIFY(window.model()->variables.isEmpty());
    QVERIFY(window.model()->rootElement->children.isEmpty());
    QCOMPARE(answers.texts.size(), 1);
    // The message names the file without its folder, though the full path was passed in.
    QCOMPARE(answers.texts.first(), QStringLiteral("The component \"unusable.bcskc\" cannot be inserted: %1").arg(reason));
}

// The columns over and active name the pictures the element must have picked up; an empty text
// means none. Type 0 stands for no insertion at all.
void TstComponentInsert::iconsTakeTheirStatePictures_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("over");
    QTest::addColumn<QString>("active");
    // Both star_a.svg and star_active.svg exist here, and the short name has to win for the active
    // state.
    QTest::newRow("star.svg beside star_over.svg and star_a.svg")
        << QStringList{"star.svg", "star_over.svg", "star_a.svg", "star_active.svg"} << int(SkinTypeSvg)
        << "star_over.svg" << "star_a.svg";
    QTest::newRow("the short over name comes first")
        << QStringList{"star.svg", "star_o.svg", "star_over.svg"} << int(SkinTypeSvg) << "star_o.svg" << "";
    QTest::newRow("star.png alone is a raster icon") << QStringList{"star.png"} << int(SkinTypeImage) << "" << "";
    // A second picture changes the kind of element: star.png alone becomes an image, but with
    // star_o.png beside it a button is made to hold both.
    QTest::newRow("a raster icon with an over picture is a button")
        << QStringList{"star.png", "star_o.png"} << int(SkinTypeButton) << "star_o.png" << "";
    QTest::newRow("a missing icon inserts nothing") << QStringList{} << 0 << "" << "";
}

void TstComponentInsert::iconsTakeTheirStatePictures()
{
    QFETCH(QStringList, files);
    QFETCH(int, type);
    QFETCH(QString, over);
    QFETCH(QString, active);

    for (const QString &name : std::as_const(files)) {
        if (name.endsWith(QLatin1String(".svg")))
            componentInsertWriteSvg(file(name));
        else
            componentInsertWritePng(file(name));
    }
    DialogSkin2 window(nullptr, nullptr, false, false);
    const SkinModel2SPtr model = window.model();
    const auto old = skinEditorTestElement<SkinElementRectangle>(model, QStringLiteral("old"));
    // Selected beforehand, to check that the insertion replaces the selection and does not extend
    // it.
    model->addToSelection(old);
    // With an empty list the fallback star.svg is used, a file that was not written in that row.
    const QString icon = file(files.value(0, QStringLiteral("star.svg")));
    emit window.tree()->signalAddDragDropIcon(nullptr, icon, 30, 40);

    const QList<SkinElementSPtr> top = model->rootElement->children;
    if (type == 0) {
        QCOMPARE(top.size(), 1);
        // Neither an element nor an undo step may come from a missing icon; "old" is the one child
        // that remains.
        QCOMPARE(window.controller()->undoStack()->count(), 0);
        return;
    }
    QCOMPARE(top.size(), 2);
    QVERIFY(!model->selectedElements.contains(old));
    const SkinElementSPtr inserted = top.last();
    QCOMPARE(inserted->typeId(), type);
    QCOMPARE(QPointF(inserted->absoluteX(), inserted->absoluteY()), QPointF(30, 40));
    // An empty name must stay empty: passed through file() it would turn into the path of the
    // folder and no longer match an unset source.
    const QString expectedOver = over.isEmpty() ? QString() : file(over);
    const QString expectedActive = active.isEmpty() ? QString() : file(active);
    if (type == SkinTypeSvg) {
        const auto *svg = dynamic_cast<SkinElementSvg *>(inserted.get());
        QVERIFY(svg);
        QCOMPARE(svg->imageOverSource, expectedOver);
        QCOMPARE(svg->imageActiveSource, expectedActive);
        QCOMPARE(svg->svgOver.isEmpty(), over.isEmpty());
        // The element keeps the content of the over picture as well as its path, so the bytes are
        // compared with the file on disk.
        QCOMPARE(svg->svgOver, over.isEmpty() ? QByteArray() : componentInsertText(expectedOver).toUtf8());
    } else if (type == SkinTypeButton) {
        const auto *button = dynamic_cast<SkinElementButton *>(inserted.get());
        QVERIFY(button);
        // In a button, the over picture is held at index 1 of images.
        QCOMPARE(button->images[1]->sourceFileName, expectedOver);
    }
    QCOMPARE(window.controller()->undoStack()->count(), 1);
}

void TstComponentInsert::lottieFromTheLibrary()
{
    const QString path = file(QStringLiteral("spin.json"));
    QFile json(path);
    QVERIFY(json.open(QIODevice::WriteOnly));
    // The smallest animation this test needs: no layers, but a size of 64 x 32, from which the
    // inserted element takes its width.
    json.write(R"({"v":"5.7.4","fr":30,"ip":0,"op":60,"w":64,"h":32,"layers":[]})");
    json.close();

    DialogSkin2 window(nullptr, nullptr, false, false);
    const SkinModel2SPtr model = window.model();
    DialogSkinWidgets *library = window.componentLibrary();
    SkinLottie missing;
    missing.filePath = file(QStringLiteral("gone.json"));
    // The path leads to no file, so nothing may be inserted and the next call must find an empty
    // skin.
    library->insertLottieIntoSkin(nullptr, &missing, 5, 5);
    QVERIFY(model->rootElement->children.isEmpty());
    SkinLottie record;
    record.filePath = path;
    library->insertLottieIntoSkin(nullptr, &record, 5, 6);
    QCOMPARE(model->rootElement->children.size(), 1);
    const SkinElementSPtr lottie = model->rootElement->children.first();
    QCOMPARE(lottie->typeId(), int(SkinTypeLottie));
    QCOMPARE(QPointF(lottie->absoluteX(), lottie->absoluteY()), QPointF(5, 6));
    QCOMPARE(double(lottie->width()), 64.0);
}

void TstComponentInsert::markerFromTheTemplate()
{
    DialogSkin2 window(nullptr, nullptr, false, false);
    const SkinModel2SPtr model = window.model();
    const auto markerTemplate = skinEditorTestElement<SkinElementMarker>(model, QStringLiteral("markertemplate"));
    markerTemplate->setAbsoluteX(5);
    markerTemplate->setAbsoluteY(5);
    // Differs on purpose from what the marker must become, so the test can tell copied properties
    // such as normalCloneId from those that are set anew.
    markerTemplate->visible = false;
    markerTemplate->normalCloneId = QStringLiteral("dot");
    const auto holder = skinEditorTestPlaced<SkinElementContainer>(model, QStringLiteral("holder"), 200, 100, 300, 200);
    // The current element decides the parent of the new marker: it goes into the holder and not to
    // the top level of the skin.
    model->setCurrentElement(holder);

    // The point is given in skin coordinates. The holder starts at (200, 100), so inside it the
    // marker sits at (30, 40), while its absolute position has to be (230, 140).
    emit window.canvas()->signalAddDragDropMarker(nullptr, QStringLiteral("{node3}"), 230, 140);
    QCOMPARE(holder->children.size(), 1);
    const auto *marker = dynamic_cast<SkinElementMarker *>(holder->children.first().get());
    QVERIFY(marker);
    // The id is formed from the node id without its braces; nodeId itself keeps them.
    QCOMPARE(marker->id(), QStringLiteral("marker_node3"));
    QCOMPARE(marker->nodeId, QStringLiteral("{node3}"));
    QCOMPARE(marker->normalCloneId, QStringLiteral("dot"));
    QVERIFY(marker->visible);
    QCOMPARE(QPointF(marker->absoluteX(), marker->absoluteY()), QPointF(230, 140));
    // The template stays as it was.
    QVERIFY(!markerTemplate->visible);
    // Had the template itself been changed instead of a copy, it would now carry the node id, and
    // later markers would start from it.
    QCOMPARE(markerTemplate->nodeId, QString());
    QUndoStack *stack = window.controller()->undoStack();
    // Making the copy, placing it and binding it to the node count as one step, so a single undo
    // empties the holder again.
    QCOMPARE(stack->count(), 1);
    QCOMPARE(stack->text(0), QStringLiteral("Create Marker from Tour Node"));
    stack->undo();
    QVERIFY(holder->children.isEmpty());
}

void TstComponentInsert::markerWithoutTemplateWarns()
{
    DialogSkin2 window(nullptr, nullptr, false, false);
    const SkinModel2SPtr model = window.model();
    // An element of another kind under the template's id is no template.
    skinEditorTestElement<SkinElementRectangle>(model, QStringLiteral("markertemplate"));
    ComponentInsertAnswers answers;
    // The rectangle carries the right id but is no marker, so the lookup has to check the kind of
    // the element as well as its name.
    window.slotAddDragDropMarker(nullptr, QStringLiteral("{node1}"), 10, 10);
    QCOMPARE(answers.titles, QStringList{QStringLiteral("No Marker Template")});
    QCOMPARE(answers.texts,
             QStringList{QStringLiteral("You need to define a marker template with the element id 'markertemplate'!")});
    // Only the rectangle from the setup is left, so no marker was made from an element of the
    // wrong kind.
    QCOMPARE(model->rootElement->children.size(), 1);
    QCOMPARE(window.controller()->undoStack()->count(), 0);
}

TURNSCOPE_TEST(TstComponentInsert);

#include "tst_componentinsert.moc"
