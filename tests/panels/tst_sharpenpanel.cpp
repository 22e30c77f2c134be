// The sharpen panel: slider and spin box of each value stay in step, every user change
// reaches the controller once, and a reload records nothing.
#include "panelfixture.h"

#include "common/widgettestsupport.h"
#include "config/tscconfigobjectimageprocessing.h"
#include "panels/sharpenpropertieswidget.h"
#include "testsupport/testsupport.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QtTest>

#include <memory>

namespace {

// A project fixture with a sharpen panel on its controller, plus lookups that find the panel's
// widgets by object name, so tests can act on them as a user would.
struct SharpenPanel : PanelTest::ProjectFixture
{
    explicit SharpenPanel(bool enabled = true)
    {
        // Must come before the panel is constructed, which reads the switch. Writing to the
        // configuration directly keeps the undo stack empty.
        processing().sharpen->setInt(TscConfigObjectSharpen::Enable.key(), enabled ? 1 : 0);
        panel = std::make_unique<SharpenPropertiesWidget>(controller);
    }

    QSlider *slider(const char *value) const
    {
        // The slider carries the value's name plus a suffix, such as "amountSlider", while the
        // spin box below carries the bare name "amount".
        return panel->findChild<QSlider *>(QLatin1String(value) + QLatin1String("Slider"));
    }
    QDoubleSpinBox *spinBox(const char *value) const
    {
        return panel->findChild<QDoubleSpinBox *>(QLatin1String(value));
    }
    QCheckBox *enable() const { return panel->findChild<QCheckBox *>(QStringLiteral("enable")); }
    QPushButton *reset() const { return panel->findChild<QPushButton *>(QStringLiteral("reset")); }
    // Reads the project's value, not the widget's. Callers pass a fallback that differs from the
    // value they expect, so a missing setting cannot pass for a stored one: a threshold of 0.0 is
    // read with -1.0.
    double stored(const BcSettingInfo &setting, double fallback) const
    {
        return processing().sharpen->getDouble(setting.key(), fallback);
    }

    // As a member of the derived struct, the panel is destroyed before the base fixture's
    // controller and project.
    std::unique_ptr<SharpenPropertiesWidget> panel;
};

} // namespace

class TestSharpenPanel : public QObject
{
    Q_OBJECT
private slots:
    void sliderStartsAtTenTimesTheValue_data();
    void sliderStartsAtTenTimesTheValue();
    void releasedDragIsOneEdit();
    void typedValueIsOneMergedStep();
    void switchingNeverMerges();
    void resetsMerge();
    void reloadRecordsNothing();
    void readBackValuesAreNoDifference();
    void finerStoredValueSurvivesAnotherEdit();
    void switchOffGreysTheValues();
    void goneControllerChangesNothing();
    void slidersTakeTheRoom_data();
    void slidersTakeTheRoom();
    void notBlank();
};

void TestSharpenPanel::sliderStartsAtTenTimesTheValue_data()
{
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("position");

    // The slider holds whole tenths: 60.0 becomes position 600, 1.2 becomes 12, and the smallest
    // step of 0.1 becomes 1.
    QTest::newRow("default amount") << QByteArray("amount") << 60.0 << 600;
    QTest::newRow("default radius") << QByteArray("radius") << 1.2 << 12;
    QTest::newRow("a tenth") << QByteArray("radius") << 0.1 << 1;
    QTest::newRow("threshold at its top") << QByteArray("threshold") << 255.0 << 2550;
}

void TestSharpenPanel::sliderStartsAtTenTimesTheValue()
{
    QFETCH(QByteArray, key);
    QFETCH(double, value);
    QFETCH(int, position);

    // The plain fixture is used because the value has to be stored before the panel exists; this
    // checks what the constructor shows without any updateValues().
    PanelTest::ProjectFixture fixture;
    fixture.processing().sharpen->setDouble(key, value);
    SharpenPropertiesWidget panel(fixture.controller);
    QCOMPARE(panel.findChild<QSlider *>(QString::fromLatin1(key + "Slider"))->value(), position);
    QCOMPARE(fixture.stack().count(), 0);
}

void TestSharpenPanel::releasedDragIsOneEdit()
{
    SharpenPanel fixture;
    QSlider *slider = fixture.slider("amount");
    QCOMPARE(slider->value(), 600);

    // Marks the handle as held, so the following positions count as one drag in progress.
    slider->setSliderDown(true);
    // Two positions are visited so that recording each of them, or the first instead of the last,
    // would be noticed.
    slider->setSliderPosition(700);
    slider->setSliderPosition(755);
    // Nothing reaches the project while the handle is held.
    QCOMPARE(fixture.stack().count(), 0);
    slider->setSliderDown(false);

    QCOMPARE(fixture.stack().count(), 1);
    QCOMPARE(fixture.top()->text(), QStringLiteral("Modify Sharpen Amount"));
    QCOMPARE(fixture.top()->id(), 2);
    // The final position 755 is stored as 75.5; the intermediate 700 leaves no trace.
    QCOMPARE(fixture.stored(TscConfigObjectSharpen::Amount, 0.0), 75.5);
    QCOMPARE(fixture.spinBox("amount")->value(), 75.5);
}

void TestSharpenPanel::typedValueIsOneMergedStep()
{
    SharpenPanel fixture;
    QDoubleSpinBox *amount = fixture.spinBox("amount");
    amount->selectAll();
    // Typing passes through 7 before reaching 75, so the amount changes twice, yet a single step
    // must remain.
    QTest::keyClicks(amount, QStringLiteral("75"));

    QCOMPARE(fixture.stack().count(), 1);
    QCOMPARE(fixture.top()->text(), QStringLiteral("Modify Sharpen Amount"));
    QCOMPARE(fixture.stored(TscConfigObjectSharpen::Amount, 0.0), 75.0);
    QCOMPARE(fixture.slider("amount")->value(), 750);

    // Undoing the merged step has to return to the 60.0 from before the first key, not to the 7 in
    // between, in the project and in both widgets.
    fixture.stack().undo();
    QCOMPARE(fixture.stored(TscConfigObjectSharpen::Amount, 0.0), 60.0);
    QCOMPARE(fixture.slider("amount")->value(), 600);
    QCOMPARE(amount->value(), 60.0);
}

void TestSharpenPanel::switchingNeverMerges()
{
    // Starts switched off, so the first click enables and the second disables.
    SharpenPanel fixture(false);
    fixture.enable()->click();
    QCOMPARE(fixture.top()->text(), QStringLiteral("Enable Sharpen"));
    QCOMPARE(fixture.top()->id(), 1);
    fixture.enable()->click();
    QCOMPARE(fixture.top()->text(), QStringLiteral("Disable Sharpen"));
    // Both clicks edit the same switch in a row, and each must still be undoable on its own.
    QCOMPARE(fixture.stack().count(), 2);
}

void TestSharpenPanel::resetsMerge()
{
    SharpenPanel fixture;
    // These writes bypass both the stack and the widgets, so the panel has to be reloaded below
    // before it shows them.
    fixture.processing().sharpen->setDouble(TscConfigObjectSharpen::Amount.key(), 120.0);
    fixture.processing().sharpen->setDouble(TscConfigObjectSharpen::Radius.key(), 3.0);
    fixture.processing().sharpen->setDouble(TscConfigObjectSharpen::Threshold.key(), 10.0);
    fixture.panel->updateValues();

    QTest::mouseClick(fixture.reset(), Qt::LeftButton);
    // The second reset finds the defaults already in place and must not add a step of its own.
    QTest::mouseClick(fixture.reset(), Qt::LeftButton);
    QCOMPARE(fixture.stack().count(), 1);
    QCOMPARE(fixture.top()->text(), QStringLiteral("Reset Sharpen"));
    QCOMPARE(fixture.top()->id(), 5);
    QCOMPARE(fixture.stored(TscConfigObjectSharpen::Amount, 0.0), 60.0);
    QCOMPARE(fixture.stored(TscConfigObjectSharpen::Radius, 0.0), 1.2);
    QCOMPARE(fixture.stored(TscConfigObjectSharpen::Threshold, -1.0), 0.0);
    // Resetting restores the three values but leaves the step switched on.
    QCOMPARE(fixture.processing().sharpen->getInt(TscConfigObjectSharpen::Enable.key(), 0), 1);
    QCOMPARE(fixture.slider("radius")->value(), 12);

    // The one step undoes both resets.
    fixture.stack().undo();
    // The values from before the first reset return, here 120.0 with the slider at 1200.
    QCOMPARE(fixture.stored(TscConfigObjectSharpen::Amount, 0.0), 120.0);
    QCOMPARE(fixture.slider("amount")->value(), 1200);
}

void TestSharpenPanel::reloadRecordsNothing()
{
    SharpenPanel fixture;
    // 33.3 and 254.9 have no exact binary form, so the expected positions 333 and 2549 also check
    // that the tenfold value does not end up one too low.
    fixture.processing().sharpen->setDouble(TscConfigObjectSharpen::Amount.key(), 33.3);
    fixture.processing().sharpen->setDouble(TscConfigObjectSharpen::Threshold.key(), 254.9);
    fixture.panel->updateValues();
    // Reloading sets the widgets' values, and those changes must not be taken for user edits.
    QCOMPARE(fixture.stack().count(), 0);
    QCOMPARE(fixture.spinBox("amount")->value(), 33.3);
    QCOMPARE(fixture.slider("amount")->value(), 333);
    QCOMPARE(fixture.slider("threshold")->value(), 2549);
}

void TestSharpenPanel::readBackValuesAreNoDifference()
{
    SharpenPanel fixture;
    // The values stored are the ones the panel already shows, so nothing differs between project
    // and widgets.
    fixture.processing().sharpen->setDouble(TscConfigObjectSharpen::Radius.key(), 1.2);
    fixture.processing().sharpen->setDouble(TscConfigObjectSharpen::Threshold.key(), 0.0);
    fixture.panel->updateValues();
    // Reports an edit although no widget has changed. The slot is looked up by name at run time,
    // so the name and the bool argument must match its declaration.
    QMetaObject::invokeMethod(fixture.panel.get(), "slotPropertyEdited", Q_ARG(bool, false));
    QCOMPARE(fixture.stack().count(), 0);
}

void TestSharpenPanel::finerStoredValueSurvivesAnotherEdit()
{
    SharpenPanel fixture;
    // Finer than the tenths the widgets can show: 1.26 appears as 1.3, and the slider stands at 13
    // since 12.6 is rounded, not cut to 12.
    fixture.processing().sharpen->setDouble(TscConfigObjectSharpen::Radius.key(), 1.26);
    fixture.processing().sharpen->setDouble(TscConfigObjectSharpen::Amount.key(), 55.55);
    fixture.panel->updateValues();
    QCOMPARE(fixture.spinBox("radius")->value(), 1.3);
    QCOMPARE(fixture.slider("radius")->value(), 13);

    // Position 40 stands for a threshold of 4.0, and this is the only value the user touches.
    fixture.slider("threshold")->setValue(40);
    QCOMPARE(fixture.stack().count(), 1);
    QCOMPARE(fixture.top()->text(), QStringLiteral("Modify Sharpen Threshold"));
    QCOMPARE(fixture.stored(TscConfigObjectSharpen::Threshold, 0.0), 4.0);
    // Writing all widgets back would have turned 1.26 into the displayed 1.3; only the edited
    // value may be written.
    QCOMPARE(fixture.stored(TscConfigObjectSharpen::Radius, 0.0), 1.26);
    QCOMPARE(fixture.stored(TscConfigObjectSharpen::Amount, 0.0), 55.55);

    // A reset still puts the defaults back exactly.
    QTest::mouseClick(fixture.reset(), Qt::LeftButton);
    QCOMPARE(fixture.stored(TscConfigObjectSharpen::Radius, 0.0), 1.2);
    QCOMPARE(fixture.stored(TscConfigObjectSharpen::Amount, 0.0), 60.0);
}

void TestSharpenPanel::switchOffGreysTheValues()
{
    SharpenPanel fixture(false);
    for (const char *value : {"amount", "radius", "threshold"}) {
        // The value's name is the failure message, so a failing run tells which row of the panel
        // is wrong.
        QVERIFY2(!fixture.slider(value)->isEnabled(), value);
        QVERIFY2(!fixture.spinBox(value)->isEnabled(), value);
    }
    // The switch must stay usable while the step is off, or it could not be turned on again; the
    // reset button stays available too.
    QVERIFY(fixture.reset()->isEnabled());
    QVERIFY(fixture.enable()->isEnabled());
    fixture.enable()->click();
    for (const char *value : {"amount", "radius", "threshold"})
        QVERIFY2(fixture.slider(value)->isEnabled() && fixture.spinBox(value)->isEnabled(), value);
}

void TestSharpenPanel::goneControllerChangesNothing()
{
    SharpenPanel fixture;
    // The panel outlives the controller here, and each way into it is then tried: reload, reset,
    // switch and slider.
    fixture.controller.reset();
    fixture.panel->updateValues();
    QTest::mouseClick(fixture.reset(), Qt::LeftButton);
    fixture.enable()->click();
    fixture.slider("amount")->setValue(900);
    QCOMPARE(fixture.spinBox("radius")->value(), 1.2);
    // Slider and spin box follow each other inside the panel, so position 900 still shows as 90.0
    // with no controller to take the edit.
    QCOMPARE(fixture.spinBox("amount")->value(), 90.0);
}

void TestSharpenPanel::slidersTakeTheRoom_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("sliderWidth");
    // 0: the panel's least width; -1: the slider's least.
    QTest::newRow("the dock's default width") << 380 << 150;
    // The slider is expected to be as wide as at 380, so the additional width goes elsewhere in
    // the panel.
    QTest::newRow("wider still") << 700 << 150;
    QTest::newRow("the least width") << 0 << -1;
}

void TestSharpenPanel::slidersTakeTheRoom()
{
    QFETCH(int, width);
    QFETCH(int, sliderWidth);
    SharpenPanel fixture;
    fixture.panel->show();
    // The layout has to be in effect before widths are measured, so the panel must really be on
    // screen.
    QVERIFY(QTest::qWaitForWindowExposed(fixture.panel.get()));
    fixture.panel->resize(width > 0 ? width : fixture.panel->minimumSizeHint().width(), 200);
    // The window system may apply a resize late, so the width is polled instead of compared once.
    QTRY_COMPARE(fixture.panel->width(), width > 0 ? width : fixture.panel->minimumSizeHint().width());
    for (const char *value : {"amount", "radius", "threshold"}) {
        QSlider *slider = fixture.slider(value);
        // For the -1 row the slider's own minimum is the expectation, so that row needs no fixed
        // number.
        QCOMPARE(slider->width(), sliderWidth > 0 ? sliderWidth : slider->minimumWidth());
    }
    // Labels and units are never cut.
    for (const QLabel *label : fixture.panel->findChildren<QLabel *>())
        QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
}

void TestSharpenPanel::notBlank()
{
    SharpenPanel fixture;
    // The panel is never shown: grab() renders a hidden widget too, at the size set here.
    fixture.panel->resize(360, 160);
    QVERIFY(WidgetTestSupport::isNotBlank(fixture.panel->grab().toImage()));
}

TURNSCOPE_TEST(TestSharpenPanel);
#include "tst_sharpenpanel.moc"
