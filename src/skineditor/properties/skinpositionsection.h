// The Position section: the id of the selected elements with its unique-id repair, their
// X and Y with units or CSS, the anchor, the size with units, CSS and the aspect-ratio
// lock, and the image size reset.
#pragma once

#include "skineditor/properties/skinpropertiessection.h"

class BcAnchorWidget;
class BcDoubleSpinBox;
class BcWarningIcon;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class SkinPositionSection : public SkinPropertiesSection
{
    Q_OBJECT

public:
    explicit SkinPositionSection(SkinProperties &panel);

    // The id, the units and decimals, the anchor's pictures, which of number and CSS
    // show and the aspect-ratio lock; a used safe area rests the position editors.
    void prepareElement(const SkinModel2 &model, const SkinElementSPtr &reference) override;
    void showMask(quint64 mask) override;

private:
    void setVisibilityPositionDimensionFields();
    // A unit switch of X, Y, width or height; a switch to CSS seeds an empty CSS text from
    // the value, in the same step.
    void slotUnitChanged(QComboBox *unitBox);
    void slotLockAspectRatio();
    // The link picture of the lock as the model holds it.
    void showAspectRatioLock(bool locked);
    void generateUniqueId();

    QLineEdit *m_idEdit = nullptr;
    BcWarningIcon *m_idWarning = nullptr;
    BcDoubleSpinBox *m_xSpin = nullptr;
    BcDoubleSpinBox *m_ySpin = nullptr;
    QLineEdit *m_xCss = nullptr;
    QLineEdit *m_yCss = nullptr;
    QComboBox *m_xUnit = nullptr;
    QComboBox *m_yUnit = nullptr;
    QLabel *m_xIcon = nullptr;
    QLabel *m_yIcon = nullptr;
    BcAnchorWidget *m_anchor = nullptr;
    QWidget *m_sizeSpacer = nullptr;
    QLabel *m_widthLabel = nullptr;
    QLabel *m_heightLabel = nullptr;
    BcDoubleSpinBox *m_widthSpin = nullptr;
    BcDoubleSpinBox *m_heightSpin = nullptr;
    QLineEdit *m_widthCss = nullptr;
    QLineEdit *m_heightCss = nullptr;
    QComboBox *m_widthUnit = nullptr;
    QComboBox *m_heightUnit = nullptr;
    QPushButton *m_lockButton = nullptr;
    // The editors a used safe area takes the position from.
    QList<QWidget *> m_positionEditors;
};
