// JPEG decoding and encoding of photographic 6000 x 4000 pictures (12 files, generated
// here) against libjpeg-turbo's own tools on the same files and CPU: `djpeg` at full size
// and at 1/2, 1/4 and 1/8, and `cjpeg` encoding the same pixels from a PPM file. Ours runs
// the same files through the image reader (or the writer) in one process. The run is
// pinned to the first CPU the program may use, the way both decoders work (one thread
// per file). Reported: both times, the ratio and the peak resident memory of each side.
#include "common/bcprogress.h"
#include "image/bcimage.h"

#include "benchsupport.h"

#include <QImage>
#include <QTemporaryDir>

namespace {

// The encoders' input: the photos' pixels as PPM files, one per variant.
QStringList pixmaps(const BenchSupport::PhotoFolder &f)
{
    QStringList paths;
    for (int i = 0; i < std::min<int>(4, int(f.photos.size())); ++i) {
        const QString path = f.folder.filePath(QStringLiteral("photo%1.ppm").arg(i));
        if (!QFile::exists(path))
            QImage(f.photos.at(i)).convertToFormat(QImage::Format_RGB888).save(path, "PPM");
        paths << path;
    }
    return paths;
}

// Child: decodes each file at 1/scale ("scale" first).
int decodeChild(const QStringList &arguments)
{
    const int scale = arguments.value(0).toInt();
    for (const QString &file : arguments.mid(1)) {
        BcImage image;
        if (scale > 1)
            image.options.insert("jpegscale", scale);
        if (!image.load(file, BcProgressSPtr()))
            return 1;
    }
    return 0;
}

// Child: encodes each PPM file as JPEG of the quality ("quality" and an output folder first).
int encodeChild(const QStringList &arguments)
{
    const int quality = arguments.value(0).toInt();
    const QDir out(arguments.value(1));
    int index = 0;
    for (const QString &file : arguments.mid(2)) {
        BcImageSPtr image(new BcImage);
        image->fromQImage(QImage(file), 1);
        image->options.insert("quality", quality);
        image->options.insert("nometadata", true);
        if (!image->save(out.filePath(QStringLiteral("out%1.jpg").arg(index++)), BcProgressSPtr()))
            return 1;
    }
    return 0;
}

void BM_DecodeAgainstDjpeg(benchmark::State &state)
{
    if (!BenchSupport::haveTools(state, {QStringLiteral("djpeg")}))
        return;
    BenchSupport::PhotoFolder &f = BenchSupport::photoFolder(12);
    const int scale = int(state.range(0));
    const QList<int> cpus = BenchSupport::runCpus(1);
    BenchSupport::RunResult ours;
    BenchSupport::RunResult theirs;
    for (auto _ : state) {
        ours = BenchSupport::runCommands(
            {BenchSupport::childCommand(QStringLiteral("decode"), QStringList{QString::number(scale)} + f.photos)},
            cpus, 1);
        QList<QStringList> djpeg;
        for (const QString &photo : std::as_const(f.photos))
            djpeg << QStringList{QStringLiteral("djpeg"), QStringLiteral("-scale"), QStringLiteral("1/%1").arg(scale),
                                 photo};
        theirs = BenchSupport::runCommands(djpeg, cpus, 1);
    }
    BenchSupport::reportRuns(state, cpus, f.photos.size(), ours, "djpeg", theirs);
}
BENCHMARK(BM_DecodeAgainstDjpeg)
    ->ArgName("scale")
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Apply(BenchSupport::wholeRuns);

void BM_EncodeAgainstCjpeg(benchmark::State &state)
{
    if (!BenchSupport::haveTools(state, {QStringLiteral("cjpeg")}))
        return;
    BenchSupport::PhotoFolder &f = BenchSupport::photoFolder(12);
    const QStringList inputs = pixmaps(f);
    const QString quality = QString::number(state.range(0));
    const QList<int> cpus = BenchSupport::runCpus(1);
    BenchSupport::RunResult ours;
    BenchSupport::RunResult theirs;
    for (auto _ : state) {
        QTemporaryDir out;
        ours = BenchSupport::runCommands(
            {BenchSupport::childCommand(QStringLiteral("encode"), QStringList{quality, out.path()} + inputs)}, cpus,
            1);
        QList<QStringList> cjpeg;
        // At quality 90 and above this program writes full-resolution colour.
        for (const QString &pixmap : inputs)
            cjpeg << QStringList{QStringLiteral("cjpeg"), QStringLiteral("-quality"), quality,
                                 QStringLiteral("-sample"), state.range(0) >= 90 ? QStringLiteral("1x1")
                                                                                 : QStringLiteral("2x2"),
                                 pixmap};
        theirs = BenchSupport::runCommands(cjpeg, cpus, 1);
    }
    BenchSupport::reportRuns(state, cpus, inputs.size(), ours, "cjpeg", theirs);
}
BENCHMARK(BM_EncodeAgainstCjpeg)->ArgName("quality")->Arg(80)->Arg(95)->Apply(BenchSupport::wholeRuns);

} // namespace

int main(int argc, char **argv)
{
    return BenchSupport::runBenchmarks(argc, argv,
                                       {{QStringLiteral("decode"), decodeChild}, {QStringLiteral("encode"), encodeChild}});
}
