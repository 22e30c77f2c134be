/*
 * Builds small labels and tool tips, places windows on a screen and dresses frames as tool tips.
 */
#include "common/bcwidgethelpers.h"

#include "config/bcenumerationtables.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>

#include <algorithm>

QWidget *createIndentedLabel(const QString &text)
{
    auto *widget = new QWidget;
    auto *layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addSpacing(20);
    layout->addWidget(new QLabel(text));
    return widget;
}

QString placeholderToolTip(int placeholder)
{
    return QCoreApplication::translate("Placeholder Tooltip", "Placeholder: $(%1)")
        .arg(EnumTable::Placeholder.codes.value(placeholder));
}

void clampToScreen(QScreen *screen, int &x, int &y, int width, int height, int margin)
{
    const QSize size = screen->geometry().size();
    if (x < size.width()) {
        // On a screen 1920 wide, a window 400 wide with margin 10 is held at 1920 - 400 - 10 =
        // 1510: x 1800 becomes 1510, x 100 stays.
        x = std::min(x, size.width() - width - margin);
        y = std::min(y, size.height() - height - margin);
    }
}

void setToolTipLook(QFrame *frame)
{
    QPalette palette = frame->palette();
    QColor base = palette.color(QPalette::Inactive, QPalette::ToolTipBase);
    // A tool tip colour may be translucent, which would let what lies behind show through.
    base.setAlpha(255);
    const QColor text = palette.color(QPalette::Inactive, QPalette::ToolTipText);
    // Set for all three groups, so the look stays when the window loses focus or is disabled.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setBrush(group, QPalette::Window, base);
        palette.setBrush(group, QPalette::WindowText, text);
    }
    frame->setPalette(palette);
    frame->setFrameStyle(QFrame::Panel | QFrame::Plain);
}
