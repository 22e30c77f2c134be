// Live view on the GUI thread and the network stream behind it.
//
// frame: the GUI time of one live-view frame at 1024 x 680 and 1920 x 1280 (goal: under
// 10 ms) in the window's highlights display: JPEG decoded for the view, its clip mask and
// histogram made and the view painted. Against it, in the same run, the bare minimum of
// a viewer: the whole frame decoded and drawn. Reported: both in milliseconds and their
// ratio.
//
// stream: 60 s of a 30 fps stream of 300 KB frames read in 16 KiB pieces, as a network
// reply delivers them. Reported: the peak bytes the parser holds, the largest and mean
// time from the read completing a frame to the frame being handed on, and the ratio of
// the parser's time to a plain copy of the same bytes.
#include "camera/bccamerapreview.h"
#include "camera/bcsonyliveviewstream.h"

#include "benchsupport.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <cstring>

namespace {

QByteArray liveViewJpeg(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(11);
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            row[x] = qRgb((x * 255) / width, (y * 255) / height, int(random.bounded(64)) + 160);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

void frame(benchmark::State &state)
{
    const QByteArray jpeg = liveViewJpeg(int(state.range(0)), int(state.range(1)));
    BcCameraPreview preview;
    preview.setDisplayMode(BcCameraPreview::Highlights);
    QImage canvas(preview.size(), QImage::Format_ARGB32_Premultiplied);
    // The view's first paint sets up fonts and style once; the frames after it are timed.
    preview.setJpegFrame(jpeg);
    preview.render(&canvas);
    double oursMs = 0;
    double plainMs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        preview.setJpegFrame(jpeg);
        preview.render(&canvas);
        const qint64 ours = timer.nsecsElapsed();
        timer.restart();
        {
            const QImage plain = QImage::fromData(jpeg, "JPEG");
            QPainter painter(&canvas);
            painter.drawImage(canvas.rect(), plain);
        }
        const qint64 plain = timer.nsecsElapsed();
        state.SetIterationTime(double(ours) / 1e9);
        oursMs += double(ours) / 1e6;
        plainMs += double(plain) / 1e6;
    }
    const double n = double(state.iterations());
    state.counters["ours_ms"] = oursMs / n;
    state.counters["decode_draw_ms"] = plainMs / n;
    state.counters["ratio"] = plainMs > 0 ? oursMs / plainMs : 0.0;
}

QByteArray streamFrame(int jpegBytes, int sequence)
{
    QByteArray frame(BcSonyLiveViewStream::headerBytes, '\0');
    frame[0] = char(0xFF);
    frame[1] = 0x01;
    frame[2] = char(sequence >> 8);
    frame[3] = char(sequence);
    const char startCode[] = {0x24, 0x35, 0x68, 0x79};
    std::memcpy(frame.data() + 8, startCode, 4);
    frame[12] = char(jpegBytes >> 16);
    frame[13] = char(jpegBytes >> 8);
    frame[14] = char(jpegBytes);
    QByteArray jpeg(jpegBytes, char(sequence));
    jpeg[0] = char(0xFF);
    jpeg[1] = char(0xD8);
    return frame + jpeg;
}

void stream(benchmark::State &state)
{
    constexpr int frames = 30 * 60;
    constexpr int jpegBytes = 300 * 1000;
    constexpr int piece = 16 * 1024;
    // The stream repeats one frame; pieces run across frame boundaries as a reply's do.
    const QByteArray one = streamFrame(jpegBytes, 7);
    const qint64 streamBytes = qint64(frames) * one.size();
    const auto pieceAt = [&](qint64 at) {
        const qint64 length = std::min<qint64>(piece, streamBytes - at);
        const qsizetype offset = qsizetype(at % one.size());
        QByteArray bytes = one.mid(offset, qsizetype(length));
        if (bytes.size() < length)
            bytes += one.left(qsizetype(length) - bytes.size());
        return bytes;
    };
    double peak = 0;
    double worstUs = 0;
    double meanUs = 0;
    double ratio = 0;
    for (auto _ : state) {
        BcSonyLiveViewStream parser;
        qsizetype peakBytes = 0;
        qint64 worst = 0;
        qint64 total = 0;
        int emitted = 0;
        QElapsedTimer all;
        all.start();
        for (qint64 at = 0; at < streamBytes; at += piece) {
            const QByteArray next = pieceAt(at);
            QElapsedTimer timer;
            timer.start();
            const QList<QByteArray> done = parser.feed(next);
            const qint64 spent = timer.nsecsElapsed();
            peakBytes = std::max(peakBytes, parser.bufferedBytes());
            if (!done.isEmpty()) {
                worst = std::max(worst, spent);
                total += spent;
                emitted += int(done.size());
            }
        }
        const qint64 ours = all.nsecsElapsed();
        all.restart();
        // The same pieces made and appended to a buffer emptied at each frame's size.
        QByteArray copy;
        for (qint64 at = 0; at < streamBytes; at += piece) {
            copy.append(pieceAt(at));
            if (copy.size() > one.size())
                copy.clear();
        }
        benchmark::DoNotOptimize(copy.data());
        const qint64 plain = all.nsecsElapsed();
        state.SetIterationTime(double(ours) / 1e9);
        if (emitted != frames)
            state.SkipWithError("frames lost");
        peak = double(peakBytes);
        worstUs = double(worst) / 1e3;
        meanUs = emitted ? double(total) / emitted / 1e3 : 0;
        ratio = plain > 0 ? double(ours) / double(plain) : 0;
    }
    state.counters["peak_buffer_bytes"] = peak;
    state.counters["worst_latency_us"] = worstUs;
    state.counters["mean_latency_us"] = meanUs;
    state.counters["ratio_to_copy"] = ratio;
}

} // namespace

BENCHMARK(frame)->ArgNames({"width", "height"})->Args({1024, 680})->Args({1920, 1280})->UseManualTime()
    ->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(stream)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return BenchSupport::runBenchmarks(argc, argv);
}
