// The levels panel: the edits it records (with the point gap, gamma's two decimals and
// the coalesced white-balance drags), the eyedropper and the reset slider.
#include "panelfixture.h"

#include "common/widgettestsupport.h"
#include "config/tscconfigobject.h"
#include "config/tscconfigobjectimageprocessing.h"
#include "panels/histogramwidget.h"
#include "panels/levelspropertieswidget.h"
#include "panels/resetslider.h"
#include "testsupport/testsupport.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

#include <cmath>

namespace {

using PanelTest::child;

// Generous: the panel records on its own timer.
constexpr int kWait = 10000;

// The enable switch is stored before the widget is built, so the panel starts with the right
// state. The widget is declared after the fixture and is destroyed first, while its controller
// still exists.
struct LevelsPanel
{
    explicit LevelsPanel(bool enabled = true)
    {
        fixture.config().imageprocessing->levels->setInt(TscConfigObjectLevels::Enable.key(), enabled ? 1 : 0);
        widget = std::make_unique<LevelsPropertiesWidget>(fixture.controller);
        widget->resize(360, 480);
        widget->show();
        QVERIFY(QTest::qWaitForWindowExposed(widget.get()));
    }

    // Read anew from the config on each call, so the tests check what was recorded and not what
    // the controls show. Edits that wait for the panel's timer appear here only once it has fired.
    BcObjectLevels stored() const
    {
        BcObjectLevels levels;
        levels.readFrom(fixture.config());
        return levels;
    }

    // Starts from the stored levels, so points and gamma keep their values. It writes past the
    // undo stack, which leaves the stack empty, and then reloads the controls.
    void storeWhiteBalance(double temperature, double tint)
    {
        BcObjectLevels levels = stored();
        levels.temperature = temperature;
        levels.tint = tint;
        levels.writeTo(fixture.config());
        widget->updateValues();
    }

    // Finds the field by its object name, empties it and types the text. Return finishes the edit,
    // which is when the panel accepts or refuses the value.
    void type(const char *edit, const QString &text)
    {
        QLineEdit *line = child<QLineEdit>(widget.get(), edit);
        line->clear();
        QTest::keyClicks(line, text);
        QTest::keyClick(line, Qt::Key_Return);
    }

    PanelTest::Fixture fixture;
    std::unique_ptr<LevelsPropertiesWidget> widget;
};

} // namespace

class TestLevelsPanel : public QObject
{
    Q_OBJECT
private slots:
    void pointGap_data();
    void pointGap();
    void gammaFromHistogramKeepsTwoDecimals();
    void enableSwitch();
    void untouchedValuesStay_data();
    void untouchedValuesStay();
    void temperatureDragIsOneStep();
    void resetSliderDoubleClick();
    void eyedropper_data();
    void eyedropper();
    void samePickTwiceRecordsOnce();
    void resetKeepsEnabled();
    void hidingEndsEyedropper();
};

// The two points have to stay at least 10 apart. 255 - 245 = 10 is accepted, while 255 - 246 = 9
// is refused. An empty step name stands for a refused value.
void TestLevelsPanel::pointGap_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<int>("black");
    QTest::addColumn<int>("white");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("shown");

    QTest::newRow("black 245 is 10 below white 255")
        << "blackPoint" << 0 << 255 << "245" << "Modify Levels Black Point" << "245";
    // A refused value is not moved to the nearest allowed one: the field goes back to the stored
    // 0, not to 245.
    QTest::newRow("black 246 is refused") << "blackPoint" << 0 << 255 << "246" << "" << "0";
    QTest::newRow("white 30 is 10 above black 20")
        << "whitePoint" << 20 << 255 << "30" << "Modify Levels White Point" << "30";
    QTest::newRow("white 29 is refused") << "whitePoint" << 20 << 255 << "29" << "" << "255";
}

void TestLevelsPanel::pointGap()
{
    QFETCH(QString, edit);
    QFETCH(int, black);
    QFETCH(int, white);
    QFETCH(QString, typed);
    QFETCH(QString, step);
    QFETCH(QString, shown);
    LevelsPanel panel;
    TscConfigObjectLevels *node = panel.fixture.config().imageprocessing->levels;
    node->setInt(TscConfigObjectLevels::BlackPoint.key(), black);
    node->setInt(TscConfigObjectLevels::WhitePoint.key(), white);
    // The points were written directly into the config, so the panel has to reload them before the
    // typed value is compared with the other point.
    panel.widget->updateValues();

    panel.type(qPrintable(edit), typed);
    // For a refused value the stack is empty and the name of the last step is an empty string.
    QCOMPARE(panel.fixture.lastStep(), step);
    QCOMPARE(panel.fixture.stack().count(), step.isEmpty() ? 0 : 1);
    QCOMPARE(child<QLineEdit>(panel.widget.get(), qPrintable(edit))->text(), shown);
}

void TestLevelsPanel::gammaFromHistogramKeepsTwoDecimals()
{
    LevelsPanel panel;
    HistogramWidget *histogram = child<HistogramWidget>(panel.widget.get(), "histogram");
    // Stands in for a drag in the histogram. Black 0 and white 255 are the points of untouched
    // levels, so gamma is the one value that differs and the step is named after it.
    emit histogram->signalLevelsChanged(0, 1.2345, 255);
    QCOMPARE(child<QLineEdit>(panel.widget.get(), "gamma")->text(), QStringLiteral("1.23"));
    // The field shows the rounded value at once, but the step is recorded by the panel's timer, so
    // it has to be waited for.
    QTRY_COMPARE_WITH_TIMEOUT(panel.fixture.stack().count(), 1, kWait);
    QCOMPARE(panel.fixture.lastStep(), QStringLiteral("Modify Levels Gamma"));
    // The stored value is the rounded one as well, so the picture uses the same gamma as the field
    // shows.
    QCOMPARE(panel.stored().gamma, 1.23);
}

void TestLevelsPanel::enableSwitch()
{
    LevelsPanel panel(false);
    QCheckBox *enable = child<QCheckBox>(panel.widget.get(), "enable");
    QVERIFY(!child<QLineEdit>(panel.widget.get(), "gamma")->isEnabled());
    enable->click();
    // The switch is recorded at once, without the timer. Switching back is a second step and is
    // not merged with the first.
    QCOMPARE(panel.fixture.lastStep(), QStringLiteral("Enable Levels"));
    QVERIFY(child<QLineEdit>(panel.widget.get(), "gamma")->isEnabled());
    enable->click();
    QCOMPARE(panel.fixture.lastStep(), QStringLiteral("Disable Levels"));
    QCOMPARE(panel.fixture.stack().count(), 2);
}

// These values cannot be shown exactly by the controls. A tint of 0.2 shows as 40 in
// resetSliderDoubleClick(); at that ratio 0.1234 falls between 24 and 25, and 0.7 would need 140,
// beyond the limit of 100.
void TestLevelsPanel::untouchedValuesStay_data()
{
    QTest::addColumn<double>("gamma");
    QTest::addColumn<double>("temperature");
    QTest::addColumn<double>("tint");
    QTest::newRow("a gamma finer than two decimals") << 1.234 << 0.0 << 0.0;
    QTest::newRow("a white balance between the slider's steps") << 1.0 << 0.1234 << -0.0567;
    QTest::newRow("a white balance beyond the slider's range") << 1.0 << 0.7 << 0.0;
}

void TestLevelsPanel::untouchedValuesStay()
{
    QFETCH(double, gamma);
    QFETCH(double, temperature);
    QFETCH(double, tint);
    LevelsPanel panel;
    panel.fixture.config().imageprocessing->levels->setDouble(TscConfigObjectLevels::Gamma.key(), gamma);
    // This call also reloads the panel, so the gamma written just above reaches its field too.
    panel.storeWhiteBalance(temperature, tint);
    const BcObjectLevels before = panel.stored();

    // Switching levels off and on again leaves the picture's settings as they were.
    QCheckBox *enable = child<QCheckBox>(panel.widget.get(), "enable");
    enable->click();
    enable->click();
    QCOMPARE(panel.fixture.lastStep(), QStringLiteral("Enable Levels"));
    QCOMPARE(panel.fixture.stack().count(), 2);
    const BcObjectLevels after = panel.stored();
    QCOMPARE(after.gamma, gamma);
    // One slider step is 0.2 / 40 = 0.005. Writing back the value shown for 0.1234 would store 25
    // * 0.005 = 0.125, which is off by 0.0016 and far outside this tolerance.
    QVERIFY2(std::abs(after.temperature - before.temperature) < 1e-4, qPrintable(QString::number(after.temperature)));
    QVERIFY2(std::abs(after.tint - before.tint) < 1e-4, qPrintable(QString::number(after.tint)));
}

void TestLevelsPanel::temperatureDragIsOneStep()
{
    LevelsPanel panel;
    ResetSlider *slider = child<ResetSlider>(panel.widget.get(), "temperatureSlider");
    // Within one tick...
    for (int v = 1; v <= 30; ++v)
        slider->setValue(v);
    // The loop above does not return to the event loop, so the timer cannot fire in between. The
    // wait lets it run and record 30 as one change.
    QTRY_COMPARE_WITH_TIMEOUT(LevelsPropertiesWidget::controlValue(panel.stored().temperature), 30, kWait);
    // ...and across ticks.
    for (int v = 31; v <= 60; ++v) {
        slider->setValue(v);
        // Waiting at 40, 50 and 60 forces separate recordings. They have to merge with the first
        // one, which the count of 1 below confirms.
        if (v % 10 == 0)
            QTRY_COMPARE_WITH_TIMEOUT(LevelsPropertiesWidget::controlValue(panel.stored().temperature), v, kWait);
    }
    QCOMPARE(panel.fixture.stack().count(), 1);
    QCOMPARE(panel.fixture.lastStep(), QStringLiteral("Modify Temperature"));
    // A single undo goes back to the value from before the whole drag, and the slider follows.
    panel.fixture.stack().undo();
    QCOMPARE(LevelsPropertiesWidget::controlValue(panel.stored().temperature), 0);
    QCOMPARE(slider->value(), 0);
}

void TestLevelsPanel::resetSliderDoubleClick()
{
    LevelsPanel panel;
    panel.storeWhiteBalance(0.0, 0.2);
    ResetSlider *slider = child<ResetSlider>(panel.widget.get(), "tintSlider");
    QCOMPARE(slider->value(), 40);
    // The click is aimed from the slider's own handle position, as the handle's place depends on
    // the value.
    QTest::mouseDClick(slider, Qt::LeftButton, {}, QPoint(slider->handlePosition() + 8, slider->height() * 3 / 4));
    QCOMPARE(slider->value(), 0);
    // The slider is at 0 immediately, while the step follows with the timer.
    QTRY_COMPARE_WITH_TIMEOUT(panel.fixture.stack().count(), 1, kWait);
    QCOMPARE(panel.fixture.lastStep(), QStringLiteral("Modify Tint"));
    QCOMPARE(LevelsPropertiesWidget::controlValue(panel.stored().tint), 0);
}

// Apart from the grey, each colour has at least one channel at zero, where a ratio between
// channels would divide by zero. All of them still have to give one ordinary step.
void TestLevelsPanel::eyedropper_data()
{
    QTest::addColumn<QColor>("picked");
    QTest::addColumn<QString>("step");

    QTest::newRow("grey resets temperature and tint") << QColor(128, 128, 128) << "Pick Neutral Color";
    QTest::newRow("no red") << QColor(0, 128, 200) << "Pick Neutral Color";
    QTest::newRow("no blue") << QColor(200, 128, 0) << "Pick Neutral Color";
    QTest::newRow("no green") << QColor(200, 0, 180) << "Pick Neutral Color";
    QTest::newRow("black") << QColor(0, 0, 0) << "Pick Neutral Color";
}

void TestLevelsPanel::eyedropper()
{
    QFETCH(QColor, picked);
    QFETCH(QString, step);
    LevelsPanel panel;
    // The white balance starts away from zero so that a grey pick, which resets it, is a change
    // that gets recorded.
    panel.storeWhiteBalance(0.2, 0.1);
    QSignalSpy mode(panel.widget.get(), &LevelsPropertiesWidget::signalEyedropperMode);

    // Off: a pick is ignored.
    panel.widget->setSampledColor(picked, picked);
    QCOMPARE(panel.fixture.stack().count(), 0);

    child<QPushButton>(panel.widget.get(), "eyedropper")->click();
    QCOMPARE(mode.size(), 1);
    QCOMPARE(mode.first().first().toBool(), true);
    // The white balance comes from the unprocessed colour.
    panel.widget->setSampledColor(picked, QColor(10, 200, 30));
    QCOMPARE(panel.fixture.lastStep(), step);
    // Even extreme colours have to end within the range of the controls.
    for (const char *box : {"temperature", "tint"}) {
        const int value = child<QSpinBox>(panel.widget.get(), box)->value();
        QVERIFY(value >= -100 && value <= 100);
    }
    const TscConfigObjectLevels *node = panel.fixture.config().imageprocessing->levels;
    // The default of 1.0 stands in for a channel that is not stored; what is stored must be
    // neither infinite nor NaN.
    for (const BcSettingInfo *channel : {&TscConfigObjectLevels::NeutralColorRed, &TscConfigObjectLevels::NeutralColorGreen,
                                         &TscConfigObjectLevels::NeutralColorBlue})
        QVERIFY(std::isfinite(node->getDouble(channel->key(), 1.0)));
}

void TestLevelsPanel::samePickTwiceRecordsOnce()
{
    LevelsPanel panel;
    panel.storeWhiteBalance(0.2, 0.1);
    child<QPushButton>(panel.widget.get(), "eyedropper")->click();
    panel.widget->setSampledColor(QColor(90, 90, 90), QColor(90, 90, 90));
    QCOMPARE(panel.fixture.stack().count(), 1);
    QCOMPARE(panel.fixture.lastStep(), QStringLiteral("Pick Neutral Color"));
    // Grey is neutral already, so picking it takes the temperature from 0.2 back to 0.
    QCOMPARE(LevelsPropertiesWidget::controlValue(panel.stored().temperature), 0);
    // The same colour again would store the same values, so the count stays at 1.
    panel.widget->setSampledColor(QColor(90, 90, 90), QColor(90, 90, 90));
    QCOMPARE(panel.fixture.stack().count(), 1);
}

void TestLevelsPanel::resetKeepsEnabled()
{
    LevelsPanel panel;
    TscConfigObjectLevels *node = panel.fixture.config().imageprocessing->levels;
    // Both points, gamma and the white balance are moved off their defaults first, so a value that
    // the reset left out would show up below.
    node->setInt(TscConfigObjectLevels::BlackPoint.key(), 30);
    node->setDouble(TscConfigObjectLevels::Gamma.key(), 1.7);
    node->setInt(TscConfigObjectLevels::WhitePoint.key(), 200);
    panel.storeWhiteBalance(0.3, -0.2);
    // A press without a release is enough, as the button acts when it goes down.
    QTest::mousePress(child<QPushButton>(panel.widget.get(), "reset"), Qt::LeftButton);
    QCOMPARE(panel.fixture.stack().count(), 1);
    QCOMPARE(panel.fixture.lastStep(), QStringLiteral("Reset Levels"));
    const BcObjectLevels levels = panel.stored();
    QVERIFY(levels.enabled);
    QCOMPARE(levels.blackPoint, 0);
    QCOMPARE(levels.gamma, 1.0);
    QCOMPARE(levels.whitePoint, 255);
    QCOMPARE(LevelsPropertiesWidget::controlValue(levels.temperature), 0);
    QCOMPARE(LevelsPropertiesWidget::controlValue(levels.tint), 0);
    QVERIFY(WidgetTestSupport::isNotBlank(panel.widget->grab().toImage()));
}

void TestLevelsPanel::hidingEndsEyedropper()
{
    LevelsPanel panel;
    QPushButton *eyedropper = child<QPushButton>(panel.widget.get(), "eyedropper");
    eyedropper->click();
    // The spy is created after the click, so the signal that switched the eyedropper on is not in
    // it and the first entry comes from hiding the panel.
    QSignalSpy mode(panel.widget.get(), &LevelsPropertiesWidget::signalEyedropperMode);
    panel.widget->hide();
    QCOMPARE(mode.size(), 1);
    QCOMPARE(mode.first().first().toBool(), false);
    // The button is released too, so it agrees with the mode when the panel is shown again.
    QVERIFY(!eyedropper->isChecked());
}

TURNSCOPE_TEST(TestLevelsPanel);
#include "tst_levelspanel.moc"
