// The crop panel: each gesture is one crop edit with its undo text and merge id, a
// reload records nothing, and fields the widgets cannot show survive other edits.
#include "panelfixture.h"

#include "common/bccolorbutton.h"
#include "common/widgettestsupport.h"
#include "config/tscconfigobjectimageprocessing.h"
#include "image/bcimage.h"
#include "panels/croppropertieswidget.h"
#include "testsupport/testsupport.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

#include <functional>
#include <memory>

using CropGesture = std::function<void(CropPropertiesWidget &)>;
// Lets a data table hold a gesture in a column. The macro has to stand outside any namespace, so
// the alias does too.
Q_DECLARE_METATYPE(CropGesture)

namespace {

using Crop = TscConfigObjectCrop;

// Starts each test with the crop rectangle 10, 20, 300 x 200 and a shown image of 800 x 600; the
// numbers expected in the tests follow from these.
struct CropPanel : PanelTest::ProjectFixture
{
    // Cropping starts on, so that every control takes input.
    explicit CropPanel(bool enabled = true)
    {
        // The fields are written straight into the configuration, not through the panel, so the
        // undo stack is still empty when a test begins. They are set before the panel is built,
        // which can then read them at once.
        processing().crop->setInt(Crop::Enable.key(), enabled ? 1 : 0);
        processing().crop->setInt(Crop::Xpos.key(), 10);
        processing().crop->setInt(Crop::Ypos.key(), 20);
        processing().crop->setInt(Crop::Width.key(), 300);
        processing().crop->setInt(Crop::Height.key(), 200);
        project().setCurrentImage(BcImageSPtr::create(800, 600, 8, BcRgbaF()));
        panel = std::make_unique<CropPropertiesWidget>(controller);
    }

    // T may also be a base class: asking for a QWidget finds a control by name whatever its kind.
    template <typename T>
    T *child(const char *name) const
    {
        T *widget = panel->findChild<T *>(QLatin1String(name));
        Q_ASSERT(widget);
        return widget;
    }

    // Belongs to the derived struct and so is destroyed before the controller, except where a test
    // drops the controller itself.
    std::unique_ptr<CropPropertiesWidget> panel;
};

// For the gestures, which are handed the panel alone and not the fixture. It returns null for a
// name it does not find.
template <typename T>
T *childOf(QWidget &panel, const char *name)
{
    return panel.findChild<T *>(QLatin1String(name));
}

// Sends a real key press, so the change reaches the panel as user input does. One press adds 1.
void stepUp(QWidget &panel, const char *name)
{
    QTest::keyClick(childOf<QSpinBox>(panel, name), Qt::Key_Up);
}

// A click on the colour button whose dialog the user closes with this colour.
void chooseColor(QWidget &panel, const QColor &color)
{
    WidgetTestSupport::FakeDialogs dialogs;
    // The answer is set up before the click that opens the dialog. The cast relies on the colour
    // button opening a QColorDialog.
    dialogs.fake->respond = [color](QDialog *dialog) {
        static_cast<QColorDialog *>(dialog)->setCurrentColor(color);
        return int(QDialog::Accepted);
    };
    QTest::mouseClick(childOf<BcColorButton>(panel, "color"), Qt::LeftButton);
}

} // namespace

class TestCropPanel : public QObject
{
    Q_OBJECT
private slots:
    void gestures_data();
    void gestures();
    void undoRestoresMergedSteps();
    void reloadRecordsNothing();
    void enablingFollowsTheStoredSwitch();
    void switchedOnStartsAsThePicture_data();
    void switchedOnStartsAsThePicture();
    void storedFieldSurvivesAnotherEdit_data();
    void storedFieldSurvivesAnotherEdit();
    void resetSize_data();
    void resetSize();
    void eyedropperPicks();
    void hidingEndsTheEyedropper();
    void goneControllerChangesNothing_data();
    void goneControllerChangesNothing();
    void notBlank();
};

void TestCropPanel::gestures_data()
{
    // The text and kind describe the newest step only, while steps counts the whole stack. The
    // kind is the command's merge id: QUndoStack offers a new command to the one before it only
    // when both have the same id.
    QTest::addColumn<CropGesture>("gesture");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("steps");

    // Three commands with the same id 4 end up as one step.
    QTest::newRow("three X steps are one step")
        << CropGesture([](CropPropertiesWidget &p) {
               for (int i = 0; i < 3; ++i)
                   stepUp(p, "x");
           })
        << "Modify Crop X Position" << 4 << 1;
    // Selecting everything first makes the digits replace the 300 instead of being added to it.
    // Whatever values the box passes through on the way to 640, one step remains.
    QTest::newRow("typing a width is one step")
        << CropGesture([](CropPropertiesWidget &p) {
               QSpinBox *width = childOf<QSpinBox>(p, "width");
               width->selectAll();
               QTest::keyClicks(width, QStringLiteral("640"));
           })
        << "Modify Crop Width" << 6 << 1;
    // Three key presses give two steps: Y has another id than X and so starts a new step, and the
    // second Y press joins the first.
    QTest::newRow("X then Y are two steps")
        << CropGesture([](CropPropertiesWidget &p) {
               stepUp(p, "x");
               stepUp(p, "y");
               stepUp(p, "y");
           })
        << "Modify Crop Y Position" << 5 << 2;
    QTest::newRow("height steps")
        << CropGesture([](CropPropertiesWidget &p) { stepUp(p, "height"); }) << "Modify Crop Height" << 7 << 1;
    QTest::newRow("switching off")
        << CropGesture([](CropPropertiesWidget &p) { childOf<QCheckBox>(p, "enable")->click(); })
        << "Disable Crop" << 1 << 1;
    // Both clicks carry id 1, so the same id alone is not enough to merge. Merged, the two would
    // cancel out and leave a step that does nothing.
    QTest::newRow("off and on again never merge")
        << CropGesture([](CropPropertiesWidget &p) {
               childOf<QCheckBox>(p, "enable")->click();
               childOf<QCheckBox>(p, "enable")->click();
           })
        << "Enable Crop" << 1 << 2;
    QTest::newRow("an orientation")
        << CropGesture([](CropPropertiesWidget &p) { childOf<QComboBox>(p, "orientation")->setCurrentIndex(1); })
        << "Modify Image Orientation" << 8 << 1;
    // Again the same id twice without a merge: each colour chosen in the dialog can be undone by
    // itself.
    QTest::newRow("two colour changes are two steps")
        << CropGesture([](CropPropertiesWidget &p) {
               chooseColor(p, Qt::red);
               chooseColor(p, Qt::blue);
           })
        << "Modify Crop Background Color" << 9 << 2;
    QTest::newRow("transparency")
        << CropGesture([](CropPropertiesWidget &p) { childOf<QCheckBox>(p, "transparent")->click(); })
        << "Modify Crop Background Transparency" << 10 << 1;
    // The first reset makes the crop 0, 0, 800 x 600. The second finds nothing left to change but
    // still counts as a step.
    QTest::newRow("a reset over the whole image records again")
        << CropGesture([](CropPropertiesWidget &p) {
               QTest::mousePress(childOf<QPushButton>(p, "reset"), Qt::LeftButton);
               QTest::mouseRelease(childOf<QPushButton>(p, "reset"), Qt::LeftButton);
               QTest::mousePress(childOf<QPushButton>(p, "reset"), Qt::LeftButton);
               QTest::mouseRelease(childOf<QPushButton>(p, "reset"), Qt::LeftButton);
           })
        << "Reset Crop" << 11 << 2;
    QTest::newRow("an X step after a reset is a step of its own")
        << CropGesture([](CropPropertiesWidget &p) {
               QTest::mouseClick(childOf<QPushButton>(p, "reset"), Qt::LeftButton);
               stepUp(p, "x");
           })
        << "Modify Crop X Position" << 4 << 2;
}

void TestCropPanel::gestures()
{
    QFETCH(CropGesture, gesture);
    QFETCH(QString, text);
    QFETCH(int, kind);
    QFETCH(int, steps);

    CropPanel fixture;
    gesture(*fixture.panel);
    QCOMPARE(fixture.stack().count(), steps);
    QCOMPARE(fixture.top()->text(), text);
    QCOMPARE(fixture.top()->id(), kind);

    // The panel shows what the project now holds.
    BcObjectCrop stored;
    // Read back from the configuration, so the widgets are compared with what is stored and not
    // with what the gesture meant to set.
    stored.readFrom(*fixture.project().configuration());
    QCOMPARE(fixture.child<QCheckBox>("enable")->isChecked(), stored.enabled);
    QCOMPARE(fixture.child<QSpinBox>("x")->value(), stored.x);
    QCOMPARE(fixture.child<QSpinBox>("y")->value(), stored.y);
    QCOMPARE(fixture.child<QSpinBox>("width")->value(), stored.width);
    QCOMPARE(fixture.child<QSpinBox>("height")->value(), stored.height);
    // The entry's data holds the stored value; its index would not match it.
    QCOMPARE(fixture.child<QComboBox>("orientation")->currentData().toInt(), stored.orientation);
    QCOMPARE(fixture.child<BcColorButton>("color")->color(), stored.backgroundColor);
    QCOMPARE(fixture.child<QCheckBox>("transparent")->isChecked(), stored.backgroundTransparent);
}

void TestCropPanel::undoRestoresMergedSteps()
{
    CropPanel fixture;
    for (int i = 0; i < 3; ++i)
        stepUp(*fixture.panel, "x");
    // Three presses take X from 10 to 13, and the single merged step brings it back to 10 in one
    // undo.
    QCOMPARE(fixture.processing().crop->getInt(Crop::Xpos.key(), 0), 13);
    QCOMPARE(fixture.stack().count(), 1);

    fixture.stack().undo();
    QCOMPARE(fixture.processing().crop->getInt(Crop::Xpos.key(), 0), 10);
    QCOMPARE(fixture.child<QSpinBox>("x")->value(), 10);
    fixture.stack().redo();
    QCOMPARE(fixture.child<QSpinBox>("x")->value(), 13);
    // Undo and redo reload the panel; neither reload records anything.
    QCOMPARE(fixture.stack().count(), 1);
    QCOMPARE(fixture.stack().index(), 1);
}

void TestCropPanel::reloadRecordsNothing()
{
    CropPanel fixture;
    TscConfigObjectCrop &crop = *fixture.processing().crop;
    // These writes go past the undo stack and the panel, which learns of them only through
    // updateValues().
    crop.setInt(Crop::Xpos.key(), -40);
    crop.setInt(Crop::Width.key(), 1000);
    crop.setInt(Crop::Orientation.key(), 180);
    crop.setColor(Crop::BgColor.key(), Qt::green);
    crop.setInt(Crop::BgTransparent.key(), 1);
    // Loading the values changes the widgets just as a user would. If those changes were taken for
    // edits, the stack would no longer be empty.
    fixture.panel->updateValues();
    QCOMPARE(fixture.stack().count(), 0);
    QCOMPARE(fixture.child<QSpinBox>("x")->value(), -40);
    QCOMPARE(fixture.child<QSpinBox>("width")->value(), 1000);
    QCOMPARE(fixture.child<QComboBox>("orientation")->currentText(), QStringLiteral("180"));
    QCOMPARE(fixture.child<BcColorButton>("color")->color(), QColor(Qt::green));
    QVERIFY(fixture.child<QCheckBox>("transparent")->isChecked());
}

void TestCropPanel::enablingFollowsTheStoredSwitch()
{
    CropPanel fixture(false);
    // The enable box is left out because it must keep taking input; otherwise cropping could not
    // be switched on.
    const char *controls[] = {"x", "y", "width", "height", "orientation", "color", "transparent", "eyedropper",
                              "reset"};
    for (const char *name : controls)
        QVERIFY2(!fixture.child<QWidget>(name)->isEnabled(), name);
    QVERIFY(fixture.child<QCheckBox>("enable")->isEnabled());

    fixture.child<QCheckBox>("enable")->click();
    for (const char *name : controls)
        QVERIFY2(fixture.child<QWidget>(name)->isEnabled(), name);
    // The controls follow the stored switch, so undo locks them again without a click on the box.
    fixture.stack().undo();
    QVERIFY(!fixture.child<QCheckBox>("enable")->isChecked());
    for (const char *name : controls)
        QVERIFY2(!fixture.child<QWidget>(name)->isEnabled(), name);
}

void TestCropPanel::switchedOnStartsAsThePicture_data()
{
    // The rectangle stored before the click, whether an image is shown, the size recorded for the
    // first image, and the rectangle expected after it.
    QTest::addColumn<QRect>("stored");
    QTest::addColumn<bool>("currentImage");
    QTest::addColumn<QSize>("firstImageSize");
    QTest::addColumn<QRect>("expected");

    // An empty QRect stores 0 for all four fields. The recorded 640 x 480 is preferred to the 800
    // x 600 of the image shown.
    QTest::newRow("no crop yet: the recorded image size") << QRect() << true << QSize(640, 480)
                                                         << QRect(0, 0, 640, 480);
    QTest::newRow("no crop yet, no size recorded: the image shown")
        << QRect() << true << QSize() << QRect(0, 0, 800, 600);
    // With neither size at hand the crop starts as 256 x 256 instead of staying empty.
    QTest::newRow("no crop and no picture known: a square") << QRect() << false << QSize() << QRect(0, 0, 256, 256);
    QTest::newRow("a crop of its own stays") << QRect(10, 20, 300, 200) << true << QSize(640, 480)
                                             << QRect(10, 20, 300, 200);
    // One side of 0 is enough to count as no crop. Only the size is replaced, so the corner stays
    // at 10, 20 and the stored width of 300 is given up.
    QTest::newRow("a crop without height starts as the picture at its place")
        << QRect(10, 20, 300, 0) << true << QSize(640, 480) << QRect(10, 20, 640, 480);
}

void TestCropPanel::switchedOnStartsAsThePicture()
{
    QFETCH(QRect, stored);
    QFETCH(bool, currentImage);
    QFETCH(QSize, firstImageSize);
    QFETCH(QRect, expected);

    CropPanel fixture(false);
    TscConfigObjectCrop &crop = *fixture.processing().crop;
    crop.setInt(Crop::Xpos.key(), stored.x());
    crop.setInt(Crop::Ypos.key(), stored.y());
    crop.setInt(Crop::Width.key(), stored.width());
    crop.setInt(Crop::Height.key(), stored.height());
    if (!currentImage)
        fixture.project().setCurrentImage(BcImageSPtr());
    fixture.project().imageAt(0)->size = firstImageSize;
    // The fields were changed behind the panel's back, so it has to reload before the click.
    fixture.panel->updateValues();

    QTest::mouseClick(fixture.child<QCheckBox>("enable"), Qt::LeftButton);
    // The switch and the rectangle change in one step, so one undo takes both back.
    QCOMPARE(fixture.stack().count(), 1);
    QCOMPARE(fixture.top()->text(), QStringLiteral("Enable Crop"));
    QCOMPARE(crop.getInt(Crop::Enable.key(), 0), 1);
    // The fallback of -1 keeps a missing field from passing as 0.
    QCOMPARE(QRect(crop.getInt(Crop::Xpos.key(), -1), crop.getInt(Crop::Ypos.key(), -1), crop.getInt(Crop::Width.key(), -1),
                   crop.getInt(Crop::Height.key(), -1)),
             expected);
    QCOMPARE(fixture.child<QSpinBox>("width")->value(), expected.width());
    // Undo gives back the rectangle as it was, with cropping off.
    fixture.stack().undo();
    // The fallback here is 1, so cropping counts as off only when a 0 is really stored.
    QCOMPARE(crop.getInt(Crop::Enable.key(), 1), 0);
    QCOMPARE(crop.getInt(Crop::Width.key(), -1), stored.width());
}

void TestCropPanel::storedFieldSurvivesAnotherEdit_data()
{
    // The first two columns are a field and a stored text that the panel cannot show; the rest
    // name the other field that is edited and the step this should record.
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QString>("storedText");
    QTest::addColumn<QByteArray>("edited");
    QTest::addColumn<QByteArray>("editedKey");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kind");

    QTest::newRow("an orientation off the quarter turns")
        << Crop::Orientation.key() << "45" << QByteArray("x") << Crop::Xpos.key() << "Modify Crop X Position" << 4;
    QTest::newRow("no background colour")
        << Crop::BgColor.key() << "none" << QByteArray("x") << Crop::Xpos.key() << "Modify Crop X Position" << 4;
    QTest::newRow("a background colour nobody can read")
        << Crop::BgColor.key() << "greyish" << QByteArray("height") << Crop::Height.key() << "Modify Crop Height"
        << 7;
    // Here the box for X has to show something else than 20000. Editing Y must not write that
    // shown value back.
    QTest::newRow("an X beyond the box's reach")
        << Crop::Xpos.key() << "20000" << QByteArray("y") << Crop::Ypos.key() << "Modify Crop Y Position" << 5;
}

void TestCropPanel::storedFieldSurvivesAnotherEdit()
{
    QFETCH(QByteArray, key);
    QFETCH(QString, storedText);
    QFETCH(QByteArray, edited);
    QFETCH(QByteArray, editedKey);
    QFETCH(QString, text);
    QFETCH(int, kind);

    CropPanel fixture;
    TscConfigObjectCrop &crop = *fixture.processing().crop;
    // Stored as text, because values such as "none" or "greyish" could not be set through the
    // number or colour setters.
    crop.setString(key, storedText);
    fixture.panel->updateValues();
    const int before = crop.getInt(editedKey, 0);
    stepUp(*fixture.panel, edited.constData());

    QCOMPARE(fixture.stack().count(), 1);
    QCOMPARE(fixture.top()->text(), text);
    QCOMPARE(fixture.top()->id(), kind);
    // The edit went through, for example height 200 to 201, while the unshowable text is still
    // there letter for letter. A panel that wrote all its fields with each edit would have
    // replaced it.
    QCOMPARE(crop.getInt(editedKey, 0), before + 1);
    QCOMPARE(crop.getString(key), storedText);
    // Undo too must restore the edited field only and leave the other text alone.
    fixture.stack().undo();
    QCOMPARE(crop.getInt(editedKey, 0), before);
    QCOMPARE(crop.getString(key), storedText);
}

void TestCropPanel::resetSize_data()
{
    QTest::addColumn<bool>("currentImage");
    QTest::addColumn<QSize>("firstImageSize");
    QTest::addColumn<QSize>("expected");

    // The order is the reverse of switching cropping on: the image shown comes first, and the
    // recorded size is used only without one.
    QTest::newRow("the image shown") << true << QSize(640, 480) << QSize(800, 600);
    QTest::newRow("no image shown: the first image's size") << false << QSize(640, 480) << QSize(640, 480);
    QTest::newRow("no size known: nothing happens") << false << QSize() << QSize();
    // The size goes into the project in full, although the width box cannot show 120000. Taking it
    // from the box would cut it down.
    QTest::newRow("an image wider than the box reaches") << false << QSize(120000, 500) << QSize(120000, 500);
}

void TestCropPanel::resetSize()
{
    QFETCH(bool, currentImage);
    QFETCH(QSize, firstImageSize);
    QFETCH(QSize, expected);

    CropPanel fixture;
    if (!currentImage)
        fixture.project().setCurrentImage(BcImageSPtr());
    fixture.project().imageAt(0)->size = firstImageSize;
    QTest::mouseClick(fixture.child<QPushButton>("reset"), Qt::LeftButton);

    // An invalid size marks the row in which the reset has nothing to go by: no step is recorded
    // and the width stays at 300.
    if (!expected.isValid()) {
        QCOMPARE(fixture.stack().count(), 0);
        QCOMPARE(fixture.child<QSpinBox>("width")->value(), 300);
        return;
    }
    QCOMPARE(fixture.stack().count(), 1);
    QCOMPARE(fixture.top()->text(), QStringLiteral("Reset Crop"));
    const TscConfigObjectCrop &crop = *fixture.processing().crop;
    // A reset also moves the corner from 10, 20 to 0, 0.
    QCOMPARE(QRect(crop.getInt(Crop::Xpos.key(), -1), crop.getInt(Crop::Ypos.key(), -1), crop.getInt(Crop::Width.key(), -1),
                   crop.getInt(Crop::Height.key(), -1)),
             QRect(QPoint(0, 0), expected));
    QCOMPARE(crop.getInt(Crop::Enable.key(), 0), 1);
}

void TestCropPanel::eyedropperPicks()
{
    CropPanel fixture;
    // The signal carries true when picking starts and false when it ends.
    QSignalSpy mode(fixture.panel.get(), &CropPropertiesWidget::signalEyedropperMode);

    // Off: a pick is ignored.
    fixture.panel->setSampledColor(Qt::yellow, Qt::red);
    QCOMPARE(fixture.stack().count(), 0);
    QCOMPARE(fixture.child<BcColorButton>("color")->color(), QColor(Qt::white));

    fixture.child<QPushButton>("eyedropper")->click();
    QCOMPARE(mode.count(), 1);
    // takeFirst() also empties the spy.
    QCOMPARE(mode.takeFirst().at(0).toBool(), true);

    // The colour shown already: nothing to record.
    fixture.panel->setSampledColor(Qt::yellow, Qt::white);
    QCOMPARE(fixture.stack().count(), 0);

    // The background takes the processed colour, not the source's.
    fixture.panel->setSampledColor(Qt::yellow, Qt::red);
    QCOMPARE(fixture.stack().count(), 1);
    QCOMPARE(fixture.top()->text(), QStringLiteral("Modify Crop Background Color"));
    QCOMPARE(fixture.top()->id(), 9);
    QCOMPARE(fixture.processing().crop->getColor(Crop::BgColor.key(), QColor()), QColor(Qt::red));
    QCOMPARE(fixture.child<BcColorButton>("color")->color(), QColor(Qt::red));
    // A pick does not end the mode, so the user can go on picking.
    QVERIFY(fixture.child<QPushButton>("eyedropper")->isChecked());
}

void TestCropPanel::hidingEndsTheEyedropper()
{
    CropPanel fixture;
    fixture.panel->show();
    // The window has to be really on screen, so that hide() below is a true change from shown to
    // hidden.
    QVERIFY(QTest::qWaitForWindowExposed(fixture.panel.get()));
    fixture.child<QPushButton>("eyedropper")->click();
    // Set up after the click, so the signal for switching on is not counted and the one for hiding
    // is the first.
    QSignalSpy mode(fixture.panel.get(), &CropPropertiesWidget::signalEyedropperMode);

    fixture.panel->hide();
    QCOMPARE(mode.count(), 1);
    QCOMPARE(mode.at(0).at(0).toBool(), false);
    QVERIFY(!fixture.child<QPushButton>("eyedropper")->isChecked());
    // The canvas is off; a late pick changes nothing.
    fixture.panel->setSampledColor(Qt::red, Qt::red);
    QCOMPARE(fixture.stack().count(), 0);

    // Hiding again says nothing more.
    fixture.panel->show();
    // The eyedropper is off by now, so this hide has no mode to end and the count stays at 1.
    fixture.panel->hide();
    QCOMPARE(mode.count(), 1);
}

void TestCropPanel::goneControllerChangesNothing_data()
{
    // Tells whether the test keeps its own pointer to the project. Without it the project goes
    // away too; with it the project is still there and could wrongly be changed.
    QTest::addColumn<bool>("projectHeldElsewhere");
    QTest::newRow("project gone with its controller") << false;
    QTest::newRow("project outlives its controller") << true;
}

void TestCropPanel::goneControllerChangesNothing()
{
    QFETCH(bool, projectHeldElsewhere);

    CropPanel fixture;
    BcObjectProjectSPtr project = fixture.controller->project();
    // Taken while everything is intact, to compare with after the late input.
    const QString document = project->documentText();
    // The eyedropper is switched on first; otherwise the pick below would be ignored for that
    // reason alone.
    fixture.child<QPushButton>("eyedropper")->click();
    // From here on the fixture's project(), processing() and stack() must not be used, because
    // they go through the controller. The rest of the test uses the panel and its widgets.
    fixture.controller.reset();
    if (!projectHeldElsewhere) {
        const std::weak_ptr<BcObjectProject> weak = project;
        project.reset();
        // Shows that nothing else, the panel included, keeps the project alive. If something did,
        // this row would test the same case as the other one.
        QVERIFY(weak.expired());
    }

    CropPropertiesWidget &panel = *fixture.panel;
    panel.updateValues();
    panel.setSampledColor(Qt::red, Qt::red);
    stepUp(panel, "x");
    QTest::mouseClick(fixture.child<QPushButton>("reset"), Qt::LeftButton);
    fixture.child<QCheckBox>("enable")->click();
    // The reset did not reach the panel: with the 800 x 600 image it would have shown 800.
    QCOMPARE(fixture.child<QSpinBox>("width")->value(), 300);
    QCOMPARE(fixture.child<BcColorButton>("color")->color(), QColor(Qt::white));
    // The pointer is null in the row where the project is gone, so the text is compared only in
    // the other.
    if (project)
        QCOMPARE(project->documentText(), document);
}

void TestCropPanel::notBlank()
{
    CropPanel fixture;
    // A fixed size makes the grabbed picture independent of the size the layout would choose.
    fixture.panel->resize(360, 320);
    QVERIFY(WidgetTestSupport::isNotBlank(fixture.panel->grab().toImage()));
}

TURNSCOPE_TEST(TestCropPanel);
#include "tst_croppanel.moc"
