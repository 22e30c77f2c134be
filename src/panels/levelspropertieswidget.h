// The panel of the levels step: tone curve (black point, gamma, white point) on a live
// histogram, and the white balance as temperature and tint. Every edit becomes one
// levels command of the controller; the panel reloads when the project reports
// levelsChanged. Drags of the white-balance sliders and of the histogram handles are
// recorded at most once per tick of a 200 ms timer, and same-kind steps merge.
#pragma once

#include "common/bcfieldbindings.h"
#include "docks/base/bcobjectwidget.h"
#include "project/bcobjectrecords.h"

#include <QColor>

class HistogramWidget;
class QCheckBox;
class QHideEvent;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTimer;
class ResetSlider;

class LevelsPropertiesWidget : public BcObjectWidget
{
    Q_OBJECT
public:
    static constexpr int kEditInterval = 200;

    LevelsPropertiesWidget(BcObjectProjectControllerSPtr controller, QWidget *parent = nullptr);

    // The control value (-100 .. 100) of a temperature or tint exponent, halves away from zero.
    static int controlValue(double exponent);

signals:
    void signalEyedropperMode(bool on);

public slots:
    void updateValues();
    void setSampledColor(QColor originalColor, QColor processedColor);

protected:
    void hideEvent(QHideEvent *event) override;

private slots:
    void slotHistogramChanged(int black, double gamma, int white);
    void slotPropertyEdited(bool resetLevels = false);
    void slotResetLevels();
    void slotEyedropperToggled(bool on);
    void slotTempTintChanged();
    void slotTimer();

private:
    QCheckBox *m_enable = nullptr;
    QPushButton *m_reset = nullptr;
    HistogramWidget *m_histogram = nullptr;
    QLineEdit *m_blackPoint = nullptr;
    QLineEdit *m_gamma = nullptr;
    QLineEdit *m_whitePoint = nullptr;
    ResetSlider *m_temperatureSlider = nullptr;
    ResetSlider *m_tintSlider = nullptr;
    QSpinBox *m_temperature = nullptr;
    QSpinBox *m_tint = nullptr;
    QPushButton *m_eyedropper = nullptr;
    QTimer *m_editTimer = nullptr;
    BcFieldBindings<BcObjectLevels> m_bindings{staticMetaObject.className()};

    bool m_eyedropperOn = false;
    bool m_updating = false;
    bool m_pending = false;
};
