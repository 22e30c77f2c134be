// While an export holds a skin's index, searches by id, the reach of a scope, variables
// and the links of media elements are answered from it: every answer is the one the
// walks of the tree give, ids that repeat, scopes that cloners and templates open and
// elements outside the tree included.
#include "testsupport/testsupport.h"

#include "skin/skin.h"
#include "skin/skinelementaction.h"
#include "skin/skinelementcloner.h"
#include "skin/skinelementrectangle.h"
#include "skin/skinelementseekbar.h"
#include "skin/skinelementvideo.h"
#include "skin/skinvariable.h"

#include <QtTest>

namespace {

// The id is set before addChild, so the element never stands in the tree without it. The handle
// keeps the type T, which lets a test set fields of that class, such as videoType or mediaElement,
// without a cast.
template<class T>
std::shared_ptr<T> addIndexed(const SkinSPtr &skin, const SkinElementSPtr &parent, const QString &id)
{
    auto element = makeSkinElement<T>(skin);
    element->setId(id);
    parent->addChild(element);
    return element;
}

// Every element of the tree below the root, each before its children.
QList<SkinElementSPtr> everyElement(const SkinSPtr &skin)
{
    QList<SkinElementSPtr> all;
    // A std::function held by reference, because the lambda has to call itself; a plain auto
    // lambda could not name itself in its own body.
    std::function<void(const SkinElementSPtr &)> visit = [&](const SkinElementSPtr &e) {
        all << e;
        for (const SkinElementSPtr &c : std::as_const(e->children))
            visit(c);
    };
    // The visit starts at the root, so the root comes first in the list and the tests use it as a
    // start and as a target too.
    visit(skin->rootElement);
    return all;
}

// The reach of a scope as the walk down the tree found it: through no cloner and no
// element whose active state is used, below the start.
bool reachedDownwards(const SkinElement *start, const SkinElement *target)
{
    // The start goes on the stack unchecked: a cloner or an element whose active state is used is
    // still searched when the search begins at it. The order of the stack does not matter, since
    // the answer is only yes or no.
    QList<const SkinElement *> stack{start};
    while (!stack.isEmpty()) {
        const SkinElement *e = stack.takeLast();
        for (const SkinElementSPtr &c : e->children) {
            // The target is compared before the barrier is checked, so the barrier itself is
            // reached but nothing below it. In mixedTree the root reaches "cloner" but not the
            // "same" inside it, while "cloner" as the start does reach that "same".
            if (c.get() == target)
                return true;
            if (!dynamic_cast<const SkinElementCloner *>(c.get()) && !c->activeStateUsed)
                stack.append(c.get());
        }
    }
    return false;
}

// Whether target is among the elements below start, however deep.
bool isBelow(const SkinElement *start, const SkinElement *target)
{
    // Only children are compared, so an element is not below itself. Cloners and active states do
    // not stop this walk, unlike the one in reachedDownwards.
    for (const SkinElementSPtr &c : start->children) {
        if (c.get() == target || isBelow(c.get(), target))
            return true;
    }
    return false;
}

// A tree whose ids repeat at several depths, with a cloner and an element whose active
// state is used between some elements and the root, and variables of one name twice.
SkinSPtr mixedTree()
{
    const SkinSPtr skin = makeSkin();
    const SkinElementSPtr root = skin->rootElement;
    auto a = addIndexed<SkinElementRectangle>(skin, root, QStringLiteral("a"));
    auto b = addIndexed<SkinElementRectangle>(skin, a, QStringLiteral("b"));
    // The id "same" stands at root/a/b, root/a, root/cloner and the root itself, so a search that
    // takes the wrong order or the wrong branch returns a different element.
    addIndexed<SkinElementRectangle>(skin, b, QStringLiteral("same"));
    addIndexed<SkinElementRectangle>(skin, a, QStringLiteral("same"));
    auto cloner = addIndexed<SkinElementCloner>(skin, root, QStringLiteral("cloner"));
    auto inCloner = addIndexed<SkinElementRectangle>(skin, cloner, QStringLiteral("same"));
    addIndexed<SkinElementRectangle>(skin, inCloner, QStringLiteral("deep"));
    auto active = addIndexed<SkinElementRectangle>(skin, root, QStringLiteral("active"));
    // This flag makes the element a barrier like the cloner. The "b" below it repeats the id of
    // root/a/b.
    active->activeStateUsed = true;
    addIndexed<SkinElementRectangle>(skin, active, QStringLiteral("b"));
    addIndexed<SkinElementRectangle>(skin, root, QStringLiteral("same"));
    // An element without an id, so that searches for an empty id are compared as well.
    addIndexed<SkinElementRectangle>(skin, root, QString());
    // The list becomes v, w, v: a lookup of "v" must give position 0, not position 2.
    for (const QString &name : {QStringLiteral("v"), QStringLiteral("w"), QStringLiteral("v")}) {
        auto variable = std::make_shared<SkinVariable>();
        variable->name = name;
        skin->variables << variable;
    }
    return skin;
}

} // namespace

// The tests compare answers in two ways: against the same call made before an index existed, or
// against the reference walks above. Each test builds its own skin, so no state passes from one to
// another.
class TestSkinIndex : public QObject
{
    Q_OBJECT

private slots:
    void searchesByIdFindWhatTheWalkFinds()
    {
        const SkinSPtr skin = mixedTree();
        const QList<SkinElementSPtr> all = everyElement(skin);
        // One id that no element has and the empty one come first, then the id of every element,
        // repeats included.
        QStringList ids{QStringLiteral("missing"), QString()};
        for (const SkinElementSPtr &e : all)
            ids << e->id();
        // These lists are filled while no index is held in this test. They are flat, with the
        // start as the outer loop and the id as the inner one: with 14 ids, start 2 and id 3 land
        // at 2 * 14 + 3 = 31.
        QList<SkinElementSPtr> walked;
        QList<SkinElementSPtr> resolvedByWalk;
        for (const SkinElementSPtr &start : all) {
            for (const QString &id : std::as_const(ids)) {
                walked << start->findElement(id, false);
                resolvedByWalk << start->resolveTarget(id, false);
            }
        }
        // The index must be made after the answers above are recorded, or they would not come from
        // the walk. It lives to the end of the function, so the loose element below is searched
        // under it too.
        const SkinElementIndex index(skin);
        int i = 0;
        for (const SkinElementSPtr &start : all) {
            // Both loops must run in the order of the recording loops, because i is only a running
            // position in the lists.
            for (const QString &id : std::as_const(ids)) {
                const QString what = QStringLiteral("%1 below '%2'").arg(id, start->id());
                // Handles are compared, not ids: with repeated ids, a wrong element could carry
                // the right id.
                QVERIFY2(start->findElement(id, false) == walked.at(i), qPrintable(what));
                QVERIFY2(start->resolveTarget(id, false) == resolvedByWalk.at(i), qPrintable(what));
                ++i;
            }
        }
        // An element outside the tree was not indexed: it is searched by a walk.
        auto loose = makeSkinElement<SkinElementRectangle>(skin);
        // The id "b" also stands twice in the tree, so an answer taken from the index would be a
        // different element.
        auto child = addIndexed<SkinElementRectangle>(skin, loose, QStringLiteral("b"));
        QCOMPARE(loose->findElement(QStringLiteral("b"), false), SkinElementSPtr(child));
    }

    void reachOfAScopeIsWhatTheWalkDownReached()
    {
        const SkinSPtr skin = mixedTree();
        const QList<SkinElementSPtr> all = everyElement(skin);
        for (const SkinElementSPtr &start : all) {
            // Every pair is tried, also an element with itself, where both reference walks answer
            // false.
            for (const SkinElementSPtr &target : all) {
                const QString what = QStringLiteral("'%1' from '%2'").arg(target->id(), start->id());
                QVERIFY2(start->containsDirectly(target) == reachedDownwards(start.get(), target.get()), qPrintable(what));
                QVERIFY2(start->containsDescendant(target) == isBelow(start.get(), target.get()), qPrintable(what));
            }
        }
        // A subtree taken out of the skin reaches nothing any more.
        auto loose = makeSkinElement<SkinElementRectangle>(skin);
        auto child = addIndexed<SkinElementRectangle>(skin, loose, QStringLiteral("c"));
        // The child is linked directly and no barrier lies between, yet the answer is false:
        // containsDirectly depends on the start being in the skin's tree, while containsDescendant
        // follows the links alone.
        QVERIFY(!loose->containsDirectly(child));
        QVERIFY(loose->containsDescendant(child));
    }

    void variablesAreTheFirstOfTheirName()
    {
        const SkinSPtr skin = mixedTree();
        // Asked before the index exists and kept, so that the indexed lookup is held to the same
        // object and not just the same name.
        const SkinVariableSPtr first = skin->findVariable(QStringLiteral("v"));
        QCOMPARE(first, skin->variables.first());
        const SkinElementIndex index(skin);
        QCOMPARE(skin->findVariable(QStringLiteral("v")), first);
        QCOMPARE(skin->findVariable(QStringLiteral("w")), skin->variables.at(1));
        QCOMPARE(skin->findVariable(QStringLiteral("x")), SkinVariableSPtr());
    }

    void videoEmbedsOfOneVideo_data()
    {
        QTest::addColumn<int>("videoType");
        // A value of 0 means that the video gets no action of its own, and an empty mediaTarget
        // that the button gets none.
        QTest::addColumn<int>("ownSource");
        QTest::addColumn<QString>("mediaTarget");
        QTest::addColumn<bool>("youtube");
        QTest::addColumn<bool>("vimeo");
        QTest::newRow("a video without actions needs no API") << 2 << 0 << QString() << false << false;
        QTest::newRow("a YouTube video with an action on its end") << 2 << 21 << QString() << true << false;
        QTest::newRow("a Vimeo video with an action on its activation") << 3 << 17 << QString() << false << true;
        // The video has no action here; an action on another element that names it is enough.
        QTest::newRow("a media action names the YouTube video") << 2 << 0 << QStringLiteral("film") << true << false;
        QTest::newRow("a media action names another element") << 3 << 0 << QStringLiteral("other") << false << false;
        QTest::newRow("a media action names every media") << 3 << 0 << QStringLiteral("_all") << false << true;
        QTest::newRow("a media action names the main media") << 2 << 0 << QStringLiteral("_main") << true << false;
        QTest::newRow("a file video never needs an API") << 0 << 17 << QStringLiteral("film") << false << false;
    }

    void videoEmbedsOfOneVideo()
    {
        QFETCH(int, videoType);
        QFETCH(int, ownSource);
        QFETCH(QString, mediaTarget);
        QFETCH(bool, youtube);
        QFETCH(bool, vimeo);
        const SkinSPtr skin = makeSkin();
        auto film = addIndexed<SkinElementVideo>(skin, skin->rootElement, QStringLiteral("film"));
        film->videoType = videoType;
        if (ownSource != 0) {
            auto action = std::make_shared<SkinElementAction>(film);
            action->source = ownSource;
            film->actions << action;
        }
        auto button = addIndexed<SkinElementRectangle>(skin, skin->rootElement, QStringLiteral("button"));
        if (!mediaTarget.isEmpty()) {
            auto play = std::make_shared<SkinElementAction>(button);
            play->source = 3;
            play->type = 46;
            play->actionTarget = mediaTarget;
            button->actions << play;
        }
        // Each row runs once without and once with an index. The index is made only after the
        // elements and actions are complete, and it goes at the end of its pass.
        for (bool indexed : {false, true}) {
            std::unique_ptr<SkinElementIndex> index(indexed ? new SkinElementIndex(skin) : nullptr);
            // The flags start at false before each call, so a true can only come from that call.
            bool youtubeUsed = false;
            bool vimeoUsed = false;
            skin->videoEmbedsUsed(youtubeUsed, vimeoUsed, film.get());
            QCOMPARE(youtubeUsed, youtube);
            QCOMPARE(vimeoUsed, vimeo);
            // The whole skin needs what its one video needs.
            bool youtubeAnywhere = false;
            bool vimeoAnywhere = false;
            skin->videoEmbedsUsed(youtubeAnywhere, vimeoAnywhere);
            QCOMPARE(youtubeAnywhere, youtube);
            QCOMPARE(vimeoAnywhere, vimeo);
        }
    }

    void seekbarsOfEachMediaElementInBreadthFirstOrder()
    {
        const SkinSPtr skin = makeSkin();
        auto group = addIndexed<SkinElementRectangle>(skin, skin->rootElement, QStringLiteral("group"));
        // The deep bar is added first but sits one level lower. A walk in depth would list it
        // before the top bar; the expected order is level by level, so "top bar" comes first.
        auto deep = addIndexed<SkinElementSeekbar>(skin, group, QStringLiteral("deep bar"));
        deep->mediaElement = QStringLiteral("film");
        auto top = addIndexed<SkinElementSeekbar>(skin, skin->rootElement, QStringLiteral("top bar"));
        top->mediaElement = QStringLiteral("film");
        auto other = addIndexed<SkinElementSeekbar>(skin, skin->rootElement, QStringLiteral("other bar"));
        other->mediaElement = QStringLiteral("sound");
        const SkinMediaLinks links = skin->mediaLinks();
        // The key is the text in mediaElement. No element called "film" exists in this skin, and
        // the bars are listed under it all the same.
        QCOMPARE(links.seekbarsOf.value(QStringLiteral("film")), (QStringList{QStringLiteral("top bar"), QStringLiteral("deep bar")}));
        QCOMPARE(links.seekbarsOf.value(QStringLiteral("sound")), QStringList{QStringLiteral("other bar")});
        // The group holds a seekbar but is not what the bar is linked to, so it is no key.
        QVERIFY(!links.seekbarsOf.contains(QStringLiteral("group")));
    }
};

// The class with Q_OBJECT is declared in this source file and not in a header, so the moc output
// has to be included after it.
TURNSCOPE_TEST(TestSkinIndex);
#include "tst_skinindex.moc"
