// The preview server window's request log taking the lines of a busy quarter second: the
// window's thread shares the serving core with the serving loop, and every millisecond it
// spends on a batch is a millisecond no answer goes out, which shows in the server's 99th
// percentile. A batch is what the serving loop logs between two deliveries at 30,000
// answers a second (7,500 requests, of which the log keeps the newest 5,000), into a view
// that is shown and already holds 5,000 lines; the time counts the delivery, the view's
// update and its repaint.
#include "benchsupport.h"

#include "webserver/bchttprequestlog.h"
#include "webserver/bcserverlogview.h"

#include <QElapsedTimer>

namespace {

const int keptLines = 5000;

// One quarter second's requests at 30,000 a second, as the serving loop logs them.
void logBusyQuarterSecond(BcHttpRequestLog &log, int round)
{
    const QString peer = QStringLiteral("127.0.0.1:%1").arg(40000 + round % 20000);
    for (int i = 0; i < 7500; ++i) {
        const QString tile = QStringLiteral("c%1_l0_0_%2.jpg").arg(i % 72).arg(i);
        log.append(peer, QStringLiteral(" - GET /K3f9a/tiles/") + tile + QStringLiteral(" --> /home/user/objects/mug/output/tiles/") + tile);
    }
}

void BM_RequestLogBatch(benchmark::State &state)
{
    BcServerLogView view(keptLines);
    // The window's font.
    QFont font(QStringLiteral("Courier"));
    font.setStyleHint(QFont::Monospace);
    view.setFont(font);
    view.resize(900, 400);
    view.show();
    BcHttpRequestLog log(keptLines);
    logBusyQuarterSecond(log, 0);
    view.appendLines(log.takeLines());
    QCoreApplication::processEvents();
    int round = 1;
    double intake = 0;
    double paint = 0;
    for (auto _ : state) {
        state.PauseTiming();
        logBusyQuarterSecond(log, round++);
        state.ResumeTiming();
        // As the server hands a batch over, and the window takes it in and shows it.
        QElapsedTimer timer;
        timer.start();
        view.appendLines(log.takeLines());
        const qint64 takenIn = timer.nsecsElapsed();
        view.repaint();
        const qint64 all = timer.nsecsElapsed();
        state.SetIterationTime(double(all) / 1e9);
        intake += double(takenIn) / 1e6;
        paint += double(all - takenIn) / 1e6;
    }
    state.counters["lines"] = double(view.lineCount());
    // Milliseconds a batch, the intake and the repaint apart.
    state.counters["intake_ms"] = benchmark::Counter(intake, benchmark::Counter::kAvgIterations);
    state.counters["paint_ms"] = benchmark::Counter(paint, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RequestLogBatch)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return BenchSupport::runBenchmarks(argc, argv);
}
