/*
 * Turns raw replies about camera settings into typed values, change signals and display text, and
 * sends chosen values back. The description has to be read first: it sets dataType, which decides
 * how later values are decoded, how long a value reply is expected to be and how a new value is
 * encoded. An enumeration also fills the list of allowed values, whose order gives meaning to the
 * indexes that takeValue announces and changeIndex accepts. Two flags stop feedback: busy covers
 * the announcements of one property, while updatingUi covers an index change on any property of
 * the same control.
 */
#include "camera/bcptpcameraproperty.h"

#include "camera/bcptpcameracontrol.h"
#include "camera/bcptpcommand.h"
#include "camera/bcptpdata.h"

namespace {
// Expected length of a description reply. Its real size isn't known beforehand, since an
// enumeration can carry any number of values, and a length above 0 is what makes the transaction
// read data from the camera.
constexpr int descriptionLength = 5000;

// One row of a lookup table: a code from the camera with its text and icon. Rows are found by
// searching for the code, so their order is free and the codes may have gaps.
struct ValueText
{
    int value;
    // Untranslated source text; translated() looks it up when it is shown.
    const char *text;
    // Qt resource path of the icon.
    const char *icon;
};

// The codes from 0x8010 on are listed as positive numbers, so they match a value decoded as
// unsigned 16 bits: 0x8010 arrives as 32784.
const ValueText programModes[] = {
    {1, QT_TRANSLATE_NOOP("BcPtpCameraProperty", "Manual"), ":/images/pm_nikon_manual.png"},
    {2, QT_TRANSLATE_NOOP("BcPtpCameraProperty", "Automatic"), ":/images/pm_nikon_auto.png"},
    {3, QT_TRANSLATE_NOOP("BcPtpCameraProperty", "Aperture Priority"), ":/images/pm_nikon_aperture.png"},
    {4, QT_TRANSLATE_NOOP("BcPtpCameraProperty", "Shutter Priority"), ":/images/pm_nikon_shutter.png"},
    {5, QT_TRANSLATE_NOOP("BcPtpCameraProperty", "Program Creative"), ":/images/pm_nikon_program.png"},
    {6, QT_TRANSLATE_NOOP("BcPtpCameraProperty", "Program Action"), ":/images/pm_nikon_program.png"},
    {7, QT_TRANSLATE_NOOP("BcPtpCameraProperty", "Portrait"), ":/images/pm_nikon_portrait.png"},
    {0x8010, QT_TRANSLATE_NOOP("BcPtpCameraProperty", "[Scene mode] AUTO"), ":/images/pm_nikon_auto.png"},
    {0x8011, QT_TRANSLATE_NOOP("BcPtpCameraProperty", "[Scene mode] Portrait"), ":/images/pm_nikon_portrait.png"},
    {0x8012, QT_TRANSLATE_NOOP("BcPtpCameraProperty", "[Scene mode] Landscape"), ":/images/pm_nikon_landscape.png"},
    {0x8013, QT_TRANSLATE_NOOP("BcPtpCameraProperty", "[Scene mode] Close up"), ":/images/pm_nikon_closeup.png"},
    {0x8014, QT_TRANSLATE_NOOP("BcPtpCameraProperty", "[Scene mode] Sports"), ":/images/pm_nikon_sports.png"},
    {0x8015, QT_TRANSLATE_NOOP("BcPtpCameraProperty", "[Scene mode] Night Portrait"),
     ":/images/pm_nikon_nightportrait.png"},
    {0x8016, QT_TRANSLATE_NOOP("BcPtpCameraProperty", "[Scene mode] Flash prohibition AUTO"),
     ":/images/pm_nikon_flashoff.png"},
    {0x8017, QT_TRANSLATE_NOOP("BcPtpCameraProperty", "[Scene mode] Child"), ":/images/pm_nikon_child.png"},
    {0x8018, QT_TRANSLATE_NOOP("BcPtpCameraProperty", "[Scene mode] SCENE"), ":/images/pm_nikon_scene.png"},
    {0x8019, QT_TRANSLATE_NOOP("BcPtpCameraProperty", "[EffectMode] EFFECT"), ":/images/pm_nikon_effect.png"},
};

// Codes from 0x8010 on mean something else here than in programModes, so each property must search
// its own table.
const ValueText whiteBalances[] = {
    {1, QT_TRANSLATE_NOOP("BcPtpCameraProperty", "Manual"), ":/images/wb_manual.png"},
    {2, QT_TRANSLATE_NOOP("BcPtpCameraProperty", "Automatic"), ":/images/wb_auto.png"},
    {3, QT_TRANSLATE_NOOP("BcPtpCameraProperty", "One-push Automatic"), ":/images/wb_auto.png"},
    {4, QT_TRANSLATE_NOOP("BcPtpCameraProperty", "Daylight"), ":/images/wb_daylight.png"},
    {5, QT_TRANSLATE_NOOP("BcPtpCameraProperty", "Florescent"), ":/images/wb_flourescent.png"},
    {6, QT_TRANSLATE_NOOP("BcPtpCameraProperty", "Tungsten"), ":/images/wb_tungsten.png"},
    {7, QT_TRANSLATE_NOOP("BcPtpCameraProperty", "Flash"), ":/images/wb_flash.png"},
    {0x8010, QT_TRANSLATE_NOOP("BcPtpCameraProperty", "Cloudy"), ":/images/wb_cloudy.png"},
    {0x8011, QT_TRANSLATE_NOOP("BcPtpCameraProperty", "Shade"), ":/images/wb_shade.png"},
    {0x8012, QT_TRANSLATE_NOOP("BcPtpCameraProperty", "Color temperature setting"), ":/images/wb_temp.png"},
    {0x8013, QT_TRANSLATE_NOOP("BcPtpCameraProperty", "Preset manual"), ":/images/wb_custom.png"},
};

// Indexed directly by the camera's value, unlike the tables above: 0 is "JPEG (basic)" and 7 is
// "RAW + JPEG (fine)". Inserting or reordering an entry shifts the meaning of the values after it.
const char *const compressions[] = {
    QT_TRANSLATE_NOOP("BcPtpCameraProperty", "JPEG (basic)"),
    QT_TRANSLATE_NOOP("BcPtpCameraProperty", "JPEG (normal)"),
    QT_TRANSLATE_NOOP("BcPtpCameraProperty", "JPEG (fine)"),
    QT_TRANSLATE_NOOP("BcPtpCameraProperty", "TIFF"),
    QT_TRANSLATE_NOOP("BcPtpCameraProperty", "RAW"),
    QT_TRANSLATE_NOOP("BcPtpCameraProperty", "RAW + JPEG (basic)"),
    QT_TRANSLATE_NOOP("BcPtpCameraProperty", "RAW + JPEG (normal)"),
    QT_TRANSLATE_NOOP("BcPtpCameraProperty", "RAW + JPEG (fine)"),
};

// Linear search that takes the table by reference, so its size is deduced and the range loop
// works. The result points into the static table and must not be deleted; it is null for an
// unlisted code or a value that doesn't convert to a number, and callers have to check for that.
template <size_t N>
const ValueText *findValue(const ValueText (&table)[N], const QVariant &v)
{
    bool ok = false;
    const int value = v.toInt(&ok);
    if (!ok)
        return nullptr;
    for (const ValueText &entry : table) {
        if (entry.value == value)
            return &entry;
    }
    return nullptr;
}

// Keeps an unlisted code visible instead of hiding it: a white balance of 9 reads "? 9".
QString unknownValue(const QVariant &v)
{
    return QStringLiteral("? %1").arg(v.toString());
}

// The tables mark their texts with the context "BcPtpCameraProperty", so the lookup has to go
// through this class's tr() to find them. Translating at each call also lets the text follow a
// change of language.
QString translated(const char *text)
{
    return BcPtpCameraProperty::tr(text);
}
} // namespace

BcPtpCameraProperty::BcPtpCameraProperty(BcPtpCameraControl *control, quint16 propertyCode)
    : BcCameraProperty(control)
    , ptpControl(control)
    , propertyCode(propertyCode)
{
}

// Picks the class by property code alone, before anything is read from the camera. The caller
// never gets null, as a code without a class of its own falls to the plain one.
BcPtpCameraProperty *BcPtpCameraProperty::create(BcPtpCameraControl *control, quint16 propertyCode)
{
    switch (propertyCode) {
    case BcPtpCameraControl::PropBatteryLevel:
        return new BcPtpCameraPropertyBattery(control, propertyCode);
    case BcPtpCameraControl::PropCompression:
        return new BcPtpCameraPropertyCompression(control, propertyCode);
    case BcPtpCameraControl::PropWhiteBalance:
        return new BcPtpCameraPropertyWhiteBalance(control, propertyCode);
    case BcPtpCameraControl::PropFNumber:
        return new BcPtpCameraPropertyAperature(control, propertyCode);
    case BcPtpCameraControl::PropFocalLength:
        return new BcPtpCameraPropertyFocalLength(control, propertyCode);
    case BcPtpCameraControl::PropExposureTime:
        return new BcPtpCameraPropertyShutter(control, propertyCode);
    case BcPtpCameraControl::PropExposureProgramMode:
        return new BcPtpCameraPropertyProgramMode(control, propertyCode);
    // Both codes carry an exposure deviation in the same unit, so one class formats them.
    case BcPtpCameraControl::PropNikonExposureStatus:
    case BcPtpCameraControl::PropNikonExposureIndicateStatus:
        return new BcPtpCameraPropertyExposureIndicate(control, propertyCode);
    default:
        return new BcPtpCameraProperty(control, propertyCode);
    }
}

QVariant BcPtpCameraProperty::value()
{
    return currentValue;
}

// The command can live on the stack because executeCommand runs it to completion before returning.
void BcPtpCameraProperty::refresh()
{
    BcPtpPropertyCommand command(this, BcPtpCameraControl::OpGetDevicePropDesc, {propertyCode}, descriptionLength);
    ptpControl->executeCommand(&command);
}

void BcPtpCameraProperty::update()
{
    refresh();
}

// The expected length comes from dataType, so the description must have been taken in before the
// first value is read.
void BcPtpCameraProperty::readValue()
{
    BcPtpPropertyCommand command(this, BcPtpCameraControl::OpGetDevicePropValue, {propertyCode},
                                 ptp::ptpTypeSize(dataType));
    ptpControl->executeCommand(&command);
}

void BcPtpCameraProperty::updateValue()
{
    readValue();
}

// Fixed offsets hold only for the first five bytes: code at 0, type at 2, access byte at 4. What
// follows depends on the type, so pos walks through it. For a 16-bit type the default is at 5, the
// current value at 7 and the form flag at 9. changedEnum goes out only if the read-only state or
// the allowed values differ from what is stored, so repeated refreshes stay quiet.
void BcPtpCameraProperty::parseDescription(const QByteArray &data)
{
    propertyCode = ptp::readU16(data, 0);
    // Must be set before the first readPtpValue below, which needs the type to know how many bytes
    // to take.
    dataType = ptp::readU16(data, 2);
    bool newReadOnly = false;
    // The control-wide switch overrides what the camera says. Otherwise an access byte of 0 means
    // read only, and a dataset too short to hold the byte counts as writable.
    if (ptpControl->allReadOnly)
        newReadOnly = true;
    else if (data.size() > 4)
        newReadOnly = ptp::readU8(data, 4) == 0;
    // The new state is held back and stored in the branches below, just before changedEnum, so
    // listeners find it together with the new limits or list.
    const bool readOnlyChanged = newReadOnly != readOnly;
    if (readOnlyChanged)
        qCDebug(lcCamera) << "changed read only";

    qsizetype pos = 5;
    // Both reads are needed even where their results aren't used, because each moves pos on
    // towards the form flag. The value found here goes to descriptionValue only; currentValue
    // changes in takeValue.
    factoryDefault = ptp::readPtpValue(dataType, data, pos);
    descriptionValue = ptp::readPtpValue(dataType, data, pos);

    // The dataset ended before a form flag. Limits or values from an earlier description stay as
    // they were.
    if (pos >= data.size()) {
        formFlag = 255;
        if (readOnlyChanged) {
            readOnly = newReadOnly;
            emit changedEnum();
        }
        return;
    }
    formFlag = ptp::readU8(data, pos++);
    if (formFlag == 1) {
        // Minimum, maximum and step follow one another in the data, so the order of these three
        // reads matters.
        const QVariant newMinimum = ptp::readPtpValue(dataType, data, pos);
        const QVariant newMaximum = ptp::readPtpValue(dataType, data, pos);
        const QVariant newStep = ptp::readPtpValue(dataType, data, pos);
        if (!readOnlyChanged && newMinimum == minimum && newMaximum == maximum && newStep == step)
            return;
        minimum = newMinimum;
        maximum = newMaximum;
        step = newStep;
        readOnly = newReadOnly;
        emit changedEnum();
    } else if (formFlag == 2) {
        const int count = ptp::readU16(data, pos);
        pos += 2;
        QList<QVariant> list;
        // A count past the data ends with the data: every value takes at least a byte.
        for (int i = 0; i < count && pos < data.size(); ++i) {
            const qsizetype before = pos;
            list.append(ptp::readPtpValue(dataType, data, pos));
            // A read that takes no bytes would do the same on every further pass, up to 65535
            // times for a 16-bit count, so the loop ends here.
            if (pos == before)
                break;
        }
        // Has to come before the comparison, because values holds a list that went through the
        // same sorting. A raw list in the camera's order could look changed at each refresh.
        list = sortedValues(list);
        if (!readOnlyChanged && list == values)
            return;
        values = list;
        readOnly = newReadOnly;
        emit changedEnum();
    } else if (readOnlyChanged) {
        readOnly = newReadOnly;
        emit changedEnum();
    }
}

// An unchanged value ends here without a signal, so polling doesn't disturb the interface.
void BcPtpCameraProperty::takeValue(const QByteArray &data)
{
    qsizetype pos = 0;
    const QVariant v = ptp::readPtpValue(dataType, data, pos);
    if (v == currentValue)
        return;
    // While the signals run, a connected widget may react by calling setValue or changeIndex. With
    // busy set both refuse, so a value just read isn't written back to the camera.
    busy = true;
    // Stored before the signals, so that a slot calling value() already gets the new one.
    currentValue = v;
    emit changedValue(v);
    emit changedText(valueToText(v));
    // A value outside the enumeration, or a property without one, has no index; listeners then get
    // only the value and its text.
    const int index = values.indexOf(v);
    if (index >= 0)
        emit changedIndex(index);
    busy = false;
}

// True means that the command was run, not that the camera accepted the value. currentValue stays
// as it is until takeValue brings in a reply.
bool BcPtpCameraProperty::setValue(QVariant v)
{
    if (busy)
        return false;
    BcPtpPropertyCommand command(this, BcPtpCameraControl::OpSetDevicePropValue, {propertyCode});
    // Having dataOut makes the data phase go to the camera. The encoding follows dataType, so a
    // description must have been read before.
    command.dataOut = ptp::encodePtpValue(dataType, v);
    ptpControl->executeCommand(&command);
    return true;
}

// The index counts in values as stored, after sorting, which matches what changedIndex announces.
// A negative index, as a combo box gives for no selection, is ignored.
void BcPtpCameraProperty::changeIndex(int ind)
{
    if (ind < 0 || busy)
        return;
    // The flag belongs to the control, so a change in progress on one property also blocks index
    // changes on the others that its signals might trigger.
    if (ptpControl->updatingUi) {
        qCDebug(lcCamera) << "is updateing";
        return;
    }
    ptpControl->updatingUi = true;
    emit ptpControl->debugLog(QStringLiteral("change idx: %1").arg(ind));
    // An index past the end sends nothing, but still passes through the reset of the flag below;
    // returning early would block every later change.
    if (ind < values.size())
        setValue(values.at(ind));
    ptpControl->updatingUi = false;
}

// The camera sends the f-number times 100: 560 reads "5.6" and 800 reads "8".
QString BcPtpCameraPropertyAperature::valueToText(QVariant v)
{
    return QString::number(v.toDouble() / 100.0);
}

QString BcPtpCameraPropertyBattery::valueToText(QVariant v)
{
    return QStringLiteral("%1%").arg(v.toInt());
}

// The bounds check guards the direct array access; a value of 8 is past the last entry and reads
// "? 8".
QString BcPtpCameraPropertyCompression::valueToText(QVariant v)
{
    bool ok = false;
    const int value = v.toInt(&ok);
    if (!ok || value < 0 || value >= int(std::size(compressions)))
        return unknownValue(v);
    return translated(compressions[value]);
}

// Shown with one decimal: a raw value of -4 is -0.667 and reads "-0.7 EV".
QString BcPtpCameraPropertyExposureIndicate::valueToText(QVariant v)
{
    return QStringLiteral("%1 EV").arg(QString::number(valueToDouble(v), 'f', 1));
}

double BcPtpCameraPropertyExposureIndicate::valueToDouble(QVariant v)
{
    // The camera counts in sixths of a stop.
    return v.toDouble() / 6.0;
}

// Hundredths of a millimetre: 5000 reads "50mm" and 1050 reads "10.5mm".
QString BcPtpCameraPropertyFocalLength::valueToText(QVariant v)
{
    return QStringLiteral("%1mm").arg(QString::number(v.toDouble() / 100.0));
}

QString BcPtpCameraPropertyProgramMode::valueToText(QVariant v)
{
    const ValueText *entry = findValue(programModes, v);
    return entry ? translated(entry->text) : unknownValue(v);
}

// An unlisted mode gets a null icon, while valueToText still shows its code.
QIcon BcPtpCameraPropertyProgramMode::valueIcon(QVariant v)
{
    const ValueText *entry = findValue(programModes, v);
    return entry ? QIcon(QString::fromLatin1(entry->icon)) : QIcon();
}

QString BcPtpCameraPropertyWhiteBalance::valueToText(QVariant v)
{
    const ValueText *entry = findValue(whiteBalances, v);
    return entry ? translated(entry->text) : unknownValue(v);
}

QIcon BcPtpCameraPropertyWhiteBalance::valueIcon(QVariant v)
{
    const ValueText *entry = findValue(whiteBalances, v);
    return entry ? QIcon(QString::fromLatin1(entry->icon)) : QIcon();
}

QString BcPtpCameraPropertyShutter::valueToText(QVariant v)
{
    // Exposure time in units of 1/10000 s.
    const quint32 a = quint32(v.toLongLong());
    // Tested first, as the marker would otherwise be formatted as a time of 429497 s. The
    // conversion to 32 bits also lets a value decoded as -1 match.
    if (a == 0xFFFFFFFF)
        return QStringLiteral("bulb");
    // From one second up, with one decimal below ten seconds: 13000 reads "1.3 s" and 300000 reads
    // "30 s".
    if (a >= 10000)
        return QStringLiteral("%1 s").arg(QString::number(a / 10000.0, 'f', a < 100000 ? 1 : 0));
    // Short times are too coarse in this unit for the division below to give the customary figure:
    // 31 would become 1/322 instead of 1/320, and 1 would become 1/10000 instead of 1/8000. The
    // entry for 0 also keeps zero away from that division.
    static const QMap<quint32, const char *> fixed = {
        {0, "-"},          {1, "1/8000 s"},  {2, "1/4000 s"},  {3, "1/3000 s"},
        {6, "1/1500 s"},   {12, "1/800 s"},  {13, "1/750 s"},  {15, "1/600 s"},
        {28, "1/350 s"},   {31, "1/320 s"},  {55, "1/180 s"},  {62, "1/160 s"},
    };
    // QMap::value answers a null pointer for a time that isn't in the table.
    if (const char *text = fixed.value(a))
        return QString::fromLatin1(text);
    // Whole-number division is enough up to a tenth of a second: 80 reads "1/125 s". Longer times
    // need a decimal, so 7692 reads "1/1.3 s" below.
    if (a <= 1000)
        return QStringLiteral("1/%1 s").arg(10000 / a);
    return QStringLiteral("1/%1 s").arg(QString::number(10000.0 / a, 'f', 1));
}

QString BcPtpCameraControl::liveViewStatusText(quint32 flags)
{
    // The position in the array is the bit number, so the reserved entries must stay to keep the
    // later texts on their bits.
    static const char *const texts[] = {
        QT_TRANSLATE_NOOP("BcPtpCameraControl", "The recording destination is the CF"),
        QT_TRANSLATE_NOOP("BcPtpCameraControl", "(Reserved)"),
        QT_TRANSLATE_NOOP("BcPtpCameraControl", "Sequence error"),
        QT_TRANSLATE_NOOP("BcPtpCameraControl", "(Reserved)"),
        QT_TRANSLATE_NOOP("BcPtpCameraControl", "Fully pressed button error\t"),
        QT_TRANSLATE_NOOP("BcPtpCameraControl", "The aperture value is being set by the lens aperture ring."),
        QT_TRANSLATE_NOOP("BcPtpCameraControl", "Bulb error"),
        QT_TRANSLATE_NOOP("BcPtpCameraControl", "During cleaning mirror-up operation"),
        QT_TRANSLATE_NOOP("BcPtpCameraControl", "During insufficiency of battery"),
        QT_TRANSLATE_NOOP("BcPtpCameraControl", "TTL error"),
        QT_TRANSLATE_NOOP("BcPtpCameraControl", "(Reserved)"),
        QT_TRANSLATE_NOOP("BcPtpCameraControl", "A non-CPU lens is mounted and the exposure mode is not M."),
        QT_TRANSLATE_NOOP("BcPtpCameraControl", "There is an image whose recording destination is SDRAM."),
        QT_TRANSLATE_NOOP("BcPtpCameraControl", "(Reserved)"),
        QT_TRANSLATE_NOOP("BcPtpCameraControl", "Card is not inserted"),
        QT_TRANSLATE_NOOP("BcPtpCameraControl", "Capture time passed"),
        QT_TRANSLATE_NOOP("BcPtpCameraControl", "The shooting mode is EFFECTS"),
        QT_TRANSLATE_NOOP("BcPtpCameraControl", "The Live view cannot be started when the temperature rises"),
        QT_TRANSLATE_NOOP("BcPtpCameraControl", "Card protected"),
        QT_TRANSLATE_NOOP("BcPtpCameraControl", "Card error"),
        QT_TRANSLATE_NOOP("BcPtpCameraControl", "Card unformatted"),
    };
    QStringList parts;
    // Runs from the highest known bit down, which sets the order of the reasons: 0x4100 gives
    // "Card is not inserted, During insufficiency of battery". Bits past the table are ignored,
    // and 0 gives an empty string.
    for (int bit = int(std::size(texts)) - 1; bit >= 0; --bit) {
        if (flags & (quint32(1) << bit))
            parts.append(tr(texts[bit]));
    }
    return parts.join(QStringLiteral(", "));
}
