// The tonal histogram of a 24-megapixel picture (6000 x 4000), as the levels panel
// computes it on the GUI thread at every change of the shown image: BcImage::histogram at
// 8 bits per channel (goal: under 30 ms), 16 bits and floating point, each against a plain
// counting loop over the same pixels in the same run. Reported: both times in
// milliseconds and their ratio.
#include "image/bcimage.h"

#include "benchsupport.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

#include <cmath>
#include <cstring>

namespace {

// A picture of the given depth whose levels spread over the whole range.
BcImageSPtr noisePicture(int depth)
{
    BcImageSPtr image(new BcImage(BenchSupport::kPhotoWidth, BenchSupport::kPhotoHeight, depth, BcRgbaF(0, 0, 0, 1)));
    QRandomGenerator random(7);
    const int values = BenchSupport::kPhotoWidth * 4;
    for (int y = 0; y < image->height(); ++y) {
        uchar *row = image->pixelPointer(0, y, true);
        for (int i = 0; i < values; ++i) {
            const quint32 r = random.generate();
            if (depth == 1)
                row[i] = uchar(r);
            else if (depth == 2)
                reinterpret_cast<quint16 *>(row)[i] = quint16(r);
            else
                reinterpret_cast<float *>(row)[i] = float(r & 0xffff) / 65535.0f;
        }
    }
    return image;
}

// The obvious loop: every channel of every pixel counted at its 8-bit level.
void plainCount(BcImage &image, int counts[4][256])
{
    std::memset(counts, 0, sizeof(int) * 4 * 256);
    const int values = image.width() * 4;
    for (int y = 0; y < image.height(); ++y) {
        const uchar *row = image.pixelPointer(0, y, false);
        for (int i = 0; i < values; ++i) {
            int v;
            if (image.depth() == 1)
                v = row[i];
            else if (image.depth() == 2)
                v = reinterpret_cast<const quint16 *>(row)[i] >> 8;
            else
                v = std::clamp(int(std::pow(reinterpret_cast<const float *>(row)[i], kGammaEncode) * 255.0f + 0.5f), 0,
                               255);
            ++counts[i & 3][v];
        }
    }
}

void histogram(benchmark::State &state)
{
    const BcImageSPtr image = noisePicture(int(state.range(0)));
    static int counts[4][256];
    double oursMs = 0;
    double plainMs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        image->histogram(counts);
        const qint64 ours = timer.nsecsElapsed();
        benchmark::DoNotOptimize(counts);
        timer.restart();
        plainCount(*image, counts);
        const qint64 plain = timer.nsecsElapsed();
        benchmark::DoNotOptimize(counts);
        state.SetIterationTime(double(ours) / 1e9);
        oursMs += double(ours) / 1e6;
        plainMs += double(plain) / 1e6;
    }
    const double n = double(state.iterations());
    state.counters["ours_ms"] = oursMs / n;
    state.counters["plain_ms"] = plainMs / n;
    state.counters["ratio"] = plainMs > 0 ? oursMs / plainMs : 0.0;
}

} // namespace

BENCHMARK(histogram)->ArgName("bytes_per_channel")->Arg(1)->Arg(2)->Arg(4)->UseManualTime()->Iterations(5)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return BenchSupport::runBenchmarks(argc, argv);
}
