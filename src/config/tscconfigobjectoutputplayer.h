// Player settings shared by the HTML5, Flash and QuickTime VR outputs.
#pragma once

#include "config/tscconfigobjectoutputitem.h"
#include "config/bcenumerationtables.h"

#include <QColor>

// The key, not the C++ name, ties a setting to saved documents: autoSize is stored under `auto`,
// and `continuousMovement` keeps its capital. Getter names can change, but a changed key no longer
// finds the stored value.
#define TSC_OUTPUTPLAYERHOTSPOTTEXT_SETTINGS(X) \
    X(bool, enabled, Enabled, "enabled", true) \
    X(bool, autoSize, AutoSize, "auto", false) \
    X(int, width, Width, "width", 180) \
    X(int, height, Height, "height", 20) \
    X(bool, border, Border, "border", true) \
    X(bool, background, Background, "background", true) \
    X(QColor, backgroundColor, BackgroundColor, "backgroundcolor", 255, 255, 255) \
    X(QColor, textColor, TextColor, "textcolor", 0, 0, 0) \
    X(QColor, borderColor, BorderColor, "bordercolor", 0, 0, 0) \
    X(bool, continuousMovement, ContinuousMovement, "continuousMovement", true) \
    X(int, borderRadius, BorderRadius, "borderradius", 1) \
    X(bool, textWrap, TextWrap, "textwrap", true)

// The text box the player shows for hotspots.
class TscConfigObjectOutputPlayerHotspotText : public BcConfigNode
{
    Q_OBJECT
    BC_SETTINGS(TSC_OUTPUTPLAYERHOTSPOTTEXT_SETTINGS)
public:
    explicit TscConfigObjectOutputPlayerHotspotText(const QDomNode &node);
};

// The fourth number of a colour is alpha: the fill has 64 of 255, about a quarter opaque, while
// the border, with three numbers, is fully opaque. For viewMode the argument after the default 0
// names its enumeration table.
#define TSC_OUTPUTHOTSPOTSTYLE_SETTINGS(X) \
    X(QColor, backgroundColor, BackgroundColor, "backgroundcolor", 0, 0, 255, 64) \
    X(QColor, borderColor, BorderColor, "bordercolor", 0, 0, 255) \
    X(int, viewMode, ViewMode, "viewmode", 0, EnumTable::PolygonViewMode) \
    X(bool, handCursor, HandCursor, "handcursor", true)

// How hotspot areas are drawn.
class TscConfigObjectOutputHotspotStyle : public BcConfigNode
{
    Q_OBJECT
    BC_SETTINGS(TSC_OUTPUTHOTSPOTSTYLE_SETTINGS)
public:
    explicit TscConfigObjectOutputHotspotStyle(const QDomNode &node);
};

// An entry with text and Text gives the getter text() and the setter setText(), which the player
// uses to fill new links.
#define TSC_OUTPUTMENULINK_SETTINGS(X) \
    X(QString, text, Text, "text") \
    X(QString, url, Url, "url")

// One entry of the player's context menu.
class TscConfigObjectOutputMenuLink : public BcConfigNode
{
    Q_OBJECT
    BC_SETTINGS(TSC_OUTPUTMENULINK_SETTINGS)
public:
    explicit TscConfigObjectOutputMenuLink(const QDomNode &node);
};

// The settings a player adds to those of the output item. The preview word is not among them, as
// preview() and setPreview() handle it by hand. customMenuText and customMenuLink have to stay
// listed because the constructor reads them before moving them into a menu link. Keys such as
// `backgroundcolor` occur in the hotspot nodes as well, but those nodes have elements of their
// own.
#define TSC_OUTPUTPLAYER_SETTINGS(X) \
    X(int, windowWidth, WindowWidth, "windowwidth", 640) \
    X(int, windowHeight, WindowHeight, "windowheight", 480) \
    X(bool, keepWindowAspectRatio, KeepWindowAspectRatio, "keepwindowaspectratio", true) \
    X(int, previewResolution, PreviewResolution, "previewresolution", 4) \
    X(int, previewQuality, PreviewQuality, "previewquality", 25) \
    X(bool, repeatLastImage, RepeatLastImage, "repeatlastimage", false) \
    X(int, tileWidth, TileWidth, "tilewidth", 0) \
    X(bool, tileWidthAuto, TileWidthAuto, "tilewidthauto", true) \
    X(double, zoomDefault, ZoomDefault, "zoomdefault", 1.0) \
    X(double, zoomMax, ZoomMax, "zoommax", 2.0) \
    X(double, centerX, CenterX, "centerx", 0.0) \
    X(double, centerY, CenterY, "centery", 0.0) \
    X(bool, allowZoom, AllowZoom, "allowzoom", false) \
    X(bool, autoMoveMode, AutoMoveMode, "automovemode", true) \
    X(int, autoPlay, AutoPlay, "autoplay", 0, EnumTable::QtvrAutoPlayType) \
    X(double, autoPlaySpeed, AutoPlaySpeed, "autoplayspeed", 1.0) \
    X(double, autoPlayDelay, AutoPlayDelay, "autoplaydelay", 5.0) \
    X(bool, massSimulation, MassSimulation, "masssimulation", true) \
    X(int, sensitivity, Sensitivity, "sensitivity", 10) \
    X(bool, locked, Locked, "locked", false) \
    X(bool, lockedWheel, LockedWheel, "lockedwheel", false) \
    X(bool, invertWheel, InvertWheel, "invertwheel", false) \
    X(float, speedWheel, SpeedWheel, "speedwheel", 1.0) \
    X(bool, trapWheel, TrapWheel, "trapwheel", true) \
    X(bool, keyboardLocked, KeyboardLocked, "keyboardlocked", false) \
    X(bool, mouseLocked, MouseLocked, "mouselocked", false) \
    X(bool, dblclickFullscreen, DblclickFullscreen, "dblclickfullscreen", false) \
    X(int, imageFormat, ImageFormat, "imageformat", 1) \
    X(QString, imagePath, ImagePath, "imagepath", "images") \
    X(bool, preloadImages, PreloadImages, "preloadimages", true) \
    X(bool, background, Background, "background", true) \
    X(QColor, backgroundColor, BackgroundColor, "backgroundcolor", 255, 255, 255) \
    X(bool, exportHotspots, ExportHotspots, "exporthotspots", true) \
    X(int, imageScaling, ImageScaling, "imagescaling", 1, EnumTable::ImageScalingType) \
    X(QString, customMenuText, CustomMenuText, "custommenutext") \
    X(QString, customMenuLink, CustomMenuLink, "custommenulink") \
    X(bool, fullscreenContext, FullscreenContext, "fullscreencontext", false) \
    X(bool, hideAboutBox, HideAboutBox, "hideaboutbox", false)

// Every setting a player node holds, its output item's included.
#define TSC_OUTPUTPLAYER_ALL_SETTINGS(X) \
    TSC_OUTPUTITEM_SETTINGS(X) \
    TSC_OUTPUTPLAYER_SETTINGS(X)

// The layer between the output item and the three player outputs. The item's constructor runs
// first, so html and levelTiles exist before the hotspot nodes are built; destruction goes the
// other way. Deriving classes pass TSC_OUTPUTPLAYER_ALL_SETTINGS as their first list so that both
// inherited layers are included.
class TscConfigObjectOutputPlayer : public TscConfigObjectOutputItem
{
    Q_OBJECT
    BC_SETTINGS_AFTER(TSC_OUTPUTITEM_SETTINGS, TSC_OUTPUTPLAYER_SETTINGS)
    Q_PROPERTY(int preview READ preview WRITE setPreview)
public:
    // The base destructor is virtual, so deleting through an output item pointer, as the output
    // list does, runs this one too.
    ~TscConfigObjectOutputPlayer() override;

    // 0 none, 1 grayscale, 2 color, 3 sepia; a missing or empty setting is grayscale and
    // any other word none. Other integers are not written.
    int preview() const;
    // After setPreview(3) the document holds `sepia` and preview() returns 3; the values 0 to 3
    // all come back unchanged.
    void setPreview(int value);

    // Appends at the end. The player deletes the link unless it is removed first.
    TscConfigObjectOutputMenuLink *addMenuLink();
    // Inserts a link at the index, in the list and before the element of the link that
    // stood there (after the last link's element when the index is the end).
    void insertMenuLink(int index, const QString &text, const QString &url);
    // Leaves the detached node to the caller, which has to keep or delete it; the destructor
    // deletes only links still in the list.
    void removeMenuLink(TscConfigObjectOutputMenuLink *link);

    // Owned here, and null between deleteHotspotNodes and buildHotspotNodes. A rebuild makes a new
    // object, so a pointer copied earlier must not be used after it.
    TscConfigObjectOutputPlayerHotspotText *hotspottext = nullptr;
    TscConfigObjectOutputHotspotStyle *hotspotstyle = nullptr;
    // The list follows the order of the `menulink` elements, and insertMenuLink relies on this:
    // the neighbour in the list is the neighbour in the document.
    QList<TscConfigObjectOutputMenuLink *> menuLinks;

protected:
    explicit TscConfigObjectOutputPlayer(const QDomNode &node);
    // Overwrites both pointers without deleting, so a second call needs deleteHotspotNodes in
    // between or the first pair leaks.
    void buildHotspotNodes();
    // Leaves both pointers null, which makes the destructor's later call harmless.
    void deleteHotspotNodes();
};
