// The component library: the scan of a library of 300 components, 1,000 icons and 200
// Lottie animations with the creation of every thumbnail (time and the process's peak
// resident memory), and the first show of 500 SVG icon thumbnails, which renders each
// icon once. The reference beside the scan is reading the same files' bytes alone, the
// least any scan must do.
#include "benchsupport.h"

#include "common/bcappsettings.h"
#include "skin/zipcontainer.h"
#include "skineditor/components/dialogskinwidgets.h"
#include "skineditor/components/iconsthumbnailview.h"

#include <QBuffer>
#include <QPainter>

namespace {

// Linux reports VmHWM in kB as the highest resident size the process has reached, so the result
// covers everything run before the call, including filling the library, and does not fall when
// memory is freed. Returns -1 when the status file can't be opened or has no such line.
qint64 componentBenchPeakKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // Files under /proc report a size of 0, so the text is read whole instead of looping until
    // atEnd().
    for (const QByteArray &line : status.readAll().split('\n')) {
        // For "VmHWM:   51200 kB", mid(6) drops the label, trimming removes the padding, and the
        // first field gives 51200.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// The seed turns the hue in steps of 37 degrees, so seed 10 gives 370 % 360 = 10. As 37 and 360
// share no factor, hues repeat only after 360 seeds: the 300 previews all differ, while icon 360
// looks like icon 0.
QByteArray componentBenchPng(int width, int height, int seed)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(QColor::fromHsv(seed * 37 % 360, 180, 200));
    QPainter painter(&image);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRect(width / 4, height / 4, width / 2, height / 2));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// components, icons and Lottie files spread over ten user categories.
void componentBenchFillLibrary(const QString &root, int components, int icons, int lotties)
{
    const QByteArray skinXml = QByteArrayLiteral("<?xml version='1.0' encoding='utf-8'?>\n<skin>\n  <elements>\n"
                                                 "    <element><id>Button</id></element>\n  </elements>\n</skin>\n");
    const QByteArray lottie = QByteArrayLiteral("{\"v\":\"5.7.4\",\"fr\":30,\"ip\":0,\"op\":60,\"w\":100,\"h\":100,"
                                                "\"layers\":[]}");
    // The folders must exist first, because opening a QFile for writing creates no directories.
    // Files are then dealt out by i % 10, so component 23 lands in "Category 3" with the tag "set
    // 2" (23 % 7).
    for (int c = 0; c < 10; ++c)
        QDir().mkpath(root + QStringLiteral("/Category %1").arg(c));
    for (int i = 0; i < components; ++i) {
        ZipContainer zip;
        zip.addEntry(skinXml, QStringLiteral("component.xml"));
        zip.addEntry(componentBenchPng(160, 120, i), QStringLiteral("preview.png"));
        zip.addEntry(QStringLiteral("<?xml version='1.0' encoding='utf-8'?>\n<componentinfo><title>Component %1</title>"
                                    "<tags>bench|set %2</tags></componentinfo>")
                         .arg(i)
                         .arg(i % 7)
                         .toUtf8(),
                     QStringLiteral("info.xml"));
        zip.write(root + QStringLiteral("/Category %1/component%2.bcskc").arg(i % 10).arg(i));
    }
    for (int i = 0; i < icons; ++i) {
        QFile file(root + QStringLiteral("/Category %1/icon%2.png").arg(i % 10).arg(i));
        if (file.open(QIODevice::WriteOnly))
            file.write(componentBenchPng(64, 64, i));
    }
    for (int i = 0; i < lotties; ++i) {
        QFile file(root + QStringLiteral("/Category %1/animation%2.json").arg(i % 10).arg(i));
        if (file.open(QIODevice::WriteOnly))
            file.write(lottie);
    }
}

// Building the dialog, loading the library and destroying the dialog are all timed; filling the
// folder is not. If each file ends up in exactly one of the three lists, "items" is 300 + 1000 +
// 200 = 1500.
void BM_ScanLibraryWithThumbnails(benchmark::State &state)
{
    QTemporaryDir folder;
    componentBenchFillLibrary(folder.path(), 300, 1000, 200);
    // No path is passed to the dialog, so the setting has to name the temporary library before the
    // dialog is built.
    BcAppSettings::skinComponentsFolder.setValue(folder.path());
    int components = 0;
    for (auto _ : state) {
        DialogSkinWidgets dialog(nullptr, nullptr, nullptr);
        dialog.loadLibrary();
        components = int(dialog.widgets.size() + dialog.icons.size() + dialog.lotties.size());
    }
    // Removed while the folder still exists, so the setting doesn't outlive the directory it
    // names.
    BcAppSettings::skinComponentsFolder.remove();
    state.counters["items"] = components;
    // Converts kB to MB; a failed reading of -1 shows up as about -0.001.
    state.counters["peak_MB"] = double(componentBenchPeakKb()) / 1024.0;
}
BENCHMARK(BM_ScanLibraryWithThumbnails)->Unit(benchmark::kMillisecond);

// The reference: the bytes of the same files read and nothing else.
void BM_ReadLibraryBytesOnly(benchmark::State &state)
{
    QTemporaryDir folder;
    // These counts must stay equal to those of the scan benchmark, or the two times can't be
    // compared.
    componentBenchFillLibrary(folder.path(), 300, 1000, 200);
    for (auto _ : state) {
        qint64 total = 0;
        // The files sit one level down in the category folders, so without Subdirectories nothing
        // would be read. Listing the folders is part of the measured time.
        QDirIterator it(folder.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly))
                total += file.readAll().size();
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_ReadLibraryBytesOnly)->Unit(benchmark::kMillisecond);

void BM_FirstShowOfSvgIcons(benchmark::State &state)
{
    QTemporaryDir folder;
    QList<SkinIcon *> icons;
    // Owns the icons, while the list above holds plain pointers to them. Growth of the vector
    // moves only the unique_ptrs, so those pointers stay valid, and both containers outlive the
    // views made in the loop.
    std::vector<std::unique_ptr<SkinIcon>> records;
    // The count matches the 25 x 20 cells the view is sized for below; change them together. The
    // radius 10 + i % 20 runs from 10 to 29, which keeps the circle inside the 64-unit view box.
    for (int i = 0; i < 500; ++i) {
        const QString path = folder.filePath(QStringLiteral("icon%1.svg").arg(i));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 64 64'><circle cx='32' "
                                      "cy='32' r='%1' fill='#3060c0'/><path d='M20 32 H44' stroke='#fff' "
                                      "stroke-width='6'/></svg>")
                           .arg(10 + i % 20)
                           .toUtf8());
        auto icon = std::make_unique<SkinIcon>();
        icon->filePath = path;
        icon->fileType = 3;
        // Must match the category made active on the view below.
        icon->category = QStringLiteral("C");
        icons.append(icon.get());
        records.push_back(std::move(icon));
    }
    for (auto _ : state) {
        IconsThumbnailView view(nullptr, nullptr);
        view.setCellWidth(60);
        view.setIcons(icons);
        view.setActiveCategories({QStringLiteral("C")});
        // Room for every icon at once: 25 columns of 20 rows.
        view.resize(25 * 60 + 30, 20 * 60 + 10);
        // Showing a widget only queues its paint events; processEvents() delivers them inside the
        // timed loop.
        view.show();
        view.updateLayout();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(view.thumbnails.last()->rendered);
    }
}
BENCHMARK(BM_FirstShowOfSvgIcons)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return BenchSupport::runBenchmarks(argc, argv);
}
