// The viewing parameters panel: which edit names the undo step, which edits merge, the
// default-view buttons, the unit switch and limits, and stored values the boxes cannot
// show surviving edits of other fields.
#include "panelfixture.h"

#include "common/widgettestsupport.h"
#include "config/tscconfigobjectcontrol.h"
#include "panels/viewingparameterspropertieswidget.h"
#include "testsupport/testsupport.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// Joins the shared fixture with one viewing parameters panel and short accessors for its boxes.
// The stored values are written as strings straight into the control config before the panel is
// created, so its first load has to cope with them and they leave no undo step. A test then works
// a control by object name and compares the undo texts and the config. The panel is a member of
// the derived struct, so it is destroyed before the fixture underneath it.
struct ViewingPanel : PanelTest::Fixture
{
    ViewingPanel(int columns, int rows, int states, const QMap<QByteArray, QString> &stored = {})
    {
        project()->setDimensions(columns, rows, states, 1);
        for (auto it = stored.constBegin(); it != stored.constEnd(); ++it)
            control().setString(it.key(), it.value());
        panel = std::make_unique<ViewingParametersPropertiesWidget>(controller);
    }

    TscConfigObjectControl &control() const { return *config().control; }
    template <typename W>
    W *widget(const char *name) const
    {
        return PanelTest::child<W>(panel.get(), name);
    }
    QSpinBox *box(const char *name) const { return widget<QSpinBox>(name); }
    QDoubleSpinBox *doubleBox(const char *name) const { return widget<QDoubleSpinBox>(name); }
    void click(const char *button) const { widget<QToolButton>(button)->click(); }
    // Types into a box as a user does, each key one change.
    void type(QAbstractSpinBox *box, const QString &text) const
    {
        // Selecting first makes the typed text replace the old value. Typing "12" then gives two
        // changes, 1 and 12, which is what the merging row relies on.
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    // Lists the undo texts oldest first, so one compare covers the number of steps, their names
    // and their order.
    QStringList steps() const
    {
        QStringList texts;
        for (int i = 0; i < stack().count(); ++i)
            texts << stack().text(i);
        return texts;
    }

    std::unique_ptr<ViewingParametersPropertiesWidget> panel;
};

using Stored = QMap<QByteArray, QString>;
using Control = TscConfigObjectControl;

} // namespace

// The rows of edits cover what a single change records and leaves alone; the other slots cover
// display, ranges and the buttons that only move the view.
class TestViewingParametersPanel : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { PanelTest::Fixture(); }
    void edits_data();
    void edits();
    void oneRowAndStateShowOnlyTheColumn();
    void factorShowsTheStoredFactor();
    void panMinimumBoundsTheUpperBox();
    void defaultViewBoxesRangeOverTheGrid();
    void currentLabelsFollowTheView();
    void goToShowsTheDefaultView();
    void notBlank();
};

// The action text selects a branch in edits(), so the two must match letter for letter. Only the
// keys listed under expected are compared; a row says nothing about other keys the edit may write.
void TestViewingParametersPanel::edits_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<Stored>("stored");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<Stored>("expected");

    QTest::newRow("column then row are two steps")
        << 20 << Stored{} << "column 3, row 1" << QStringList{"Modify Default Column", "Modify Default Row"}
        << Stored{{Control::StartColumn.key(), "3"}, {Control::StartRow.key(), "1"}};
    QTest::newRow("typing 12 is one merged step")
        << 20 << Stored{} << "type column 12" << QStringList{"Modify Default Column"}
        << Stored{{Control::StartColumn.key(), "12"}};
    // Set copies the shown view, moved to column 5, row 2, state 1 by the action, into the three
    // start keys as one step instead of three.
    QTest::newRow("Set with column and row changed is one default-view step")
        << 20 << Stored{} << "set" << QStringList{"Modify Default View"}
        << Stored{{Control::StartColumn.key(), "5"}, {Control::StartRow.key(), "2"}, {Control::StartState.key(), "1"}};
    // Column and row go back to 0, but the state stays at 1 and so is not part of the reset.
    QTest::newRow("Reset keeps the state")
        << 20 << Stored{{Control::StartColumn.key(), "4"}, {Control::StartRow.key(), "2"}, {Control::StartState.key(), "1"}} << "reset"
        << QStringList{"Modify Default View"} << Stored{{Control::StartColumn.key(), "0"}, {Control::StartRow.key(), "0"}, {Control::StartState.key(), "1"}};
    // Each unit has its own maximum under its own key, so switching changes the unit and leaves
    // the 3.5 pixels stored for switching back.
    QTest::newRow("unit switch is its own step and keeps both maxima")
        << 20 << Stored{{Control::ZoomMaxPixels.key(), "3.5"}} << "factor" << QStringList{"Modify Maximum Zoom Unit"}
        << Stored{{Control::ZoomMaxUnit.key(), "factor"}, {Control::ZoomMaxPixels.key(), "3.5"}};
    QTest::newRow("unchecking Zoom is its own step")
        << 20 << Stored{} << "uncheck zoom" << QStringList{"Modify Allow Zoom"} << Stored{{Control::AllowZoom.key(), "0"}};
    // A spin box has a maximum of 99 unless told otherwise. Without a range taken from the 120
    // columns, 110 would be loaded as 99 and could be written back that way by an unrelated edit.
    QTest::newRow("a default column past 99 survives a zoom edit")
        << 120 << Stored{{Control::StartColumn.key(), "110"}} << "zoom 2" << QStringList{"Modify Default Zoom"}
        << Stored{{Control::StartColumn.key(), "110"}, {Control::ZoomDefault.key(), "2"}};
    // Three columns allow indexes 0 to 2, so the box cannot show 7. The stored 7 must still
    // survive, because the user changed only the zoom.
    QTest::newRow("a default column outside the grid survives a zoom edit")
        << 3 << Stored{{Control::StartColumn.key(), "7"}} << "zoom 2" << QStringList{"Modify Default Zoom"}
        << Stored{{Control::StartColumn.key(), "7"}};
    // The centre boxes hold whole numbers, so 12.5 and -3.25 cannot be read back from them. They
    // are kept as stored until the user edits that very box, which the next row does.
    QTest::newRow("the centre keeps its fraction when another field changes")
        << 20 << Stored{{Control::CenterX.key(), "12.5"}, {Control::CenterY.key(), "-3.25"}} << "zoom 2" << QStringList{"Modify Default Zoom"}
        << Stored{{Control::CenterX.key(), "12.5"}, {Control::CenterY.key(), "-3.25"}};
    QTest::newRow("an edited centre takes the whole number")
        << 20 << Stored{{Control::CenterX.key(), "12.5"}} << "center x 40" << QStringList{"Modify Center X"}
        << Stored{{Control::CenterX.key(), "40"}};
    QTest::newRow("a pan limit outside the range is sent back unchanged")
        << 20 << Stored{{Control::PanMin.key(), "-10"}} << "wrap vertical" << QStringList{"Modify Vertical Wrap"}
        << Stored{{Control::PanMin.key(), "-10"}, {Control::WrapVertical.key(), "1"}};
    // Unlike the numbers above, an unknown text here is not preserved: editing another field
    // replaces "spinner" with the key of a known type.
    QTest::newRow("an unknown control type is written by its number's key")
        << 20 << Stored{{Control::ControlType.key(), "spinner"}} << "swap" << QStringList{"Modify Swap Horizontal/Vertical"}
        << Stored{{Control::ControlType.key(), "grabber"}};
}

// Builds the panel from the row's stored values, performs one action, then compares undo texts and
// config. The 3 rows and 2 states are fixed, which makes the view (5, 2, 1) used by Set a valid
// one in 20 columns.
void TestViewingParametersPanel::edits()
{
    QFETCH(int, columns);
    QFETCH(Stored, stored);
    QFETCH(QString, action);
    QFETCH(QStringList, steps);
    QFETCH(Stored, expected);

    ViewingPanel f(columns, 3, 2, stored);
    if (action == QLatin1String("column 3, row 1")) {
        f.box("startColumn")->setValue(3);
        f.box("startRow")->setValue(1);
    } else if (action == QLatin1String("type column 12")) {
        f.type(f.box("startColumn"), QStringLiteral("12"));
    } else if (action == QLatin1String("set")) {
        // The view is moved before the click because Set takes its values from it. Moving it adds
        // no step of its own.
        f.project()->setCurrentView(5, 2, 1);
        f.click("set");
    } else if (action == QLatin1String("reset")) {
        f.click("reset");
    } else if (action == QLatin1String("factor")) {
        f.widget<QRadioButton>("factor")->click();
    } else if (action == QLatin1String("uncheck zoom")) {
        f.widget<QGroupBox>("zoom")->setChecked(false);
    } else if (action == QLatin1String("zoom 2")) {
        f.doubleBox("zoomDefault")->setValue(2);
    } else if (action == QLatin1String("center x 40")) {
        f.box("centerX")->setValue(40);
    } else if (action == QLatin1String("wrap vertical")) {
        f.widget<QCheckBox>("wrapVertical")->click();
    } else if (action == QLatin1String("swap")) {
        f.widget<QCheckBox>("swapAxes")->click();
    } else {
        // Catches an action that matches no branch, which would otherwise run as a test without
        // any edit.
        QFAIL("unknown action");
    }

    QCOMPARE(f.steps(), steps);
    // Compares the stored text and not a number, so the written format counts too: "40" passes
    // where "40.0" would not.
    for (auto it = expected.constBegin(); it != expected.constEnd(); ++it)
        QCOMPARE(f.control().getString(it.key()), it.value());
}

// A line is hidden while its dimension has a single entry, since there is nothing to choose. The
// column line stays because there are 8 columns.
void TestViewingParametersPanel::oneRowAndStateShowOnlyTheColumn()
{
    ViewingPanel f(8, 1, 1);
    // The section may be closed: what counts is whether the line is hidden in it.
    QVERIFY(!f.box("startColumn")->isHidden());
    QVERIFY(f.box("startRow")->isHidden());
    QVERIFY(f.box("startState")->isHidden());

    // A grid that grows shows the lines at the next reload.
    f.project()->setDimensions(8, 2, 1, 1);
    // Sent by hand to bring on that reload. Rows went from 1 to 2, so the row line appears, while
    // the single state keeps its line hidden.
    emit f.project()->inputModified();
    QVERIFY(!f.box("startRow")->isHidden());
    QVERIFY(f.box("startState")->isHidden());
}

// One box serves two stored maxima, and the unit decides which is shown, along with its suffix and
// lower limit. No unit is stored here, so it starts in pixels with 1.5. Switching shows the stored
// 4.5 and does not convert the 1.5.
void TestViewingParametersPanel::factorShowsTheStoredFactor()
{
    ViewingPanel f(4, 1, 1, {{Control::ZoomMax.key(), "4.5"}, {Control::ZoomMaxPixels.key(), "1.5"}});
    QDoubleSpinBox *maximum = f.doubleBox("zoomMax");
    QCOMPARE(maximum->value(), 1.5);
    QCOMPARE(maximum->suffix(), QStringLiteral("px"));
    QCOMPARE(maximum->minimum(), 0.1);

    f.widget<QRadioButton>("factor")->click();
    QCOMPARE(f.lastStep(), QStringLiteral("Modify Maximum Zoom Unit"));
    QCOMPARE(maximum->value(), 4.5);
    QCOMPARE(maximum->suffix(), QString());
    QCOMPARE(maximum->minimum(), 1.0);

    // The maximum of the new unit is then edited under its own key.
    maximum->setValue(6);
    QCOMPARE(f.lastStep(), QStringLiteral("Modify Maximum Zoom"));
    QCOMPARE(f.control().getDouble(Control::ZoomMax.key()), 6.0);
    // The pixel maximum must still be 1.5; a panel writing the box to both keys would have made it
    // 6.
    QCOMPARE(f.control().getDouble(Control::ZoomMaxPixels.key()), 1.5);
}

// Each limit bounds its partner: a pan minimum of 30 becomes the lowest value the maximum box
// accepts, and a stored tilt maximum of 45 caps the tilt minimum.
void TestViewingParametersPanel::panMinimumBoundsTheUpperBox()
{
    ViewingPanel f(4, 1, 1, {{Control::TiltMax.key(), "45"}});
    f.doubleBox("panMin")->setValue(30);
    QCOMPARE(f.lastStep(), QStringLiteral("Modify Pan Minimum"));
    QCOMPARE(f.doubleBox("panMax")->minimum(), 30.0);
    QCOMPARE(f.doubleBox("panMin")->maximum(), 360.0);
    QCOMPARE(f.doubleBox("tiltMin")->maximum(), 45.0);

    // 10 lies below the new lower bound, so the box clamps it to 30 and that is what gets stored.
    // The two limits therefore cannot cross through the boxes.
    f.doubleBox("panMax")->setValue(10);
    QCOMPARE(f.control().getDouble(Control::PanMax.key()), 30.0);
}

// Indexes count from 0, so 120 columns, 3 rows and 2 states give maxima of 119, 2 and 1. The range
// must be set before the value, because a spin box clamps to whatever range it has at that moment.
void TestViewingParametersPanel::defaultViewBoxesRangeOverTheGrid()
{
    ViewingPanel f(120, 3, 2, {{Control::StartColumn.key(), "110"}});
    QCOMPARE(f.box("startColumn")->maximum(), 119);
    QCOMPARE(f.box("startColumn")->value(), 110);
    QCOMPARE(f.box("startRow")->maximum(), 2);
    QCOMPARE(f.box("startState")->maximum(), 1);
}

void TestViewingParametersPanel::currentLabelsFollowTheView()
{
    ViewingPanel f(6, 3, 2);
    auto *column = f.widget<QLabel>("startColumnCurrent");
    // The label is empty until the first view change arrives; the starting position is not filled
    // in.
    QVERIFY(column->text().isEmpty());
    f.project()->setCurrentView(4, 2, 1);
    QCOMPARE(column->text(), QStringLiteral("4"));
    QCOMPARE(f.widget<QLabel>("startRowCurrent")->text(), QStringLiteral("2"));
    QCOMPARE(f.widget<QLabel>("startStateCurrent")->text(), QStringLiteral("1"));
    QCOMPARE(f.stack().count(), 0);
}

// The reverse of Set: the stored default is copied to the project's current view. This moves the
// view and changes no config, so there is nothing to undo.
void TestViewingParametersPanel::goToShowsTheDefaultView()
{
    ViewingPanel f(6, 3, 2, {{Control::StartColumn.key(), "3"}, {Control::StartRow.key(), "1"}, {Control::StartState.key(), "1"}});
    f.click("goTo");
    QCOMPARE(f.project()->currentColumn, 3);
    QCOMPARE(f.project()->currentRow, 1);
    QCOMPARE(f.project()->currentState, 1);
    QCOMPARE(f.stack().count(), 0);
}

void TestViewingParametersPanel::notBlank()
{
    ViewingPanel f(6, 3, 2);
    // A fixed size gives the grabbed image a known area to paint, independent of the layout's own
    // size hint.
    f.panel->resize(360, 500);
    f.panel->show();
    QVERIFY(WidgetTestSupport::isNotBlank(f.panel->grab().toImage()));
}

TURNSCOPE_TEST(TestViewingParametersPanel);
#include "tst_viewingparameterspanel.moc"
