// The rulers and their guides: the scale as painted, guides made, dragged and deleted on
// a ruler, global guides in the settings, the guide dialog and the corner button.
#include "common/bcappsettings.h"
#include "common/bcdialogrunner.h"
#include "config/bcenumerationtables.h"
#include "config/tscconfigobject.h"
#include "config/tscconfigobjectimageprocessing.h"
#include "project/bcobjectprojectcontroller.h"
#include "viewer/addguidewidget.h"
#include "viewer/editguidedialog.h"
#include "viewer/rulerwidget.h"

#include "testsupport/testsupport.h"
#include "viewer/editfixture.h"
#include "viewer/viewerfixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

using namespace EditFixture;

namespace {

// Sends mouse events to a RulerWidget and checks what reaches the undo stack, the project's
// configuration and the settings text. makeRuler() loads a 600 x 400 project and connects the
// ruler's guide signals to a controller; guidesChanged leads back to loadGuides(), so an edit
// travels from ruler to controller to project and returns as a rebuilt list of guides. Project
// guides end up in the configuration, global ones in the settings under this key. Dialogs opened
// on the way are answered by the fake in m_scratch. The corner button is tested in a whole viewer
// opened through m_session.
const QString &verticalGuidesKey = BcAppSettings::verticalGuides.key();

// Value, ruler pixel and painted ink along the scale of a ruler.
bool differs(QRgb pixel, QRgb background)
{
    // Compares brightness alone, so two colours with the same grey value count as equal. That is
    // enough for dark ink on the white ruler.
    return qGray(pixel) != qGray(background);
}

} // namespace

// makeRuler() has to succeed before addProjectGuide(), release(), stack() or processing() is used,
// because they follow m_ruler, m_controller or m_project without a check, and these are null after
// init().
class TestRulers : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this once, before the first init(), so the tables are registered before any
    // project is loaded.
    void initTestCase() { registerEnumerationTables(); }
    void init();
    void cleanup();
    void scale_data();
    void scale();
    void limits_data();
    void limits();
    void doubleClickAddsAGuide_data();
    void doubleClickAddsAGuide();
    void dragAndRelease_data();
    void dragAndRelease();
    void mirrorLineMovesTheOtherWay();
    void globalGuideDrag_data();
    void globalGuideDrag();
    void undoDuringADragEndsIt();
    void lockedGuideOpensItsDialogButStays();
    void dialogTurnsAProjectGuideGlobal();
    void dialogUnits();
    void dialogCancelAndDelete();
    void cornerButtonAddsAGuide_data();
    void cornerButtonAddsAGuide();
    void rightButtonOnTheCornerDoesNothing();

private:
    // A horizontal ruler of a 600 x 400 project at zoom 1: image x -300 .. 300 lie at
    // ruler pixels 0 .. 600.
    RulerWidget *makeRuler(Qt::Orientation orientation = Qt::Horizontal);
    // Holds just for zoom 1 and limits of -300 to 300; scale() changes both and asks rulerPixel()
    // instead. Positions beyond the limits are allowed: -301 gives -1, a point outside the widget,
    // and 310 gives 610.
    int pixel(int value) const { return value + 300; }
    void release(int from, const QList<int> &moves);
    QUndoStack *stack() const { return m_controller->undoStack(); }
    TscConfigObjectImageProcessing *processing() const
    {
        return m_project->configuration()->imageprocessing;
    }
    BcGuide *addProjectGuide(double position, int mirrored = 0, bool locked = false);

    std::unique_ptr<EditFixture::Scratch> m_scratch;
    std::unique_ptr<BcObjectProjectController> m_controller;
    BcObjectProjectSPtr m_project;
    std::unique_ptr<RulerWidget> m_ruler;
    EditFixture::Session m_session;
};

void TestRulers::init()
{
    QSettings().clear();
    // scale() looks for ink on a white background, so the theme is fixed here, after clear() has
    // emptied the settings.
    QSettings().setValue(BcAppSettings::darkTheme.key(), false);
    m_scratch = std::make_unique<EditFixture::Scratch>();
}

void TestRulers::cleanup()
{
    // Taken down in the reverse order of use: the ruler before the project it shows and the
    // controller it is connected to, and the scratch directory last, since the project files lie
    // in it.
    m_session.close();
    m_ruler.reset();
    m_project.reset();
    m_controller.reset();
    m_scratch.reset();
}

RulerWidget *TestRulers::makeRuler(Qt::Orientation orientation)
{
    ViewerFixture::Grid grid;
    grid.sample = false;
    grid.size = QSize(600, 400);
    const QString file = ViewerFixture::writeProject(m_scratch->dir.path(), grid);
    m_controller = std::make_unique<BcObjectProjectController>();
    m_project = m_controller->project();
    // load() returns 0 on success.
    if (m_project->load(file, BcProgressSPtr::create(), QString()) != 0)
        return nullptr;
    // The ruler reads the size that is known; the viewer's first image makes it known.
    if (m_project->imageSize(true).width() != 600)
        return nullptr;
    m_ruler = std::make_unique<RulerWidget>(m_project, orientation, nullptr);
    RulerWidget *ruler = m_ruler.get();
    BcObjectProjectController *c = m_controller.get();
    // The ruler changes neither project nor settings by itself as far as these tests are
    // concerned: without these connections a drag would send its signals and the undo stack would
    // stay empty.
    connect(ruler, &RulerWidget::signalAddGuide, c, &BcObjectProjectController::slotAddGuide);
    connect(ruler, &RulerWidget::signalModifyGuide, c, &BcObjectProjectController::slotModifyGuide);
    connect(ruler, &RulerWidget::signalDeleteGuide, c, &BcObjectProjectController::slotDeleteGuide);
    connect(ruler, &RulerWidget::signalModifyGlobalGuides, c, &BcObjectProjectController::slotModifyGlobalGuides);
    connect(ruler, &RulerWidget::signalBeginUndoMacro, c, &BcObjectProjectController::slotBeginUndoMacro);
    connect(ruler, &RulerWidget::signalEndUndoMacro, c, &BcObjectProjectController::slotEndUndoMacro);
    // Closes the circle: a stored, undone or redone edit makes the ruler rebuild its list. A
    // BcGuide pointer taken from guides() must therefore not be used after an edit.
    connect(m_project.get(), &BcObjectProject::guidesChanged, ruler, &RulerWidget::loadGuides);
    // The 600 pixels of the image are followed by 20 spare ones, so a drag to 310, pixel 610,
    // leaves the limits but not the widget.
    if (orientation == Qt::Horizontal)
        ruler->resize(620, 17);
    else
        ruler->resize(17, 620);
    ruler->updateLimits();
    // Matches the image's width at zoom 1, which puts image position 0 at pixel 300, as pixel()
    // assumes.
    ruler->slotSetLimits(-300, 300, 0);
    ruler->slotSetZoom(1.0f);
    ruler->loadGuides();
    return ruler;
}

// Adds a guide through the controller, the same slot the ruler's signal reaches, and then empties
// the undo stack so that tests count their own commands from 0. The guide is vertical because a
// horizontal ruler shows vertical guides. The id is numbered by the guides already present.
// Returns the last guide in the ruler's list, or null if the ruler took none; the pointer lasts
// until the list is next rebuilt.
BcGuide *TestRulers::addProjectGuide(double position, int mirrored, bool locked)
{
    auto *guide = new BcGuide;
    guide->id = QStringLiteral("{guide-%1}").arg(processing()->guides.size());
    guide->orientation = Qt::Vertical;
    guide->position = position;
    guide->mirrored = mirrored;
    guide->locked = locked;
    m_controller->slotAddGuide(QStringLiteral("setup"), guide);
    stack()->clear();
    return m_ruler->guides().isEmpty() ? nullptr : m_ruler->guides().last();
}

// Takes ruler pixels, not image positions, so callers wrap their values in pixel(). The y of 8 is
// the middle of the 17 pixel ruler. Each entry of moves is one step of the drag, and the last one
// is where the button is released.
void TestRulers::release(int from, const QList<int> &moves)
{
    QList<QPoint> points;
    for (int x : moves)
        points.append(QPoint(x, 8));
    drag(m_ruler.get(), QPoint(from, 8), points);
}

void TestRulers::scale_data()
{
    QTest::addColumn<int>("orientation");
    QTest::addColumn<float>("zoom");
    // Half the image range covered by the ruler. Range times zoom is 300 in every row, for example
    // 1200 x 0.25 or 750 x 0.4, so the scale fills the same 600 pixels whatever the zoom.
    QTest::addColumn<int>("range");
    QTest::addColumn<QList<int>>("labelled");
    QTest::addColumn<QList<int>>("unlabelled");
    QTest::addColumn<QList<int>>("ticked");
    QTest::addColumn<QList<int>>("unticked");

    QTest::newRow("zoom 1 labels the hundreds and ticks every ten")
        << int(Qt::Horizontal) << 1.0f << 300 << QList<int>{-200, 0, 200} << QList<int>{} << QList<int>{-290, 10, 150}
        << QList<int>{-295, 5, 155};
    // Ticks every ten would lie 2.5 pixels apart here; every twenty they lie 5 apart.
    QTest::newRow("zoom 0.25 ticks only the twenties")
        << int(Qt::Horizontal) << 0.25f << 1200 << QList<int>{-400, 0, 400} << QList<int>{} << QList<int>{20, -40}
        << QList<int>{10, 30, -50};
    // At 0.2 even the twenties would be just 4 pixels apart. An empty list, as for the ticked
    // values here, means that nothing is checked for it.
    QTest::newRow("below 0.25 only 0 is labelled and no minor tick is drawn")
        << int(Qt::Horizontal) << 0.2f << 1500 << QList<int>{0} << QList<int>{-500, 500} << QList<int>{}
        << QList<int>{20, 40, -60};
    QTest::newRow("the vertical ruler labels the hundreds from zoom 0.5")
        << int(Qt::Vertical) << 0.5f << 600 << QList<int>{-200, 0, 200} << QList<int>{} << QList<int>{10}
        << QList<int>{};
    // The two directions have different thresholds: 0.4 leaves the vertical ruler with the label 0
    // alone, while the horizontal one still labels hundreds at 0.25. The tick at 10 stays.
    QTest::newRow("the vertical ruler below zoom 0.5 labels only 0")
        << int(Qt::Vertical) << 0.4f << 750 << QList<int>{0} << QList<int>{-200, 200} << QList<int>{10}
        << QList<int>{};
}

void TestRulers::scale()
{
    QFETCH(int, orientation);
    QFETCH(float, zoom);
    QFETCH(int, range);
    QFETCH(QList<int>, labelled);
    QFETCH(QList<int>, unlabelled);
    QFETCH(QList<int>, ticked);
    QFETCH(QList<int>, unticked);
    RulerWidget *ruler = makeRuler(Qt::Orientation(orientation));
    QVERIFY(ruler);
    ruler->slotSetLimits(-range, range, 0);
    ruler->slotSetZoom(zoom);
    const bool horizontal = orientation == Qt::Horizontal;
    const QImage image = ruler->grab().toImage();
    // The sample must hit a blank spot: y 12 lies below the label rows 1 to 9 and above the short
    // ticks, and x 8 on the vertical ruler lies between the label columns 2 to 6 and the ticks. If
    // it hit ink, every comparison below would be turned round, hence the check for pure white.
    const QRgb background = image.pixel(horizontal ? 30 : 8, horizontal ? 12 : 30);
    QCOMPARE(qGray(background), 255);

    // Ink inside the label box of a value (away from its tick).
    const auto labelInk = [&](int value) {
        const int o = ruler->rulerPixel(float(value));
        const QRect box = horizontal ? QRect(o - 12, 1, 24, 9) : QRect(2, o - 18, 5, 36);
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x) {
                // The box is centred on the value and can reach past the picture for values near
                // the ends, while pixel() needs valid coordinates.
                if (image.rect().contains(x, y) && differs(image.pixel(x, y), background))
                    return true;
            }
        }
        return false;
    };
    // The short tick is the inner two pixels of the ruler.
    const auto tickInk = [&](int value) {
        const int o = ruler->rulerPixel(float(value));
        // Samples one of the two tick pixels, the one next to the edge: row 15 of the 17 on a
        // horizontal ruler, column 15 on a vertical one.
        return differs(horizontal ? image.pixel(o, image.height() - 2) : image.pixel(image.width() - 2, o),
                       background);
    };
    // The value is passed as the message, so a failure names the number on the scale and not just
    // the data row.
    for (int value : labelled)
        QVERIFY2(labelInk(value), qPrintable(QString::number(value)));
    for (int value : unlabelled)
        QVERIFY2(!labelInk(value), qPrintable(QString::number(value)));
    for (int value : ticked)
        QVERIFY2(tickInk(value), qPrintable(QString::number(value)));
    for (int value : unticked)
        QVERIFY2(!tickInk(value), qPrintable(QString::number(value)));
}

void TestRulers::limits_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");
    // 5 / 2 is 2 in whole numbers, so the low side gets 2 and the high side the remaining 3.
    QTest::newRow("an odd size gives the extra pixel to the high side") << 5 << -2 << 3;
    QTest::newRow("an even size is symmetric") << 4 << -2 << 2;
    // A size of 0 tells the test to leave cropping off; the 600 pixel width then gives 300 on both
    // sides.
    QTest::newRow("the project's images without cropping") << 0 << -300 << 300;
}

void TestRulers::limits()
{
    QFETCH(int, size);
    QFETCH(int, low);
    QFETCH(int, high);
    RulerWidget *ruler = makeRuler();
    QVERIFY(ruler);
    if (size > 0) {
        processing()->crop->setEnable(true);
        // The crop starts at (10, 10), yet the expected limits come from its size alone: they are
        // counted from the middle of the cropped image, not from its place in the full one.
        ruler->slotSetCrop(QRect(10, 10, size, size));
    }
    QCOMPARE(ruler->limitLow(), low);
    QCOMPARE(ruler->limitHigh(), high);
}

void TestRulers::doubleClickAddsAGuide_data()
{
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("mirrored");
    QTest::newRow("a plain double click") << int(Qt::NoModifier) << 0;
    QTest::newRow("Control makes it mirrored") << int(Qt::ControlModifier) << 1;
}

void TestRulers::doubleClickAddsAGuide()
{
    QFETCH(int, modifiers);
    QFETCH(int, mirrored);
    RulerWidget *ruler = makeRuler();
    QVERIFY(ruler);
    const QPoint at(pixel(50), 8);
    // Press, release and double click arrive in the order in which Qt delivers a real double
    // click. The final release is left out, so the button still counts as held and the drag
    // further down can follow.
    mouse(ruler, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::KeyboardModifiers(modifiers));
    mouse(ruler, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::KeyboardModifiers(modifiers));
    mouse(ruler, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::KeyboardModifiers(modifiers));
    // One command for the three events: the first press and release on an empty spot must not add
    // anything.
    QCOMPARE(stack()->count(), 1);
    QCOMPARE(stack()->text(0), QStringLiteral("Add Guide"));
    QCOMPARE(processing()->guides.size(), 1);
    const TscConfigObjectGuide *node = processing()->guides.first();
    // The id is expected as 36 hexadecimal digits and dashes in braces, the form QUuid::toString()
    // gives.
    QVERIFY(QRegularExpression(QStringLiteral("^\\{[0-9a-f-]{36}\\}$")).match(node->id()).hasMatch());
    // A horizontal ruler makes vertical guides.
    QCOMPARE(node->horizontal(), false);
    QCOMPARE(node->position(), 50.0);
    QCOMPARE(node->mirrored(), mirrored == 1);

    // The button still held drags the new guide; its release stores the move.
    mouse(ruler, QEvent::MouseMove, QPoint(pixel(80), 8), Qt::LeftButton);
    mouse(ruler, QEvent::MouseButtonRelease, QPoint(pixel(80), 8), Qt::LeftButton);
    QCOMPARE(stack()->text(stack()->count() - 1), QStringLiteral("Move Guide"));
    QCOMPARE(processing()->guides.first()->position(), 80.0);

    // A double click on the limit or on the guide makes none.
    mouse(ruler, QEvent::MouseButtonDblClick, QPoint(pixel(300), 8), Qt::LeftButton);
    mouse(ruler, QEvent::MouseButtonDblClick, QPoint(pixel(82), 8), Qt::LeftButton);
    QCOMPARE(processing()->guides.size(), 1);
    // 82 is two pixels from the guide at 80, near enough to hit it, so that double click opens the
    // guide's dialog. The one on the limit opens none and adds nothing, which leaves a single run.
    QCOMPARE(m_scratch->dialogs.fake->runs, 1);
}

void TestRulers::dragAndRelease_data()
{
    QTest::addColumn<int>("releaseAt");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("guidesLeft");
    QTest::newRow("inside the limits moves it") << 120 << "Move Guide" << 1;
    // The limit itself still belongs to the ruler: 300 keeps the guide and 301 deletes it.
    QTest::newRow("exactly at the high limit keeps it") << 300 << "Move Guide" << 1;
    QTest::newRow("one pixel beyond the high limit deletes it") << 301 << "Delete Guide" << 0;
    QTest::newRow("one pixel beyond the low limit deletes it") << -301 << "Delete Guide" << 0;
}

void TestRulers::dragAndRelease()
{
    QFETCH(int, releaseAt);
    QFETCH(QString, text);
    QFETCH(int, guidesLeft);
    QVERIFY(makeRuler());
    QVERIFY(addProjectGuide(20));
    QSignalSpy dragged(m_ruler.get(), &RulerWidget::signalDragGuide);
    release(pixel(20), {pixel(40), pixel(releaseAt)});
    // The drag is reported once per move, and argument 1 carries the position even when it lies
    // beyond the limit.
    QCOMPARE(dragged.count(), 2);
    QCOMPARE(dragged.last().at(1).toDouble(), double(releaseAt));
    // The whole drag must become a single command, however many moves it had, so that one undo
    // takes it back.
    QCOMPARE(stack()->count(), 1);
    QCOMPARE(stack()->text(0), text);
    QCOMPARE(processing()->guides.size(), guidesLeft);
    if (guidesLeft)
        QCOMPARE(processing()->guides.first()->position(), double(releaseAt));
    // After the release the ruler must have let go of the guide, also when the release deleted it.
    QVERIFY(!m_ruler->draggedGuide());
}

void TestRulers::mirrorLineMovesTheOtherWay()
{
    QVERIFY(makeRuler());
    QVERIFY(addProjectGuide(100, 1));
    release(pixel(-100), {pixel(-130)});
    QCOMPARE(stack()->text(0), QStringLiteral("Move Guide"));
    QCOMPARE(processing()->guides.first()->position(), 130.0);
    // Beyond reach of both lines nothing is grabbed.
    release(pixel(0), {pixel(50)});
    // 0 lies 130 pixels from both lines, so the press grabs nothing and the count stays at the one
    // command from before.
    QCOMPARE(stack()->count(), 1);
}

void TestRulers::globalGuideDrag_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("pressAt");
    QTest::addColumn<int>("releaseAt");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");
    // Entries are separated by | and their fields by /, with the position written to two decimals
    // and followed by its unit. The second entry lies far from where the drag starts and must come
    // through unchanged, which shows that rewriting the text keeps its neighbours.
    const QString two = QStringLiteral("{g}/0/20.00/pixels/0/0|{h}/0/-200.00/pixels/1/1");
    QTest::newRow("a move rewrites the settings text")
        << two << 20 << 40 << "Move Global Guide" << "{g}/0/40.00/pixels/0/0|{h}/0/-200.00/pixels/1/1";
    QTest::newRow("a drag off the ruler drops the entry")
        << two << 20 << 310 << "Delete Global Guide" << "{h}/0/-200.00/pixels/1/1";
    // 25 percent of 600 lies at -150; -90 is 35 percent.
    QTest::newRow("a percent guide moves in percent")
        << QStringLiteral("{p}/0/25.00/percent/0/0") << -150 << -90 << "Move Global Guide"
        << "{p}/0/35.00/percent/0/0";
}

void TestRulers::globalGuideDrag()
{
    QFETCH(QString, before);
    QFETCH(int, pressAt);
    QFETCH(int, releaseAt);
    QFETCH(QString, text);
    QFETCH(QString, stored);
    // Must be stored before makeRuler(), whose call of loadGuides() is what brings the global
    // guides into the ruler.
    QSettings().setValue(verticalGuidesKey, before);
    QVERIFY(makeRuler());
    // There is one separator fewer than there are entries, so two guides contain a single | and
    // one guide none.
    QCOMPARE(m_ruler->guides().size(), before.count(QLatin1Char('|')) + 1);
    QVERIFY(m_ruler->guides().first()->global);
    release(pixel(pressAt), {pixel(releaseAt)});
    QCOMPARE(stack()->text(0), text);
    QCOMPARE(QSettings().value(verticalGuidesKey).toString(), stored);
    // Undo has to bring back the whole former text, including a dropped entry in its old place,
    // and the ruler must show that list again.
    stack()->undo();
    QCOMPARE(QSettings().value(verticalGuidesKey).toString(), before);
    QCOMPARE(m_ruler->guides().size(), before.count(QLatin1Char('|')) + 1);
}

void TestRulers::undoDuringADragEndsIt()
{
    QVERIFY(makeRuler());
    QVERIFY(addProjectGuide(20));
    // A finished move from 20 to 60 gives the stack something to undo during the second drag.
    release(pixel(20), {pixel(60)});
    QCOMPARE(stack()->count(), 1);

    // Pressed and moved but not released, so the guide is still held when the undo comes.
    mouse(m_ruler.get(), QEvent::MouseButtonPress, QPoint(pixel(60), 8), Qt::LeftButton);
    mouse(m_ruler.get(), QEvent::MouseMove, QPoint(pixel(90), 8), Qt::LeftButton);
    QVERIFY(m_ruler->draggedGuide());
    // The rebuilt list frees every guide object, the dragged one among them.
    stack()->undo();
    QVERIFY(!m_ruler->draggedGuide());
    // The button is still down as far as the mouse is concerned, so the rest of the drag arrives
    // after the undo. With no guide held, it must change nothing.
    mouse(m_ruler.get(), QEvent::MouseMove, QPoint(pixel(120), 8), Qt::LeftButton);
    mouse(m_ruler.get(), QEvent::MouseButtonRelease, QPoint(pixel(120), 8), Qt::LeftButton);
    // An index of 0 with a count of 1 means that the move is undone and can still be redone. A
    // command pushed by the late release would have replaced it and set the index to 1.
    QCOMPARE(stack()->index(), 0);
    QCOMPARE(stack()->count(), 1);
    QCOMPARE(processing()->guides.first()->position(), 20.0);
    QCOMPARE(m_ruler->guides().first()->position, 20.0);
}

void TestRulers::lockedGuideOpensItsDialogButStays()
{
    QVERIFY(makeRuler());
    QVERIFY(addProjectGuide(20, 0, true));
    // A move without a button is a hover. Two pixels beside the line is still near enough, and a
    // locked guide shows the pointing hand.
    mouse(m_ruler.get(), QEvent::MouseMove, QPoint(pixel(22), 8), Qt::NoButton);
    QCOMPARE(m_ruler->cursor().shape(), Qt::PointingHandCursor);
    release(pixel(20), {pixel(60)});
    // Dragging a locked guide must not push a command, not even one that leaves the position as it
    // was.
    QCOMPARE(stack()->count(), 0);
    int shownPosition = 0;
    // Runs in place of the user when the dialog opens. It writes to the local shownPosition by
    // reference, so it must not be called after this test function has returned.
    m_scratch->dialogs.fake->respond = [&](QDialog *dialog) {
        shownPosition = int(static_cast<EditGuideDialog *>(dialog)->positionBox()->value());
        return int(QDialog::Rejected);
    };
    mouse(m_ruler.get(), QEvent::MouseButtonDblClick, QPoint(pixel(20), 8), Qt::LeftButton);
    QCOMPARE(m_scratch->dialogs.fake->runs, 1);
    // The variable started at 0, so 20 shows that the dialog opened with the position of the guide
    // that was clicked.
    QCOMPARE(shownPosition, 20);
    QCOMPARE(stack()->count(), 0);
}

void TestRulers::dialogTurnsAProjectGuideGlobal()
{
    QVERIFY(makeRuler());
    QVERIFY(addProjectGuide(20));
    // Copied as a value, because the guide's entry leaves the project's configuration when the
    // guide becomes global.
    const QString id = processing()->guides.first()->id();
    m_scratch->dialogs.fake->respond = [](QDialog *dialog) {
        auto *edit = static_cast<EditGuideDialog *>(dialog);
        edit->globalButton()->setChecked(true);
        edit->positionBox()->setValue(-45);
        edit->accept();
        return int(QDialog::Accepted);
    };
    mouse(m_ruler.get(), QEvent::MouseButtonDblClick, QPoint(pixel(20), 8), Qt::LeftButton);
    // The guide leaves the project and enters the settings, but this has to be one command; as
    // two, a single undo would leave the guide in both places or in neither.
    QCOMPARE(stack()->count(), 1);
    QCOMPARE(stack()->text(0), QStringLiteral("Modify Guide"));
    QVERIFY(processing()->guides.isEmpty());
    // The id moves along with the guide, so it is still the same guide after the change.
    QCOMPARE(QSettings().value(verticalGuidesKey).toString(), id + QStringLiteral("/0/-45.00/pixels/0/0"));
    QCOMPARE(m_ruler->guides().size(), 1);
    QVERIFY(m_ruler->guides().first()->global);

    stack()->undo();
    QCOMPARE(processing()->guides.size(), 1);
    QCOMPARE(processing()->guides.first()->position(), 20.0);
    QCOMPARE(QSettings().value(verticalGuidesKey).toString(), QString());
    QCOMPARE(m_ruler->guides().size(), 1);
    QVERIFY(!m_ruler->guides().first()->global);

    // And back: the global guide becomes a project guide again.
    stack()->redo();
    // Replaces the first responder, which would make the guide global again. Position and unit are
    // left as the dialog filled them in.
    m_scratch->dialogs.fake->respond = [](QDialog *dialog) {
        static_cast<EditGuideDialog *>(dialog)->projectButton()->setChecked(true);
        dialog->accept();
        return int(QDialog::Accepted);
    };
    // Clicked at -45, where the redo has put the guide again, and no longer at 20.
    mouse(m_ruler.get(), QEvent::MouseButtonDblClick, QPoint(pixel(-45), 8), Qt::LeftButton);
    QCOMPARE(processing()->guides.size(), 1);
    QCOMPARE(processing()->guides.first()->id(), id);
    QCOMPARE(QSettings().value(verticalGuidesKey).toString(), QString());
}

void TestRulers::dialogUnits()
{
    BcGuide guide;
    guide.id = QStringLiteral("{p}");
    // Unit 1 is percent, as the box texts below confirm. It limits the position to 100 and allows
    // two decimals, while pixels have none.
    guide.unit = 1;
    guide.position = 37.25;
    EditGuideDialog edit(&guide, nullptr);
    QCOMPARE(edit.positionBox()->maximum(), 100.0);
    QCOMPARE(edit.positionBox()->decimals(), 2);
    QCOMPARE(edit.positionBox()->value(), 37.25);
    QCOMPARE(edit.unitBox()->itemText(0), QStringLiteral("Pixels"));
    QCOMPARE(edit.unitBox()->itemText(1), QStringLiteral("Percent"));
    // An existing guide cannot change its direction but can be deleted. The dialog is not shown
    // yet, so isVisible() would be false for every button; isHidden() tells them apart.
    QVERIFY(edit.horizontalButton()->isHidden());
    QVERIFY(!edit.deleteButton()->isHidden());

    // A null guide asks for the dialog that makes a new one, so there is nothing to delete.
    EditGuideDialog fresh(nullptr, nullptr);
    QVERIFY(fresh.deleteButton()->isHidden());
    QCOMPARE(fresh.positionBox()->decimals(), 0);
    fresh.positionBox()->setValue(500);
    // The entry is found by its stored unit value instead of its row. Switching to percent lowers
    // the maximum to 100, and the 500 entered as pixels is cut down to it.
    fresh.unitBox()->setCurrentIndex(fresh.unitBox()->findData(1));
    QCOMPARE(fresh.positionBox()->value(), 100.0);
    fresh.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fresh));
    const QImage shot = fresh.grab().toImage();
    // Shows that the dialog paints its contents: one pixel that differs from the top left one is
    // enough, and both loops stop there.
    bool ink = false;
    for (int y = 0; y < shot.height() && !ink; ++y) {
        for (int x = 0; x < shot.width() && !ink; ++x)
            ink = shot.pixel(x, y) != shot.pixel(0, 0);
    }
    QVERIFY(ink);
}

void TestRulers::dialogCancelAndDelete()
{
    BcGuide guide;
    guide.id = QStringLiteral("{d}");
    EditGuideDialog edit(&guide, nullptr);
    QSignalSpy edited(&edit, &EditGuideDialog::guideEdited);
    QSignalSpy deleted(&edit, &EditGuideDialog::guideDeleted);
    // Cancelling must send neither signal, so that a caller that listens to them changes nothing.
    edit.reject();
    QCOMPARE(edited.count(), 0);
    QCOMPARE(deleted.count(), 0);
    edit.deleteButton()->click();
    QCOMPARE(deleted.count(), 1);
    // The signal hands back the very pointer the dialog was given, not a copy, so the receiver can
    // tell which guide is meant.
    QCOMPARE(deleted.first().at(0).value<BcGuide *>(), &guide);
    QCOMPARE(edited.count(), 0);
    // Deleting leaves the same result as cancelling. A caller can tell the two apart by
    // guideDeleted, not by the dialog's result.
    QCOMPARE(edit.result(), int(QDialog::Rejected));
}

void TestRulers::cornerButtonAddsAGuide_data()
{
    QTest::addColumn<bool>("global");
    QTest::addColumn<QString>("text");
    QTest::newRow("a project guide") << false << "Add Guide";
    QTest::newRow("a global guide") << true << "Add Global Guide";
}

void TestRulers::cornerButtonAddsAGuide()
{
    QFETCH(bool, global);
    QFETCH(QString, text);
    // Set before the viewer is opened, so that it comes up with its rulers and the corner button
    // between them.
    QSettings().setValue(BcAppSettings::showRulers.key(), true);
    ViewerFixture::Grid grid;
    grid.sample = false;
    grid.size = QSize(200, 150);
    BcObjectViewer *viewer = m_session.open(ViewerFixture::writeProject(m_scratch->dir.path(), grid), QSize(800, 600));
    QVERIFY(viewer);
    // The session's viewer and controller still have to be joined for guides; without this the
    // accepted dialog would not reach the undo stack.
    connectGuidesAndClipboard(viewer, m_session.controller.get());
    m_scratch->dialogs.fake->respond = [global](QDialog *dialog) {
        auto *edit = static_cast<EditGuideDialog *>(dialog);
        // A new guide has no direction yet, so the dialog has to be told, unlike for a guide that
        // already exists.
        edit->verticalButton()->setChecked(true);
        edit->positionBox()->setValue(-30);
        edit->globalButton()->setChecked(global);
        edit->accept();
        return int(QDialog::Accepted);
    };
    auto *corner = viewer->findChild<AddGuideWidget *>();
    QVERIFY(corner);
    QVERIFY(corner->isVisible());
    click(corner, QPoint(8, 8));
    // The helper stack() would follow m_controller, which is null here because makeRuler() was not
    // called; the session has a controller of its own.
    QUndoStack *undo = m_session.controller->undoStack();
    QCOMPARE(undo->text(undo->count() - 1), text);
    // The vertical guide belongs to the horizontal ruler, and the canvas draws it too.
    QCOMPARE(viewer->horizontalRuler()->guides().size(), 1);
    QVERIFY(viewer->verticalRuler()->guides().isEmpty());
    QCOMPARE(viewer->horizontalRuler()->guides().first()->position, -30.0);
    QCOMPARE(viewer->imageView()->canvas()->guides().size(), 1);
    // A global guide is shown like any other but must leave the project's configuration empty.
    QCOMPARE(m_session.project->configuration()->imageprocessing->guides.size(), global ? 0 : 1);
}

void TestRulers::rightButtonOnTheCornerDoesNothing()
{
    AddGuideWidget corner;
    QSignalSpy pressed(&corner, &AddGuideWidget::pressed);
    mouse(&corner, QEvent::MouseButtonPress, QPoint(5, 5), Qt::RightButton);
    QCOMPARE(pressed.count(), 0);
    // The left press on the same widget is the counter-check: it shows that the spy works and that
    // the 0 above was due to the button used.
    mouse(&corner, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton);
    QCOMPARE(pressed.count(), 1);
}

TURNSCOPE_TEST(TestRulers);
#include "tst_rulers.moc"
