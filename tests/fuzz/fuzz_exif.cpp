// EXIF blocks: the TIFF header, every directory reachable from it, the typed accessors
// and the in-place setters on a writable copy, which must never grow the block.
#include "image/bctiffifd.h"

#include <QBuffer>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    BcTiffIFD root(&buffer);
    if (!root.readHeader())
        return 0;
    root.artist();
    root.whitePoint();
    root.setCopyright(QStringLiteral("fuzz"));
    if (BcTiffIFDSPtr exif = root.exifDirectory()) {
        exif->dateTimeOriginal();
        exif->setDateTimeOriginal(QDateTime::currentDateTime());
        exif->setPixelDimensions(QSize(3, 4));
        if (BcTiffIFDSPtr maker = exif->makerNoteDirectory())
            if (BcTiffIFDSPtr pose = maker->makerNoteSubDirectory()) {
                pose->makerNoteRollPitch();
                pose->setMakerNoteHeading(12.5);
                pose->setMakerNoteRollPitch({{1, 2}, {3, 4}});
            }
    }
    if (BcTiffIFDSPtr gps = root.gpsDirectory()) {
        gps->gpsLatitude();
        gps->gpsDateTime();
        gps->setGpsLongitude(-7.25);
        gps->clearGpsAltitude();
        gps->setGpsAltitude(12);
    }
    if (BcTiffIFDSPtr next = root.nextDirectory()) {
        next->thumbnail();
        next->setThumbnail(QByteArray(5, 'x'));
    }
    if (bytes.size() != int(size))
        std::abort(); // setters must never grow the block
    return 0;
}
