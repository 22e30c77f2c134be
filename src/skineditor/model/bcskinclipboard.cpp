/*
 * Goes through QGuiApplication's clipboard in Clipboard mode, so the separate mouse selection of
 * X11 is neither read nor replaced; the application object must exist first.
 */
#include "skineditor/model/bcskinclipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace bcskinclipboard {

QString text()
{
    return QGuiApplication::clipboard()->text(QClipboard::Clipboard);
}

QImage image()
{
    return QGuiApplication::clipboard()->image(QClipboard::Clipboard);
}

void setText(const QString &text)
{
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

} // namespace bcskinclipboard
