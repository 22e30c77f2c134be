// One paint of the skin editor's element tree over a skin of 1,000 elements (images, SVG
// images, texts and containers with content), as its scroll area's 320 x 800 viewport
// shows it at the top and in the middle of the list. A repaint must fit in one 16 ms frame
// ("frame_s" beside the counter "budget_s"); the reference paints the same visible rows
// as bare text lines, the least any drawing of this list costs.
#include "benchsupport.h"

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

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::keepOnlyWarnings();
    return BenchSupport::runBenchmarks(argc, argv);
}
