/*
 * Shows an image scaled to the label and reports a replacement file, dropped or chosen from the
 * menu, through imageChanged. It does not load that file: after image is changed from outside,
 * updatePixmap has to be called, as it is on each resize. Menu and drops work only while a widget
 * is set that is not read-only.
 */
#include "skineditor/components/previewwidget.h"

#include "common/bcimageutils.h"
#include "common/bcuisettings.h"
#include "skineditor/components/skinlibraryitems.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>

PreviewWidget::PreviewWidget(QWidget *parent)
    : QLabel(parent)
{
    // Keeps the pixmap's size out of the layout; otherwise a large pixmap would stop the label
    // from shrinking.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    setAlignment(Qt::AlignCenter);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setAcceptDrops(true);
    connect(this, &QWidget::customContextMenuRequested, this, &PreviewWidget::showContextMenu);
}

QSize PreviewWidget::fittedSize(const QSize &imageSize, const QSize &labelSize)
{
    // Guards the divisions below; the result is then an invalid size.
    if (imageSize.height() <= 0 || labelSize.height() <= 0)
        return QSize();
    const float a = float(imageSize.width()) / float(imageSize.height());
    const float b = float(labelSize.width()) / float(labelSize.height());
    // The wider shape is bound by the label's width, the other by its height. In a 100 x 100 label
    // a 400 x 200 image becomes 100 x 50, and a 100 x 200 image 50 x 100.
    if (a > b)
        return QSize(labelSize.width(), int(float(labelSize.width()) / a));
    return QSize(int(float(labelSize.height()) * a), labelSize.height());
}

void PreviewWidget::updatePixmap()
{
    if (image.isNull()) {
        setPixmap(QPixmap());
        return;
    }
    setPixmap(scaledPixmapFromImage(this, image, fittedSize(image.size(), size()), Qt::IgnoreAspectRatio));
}

bool PreviewWidget::acceptsImage() const
{
    return widget && !widget->readOnly;
}

void PreviewWidget::showContextMenu(const QPoint &pos)
{
    if (!acceptsImage())
        return;
    QMenu menu(this);
    QAction *change = menu.addAction(tr("Change Preview Image"));
    if (menu.exec(mapToGlobal(pos)) != change)
        return;
    const QString file = QFileDialog::getOpenFileName(this, tr("Choose Preview Image"), QDir::currentPath(),
                                                      tr("Images (*.png *.jpg)"), nullptr,
                                                      BcUiSettings::fileDialogOptions());
    if (!file.isEmpty() && QFileInfo::exists(file))
        emit imageChanged(file);
}

void PreviewWidget::resizeEvent(QResizeEvent *)
{
    updatePixmap();
}

void PreviewWidget::dragEnterEvent(QDragEnterEvent *event)
{
    const QMimeData *data = event->mimeData();
    if (acceptsImage() && data->hasUrls() && !data->urls().isEmpty()) {
        // The first URL alone decides. One that is not a local file gives an empty path, hence no
        // suffix, and is refused.
        const QString suffix = QFileInfo(data->urls().first().toLocalFile()).suffix().toLower();
        if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg") || suffix == QLatin1String("png")) {
            event->acceptProposedAction();
            return;
        }
    }
    event->ignore();
}

void PreviewWidget::dropEvent(QDropEvent *event)
{
    // The suffix is not tested again, since Qt delivers a drop only after the drag was accepted.
    if (acceptsImage() && event->mimeData()->hasUrls() && !event->mimeData()->urls().isEmpty())
        emit imageChanged(event->mimeData()->urls().first().toLocalFile());
}
