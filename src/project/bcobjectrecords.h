// Plain value records of edits: panels and views fill one with the values they want and
// hand it to the project controller; the undo command keeps it and a second record of
// the values it replaces.
#pragma once

#include <QColor>
#include <QMap>
#include <QString>
#include <QVariant>

#include <memory>

class BcObjectProject;
class TscConfigObject;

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
// Output editors define the values; the project only knows the skin change.
enum ObjectOutputProperty { OutputSkin = 8 };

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

struct BcObjectCrop
{
    bool enabled = false;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int orientation = 0;
    QColor backgroundColor = Qt::white;
    bool backgroundTransparent = false;

    void readFrom(const TscConfigObject &config);
};

struct BcObjectLevels
{
    bool enabled = false;
    int blackPoint = 0;
    int whitePoint = 255;
    double gamma = 1.0;
    double temperature = 0.0;
    double tint = 0.0;

    void readFrom(const TscConfigObject &config);
};

struct BcObjectSharpen
{
    bool enabled = false;
    double amount = 60.0;
    double radius = 1.2;
    double threshold = 0.0;

    void readFrom(const TscConfigObject &config);
};

struct BcObjectMasks
{
    bool enabled = false;
    int feather = 0;
    QColor color = Qt::white;
    bool top = false;
    bool bottom = false;
    bool left = false;
    bool right = false;

    void readFrom(const TscConfigObject &config);
};

struct BcUserdata
{
    QString title;
    QString description;
    QString author;
    QString dateTime;
    QString copyright;
    QString source;
    QString information;
    QString comment;

    void readFrom(const TscConfigObject &config);
};

struct BcViewingParameters
{
    int startColumn = 0;
    int startRow = 0;
    int startState = 0;
    int controlType = 0;
    bool wrapHorizontal = true;
    bool reverseHorizontal = false;
    bool wrapVertical = false;
    bool reverseVertical = false;
    bool swapVerticalHorizontal = false;
    bool allowZoom = true;
    bool autoMove = true;
    int zoomMaxUnit = 1;
    double zoomDefault = 1.0;
    double zoomMax = 2.0;
    double centerX = 0.0;
    double centerY = 0.0;
    double panMin = 0.0;
    double panMax = 360.0;
    double tiltMin = 0.0;
    double tiltMax = 90.0;

    void readFrom(const TscConfigObject &config);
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
    QString id;
    Qt::Orientation orientation = Qt::Horizontal;
    double position = 0.0;
    int unit = 0;
    int mirrored = 0;
    bool locked = false;
    bool global = false;
};
