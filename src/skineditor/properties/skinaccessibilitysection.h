// The Accessibility section: tab index and the ARIA label, description, details, role and
// hidden flag of the selected elements.
#pragma once

#include "skineditor/properties/skinpropertiessection.h"

class SkinAccessibilitySection : public SkinPropertiesSection
{
    Q_OBJECT

public:
    explicit SkinAccessibilitySection(SkinProperties &panel);
};
