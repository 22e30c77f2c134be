/*
 * Moves object settings between the configuration tree and plain records, and gives guides a
 * compact text form. For crop, levels, sharpen, masks, user data, viewing parameters and guides, a
 * single table ties stored settings to record members, and construction, reading, writing and
 * comparison all run through that table, so they cannot drift apart. Each table is a
 * function-local static, built on first use and then shared. Most entries stand alone, but the
 * maximum zoom depends on its unit having been handled first. Input and project settings are
 * instead copied member by member, from the configuration to the record only.
 */
#include "project/bcobjectrecords.h"

#include "config/bcenumerationtables.h"
#include "config/tscconfigobject.h"
#include "config/tscconfigobjectcontrol.h"
#include "config/tscconfigobjectinput.h"
#include "config/tscconfigobjectuserdata.h"
#include "config/tscconfigobjectimageprocessing.h"
#include "config/tscconfigobjectmasks.h"
#include "image/bcimage.h"
#include "image/bcimagepixelops.h"
#include "image/vec3.h"
#include "project/bcobjectproject.h"
#include "project/bcrecordfields.h"

#include <algorithm>
#include <cmath>
#include <limits>

void readObjectInputSettings(BcObjectInput &input, const BcObjectProject &project)
{
    // Cleared before the configuration is checked, so a project without one yields a default
    // record and not the values of an earlier call.
    input = BcObjectInput();
    const TscConfigObject *config = project.configuration();
    if (!config)
        return;
    const TscConfigObjectInput *node = config->input;
    input.columns = node->columns();
    input.rows = node->rows();
    input.states = node->states();
    input.animations = node->animations();
    input.inputType = node->inputType();
    input.sequencePattern = node->sequencePattern();
    input.modelFileName = node->modelFilename();
}

namespace bcobjectrecords {

const BcRecordFields<BcObjectCrop> &cropFields()
{
    using Crop = TscConfigObjectCrop;
    // A setting added to this list takes part in reset, read, write and comparison at once; a
    // member left out of it is ignored by all four.
    static const BcRecordFields<BcObjectCrop> fields{
        settingField(Crop::Enable, &BcObjectCrop::enabled),
        settingField(Crop::Xpos, &BcObjectCrop::x),
        settingField(Crop::Ypos, &BcObjectCrop::y),
        settingField(Crop::Width, &BcObjectCrop::width),
        settingField(Crop::Height, &BcObjectCrop::height),
        settingField(Crop::Orientation, &BcObjectCrop::orientation),
        settingField(Crop::BgColor, &BcObjectCrop::backgroundColor),
        settingField(Crop::BgTransparent, &BcObjectCrop::backgroundTransparent),
    };
    return fields;
}

// Temperature and tint are stored as the three gains that make the neutral colour grey.
BcRecordField<BcObjectLevels> neutralColorField()
{
    using Levels = TscConfigObjectLevels;
    // The four functions read, write, reset and compare, in that order. Comparison accepts a
    // difference below 0.001 in each value: temperatures 5.0 and 5.0004 count as equal, 5.0 and
    // 5.002 do not.
    return {"neutralcolor",
            [](BcObjectLevels &levels, const BcConfigNode &node) {
                const Vec3 gains(float(Levels::NeutralColorRed.readDouble(node)),
                                 float(Levels::NeutralColorGreen.readDouble(node)),
                                 float(Levels::NeutralColorBlue.readDouble(node)));
                // Both are passed on as outputs, so they start from neutral and nothing from an
                // earlier read can show through.
                levels.temperature = 0.0;
                levels.tint = 0.0;
                Vec3::toTemperatureTint(gains, levels.temperature, levels.tint);
            },
            [](const BcObjectLevels &levels, BcConfigNode &node) {
                // Starts with a gain of 1 for each channel, which whiteBalanceGains then works on
                // in place.
                float gains[3] = {1.0f, 1.0f, 1.0f};
                whiteBalanceGains(gains, float(levels.temperature), float(levels.tint));
                Levels::NeutralColorRed.writeDouble(node, double(gains[0]));
                Levels::NeutralColorGreen.writeDouble(node, double(gains[1]));
                Levels::NeutralColorBlue.writeDouble(node, double(gains[2]));
            },
            [](BcObjectLevels &levels) {
                // Neutral is set directly here, without a detour through the defaults of the three
                // stored gains.
                levels.temperature = 0.0;
                levels.tint = 0.0;
            },
            [](const BcObjectLevels &a, const BcObjectLevels &b) {
                // The gains carry float precision only.
                return qAbs(a.temperature - b.temperature) < 1e-3 && qAbs(a.tint - b.tint) < 1e-3;
            }};
}

const BcRecordFields<BcObjectLevels> &levelsFields()
{
    using Levels = TscConfigObjectLevels;
    // The last entry covers two members, temperature and tint, backed by three stored values, so
    // entries and members do not match one to one.
    static const BcRecordFields<BcObjectLevels> fields{
        settingField(Levels::Enable, &BcObjectLevels::enabled),
        settingField(Levels::BlackPoint, &BcObjectLevels::blackPoint),
        settingField(Levels::Gamma, &BcObjectLevels::gamma),
        settingField(Levels::WhitePoint, &BcObjectLevels::whitePoint),
        neutralColorField(),
    };
    return fields;
}

const BcRecordFields<BcObjectSharpen> &sharpenFields()
{
    using Sharpen = TscConfigObjectSharpen;
    static const BcRecordFields<BcObjectSharpen> fields{
        settingField(Sharpen::Enable, &BcObjectSharpen::enabled),
        settingField(Sharpen::Amount, &BcObjectSharpen::amount),
        settingField(Sharpen::Radius, &BcObjectSharpen::radius),
        settingField(Sharpen::Threshold, &BcObjectSharpen::threshold),
    };
    return fields;
}

const BcRecordFields<BcObjectMasks> &masksFields()
{
    using Masks = TscConfigObjectMasks;
    static const BcRecordFields<BcObjectMasks> fields{
        settingField(Masks::Enable, &BcObjectMasks::enabled),
        settingField(Masks::Feather, &BcObjectMasks::feather),
        settingField(Masks::Color, &BcObjectMasks::color),
        settingField(Masks::MaskTop, &BcObjectMasks::top),
        settingField(Masks::MaskBottom, &BcObjectMasks::bottom),
        settingField(Masks::MaskLeft, &BcObjectMasks::left),
        settingField(Masks::MaskRight, &BcObjectMasks::right),
    };
    return fields;
}

const BcRecordFields<BcUserdata> &userdataFields()
{
    using U = TscConfigObjectUserdata;
    static const BcRecordFields<BcUserdata> fields{
        settingField(U::Title, &BcUserdata::title),
        settingField(U::Description, &BcUserdata::description),
        settingField(U::Author, &BcUserdata::author),
        settingField(U::DateTime, &BcUserdata::dateTime),
        settingField(U::Copyright, &BcUserdata::copyright),
        settingField(U::Source, &BcUserdata::source),
        settingField(U::Information, &BcUserdata::information),
        settingField(U::Comment, &BcUserdata::comment),
    };
    return fields;
}

// The maximum zoom is kept under "zoommaxpixels" in pixels and under "zoommax" as a
// factor, so it is read and written after its unit.
BcRecordField<BcViewingParameters> zoomMaxField()
{
    using C = TscConfigObjectControl;
    // The entry goes by the key of ZoomMax even when the value is stored in pixels.
    // BcViewingParameters::writeTo names this key to leave the maximum out, whichever unit is set.
    return {C::ZoomMax.keyText(),
            [](BcViewingParameters &p, const BcConfigNode &node) {
                // Unit 1 with a maximum of 4000 uses "zoommaxpixels"; unit 0 with a maximum of 3
                // uses "zoommax". For these two units reading and writing pick the same key.
                p.zoomMax = (p.zoomMaxUnit == 1 ? C::ZoomMaxPixels : C::ZoomMax).read(node);
            },
            [](const BcViewingParameters &p, BcConfigNode &node) {
                (p.zoomMaxUnit == 0 ? C::ZoomMax : C::ZoomMaxPixels).write(node, p.zoomMax);
            },
            [](BcViewingParameters &p) { p.zoomMax = C::ZoomMax.fallback(); },
            [](const BcViewingParameters &a, const BcViewingParameters &b) { return a.zoomMax == b.zoomMax; }};
}

const BcRecordFields<BcViewingParameters> &viewingFields()
{
    using P = BcViewingParameters;
    using C = TscConfigObjectControl;
    // zoomMaxField has to stay below ZoomMaxUnit: its read function looks at zoomMaxUnit, and
    // higher up it would still see the unit from the reset or an earlier read.
    static const BcRecordFields<P> fields{
        settingField(C::StartColumn, &P::startColumn),
        settingField(C::StartRow, &P::startRow),
        settingField(C::StartState, &P::startState),
        settingField(C::ControlType, &P::controlType),
        settingField(C::WrapHorizontal, &P::wrapHorizontal),
        settingField(C::ReverseHorizontal, &P::reverseHorizontal),
        settingField(C::WrapVertical, &P::wrapVertical),
        settingField(C::ReverseVertical, &P::reverseVertical),
        settingField(C::SwapVerticalHorizontal, &P::swapVerticalHorizontal),
        settingField(C::AllowZoom, &P::allowZoom),
        settingField(C::ZoomDefault, &P::zoomDefault),
        settingField(C::ZoomMaxUnit, &P::zoomMaxUnit),
        zoomMaxField(),
        settingField(C::CenterX, &P::centerX),
        settingField(C::CenterY, &P::centerY),
        settingField(C::AutoMoveMode, &P::autoMove),
        settingField(C::PanMin, &P::panMin),
        settingField(C::PanMax, &P::panMax),
        settingField(C::TiltMin, &P::tiltMin),
        settingField(C::TiltMax, &P::tiltMax),
    };
    return fields;
}

BcRecordField<BcGuide> guideOrientationField()
{
    // The functions below outlive this call because guideFields keeps them in its static table.
    // Capturing by reference works since the reference is bound to a static setting, not to a
    // local object.
    const BcSetting<bool> &horizontal = TscConfigObjectGuide::Horizontal;
    return {horizontal.keyText(),
            [&horizontal](BcGuide &guide, const BcConfigNode &node) {
                guide.orientation = horizontal.read(node) ? Qt::Horizontal : Qt::Vertical;
            },
            [&horizontal](const BcGuide &guide, BcConfigNode &node) {
                horizontal.write(node, guide.orientation == Qt::Horizontal);
            },
            [&horizontal](BcGuide &guide) { guide.orientation = horizontal.fallback() ? Qt::Horizontal : Qt::Vertical; },
            [](const BcGuide &a, const BcGuide &b) { return a.orientation == b.orientation; }};
}

// The record keeps the stored number as it is; any value but 1 is written as not mirrored.
BcRecordField<BcGuide> guideMirroredField()
{
    const BcSetting<bool> &mirrored = TscConfigObjectGuide::Mirrored;
    BcRecordField<BcGuide> field = intField(mirrored.keyText(), &BcGuide::mirrored, mirrored.defaultInt());
    // Just the write function is replaced; reading, resetting and comparing stay as intField made
    // them. A stored 2 therefore remains 2 in the record but goes out as false.
    field.write = [&mirrored](const BcGuide &guide, BcConfigNode &node) { mirrored.write(node, guide.mirrored == 1); };
    return field;
}

const BcRecordFields<BcGuide> &guideFields()
{
    // The members id and global are not in this table, so reading a node or resetting the fields
    // leaves them as they were.
    static const BcRecordFields<BcGuide> fields{
        guideOrientationField(),
        settingField(TscConfigObjectGuide::Position, &BcGuide::position),
        settingField(TscConfigObjectGuide::Unit, &BcGuide::unit),
        guideMirroredField(),
        settingField(TscConfigObjectGuide::Locked, &BcGuide::locked),
    };
    return fields;
}

} // namespace bcobjectrecords


const BcRecordFields<BcObjectCrop> &BcObjectCrop::fields()
{
    return bcobjectrecords::cropFields();
}

BcObjectCrop::BcObjectCrop()
{
    // The starting values come from the table, so a setting's default is kept in one place and not
    // repeated as a member initialiser.
    resetFields(bcobjectrecords::cropFields(), *this);
}

void BcObjectCrop::readFrom(const TscConfigObject &config)
{
    // The configuration must already have its imageprocessing and crop nodes, as both pointers are
    // followed without a check. The other readFrom and writeTo methods expect the same of their
    // own nodes.
    readFields(bcobjectrecords::cropFields(), *this, *config.imageprocessing->crop);
}

void BcObjectCrop::writeTo(TscConfigObject &config) const
{
    writeFields(bcobjectrecords::cropFields(), *this, *config.imageprocessing->crop);
}

bool BcObjectCrop::operator==(const BcObjectCrop &other) const
{
    return equalFields(bcobjectrecords::cropFields(), *this, other);
}

void BcObjectCrop::startAsWholePicture(const BcObjectProject &project)
{
    // A crop that is off, or already has a positive width and height, is left alone. If either
    // side is missing both are replaced: an enabled 300 x 0 crop on a 4000 x 3000 picture becomes
    // 4000 x 3000, while x and y keep their values.
    if (!enabled || (width > 0 && height > 0))
        return;
    constexpr int sideWithoutPicture = 256;
    // The size every cell is recorded with first: the image shown may still be a
    // stand-in while its file loads.
    QSize size = project.imageSize(false);
    // The sources are tried in order: the recorded size, the image now shown, and last a fixed
    // square, so the crop never ends up with an empty area.
    if (size.isEmpty())
        size = wholePictureSize(project);
    if (size.isEmpty())
        size = QSize(sideWithoutPicture, sideWithoutPicture);
    width = size.width();
    height = size.height();
}

// Prefers the image on display to the recorded size, the reverse of the order in
// startAsWholePicture, which therefore calls this only once the recorded size has come back empty.
QSize BcObjectCrop::wholePictureSize(const BcObjectProject &project)
{
    const BcImageSPtr image = project.currentImage;
    if (image && image->width() > 0 && image->height() > 0)
        return QSize(image->width(), image->height());
    // Asking for the size lets the project learn it from the first cell when no thumbnail
    // has told it yet.
    return project.imageSize(false);
}

const BcRecordFields<BcObjectLevels> &BcObjectLevels::fields()
{
    return bcobjectrecords::levelsFields();
}

BcObjectLevels::BcObjectLevels()
{
    resetFields(bcobjectrecords::levelsFields(), *this);
}

void BcObjectLevels::readFrom(const TscConfigObject &config)
{
    readFields(bcobjectrecords::levelsFields(), *this, *config.imageprocessing->levels);
}

void BcObjectLevels::writeTo(TscConfigObject &config) const
{
    writeFields(bcobjectrecords::levelsFields(), *this, *config.imageprocessing->levels);
}

bool BcObjectLevels::operator==(const BcObjectLevels &other) const
{
    // The tolerance of the neutral colour entry applies here, so equal records may still differ
    // slightly in temperature or tint.
    return equalFields(bcobjectrecords::levelsFields(), *this, other);
}

const BcRecordFields<BcObjectSharpen> &BcObjectSharpen::fields()
{
    return bcobjectrecords::sharpenFields();
}

BcObjectSharpen::BcObjectSharpen()
{
    resetFields(bcobjectrecords::sharpenFields(), *this);
}

void BcObjectSharpen::readFrom(const TscConfigObject &config)
{
    readFields(bcobjectrecords::sharpenFields(), *this, *config.imageprocessing->sharpen);
}

void BcObjectSharpen::writeTo(TscConfigObject &config) const
{
    writeFields(bcobjectrecords::sharpenFields(), *this, *config.imageprocessing->sharpen);
}

bool BcObjectSharpen::operator==(const BcObjectSharpen &other) const
{
    return equalFields(bcobjectrecords::sharpenFields(), *this, other);
}

const BcRecordFields<BcObjectMasks> &BcObjectMasks::fields()
{
    return bcobjectrecords::masksFields();
}

BcObjectMasks::BcObjectMasks()
{
    resetFields(bcobjectrecords::masksFields(), *this);
}

void BcObjectMasks::readFrom(const TscConfigObject &config)
{
    readFields(bcobjectrecords::masksFields(), *this, *config.imageprocessing->masks);
}

void BcObjectMasks::writeTo(TscConfigObject &config) const
{
    writeFields(bcobjectrecords::masksFields(), *this, *config.imageprocessing->masks);
}

bool BcObjectMasks::operator==(const BcObjectMasks &other) const
{
    return equalFields(bcobjectrecords::masksFields(), *this, other);
}

BcUserdata::BcUserdata()
{
    resetFields(bcobjectrecords::userdataFields(), *this);
}

void BcUserdata::readFrom(const TscConfigObject &config)
{
    readFields(bcobjectrecords::userdataFields(), *this, *config.userdata);
}

void BcUserdata::writeTo(TscConfigObject &config) const
{
    writeFields(bcobjectrecords::userdataFields(), *this, *config.userdata);
}

bool BcUserdata::operator==(const BcUserdata &other) const
{
    return equalFields(bcobjectrecords::userdataFields(), *this, other);
}

BcViewingParameters::BcViewingParameters()
{
    resetFields(bcobjectrecords::viewingFields(), *this);
}

void BcViewingParameters::readFrom(const TscConfigObject &config)
{
    readFields(bcobjectrecords::viewingFields(), *this, *config.control);
}

void BcViewingParameters::writeTo(TscConfigObject &config, bool withZoomMax) const
{
    // Without withZoomMax the key of the maximum zoom is handed over as the entry to skip; its
    // unit is still written. A null key skips nothing.
    writeFields(bcobjectrecords::viewingFields(), *this, *config.control, withZoomMax ? nullptr : TscConfigObjectControl::ZoomMax.keyText());
}

bool BcViewingParameters::operator==(const BcViewingParameters &other) const
{
    return equalFields(bcobjectrecords::viewingFields(), *this, other);
}

BcGuide::BcGuide()
{
    resetFields(bcobjectrecords::guideFields(), *this);
}

void BcGuide::readFrom(const TscConfigObjectGuide &node)
{
    readFields(bcobjectrecords::guideFields(), *this, node);
}

void BcGuide::writeTo(TscConfigObjectGuide &node) const
{
    writeFields(bcobjectrecords::guideFields(), *this, node);
}

bool BcGuide::operator==(const BcGuide &other) const
{
    // The id is compared separately because the table does not hold it. The member global is not
    // compared, so guides that differ only there are equal.
    return id == other.id && equalFields(bcobjectrecords::guideFields(), *this, other);
}

BcProjectSettings::BcProjectSettings(const std::shared_ptr<BcObjectProject> &project)
{
    // A null project leaves the record as its members were initialised.
    if (project)
        readFromProject(*project);
}

void BcProjectSettings::readFromProject(const BcObjectProject &project)
{
    const TscConfigObject *config = project.configuration();
    // Without a configuration the current values stay, unlike readObjectInputSettings, which
    // clears its record first.
    if (!config)
        return;
    const TscConfigObjectProjectSettings *node = config->projectsettings;
    language = node->language();
    translateHotspotMedia = node->translateHotspotMedia();
    translationsPath = node->translationsPath();
    translationsNames = node->translationsNames();
    translationsEnabled = node->translationsEnabled();
}

namespace bcobjectrecords {

// Truncation toward zero that stays defined for positions beyond the int range.
int truncated(double value)
{
    // Only NaN differs from itself. It has to be caught here, since clamping would not remove it
    // and converting it to int is undefined.
    if (!(value == value))
        return 0;
    // The limits are halved so that the difference of two results still fits an int: 1073741823
    // minus -1073741824 is 2147483647, exactly the largest int. pixelPosition relies on this when
    // it subtracts.
    return int(std::clamp(value, double(std::numeric_limits<int>::min() / 2),
                          double(std::numeric_limits<int>::max() / 2)));
}

} // namespace bcobjectrecords

int BcGuide::pixelPosition(int size) const
{
    using bcobjectrecords::truncated;
    // Unit 1 is a percentage of size, returned as an offset from the middle. With size 1001,
    // position 25 gives 250 - 500 = -250. Each term is truncated on its own, so position 100 gives
    // 1001 - 500 = 501, where truncating the difference 500.5 would give 500.
    if (unit == 1)
        return truncated(double(size) * position / 100.0) - truncated(double(size) / 2.0);
    // Any other unit takes the position as it stands and ignores size; -12.7 becomes -12.
    return truncated(position);
}

QString BcGuide::toString() const
{
    const QString unitKey = EnumTable::GuideUnit.key(unit);
    // The order of the six parts is the one fromString reads by index. A horizontal, locked guide
    // g1 at 12.5 with a unit that has no key becomes g1/1/12.50/pixels/0/1. Positions keep two
    // decimals, so 33.333 comes back as 33.33. The id must not contain the slash used here or the
    // bar that separates guides in a list.
    return QStringList{id,
                       orientation == Qt::Horizontal ? QStringLiteral("1") : QStringLiteral("0"),
                       QString::number(position, 'f', 2),
                       unitKey.isEmpty() ? QStringLiteral("pixels") : unitKey,
                       mirrored == 1 ? QStringLiteral("1") : QStringLiteral("0"),
                       locked ? QStringLiteral("1") : QStringLiteral("0")}
        .join(QLatin1Char('/'));
}

bool BcGuide::fromString(const QString &entry)
{
    // Empty parts are kept so that an empty id does not shift the other fields: /1/5.00/pixels/0/0
    // still has six.
    const QStringList fields = entry.split(QLatin1Char('/'), Qt::KeepEmptyParts);
    // Short entries are refused before any member changes; parts after the sixth are ignored.
    if (fields.size() < 6)
        return false;
    id = fields.at(0);
    orientation = fields.at(1) == QLatin1String("1") ? Qt::Horizontal : Qt::Vertical;
    bool number = false;
    position = fields.at(2).toDouble(&number);
    if (!number || !std::isfinite(position))
        position = 0.0;
    unit = EnumTable::GuideUnit.containsKey(fields.at(3)) ? EnumTable::GuideUnit.valueOf(fields.at(3), 0) : 0;
    // An unknown key has already become 0; this also folds known units other than 1 into 0,
    // leaving just the two cases pixelPosition tells apart.
    if (unit != 1)
        unit = 0;
    mirrored = fields.at(4) == QLatin1String("1") ? 1 : 0;
    locked = fields.at(5) == QLatin1String("1");
    // Set for every guide parsed from text; toString does not write it, so it does not depend on
    // the entry.
    global = true;
    return true;
}

QList<BcGuide> BcGuide::listFromString(const QString &text)
{
    QList<BcGuide> guides;
    // Guides are separated by bars and keep their order. An entry that cannot be parsed is dropped
    // without affecting the rest: a/1/10.00/pixels/0/0|bad yields one guide, and an empty text
    // yields an empty list.
    for (const QString &entry : text.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        BcGuide guide;
        if (guide.fromString(entry))
            guides.append(guide);
    }
    return guides;
}
