// Drops onto the canvas: pictures at five-pixel steps under the element below the drop
// point, a skin file that ends the drop, special files that make nothing, sounds, the
// entered container as the parent, the component library's items, and the element under a
// drag in the mouse-over view.
#include "testsupport/testsupport.h"

#include "skineditortestscene.h"

#include "skin/skinelementcontainer.h"
#include "skin/skinelementimage.h"
#include "skin/skinelementrectangle.h"
#include "skin/skinelementscrollarea.h"
#include "skin/skinenumerationtables.h"
#include "skin/skinsound.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/skineditor2.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QUrl>
#include <QtTest>

#include <sys/stat.h>

namespace canvasdroptest {

struct CanvasDropScene
{
    QTemporaryDir dir;
    SkinModel2SPtr model = skinEditorTestModel(800, 600);
    std::shared_ptr<BcSkinController> controller = std::make_shared<BcSkinController>(model);
    std::shared_ptr<SkinElementContainer> box =
        skinEditorTestPlaced<SkinElementContainer>(model, QStringLiteral("box"), 50, 20, 400, 300);
    SkinEditor2 canvas{controller, model};

    CanvasDropScene()
    {
        QImage picture(16, 12, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        for (const char *name : {"a.png", "b.png", "c.png"})
            picture.save(dir.filePath(QLatin1String(name)));
        for (const auto &[name, bytes] : {std::pair{"layers.psd", "8BPS"}, {"beep.mp3", "ID3"}, {"other.bcsk", "PK"}}) {
            QFile file(dir.filePath(QLatin1String(name)));
            if (file.open(QIODevice::WriteOnly))
                file.write(bytes);
        }
        model->updateElementsBoundingRect();
        canvas.resize(800, 600);

    }

    QMimeData *files(const QStringList &names) const
    {
        auto *mime = new QMimeData;
        QList<QUrl> urls;
        for (const QString &name : names)
            urls << QUrl::fromLocalFile(dir.filePath(name));
        mime->setUrls(urls);
        return mime;
    }

    void drop(QMimeData *mime, QPoint pos)
    {
        QDropEvent event(QPointF(pos), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        // Straight to the canvas: outside a real drag there is no drag manager for the
        // application's delivery to report to.
        static_cast<QObject *>(&canvas)->event(&event);
        delete mime;
    }
};

QPoint canvasDropPlace(const SkinElementSPtr &e)
{
    return QPoint(int(e->absoluteX()), int(e->absoluteY()));
}

} // namespace canvasdroptest

using namespace canvasdroptest;

class TstCanvasDrop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        initSkinEnumerationTables();
    }

    void picturesStepByFivePixels()
    {
        CanvasDropScene scene;
        scene.drop(scene.files({"a.png", "layers.psd", "b.png", "c.png"}), QPoint(100, 50));
        // The PSD is offered but makes nothing; it still counts in the steps.
        QCOMPARE(scene.box->children.size(), 3);
        QCOMPARE(canvasDropPlace(scene.box->children.at(0)), QPoint(100, 50));
        QCOMPARE(canvasDropPlace(scene.box->children.at(1)), QPoint(110, 60));
        QCOMPARE(canvasDropPlace(scene.box->children.at(2)), QPoint(115, 65));
        for (const SkinElementSPtr &e : scene.box->children)
            QVERIFY(dynamic_cast<SkinElementImage *>(e.get()));
    }

    void skinFileEndsTheDrop()
    {
        CanvasDropScene scene;
        QSignalSpy opened(&scene.canvas, &SkinEditor2::signalLoadDroppedFile);
        scene.drop(scene.files({"a.png", "other.bcsk", "b.png", "beep.mp3"}), QPoint(100, 50));
        QCOMPARE(opened.count(), 1);
        QCOMPARE(opened.first().at(0).toString(), scene.dir.filePath(QStringLiteral("other.bcsk")));
        // What came before the skin file stays; nothing after it is made.
        QCOMPARE(scene.box->children.size(), 1);
        QVERIFY(scene.model->sounds.isEmpty());
    }

    void specialFilesMakeNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("SVG") << QStringLiteral("pipe.svg");
        QTest::newRow("animation") << QStringLiteral("pipe.json");
        QTest::newRow("picture") << QStringLiteral("pipe.png");
    }

    // A FIFO dropped under a file's name would hold the editor until something wrote to
    // it; it is no file to read, so it makes nothing and the files beside it still come.
    void specialFilesMakeNothing()
    {
        QFETCH(QString, name);
        CanvasDropScene scene;
        QCOMPARE(::mkfifo(QFile::encodeName(scene.dir.filePath(name)).constData(), 0600), 0);
        scene.drop(scene.files({name, QStringLiteral("a.png")}), QPoint(100, 50));
        QCOMPARE(scene.box->children.size(), 1);
        QVERIFY(dynamic_cast<SkinElementImage *>(scene.box->children.first().get()));
    }

    void soundsAndTheEnteredContainer()
    {
        CanvasDropScene scene;
        auto area = skinEditorTestPlaced<SkinElementScrollarea>(scene.model, QStringLiteral("area"), 500, 300, 200,
                                                                 200);
        area->setBorderWidth(0);
        scene.model->setEnteredContainer(area);
        // The canvas then starts at the area's corner: (10, 10) is skin point (510, 310).
        scene.drop(scene.files({"beep.mp3", "a.png"}), QPoint(10, 10));
        QCOMPARE(scene.model->sounds.size(), 1);
        QCOMPARE(area->children.size(), 1);
        QCOMPARE(canvasDropPlace(area->children.first()), QPoint(515, 315));
    }

    void libraryItemsGoToTheWindow()
    {
        CanvasDropScene scene;
        QSignalSpy markers(&scene.canvas, &SkinEditor2::signalAddDragDropMarker);
        QSignalSpy components(&scene.canvas, &SkinEditor2::signalAddDragDropWidget);
        auto *mime = new QMimeData;
        mime->setData(QStringLiteral("vistaloom/node"), "node3");
        mime->setData(QStringLiteral("vistaloom/skinwidget"), QString::fromUtf8("/lib/m\u00fcnu.bcskc").toUtf8());
        scene.drop(mime, QPoint(600, 500));
        QCOMPARE(markers.count(), 1);
        QCOMPARE(markers.first().at(1).toString(), QStringLiteral("node3"));
        QVERIFY(!markers.first().at(0).value<SkinElementSPtr>());
        QCOMPARE(components.count(), 1);
        QCOMPARE(components.first().at(1).toString(), QString::fromUtf8("/lib/m\u00fcnu.bcskc"));
        QCOMPARE(components.first().at(2).toInt(), 600);
        QCOMPARE(scene.controller->undoStack()->count(), 0);
    }

    void mouseOverViewPicksTheElementUnderTheDrag()
    {
        CanvasDropScene scene;
        scene.canvas.setStateView(1);
        std::unique_ptr<QMimeData> mime(scene.files({"a.png"}));
        QDragMoveEvent over(QPoint(100, 50), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        static_cast<QObject *>(&scene.canvas)->event(&over);
        QVERIFY(over.isAccepted());
        QCOMPARE(scene.model->currentElement(), SkinElementSPtr(scene.box));
        QVERIFY(scene.model->selectedElements.contains(scene.box));
        QDragMoveEvent empty(QPoint(700, 500), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        static_cast<QObject *>(&scene.canvas)->event(&empty);
        QVERIFY(!empty.isAccepted());
    }
};

TURNSCOPE_TEST(TstCanvasDrop);
#include "tst_canvasdrop.moc"
