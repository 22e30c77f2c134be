// The Flash output with its loading display and cursor; kept and edited, not exported.
#pragma once

#include "config/tscconfigobjectoutputplayer.h"
#include "config/bcenumerationtables.h"

// An entry gives the value type, the getter, the stem of the setter, the key in the document and
// the default. Saved projects contain the keys, so after renaming one its stored values are no
// longer found.
#define TSC_OUTPUTFLASHLOADTEXT_SETTINGS(X) \
    X(int, left, Left, "left", 10) \
    X(int, top, Top, "top", 10) \
    X(QColor, color, Color, "color", 0, 0, 0)

class TscConfigObjectOutputFlashLoadText : public BcConfigNode
{
    Q_OBJECT
    BC_SETTINGS(TSC_OUTPUTFLASHLOADTEXT_SETTINGS)
public:
    explicit TscConfigObjectOutputFlashLoadText(const QDomNode &node);
};

// With these defaults the bar spans x 10 to 190 and y 30 to 40, below the text's top of 10. The
// fourth colour number is alpha, so the bar's 224 is more opaque than the 128 behind it.
#define TSC_OUTPUTFLASHLOADBAR_SETTINGS(X) \
    X(int, left, Left, "left", 10) \
    X(int, top, Top, "top", 30) \
    X(int, width, Width, "width", 180) \
    X(int, height, Height, "height", 10) \
    X(QColor, color, Color, "color", 0, 0, 224, 224) \
    X(QColor, backColor, BackColor, "backcolor", 0, 0, 224, 128)

class TscConfigObjectOutputFlashLoadBar : public BcConfigNode
{
    Q_OBJECT
    BC_SETTINGS(TSC_OUTPUTFLASHLOADBAR_SETTINGS)
public:
    explicit TscConfigObjectOutputFlashLoadBar(const QDomNode &node);
};

// The default position equals that of the text, so both start at the same corner until one is
// moved.
#define TSC_OUTPUTFLASHLOADIMAGE_SETTINGS(X) \
    X(int, left, Left, "left", 10) \
    X(int, top, Top, "top", 10) \
    X(QString, filename, Filename, "filename")

class TscConfigObjectOutputFlashLoadImage : public BcConfigNode
{
    Q_OBJECT
    BC_SETTINGS(TSC_OUTPUTFLASHLOADIMAGE_SETTINGS)
public:
    explicit TscConfigObjectOutputFlashLoadImage(const QDomNode &node);
};

// The player settings have a `hideaboutbox` too; this one belongs to the loading node and is set
// separately.
#define TSC_OUTPUTFLASHLOADING_SETTINGS(X) \
    X(bool, enabled, Enabled, "enabled", false) \
    X(int, anchor, Anchor, "anchor", 0) \
    X(bool, hideAboutBox, HideAboutBox, "hideaboutbox", false)

class TscConfigObjectOutputFlashLoading : public BcConfigNode
{
    Q_OBJECT
    BC_SETTINGS(TSC_OUTPUTFLASHLOADING_SETTINGS)
public:
    explicit TscConfigObjectOutputFlashLoading(const QDomNode &node);
    ~TscConfigObjectOutputFlashLoading() override;

    // Leaves the three pointers null; copies of them kept elsewhere dangle afterwards.
    void deleteChildren() override;
    // Overwrites the pointers without deleting, so the old children have to be gone first.
    void buildChildren() override;

    TscConfigObjectOutputFlashLoadText *text = nullptr;
    TscConfigObjectOutputFlashLoadBar *bar = nullptr;
    TscConfigObjectOutputFlashLoadImage *image = nullptr;
};

#define TSC_OUTPUTFLASHCURSOR_SETTINGS(X) \
    X(bool, ownOnMovement, OwnOnMovement, "ownonmovement", true) \
    X(bool, ownOnDefault, OwnOnDefault, "ownondefault", true) \
    X(QString, imageFile, ImageFile, "imagefile")

class TscConfigObjectOutputFlashCursor : public BcConfigNode
{
    Q_OBJECT
    BC_SETTINGS(TSC_OUTPUTFLASHCURSOR_SETTINGS)
public:
    explicit TscConfigObjectOutputFlashCursor(const QDomNode &node);
};

// Only what Flash adds to the shared player and item settings. A frame rate of 50 means 20 ms a
// frame.
#define TSC_OUTPUTFLASH_SETTINGS(X) \
    X(int, version, Version, "version", 9) \
    X(int, framerate, Framerate, "framerate", 50) \
    X(QString, skinFile, SkinFile, "skinfile") \
    X(QString, controllerFile, ControllerFile, "controllerfile") \
    X(int, controllerAlpha, ControllerAlpha, "controlleralpha", 100) \
    X(int, controllerAnchor, ControllerAnchor, "controlleranchor", 0) \
    X(int, scaling, Scaling, "scaling", 1, EnumTable::StageScalingType) \
    X(bool, networkAccess, NetworkAccess, "networkaccess", false) \
    X(bool, bitmapSmoothing, BitmapSmoothing, "bitmapsmoothing", true)

// The first settings list names what the base classes already declare, the second what this class
// adds.
class TscConfigObjectOutputFlash : public TscConfigObjectOutputPlayer
{
    Q_OBJECT
    BC_SETTINGS_AFTER(TSC_OUTPUTPLAYER_ALL_SETTINGS, TSC_OUTPUTFLASH_SETTINGS)
public:
    explicit TscConfigObjectOutputFlash(const QDomNode &node);
    ~TscConfigObjectOutputFlash() override;

    // Covers loading and cursor only; the hotspot nodes and menu links of the player base stay.
    void deleteChildren() override;
    void buildChildren() override;

    TscConfigObjectOutputFlashLoading *loading = nullptr;
    TscConfigObjectOutputFlashCursor *cursor = nullptr;
};
