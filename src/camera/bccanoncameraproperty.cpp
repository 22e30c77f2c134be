/*
 * Reads, writes and lists camera settings as 32-bit codes through the SDK, and turns those codes
 * into text and icons with constant lookup tables. refresh() fills the list of allowed codes, and
 * changeIndex() takes a position in that list, so the order kept there must match the order on
 * screen. A choice travels from changeIndex() through the virtual setValue() to the SDK, and the
 * change signals go out only when that write succeeds. The updatingUi flag on the camera control
 * object is shared by its settings and blocks nested changes while one is in progress.
 */
#include "camera/bccanoncameraproperty.h"

#include "camera/bccameracontrolcanon.h"
#include "camera/bccodetext.h"

namespace {

using CodeText = BcCodeText;

// Different codes may share a text, such as 0x0C and 0x0D for "1.2", so a text can't be turned
// back into a code. Selection therefore has to work by index and code.
const CodeText apertureTexts[] = {
    {0x00, "-"},   {0x08, "1"},   {0x0B, "1.1"}, {0x0C, "1.2"}, {0x0D, "1.2"}, {0x10, "1.4"}, {0x13, "1.6"},
    {0x14, "1.8"}, {0x15, "1.8"}, {0x18, "2"},   {0x1B, "2.2"}, {0x1C, "2.5"}, {0x1D, "2.5"}, {0x20, "2.8"},
    {0x23, "3.2"}, {0x24, "3.5"}, {0x25, "3.5"}, {0x28, "4"},   {0x2B, "4.5"}, {0x2C, "4.5"}, {0x2D, "5.0"},
    {0x30, "5.6"}, {0x33, "6.3"}, {0x34, "6.7"}, {0x35, "7.1"}, {0x38, "8"},   {0x3B, "9"},   {0x3C, "9.5"},
    {0x3D, "10"},  {0x40, "11"},  {0x43, "13"},  {0x44, "13"},  {0x45, "14"},  {0x48, "16"},  {0x4B, "18"},
    {0x4C, "19"},  {0x4D, "20"},  {0x50, "22"},  {0x53, "25"},  {0x54, "27"},  {0x55, "29"},  {0x58, "32"},
    {0x5B, "36"},  {0x5C, "38"},  {0x5D, "40"},  {0x60, "45"},  {0x63, "51"},  {0x64, "54"},  {0x65, "57"},
    {0x68, "64"},  {0x6B, "72"},  {0x6C, "76"},  {0x6D, "80"},  {0x70, "91"},
};

// Codes rise as exposures get shorter, from 0x10 for 30 s to 0xA0 for 1/8000 s. The rows below
// 0x10 are there for display only, since the shutter's setValue() refuses them.
const CodeText shutterTexts[] = {
    {0x00, "-"},         {0x0C, "Bulb"},      {0x10, "30 s"},      {0x13, "25 s"},      {0x14, "20 s"},
    {0x15, "20 s"},      {0x18, "15 s"},      {0x1B, "13 s"},      {0x1C, "10 s"},      {0x1D, "10 s"},
    {0x20, "8 s"},       {0x23, "6 s"},       {0x24, "6 s"},       {0x25, "5 s"},       {0x28, "4 s"},
    {0x2B, "3.2 s"},     {0x2C, "3 s"},       {0x2D, "2.5 s"},     {0x30, "2 s"},       {0x33, "1.6 s"},
    {0x34, "1.5 s"},     {0x35, "1.3 s"},     {0x38, "1 s"},       {0x3B, "0.8 s"},     {0x3C, "0.7 s"},
    {0x3D, "0.6 s"},     {0x40, "0.5 s"},     {0x43, "0.4 s"},     {0x44, "0.3 s"},     {0x45, "0.3 s"},
    {0x48, "1/4 s"},     {0x4B, "1/5 s"},     {0x4C, "1/6 s"},     {0x4D, "1/6 s"},     {0x50, "1/8 s"},
    {0x53, "1/10 s"},    {0x54, "1/10 s"},    {0x55, "1/13 s"},    {0x58, "1/15 s"},    {0x5B, "1/20 s"},
    {0x5C, "1/20 s"},    {0x5D, "1/25 s"},    {0x60, "1/30 s"},    {0x63, "1/40 s"},    {0x64, "1/45 s"},
    {0x65, "1/50 s"},    {0x68, "1/60 s"},    {0x6B, "1/80 s"},    {0x6C, "1/90 s"},    {0x6D, "1/100 s"},
    {0x70, "1/125 s"},   {0x73, "1/160 s"},   {0x74, "1/180 s"},   {0x75, "1/200 s"},   {0x78, "1/250 s"},
    {0x7B, "1/320 s"},   {0x7C, "1/350 s"},   {0x7D, "1/400 s"},   {0x80, "1/500 s"},   {0x83, "1/640 s"},
    {0x84, "1/750 s"},   {0x85, "1/800 s"},   {0x88, "1/1000 s"},  {0x8B, "1/1250 s"},  {0x8C, "1/1500 s"},
    {0x8D, "1/1600 s"},  {0x90, "1/2000 s"},  {0x93, "1/2500 s"},  {0x94, "1/3000 s"},  {0x95, "1/3200 s"},
    {0x98, "1/4000 s"},  {0x9B, "1/5000 s"},  {0x9C, "1/6000 s"},  {0x9D, "1/6400 s"},  {0xA0, "1/8000 s"},
};

// These codes are decimal, unlike the two tables above. Eight codes make one doubling: 72 is 100,
// 80 is 200, 88 is 400.
const CodeText isoTexts[] = {
    {0, "Auto"},    {40, "6"},      {48, "12"},     {56, "25"},     {64, "50"},      {72, "100"},    {75, "125"},
    {77, "160"},    {80, "200"},    {83, "250"},    {85, "320"},    {88, "400"},     {91, "500"},    {93, "640"},
    {96, "800"},    {99, "1000"},   {101, "1250"},  {104, "1600"},  {107, "2000"},   {109, "2500"},  {112, "3200"},
    {115, "4000"},  {117, "5000"},  {120, "6400"},  {128, "12800"}, {136, "25600"},  {144, "51200"}, {152, "102400"},
};

const CodeText modeTexts[] = {
    {0, "Program"},
    {1, "Shutter Priority"},
    {2, "Aperture Priority"},
    {3, "Manual"},
    {4, "Bulb"},
    {5, "Auto Depth-of-Field"},
    {6, "Depth-of-Field"},
    {7, "Camera settings registered"},
    {8, "Lock"},
    {9, "Auto"},
    {10, "Night Scene Portrait"},
    {11, "Sports"},
    {12, "Portrait"},
    {13, "Landscape"},
    {14, "Close-Up"},
    {15, "Flash Off"},
    {19, "Creative Auto"},
    {20, "Movie"},
    {21, "Photo In Movie"},
};

// Modes 4, 7 and 8 have a text but no row here, so they get an empty icon.
const CodeText modeIcons[] = {
    {0, ":/images/pm_canon_program.png"},
    {1, ":/images/pm_canon_shutter.png"},
    {2, ":/images/pm_canon_aperture.png"},
    {3, ":/images/pm_canon_manual.png"},
    {5, ":/images/pm_canon_adep.png"},
    {6, ":/images/pm_canon_adep.png"},
    {9, ":/images/pm_canon_auto.png"},
    {10, ":/images/pm_canon_nightportrait.png"},
    {11, ":/images/pm_canon_sports.png"},
    {12, ":/images/pm_canon_portrait.png"},
    {13, ":/images/pm_canon_landscape.png"},
    {14, ":/images/pm_canon_closeup.png"},
    {15, ":/images/pm_canon_flashoff.png"},
    {19, ":/images/pm_canon_creativeauto.png"},
    {20, ":/images/pm_canon_movie.png"},
    {21, ":/images/pm_canon_movie.png"},
};

const CodeText whiteBalanceTexts[] = {
    {0, "Auto"},   {1, "Daylight"},          {2, "Cloudy"},      {3, "Tungsten"},    {4, "Fluorescent"}, {5, "Flash"},
    {6, "Manual"}, {8, "Shade"},             {9, "Color temperature"}, {10, "Custom PC-1"}, {11, "Custom PC-2"},
};

const CodeText whiteBalanceIcons[] = {
    {0, ":/images/wb_auto.png"},     {1, ":/images/wb_daylight.png"},    {2, ":/images/wb_cloudy.png"},
    {3, ":/images/wb_tungsten.png"}, {4, ":/images/wb_flourescent.png"}, {5, ":/images/wb_flash.png"},
    {6, ":/images/wb_manual.png"},   {8, ":/images/wb_shade.png"},       {9, ":/images/wb_temp.png"},
    {10, ":/images/wb_custom.png"},  {11, ":/images/wb_custom.png"},
};

const CodeText imageSizeTexts[] = {
    {0, "L"}, {1, "M"}, {2, "S"}, {5, "M1"}, {6, "M2"}, {14, "S1"}, {15, "S2"}, {16, "S3"},
};

const CodeText imageFormatTexts[] = {
    {0, "Unknown"},
    {1, "JPEG"},
    {2, "CRW"},
    {6, "CR2"},
};

// Each text carries its own leading space.
const CodeText compressionTexts[] = {
    {2, " normal"},
    {3, " fine"},
    {4, " lossless"},
    {5, " superfine"},
};

// The unknown text must contain %1, which receives the code in decimal: white balance code 7 has
// no row and becomes "? 7". Taking the table by reference lets the compiler deduce N, so callers
// can't pass a wrong length.
template<size_t N>
QString textOr(const CodeText (&table)[N], quint32 code, const QString &unknown)
{
    const char *text = codeText(table, code);
    return text ? QString::fromLatin1(text) : unknown.arg(code);
}

template<size_t N>
QString hexTextOr(const CodeText (&table)[N], quint32 code)
{
    const char *text = codeText(table, code);
    // Unlisted codes appear in lowercase hex to match the way the aperture and shutter tables are
    // written: 0x0E gives "? 0xe".
    return text ? QString::fromLatin1(text) : QStringLiteral("? 0x%1").arg(QString::number(code, 16));
}

template<size_t N>
QIcon iconOf(const CodeText (&table)[N], quint32 code)
{
    const char *path = codeText(table, code);
    // A code without a row gives a null QIcon, which callers can detect with isNull().
    return path ? QIcon(QString::fromLatin1(path)) : QIcon();
}

// The lowest shutter code that is a timed exposure: 30 s.
constexpr quint32 longestTimedShutter = 0x10;

} // namespace

BcCanonCameraProperty::BcCanonCameraProperty(BcCameraControlCanon *control, quint32 propertyId)
    : BcCameraProperty(control)
    , canon(control)
    , propertyId(propertyId)
{
}

// An invalid QVariant means that the code could not be read, which keeps a failure distinct from
// the valid code 0. The uint type matches the entries built by refresh(), so changeIndex() can
// look the result up in the list.
QVariant BcCanonCameraProperty::value()
{
    const EdsApi *api = BcCameraControlCanon::sdk();
    if (!api)
        return {};
    quint32 code = 0;
    if (!canon->check(api->getPropertyData(canon->cameraRef(), propertyId, 0, sizeof(code), &code)))
        return {};
    return QVariant(uint(code));
}

bool BcCanonCameraProperty::setValue(QVariant v)
{
    const EdsApi *api = BcCameraControlCanon::sdk();
    if (!api)
        return false;
    // toUInt() gives 0 for a variant that is invalid or can't be converted, so such input arrives
    // here as code 0.
    const quint32 code = v.toUInt();
    return canon->check(api->setPropertyData(canon->cameraRef(), propertyId, 0, sizeof(code), &code));
}

void BcCanonCameraProperty::refresh()
{
    const EdsApi *api = BcCameraControlCanon::sdk();
    if (!api)
        return;
    EdsPropertyDesc description;
    QList<QVariant> list;
    // If the description can't be read, the list stays empty and the setting becomes read-only,
    // just as when the camera offers no values.
    if (canon->check(api->getPropertyDesc(canon->cameraRef(), propertyId, &description))) {
        // The count is the camera's word; the record holds no more than its room.
        const int count = qBound(0, int(description.count), EdsPropertyDesc::maxValues);
        for (int i = 0; i < count; ++i)
            list.append(QVariant(uint(quint32(description.values[i]))));
    }
    // Sorting comes before the comparison because the stored list is already sorted; comparing the
    // camera's raw order could report a change where there is none.
    list = sortedValues(list);
    readOnly = list.isEmpty();
    if (list == values)
        return;
    // The list is stored before the signal, so a directly connected receiver that reads values
    // sees the new entries.
    values = list;
    emit changedEnum();
}

void BcCanonCameraProperty::changeIndex(int index)
{
    // A combo box reports -1 when it has no current entry, for example after being cleared. The
    // flag drops calls that arrive while another change is still sending its signals.
    if (index < 0 || canon->updatingUi)
        return;
    // Receivers of the signals below may move a combo box and so call back into this slot. The
    // flag must be cleared on every way out, so an early return added after this line would leave
    // later choices ignored.
    canon->updatingUi = true;
    const QVariant current = value();
    emit canon->debugLog(QStringLiteral("change idx: %1").arg(index));
    // Picking the entry the camera already has writes nothing. The upper bound is checked because
    // the index may come from a longer list than the present one.
    if (index != values.indexOf(current) && index < values.size()) {
        // This is a copy, so it stays valid even if a receiver of the signals causes values to be
        // replaced.
        const QVariant chosen = values.at(index);
        if (setValue(chosen)) {
            emit changedValue(chosen);
            emit changedText(valueToText(chosen));
            emit changedIndex(index);
        }
    }
    canon->updatingUi = false;
}

QString BcCanonCameraPropertyBattery::valueToText(QVariant v)
{
    const quint32 level = v.toUInt();
    // The all-ones code stands for mains power; other codes are shown as a percentage, so 80 gives
    // "80%".
    if (level == 0xFFFFFFFFu)
        return QStringLiteral("AC");
    return QStringLiteral("%1%").arg(level);
}

QString BcCanonCameraPropertyAperature::valueToText(QVariant v)
{
    return hexTextOr(apertureTexts, v.toUInt());
}

bool BcCanonCameraPropertyShutter::setValue(QVariant v)
{
    // The check runs before any SDK call. Bulb, 0x0C, lies below 0x10 and is refused, as is an
    // invalid variant, which converts to 0. Returning false also keeps changeIndex() from
    // announcing the value.
    if (v.toUInt() < longestTimedShutter)
        return false;
    return BcCanonCameraProperty::setValue(v);
}

QString BcCanonCameraPropertyShutter::valueToText(QVariant v)
{
    return hexTextOr(shutterTexts, v.toUInt());
}

QString BcCanonCameraPropertyIso::valueToText(QVariant v)
{
    return textOr(isoTexts, v.toUInt(), QStringLiteral("? %1"));
}

QString BcCanonCameraPropertyProgramMode::valueToText(QVariant v)
{
    return textOr(modeTexts, v.toUInt(), QStringLiteral("? %1"));
}

QIcon BcCanonCameraPropertyProgramMode::valueIcon(QVariant v)
{
    return iconOf(modeIcons, v.toUInt());
}

QString BcCanonCameraPropertyWB::valueToText(QVariant v)
{
    return textOr(whiteBalanceTexts, v.toUInt(), QStringLiteral("? %1"));
}

QIcon BcCanonCameraPropertyWB::valueIcon(QVariant v)
{
    return iconOf(whiteBalanceIcons, v.toUInt());
}

QString BcCanonCameraPropertyImageFormat::valueToText(QVariant v)
{
    // Two pictures packed in one code: the primary one in the upper half, an optional
    // second one (the JPEG beside a raw file) in bits 4 to 11.
    const quint32 quality = v.toUInt();
    const QString unknown = QStringLiteral("? %1");
    // Size is taken from bit 24 upwards, format from bits 20 to 23 and compression from bits 16 to
    // 19. For 0x00640010 these are 0, 6 and 4, giving "L, CR2 lossless".
    QString text = textOr(imageSizeTexts, (quality >> 24) & 0xFFF, unknown) + QStringLiteral(", ")
        + textOr(imageFormatTexts, (quality >> 20) & 0xF, unknown)
        + textOr(compressionTexts, (quality >> 16) & 0xF, QStringLiteral(" ?%1"));
    // Format 0 means there is no second picture. In 0x00640010 this field is 1 and the size in
    // bits 8 to 11 is 0, so the full text is "L, CR2 lossless & L, JPEG". The second picture's
    // compression is not shown, and bits 0 to 3 are ignored.
    const quint32 secondFormat = (quality >> 4) & 0xF;
    if (secondFormat != 0) {
        text += QStringLiteral(" & ") + textOr(imageSizeTexts, (quality >> 8) & 0xF, unknown) + QStringLiteral(", ")
            + textOr(imageFormatTexts, secondFormat, unknown);
    }
    return text;
}
