// The transformation panel: which one edit each change records, the reloads that record
// nothing, the exclusive mode buttons with their signals, and the display rule.
#include "panelfixture.h"

#include "common/widgettestsupport.h"
#include "config/tscconfigobject.h"
#include "config/tscconfigobject3dvector.h"
#include "config/tscconfigobjectimageprocessing.h"
#include "config/tscconfigobjectinput.h"
#include "config/tscconfigobjecttransform.h"
#include "panels/focusspinbox.h"
#include "panels/transformationpropertieswidget.h"
#include "project/bcobjectrecords.h"
#include "testsupport/testsupport.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

using PanelTest::child;

// Sets up one transformation panel for a test and logs its mode signals. The constructor writes
// the grid, the input type and the enable flag straight into project and config before the widget
// exists, so the first load sees them and the undo stack stays empty for the test's own edits.
// Tests then drive the boxes by object name and compare config, undo stack and the emitted list.
// The widget is declared after the fixture and so is destroyed first, while the controller it was
// given still exists.
struct TransformationPanel
{
    TransformationPanel(int columns, int rows, bool model = false)
    {
        fixture.project()->setDimensions(columns, rows, 1, 1);
        // With this input type the panel shows the 3D boxes and hides the individual offset group,
        // which modelTransform checks.
        if (model)
            fixture.config().input->setInputType(4);
        // Transformations start switched on, so the single click in enableSwitchAlone switches
        // them off.
        transform()->setInt(TscConfigObjectTransform::Enable.key(), 1);
        widget = std::make_unique<TransformationPropertiesWidget>(fixture.controller);
        widget->resize(360, 560);
        const char *signalNames[4] = {"individual", "major", "minor", "rowOffset"};
        // The inner lambda keeps the bare pointer by value. That outlives the constructor because
        // the names are string literals, although the array holding them does not. It also
        // captures this, so the struct has to stay where it was built for as long as the widget
        // can emit.
        const auto record = [this](const char *name) {
            return [this, name](bool on) { emitted << QLatin1String(name) + (on ? QLatin1String(":on") : QLatin1String(":off")); };
        };
        // Each signal adds its name with ":on" or ":off" to one shared list, so a test can compare
        // the order across the four modes and not just how often each one fired.
        QObject::connect(widget.get(), &TransformationPropertiesWidget::toggleIndividualTransformMode, record(signalNames[0]));
        QObject::connect(widget.get(), &TransformationPropertiesWidget::toggleDewobbleMajorMode, record(signalNames[1]));
        QObject::connect(widget.get(), &TransformationPropertiesWidget::toggleDewobbleMinorMode, record(signalNames[2]));
        QObject::connect(widget.get(), &TransformationPropertiesWidget::toggleRowOffsetMode, record(signalNames[3]));
    }

    // Key presses and focus changes need an active window, so tests that type or click into boxes
    // call this first. A failed QVERIFY returns from this helper only; the failure is recorded,
    // but the calling test carries on.
    void showActive()
    {
        widget->show();
        QApplication::setActiveWindow(widget.get());
        QVERIFY(QTest::qWaitForWindowActive(widget.get()));
    }

    // Hands out the live config object. Writes through it bypass the undo stack, which is how
    // tests seed values without adding a step.
    TscConfigObjectTransform *transform() const { return fixture.config().imageprocessing->transform; }

    PanelTest::Fixture fixture;
    std::unique_ptr<TransformationPropertiesWidget> widget;
    QStringList emitted;
};

} // namespace

// Qt Test runs the private slots in declaration order and calls a slot ending in _data first to
// build the rows for its partner. The class is defined in a .cpp file, so its moc output has to be
// included at the end.
class TestTransformationPanel : public QObject
{
    Q_OBJECT
private slots:
    void enableSwitchAlone();
    void individualOffset();
    void dewobbleSendsAllSeven();
    void reloadFromViewChangeRecordsNothing();
    void anchorRangeFollowsColumns();
    void modelTransform();
    void scaleStaysAboveZero_data();
    void scaleStaysAboveZero();
    void modelValuesTheBoxesCannotShow_data();
    void modelValuesTheBoxesCannotShow();
    void offsetsTheBoxesCannotShow_data();
    void offsetsTheBoxesCannotShow();
    void rowOffsetNeedsRows_data();
    void rowOffsetNeedsRows();
    void modes_data();
    void modes();
};

// Switching transformations off has to be one step that greys the offsets but leaves the switch
// usable, or it could not be turned on again. The stored offset object must outlive the switch, so
// turning it off discards no data.
void TestTransformationPanel::enableSwitchAlone()
{
    TransformationPanel panel(4, 1);
    panel.transform()->addIndividualTransform(0, 0, 0)->setOffX(3);
    // Makes the panel read the offset just seeded, so the click happens with a real transform
    // loaded.
    panel.widget->updateValues();
    child<QCheckBox>(panel.widget.get(), "enable")->click();
    QCOMPARE(panel.fixture.stack().count(), 1);
    QCOMPARE(panel.fixture.lastStep(), QStringLiteral("Disable Transformations"));
    QVERIFY(!child<QGroupBox>(panel.widget.get(), "individualOffset")->isEnabled());
    QVERIFY(child<QCheckBox>(panel.widget.get(), "enable")->isEnabled());
    QVERIFY(panel.transform()->individualTransform(0, 0, 0));
    QVERIFY(WidgetTestSupport::isNotBlank(panel.widget->grab().toImage()));
}

// An edit at a position with no stored transform creates one there, with the untouched axis at 0.
// The second edit of the same box, from 5 to 7, merges into the first step, so the count stays at
// 1.
void TestTransformationPanel::individualOffset()
{
    TransformationPanel panel(4, 2);
    panel.fixture.project()->setCurrentView(2, 1, 0);
    QCOMPARE(child<FocusSpinBox>(panel.widget.get(), "individualX")->value(), 0);
    child<FocusSpinBox>(panel.widget.get(), "individualX")->setValue(5);
    QCOMPARE(panel.fixture.lastStep(), QStringLiteral("Modify Individual Offset"));
    // The argument order differs: setCurrentView takes column, row, state, while the transform
    // lookup takes row, column, state. View (2, 1, 0) is therefore found under (1, 2, 0).
    const TscConfigObjectTransformIndividual *stored = panel.transform()->individualTransform(1, 2, 0);
    QVERIFY(stored);
    QCOMPARE(stored->offX(), 5);
    QCOMPARE(stored->offY(), 0);
    child<FocusSpinBox>(panel.widget.get(), "individualX")->setValue(7);
    QCOMPARE(panel.fixture.stack().count(), 1);
}

// Any dewobble edit writes the whole set of seven values as one step, so the six untouched ones
// must come back as they were loaded. A dewobble transform is looked up by row and state without a
// column, so the entry for row 1 applies at column 3 as well.
void TestTransformationPanel::dewobbleSendsAllSeven()
{
    TransformationPanel panel(6, 2);
    TscConfigObjectTransformDewobble *dewobble = panel.transform()->addDewobbleTransform(1, 0);
    // The values all differ, so two fields swapped on the way to the boxes or back would fail a
    // compare below.
    const int values[7] = {2, 10, 11, 12, 13, 14, 15};
    dewobble->setAnchorImage(values[0]);
    dewobble->setMajorOffX(values[1]);
    dewobble->setMajorOffY(values[2]);
    dewobble->setMinorOffX(values[3]);
    dewobble->setMinorOffY(values[4]);
    dewobble->setRowOffX(values[5]);
    dewobble->setRowOffY(values[6]);
    panel.fixture.project()->setCurrentView(3, 1, 0);
    // Confirms that the view change loaded row 1 before the edit; otherwise the edit would send
    // back values from another row.
    QCOMPARE(child<FocusSpinBox>(panel.widget.get(), "minorY")->value(), 13);

    child<FocusSpinBox>(panel.widget.get(), "majorX")->setValue(20);
    QCOMPARE(panel.fixture.stack().count(), 1);
    QCOMPARE(panel.fixture.lastStep(), QStringLiteral("Modify Dewobble"));
    // Looked up again after the edit, so the checks read what the config holds now and do not rely
    // on the earlier pointer.
    const TscConfigObjectTransformDewobble *stored = panel.transform()->dewobbleTransform(1, 0);
    QVERIFY(stored);
    QCOMPARE(stored->anchorImage(), 2);
    QCOMPARE(stored->majorOffX(), 20);
    QCOMPARE(stored->majorOffY(), 11);
    QCOMPARE(stored->minorOffX(), 12);
    QCOMPARE(stored->minorOffY(), 13);
    QCOMPARE(stored->rowOffX(), 14);
    QCOMPARE(stored->rowOffY(), 15);
    // The edit must not create an entry for row 0, which had none.
    QVERIFY(!panel.transform()->dewobbleTransform(0, 0));
}

// Loading a box changes its value just as typing does, so the panel has to tell a reload from an
// edit. The seeded values are nonzero to make the boxes really change in both moves, yet no step
// and no mode signal may result.
void TestTransformationPanel::reloadFromViewChangeRecordsNothing()
{
    TransformationPanel panel(4, 2);
    TscConfigObjectTransformIndividual *individual = panel.transform()->addIndividualTransform(0, 1, 0);
    individual->setOffX(-8);
    individual->setOffY(6);
    panel.transform()->addDewobbleTransform(1, 0)->setMajorOffX(9);
    panel.fixture.project()->setCurrentView(1, 0, 0);
    QCOMPARE(child<FocusSpinBox>(panel.widget.get(), "individualX")->value(), -8);
    QCOMPARE(child<FocusSpinBox>(panel.widget.get(), "individualY")->value(), 6);
    // Row 0 has no dewobble entry, so the box shows 0 even though row 1 holds 9.
    QCOMPARE(child<FocusSpinBox>(panel.widget.get(), "majorX")->value(), 0);
    // Same column, next row: the individual offset belongs to row 0 and falls back to 0, while the
    // dewobble entry of row 1 appears.
    panel.fixture.project()->setCurrentView(1, 1, 0);
    QCOMPARE(child<FocusSpinBox>(panel.widget.get(), "individualX")->value(), 0);
    QCOMPARE(child<FocusSpinBox>(panel.widget.get(), "majorX")->value(), 9);
    QCOMPARE(panel.fixture.stack().count(), 0);
    QVERIFY(panel.emitted.isEmpty());
}

// The anchor is a column index counted from 0, so its maximum is columns minus one: 3 for 4
// columns, 11 for 12.
void TestTransformationPanel::anchorRangeFollowsColumns()
{
    TransformationPanel panel(4, 1);
    FocusSpinBox *anchor = child<FocusSpinBox>(panel.widget.get(), "anchorImage");
    QCOMPARE(anchor->maximum(), 3);
    panel.fixture.project()->setDimensions(12, 1, 1, 1);
    panel.widget->updateValues();
    QCOMPARE(anchor->maximum(), 11);
    // 10 fits only the new range. With the old maximum of 3 the box would clamp it and 3 would be
    // stored.
    anchor->setValue(10);
    QCOMPARE(panel.transform()->dewobbleTransform(0, 0)->anchorImage(), 10);
}

void TestTransformationPanel::modelTransform()
{
    TransformationPanel panel(4, 1, true);
    // isVisible is false for any child of a window that is not shown, so the display checks below
    // mean nothing without this.
    panel.widget->show();
    QVERIFY(!child<QGroupBox>(panel.widget.get(), "individualOffset")->isVisible());
    QVERIFY(child<QDoubleSpinBox>(panel.widget.get(), "rotationY")->isVisible());
    child<QDoubleSpinBox>(panel.widget.get(), "rotationY")->setValue(45.5);
    QCOMPARE(panel.fixture.lastStep(), QStringLiteral("Modify 3D Rotation"));
    QCOMPARE(panel.transform()->transform3d->rotation->getDouble(TscConfigObject3DVector::Y.key(), 0.0), 45.5);
    // The 0.0 passed along differs from the expected 1.0, so a scale that was lost or zeroed by
    // the rotation edit would show up here.
    QCOMPARE(panel.transform()->transform3d->getDouble(TscConfigObjectTransform3D::Scale.key(), 0.0), 1.0);
    // The same scale again (the box's own rounding aside) records nothing.
    child<QDoubleSpinBox>(panel.widget.get(), "scale")->setValue(1.0);
    QCOMPARE(panel.fixture.stack().count(), 1);
    // A real scale change does not merge into the rotation step, which takes the count from 1 to
    // 2.
    child<QDoubleSpinBox>(panel.widget.get(), "scale")->setValue(2.5);
    QCOMPARE(panel.fixture.lastStep(), QStringLiteral("Modify 3D Scale"));
    QCOMPARE(panel.fixture.stack().count(), 2);
}

// The typed text is entered first, then Key_Down is pressed stepsDown times. The last row starts
// at 0.01 and steps down three times, so it pushes against the lower limit by stepping instead of
// typing.
void TestTransformationPanel::scaleStaysAboveZero_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("stepsDown");
    QTest::newRow("typing 0") << "0" << 0;
    QTest::newRow("typing 0.00") << "0.00" << 0;
    QTest::newRow("typing a thousandth") << "0.001" << 0;
    QTest::newRow("stepping down from the smallest") << "0.01" << 3;
}

// Uses real key presses rather than setValue, since typing passes through the box's validation and
// through half-finished text. Both the box and the config must end above zero and agree with each
// other.
void TestTransformationPanel::scaleStaysAboveZero()
{
    QFETCH(QString, typed);
    QFETCH(int, stepsDown);
    TransformationPanel panel(4, 1, true);
    panel.showActive();
    auto *scale = child<QDoubleSpinBox>(panel.widget.get(), "scale");
    scale->setFocus();
    // Selecting the old text makes the typed keys replace it instead of being inserted into it.
    scale->selectAll();
    QTest::keyClicks(scale, typed);
    QTest::keyClick(scale, Qt::Key_Return);
    for (int i = 0; i < stepsDown; ++i)
        QTest::keyClick(scale, Qt::Key_Down);
    // Leaving the box ends the editing, so the checks read the settled value and not text still
    // being typed.
    scale->clearFocus();
    // A scale of 0 would leave no model to show.
    QVERIFY2(scale->value() > 0.0, qPrintable(QString::number(scale->value())));
    const double stored = panel.transform()->transform3d->getDouble(TscConfigObjectTransform3D::Scale.key(), 1.0);
    QVERIFY2(stored > 0.0, qPrintable(QString::number(stored)));
    QCOMPARE(stored, scale->value());
}

// An empty node name means the key sits on the 3D transform itself, as scale does, and not on its
// translation or rotation child.
void TestTransformationPanel::modelValuesTheBoxesCannotShow_data()
{
    QTest::addColumn<QString>("node");
    QTest::addColumn<QString>("key");
    QTest::addColumn<double>("stored");
    QTest::newRow("a translation finer than the box stays") << "translation" << "x" << 1.234;
    QTest::newRow("a rotation beyond the box's range stays") << "rotation" << "z" << 270.0;
    QTest::newRow("a scale finer than the box stays") << "" << "scale" << 2.4567;
}

// The box can hold only a rounded or clamped copy of the stored value. If an edit of another field
// wrote that copy back, 1.234 or 270 would change without the user touching it, so the exact
// stored number is compared at the end.
void TestTransformationPanel::modelValuesTheBoxesCannotShow()
{
    QFETCH(QString, node);
    QFETCH(QString, key);
    QFETCH(double, stored);
    TransformationPanel panel(4, 1, true);
    TscConfigObjectTransform3D *transform3d = panel.transform()->transform3d;
    // The casts give the branches of the conditional one common type, which it needs because the
    // child nodes and the transform are different classes.
    BcConfigNode *target = node == QLatin1String("translation") ? static_cast<BcConfigNode *>(transform3d->translation)
        : node == QLatin1String("rotation")                     ? static_cast<BcConfigNode *>(transform3d->rotation)
                                                                : static_cast<BcConfigNode *>(transform3d);
    target->setDouble(key.toLatin1(), stored);
    panel.widget->updateValues();

    // Rotation Y is edited: only it changes, and the edit is named after it.
    child<QDoubleSpinBox>(panel.widget.get(), "rotationY")->setValue(45.5);
    QCOMPARE(panel.fixture.lastStep(), QStringLiteral("Modify 3D Rotation"));
    // Qt tries to merge undo commands only when their ids match, so the id decides merging as well
    // as saying which field was edited.
    QCOMPARE(panel.fixture.stack().command(0)->id(), int(Rotation3DY));
    QCOMPARE(transform3d->rotation->getDouble(TscConfigObject3DVector::Y.key(), 0.0), 45.5);
    QCOMPARE(target->getDouble(key.toLatin1(), 0.0), stored);
}

void TestTransformationPanel::offsetsTheBoxesCannotShow_data()
{
    QTest::addColumn<bool>("anchorBeyondColumns");
    QTest::newRow("an anchor beyond the columns stays") << true;
    QTest::newRow("an individual offset beyond the box's range stays") << false;
}

// Both transforms are created in either row, so each final check has an object to read; the one
// not seeded is expected to stay at 0. With 4 columns the anchor box ends at 3, so a stored anchor
// of 6 would turn into 3 if the major X edit sent the box's value along with the other dewobble
// fields.
void TestTransformationPanel::offsetsTheBoxesCannotShow()
{
    QFETCH(bool, anchorBeyondColumns);
    TransformationPanel panel(4, 1);
    TscConfigObjectTransformDewobble *dewobble = panel.transform()->addDewobbleTransform(0, 0);
    TscConfigObjectTransformIndividual *individual = panel.transform()->addIndividualTransform(0, 0, 0);
    if (anchorBeyondColumns)
        dewobble->setAnchorImage(6);
    else
        individual->setOffX(25000);
    panel.widget->updateValues();

    child<FocusSpinBox>(panel.widget.get(), "majorX")->setValue(7);
    QCOMPARE(panel.fixture.lastStep(), QStringLiteral("Modify Dewobble"));
    QCOMPARE(panel.fixture.stack().count(), 1);
    dewobble = panel.transform()->dewobbleTransform(0, 0);
    individual = panel.transform()->individualTransform(0, 0, 0);
    QVERIFY(dewobble && individual);
    QCOMPARE(dewobble->majorOffX(), 7);
    QCOMPARE(dewobble->anchorImage(), anchorBeyondColumns ? 6 : 0);
    QCOMPARE(individual->offX(), anchorBeyondColumns ? 0 : 25000);
}

void TestTransformationPanel::rowOffsetNeedsRows_data()
{
    QTest::addColumn<int>("rows");
    QTest::newRow("one row: row offset greyed") << 1;
    QTest::newRow("two rows: row offset editable") << 2;
}

// The row offset group is enabled only from two rows up. The dewobble group is checked as well,
// because greying the row offset must not take it along.
void TestTransformationPanel::rowOffsetNeedsRows()
{
    QFETCH(int, rows);
    TransformationPanel panel(4, rows);
    QCOMPARE(child<QGroupBox>(panel.widget.get(), "rowOffset")->isEnabled(), rows > 1);
    QVERIFY(child<QGroupBox>(panel.widget.get(), "dewobble")->isEnabled());
}

// Each row lists the actions, the signals expected in order, and the one button left checked, with
// an empty name for none. An action is a verb followed by an object name, or one of the single
// words anchorFocus and turnOff.
void TestTransformationPanel::modes_data()
{
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QStringList>("emitted");
    QTest::addColumn<QString>("checked");

    QTest::newRow("click the individual button")
        << QStringList{"click individualMode"} << QStringList{"individual:on"} << "individualMode";
    QTest::newRow("click it twice") << QStringList{"click individualMode", "click individualMode"}
                                    << QStringList{"individual:on", "individual:off"} << "";
    // Changing modes reports only the new one. The button that goes off emits no "individual:off",
    // so a receiver has to treat an "on" as ending the previous mode.
    QTest::newRow("minor while individual is on")
        << QStringList{"click individualMode", "click minorMode"} << QStringList{"individual:on", "minor:on"}
        << "minorMode";
    // Focus switches a mode on but does not toggle it, so the second click into the same box adds
    // no signal, unlike the second click on a button.
    QTest::newRow("two clicks into the row offset Y box")
        << QStringList{"focus rowOffsetY", "focus rowOffsetY"} << QStringList{"rowOffset:on"} << "rowOffsetMode";
    QTest::newRow("focus into the anchor box") << QStringList{"focus anchorImage"} << QStringList{"major:on"}
                                               << "majorMode";
    QTest::newRow("focus into minor X after major")
        << QStringList{"focus majorY", "focus minorX"} << QStringList{"major:on", "minor:on"} << "minorMode";
    // Contrast with the row where the user clicks into the same box and gets "major:on": focus set
    // through the widget's own method leaves the modes alone.
    QTest::newRow("anchor focus from the viewer switches nothing on")
        << QStringList{"anchorFocus"} << QStringList{} << "";
    QTest::newRow("viewer turns the modes off silently")
        << QStringList{"click rowOffsetMode", "turnOff"} << QStringList{"rowOffset:on"} << "";
}

void TestTransformationPanel::modes()
{
    QFETCH(QStringList, actions);
    QFETCH(QStringList, emitted);
    QFETCH(QString, checked);
    // Two rows are needed here, since with one row the row offset group is greyed and its box
    // could not be clicked.
    TransformationPanel panel(4, 2);
    panel.showActive();
    // Keep the focus away from the offset boxes at the start.
    child<QCheckBox>(panel.widget.get(), "enable")->setFocus();
    QTRY_VERIFY(child<QCheckBox>(panel.widget.get(), "enable")->hasFocus());
    for (const QString &action : std::as_const(actions)) {
        // Takes everything after the first space, which is the object name; for the single-word
        // actions it is empty and unused.
        const QString name = action.section(QLatin1Char(' '), 1);
        if (action.startsWith(QLatin1String("click"))) {
            QTest::mouseClick(child<QPushButton>(panel.widget.get(), qPrintable(name)), Qt::LeftButton);
        } else if (action.startsWith(QLatin1String("focus"))) {
            FocusSpinBox *box = child<FocusSpinBox>(panel.widget.get(), qPrintable(name));
            // The click goes to the middle of the inner line edit, because a click on the spin box
            // itself could land on its arrows and change the value. The undo count of 0 at the end
            // relies on that.
            QLineEdit *edit = box->findChild<QLineEdit *>();
            QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
            QTRY_VERIFY(box->hasFocus());
        } else if (action == QLatin1String("anchorFocus")) {
            panel.widget->focusDewobbleAnchorImage();
            QTRY_VERIFY(child<FocusSpinBox>(panel.widget.get(), "anchorImage")->hasFocus());
        } else if (action == QLatin1String("turnOff")) {
            panel.widget->turnOffTransformModes();
        }
    }
    QCOMPARE(panel.emitted, emitted);
    // All four buttons are compared, so a second one left checked fails too.
    for (const char *mode : {"individualMode", "majorMode", "minorMode", "rowOffsetMode"})
        QCOMPARE(child<QPushButton>(panel.widget.get(), mode)->isChecked(), checked == QLatin1String(mode));
    QCOMPARE(panel.fixture.stack().count(), 0);
}

TURNSCOPE_TEST(TestTransformationPanel);
#include "tst_transformationpanel.moc"
