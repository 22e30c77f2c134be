/*
 * Draws the tone counts of the current image and lets the user drag the three levels handles below
 * them. setImage condenses the image's histogram into m_counts and m_scale, which painting uses.
 * The levels are not cached: painting and the press, move and double-click handlers read them
 * afresh through stored. A press records the handle's value in its Drag, moves turn the pointer's
 * distance into a new value and signal it, and a release ends the drag. Painting and hit testing
 * share levelStep, so both follow the width kept by resizeEvent.
 */
#include "panels/histogramwidget.h"

#include "common/bcimageutils.h"
#include "common/bcuisettings.h"
#include "config/tscconfigobject.h"
#include "config/tscconfigobjectimageprocessing.h"
#include "image/bcimage.h"
#include "project/bcobjectproject.h"

#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMargin = 10;
constexpr int kHandleSize = 16;
// Half of kHandleSize, so the reach around a handle's centre matches its picture.
constexpr int kHandleReach = 8;

// In the order of the Handle values 0, 1 and 2, which index the pictures and the drags.
const char *const kPicturePaths[3] = {":/images/blackpoint.png", ":/images/gamma.png", ":/images/whitepoint.png"};

} // namespace

// The width taken here is provisional; resizeEvent replaces it.
HistogramWidget::HistogramWidget(BcObjectProjectControllerSPtr controller, QWidget *parent)
    : BcObjectWidget(controller, parent)
    , m_drawingWidth(width() - 2 * kMargin)
{
    loadPictures();
}

void HistogramWidget::loadPictures()
{
    for (int i = 0; i < 3; ++i) {
        m_pictures[size_t(i)] = scaledPixmap(this, QString::fromLatin1(kPicturePaths[i]), QSize(kHandleSize, kHandleSize),
                                             Qt::KeepAspectRatio)
                                    .toImage();
        // The format needs an alpha channel for the fading that follows.
        QImage disabled = m_pictures[size_t(i)].convertToFormat(QImage::Format_ARGB32);
        multiplyImageAlpha(disabled, 0.4f);
        m_disabledPictures[size_t(i)] = disabled;
    }
}

double HistogramWidget::levelStep() const
{
    // The factor is 1/256, so a drawing width of 512 gives 2 pixels per level.
    return double(float(m_drawingWidth)) * 0.00390625;
}

double HistogramWidget::levelX(double value) const
{
    // With 2 pixels per level, level 100 lies at 10 + 200 = 210.
    return kMargin + value * levelStep();
}

HistogramWidget::Stored HistogramWidget::stored() const
{
    Stored levels;
    const BcObjectProjectSPtr p = project();
    // Without a project or configuration the defaults 0, 1.0 and 255 stand, so painting and hit
    // testing still work.
    if (!p || !p->configuration())
        return levels;
    const TscConfigObjectLevels *node = p->configuration()->imageprocessing->levels;
    levels.black = node->blackPoint();
    // As stored, not rounded to the accessor's single precision.
    levels.gamma = TscConfigObjectLevels::Gamma.readDouble(*node);
    levels.white = node->whitePoint();
    return levels;
}

// Places the handle at the tone that gamma maps to the middle. With black 50, white 250 and gamma
// 2 this is 50 + 200 * 0.25 = 100; gamma 1 gives the midpoint, 150.
int HistogramWidget::gammaPosition(const Stored &levels)
{
    return int(levels.black + (levels.white - levels.black) * std::pow(0.5, levels.gamma));
}

void HistogramWidget::setImage()
{
    const BcObjectProjectSPtr p = project();
    m_image = p ? p->currentImage : BcImageSPtr();
    // Cleared first, so that a missing image leaves no old bars behind.
    m_scale = 0;
    m_counts.fill(0);
    if (m_image) {
        int channels[4][256];
        m_image->histogram(channels);
        int largest = 0;
        int second = 0;
        for (int i = 0; i < 256; ++i) {
            const int c = channels[0][i] + channels[1][i] + channels[2][i];
            m_counts[size_t(i)] = c;
            // Keeps the two largest counts in one pass: 5, 9, 7 ends with largest 9 and second 7.
            // Two equal peaks make both values the same.
            if (c > largest) {
                second = largest;
                largest = c;
            } else if (c > second) {
                second = c;
            }
        }
        m_scale = second;
    }
    update();
}

void HistogramWidget::resizeEvent(QResizeEvent *event)
{
    m_drawingWidth = event->size().width() - 2 * kMargin;
    BcObjectWidget::resizeEvent(event);
}

void HistogramWidget::paintEvent(QPaintEvent *)
{
    const bool dark = BcUiSettings::darkTheme();
    const int W = m_drawingWidth;
    const int H = kDrawingHeight;
    // A dragged black or white value replaces the stored one, so the gamma handle, placed between
    // them, moves along during the drag.
    Stored levels = stored();
    if (m_drags[BlackHandle].active)
        levels.black = m_drags[BlackHandle].value;
    if (m_drags[WhiteHandle].active)
        levels.white = m_drags[WhiteHandle].value;

    QPainter painter(this);
    const QColor frame = isEnabled() ? QColor(Qt::darkGray)
                                     : (dark ? QColor(Qt::darkGray).darker(150) : QColor(Qt::lightGray));
    const QColor shade = dark ? QColor(Qt::darkGray).darker(150) : QColor(Qt::white);
    painter.setPen(QPen(frame, 1));
    painter.drawLine(9, 0, W + 10, 0);
    painter.drawLine(9, 0, 9, H);
    painter.setPen(QPen(shade, 1));
    painter.drawLine(W + 10, 1, W + 10, H);
    painter.drawLine(10, H, W + 10, H);
    painter.setPen(QPen(frame, 1));
    painter.drawLine(10, H + 5, W + 9, H + 5);

    const int gammaAt = m_drags[GammaHandle].active ? m_drags[GammaHandle].value : gammaPosition(levels);
    const std::array<QImage, 3> &pictures = isEnabled() ? m_pictures : m_disabledPictures;
    const int values[3] = {levels.black, levels.white, gammaAt};
    const Handle order[3] = {BlackHandle, WhiteHandle, GammaHandle};
    // Gamma is drawn last and lies on top where handles overlap; handleAt tests in the reverse
    // order, so the topmost handle is the one picked.
    for (int i = 0; i < 3; ++i) {
        const QImage &picture = pictures[size_t(order[i])];
        const double half = picture.width() / (2.0 * picture.devicePixelRatio());
        const int x = int(values[i] * levelStep() + kMargin - half);
        painter.drawImage(QRect(x, H + 5, kHandleSize, kHandleSize), picture);
    }

    // Without a second non-empty level there is nothing to scale the bars by.
    if (m_scale <= 0)
        return;
    const QColor bars = !isEnabled() ? QColor(Qt::gray)
                                     : (dark ? QColor(Qt::lightGray).lighter(120) : QColor(Qt::darkGray).darker(150));
    // Rounded up so that no gaps open between bars: a width of 300 puts them 1 or 2 pixels apart,
    // and each is 2 wide.
    const int barWidth = int(std::ceil(W / 256.0));
    const float perCount = float(H) / float(m_scale);
    for (int i = 0; i < 256; ++i) {
        // With counts 1000, 400 and 100 the scale is 400, and the heights are 120 (capped from
        // 300), 120 and 30.
        const int h = int(std::min(float(H), perCount * float(m_counts[size_t(i)])));
        if (h > 0)
            painter.fillRect(QRect(kMargin + int(std::floor(i * levelStep())), H - h, barWidth, h), bars);
    }
}

bool HistogramWidget::hits(const QPoint &point, int value) const
{
    // The pictures start 5 pixels below the drawing and are 16 high, which puts their centre at
    // 13.
    return std::abs(point.x() - levelX(value)) < kHandleReach
        && std::abs(point.y() - (kDrawingHeight + 13)) < kHandleReach;
}

HistogramWidget::Handle HistogramWidget::handleAt(const QPoint &point, const Stored &levels) const
{
    if (hits(point, gammaPosition(levels)))
        return GammaHandle;
    if (hits(point, levels.white))
        return WhiteHandle;
    if (hits(point, levels.black))
        return BlackHandle;
    return NoHandle;
}

void HistogramWidget::mousePressEvent(QMouseEvent *event)
{
    const Stored levels = stored();
    const Handle handle = handleAt(event->position().toPoint(), levels);
    // NoHandle is -1 and must not reach the array index below.
    if (handle == NoHandle)
        return;
    const int value = handle == GammaHandle ? gammaPosition(levels) : handle == WhiteHandle ? levels.white : levels.black;
    Drag &drag = m_drags[size_t(handle)];
    drag.active = true;
    drag.pressValue = value;
    drag.value = value;
    m_pressPosition = event->position().toPoint();
}

void HistogramWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (m_drawingWidth <= 0)
        return;
    const Stored levels = stored();
    const int dx = event->position().toPoint().x() - m_pressPosition.x();
    // Measured from the press, not from the last move, so rounding does not add up. At width 512,
    // 10 pixels from a press value of 100 give 105.
    const auto dragged = [&](const Drag &drag) { return int(256.0 / m_drawingWidth * dx + drag.pressValue); };
    if (m_drags[BlackHandle].active) {
        Drag &drag = m_drags[BlackHandle];
        // Black stays at least 10 below white where there is room. The inner max keeps the upper
        // bound from falling below the lower one, which std::clamp does not allow.
        drag.value = std::clamp(dragged(drag), 0, std::max(0, levels.white - 10));
        if (drag.value != levels.black)
            emit signalLevelsChanged(drag.value, levels.gamma, levels.white);
        update();
    }
    if (m_drags[WhiteHandle].active) {
        Drag &drag = m_drags[WhiteHandle];
        // The mirror case: with black at 250 the lower bound is 255, not 260.
        drag.value = std::clamp(dragged(drag), std::min(255, levels.black + 10), 255);
        if (drag.value != levels.white)
            emit signalLevelsChanged(levels.black, levels.gamma, drag.value);
        update();
    }
    // A gap of 2 is the smallest with a tone strictly between black and white; anything less would
    // give clamp reversed bounds.
    if (m_drags[GammaHandle].active && levels.white - levels.black >= 2) {
        Drag &drag = m_drags[GammaHandle];
        drag.value = std::clamp(dragged(drag), levels.black + 1, levels.white - 1);
        // The inverse of gammaPosition: with black 50 and white 250, position 100 gives log(0.25)
        // / log(0.5) = 2. Keeping off both ends avoids log(0) at black and a gamma of 0 at white.
        const double gamma =
            std::log(double(drag.value - levels.black) / double(levels.white - levels.black)) / std::log(0.5);
        if (gamma != levels.gamma)
            emit signalLevelsChanged(levels.black, gamma, levels.white);
        update();
    }
}

void HistogramWidget::mouseReleaseEvent(QMouseEvent *)
{
    // Any button release ends all drags, and painting returns to the stored levels.
    for (Drag &drag : m_drags)
        drag.active = false;
}

// Puts the handle under the pointer back to its default and signals only if that changes
// something. The base handler, which would treat the second click as a press, is not called, so no
// drag starts.
void HistogramWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    const Stored levels = stored();
    switch (handleAt(event->position().toPoint(), levels)) {
    case GammaHandle:
        if (levels.gamma != 1.0)
            emit signalLevelsChanged(levels.black, 1.0, levels.white);
        break;
    case WhiteHandle:
        if (levels.white != 255)
            emit signalLevelsChanged(levels.black, levels.gamma, 255);
        break;
    case BlackHandle:
        if (levels.black != 0)
            emit signalLevelsChanged(0, levels.gamma, levels.white);
        break;
    case NoHandle:
        break;
    }
}
