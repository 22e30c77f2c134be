// Small image helpers shared across the program: colour changes of thumbnails and
// icons, pixmaps for high-density screens, exposure-clipping masks and QR codes.
// The in-memory encoders live beside the image model (image/bcimageencoding.h).
#pragma once

#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

class QWidget;

// In place, on unpadded 32-bit images (Format_RGB32 or Format_ARGB32).
void toGreyscale(QImage &image);
void toSepia(QImage &image);
void multiplyImageAlpha(QImage &image, float factor);

// Pixmaps drawn at size in logical pixels on the widget's (or the application's) screen.
QPixmap scaledPixmapFromImage(QWidget *widget, const QImage &image, const QSize &size, Qt::AspectRatioMode mode);
QPixmap scaledPixmap(QWidget *widget, const QString &path, const QSize &size, Qt::AspectRatioMode mode);

// Masks of the capture preview marking clipped highlights and shadows in red.
QImage highlightClipMask(const QImage &source);
QImage shadowClipMask(const QImage &source);

// One pixel per module with a quiet border of two modules; dark modules are index 0.
// Null for a text too long for any QR code.
QImage textToQrImage(const QString &text);
