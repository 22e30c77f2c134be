/*
 * Shows library icons as a grid of cells that swap between up to three pictures as the pointer
 * enters, presses and leaves. A cell renders its pictures when it is first shown, so cells that
 * are filtered out or not yet scrolled to cost no rendering. Cell signals go to the view, which
 * passes them on and adds the parent element and position to insertions. The cells point to
 * SkinIcon records that the view doesn't delete, so the records must outlive them.
 */
#include "skineditor/components/iconsthumbnailview.h"

#include "common/bcimageutils.h"

#include <QFileInfo>
#include <QHelpEvent>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// Where a picture of that aspect (width over height) sits, centred, in a box.
QRect iconThumbnailFitRect(const QSize &box, float aspect)
{
    // The tighter side decides: a picture of aspect 2 in a 100 x 100 box becomes 100 x 50 at (0,
    // 25), and one of aspect 0.5 becomes 50 x 100 at (25, 0).
    const float boxAspect = float(box.width()) / float(std::max(1, box.height()));
    QSize drawn = boxAspect > aspect ? QSize(int(float(box.height()) * aspect), box.height())
                                     : QSize(box.width(), int(float(box.width()) / aspect));
    return QRect(int((box.width() - drawn.width()) * 0.5), int((box.height() - drawn.height()) * 0.5), drawn.width(),
                 drawn.height());
}

// The 500 x 500 square at x0 that a picture of that aspect fills.
QRect iconThumbnailCompositeRect(int x0, float aspect)
{
    // The longer side takes the full 500 and the other is centred: aspect 2 gives 500 x 250 at y
    // 125, aspect 0.5 gives 250 x 500 at x0 + 125.
    if (aspect > 1.0f)
        return QRect(x0, int((500.0f - 500.0f / aspect) / 2.0f), 500, int(500.0f / aspect));
    if (aspect < 1.0f)
        return QRect(x0 + int((500.0f - 500.0f * aspect) / 2.0f), 0, int(500.0f * aspect), 500);
    return QRect(x0, 0, 500, 500);
}

bool iconThumbnailIsSvg(const SkinIcon *icon)
{
    // The record's type decides how the file is read, not the suffix of its path.
    return icon->fileType == 3;
}

// Reads a picture of the library without letting a file that claims huge dimensions
// take the memory.
QImage iconThumbnailReadImage(const QString &path)
{
    QImageReader reader(path);
    // The limit is in megabytes. A picture that needs more makes read() return a null image, which
    // the caller skips.
    reader.setAllocationLimit(256);
    return reader.read();
}

} // namespace

IconThumbnail::IconThumbnail(SkinIcon *record, ItemsThumbnailView *owner, QWidget *parent)
    : CompToolboxThumbnail(owner, parent)
    , icon(record)
    , label(new QLabel(this))
{
    // The label stretches its pixmap, so a new cell width rescales the pictures already rendered
    // without rendering them again.
    label->setScaledContents(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(innerMargin, innerMargin, innerMargin, innerMargin);
    layout->addWidget(label, 0, Qt::AlignHCenter);
}

void IconThumbnail::setCellSize(const QSize &size)
{
    CompToolboxThumbnail::setCellSize(size);
    // The margin is taken off on both sides: a 120 x 120 cell leaves 100 x 100 for the picture.
    iconSize = size - QSize(2 * innerMargin, 2 * innerMargin);
    label->setFixedSize(iconSize);
}

QPixmap IconThumbnail::dragPixmap(QPoint *hotSpot) const
{
    *hotSpot = QPoint(0, 0);
    // Dragging shows the normal picture at its file's own size, held by its top left corner, not
    // the rendering in the cell.
    return QPixmap(icon->filePath);
}

QPixmap IconThumbnail::renderState(const QString &path) const
{
    const qreal ratio = devicePixelRatioF();
    // The pixmap has physical pixels but is painted in logical ones: an icon size of 100 x 100 at
    // ratio 2 gives 200 x 200 pixels. It is made transparent first because a new pixmap's content
    // is undefined, and this blank is what an empty path or unreadable file returns.
    QPixmap pixmap(iconSize * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    if (path.isEmpty())
        return pixmap;
    QPainter painter(&pixmap);
    if (iconThumbnailIsSvg(icon)) {
        QSvgRenderer renderer(path);
        if (!renderer.isValid())
            return pixmap;
        const QRectF box = renderer.viewBoxF();
        // The aspect below divides by this height.
        if (box.height() <= 0)
            return pixmap;
        renderer.render(&painter, iconThumbnailFitRect(iconSize, float(box.width() / box.height())));
    } else {
        const QPixmap image = scaledPixmap(const_cast<IconThumbnail *>(this), path, iconSize, Qt::KeepAspectRatio);
        if (image.isNull())
            return pixmap;
        const QSizeF logical = image.deviceIndependentSize();
        painter.drawPixmap(iconThumbnailFitRect(iconSize, float(logical.width() / logical.height())), image);
    }
    return pixmap;
}

void IconThumbnail::showEvent(QShowEvent *event)
{
    // The layout hides and shows cells on each scroll or filter change; the flag keeps that from
    // reading the files again. States without a path keep a null pixmap, so the mouse handlers
    // test the path before using one.
    if (!rendered) {
        normalPixmap = renderState(icon->filePath);
        if (!icon->overFilePath.isEmpty())
            hoverPixmap = renderState(icon->overFilePath);
        if (!icon->activeFilePath.isEmpty())
            activePixmap = renderState(icon->activeFilePath);
        rendered = true;
        label->setPixmap(normalPixmap);
    }
    CompToolboxThumbnail::showEvent(event);
}

void IconThumbnail::fillCompositeImage(SkinIcon *icon)
{
    // An image already in the record is kept, so repeated clicks don't read the files again.
    if (!icon->image.isNull())
        return;
    const QList<QString> paths = {icon->filePath, icon->overFilePath, icon->activeFilePath};
    // The normal picture has its 500 pixels in any case and each further state adds 500. An icon
    // with an active but no hover picture gets 1000 x 500, with the active one starting at x 500.
    int width = 500;
    for (int i = 1; i < paths.size(); ++i)
        width += paths.at(i).isEmpty() ? 0 : 500;
    QImage composite(width, 500, QImage::Format_RGBA64);
    composite.fill(Qt::transparent);
    QPainter painter(&composite);
    int x0 = 0;
    for (const QString &path : paths) {
        if (path.isEmpty())
            continue;
        if (iconThumbnailIsSvg(icon)) {
            QSvgRenderer renderer(path);
            const QRectF box = renderer.viewBoxF();
            if (renderer.isValid() && box.height() > 0)
                renderer.render(&painter, iconThumbnailCompositeRect(x0, float(box.width() / box.height())));
        } else {
            const QImage image = iconThumbnailReadImage(path);
            if (!image.isNull())
                painter.drawImage(iconThumbnailCompositeRect(x0, float(image.width()) / float(image.height())), image);
        }
        // Moves on even if the file couldn't be drawn, so a broken picture leaves an empty square
        // and the later ones keep their places.
        x0 += 500;
    }
    // Painting must end before the image goes to the record, as assigning an image that is still
    // being painted makes a full copy.
    painter.end();
    icon->image = composite;
}

bool IconThumbnail::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), QFileInfo(icon->filePath).fileName(), this);
        return true;
    }
    return CompToolboxThumbnail::event(event);
}

void IconThumbnail::enterEvent(QEnterEvent *)
{
    // Remembered so that a release over the cell can go back to the hover picture.
    hovered = true;
    if (!icon->overFilePath.isEmpty())
        label->setPixmap(hoverPixmap);
}

void IconThumbnail::leaveEvent(QEvent *)
{
    hovered = false;
    label->setPixmap(normalPixmap);
}

void IconThumbnail::mousePressEvent(QMouseEvent *event)
{
    // The base class's mouseMoveEvent() reads these two to decide when a drag starts. The base
    // handler isn't called: it would ignore the press, which would then reach the view and clear
    // the active icon.
    pressPos = event->position().toPoint();
    pressed = true;
    if (!icon->activeFilePath.isEmpty())
        label->setPixmap(activePixmap);
}

void IconThumbnail::mouseReleaseEvent(QMouseEvent *)
{
    pressed = false;
    label->setPixmap(hovered && !icon->overFilePath.isEmpty() ? hoverPixmap : normalPixmap);
    // A click on the cell already selected reports nothing. Otherwise the composite is filled
    // before the signal, so receivers find it in the record.
    if (!selected) {
        fillCompositeImage(icon);
        emit activeIconChanged(icon);
    }
}

void IconThumbnail::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::RightButton)
        emit insertIconIntoSkin(icon);
}

IconsThumbnailView::IconsThumbnailView(const std::shared_ptr<SkinModel2> &model, QWidget *parent)
    : ItemsThumbnailView(model, 1, parent)
{
    connect(this, &QWidget::customContextMenuRequested, this, &IconsThumbnailView::showContextMenu);
}

void IconsThumbnailView::setIcons(const QList<SkinIcon *> &icons)
{
    // Deletes the cells at once, so this must not run from inside a signal of one of them. The new
    // cells start unselected; setActiveIcon() marks one again.
    qDeleteAll(thumbnails);
    thumbnails.clear();
    for (SkinIcon *icon : icons) {
        auto *thumbnail = new IconThumbnail(icon, this, viewport());
        adoptThumbnail(thumbnail);
        connect(thumbnail, &IconThumbnail::activeIconChanged, this, &IconsThumbnailView::emitActiveIconChanged);
        connect(thumbnail, &IconThumbnail::insertIconIntoSkin, this, &IconsThumbnailView::emitInsertIconIntoSkin);
        thumbnails.append(thumbnail);
    }
    updateLayout();
}

void IconsThumbnailView::setActiveIcon(SkinIcon *icon)
{
    activeIcon = icon;
    markActive(icon);
}

QList<CompToolboxThumbnail *> IconsThumbnailView::allThumbnails() const
{
    // A list of derived pointers doesn't convert to a list of base pointers, so a new list is
    // built from the iterators.
    return {thumbnails.cbegin(), thumbnails.cend()};
}

bool IconsThumbnailView::passesFilter(const CompToolboxThumbnail *thumbnail) const
{
    // The cast holds because the thumbnails come from allThumbnails(), which has only icon cells
    // here.
    const SkinIcon *icon = static_cast<const IconThumbnail *>(thumbnail)->icon;
    if (!activeCategories.contains(icon->category))
        return false;
    if (pickerMode) {
        // Picker type 0 admits file types 0 to 2, type 1 admits only 3, and another value admits
        // nothing.
        const bool admitted = (pickerFileType == 0 && icon->fileType >= 0 && icon->fileType <= 2)
                              || (pickerFileType == 1 && icon->fileType == 3);
        if (!admitted)
            return false;
    }
    // The search covers the whole path, so a folder name can match as well as the file name.
    return filterString.isEmpty() || icon->filePath.contains(filterString, Qt::CaseInsensitive);
}

QList<IconThumbnail *> IconsThumbnailView::filteredThumbnails() const
{
    QList<IconThumbnail *> result;
    for (IconThumbnail *thumbnail : thumbnails) {
        if (passesFilter(thumbnail))
            result.append(thumbnail);
    }
    return result;
}

void IconsThumbnailView::setCellWidth(int width)
{
    applyCellWidth(width);
}

QStringList IconsThumbnailView::acceptedSuffixes() const
{
    // Must be lower case, because acceptsFiles() lowers the dropped file's suffix before
    // comparing.
    return {QStringLiteral("svg"), QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
            QStringLiteral("gif")};
}

void IconsThumbnailView::showContextMenu(const QPoint &pos)
{
    if (pickerMode)
        return;
    auto *thumbnail = static_cast<IconThumbnail *>(thumbnailAt(pos, 0));
    if (!thumbnail)
        return;
    // Taken before the menu opens, because its event loop could let the cell be deleted meanwhile.
    SkinIcon *icon = thumbnail->icon;
    QMenu menu(this);
    QAction *add = addMenuEntry(menu, QStringLiteral(":/images/actions/add.png"), tr("Add Icon to Skin"));
    int x = 0;
    int y = 0;
    const SkinElementSPtr current = currentElement(&x, &y);
    // Entries that don't apply stay null. The result is compared with them only after the null
    // check, so a dismissed menu can't match one.
    QAction *addChild = current ? addMenuEntry(menu, QStringLiteral(":/images/actions/add.png"),
                                               tr("Add Icon as Child of Active Element"))
                                : nullptr;
    QAction *remove =
        !icon->builtIn ? addMenuEntry(menu, QStringLiteral(":/images/actions/remove.png"), tr("Delete Icon")) : nullptr;
    QAction *chosen = menu.exec(viewport()->mapToGlobal(pos));
    if (!chosen)
        return;
    if (chosen == add)
        emit insertIconIntoSkin(nullptr, icon, 0, 0);
    else if (chosen == addChild)
        emit insertIconIntoSkin(current, icon, x, y);
    else if (chosen == remove)
        emit removeIcon(icon);
}

void IconsThumbnailView::emitActiveIconChanged(SkinIcon *icon)
{
    emit activeIconChanged(icon);
}

void IconsThumbnailView::emitInsertIconIntoSkin(SkinIcon *icon)
{
    // A double click inserts without a parent, at the origin, just like the first menu entry.
    emit insertIconIntoSkin(nullptr, icon, 0, 0);
}

void IconsThumbnailView::mousePressEvent(QMouseEvent *)
{
    // Cells keep their own presses, so this one comes from the empty area and clears the active
    // icon.
    emit activeIconChanged(nullptr);
}
