// The skin element properties panel's identifiers of element properties. An element edit
// names the one value it changes by them: the modify command copies that value and merges
// edits of the same identifier, and the colour tools recolour through them. The panel's
// widgets join this class when the editor window is built.
#pragma once

#include "skin/skintypes.h"
#include "skineditor/skinpropertytable.h"

#include <QColor>

#include <optional>

class SkinProperties
{
public:
    // Generated from the one list of properties; values missing from it name no property.
#define SKIN_PROPERTY_ENUM_ROW(Name, value, ...) Name = value,
    enum PropertiesElements { SKIN_ELEMENT_PROPERTIES(SKIN_PROPERTY_ENUM_ROW, SKIN_PROPERTY_ENUM_ROW) };
#undef SKIN_PROPERTY_ENUM_ROW

    // The skin-wide settings that the panel shows while no element is selected.
    enum CanvasProperties {
        CanvasWidth = 0,
        CanvasHeight = 1,
        CanvasGrid = 2,
        CanvasMarginTop = 3,
        CanvasMarginBottom = 4,
        CanvasMarginLeft = 5,
        CanvasMarginRight = 6,
        CanvasEmbeddedStylesheet = 7,
        CanvasSkinNotes = 8,
        CanvasLanguage = 9
    };
};

// The colour an element holds for a colour property identifier (backgrounds, borders,
// text, scroll bar and seek bar colours); nothing when the element's class has no such
// property.
std::optional<QColor> elementColorProperty(const SkinElement &element, SkinProperties::PropertiesElements property);
// Sets that colour; false when the element's class has no such property.
bool setElementColorProperty(SkinElement &element, SkinProperties::PropertiesElements property, const QColor &color);

// Whether an action of the type acts on an element (position, angle, scale, alpha,
// visibility, click, value, scroll, add and remove, size, z-index), so that an element
// id may be dropped on it as its target.
bool actionTypeTargetsElement(int type);
// Whether an action of the type acts on a sound or a media element (play, stop, pause,
// play/pause, activate, seek, volume, mute, play/stop).
bool actionTypeTargetsSound(int type);
