/*
 * Shows one image of a project on a canvas with two scroll bars and renders only the part in view.
 * A new image, zoom or size runs updateScrollBars, which fits the bars and then calls
 * updateVisibleImage; that sends the rulers their limits, has the project process the visible
 * rectangle and gives the result to the canvas. Two of the viewer modes add a back image taken
 * from another position. Scroll positions are kept in source pixels, bar values in zoomed pixels.
 * The project is held weakly and locked for each use, while most canvas signals are simply passed
 * on.
 */
#include "viewer/bcobjectimageviewer.h"

#include "common/bcimageutils.h"
#include "config/tscconfigobject.h"
#include "config/tscconfigobjectimageprocessing.h"
#include "config/tscconfigobjecttransform.h"
#include "image/bcimage.h"
#include "viewer/bcobjectthreewidget.h"

#include <QGridLayout>
#include <QMouseEvent>
#include <QScrollBar>

#include <cmath>

BcObjectImageViewer::BcObjectImageViewer(const BcObjectProjectSPtr &project, QWidget *parent)
    : QFrame(parent)
    , m_project(project)
{
    // If this rectangle has no size, setImage later gives it the size of the image.
    if (project)
        m_cropRect = project->cropRect(BcImageSPtr());
    m_layout = new QGridLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_canvas = new BcObjectImageWidget(project, this);
    m_layout->addWidget(m_canvas, 0, 0);

    connect(m_canvas, &BcObjectImageWidget::signalCropChanged, this, &BcObjectImageViewer::signalCropChanged);
    connect(m_canvas, &BcObjectImageWidget::signalCreateObjectElement, this,
            &BcObjectImageViewer::slotCreateObjectElement);
    connect(m_canvas, &BcObjectImageWidget::signalDeleteObjectElement, this,
            &BcObjectImageViewer::slotDeleteObjectElement);
    connect(m_canvas, &BcObjectImageWidget::signalModifyObjectElement, this,
            &BcObjectImageViewer::slotModifyObjectElement);
    connect(m_canvas, &BcObjectImageWidget::signalModifyIndividualTransform, this,
            &BcObjectImageViewer::signalModifyIndividualTransform);
    connect(m_canvas, &BcObjectImageWidget::signalModifyDewobbleTransform, this,
            &BcObjectImageViewer::signalModifyDewobbleTransform);
    connect(m_canvas, &BcObjectImageWidget::signalColorSampled, this, &BcObjectImageViewer::signalColorSampled);
    // Handled here and not just passed on, because the ruler limits and the back image are worked
    // out from offsets that the canvas holds.
    connect(m_canvas, &BcObjectImageWidget::signalDewobbleChanged, this, &BcObjectImageViewer::slotIndTransChanging);
    connect(m_canvas, &BcObjectImageWidget::signalIndOffChanged, this, &BcObjectImageViewer::slotIndTransChanging);
    connect(m_canvas, &BcObjectImageWidget::signalCropChanging, this, &BcObjectImageViewer::slotCropChanging);
    connect(m_canvas, &BcObjectImageWidget::signalDontShowContextMenu, this,
            &BcObjectImageViewer::signalDontShowContextMenu);
    connect(m_canvas, &BcObjectImageWidget::signalObjectClicked, this, &BcObjectImageViewer::signalObjectClicked);
    connect(m_canvas, &BcObjectImageWidget::signalCopyPolygons, this, &BcObjectImageViewer::signalCopyPolygons);
    connect(m_canvas, &BcObjectImageWidget::signalPastePolygons, this, &BcObjectImageViewer::signalPastePolygons);
    connect(m_canvas, &BcObjectImageWidget::signalBeginUndoMacro, this, &BcObjectImageViewer::signalBeginUndoMacro);
    connect(m_canvas, &BcObjectImageWidget::signalEndUndoMacro, this, &BcObjectImageViewer::signalEndUndoMacro);

    // Both bars start hidden. The code later asks isHidden, not isVisible, because that is the
    // bar's own state and does not depend on whether the window around it is on screen.
    m_verticalScrollBar = new QScrollBar(Qt::Vertical, this);
    m_verticalScrollBar->hide();
    m_layout->addWidget(m_verticalScrollBar, 0, 1);
    m_horizontalScrollBar = new QScrollBar(Qt::Horizontal, this);
    m_horizontalScrollBar->hide();
    m_layout->addWidget(m_horizontalScrollBar, 1, 0);
    connect(m_verticalScrollBar, &QScrollBar::valueChanged, this, &BcObjectImageViewer::scrollBarsChanged);
    connect(m_horizontalScrollBar, &QScrollBar::valueChanged, this, &BcObjectImageViewer::scrollBarsChanged);

    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    setFrameStyle(QFrame::StyledPanel);
    setLineWidth(1);
}

BcObjectImageViewer::~BcObjectImageViewer()
{
    // Deleting the canvas takes it out of the frame's child list, so the QWidget destructor does
    // not delete it again.
    delete m_canvas;
}

bool BcObjectImageViewer::transformationsEnabled(const BcObjectProject &project) const
{
    return processingStepEnabled(project, StepTransform);
}

// Returns a new BcImage in every case, left unfilled when there is no source, the zoom is 1 or
// more, or a side comes to zero: 30 pixels at zoom 0.02 give int(0.6) = 0. renderPart therefore
// tests the copy before it uses it.
BcImageSPtr BcObjectImageViewer::scaledCopy(const BcImageSPtr &source) const
{
    BcImageSPtr scaled(new BcImage);
    if (source && m_zoom < 1.0f) {
        const int width = int(float(source->width()) * m_zoom);
        const int height = int(float(source->height()) * m_zoom);
        if (width > 0 && height > 0)
            scaled->scaled(source, BcProgressSPtr(), width, height);
    }
    return scaled;
}

void BcObjectImageViewer::setImage(BcImageSPtr image)
{
    m_image = image;
    m_canvas->setImageSize(image ? image->width() : 0, image ? image->height() : 0);
    m_canvas->setImage(image);
    if (image && m_cropRect.width() == 0 && m_cropRect.height() == 0)
        m_cropRect.setSize(QSize(image->width(), image->height()));
    // Must come before updateScrollBars, which renders from this copy when the zoom is below 1.
    m_scaledImage = scaledCopy(image);
    updateScrollBars();
}

// The scroll position stays in source pixels, so the view keeps its place: a scroll of 100 puts
// the bar at 50 for zoom 0.5 and at 200 for zoom 2. m_zoom is set first because scaledCopy and the
// bar ranges read it.
void BcObjectImageViewer::setZoom(float zoom)
{
    m_zoom = zoom;
    m_canvas->setZoom(zoom);
    emit signalRulerZoom(zoom);
    // At 1 and above the pre-scaled copy is not used, so it is left as it is.
    if (zoom < 1.0f && m_image)
        m_scaledImage = scaledCopy(m_image);
    if (zoom < 1.0f && m_backImage)
        m_scaledBackImage = scaledCopy(m_backImage);
    updateScrollBars();
}

void BcObjectImageViewer::setCurrentImage(int column, int row, int state)
{
    m_canvas->setCurrentImage(column, row, state);
}

void BcObjectImageViewer::reloadMaskPolygons()
{
    m_canvas->reloadMaskPolygons();
}

int BcObjectImageViewer::margin() const
{
    return m_canvas ? m_canvas->margin() : 0;
}

// Measures the content in zoomed pixels, sets range, page and value of the bars, and ends with a
// full render. An image 800 wide at zoom 0.5 with a margin of 20 gives a content width of 440; on
// a canvas 300 wide the bar then runs from 0 to 140. pass and visibleExtent rely on the sizes and
// bar visibility left behind here.
void BcObjectImageViewer::updateScrollBars()
{
    const BcObjectProjectSPtr project = m_project.lock();
    if (!project || !m_image)
        return;
    const bool transform = transformationsEnabled(*project);
    const QRect r = m_canvas->imageRect(true);
    const int margin = m_canvas->margin();
    // Crop mode measures the whole image; the other two modes do so only while the transform step
    // is enabled. In the remaining cases the size of imageRect counts, limited to that of the
    // image.
    const bool wholeImage = m_viewerMode == ViewerCrop
        || (transform && (m_viewerMode == ViewerDewobble || m_viewerMode == ViewerIndividualOffsets));
    const float imageWidth = float(m_image->width()) * m_zoom;
    const float imageHeight = float(m_image->height()) * m_zoom;
    if (wholeImage) {
        m_contentWidth = roundToInt(imageWidth) + 2 * margin;
        m_contentHeight = roundToInt(imageHeight) + 2 * margin;
    } else {
        m_contentWidth = roundToInt(std::min(imageWidth, float(r.width()) * m_zoom)) + 2 * margin;
        m_contentHeight = roundToInt(std::min(imageHeight, float(r.height()) * m_zoom)) + 2 * margin;
    }
    const int canvasWidth = m_canvas->width();
    const int canvasHeight = m_canvas->height();
    m_viewportHeight = canvasHeight;

    // The bars are set from here; their valueChanged must not scroll the view again.
    m_updatingScrollBars = true;
    const bool horizontalWasVisible = !m_horizontalScrollBar->isHidden();
    const bool horizontalNeeded = m_contentWidth > canvasWidth;
    // An axis that fits gets no bar and its scroll goes back to zero; an old value would shift the
    // picture with no bar left to move it back.
    if (horizontalNeeded) {
        m_horizontalScrollBar->setMinimum(0);
        m_horizontalScrollBar->setMaximum(m_contentWidth - canvasWidth);
        m_horizontalScrollBar->setPageStep(canvasWidth);
        m_horizontalScrollBar->setValue(int(float(m_scrollX) * m_zoom));
    } else {
        m_scrollX = 0;
    }
    // The layout has not resized the canvas yet, so a bar that appears or goes is counted by hand:
    // a canvas 400 high with a new bar of 16 leaves 384.
    const int barHeight = m_horizontalScrollBar->sizeHint().height();
    if (horizontalWasVisible && !horizontalNeeded)
        m_viewportHeight += barHeight;
    else if (!horizontalWasVisible && horizontalNeeded)
        m_viewportHeight -= barHeight;
    m_horizontalScrollBar->setVisible(horizontalNeeded);

    const bool verticalWasVisible = !m_verticalScrollBar->isHidden();
    const bool verticalNeeded = m_contentHeight > canvasHeight;
    if (verticalNeeded) {
        m_verticalScrollBar->setMinimum(0);
        m_verticalScrollBar->setMaximum(m_contentHeight - m_viewportHeight);
        m_verticalScrollBar->setPageStep(m_viewportHeight);
        m_verticalScrollBar->setValue(int(float(m_scrollY) * m_zoom));
    } else {
        m_scrollY = 0;
    }
    // A vertical bar that appears narrows the canvas, so the horizontal one must reach further: a
    // maximum of 140 becomes 156 with a bar 16 wide. One that goes away takes the same amount off.
    if (horizontalNeeded) {
        const int barWidth = m_verticalScrollBar->sizeHint().width();
        if (verticalWasVisible && !verticalNeeded)
            m_horizontalScrollBar->setMaximum(m_horizontalScrollBar->maximum() - barWidth);
        else if (!verticalWasVisible && verticalNeeded)
            m_horizontalScrollBar->setMaximum(m_horizontalScrollBar->maximum() + barWidth);
    }
    m_verticalScrollBar->setVisible(verticalNeeded);
    // A range that shrank below the old position (zooming out) stops the bar at its end;
    // the view then shows where the bar stands, not a part beside the image.
    if (horizontalNeeded && m_horizontalScrollBar->value() < int(float(m_scrollX) * m_zoom))
        m_scrollX = int(std::lround(double(m_horizontalScrollBar->value()) / double(m_zoom)));
    // Compares with the same truncated product that setValue was given, so a position that still
    // fits is not rounded again. At zoom 0.5 a scroll of 101 puts the bar at 50, which would read
    // back as 100.
    if (verticalNeeded && m_verticalScrollBar->value() < int(float(m_scrollY) * m_zoom))
        m_scrollY = int(std::lround(double(m_verticalScrollBar->value()) / double(m_zoom)));
    // Cleared only after the last change, since setMaximum can move the value and emit
    // valueChanged too.
    m_updatingScrollBars = false;
    m_canvas->setScroll(m_scrollX, m_scrollY);
    updateVisibleImage(true);
}

// Turns bar values back into source pixels: a bar at 50 with zoom 0.5 means a scroll of 100. A
// hidden bar is skipped because it keeps an old value, while updateScrollBars has set the scroll
// of that axis to zero.
void BcObjectImageViewer::scrollBarsChanged()
{
    if (m_updatingScrollBars)
        return;
    if (!m_horizontalScrollBar->isHidden())
        m_scrollX = int(std::lround(double(m_horizontalScrollBar->value()) / double(m_zoom)));
    if (!m_verticalScrollBar->isHidden())
        m_scrollY = int(std::lround(double(m_verticalScrollBar->value()) / double(m_zoom)));
    m_canvas->setScroll(m_scrollX, m_scrollY);
    updateVisibleImage(true);
}

// Works out which source rectangle is in view and what the rulers read at its edges. With render
// false it stops after the ruler limits and the picture stays as last rendered.
void BcObjectImageViewer::updateVisibleImage(bool render)
{
    const BcObjectProjectSPtr project = m_project.lock();
    if (!project || !m_image)
        return;
    const QRect r = m_canvas->imageRect(true);
    const bool transform = transformationsEnabled(*project);
    const int column = m_canvas->column();
    const int row = m_canvas->row();
    const int state = m_canvas->state();
    const QPoint offset = project->imageOffset(row, column, state);
    const float zoom = m_zoom;

    const Pass p = pass();
    const int leftPad = p.leftPad;
    const int topPad = p.topPad;
    const int srcX0 = p.srcX0;
    const int srcY0 = p.srcY0;

    // Decides whether the source extent is that of the whole image or of imageRect. Dewobble mode
    // needs a type other than DewobbleNone to count as whole.
    const bool wholeImage = m_viewerMode == ViewerCrop
        || (transform && (m_viewerMode == ViewerIndividualOffsets
                          || (m_viewerMode == ViewerDewobble && m_dewobbleType != DewobbleNone)));
    int visW;
    int srcW;
    visibleExtent(true, p, wholeImage ? m_image->width() : r.width(), visW, srcW);
    int visH;
    int srcH;
    visibleExtent(false, p, wholeImage ? m_image->height() : r.height(), visH, srcH);

    int srcX = srcX0;
    int srcY = srcY0;
    int hLow;
    int vLow;
    const QRect &crop = m_cropRect;
    int ax = 0;
    int ay = 0;
    m_canvas->axisOffset(ax, ay);
    int ix = 0;
    int iy = 0;
    m_canvas->individualOffset(ix, iy);
    int nx = 0;
    int ny = 0;
    m_canvas->anchorImageOffset(nx, ny);
    // Each branch sets the ruler value at the first visible source pixel. Here the rectangle is
    // moved to imageRect and the ruler's zero lies in its middle: a width of 200 with srcX0 at 0
    // starts the ruler at -100.
    if (!wholeImage) {
        srcX = srcX0 + r.x();
        srcY = srcY0 + r.y();
        hLow = srcX0 - r.width() / 2;
        vLow = srcY0 - r.height() / 2;
    } else if (m_viewerMode == ViewerCrop) {
        // The zero is the middle of the crop rectangle: with x 40 and width 100 the ruler starts
        // at 0 - 50 - 40 = -90, so source column 90 reads 0.
        srcX = srcX0 + offset.x();
        srcY = srcY0 + offset.y();
        hLow = srcX0 - crop.width() / 2 - crop.x();
        vLow = srcY0 - crop.height() / 2 - crop.y();
    } else if (m_viewerMode == ViewerIndividualOffsets || m_dewobbleType == DewobbleRowOffset) {
        // Row dewobble takes the axis offset from the canvas, individual offsets take the row
        // offset from the project. Offsets are subtracted, so the zero moves along with them:
        // offsets of 5 and 3 turn a start of -90 into -98.
        QPoint a(ax, ay);
        if (m_viewerMode == ViewerIndividualOffsets)
            a = project->rowOffset(row, column, state);
        const QPoint d = project->dewobbleOffset(row, column, state);
        hLow = srcX0 - crop.width() / 2 - a.x() - d.x() - ix - crop.x();
        vLow = srcY0 - crop.height() / 2 - a.y() - d.y() - iy - crop.y();
    } else if (m_dewobbleType == DewobbleMajorAxis) {
        hLow = srcX0 - crop.width() / 2 - nx - ax - crop.x();
        vLow = srcY0 - crop.height() / 2 - ny - ay - crop.y();
    } else {
        hLow = srcX0 - crop.width() / 2 - ax - crop.x();
        vLow = srcY0 - crop.height() / 2 - ny - ay - crop.y();
    }
    // Limits are in source pixels, while the pad is in canvas pixels.
    emit signalRulerLimitsHor(hLow, hLow + srcW, leftPad);
    emit signalRulerLimitsVert(vLow, vLow + srcH, topPad);
    if (!render)
        return;

    m_visibleImage.reset();
    m_visibleImage = renderPart(*project, m_image, m_scaledImage, QRect(srcX, srcY, srcW, srcH), QSize(visW, visH),
                                column, row, state);
    // Above zoom 1 renderPart returns a newly enlarged image, so the metadata is copied over from
    // the source image.
    if (m_visibleImage && zoom > 1.0f)
        m_visibleImage->copyMetadataFrom(m_image);
    // Done after rendering, so the mask is made from the processed picture and not from the
    // source.
    applyDisplayMode(m_visibleImage);
    // setPads takes the top pad first, unlike the left and top order used elsewhere here.
    m_canvas->setPads(topPad, leftPad);
    m_canvas->setVisibleImage(m_visibleImage);
    if (transform && (m_viewerMode == ViewerDewobble || m_viewerMode == ViewerIndividualOffsets))
        generateVisibleBackImage();
    m_canvas->update();
}

// Gives the free canvas pixels around the picture and the first source pixel in view. It reads the
// content size and viewport height that updateScrollBars stores, so after a change of zoom or size
// that method has to run first.
BcObjectImageViewer::Pass BcObjectImageViewer::pass() const
{
    const float zoom = m_zoom;
    const int margin = m_canvas->margin();
    Pass p;
    // With a margin of 20 and zoom 2, a scroll of 4 leaves a pad of 20 - 8 = 12 and the source
    // starts at 0. A scroll of 30 uses up the margin, so the pad is 0 and the source starts at 30
    // - 10 = 20.
    p.leftPad = std::max(0, int(float(margin) - float(m_scrollX) * zoom));
    p.topPad = std::max(0, int(float(margin) - float(m_scrollY) * zoom));
    // The far margin shows only near the end of the range. With content 440, canvas 300 and margin
    // 20, a zoomed scroll of 140 gives 140 + 320 - 440 = 20, while 100 gives -20 and so 0.
    p.rightPad = int(std::max(0.0f, float(m_scrollX) * zoom + float(margin + m_canvas->width() - m_contentWidth)));
    p.bottomPad = int(std::max(0.0f, float(m_scrollY) * zoom + float(margin + m_viewportHeight - m_contentHeight)));
    p.srcX0 = p.leftPad > 0 ? 0 : m_scrollX - roundToInt(float(margin) / zoom);
    p.srcY0 = p.topPad > 0 ? 0 : m_scrollY - roundToInt(float(margin) / zoom);
    return p;
}

void BcObjectImageViewer::visibleExtent(bool horizontal, const Pass &p, int sourceExtent, int &visible,
                                        int &source) const
{
    const QScrollBar *bar = horizontal ? m_horizontalScrollBar : m_verticalScrollBar;
    if (!bar->isHidden()) {
        visible = horizontal ? m_canvas->width() - p.rightPad - p.leftPad : m_viewportHeight - p.bottomPad - p.topPad;
        source = roundToInt(float(visible) / m_zoom);
    } else {
        source = sourceExtent;
        visible = roundToInt(float(source) * m_zoom);
    }
}

// Picks the cheapest input for the zoom. Below 1 the project processes the pre-scaled copy, at 1
// the source part is the result, and above 1 the part is processed at source size and then
// enlarged, so a view of 300 by 300 at zoom 3 processes only 100 by 100. A null result means there
// is nothing to draw.
BcImageSPtr BcObjectImageViewer::renderPart(const BcObjectProject &project, const BcImageSPtr &source,
                                            const BcImageSPtr &scaled, const QRect &sourceRect,
                                            const QSize &visibleSize, int column, int row, int state) const
{
    const float zoom = m_zoom;
    if (visibleSize.isEmpty() || sourceRect.isEmpty())
        return BcImageSPtr();
    if (zoom < 1.0f) {
        if (!scaled || scaled->isNull())
            return BcImageSPtr();
        // The corner is converted to the scaled copy's pixels, 101 becoming 50 at zoom 0.5. The
        // size comes from visibleSize, so it matches the canvas area without a second rounding.
        return project.processImage(scaled,
                                    QRect(int(float(sourceRect.x()) * zoom), int(float(sourceRect.y()) * zoom),
                                          visibleSize.width(), visibleSize.height()),
                                    zoom, column, row, state, QPointF());
    }
    const BcImageSPtr part = project.processImage(source, sourceRect, 1.0f, column, row, state, QPointF());
    if (zoom == 1.0f || !part || part->isNull())
        return part;
    BcImageSPtr enlarged(new BcImage);
    enlarged->fastScaled(part, BcProgressSPtr(), visibleSize.width(), visibleSize.height());
    return enlarged;
}

// Overwrites the image it is given, so it belongs on a rendered part and not on m_image or
// m_backImage.
void BcObjectImageViewer::applyDisplayMode(const BcImageSPtr &image) const
{
    if (image && m_displayMode == DisplayHighlights) {
        const QImage mask = highlightClipMask(image->toQImage());
        image->fromQImage(mask, 1);
    }
}

// A null image clears the picture on the canvas at once. Any other image is only stored and scaled
// here and appears with the next generateVisibleBackImage.
void BcObjectImageViewer::setBackImage(BcImageSPtr image)
{
    m_backImage = image;
    m_scaledBackImage = BcImageSPtr(new BcImage);
    if (!image) {
        m_visibleBackImage.reset();
        m_canvas->setVisibleBackImage(BcImageSPtr());
        return;
    }
    m_scaledBackImage = scaledCopy(image);
}

// Renders the back image for the same window as the visible picture, moved by a shift that depends
// on the mode. It uses the canvas's current offsets, so the canvas must be up to date before the
// call.
void BcObjectImageViewer::generateVisibleBackImage()
{
    const BcObjectProjectSPtr project = m_project.lock();
    if (!project || !m_backImage || !m_image)
        return;
    Pass p = pass();
    // Truncating the pad and rounding the margin can disagree: margin 20, zoom 0.3 and scroll 66
    // give a pad of int(0.2) = 0 but a start of 66 - 67 = -1.
    p.srcX0 = std::max(0, p.srcX0);
    p.srcY0 = std::max(0, p.srcY0);
    int visW;
    int srcW;
    visibleExtent(true, p, m_image->width(), visW, srcW);
    int visH;
    int srcH;
    visibleExtent(false, p, m_image->height(), visH, srcH);

    const int column = m_canvas->column();
    const int row = m_canvas->row();
    const int state = m_canvas->state();
    QPoint axis;
    m_canvas->axisOffset(axis.rx(), axis.ry());
    QPoint individual;
    m_canvas->individualOffset(individual.rx(), individual.ry());
    const QPoint dewobble = project->dewobbleOffset(row, column, state);
    QPoint shift;
    if (m_viewerMode == ViewerDewobble && (m_dewobbleType == DewobbleMajorAxis || m_dewobbleType == DewobbleMinorAxis)) {
        QPoint back;
        m_canvas->backImageOffset(back.rx(), back.ry());
        // For the two axis types both values come from the canvas: a back image offset of 10 and
        // an axis offset of 3 give a shift of 10 - 6 = 4.
        shift = back - 2 * axis;
    } else if (m_viewerMode == ViewerDewobble) {
        // Other dewobble types compare with the row before. Row 0 asks for index -1, hence
        // wrapIndex, and std::max keeps the count at 1 or more for a project without rows.
        const int previousRow = wrapIndex(row - 1, std::max(1, project->rowCount()));
        shift = project->imageOffset(previousRow, column, state) - individual - axis - dewobble;
    } else {
        // Individual offsets compare with the column before in the same row, wrapped in the same
        // way.
        const int previousColumn = wrapIndex(column - 1, std::max(1, project->columnCount()));
        shift = project->imageOffset(row, previousColumn, state) - project->rowOffset(row, column, state) - individual
            - dewobble;
    }
    m_visibleBackImage.reset();
    // The back image is processed under its own column and row, as the canvas reports them, but
    // with the state of the front image.
    m_visibleBackImage = renderPart(*project, m_backImage, m_scaledBackImage,
                                    QRect(p.srcX0 + shift.x(), p.srcY0 + shift.y(), srcW, srcH), QSize(visW, visH),
                                    m_canvas->backColumn(), m_canvas->backRow(), state);
    applyDisplayMode(m_visibleBackImage);
    m_canvas->setVisibleBackImage(m_visibleBackImage);
}

void BcObjectImageViewer::setViewerMode(int mode)
{
    m_viewerMode = mode;
    // The dewobble type has meaning in dewobble mode only, so it is dropped before
    // updateScrollBars renders for the new mode.
    if (mode != ViewerDewobble)
        m_dewobbleType = DewobbleNone;
    updateScrollBars();
    // Crop mode gives the canvas the keyboard focus, so key presses go there without a click
    // first.
    if (mode == ViewerCrop)
        m_canvas->setFocus();
    emit signalRulersCropMode(mode == ViewerCrop);
    update();
}

// Sets mode and type together, where setViewerMode would keep the type already stored. It does not
// refit the bars or render; the next call that does so picks up the new mode.
void BcObjectImageViewer::setDewobbleMode(bool dewobbleMode, int dewobbleType)
{
    m_dewobbleType = dewobbleType;
    m_viewerMode = dewobbleMode ? ViewerDewobble : ViewerNormal;
    m_canvas->setDewobbleMode(dewobbleMode, dewobbleType);
    update();
    emit signalRulersCropMode(false);
}

void BcObjectImageViewer::setPointHsHints(bool columns, bool rows)
{
    m_canvas->setPointHsHints(columns, rows);
    m_canvas->update();
}

void BcObjectImageViewer::setHelperAlpha(int alpha)
{
    // The value arrives in percent: 40 becomes 0.4.
    m_canvas->setHelperAlpha(float(alpha) / 100.0f);
    m_canvas->update();
}

void BcObjectImageViewer::setDisplayMode(int displayMode)
{
    m_displayMode = displayMode;
    updateVisibleImage(true);
}

// Reads the crop rectangle from the project again, replacing one that slotCropChanging took from
// the canvas. The new value is stored before updateScrollBars, whose render uses it for the ruler
// limits.
void BcObjectImageViewer::setCropRectangle()
{
    const BcObjectProjectSPtr project = m_project.lock();
    if (project)
        m_cropRect = project->cropRect(BcImageSPtr());
    m_canvas->setCropRectangle();
    emit signalCropChanging(m_cropRect);
    updateScrollBars();
}

// The canvas reloads first, because the ruler limits and the back image's shift are computed from
// its offsets. The front picture is not rendered again.
void BcObjectImageViewer::slotDewobbleTransformChanged()
{
    m_canvas->reloadDewobble();
    updateVisibleImage(false);
    generateVisibleBackImage();
    m_canvas->update();
}

void BcObjectImageViewer::slotIndTransChanged()
{
    m_canvas->slotIndTransChanged();
    updateVisibleImage(false);
    generateVisibleBackImage();
    m_canvas->update();
}

// Answers the canvas's own signals, so the canvas already holds the new offsets and needs no
// reload.
void BcObjectImageViewer::slotIndTransChanging()
{
    updateVisibleImage(false);
    generateVisibleBackImage();
}

// Keeps the rectangle for the ruler limits and passes it on; nothing is written to the project
// here.
void BcObjectImageViewer::slotCropChanging(QRect cropRect)
{
    m_cropRect = cropRect;
    updateVisibleImage(false);
    emit signalCropChanging(cropRect);
}

// The signal goes out before the render, so directly connected receivers have finished when the
// picture is made again. The delete and modify slots keep the same order.
void BcObjectImageViewer::slotCreateObjectElement(QString text, BcObjectElementSPtr objectEl)
{
    emit signalCreateObjectElement(text, objectEl);
    updateVisibleImage(true);
}

void BcObjectImageViewer::slotDeleteObjectElement(QString text, BcObjectElementSPtr objectEl)
{
    emit signalDeleteObjectElement(text, objectEl);
    updateVisibleImage(true);
}

void BcObjectImageViewer::slotModifyObjectElement(QString text, BcObjectElementSPtr objectEl,
                                                  BcObjectElementSPtr modifiedObjectEl,
                                                  ObjectElementProperty modifiedProp)
{
    emit signalModifyObjectElement(text, objectEl, modifiedObjectEl, modifiedProp);
    updateVisibleImage(true);
}

void BcObjectImageViewer::nudge(int dx, int dy)
{
    if (m_canvas)
        m_canvas->nudge(dx, dy);
}

void BcObjectImageViewer::slotAddNewGuide(BcGuide *guide)
{
    m_canvas->addGuide(guide);
    update();
}

void BcObjectImageViewer::slotMoveGuide(QString id, double position)
{
    m_canvas->moveGuide(id, position);
    update();
}

void BcObjectImageViewer::slotClearGuides()
{
    m_canvas->clearGuides();
    update();
}

void BcObjectImageViewer::slotShowGuides(bool show)
{
    m_canvas->setShowGuides(show);
}

// Each resize refits the ranges to the new canvas size and renders again, as more or less of the
// image comes into view.
void BcObjectImageViewer::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    updateScrollBars();
}

// Panning needs the Ctrl key. Without it the event is ignored, so Qt offers it to the parent
// widget.
void BcObjectImageViewer::mousePressEvent(QMouseEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        event->ignore();
        return;
    }
    setCursor(Qt::ClosedHandCursor);
    m_lastMousePos = event->position().toPoint();
}

void BcObjectImageViewer::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        event->ignore();
        return;
    }
    const QPoint position = event->position().toPoint();
    // Last position minus the new one makes the picture follow the pointer: moving from 100 to 90
    // adds 10 to the bar. The bar keeps the value in range, and its valueChanged does the
    // scrolling through scrollBarsChanged.
    const QPoint delta = m_lastMousePos - position;
    if (!m_horizontalScrollBar->isHidden())
        m_horizontalScrollBar->setValue(m_horizontalScrollBar->value() + delta.x());
    if (!m_verticalScrollBar->isHidden())
        m_verticalScrollBar->setValue(m_verticalScrollBar->value() + delta.y());
    m_lastMousePos = position;
}

void BcObjectImageViewer::mouseReleaseEvent(QMouseEvent *)
{
    setCursor(Qt::ArrowCursor);
}

// Accepting the event keeps it from going on to a parent that might scroll.
void BcObjectImageViewer::wheelEvent(QWheelEvent *event)
{
    event->accept();
}

// Creates the model widget on first use and swaps it in. Further calls leave the view as it is and
// return true as well.
bool BcObjectImageViewer::showModel(const QString &modelFileName)
{
    Q_UNUSED(modelFileName);
    if (!m_modelWidget)
        m_modelWidget = new BcObjectThreeWidget(m_project.lock(), nullptr);
    if (!m_modelMode) {
        m_modelMode = true;
        swapCanvasAndModel(true);
    }
    return true;
}

void BcObjectImageViewer::setModelMode(bool on)
{
    if (on == m_modelMode)
        return;
    if (!m_modelWidget)
        m_modelWidget = new BcObjectThreeWidget(m_project.lock(), nullptr);
    // The early return above lets the swap run only on a real change. The widget may be new and
    // without a parent; adding it to the layout makes it a child of this frame.
    m_modelMode = on;
    swapCanvasAndModel(on);
}

// Both widgets share cell 0,0 and both must exist, so callers create the model widget first.
// removeWidget only ends the layout's hold on a widget, which stays a child of the frame and has
// to be hidden as well.
void BcObjectImageViewer::swapCanvasAndModel(bool model)
{
    QWidget *shown = model ? static_cast<QWidget *>(m_modelWidget) : m_canvas;
    QWidget *hidden = model ? static_cast<QWidget *>(m_canvas) : m_modelWidget;
    m_layout->removeWidget(hidden);
    hidden->hide();
    m_layout->addWidget(shown, 0, 0);
    shown->show();
}
