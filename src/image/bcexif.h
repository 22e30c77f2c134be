// EXIF, XMP and Photoshop resource blocks between files and the image metadata record.
// BcImage::setExifData, setXmpData and exifDataForWriting are defined in bcexif.cpp.
#pragma once

#include <QByteArray>

class BcImage;

// Walks a list of Photoshop image resources ("8BIM" blocks) and hands the thumbnail,
// ICC profile, EXIF and XMP blocks to the image. Stops quietly at the first block that
// is not "8BIM" or that claims more bytes than are left.
void readPhotoshopResources(BcImage *image, const QByteArray &bytes);

// One "8BIM" block with an empty name, padded to an even length.
QByteArray photoshopResourceBlock(int id, const QByteArray &data);

QByteArray bigEndian16(quint16 value);
QByteArray bigEndian32(quint32 value);
QByteArray bigEndian64(quint64 value);
