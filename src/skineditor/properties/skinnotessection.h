// The Skin Notes section: the skin author's own notes, kept with the skin and never shown
// by the player.
#pragma once

#include "skineditor/properties/skinsettingssection.h"

class SkinNotesSection : public SkinSettingsSection
{
    Q_OBJECT

public:
    explicit SkinNotesSection(SkinProperties &panel);
};
