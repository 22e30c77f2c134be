// One paint of the skin editor's canvas over a skin of 500 elements (texts, images, SVG
// images, nested scroll areas and cloners), as the window's visible part of 1200 x 800
// pixels shows it at zoom 1 and at zoom 4. A repaint must fit in one 16 ms frame
// ("frame_s" beside the counter "budget_s"); the reference is the same area painted
// as bare rectangles, the least any drawing of these elements costs.
//
// One mouse event of a live drag over the same skin: 20 selected elements follow the
// mouse with "Snap to Guides" on (the move, the snap over every element and the repaint)
// must fit in the same 16 ms frame; the reference is the repaint alone (BM_CanvasPaint at
// zoom 1), and "repaint:0" shows the move and snap without it.
#include "benchsupport.h"

#include "skin/skinelementcloner.h"
#include "skin/skinelementimage.h"
#include "skin/skinelementrectangle.h"
#include "skin/skinelementscrollarea.h"
#include "skin/skinelementsvg.h"
#include "skin/skinelementtext.h"
#include "skin/bcskinimage.h"
#include "skineditor/skineditor2.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

const QByteArray canvasBenchSvg = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 32 32'>"
                                  "<circle cx='16' cy='16' r='12' fill='#73b233'/>"
                                  "<path d='M8 16h16' stroke='#333' stroke-width='2'/></svg>";

template<class T>
std::shared_ptr<T> canvasBenchElement(const SkinModel2SPtr &model, const SkinElementSPtr &parent, float x, float y,
                                      float w, float h)
{
    auto e = makeSkinElement<T>(model);
    e->setParent(parent);
    e->setAbsoluteX(x);
    e->setAbsoluteY(y);
    e->setWidth(w, true);
    e->setHeight(h, true);
    return e;
}

// About 500 elements spread over a 1280 x 960 skin.
SkinModel2SPtr canvasBenchSkin()
{
    auto model = std::make_shared<SkinModel2>();
    model->initEmpty(model);
    model->setSize(1280, 960);
    QImage picture(64, 48, QImage::Format_ARGB32);
    picture.fill(QColor(200, 80, 40));
    int made = 0;
    for (int i = 0; made < 500; ++i) {
        const float x = float((i * 97) % 1180);
        const float y = float((i * 53) % 900);
        switch (i % 5) {
        case 0: {
            auto text = canvasBenchElement<SkinElementText>(model, model->rootElement, x, y, 160, 40);
            text->text = i % 10 ? QStringLiteral("Label %1 with a few words").arg(i)
                                : QStringLiteral("<!-- /md -->**Bold** and *italic* %1").arg(i);
            text->wordWrap = true;
            ++made;
            break;
        }
        case 1: {
            auto image = canvasBenchElement<SkinElementImage>(model, model->rootElement, x, y, 64, 48);
            image->images.first()->setImage(picture);
            ++made;
            break;
        }
        case 2: {
            auto svg = canvasBenchElement<SkinElementSvg>(model, model->rootElement, x, y, 48, 48);
            svg->svgNormal = canvasBenchSvg;
            ++made;
            break;
        }
        case 3: {
            auto outer = canvasBenchElement<SkinElementScrollarea>(model, model->rootElement, x, y, 200, 150);
            auto inner = canvasBenchElement<SkinElementScrollarea>(model, outer, 10, 10, 120, 90);
            made += 2;
            for (int c = 0; c < 3; ++c, ++made)
                canvasBenchElement<SkinElementRectangle>(model, inner, float(c * 30), float(c * 20), 40, 30);
            break;
        }
        default: {
            auto cloner = canvasBenchElement<SkinElementCloner>(model, model->rootElement, x, y, 40, 30);
            cloner->clonerRepeat = 3;
            canvasBenchElement<SkinElementRectangle>(model, cloner, 0, 0, 40, 30);
            made += 2;
            break;
        }
        }
    }
    model->updateElementsBoundingRect();
    return model;
}

void BM_CanvasPaint(benchmark::State &state)
{
    const SkinModel2SPtr model = canvasBenchSkin();
    SkinEditor2 canvas(nullptr, model);
    canvas.setZoom(double(state.range(0)));
    QImage frame(1200, 800, QImage::Format_ARGB32_Premultiplied);
    const QRegion visible(0, 0, 1200, 800);
    for (auto _ : state) {
        canvas.render(&frame, QPoint(), visible);
        benchmark::DoNotOptimize(frame.constBits());
    }
    // Seconds per repaint (printed with an "m" for milliseconds) beside the 16 ms frame.
    state.counters["frame_s"] = benchmark::Counter(double(state.iterations()),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["budget_s"] = 0.016;
}
BENCHMARK(BM_CanvasPaint)->ArgName("zoom")->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

// The reference: the same elements as bare outlines.
void BM_BareRectangles(benchmark::State &state)
{
    const SkinModel2SPtr model = canvasBenchSkin();
    QList<QRect> rects;
    QList<SkinElementSPtr> queue = model->rootElement->children;
    while (!queue.isEmpty()) {
        const SkinElementSPtr e = queue.takeFirst();
        rects.append(e->rect());
        queue.append(e->children);
    }
    const double zoom = double(state.range(0));
    QImage frame(1200, 800, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&frame);
        painter.scale(zoom, zoom);
        painter.fillRect(QRect(0, 0, 1280, 960), Qt::white);
        for (const QRect &r : std::as_const(rects))
            painter.drawRect(r);
        painter.end();
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_BareRectangles)->ArgName("zoom")->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

// Each iteration is one mouse event of a drag: 20 elements move, snap to the other
// elements' lines and the skin's centre, and the visible part repaints (unless the
// argument is 0).
void BM_CanvasLiveDrag(benchmark::State &state)
{
    const SkinModel2SPtr model = canvasBenchSkin();
    SkinEditor2 canvas(nullptr, model);
    canvas.snapToElementsOn = true;
    QList<SkinElementSPtr> dragged;
    for (const SkinElementSPtr &e : std::as_const(model->rootElement->children)) {
        if (dragged.size() < 20 && e->children.isEmpty())
            dragged.append(e);
    }
    const SkinElementSPtr grabbed = dragged.first();
    const QPoint press(int(grabbed->absoluteX()) + 5, int(grabbed->absoluteY()) + 5);
    QMouseEvent down(QEvent::MouseButtonPress, QPointF(press), QPointF(press), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(&canvas, &down);
    // Whatever the press hit, the drag carries these 20.
    model->selectedElements = dragged;
    model->setCurrentElement(grabbed);
    QImage frame(1200, 800, QImage::Format_ARGB32_Premultiplied);
    const QRegion visible(0, 0, 1200, 800);
    const bool repaint = state.range(0) != 0;
    int step = 0;
    for (auto _ : state) {
        const QPointF to(press.x() + (step * 7) % 300, press.y() + (step * 3) % 200);
        ++step;
        QMouseEvent move(QEvent::MouseMove, to, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&canvas, &move);
        if (repaint)
            canvas.render(&frame, QPoint(), visible);
        benchmark::DoNotOptimize(frame.constBits());
    }
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(press), QPointF(press), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QCoreApplication::sendEvent(&canvas, &up);
    state.counters["frame_s"] = benchmark::Counter(double(state.iterations()),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["budget_s"] = 0.016;
}
BENCHMARK(BM_CanvasLiveDrag)->ArgName("repaint")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::keepOnlyWarnings();
    return BenchSupport::runBenchmarks(argc, argv);
}
