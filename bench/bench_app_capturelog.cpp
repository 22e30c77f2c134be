// The capture log with its window open: a capture run sends a message per step for
// hours, so the cost of one message must not grow with the log. 10,000 messages go into
// a project window's log; the time per message of the last thousand is compared with
// that of the first thousand (the counter "last/first" stays near 1). The reference is
// a view that gets the whole text set again for each message, at the same log sizes.
#include "benchsupport.h"

#include "app/dlgobjectmainwindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTextEdit>

#include <benchmark/benchmark.h>

namespace {

constexpr int messages = 10000;
constexpr int block = 1000;

QString message(int i)
{
    return QStringLiteral("Camera: picture %1 downloaded (IMG_%2.JPG, 6000 x 4000)").arg(i).arg(i, 4, 10, QLatin1Char('0'));
}

// Nanoseconds per message over one block of messages.
template<typename Add>
double timeBlock(int first, Add add)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = first; i < first + block; ++i) {
        add(i);
        if (i % 100 == 0)
            QApplication::processEvents();
    }
    return double(timer.nsecsElapsed()) / block;
}

void captureLogTenThousand(benchmark::State &state)
{
    for (auto _ : state) {
        auto *window = new DlgObjectMainWindow(0);
        window->openCaptureLog();
        QApplication::processEvents();
        auto add = [window](int i) { window->addLogMsg(message(i), false); };
        const double first = timeBlock(0, add);
        for (int start = block; start < messages - block; start += block)
            timeBlock(start, add);
        const double last = timeBlock(messages - block, add);
        state.counters["first_us"] = first / 1000.0;
        state.counters["last_us"] = last / 1000.0;
        state.counters["last/first"] = last / first;
        delete window;
    }
}

// The whole text set again per message, with as many lines already in the log.
void referenceSetWholeText(benchmark::State &state)
{
    QStringList lines;
    for (int i = 0; i < state.range(0); ++i)
        lines << message(i);
    QTextEdit view;
    view.setReadOnly(true);
    view.setAcceptRichText(false);
    view.setWordWrapMode(QTextOption::NoWrap);
    view.show();
    QApplication::processEvents();
    for (auto _ : state) {
        lines << message(int(lines.size()));
        view.setPlainText(lines.join(QLatin1Char('\n')));
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
        state.PauseTiming();
        lines.removeLast();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(captureLogTenThousand)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(referenceSetWholeText)->Arg(block)->Arg(messages - block)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    return BenchSupport::runBenchmarks(argc, argv);
}
