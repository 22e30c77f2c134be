// The application's clipboard as the skin editor reads and writes it: text and pictures of
// the system clipboard, which needs no window.
#pragma once

#include <QImage>
#include <QString>

namespace bcskinclipboard {
QString text();
QImage image();
void setText(const QString &text);
} // namespace bcskinclipboard
