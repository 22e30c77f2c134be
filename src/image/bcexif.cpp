/*
 * Moves picture metadata between file blocks and the image's metadata record. Incoming EXIF is
 * kept as raw bytes and also parsed through directories that go on reading from one buffer, with
 * settings deciding which fields are taken over. For saving, the stored bytes are copied and the
 * current values written into that copy, rather than a new block being built from the fields.
 * Photoshop resource lists are walked block by block and feed the same EXIF and XMP entry points.
 */
#include "image/bcexif.h"

#include "common/bcappsettings.h"
#include "image/bcimage.h"
#include "image/bcimagereaderwriter.h"
#include "image/bctiffifd.h"
#include "image/bcxmp.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDomDocument>

#include <cmath>

namespace bcexif {

// Pose values outside one turn either way are noise.
bool usableAngle(BcRational r, double *out)
{
    if (r.second == 0)
        return false;
    const double v = double(r.first) / double(r.second);
    // Both limits are excluded. A rejected value leaves *out as it was, so the caller's field
    // keeps its earlier content.
    if (!(v > -360.0 && v < 360.0))
        return false;
    *out = v;
    return true;
}

// The caller must make sure that four bytes are left at this position. The bytes 00 00 01 02 give
// 258; reading them as uchar keeps values above 127 from turning negative.
quint32 readBigEndian32(const QByteArray &bytes, qint64 at)
{
    const auto *b = reinterpret_cast<const uchar *>(bytes.constData() + at);
    return (quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) | quint32(b[3]);
}

} // namespace bcexif

void BcImage::setExifData(const QByteArray &exif)
{
    BcImageMetadata &meta = *metadata;
    meta.exifData = exif;
    meta.rootIfd.reset();
    meta.exifIfd.reset();
    meta.gpsIfd.reset();
    // The directories keep reading from this buffer (sub-directories, thumbnails), so it
    // lives as long as they do.
    auto *buffer = new QBuffer;
    buffer->setData(exif);
    buffer->open(QIODevice::ReadOnly);
    BcTiffIFDSPtr root(new BcTiffIFD(buffer), [buffer](BcTiffIFD *ifd) {
        delete ifd;
        delete buffer;
    });
    // The raw bytes are already stored, so a block that cannot be parsed is still there for
    // exifDataForWriting(). The metadata text fields stay untouched.
    if (!root->readHeader())
        return;
    meta.rootIfd = root;

    meta.exifDescription = root->imageDescription().trimmed();
    auto take = [](const BcAppSetting<bool> &wanted, const QString &text, QString &field) {
        if (wanted.value() && !text.isEmpty())
            field = text.trimmed();
    };
    take(BcAppSettings::readExifTitle, root->documentName(), meta.title);
    take(BcAppSettings::readExifDescription, root->imageDescription(), meta.description);
    take(BcAppSettings::readExifArtist, root->artist(), meta.artist);
    take(BcAppSettings::readExifCopyright, root->copyright(), meta.copyright);
    take(BcAppSettings::readExifDateTime, root->dateTime(), meta.dateTimeText);
    if (!root->make().isEmpty())
        meta.camera = QString(root->make() + QLatin1Char(' ') + root->model()).trimmed();

    // Sub-directories share the root's device; their deleter keeps the root alive.
    auto keepRoot = [root](BcTiffIFDSPtr dir) -> BcTiffIFDSPtr {
        if (!dir)
            return dir;
        BcTiffIFD *raw = dir.data();
        // The holder keeps the directory's first shared pointer and with it the original deleter.
        // Deleting the holder before resetting root lets the sub-directory go while the device it
        // reads from still exists.
        BcTiffIFDSPtr *holder = new BcTiffIFDSPtr(dir);
        return BcTiffIFDSPtr(raw, [holder, root](BcTiffIFD *) mutable {
            delete holder;
            root.reset();
        });
    };
    meta.exifIfd = keepRoot(root->exifDirectory());
    meta.gpsIfd = keepRoot(root->gpsDirectory());

    if (meta.exifIfd) {
        if (BcAppSettings::readExifDateTime.value()) {
            // The original time comes first, then the digitized one. The GPS time further down
            // fills captureTime only if it is still invalid.
            QDateTime t = meta.exifIfd->dateTimeOriginal();
            if (!t.isValid())
                t = meta.exifIfd->dateTimeDigitized();
            if (t.isValid())
                meta.captureTime = t;
        }
        if (BcAppSettings::readExifTheta.value()) {
            BcTiffIFDSPtr maker = meta.exifIfd->makerNoteDirectory();
            BcTiffIFDSPtr pose = maker ? maker->makerNoteSubDirectory() : BcTiffIFDSPtr();
            if (pose && pose->isReadable()) {
                if (pose->hasTag(BcTiffIFD::MakerHeading))
                    meta.heading = pose->makerNoteHeading();
                const QList<BcRational> rp = pose->makerNoteRollPitch();
                if (rp.size() >= 2) {
                    bcexif::usableAngle(rp.at(0), &meta.roll);
                    bcexif::usableAngle(rp.at(1), &meta.pitch);
                }
            }
        }
    }
    if (meta.gpsIfd && BcAppSettings::readExifGps.value()) {
        meta.latitude = meta.gpsIfd->gpsLatitude();
        meta.longitude = meta.gpsIfd->gpsLongitude();
        // Runs after the maker note was read, so a GPS direction replaces the heading found there.
        if (meta.gpsIfd->hasGpsImgDirection())
            meta.heading = meta.gpsIfd->gpsImgDirection();
        const double altitude = meta.gpsIfd->gpsAltitude();
        // Values of -10000 or less count as no altitude; exifDataForWriting() clears the tag by
        // the same limit.
        if (altitude > -10000.0)
            meta.altitude = altitude;
        const QDateTime gps = meta.gpsIfd->gpsDateTime();
        if (gps.isValid()) {
            meta.gpsTime = gps;
            if (!meta.captureTime.isValid())
                meta.captureTime = gps;
        }
    }
    // A thumbnail carries EXIF of its own, which may carry a thumbnail again: only the
    // first level is decoded, so a crafted chain cannot nest decoders deeply.
    static thread_local int thumbnailDepth = 0;
    BcTiffIFDSPtr thumbDir = thumbnailDepth == 0 ? root->nextDirectory() : BcTiffIFDSPtr();
    if (thumbDir && thumbDir->hasTag(BcTiffIFD::TagJpegOffset) && thumbDir->hasTag(BcTiffIFD::TagJpegLength)) {
        const QByteArray jpeg = thumbDir->thumbnail();
        if (!jpeg.isEmpty()) {
            // Loading the thumbnail can lead back into setExifData() on this thread, which then
            // sees a depth above 0 and takes no further directory. The count must come down again
            // afterwards, or later images on this thread would lose their thumbnails.
            ++thumbnailDepth;
            BcImage thumb;
            if (thumb.loadFromData(jpeg, BcProgressSPtr()) && !thumb.isNull())
                setPreview(thumb.toQImage());
            --thumbnailDepth;
        }
    }
}

void BcImage::setXmpData(const QByteArray &xmp)
{
    metadata->xmpData = xmp;
    if (!metadata->xmpDocument)
        metadata->xmpDocument.reset(new QDomDocument);
    readXmpPacket(*metadata->xmpDocument, xmp, this);
}

// Works on a copy, so the stored exifData does not change. Without stored EXIF the result is
// empty, and with an unreadable header the bytes go back as they came.
QByteArray BcImage::exifDataForWriting()
{
    const BcImageMetadata &meta = *metadata;
    QByteArray copy = meta.exifData;
    if (copy.isEmpty())
        return copy;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadWrite);
    BcTiffIFD root(&buffer);
    if (!root.readHeader())
        return copy;
    root.setDocumentName(meta.title);
    root.setCopyright(meta.copyright);
    root.setImageDescription(meta.description);
    root.setArtist(meta.artist);
    root.setDateTime(meta.dateTimeText);
    root.setSoftware(QCoreApplication::applicationName() + QLatin1Char(' ')
                     + QCoreApplication::applicationVersion());
    if (BcTiffIFDSPtr exif = root.exifDirectory()) {
        exif->setPixelDimensions(size());
        exif->setDateTimeOriginal(meta.captureTime);
        exif->setDateTimeDigitized(meta.captureTime);
        BcTiffIFDSPtr maker = exif->makerNoteDirectory();
        BcTiffIFDSPtr pose = maker ? maker->makerNoteSubDirectory() : BcTiffIFDSPtr();
        if (pose && pose->isReadable()) {
            pose->setMakerNoteHeading(meta.heading);
            QList<BcRational> rp = pose->makerNoteRollPitch();
            if (rp.size() >= 2) {
                // Keeps the denominator and recomputes the numerator. With denominator 100, a roll
                // of 1.234 gives floor(123.9) = 123, stored as 123/100. Adding 0.5 before floor
                // rounds negative angles to the nearest step too: -1.234 gives -123.
                rp[0].first = qint32(std::floor(rp[0].second * meta.roll + 0.5));
                rp[1].first = qint32(std::floor(rp[1].second * meta.pitch + 0.5));
                pose->setMakerNoteRollPitch(rp);
            }
        }
    }
    if (BcTiffIFDSPtr gps = root.gpsDirectory()) {
        gps->setGpsLatitude(meta.latitude);
        gps->setGpsLongitude(meta.longitude);
        if (meta.altitude <= -10000.0)
            gps->clearGpsAltitude();
        else
            gps->setGpsAltitude(meta.altitude);
        gps->setGpsImgDirection(meta.heading);
    }
    if (BcTiffIFDSPtr thumbDir = root.nextDirectory()) {
        const BcTiffIFDEntry *length = thumbDir->entry(BcTiffIFD::TagJpegLength);
        if (thumbDir->hasTag(BcTiffIFD::TagJpegOffset) && length && width() > 0 && height() > 0) {
            // The longer side becomes 160: a 6000 x 4000 image gives 160 x 106. For 20000 x 100
            // the short side would come out as 0, which expandedTo() lifts to 1.
            QSize size(160, 160);
            if (width() > height())
                size.setHeight(int(qint64(height()) * 160 / width()));
            else
                size.setWidth(int(qint64(width()) * 160 / height()));
            size = size.expandedTo(QSize(1, 1));
            // The new thumbnail may not be longer than the one it replaces, nor than 10,000,000
            // bytes. If the encoder cannot meet that, the old thumbnail stays.
            const int budget = int(std::min<quint32>(length->value(), 10000000u));
            const QByteArray jpeg = encodeThumbnailJpeg(this, size, budget);
            if (!jpeg.isEmpty() && jpeg.size() <= budget)
                thumbDir->setThumbnail(jpeg);
        }
    }
    buffer.close();
    return copy;
}

void readPhotoshopResources(BcImage *image, const QByteArray &bytes)
{
    if (!image)
        return;
    const qint64 size = bytes.size();
    qint64 p = 0;
    while (p + 12 <= size && bytes.mid(p, 4) == "8BIM") {
        const int id = (uchar(bytes.at(p + 4)) << 8) | uchar(bytes.at(p + 5));
        const int nameLength = uchar(bytes.at(p + 6));
        // Steps over signature, id, length byte and name, then to an even offset: an empty name
        // leads from 0 to 7 and on to 8, a name of 3 bytes to 10. This works because each block
        // starts at an even offset, which the padding at the end of the loop preserves.
        p += 7 + nameLength;
        p += p & 1;
        if (p + 4 > size)
            break;
        const qint64 length = bcexif::readBigEndian32(bytes, p);
        // A lying length ends the walk; what came before stays applied.
        if (length > size - p - 4)
            break;
        const QByteArray data = bytes.mid(p + 4, length);
        switch (id) {
        case 1036:
            // The image data starts after a 28-byte header, so a block of that size or less holds
            // no picture.
            if (data.size() > 28) {
                BcImage thumb;
                if (thumb.loadFromData(data.mid(28), BcProgressSPtr()) && thumb.width() > 0
                    && thumb.height() > 0)
                    image->setPreview(thumb.toQImage());
            }
            break;
        case 1039:
            image->iccProfileData = data;
            break;
        // This can set the preview as well, from the thumbnail inside the EXIF. When the list has
        // both kinds, the later block decides.
        case 1058:
            image->setExifData(data);
            break;
        case 1060:
            image->setXmpData(data);
            break;
        default:
            break;
        }
        p += 4 + length + (length & 1);
    }
}

QByteArray bigEndian16(quint16 value)
{
    QByteArray b(2, '\0');
    b[0] = char(value >> 8);
    b[1] = char(value & 0xff);
    return b;
}

QByteArray bigEndian32(quint32 value)
{
    return bigEndian16(quint16(value >> 16)) + bigEndian16(quint16(value & 0xffff));
}

QByteArray bigEndian64(quint64 value)
{
    return bigEndian32(quint32(value >> 32)) + bigEndian32(quint32(value & 0xffffffffu));
}

// The two zero bytes are an empty name and its padding, as readPhotoshopResources() expects. The
// length field leaves out the final padding: 5 data bytes make a block of 17, padded to 18, with 5
// in the field.
QByteArray photoshopResourceBlock(int id, const QByteArray &data)
{
    QByteArray block = QByteArray("8BIM") + bigEndian16(quint16(id)) + QByteArray(2, '\0')
                       + bigEndian32(quint32(data.size())) + data;
    if (block.size() & 1)
        block.append('\0');
    return block;
}
