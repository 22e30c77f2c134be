// The metadata record every image carries: descriptive texts, dates, location and pose
// of the photograph, the raw EXIF and XMP blocks and their parsed forms.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QSharedPointer>
#include <QSize>
#include <QString>
#include <QStringList>

class BcTiffIFD;
class QDomDocument;

class BcImageMetadata
{
public:
    BcImageMetadata();
    ~BcImageMetadata();

    // Copies the values only; never the parsed directories nor the XMP document, which
    // stay with the record they were parsed into.
    BcImageMetadata(const BcImageMetadata &other);
    BcImageMetadata &operator=(const BcImageMetadata &other);

    // Drops the parsed EXIF directories; the raw blocks stay.
    void releaseDirectories();

    // Stores the description without surrounding white space.
    void setDescription(const QString &text);

    QString description;
    QString exifDescription;
    QString camera;
    QString title;
    QString artist;
    QString copyright;
    QString dateTimeText;
    QString source;
    QString information;
    QStringList tags;
    QDateTime captureTime;
    QDateTime gpsTime;
    double latitude = 0.0;
    double longitude = 0.0;
    // -1000000 means "no altitude known".
    double altitude = -1000000.0;
    double heading = 0.0;
    double pitch = 0.0;
    double roll = 0.0;
    QSize previewSize;
    QSize previewSourceSize;
    QByteArray xmpData;
    QByteArray exifData;
    QSharedPointer<BcTiffIFD> rootIfd;
    QSharedPointer<BcTiffIFD> exifIfd;
    QSharedPointer<BcTiffIFD> gpsIfd;
    QSharedPointer<QDomDocument> xmpDocument;
};

using BcImageMetadataSPtr = QSharedPointer<BcImageMetadata>;
