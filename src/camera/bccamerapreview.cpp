#include "camera/bccamerapreview.h"

#include "common/bcimageutils.h"

#include <QAction>
#include <QActionGroup>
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
    setFocusPolicy(Qt::StrongFocus);
}

void BcCameraPreview::setFrame(const QImage &frame)
{
    const QSize previous = m_sourceFrame.size();
    m_sourceFrame = frame.format() == QImage::Format_RGB32 || frame.format() == QImage::Format_ARGB32
        ? frame
        : frame.convertToFormat(QImage::Format_RGB32);
    m_frameSize = frame.size();
    applyDisplayMode();
    updateHistogram();
    // A zoomed view follows the frame size; a fitted one keeps its size and letterboxes.
    if (m_zoom != 0 && previous != frame.size())
        applyZoom();
    update();
}

QRect BcCameraPreview::computeFrameRect() const
{
    if (m_zoom != 0) {
        return QRect(0, 0, int(std::floor(m_displayImage.width() * m_zoom + 0.5)),
                     int(std::floor(m_displayImage.height() * m_zoom + 0.5)));
    }
    if (m_displayImage.isNull() || m_displayImage.width() == 0 || m_displayImage.height() == 0)
        return rect();
    const qint64 w = width();
    const qint64 h = height();
    const qint64 fittedHeight = qint64(m_displayImage.height()) * w / m_displayImage.width();
    if (h >= fittedHeight)
        return QRect(0, int((h - fittedHeight) / 2), int(w), int(fittedHeight));
    const qint64 fittedWidth = qint64(m_displayImage.width()) * h / m_displayImage.height();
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
    if (!m_histogramImage.isNull())
        painter.drawImage(QPoint(r.right() - m_histogramImage.width() - 7, top + 7), m_histogramImage);
    m_frameRect = r;
}

void BcCameraPreview::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
}

void BcCameraPreview::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    QMenu *zoomMenu = menu.addMenu(tr("Zoom"));
    auto *zoomGroup = new QActionGroup(zoomMenu);
    const auto addZoom = [&](const QString &text, double factor) {
        QAction *action = zoomMenu->addAction(text);
        action->setCheckable(true);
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
    const int mode = action->data().toInt();
    if (mode != m_displayMode) {
        m_displayMode = mode;
        applyDisplayMode();
        update();
    }
    emit changeDisplayMode(DisplayMode(mode));
}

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
    quint32 m = 0;
    for (int channel = 0; channel < 3; ++channel) {
        for (int column = 0; column < columns; ++column)
            m = std::max(m, count(channel, column));
    }
    // A value holding more than a tenth of the pixels tops out, so the rest stays visible.
    const quint32 c = std::min<quint32>(m, quint32(quint64(w) * quint64(h) / 10));
    if (c == 0)
        return;
    const int shifts[3] = {16, 8, 0};
    for (int channel = 0; channel < 3; ++channel) {
        for (int column = 0; column < columns; ++column) {
            const int n = int(quint64(std::min(c, count(channel, column))) * barRange / c);
            for (int y = barRange - n; y < barRange; ++y) {
                auto *pixel = reinterpret_cast<QRgb *>(m_histogramImage.scanLine(y)) + column;
                *pixel |= QRgb(0xFF) << shifts[channel];
            }
        }
    }
}

void BcCameraPreview::applyZoom()
{
    if (m_zoom == 0) {
        fitToBox();
        return;
    }
    if (!m_sourceFrame.isNull())
        setFixedSize(int(std::floor(m_sourceFrame.width() * m_zoom + 0.5)),
                     int(std::floor(m_sourceFrame.height() * m_zoom + 0.5)));
}

void BcCameraPreview::fitToBox()
{
    if (m_sourceFrame.isNull())
        return;
    const float boxAspect = float(m_fitBox.width()) / float(m_fitBox.height());
    const float frameAspect = float(m_sourceFrame.width()) / float(m_sourceFrame.height());
    if (boxAspect > frameAspect)
        setFixedSize(int(float(m_fitBox.height()) / m_sourceFrame.height() * m_sourceFrame.width()), m_fitBox.height());
    else
        setFixedSize(m_fitBox.width(), int(float(m_fitBox.width()) / m_sourceFrame.width() * m_sourceFrame.height()));
}

QRect BcCameraPreview::histogramBox() const
{
    if (m_histogramImage.isNull())
        return {};
    const QRect r = m_frameRect;
    return QRect(r.right() - m_histogramImage.width() - 7, r.top(), m_histogramImage.width() + 7,
                 m_histogramImage.height() + 7);
}

void BcCameraPreview::mousePressEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton) || m_frameRect.isEmpty())
        return;
    const QPoint p = event->position().toPoint();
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
    const int x = int(qint64(p.x() - m_frameRect.left()) * m_frameSize.width() / m_frameRect.width());
    const int y = int(qint64(p.y() - m_frameRect.top()) * m_frameSize.height() / m_frameRect.height());
    emit changeFocusPoint(x, y);
}

void BcCameraPreview::mouseReleaseEvent(QMouseEvent *)
{
}

void BcCameraPreview::mouseMoveEvent(QMouseEvent *)
{
}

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
