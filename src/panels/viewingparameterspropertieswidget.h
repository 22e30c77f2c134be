// The Viewing Parameters tab of the properties dock: how the player reacts to dragging,
// which view it shows first, how far it may zoom and the pan and tilt limits, all kept
// in the project's control node. Each edit is one controller call and one undo step.
#pragma once

#include "common/bcfieldbindings.h"
#include "docks/base/propspanel.h"
#include "project/bcobjectrecords.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QRadioButton;
class QSpinBox;

class ViewingParametersPropertiesWidget : public PropsPanel
{
    Q_OBJECT

public:
    explicit ViewingParametersPropertiesWidget(const BcObjectProjectControllerSPtr &controller,
                                               QWidget *parent = nullptr);
    ~ViewingParametersPropertiesWidget() override;

public slots:
    void viewerChanged();
    void updateValues();

private slots:
    void slotViewingParametersEdited();
    void slotResetViewingParams();
    void slotGotoViewingParams();
    void slotSetViewingParams();

private:
    // One edit from the widgets; the default view's boxes count as edited where asked,
    // otherwise only when they no longer show the stored value.
    void recordEdit(bool columnAndRowFromBoxes, bool stateFromBox);
    QWidget *buildDefaultView();
    QWidget *buildViewingLimits();
    QWidget *buildControl();
    // The maximum zoom box's range and suffix for the unit.
    void showZoomMaxUnit(int unit);
    void bindFields();

    QSpinBox *m_startColumn = nullptr;
    QSpinBox *m_startRow = nullptr;
    QSpinBox *m_startState = nullptr;
    QLabel *m_rowLabel = nullptr;
    QLabel *m_stateLabel = nullptr;
    QLabel *m_currentColumn = nullptr;
    QLabel *m_currentRow = nullptr;
    QLabel *m_currentState = nullptr;

    QGroupBox *m_zoom = nullptr;
    QDoubleSpinBox *m_zoomDefault = nullptr;
    QRadioButton *m_factor = nullptr;
    QRadioButton *m_pixels = nullptr;
    QButtonGroup *m_unitGroup = nullptr;
    QDoubleSpinBox *m_zoomMax = nullptr;
    QSpinBox *m_centerX = nullptr;
    QSpinBox *m_centerY = nullptr;
    QCheckBox *m_autoMove = nullptr;

    QDoubleSpinBox *m_panMin = nullptr;
    QDoubleSpinBox *m_panMax = nullptr;
    QDoubleSpinBox *m_tiltMin = nullptr;
    QDoubleSpinBox *m_tiltMax = nullptr;

    QComboBox *m_controlType = nullptr;
    QCheckBox *m_wrapHorizontal = nullptr;
    QCheckBox *m_reverseHorizontal = nullptr;
    QCheckBox *m_wrapVertical = nullptr;
    QCheckBox *m_reverseVertical = nullptr;
    QCheckBox *m_swapAxes = nullptr;

    BcFieldBindings<BcViewingParameters> m_bindings{staticMetaObject.className()};
};
