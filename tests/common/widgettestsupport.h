// Helpers shared by the widget tests of this folder.
#pragma once

#include "common/bcdialogrunner.h"

#include <QImage>

#include <memory>

namespace WidgetTestSupport {

// True when the picture holds more than one colour: something was painted.
inline bool isNotBlank(const QImage &image)
{
    if (image.isNull())
        return false;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != first)
                return true;
    return false;
}

// Answers the program's dialogs with a fake for as long as it lives.
class FakeDialogs
{
public:
    FakeDialogs()
        : fake(std::make_shared<BcFakeDialogRunner>())
        , m_previous(BcDialogRunner::setCurrent(fake))
    {
    }
    ~FakeDialogs() { BcDialogRunner::setCurrent(m_previous); }
    FakeDialogs(const FakeDialogs &) = delete;
    FakeDialogs &operator=(const FakeDialogs &) = delete;

    const std::shared_ptr<BcFakeDialogRunner> fake;

private:
    std::shared_ptr<BcDialogRunner> m_previous;
};

} // namespace WidgetTestSupport
