// Picture intake of a capture run, on the GUI thread that also keeps the window live.
//
// storeCameraPicture: the time one 50 MB camera picture holds the GUI thread while it is
// written whole into the capture folder and its cell is pointed at it (undoably). The
// reference is writing the same bytes with one plain QFile::write, the least any intake
// must pay; the counter "ratio" compares the two.
//
// watchedFolderNewFile: the CPU time per new file noticed in a watched folder that
// already holds 2,000 files. The reference is one listing of that folder, which every
// change needs; "ratio" compares the two.
#include "benchsupport.h"

#include "capture/bcturntablesequence.h"
#include "config/bcenumerationtables.h"
#include "project/bcobjectproject.h"
#include "project/bcobjectprojectcontroller.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QUndoStack>

#include <benchmark/benchmark.h>

#include <ctime>

namespace {

constexpr qsizetype pictureBytes = 50 * 1024 * 1024;

QByteArray randomPicture()
{
    QByteArray bytes(pictureBytes, Qt::Uninitialized);
    QRandomGenerator random(7);
    random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    // A JPEG start so nothing takes it for another format; the rest does not decode,
    // so the thumbnail step gives up at once, as it would on a picture it cannot read.
    bytes[0] = char(0xFF);
    bytes[1] = char(0xD8);
    return bytes;
}

double plainWriteNs(const QString &path, const QByteArray &bytes)
{
    QElapsedTimer timer;
    timer.start();
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    file.close();
    const double ns = double(timer.nsecsElapsed());
    QFile::remove(path);
    return ns;
}

void storeCameraPicture(benchmark::State &state)
{
    registerEnumerationTables();
    QTemporaryDir dir;
    auto controller = QSharedPointer<BcObjectProjectController>::create();
    controller->project()->setDimensions(1, 1, 1, 1);
    const QByteArray picture = randomPicture();
    double ours = 0;
    double reference = 0;
    for (auto _ : state) {
        BcTurntableSequence sequence(controller, {}, nullptr);
        sequence.captureFolder = dir.path();
        sequence.postTriggerDelay = 600000;
        sequence.enterState(BcTurntableSequence::DownloadImage);
        QElapsedTimer timer;
        timer.start();
        sequence.newImage(picture, QStringLiteral("IMG_0001.JPG"));
        const double ns = double(timer.nsecsElapsed());
        state.SetIterationTime(ns / 1e9);
        ours += ns;
        state.PauseTiming();
        controller->undoStack()->clear();
        QFile::remove(dir.filePath(QStringLiteral("IMG_0001.JPG")));
        reference += plainWriteNs(dir.filePath(QStringLiteral("plain.jpg")), picture);
        state.ResumeTiming();
    }
    state.counters["ours_ms"] = ours / state.iterations() / 1e6;
    state.counters["plain_write_ms"] = reference / state.iterations() / 1e6;
    state.counters["ratio"] = ours / reference;
    state.SetBytesProcessed(state.iterations() * pictureBytes);
}

double cpuNs()
{
    return BenchSupport::clockSeconds(CLOCK_PROCESS_CPUTIME_ID) * 1e9;
}

void watchedFolderNewFile(benchmark::State &state)
{
    registerEnumerationTables();
    QTemporaryDir dir;
    for (int i = 0; i < 2000; ++i) {
        QFile file(dir.filePath(QStringLiteral("IMG_%1.JPG").arg(i, 5, 10, QLatin1Char('0'))));
        file.open(QIODevice::WriteOnly);
        file.write("x");
    }
    auto controller = QSharedPointer<BcObjectProjectController>::create();
    controller->project()->setDimensions(1, 1, 1, 1);
    BcTurntableSequence sequence(controller, {}, nullptr);
    sequence.downloadMode = BcTurntableSequence::DownloadWatchedFolder;
    sequence.setWatchedFolder(dir.path());
    double ours = 0;
    double reference = 0;
    int next = 2000;
    for (auto _ : state) {
        state.PauseTiming();
        QFile file(dir.filePath(QStringLiteral("IMG_%1.JPG").arg(next++, 5, 10, QLatin1Char('0'))));
        file.open(QIODevice::WriteOnly);
        file.write("x");
        file.close();
        state.ResumeTiming();
        const double before = cpuNs();
        sequence.directoryChanged(dir.path());
        const double used = cpuNs() - before;
        ours += used;
        state.SetIterationTime(used / 1e9);
        state.PauseTiming();
        const double listingBefore = cpuNs();
        benchmark::DoNotOptimize(QDir(dir.path()).entryList(QDir::Files | QDir::Readable, QDir::Name));
        reference += cpuNs() - listingBefore;
        state.ResumeTiming();
    }
    state.counters["ours_us"] = ours / state.iterations() / 1e3;
    state.counters["listing_us"] = reference / state.iterations() / 1e3;
    state.counters["ratio"] = ours / reference;
}

} // namespace

BENCHMARK(storeCameraPicture)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(watchedFolderNewFile)->Iterations(200)->UseManualTime()->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    return BenchSupport::runBenchmarks(argc, argv);
}
