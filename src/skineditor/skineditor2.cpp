/*
 * Paints a skin on a zoomable canvas and can also render it, or the selection alone, to an image.
 * paintEvent() lays down background, grid, margins and guides, then drawElement() walks the
 * element tree and draws for each element its frames, the picture for its type and its children.
 * Elements carry skin coordinates; an offset passed down the calls moves them to their place, and
 * the painter's scale adds the zoom. The model is held weakly, so methods lock it anew.
 * m_paintedCanvasColor must be set before a container is drawn.
 */
#include "skineditor/skineditor2.h"

#include "common/bcimageutils.h"
#include "common/bcmarkdown.h"
#include "skin/skinelement.h"
#include "skin/skinelementbutton.h"
#include "skin/skinelementcloner.h"
#include "skin/skinelementcode.h"
#include "skin/skinelementcontainer.h"
#include "skin/skinelementexternal.h"
#include "skin/skinelementhotspot.h"
#include "skin/skinelementimage.h"
#include "skin/skinelementlottie.h"
#include "skin/skinelementmarker.h"
#include "skin/skinelementpdf.h"
#include "skin/skinelementrectangle.h"
#include "skin/skinelementscrollarea.h"
#include "skin/skinelementseekbar.h"
#include "skin/skinelementsvg.h"
#include "skin/skinelementtext.h"
#include "skin/skinelementtimer.h"
#include "skin/skinelementvideo.h"
#include "skineditor/model/bcskincontroller.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPaintEvent>
#include <QSvgRenderer>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

SkinEditor2::SkinEditor2(const std::shared_ptr<BcSkinController> &controller, const SkinModel2SPtr &model,
                         QWidget *parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_model(model)
{
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the widget before painting, so paintEvent() has to fill the whole canvas
    // itself before it draws on it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves arrive without a pressed button too, for the hover cursors.
    setAttribute(Qt::WA_MouseTracking);
    setAcceptDrops(true);
    // A right click is reported by the customContextMenuRequested signal; the widget opens no menu
    // of its own.
    setContextMenuPolicy(Qt::CustomContextMenu);
    // qOverload<>() picks the update() without arguments. A change in the model only schedules a
    // repaint here; the widget's size is set by slotUpdateEditor().
    if (model)
        connect(model.get(), &SkinModel2::changed, this, qOverload<>(&QWidget::update));
    slotUpdateEditor();
}

void SkinEditor2::setZoom(double zoom)
{
    // A zero or negative factor is ignored and the old zoom stays, so the painter's scale and the
    // widget's size never collapse or flip.
    if (zoom <= 0)
        return;
    m_zoom = zoom;
    slotUpdateEditor();
}

// Chooses the look of elements with several states: in drawType(), 1 prefers the over picture, 2
// the down or active picture, and other values show the normal one.
void SkinEditor2::setStateView(int state)
{
    m_stateView = state;
    update();
}

// Gives the shift from skin to canvas coordinates. It is zero while only the skin's own area
// shows. When elements outside it show as well, and the leftmost starts at -50, the offset is 50
// and that element is drawn at 0.
QPoint SkinEditor2::canvasOffset() const
{
    const SkinModel2SPtr model = m_model.lock();
    if (!model || !(model->showOffCanvasElements || model->containerEntered))
        return {};
    return {int(-model->elementsBoundingRect.left), int(-model->elementsBoundingRect.top)};
}

// The size before zoom. In the spread view it spans all elements: bounds from -50 to 700 give a
// width of 750. Otherwise it is the skin's own size, and without a model it is invalid.
QSize SkinEditor2::canvasSize() const
{
    const SkinModel2SPtr model = m_model.lock();
    if (!model)
        return {};
    if (model->showOffCanvasElements || model->containerEntered) {
        const SkinModel2::BoundingRect &r = model->elementsBoundingRect;
        return {int(r.right - r.left), int(r.bottom - r.top)};
    }
    return {model->width, model->height};
}

// An 800 by 600 canvas at zoom 0.5 asks for 400 by 300 pixels; fractions are cut off.
QSize SkinEditor2::sizeHint() const
{
    const QSize size = canvasSize();
    return {int(size.width() * m_zoom), int(size.height() * m_zoom)};
}

// Tests the element's top-left and bottom-right corners against the rectangle; one of them inside
// is enough.
bool SkinEditor2::isElementInView(const SkinElementSPtr &element, const QRect &rect) const
{
    if (!m_model.lock() || !element)
        return false;
    const QSize size = canvasSize();
    const QPoint offset = canvasOffset();
    // The rectangle comes in canvas coordinates and elements are in skin coordinates, so the
    // offset is taken off: with an offset of 50, canvas position 60 is skin position 10. The view
    // is never larger than the canvas.
    const QRect view(rect.left() - offset.x(), rect.top() - offset.y(), std::min(size.width(), rect.width()),
                     std::min(size.height(), rect.height()));
    const QPoint topLeft(int(element->absoluteX()), int(element->absoluteY()));
    const QPoint bottomRight(int(element->absoluteX() + element->width()),
                             int(element->absoluteY() + element->height()));
    // Edges count as inside.
    const QRect inclusive(view.left(), view.top(), view.width() + 1, view.height() + 1);
    return inclusive.contains(topLeft) || inclusive.contains(bottomRight);
}

// The fixed size is touched only when it differs, which spares the surrounding layout needless
// work; the repaint is requested in either case.
void SkinEditor2::slotUpdateEditor()
{
    const QSize size = sizeHint();
    if (size != this->size())
        setFixedSize(size);
    update();
}

// A setting that is not a valid colour falls back to white.
QColor SkinEditor2::canvasColor()
{
    QColor color = QColor::fromString(canvasBackground.value());
    return color.isValid() ? color : QColor(Qt::white);
}

// The area being edited, in canvas coordinates: the entered container if there is one, otherwise
// the skin's own rectangle. paintEvent() fills it and drawAreaFrame() outlines it, so both stay in
// step. Without a model its size is zero.
QRect SkinEditor2::areaRect() const
{
    const SkinModel2SPtr model = m_model.lock();
    const QPoint offset = canvasOffset();
    const SkinElementSPtr entered = model && model->containerEntered ? model->enteredContainer() : nullptr;
    if (entered) {
        return QRect(int(entered->absoluteX() + offset.x()), int(entered->absoluteY() + offset.y()),
                     int(entered->width()), int(entered->height()));
    }
    return QRect(offset.x(), offset.y(), model ? model->width : 0, model ? model->height : 0);
}

// Draws from back to front: background, grid, margins, area frame and snap guides lie under the
// elements, and the rectangle being drawn lies above them. All coordinates after scale() are
// unzoomed.
void SkinEditor2::paintEvent(QPaintEvent *)
{
    const SkinModel2SPtr model = m_model.lock();
    if (!model)
        return;
    QPainter painter(this);
    painter.scale(m_zoom, m_zoom);
    const QColor color = canvasColor();
    // Every container drawn takes its outline from it.
    m_paintedCanvasColor = color;
    const QSize size = canvasSize();
    const QPoint offset = canvasOffset();
    const bool spread = model->showOffCanvasElements || model->containerEntered;

    if (!spread) {
        painter.fillRect(QRect(QPoint(0, 0), size), color);
    } else {
        // The surroundings get a shade that stands off from the canvas: darker around a light
        // colour, lighter around a dark one.
        QColor outer = color.lightnessF() > 0.5 ? color.darker(120) : color.lighter(150);
        // QColor::lighter() multiplies the colour's value, so black would stay black and the
        // border of the area would vanish; a fixed grey is used instead.
        if (color == QColor(Qt::black))
            outer = QColor(128, 128, 128);
        painter.fillRect(QRect(QPoint(0, 0), size), outer);
        painter.fillRect(areaRect(), color);
    }

    const int grid = model->grid;
    // A grid of 0 draws nothing. The spacing decides the form: lines, points or, from 4 pixels on,
    // lines at the true spacing.
    if (grid > 0) {
        painter.setPen(QPen(QColor(192, 192, 192), 1));
        if (grid == 1) {
            for (int x = 0; x < size.width(); x += 5)
                painter.drawLine(x, 0, x, size.height());
            for (int y = 0; y < size.height(); y += 5)
                painter.drawLine(0, y, size.width(), y);
        } else if (grid < 4) {
            // Spacings of 2 and 3 are too tight for lines and are drawn as points.
            for (int y = 0; y < size.height(); y += grid)
                for (int x = 0; x < size.width(); x += grid)
                    painter.drawPoint(x, y);
        } else {
            // The lines pass through the skin's origin.
            const auto start = [grid](int o) {
                // The remainder takes the sign of the offset in C++, so a negative one is moved up
                // by one grid step. With a grid of 10, an offset of 23 starts at 3 and one of -7
                // also starts at 3, giving lines at 3, 13, 23 and so on.
                const int r = o % grid;
                return r < 0 ? grid + r : r;
            };
            for (int x = start(offset.x()); x < size.width(); x += grid)
                painter.drawLine(x, 0, x, size.height());
            for (int y = start(offset.y()); y < size.height(); y += grid)
                painter.drawLine(0, y, size.width(), y);
        }
    }

    // The margins belong to the skin as a whole and have no meaning inside an entered container.
    if (!model->containerEntered)
        drawMargins(&painter);
    if (spread)
        drawAreaFrame(&painter);
    drawSnapGuides(&painter);

    if (!model->containerEntered) {
        drawElement(&painter, model->rootElement, true, offset, false);
    } else if (const SkinElementSPtr entered = model->enteredContainer()) {
        // Inside an entered container only its children are drawn; the container and everything
        // around it are left out.
        for (const SkinElementSPtr &child : std::as_const(entered->children))
            drawElement(&painter, child, true, offset, false);
    }

    if (drawnRectVisible) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor(128, 128, 128), 1));
        // The rectangle is in skin coordinates. The shift need not be undone, as nothing is drawn
        // after it.
        painter.translate(offset);
        painter.drawRect(drawnRect);
    }
}

// Draws a dashed line for each margin above 0, measured from its own side: a right margin of 20 in
// a skin 800 wide gives a line at 780. The model is used unchecked, so the caller must hold it, as
// paintEvent() does.
void SkinEditor2::drawMargins(QPainter *painter)
{
    const SkinModel2SPtr model = m_model.lock();
    const QPoint o = canvasOffset();
    painter->setPen(QPen(QColor(255, 0, 0), 1, Qt::DashLine));
    const int w = model->width;
    const int h = model->height;
    if (model->marginLeft > 0)
        painter->drawLine(o.x() + model->marginLeft, o.y(), o.x() + model->marginLeft, o.y() + h);
    if (model->marginRight > 0)
        painter->drawLine(o.x() + w - model->marginRight, o.y(), o.x() + w - model->marginRight, o.y() + h);
    if (model->marginTop > 0)
        painter->drawLine(o.x(), o.y() + model->marginTop, o.x() + w, o.y() + model->marginTop);
    if (model->marginBottom > 0)
        painter->drawLine(o.x(), o.y() + h - model->marginBottom, o.x() + w, o.y() + h - model->marginBottom);
}

void SkinEditor2::drawAreaFrame(QPainter *painter)
{
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(QColor(255, 204, 0, 255), 1));
    painter->drawRect(areaRect());
}

// Each entry pairs an element with the edge it snaps to. Codes 0 to 2 give vertical lines at its
// left, centre and right, and 3 to 5 horizontal ones at its top, middle and bottom. With code 1,
// an element at 100 that is 50 wide gets a line at 125, across the whole canvas.
void SkinEditor2::drawSnapGuides(QPainter *painter)
{
    const SkinModel2SPtr model = m_model.lock();
    const QPoint o = canvasOffset();
    const QSize size = canvasSize();
    painter->setPen(QPen(QColor(0, 255, 0), 1));
    for (auto it = snapGuides.cbegin(); it != snapGuides.cend(); ++it) {
        const SkinElement &e = *it.key();
        const float x = e.absoluteX();
        const float y = e.absoluteY();
        switch (it.value()) {
        case 0: painter->drawLine(int(x + o.x()), 0, int(x + o.x()), size.height()); break;
        case 1: painter->drawLine(int(x + e.width() * 0.5f + o.x()), 0, int(x + e.width() * 0.5f + o.x()), size.height()); break;
        case 2: painter->drawLine(int(x + e.width() + o.x()), 0, int(x + e.width() + o.x()), size.height()); break;
        case 3: painter->drawLine(0, int(y + o.y()), size.width(), int(y + o.y())); break;
        case 4: painter->drawLine(0, int(y + e.height() * 0.5f + o.y()), size.width(), int(y + e.height() * 0.5f + o.y())); break;
        case 5: painter->drawLine(0, int(y + e.height() + o.y()), size.width(), int(y + e.height() + o.y())); break;
        default: break;
        }
    }
    // The centre guides refer to the middle of the skin, not of the canvas, which may be larger
    // and shifted.
    painter->setPen(QPen(QColor(231, 226, 0), 1));
    if (centreGuideHorizontal)
        painter->drawLine(0, o.y() + model->height / 2, size.width(), o.y() + model->height / 2);
    if (centreGuideVertical)
        painter->drawLine(o.x() + model->width / 2, 0, o.x() + model->width / 2, size.height());
}

// Draws an element and then its children over it. The offset is handed down unchanged because the
// elements' positions are absolute. Returning early for a hidden element hides its whole subtree
// as well.
void SkinEditor2::drawElement(QPainter *painter, const SkinElementSPtr &element, bool showSelection, QPoint offset,
                              bool inClone)
{
    const SkinModel2SPtr model = m_model.lock();
    if (!model || !element)
        return;
    // A scroll area paints its own children, clipped, unless it is the entered container.
    const SkinElementSPtr parent = element->parent();
    // drawScrollarea() sets m_insideScrollArea while it paints its children, so they pass this
    // test there and are turned away on other paths, where nothing would clip them.
    if (parent && parent->typeId() == SkinTypeScrollarea && parent != model->enteredContainer() && !m_insideScrollArea)
        return;
    if (!element->guiVisible)
        return;
    // The root stands for the skin itself and gets no selection frame.
    if (element != model->rootElement)
        drawFrames(painter, element, showSelection, offset, inClone);
    drawType(painter, element, showSelection, offset, inClone);
    // The children of a scroll area were already painted by drawType(), into its clipped picture.
    if (element->typeId() != SkinTypeScrollarea) {
        for (const SkinElementSPtr &child : std::as_const(element->children))
            drawElement(painter, child, showSelection, offset, inClone);
    }
    // Drawn after the children, so that the time text lies on top of them.
    if (const auto *timer = dynamic_cast<const SkinElementTimer *>(element.get()))
        drawTimer(painter, *timer, offset);
}

// Draws up to three frames over each other: selection, highlight and snap. Saving and restoring
// the painter keeps the shift, pen and brush from reaching the drawing of the element itself.
void SkinEditor2::drawFrames(QPainter *painter, const SkinElementSPtr &element, bool showSelection, QPoint offset,
                             bool inClone)
{
    const SkinModel2SPtr model = m_model.lock();
    const QRect r = element->selectionRect();
    painter->save();
    painter->translate(offset);
    painter->setBrush(Qt::NoBrush);
    const bool current = element == model->currentElement();
    const auto *container = dynamic_cast<const SkinElementContainer *>(element.get());
    // The type is compared as well as the class, so only a plain container counts here and not a
    // class derived from it. Such a container shows no selection frame.
    const bool safeAreaContainer = element->typeId() == SkinTypeContainer && container && container->useSafeArea;
    if ((current || model->selectedElements.contains(element)) && showSelection && !safeAreaContainer) {
        // Red, blue and green follow the state view 0, 1 and 2; the clamp keeps other values
        // inside the table.
        static const QColor byState[] = {QColor(255, 0, 0), QColor(38, 117, 197), QColor(91, 161, 73)};
        QColor color = byState[std::clamp(m_stateView, 0, 2)];
        // The later test wins: grey for a locked element or one with a locked ancestor replaces
        // the state's colour, and the clone colour replaces both.
        if (element->guiLock || SkinModel2::hasLockedAncestor(element))
            color = QColor(192, 192, 192);
        if (inClone)
            color = QColor(255, 175, 175);
        painter->setPen(QPen(color, current ? 2 : 1));
        painter->drawRect(r);
        if (current) {
            // The current element also gets thick corner marks, 20 pixels long. On a smaller
            // element they shrink to its size, so a width of 12 gives marks of 12 that do not
            // stick out.
            painter->setPen(QPen(color, 5));
            const int x0 = r.x();
            const int x1 = r.x() + r.width();
            const int y0 = r.y();
            const int y1 = r.y() + r.height();
            const int cw = std::min(r.width(), 20);
            const int ch = std::min(r.height(), 20);
            painter->drawLine(x0, y0, x0 + cw, y0);
            painter->drawLine(x0, y0, x0, y0 + ch);
            painter->drawLine(x1 - cw, y0, x1, y0);
            painter->drawLine(x1, y0, x1, y0 + ch);
            painter->drawLine(x0, y1 - ch, x0, y1);
            painter->drawLine(x0, y1, x0 + cw, y1);
            painter->drawLine(x1, y1 - ch, x1, y1);
            painter->drawLine(x1 - cw, y1, x1, y1);
        }
    }
    if (element == model->highlightedElement()) {
        // The pen grows with the whole part of the zoom, on top of the painter's scale. Below a
        // zoom of 1 the width becomes 0, which Qt draws as a line one pixel wide.
        painter->setPen(QPen(QColor(113, 250, 252), 2 * int(m_zoom)));
        painter->drawRect(r);
    }
    if (snapGuides.contains(element)) {
        painter->setPen(QPen(QColor(0, 255, 0), 1));
        painter->drawRect(r);
    }
    painter->restore();
}

// Picks the drawing for the element's class. The painter's pen, brush and background mode are not
// restored here, so each branch sets what it depends on.
void SkinEditor2::drawType(QPainter *painter, const SkinElementSPtr &element, bool showSelection, QPoint offset,
                           bool inClone)
{
    SkinElement *e = element.get();
    const QRect rect = e->rect().translated(offset);
    const QRect pictureRect(int(e->absoluteX() + offset.x()), int(e->absoluteY() + offset.y()), int(e->width() - 1),
                            int(e->height() - 1));
    // The classes derive from one another: the most derived come first.
    if (const auto *cloner = dynamic_cast<const SkinElementCloner *>(e)) {
        drawCloner(painter, *cloner, offset);
    } else if (dynamic_cast<const SkinElementContainer *>(e)) {
        drawContainer(painter, *e, offset);
    } else if (const auto *button = dynamic_cast<const SkinElementButton *>(e)) {
        QImage picture = button->normalImage();
        // A missing picture falls back to a simpler state: the over view uses the normal picture,
        // and the down view tries the over picture before the normal one.
        if (m_stateView == 1 && !button->overImage().isNull())
            picture = button->overImage();
        else if (m_stateView == 2)
            picture = !button->downImage().isNull() ? button->downImage()
                      : !button->overImage().isNull() ? button->overImage()
                                                      : button->normalImage();
        if (!picture.isNull())
            painter->drawImage(pictureRect, picture);
    } else if (const auto *image = dynamic_cast<const SkinElementImage *>(e)) {
        const QImage picture = image->normalImage();
        if (!picture.isNull())
            painter->drawImage(pictureRect, picture);
    } else if (const auto *text = dynamic_cast<const SkinElementText *>(e)) {
        drawText(painter, *text, offset);
    } else if (const auto *external = dynamic_cast<const SkinElementExternal *>(e)) {
        // Only the brush is set here; drawRectangleBox() then fills with it and adds the border.
        setPlaceholderBrush(painter, *e, offset, QStringLiteral(":/images/skin_external_bg.png"));
        painter->setBackgroundMode(Qt::OpaqueMode);
        painter->setBackground(QBrush(external->backgroundColor));
        drawRectangleBox(painter, *external, offset);
    } else if (dynamic_cast<const SkinElementScrollarea *>(e)) {
        drawScrollarea(painter, element, offset, showSelection);
    } else if (const auto *seekbar = dynamic_cast<const SkinElementSeekbar *>(e)) {
        drawSeekbar(painter, *seekbar, offset);
    } else if (const auto *pdf = dynamic_cast<const SkinElementPdf *>(e)) {
        setPlaceholderBrush(painter, *e, offset, QStringLiteral(":/images/skin_pdf_bg.png"));
        drawRectangleBox(painter, *pdf, offset);
    } else if (const auto *rectangle = dynamic_cast<const SkinElementRectangle *>(e)) {
        drawRectangle(painter, *rectangle, offset);
    } else if (const auto *svg = dynamic_cast<const SkinElementSvg *>(e)) {
        QByteArray data = svg->svgNormal;
        if (m_stateView == 1 && !svg->svgOver.isNull())
            data = svg->svgOver;
        else if (m_stateView == 2)
            data = !svg->svgActive.isEmpty() ? svg->svgActive : !svg->svgOver.isEmpty() ? svg->svgOver : svg->svgNormal;
        // Parsing an SVG at each repaint would be slow, so renderers are kept. The key is the SVG
        // data itself: changed data gets a new renderer, and elements with equal data share one.
        auto found = m_svgRenderers.find(data);
        if (found == m_svgRenderers.end()) {
            // The cache is emptied as a whole once it holds more than 256 entries, which bounds
            // its memory. The iterator is set anew by the insert below, so the one made invalid by
            // clear() is not used.
            if (m_svgRenderers.size() > 256)
                m_svgRenderers.clear();
            found = m_svgRenderers.insert(data, std::make_shared<QSvgRenderer>(data));
        }
        const std::shared_ptr<QSvgRenderer> renderer = found.value();
        // Data that does not parse draws nothing.
        if (renderer->isValid()) {
            QRect target = rect;
            const QRectF box = renderer->viewBoxF();
            // Testing the height avoids a division by zero; without a usable view box the drawing
            // fills the element's rectangle.
            if (box.height() > 0)
                svg->aspectFitRect(target, box.width() / box.height());
            renderer->render(painter, target);
        }
    } else if (dynamic_cast<const SkinElementLottie *>(e)) {
        painter->setPen(QPen(Qt::black, 1));
        setPlaceholderBrush(painter, *e, offset, QStringLiteral(":/images/skin_lottie_bg.png"));
        painter->drawRect(rect);
    } else if (dynamic_cast<const SkinElementHotspot *>(e)) {
        drawHotspot(painter, *e, offset);
    } else if (const auto *marker = dynamic_cast<const SkinElementMarker *>(e)) {
        drawMarker(painter, *marker, offset, showSelection, inClone);
    } else if (dynamic_cast<const SkinElementVideo *>(e) || dynamic_cast<const SkinElementCode *>(e)) {
        painter->setPen(QPen(Qt::black, 1));
        setPlaceholderBrush(painter, *e, offset,
                            dynamic_cast<const SkinElementVideo *>(e) ? QStringLiteral(":/images/skin_video_bg.png")
                                                                      : QStringLiteral(":/images/skin_code_bg.png"));
        painter->setBackgroundMode(Qt::OpaqueMode);
        painter->setBackground(QBrush(Qt::white));
        painter->drawRect(rect.x(), rect.y(), rect.width() - 1, rect.height() - 1);
    }
}

// Draws the border and fills the inside with the brush the painter already holds, so callers must
// set the brush first. One width, colour and radius for all sides take the short way; any split
// value leads to the path drawing below.
void SkinEditor2::drawRectangleBox(QPainter *painter, const SkinElementAbstractRectangle &element, QPoint offset)
{
    const QRect rect = element.rect().translated(offset);
    const auto *rounded = dynamic_cast<const SkinElementRectangle *>(&element);
    const bool splitRadius = rounded && rounded->splitBorderRadius;
    const int radius = rounded ? rounded->borderRadius : 0;
    // The largest radius that fits is half the shorter side: 20 for a box of 100 by 40.
    const int limit = std::min(rect.width() / 2, rect.height() / 2);
    if (!element.splitBorderWidth && !element.splitBorderColor && !splitRadius) {
        const int b = element.borderWidth();
        if (b > 0) {
            QPen pen(element.borderColor, b);
            // A mitred join keeps the corners of a thick border square.
            pen.setJoinStyle(Qt::MiterJoin);
            painter->setPen(pen);
        } else {
            painter->setPen(Qt::NoPen);
        }
        // The pen is centred on the line, so the box is moved in by half its width to keep the
        // stroke inside the element. With a width of 100 and a border of 4, the box starts at 2
        // and is 95 wide, and the stroke covers 0 to 99.
        const QRect box(rect.x() + b / 2, rect.y() + b / 2, rect.width() - b - 1, rect.height() - b - 1);
        if (radius < 1) {
            painter->drawRect(box);
        } else {
            const int r = std::min(radius, limit);
            painter->drawRoundedRect(box, r, r, Qt::AbsoluteSize);
        }
        return;
    }
    // Split form: an outline with its own corner radii, filled, and each side stroked in its
    // own width and colour.
    const int widths[4] = {element.borderTop(), element.borderRight(), element.borderBottom(), element.borderLeft()};
    const QColor colors[4] = {element.borderColorTop(), element.borderColorRight(), element.borderColorBottom(),
                              element.borderColorLeft()};
    // The radii go clockwise from the top-left corner, while widths and colours go clockwise from
    // the top side. So side i begins at corner i.
    int radii[4];
    for (int i = 0; i < 4; ++i) {
        // A list with fewer than four values counts the missing corners as 0.
        const int r = splitRadius ? rounded->borderRadiusSplitValues.value(i, 0) : radius;
        // std::clamp needs its upper bound not to lie below the lower one, so a negative limit
        // from a rectangle of negative size is raised to 0.
        radii[i] = std::clamp(r, 0, std::max(limit, 0));
    }
    // The lines run through the middle of each side's pen, as in the plain form, but each side
    // uses its own width. The halves are whole numbers, so a width of 5 moves the line by 2.
    const qreal left = rect.left() + widths[3] / 2;
    const qreal top = rect.top() + widths[0] / 2;
    const qreal right = rect.left() + rect.width() - widths[1] / 2 - 1;
    const qreal bottom = rect.top() + rect.height() - widths[2] / 2 - 1;
    // Corner arcs: top-left, top-right, bottom-right, bottom-left.
    const auto arc = [](QPainterPath &path, qreal cx, qreal cy, int r, qreal start) {
        // Qt counts angles anticlockwise from three o'clock, so a sweep of -90 runs clockwise:
        // from 90 at the top to 0 at the right, which is the top-right corner. A radius of 0 adds
        // nothing, as the line before it already ends in the corner.
        if (r > 0)
            path.arcTo(QRectF(cx - r, cy - r, 2 * r, 2 * r), start, -90);
    };
    // The closed outline is only for the fill. It must use the same corners as the edges below, or
    // fill and border would part.
    QPainterPath outline;
    outline.moveTo(left + radii[0], top);
    outline.lineTo(right - radii[1], top);
    arc(outline, right - radii[1], top + radii[1], radii[1], 90);
    outline.lineTo(right, bottom - radii[2]);
    arc(outline, right - radii[2], bottom - radii[2], radii[2], 0);
    outline.lineTo(left + radii[3], bottom);
    arc(outline, left + radii[3], bottom - radii[3], radii[3], 270);
    outline.lineTo(left, top + radii[0]);
    arc(outline, left + radii[0], top + radii[0], radii[0], 180);
    outline.closeSubpath();
    // Filled without a pen, because the sides are stroked afterwards in their own colours.
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->drawPath(outline);
    painter->restore();
    // Each side takes along the arc at its end: the top side the top-right corner, the right side
    // the bottom-right one, and so on. That way each corner is stroked once, in the colour and
    // width of one side.
    QPainterPath edges[4];
    edges[0].moveTo(left + radii[0], top);
    edges[0].lineTo(right - radii[1], top);
    arc(edges[0], right - radii[1], top + radii[1], radii[1], 90);
    edges[1].moveTo(right, top + radii[1]);
    edges[1].lineTo(right, bottom - radii[2]);
    arc(edges[1], right - radii[2], bottom - radii[2], radii[2], 0);
    edges[2].moveTo(right - radii[2], bottom);
    edges[2].lineTo(left + radii[3], bottom);
    arc(edges[2], left + radii[3], bottom - radii[3], radii[3], 270);
    edges[3].moveTo(left, bottom - radii[3]);
    edges[3].lineTo(left, top + radii[0]);
    arc(edges[3], left + radii[0], top + radii[0], radii[0], 180);
    const QBrush brush = painter->brush();
    // drawPath() fills an open path as if it were closed, so the brush is taken away for the edges
    // and given back afterwards.
    painter->setBrush(Qt::NoBrush);
    for (int i = 0; i < 4; ++i) {
        painter->setPen(QPen(colors[i], widths[i]));
        painter->drawPath(edges[i]);
    }
    painter->setBrush(brush);
}

// Without a background the brush is cleared, since a brush left by an element drawn earlier would
// fill the box.
void SkinEditor2::drawRectangle(QPainter *painter, const SkinElementAbstractRectangle &element, QPoint offset)
{
    painter->setBrush(element.backgroundEnabled ? QBrush(element.backgroundColor) : QBrush(Qt::NoBrush));
    drawRectangleBox(painter, element, offset);
}

// Sets a tiled picture as the brush and draws nothing; the caller draws the shape that shows it.
void SkinEditor2::setPlaceholderBrush(QPainter *painter, const SkinElement &element, QPoint offset,
                                      const QString &picture)
{
    const qreal ratio = devicePixelRatioF();
    QBrush brush(QColor(128, 128, 128), scaledPixmap(this, picture, QSize(64, 64), Qt::IgnoreAspectRatio));
    // The tiles start at the element's top-left corner.
    brush.setTransform(QTransform::fromTranslate((element.absoluteX() + offset.x()) * ratio,
                                                 (element.absoluteY() + offset.y()) * ratio));
    painter->setBrush(brush);
}

// Draws the box with its border, then lays the text out in a QTextDocument inside the insets for
// border, corners and padding. The document does the wrapping and the horizontal alignment, while
// the vertical position is worked out here.
void SkinEditor2::drawText(QPainter *painter, const SkinElementText &element, QPoint offset)
{
    drawRectangle(painter, element, offset);
    QFont font;
    font.setStyleHint(QFont::SansSerif);
    if (element.defaultFont) {
        font.setPixelSize(14);
    } else {
        // QFont does not accept a pixel size of 0 or less, so the smallest size is 1.
        font.setPixelSize(std::max(1, element.fontSize));
        static const QFont::Weight weights[] = {
            QFont::Normal, QFont::Bold, QFont::Black, QFont::Thin,  QFont::Thin,  QFont::Thin,  QFont::Normal,
            QFont::Normal, QFont::Normal, QFont::Bold, QFont::Bold, QFont::Black, QFont::Black};
        // The element's weight is an index into the 13 entries above; a number outside 0 to 12
        // keeps the normal weight.
        if (element.fontWeight >= 0 && element.fontWeight < 13)
            font.setWeight(weights[element.fontWeight]);
    }
    const Qt::BGMode savedMode = painter->backgroundMode();
    // Other element types leave the painter in opaque mode, which would put a filled background
    // behind the text.
    painter->setBackgroundMode(Qt::TransparentMode);

    const QRect rect = element.rect().translated(offset);
    const int radius = element.borderRadius;
    const auto cornerRadius = [&element, radius](int i) {
        return element.splitBorderRadius ? element.borderRadiusSplitValues.value(i, 0) : radius;
    };
    const auto pad = [&element](int i) {
        return element.splitPadding ? element.paddingSplitValues.value(i, 0) : element.padding;
    };
    // Each inset is the larger of half the bigger neighbouring corner radius and half the border,
    // plus the padding. Radii of 20 and 10, a border of 4 and a padding of 5 give max(10, 2) + 5 =
    // 15, which moves the text away from the rounded corners.
    const int insetTop = std::max(std::max(cornerRadius(0), cornerRadius(1)) / 2, element.borderTop() / 2) + pad(0);
    const int insetRight = std::max(std::max(cornerRadius(1), cornerRadius(2)) / 2, element.borderRight() / 2) + pad(1);
    const int insetBottom = std::max(std::max(cornerRadius(2), cornerRadius(3)) / 2, element.borderBottom() / 2) + pad(2);
    const int insetLeft = std::max(std::max(cornerRadius(0), cornerRadius(3)) / 2, element.borderLeft() / 2) + pad(3);
    const QRect box = rect.adjusted(insetLeft, insetTop, -insetRight, -insetBottom);

    QTextDocument document;
    if (hasTextMarker(element.text)) {
        // A marker that never ends is converted with the text, nothing cut.
        const bool closed = element.text.contains(QLatin1String("-->"));
        document.setHtml(markdownToHtml(closed ? removeTextMarker(element.text) : element.text));
    }
    else
        document.setPlainText(element.text);
    // The width has to be set before the height is read below, since the wrapping decides how many
    // lines there are.
    document.setTextWidth(box.width());
    // QTextDocument has a margin of its own by default, which would add to the insets worked out
    // above.
    document.setDocumentMargin(0);
    document.setDefaultFont(font);
    QTextOption option = document.defaultTextOption();
    static const Qt::Alignment aligns[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight, Qt::AlignJustify};
    // The clamp keeps the alignment inside the table: a negative number counts as left, one above
    // 3 as justified.
    option.setAlignment(aligns[std::clamp(element.textAlign, 0, 3)]);
    option.setWrapMode(element.wordWrap ? QTextOption::WordWrap : QTextOption::NoWrap);
    document.setDefaultTextOption(option);
    QTextCursor cursor(&document);
    cursor.select(QTextCursor::Document);
    QTextCharFormat format;
    QColor textColor = element.textColor;
    // The text is drawn fully opaque, so it can be seen and edited on the canvas even when its
    // colour is transparent.
    textColor.setAlpha(255);
    format.setForeground(textColor);
    // Merging replaces only the colour over the whole text; bold or italic parts that came from
    // the markup keep their format.
    cursor.mergeCharFormat(format);

    const int documentHeight = int(document.size().height());
    // Text that is as tall as the box or taller starts at the top. Shorter text is moved down: in
    // a box of 100, a text of 40 starts at 30 for the middle and at 60 for the bottom.
    int top = 0;
    if (element.textAlignVert != 0 && documentHeight < box.height())
        top = element.textAlignVert == 1 ? int((box.height() - documentHeight) * 0.5) : box.height() - documentHeight;
    // If border and padding leave no height, no text is drawn. The shift is undone by hand right
    // after, because the painter goes on to other elements.
    if (box.height() >= 1) {
        painter->translate(box.x(), box.y() + top);
        document.drawContents(painter, QRectF(0, 0, box.width(), box.height()));
        painter->translate(-box.x(), -(box.y() + top));
    }
    painter->setBackgroundMode(savedMode);
}

// Shows a sample state instead of real playback: the played part takes the first fifth of the bar,
// the downloaded part the next fifth, and the playhead sits between them.
void SkinEditor2::drawSeekbar(QPainter *painter, const SkinElementSeekbar &element, QPoint offset)
{
    drawRectangle(painter, element, offset);
    const QRect rect = element.rect().translated(offset);
    const int lb = element.borderLeft();
    const int tb = element.borderTop();
    const int rb = element.borderRight();
    const int bb = element.borderBottom();
    QRect inner(rect.x() + lb / 2, rect.y() + tb / 2, rect.width() - rb - 1, rect.height() - bb - 1);
    // The radius inside the border: an outer radius of 8 with a border of 2 leaves 6. Square
    // corners give 0.
    const int l = element.borderRadius >= 1 ? element.borderRadius - element.borderWidth() : 0;
    painter->setPen(Qt::NoPen);
    painter->setBrush(element.playbackProgressColor);
    // The played part is made longer by the radius, so that its rounded right end lies beyond the
    // fifth. With an inner width of 200 and a radius of 6 it is 46 wide.
    inner.setWidth(int(inner.width() * 0.2 + l));
    inner.setHeight(inner.height() - (tb + bb) / 2);
    inner.translate(int(std::ceil(lb * 0.5)), int(std::ceil(tb * 0.5)));
    if (element.borderRadius < 1)
        painter->drawRect(inner);
    else
        painter->drawRoundedRect(inner, l, l);
    painter->setBrush(element.downloadProgressColor);
    // The extra length is taken off again and the bar moves on by its own width. In the same
    // example the downloaded part runs from 40 to 80 and covers the rounded end of the played
    // part.
    inner.setWidth(inner.width() - l);
    inner.translate(inner.width(), 0);
    painter->drawRect(inner);
    if (element.playheadEnabled) {
        // The playhead is at least as tall as the bar with its borders; playheadSize counts only
        // when it is larger. A height of 20 with borders of 1 gives 21, even for a size of 15.
        const int d = std::max(int(element.height()) - 1 + tb + bb, element.playheadSize);
        painter->setBrush(element.playheadColor);
        painter->drawEllipse(int(lb + rect.x() + rect.width() * 0.2 - d / 2), int(rect.y() + rect.height() * 0.5 - d * 0.5),
                             d, d);
    }
}

// A container shows only a dotted outline, half transparent white on a dark canvas and black on a
// light one. A container that uses the safe area shows none.
void SkinEditor2::drawContainer(QPainter *painter, const SkinElement &element, QPoint offset)
{
    const auto *container = dynamic_cast<const SkinElementContainer *>(&element);
    if (container && container->useSafeArea)
        return;
    const QColor outline = m_paintedCanvasColor.valueF() <= 0.5 ? QColor(255, 255, 255, 128) : QColor(0, 0, 0, 128);
    painter->setPen(QPen(outline, 1, Qt::DotLine));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(int(element.absoluteX() + offset.x()), int(element.absoluteY() + offset.y()), int(element.width()),
                      int(element.height()));
}

// Outlines the cloner's own cell and shades ghost cells where copies would appear. Index j runs
// along the cloning direction, three cells long, and k counts the lines of cells across it.
void SkinEditor2::drawCloner(QPainter *painter, const SkinElementCloner &element, QPoint offset)
{
    painter->setPen(QPen(Qt::black, 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(element.rect().translated(offset));
    const int w = int(element.width());
    const int h = int(element.height());
    // A cell under one pixel shows no ghosts.
    if (w < 1 || h < 1)
        return;
    const bool horizontal = element.clonerDirection == 0 || element.clonerDirection == 2;
    const SkinElementSPtr parent = element.parent();
    // The extent of one line across the cloning direction: the height when cells run sideways, the
    // width when they run downwards. It divides below, which is safe from zero because of the
    // return above.
    const int cell = horizontal ? h : w;
    const float parentSize = parent ? (horizontal ? parent->height() : parent->width()) : 0.0f;
    int n = 0;
    // Directions 2 and 3 show a single line. Otherwise the unit decides: a plain count, pixels, or
    // a percentage of the parent's size. 200 pixels with a cell of 60 give 3 lines, and so do 50
    // percent of a parent of 400. A unit that fits none of these leaves 0 and draws no ghosts.
    if (element.clonerDirection == 2 || element.clonerDirection == 3)
        n = 1;
    else if (element.clonerRepeatUnit == (horizontal ? 2 : 3))
        n = int(element.clonerRepeat);
    else if (element.clonerRepeatUnit == 0)
        n = std::max(1, int(element.clonerRepeat) / cell);
    else if (element.clonerRepeatUnit == 1)
        n = std::max(1, int(parentSize * element.clonerRepeat / 100.0) / cell);
    // An inverted cloner lays its cells the other way, to the left or upwards from its own.
    const float s = element.clonerInvert ? -1.0f : 1.0f;
    const float x = element.absoluteX() + offset.x();
    const float y = element.absoluteY() + offset.y();
    painter->setPen(Qt::NoPen);
    // The ghosts fade by 30 per step both ways. The second condition ends the loop at k = 3, where
    // 150 - 90 is no longer above 60, so at most three lines appear and the lowest alpha is 150 -
    // 60 - 60 = 30.
    for (int k = 0; k < n && 150 - 30 * k > 60; ++k) {
        for (int j = 0; j < 3; ++j) {
            // The first cell is the cloner itself, whose real children are drawn there.
            if (k == 0 && j == 0)
                continue;
            const QColor ghost(150, 150, 150, 150 - 30 * k - 30 * j);
            const QRect r = horizontal ? QRect(int(x + s * element.width() * j), int(y + element.height() * k), w, h)
                                       : QRect(int(x + element.width() * k), int(y + s * element.height() * j), w, h);
            painter->fillRect(r, ghost);
        }
    }
}

// Paints the content into a picture of the area's size and places that on the canvas, so whatever
// sticks out is cut off at its edge. The border comes last and lies over the content.
void SkinEditor2::drawScrollarea(QPainter *painter, const SkinElementSPtr &element, QPoint offset, bool showSelection)
{
    const auto &area = static_cast<const SkinElementScrollarea &>(*element);
    const float x = area.absoluteX();
    const float y = area.absoluteY();
    const int w = int(area.width());
    const int h = int(area.height());
    const int L = area.borderLeft();
    const int T = area.borderTop();
    const int R = area.borderRight();
    const int B = area.borderBottom();
    const QColor background = area.backgroundEnabled ? area.backgroundColor : QColor(240, 240, 240);
    const QRect place(int(x + L + offset.x() - 1), int(y + T + offset.y() - 1), w, h);
    painter->fillRect(place, background);
    // A scroll area of no size shows none of its content.
    if (w > 0 && h > 0) {
        QPixmap picture(w, h);
        picture.fill(background);
        {
            // The braces end this painter before the picture is used, as a pixmap must not be
            // drawn while a painter is still active on it.
            QPainter inner(&picture);
            // The old value is put back afterwards, so a scroll area inside another does not
            // switch the flag off for the remaining children of the outer one.
            const bool previous = m_insideScrollArea;
            m_insideScrollArea = true;
            for (const SkinElementSPtr &child : std::as_const(area.children))
                drawElement(&inner, child, showSelection, QPoint(int(-x - L), int(-y - T)), false);
            m_insideScrollArea = previous;
            const float cw = area.contentWidth();
            const float ch = area.contentHeight();
            QPen edge(Qt::DashLine);
            edge.setWidth(1);
            edge.setCapStyle(Qt::SquareCap);
            edge.setJoinStyle(Qt::BevelJoin);
            inner.setPen(edge);
            inner.setBrush(QColor(150, 150, 150, 150));
            // The dashed lines mark the right and bottom ends of the scrollable content; they fall
            // outside the picture when the content is much larger than the area.
            inner.drawLine(int(cw - R), 0, int(cw - R), int(ch - B));
            inner.drawLine(0, int(ch - B), int(cw - R), int(ch - B));
            const int K = area.scrollbarsWidth;
            // A setting of 1 shows the bar at all times, 2 only when the content is larger than
            // the area: content 500 wide in an area of 300 shows the horizontal one.
            const bool hBar = area.horScrollbar == 1 || (area.horScrollbar == 2 && cw > area.width());
            const bool vBar = area.vertScrollbar == 1 || (area.vertScrollbar == 2 && ch > area.height());
            if (hBar) {
                const QRect track(0, h - K, w, K);
                inner.fillRect(track, area.scrollbarBackground);
                // The handle is a sample that takes the first third of the track, whatever the
                // real proportion is.
                inner.fillRect(QRect(track.x(), track.y(), track.width() / 3, track.height()), area.scrollbarForeground);
            }
            if (vBar) {
                const QRect track(w - K, 0, K, h);
                inner.fillRect(track, area.scrollbarBackground);
                inner.fillRect(QRect(track.x(), track.y(), track.width(), track.height() / 3), area.scrollbarForeground);
            }
            // Both tracks run the full length and overlap in the corner, so its square is painted
            // after them.
            if (hBar && vBar)
                inner.fillRect(QRect(w - K, h - K, K, K), area.scrollbarsCorner);
        }
        painter->drawPixmap(place, picture);
    }
    // The border: the box of a plain rectangle in the scroll area's place.
    SkinElementRectangle border(nullptr);
    // Plain and split values are both copied, because drawRectangleBox() chooses between them by
    // the split flags.
    border.setAbsoluteX(x);
    border.setAbsoluteY(y);
    border.setWidth(area.width());
    border.setHeight(area.height());
    border.setBorderWidth(area.borderWidth());
    border.splitBorderWidth = area.splitBorderWidth;
    border.setBorderWidthSplitValues(area.borderWidthSplitValues());
    border.borderColor = area.borderColor;
    border.splitBorderColor = area.splitBorderColor;
    border.setBorderColorSplitValues(area.borderColorSplitValues());
    // Without this the border box would be filled with the current brush and hide the content just
    // drawn.
    painter->setBrush(Qt::NoBrush);
    drawRectangleBox(painter, border, offset);
}

// A hotspot is drawn as a fixed symbol centred on its position, two circles with crossing lines;
// its width and height play no part.
void SkinEditor2::drawHotspot(QPainter *painter, const SkinElement &element, QPoint offset)
{
    QPen pen(Qt::black, 1);
    pen.setCapStyle(Qt::RoundCap);
    painter->setPen(pen);
    painter->setBrush(Qt::white);
    const QPoint c(int(element.absoluteX() + offset.x()), int(element.absoluteY() + offset.y()));
    painter->drawEllipse(c.x() - 7, c.y() - 7, 14, 14);
    painter->drawEllipse(c.x() - 4, c.y() - 4, 8, 8);
    painter->drawLine(c.x() - 10, c.y(), c.x() + 10, c.y());
    painter->drawLine(c.x(), c.y() - 10, c.x(), c.y() + 10);
}

// Draws the marker's cross and, at its place, the elements it clones for the normal and the active
// state.
void SkinEditor2::drawMarker(QPainter *painter, const SkinElementMarker &element, QPoint offset, bool showSelection,
                             bool inClone)
{
    // A marker inside a clone is not drawn. Without this, a marker lying within its own source
    // would draw that source again and again without end.
    if (inClone)
        return;
    QPen pen(Qt::black, 1);
    pen.setCapStyle(Qt::RoundCap);
    painter->setPen(pen);
    painter->setBrush(QColor(255, 0, 0));
    const QPoint c(int(element.absoluteX() + offset.x()), int(element.absoluteY() + offset.y()));
    painter->drawLine(c.x() - 3, c.y(), c.x() + 20, c.y());
    painter->drawLine(c.x(), c.y() - 3, c.x(), c.y() + 20);
    const SkinModel2SPtr model = m_model.lock();
    if (!model || !model->rootElement)
        return;
    for (const QString &id : {element.cloneAsNormal(), element.cloneAsActive()}) {
        if (id.isEmpty())
            continue;
        const SkinElementSPtr source = model->rootElement->findElement(id, false);
        // An id that matches nothing is passed over, and so is the marker itself.
        if (!source || source.get() == &element)
            continue;
        // Shifts the source so that its anchor falls on the marker. With the marker at 300, the
        // source at 100 and its anchor at 10, the offset is 190: the source starts at 290 and its
        // anchor lies at 300.
        const QPoint sourceOffset(
            int(element.absoluteX() - source->absoluteX() - source->anchorOffsetX() + offset.x()),
            int(element.absoluteY() - source->absoluteY() - source->anchorOffsetY() + offset.y()));
        drawElement(painter, source, showSelection, sourceOffset, true);
    }
}

// Formats milliseconds as minutes, seconds and milliseconds: 83450 leaves 23450 after 1 minute and
// 450 after 23 seconds, giving 01:23:450. The widths are minimums, so 100 minutes or more simply
// take more digits.
QString SkinEditor2::timerText(int timeoutMs)
{
    const int m = timeoutMs / 60000;
    const int s = (timeoutMs - m * 60000) / 1000;
    const int u = timeoutMs - m * 60000 - s * 1000;
    return QStringLiteral("%1:%2:%3")
        .arg(m, 2, 10, QLatin1Char('0'))
        .arg(s, 2, 10, QLatin1Char('0'))
        .arg(u, 3, 10, QLatin1Char('0'));
}

void SkinEditor2::drawTimer(QPainter *painter, const SkinElementTimer &element, QPoint offset)
{
    const SkinModel2SPtr model = m_model.lock();
    // The selection holds shared pointers, so the model is asked for the one that belongs to this
    // element.
    const bool selected = model && model->selectedElements.contains(model->elementPointer(&element));
    painter->setPen(selected ? QColor(255, 0, 0) : QColor(192, 192, 192));
    QFont font = painter->font();
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSize(15);
    painter->setFont(font);
    // The text may be larger than the 100 by 12 rectangle, which mainly fixes its position;
    // TextDontClip lets it run over the edge.
    painter->drawText(QRect(int(element.absoluteX() + offset.x() + 5), int(element.absoluteY() + offset.y() + 5), 100, 12),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip, timerText(element.timeout));
}

// Renders at the skin's own scale, without zoom, grid or selection frames: either the whole skin
// on white or only the selected elements on a transparent ground. It returns a null image without
// a model or when nothing is selected.
QImage SkinEditor2::renderToImage(bool selectionOnly)
{
    const SkinModel2SPtr model = m_model.lock();
    if (!model)
        return {};
    // Containers take their outline from this colour, and no paintEvent() need have run before.
    m_paintedCanvasColor = canvasColor();
    if (!selectionOnly) {
        QImage image(model->width, model->height, QImage::Format_ARGB32);
        image.fill(QColor(255, 255, 255));
        QPainter painter(&image);
        drawElement(&painter, model->rootElement, false, QPoint(0, 0), false);
        return image;
    }
    // The bounds start inside out, so that the first element replaces all four. If none is found,
    // the width comes to -100000 - 100000 + 40, which is below 0 and leads to the null image.
    int left = 100000;
    int top = 100000;
    int right = -100000;
    int bottom = -100000;
    skinBreadthFirst(model->rootElement, [&](const SkinElementSPtr &e) {
        // Children of a selected element count as well, since drawElement() draws them along with
        // it and they may reach beyond its edges.
        if (e == model->rootElement || !(model->selectedElements.contains(e) || model->hasSelectedAncestor(e)))
            return;
        int border = 0;
        if (const auto *rectangle = dynamic_cast<const SkinElementAbstractRectangle *>(e.get()))
            border = 2 * rectangle->borderWidth();
        left = std::min(left, int(e->absoluteX()));
        top = std::min(top, int(e->absoluteY()));
        right = std::max(right, int(e->absoluteX() + e->width()) + border);
        bottom = std::max(bottom, int(e->absoluteY() + e->height()) + border);
    });
    // The 40 leaves 20 pixels free on each side: bounds from 100 to 250 give a width of 190, and
    // the offset of 20 - 100 puts the leftmost element at 20.
    const int w = right - left + 40;
    const int h = bottom - top + 40;
    if (w <= 0 || h <= 0)
        return {};
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // An element with a selected ancestor is already drawn as part of it; drawing it again would
    // paint it twice, which shows where it is translucent.
    for (const SkinElementSPtr &e : std::as_const(model->selectedElements)) {
        if (!model->hasSelectedAncestor(e))
            drawElement(&painter, e, false, QPoint(20 - left, 20 - top), false);
    }
    return image;
}
