// The Seekbar section: the colours of the progress, the playhead, and the video or sound
// the bar controls.
#pragma once

#include "skineditor/properties/skinpropertiessection.h"

class SkinSeekbarSection : public SkinPropertiesSection
{
    Q_OBJECT

public:
    explicit SkinSeekbarSection(SkinProperties &panel);

private:
    // The media a seek bar can control: playable videos, sounds, the background sound.
    QStringList mediaChoices() const;
};
