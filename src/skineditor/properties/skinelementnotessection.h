// The Notes section: the skin author's notes on the selected elements.
#pragma once

#include "skineditor/properties/skinpropertiessection.h"

class SkinElementNotesSection : public SkinPropertiesSection
{
    Q_OBJECT

public:
    explicit SkinElementNotesSection(SkinProperties &panel);
};
