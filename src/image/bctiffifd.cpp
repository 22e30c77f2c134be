/*
 * Parses the tagged entries of a TIFF-style directory from a QIODevice, decodes their values, and
 * overwrites those values in place. readHeader settles the byte order before any other number is
 * read, then readDirectory fills a map of entries. Each entry points back to its directory for
 * byte order and device access. Sub-directories are separate objects on the same device, so an
 * edit in one of them reaches the same block. Most entry setters change only the bytes in memory
 * and need a writeBack afterwards, while setText and setTag write at once. Writes go through
 * writeAt, which refuses positions outside the device and restores the read position.
 */
#include "image/bctiffifd.h"

#include "common/bclogging.h"

#include <QDebug>
#include <QIODevice>
#include <QTime>

#include <cmath>
#include <limits>
#include <numeric>

namespace bctiffifd {

// Limits that bound the work on damaged blocks.
constexpr int maxEntries = 1000;
// Keeps byteSize() from overflowing: the widest type has 8 bytes, so an accepted entry claims at
// most 99999 * 8 = 799992 bytes.
constexpr quint32 maxCount = 99999;
// Also caps the buffer that setThumbnail pads, because the length used there comes from the file.
constexpr quint32 maxByteSize = 9999999;

void logInvalidFormat()
{
    qCDebug(lcImage) << "Exif: Invalid format";
}

bool isRationalType(int type)
{
    return type == BcTiffRational || type == BcTiffSRational;
}

// Positions inside the device only: a read-write buffer would otherwise grow with zeros.
bool insideDevice(const QIODevice *device, qint64 position, qint64 length)
{
    // A length of 0 at a position equal to the device size passes; negative numbers do not.
    if (!device || position < 0 || length < 0)
        return false;
    // A sequential device has no usable size to compare with, so the answer is left to the later
    // seek or read. writeAt therefore tests for sequential devices itself.
    if (device->isSequential())
        return true;
    return position + length <= device->size();
}

} // namespace bctiffifd

// ---- entries ---------------------------------------------------------------------------

int BcTiffIFDEntry::typeSize(int type)
{
    // The 0 for an unknown type is a signal: readDirectory stops there, since it cannot tell how
    // many bytes the value takes.
    switch (type) {
    case BcTiffByte:
    case BcTiffAscii:
    case BcTiffSByte:
    case BcTiffUndefined:
        return 1;
    case BcTiffShort:
    case BcTiffSShort:
        return 2;
    case BcTiffLong:
    case BcTiffSLong:
    case BcTiffFloat:
        return 4;
    case BcTiffRational:
    case BcTiffSRational:
    case BcTiffDouble:
        return 8;
    default:
        return 0;
    }
}

// Decodes the first value held in the entry's own four-byte field. For values stored elsewhere the
// field holds their offset, so a LONG with a count above 1 gives that offset and not a value.
quint32 BcTiffIFDEntry::value() const
{
    if (valueField.size() < 4)
        return 0;
    switch (type) {
    case BcTiffByte:
    case BcTiffSByte:
        return quint8(valueField.at(0));
    // Short values sit in the first two bytes of the field in either byte order. A big-endian
    // field 00 06 00 00 gives 6 here, but read as 32 bits it would give 393216.
    case BcTiffShort:
    case BcTiffSShort:
        return directory->toUInt16(valueField.constData());
    default:
        return directory->toUInt32(valueField.constData());
    }
}

// Reads the field as a 32-bit position whatever the type is. The result means something only when
// byteSize() exceeds 4 or the tag is itself a pointer to a directory.
quint32 BcTiffIFDEntry::offset() const
{
    if (valueField.size() < 4)
        return 0;
    return directory->toUInt32(valueField.constData());
}

// Gives the first pair of the entry. A wrong type or missing data gives 0/1, which divides without
// trouble but looks like a real zero, so callers that care must check the entry first.
BcRational BcTiffIFDEntry::rational() const
{
    if (count == 0 || !bctiffifd::isRationalType(type) || data.size() < 8) {
        bctiffifd::logInvalidFormat();
        return {0, 1};
    }
    return {qint32(directory->toUInt32(data.constData())),
            qint32(directory->toUInt32(data.constData() + 4))};
}

QList<BcRational> BcTiffIFDEntry::rationals() const
{
    QList<BcRational> list;
    // It is all or nothing: an entry of count 3 whose data could not be read has 0 pairs, which is
    // not 3, and gives an empty list.
    if (!bctiffifd::isRationalType(type) || quint32(data.size() / 8) != count) {
        bctiffifd::logInvalidFormat();
        return list;
    }
    list.reserve(int(count));
    for (quint32 i = 0; i < count; ++i) {
        const char *p = data.constData() + i * 8;
        list.append({qint32(directory->toUInt32(p)), qint32(directory->toUInt32(p + 4))});
    }
    return list;
}

// Adds degrees, minutes and seconds into decimal degrees without a sign; the sign comes from the
// reference entry in gpsLatitude and gpsLongitude. For 48/1, 30/1, 3600/100 the sum is 48 + 0.5 +
// 0.01 = 48.51. A part with denominator 0 adds nothing.
double BcTiffIFDEntry::gpsCoordinate() const
{
    if (count != 3 || type != BcTiffRational || data.size() != 24) {
        bctiffifd::logInvalidFormat();
        return 0;
    }
    double result = 0;
    const double scale[3] = {1.0, 60.0, 3600.0};
    for (int i = 0; i < 3; ++i) {
        const quint32 num = directory->toUInt32(data.constData() + i * 8);
        const quint32 den = directory->toUInt32(data.constData() + i * 8 + 4);
        if (den != 0)
            result += double(num) / (double(den) * scale[i]);
    }
    return result;
}

// Gives milliseconds since midnight, or -1 for a malformed entry. Multiplying by the unit before
// dividing keeps fractions of a second: 10/1, 30/1, 1550/100 gives 36000000 + 1800000 + 15500 =
// 37815500. The result has no upper limit here; gpsDateTime checks it.
qint64 BcTiffIFDEntry::gpsTimeOfDay() const
{
    if (count != 3 || type != BcTiffRational || data.size() != 24) {
        bctiffifd::logInvalidFormat();
        return -1;
    }
    const qint64 unit[3] = {3600000, 60000, 1000};
    qint64 ms = 0;
    for (int i = 0; i < 3; ++i) {
        const quint32 num = directory->toUInt32(data.constData() + i * 8);
        const quint32 den = directory->toUInt32(data.constData() + i * 8 + 4);
        if (den != 0)
            ms += qint64(num) * unit[i] / qint64(den);
    }
    return ms;
}

QString BcTiffIFDEntry::text() const
{
    QByteArray bytes = data;
    bytes.replace('\0', QByteArray());
    return QString::fromLatin1(bytes).trimmed();
}

// Changes the bytes in memory only; the caller must follow with writeBack to reach the device.
bool BcTiffIFDEntry::setRational(BcRational value)
{
    if (count != 1 || !bctiffifd::isRationalType(type) || data.size() != 8) {
        bctiffifd::logInvalidFormat();
        return false;
    }
    directory->putUInt32(data.data(), quint32(value.first));
    directory->putUInt32(data.data() + 4, quint32(value.second));
    return true;
}

bool BcTiffIFDEntry::setRationals(const QList<BcRational> &values)
{
    // Surplus values are ignored, and stored pairs beyond the given list keep their old contents,
    // because the count of an entry cannot change.
    const quint32 n = std::min<quint32>(count, quint32(values.size()));
    if (!bctiffifd::isRationalType(type) || quint32(data.size()) < 8 * n) {
        bctiffifd::logInvalidFormat();
        return false;
    }
    for (quint32 i = 0; i < n; ++i) {
        directory->putUInt32(data.data() + i * 8, quint32(values.at(int(i)).first));
        directory->putUInt32(data.data() + i * 8 + 4, quint32(values.at(int(i)).second));
    }
    return true;
}

// Sets the first value in memory, cut to the width of the entry's type. Both valueField and data
// are updated so that they agree before writeBack.
void BcTiffIFDEntry::setValue(int v)
{
    // An entry whose values lie at an offset holds that offset here: overwriting it
    // would point the entry into the void.
    if (byteSize() > 4 || valueField.size() < 4) {
        bctiffifd::logInvalidFormat();
        return;
    }
    switch (type) {
    case BcTiffByte:
    case BcTiffSByte:
        valueField[0] = char(v);
        break;
    case BcTiffShort:
    case BcTiffSShort:
        directory->putUInt16(valueField.data(), quint16(v));
        break;
    default:
        directory->putUInt32(valueField.data(), quint32(v));
        break;
    }
    data = valueField.left(int(byteSize()));
}

// Splits the absolute value into whole degrees, whole minutes and hundredths of a second, in
// memory only. 48.51 leaves 30.6 minutes, then 0.6 * 6000 = 3600, so the pairs are 48/1, 30/1,
// 3600/100. The sign is dropped here and has to go into the reference entry.
bool BcTiffIFDEntry::setGpsCoordinate(double degrees)
{
    if (count != 3 || type != BcTiffRational || data.size() != 24) {
        bctiffifd::logInvalidFormat();
        return false;
    }
    const double a = std::fabs(degrees);
    const double whole = std::floor(a);
    const double minutes = (a - whole) * 60.0;
    const double wholeMinutes = std::floor(minutes);
    const double seconds = std::floor((minutes - wholeMinutes) * 60.0 * 100.0 + 0.5);
    const quint32 values[6] = {quint32(whole), 1, quint32(wholeMinutes), 1, quint32(seconds), 100};
    for (int i = 0; i < 6; ++i)
        directory->putUInt32(data.data() + i * 4, values[i]);
    return true;
}

bool BcTiffIFDEntry::setText(const QString &newText)
{
    // The stored length is fixed, since growing the text would overwrite whatever follows it in
    // the block.
    const int length = data.size();
    if (length == 0)
        return false;
    QByteArray bytes = newText.trimmed().toLatin1().left(length);
    bytes.append(QByteArray(length - bytes.size(), '\0'));
    // The last byte is given up for the terminator. With 8 bytes stored, "Holiday trip" is first
    // cut to "Holiday " and ends as "Holiday" plus a NUL.
    bytes[length - 1] = '\0';
    data = bytes;
    return writeBack();
}

// Renames the entry on the device and then in memory, so a failed write leaves both tags alike.
// The key in the directory's map stays the old one, and entry() and setGpsAltitude rely on that.
bool BcTiffIFDEntry::setTag(int newTag)
{
    QIODevice *device = directory->device();
    if (!device || !device->isWritable()) {
        qCDebug(lcImage) << "Can not write EXIF data";
        return false;
    }
    QByteArray bytes(2, '\0');
    directory->putUInt16(bytes.data(), quint16(newTag));
    if (!directory->writeAt(entryPosition, bytes))
        return false;
    tag = quint16(newTag);
    return true;
}

// Writes the bytes in data to where they came from: the entry's own field when they take up to
// four bytes, otherwise the offset they were read from.
bool BcTiffIFDEntry::writeBack()
{
    QIODevice *device = directory->device();
    if (!device || !device->isWritable()) {
        qCDebug(lcImage) << "Can not write EXIF data";
        return false;
    }
    if (byteSize() < 5) {
        // Starting from the old field keeps the bytes behind a value shorter than four bytes as
        // they were.
        QByteArray field = valueField;
        for (int i = 0; i < std::min(4, int(data.size())); ++i)
            field[i] = data.at(i);
        // The value field follows the tag (2 bytes), the type (2) and the count (4), hence the 8.
        if (!directory->writeAt(qint64(entryPosition) + 8, field))
            return false;
        valueField = field;
        return true;
    }
    // The value was never read completely, so there is no known place to write it to.
    if (dataPosition < 0)
        return false;
    return directory->writeAt(dataPosition, data);
}

// ---- directories -----------------------------------------------------------------------

BcTiffIFD::BcTiffIFD(QIODevice *device)
    : m_device(device)
{
}

BcTiffIFD::~BcTiffIFD() = default;

quint16 BcTiffIFD::toUInt16(const char *bytes) const
{
    // The bytes must be unsigned before they are shifted and joined: where char is signed, a byte
    // from 0x80 up would spread its sign bit over the others.
    const auto *b = reinterpret_cast<const quint8 *>(bytes);
    return m_littleEndian ? quint16(b[0] | (b[1] << 8)) : quint16((b[0] << 8) | b[1]);
}

quint32 BcTiffIFD::toUInt32(const char *bytes) const
{
    const auto *b = reinterpret_cast<const quint8 *>(bytes);
    if (m_littleEndian)
        return quint32(b[0]) | (quint32(b[1]) << 8) | (quint32(b[2]) << 16) | (quint32(b[3]) << 24);
    return (quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) | quint32(b[3]);
}

void BcTiffIFD::putUInt16(char *bytes, quint16 value) const
{
    if (m_littleEndian) {
        bytes[0] = char(value & 0xff);
        bytes[1] = char(value >> 8);
    } else {
        bytes[0] = char(value >> 8);
        bytes[1] = char(value & 0xff);
    }
}

void BcTiffIFD::putUInt32(char *bytes, quint32 value) const
{
    for (int i = 0; i < 4; ++i) {
        // Byte 0 holds the lowest bits in little-endian order (shift 0) and the highest in
        // big-endian order (shift 24).
        const int shift = m_littleEndian ? 8 * i : 8 * (3 - i);
        bytes[i] = char((value >> shift) & 0xff);
    }
}

// The 0xffff of a short read fails both tests made on it: it is not the mark 42, and as an entry
// count it exceeds maxEntries.
quint16 BcTiffIFD::read16()
{
    if (!m_device)
        return 0xffff;
    const QByteArray bytes = m_device->read(2);
    return bytes.size() < 2 ? quint16(0xffff) : toUInt16(bytes.constData());
}

quint32 BcTiffIFD::read32()
{
    if (!m_device)
        return 0xffffffffu;
    const QByteArray bytes = m_device->read(4);
    return bytes.size() < 4 ? 0xffffffffu : toUInt32(bytes.constData());
}

bool BcTiffIFD::writeAt(qint64 position, const QByteArray &bytes)
{
    if (!m_device || !m_device->isWritable()) {
        qCDebug(lcImage) << "Can not write EXIF data";
        return false;
    }
    if (m_device->isSequential() || !bctiffifd::insideDevice(m_device, position, bytes.size())) {
        qCDebug(lcImage) << "Exif: Field to short!";
        return false;
    }
    // The position is put back afterwards so that a write does not disturb a reader working
    // through the same device.
    const qint64 saved = m_device->pos();
    bool ok = m_device->seek(position) && m_device->write(bytes) == bytes.size();
    m_device->seek(saved);
    return ok;
}

// Expects the device to stand on the byte-order mark, with the TIFF block starting at position 0,
// because the offsets are used as absolute positions. True means only that the header was valid;
// isReadable tells whether the first directory could be read too.
bool BcTiffIFD::readHeader()
{
    if (!m_device)
        return false;
    const QByteArray mark = m_device->read(2);
    if (mark == "II")
        m_littleEndian = true;
    else if (mark == "MM")
        m_littleEndian = false;
    else
        return false;
    // This number already depends on the byte order, so the mark has to be evaluated first.
    if (read16() != 42)
        return false;
    const quint32 offset = read32();
    if (bctiffifd::insideDevice(m_device, offset, 2) && m_device->seek(offset))
        readDirectory();
    return true;
}

// Reads a directory from the current position: a 16-bit count, entries of 12 bytes each, then the
// 32-bit offset of the next directory. On damage it returns false but keeps the entries read so
// far, so lookups still work on them while isReadable stays false.
bool BcTiffIFD::readDirectory()
{
    m_nextDirectoryOffset = 0;
    m_readable = false;
    if (!m_device || m_device->atEnd())
        return false;
    const quint16 n = read16();
    if (n > bctiffifd::maxEntries) {
        qCDebug(lcImage) << "EXIF IFD Entries: RLY? " << n;
        return false;
    }
    for (int i = 0; i < n; ++i) {
        const qint64 position = m_device->pos();
        const QByteArray raw = m_device->read(12);
        if (raw.size() < 12)
            return false;
        auto e = std::make_unique<BcTiffIFDEntry>();
        // Must be set before offset() is called below, since the entry decodes numbers through its
        // directory.
        e->directory = this;
        e->entryPosition = quint32(position);
        e->tag = toUInt16(raw.constData());
        e->type = toUInt16(raw.constData() + 2);
        e->count = toUInt32(raw.constData() + 4);
        e->valueField = raw.mid(8, 4);
        // Unknown types and absurd counts mean the directory is damaged from here on.
        if (e->typeSize() == 0 || e->count > bctiffifd::maxCount)
            return false;
        // Up to four bytes lie in the entry itself, more lie at an offset: two SHORTs (4 bytes)
        // are inline, three (6 bytes) are not.
        const quint32 size = e->byteSize();
        if (size < 5) {
            e->data = e->valueField.left(int(size));
        } else if (size > bctiffifd::maxByteSize) {
            qCDebug(lcImage) << "EXIF: RLY? " << size;
        } else if (bctiffifd::insideDevice(m_device, e->offset(), size)) {
            // The next entry follows directly after this one, so the detour to the value has to
            // return here.
            const qint64 back = m_device->pos();
            if (m_device->seek(e->offset())) {
                e->dataPosition = e->offset();
                e->data = m_device->read(size);
                // A partial value is dropped, so data is either empty or exactly byteSize() long.
                // The size checks in the getters and setters build on this.
                if (quint32(e->data.size()) != size) {
                    e->data.clear();
                    e->dataPosition = -1;
                }
            }
            m_device->seek(back);
        } else {
            qCDebug(lcImage) << "EXIF: value past the end of the block, tag" << e->tag;
        }
        // A repeated tag replaces the earlier entry. Reading e->tag in this statement works
        // because std::move is only a cast; ownership passes in the assignment itself.
        m_entries[e->tag] = std::move(e);
        // A block that ends right behind an entry has no next-directory offset. Its entries are
        // kept, but it does not count as readable.
        if (m_device->atEnd())
            return false;
    }
    m_nextDirectoryOffset = read32();
    // All ones is what read32 gives on a short read; it is turned into 0, the value for "no
    // further directory".
    if (m_nextDirectoryOffset == 0xffffffffu)
        m_nextDirectoryOffset = 0;
    m_readable = true;
    return true;
}

// The result is not null even when nothing could be read; it is then a directory without entries.
// The device position is restored, so this can be called between other reads.
BcTiffIFDSPtr BcTiffIFD::directoryAt(quint32 offset) const
{
    BcTiffIFDSPtr dir(new BcTiffIFD(m_device));
    dir->m_littleEndian = m_littleEndian;
    if (!m_device)
        return dir;
    const qint64 saved = m_device->pos();
    if (bctiffifd::insideDevice(m_device, offset, 2) && m_device->seek(offset))
        dir->readDirectory();
    m_device->seek(saved);
    return dir;
}

// Null means that the pointer tag is absent. A pointer that leads nowhere gives an empty directory
// instead, so callers may need both checks.
BcTiffIFDSPtr BcTiffIFD::subDirectory(int pointerTag) const
{
    const BcTiffIFDEntry *e = entry(pointerTag);
    if (!e)
        return {};
    return directoryAt(e->offset());
}

BcTiffIFDSPtr BcTiffIFD::exifDirectory() const
{
    return subDirectory(TagExifIfd);
}

BcTiffIFDSPtr BcTiffIFD::gpsDirectory() const
{
    return subDirectory(TagGpsIfd);
}

BcTiffIFDSPtr BcTiffIFD::makerNoteSubDirectory() const
{
    return subDirectory(TagMakerNoteSub);
}

BcTiffIFDSPtr BcTiffIFD::nextDirectory() const
{
    if (m_nextDirectoryOffset == 0)
        return {};
    return directoryAt(m_nextDirectoryOffset);
}

// Finds a directory embedded in the maker note. It begins three bytes after the position of the
// first NUL: with a five-letter header in a note at position 200, i is 5 and the directory is read
// at 208. Offsets inside it still count from the start of the device.
BcTiffIFDSPtr BcTiffIFD::makerNoteDirectory() const
{
    const BcTiffIFDEntry *e = entry(TagMakerNote);
    if (!e || e->dataPosition < 0)
        return {};
    // A text header followed by NULs, then the directory.
    const int i = e->data.indexOf('\0');
    // Requires some text before the NUL and a second NUL after it. The size test also keeps the
    // access to i + 1 within the data.
    if (i <= 0 || i >= e->data.size() - 10 || e->data.at(i + 1) != '\0')
        return {};
    return directoryAt(quint32(e->dataPosition + i + 3));
}

const BcTiffIFDEntry *BcTiffIFD::entry(int tag) const
{
    auto it = m_entries.find(tag);
    // An entry renamed in place (a hidden altitude) no longer answers to its old tag.
    if (it == m_entries.end() || it->second->tag != tag)
        return nullptr;
    return it->second.get();
}

BcTiffIFDEntry *BcTiffIFD::entry(int tag)
{
    // Reuses the const lookup with its check for renamed entries. Casting const away is valid
    // because this overload runs on a non-const directory.
    return const_cast<BcTiffIFDEntry *>(static_cast<const BcTiffIFD *>(this)->entry(tag));
}

bool BcTiffIFD::hasTag(int tag) const
{
    return entry(tag) != nullptr;
}

// Lists the map keys in ascending order, that is, the tags as they were read. After
// clearGpsAltitude the old altitude tag is still in this list, though hasTag denies it.
QList<int> BcTiffIFD::tags() const
{
    QList<int> list;
    for (const auto &it : m_entries)
        list.append(it.first);
    return list;
}

QString BcTiffIFD::text(int tag) const
{
    const BcTiffIFDEntry *e = entry(tag);
    return e ? e->text() : QString();
}

namespace bctiffifd {
// Text in any other form gives an invalid QDateTime. The pattern has no time zone, so the result
// is in local time.
QDateTime parseExifDate(const QString &text)
{
    QDateTime time = QDateTime::fromString(text, QStringLiteral("yyyy:MM:dd HH:mm:ss"));
    return time;
}
} // namespace bctiffifd

QDateTime BcTiffIFD::dateTimeOriginal() const
{
    return hasTag(TagDateTimeOriginal) ? bctiffifd::parseExifDate(text(TagDateTimeOriginal)) : QDateTime();
}

QDateTime BcTiffIFD::dateTimeDigitized() const
{
    return hasTag(TagDateTimeDigitized) ? bctiffifd::parseExifDate(text(TagDateTimeDigitized))
                                        : QDateTime();
}

// -1 stands for a missing entry; a stored number is passed on without a range check.
int BcTiffIFD::orientation() const
{
    const BcTiffIFDEntry *e = entry(TagOrientation);
    return e ? int(e->value()) : -1;
}

int BcTiffIFD::colorSpace() const
{
    const BcTiffIFDEntry *e = entry(TagColorSpace);
    return e ? int(e->value()) : 0;
}

QList<BcRational> BcTiffIFD::whitePoint() const
{
    const BcTiffIFDEntry *e = entry(TagWhitePoint);
    return e ? e->rationals() : QList<BcRational>();
}

QList<BcRational> BcTiffIFD::primaryChromaticities() const
{
    const BcTiffIFDEntry *e = entry(TagPrimaryChromaticities);
    return e ? e->rationals() : QList<BcRational>();
}

QList<BcRational> BcTiffIFD::yCbCrCoefficients() const
{
    const BcTiffIFDEntry *e = entry(TagYCbCrCoefficients);
    return e ? e->rationals() : QList<BcRational>();
}

// A null array means that there is no thumbnail entry or no device, while an empty but non-null
// one means that its offset could not be reached. Unlike directoryAt, this leaves the device
// position moved.
QByteArray BcTiffIFD::thumbnail() const
{
    const BcTiffIFDEntry *start = entry(TagJpegOffset);
    const BcTiffIFDEntry *length = entry(TagJpegLength);
    if (!start || !length || !m_device)
        return {};
    const qint64 offset = start->offset();
    qint64 size = length->value();
    // Cuts a length that runs past the end of the device, so a damaged entry cannot ask for more
    // bytes than exist.
    if (!m_device->isSequential())
        size = std::min<qint64>(size, std::max<qint64>(0, m_device->size() - offset));
    if (!bctiffifd::insideDevice(m_device, offset, 0) || !m_device->seek(offset))
        return QByteArray("");
    return m_device->read(size);
}

// Southern latitudes come out negative. A missing entry gives 0, which is also a real latitude, so
// hasTag is needed to tell them apart.
double BcTiffIFD::gpsLatitude() const
{
    const BcTiffIFDEntry *e = entry(GpsLatitude);
    if (!e)
        return 0;
    const BcTiffIFDEntry *ref = entry(GpsLatitudeRef);
    const double v = e->gpsCoordinate();
    return ref && !ref->data.isEmpty() && ref->data.at(0) == 'S' ? -v : v;
}

double BcTiffIFD::gpsLongitude() const
{
    const BcTiffIFDEntry *e = entry(GpsLongitude);
    if (!e)
        return 0;
    const BcTiffIFDEntry *ref = entry(GpsLongitudeRef);
    const double v = e->gpsCoordinate();
    return ref && !ref->data.isEmpty() && ref->data.at(0) == 'W' ? -v : v;
}

namespace bctiffifd {
// NaN marks a zero denominator, so callers of the heading, direction and altitude getters have to
// expect it.
double rationalValue(BcRational r)
{
    if (r.second == 0)
        return std::numeric_limits<double>::quiet_NaN();
    return double(r.first) / double(r.second);
}
} // namespace bctiffifd

// -1000000 stands for a missing altitude, since 0 and negative heights are real values. A
// reference of 1 means below sea level and turns the sign.
double BcTiffIFD::gpsAltitude() const
{
    const BcTiffIFDEntry *e = entry(GpsAltitude);
    if (!e)
        return -1000000.0;
    const double v = bctiffifd::rationalValue(e->rational());
    const BcTiffIFDEntry *ref = entry(GpsAltitudeRef);
    return ref && ref->value() == 1 ? -v : v;
}

double BcTiffIFD::gpsImgDirection() const
{
    const BcTiffIFDEntry *e = entry(GpsImgDirection);
    return e ? bctiffifd::rationalValue(e->rational()) : 0.0;
}

bool BcTiffIFD::hasGpsImgDirection() const
{
    return hasTag(GpsImgDirection);
}

QDateTime BcTiffIFD::gpsDateTime() const
{
    const BcTiffIFDEntry *time = entry(GpsTimeStamp);
    const BcTiffIFDEntry *date = entry(GpsDateStamp);
    if (!time || !date)
        return {};
    QByteArray bytes = date->data;
    const int nul = bytes.indexOf('\0');
    // Only the text before the first NUL counts, because the year repair below needs exactly ten
    // characters.
    if (nul >= 0)
        bytes.truncate(nul);
    QString text = QString::fromLatin1(bytes);
    // Some cameras write the year as 00xx.
    if (text.size() == 10 && text.startsWith(QLatin1String("00")))
        text[0] = QLatin1Char('2');
    const QDate day = QDate::fromString(text, QStringLiteral("yyyy:MM:dd"));
    if (!day.isValid())
        return {};
    // A malformed time (-1) or one of 24 hours and more becomes midnight, so a valid date is not
    // lost with it.
    qint64 ms = time->gpsTimeOfDay();
    if (ms < 0 || ms >= 24 * 3600 * 1000)
        ms = 0;
    return QDateTime(day, QTime::fromMSecsSinceStartOfDay(int(ms)), Qt::UTC);
}

double BcTiffIFD::makerNoteHeading() const
{
    const BcTiffIFDEntry *e = entry(MakerHeading);
    return e ? bctiffifd::rationalValue(e->rational()) : 0.0;
}

QList<BcRational> BcTiffIFD::makerNoteRollPitch() const
{
    const BcTiffIFDEntry *e = entry(MakerRollPitch);
    return e ? e->rationals() : QList<BcRational>();
}

// ---- setters ---------------------------------------------------------------------------

void BcTiffIFD::setText(int tag, const QString &text)
{
    if (BcTiffIFDEntry *e = entry(tag))
        e->setText(text);
}

void BcTiffIFD::setDate(int tag, const QDateTime &time)
{
    BcTiffIFDEntry *e = entry(tag);
    if (!e || !time.isValid())
        return;
    const QByteArray text = time.toString(QStringLiteral("yyyy:MM:dd HH:mm:ss")).toLatin1();
    // The text has 19 characters and needs a terminating NUL, so only an entry of exactly 20 bytes
    // is changed. The final byte stays as it was.
    if (text.size() + 1 != e->data.size())
        return;
    e->data.replace(0, text.size(), text);
    e->writeBack();
}

void BcTiffIFD::setPixelDimensions(const QSize &size)
{
    if (BcTiffIFDEntry *e = entry(TagPixelXDimension)) {
        e->setValue(size.width());
        e->writeBack();
    }
    if (BcTiffIFDEntry *e = entry(TagPixelYDimension)) {
        e->setValue(size.height());
        e->writeBack();
    }
}

void BcTiffIFD::setGpsCoordinateWithReference(int tag, int refTag, double degrees, char positive,
                                              char negative)
{
    BcTiffIFDEntry *e = entry(tag);
    if (!e)
        return;
    if (e->setGpsCoordinate(degrees))
        e->writeBack();
    if (BcTiffIFDEntry *ref = entry(refTag)) {
        if (!ref->data.isEmpty()) {
            // setGpsCoordinate stores only the absolute value, so the hemisphere letter alone
            // carries the sign. Zero counts as positive.
            ref->data[0] = degrees < 0 ? negative : positive;
            ref->writeBack();
        }
    }
}

void BcTiffIFD::setGpsLatitude(double degrees)
{
    setGpsCoordinateWithReference(GpsLatitude, GpsLatitudeRef, degrees, 'N', 'S');
}

void BcTiffIFD::setGpsLongitude(double degrees)
{
    setGpsCoordinateWithReference(GpsLongitude, GpsLongitudeRef, degrees, 'E', 'W');
}

// Hides the altitude by giving the entries private tags, 6 becoming 4102 and 5 becoming 4101.
// Nothing is removed, and the value bytes stay in the block, which lets setGpsAltitude bring the
// entries back.
void BcTiffIFD::clearGpsAltitude()
{
    if (BcTiffIFDEntry *e = entry(GpsAltitude)) {
        e->setTag(GpsHiddenAltitude);
        if (BcTiffIFDEntry *ref = entry(GpsAltitudeRef))
            ref->setTag(GpsHiddenAltitudeRef);
    }
}

void BcTiffIFD::setGpsAltitude(double metres)
{
    // Entries stay under the key they were read with, whatever their tag is now.
    auto stored = [this](int tag) -> BcTiffIFDEntry * {
        auto it = m_entries.find(tag);
        return it == m_entries.end() ? nullptr : it->second.get();
    };
    // Two cases lead to a hidden entry: one hidden through this object is still stored under its
    // old key, and one hidden before the block was read is stored under the private tag.
    BcTiffIFDEntry *altitude = stored(GpsAltitude);
    if (!altitude)
        altitude = stored(GpsHiddenAltitude);
    BcTiffIFDEntry *ref = stored(GpsAltitudeRef);
    if (!ref)
        ref = stored(GpsHiddenAltitudeRef);
    if (!altitude)
        return;
    // Stores hundredths of a metre, so 123.456 becomes 12346/100. The original tag is restored
    // only once the entry has accepted the value.
    if (altitude->setRational({qint32(std::floor(std::fabs(metres) * 100.0 + 0.5)), 100})) {
        if (altitude->tag != GpsAltitude)
            altitude->setTag(GpsAltitude);
        altitude->writeBack();
    }
    if (ref) {
        if (ref->tag != GpsAltitudeRef)
            ref->setTag(GpsAltitudeRef);
        ref->setValue(metres > 0 ? 0 : 1);
        ref->writeBack();
    }
}

void BcTiffIFD::setGpsImgDirection(double degrees)
{
    BcTiffIFDEntry *e = entry(GpsImgDirection);
    if (e && e->setRational({qint32(std::floor(std::fabs(degrees) * 100.0 + 0.5)), 100}))
        e->writeBack();
}

// Keeps the denominator of the file and scales the heading to it: 271.5 with a denominator of 100
// is stored as 27150/100.
void BcTiffIFD::setMakerNoteHeading(double degrees)
{
    BcTiffIFDEntry *e = entry(MakerHeading);
    if (!e)
        return;
    // The denominator is the file's: one that leaves the heading no room in a 32-bit
    // numerator, or is no denominator at all, keeps the entry as it was.
    const qint32 d = e->rational().second;
    const double numerator = std::floor(std::fabs(degrees) * d + 0.5);
    // The comparison is negated on purpose: a NaN heading makes it false, so NaN is rejected along
    // with numerators that are too large.
    if (d <= 0 || !(numerator <= double(std::numeric_limits<qint32>::max())))
        return;
    if (e->setRational({qint32(numerator), d}))
        e->writeBack();
}

void BcTiffIFD::setMakerNoteRollPitch(const QList<BcRational> &values)
{
    BcTiffIFDEntry *e = entry(MakerRollPitch);
    if (e && e->setRationals(values))
        e->writeBack();
}

// Overwrites the thumbnail within its stored length, which itself is not changed. With 1000 bytes
// stored, an image of 800 is followed by 200 zeros and a longer one is cut, so callers should pass
// an image that fits.
void BcTiffIFD::setThumbnail(const QByteArray &bytes)
{
    const BcTiffIFDEntry *start = entry(TagJpegOffset);
    const BcTiffIFDEntry *length = entry(TagJpegLength);
    if (!start || !length)
        return;
    const int size = int(std::min<quint32>(length->value(), quint32(bctiffifd::maxByteSize)));
    QByteArray fitted = bytes.left(size);
    fitted.append(QByteArray(size - fitted.size(), '\0'));
    writeAt(start->offset(), fitted);
}

bool rationalsDiffer(BcRational a, BcRational b)
{
    auto reduce = [](BcRational r) {
        // Numerators of 1 or -1 and a denominator of 1 are already in lowest terms. Widening
        // before std::abs matters, as the smallest qint32 has no positive counterpart in 32 bits.
        if (r.first == 0 || std::abs(qint64(r.first)) == 1 || r.second == 1 || r.second == 0)
            return r;
        // 50/100 has the divisor 50 and becomes 1/2, so it equals 2/4. The divisor is not
        // negative, so signs stay where they are: -50/100 becomes -1/2.
        const qint64 g = std::gcd(qint64(r.first), qint64(r.second));
        return g > 1 ? BcRational(qint32(r.first / g), qint32(r.second / g)) : r;
    };
    return reduce(a) != reduce(b);
}
