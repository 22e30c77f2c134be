// Whether a grabbed window shows anything: some pixel differs from the first one.
#pragma once

#include <QImage>

inline bool skinDialogShowsSomething(const QImage &image)
{
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); y += 3) {
        for (int x = 0; x < image.width(); x += 3) {
            if (image.pixel(x, y) != first)
                return true;
        }
    }
    return false;
}
