// What recording an export's output costs at its end: the output gate writes the record of
// an output folder after the export wrote its files, binding each file as it is then. The
// files are tiles as an export of photos writes them, 130 a photo in the folder of their
// level, each written through the gate before the timed part; the time is that of the
// records alone (`writeRecords`), once on a fresh output and once on the same output
// written again, whose record lists every file already.
//
// The preview server asks the records of an output folder it serves for what they list
// (an output folder no opened project vouches for shows only that) at every answer: the
// time of one such question for a listed tile, a record of 3,120 tiles read once before.
#include "benchsupport.h"

#include "common/boundary/bcexportrecord.h"
#include "common/boundary/bcoutputgate.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

namespace {

// Where file i of an output of photos goes: five levels of each photo, the tiles of a
// level in its own folder.
QString tilePath(const QString &root, int i)
{
    constexpr int tilesAPhoto = 130;
    const int photo = i / tilesAPhoto;
    const int tile = i % tilesAPhoto;
    const int level = tile < 96 ? 0 : tile < 120 ? 1 : tile < 126 ? 2 : tile < 129 ? 3 : 4;
    return QStringLiteral("%1/tiles/c%2/l%3/%4.jpg").arg(root).arg(photo).arg(level).arg(tile);
}

void BM_RecordsOfTiles(benchmark::State &state)
{
    const int files = int(state.range(0));
    const bool again = state.range(1) != 0;
    QTemporaryDir dir;
    int round = 0;
    double total = 0;
    for (auto _ : state) {
        const int rounds = again ? 2 : 1;
        double seconds = 0;
        for (int r = 0; r < rounds; ++r) {
            if (!again)
                QDir(dir.filePath(QStringLiteral("tiles"))).removeRecursively();
            BcOutputGate gate;
            gate.addOutputFolder(dir.path());
            // Bytes of their own each round: a file that holds them already is left alone.
            const QByteArray bytes = QByteArray("tile ") + QByteArray::number(round++);
            for (int i = 0; i < files; ++i) {
                const QString path = tilePath(dir.path(), i);
                QDir().mkpath(QFileInfo(path).path());
                if (!gate.writeWhole(path, bytes)) {
                    state.SkipWithError("a tile could not be written");
                    return;
                }
            }
            QElapsedTimer timer;
            timer.start();
            QString error;
            if (!gate.writeRecords(&error)) {
                state.SkipWithError(qPrintable(error));
                return;
            }
            seconds = double(timer.nsecsElapsed()) / 1e9;
        }
        state.SetIterationTime(seconds);
        total += seconds;
    }
    state.counters["files"] = files;
    state.counters["us_a_file"] = state.iterations() > 0 ? total * 1e6 / double(state.iterations()) / files : 0.0;
}
BENCHMARK(BM_RecordsOfTiles)
    ->ArgNames({"files", "again"})
    ->Args({3120, 0})
    ->Args({3120, 1})
    ->Args({31200, 0})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

void BM_ServerAsksTheRecord(benchmark::State &state)
{
    constexpr int files = 3120;
    QTemporaryDir dir;
    BcOutputGate gate;
    gate.addOutputFolder(dir.path());
    QStringList names;
    for (int i = 0; i < files; ++i) {
        const QString path = tilePath(dir.path(), i);
        QDir().mkpath(QFileInfo(path).path());
        if (!gate.writeWhole(path, "tile")) {
            state.SkipWithError("a tile could not be written");
            return;
        }
        names << path.mid(dir.path().size() + 1);
    }
    QString error;
    if (!gate.writeRecords(&error)) {
        state.SkipWithError(qPrintable(error));
        return;
    }
    const BcBeneathFolder held(dir.path());
    const QString real = exportRecordRealPath(dir.path());
    BcExportRecordShelf shelf;
    int i = 0;
    for (auto _ : state) {
        if (!shelf.lists(held, real, names.at(i++ % files))) {
            state.SkipWithError("a tile is not listed");
            return;
        }
    }
}
BENCHMARK(BM_ServerAsksTheRecord)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return BenchSupport::runBenchmarks(argc, argv);
}
