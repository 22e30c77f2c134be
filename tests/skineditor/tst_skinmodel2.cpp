// The live skin model: binding to its own handle, loading, the selection and the area
// its elements span.
#include "testsupport/testsupport.h"

#include "skin/skinelementcloner.h"
#include "skin/skinelementcontainer.h"
#include "skin/skinelementhotspot.h"
#include "skin/skinelementmarker.h"
#include "skin/skinelementrectangle.h"
#include "skin/skinenumerationtables.h"
#include "skineditor/model/skinmodel2.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The model is handed its own shared pointer, so the handle has to exist before initEmpty() can
// run. What comes back has a root element to hang elements on and a 640 by 480 canvas.
SkinModel2SPtr emptyModel()
{
    auto model = std::make_shared<SkinModel2>();
    model->initEmpty(model);
    return model;
}

// Gives the four edges in the order left, top, right, bottom. The last two are positions, not a
// width and a height, and the expected lists in the tests follow the same order.
QList<double> bounds(const SkinModel2 &model)
{
    const SkinModel2::BoundingRect &r = model.elementsBoundingRect;
    return {r.left, r.top, r.right, r.bottom};
}

} // namespace

// Each test builds its own model, so the tests can run in any order or alone; only the enumeration
// tables are shared between them.
class TstSkinModel2 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { initSkinEnumerationTables(); }

    // The layout number picks the branch in boundingRect() that builds the tree; 0 matches no
    // branch and leaves the skin empty.
    void boundingRect_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<QList<double>>("expected");
        QTest::newRow("empty skin spans the canvas") << 0 << QList<double>{0, 0, 640, 480};
        // The rectangle runs from -50 to -30, wholly outside the canvas. Only the left edge moves
        // out to it; the other three stay on the canvas.
        QTest::newRow("element left of the canvas") << 1 << QList<double>{-50, 0, 640, 480};
        // The marker stands at 700, 10. Its x pushes the right edge from 640 to 700, while its y
        // lies inside the canvas and leaves the bottom at 480.
        QTest::newRow("marker reaches only to its origin") << 2 << QList<double>{0, 0, 700, 480};
        // The container covers 100 to 150 both ways and the child 90 to 190 by 120 to 130, which
        // together make 90, 100, 190, 150. With a container entered the canvas no longer counts,
        // or the left edge would be 0 and the right 640.
        QTest::newRow("entered container and its child") << 3 << QList<double>{90, 100, 190, 150};
    }

    void boundingRect()
    {
        QFETCH(int, layout);
        QFETCH(QList<double>, expected);
        const SkinModel2SPtr model = emptyModel();
        if (layout == 1) {
            auto rectangle = makeSkinElement<SkinElementRectangle>(model);
            rectangle->setParent(model->rootElement);
            rectangle->m_width = 20;
            rectangle->setAbsoluteX(-50);
        } else if (layout == 2) {
            auto marker = makeSkinElement<SkinElementMarker>(model);
            marker->setParent(model->rootElement);
            marker->setAbsoluteX(700);
            marker->setAbsoluteY(10);
        } else if (layout == 3) {
            auto container = makeSkinElement<SkinElementContainer>(model);
            container->setParent(model->rootElement);
            container->m_width = 50;
            container->m_height = 50;
            container->setAbsoluteX(100);
            container->setAbsoluteY(100);
            auto child = makeSkinElement<SkinElementRectangle>(model);
            child->setParent(container);
            child->m_width = 100;
            child->m_height = 10;
            // The position is absolute, not relative to the container: 90 puts the child 10 to the
            // left of its parent's edge at 100.
            child->setAbsoluteX(90);
            child->setAbsoluteY(120);
            model->setEnteredContainer(container);
        }
        // Sizes are assigned straight to the members above, so the model is told of the change
        // here, before its bounds are read.
        model->notifyChanged();
        QCOMPARE(bounds(*model), expected);
    }

    void selectionAndCurrentElement()
    {
        const SkinModel2SPtr model = emptyModel();
        auto rectangle = makeSkinElement<SkinElementRectangle>(model);
        rectangle->setParent(model->rootElement);
        // Attached after the rectangle has its parent, so that building the tree does not enter
        // the count.
        QSignalSpy changed(model.get(), &SkinModel2::changed);
        model->addToSelection(rectangle);
        // Adding the same element again and adding the root both leave the selection alone and
        // send nothing, so three calls end in one signal and one entry.
        model->addToSelection(rectangle);
        model->addToSelection(model->rootElement);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(model->selectedElements.size(), 1);
        // The root is not taken as current element: none is set afterwards, yet the call still
        // sends its signal.
        model->setCurrentElement(model->rootElement);
        QVERIFY(!model->currentElement());
        QCOMPARE(changed.count(), 2);
        model->setCurrentElement(rectangle);
        // Clearing the selection takes the current element with it, which is why one is set just
        // before.
        model->clearSelection();
        QVERIFY(model->selectedElements.isEmpty());
        QVERIFY(!model->currentElement());
    }

    // A selection of many is made and changed with one signal; inside a batch the views
    // hear of the selection once, when the batch closes. Each element is in it once, in
    // the order given, and asking for one is answered alike however it was put there.
    void selectionOfManyTellsTheViewsOnce()
    {
        const SkinModel2SPtr model = emptyModel();
        QList<SkinElementSPtr> elements;
        for (int i = 0; i < 50; ++i) {
            auto e = makeSkinElement<SkinElementRectangle>(model);
            e->setParent(model->rootElement);
            elements << e;
        }
        QSignalSpy changed(model.get(), &SkinModel2::changed);
        // The list names every element twice and the root once, 101 entries in all. The 50
        // elements remain, each at its first place, and the second argument becomes current under
        // the same single signal.
        model->setSelection(elements + elements + QList<SkinElementSPtr>{model->rootElement}, elements.at(3));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(model->selectedElements.list(), elements);
        QCOMPARE(model->currentElement(), elements.at(3));

        model->clearSelection();
        changed.clear();
        // The first call adds elements 10 to 49. The second names all 50 but appends only the
        // missing 0 to 9, so these end up last. Each call sends one signal.
        model->addToSelection(elements.mid(10));
        model->addToSelection(elements);
        QCOMPARE(changed.count(), 2);
        QCOMPARE(model->selectedElements.list(), elements.mid(10) + elements.mid(0, 10));

        changed.clear();
        model->beginBatch();
        // These are 100 calls under one batch. Each element is made current after its removal, so
        // the empty selection at the end also shows that being current does not select an element
        // again.
        for (const SkinElementSPtr &e : std::as_const(elements)) {
            model->removeFromSelection(e);
            model->setCurrentElement(e);
        }
        QCOMPARE(changed.count(), 0);
        model->endBatch();
        QCOMPARE(changed.count(), 1);
        QVERIFY(model->selectedElements.isEmpty());
        for (const SkinElementSPtr &e : std::as_const(elements))
            QVERIFY(!model->selectedElements.contains(e));
    }

    // The index a paste asks answers as the skin does, element by element, over generated
    // trees whose ids repeat inside and across hotspot templates and cloners, and keeps
    // answering so as subtrees are added and taken out again.
    void idIndexAnswersAsTheSkin()
    {
        // The fixed seed gives the same trees on each run, so a failure can be repeated.
        QRandomGenerator random(7);
        for (int round = 0; round < 20; ++round) {
            const SkinModel2SPtr model = emptyModel();
            QList<SkinElementSPtr> all{model->rootElement};
            const auto make = [&](const SkinElementSPtr &parent) {
                SkinElementSPtr e;
                switch (random.bounded(4)) {
                case 0:
                    e = makeSkinElement<SkinElementHotspot>(model);
                    break;
                case 1:
                    e = makeSkinElement<SkinElementCloner>(model);
                    break;
                case 2:
                    e = makeSkinElement<SkinElementContainer>(model);
                    break;
                default:
                    e = makeSkinElement<SkinElementRectangle>(model);
                    break;
                }
                // Six possible ids for 40 elements make repeats certain: at least one id occurs
                // seven times or more.
                e->setId(QStringLiteral("id%1").arg(random.bounded(6)));
                e->setParent(parent);
                return e;
            };
            // The parent is drawn from the root and all elements made so far, so the depth varies
            // and plain rectangles get children too.
            for (int i = 0; i < 40; ++i)
                all << make(all.at(random.bounded(int(all.size()))));
            // Built once from the finished tree. From here on it learns of changes through
            // remove() and add(), while the model's own answers serve as the reference.
            SkinModel2::IdIndex index(*model);
            // A failed QVERIFY2 returns only from the lambda it stands in, so the text in when is
            // what tells which stage a message belongs to.
            const auto compare = [&](const QString &when) {
                skinBreadthFirst(model->rootElement, [&](const SkinElementSPtr &e) {
                    if (e != model->rootElement)
                        QVERIFY2(index.isIdUnique(e) == model->isIdUnique(e), qPrintable(when + e->id()));
                });
                // The generated ids end at id5, so id6 and id7 also compare the answer for ids
                // that no element has.
                for (int id = 0; id < 8; ++id) {
                    const QString text = QStringLiteral("id%1").arg(id);
                    QVERIFY2(index.isIdInUse(text) == model->isIdInUse(text), qPrintable(when + text));
                }
            };
            compare(QStringLiteral("made: "));
            // A subtree taken out and put back, as a paste checks each of its elements.
            const SkinElementSPtr moved = all.at(1 + random.bounded(int(all.size()) - 1));
            const SkinElementSPtr parent = moved->parent();
            // The index is told before the subtree leaves the tree and, below, after it is back,
            // so the element has its parent in both calls. The local pointer keeps the subtree
            // alive in between.
            index.remove(moved);
            moved->setParent(nullptr);
            compare(QStringLiteral("taken out: "));
            moved->setParent(parent);
            index.add(moved);
            compare(QStringLiteral("put back: "));
        }
    }

    void loadingBindsElementsToTheModel()
    {
        QTemporaryDir tmp;
        const QString file = tmp.filePath(QStringLiteral("skin.bcsk"));
        {
            // The saved skin is a separate object whose handle ends with this block; the model
            // gets the box from the file alone.
            const SkinSPtr skin = makeSkin();
            skin->width = 800;
            auto rectangle = makeSkinElement<SkinElementRectangle>(skin);
            rectangle->setId(QStringLiteral("box"));
            rectangle->setParent(skin->rootElement);
            QCOMPARE(skin->save(file), 0);
        }
        const SkinModel2SPtr model = emptyModel();
        // The test holds on to this element throughout, so the selection and the current element
        // must be emptied by load() itself and not by the element's end.
        auto stale = makeSkinElement<SkinElementRectangle>(model);
        stale->setParent(model->rootElement);
        model->addToSelection(stale);
        model->setCurrentElement(stale);
        model->setEnteredContainer(stale);
        QCOMPARE(model->load(file), 0);
        QVERIFY(model->selectedElements.isEmpty());
        QVERIFY(!model->currentElement());
        QCOMPARE(model->currentRoot(), model->rootElement);
        const SkinElementSPtr box = model->rootElement->findElement(QStringLiteral("box"), false);
        QVERIFY(box);
        // The loaded element names the live model as its owner. The cast is there because the
        // owner is held as the base type Skin.
        QCOMPARE(box->owner().get(), static_cast<Skin *>(model.get()));
        QVERIFY(model->selfPointer() == model);

        // Starting over keeps the handle and drops the loaded tree.
        model->initEmpty(model);
        QCOMPARE(model->width, 640);
        QVERIFY(model->rootElement->children.isEmpty());
        QCOMPARE(bounds(*model), QList<double>({0, 0, 640, 480}));
    }
};

// The moc output is included below because a class with Q_OBJECT is declared in this source file
// rather than in a header.
TURNSCOPE_TEST(TstSkinModel2);
#include "tst_skinmodel2.moc"
