/*
 * Recolours images, scales pixmaps, builds clipping masks and draws QR codes with free functions
 * that keep no state. The in-place functions work on raw bytes in the order blue, green, red,
 * alpha, and leave the image untouched when isWalkable rejects its layout. The two masks accept
 * other formats by converting a copy, and share one pixel loop that takes the rule for a pixel as
 * a parameter.
 */
#include "common/bcimageutils.h"

#include <QGuiApplication>
#include <QWidget>

#include <qrcodegen/qrcodegen.hpp>

namespace bcimageutils {

// Rows without padding let toGreyscale and toSepia run through the image as one block of 4-byte
// pixels: at a width of 10, a line must take exactly 40 bytes.
bool isWalkable(const QImage &image)
{
    return !image.isNull()
           && (image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32)
           && image.bytesPerLine() == qsizetype(image.width()) * 4;
}

int greyOf(const uchar *p)
{
    // The weights add up to 255, so white gives 255 * 255 / 256 = 254 and the result always fits a
    // byte.
    return (80 * p[2] + 160 * p[1] + 15 * p[0]) / 256;
}

// The red tint of a nearly clipped pixel, from the low four bits of each channel.
QRgb clipTint(QRgb pixel)
{
    auto tint = [](int value) {
        const int c = value & 15;
        // The largest value, 15, gives 120 + 7 = 127, so red, which starts at 128, ends at 255
        // without overflowing.
        return 8 * c + c / 2;
    };
    return qRgba(128 + tint(qRed(pixel)), tint(qGreen(pixel)), tint(qBlue(pixel)), 0);
}

template <typename Decide>
QImage clipMask(const QImage &source, Decide decide)
{
    const QImage input = source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_ARGB32
                             ? source
                             : source.convertToFormat(QImage::Format_ARGB32);
    QImage result(input.size(), QImage::Format_RGB32);
    for (int y = 0; y < input.height(); ++y) {
        const QRgb *in = reinterpret_cast<const QRgb *>(input.constScanLine(y));
        QRgb *out = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < input.width(); ++x)
            out[x] = decide(in[x]);
    }
    return result;
}

} // namespace bcimageutils

void toGreyscale(QImage &image)
{
    if (!bcimageutils::isWalkable(image))
        return;
    // bits() detaches the image first, so copies that share its pixels keep their colours.
    uchar *p = image.bits();
    const qsizetype count = qsizetype(image.width()) * image.height();
    for (qsizetype i = 0; i < count; ++i, p += 4) {
        const uchar g = uchar(bcimageutils::greyOf(p));
        p[0] = p[1] = p[2] = g;
        // The result is opaque: any transparency the image had is given up.
        p[3] = 255;
    }
}

void toSepia(QImage &image)
{
    if (!bcimageutils::isWalkable(image))
        return;
    uchar *p = image.bits();
    const qsizetype count = qsizetype(image.width()) * image.height();
    for (qsizetype i = 0; i < count; ++i, p += 4) {
        const int g = bcimageutils::greyOf(p);
        // A grey of 200 becomes red 200, green 140 and blue 50.
        p[2] = uchar(g);
        p[1] = uchar(7 * g / 10);
        p[0] = uchar(g / 4);
        p[3] = 255;
    }
}

void multiplyImageAlpha(QImage &image, float factor)
{
    if (!bcimageutils::isWalkable(image))
        return;
    for (int y = 0; y < image.height(); ++y) {
        uchar *p = image.scanLine(y);
        // Clamping comes before the narrowing: an alpha of 200 doubled is 400, which would wrap to
        // 144 as a byte but stays at 255 here.
        for (int x = 0; x < image.width(); ++x, p += 4)
            p[3] = uchar(std::clamp(int(p[3] * factor), 0, 255));
    }
}

QPixmap scaledPixmapFromImage(QWidget *widget, const QImage &image, const QSize &size, Qt::AspectRatioMode mode)
{
    qreal ratio = 1.0;
    // Without a widget the application's ratio is used; the cast fails in a program without a GUI,
    // and the ratio stays 1.
    if (widget)
        ratio = widget->devicePixelRatioF();
    else if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        ratio = qApp->devicePixelRatio();
    // Scales to device pixels: 18 by 18 at a ratio of 2 becomes a box of 36 by 36, which the ratio
    // set below brings back to 18 logical pixels.
    QPixmap pixmap = QPixmap::fromImage(image).scaled(int(size.width() * ratio), int(size.height() * ratio), mode,
                                                      Qt::SmoothTransformation);
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

QPixmap scaledPixmap(QWidget *widget, const QString &path, const QSize &size, Qt::AspectRatioMode mode)
{
    return scaledPixmapFromImage(widget, QImage(path), size, mode);
}

QImage highlightClipMask(const QImage &source)
{
    return bcimageutils::clipMask(source, [](QRgb p) -> QRgb {
        // One channel below 240 makes the pixel black, and pure white stays white. In between, a
        // grey of 250 has the low bits 10, hence a tint of 85, and turns into red 213, green 85,
        // blue 85.
        if (qRed(p) < 240 || qGreen(p) < 240 || qBlue(p) < 240)
            return 0xff000000;
        if (qRed(p) == 255 && qGreen(p) == 255 && qBlue(p) == 255)
            return p;
        return bcimageutils::clipTint(p);
    });
}

QImage shadowClipMask(const QImage &source)
{
    return bcimageutils::clipMask(source, [](QRgb p) -> QRgb {
        // The mirror case: one channel at 16 or more gives white, and pure black stays black. A
        // grey of 5 has a tint of 42 and turns into red 170, green 42, blue 42.
        if (qRed(p) >= 16 || qGreen(p) >= 16 || qBlue(p) >= 16)
            return 0x00ffffff;
        if (qRed(p) == 0 && qGreen(p) == 0 && qBlue(p) == 0)
            return p;
        return bcimageutils::clipTint(p);
    });
}

QImage textToQrImage(const QString &text)
{
    try {
        const QByteArray utf8 = text.toUtf8();
        const qrcodegen::QrCode code =
            qrcodegen::QrCode::encodeText(utf8.constData(), qrcodegen::QrCode::Ecc::MEDIUM);
        const int n = code.getSize();
        QImage image(n + 4, n + 4, QImage::Format_Mono);
        image.setColorCount(2);
        image.setColor(0, qRgb(0, 0, 0));
        image.setColor(1, qRgb(255, 255, 255));
        image.fill(1);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                if (code.getModule(x, y))
                    image.setPixel(x + 2, y + 2, 0);
        return image;
    } catch (const std::exception &) {
        // Too long for any QR code: the callers only pass short web addresses.
        return QImage();
    }
}
