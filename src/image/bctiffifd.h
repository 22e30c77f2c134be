// One image file directory of a TIFF structure: the EXIF block of JPEG, PNG and PSD
// files, or the EXIF and GPS directories inside a TIFF file. Read once, edited in
// place: setters overwrite bytes of entries that exist and never add or move anything,
// so the block keeps every offset it came with.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QIODevice>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QSharedPointer>
#include <QSize>
#include <QString>

#include <map>
#include <memory>

class BcTiffIFD;

using BcTiffIFDSPtr = QSharedPointer<BcTiffIFD>;
// Numerator and denominator as stored; RATIONAL and SRATIONAL give the same pair.
using BcRational = QPair<qint32, qint32>;

// TIFF field types (TIFF 6.0).
enum BcTiffType {
    BcTiffByte = 1,
    BcTiffAscii = 2,
    BcTiffShort = 3,
    BcTiffLong = 4,
    BcTiffRational = 5,
    BcTiffSByte = 6,
    BcTiffUndefined = 7,
    BcTiffSShort = 8,
    BcTiffSLong = 9,
    BcTiffSRational = 10,
    BcTiffFloat = 11,
    BcTiffDouble = 12
};

struct BcTiffIFDEntry {
    BcTiffIFD *directory = nullptr;
    quint16 tag = 0;
    quint16 type = 0;
    quint32 count = 0;
    quint32 entryPosition = 0;
    QByteArray valueField; // always 4 bytes
    QByteArray data;       // the value bytes
    qint64 dataPosition = -1; // only for values read from an offset

    static int typeSize(int type);
    int typeSize() const { return typeSize(type); }
    quint32 byteSize() const { return quint32(typeSize()) * count; }

    quint32 value() const;
    quint32 offset() const;
    BcRational rational() const;
    QList<BcRational> rationals() const;
    double gpsCoordinate() const;
    qint64 gpsTimeOfDay() const;
    // The entry's bytes as text: Latin-1, NULs removed, trimmed.
    QString text() const;

    bool setRational(BcRational value);
    bool setRationals(const QList<BcRational> &values);
    void setValue(int value);
    bool setGpsCoordinate(double degrees);
    // Fits the text into the stored length (cut or NUL-padded, NUL-terminated).
    bool setText(const QString &text);
    bool setTag(int newTag);
    bool writeBack();
};

class BcTiffIFD
{
public:
    enum Tag {
        TagDocumentName = 269,
        TagImageDescription = 270,
        TagMake = 271,
        TagModel = 272,
        TagOrientation = 274,
        TagSoftware = 305,
        TagDateTime = 306,
        TagArtist = 315,
        TagWhitePoint = 318,
        TagPrimaryChromaticities = 319,
        TagJpegOffset = 513,
        TagJpegLength = 514,
        TagYCbCrCoefficients = 529,
        TagCopyright = 33432,
        TagExifIfd = 34665,
        TagGpsIfd = 34853,
        TagDateTimeOriginal = 36867,
        TagDateTimeDigitized = 36868,
        TagMakerNote = 37500,
        TagColorSpace = 40961,
        TagPixelXDimension = 40962,
        TagPixelYDimension = 40963,
        TagMakerNoteSub = 16385,
        GpsLatitudeRef = 1,
        GpsLatitude = 2,
        GpsLongitudeRef = 3,
        GpsLongitude = 4,
        GpsAltitudeRef = 5,
        GpsAltitude = 6,
        GpsTimeStamp = 7,
        GpsImgDirection = 17,
        GpsDateStamp = 29,
        GpsHiddenAltitudeRef = 4101,
        GpsHiddenAltitude = 4102,
        MakerRollPitch = 3,
        MakerHeading = 4
    };

    explicit BcTiffIFD(QIODevice *device);
    virtual ~BcTiffIFD();
    BcTiffIFD(const BcTiffIFD &) = delete;
    BcTiffIFD &operator=(const BcTiffIFD &) = delete;

    bool readHeader();
    bool readDirectory();
    void setLittleEndian(bool little) { m_littleEndian = little; }
    bool littleEndian() const { return m_littleEndian; }
    quint32 nextDirectoryOffset() const { return m_nextDirectoryOffset; }
    QIODevice *device() const { return m_device.data(); }

    BcTiffIFDSPtr exifDirectory() const;
    BcTiffIFDSPtr gpsDirectory() const;
    BcTiffIFDSPtr nextDirectory() const;
    BcTiffIFDSPtr makerNoteDirectory() const;
    BcTiffIFDSPtr makerNoteSubDirectory() const;
    // A new directory on the same device and byte order, read at offset.
    BcTiffIFDSPtr directoryAt(quint32 offset) const;

    // Directories with a plausible number of entries, read to the end.
    bool isReadable() const { return m_readable; }
    bool hasTag(int tag) const;
    const BcTiffIFDEntry *entry(int tag) const;
    BcTiffIFDEntry *entry(int tag);
    int entryCount() const { return int(m_entries.size()); }
    QList<int> tags() const;
    QString text(int tag) const;

    QString artist() const { return text(TagArtist); }
    QString copyright() const { return text(TagCopyright); }
    QString dateTime() const { return text(TagDateTime); }
    QString documentName() const { return text(TagDocumentName); }
    QString imageDescription() const { return text(TagImageDescription); }
    QString make() const { return text(TagMake); }
    QString model() const { return text(TagModel); }
    QString software() const { return text(TagSoftware); }
    QDateTime dateTimeOriginal() const;
    QDateTime dateTimeDigitized() const;
    int orientation() const;
    int colorSpace() const;
    QList<BcRational> whitePoint() const;
    QList<BcRational> primaryChromaticities() const;
    QList<BcRational> yCbCrCoefficients() const;
    QByteArray thumbnail() const;
    double gpsLatitude() const;
    double gpsLongitude() const;
    double gpsAltitude() const;
    double gpsImgDirection() const;
    bool hasGpsImgDirection() const;
    QDateTime gpsDateTime() const;
    double makerNoteHeading() const;
    QList<BcRational> makerNoteRollPitch() const;

    void setDocumentName(const QString &text) { setText(TagDocumentName, text); }
    void setImageDescription(const QString &text) { setText(TagImageDescription, text); }
    void setArtist(const QString &text) { setText(TagArtist, text); }
    void setCopyright(const QString &text) { setText(TagCopyright, text); }
    void setDateTime(const QString &text) { setText(TagDateTime, text); }
    void setSoftware(const QString &text) { setText(TagSoftware, text); }
    void setDateTimeOriginal(const QDateTime &time) { setDate(TagDateTimeOriginal, time); }
    void setDateTimeDigitized(const QDateTime &time) { setDate(TagDateTimeDigitized, time); }
    void setPixelDimensions(const QSize &size);
    void setGpsLatitude(double degrees);
    void setGpsLongitude(double degrees);
    void setGpsAltitude(double metres);
    void clearGpsAltitude();
    void setGpsImgDirection(double degrees);
    void setMakerNoteHeading(double degrees);
    void setMakerNoteRollPitch(const QList<BcRational> &values);
    void setThumbnail(const QByteArray &bytes);

    // Reads from the device in this block's byte order; short reads give all ones.
    quint16 read16();
    quint32 read32();
    quint16 toUInt16(const char *bytes) const;
    quint32 toUInt32(const char *bytes) const;
    void putUInt16(char *bytes, quint16 value) const;
    void putUInt32(char *bytes, quint32 value) const;
    // Writes bytes at a position that lies inside the device; never grows it.
    bool writeAt(qint64 position, const QByteArray &bytes);

private:
    void setText(int tag, const QString &text);
    void setDate(int tag, const QDateTime &time);
    void setGpsCoordinateWithReference(int tag, int refTag, double degrees, char positive,
                                       char negative);
    BcTiffIFDSPtr subDirectory(int pointerTag) const;

    QPointer<QIODevice> m_device;
    std::map<int, std::unique_ptr<BcTiffIFDEntry>> m_entries;
    bool m_littleEndian = false;
    bool m_readable = false;
    quint32 m_nextDirectoryOffset = 0;
};

// True when two rationals differ after reduction by their greatest common divisor.
bool rationalsDiffer(BcRational a, BcRational b);
