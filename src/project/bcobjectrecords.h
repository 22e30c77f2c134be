// Plain value records of edits: panels and views fill one with the values they want and
// hand it to the project controller; the undo command keeps it and a second record of
// the values it replaces.
#pragma once

#include <QColor>
#include <QMap>
#include <QSize>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

class BcObjectProject;
class TscConfigObject;
class TscConfigObjectGuide;
template <typename Record>
struct BcRecordField;

// The field an edit changes; callers pass it to the controller and the undo command
// uses it as its merge id.
enum InputProperty {
    InputDimensions = 1, InputColumns = 2, InputRows = 3, InputStates = 4, InputAnimations = 5,
    InputType = 6, InputBasePath = 7, InputSequencePattern = 8, InputModelFile = 9
};
enum CropProperty {
    CropEnable = 1, CropKeyboard = 2, CropMouse = 3, CropX = 4, CropY = 5, CropWidth = 6, CropHeight = 7,
    CropOrientation = 8, CropBackgroundColor = 9, CropBackgroundTransparent = 10, CropReset = 11
};
enum LevelsProperty {
    LevelsEnable = 1, LevelsBlackPoint = 2, LevelsGamma = 3, LevelsWhitePoint = 4, LevelsTemperature = 5,
    LevelsTint = 6, LevelsNeutralColor = 7, LevelsReset = 8
};
enum SharpenProperty { SharpenEnable = 1, SharpenAmount = 2, SharpenRadius = 3, SharpenThreshold = 4, SharpenReset = 5 };
enum MasksProperty {
    MasksEnable = 1, MasksFeather = 2, MasksColor = 3, MasksTop = 4, MasksBottom = 5, MasksLeft = 6, MasksRight = 7
};
enum Transform3DProperty {
    Translation3DX = 1, Translation3DY = 2, Translation3DZ = 3, Rotation3DX = 4, Rotation3DY = 5, Rotation3DZ = 6,
    Scale3D = 7
};
enum ViewingParametersProperty {
    VpDefaultView = 1, VpDefaultColumn = 2, VpDefaultRow = 3, VpDefaultState = 4, VpAllowZoom = 5,
    VpDefaultZoom = 6, VpZoomMaxUnit = 7, VpZoomMax = 8, VpCenterX = 9, VpCenterY = 10, VpAutoMove = 11,
    VpPanMin = 12, VpPanMax = 13, VpTiltMin = 14, VpTiltMax = 15, VpControlType = 16, VpWrapHorizontal = 17,
    VpReverseHorizontal = 18, VpWrapVertical = 19, VpReverseVertical = 20, VpSwapAxes = 21
};
// Element editors define more values; these are the ones the project itself names.
enum ObjectElementProperty {
    ElementId = 3, ElementSkinId = 4, ElementTitle = 5, ElementDescription = 6, ElementLinkType = 7,
    ElementUrl = 8, ElementTarget = 9, ElementReuseColumn = 10, ElementReuseRow = 11, ElementReuseState = 12,
    ElementCustomImage = 13, ElementWidth = 14, ElementHeight = 15, ElementPolygons = 16, ElementAddPolygon = 17,
    ElementDeletePolygon = 18, ElementPositions = 19, ElementDefaultColor = 20, ElementBackgroundColor = 21,
    ElementBorderColor = 22, ElementCustomProperty = 23, MaskReuseColumn = 28, MaskReuseRow = 29,
    MaskReuseState = 30, MaskPolygon = 32
};
// The output setting an edit changes; also the undo command's merge id.
enum ObjectOutputProperty {
    OutputFilename = 1, OutputQuality = 2, OutputTileWidth = 3, OutputTileWidthAuto = 4, OutputImageFormat = 5,
    OutputImagePath = 6, OutputPreloadImages = 7, OutputSkin = 8, OutputSkinConfiguration = 9, OutputLevels = 12, OutputLevelTileEnabled = 13,
    OutputLevelTileSize = 14, OutputLevelTileFilename = 15, OutputMenuLinks = 19, OutputAutoPlay = 21,
    OutputAutoPlaySpeed = 22, OutputAutoPlayDelay = 23, OutputHotspotTextEnabled = 24, OutputHotspotTextWidth = 25,
    OutputHotspotTextHeight = 26, OutputHotspotTextAuto = 27, OutputHotspotTextColor = 28,
    OutputHotspotTextWrap = 29, OutputHotspotTextBackground = 30, OutputHotspotTextBackgroundColor = 31,
    OutputHotspotTextBorder = 32, OutputHotspotTextBorderColor = 33, OutputHotspotTextBorderRadius = 34,
    OutputPolygonViewMode = 35, OutputPolygonBackgroundColor = 36, OutputPolygonBorderColor = 37,
    OutputPolygonHandCursor = 38, OutputSensitivity = 39, OutputMassSimulation = 40, OutputLocked = 41,
    OutputDblClickFullscreen = 42, OutputLockedWheel = 43, OutputInvertWheel = 44, OutputSpeedWheel = 45,
    OutputKeyboardLocked = 46, OutputHideAboutBox = 47, OutputFullscreenContext = 48, OutputHtmlEnabled = 49,
    OutputWindowWidth = 50, OutputWindowHeight = 51, OutputHtmlTemplate = 52, OutputHtmlTemplateValues = 53,
    OutputHtmlFilename = 54, OutputSkinSvgToPng = 55, OutputSkinImagePath = 56, OutputSkinMaxInlineSize = 57,
    OutputAssets = 58, OutputLevelTileOverlap = 59, OutputBackground = 75, OutputBackgroundColor = 76,
    OutputImageScaling = 77
};

struct BcObjectInput
{
    int columns = 1;
    int rows = 1;
    int states = 1;
    int animations = 1;
    int inputType = 0;
    QString basePath;
    QString sequencePattern;
    QString modelFileName;
};

// The input settings of a project; the base path stays empty.
void readObjectInputSettings(BcObjectInput &input, const BcObjectProject &project);

// Each record below reads and writes its stored settings through one field table
// (bcobjectrecords.cpp), which also gives a new record its defaults; equal records hold
// the same stored settings.
struct BcObjectCrop
{
    BcObjectCrop();
    bool enabled;
    int x;
    int y;
    int width;
    int height;
    int orientation;
    QColor backgroundColor;
    bool backgroundTransparent;

    void readFrom(const TscConfigObject &config);
    void writeTo(TscConfigObject &config) const;
    bool operator==(const BcObjectCrop &other) const;
    // The field table: one row per stored setting (project/bcrecordfields.h).
    static const std::vector<BcRecordField<BcObjectCrop>> &fields();

    // A crop switched on without a rectangle of its own starts as the whole picture (the
    // recorded image size, else the image shown), or as 256 x 256 while the project knows
    // no picture yet: an empty rectangle would crop every image away. x and y stay.
    void startAsWholePicture(const BcObjectProject &project);
    // The whole picture: the image the editor shows, else the recorded size of the
    // project's first image; empty when neither is known.
    static QSize wholePictureSize(const BcObjectProject &project);
};

struct BcObjectLevels
{
    BcObjectLevels();
    bool enabled;
    int blackPoint;
    int whitePoint;
    double gamma;
    // Stored as the gains of the neutral colour.
    double temperature;
    double tint;

    void readFrom(const TscConfigObject &config);
    void writeTo(TscConfigObject &config) const;
    bool operator==(const BcObjectLevels &other) const;
    // The field table: one row per stored setting (project/bcrecordfields.h).
    static const std::vector<BcRecordField<BcObjectLevels>> &fields();
};

struct BcObjectSharpen
{
    BcObjectSharpen();
    bool enabled;
    double amount;
    double radius;
    double threshold;

    void readFrom(const TscConfigObject &config);
    void writeTo(TscConfigObject &config) const;
    bool operator==(const BcObjectSharpen &other) const;
    // The field table: one row per stored setting (project/bcrecordfields.h).
    static const std::vector<BcRecordField<BcObjectSharpen>> &fields();
};

struct BcObjectMasks
{
    BcObjectMasks();
    bool enabled;
    int feather;
    QColor color;
    bool top;
    bool bottom;
    bool left;
    bool right;

    void readFrom(const TscConfigObject &config);
    void writeTo(TscConfigObject &config) const;
    bool operator==(const BcObjectMasks &other) const;
    // The field table: one row per stored setting (project/bcrecordfields.h).
    static const std::vector<BcRecordField<BcObjectMasks>> &fields();
};

struct BcUserdata
{
    BcUserdata();
    QString title;
    QString description;
    QString author;
    QString dateTime;
    QString copyright;
    QString source;
    QString information;
    QString comment;

    void readFrom(const TscConfigObject &config);
    void writeTo(TscConfigObject &config) const;
    bool operator==(const BcUserdata &other) const;
};

struct BcViewingParameters
{
    BcViewingParameters();
    int startColumn;
    int startRow;
    int startState;
    int controlType;
    bool wrapHorizontal;
    bool reverseHorizontal;
    bool wrapVertical;
    bool reverseVertical;
    bool swapVerticalHorizontal;
    bool allowZoom;
    bool autoMove;
    int zoomMaxUnit;
    double zoomDefault;
    // Stored under the key of its unit.
    double zoomMax;
    double centerX;
    double centerY;
    double panMin;
    double panMax;
    double tiltMin;
    double tiltMax;

    void readFrom(const TscConfigObject &config);
    // The maximum zoom is written only when asked: other edits leave it as stored.
    void writeTo(TscConfigObject &config, bool withZoomMax = true) const;
    bool operator==(const BcViewingParameters &other) const;
};

struct BcProjectSettings
{
    BcProjectSettings() = default;
    explicit BcProjectSettings(const std::shared_ptr<BcObjectProject> &project);
    void readFromProject(const BcObjectProject &project);

    QString language;
    bool translateHotspotMedia = false;
    QString translationsPath;
    QMap<QString, QVariant> translationsNames;
    QMap<QString, QVariant> translationsEnabled;
};

struct BcGuide
{
    BcGuide();
    QString id;
    Qt::Orientation orientation;
    double position;
    int unit;
    int mirrored;
    bool locked;
    // Not stored in the project: global guides live in the settings.
    bool global = false;

    // Whole pixels from the centre of a reference size: pixels truncated toward zero;
    // percent counted from the left or top edge.
    int pixelPosition(int size) const;
    // The id is the node's own and is neither read nor written here.
    void readFrom(const TscConfigObjectGuide &node);
    void writeTo(TscConfigObjectGuide &node) const;
    bool operator==(const BcGuide &other) const;

    // One entry of a global guides text in the settings: id, "1" for horizontal, the
    // position with two decimals, the unit key, mirrored and locked, joined by "/".
    QString toString() const;
    // The settings are outside data: an entry with fewer than six fields gives false and
    // leaves the guide as it was; a position that is no number reads 0, an unknown unit
    // pixels. A guide read so is global.
    bool fromString(const QString &entry);
    // Every readable entry of a global guides text (entries joined by "|").
    static QList<BcGuide> listFromString(const QString &text);
};
