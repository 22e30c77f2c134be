/*
 * Construction, copying and partial clearing of the metadata record. Both constructors give a
 * record its own empty XMP document, and the copy constructor then leaves the values to operator=,
 * so the list there decides what a copy carries.
 */
#include "image/bcimagemetadata.h"

#include <QDomDocument>

BcImageMetadata::BcImageMetadata() : xmpDocument(new QDomDocument) {}

BcImageMetadata::~BcImageMetadata() = default;

BcImageMetadata::BcImageMetadata(const BcImageMetadata &other) : xmpDocument(new QDomDocument)
{
    *this = other;
}

// The record assigned to keeps its own directories and XMP document, even though the raw blocks
// are replaced.
BcImageMetadata &BcImageMetadata::operator=(const BcImageMetadata &other)
{
    if (this == &other)
        return *this;
    description = other.description;
    title = other.title;
    artist = other.artist;
    copyright = other.copyright;
    dateTimeText = other.dateTimeText;
    source = other.source;
    tags = other.tags;
    captureTime = other.captureTime;
    latitude = other.latitude;
    longitude = other.longitude;
    altitude = other.altitude;
    heading = other.heading;
    pitch = other.pitch;
    roll = other.roll;
    xmpData = other.xmpData;
    exifData = other.exifData;
    previewSize = other.previewSize;
    previewSourceSize = other.previewSourceSize;
    return *this;
}

void BcImageMetadata::releaseDirectories()
{
    // Gives up this record's share only; a directory someone else still points to lives on.
    rootIfd.reset();
    exifIfd.reset();
    gpsIfd.reset();
}

void BcImageMetadata::setDescription(const QString &text)
{
    description = text.trimmed();
}
