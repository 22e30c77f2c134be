// The image-processing branch: crop, levels, sharpen, masks, transforms and guides.
#pragma once

#include "config/bcenumerationtables.h"
#include "config/bcsetting.h"

#include <QDateTime>
#include <QList>

// Declaring the two classes is enough for the pointers below; the source file includes their full
// definitions, which creating and deleting them needs.
class TscConfigObjectMasks;
class TscConfigObjectTransform;

// Cropping is off by default and the rectangle is 0 by 0, so code that turns it on must also set
// width and height. The three numbers of bgColor are red, green and blue, which makes white, and
// transparency is a separate switch. Orientation is stored as a plain number without a table of
// keys.
#define TSC_CROP_SETTINGS(X)                                          \
    X(bool, enable, Enable, "enable", false)                          \
    X(int, xpos, Xpos, "xpos", 0)                                     \
    X(int, ypos, Ypos, "ypos", 0)                                     \
    X(int, width, Width, "width", 0)                                  \
    X(int, height, Height, "height", 0)                               \
    X(QColor, bgColor, BgColor, "bgcolor", 255, 255, 255)             \
    X(bool, bgTransparent, BgTransparent, "bgtransparent", false)     \
    X(int, orientation, Orientation, "orientation", 0)

// Only stores the crop values; no pixels are touched here.
class TscConfigObjectCrop : public BcConfigNode
{
    Q_OBJECT
    BC_SETTINGS(TSC_CROP_SETTINGS)
public:
    explicit TscConfigObjectCrop(const QDomNode &node);
};

// The defaults span 0 to 255 with gamma and the three colour factors at 1.0. The switch is
// separate from the values, so turning levels off does not lose them.
#define TSC_LEVELS_SETTINGS(X)                                                     \
    X(bool, enable, Enable, "enable", false)                                       \
    X(int, blackPoint, BlackPoint, "blackpoint", 0)                                \
    X(float, gamma, Gamma, "gamma", 1.0)                                           \
    X(int, whitePoint, WhitePoint, "whitepoint", 255)                              \
    X(float, neutralColorRed, NeutralColorRed, "neutralcolorred", 1.0)             \
    X(float, neutralColorGreen, NeutralColorGreen, "neutralcolorgreen", 1.0)       \
    X(float, neutralColorBlue, NeutralColorBlue, "neutralcolorblue", 1.0)

class TscConfigObjectLevels : public BcConfigNode
{
    Q_OBJECT
    BC_SETTINGS(TSC_LEVELS_SETTINGS)
public:
    explicit TscConfigObjectLevels(const QDomNode &node);
};

// Amount and radius have working defaults, 60.0 and 1.2, so setting enable alone already gives a
// complete set of values.
#define TSC_SHARPEN_SETTINGS(X)                          \
    X(bool, enable, Enable, "enable", false)             \
    X(double, amount, Amount, "amount", 60.0)            \
    X(double, threshold, Threshold, "threshold", 0.0)    \
    X(double, radius, Radius, "radius", 1.2)

class TscConfigObjectSharpen : public BcConfigNode
{
    Q_OBJECT
    BC_SETTINGS(TSC_SHARPEN_SETTINGS)
public:
    explicit TscConfigObjectSharpen(const QDomNode &node);
};

// The id has no default and guide() finds a guide by it, so a new guide needs one set before it
// can be looked up. A guide is horizontal unless stored otherwise, and unit goes through a table
// of keys, so the number and its key must stay matched there.
#define TSC_GUIDE_SETTINGS(X)                                  \
    X(QString, id, Id, "id")                                   \
    X(double, position, Position, "position", 0.0)             \
    X(bool, horizontal, Horizontal, "horizontal", true)        \
    X(bool, mirrored, Mirrored, "mirrored", false)             \
    X(bool, locked, Locked, "locked", false)                   \
    X(int, unit, Unit, "unit", 0, EnumTable::GuideUnit)

// One guide line of the editor.
class TscConfigObjectGuide : public BcConfigNode
{
    Q_OBJECT
    BC_SETTINGS(TSC_GUIDE_SETTINGS)
public:
    explicit TscConfigObjectGuide(const QDomNode &node);
};

// The default is a fixed moment in the past, not the current time: a project without a stamp then
// reads the same on every load, and its newer processed images are not taken for outdated.
#define TSC_IMAGEPROCESSING_SETTINGS(X) \
    X(QDateTime, lastModified, LastModified, "lastmodified", "2020-01-01T00:00:00")

class TscConfigObjectImageProcessing : public BcConfigNode
{
    Q_OBJECT
    BC_SETTINGS(TSC_IMAGEPROCESSING_SETTINGS)
public:
    // Builds the five children and reads the guides, so the pointers and the list are ready once
    // it returns.
    explicit TscConfigObjectImageProcessing(const QDomNode &node);
    ~TscConfigObjectImageProcessing() override;

    // Stamps the time of the last processing edit; processed images and output tiles
    // older than it are made again.
    void touchLastModified();

    // The new guide is appended at the end of the list and belongs to this node, whose destructor
    // frees it; callers must not delete it while it is listed.
    TscConfigObjectGuide *addGuide();
    // The first guide whose id equals the id exactly; null when none does.
    TscConfigObjectGuide *guide(const QString &id) const;
    void removeGuide(TscConfigObjectGuide *guide);

    // Frees the five children but not the guides. Pointers to crop, levels, sharpen, masks or
    // transform taken earlier are invalid afterwards.
    void deleteChildren() override;
    // Call it only after deleteChildren() or on a new node, since it assigns the five pointers
    // anew.
    void buildChildren() override;

    // The five children are owned by this node and are null between deleteChildren() and the next
    // build.
    TscConfigObjectCrop *crop = nullptr;
    TscConfigObjectLevels *levels = nullptr;
    TscConfigObjectSharpen *sharpen = nullptr;
    TscConfigObjectMasks *masks = nullptr;
    TscConfigObjectTransform *transform = nullptr;
    // Owned by this node, in document order; add and remove guides through the methods above so
    // that list and document stay in step.
    QList<TscConfigObjectGuide *> guides;
};
