// The media of image, button, SVG and Lottie elements by state (0 normal, 1 mouse over,
// 2 mouse pressed), as the image part's media rows read and write them.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

class QWidget;
class SkinElement;
class SkinElementImage;
class SkinElementSvg;

namespace skinimageassets {

// The decoded picture of an image or button state; null when the element has none.
QImage skinImageState(const SkinElement &element, int state);
// The bytes of an SVG state or of a Lottie animation; empty for other elements.
QByteArray mediaData(const SkinElement &element, int state);
// The file the state's media came from; empty when unlinked or for other elements.
QString mediaSource(const SkinElement &element, int state);
// Gives the state a new picture: the file's bytes when it reads, else fallback; the
// file stays its source.
void setSkinImageState(SkinElementImage &element, int state, const QString &fileName, const QImage &fallback);
void setSvgState(SkinElementSvg &element, int state, const QByteArray &data, const QImage &image,
                 const QString &fileName);
// Asks for one existing file; empty when the user cancels.
QString chooseMediaFile(const QString &caption, const QString &filter, const QString &folder, QWidget *parent);

} // namespace skinimageassets
