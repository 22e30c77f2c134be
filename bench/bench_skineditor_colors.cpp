// The skin colours dialog: opening it on a skin of 500 distinct colours (the user waits
// for the rows), and Apply on 2,000 elements of which 200 are SVG images, as one undo
// step, with the number of change signals the recolouring sends.
#include "benchsupport.h"

#include "skin/skinelementrectangle.h"
#include "skin/skinelementsvg.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/dlgskincolors.h"

#include <QUndoStack>

namespace {

// count rectangles of count distinct colours (background and border alike) and svgs SVG
// images painted in one of ten colours.
SkinModel2SPtr colorsBenchSkin(int count, int svgs)
{
    auto model = std::make_shared<SkinModel2>();
    model->initEmpty(model);
    for (int i = 0; i < count; ++i) {
        auto box = makeSkinElement<SkinElementRectangle>(model);
        box->setId(QStringLiteral("box%1").arg(i));
        box->backgroundColor = QColor::fromRgb(QRgb(0xff000000u | quint32(i * 7919 % 0xffffff)));
        box->borderColor = box->backgroundColor;
        box->setParent(model->rootElement);
    }
    for (int i = 0; i < svgs; ++i) {
        auto svg = makeSkinElement<SkinElementSvg>(model);
        svg->setId(QStringLiteral("svg%1").arg(i));
        svg->svgNormal = QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg'><path fill='#%1' d='M0 0h10v10z'/>"
                                        "<circle stroke='#102030' r='4'/></svg>")
                             .arg(0x100000 + i % 10, 6, 16)
                             .toUtf8();
        svg->setParent(model->rootElement);
    }
    return model;
}

void BM_OpenColorsDialog500(benchmark::State &state)
{
    const SkinModel2SPtr model = colorsBenchSkin(500, 0);
    int rows = 0;
    for (auto _ : state) {
        DlgSkinColors dialog(nullptr, model, nullptr);
        rows = int(dialog.rows().size());
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_OpenColorsDialog500)->Unit(benchmark::kMillisecond);

void BM_ApplyColors2000(benchmark::State &state)
{
    int changes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const SkinModel2SPtr model = colorsBenchSkin(1800, 200);
        BcSkinController controller(model);
        DlgSkinColors dialog(&controller, model, nullptr);
        // Every colour a step darker.
        for (BcSkinColorRow *row : dialog.rows()) {
            if (row->mainSwatch)
                dialog.selectionChanged(row->mainSwatch, true);
        }
        dialog.colorSet(QColor(0x20, 0x20, 0x20));
        changes = 0;
        QObject::connect(model.get(), &SkinModel2::changed, [&changes] { ++changes; });
        state.ResumeTiming();
        dialog.applyColors();
        benchmark::DoNotOptimize(controller.undoStack()->count());
    }
    state.counters["changed"] = changes;
}
BENCHMARK(BM_ApplyColors2000)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char **argv)
{
    return BenchSupport::runBenchmarks(argc, argv);
}
