// Drops onto the element tree and its scroll area: which drags each accepts, what the
// dropped files become and under which element, and that the area takes only sounds.
#include "testsupport/testsupport.h"

#include "skineditortestscene.h"

#include "skin/skinelementimage.h"
#include "skin/skinelementrectangle.h"
#include "skin/skinelementsvg.h"
#include "skin/skinelementvideo.h"
#include "skin/skinenumerationtables.h"
#include "skin/skinsound.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/skintree.h"
#include "skineditor/treescrollarea.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QUrl>
#include <QtTest>

namespace skintreedroptest {

// Well-formed markup with a real size, so a drop that loads shape.svg has an actual picture to
// read.
const QByteArray treeDropSvg = "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10'>"
                               "<rect width='20' height='10' fill='#73b233'/></svg>";

// Files of every kind in a temporary folder, by name.
struct TreeDropFiles
{
    // The folder is deleted with this struct, so an instance has to outlive every drop that reads
    // its files.
    QTemporaryDir dir;

    // Joins the name to the folder without looking at the disk. That is how a test gets a URL for
    // a file that does not exist, such as missing.png.
    QString path(const QString &name) const { return dir.filePath(name); }

    // Creates red.png, red.jpg, shape.svg and click.mp3; other names used by the tests have no
    // file behind them. The two QFile objects close, and so flush, when the constructor ends,
    // before any test can read them.
    TreeDropFiles()
    {
        QImage picture(16, 12, QImage::Format_RGB32);
        picture.fill(Qt::red);
        picture.save(path(QStringLiteral("red.png")));
        picture.save(path(QStringLiteral("red.jpg")));
        QFile svg(path(QStringLiteral("shape.svg")));
        if (svg.open(QIODevice::WriteOnly))
            svg.write(treeDropSvg);
        QFile mp3(path(QStringLiteral("click.mp3")));
        if (mp3.open(QIODevice::WriteOnly))
            mp3.write("ID3 not really a sound");
    }

    // The drag's data: the files by name, and library items by type.
    QMimeData *mime(const QStringList &names, const QMap<QString, QString> &items = {}) const
    {
        // Has no parent, so the caller owns it; the tests hold it in a unique_ptr.
        auto *data = new QMimeData;
        QList<QUrl> urls;
        for (const QString &name : names)
            urls << QUrl::fromLocalFile(path(name));
        // With no names the URL list is left unset rather than set empty, so a library item
        // travels with its own type alone.
        if (!urls.isEmpty())
            data->setUrls(urls);
        // The value is stored as UTF-8 bytes, so the receiver has to decode it the same way for a
        // path with an umlaut to survive.
        for (auto it = items.cbegin(); it != items.cend(); ++it)
            data->setData(it.key(), it.value().toUtf8());
        return data;
    }
};

// Drag events go straight to the widget: outside a real drag there is no drag manager
// for the application's delivery to report to.
bool treeDropEnters(QWidget *widget, QMimeData *mime, Qt::DropAction *action)
{
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, mime, Qt::LeftButton,
                          Qt::NoModifier);
    // Starts refused, so an accepted result can come only from the widget's own handling.
    enter.setAccepted(false);
    // event() is protected in QWidget but public in QObject. The cast makes the call compile, and
    // virtual dispatch still reaches the widget's override.
    static_cast<QObject *>(widget)->event(&enter);
    *action = enter.dropAction();
    return enter.isAccepted();
}

// Sends the drop with no enter or move before it, so the widget has to find the row from this
// position alone. The position is in the widget's own coordinates, and the data stays with the
// caller.
void treeDropAt(QWidget *widget, QMimeData *mime, QPoint pos)
{
    QDropEvent drop(QPointF(pos), Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton, Qt::NoModifier);
    static_cast<QObject *>(widget)->event(&drop);
}

// The area as its viewport passes drags to it.
class TreeDropArea : public TreeScrollArea
{
public:
    using TreeScrollArea::TreeScrollArea;
    using TreeScrollArea::viewportEvent;
};

} // namespace skintreedroptest

using namespace skintreedroptest;

// Every test that drags or drops builds its own files, model and controller, so undo steps, sounds
// and selection never carry over from one test to the next.
class TstSkinTreeDrop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        initSkinEnumerationTables();
    }

    void dragEnter_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("tree");
        QTest::addColumn<bool>("area");
        // Compared only in rows where the tree accepts, so the 0 in the refusing rows is never
        // looked at.
        QTest::addColumn<int>("treeAction");
        QTest::newRow("a picture: the tree only") << QStringList{"red.png"} << "" << true << false << int(Qt::CopyAction);
        // The area accepts on the strength of click.mp3 although shape.svg follows it. The
        // notes.txt row is the reverse case: a usable red.png in second place does not rescue the
        // drag.
        QTest::newRow("a sound first: both") << QStringList{"click.mp3", "shape.svg"} << "" << true << true
                                             << int(Qt::CopyAction);
        QTest::newRow("a skin file: neither") << QStringList{"other.bcsk"} << "" << false << false << 0;
        QTest::newRow("only the first file counts") << QStringList{"notes.txt", "red.png"} << "" << false << false << 0;
        QTest::newRow("a component of the library: the tree, as a copy")
            << QStringList() << "vistaloom/skinwidget" << true << false << int(Qt::CopyAction);
        QTest::newRow("a marker: neither") << QStringList() << "vistaloom/node" << false << false << 0;
    }

    // Offers the same data first to the tree and then to the area, so one row states both answers.
    void dragEnter()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, item);
        QFETCH(bool, tree);
        QFETCH(bool, area);
        QFETCH(int, treeAction);
        const TreeDropFiles dropFiles;
        const SkinModel2SPtr model = skinEditorTestModel();
        auto controller = std::make_shared<BcSkinController>(model);
        SkinTree skinTree(controller, model);
        TreeDropArea scrollArea(controller);
        QMap<QString, QString> items;
        // thing.bcskc is never created, so the accepted library row also shows that entering does
        // not depend on the file being there.
        if (!item.isEmpty())
            items.insert(item, dropFiles.path(QStringLiteral("thing.bcskc")));
        std::unique_ptr<QMimeData> mime(dropFiles.mime(files, items));
        Qt::DropAction action = Qt::IgnoreAction;
        QCOMPARE(treeDropEnters(&skinTree, mime.get(), &action), tree);
        if (tree)
            QCOMPARE(int(action), treeAction);
        // The area is asked through viewportEvent(), the way a scroll area receives drags over its
        // viewport, so it needs an event of its own.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction | Qt::MoveAction, mime.get(), Qt::LeftButton,
                              Qt::NoModifier);
        enter.setAccepted(false);
        scrollArea.viewportEvent(&enter);
        QCOMPARE(enter.isAccepted(), area);
        if (area)
            QCOMPARE(enter.dropAction(), Qt::CopyAction);
    }

    void filesDroppedOnARow()
    {
        const TreeDropFiles files;
        const SkinModel2SPtr model = skinEditorTestModel();
        auto controller = std::make_shared<BcSkinController>(model);
        auto other = skinEditorTestPlaced<SkinElementRectangle>(model, QStringLiteral("other"), 0, 0, 10, 10);
        auto target = skinEditorTestPlaced<SkinElementRectangle>(model, QStringLiteral("target"), 40, 30, 200, 100);
        // Without a border its content starts at its corner.
        target->setBorderWidth(0);
        // Selects another element first, so the check near the end can tell that the drop moved
        // the selection away from it.
        model->selectOnly(other);
        SkinTree tree(controller, model);
        tree.resize(300, 10);
        // Has to come before rowCenterY(), so that the rows include the elements just placed.
        tree.slotUpdateTree();
        // The position in this list sets the offset: red.png is 0, missing.png 1, red.jpg 2 and
        // shape.svg 3, which gives shifts of 0, 5, 10 and 15 pixels.
        std::unique_ptr<QMimeData> mime(files.mime({"red.png", "missing.png", "red.jpg", "shape.svg", "click.mp3"}));
        treeDropAt(&tree, mime.get(), QPoint(100, tree.rowCenterY(target)));
        // Each file at the target's place, five pixels further for each one before it;
        // a missing file makes nothing but keeps its place in the count.
        QCOMPARE(target->children.size(), 3);
        // Reads absolute coordinates, so the expected points include the target's own 40, 30:
        // red.jpg lands at 40 + 10, 30 + 10.
        const auto placed = [&](int i) {
            const SkinElementSPtr e = target->children.at(i);
            return QPoint(int(e->absoluteX()), int(e->absoluteY()));
        };
        QVERIFY(dynamic_cast<SkinElementImage *>(target->children.at(0).get()));
        QCOMPARE(placed(0), QPoint(40, 30));
        QVERIFY(dynamic_cast<SkinElementImage *>(target->children.at(1).get()));
        QCOMPARE(placed(1), QPoint(50, 40));
        QVERIFY(dynamic_cast<SkinElementSvg *>(target->children.at(2).get()));
        QCOMPARE(placed(2), QPoint(55, 45));
        // The sound joins the model's list instead of the target's children, and its id is the
        // file name without the extension.
        QCOMPARE(model->sounds.size(), 1);
        QCOMPARE(model->sounds.first()->id, QStringLiteral("click"));
        QVERIFY(!model->selectedElements.contains(other));
        // Undone step by step, the skin is as it was.
        while (controller->undoStack()->canUndo())
            controller->undoStack()->undo();
        // Empty lists show that both the elements and the sound went through the undo stack. The
        // loop above does not assume how many steps the drop took.
        QVERIFY(target->children.isEmpty());
        QVERIFY(model->sounds.isEmpty());
    }

    void dropsThatMakeNothing()
    {
        const TreeDropFiles files;
        const SkinModel2SPtr model = skinEditorTestModel();
        auto controller = std::make_shared<BcSkinController>(model);
        auto target = skinEditorTestPlaced<SkinElementRectangle>(model, QStringLiteral("target"), 40, 30, 200, 100);
        SkinTree tree(controller, model);
        tree.resize(300, 10);
        tree.slotUpdateTree();
        // Below the rows: nothing, sounds included.
        std::unique_ptr<QMimeData> mime(files.mime({"red.png", "click.mp3"}));
        // The point lies beyond the widget's height of 10, which works because the event is handed
        // over directly. The unchanged undo count shows that not even an empty step was pushed.
        treeDropAt(&tree, mime.get(), QPoint(100, tree.contentHeight() + 20));
        QCOMPARE(controller->undoStack()->count(), 0);
        // A library item goes to the window with the row's element and its place.
        QSignalSpy widgets(&tree, &SkinTree::signalAddDragDropWidget);
        // Both spies are attached after the first drop, so their counts cover the library item
        // alone.
        QSignalSpy icons(&tree, &SkinTree::signalAddDragDropIcon);
        mime.reset(files.mime({}, {{"vistaloom/skinicon", "/library/st\u00e4r.svg"}}));
        treeDropAt(&tree, mime.get(), QPoint(100, tree.rowCenterY(target)));
        QCOMPARE(widgets.count(), 0);
        QCOMPARE(icons.count(), 1);
        QCOMPARE(icons.first().at(0).value<SkinElementSPtr>(), SkinElementSPtr(target));
        QCOMPARE(icons.first().at(1).toString(), QStringLiteral("/library/st\u00e4r.svg"));
        // The place is the target's corner at 40, 30, not the drop point at x 100.
        QCOMPARE(icons.first().at(2).toInt(), 40);
        QCOMPARE(icons.first().at(3).toInt(), 30);
        // The tree only emits the signal here; it adds no element and no undo step itself.
        QCOMPARE(controller->undoStack()->count(), 0);
    }

    void scrollAreaTakesOnlySounds()
    {
        const TreeDropFiles files;
        const SkinModel2SPtr model = skinEditorTestModel();
        auto controller = std::make_shared<BcSkinController>(model);
        TreeDropArea area(controller);
        std::unique_ptr<QMimeData> mime(files.mime({"click.mp3", "shape.svg", "red.png"}));
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        area.viewportEvent(&drop);
        // Three files make one sound and one undo step; the SVG and the picture are skipped
        // without stopping the drop.
        QCOMPARE(model->sounds.size(), 1);
        QCOMPARE(model->sounds.first()->id, QStringLiteral("click"));
        QCOMPARE(controller->undoStack()->count(), 1);
        // A drag of no sounds adds nothing.
        mime.reset(files.mime({"shape.svg"}));
        QDropEvent noSound(QPointF(10, 10), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        area.viewportEvent(&noSound);
        // Still the single step of the first drop, so a drop without sounds leaves no empty step
        // behind.
        QCOMPARE(controller->undoStack()->count(), 1);
    }
};

// The .moc include that follows is needed because a class with Q_OBJECT is defined in a source
// file.
TURNSCOPE_TEST(TstSkinTreeDrop);
#include "tst_skintreedrop.moc"
