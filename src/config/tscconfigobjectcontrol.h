// How the player lets the viewer turn and zoom the object.
#pragma once

#include "config/bcenumerationtables.h"
#include "config/bcsetting.h"

// A row gives the value type, the getter's name, its capitalised form as used in the setter, the
// name in the XML and the default for a value that is not stored. controlType and zoomMaxUnit add
// the table that links their number to a key. Renaming an XML name would make existing projects
// fall back to the default, and a changed default alters projects that do not store the value.
#define TSC_CONTROL_SETTINGS(X) \
    X(bool, wrapHorizontal, WrapHorizontal, "wraphorizontal", true) \
    X(bool, wrapVertical, WrapVertical, "wrapvertical", false) \
    X(bool, reverseHorizontal, ReverseHorizontal, "reversehorizontal", false) \
    X(bool, reverseVertical, ReverseVertical, "reversevertical", false) \
    X(bool, swapVerticalHorizontal, SwapVerticalHorizontal, "swapverticalhorizontal", false) \
    X(int, startColumn, StartColumn, "startcolumn", 0) \
    X(int, startRow, StartRow, "startrow", 0) \
    X(int, startState, StartState, "startstate", 0) \
    X(int, controlType, ControlType, "type", 0, EnumTable::ObjectControlType) \
    X(bool, allowZoom, AllowZoom, "allowzoom", true) \
    X(bool, autoMoveMode, AutoMoveMode, "automovemode", true) \
    X(double, zoomDefault, ZoomDefault, "zoomdefault", 1.0) \
    X(int, zoomMaxUnit, ZoomMaxUnit, "zoommaxunit", 1, EnumTable::ZoomMaxUnit) \
    X(double, zoomMax, ZoomMax, "zoommax", 2.0) \
    X(double, zoomMaxPixels, ZoomMaxPixels, "zoommaxpixels", 2.0) \
    X(double, centerX, CenterX, "centerx", 0.0) \
    X(double, centerY, CenterY, "centery", 0.0) \
    X(double, panMin, PanMin, "panmin", 0.0) \
    X(double, panMax, PanMax, "panmax", 360.0) \
    X(double, tiltMin, TiltMin, "tiltmin", 0.0) \
    X(double, tiltMax, TiltMax, "tiltmax", 90.0)

// The values live in the document element, so there is no second copy here to keep in step.
class TscConfigObjectControl : public BcConfigNode
{
    Q_OBJECT
    BC_SETTINGS(TSC_CONTROL_SETTINGS)
public:
    explicit TscConfigObjectControl(const QDomNode &node);
};
