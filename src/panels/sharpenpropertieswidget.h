// The panel of the sharpen step: whether sharpening is on, the amount, radius and
// threshold. Each value shows as a slider and as a spin box with one decimal, the slider
// at ten steps per unit. Every user change reaches the project controller once, through
// the slider's change signal; the panel reloads when the sharpen settings change.
#pragma once

#include "common/bcfieldbindings.h"
#include "docks/base/bcobjectwidget.h"
#include "project/bcobjectrecords.h"

class QCheckBox;
class QDoubleSpinBox;
class QPushButton;
class QSlider;

class SharpenPropertiesWidget : public BcObjectWidget
{
    Q_OBJECT

public:
    SharpenPropertiesWidget(const BcObjectProjectControllerSPtr &controller, QWidget *parent = nullptr);

public slots:
    void updateValues();

private slots:
    void slotAmountChangeSlider(double value);
    void slotAmountChangeSpinBox(int value);
    void slotRadiusChangeSlider(double value);
    void slotRadiusChangeSpinBox(int value);
    void slotThresholdChangeSlider(double value);
    void slotThresholdChangeSpinBox(int value);
    void slotPropertyEdited(bool resetSharpen = false);
    void slotResetSharpen();

private:
    // One value as slider and spin box.
    struct ValueControls
    {
        QSlider *slider = nullptr;
        QDoubleSpinBox *spinBox = nullptr;
    };
    enum Value { Amount, Radius, Threshold, ValueCount };

    void spinBoxChanged(Value value, double number);
    void sliderChanged(Value value, int position);

    QCheckBox *m_enable = nullptr;
    QPushButton *m_reset = nullptr;
    ValueControls m_values[ValueCount];
    BcFieldBindings<BcObjectSharpen> m_bindings{staticMetaObject.className()};
    bool m_updating = false;
};
