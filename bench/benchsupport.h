// What the benchmarks share: the generated photo they work on, the size of a quick run,
// the vips command line they are compared with, and their main.
#pragma once

#include "image/bcimage.h"
#include "image/bcimageencoding.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

namespace BenchSupport {

// A 6000 x 4000 photo-like picture as JPEG (quality 85): smooth gradients with some
// texture, so decoders, filters and encoders have real work. Made once per process.
inline const QByteArray &photoJpeg()
{
    static const QByteArray bytes = [] {
        BcImageSPtr image(new BcImage(6000, 4000, 1, BcRgbaF(0, 0, 0, 1)));
        for (int y = 0; y < image->height(); ++y) {
            uchar *p = image->pixelPointer(0, y, true);
            for (int x = 0; x < image->width(); ++x, p += 4) {
                p[0] = uchar((x * 255) / 6000);
                p[1] = uchar((y * 255) / 4000);
                p[2] = uchar(128 + 100 * std::sin(x * 0.05) * std::cos(y * 0.03));
                p[3] = 255;
            }
        }
        return encodeImageJpeg(image, 85);
    }();
    return bytes;
}

// TURNSCOPE_BENCH_IMAGES asks for a quick run of that many images; 0 when not set.
inline int quickImageCount()
{
    return std::max(0, qEnvironmentVariableIntValue("TURNSCOPE_BENCH_IMAGES"));
}

// count copies of the photo in folder, "image000.jpg" onwards; their paths.
inline QStringList writePhotoCopies(const QTemporaryDir &folder, int count)
{
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        const QString path = folder.filePath(QStringLiteral("image%1.jpg").arg(i, 3, 10, QLatin1Char('0')));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(photoJpeg());
        paths << path;
    }
    return paths;
}

// Runs vips commands and keeps the largest resident size of one run, as /usr/bin/time
// tells it: the rusage of children would count this process's pages, copied at the fork.
class VipsRunner
{
public:
    explicit VipsRunner(bool oneThread = false)
        : m_vips(QStandardPaths::findExecutable(QStringLiteral("vips")))
        , m_time(QStandardPaths::findExecutable(QStringLiteral("time"), {QStringLiteral("/usr/bin")}))
        , m_environment(QProcessEnvironment::systemEnvironment())
    {
        if (oneThread)
            m_environment.insert(QStringLiteral("VIPS_CONCURRENCY"), QStringLiteral("1"));
    }

    bool available() const { return !m_vips.isEmpty(); }
    // Largest resident size of a run so far in kB, -1 when unknown.
    qint64 peakKb() const { return m_peakKb; }

    void run(const QStringList &arguments)
    {
        QProcess process;
        process.setProcessEnvironment(m_environment);
        if (m_time.isEmpty())
            process.start(m_vips, arguments);
        else
            process.start(m_time, QStringList{QStringLiteral("-f"), QStringLiteral("%M"), m_vips} + arguments);
        process.waitForFinished(-1);
        const QList<QByteArray> lines = process.readAllStandardError().trimmed().split('\n');
        bool ok = false;
        const qint64 kb = lines.isEmpty() ? 0 : lines.last().trimmed().toLongLong(&ok);
        if (ok)
            m_peakKb = std::max(m_peakKb, kb);
    }

private:
    QString m_vips;
    QString m_time;
    QProcessEnvironment m_environment;
    qint64 m_peakKb = -1;
};

// The main of a benchmark program, with the application's settings scope.
inline int runBenchmarks(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("BrambleCrestSoftware"));
    QCoreApplication::setApplicationName(QStringLiteral("Turnscope"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace BenchSupport
