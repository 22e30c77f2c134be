// JPEG decoding and encoding of a 24-megapixel photo-like image, at full and reduced
// scale, against the same decode through QImageReader in the same run. Each benchmark of
// this program's decoder reports "vs_qimagereader": its time per decode divided by Qt's
// (below 1 is faster).
#include "common/bcprogress.h"
#include "image/bcimage.h"
#include "image/bcimagereaderwriterjpeg.h"

#include "benchsupport.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImageReader>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>

namespace {

using BenchSupport::photoJpeg;

double qtDecodeSeconds(int scale)
{
    static std::map<int, double> cache;
    auto it = cache.find(scale);
    if (it != cache.end())
        return it->second;
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        QBuffer buffer;
        buffer.setData(photoJpeg());
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "jpeg");
        if (scale > 1)
            reader.setScaledSize(QSize(6000 / scale, 4000 / scale));
        QElapsedTimer timer;
        timer.start();
        const QImage image = reader.read();
        best = std::min(best, timer.nsecsElapsed() / 1e9);
        benchmark::DoNotOptimize(image.constBits());
    }
    cache[scale] = best;
    return best;
}

void BM_DecodeJpeg(benchmark::State &state)
{
    const int scale = int(state.range(0));
    const QByteArray &jpeg = photoJpeg();
    const double qt = qtDecodeSeconds(scale);
    double total = 0;
    for (auto _ : state) {
        BcImage image;
        if (scale > 1)
            image.options.insert("jpegscale", scale);
        QElapsedTimer timer;
        timer.start();
        const bool ok = image.loadFromData(jpeg, BcProgressSPtr());
        total += timer.nsecsElapsed() / 1e9;
        if (!ok)
            state.SkipWithError("decode failed");
    }
    state.counters["vs_qimagereader"] = (total / double(state.iterations())) / qt;
    state.SetBytesProcessed(int64_t(state.iterations()) * jpeg.size());
}
BENCHMARK(BM_DecodeJpeg)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_QImageReaderJpeg(benchmark::State &state)
{
    const int scale = int(state.range(0));
    for (auto _ : state) {
        QBuffer buffer;
        buffer.setData(photoJpeg());
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "jpeg");
        if (scale > 1)
            reader.setScaledSize(QSize(6000 / scale, 4000 / scale));
        benchmark::DoNotOptimize(reader.read().constBits());
    }
}
BENCHMARK(BM_QImageReaderJpeg)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_EncodeJpeg(benchmark::State &state)
{
    BcImage image;
    image.loadFromData(photoJpeg(), BcProgressSPtr());
    image.options.insert("quality", int(state.range(0)));
    for (auto _ : state) {
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        BcImageReaderWriterJpeg writer(&image, 90, true);
        if (!writer.write(&buffer, BcProgressSPtr()))
            state.SkipWithError("encode failed");
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_EncodeJpeg)->Arg(80)->Arg(95)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The image code's timing lines would drown the table.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type != QtDebugMsg)
            fprintf(stderr, "%s\n", qPrintable(message));
    });
    QImageReader::setAllocationLimit(1024);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
