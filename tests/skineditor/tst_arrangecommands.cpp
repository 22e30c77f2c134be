// The controller's compound operations: aligning, distributing and matching sizes,
// converting to buttons and resetting picture sizes, creating elements with the canvas
// tools and inserting dropped assets. Each is one undo step that undo takes back whole.
#include "testsupport/testsupport.h"

#include "skineditortestscene.h"
#include "skineditortestwindow.h"

#include "common/bcdialogrunner.h"
#include "skin/skinelementbutton.h"
#include "skin/skinelementcontainer.h"
#include "skin/skinelementexternal.h"
#include "skin/skinelementhotspot.h"
#include "skin/skinelementimage.h"
#include "skin/skinelementlogicblock.h"
#include "skin/skinelementlottie.h"
#include "skin/skinelementrectangle.h"
#include "skin/skinelementsvg.h"
#include "skin/skinelementtimer.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/skineditor2.h"
#include "skineditor/skinproperties.h"

#include <QFileDialog>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

namespace arrangecommandstest {

// Exercises BcSkinController slots on small in-memory skins. A typical case builds a model,
// selects elements and sets the current one, constructs a controller on that model, calls a slot,
// then compares the undo stack and the elements, and compares again after undo. Selection and
// current element have to be in place before the slot runs, because they are its input. Where a
// slot asks the window for the view or opens a file dialog, ArrangeWindow answers from plain
// fields and ArrangeFileChoice answers the dialog; both must stay alive for the duration of the
// call.
class ArrangeWindow : public SkinEditorTestWindow
{
public:
    int canvasStateView() const override { return stateView; }
    int canvasTool() const override { return tool; }

    // Picks which of a button's pictures a drop goes to: with 2,
    // dropInPressedStateReplacesActiveImage finds the dropped picture in downImage() and the
    // normal one unchanged.
    int stateView = 0;
    int tool = 0;
};

// Installs a fake dialog runner that picks the given files in every file dialog.
class ArrangeFileChoice
{
public:
    // The new runner is active as soon as the constructor's initialisers have run, and setCurrent
    // hands back the one it replaces, which the destructor needs.
    explicit ArrangeFileChoice(const QStringList &files)
        : m_fake(std::make_shared<BcFakeDialogRunner>())
        , m_previous(BcDialogRunner::setCurrent(m_fake))
    {
        // The list is captured by value because the lambda runs later, when a slot opens its
        // dialog. By then a temporary list passed to the constructor, as in
        // svgToolFitsLargeDocuments, is gone.
        m_fake->respond = [files](QDialog *dialog) {
            // A dialog of another kind, or an empty list, is answered as if the user had
            // cancelled. That is how a case plays a cancelled dialog.
            auto *chooser = qobject_cast<QFileDialog *>(dialog);
            if (!chooser || files.isEmpty())
                return int(QDialog::Rejected);
            QStringList quoted;
            // A file dialog takes several names as one text of quoted names with spaces between
            // them, so a.png and c.png become "a.png" "c.png". The quotes keep a name with a space
            // in one piece.
            for (const QString &file : files)
                quoted << QLatin1Char('"') + QFileInfo(file).fileName() + QLatin1Char('"');
            // Only bare names are selected below, so the directory has to be set first for them to
            // resolve. It comes from the first file alone, which means that all files of one
            // choice must lie in the same directory.
            chooser->setDirectory(QFileInfo(files.first()).absolutePath());
            chooser->selectFile(files.size() == 1 ? QFileInfo(files.first()).fileName() : quoted.join(QLatin1Char(' ')));
            return int(QDialog::Accepted);
        };
    }
    // Guards nest: in imageToolPlacesEachFile the second is destroyed first and puts the first
    // one's runner back, and then the first restores the runner from before the test.
    ~ArrangeFileChoice() { BcDialogRunner::setCurrent(m_previous); }

private:
    // Must stay declared ahead of m_previous. Members are initialised in declaration order, and
    // the initialiser of m_previous passes m_fake on.
    std::shared_ptr<BcFakeDialogRunner> m_fake;
    std::shared_ptr<BcDialogRunner> m_previous;
};

// Makes a box with a given left edge and width. Top and height keep what the test element starts
// with; matchWidthTruncatesTheReference and containerWrapsTheSelection count on a height of 20.
std::shared_ptr<SkinElementRectangle> arrangeBox(const SkinModel2SPtr &model, const QString &id, int x, int width)
{
    auto box = skinEditorTestElement<SkinElementRectangle>(model, id);
    box->setBorderWidth(0);
    box->setAbsoluteX(float(x));
    box->setWidth(float(width), true);
    return box;
}

// The returned path is good only while dir lives, since QTemporaryDir removes its files when it is
// destroyed.
QString arrangeWritePng(const QTemporaryDir &dir, const QString &name, QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    // A new QImage has undefined pixels until it is filled.
    image.fill(Qt::blue);
    const QString path = dir.filePath(name);
    image.save(path, "PNG");
    return path;
}

// The bytes are flushed when file goes out of scope on return, so the content is on disk before
// the caller can use the path.
QString arrangeWriteFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    QFile file(dir.filePath(name));
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return file.fileName();
}

// Each arg() call replaces every occurrence of the lowest marker left, so two calls fill all the
// places. With 2048 and 1024 the view box becomes "0 0 2048 1024" and the rectangle covers it
// fully.
QByteArray arrangeSvg(int width, int height)
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 %1 %2\" width=\"%1\" height=\"%2\">"
                          "<rect width=\"%1\" height=\"%2\" fill=\"red\"/></svg>")
        .arg(width)
        .arg(height)
        .toUtf8();
}

} // namespace arrangecommandstest

using namespace arrangecommandstest;

// Has no fields. Each test builds its own model and controller, and the dialog runner is put back
// by its guard, so the tests can run alone or in any order.
class TstArrangeCommands : public QObject
{
    Q_OBJECT

private slots:
    void arrange_data();
    void arrange();
    void matchWidthTruncatesTheReference();
    void convertKeepsTheButtonAcrossUndo();
    void svgBecomesButtonAtTwiceItsSize();
    void resetImageSize_data();
    void resetImageSize();
    void imageToolPlacesEachFile();
    void svgToolFitsLargeDocuments();
    void lottieFilesEachTheirOwnSize();
    void containerWrapsTheSelection();
    void timerHiddenWhileInactive();
    void dropInPressedStateReplacesActiveImage();
    void hotspotCustomImage();
};

// xs holds the left edges of boxes 100 wide, in the order they get selected; current is an index
// into that list, and steps is the number of undo steps expected.
void TstArrangeCommands::arrange_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QList<int>>("xs");
    QTest::addColumn<int>("current");
    QTest::addColumn<QList<int>>("expected");
    QTest::addColumn<int>("steps");
    QTest::newRow("left edges to the current element") << "align" << QList<int>{10, 40, 25} << 1
                                                       << QList<int>{40, 40, 40} << 1;
    // The boxes span 100 to 300, which is 200 wide. On the 640 wide canvas the group starts at
    // (640 - 200) / 2 = 220, so both boxes shift by 120 and keep their distance.
    QTest::newRow("group centred on the canvas") << "center" << QList<int>{100, 200} << 0 << QList<int>{220, 320} << 1;
    // The outer two stay put and the middle one goes halfway, from 10 to 50.
    QTest::newRow("spread between the outermost") << "distribute" << QList<int>{0, 10, 100} << 0
                                                  << QList<int>{0, 50, 100} << 1;
    // Four boxes from 0 to 90 make steps of 30. The two at 0 tie, and the later selected one comes
    // first: box1 keeps 0, box0 goes to 30, box2 to 60, and box3 stays at 90.
    QTest::newRow("equal places: the later selected first") << "distribute" << QList<int>{0, 0, 30, 90} << 0
                                                            << QList<int>{30, 0, 60, 90} << 1;
    // With two elements there is nothing in between to move, so not even an empty step may reach
    // the stack.
    QTest::newRow("two elements are not distributed") << "distribute" << QList<int>{0, 70} << 0
                                                      << QList<int>{0, 70} << 0;
}

void TstArrangeCommands::arrange()
{
    QFETCH(QString, operation);
    QFETCH(QList<int>, xs);
    QFETCH(int, current);
    QFETCH(QList<int>, expected);
    QFETCH(int, steps);
    const SkinModel2SPtr model = skinEditorTestModel(640, 480);
    QList<SkinElementSPtr> boxes;
    for (int i = 0; i < xs.size(); ++i) {
        boxes << arrangeBox(model, QStringLiteral("box%1").arg(i), xs.at(i), 100);
        // The order of selection is part of the input: the row with equal places depends on it.
        model->addToSelection(boxes.last());
    }
    // Set after the loop so that the row's index has the last word on which element is current.
    model->setCurrentElement(boxes.at(current));
    // The whole skin is compared after undo, not just the left edges, so a leftover change to any
    // other saved property would show too.
    const QByteArray before = model->toXml(nullptr);
    BcSkinController controller(model);
    // Any operation name other than the first two ends up distributing, so a new kind of row needs
    // its own branch here.
    if (operation == QLatin1String("align"))
        controller.slotAlignElements(BcSkinController::Left);
    else if (operation == QLatin1String("center"))
        controller.slotCenterElements(true, false);
    else
        controller.slotDistributeElements(BcSkinController::Left);
    QCOMPARE(controller.undoStack()->count(), steps);
    QList<int> after;
    for (const SkinElementSPtr &box : boxes)
        after << int(box->absoluteX());
    QCOMPARE(after, expected);
    if (steps > 0) {
        controller.undoStack()->undo();
        QCOMPARE(model->toXml(nullptr), before);
    }
}

// The reference is 120.7 wide and the other element must get 120, not 121 or 120.7. Height is not
// asked for, so it stays at 20.
void TstArrangeCommands::matchWidthTruncatesTheReference()
{
    const SkinModel2SPtr model = skinEditorTestModel();
    const auto reference = arrangeBox(model, QStringLiteral("reference"), 0, 100);
    reference->setWidth(120.7f, true);
    const auto narrow = arrangeBox(model, QStringLiteral("narrow"), 0, 50);
    const auto hotspot = skinEditorTestElement<SkinElementHotspot>(model, QStringLiteral("hotspot"));
    for (const SkinElementSPtr &element : {SkinElementSPtr(reference), SkinElementSPtr(narrow), SkinElementSPtr(hotspot)})
        model->addToSelection(element);
    model->setCurrentElement(reference);
    BcSkinController controller(model);
    controller.slotMatchSizes(true, false);
    QCOMPARE(controller.undoStack()->undoText(), QStringLiteral("Resize Elements"));
    // Three elements are selected but only one gets a child command: neither the reference nor the
    // hotspot is resized.
    QCOMPARE(controller.undoStack()->command(0)->childCount(), 1);
    QCOMPARE(narrow->storedWidth(), 120.0f);
    QCOMPARE(narrow->storedHeight(), 20.0f);
    controller.undoStack()->undo();
    QCOMPARE(narrow->storedWidth(), 50.0f);
}

// The picture stands between two siblings, so the button has to take over index 1 exactly;
// appending it or putting it first would be noticed. The picture's two children must move to the
// button in the same order, and back again on undo.
void TstArrangeCommands::convertKeepsTheButtonAcrossUndo()
{
    const SkinModel2SPtr model = skinEditorTestModel();
    skinEditorTestElement<SkinElementRectangle>(model, QStringLiteral("before"));
    const auto image = skinEditorTestElement<SkinElementImage>(model, QStringLiteral("picture"));
    skinEditorTestElement<SkinElementRectangle>(model, QStringLiteral("after"));
    const auto first = skinEditorTestElement<SkinElementRectangle>(model, QStringLiteral("first"), image);
    const auto second = skinEditorTestElement<SkinElementRectangle>(model, QStringLiteral("second"), image);
    model->addToSelection(image);
    model->setCurrentElement(image);
    BcSkinController controller(model);
    controller.slotConvertSelectedToButton();
    QCOMPARE(controller.undoStack()->undoText(), QStringLiteral("Convert Image \"picture\" to Button"));
    const SkinElementSPtr button = model->rootElement->children.at(1);
    QCOMPARE(button->typeId(), int(SkinTypeButton));
    QCOMPARE(model->currentElement(), button);
    QCOMPARE(model->selectedElements, QList<SkinElementSPtr>{button});
    QCOMPARE(button->children, (QList<SkinElementSPtr>{first, second}));
    QCOMPARE(first->parent(), button);

    // An edit of the button made after the conversion survives undo and redo.
    QImage over(4, 4, QImage::Format_ARGB32);
    over.fill(Qt::green);
    // Set directly on the button, past the undo stack. No command could replay it, so it is still
    // there after redo only if redo puts back this same button object and does not build a new
    // one.
    std::static_pointer_cast<SkinElementButton>(button)->images[1]->setImage(over);
    // Puts an alpha change on top of the conversion, which is why undo and redo run twice each
    // below.
    controller.slotModifyElement(button, std::make_shared<SkinElementRectangle>(model), SkinProperties::PropAlpha);
    controller.undoStack()->undo();
    controller.undoStack()->undo();
    QCOMPARE(model->rootElement->children.at(1), SkinElementSPtr(image));
    QCOMPARE(image->children, (QList<SkinElementSPtr>{first, second}));
    QCOMPARE(second->parent(), SkinElementSPtr(image));
    QCOMPARE(model->currentElement(), SkinElementSPtr(image));
    controller.undoStack()->redo();
    controller.undoStack()->redo();
    // Compares pointers, so a new button with equal content would fail here.
    QCOMPARE(model->rootElement->children.at(1), button);
    QCOMPARE(std::static_pointer_cast<SkinElementButton>(button)->overImage().size(), QSize(4, 4));
    QCOMPARE(second->parent(), button);
}

// The drawing is 10 x 10 but the element is 40 x 30, and the button's picture must be 80 x 60. The
// rendering therefore follows the element's size and not the document's.
void TstArrangeCommands::svgBecomesButtonAtTwiceItsSize()
{
    const SkinModel2SPtr model = skinEditorTestModel();
    const auto svg = skinEditorTestElement<SkinElementSvg>(model, QStringLiteral("logo"));
    svg->svgNormal = arrangeSvg(10, 10);
    svg->setWidth(40, true);
    svg->setHeight(30, true);
    const auto image = skinEditorTestElement<SkinElementImage>(model, QStringLiteral("photo"));
    model->addToSelection(svg);
    model->addToSelection(image);
    BcSkinController controller(model);
    controller.slotConvertSelectedSVGToButton();
    QCOMPARE(controller.undoStack()->undoText(), QStringLiteral("Convert SVGs to Buttons"));
    // The selected photo is no SVG, so it is passed over and adds no child command.
    QCOMPARE(controller.undoStack()->command(0)->childCount(), 1);
    auto button = std::dynamic_pointer_cast<SkinElementButton>(model->rootElement->children.first());
    QVERIFY(button);
    QCOMPARE(button->id(), QStringLiteral("logo"));
    QCOMPARE(QSizeF(button->width(), button->height()), QSizeF(40, 30));
    QCOMPARE(button->normalImage().size(), QSize(80, 60));
    QVERIFY(button->overImage().isNull());
    controller.undoStack()->undo();
    QCOMPARE(model->rootElement->children.first(), SkinElementSPtr(svg));
}

// A widthUnit of 0 means pixels and 1 means percent, as the last row shows.
void TstArrangeCommands::resetImageSize_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<bool>("half");
    QTest::addColumn<int>("widthUnit");
    QTest::addColumn<QSizeF>("expected");
    QTest::addColumn<int>("expectedWidthUnit");
    QTest::newRow("half of 300 x 200") << QSize(300, 200) << true << 0 << QSizeF(150, 100) << 0;
    // Half would be 5 x 5. The refusal covers the unit as well: the width stays 50 in percent and
    // is not turned into 50 pixels.
    QTest::newRow("half of 10 x 10 is refused whole") << QSize(10, 10) << true << 1 << QSizeF(50, 30) << 1;
    QTest::newRow("a width in percent becomes pixels") << QSize(64, 48) << false << 1 << QSizeF(64, 48) << 0;
}

void TstArrangeCommands::resetImageSize()
{
    QFETCH(QSize, picture);
    QFETCH(bool, half);
    QFETCH(int, widthUnit);
    QFETCH(QSizeF, expected);
    QFETCH(int, expectedWidthUnit);
    const SkinModel2SPtr model = skinEditorTestModel();
    const auto image = skinEditorTestElement<SkinElementImage>(model, QStringLiteral("picture"));
    QImage pixels(picture, QImage::Format_ARGB32);
    pixels.fill(Qt::red);
    image->images[0]->setImage(pixels);
    image->wUnit = widthUnit;
    image->setWidth(50, true);
    image->setHeight(30, true);
    model->addToSelection(image);
    BcSkinController controller(model);
    controller.slotResetImageSize(half);
    // Holds for the refused row too: a step is there even though the size did not change.
    QCOMPARE(controller.undoStack()->undoText(), QStringLiteral("Reset Image Size"));
    QCOMPARE(QSizeF(image->storedWidth(), image->storedHeight()), expected);
    QCOMPARE(image->wUnit, expectedWidthUnit);
    controller.undoStack()->undo();
    QCOMPARE(image->wUnit, widthUnit);
    QCOMPARE(QSizeF(image->storedWidth(), image->storedHeight()), QSizeF(50, 30));
}

void TstArrangeCommands::imageToolPlacesEachFile()
{
    QTemporaryDir dir;
    const QStringList files{arrangeWritePng(dir, QStringLiteral("a.png"), QSize(30, 20)),
                            // The dialog offers only files that exist: this one exists but
                            // holds no picture, which counts as missing.
                            arrangeWriteFile(dir, QStringLiteral("b.png"), QByteArray("not a picture")),
                            arrangeWritePng(dir, QStringLiteral("c.png"), QSize(40, 10))};
    ArrangeFileChoice choice(files);
    const SkinModel2SPtr model = skinEditorTestModel();
    ArrangeWindow window;
    BcSkinController controller(model, &window);
    // The zero width and height stand for a click without a drag, so the elements take their size
    // from the pictures.
    controller.slotCreateElement(SkinEditor2::Image, 100, 100, 0, 0);
    QCOMPARE(controller.undoStack()->count(), 1);
    QCOMPARE(controller.undoStack()->undoText(), QStringLiteral("Create Image Elements"));
    const QList<SkinElementSPtr> made = model->rootElement->children;
    QCOMPARE(made.size(), 2);
    QCOMPARE(QPointF(made.at(0)->absoluteX(), made.at(0)->absoluteY()), QPointF(100, 100));
    // The second element made lies 20 pixels to the right of and below the first, so it does not
    // cover it exactly.
    QCOMPARE(QPointF(made.at(1)->absoluteX(), made.at(1)->absoluteY()), QPointF(120, 120));
    // The width tells which file this is: c.png is 40 wide and a.png 30, so the unreadable file
    // between them was skipped and did not end the run.
    QCOMPARE(made.at(1)->width(), 40.0f);
    controller.undoStack()->undo();
    QVERIFY(model->rootElement->children.isEmpty());

    // A cancelled dialog leaves no step.
    ArrangeFileChoice cancel({});
    // The guard made last is the current one, and its empty list makes the dialog come back
    // rejected.
    controller.slotCreateElement(SkinEditor2::Button, 0, 0, 0, 0);
    QCOMPARE(controller.undoStack()->count(), 1);
}

// A document of 2048 x 1024 is halved to 1024 x 512, so both sides shrink by the same factor and
// the 2:1 shape is kept.
void TstArrangeCommands::svgToolFitsLargeDocuments()
{
    QTemporaryDir dir;
    ArrangeFileChoice choice({arrangeWriteFile(dir, QStringLiteral("wide.svg"), arrangeSvg(2048, 1024))});
    const SkinModel2SPtr model = skinEditorTestModel();
    ArrangeWindow window;
    BcSkinController controller(model, &window);
    controller.slotCreateElement(SkinEditor2::Svg, 0, 0, 0, 0);
    QCOMPARE(controller.undoStack()->undoText(), QStringLiteral("Create SVG Element"));
    // value(0) gives a null pointer when nothing was made, so the check below fails cleanly where
    // at(0) would assert.
    const SkinElementSPtr svg = model->rootElement->children.value(0);
    QVERIFY(svg);
    QCOMPARE(QSizeF(svg->width(), svg->height()), QSizeF(1024, 512));
}

// The first file starts with a UTF-8 byte order mark and ends with a newline, and its 320 x 240
// must still be read. The second names no size and must not inherit the first one's.
void TstArrangeCommands::lottieFilesEachTheirOwnSize()
{
    QTemporaryDir dir;
    const QStringList files{
        arrangeWriteFile(dir, QStringLiteral("a.json"), QByteArray("\xef\xbb\xbf{\"v\":\"5\",\"w\":320,\"h\":240}\n")),
        arrangeWriteFile(dir, QStringLiteral("b.json"), QByteArray("{\"v\":\"5\"}"))};
    ArrangeFileChoice choice(files);
    const SkinModel2SPtr model = skinEditorTestModel();
    ArrangeWindow window;
    BcSkinController controller(model, &window);
    controller.slotCreateElement(SkinEditor2::Lottie, 0, 0, 0, 0);
    QCOMPARE(controller.undoStack()->undoText(), QStringLiteral("Create Lottie Animation Elements"));
    const QList<SkinElementSPtr> made = model->rootElement->children;
    QCOMPARE(made.size(), 2);
    QCOMPARE(QSizeF(made.at(0)->width(), made.at(0)->height()), QSizeF(320, 240));
    // A fresh element supplies the expected size, so the test keeps working if the default
    // changes.
    const SkinElementLottie plain(model);
    QCOMPARE(std::static_pointer_cast<SkinElementLottie>(made.at(1))->storedWidth(), plain.storedWidth());
    QCOMPARE(std::static_pointer_cast<SkinElementLottie>(made.at(1))->storedHeight(), plain.storedHeight());
}

// The drag of 10 x 10 does not decide the container's size; the selection does. The boxes cover 40
// to 140 and 200 to 250 across, and 0 to 20 and 30 to 50 down, which gives 40, 0, 210 x 50.
void TstArrangeCommands::containerWrapsTheSelection()
{
    const SkinModel2SPtr model = skinEditorTestModel();
    const auto a = arrangeBox(model, QStringLiteral("a"), 40, 100);
    const auto b = arrangeBox(model, QStringLiteral("b"), 200, 50);
    b->setAbsoluteY(30);
    const QByteArray before = model->toXml(nullptr);
    model->addToSelection(a);
    model->addToSelection(b);
    BcSkinController controller(model);
    controller.slotCreateElement(SkinEditor2::Container, 0, 0, 10, 10);
    QCOMPARE(controller.undoStack()->count(), 1);
    QCOMPARE(controller.undoStack()->undoText(), QStringLiteral("Create Container"));
    const SkinElementSPtr container = model->rootElement->children.value(0);
    QCOMPARE(model->rootElement->children.size(), 1);
    QCOMPARE(container->children, (QList<SkinElementSPtr>{a, b}));
    QCOMPARE(QRectF(container->absoluteX(), container->absoluteY(), container->width(), container->height()),
             QRectF(40, 0, 210, 50));
    // The boxes now have another parent, but their places on the canvas must not move.
    QCOMPARE(a->absoluteX(), 40.0f);
    QCOMPARE(b->absoluteY(), 30.0f);
    QCOMPARE(model->currentElement(), container);
    controller.undoStack()->undo();
    QCOMPARE(model->toXml(nullptr), before);
}

// A new timer comes with one visibility expression already in place, which sets visible to "false"
// when its condition compares equal to "false". It belongs to the creation step, so a single undo
// leaves the skin empty.
void TstArrangeCommands::timerHiddenWhileInactive()
{
    const SkinModel2SPtr model = skinEditorTestModel();
    BcSkinController controller(model);
    controller.slotCreateElement(SkinEditor2::Timer, 10, 10, 100, 20);
    const SkinElementSPtr timer = model->rootElement->children.value(0);
    QVERIFY(timer);
    QCOMPARE(timer->typeId(), int(SkinTypeTimer));
    const SkinElementLogicBlockSPtr block = timer->logicBlockForProperty(LogicVisible);
    QVERIFY(block);
    QCOMPARE(block->expressions.size(), 1);
    QCOMPARE(block->expressions.first()->newValue, QStringLiteral("false"));
    QCOMPARE(block->expressions.first()->conditions.first()->compareValue, QStringLiteral("false"));
    controller.undoStack()->undo();
    QVERIFY(model->rootElement->children.isEmpty());
}

// The pictures differ in size, 8 x 8 and 6 x 6, so the sizes alone show which state each one ended
// up in.
void TstArrangeCommands::dropInPressedStateReplacesActiveImage()
{
    const SkinModel2SPtr model = skinEditorTestModel();
    const auto button = skinEditorTestElement<SkinElementButton>(model, QStringLiteral("play"));
    QImage normal(8, 8, QImage::Format_ARGB32);
    normal.fill(Qt::black);
    button->images[0]->setImage(normal);
    ArrangeWindow window;
    window.stateView = 2;
    auto *controller = new BcSkinController(model, &window);
    QImage dropped(6, 6, QImage::Format_ARGB32);
    dropped.fill(Qt::yellow);
    controller->slotAddDragDropImage(button, dropped, 0, 0);
    // The drop changed the button's own picture and did not place a new element beside it.
    QCOMPARE(model->rootElement->children.size(), 1);
    QCOMPARE(button->downImage().size(), QSize(6, 6));
    QCOMPARE(button->normalImage().size(), QSize(8, 8));
    QVERIFY(button->overImage().isNull());
    controller->undoStack()->undo();
    QVERIFY(button->downImage().isNull());

    // On anything but a button nothing happens in these views.
    const auto plain = skinEditorTestElement<SkinElementRectangle>(model, QStringLiteral("plain"));
    controller->slotAddDragDropImage(plain, dropped, 0, 0);
    // The undone step is still counted, since it can be redone. The index of 0 is what shows that
    // the drop on the rectangle pushed nothing, as a push would have raised it to 1.
    QCOMPARE(controller->undoStack()->count(), 1);
    QCOMPARE(controller->undoStack()->index(), 0);
}

void TstArrangeCommands::hotspotCustomImage()
{
    const SkinModel2SPtr model = skinEditorTestModel();
    const auto hotspot = skinEditorTestElement<SkinElementHotspot>(model, QStringLiteral("hs"));
    const auto other = skinEditorTestElement<SkinElementRectangle>(model, QStringLiteral("other"));
    model->setCurrentElement(hotspot);
    BcSkinController controller(model);
    // The element passed in is what counts: although the hotspot is current, a rectangle as
    // argument makes no step.
    controller.slotAddHotspotCustomImageElement(other);
    QCOMPARE(controller.undoStack()->count(), 0);
    controller.slotAddHotspotCustomImageElement(hotspot);
    QCOMPARE(controller.undoStack()->count(), 1);
    QCOMPARE(controller.undoStack()->undoText(), QStringLiteral("Add Custom Image Element"));
    QCOMPARE(hotspot->children.size(), 1);
    auto custom = std::dynamic_pointer_cast<SkinElementExternal>(hotspot->children.first());
    QVERIFY(custom);
    // The id is the hotspot's own with a suffix, here "hs" plus "_CustomImage".
    QCOMPARE(custom->id(), QStringLiteral("hs_CustomImage"));
    QCOMPARE(custom->url(), QStringLiteral("_custom"));
    QCOMPARE(QSizeF(custom->width(), custom->height()), QSizeF(50, 50));
    QCOMPARE(custom->anchor, 4);
    const SkinElementLogicBlockSPtr block = custom->logicBlockForProperty(LogicVisible);
    QVERIFY(block);
    QCOMPARE(block->expressions.first()->conditions.first()->placeholderName, QStringLiteral("$(hc)"));
    // The hotspot, not the new child, is selected and current afterwards.
    QCOMPARE(model->selectedElements, QList<SkinElementSPtr>{hotspot});
    QCOMPARE(model->currentElement(), SkinElementSPtr(hotspot));
    controller.undoStack()->undo();
    QVERIFY(hotspot->children.isEmpty());
}

TURNSCOPE_TEST(TstArrangeCommands);
#include "tst_arrangecommands.moc"
