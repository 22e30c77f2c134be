// Touching every pixel of a 12000 x 8000 8-bit image, tiled under a tile-memory budget of
// a quarter of its size (so tiles go to the image-cache file and come back) and plain;
// reported as bytes per second.
#include "image/bcimagecache.h"
#include "image/bctiledimage.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

namespace {

constexpr int kWidth = 12000;
constexpr int kHeight = 8000;

// Adds one to the red channel of every pixel, a band of tile rows at a time.
void touchEveryPixel(BcImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        if ((y & 511) == 0)
            image.lockTileRow(y);
        for (int x = 0; x < image.width(); x += 512) {
            uchar *p = image.pixelPointer(x, y, true);
            const int run = std::min(512, image.width() - x);
            for (int i = 0; i < run; ++i)
                ++p[i * 4];
        }
        if ((y & 511) == 511 || y == image.height() - 1) {
            image.unlockTileRow(y);
            image.trimCache();
        }
    }
}

void BM_TouchTiled(benchmark::State &state)
{
    BcImageCache &cache = BcImageCache::instance();
    const int hint = cache.memoryHint();
    const qint64 bytes = qint64(kWidth) * kHeight * 4;
    cache.setMemoryHint(int(bytes / 4 >> 20));
    BcTiledImage image(kWidth, kHeight, 1, BcRgbaF(0, 0, 0, 1));
    touchEveryPixel(image); // every tile written once, most of them parked
    for (auto _ : state)
        touchEveryPixel(image);
    state.SetBytesProcessed(state.iterations() * bytes);
    cache.setMemoryHint(hint);
}
BENCHMARK(BM_TouchTiled)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_TouchPlain(benchmark::State &state)
{
    BcImage image(kWidth, kHeight, 1, BcRgbaF(0, 0, 0, 1));
    for (auto _ : state)
        touchEveryPixel(image);
    state.SetBytesProcessed(state.iterations() * qint64(kWidth) * kHeight * 4);
}
BENCHMARK(BM_TouchPlain)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
