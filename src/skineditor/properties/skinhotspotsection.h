// The Hotspot Template section: the template's 3D distortion and distance, and the button
// that gives it a custom image element while it has none.
#pragma once

#include "skineditor/properties/skinpropertiessection.h"

class QPushButton;

class SkinHotspotSection : public SkinPropertiesSection
{
    Q_OBJECT

public:
    explicit SkinHotspotSection(SkinProperties &panel);

protected:
    void fillElementExtras(const SkinModel2 &model, const SkinElementSPtr &reference) override;

private:
    void addCustomImageElement();

    QPushButton *m_addCustomImageButton = nullptr;
};
