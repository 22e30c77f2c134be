// The live skin model: binding to its own handle, loading, the selection and the area
// its elements span.
#include "testsupport/testsupport.h"

#include "skin/skinelementcontainer.h"
#include "skin/skinelementmarker.h"
#include "skin/skinelementrectangle.h"
#include "skin/skinenumerationtables.h"
#include "skineditor/model/skinmodel2.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

SkinModel2SPtr emptyModel()
{
    auto model = std::make_shared<SkinModel2>();
    model->initEmpty(model);
    return model;
}

QList<double> bounds(const SkinModel2 &model)
{
    const SkinModel2::BoundingRect &r = model.elementsBoundingRect;
    return {r.left, r.top, r.right, r.bottom};
}

} // namespace

class TstSkinModel2 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { initSkinEnumerationTables(); }

    void boundingRect_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<QList<double>>("expected");
        QTest::newRow("empty skin spans the canvas") << 0 << QList<double>{0, 0, 640, 480};
        QTest::newRow("element left of the canvas") << 1 << QList<double>{-50, 0, 640, 480};
        QTest::newRow("marker reaches only to its origin") << 2 << QList<double>{0, 0, 700, 480};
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
            child->setAbsoluteX(90);
            child->setAbsoluteY(120);
            model->setEnteredContainer(container);
        }
        model->notifyChanged();
        QCOMPARE(bounds(*model), expected);
    }

    void selectionAndCurrentElement()
    {
        const SkinModel2SPtr model = emptyModel();
        auto rectangle = makeSkinElement<SkinElementRectangle>(model);
        rectangle->setParent(model->rootElement);
        QSignalSpy changed(model.get(), &SkinModel2::changed);
        model->addToSelection(rectangle);
        model->addToSelection(rectangle);
        model->addToSelection(model->rootElement);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(model->selectedElements.size(), 1);
        model->setCurrentElement(model->rootElement);
        QVERIFY(!model->currentElement());
        QCOMPARE(changed.count(), 2);
        model->setCurrentElement(rectangle);
        model->clearSelection();
        QVERIFY(model->selectedElements.isEmpty());
        QVERIFY(!model->currentElement());
    }

    void loadingBindsElementsToTheModel()
    {
        QTemporaryDir tmp;
        const QString file = tmp.filePath(QStringLiteral("skin.bcsk"));
        {
            const SkinSPtr skin = makeSkin();
            skin->width = 800;
            auto rectangle = makeSkinElement<SkinElementRectangle>(skin);
            rectangle->setId(QStringLiteral("box"));
            rectangle->setParent(skin->rootElement);
            QCOMPARE(skin->save(file), 0);
        }
        const SkinModel2SPtr model = emptyModel();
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
        QCOMPARE(box->owner().get(), static_cast<Skin *>(model.get()));
        QVERIFY(model->selfPointer() == model);

        // Starting over keeps the handle and drops the loaded tree.
        model->initEmpty(model);
        QCOMPARE(model->width, 640);
        QVERIFY(model->rootElement->children.isEmpty());
        QCOMPARE(bounds(*model), QList<double>({0, 0, 640, 480}));
    }
};

TURNSCOPE_TEST(TstSkinModel2);
#include "tst_skinmodel2.moc"
