// The skin editor's canvas: the picture of the skin and of the selection, boxes, grid,
// the outer colour around off-canvas elements, cloner ghosts, timer texts and zoom.
#include "testsupport/testsupport.h"

#include "skin/bcskinimage.h"
#include "skin/skinelementbutton.h"
#include "skin/skinelementcloner.h"
#include "skin/skinelementrectangle.h"
#include "skin/skinelementscrollarea.h"
#include "skin/skinelementsvg.h"
#include "skin/skinelementtext.h"
#include "skin/skinenumerationtables.h"
#include "skineditor/dialogskin2.h"
#include "skineditor/skineditor2.h"

#include <QComboBox>
#include <QSettings>
#include <QtTest>

namespace {

// Each test, and each data row of it, builds its own fixture, so elements and model settings do
// not carry over. The canvas gets no controller, because these tests only paint and read the
// result. The model is declared first and therefore outlives the canvas.
struct CanvasFixture {
    SkinModel2SPtr model = std::make_shared<SkinModel2>();
    std::unique_ptr<SkinEditor2> canvas;

    CanvasFixture()
    {
        // The model is handed its own shared pointer, so it must already be owned by one. The
        // canvas is built only afterwards, over a model that has its root element.
        model->initEmpty(model);
        canvas = std::make_unique<SkinEditor2>(nullptr, model);
    }

    // Without a parent the element goes under the root. The parent is set before the coordinates,
    // so the absolute position is applied to an element that already has its place in the tree.
    // The size is the inner size; a border comes on top of it.
    template<class T = SkinElementRectangle>
    std::shared_ptr<T> add(float x, float y, float w, float h, const SkinElementSPtr &parent = nullptr)
    {
        auto e = makeSkinElement<T>(model);
        e->setParent(parent ? parent : model->rootElement);
        e->setAbsoluteX(x);
        e->setAbsoluteY(y);
        e->setWidth(w, true);
        e->setHeight(h, true);
        return e;
    }
};

// Keeps the alpha channel, which selectionPicture() reads; QColor::fromRgb() would make every
// pixel opaque. The point must lie inside the image, since QImage only warns and returns a
// meaningless value otherwise.
QColor canvasPixel(const QImage &image, int x, int y)
{
    return QColor::fromRgba(image.pixel(x, y));
}

} // namespace

// The tests set up a skin, paint it and read single pixels. renderToImage(false) gives the skin at
// its own size, renderToImage(true) a picture of the selection, and grab() the widget as the user
// sees it, with grid, frame, outer colour and zoom. Coordinates read from a grab therefore include
// the canvas offset, those of a picture do not.
class TstSkinCanvas : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { initSkinEnumerationTables(); }
    // Runs after every data row. The canvas colour is static and outlives the fixture, so a row
    // that ends on black would otherwise change the white ground that later tests such as
    // enteredContainer() expect.
    void cleanup() { SkinEditor2::canvasBackground.setValue(QStringLiteral("white")); }

    // Runs before every data row, so that no setting stored by an earlier one reaches a new canvas
    // or window.
    void init() { QSettings().clear(); }

    // The border lies outside the size and is stroked half inside.
    void rectangleBox()
    {
        CanvasFixture f;
        auto r = f.add(10, 10, 100, 50);
        r->setBorderWidth(4);
        r->backgroundEnabled = false;
        r->borderColor = Qt::black;
        // The outer box is the size plus the border on both sides: 100 + 2 * 4 = 108 and 50 + 2 *
        // 4 = 58.
        QCOMPARE(r->rect(), QRect(10, 10, 108, 58));
        const QImage image = f.canvas->renderToImage(false);
        QCOMPARE(image.size(), QSize(640, 480));
        QCOMPARE(canvasPixel(image, 5, 5), QColor(Qt::white));
        // A 4-unit pen along (12, 12, 103, 53): from 10 to 13 and from 113 to 116.
        QCOMPARE(canvasPixel(image, 10, 35), QColor(Qt::black));
        QCOMPARE(canvasPixel(image, 116, 35), QColor(Qt::black));
        // The outer box reaches to x 117 (10 + 108 - 1), but the stroke ends at 116, so its last
        // column stays unpainted.
        QCOMPARE(canvasPixel(image, 117, 35), QColor(Qt::white));
        // The lower line runs along y 12 + 53 = 65, and 4 units of pen cover 63 to 66, so this is
        // its last row.
        QCOMPARE(canvasPixel(image, 60, 66), QColor(Qt::black));
        QCOMPARE(canvasPixel(image, 60, 35), QColor(Qt::white));
    }

    void splitBorderColours()
    {
        CanvasFixture f;
        auto r = f.add(20, 20, 100, 60);
        r->setBorderWidth(6);
        r->backgroundEnabled = false;
        r->splitBorderColor = true;
        // The colours are given in the order top, right, bottom, left, as the four checks below
        // read them.
        r->setBorderColorSplitValues({QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255), QColor(255, 255, 0)});
        const QImage image = f.canvas->renderToImage(false);
        const QRect box = r->rect();
        // Two pixels in from the outer edge lies within the 6-unit stroke. The middle of each side
        // is read, away from the corners where two colours meet.
        QCOMPARE(canvasPixel(image, box.center().x(), box.top() + 2), QColor(255, 0, 0));
        QCOMPARE(canvasPixel(image, box.right() - 2, box.center().y()), QColor(0, 255, 0));
        QCOMPARE(canvasPixel(image, box.center().x(), box.bottom() - 2), QColor(0, 0, 255));
        QCOMPARE(canvasPixel(image, box.left() + 2, box.center().y()), QColor(255, 255, 0));
    }

    // The picture is the outer box plus 20 pixels on each side: 100 + 40 = 140 and 50 + 40 = 90. A
    // border of 3 adds 6 more in both directions.
    void selectionPicture_data()
    {
        QTest::addColumn<int>("border");
        QTest::addColumn<QSize>("size");
        QTest::newRow("no border") << 0 << QSize(140, 90);
        QTest::newRow("border 3") << 3 << QSize(146, 96);
    }

    void selectionPicture()
    {
        QFETCH(int, border);
        QFETCH(QSize, size);
        CanvasFixture f;
        auto r = f.add(10, 10, 100, 50);
        r->setBorderWidth(border);
        r->backgroundColor = QColor(255, 0, 0);
        // An unselected element far away: if it counted, the picture would grow well beyond the
        // expected size.
        f.add(300, 300, 10, 10);
        // With nothing selected there is no box to paint, and the result is a null image instead
        // of an empty one.
        QVERIFY(f.canvas->renderToImage(true).isNull());
        f.model->addToSelection(r);
        const QImage image = f.canvas->renderToImage(true);
        QCOMPARE(image.size(), size);
        // This point lies in the 20-pixel margin, which stays transparent instead of taking the
        // canvas colour.
        QCOMPARE(canvasPixel(image, 10, 10).alpha(), 0);
        QCOMPARE(canvasPixel(image, 20 + border + 5, 20 + border + 5), QColor(255, 0, 0));
    }

    // onGrid must have the line colour and offGrid must not. An x of -1 in onGrid means that there
    // is no grid pixel to check.
    void grid_data()
    {
        QTest::addColumn<int>("grid");
        QTest::addColumn<bool>("offCanvas");
        QTest::addColumn<QPoint>("onGrid");
        QTest::addColumn<QPoint>("offGrid");
        QTest::newRow("0: none") << 0 << false << QPoint(-1, -1) << QPoint(5, 3);
        QTest::newRow("1: lines every 5") << 1 << false << QPoint(5, 3) << QPoint(3, 3);
        // At (4, 5) the column fits a step of 2 but the row does not, so the check fails if lines
        // are drawn instead of dots.
        QTest::newRow("2: dots from the corner") << 2 << false << QPoint(4, 6) << QPoint(4, 5);
        // With the origin at x 3, the vertical lines fall on 3, 11 and 19. Lines counted from the
        // widget's edge would hit 16 instead. Row 1 keeps clear of the horizontal lines.
        QTest::newRow("8: lines through the skin origin") << 8 << true << QPoint(3 + 16, 1) << QPoint(16, 1);
    }

    void grid()
    {
        QFETCH(int, grid);
        QFETCH(bool, offCanvas);
        QFETCH(QPoint, onGrid);
        QFETCH(QPoint, offGrid);
        CanvasFixture f;
        f.model->grid = grid;
        if (offCanvas) {
            // An element 3 pixels left of the skin moves the skin's origin to x 3.
            auto r = f.add(-3, 100, 10, 10);
            r->backgroundEnabled = false;
            f.model->showOffCanvasElements = true;
            // The fixture changes the model directly, so the bounding rectangle is refreshed by
            // hand, and only then is the canvas told to lay itself out by it.
            f.model->updateElementsBoundingRect();
            f.canvas->slotUpdateEditor();
            QCOMPARE(f.canvas->canvasOffset(), QPoint(3, 0));
        }
        const QImage image = f.canvas->grab().toImage();
        const QColor line(192, 192, 192);
        if (onGrid.x() >= 0)
            QCOMPARE(canvasPixel(image, onGrid.x(), onGrid.y()), line);
        QVERIFY(canvasPixel(image, offGrid.x(), offGrid.y()) != line);
    }

    // Darkening black gives black again, so the black canvas expects a fixed grey, while the white
    // one expects its own colour darkened.
    void outerColour_data()
    {
        QTest::addColumn<QString>("canvasColour");
        QTest::addColumn<QColor>("outer");
        QTest::newRow("black") << "black" << QColor(128, 128, 128);
        QTest::newRow("white") << "white" << QColor(Qt::white).darker(120);
    }

    void outerColour()
    {
        QFETCH(QString, canvasColour);
        QFETCH(QColor, outer);
        SkinEditor2::canvasBackground.setValue(canvasColour);
        CanvasFixture f;
        f.model->grid = 0;
        f.add(-50, -50, 10, 10);
        f.model->showOffCanvasElements = true;
        f.model->updateElementsBoundingRect();
        f.canvas->slotUpdateEditor();
        // The element at (-50, -50) widens the canvas to 640 + 50 by 480 + 50, and the skin area
        // starts at (50, 50).
        QCOMPARE(f.canvas->size(), QSize(690, 530));
        const QImage image = f.canvas->grab().toImage();
        // Compared as 8-bit values: darker() computes with 16 bits per channel, so the QColor
        // objects themselves could differ although the painted pixel is right. The point lies
        // outside the skin area and clear of the element, which covers only the first 10 pixels.
        QCOMPARE(canvasPixel(image, 30, 20).rgb(), outer.rgb());
        QCOMPARE(canvasPixel(image, 300, 300), QColor(canvasColour));
        // The amber frame around the skin area.
        QCOMPARE(canvasPixel(image, 50, 200), QColor(255, 204, 0));
    }

    // A container's dotted outline stands out from the canvas colour of each paint, and of
    // each picture of the canvas, as the colour changes between them.
    void containerOutlineFollowsTheCanvasColour()
    {
        CanvasFixture f;
        f.model->grid = 0;
        f.add<SkinElementContainer>(20, 20, 100, 60);
        const QPoint offset = f.canvas->canvasOffset();
        // Each colour comes up twice, so an outline colour kept from the first paint would be
        // caught in either direction.
        for (const char *colour : {"white", "black", "white", "black"}) {
            SkinEditor2::canvasBackground.setValue(QString::fromLatin1(colour));
            const QColor canvas(QString::fromLatin1(colour));
            // Counts the pixels along the container's top edge, 100 of them at y 20, that differ
            // from the canvas colour. A dotted line covers only part of them, so more than 10 is
            // enough.
            const auto dots = [&](const QImage &image, QPoint at) {
                int seen = 0;
                for (int x = 20; x < 120; ++x)
                    seen += canvasPixel(image, at.x() + x, at.y() + 20) != canvas ? 1 : 0;
                return seen;
            };
            // The picture has a white ground whatever the canvas, so its outline shows only
            // for a white canvas; taken before the paint, it reads the colour itself.
            if (canvas == QColor(Qt::white))
                QVERIFY2(dots(f.canvas->renderToImage(false), QPoint(0, 0)) > 10, colour);
            QVERIFY2(dots(f.canvas->grab().toImage(), offset) > 10, colour);
        }
    }

    // An entered container takes the skin area's place: no margins, an amber frame.
    void enteredContainer()
    {
        CanvasFixture f;
        f.model->grid = 0;
        // A margin that would show in the normal view; the checks below expect neither a larger
        // canvas nor a line at x 30.
        f.model->marginLeft = 30;
        auto c = f.add<SkinElementContainer>(100, 100, 200, 100);
        f.model->setEnteredContainer(c);
        f.canvas->slotUpdateEditor();
        QCOMPARE(f.canvas->size(), QSize(200, 100));
        const QImage image = f.canvas->grab().toImage();
        QCOMPARE(canvasPixel(image, 0, 50), QColor(255, 204, 0));
        QCOMPARE(canvasPixel(image, 30, 50), QColor(Qt::white));
    }

    // Minutes, seconds and milliseconds, padded to 2, 2 and 3 digits: 61005 is 60000 + 1000 + 5,
    // hence 01:01:005.
    void timerText_data()
    {
        QTest::addColumn<int>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("1500") << 1500 << "00:01:500";
        QTest::newRow("61005") << 61005 << "01:01:005";
        QTest::newRow("600000") << 600000 << "10:00:000";
        QTest::newRow("0") << 0 << "00:00:000";
    }

    void timerText()
    {
        QFETCH(int, ms);
        QFETCH(QString, text);
        QCOMPARE(SkinEditor2::timerText(ms), text);
    }

    // "cells" counts ghosts without the cloner itself. 8 is a block of 3 x 3 less one, although
    // the repeat is 5. With a repeat of 50 pixels, a height of 20 fits twice, and 2 x 3 less one
    // gives 5. A height under a pixel is no usable step and gives none.
    void clonerGhosts_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<float>("repeat");
        QTest::addColumn<float>("height");
        QTest::addColumn<bool>("invert");
        QTest::addColumn<int>("cells");
        QTest::newRow("rows 5") << 2 << 5.0f << 20.0f << false << 8;
        QTest::newRow("pixels 50, height 20") << 0 << 50.0f << 20.0f << false << 5;
        QTest::newRow("rows 5, inverted") << 2 << 5.0f << 20.0f << true << 8;
        QTest::newRow("height under a pixel") << 0 << 50.0f << 0.5f << false << 0;
    }

    void clonerGhosts()
    {
        QFETCH(int, unit);
        QFETCH(float, repeat);
        QFETCH(float, height);
        QFETCH(bool, invert);
        QFETCH(int, cells);
        CanvasFixture f;
        auto cloner = f.add<SkinElementCloner>(200, 100, 20, height);
        cloner->clonerDirection = 0;
        cloner->clonerRepeatUnit = unit;
        cloner->clonerRepeat = repeat;
        cloner->clonerInvert = invert;
        const QImage image = f.canvas->renderToImage(false);
        int ghosts = 0;
        for (int k = 0; k < 4; ++k) {
            for (int j = 0; j < 4; ++j) {
                // Samples the centre of each 20 x 20 cell. Inverted, the columns run to the left:
                // j = 1 is read at x 190 instead of 230. Reading 4 x 4 cells leaves room to notice
                // a row or column too many.
                const int x = 200 + (invert ? -1 : 1) * 20 * j + 10;
                const int y = 100 + 20 * k + 10;
                // The cell at k = 0, j = 0 is the cloner's own box, not a ghost.
                if ((k || j) && canvasPixel(image, x, y) != QColor(Qt::white))
                    ++ghosts;
            }
        }
        QCOMPARE(ghosts, cells);
    }

    // Bad content draws nothing of itself and breaks nothing else.
    void badContentDrawsNothing()
    {
        CanvasFixture f;
        auto svg = f.add<SkinElementSvg>(10, 10, 50, 50);
        svg->svgNormal = QByteArray("<svg this is not");
        auto area = f.add<SkinElementScrollarea>(100, 100, 0, 0);
        auto inside = f.add(0, 0, 30, 30, area);
        inside->backgroundColor = QColor(255, 0, 0);
        auto text = f.add<SkinElementText>(200, 200, 100, 40);
        // No pixel of this text is read; what counts is that rendering a marker without an end
        // still finishes and returns the picture.
        text->text = QStringLiteral("<!-- / never closed");
        const QImage image = f.canvas->renderToImage(false);
        QCOMPARE(canvasPixel(image, 35, 35), QColor(Qt::white));
        QCOMPARE(canvasPixel(image, 110, 110), QColor(Qt::white));
    }

    // The pressed state falls back to the over picture, then to the normal one.
    void buttonPictureByState_data()
    {
        // "over" and "down" say whether the button has that picture at all, and "state" is the
        // state being shown: 0 normal, 1 over, 2 pressed.
        QTest::addColumn<bool>("over");
        QTest::addColumn<bool>("down");
        QTest::addColumn<int>("state");
        QTest::addColumn<QColor>("shown");
        const QColor normal(255, 0, 0);
        const QColor overColour(0, 255, 0);
        const QColor downColour(0, 0, 255);
        QTest::newRow("pressed, no down, no over") << false << false << 2 << normal;
        QTest::newRow("pressed, no down") << true << false << 2 << overColour;
        QTest::newRow("pressed") << true << true << 2 << downColour;
        QTest::newRow("over") << true << true << 1 << overColour;
        QTest::newRow("normal") << true << true << 0 << normal;
    }

    void buttonPictureByState()
    {
        QFETCH(bool, over);
        QFETCH(bool, down);
        QFETCH(int, state);
        QFETCH(QColor, shown);
        CanvasFixture f;
        auto button = f.add<SkinElementButton>(10, 10, 40, 40);
        const auto picture = [](const QColor &c) {
            QImage image(8, 8, QImage::Format_ARGB32);
            image.fill(c);
            auto skinImage = std::make_shared<BcSkinImage>();
            skinImage->setImage(image);
            return skinImage;
        };
        // The list is ordered normal, over, pressed, matching the state numbers. A missing picture
        // is an empty image object, so the list keeps its three entries: in state 2 with neither
        // picture, entries 2 and 1 are empty and the red entry 0 is shown.
        button->images = {picture(QColor(255, 0, 0)), over ? picture(QColor(0, 255, 0)) : std::make_shared<BcSkinImage>(),
                          down ? picture(QColor(0, 0, 255)) : std::make_shared<BcSkinImage>()};
        f.canvas->setStateView(state);
        QCOMPARE(canvasPixel(f.canvas->renderToImage(false), 30, 30), shown);
    }

    // Only a "<!-- /" marker makes the text Markdown; any other comment is text.
    void textMarkerAndAlignment()
    {
        // Builds a new canvas for each text and cuts out just the element's box. Border and
        // background are off, so any dark pixel in the result is text.
        const auto render = [](const QString &content, int alignVert) {
            CanvasFixture f;
            auto text = f.add<SkinElementText>(10, 10, 200, 20);
            text->setBorderWidth(0);
            text->backgroundEnabled = false;
            text->textColor = Qt::black;
            text->textAlign = 0;
            text->textAlignVert = alignVert;
            text->wordWrap = true;
            text->text = content;
            return f.canvas->renderToImage(false).copy(10, 10, 200, 20);
        };
        const auto inked = [](const QImage &image) {
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (qGray(image.pixel(x, y)) < 128)
                        return true;
            return false;
        };
        QVERIFY(!inked(render(QStringLiteral("<!-- /md -->"), 0)));
        QVERIFY(inked(render(QStringLiteral("<!-- note -->"), 0)));
        // Content taller than its box starts at the box's top, whatever the alignment.
        const QString tall = QStringLiteral("one two three four five six seven eight nine ten eleven twelve "
                                            "thirteen fourteen fifteen sixteen seventeen eighteen nineteen");
        // Nineteen words wrapped at 200 pixels need far more than the 20 pixels of height. Both
        // pictures must match pixel for pixel, so alignment 2 may not shift the first line out of
        // the box.
        QCOMPARE(render(tall, 2), render(tall, 0));
    }

    void zoomAndOffCanvas()
    {
        DialogSkin2 window(nullptr, nullptr, false, false);
        QComboBox *zoom = window.zoomBox();
        // The last entry is the largest zoom: 640 x 480 times 4 gives 2560 x 1920, and zooming in
        // once more must leave it there.
        zoom->setCurrentIndex(zoom->count() - 1);
        QCOMPARE(zoom->currentText(), QStringLiteral("400%"));
        QCOMPARE(window.canvas()->size(), QSize(2560, 1920));
        window.slotZoomIn();
        QCOMPARE(zoom->currentText(), QStringLiteral("400%"));
        window.slotZoom100();
        QCOMPARE(window.canvas()->size(), QSize(640, 480));

        auto e = makeSkinElement<SkinElementRectangle>(window.model());
        e->setParent(window.model()->rootElement);
        e->setAbsoluteX(-100);
        // The element was added past the controller, so the window has to be told about the
        // change.
        window.model()->notifyChanged();
        QAction *offCanvas = nullptr;
        // The action is looked up by its visible text, so a change of that text has to be made
        // here too.
        for (QAction *a : window.findChildren<QAction *>())
            if (a->text() == QLatin1String("Show Off-Canvas Elements"))
                offCanvas = a;
        offCanvas->trigger();
        // Only x goes beyond the skin, by 100, so the width becomes 740 and the height stays. The
        // second trigger switches the view back.
        QCOMPARE(window.canvas()->size(), QSize(740, 480));
        offCanvas->trigger();
        QCOMPARE(window.canvas()->size(), QSize(640, 480));
    }
};

// Q_OBJECT in a .cpp file needs the generated moc file included after the class, as the next line
// does.
TURNSCOPE_TEST(TstSkinCanvas);
#include "tst_skincanvas.moc"
