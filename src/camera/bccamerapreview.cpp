/*
 * Turns camera frames into the picture on screen and mouse or key input into signals. A JPEG is
 * reduced while decoding in setJpegFrame and handed to setFrame, which stores a 32-bit copy in
 * m_sourceFrame; the display image and the histogram are both derived from that copy, so either
 * can be rebuilt without a new frame. m_frameSize keeps the size at the camera, and zoom,
 * letterboxing and focus points are worked out from it, not from the reduced image. paintEvent
 * records where it drew the frame in m_frameRect, and mouse presses are read against that
 * rectangle.
 */
#include "camera/bccamerapreview.h"

#include "common/bcimageutils.h"

#include <QAction>
#include <QActionGroup>
#include <QBuffer>
#include <QImageReader>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMenu>
#include <QPainter>

#include <algorithm>
#include <cmath>

BcCameraPreview::BcCameraPreview(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(640, 480);
    // Strong focus lets a click or the Tab key give the view the keyboard, without which
    // keyPressEvent would see no arrow keys.
    setFocusPolicy(Qt::StrongFocus);
}

void BcCameraPreview::setFrame(const QImage &frame, const QSize &fullSize)
{
    const QSize previous = m_frameSize;
    // The default argument is an invalid size, so a caller that passes only an image gets that
    // image's own size.
    m_frameSize = fullSize.isValid() ? fullSize : frame.size();
    QImage shown = frame;
    if (m_zoom == 0 && !frame.isNull()) {
        // A fitted frame is drawn smaller than it comes: reduced first, its clip mask,
        // histogram and drawing each touch a fraction of the pixels.
        const QSize fitted = frame.size().scaled(size(), Qt::KeepAspectRatio);
        // Only shrinks: 1920x1080 in a 640x480 view becomes 640x360, while a smaller frame is left
        // for the painter to enlarge. An empty target would turn the frame into a null image.
        if (fitted.width() < frame.width() && !fitted.isEmpty())
            shown = frame.scaled(fitted, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }
    // updateHistogram reads the rows as QRgb, four bytes per pixel, so other formats are converted
    // here.
    m_sourceFrame = shown.format() == QImage::Format_RGB32 || shown.format() == QImage::Format_ARGB32
        ? shown
        : shown.convertToFormat(QImage::Format_RGB32);
    applyDisplayMode();
    updateHistogram();
    // A zoomed view follows the frame size; a fitted one keeps its size and letterboxes.
    if (m_zoom != 0 && previous != m_frameSize)
        applyZoom();
    update();
}

bool BcCameraPreview::setJpegFrame(const QByteArray &jpeg)
{
    QBuffer buffer;
    buffer.setData(jpeg);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "JPEG");
    // Reads the size from the JPEG header, before any pixel is decoded, so that the scale can
    // still be chosen.
    const QSize full = reader.size();
    if (!full.isValid() || full.isEmpty())
        return false;
    // The decoder scales by 1/2, 1/4 or 1/8 almost for free; a live-view frame is
    // drawn smaller than it comes, so most of its pixels need never be made.
    const QSize target = m_zoom != 0 ? QSize(int(full.width() * m_zoom + 0.5), int(full.height() * m_zoom + 0.5))
                                     : full.scaled(size(), Qt::KeepAspectRatio);
    // Halves as long as the result still covers the target. A 1920x1080 frame fitted into 640x480
    // has the target 640x360: 960x540 covers it, 480x270 does not, so the denominator ends at 2.
    int denominator = 1;
    while (denominator < 8 && full.width() / (denominator * 2) >= target.width()
           && full.height() / (denominator * 2) >= target.height())
        denominator *= 2;
    if (denominator > 1)
        reader.setScaledSize(QSize((full.width() + denominator - 1) / denominator,
                                   (full.height() + denominator - 1) / denominator));
    const QImage image = reader.read();
    if (image.isNull())
        return false;
    // The camera's size goes along with the reduced image, so focus points and zoom do not depend
    // on the denominator.
    setFrame(image, full);
    return true;
}

// The histogram is left alone because it counts the unmasked source. No signal is sent from here;
// the menu slot does that.
void BcCameraPreview::setDisplayMode(DisplayMode mode)
{
    if (mode == m_displayMode)
        return;
    m_displayMode = mode;
    applyDisplayMode();
    update();
}

// A zoomed frame sits at the origin in its scaled size. A fitted one takes the full width if its
// height then fits, otherwise the full height, and is centred on the other axis: 1920x1080 in
// 640x480 gives height 360 at y 60, and 1080x1920 gives width 270 at x 185. The products are
// 64-bit so that large sizes cannot overflow.
QRect BcCameraPreview::computeFrameRect() const
{
    // Sizes are the frame's at the camera: the image kept may be a reduced copy.
    const QSize frame = m_frameSize;
    if (m_zoom != 0) {
        if (m_displayImage.isNull() || !frame.isValid())
            return QRect(0, 0, 0, 0);
        return QRect(0, 0, int(std::floor(frame.width() * m_zoom + 0.5)), int(std::floor(frame.height() * m_zoom + 0.5)));
    }
    // Without a frame the whole view serves as the rectangle, so the grid and cross are still
    // drawn.
    if (m_displayImage.isNull() || frame.width() <= 0 || frame.height() <= 0)
        return rect();
    const qint64 w = width();
    const qint64 h = height();
    const qint64 fittedHeight = qint64(frame.height()) * w / frame.width();
    if (h >= fittedHeight)
        return QRect(0, int((h - fittedHeight) / 2), int(w), int(fittedHeight));
    const qint64 fittedWidth = qint64(frame.width()) * h / frame.height();
    return QRect(int((w - fittedWidth) / 2), 0, int(fittedWidth), int(h));
}

void BcCameraPreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect r = computeFrameRect();
    if (!m_displayImage.isNull())
        painter.drawImage(r, m_displayImage);
    const int left = r.left();
    const int top = r.top();
    const int w = r.width();
    const int h = r.height();
    painter.setPen(QPen(QColor(0, 255, 0, 128), 1, Qt::DashDotLine));
    for (int x : {left + w / 4, left + 3 * w / 4})
        painter.drawLine(x, top, x, top + h);
    for (int y : {top + h / 4, top + 3 * h / 4})
        painter.drawLine(left, y, left + w, y);
    painter.setPen(QPen(QColor(255, 0, 0, 128), 1, Qt::DashLine));
    painter.drawLine(left + w / 2, top, left + w / 2, top + h);
    painter.drawLine(left, top + h / 2, left + w, top + h / 2);
    // QRect::right() is left + width - 1. For a 640 wide frame at x 0, the 128 wide histogram
    // starts at 639 - 128 - 7 = 504.
    if (!m_histogramImage.isNull())
        painter.drawImage(QPoint(r.right() - m_histogramImage.width() - 7, top + 7), m_histogramImage);
    // Kept for the mouse handler, so a click is matched to what was last painted even if the zoom
    // has changed since.
    m_frameRect = r;
}

void BcCameraPreview::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
}

void BcCameraPreview::contextMenuEvent(QContextMenuEvent *event)
{
    // The submenus, groups and actions are children of this menu and go with it when exec returns.
    // Each action carries its choice as data, which the slots read back through sender().
    QMenu menu(this);
    QMenu *zoomMenu = menu.addMenu(tr("Zoom"));
    auto *zoomGroup = new QActionGroup(zoomMenu);
    const auto addZoom = [&](const QString &text, double factor) {
        QAction *action = zoomMenu->addAction(text);
        action->setCheckable(true);
        // Exact comparison of doubles works because the menu sets m_zoom from these same factors.
        action->setChecked(factor == m_zoom);
        action->setData(factor);
        zoomGroup->addAction(action);
        connect(action, &QAction::triggered, this, &BcCameraPreview::setZoomMenu);
    };
    addZoom(tr("Fit"), 0);
    for (double factor : {0.05, 0.1, 0.25, 0.5, 1.0, 2.0, 4.0})
        addZoom(tr("%1%").arg(factor * 100, 0, 'g', 6), factor);
    QMenu *modeMenu = menu.addMenu(tr("Display mode"));
    auto *modeGroup = new QActionGroup(modeMenu);
    const std::pair<QString, int> modes[] = {{tr("Normal"), Normal}, {tr("Highlights"), Highlights}, {tr("Shadows"), Shadows}};
    for (const auto &[text, mode] : modes) {
        QAction *action = modeMenu->addAction(text);
        action->setCheckable(true);
        action->setChecked(mode == m_displayMode);
        action->setData(mode);
        modeGroup->addAction(action);
        connect(action, &QAction::triggered, this, &BcCameraPreview::setDisplayModeMenu);
    }
    menu.exec(event->globalPos());
}

// Works only as the target of an action's signal, since a direct call has no sender and returns.
// Choosing the current factor again sends nothing.
void BcCameraPreview::setZoomMenu()
{
    auto *action = qobject_cast<QAction *>(sender());
    if (!action)
        return;
    const double factor = action->data().toDouble();
    if (factor == m_zoom)
        return;
    m_zoom = factor;
    applyZoom();
    update();
    emit changeZoom(factor);
}

void BcCameraPreview::setDisplayModeMenu()
{
    auto *action = qobject_cast<QAction *>(sender());
    if (!action)
        return;
    const auto mode = DisplayMode(action->data().toInt());
    // An unchanged mode is skipped inside setDisplayMode, but the signal below goes out either
    // way.
    setDisplayMode(mode);
    emit changeDisplayMode(mode);
}

// Starts from the source frame each time, so switching modes never masks an already masked image.
void BcCameraPreview::applyDisplayMode()
{
    switch (DisplayMode(m_displayMode)) {
    case Highlights:
        m_displayImage = highlightClipMask(m_sourceFrame);
        break;
    case Shadows:
        m_displayImage = shadowClipMask(m_sourceFrame);
        break;
    case Normal:
        m_displayImage = m_sourceFrame;
        break;
    }
}

// Counts the red, green and blue values of the source frame, then draws them as overlaid bars. The
// small form joins two neighbouring values per column, the large one has a column for each of the
// 256.
void BcCameraPreview::updateHistogram()
{
    for (auto &channel : m_histogram)
        channel.fill(0);
    const int w = m_sourceFrame.width();
    const int h = m_sourceFrame.height();
    for (int y = 0; y < h; ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(m_sourceFrame.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb p = row[x];
            ++m_histogram[0][qRed(p)];
            ++m_histogram[1][qGreen(p)];
            ++m_histogram[2][qBlue(p)];
        }
    }
    const bool large = m_largeHistogram != 0;
    const int columns = large ? 256 : 128;
    const int rows = large ? 128 : 64;
    const int barRange = rows - 1;
    m_histogramImage = QImage(columns, rows, QImage::Format_ARGB32);
    m_histogramImage.fill(0x80000000);
    const auto count = [&](int channel, int column) -> quint32 {
        return large ? m_histogram[channel][column]
                     : m_histogram[channel][2 * column] + m_histogram[channel][2 * column + 1];
    };
    // One maximum over all three channels gives them a common scale, so their bars can be
    // compared.
    quint32 m = 0;
    for (int channel = 0; channel < 3; ++channel) {
        for (int column = 0; column < columns; ++column)
            m = std::max(m, count(channel, column));
    }
    // A value holding more than a tenth of the pixels tops out, so the rest stays visible.
    const quint32 c = std::min<quint32>(m, quint32(quint64(w) * quint64(h) / 10));
    // Zero for a null frame or one under ten pixels; returning leaves the bare background and
    // avoids dividing by zero.
    if (c == 0)
        return;
    const int shifts[3] = {16, 8, 0};
    for (int channel = 0; channel < 3; ++channel) {
        for (int column = 0; column < columns; ++column) {
            // With c at 1000, a count of 500 in the large form gives 500 * 127 / 1000 = 63 rows,
            // from y 64 to 126. The lowest row stays background.
            const int n = int(quint64(std::min(c, count(channel, column))) * barRange / c);
            for (int y = barRange - n; y < barRange; ++y) {
                // Setting only the channel's own bits mixes overlapping bars, red and green to
                // yellow, and keeps the background's alpha.
                auto *pixel = reinterpret_cast<QRgb *>(m_histogramImage.scanLine(y)) + column;
                *pixel |= QRgb(0xFF) << shifts[channel];
            }
        }
    }
}

// At a fixed zoom the view takes the frame's scaled size, rounded as in computeFrameRect, so the
// frame fills it exactly.
void BcCameraPreview::applyZoom()
{
    if (m_zoom == 0) {
        fitToBox();
        return;
    }
    if (!m_sourceFrame.isNull())
        setFixedSize(int(std::floor(m_frameSize.width() * m_zoom + 0.5)),
                     int(std::floor(m_frameSize.height() * m_zoom + 0.5)));
}

// Sizes the view to the largest rectangle of the frame's shape inside m_fitBox. A 1920x1080 frame
// in a 100x100 box is wider than the box, so it takes the width 100 and the height 56.
void BcCameraPreview::fitToBox()
{
    if (m_sourceFrame.isNull())
        return;
    const QSize frame = m_frameSize;
    const float boxAspect = float(m_fitBox.width()) / float(m_fitBox.height());
    const float frameAspect = float(frame.width()) / float(frame.height());
    if (boxAspect > frameAspect)
        setFixedSize(int(float(m_fitBox.height()) / frame.height() * frame.width()), m_fitBox.height());
    else
        setFixedSize(m_fitBox.width(), int(float(m_fitBox.width()) / frame.width() * frame.height()));
}

QRect BcCameraPreview::histogramBox() const
{
    if (m_histogramImage.isNull())
        return {};
    const QRect r = m_frameRect;
    // Covers the histogram together with the margin of 7 pixels above and to the right of it.
    return QRect(r.right() - m_histogramImage.width() - 7, r.top(), m_histogramImage.width() + 7,
                 m_histogramImage.height() + 7);
}

void BcCameraPreview::mousePressEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton) || m_frameRect.isEmpty())
        return;
    const QPoint p = event->position().toPoint();
    // Tested before the frame, because the histogram lies on top of it and a click there must not
    // move the focus point.
    if (histogramBox().contains(p)) {
        m_largeHistogram = m_largeHistogram ? 0 : 1;
        updateHistogram();
        update();
        return;
    }
    // Only a press on the drawn frame names a point of it; the bars of a letterboxed
    // frame are not part of the picture.
    if (!m_frameRect.contains(p) || m_frameSize.width() <= 0 || m_frameSize.height() <= 0)
        return;
    // Scales from the drawn rectangle to camera pixels. With 1920x1080 drawn 640x360 at y 60, a
    // press at (320, 240) gives (960, 540).
    const int x = int(qint64(p.x() - m_frameRect.left()) * m_frameSize.width() / m_frameRect.width());
    const int y = int(qint64(p.y() - m_frameRect.top()) * m_frameSize.height() / m_frameRect.height());
    emit changeFocusPoint(x, y);
}

// QWidget's own handler would ignore the event and pass it to the parent; the empty body keeps it
// here.
void BcCameraPreview::mouseReleaseEvent(QMouseEvent *)
{
}

void BcCameraPreview::mouseMoveEvent(QMouseEvent *)
{
}

// Up counts as a row step of +1 and Down as -1, so rows grow upwards.
void BcCameraPreview::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        emit changeColumnRowState(-1, 0, 0);
        break;
    case Qt::Key_Up:
        emit changeColumnRowState(0, 1, 0);
        break;
    case Qt::Key_Right:
        emit changeColumnRowState(1, 0, 0);
        break;
    case Qt::Key_Down:
        emit changeColumnRowState(0, -1, 0);
        break;
    default:
        break;
    }
    // Every key stays here, so none reaches the window (Escape does not close it).
    event->accept();
}
