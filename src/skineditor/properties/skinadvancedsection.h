// The Advanced section: z-index, permeability, the hotspot proxy, CSS classes and styles,
// the keyboard shortcut, translation and the safe area of the selected elements.
#pragma once

#include "skineditor/properties/skinpropertiessection.h"

class KeycodeLineEdit;
class QCheckBox;
class QSpinBox;

class SkinAdvancedSection : public SkinPropertiesSection
{
    Q_OBJECT

public:
    explicit SkinAdvancedSection(SkinProperties &panel);

    // The z-index's "default" box and the key code, which the bindings do not show.
    void prepareElement(const SkinModel2 &model, const SkinElementSPtr &reference) override;

private:
    // The disabled z-index box was clicked: it is no longer the default.
    void slotEnableZIndex();
    // "default" beside "Z-Index:" was ticked or cleared.
    void slotDisableZIndex();
    void slotClearKeyCode();

    QSpinBox *m_zIndex = nullptr;
    QCheckBox *m_zIndexDefault = nullptr;
    KeycodeLineEdit *m_keyCode = nullptr;
};
