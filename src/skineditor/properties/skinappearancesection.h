// The Appearance section: scaling with its centre, angle, visibility, alpha, the cursor
// and masking of the selected elements.
#pragma once

#include "skineditor/properties/skinpropertiessection.h"

class BcDoubleSpinBox;

class SkinAppearanceSection : public SkinPropertiesSection
{
    Q_OBJECT

public:
    explicit SkinAppearanceSection(SkinProperties &panel);

private:
    BcDoubleSpinBox *m_scaleX = nullptr;
    BcDoubleSpinBox *m_scaleY = nullptr;
    BcDoubleSpinBox *m_angle = nullptr;
    BcDoubleSpinBox *m_alpha = nullptr;
};
