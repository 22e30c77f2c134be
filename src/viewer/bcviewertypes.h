// Shared vocabulary of the object editor view: the current tool, the modes of the image
// view and canvas, and the one rounding rule of the view code.
#pragma once

#include <QLoggingCategory>
#include <QMetaType>

Q_DECLARE_LOGGING_CATEGORY(lcViewer)

enum ObjectViewerTool {
    NoTool = 0,
    CropTool = 1,
    LevelsTool = 2,
    SharpenTool = 3,
    MasksTool = 4,
    TransformationTool = 5,
    PointHotspotsTool = 6,
    PolygonHotspotsTool = 7
};

// What the image view and its canvas are editing.
enum ViewerMode {
    ViewerNormal = 0,
    ViewerCrop = 1,
    ViewerDewobble = 2,
    ViewerIndividualOffsets = 3,
    ViewerMaskPolygons = 4,
    ViewerPointHotspots = 5,
    ViewerPolygonHotspots = 6
};

enum DewobbleType { DewobbleNone = 0, DewobbleMajorAxis = 1, DewobbleMinorAxis = 2, DewobbleRowOffset = 3 };

enum DisplayMode { DisplayNormal = 0, DisplayHighlights = 1 };

// Half away from zero: 0.5 -> 1, -0.5 -> -1, -2.5 -> -3.
int roundToInt(float value);

// The remainder of value / count in 0 .. count - 1, also for negative values.
int wrapIndex(int value, int count);

// The processing steps that carry an enable switch, in the order of the tool rows.
enum ProcessingStep { StepCrop = 0, StepLevels = 1, StepSharpen = 2, StepMasks = 3, StepTransform = 4 };

// Whether the clipboard holds a polygons text that a paste can read.
bool clipboardHoldsPolygons();

class BcObjectProject;
// The stored enable flag of a processing step; false without configuration.
bool processingStepEnabled(const BcObjectProject &project, ProcessingStep step);

Q_DECLARE_METATYPE(ObjectViewerTool)
