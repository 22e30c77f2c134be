// The panel of the transformation step: for image input the individual offset of the
// current image, the dewobble of its row and view state (anchor image, major and minor
// axis) and the row offset; for a 3D model its translation, rotation and scale. Four
// exclusive mode buttons put the canvas into mouse editing of the offsets; the panel only
// emits a signal per toggle, the properties dock passes it on.
#pragma once

#include "docks/base/bcobjectwidget.h"

class FocusSpinBox;
class QCheckBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QPushButton;

class TransformationPropertiesWidget : public BcObjectWidget
{
    Q_OBJECT
public:
    TransformationPropertiesWidget(BcObjectProjectControllerSPtr controller, QWidget *parent = nullptr);

signals:
    void toggleIndividualTransformMode(bool on);
    void toggleDewobbleMajorMode(bool on);
    void toggleDewobbleMinorMode(bool on);
    void toggleRowOffsetMode(bool on);

public slots:
    void updateValues();
    void turnOffTransformModes();
    void focusDewobbleAnchorImage();

private slots:
    void slotPropertyEdited();
    void slotToggleIndTransform();
    void slotToggleDewobbleMajor();
    void slotToggleDewobbleMinor();
    void slotToggleRowOffset();
    void slotIndTransformMode();
    void slotDewobbleMajorMode();
    void slotDewobbleMinorMode();
    void slotRowOffsetMode();

private:
    enum Mode { IndividualMode = 0, MajorMode = 1, MinorMode = 2, RowOffsetMode = 3 };
    // The dewobble fields in the order the controller takes them.
    enum Dewobble { Anchor = 0, MajorX, MajorY, MinorX, MinorY, RowX, RowY, DewobbleCount };

    void modeToggled(Mode mode);
    void applyDisplayRule();

    QCheckBox *m_enable = nullptr;
    QGroupBox *m_individualBox = nullptr;
    QGroupBox *m_dewobbleBox = nullptr;
    QGroupBox *m_rowOffsetBox = nullptr;
    QGroupBox *m_translationBox = nullptr;
    QGroupBox *m_rotationBox = nullptr;
    QLabel *m_scaleLabel = nullptr;
    FocusSpinBox *m_individualX = nullptr;
    FocusSpinBox *m_individualY = nullptr;
    FocusSpinBox *m_dewobble[DewobbleCount] = {};
    QDoubleSpinBox *m_translation[3] = {};
    QDoubleSpinBox *m_rotation[3] = {};
    QDoubleSpinBox *m_scale = nullptr;
    QPushButton *m_modes[4] = {};

    bool m_busy = false;
};
