// Every action on a selection in the skin editor window, over skins of 1,000 and 10,000
// elements: the window is open with its tree, canvas and properties panel following the
// model, and each action goes through the window's own entry point (its menu action where
// it has one, else the controller slot its key or drop calls). An action on every element
// must cost in proportion to the elements it touches: 10,000 within 12 times the cost of
// 1,000 and under half a second, and so must its undo and its redo ("undo_s" and "redo_s"
// give their times beside the action's own).
//
// The skin: rectangles at the top level and containers of nine rectangles each, half the
// elements each way; the actions that take a selection start from all of them selected.
#include "benchsupport.h"

#include "skin/skinelementcontainer.h"
#include "skin/skinelementrectangle.h"
#include "skin/skinelementresizable.h"
#include "skineditor/dialogskin2.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/model/skinpropertyids.h"

#include <QAction>
#include <QUndoStack>

namespace {

// Half of count as rectangles at the top level, half in containers of nine rectangles.
void selectionBenchSkin(const SkinModel2SPtr &model, int count)
{
    model->setSize(1280, 960);
    SkinElementSPtr box;
    for (int i = 0; i < count; ++i) {
        const bool inBoxes = i >= count / 2;
        SkinElementSPtr e;
        if (inBoxes && (i - count / 2) % 10 == 0) {
            box = makeSkinElement<SkinElementContainer>(model);
            e = box;
            e->setParent(model->rootElement);
        } else {
            e = makeSkinElement<SkinElementRectangle>(model);
            e->setParent(inBoxes ? box : model->rootElement);
        }
        e->setId(QStringLiteral("Element %1").arg(i));
        e->setXValue(float((i * 37) % 1200));
        e->setYValue(float((i * 53) % 900));
        if (auto *sized = dynamic_cast<SkinElementResizable *>(e.get())) {
            sized->setWidth(float(20 + i % 40), true);
            sized->setHeight(float(10 + i % 30), true);
        }
    }
    model->notifyChanged();
}

struct SelectionBenchWindow
{
    DialogSkin2 window{nullptr, nullptr, true, false};

    explicit SelectionBenchWindow(int count)
    {
        selectionBenchSkin(window.model(), count);
        window.resize(1200, 800);
        window.show();
        settle();
    }

    QAction *action(const QString &text) const
    {
        for (QAction *a : window.findChildren<QAction *>()) {
            if (a->text() == text)
                return a;
        }
        return nullptr;
    }

    QAction *actionWithKey(QKeySequence::StandardKey key) const
    {
        for (QAction *a : window.findChildren<QAction *>()) {
            if (a->shortcut() == QKeySequence(key))
                return a;
        }
        return nullptr;
    }

    void selectAll() { action(QStringLiteral("Select All"))->trigger(); }
    void undo() { actionWithKey(QKeySequence::Undo)->trigger(); }
    void redo() { actionWithKey(QKeySequence::Redo)->trigger(); }
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
};

double selectionBenchSeconds(const std::function<void()> &step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    SelectionBenchWindow::settle();
    return double(timer.nsecsElapsed()) / 1e9;
}

// Times the action after prepare, then its undo and its redo when it is an undo step,
// and undoes it again so that the next round starts from the same skin.
void selectionBenchRun(benchmark::State &state, const std::function<void(SelectionBenchWindow &)> &prepare,
                       const std::function<void(SelectionBenchWindow &)> &act, bool undoable)
{
    SelectionBenchWindow bench(int(state.range(0)));
    double undoSeconds = 0;
    double redoSeconds = 0;
    for (auto _ : state) {
        prepare(bench);
        SelectionBenchWindow::settle();
        const double seconds = selectionBenchSeconds([&] { act(bench); });
        state.SetIterationTime(seconds);
        if (undoable) {
            if (!bench.window.controller()->undoStack()->canUndo()) {
                state.SkipWithError("the action made no undo step");
                break;
            }
            undoSeconds += selectionBenchSeconds([&] { bench.undo(); });
            redoSeconds += selectionBenchSeconds([&] { bench.redo(); });
            bench.undo();
            SelectionBenchWindow::settle();
        }
    }
    state.counters["elements"] = double(state.range(0));
    if (undoable) {
        state.counters["undo_s"] = benchmark::Counter(undoSeconds, benchmark::Counter::kAvgIterations);
        state.counters["redo_s"] = benchmark::Counter(redoSeconds, benchmark::Counter::kAvgIterations);
    }
}

void selectionBenchNothing(SelectionBenchWindow &) {}

void selectionBenchAll(SelectionBenchWindow &bench)
{
    bench.selectAll();
}

void selectionBenchNone(SelectionBenchWindow &bench)
{
    bench.action(QStringLiteral("Deselect"))->trigger();
}

#define SELECTION_BENCHMARK(name)                                                                                    \
    BENCHMARK(name)->ArgName("elements")->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)

void BM_SelectAll(benchmark::State &state)
{
    selectionBenchRun(state, selectionBenchNone, selectionBenchAll, false);
}
SELECTION_BENCHMARK(BM_SelectAll);

void BM_SelectNone(benchmark::State &state)
{
    selectionBenchRun(state, selectionBenchAll, selectionBenchNone, false);
}
SELECTION_BENCHMARK(BM_SelectNone);

void BM_DeleteAll(benchmark::State &state)
{
    selectionBenchRun(
        state, selectionBenchAll,
        [](SelectionBenchWindow &bench) { bench.window.controller()->slotDeleteSelectedElements(); }, true);
}
SELECTION_BENCHMARK(BM_DeleteAll);

void BM_CutAll(benchmark::State &state)
{
    selectionBenchRun(
        state, selectionBenchAll, [](SelectionBenchWindow &bench) { bench.action(QStringLiteral("Cut"))->trigger(); },
        true);
}
SELECTION_BENCHMARK(BM_CutAll);

void BM_CopyAll(benchmark::State &state)
{
    selectionBenchRun(
        state, selectionBenchAll, [](SelectionBenchWindow &bench) { bench.action(QStringLiteral("Copy"))->trigger(); },
        false);
}
SELECTION_BENCHMARK(BM_CopyAll);

void BM_PasteAll(benchmark::State &state)
{
    selectionBenchRun(
        state,
        [](SelectionBenchWindow &bench) {
            bench.selectAll();
            bench.action(QStringLiteral("Copy"))->trigger();
            bench.action(QStringLiteral("Deselect"))->trigger();
        },
        [](SelectionBenchWindow &bench) { bench.action(QStringLiteral("Paste"))->trigger(); }, true);
}
SELECTION_BENCHMARK(BM_PasteAll);

void BM_GroupIntoContainer(benchmark::State &state)
{
    selectionBenchRun(
        state, selectionBenchAll,
        [](SelectionBenchWindow &bench) {
            bench.window.controller()->slotCreateElement(SkinEditorTools::Container, 0, 0, 1280, 960);
        },
        true);
}
SELECTION_BENCHMARK(BM_GroupIntoContainer);

void BM_AlignAll(benchmark::State &state)
{
    selectionBenchRun(
        state, selectionBenchAll,
        [](SelectionBenchWindow &bench) { bench.window.controller()->slotAlignElements(BcSkinController::Left); },
        true);
}
SELECTION_BENCHMARK(BM_AlignAll);

void BM_DistributeAll(benchmark::State &state)
{
    selectionBenchRun(
        state, selectionBenchAll,
        [](SelectionBenchWindow &bench) { bench.window.controller()->slotDistributeElements(BcSkinController::Top); },
        true);
}
SELECTION_BENCHMARK(BM_DistributeAll);

void BM_CenterAll(benchmark::State &state)
{
    selectionBenchRun(
        state, selectionBenchAll,
        [](SelectionBenchWindow &bench) { bench.window.controller()->slotCenterElements(true, true); }, true);
}
SELECTION_BENCHMARK(BM_CenterAll);

void BM_MatchSizeAll(benchmark::State &state)
{
    selectionBenchRun(
        state, selectionBenchAll,
        [](SelectionBenchWindow &bench) { bench.window.controller()->slotMatchSizes(true, true); }, true);
}
SELECTION_BENCHMARK(BM_MatchSizeAll);

// An arrow key's nudge of the selection.
void BM_MoveAll(benchmark::State &state)
{
    selectionBenchRun(
        state, selectionBenchAll,
        [](SelectionBenchWindow &bench) { bench.window.controller()->slotMoveSelectedElements(0, -1); }, true);
}
SELECTION_BENCHMARK(BM_MoveAll);

// The containers' content dragged in the tree to the top of the root.
void BM_RearrangeAll(benchmark::State &state)
{
    selectionBenchRun(
        state,
        [](SelectionBenchWindow &bench) {
            const SkinModel2SPtr model = bench.window.model();
            QList<SkinElementSPtr> inner;
            skinBreadthFirst(model->rootElement, [&](const SkinElementSPtr &e) {
                if (e != model->rootElement && e->parent() != model->rootElement)
                    inner.append(e);
            });
            model->setSelection(inner, inner.value(0));
            bench.window.slotSelectionChanged();
        },
        [](SelectionBenchWindow &bench) {
            bench.window.controller()->slotRearrangeSelectedElements(bench.window.model()->rootElement, 0);
        },
        true);
}
SELECTION_BENCHMARK(BM_RearrangeAll);

void BM_HideAll(benchmark::State &state)
{
    selectionBenchRun(
        state, selectionBenchAll, [](SelectionBenchWindow &bench) { bench.window.hideElements(); }, false);
}
SELECTION_BENCHMARK(BM_HideAll);

void BM_LockAll(benchmark::State &state)
{
    selectionBenchRun(
        state, selectionBenchAll, [](SelectionBenchWindow &bench) { bench.window.lockElements(); }, false);
}
SELECTION_BENCHMARK(BM_LockAll);

// A property typed into the panel while every element is selected.
void BM_ModifyAll(benchmark::State &state)
{
    int round = 0;
    selectionBenchRun(
        state, selectionBenchAll,
        [&round](SelectionBenchWindow &bench) {
            auto copy = std::make_shared<SkinElementRectangle>(*std::static_pointer_cast<SkinElementRectangle>(
                bench.window.model()->rootElement->children.first()));
            copy->alpha = float(++round % 10) / 10.0f;
            bench.window.controller()->slotModifySelectedElements(copy, SkinPropertyIds::PropAlpha);
        },
        true);
}
SELECTION_BENCHMARK(BM_ModifyAll);

} // namespace

int main(int argc, char **argv)
{
    BenchSupport::keepOnlyWarnings();
    return BenchSupport::runBenchmarks(argc, argv);
}
