// TIFF reading of a 24-megapixel image in strips of 64 rows, LZW, Deflate and
// uncompressed, through this program's parallel strip decoder against libtiff reading
// the same file into an RGBA raster of its own in the same run (TIFFReadRGBAImage, what
// a reader built on libtiff alone does). Each benchmark reports "vs_libtiff": its time
// per read divided by libtiff's (below 1 is faster). Both include sizing the pixel
// memory; the file lies in a temporary folder, so both read through the page cache.
#include "common/bcprogress.h"
#include "image/bcimage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

namespace {

const char *kCompressions[] = {"none", "lzw", "deflate"};

QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

// Photo-like pixels, written by this program's writer and cut into strips of 64 rows
// by tiffcp when it is installed (512-row strips otherwise).
QString tiffFile(int compression)
{
    static std::map<int, QString> files;
    auto it = files.find(compression);
    if (it != files.end())
        return it->second;
    BcImage image(6000, 4000, 1, BcRgbaF(0, 0, 0, 1));
    for (int y = 0; y < image.height(); ++y) {
        uchar *p = image.pixelPointer(0, y, true);
        for (int x = 0; x < image.width(); ++x, p += 4) {
            p[0] = uchar((x * 255) / 6000);
            p[1] = uchar((y * 255) / 4000);
            p[2] = uchar(128 + 100 * std::sin(x * 0.05) * std::cos(y * 0.03));
            p[3] = 255;
        }
    }
    image.options.insert("noalpha", true);
    image.options.insert("compress", QByteArray(kCompressions[compression]));
    const QString written = folder().filePath(QStringLiteral("written%1.tif").arg(compression));
    image.save(written, BcProgressSPtr());
    QString path = written;
    const QString tiffcp = QStandardPaths::findExecutable(QStringLiteral("tiffcp"));
    if (!tiffcp.isEmpty()) {
        path = folder().filePath(QStringLiteral("strips%1.tif").arg(compression));
        const QString codec = compression == 0 ? QStringLiteral("none") : compression == 1 ? QStringLiteral("lzw")
                                                                                             : QStringLiteral("zip");
        QProcess::execute(tiffcp, {QStringLiteral("-r"), QStringLiteral("64"), QStringLiteral("-c"), codec, written,
                                   path});
    }
    files[compression] = path;
    return path;
}

double libtiffSeconds(int compression)
{
    static std::map<int, double> cache;
    auto it = cache.find(compression);
    if (it != cache.end())
        return it->second;
    const QByteArray name = QFile::encodeName(tiffFile(compression));
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer timer;
        timer.start();
        TIFF *tif = TIFFOpen(name.constData(), "r");
        if (!tif)
            return 1e9;
        quint32 width = 0;
        quint32 height = 0;
        TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
        TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
        std::vector<quint32> raster(size_t(width) * height);
        TIFFReadRGBAImageOriented(tif, width, height, raster.data(), ORIENTATION_TOPLEFT, 0);
        benchmark::DoNotOptimize(raster.data());
        TIFFClose(tif);
        best = std::min(best, timer.nsecsElapsed() / 1e9);
    }
    cache[compression] = best;
    return best;
}

void BM_ReadTiffStrips(benchmark::State &state)
{
    const int compression = int(state.range(0));
    const QString path = tiffFile(compression);
    const double reference = libtiffSeconds(compression);
    double total = 0;
    for (auto _ : state) {
        BcImage image;
        QElapsedTimer timer;
        timer.start();
        const bool ok = image.load(path, BcProgressSPtr());
        total += timer.nsecsElapsed() / 1e9;
        if (!ok)
            state.SkipWithError("read failed");
    }
    state.counters["vs_libtiff"] = (total / double(state.iterations())) / reference;
    state.SetLabel(kCompressions[compression]);
}
BENCHMARK(BM_ReadTiffStrips)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The image code's timing lines would drown the table.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type != QtDebugMsg)
            fprintf(stderr, "%s\n", qPrintable(message));
    });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
