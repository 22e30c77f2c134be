// One paint of the skin editor's element tree over a skin of 1,000 elements (images, SVG
// images, texts and containers with content), as its scroll area's 320 x 800 viewport
// shows it at the top and in the middle of the list. A repaint must fit in one 16 ms frame
// ("frame_s" beside the counter "budget_s"); the reference paints the same visible rows
// as bare text lines, the least any drawing of this list costs.
//
// A click on a row and an edit of an id, each with the tree's update and the repaint of
// its view that follow, over skins of 1,000 and 10,000 rectangles whose ids share a long
// start and end ("button_aaaa_0042_zzzz_label_1"): the names are cut for the rows in view
// and for the rows that change only, so both cost about as much at 10,000 as at 1,000.
#include "benchsupport.h"

#include "skin/skinelementrectangle.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/skinproperties.h"

#include <QMouseEvent>

#include "skin/bcskinimage.h"
#include "skin/skinelementcontainer.h"
#include "skin/skinelementimage.h"
#include "skin/skinelementsvg.h"
#include "skin/skinelementtext.h"
#include "skineditor/skintree.h"

#include <QPainter>

namespace {

const QByteArray treeBenchSvg = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 32 32'>"
                                "<circle cx='16' cy='16' r='12' fill='#73b233'/>"
                                "<path d='M8 16h16' stroke='#333' stroke-width='2'/></svg>";

constexpr int treeBenchWidth = 320;
constexpr int treeBenchViewport = 800;

template<class T>
std::shared_ptr<T> treeBenchElement(const SkinModel2SPtr &model, const SkinElementSPtr &parent, int i)
{
    auto e = makeSkinElement<T>(model);
    e->setId(QStringLiteral("Element %1 of the benchmark skin").arg(i));
    e->setParent(parent);
    e->setWidth(64, true);
    e->setHeight(48, true);
    return e;
}

// 1,000 elements: a quarter each images, SVG images and texts, the rest containers of
// three texts each, all expanded.
SkinModel2SPtr treeBenchSkin()
{
    auto model = std::make_shared<SkinModel2>();
    model->initEmpty(model);
    QImage picture(640, 480, QImage::Format_ARGB32);
    picture.fill(QColor(200, 80, 40));
    int made = 0;
    for (int i = 0; made < 1000; ++i) {
        switch (i % 4) {
        case 0:
            treeBenchElement<SkinElementImage>(model, model->rootElement, made++)->images.first()->setImage(picture);
            break;
        case 1:
            treeBenchElement<SkinElementSvg>(model, model->rootElement, made++)->svgNormal = treeBenchSvg;
            break;
        case 2:
            treeBenchElement<SkinElementText>(model, model->rootElement, made++);
            break;
        default: {
            auto box = treeBenchElement<SkinElementContainer>(model, model->rootElement, made++);
            for (int c = 0; c < 3 && made < 1000; ++c)
                treeBenchElement<SkinElementText>(model, box, made++);
            break;
        }
        }
    }
    return model;
}

// The first row shown: 0 for the top, else the middle of the list.
int treeBenchTop(const SkinTree &tree, int where)
{
    return where == 0 ? 0 : tree.contentHeight() / 2;
}

void BM_TreePaint(benchmark::State &state)
{
    const SkinModel2SPtr model = treeBenchSkin();
    SkinTree tree(nullptr, model);
    tree.resize(treeBenchWidth, 10);
    tree.slotUpdateTree();
    const int top = treeBenchTop(tree, int(state.range(0)));
    QImage frame(treeBenchWidth, treeBenchViewport, QImage::Format_ARGB32_Premultiplied);
    const QRegion visible(0, top, treeBenchWidth, treeBenchViewport);
    for (auto _ : state) {
        tree.render(&frame, QPoint(), visible);
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["frame_s"] = benchmark::Counter(double(state.iterations()),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["budget_s"] = 0.016;
}
BENCHMARK(BM_TreePaint)->ArgName("middle")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The reference: the ids of the visible rows as plain text lines.
void BM_BareTextRows(benchmark::State &state)
{
    const SkinModel2SPtr model = treeBenchSkin();
    SkinTree tree(nullptr, model);
    tree.resize(treeBenchWidth, 10);
    tree.slotUpdateTree();
    const int top = treeBenchTop(tree, int(state.range(0)));
    const int rowHeight = tree.rowHeight();
    QList<QPair<int, QString>> rows;
    for (int y = top - top % rowHeight; y < top + treeBenchViewport; y += rowHeight) {
        if (const SkinElementSPtr e = tree.elementAt(0, y))
            rows.append({y - top, e->id()});
    }
    QImage frame(treeBenchWidth, treeBenchViewport, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&frame);
        painter.fillRect(frame.rect(), Qt::white);
        for (const auto &[y, id] : std::as_const(rows))
            painter.drawText(QRect(60, y, treeBenchWidth - 60, rowHeight), Qt::AlignVCenter, id);
        painter.end();
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_BareTextRows)->ArgName("middle")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Rectangles with ids alike at both ends, all at the top level.
SkinModel2SPtr treeBenchLongIds(int count)
{
    auto model = std::make_shared<SkinModel2>();
    model->initEmpty(model);
    for (int i = 0; i < count; ++i) {
        auto e = makeSkinElement<SkinElementRectangle>(model);
        e->setId(QStringLiteral("button_aaaa_%1_zzzz_label_1").arg(i, 4, 10, QLatin1Char('0')));
        e->setParent(model->rootElement);
    }
    return model;
}

// The tree as the editor holds it: updated on every change of the model, in a view of
// 320 x 800 at the top of the list.
struct TreeBenchView
{
    SkinModel2SPtr model;
    std::shared_ptr<BcSkinController> controller;
    SkinTree tree;
    QImage frame{treeBenchWidth, treeBenchViewport, QImage::Format_ARGB32_Premultiplied};

    explicit TreeBenchView(int count)
        : model(treeBenchLongIds(count))
        , controller(std::make_shared<BcSkinController>(model))
        , tree(controller, model)
    {
        QObject::connect(model.get(), &SkinModel2::changed, &tree, &SkinTree::slotUpdateTree);
        tree.resize(treeBenchWidth, 10);
        tree.setViewportHeight(treeBenchViewport);
        tree.slotUpdateTree();
        paint();
    }

    void paint()
    {
        tree.render(&frame, QPoint(), QRegion(0, 0, treeBenchWidth, treeBenchViewport));
        benchmark::DoNotOptimize(frame.constBits());
    }
};

void BM_TreeClick(benchmark::State &state)
{
    TreeBenchView view(int(state.range(0)));
    int row = 0;
    for (auto _ : state) {
        // A plain click on one of the first rows, then the repaint of the view.
        const QPoint at(150, (row++ % 10) * view.tree.rowHeight() + view.tree.rowHeight() / 2);
        QMouseEvent press(QEvent::MouseButtonPress, at, view.tree.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, view.tree.mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&view.tree, &press);
        QApplication::sendEvent(&view.tree, &release);
        view.paint();
    }
    state.counters["elements"] = double(state.range(0));
}
BENCHMARK(BM_TreeClick)->ArgName("elements")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_TreeIdEdit(benchmark::State &state)
{
    TreeBenchView view(int(state.range(0)));
    // The first row, in view at the top of the list.
    const SkinElementSPtr edited = view.model->rootElement->children.first();
    int round = 0;
    for (auto _ : state) {
        // Its id renamed through the controller, as the properties panel does, then the
        // repaint of the view.
        auto copy = makeSkinElement<SkinElementRectangle>(view.model);
        copy->setId(QStringLiteral("button_aaaa_%1_zzzz_label_2").arg(round++));
        view.controller->slotModifyElement(edited, copy, SkinProperties::PropElementId);
        view.paint();
    }
    state.counters["elements"] = double(state.range(0));
}
BENCHMARK(BM_TreeIdEdit)->ArgName("elements")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::keepOnlyWarnings();
    return BenchSupport::runBenchmarks(argc, argv);
}
