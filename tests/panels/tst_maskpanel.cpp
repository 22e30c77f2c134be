// The mask panel: settings edits, the reuse boxes, copying the active polygon to every
// column, row or state as one undo step, and what the panel shows for the grid.
#include "panelfixture.h"

#include "common/widgettestsupport.h"
#include "config/tscconfigobject.h"
#include "config/tscconfigobjectimageprocessing.h"
#include "config/tscconfigobjectmasks.h"
#include "panels/maskpropertieswidget.h"
#include "project/bcobjectelementmaskpoly.h"
#include "testsupport/testsupport.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

namespace {

using PanelTest::child;

struct MaskPanel
{
    MaskPanel(int columns, int rows, int states)
    {
        fixture.project()->setDimensions(columns, rows, states, 1);
        // Set straight on the config node, not through the panel, so the undo stack is still empty
        // when a test begins and the tests can compare its count with absolute numbers.
        fixture.config().imageprocessing->masks->setInt(TscConfigObjectMasks::Enable.key(), 1);
        widget = std::make_unique<MaskPropertiesWidget>(fixture.controller);
        // As the properties dock does before it shows the panel.
        widget->updateValues();
        widget->resize(320, 420);
        // The panel has to be really shown: isVisible() is false for a child of a window that is
        // not, which linesByGrid depends on, and hide() in the eyedropper test needs something to
        // hide.
        widget->show();
        QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
    }

    // A mask polygon at the cell, already in the project, made the active one.
    BcObjectElementMaskPolySPtr addPolygon(int column, int row, int state)
    {
        auto polygon = std::make_shared<BcObjectElementMaskPoly>();
        polygon->id = QStringLiteral("Mask01");
        polygon->polygon = QPolygon({QPoint(10, 10), QPoint(80, 12), QPoint(40, 70)});
        polygon->column = column;
        polygon->row = row;
        polygon->state = state;
        fixture.project()->elements.append(polygon);
        widget->setActivePolygon(polygon);
        return polygon;
    }

    // Picks the mask polygons out of all elements by their dynamic type, in project order. The
    // original polygon is included, so a copy to n columns yields n entries, not n - 1.
    QList<BcObjectElementMaskPolySPtr> masks() const
    {
        QList<BcObjectElementMaskPolySPtr> list;
        for (const BcObjectElementSPtr &element : std::as_const(fixture.project()->elements))
            if (auto mask = std::dynamic_pointer_cast<BcObjectElementMaskPoly>(element))
                list << mask;
        return list;
    }

    // Sets the button that every dialog run from now on returns. No dialog waits for a user, and
    // dialogs.fake->runs tells how many were asked for.
    void answer(QMessageBox::StandardButton button)
    {
        dialogs.fake->respond = [button](QDialog *) { return int(button); };
    }

    PanelTest::Fixture fixture;
    WidgetTestSupport::FakeDialogs dialogs;
    std::unique_ptr<MaskPropertiesWidget> widget;
};

} // namespace

class TestMaskPanel : public QObject
{
    Q_OBJECT
private slots:
    void settingsEdits();
    void reloadRecordsNothing();
    void reuseBox();
    void copyToColumns();
    void copyToRowsClearsReuseFirst();
    void copyDeclinedOrImpossible_data();
    void copyDeclinedOrImpossible();
    void withoutActivePolygon();
    void polygonGoneDuringQuestion();
    void linesByGrid_data();
    void linesByGrid();
    void eyedropperTakesProcessedColor();
};

// Checks which edits merge. Two changes of the same number box form one step, while two clicks on
// a border box stay two steps, even though the second restores the first value.
void TestMaskPanel::settingsEdits()
{
    MaskPanel panel(4, 1, 1);
    QSpinBox *feather = child<QSpinBox>(panel.widget.get(), "feather");
    feather->setValue(5);
    feather->setValue(9);
    QCOMPARE(panel.fixture.stack().count(), 1);
    QCOMPARE(panel.fixture.lastStep(), QStringLiteral("Modify Masks Feather"));
    child<QCheckBox>(panel.widget.get(), "left")->click();
    QCOMPARE(panel.fixture.lastStep(), QStringLiteral("Modify Mask Left Border"));
    child<QCheckBox>(panel.widget.get(), "left")->click();
    // One merged feather step plus two border clicks.
    QCOMPARE(panel.fixture.stack().count(), 3);
    // The fixture switched masks on, so this click switches them off. That greys the feather and
    // the polygon group but leaves the eyedropper usable.
    child<QCheckBox>(panel.widget.get(), "enable")->click();
    QCOMPARE(panel.fixture.lastStep(), QStringLiteral("Disable Masks"));
    QVERIFY(!feather->isEnabled());
    QVERIFY(!child<QGroupBox>(panel.widget.get(), "activePolygon")->isEnabled());
    QVERIFY(child<QPushButton>(panel.widget.get(), "eyedropper")->isEnabled());
    // The merged step holds the last value, and switching masks off does not reset it.
    QCOMPARE(panel.fixture.config().imageprocessing->masks->getInt(TscConfigObjectMasks::Feather.key(), 0), 9);
}

// Changes the config behind the panel's back and reloads. Filling the widgets changes their values
// just as a user would, so the panel has to tell a reload from an edit, or each reload would put
// steps on the stack.
void TestMaskPanel::reloadRecordsNothing()
{
    MaskPanel panel(4, 1, 1);
    TscConfigObjectMasks *node = panel.fixture.config().imageprocessing->masks;
    node->setInt(TscConfigObjectMasks::Feather.key(), 12);
    node->setInt(TscConfigObjectMasks::MaskRight.key(), 1);
    node->setColor(QColor(20, 40, 60));
    panel.widget->updateValues();
    QCOMPARE(child<QSpinBox>(panel.widget.get(), "feather")->value(), 12);
    QVERIFY(child<QCheckBox>(panel.widget.get(), "right")->isChecked());
    QCOMPARE(panel.fixture.stack().count(), 0);
    QVERIFY(WidgetTestSupport::isNotBlank(panel.widget->grab().toImage()));
}

// Two rows are needed, because the row line is hidden in a grid with a single row. After the undo
// the test does not call updateValues(), so the check box has to follow the polygon without help.
void TestMaskPanel::reuseBox()
{
    MaskPanel panel(4, 2, 1);
    const BcObjectElementMaskPolySPtr polygon = panel.addPolygon(1, 0, 0);
    child<QCheckBox>(panel.widget.get(), "reuseRows")->click();
    QVERIFY(polygon->reuseRow);
    QCOMPARE(panel.fixture.lastStep(), QStringLiteral("Modify Mask Polygon"));
    panel.fixture.stack().undo();
    QVERIFY(!polygon->reuseRow);
    QVERIFY(!child<QCheckBox>(panel.widget.get(), "reuseRows")->isChecked());
}

// Copies from column 2 of 8. The original stays and loses its reuse flag, seven copies fill the
// other columns, and one undo step covers both the copies and the flag.
void TestMaskPanel::copyToColumns()
{
    MaskPanel panel(8, 1, 1);
    const BcObjectElementMaskPolySPtr polygon = panel.addPolygon(2, 0, 0);
    polygon->reuseColumn = true;
    // The flag was set on the polygon directly, so the panel is told to read it again before the
    // button is pressed.
    panel.widget->updateValues();
    panel.answer(QMessageBox::Yes);
    QTest::mouseClick(child<QPushButton>(panel.widget.get(), "copyColumns"), Qt::LeftButton);

    QCOMPARE(panel.dialogs.fake->runs, 1);
    QCOMPARE(panel.fixture.stack().count(), 1);
    QCOMPARE(panel.fixture.lastStep(), QStringLiteral("Copy mask to columns"));
    const QList<BcObjectElementMaskPolySPtr> masks = panel.masks();
    QCOMPARE(masks.size(), 8);
    QList<int> columns;
    QSet<QString> ids;
    // The text form of a UUID: braces around 36 characters of lower-case hex digits and dashes.
    static const QRegularExpression braced(QStringLiteral("^\\{[0-9a-f-]{36}\\}$"));
    for (const BcObjectElementMaskPolySPtr &mask : masks) {
        columns << mask->column;
        QVERIFY(!mask->reuseColumn);
        QCOMPARE(mask->polygon, polygon->polygon);
        // The original keeps its id Mask01, which does not match the UUID pattern, so it is left
        // out of the id checks.
        if (mask == polygon)
            continue;
        QVERIFY2(braced.match(mask->id).hasMatch(), qPrintable(mask->id));
        ids.insert(mask->id);
    }
    // Sorted because the order in which copies join the project is not part of what is tested,
    // only that each column from 0 to 7 occurs exactly once.
    std::sort(columns.begin(), columns.end());
    QCOMPARE(columns, QList<int>({0, 1, 2, 3, 4, 5, 6, 7}));
    // A set drops duplicates, so seven entries mean that no two copies share an id.
    QCOMPARE(ids.size(), 7);

    panel.fixture.stack().undo();
    QCOMPARE(panel.masks().size(), 1);
    // The undo must bring back the flag as well as remove the copies, otherwise the polygon would
    // lose its reuse across columns.
    QVERIFY(polygon->reuseColumn);
    panel.fixture.stack().redo();
    QCOMPARE(panel.masks().size(), 8);
    QVERIFY(!polygon->reuseColumn);
}

// Starts in the middle cell of three rows, in the second of two columns. The copies have to fill
// rows 0 and 2 and stay in column 1, and no polygon, original or copy, may keep the row reuse
// flag.
void TestMaskPanel::copyToRowsClearsReuseFirst()
{
    MaskPanel panel(2, 3, 1);
    const BcObjectElementMaskPolySPtr polygon = panel.addPolygon(1, 1, 0);
    polygon->reuseRow = true;
    panel.widget->updateValues();
    panel.answer(QMessageBox::Yes);
    QTest::mouseClick(child<QPushButton>(panel.widget.get(), "copyRows"), Qt::LeftButton);
    QCOMPARE(panel.fixture.lastStep(), QStringLiteral("Copy mask to rows"));
    QList<int> rows;
    for (const BcObjectElementMaskPolySPtr &mask : panel.masks()) {
        QVERIFY(!mask->reuseRow);
        QCOMPARE(mask->column, 1);
        rows << mask->row;
    }
    std::sort(rows.begin(), rows.end());
    QCOMPARE(rows, QList<int>({0, 1, 2}));
}

// The first two rows refuse the copy in a grid where it is possible. The last one agrees to it in
// a grid that has no other column to copy to.
void TestMaskPanel::copyDeclinedOrImpossible_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("answer");
    QTest::newRow("answered No") << 8 << int(QMessageBox::No);
    QTest::newRow("question closed") << 8 << int(QMessageBox::Cancel);
    QTest::newRow("one column only") << 1 << int(QMessageBox::Yes);
}

void TestMaskPanel::copyDeclinedOrImpossible()
{
    QFETCH(int, columns);
    QFETCH(int, answer);
    MaskPanel panel(columns, 1, 1);
    panel.addPolygon(0, 0, 0);
    panel.answer(QMessageBox::StandardButton(answer));
    QTest::mouseClick(child<QPushButton>(panel.widget.get(), "copyColumns"), Qt::LeftButton);
    // A dialog appears in all three cases, also with a single column, so a click on the button is
    // never without a response.
    QCOMPARE(panel.dialogs.fake->runs, 1);
    QCOMPARE(panel.masks().size(), 1);
    QCOMPARE(panel.fixture.stack().count(), 0);
}

// With no active polygon the group is disabled and a click would not reach its buttons. The slots
// are therefore invoked by name, to show that they check for the polygon themselves: no dialog, no
// copy and no step, though the polygon is still in the project.
void TestMaskPanel::withoutActivePolygon()
{
    MaskPanel panel(8, 1, 1);
    const BcObjectElementMaskPolySPtr polygon = panel.addPolygon(2, 0, 0);
    panel.widget->setActivePolygon(nullptr);
    QVERIFY(!child<QGroupBox>(panel.widget.get(), "activePolygon")->isEnabled());
    panel.answer(QMessageBox::Yes);
    QVERIFY(QMetaObject::invokeMethod(panel.widget.get(), "slotReuseMask"));
    QVERIFY(QMetaObject::invokeMethod(panel.widget.get(), "slotCopyMask"));
    QCOMPARE(panel.dialogs.fake->runs, 0);
    QCOMPARE(panel.masks().size(), 1);
    QCOMPARE(panel.fixture.stack().count(), 0);
}

// The active polygon is cleared while the question is open and the answer is still Yes. The copy
// must look at the polygon again after the dialog returns, as one checked beforehand may be gone
// by then.
void TestMaskPanel::polygonGoneDuringQuestion()
{
    MaskPanel panel(8, 1, 1);
    panel.addPolygon(2, 0, 0);
    MaskPropertiesWidget *widget = panel.widget.get();
    panel.dialogs.fake->respond = [widget](QDialog *) {
        widget->setActivePolygon(nullptr);
        return int(QMessageBox::Yes);
    };
    QTest::mouseClick(child<QPushButton>(widget, "copyColumns"), Qt::LeftButton);
    QCOMPARE(panel.dialogs.fake->runs, 1);
    QCOMPARE(panel.masks().size(), 1);
    QCOMPARE(panel.fixture.stack().count(), 0);
}

void TestMaskPanel::linesByGrid_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("states");
    QTest::newRow("one row, one state: columns only") << 1 << 1;
    QTest::newRow("three rows") << 3 << 1;
    QTest::newRow("two states") << 1 << 2;
}

// A line for rows or states makes sense from two of them on, so it is hidden at one. The grid has
// six columns in every case, which keeps the column line visible throughout.
void TestMaskPanel::linesByGrid()
{
    QFETCH(int, rows);
    QFETCH(int, states);
    MaskPanel panel(6, rows, states);
    panel.addPolygon(0, 0, 0);
    QWidget *w = panel.widget.get();
    QVERIFY(child<QCheckBox>(w, "reuseColumns")->isVisible());
    QVERIFY(child<QPushButton>(w, "copyColumns")->isVisible());
    QCOMPARE(child<QCheckBox>(w, "reuseRows")->isVisible(), rows > 1);
    QCOMPARE(child<QPushButton>(w, "copyRows")->isVisible(), rows > 1);
    QCOMPARE(child<QCheckBox>(w, "reuseStates")->isVisible(), states > 1);
    QCOMPARE(child<QPushButton>(w, "copyStates")->isVisible(), states > 1);
    QVERIFY(child<QGroupBox>(w, "activePolygon")->isEnabled());
}

// A sampled colour counts once the eyedropper button was pressed: the first sample leaves the
// stack empty, the one after the click becomes a step, and a further one adds nothing. Of the two
// colours passed in, the second is the one stored.
void TestMaskPanel::eyedropperTakesProcessedColor()
{
    MaskPanel panel(4, 1, 1);
    panel.widget->setSampledColor(QColor(1, 2, 3), QColor(200, 10, 10));
    QCOMPARE(panel.fixture.stack().count(), 0);
    child<QPushButton>(panel.widget.get(), "eyedropper")->click();
    panel.widget->setSampledColor(QColor(1, 2, 3), QColor(200, 10, 10));
    QCOMPARE(panel.fixture.lastStep(), QStringLiteral("Modify Masks Color"));
    QCOMPARE(panel.fixture.config().imageprocessing->masks->getColor(TscConfigObjectMasks::Color.key(), Qt::white), QColor(200, 10, 10));
    panel.widget->setSampledColor(QColor(1, 2, 3), QColor(200, 10, 10));
    QCOMPARE(panel.fixture.stack().count(), 1);
    // The spy is attached after the pick, so the single signal it sees is the one sent by hiding
    // the panel, which must switch the eyedropper mode off.
    QSignalSpy mode(panel.widget.get(), &MaskPropertiesWidget::signalEyedropperMode);
    panel.widget->hide();
    QCOMPARE(mode.size(), 1);
    QCOMPARE(mode.first().first().toBool(), false);
}

TURNSCOPE_TEST(TestMaskPanel);
#include "tst_maskpanel.moc"
