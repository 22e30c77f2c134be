// What counting an export's output costs: 64 MiB written a mebibyte at a time through the
// output gate with the export's budget metering every byte, through the gate without a
// budget, and, as the reference, straight through the safe file write the gate itself
// uses. The ratio of the first to the last is the price of the budget.
#include "benchsupport.h"

#include "common/boundary/bcoutputbudget.h"
#include "common/boundary/bcoutputgate.h"
#include "common/boundary/bcsavefile.h"

#include <QTemporaryDir>

namespace {

constexpr qsizetype kPiece = 1 << 20;
constexpr int kPieces = 64;

bool writePieces(QIODevice *device)
{
    static const QByteArray piece(kPiece, 'p');
    for (int i = 0; i < kPieces; ++i) {
        if (device->write(piece) != piece.size())
            return false;
    }
    return true;
}

enum class Way { Metered, Gate, Reference };

void writeOutput(benchmark::State &state, Way way)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("skin.js"));
    int round = 0;
    for (auto _ : state) {
        BcOutputBudget budget;
        // Room for every round: the photos' tiles of a large project.
        budget.addTiles(qint64(kPieces) * kPiece, 1);
        BcOutputGate gate;
        gate.addOutputFolder(dir.path());
        if (way == Way::Metered)
            gate.setBudget(&budget);
        // A new name each round: a file that holds the same bytes already is left alone.
        const QString target = path + QString::number(round++);
        const bool written = way == Way::Reference ? writeFileSafely(target, writePieces) : gate.write(target, writePieces);
        if (!written) {
            state.SkipWithError("the write failed");
            return;
        }
        QFile::remove(target);
    }
    state.SetBytesProcessed(state.iterations() * kPieces * kPiece);
}

void meteredGateWrite(benchmark::State &state)
{
    writeOutput(state, Way::Metered);
}

void gateWriteWithoutBudget(benchmark::State &state)
{
    writeOutput(state, Way::Gate);
}

void referenceSafeWrite(benchmark::State &state)
{
    writeOutput(state, Way::Reference);
}

} // namespace

BENCHMARK(meteredGateWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(gateWriteWithoutBudget)->Unit(benchmark::kMillisecond);
BENCHMARK(referenceSafeWrite)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return BenchSupport::runBenchmarks(argc, argv);
}
