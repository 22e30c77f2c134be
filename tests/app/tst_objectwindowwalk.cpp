// The object window walked as a new user walks it: switching the crop on, the zoom kept
// across switched steps, drawing with a tool whose step is off, redoing a created hotspot,
// and the question before the default project is thrown away.
#include "app/dlgobjectmainwindow.h"
#include "app/turnscopeapplication.h"
#include "common/bcappsettings.h"
#include "common/bcdialogrunner.h"
#include "common/bcfilelabeledit.h"
#include "common/bcswitchwidget.h"
#include "config/tscconfigobject.h"
#include "config/tscconfigobjectimageprocessing.h"
#include "image/bcimage.h"
#include "panels/croppropertieswidget.h"
#include "preferences/bcpreferencesservices.h"
#include "preferences/dialogobjectsettings.h"
#include "project/bcobjectelementpointhotspot.h"
#include "project/bcobjectimage.h"
#include "project/bcobjectprojectcontroller.h"
#include "viewer/bcobjectimageviewer.h"
#include "viewer/bcobjectimagewidget.h"
#include "viewer/bcobjectviewer.h"

#include "testsupport/testsupport.h"
#include "viewer/viewerfixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QFileInfo>
#include <QPushButton>
#include <QMessageBox>
#include <QMouseEvent>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

#include <functional>

namespace objectwindowwalk {

// Delivers the event with sendEvent, so the widget's handler has run by the time this returns and
// a test can check the result on the next line. held is the button state after the event: a press
// passes the left button, a release passes none.
void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &position, Qt::MouseButtons held)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(position), widget->mapToGlobal(QPointF(position)), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// One press, one move straight to the end and a release there. The handlers see no points in
// between, so a test can reckon its result from the two ends alone.
void drag(QWidget *widget, const QPoint &from, const QPoint &to)
{
    sendMouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton);
    sendMouse(widget, QEvent::MouseMove, to, Qt::LeftButton);
    sendMouse(widget, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

// The four events Qt delivers for a real double-click: the second press arrives as
// MouseButtonDblClick in place of a MouseButtonPress, after a complete first click. A handler thus
// sees the single click before it learns of the double one.
void doubleClick(QWidget *widget, const QPoint &at)
{
    sendMouse(widget, QEvent::MouseButtonPress, at, Qt::LeftButton);
    sendMouse(widget, QEvent::MouseButtonRelease, at, Qt::NoButton);
    sendMouse(widget, QEvent::MouseButtonDblClick, at, Qt::LeftButton);
    sendMouse(widget, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

QRect storedCrop(const BcObjectProject &project)
{
    const TscConfigObjectCrop *crop = project.configuration()->imageprocessing->crop;
    return QRect(crop->xpos(), crop->ypos(), crop->width(), crop->height());
}

int maskCount(const BcObjectProject &project)
{
    int count = 0;
    for (const BcObjectElementSPtr &element : project.elements)
        count += element->elementType() == BcObjectElement::MaskPoly ? 1 : 0;
    return count;
}

using WindowGesture = std::function<void(DlgObjectMainWindow &)>;

} // namespace objectwindowwalk

// QTest::addColumn and QFETCH carry their values through Qt's meta-type system, which has to know
// the gesture type. The macro specializes a Qt template and so stands outside the namespace, with
// the full name.
Q_DECLARE_METATYPE(objectwindowwalk::WindowGesture)

class TestObjectWindowWalk : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void cropSwitchedOnStartsAsThePicture();
    void switchedStepKeepsTheChosenZoom_data();
    void switchedStepKeepsTheChosenZoom();
    void turnedCropIsCheckedAgainstTheTurnedPicture();
    void strokesOfASwitchedOffStepAreExplained_data();
    void strokesOfASwitchedOffStepAreExplained();
    void maskDrawnWhileMasksAreOffIsKept();
    void redoneHotspotIsSelectedAgain();
    void resetDefaultSettingsDefaultsToNo();
    void backupsStayInTheFolderTheSettingsShow();

private:
    // A shown window with a project of two 160 x 120 cells, its first image at 100 %; the
    // first cell's file may be missing, leaving a stand-in in its place.
    DlgObjectMainWindow *openWindow(bool missingFirst = false);
    BcObjectImageWidget *canvas() const { return m_window->viewer()->imageView()->canvas(); }
    // Canvas position of a source pixel at 100 % without scrolling.
    QPoint at(int x, int y) const { return QPoint(x, y) + QPoint(canvas()->margin(), canvas()->margin()); }
    BcObjectProjectSPtr project() const { return m_window->projectController()->project(); }

    QTemporaryDir *m_dir = nullptr;
    // Owned here: openWindow creates it and cleanup deletes it. It is set before the project is
    // loaded, so a window whose loading failed is deleted too.
    DlgObjectMainWindow *m_window = nullptr;
    QStringList m_boxes;
    std::shared_ptr<BcFakeDialogRunner> m_runner;
    std::shared_ptr<BcDialogRunner> m_previousRunner;
};

void TestObjectWindowWalk::init()
{
    QSettings().clear();
    m_dir = new QTemporaryDir;
    m_boxes.clear();
    m_runner = std::make_shared<BcFakeDialogRunner>();
    // Each dialog the runner is asked about is answered Rejected without a user; the text of a
    // message box is kept first.
    m_runner->respond = [this](QDialog *dialog) {
        if (auto *box = qobject_cast<QMessageBox *>(dialog))
            m_boxes << box->text();
        return int(QDialog::Rejected);
    };
    m_previousRunner = BcDialogRunner::setCurrent(m_runner);
}

void TestObjectWindowWalk::cleanup()
{
    // The window goes first: the fake runner is still there to answer a question asked while it
    // closes down, and the project folder it works in still exists. Deleting is harmless when a
    // test opened no window here, as the pointer is then null.
    delete m_window;
    m_window = nullptr;
    BcDialogRunner::setCurrent(m_previousRunner);
    delete m_dir;
    m_dir = nullptr;
}

// Returns null when the window is not exposed, the load does not return 0 or no picture appears
// within ten seconds; callers wrap the call in QVERIFY, so the test stops there.
DlgObjectMainWindow *TestObjectWindowWalk::openWindow(bool missingFirst)
{
    ViewerFixture::Grid grid;
    grid.columns = 2;
    grid.missingFirst = missingFirst;
    const QString file = ViewerFixture::writeProject(m_dir->path(), grid);
    m_window = new DlgObjectMainWindow(0);
    m_window->resize(1200, 800);
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window) || m_window->loadProjectFile(file, QString()) != 0)
        return nullptr;
    BcObjectViewer *viewer = m_window->viewer();
    if (!QTest::qWaitFor([viewer] { return viewer->displayedImage() != nullptr; }, 10000))
        return nullptr;
    // Set last, when there is a picture to zoom; at() maps source pixels one to one and holds only
    // at this zoom.
    viewer->zoom100();
    return m_window;
}

void TestObjectWindowWalk::cropSwitchedOnStartsAsThePicture()
{
    using namespace objectwindowwalk;
    QVERIFY(openWindow());
    QTest::mouseClick(m_window->viewer()->toolButton(CropTool), Qt::LeftButton);
    auto *panel = m_window->findChild<CropPropertiesWidget *>();
    QVERIFY(panel);
    QTRY_VERIFY(panel->isVisible());
    const BcObjectImageSPtr second = project()->imageAt(1);
    // Spied on before the crop is switched on, and on the second image while the first is the one
    // shown: the edit must reach pictures beyond the displayed one.
    QSignalSpy thumbnail(second->notifier(), &BcObjectImageNotifier::newThumbnail);

    auto *enable = panel->findChild<QCheckBox *>(QStringLiteral("enable"));
    QVERIFY(enable);
    QTest::mouseClick(enable, Qt::LeftButton);
    QCOMPARE(m_window->projectController()->undoStack()->text(0), QStringLiteral("Enable Crop"));
    QVERIFY(project()->configuration()->imageprocessing->crop->enable());
    QCOMPARE(storedCrop(*project()), QRect(0, 0, 160, 120));

    // The light table's pictures are made again, whole.
    QVERIFY(thumbnail.wait(10000));
    {
        QMutexLocker locker(&second->lock);
        QVERIFY(!second->thumbnail.isNull());
        // Compares the aspect ratio by cross-multiplying, which avoids division and rounding: a
        // thumbnail of 80 x 60 gives 9600 on both sides, while one of 140 x 100 would give 16800
        // and 16000.
        QCOMPARE(second->thumbnail.width() * 120, second->thumbnail.height() * 160);
    }

    // The first drag on the frame's corner makes it smaller, inside the picture.
    QTRY_COMPARE(canvas()->cropRect(), QRect(0, 0, 160, 120));
    // Starts on the frame's last pixel, 159,119, and moves 20 left and 20 up. The top left corner
    // stays, so 160 x 120 becomes 140 x 100.
    drag(canvas(), at(159, 119), at(139, 99));
    QCOMPARE(storedCrop(*project()), QRect(0, 0, 140, 100));
    QVERIFY(m_boxes.isEmpty());
}

// Seven gestures for each of the two pictures, fourteen rows. Rows are built before the test opens
// its window, hence the gestures are functions that look up their widgets when they are called.
void TestObjectWindowWalk::switchedStepKeepsTheChosenZoom_data()
{
    using namespace objectwindowwalk;
    QTest::addColumn<bool>("standIn");
    QTest::addColumn<WindowGesture>("gesture");
    // The crop is on before the gesture, where only then it takes input.
    QTest::addColumn<bool>("cropOn");
    const auto cropCheckBox = [](DlgObjectMainWindow &window) {
        QTest::mouseClick(window.findChild<CropPropertiesWidget *>()->findChild<QCheckBox *>(QStringLiteral("enable")),
                          Qt::LeftButton);
    };
    // Goes to the neighbouring entry: Down from the first, Up from any other. Starting at 0, a
    // second call returns to 0, which the test needs for its edit back.
    const auto turnCrop = [](DlgObjectMainWindow &window) {
        auto *orientation =
            window.findChild<CropPropertiesWidget *>()->findChild<QComboBox *>(QStringLiteral("orientation"));
        orientation->setFocus();
        QTest::keyClick(orientation, orientation->currentIndex() == 0 ? Qt::Key_Down : Qt::Key_Up);
    };
    const auto stepSwitch = [](int step) {
        return WindowGesture(
            [step](DlgObjectMainWindow &window) { QTest::mouseClick(window.viewer()->enableSwitch(step), Qt::LeftButton); });
    };
    // The place in this list is the number handed to enableSwitch, so the order must match the
    // viewer's: 0 is the crop, 3 the masks.
    const char *const steps[] = {"crop", "levels", "sharpen", "masks", "transformations"};
    for (const bool standIn : {true, false}) {
        const char *picture = standIn ? "stand-in picture" : "real picture";
        QTest::addRow("crop panel Enable, %s", picture) << standIn << WindowGesture(cropCheckBox) << false;
        QTest::addRow("crop panel orientation, %s", picture) << standIn << WindowGesture(turnCrop) << true;
        for (int step = 0; step < 5; ++step)
            QTest::addRow("%s switch, %s", steps[step], picture) << standIn << stepSwitch(step) << false;
    }
}

// Switching a step, turning the crop, and undoing or redoing either reload the picture;
// none of them may take away the zoom the user chose, also while the cell shows only a
// stand-in for its missing file.
void TestObjectWindowWalk::switchedStepKeepsTheChosenZoom()
{
    QFETCH(bool, standIn);
    QFETCH(objectwindowwalk::WindowGesture, gesture);
    QFETCH(bool, cropOn);
    QVERIFY(openWindow(standIn));
    BcObjectViewer *viewer = m_window->viewer();
    QCOMPARE(viewer->fitOnNextImage(), standIn);

    QComboBox *zoomBox = viewer->zoomBox();
    zoomBox->setCurrentIndex(zoomBox->findText(QStringLiteral("66%")));
    const auto keepsZoom = [viewer, zoomBox](const char *after) {
        // The reloads the edit asked for happen now, not on the next tick.
        viewer->slotTimer();
        if (zoomBox->currentText() != QLatin1String("66%") || viewer->imageView()->zoom() != 0.66f)
            return QStringLiteral("after %1 the zoom is %2").arg(QLatin1String(after), zoomBox->currentText());
        return QString();
    };
    QTest::mouseClick(viewer->toolButton(CropTool), Qt::LeftButton);
    QTRY_VERIFY(m_window->findChild<CropPropertiesWidget *>()->isVisible());
    QCOMPARE(keepsZoom("choosing the crop tool"), QString());

    QUndoStack *stack = m_window->projectController()->undoStack();
    // Switched on ahead of the count below, so this extra undo step is not taken for the gesture's
    // own.
    if (cropOn) {
        QTest::mouseClick(viewer->enableSwitch(StepCrop), Qt::LeftButton);
        QVERIFY(project()->configuration()->imageprocessing->crop->enable());
        QCOMPARE(keepsZoom("switching the crop on"), QString());
    }
    // Undo and redo move the stack's index and leave its count alone. With before at 1, the
    // gesture makes it 2, undo and redo keep 2, and the gesture repeated makes it 3.
    const int before = stack->count();
    gesture(*m_window);
    QCOMPARE(stack->count(), before + 1);
    QCOMPARE(keepsZoom("the edit"), QString());
    stack->undo();
    QCOMPARE(keepsZoom("undo"), QString());
    stack->redo();
    QCOMPARE(keepsZoom("redo"), QString());
    gesture(*m_window);
    QCOMPARE(stack->count(), before + 2);
    QCOMPARE(keepsZoom("the edit back"), QString());
}

void TestObjectWindowWalk::turnedCropIsCheckedAgainstTheTurnedPicture()
{
    using namespace objectwindowwalk;
    QVERIFY(openWindow());
    BcObjectViewer *viewer = m_window->viewer();
    QTest::mouseClick(viewer->toolButton(CropTool), Qt::LeftButton);
    auto *panel = m_window->findChild<CropPropertiesWidget *>();
    QVERIFY(panel);
    QTRY_VERIFY(panel->isVisible());
    QTest::mouseClick(panel->findChild<QCheckBox *>(QStringLiteral("enable")), Qt::LeftButton);
    // Waits until the canvas has the frame; a drag sent earlier could find no corner to take hold
    // of.
    QTRY_COMPARE(canvas()->cropRect(), QRect(0, 0, 160, 120));
    // A crop inside the picture, wider than the picture is high.
    drag(canvas(), at(159, 119), at(139, 99));
    QCOMPARE(storedCrop(*project()), QRect(0, 0, 140, 100));
    QVERIFY(!viewer->cropWarningShown());

    // Turned with the pictures, the crop still lies inside them: no warning, now or once
    // the turned picture is shown.
    QUndoStack *stack = m_window->projectController()->undoStack();
    auto *orientation = panel->findChild<QComboBox *>(QStringLiteral("orientation"));
    QVERIFY(orientation);
    // A quarter turn clockwise of a 160 x 120 picture: the crop at 0,0 of 140 x 100 leaves 120 - 0
    // - 100 = 20 pixels below it, which end up on the left, giving 20,0 and 100 x 140. Unturned,
    // its width of 140 would overrun the turned picture's 120.
    const struct {
        int index;
        QRect crop;
        QSize picture;
    } turns[] = {{1, QRect(20, 0, 100, 140), QSize(120, 160)}, {0, QRect(0, 0, 140, 100), QSize(160, 120)}};
    for (const auto &turn : turns) {
        orientation->setFocus();
        QTest::keyClick(orientation, turn.index == 1 ? Qt::Key_Down : Qt::Key_Up);
        QCOMPARE(orientation->currentIndex(), turn.index);
        // The stored crop turns at once while the turned picture may come later, so for a while
        // the new crop can stand over the old picture. That is why the warning is checked both
        // before and after the wait.
        QCOMPARE(storedCrop(*project()), turn.crop);
        QVERIFY(!viewer->cropWarningShown());
        QTRY_VERIFY(viewer->displayedImage() && viewer->displayedImage()->size() == turn.picture);
        QVERIFY(!viewer->cropWarningShown());
        QVERIFY(!viewer->warningBar()->isVisible());
    }
    // The whole history is searched, since a correction of the crop made without the user would
    // show up as a step under this name.
    for (int i = 0; i < stack->count(); ++i)
        QVERIFY(stack->text(i) != QLatin1String("Auto Crop"));
}

void TestObjectWindowWalk::strokesOfASwitchedOffStepAreExplained_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<QString>("hint");
    QTest::newRow("crop") << int(CropTool)
                          << "Cropping is switched off. Tick \"Enable\" in the Crop panel, or the switch beside the "
                             "crop tool, to draw the crop frame.";
    QTest::newRow("masks") << int(MasksTool)
                           << "Masks are switched off: a mask drawn here is kept, unseen until \"Enable\" is ticked "
                              "(Masks panel or the switch beside the tool).";
}

void TestObjectWindowWalk::strokesOfASwitchedOffStepAreExplained()
{
    using namespace objectwindowwalk;
    QFETCH(int, tool);
    QFETCH(QString, hint);
    QVERIFY(openWindow());
    QStatusBar *status = m_window->statusBar();
    QTest::mouseClick(m_window->viewer()->toolButton(ObjectViewerTool(tool)), Qt::LeftButton);
    const int steps = m_window->projectController()->undoStack()->count();

    // Pointing at the picture says why a stroke would do nothing; a stroke does nothing.
    sendMouse(canvas(), QEvent::MouseMove, at(80, 60), Qt::NoButton);
    QCOMPARE(status->currentMessage(), hint);
    drag(canvas(), at(40, 40), at(100, 90));
    QCOMPARE(m_window->projectController()->undoStack()->count(), steps);
    QCOMPARE(status->currentMessage(), hint);
    // Leaving the picture takes the hint away.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(canvas(), &leave);
    QCOMPARE(status->currentMessage(), QString());

    // Switched on beside the tool, the tool takes strokes and the hint is gone.
    QTest::mouseClick(m_window->viewer()->enableSwitch(tool == CropTool ? 0 : 3), Qt::LeftButton);
    // Leaving the picture has already cleared the bar, so an empty message alone would prove
    // little; a fresh move over the picture shows that the hint does not come back.
    sendMouse(canvas(), QEvent::MouseMove, at(80, 60), Qt::NoButton);
    QCOMPARE(status->currentMessage(), QString());
}

void TestObjectWindowWalk::maskDrawnWhileMasksAreOffIsKept()
{
    using namespace objectwindowwalk;
    QVERIFY(openWindow());
    QStatusBar *status = m_window->statusBar();
    QUndoStack *stack = m_window->projectController()->undoStack();
    QTest::mouseClick(m_window->viewer()->toolButton(MasksTool), Qt::LeftButton);
    sendMouse(canvas(), QEvent::MouseMove, at(80, 60), Qt::NoButton);
    const QString hint = status->currentMessage();
    QVERIFY(hint.contains(QLatin1String("a mask drawn here is kept")));

    // The polygon gesture: double-click, a click at each corner, double-click.
    const int steps = stack->count();
    doubleClick(canvas(), at(20, 20));
    sendMouse(canvas(), QEvent::MouseButtonPress, at(100, 20), Qt::LeftButton);
    sendMouse(canvas(), QEvent::MouseButtonRelease, at(100, 20), Qt::NoButton);
    sendMouse(canvas(), QEvent::MouseButtonPress, at(100, 90), Qt::LeftButton);
    sendMouse(canvas(), QEvent::MouseButtonRelease, at(100, 90), Qt::NoButton);
    doubleClick(canvas(), at(20, 90));
    // All those events together make one undo step, so a single undo takes back the whole mask.
    // Its index is the former count.
    QCOMPARE(stack->count(), steps + 1);
    QCOMPARE(stack->text(steps), QStringLiteral("Create Mask Polygon"));
    QCOMPARE(status->currentMessage(), hint);
    QCOMPARE(maskCount(*project()), 1);

    // Switched on, the kept mask stays and the hint is gone.
    QTest::mouseClick(m_window->viewer()->enableSwitch(3), Qt::LeftButton);
    QCOMPARE(stack->text(stack->count() - 1), QStringLiteral("Enable Masks"));
    QCOMPARE(maskCount(*project()), 1);
    sendMouse(canvas(), QEvent::MouseMove, at(80, 60), Qt::NoButton);
    QCOMPARE(status->currentMessage(), QString());
}

void TestObjectWindowWalk::redoneHotspotIsSelectedAgain()
{
    using namespace objectwindowwalk;
    QVERIFY(openWindow());
    QWidget *hotspots = m_window->dockWidget(QStringLiteral("hotspotlist"));
    QVERIFY(hotspots);
    hotspots->show();
    hotspots->raise();
    QAbstractButton *create = nullptr;
    for (QAbstractButton *button : hotspots->findChildren<QAbstractButton *>()) {
        if (button->toolTip() == QLatin1String("Create Point Hotspot"))
            create = button;
    }
    QVERIFY(create);
    QTRY_VERIFY(create->isVisible());
    QTest::mouseClick(create, Qt::LeftButton);
    // Holding the shared pointer keeps the hotspot alive through the undo, so the comparison after
    // the redo shows that the very same object is active again, not a copy.
    const BcObjectElementSPtr hotspot = project()->activeElement;
    QVERIFY(hotspot);
    QUndoStack *stack = m_window->projectController()->undoStack();
    QCOMPARE(stack->text(stack->index() - 1), QStringLiteral("Create Point Hotspot"));

    stack->undo();
    QVERIFY(!project()->activeElement);
    stack->redo();
    QCOMPARE(project()->activeElement, hotspot);

    // Selected, it brings its tool back, and the next double-click on the picture places
    // it, without a warning.
    QCOMPARE(m_window->viewer()->currentTool(), PointHotspotsTool);
    doubleClick(canvas(), at(80, 60));
    QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(QLatin1Char('\n'))));
    QCOMPARE(stack->text(stack->index() - 1), QStringLiteral("Place Point Hotspot"));
    QCOMPARE(static_cast<BcObjectElementPointHotspot *>(hotspot.get())->positions.size(), 1);
}

// Works on a window of its own without loading a project; it is on the stack, so it is gone before
// cleanup takes the fake runner away.
void TestObjectWindowWalk::resetDefaultSettingsDefaultsToNo()
{
    DlgObjectMainWindow window(0);
    QAction *reset = nullptr;
    for (QAction *action : window.findChildren<QAction *>()) {
        if (action->text() == QLatin1String("Reset Default"))
            reset = action;
    }
    QVERIFY(reset);
    QString title;
    bool defaultIsNo = false;
    // The runner is asked while trigger is still running, so the title and the flag are set when
    // it returns.
    m_runner->respond = [&](QDialog *dialog) {
        auto *box = qobject_cast<QMessageBox *>(dialog);
        if (!box)
            return int(QDialog::Rejected);
        title = box->windowTitle();
        // Without the first test a box with neither a default button nor a No button would pass,
        // as two null pointers compare equal.
        defaultIsNo = box->defaultButton() && box->defaultButton() == box->button(QMessageBox::No);
        return int(QMessageBox::No);
    };
    reset->trigger();
    QCOMPARE(title, QStringLiteral("Reset Default Settings"));
    QVERIFY(defaultIsNo);
}

void TestObjectWindowWalk::backupsStayInTheFolderTheSettingsShow()
{
    // A copy by value, because current() gives access to the services in use and the next call
    // changes them; the copy is written back once the settings dialog has closed.
    const BcPreferencesServices previousServices = BcPreferencesServices::current();
    TurnscopeApplication::installFolderLookups(BcPreferencesServices::current());
    QVERIFY(openWindow());
    // The folder of the copy the window's timer writes for this window.
    const auto backupFolder = [this] {
        m_window->autobackup();
        // Settings start empty: the record holds this window's copy only.
        const QVariantMap record = BcAppSettings::autoBackupProjects.value();
        // An entry of the record has two parts, the second of which is the path of the copy.
        // Anything but one entry of that form gives an empty folder, which the check after the
        // first call rejects.
        const QStringList entry = record.size() == 1 ? record.first().toStringList() : QStringList();
        return entry.size() == 2 ? QFileInfo(entry.at(1)).absolutePath() : QString();
    };
    const QString before = backupFolder();
    QVERIFY(!before.isEmpty());

    QAction *settings = nullptr;
    for (QAction *action : m_window->findChildren<QAction *>()) {
        if (action->text() == QLatin1String("Settings..."))
            settings = action;
    }
    QVERIFY(settings);
    QString shown;
    m_runner->respond = [&shown](QDialog *dialog) {
        if (!qobject_cast<DialogObjectSettings *>(dialog))
            return int(QDialog::Rejected);
        if (auto *folder = dialog->findChild<BcFileLabelEdit *>(QStringLiteral("backupFolder")))
            shown = folder->filePath;
        // Clicking the button sends the dialog through its own code for OK, as a user would; the
        // path was read before that, while the dialog still showed what it was opened with.
        dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        return dialog->result();
    };
    settings->trigger();
    BcPreferencesServices::current() = previousServices;

    QCOMPARE(QFileInfo(shown).absoluteFilePath(), before);
    QCOMPARE(backupFolder(), before);
}

TURNSCOPE_TEST(TestObjectWindowWalk);
#include "tst_objectwindowwalk.moc"
