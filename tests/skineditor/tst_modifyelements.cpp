// Element property edits: every property identifier against every element class, the
// rules that do more than copy a value, and which consecutive edits merge.
#include "testsupport/testsupport.h"

#include "skineditortestscene.h"

#include "skin/bcskinimage.h"
#include "skin/skinelementbutton.h"
#include "skin/skinelementcloner.h"
#include "skin/skinelementcode.h"
#include "skin/skinelementexternal.h"
#include "skin/skinelementhotspot.h"
#include "skin/skinelementlottie.h"
#include "skin/skinelementmarker.h"
#include "skin/skinelementpdf.h"
#include "skin/skinelementscrollarea.h"
#include "skin/skinelementseekbar.h"
#include "skin/skinelementsvg.h"
#include "skin/skinelementtext.h"
#include "skin/skinelementtimer.h"
#include "skin/skinelementvideo.h"
#include "skin/skinexternalizedcolor.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/model/skinelementproperty.h"
#include "skineditor/model/skinmodel2.h"
#include "skineditor/skinproperties.h"

#include <QDomDocument>
#include <QUndoStack>
#include <QtTest>

namespace modifyelementstest {

using ModifyTestFactory = std::function<SkinElementSPtr(const SkinModel2SPtr &)>;

// Turns an element class into a value that a test data row can carry. Each call makes a fresh
// element of that class in the given model, which idsAgainstClasses needs twice over: once for the
// element in the skin and once per property for the copy that carries the new value.
template<class T>
ModifyTestFactory modifyTestFactoryOf()
{
    return [](const SkinModel2SPtr &model) -> SkinElementSPtr { return makeSkinElement<T>(model); };
}

// Every leaf of a skin document as "path = text", the path naming each ancestor.
QStringList modifyTestLeaves(const QByteArray &xml)
{
    QDomDocument document;
    document.setContent(xml);
    QStringList result;
    // Held in a std::function because the lambda calls itself, which a plain auto lambda cannot do
    // by name. It captures itself and the result list by reference, so it must not outlive this
    // call.
    std::function<void(const QDomElement &, const QString &)> walk = [&](const QDomElement &node, const QString &path) {
        QDomElement child = node.firstChildElement();
        // An element without child elements is a leaf even when its text is empty; it then gives
        // "path = " with nothing after it, so a value that becomes empty still counts as a
        // difference. Attributes are not looked at.
        if (child.isNull()) {
            result << path + QStringLiteral(" = ") + node.text();
            return;
        }
        // Siblings are told apart by their place among those of the same name: a key that
        // is written only when set shifts no other key's path.
        QHash<QString, int> seen;
        // The count is kept per parent and per tag name and starts at 0:
        // <skin><a>1</a><b>2</b><a>3</a></skin> gives "skin/a[0] = 1", "skin/b[0] = 2" and
        // "skin/a[1] = 3".
        for (; !child.isNull(); child = child.nextSiblingElement())
            walk(child, QStringLiteral("%1/%2[%3]").arg(path, child.tagName()).arg(seen[child.tagName()]++));
    };
    walk(document.documentElement(), document.documentElement().tagName());
    return result;
}

// The tag names, in lower case, of the leaves that differ between two documents.
QSet<QString> modifyTestChangedKeys(const QByteArray &before, const QByteArray &after)
{
    // The result is the difference taken both ways. A width going from 200 to 210 makes one leaf
    // unique to each document, and both put the same steps into the set: width and the names of
    // its ancestors. Callers therefore have to expect the ancestors' names as well.
    const QStringList a = modifyTestLeaves(before);
    const QStringList b = modifyTestLeaves(after);
    QSet<QString> keys;
    const auto collect = [&keys](const QStringList &from, const QStringList &other) {
        const QSet<QString> otherSet(other.begin(), other.end());
        for (const QString &leaf : from) {
            if (otherSet.contains(leaf))
                continue;
            // Tag names hold no spaces, so the first " = " ends the path, even if the text after
            // it contains another one.
            const QString path = leaf.section(QStringLiteral(" = "), 0, 0);
            // Keys compare without case: some values are written twice, once under an
            // older capitalised key ("Alpha").
            for (const QString &step : path.split(QLatin1Char('/')))
                keys << step.section(QLatin1Char('['), 0, 0).toLower();
        }
    };
    // The first pass finds leaves that vanished or changed, the second those that are new. With
    // one pass alone, a key that is written only once it is set would go unnoticed in one
    // direction.
    collect(a, b);
    collect(b, a);
    return keys;
}

// A value of the property's kind that differs from current.
QVariant modifyTestOtherValue(const SkinElementProperty &row, const QVariant &current)
{
    // Deriving the value from the current one makes sure the edit is a real change, so an edit
    // that does nothing cannot pass for a working one. An invalid QVariant means that this kind of
    // property has no test value here, and the caller skips the row.
    switch (row.type) {
    case SkinPropertyType::Text:
    case SkinPropertyType::TextAndText:
        return current.toString() + QStringLiteral("Z");
    case SkinPropertyType::Color:
        // Two colours are needed: if the element already has 1, 2, 3, the other one is taken.
        return current.value<QColor>() == QColor(1, 2, 3) ? QColor(4, 5, 6) : QColor(1, 2, 3);
    case SkinPropertyType::Number:
        return current.toDouble() + 7;
    case SkinPropertyType::Integer:
    case SkinPropertyType::IntegerAndFlag:
    case SkinPropertyType::IntegerAndText:
        return current.toInt() + 1;
    case SkinPropertyType::Flag:
        return !current.toBool();
    case SkinPropertyType::GridPosition:
        // Nine positions, 0 to 8, so the next one wraps: 3 becomes 4 and 8 becomes 0.
        return (current.toInt() + 1) % 9;
    case SkinPropertyType::Unit:
        // Toggles between units 0 and 1; any other unit goes to 0.
        return current.toInt() == 0 ? 1 : 0;
    case SkinPropertyType::IntegerList:
        // The lists and the map below are fixed and ignore the current value, so they count as a
        // change only while a new element does not start with exactly these contents.
        return QVariant::fromValue(QList<int>{1, 2, 3, 4});
    case SkinPropertyType::ColorList:
        return QVariant::fromValue(QList<QColor>{Qt::red, Qt::green, Qt::blue, Qt::white});
    case SkinPropertyType::TextList:
        return QStringList{QStringLiteral("a"), QStringLiteral("b")};
    case SkinPropertyType::CodeProperties:
        return QVariantMap{{QStringLiteral("p"), 1}};
    default:
        return QVariant();
    }
}

// The skin-file keys an edit of the row may change: its own, and what its rule changes
// along with it.
QSet<QString> modifyTestAllowedKeys(const SkinElementProperty &row)
{
    // Lower case, because modifyTestChangedKeys lowers the keys it returns. The keys from keyOf
    // are taken as they are, so they match only if the setting's key is in lower case already.
    const QString key = QString::fromLatin1(row.attribute).toLower();
    const auto keyOf = [](const BcSettingInfo &setting) { return QString::fromLatin1(setting.key()); };
    QSet<QString> keys{key};
    // A rule without a case here may change its own key and nothing else. A rule that starts to
    // write a further value needs that value's key added, or idsAgainstClasses fails for the rows
    // under it.
    switch (row.rule) {
    case SkinPropertyRule::ElementId:
        keys << QStringLiteral("scriptname");
        break;
    case SkinPropertyRule::PositionUnit:
        // A unit switch may rewrite the coordinate of its own axis but not the other one: the row
        // for the x unit allows x, the other row under this rule allows y.
        keys << keyOf(row.id == SkinProperties::PropXUnit ? SkinElement::XValue : SkinElement::YValue);
        break;
    case SkinPropertyRule::Anchor:
        keys << keyOf(SkinElement::XValue) << keyOf(SkinElement::YValue);
        break;
    case SkinPropertyRule::SizeUnit:
        keys << keyOf(row.id == SkinProperties::PropWidthUnit ? SkinElement::Width : SkinElement::Height);
        break;
    case SkinPropertyRule::Cursor:
        keys << keyOf(SkinElement::HandCursor);
        break;
    case SkinPropertyRule::KeyCode:
        keys << keyOf(SkinElement::KeyText);
        break;
    case SkinPropertyRule::SafeArea:
        // The safe area makes the element fill its parent, so size, both units, both CSS flags and
        // position may all move together; safeAreaFillsTheParent checks the resulting values.
        keys << keyOf(SkinElement::Width) << keyOf(SkinElement::Height) << keyOf(SkinElementResizable::WidthUnit)
             << keyOf(SkinElementResizable::HeightUnit) << keyOf(SkinElementResizable::UseWidthCss)
             << keyOf(SkinElementResizable::UseHeightCss) << keyOf(SkinElement::XValue) << keyOf(SkinElement::YValue);
        break;
    case SkinPropertyRule::SplitFlag:
        // mid(5) drops the first five letters of the key. A key of the form "splitabc" would thus
        // allow "abc", the value it splits, and "abcsplitvalues", the list of its parts.
        keys << key.mid(5) << key.mid(5) + QStringLiteral("splitvalues");
        break;
    case SkinPropertyRule::InnerSizeUnit:
        keys << keyOf(row.id == SkinProperties::PropInnerWidthUnit ? SkinElementScrollarea::InnerWidth : SkinElementScrollarea::InnerHeight);
        break;
    case SkinPropertyRule::ClonerDirection:
        keys << keyOf(SkinElementCloner::ClonerRepeatUnit);
        break;
    case SkinPropertyRule::VideoType:
        keys << keyOf(SkinElementVideo::FileOrUrl) << keyOf(SkinElementVideo::VideoId) << keyOf(SkinElementVideo::PosterFile);
        break;
    case SkinPropertyRule::VideoId:
        keys << keyOf(SkinElementVideo::FileOrUrl);
        break;
    case SkinPropertyRule::CodeProperties:
        keys << keyOf(SkinElementCode::CodePropsTypes) << keyOf(SkinElementCode::CodePropsDefaults) << QStringLiteral("value");
        break;
    default:
        break;
    }
    return keys;
}

// Two elements whose width differs, in a container of 400 by 300 pixels, and a video.
struct ModifyTestWidthScene
{
    // Members are initialised in the order they are declared, and these initialisers use one
    // another: the model comes first, the box before the two rectangles placed in it, and the
    // controller last. Reordering them would read a member before it is built.
    SkinModel2SPtr model = skinEditorTestModel(800, 600);
    std::shared_ptr<SkinElementContainer> box = skinEditorTestElement<SkinElementContainer>(model, QStringLiteral("box"));
    std::shared_ptr<SkinElementRectangle> a = skinEditorTestElement<SkinElementRectangle>(model, QStringLiteral("a"), box);
    std::shared_ptr<SkinElementRectangle> b = skinEditorTestElement<SkinElementRectangle>(model, QStringLiteral("b"), box);
    std::shared_ptr<SkinElementVideo> video = skinEditorTestElement<SkinElementVideo>(model, QStringLiteral("v"));
    BcSkinController controller{model};

    ModifyTestWidthScene()
    {
        // The sizes are set on the elements directly and not through the controller, so they leave
        // no undo steps. The step counts in the merging tests rely on a stack that starts empty.
        box->setWidth(400);
        box->setHeight(300);
        a->setWidth(200);
        b->setWidth(60);
    }
    SkinElementSPtr widthCopy(float width) const
    {
        // An edit takes its new value from a second element that is never given a parent. A new
        // copy per edit keeps one edit's value apart from the next one's.
        auto copy = std::make_shared<SkinElementRectangle>(model);
        copy->setWidth(width, true);
        return copy;
    }
    void select(const QList<SkinElementSPtr> &elements) const
    {
        // The old selection is dropped first and the elements are added in the order given. That
        // order matters: merging treats {a, b} and {b, a} as different selections.
        model->selectedElements.clear();
        for (const SkinElementSPtr &element : elements)
            model->addToSelection(element);
    }
};

using ModifyTestScenario = std::function<void(ModifyTestWidthScene &)>;

} // namespace modifyelementstest

using namespace modifyelementstest;

// Each test builds its own model and controller, so no state passes from one to the next. A slot
// ending in _data fills the rows for the slot of the same name. Most checks compare the skin's
// whole XML before and after, so a change to an unrelated value is caught as well as a missing
// one.
class TstModifyElements : public QObject
{
    Q_OBJECT

private slots:
    void everyValueHasOneRow();
    void idsAgainstClasses_data();
    void idsAgainstClasses();
    void valuesWithoutAnElementPropertyChangeNothing();
    void merging_data();
    void merging();
    void mergedWidthsUndoToTheFirstAndRedoToTheLast();
    void idRenamesColourListEntries();
    void aspectLockMakesHeightFollow();
    void unitSwitches_data();
    void unitSwitches();
    void clonerDirectionCorrectsRepeatUnit();
    void videoTypeEmptiesTheSource();
    void safeAreaFillsTheParent();
    void eachElementGetsItsOwnValueBack();
    void stateImageEditTouchesOnlyItsState();
};

void TstModifyElements::everyValueHasOneRow()
{
    int rows = 0;
    int previous = -1;
    for (const SkinElementProperty *row = SkinElementProperty::begin(); row != SkinElementProperty::end(); ++row) {
        // Strictly rising ids rule out duplicates and fix the order of the table in one check.
        // Starting from -1 lets an id of 0 pass as the first.
        QVERIFY2(int(row->id) > previous, row->name);
        previous = int(row->id);
        // Compares addresses: find has to return this very row, not one with equal contents.
        QCOMPARE(SkinElementProperty::find(row->id), row);
        // Sound values belong to no element class and have no element default.
        QCOMPARE(row->defaultValue().isValid(), row->rule != SkinPropertyRule::Sound);
        ++rows;
    }
    // 204 values, 31 of which name nothing.
    QCOMPARE(rows, 204 - 31);
    // Values without a row must give null. With 204 values counted from 0, the last two lie just
    // outside the range at either end; the others are gaps within it.
    for (int value : {65, 101, 115, 121, 143, 164, 204, -1})
        QVERIFY(!SkinElementProperty::find(value));
    // One row is checked by content, as a sample. Its class name is a C string, so it is wrapped
    // in QByteArray to compare the text and not the pointer.
    const SkinElementProperty *fontSize = SkinElementProperty::find(SkinProperties::PropFontSize);
    QCOMPARE(fontSize->defaultValue(), QVariant(14));
    QCOMPARE(QByteArray(fontSize->className), QByteArray("SkinElementText"));
}

void TstModifyElements::idsAgainstClasses_data()
{
    // The row holds a factory and not an element, because an element needs the model, which the
    // test creates only when the row runs. A new element class gets its coverage of the whole
    // property table by one more row here.
    QTest::addColumn<ModifyTestFactory>("factory");
    QTest::newRow("text") << modifyTestFactoryOf<SkinElementText>();
    QTest::newRow("cloner") << modifyTestFactoryOf<SkinElementCloner>();
    QTest::newRow("container") << modifyTestFactoryOf<SkinElementContainer>();
    QTest::newRow("scroll area") << modifyTestFactoryOf<SkinElementScrollarea>();
    QTest::newRow("external") << modifyTestFactoryOf<SkinElementExternal>();
    QTest::newRow("seek bar") << modifyTestFactoryOf<SkinElementSeekbar>();
    QTest::newRow("pdf") << modifyTestFactoryOf<SkinElementPdf>();
    QTest::newRow("rectangle") << modifyTestFactoryOf<SkinElementRectangle>();
    QTest::newRow("button") << modifyTestFactoryOf<SkinElementButton>();
    QTest::newRow("image") << modifyTestFactoryOf<SkinElementImage>();
    QTest::newRow("svg") << modifyTestFactoryOf<SkinElementSvg>();
    QTest::newRow("lottie") << modifyTestFactoryOf<SkinElementLottie>();
    QTest::newRow("hotspot template") << modifyTestFactoryOf<SkinElementHotspot>();
    QTest::newRow("marker") << modifyTestFactoryOf<SkinElementMarker>();
    QTest::newRow("timer") << modifyTestFactoryOf<SkinElementTimer>();
    QTest::newRow("video") << modifyTestFactoryOf<SkinElementVideo>();
    QTest::newRow("code") << modifyTestFactoryOf<SkinElementCode>();
}

// Runs the whole property table against one class: make an edit, compare the XML, undo it, compare
// again. Because each undo is checked to give back the starting bytes, the one snapshot taken
// before the loop stays valid for every row.
void TstModifyElements::idsAgainstClasses()
{
    QFETCH(ModifyTestFactory, factory);
    const SkinModel2SPtr model = skinEditorTestModel(800, 600);
    const auto box = skinEditorTestElement<SkinElementContainer>(model, QStringLiteral("box"));
    // The parent has a size and the element lies off its origin, so rules that convert units or
    // recompute a position have real numbers to work on. With zeros, a wrong conversion could
    // leave the XML unchanged and pass.
    box->setWidth(400);
    box->setHeight(300);
    const SkinElementSPtr element = factory(model);
    element->setId(QStringLiteral("el"));
    element->setParent(box);
    element->setXValue(40);
    element->setYValue(30);
    BcSkinController controller(model);
    const QByteArray before = model->toXml(nullptr);

    int applied = 0;
    for (const SkinElementProperty *row = SkinElementProperty::begin(); row != SkinElementProperty::end(); ++row) {
        // Computed for rows of other classes too, where it is not used: there the copy stays as
        // the factory made it and the edit must leave the skin alone.
        const QVariant value = modifyTestOtherValue(*row, row->value(*element));
        const SkinElementSPtr copy = factory(model);
        // Skips before the edit is made, so there is nothing to undo for this row.
        if (row->belongsTo(*copy) && !value.isValid())
            continue; // images, SVG and animations have tests of their own
        if (row->belongsTo(*copy))
            QVERIFY2(row->setValue(*copy, value), row->name);
        // Called for foreign properties as well, on purpose: that they are ignored is half of what
        // this test proves.
        controller.slotModifyElement(element, copy, row->id);
        const QByteArray after = model->toXml(nullptr);
        if (!row->belongsTo(*element)) {
            QVERIFY2(after == before, row->name);
        } else {
            ++applied;
            const QSet<QString> changed = modifyTestChangedKeys(before, after);
            // The four fixed names are the ancestors on the path to an element, which
            // modifyTestChangedKeys reports along with the key itself.
            const QSet<QString> allowed = modifyTestAllowedKeys(*row) + QSet<QString>{"skin", "elements", "element", "children"};
            // Only a plain copy has to show up under its own key. Other rules may settle on a
            // different outcome, so for them only the keys they touch are limited, by the next
            // check.
            QVERIFY2(changed.contains(QString::fromLatin1(row->attribute).toLower()) || row->rule != SkinPropertyRule::Copy,
                     qPrintable(QStringLiteral("%1 left %2 as it was").arg(row->name, row->attribute)));
            QVERIFY2((changed - allowed).isEmpty(),
                     qPrintable(QStringLiteral("%1 changed %2").arg(row->name, QStringList((changed - allowed).values()).join(','))));
            // With a plain copy the element must read back exactly the value that was set; a rule
            // may correct it.
            if (row->rule == SkinPropertyRule::Copy)
                QVERIFY2(row->value(*element) == value, row->name);
        }
        // Has to run for every edit made, or the next row would be compared with a skin that is
        // already changed. On a stack with nothing to undo, undo() does nothing.
        controller.undoStack()->undo();
        QVERIFY2(model->toXml(nullptr) == before, qPrintable(QStringLiteral("undo of %1").arg(row->name)));
    }
    // Guards against an empty success: if belongsTo said no to everything, the loop would pass
    // without having applied a single edit.
    QVERIFY(applied > 20);
}

void TstModifyElements::valuesWithoutAnElementPropertyChangeNothing()
{
    const SkinModel2SPtr model = skinEditorTestModel(800, 600);
    const auto text = skinEditorTestElement<SkinElementText>(model, QStringLiteral("t"));
    auto copy = std::make_shared<SkinElementText>(model);
    // The copy differs in text and id, so if one of the values below were taken for a property,
    // the XML would show it.
    copy->text = QStringLiteral("other");
    copy->setId(QStringLiteral("other"));
    BcSkinController controller(model);
    const QByteArray before = model->toXml(nullptr);
    // 65, 101, 115, 143 and 164 have no row in the property table, as everyValueHasOneRow checks.
    for (int value : {65, 98, 99, 100, 101, 115, 143, 164}) {
        controller.slotModifyElement(text, copy, SkinProperties::PropertiesElements(value));
        QCOMPARE(model->toXml(nullptr), before);
    }
    // An edit without effect still leaves a step, and these do not merge: eight values, eight
    // steps.
    QCOMPARE(controller.undoStack()->count(), 8);
}

void TstModifyElements::merging_data()
{
    // A row is a scenario that makes its edits on a new scene, and the number of undo steps that
    // must be left after it.
    QTest::addColumn<ModifyTestScenario>("scenario");
    QTest::addColumn<int>("steps");

    QTest::newRow("two width edits of one element merge") << ModifyTestScenario([](ModifyTestWidthScene &s) {
        s.select({s.a});
        s.controller.slotModifySelectedElements(s.widthCopy(210), SkinProperties::PropWidth);
        s.controller.slotModifySelectedElements(s.widthCopy(220), SkinProperties::PropWidth);
    }) << 1;
    // Widths 201 to 210 on two elements: twenty changed values, one step.
    QTest::newRow("ten width edits are one step") << ModifyTestScenario([](ModifyTestWidthScene &s) {
        s.select({s.a, s.b});
        for (int width = 1; width <= 10; ++width)
            s.controller.slotModifySelectedElements(s.widthCopy(float(200 + width)), SkinProperties::PropWidth);
    }) << 1;
    // The second edit touches the same two elements with the same property; the order of the
    // selection alone keeps the steps apart.
    QTest::newRow("the same elements in another order stay apart") << ModifyTestScenario([](ModifyTestWidthScene &s) {
        s.select({s.a, s.b});
        s.controller.slotModifySelectedElements(s.widthCopy(210), SkinProperties::PropWidth);
        s.select({s.b, s.a});
        s.controller.slotModifySelectedElements(s.widthCopy(220), SkinProperties::PropWidth);
    }) << 2;
    // Element a is in both selections, but a shared element is not enough: the lists have to be
    // equal.
    QTest::newRow("another selection stays apart") << ModifyTestScenario([](ModifyTestWidthScene &s) {
        s.select({s.a});
        s.controller.slotModifySelectedElements(s.widthCopy(210), SkinProperties::PropWidth);
        s.select({s.a, s.b});
        s.controller.slotModifySelectedElements(s.widthCopy(220), SkinProperties::PropWidth);
    }) << 2;
    // Same element and same property, yet two steps: merging depends on the property too.
    QTest::newRow("two notes edits are two steps") << ModifyTestScenario([](ModifyTestWidthScene &s) {
        for (const char *notes : {"n", "no"}) {
            auto copy = std::make_shared<SkinElementRectangle>(s.model);
            copy->notes = QString::fromLatin1(notes);
            s.controller.slotModifyElement(s.a, copy, SkinProperties::PropNotes);
        }
    }) << 2;
    QTest::newRow("a position edit and a grid edit stay apart") << ModifyTestScenario([](ModifyTestWidthScene &s) {
        auto copy = std::make_shared<SkinElementRectangle>(s.model);
        copy->setXValue(12);
        s.controller.slotModifyElement(s.a, copy, SkinProperties::PropX);
        s.controller.slotModifySkinSettings(5, SkinProperties::CanvasGrid);
    }) << 2;
    // Builds a scenario of two edits whose first file is fixed, so the argument decides whether
    // the files match. The pointer is captured by value and refers to a string literal, so it is
    // still valid when the scenario runs later.
    const auto videoIds = [](const char *secondFile) {
        return ModifyTestScenario([secondFile](ModifyTestWidthScene &s) {
            for (const char *file : {"https://v/1", secondFile}) {
                auto copy = std::make_shared<SkinElementVideo>(s.model);
                copy->fileOrUrl = QString::fromLatin1(file);
                // The id is the last character of the file, "1" or "2", so file and id differ
                // together.
                copy->videoId = copy->fileOrUrl.right(1);
                s.controller.slotModifyElement(s.video, copy, SkinProperties::PropVideoId);
            }
        });
    };
    QTest::newRow("video ids of one file merge") << videoIds("https://v/1") << 1;
    QTest::newRow("a video id of another file stays apart") << videoIds("https://v/2") << 2;
    QTest::newRow("background colours merge") << ModifyTestScenario([](ModifyTestWidthScene &s) {
        for (const QColor &color : {QColor(Qt::red), QColor(Qt::blue)}) {
            auto copy = std::make_shared<SkinElementRectangle>(s.model);
            copy->backgroundColor = color;
            s.controller.slotModifyElement(s.a, copy, SkinProperties::PropBackgroundColor);
        }
    }) << 1;
}

void TstModifyElements::merging()
{
    QFETCH(ModifyTestScenario, scenario);
    QFETCH(int, steps);
    // A new scene per row, so the stack holds the scenario's steps and no others.
    ModifyTestWidthScene scene;
    const QByteArray before = scene.model->toXml(nullptr);
    scenario(scene);
    const QByteArray after = scene.model->toXml(nullptr);
    QCOMPARE(scene.controller.undoStack()->count(), steps);
    // Undoing everything must give the bytes from before the first edit, and redoing everything
    // those after the last. A merged step that kept an intermediate value as its old or new one
    // would fail one of the two comparisons.
    while (scene.controller.undoStack()->canUndo())
        scene.controller.undoStack()->undo();
    QCOMPARE(scene.model->toXml(nullptr), before);
    while (scene.controller.undoStack()->canRedo())
        scene.controller.undoStack()->redo();
    QCOMPARE(scene.model->toXml(nullptr), after);
}

void TstModifyElements::mergedWidthsUndoToTheFirstAndRedoToTheLast()
{
    ModifyTestWidthScene scene;
    // 200 goes to 3 and then to 250 in one merged step. Undo must give 200, not the 3 in between,
    // and redo must give 250.
    scene.controller.slotModifyElement(scene.a, scene.widthCopy(3), SkinProperties::PropWidth);
    scene.controller.slotModifyElement(scene.a, scene.widthCopy(250), SkinProperties::PropWidth);
    QCOMPARE(scene.controller.undoStack()->count(), 1);
    // Widths of 5 and less are forced through.
    scene.controller.undoStack()->undo();
    QCOMPARE(scene.a->storedWidth(), 200.0f);
    scene.controller.undoStack()->redo();
    QCOMPARE(scene.a->storedWidth(), 250.0f);
}

void TstModifyElements::idRenamesColourListEntries()
{
    const SkinModel2SPtr model = skinEditorTestModel(800, 600);
    const auto a = skinEditorTestElement<SkinElementRectangle>(model, QStringLiteral("A"));
    auto color = std::make_shared<SkinExternalizedColor>();
    // The id stands next to a foreign one in the first list and twice in the second, so the rename
    // must replace every occurrence and leave the other ids and the order alone.
    for (const QStringList &ids : {QStringList{"A", "X"}, QStringList{"Y", "A", "A"}}) {
        auto sub = std::make_shared<SkinExternalizedSubColor>();
        sub->skinElements = ids;
        color->subColors << sub;
    }
    // The test keeps its own pointer to the colour now held by the model, so the checks below see
    // the lists in the very objects the edit works on.
    model->externalizedColors << color;
    BcSkinController controller(model);
    auto copy = std::make_shared<SkinElementRectangle>(model);
    copy->setId(QStringLiteral("B"));
    controller.slotModifyElement(a, copy, SkinProperties::PropElementId);
    QCOMPARE(a->id(), QStringLiteral("B"));
    QCOMPARE(color->subColors.at(0)->skinElements, (QStringList{"B", "X"}));
    QCOMPARE(color->subColors.at(1)->skinElements, (QStringList{"Y", "B", "B"}));
    controller.undoStack()->undo();
    QCOMPARE(a->id(), QStringLiteral("A"));
    QCOMPARE(color->subColors.at(0)->skinElements, (QStringList{"A", "X"}));
    QCOMPARE(color->subColors.at(1)->skinElements, (QStringList{"Y", "A", "A"}));
}

void TstModifyElements::aspectLockMakesHeightFollow()
{
    ModifyTestWidthScene scene;
    scene.model->aspectRatioLocked = true;
    scene.a->setHeight(40);
    auto copy = std::make_shared<SkinElementRectangle>(scene.model);
    copy->setWidth(300, true);
    // The height follows the ratio in the copy: 300 / 2 = 150. The element's own former ratio, 200
    // / 40 = 5, would give 60, so the test can tell the two apart.
    copy->aspectRatio = 2.0f;
    scene.controller.slotModifyElement(scene.a, copy, SkinProperties::PropWidth);
    QCOMPARE(scene.a->storedWidth(), 300.0f);
    QCOMPARE(scene.a->storedHeight(), 150.0f);
    // Width and height change in one step, so a single undo must bring back both.
    scene.controller.undoStack()->undo();
    QCOMPARE(scene.a->storedWidth(), 200.0f);
    QCOMPARE(scene.a->storedHeight(), 40.0f);
}

void TstModifyElements::unitSwitches_data()
{
    // percent is the value expected after switching to unit 1, back the one after returning to
    // unit 0.
    QTest::addColumn<int>("property");
    QTest::addColumn<float>("parentWidth");
    QTest::addColumn<float>("percent");
    QTest::addColumn<float>("back");

    // 200 / 400 * 100 = 50, and back again 50 * 400 / 100 = 200. With a parent width of 0 there is
    // nothing to divide by, so the next row expects 200 both times.
    QTest::newRow("200 pixels in a 400 pixel parent are 50 %") << int(SkinProperties::PropWidthUnit) << 400.0f << 50.0f << 200.0f;
    QTest::newRow("a parent without width keeps the value") << int(SkinProperties::PropWidthUnit) << 0.0f << 200.0f << 200.0f;
    QTest::newRow("200 content pixels in a 400 pixel scroll area are 50 %")
        << int(SkinProperties::PropInnerWidthUnit) << 400.0f << 50.0f << 200.0f;
    QTest::newRow("a scroll area without width keeps the content size")
        << int(SkinProperties::PropInnerWidthUnit) << 0.0f << 200.0f << 200.0f;
}

void TstModifyElements::unitSwitches()
{
    QFETCH(int, property);
    QFETCH(float, parentWidth);
    QFETCH(float, percent);
    QFETCH(float, back);

    const SkinModel2SPtr model = skinEditorTestModel(800, 600);
    const auto box = skinEditorTestElement<SkinElementContainer>(model, QStringLiteral("box"));
    box->setWidth(parentWidth, true);
    const auto area = skinEditorTestElement<SkinElementScrollarea>(model, QStringLiteral("area"), box);
    const bool inner = property == SkinProperties::PropInnerWidthUnit;
    // The content width is measured against the scroll area itself, the outer width against the
    // box. parentWidth is therefore also given to the area in the first case, while in the second
    // the area gets the 200 pixels to convert.
    if (inner) {
        area->setWidth(parentWidth, true);
        area->innerWidthUnit = 0;
        area->innerWidthV7 = 200;
    } else {
        area->setWidth(200, true);
    }
    // Reads the live field on each call, so the same expression serves after both switches and
    // after the undos.
    const auto value = [&] { return inner ? area->innerWidthV7 : area->storedWidth(); };
    BcSkinController controller(model);
    for (const auto &[unit, expected] : {std::pair<int, float>{1, percent}, std::pair<int, float>{0, back}}) {
        auto copy = std::make_shared<SkinElementScrollarea>(model);
        // Both units are set on the copy; the property id passed with the edit decides which of
        // them is applied.
        copy->innerWidthUnit = unit;
        copy->wUnit = unit;
        controller.slotModifyElement(area, copy, SkinProperties::PropertiesElements(property));
        // Catches a division by a zero width, which would give infinity or NaN.
        QVERIFY(std::isfinite(value()));
        QCOMPARE(value(), expected);
        QCOMPARE(inner ? area->innerWidthUnit : area->wUnit, unit);
    }
    controller.undoStack()->undo();
    controller.undoStack()->undo();
    QCOMPARE(value(), 200.0f);
}

void TstModifyElements::clonerDirectionCorrectsRepeatUnit()
{
    const SkinModel2SPtr model = skinEditorTestModel(800, 600);
    const auto cloner = skinEditorTestElement<SkinElementCloner>(model, QStringLiteral("c"));
    // Direction and repeat unit have to fit each other: unit 3 goes with direction 1, and
    // direction 0 turns it into 2.
    cloner->clonerDirection = 1;
    cloner->clonerRepeatUnit = 3;
    BcSkinController controller(model);
    auto copy = std::make_shared<SkinElementCloner>(model);
    copy->clonerDirection = 0;
    controller.slotModifyElement(cloner, copy, SkinProperties::PropClonerDirection);
    QCOMPARE(cloner->clonerDirection, 0);
    QCOMPARE(cloner->clonerRepeatUnit, 2);
    // The copy's repeat unit is never touched, yet the first edit leads to 2 and this one to 3. So
    // the unit follows from the direction and is not copied over.
    copy->clonerDirection = 1;
    controller.slotModifyElement(cloner, copy, SkinProperties::PropClonerDirection);
    QCOMPARE(cloner->clonerRepeatUnit, 3);
    controller.undoStack()->undo();
    controller.undoStack()->undo();
    QCOMPARE(cloner->clonerDirection, 1);
    QCOMPARE(cloner->clonerRepeatUnit, 3);
}

void TstModifyElements::videoTypeEmptiesTheSource()
{
    const SkinModel2SPtr model = skinEditorTestModel(800, 600);
    const auto video = skinEditorTestElement<SkinElementVideo>(model, QStringLiteral("v"));
    // All three sources are filled first, so that the edit has something to empty and the undo
    // something to restore. The type is left at its initial 0.
    video->fileOrUrl = QStringLiteral("clip.mp4");
    video->videoId = QStringLiteral("id");
    video->posterFile = QStringLiteral("poster.jpg");
    BcSkinController controller(model);
    auto copy = std::make_shared<SkinElementVideo>(model);
    copy->videoType = 2;
    controller.slotModifyElement(video, copy, SkinProperties::PropVideoType);
    QCOMPARE(video->videoType, 2);
    QVERIFY(video->fileOrUrl.isEmpty() && video->videoId.isEmpty() && video->posterFile.isEmpty());
    controller.undoStack()->undo();
    QCOMPARE(video->videoType, 0);
    QCOMPARE(video->fileOrUrl, QStringLiteral("clip.mp4"));
    QCOMPARE(video->videoId, QStringLiteral("id"));
    QCOMPARE(video->posterFile, QStringLiteral("poster.jpg"));
}

void TstModifyElements::safeAreaFillsTheParent()
{
    const SkinModel2SPtr model = skinEditorTestModel(800, 600);
    const auto box = skinEditorTestElement<SkinElementContainer>(model, QStringLiteral("box"));
    // Size, position and the CSS flag all start with values that the safe area must override; any
    // one left alone would show in the checks below.
    box->setWidth(120);
    box->setHeight(80);
    box->setXValue(33);
    box->setYValue(44);
    box->useWidthCss = true;
    const QByteArray before = model->toXml(nullptr);
    BcSkinController controller(model);
    auto copy = std::make_shared<SkinElementContainer>(model);
    copy->useSafeArea = true;
    controller.slotModifyElement(box, copy, SkinProperties::PropUseSafeArea);
    QVERIFY(box->useSafeArea);
    QVERIFY(!box->useWidthCss);
    // Unit 1 is percent, as in unitSwitches. The box lies at the top level, so width() and
    // height() resolve to the full 800 by 600 of the skin.
    QCOMPARE(box->wUnit, 1);
    QCOMPARE(box->hUnit, 1);
    QCOMPARE(box->width(), 800.0f);
    QCOMPARE(box->height(), 600.0f);
    QCOMPARE(box->absoluteX(), 0.0f);
    QCOMPARE(box->absoluteY(), 0.0f);
    controller.undoStack()->undo();
    QCOMPARE(model->toXml(nullptr), before);
}

void TstModifyElements::eachElementGetsItsOwnValueBack()
{
    ModifyTestWidthScene scene;
    scene.a->alpha = 0.2f;
    scene.b->alpha = 0.7f;
    scene.box->alpha = 0.9f;
    // Two rectangles and the container that holds them, with three different values: the edit must
    // work across classes, and its undo must keep an old value per element instead of one for the
    // whole selection.
    scene.select({scene.a, scene.b, scene.box});
    auto copy = std::make_shared<SkinElementRectangle>(scene.model);
    copy->alpha = 0.5f;
    scene.controller.slotModifySelectedElements(copy, SkinProperties::PropAlpha);
    QCOMPARE(scene.box->alpha, 0.5f);
    scene.controller.undoStack()->undo();
    QCOMPARE(scene.a->alpha, 0.2f);
    QCOMPARE(scene.b->alpha, 0.7f);
    QCOMPARE(scene.box->alpha, 0.9f);

    // None of them has a font size: the edit passes every one of them by.
    auto text = std::make_shared<SkinElementText>(scene.model);
    text->fontSize = 30;
    const QByteArray before = scene.model->toXml(nullptr);
    scene.controller.slotModifySelectedElements(text, SkinProperties::PropFontSize);
    QCOMPARE(scene.model->toXml(nullptr), before);
}

void TstModifyElements::stateImageEditTouchesOnlyItsState()
{
    const SkinModel2SPtr model = skinEditorTestModel();
    const auto button = skinEditorTestElement<SkinElementButton>(model, QStringLiteral("b"));
    const QStringList files{"normal.png", "over.png", "active.png"};
    for (int i = 0; i < 3; ++i) {
        // Data and name are set to the same text per state, so sources() gives "over.png:over.png"
        // for the second image and a mix-up between states would be visible.
        button->images.at(i)->rawData = files.at(i).toUtf8();
        button->images.at(i)->sourceFileName = files.at(i);
    }
    // Copies the list of shared pointers, not the images, so the later comparison tells whether
    // the button still holds the same image objects.
    const QList<BcSkinImageSPtr> liveImages = button->images;
    const auto sources = [&button] {
        QStringList list;
        for (const BcSkinImageSPtr &image : std::as_const(button->images))
            list << image->sourceFileName + QLatin1Char(':') + QString::fromUtf8(image->rawData);
        return list;
    };
    const QStringList before = sources();

    auto copy = std::make_shared<SkinElementButton>(model);
    copy->images.at(1)->rawData = "new";
    copy->images.at(1)->sourceFileName = QStringLiteral("new.png");
    BcSkinController controller(model);
    controller.slotModifyElement(button, copy, SkinProperties::PropImageOver);
    // Index 1 is the state the property names; the images before and after it must keep both their
    // data and their file name.
    QCOMPARE(sources(), (QStringList{before.at(0), "new.png:new", before.at(2)}));
    // The edit goes into the element's own image; the copy keeps its own.
    QCOMPARE(button->images, liveImages);
    QVERIFY(button->images.at(1) != copy->images.at(1));

    controller.undoStack()->undo();
    QCOMPARE(sources(), before);
    // The new data has to come back from the step itself, since the undo has just put the old data
    // into the button's image.
    controller.undoStack()->redo();
    QCOMPARE(sources().at(1), QStringLiteral("new.png:new"));
}

TURNSCOPE_TEST(TstModifyElements);
#include "tst_modifyelements.moc"
