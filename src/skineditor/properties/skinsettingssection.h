// A part of the panel whose editors show skin-wide settings while nothing is selected.
// The settings are stored on the skin, not on an element: an edit leaves through the
// controller as a change of the skin's settings.
#pragma once

#include "skineditor/properties/skinpropertiessection.h"

class SkinSettingsSection : public SkinPropertiesSection
{
    Q_OBJECT

public:
    explicit SkinSettingsSection(SkinProperties &panel);

    void fillSkin(const SkinModel2 &model) override;

protected:
    // Binds the editor of a skin-wide setting.
    void bindSkinSetting(const BcBoundWidget &widget, CanvasProperties setting);

private:
    void skinSettingEdited(int setting, const QVariant &value);

    BcFieldBindings<SkinModel2> m_skinFields{"SkinProperties"};
};
