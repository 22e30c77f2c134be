// Images encoded into bytes held in memory: thumbnails stored in project files, output
// images of an export, uploads.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSharedPointer>

class BcImage;

// Each returns empty bytes for a missing image or one of width 0.
QByteArray encodeImageJpeg(QSharedPointer<BcImage> image, int quality);
QByteArray encodeJpeg(const QImage &image, int quality);
// The bytes written are returned even when the writer reported a failure part-way.
QByteArray encodeImagePng(QSharedPointer<BcImage> image);
QByteArray encodePng(const QImage &image);
// Empty without a WebP plug-in in the Qt installation.
QByteArray encodeImageWebp(QSharedPointer<BcImage> image, int quality);
