// The skin document, its element tree, the element classes and the logic model.
#include "common/bcappsettings.h"
#include "testsupport/testsupport.h"

#include "skin/bcskinimage.h"
#include "skin/skin.h"
#include "skin/skinelementaction.h"
#include "skin/skinelementbutton.h"
#include "skin/skinelementcloner.h"
#include "skin/skinelementcode.h"
#include "skin/skinelementlogicblock.h"
#include "skin/skinelementlottie.h"
#include "skin/skinelementmarker.h"
#include "skin/skinelementpdf.h"
#include "skin/skinelementscrollarea.h"
#include "skin/skinelementseekbar.h"
#include "skin/skinelementtext.h"
#include "skin/skinelementtimer.h"
#include "skin/skinelementvideo.h"
#include "skin/skinexternalfile.h"
#include "skin/skinsound.h"
#include "skin/skinvariable.h"

#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

namespace {

// Makes a plain SkinElement, for tests where only the place in the tree and the id matter. The id
// is set before the element joins its parent, and the new element goes to the end of the parent's
// children.
SkinElementSPtr addElement(const SkinSPtr &skin, const SkinElementSPtr &parent, const QString &id)
{
    auto e = makeSkinElement<SkinElement>(skin);
    e->setId(id);
    parent->addChild(e);
    return e;
}

// Gives the ids of the direct children in their order, so that one comparison checks both which
// children there are and how they are sorted.
QStringList childIds(const SkinElementSPtr &e)
{
    QStringList ids;
    for (const SkinElementSPtr &c : e->children)
        ids << c->id();
    return ids;
}

} // namespace

// Each test builds its own skin, except skinFolders, which works on the stored settings and the
// folders on disk. Slots whose names end in _data are not tests: Qt Test calls them to fill the
// rows for the test of the same name.
class TestSkinModel : public QObject
{
    Q_OBJECT

private slots:
    void clearMakesNewSkin();
    void treeOrder();
    void parentCycleRefused();
    void findElement_data();
    void findElement();
    void resolveTarget();
    void ancestorsAndPointers();
    void indexedPointersAnswerAsTheWalk_data();
    void indexedPointersAnswerAsTheWalk();
    void newChildrenJoinAtTheEnd();
    void treeDepthRows();
    void lifetimeEndsWithLastHandle();
    void elementDefaults();
    void copiesAreDeepWhereTheyMustBe();
    void logicInitialValues();
    void logicBlockCopyAndCompare();
    void videoEmbeds();
    void skinFolders();
};

void TestSkinModel::clearMakesNewSkin()
{
    // Made directly and not with makeSkin, so that the self reference is still unset for the first
    // clear.
    auto skin = std::make_shared<Skin>();
    skin->clear(); // without its self reference a skin cannot make elements
    QVERIFY(!skin->rootElement);
    skin->selfReference = skin;
    // The values differ from the ones expected after clear. Width and variables must fall back,
    // while marginLeft and language must survive, so clear is not a full reset of the object.
    skin->marginLeft = 7;
    skin->language = QStringLiteral("de");
    skin->width = 10;
    skin->variables.append(std::make_shared<SkinVariable>());
    skin->clear();
    QCOMPARE(skin->width, 640);
    QCOMPARE(skin->height, 480);
    QCOMPARE(skin->grid, 1);
    QVERIFY(skin->rootElement);
    // The new root is a real element made by clear itself, which is why clear needs the self
    // reference first.
    QCOMPARE(skin->rootElement->typeId(), 1);
    QVERIFY(skin->rootElement->children.isEmpty());
    QVERIFY(skin->variables.isEmpty());
    // The length of the default stylesheet is pinned, so a change to its text needs a change here
    // too.
    QCOMPARE(skin->embeddedStylesheet.size(), 241);
    QCOMPARE(skin->marginLeft, 7);
    QCOMPARE(skin->language, QStringLiteral("de"));
}

void TestSkinModel::treeOrder()
{
    SkinSPtr skin = makeSkin();
    auto root = skin->rootElement;
    auto a = addElement(skin, root, QStringLiteral("a"));
    auto b = addElement(skin, root, QStringLiteral("b"));
    auto c = addElement(skin, root, QStringLiteral("c"));
    QCOMPARE(childIds(root), QStringList({"a", "b", "c"}));
    // The position counts after the element has left its old place: a, b, c without a is b, c, and
    // position 2 is then the end, which gives b, c, a. Counted before the removal, it would give
    // b, a, c.
    a->setParent(root, 2);
    QCOMPARE(childIds(root), QStringList({"b", "c", "a"}));
    // Appending a child that is already there moves it and counts it.
    QCOMPARE(root->addChild(b), 3);
    QCOMPARE(childIds(root), QStringList({"c", "a", "b"}));
    auto d = addElement(skin, c, QStringLiteral("d"));
    // A null parent takes the element out of the tree. It keeps its own children, so the whole
    // subtree leaves with it.
    c->setParent(nullptr, -1);
    QCOMPARE(childIds(root), QStringList({"a", "b"}));
    QVERIFY(!c->parent());
    QCOMPARE(childIds(c), QStringList({"d"}));
    // The handle c is still alive, but elementPointer answers only for elements that hang in the
    // skin's tree.
    QVERIFY(!skin->elementPointer(c.get()));
    QCOMPARE(skin->elementPointer(root.get()), root);
    QVERIFY(root->removeDescendant(b));
    // The second call finds nothing to remove and reports that with false.
    QVERIFY(!root->removeDescendant(b));
    QStringList ids;
    root->collectIds(ids);
    // The element the collection starts from does not add its own id, only those below it do.
    QCOMPARE(ids, QStringList({"a"}));
    // Each id once, in tree order, after those the list held already.
    addElement(skin, a, QStringLiteral("x"));
    addElement(skin, root, QStringLiteral("a"));
    addElement(skin, root, QStringLiteral("y"));
    addElement(skin, root, QStringLiteral("x"));
    // The tree order is a, x, a, y, x. The "y" is in the list already and keeps its place, the
    // repeats are dropped, and so "a" and "x" follow it.
    ids = QStringList({"y"});
    root->collectIds(ids);
    QCOMPARE(ids, QStringList({"y", "a", "x"}));
}

void TestSkinModel::parentCycleRefused()
{
    SkinSPtr skin = makeSkin();
    auto a = addElement(skin, skin->rootElement, QStringLiteral("a"));
    auto b = addElement(skin, a, QStringLiteral("b"));
    // b is a child of a, so making it the parent of a would close a ring that no walk up or down
    // could leave. The call is refused, and so is an element as its own parent.
    QVERIFY(!a->setParent(b));
    QVERIFY(!a->setParent(a));
    // A refused call must leave the tree as it was: a keeps its parent and its children.
    QCOMPARE(a->parent(), skin->rootElement);
    QCOMPARE(childIds(a), QStringList({"b"}));
    QVERIFY(skin->rootElement->containsDescendant(b));
}

void TestSkinModel::findElement_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("regExp");
    // The path holds the ids from the start element down, joined by slashes. An empty path means
    // that nothing is found.
    QTest::addColumn<QString>("expectedPath");

    QTest::newRow("the start element is never a result") << "start" << false << "";
    // Both start/x/a and start/a fit. The deeper one wins because x, with all that is below it,
    // comes before the second "a".
    QTest::newRow("first in pre-order wins") << "a" << false << "start/x/a";
    QTest::newRow("plain search is case-sensitive") << "A" << false << "";
    // "mybutton1" stands before "button1" among the children, so a match on only a part of the id
    // would return start/mybutton1.
    QTest::newRow("expression matches the whole id") << "but.*" << true << "start/button1";
    QTest::newRow("expression is case-sensitive") << "BUTTON.*" << true << "";
    QTest::newRow("partial match is no match") << "utton1" << true << "";
    // An expression that does not compile gives an empty result and must not match everything.
    QTest::newRow("broken expression finds nothing") << "(" << true << "";
}

void TestSkinModel::findElement()
{
    QFETCH(QString, pattern);
    QFETCH(bool, regExp);
    QFETCH(QString, expectedPath);

    SkinSPtr skin = makeSkin();
    auto start = addElement(skin, skin->rootElement, QStringLiteral("start"));
    auto x = addElement(skin, start, QStringLiteral("x"));
    auto deepA = addElement(skin, x, QStringLiteral("a"));
    // Added after x, so that in pre-order it follows the "a" inside x although it lies closer to
    // the start.
    addElement(skin, start, QStringLiteral("a"));
    addElement(skin, start, QStringLiteral("mybutton1"));
    addElement(skin, start, QStringLiteral("button1"));
    addElement(skin, start, QStringLiteral("Button1"));

    const SkinElementSPtr found = start->findElement(pattern, regExp);
    QString path;
    // Climbs from the result to below the root and puts each id in front: "a", then "x/a", then
    // "start/x/a". Without a result the loop does not run and the path stays empty.
    for (SkinElementSPtr e = found; e && e != skin->rootElement; e = e->parent())
        path = path.isEmpty() ? e->id() : e->id() + QLatin1Char('/') + path;
    QCOMPARE(path, expectedPath);
    // Here the handle is checked as well, since the path is made of ids only.
    if (expectedPath == QLatin1String("start/x/a"))
        QCOMPARE(found, deepA);
}

void TestSkinModel::resolveTarget()
{
    SkinSPtr skin = makeSkin();
    auto left = addElement(skin, skin->rootElement, QStringLiteral("left"));
    auto me = addElement(skin, left, QStringLiteral("me"));
    auto sibling = addElement(skin, left, QStringLiteral("sibling"));
    auto right = addElement(skin, skin->rootElement, QStringLiteral("right"));
    auto far = addElement(skin, right, QStringLiteral("far"));
    // This id differs from a keyword only in its capital letter, to check that it is treated as an
    // ordinary id.
    auto dollarSelf = addElement(skin, right, QStringLiteral("$Self"));

    // The three spellings are equal in meaning and give the element that asks, whatever its id is.
    for (const char *self : {"$self", "$(self)", "_self"})
        QCOMPARE(me->resolveTarget(QLatin1String(self), false), me);
    // The parent is taken from the tree position of the asking element, so the result is left, not
    // an element with such an id.
    for (const char *parent : {"$parent", "$(parent)", "_parent"})
        QCOMPARE(me->resolveTarget(QLatin1String(parent), false), left);
    QCOMPARE(me->resolveTarget(QStringLiteral("sibling"), false), sibling);
    // "far" lies in another branch, so the search has to go beyond the parent of the asking
    // element.
    QCOMPARE(me->resolveTarget(QStringLiteral("far"), false), far);
    // Keywords are compared with their case, so "$Self" is searched as an id and finds the element
    // under right.
    QCOMPARE(me->resolveTarget(QStringLiteral("$Self"), false), dollarSelf);
    // With the second argument true the target is an expression, and "f.r" matches the whole id
    // "far".
    QCOMPARE(me->resolveTarget(QStringLiteral("f.r"), true), far);
    QVERIFY(!me->resolveTarget(QStringLiteral("nowhere"), false));
}

void TestSkinModel::ancestorsAndPointers()
{
    // The nesting is root, outer, area, inner, leaf: a cloner inside a scroll area inside a
    // cloner, so that the nearest and the outermost cloner are different elements.
    SkinSPtr skin = makeSkin();
    auto outer = makeSkinElement<SkinElementCloner>(skin);
    skin->rootElement->addChild(outer);
    auto area = makeSkinElement<SkinElementScrollarea>(skin);
    outer->addChild(area);
    auto inner = makeSkinElement<SkinElementCloner>(skin);
    area->addChild(inner);
    auto leaf = addElement(skin, inner, QStringLiteral("leaf"));

    // The first cloner on the way up is the inner one; the outermost is found only by climbing on
    // through the scroll area.
    QCOMPARE(leaf->clonerAncestor(), SkinElementSPtr(inner));
    QCOMPARE(leaf->outermostCloner(), SkinElementSPtr(outer));
    QCOMPARE(leaf->enclosingScrollarea(), SkinElementSPtr(area));
    // An element does not count as lying in itself: the scroll area has only a cloner and the root
    // above it.
    QVERIFY(!area->isInScrollarea());
    QVERIFY(!leaf->isInsideHotspot());
    QVERIFY(outer->isSpecialActionTarget());
    QVERIFY(!area->isSpecialActionTarget());

    std::weak_ptr<Skin> weakSkin = skin;
    skin.reset();
    // The local handles still hold elements of the skin, so this also shows that an element does
    // not keep its skin alive.
    QVERIFY(weakSkin.expired());
    // The elements outlive the skin here through the local handles; the lookups that
    // need the skin answer nothing.
    QVERIFY(!leaf->enclosingScrollarea());
    // Even the element's own id is not found, because the target search needs the skin.
    QVERIFY(!leaf->resolveTarget(QStringLiteral("leaf"), false));
    QCOMPARE(leaf->width(), 0.0f);
}

void TestSkinModel::indexedPointersAnswerAsTheWalk_data()
{
    // Names the entry of the element map that the test asks for; inTree tells whether that element
    // or a null handle is expected.
    QTest::addColumn<QString>("which");
    QTest::addColumn<bool>("inTree");
    QTest::newRow("the root") << "root" << true;
    QTest::newRow("an element deep in the tree") << "leaf" << true;
    QTest::newRow("the last of many siblings") << "last" << true;
    QTest::newRow("an element taken out of the tree before") << "detached" << false;
    QTest::newRow("an element of another skin") << "foreign" << false;
    QTest::newRow("an element added after the index was made") << "added" << true;
}

void TestSkinModel::indexedPointersAnswerAsTheWalk()
{
    QFETCH(QString, which);
    QFETCH(bool, inTree);
    SkinSPtr skin = makeSkin();
    const SkinSPtr other = makeSkin();
    // The map holds strong handles, so an element that is in no tree stays alive and its address
    // stays valid for the lookup.
    QMap<QString, SkinElementSPtr> elements{{QStringLiteral("root"), skin->rootElement}};
    auto group = addElement(skin, skin->rootElement, QStringLiteral("group"));
    // The inner call makes "g" inside group and the outer one puts "leaf" into it, three levels
    // below the root.
    elements.insert(QStringLiteral("leaf"), addElement(skin, addElement(skin, group, QStringLiteral("g")), "leaf"));
    // Each round replaces the entry "last", so after 50 rounds it is the sibling s49, the one a
    // walk over the siblings meets last.
    for (int i = 0; i < 50; ++i)
        elements.insert(QStringLiteral("last"), addElement(skin, skin->rootElement, QStringLiteral("s%1").arg(i)));
    auto detached = addElement(skin, group, QStringLiteral("detached"));
    // Taken out before the index is made, while the handle still lives: neither the index nor the
    // walk may return it.
    detached->setParent(nullptr);
    elements.insert(QStringLiteral("detached"), detached);
    // The element has a place in a tree, but in that of another skin, so asking the first skin
    // must give a null handle.
    elements.insert(QStringLiteral("foreign"), addElement(other, other->rootElement, QStringLiteral("foreign")));

    // Declared outside the block, because the same element is asked for again after the outer
    // index is gone.
    const SkinElement *asked = nullptr;
    {
        SkinElementIndex index(skin);
        // This element joins the tree while the index exists. The lookup has to find it all the
        // same, so the contents at the time the index was made cannot be the last word.
        const auto added = addElement(skin, group, QStringLiteral("added"));
        elements.insert(QStringLiteral("added"), added);
        asked = elements.value(which).get();
        QCOMPARE(skin->elementPointer(asked), inTree ? elements.value(which) : SkinElementSPtr());
        {
            // An index made inside another answers while it lives and hands back to the outer.
            SkinElementIndex inner(skin);
            QCOMPARE(skin->elementPointer(asked), inTree ? elements.value(which) : SkinElementSPtr());
        }
        // The end of the inner index must leave the outer one working; answers that change here
        // would mean that the inner one cleared more than its own state.
        QCOMPARE(skin->elementPointer(asked), inTree ? elements.value(which) : SkinElementSPtr());
    }
    // Without an index the walk gives the same answers.
    QCOMPARE(skin->elementPointer(asked), inTree ? elements.value(which) : SkinElementSPtr());
    // An index may outlive its skin.
    auto index = std::make_unique<SkinElementIndex>(skin);
    // The order is the point: the skin goes first, and the destructor of the index then has to
    // cope with a skin that no longer exists.
    skin.reset();
    index.reset();
}

void TestSkinModel::newChildrenJoinAtTheEnd()
{
    SkinSPtr skin = makeSkin();
    auto a = addElement(skin, skin->rootElement, QStringLiteral("a"));
    auto b = addElement(skin, a, QStringLiteral("b"));
    auto fresh = makeSkinElement<SkinElement>(skin);
    fresh->setId(QStringLiteral("fresh"));
    // The element has no parent yet, which is the plain case: it goes to the end and gets the root
    // as its parent.
    skin->rootElement->appendNewChild(fresh);
    QCOMPARE(childIds(skin->rootElement), QStringList({"a", "fresh"}));
    QCOMPARE(fresh->parent(), skin->rootElement);
    // An element with a parent is moved, not listed twice.
    skin->rootElement->appendNewChild(b);
    // b came from a, so it must be gone from the children of a as well; in two lists it would be
    // visited twice.
    QCOMPARE(childIds(skin->rootElement), QStringList({"a", "fresh", "b"}));
    QVERIFY(childIds(a).isEmpty());
    // Appending what is already the last child changes nothing: no second entry and no other
    // order.
    skin->rootElement->appendNewChild(b);
    QCOMPARE(childIds(skin->rootElement), QStringList({"a", "fresh", "b"}));
    // An element that holds the new parent would make a cycle and is refused.
    b->setParent(nullptr);
    auto below = addElement(skin, b, QStringLiteral("below"));
    // b holds below, so it cannot become a child of it. The test reads the refusal from the tree:
    // below stays empty and b stays without a parent.
    below->appendNewChild(b);
    QVERIFY(childIds(below).isEmpty());
    QVERIFY(!b->parent());
}

void TestSkinModel::treeDepthRows()
{
    SkinSPtr skin = makeSkin();
    auto root = skin->rootElement;
    auto a = addElement(skin, root, QStringLiteral("a"));
    addElement(skin, a, QStringLiteral("a1"));
    addElement(skin, a, QStringLiteral("a2"));
    addElement(skin, root, QStringLiteral("b"));
    root->guiTreeOpen = false; // the root always counts its children
    // The result is the number of rows: a, a1, a2 and b make 4, and the root is not counted. The
    // depth passed in is that of the root, so -1 puts its children at depth 0.
    QCOMPARE(root->updateTreeDepth(-1), 4);
    a->guiTreeOpen = false;
    // With a closed its two children take no rows, which leaves a and b.
    QCOMPARE(root->updateTreeDepth(-1), 2);
    QCOMPARE(a->treeDepth, 0);
    // The depth is one more than that of the parent, also for a child whose parent is closed.
    QCOMPARE(a->children.first()->treeDepth, 1);
}

// Every link that points upwards is weak: once the last outside handle of a skin is
// gone, the skin, its elements, their logic and its sounds are all freed.
void TestSkinModel::lifetimeEndsWithLastHandle()
{
    // The weak handles are declared outside the block, so they can tell after its end whether the
    // objects are gone without keeping them alive.
    std::weak_ptr<Skin> weakSkin;
    std::weak_ptr<SkinElement> weakParent, weakChild;
    std::weak_ptr<SkinElementAction> weakAction;
    std::weak_ptr<SkinElementLogicBlock> weakBlock;
    std::weak_ptr<SkinSound> weakSound;
    std::weak_ptr<SkinVariable> weakVariable;
    {
        SkinSPtr skin = makeSkin();
        auto parent = addElement(skin, skin->rootElement, QStringLiteral("p"));
        auto child = addElement(skin, parent, QStringLiteral("c"));
        auto action = std::make_shared<SkinElementAction>(child);
        // The expression is tied to the list that will hold it and to the element that owns the
        // action. A strong link back from either would keep the whole chain alive.
        auto filter = std::make_shared<SkinElementLogicExpression>(&action->filterExpressions, child);
        action->filterExpressions.append(filter);
        // From here the element holds the action. If the action in turn held its element strongly,
        // the two would form a ring and neither would be freed.
        child->actions.append(action);
        auto block = std::make_shared<SkinElementLogicBlock>(child, LogicAlpha);
        block->addExpression(std::make_shared<SkinElementLogicExpression>(block.get(), LogicAlpha));
        child->logicBlocks.append(block);
        auto sound = std::make_shared<SkinSound>(skin);
        skin->sounds.append(sound);
        auto variable = std::make_shared<SkinVariable>();
        // The block of a variable is built from a plain pointer, so the variable holds the block
        // but the block does not hold the variable.
        variable->logicBlock = std::make_shared<SkinElementLogicBlock>(variable.get());
        skin->variables.append(variable);
        weakSkin = skin;
        weakParent = parent;
        weakChild = child;
        weakAction = action;
        weakBlock = block;
        weakSound = sound;
        weakVariable = variable;
    }
    // The local handles have ended with the block. One expired skin is not enough: a ring between
    // an element and its logic would survive it, so each kind of object is checked.
    QVERIFY(weakSkin.expired());
    QVERIFY(weakParent.expired());
    QVERIFY(weakChild.expired());
    QVERIFY(weakAction.expired());
    QVERIFY(weakBlock.expired());
    QVERIFY(weakSound.expired());
    QVERIFY(weakVariable.expired());
}

void TestSkinModel::elementDefaults()
{
    // The elements below are made with the skin but not added to its tree, so the values come from
    // their construction alone.
    SkinSPtr skin = makeSkin();
    auto button = makeSkinElement<SkinElementButton>(skin);
    // A button starts with three image slots and a plain image with one, which is what the
    // conversion from image to button has to bridge.
    QCOMPARE(button->images.size(), 3);
    QVERIFY(button->handCursor);
    QCOMPARE(button->cursor, 2);
    QCOMPARE(button->typeId(), 4);
    auto image = makeSkinElement<SkinElementImage>(skin);
    QCOMPARE(image->images.size(), 1);
    QCOMPARE(image->images.first()->format, QStringLiteral("png"));
    QCOMPARE(image->quality, 90);
    auto timer = makeSkinElement<SkinElementTimer>(skin);
    QVERIFY(timer->permeable);
    QCOMPARE(timer->timeout, 5000);
    QCOMPARE(timer->timerType, 0);
    auto video = makeSkinElement<SkinElementVideo>(skin);
    QVERIFY(video->autoplay);
    QVERIFY(video->unloadOnHide);
    auto rectangle = makeSkinElement<SkinElementRectangle>(skin);
    QCOMPARE(rectangle->borderWidth(), 1);
    QCOMPARE(rectangle->borderColor, QColor(Qt::black));
    QCOMPARE(rectangle->backgroundColor, QColor(Qt::white));
    QVERIFY(rectangle->backgroundEnabled);
    // All four corners start at -1, which is not a radius; the copy test uses the same value for
    // corners without one of their own.
    QCOMPARE(rectangle->borderRadiusSplitValues, QList<int>({-1, -1, -1, -1}));
    QCOMPARE(rectangle->typeId(), 7);
    auto text = makeSkinElement<SkinElementText>(skin);
    QCOMPARE(text->text, QStringLiteral("text"));
    QCOMPARE(text->fontSize, 14);
    QCOMPARE(text->fontWeight, 13);
    // The text starts with an invalid colour, meaning none is set, whereas the border and
    // background of the rectangle start with real colours.
    QVERIFY(!text->textColor.isValid());
    auto area = makeSkinElement<SkinElementScrollarea>(skin);
    QCOMPARE(area->innerWidthUnit, 5);
    QCOMPARE(area->horScrollbar, 2);
    QCOMPARE(area->scrollbarsWidth, 15);
    auto seekbar = makeSkinElement<SkinElementSeekbar>(skin);
    QCOMPARE(seekbar->borderRadius, 3);
    QCOMPARE(seekbar->playheadColor, QColor(Qt::red));
    auto pdf = makeSkinElement<SkinElementPdf>(skin);
    QVERIFY(pdf->pdfAllowDownload && pdf->pdfAllowPrinting);
    QCOMPARE(pdf->pdfStartPage, 1);
    auto code = makeSkinElement<SkinElementCode>(skin);
    // The flag is read from the id at each call: the prefix counts in lower case only, so the same
    // element loses the flag when its id changes.
    code->setId(QStringLiteral("_pre_setup"));
    QVERIFY(code->isPreFlag());
    code->setId(QStringLiteral("_PRE_setup"));
    QVERIFY(!code->isPreFlag());
    auto lottie = makeSkinElement<SkinElementLottie>(skin);
    // A valid colour with alpha 0, fully transparent. It is not the same as a default QColor,
    // which is invalid and would not compare equal.
    QCOMPARE(lottie->lottieBackground, QColor(0, 0, 0, 0));
    QCOMPARE(lottie->lottieScaling, 1);
    auto cloner = makeSkinElement<SkinElementCloner>(skin);
    QCOMPARE(cloner->clonerSource, 3);
    QCOMPARE(cloner->clonerRepeatUnit, 2);
    QVERIFY(cloner->permeable && cloner->clonerInheritTags);
}

void TestSkinModel::copiesAreDeepWhereTheyMustBe()
{
    SkinSPtr skin = makeSkin();
    auto image = makeSkinElement<SkinElementImage>(skin);
    skin->rootElement->addChild(image);
    auto child = addElement(skin, image, QStringLiteral("child"));
    QImage picture(4, 4, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    // A picture with content, so that an image lost in a copy can be told from one that was
    // carried over.
    image->images.first()->setImage(picture);

    SkinElementImage copy(*image);
    QCOMPARE(copy.images.size(), 1);
    // Emptying the image of the copy must not touch the original, so the copy needs an image
    // object of its own and not just another handle to the same one.
    copy.images.first()->setImage(QImage());
    QVERIFY(!image->images.first()->decodedImage.isNull());
    // The children are handles to the same elements: a rename through the copy shows in the
    // original. Changing the subtree of a copy therefore changes the tree.
    copy.children.first()->setId(QStringLiteral("renamed"));
    QCOMPARE(child->id(), QStringLiteral("renamed"));
    // The self reference is copied as well and still names the original. Code that takes
    // selfPointer from a copy works on the original element.
    QCOMPARE(copy.selfPointer(), SkinElementSPtr(image));

    // A button made from an image takes the one picture into its first slot and fills up to three
    // slots, leaving the others empty.
    SkinElementButton converted(*image);
    QCOMPARE(converted.images.size(), 3);
    QVERIFY(!converted.images.at(0)->decodedImage.isNull());
    QVERIFY(converted.images.at(1)->decodedImage.isNull());

    auto code = makeSkinElement<SkinElementCode>(skin);
    auto file = std::make_shared<SkinLocalFile>();
    file->fileName = QStringLiteral("a.js");
    code->localFiles.append(file);
    SkinElementCode codeCopy(*code);
    // The file entry is copied by content, so a new name in the copy leaves the entry that the
    // original holds alone.
    codeCopy.localFiles.first()->fileName = QStringLiteral("b.js");
    QCOMPARE(file->fileName, QStringLiteral("a.js"));

    auto cloner = makeSkinElement<SkinElementCloner>(skin);
    cloner->useSafeArea = true;
    // The titles and tags are set through the fields but read back from the copy by tableTags and
    // filterTags, which take their answer from these fields.
    cloner->clonerTitles = {QStringLiteral("t")};
    cloner->clonerFilterTags = {QStringLiteral("f")};
    SkinElementCloner clonerCopy(*cloner);
    QVERIFY(clonerCopy.useSafeArea);
    QCOMPARE(clonerCopy.tableTags(), QStringList({"t"}));
    QCOMPARE(clonerCopy.filterTags(), QStringList({"f"}));

    auto rectangle = makeSkinElement<SkinElementRectangle>(skin);
    rectangle->setBorderRadiusSplitValues({4, -1, 8, -1});
    SkinElementRectangle rectangleCopy(*rectangle);
    QCOMPARE(rectangleCopy.borderRadiusSplitValues, QList<int>({4, -1, 8, -1}));

    auto lottie = makeSkinElement<SkinElementLottie>(skin);
    lottie->lottiePreview = picture;
    SkinElementLottie lottieCopy(*lottie);
    // The preview is deliberately left behind by a copy, unlike the picture of an image element
    // above.
    QVERIFY(lottieCopy.lottiePreview.isNull());
}

void TestSkinModel::logicInitialValues()
{
    SkinSPtr skin = makeSkin();
    auto rectangle = makeSkinElement<SkinElementRectangle>(skin);
    skin->rootElement->addChild(rectangle);
    // With this unit the x value is written with two decimals, so 12.5 becomes "12.50", while y
    // keeps its default unit and 40 stays "40".
    rectangle->m_xUnit = 1;
    rectangle->m_xValue = 12.5;
    rectangle->m_yValue = 40;
    // The block is not added to the rectangle. An expression needs only the block it is made for,
    // and takes its start value from the block's element.
    auto position = std::make_shared<SkinElementLogicBlock>(rectangle, LogicPosition);
    QCOMPARE(SkinElementLogicExpression(position.get(), LogicPosition).newValue, QStringLiteral("12.50/40"));
    rectangle->m_useXPosCss = true;
    // A slash separates x from y in the value, so a slash inside the CSS text is written as a bar:
    // "calc(100%/3)" becomes "calc(100%|3)" and the one slash left is the separator.
    rectangle->m_xPosCss = QStringLiteral("calc(100%/3)");
    QCOMPARE(SkinElementLogicExpression(position.get(), LogicPosition).newValue,
             QStringLiteral("calc(100%|3)/40"));

    // An additive position is an offset, so it starts at 0/0 and not at the place of the element,
    // even with a CSS position set.
    position->additiveMode = true;
    QCOMPARE(SkinElementLogicExpression(position.get(), LogicPosition).newValue, QStringLiteral("0/0"));
    auto scaling = std::make_shared<SkinElementLogicBlock>(rectangle, LogicScaling);
    scaling->additiveMode = true;
    rectangle->scaleX = 1.5f;
    // Scaling differs from position: also in additive mode it starts from the element's own scale,
    // here 1.5 across and the default 1 down.
    QCOMPARE(SkinElementLogicExpression(scaling.get(), LogicScaling).newValue, QStringLiteral("1.5/1"));
    auto angle = std::make_shared<SkinElementLogicBlock>(rectangle, LogicAngle);
    angle->additiveMode = true;
    QCOMPARE(SkinElementLogicExpression(angle.get(), LogicAngle).newValue, QStringLiteral("0/0"));

    rectangle->splitBorderColor = true;
    // Only the second colour is given an alpha. The others are opaque, so their fourth number
    // comes out as 255.
    rectangle->setBorderColorSplitValues({QColor(1, 2, 3), QColor(4, 5, 6, 7), QColor(0, 0, 0), QColor(255, 255, 255)});
    auto border = std::make_shared<SkinElementLogicBlock>(rectangle, LogicBorderColor);
    // Each side is written as red/green/blue/alpha and the four sides are joined by bars, which
    // keeps the slash free for use inside a colour.
    QCOMPARE(SkinElementLogicExpression(border.get(), LogicBorderColor).newValue,
             QStringLiteral("1/2/3/255|4/5/6/7|0/0/0/255|255/255/255/255"));
    auto css = std::make_shared<SkinElementLogicBlock>(rectangle, LogicCssClasses);
    QVERIFY(SkinElementLogicExpression(css.get(), LogicCssClasses).newValue.isEmpty());

    auto variable = std::make_shared<SkinVariable>();
    variable->initValue = QStringLiteral("7");
    SkinElementLogicBlock variableBlock(variable.get());
    // For the block of a variable the start value comes from the initial value of the variable, as
    // there is no element to ask.
    QCOMPARE(SkinElementLogicExpression(&variableBlock, LogicVariable).newValue, QStringLiteral("7"));
    QVERIFY(variableBlock.canBeAdditive());
    variable->type = 2;
    // The same block gives another answer after the type changes, so the type is read at each call
    // and not kept from the construction.
    QVERIFY(!variableBlock.canBeAdditive());
    QVERIFY(!SkinElementLogicBlock(rectangle, LogicAlpha).canBeAdditive());
}

void TestSkinModel::logicBlockCopyAndCompare()
{
    SkinSPtr skin = makeSkin();
    auto element = makeSkinElement<SkinElement>(skin);
    auto block = std::make_shared<SkinElementLogicBlock>(element, LogicAlpha);
    for (int s = 0; s < 2; ++s) {
        auto state = std::make_shared<SkinElementLogicExpression>(block.get(), LogicAlpha);
        state->newValue = QString::number(s);
        for (int c = 0; c < 2; ++c) {
            auto condition = std::make_shared<SkinElementLogicCondition>(state.get());
            // The values are 0 and 1 in the first state, 10 and 11 in the second, so each
            // condition can be told by its value.
            condition->compareValue = QString::number(10 * s + c);
            state->addCondition(condition);
        }
        block->addExpression(state);
    }
    auto copy = std::make_shared<SkinElementLogicBlock>(*block);
    QCOMPARE(copy->expressions.size(), 2);
    QVERIFY(!logicBlocksDiffer(block, copy));
    // The handles must differ, which shows that the copy goes down to the conditions. The
    // comparison before this one looks at contents and cannot show it.
    QVERIFY(copy->expressionAt(1)->conditions.at(1) != block->expressionAt(1)->conditions.at(1));
    // The link back from a copied expression has to be set to the new block; left as it was, it
    // would tie the copy to the original.
    QCOMPARE(copy->expressionAt(0)->block, copy.get());
    copy->expressionAt(1)->conditions.at(1)->compareValue = QStringLiteral("x");
    QCOMPARE(block->expressionAt(1)->conditions.at(1)->compareValue, QStringLiteral("11"));
    QVERIFY(logicBlocksDiffer(block, copy));
    // The value is put back so that the placeholder name is the only thing left that differs, and
    // that field does not count as a difference.
    copy->expressionAt(1)->conditions.at(1)->compareValue = QStringLiteral("11");
    copy->expressionAt(1)->conditions.at(1)->placeholderName = QStringLiteral("ignored");
    QVERIFY(!logicBlocksDiffer(block, copy));
}

void TestSkinModel::videoEmbeds()
{
    SkinSPtr skin = makeSkin();
    auto youtube = makeSkinElement<SkinElementVideo>(skin);
    youtube->setId(QStringLiteral("yt"));
    youtube->videoType = 2;
    skin->rootElement->addChild(youtube);
    auto ended = std::make_shared<SkinElementAction>(youtube);
    // An action of this source on the video itself is enough to need the API, without any media
    // action elsewhere.
    ended->source = 21;
    youtube->actions.append(ended);

    bool yt = false, vm = false;
    skin->videoEmbedsUsed(yt, vm);
    QVERIFY(yt);
    QVERIFY(!vm);

    auto vimeo = makeSkinElement<SkinElementVideo>(skin);
    vimeo->setId(QStringLiteral("vm"));
    vimeo->videoType = 3;
    skin->rootElement->addChild(vimeo);
    auto button = addElement(skin, skin->rootElement, QStringLiteral("button"));
    // This action sits on the button but names the YouTube video, so it matters to that video and
    // not to the Vimeo one.
    auto play = std::make_shared<SkinElementAction>(button);
    play->type = 46;
    play->actionTarget = QStringLiteral("yt");
    button->actions.append(play);

    yt = vm = false;
    // With an element given, the answer covers that element only. The Vimeo video has no action
    // and is not named, so nothing is needed.
    skin->videoEmbedsUsed(yt, vm, vimeo.get());
    QVERIFY(!yt); // the other element's action and the target naming it do not count
    QVERIFY(!vm);
    play->actionTarget = QStringLiteral("_all");
    // The flags are still false from the call before. The target "_all" takes in the YouTube video
    // too, but only the element asked about sets its flag.
    skin->videoEmbedsUsed(yt, vm, vimeo.get());
    QVERIFY(vm);
    QVERIFY(!yt);
}

void TestSkinModel::skinFolders()
{
    // The setting is removed at the start as well as at the end, because a failed check leaves the
    // function before its last line and would leave the value for the next run.
    QSettings().remove(QStringLiteral("general/skin"));
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    QVERIFY(!base.isEmpty());
    const QDir skins = Skin::skinDirectory(false);
    QCOMPARE(skins.absolutePath(), QDir(base).absoluteFilePath("BrambleCrestSoftware/Turnscope4/Skins"));
    // The default folder has to exist once it has been asked for.
    QVERIFY(skins.exists());
    QVERIFY(Skin::skinDirectory(true).absolutePath().endsWith(QLatin1String("Turnscope4/VrSkins")));
    QVERIFY(Skin::skinComponentsDirectory().exists());

    const QString missing = QDir(base).absoluteFilePath(QStringLiteral("elsewhere/myskins"));
    QSettings().setValue(BcAppSettings::skinFolder.key(), missing);
    // A folder from the settings is returned as it stands, without the default part of the path
    // and without a fallback when it is missing.
    QCOMPARE(Skin::skinDirectory(false).absolutePath(), missing);
    // Asking for the folder must not create it, in contrast to the default folder, which exists
    // after the call.
    QVERIFY(!QFileInfo::exists(missing));
    QSettings().remove(QStringLiteral("general/skin"));
}

// The moc output is included after the class, as the class with Q_OBJECT is declared in this
// source file.
TURNSCOPE_TEST(TestSkinModel);
#include "tst_skinmodel.moc"
