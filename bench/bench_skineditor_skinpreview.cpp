// The live preview's file writing and the component toolbox's information edit.
//
// One generation of the preview (the copy of the skin taken on the GUI thread, then the
// worker's skin.js, images and files) for skins of 50 and 500 elements with 20 images,
// beside the reference of saving the same skin as a skin file, the least a copy of it
// costs; and the bytes a second generation rewrites when nothing changed. The toolbox's
// edit of one component's author in a library of 200 components stands beside the
// reference of reading and writing that one package unchanged. A change in the open
// preview window until the browser has loaded the new page (wall time, the 200 ms tick
// included, as the user waits for it) stands beside the reference of reloading the same
// page without a new generation.
#include "benchsupport.h"

#include "common/bcbrowserview.h"
#include "common/bcappsettings.h"
#include "common/bctextedit.h"
#include "skin/bcskinimage.h"
#include "skin/skinelementimage.h"
#include "skin/skinelementrectangle.h"
#include "skin/zipcontainer.h"
#include "skineditor/components/dialogskinwidgets.h"
#include "skineditor/preview/skinpreview.h"
#include "skineditor/preview/updatepreviewworker.h"
#include "skineditor/model/skinmodel2.h"

#include <QEventLoop>
#include <QLineEdit>
#include <QPainter>
#include <QTimer>

namespace {

SkinModel2SPtr previewBenchSkin(int elements, int images)
{
    auto model = std::make_shared<SkinModel2>();
    model->initEmpty(model);
    model->setSize(800, 600);
    for (int i = 0; i < elements; ++i) {
        SkinElementSPtr element;
        if (i < images) {
            auto image = makeSkinElement<SkinElementImage>(model);
            QImage picture(96, 64, QImage::Format_ARGB32);
            picture.fill(QColor::fromHsv(i * 29 % 360, 160, 220));
            QPainter painter(&picture);
            painter.drawEllipse(10, 10, 40 + i, 30);
            painter.end();
            image->images.first()->setImage(picture);
            element = image;
        } else {
            element = makeSkinElement<SkinElementRectangle>(model);
        }
        element->setId(QStringLiteral("element%1").arg(i));
        element->setAbsoluteX(float(i % 40) * 20);
        element->setAbsoluteY(float(i / 40) * 20);
        element->setParent(model->rootElement);
    }
    return model;
}

SkinPreviewSnapshot previewBenchSnapshot(const SkinModel2SPtr &model)
{
    SkinPreviewSnapshot snapshot;
    snapshot.files = std::make_shared<ZipContainer>();
    snapshot.xml = model->toXml(snapshot.files.get());
    return snapshot;
}

qint64 previewBenchFolderBytes(const QString &folder, const QDateTime &since)
{
    qint64 bytes = 0;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo file(it.nextFileInfo());
        if (file.lastModified() >= since)
            bytes += file.size();
    }
    return bytes;
}

void BM_PreviewGeneration(benchmark::State &state)
{
    const SkinModel2SPtr model = previewBenchSkin(int(state.range(0)), 20);
    QTemporaryDir folder;
    UpdatePreviewWorker worker(folder.path(), nullptr);
    for (auto _ : state) {
        // Each round a changed skin, as after an edit.
        model->rootElement->children.first()->setAbsoluteX(float(state.iterations() % 100));
        worker.setSnapshot(previewBenchSnapshot(model));
        worker.generatePreviewFiles();
    }
    state.counters["generations"] = worker.generations();
}
BENCHMARK(BM_PreviewGeneration)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

// The reference: the same skin saved as a skin file.
void BM_PreviewReferenceSkinSave(benchmark::State &state)
{
    const SkinModel2SPtr model = previewBenchSkin(int(state.range(0)), 20);
    QTemporaryDir folder;
    for (auto _ : state)
        benchmark::DoNotOptimize(model->save(folder.filePath(QStringLiteral("copy.bcsk")), false));
}
BENCHMARK(BM_PreviewReferenceSkinSave)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_PreviewUnchangedRewrite(benchmark::State &state)
{
    const SkinModel2SPtr model = previewBenchSkin(500, 20);
    QTemporaryDir folder;
    UpdatePreviewWorker worker(folder.path(), nullptr);
    worker.setSnapshot(previewBenchSnapshot(model));
    worker.generatePreviewFiles();
    qint64 rewritten = 0;
    for (auto _ : state) {
        // File times have a resolution; a second generation starts after it.
        state.PauseTiming();
        QThread::msleep(20);
        const QDateTime since = QDateTime::currentDateTime();
        state.ResumeTiming();
        worker.setSnapshot(previewBenchSnapshot(model));
        worker.generatePreviewFiles();
        state.PauseTiming();
        rewritten = previewBenchFolderBytes(folder.path(), since);
        state.ResumeTiming();
    }
    state.counters["bytes_rewritten"] = double(rewritten);
    state.counters["bytes_total"] = double(previewBenchFolderBytes(folder.path(), QDateTime()));
}
BENCHMARK(BM_PreviewUnchangedRewrite)->Unit(benchmark::kMillisecond)->Iterations(5);

// Runs the event loop until the view has loaded a page; false when loading failed or
// nothing came within a minute.
bool previewBenchWaitForLoad(BcBrowserView *view)
{
    QEventLoop loop;
    bool loaded = false;
    const QMetaObject::Connection connection =
        QObject::connect(view, &BcBrowserView::loadFinished, &loop, [&](bool ok) {
            loaded = ok;
            loop.quit();
        });
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(connection);
    return loaded;
}

// Shows the preview and waits for its first page, which is not timed.
bool previewBenchShow(SkinPreview &preview, benchmark::State &state)
{
    preview.show();
    if (previewBenchWaitForLoad(preview.view()))
        return true;
    state.SkipWithError("the first page did not load");
    return false;
}

void BM_PreviewChangeToLoadFinished(benchmark::State &state)
{
    const SkinModel2SPtr model = previewBenchSkin(int(state.range(0)), 20);
    SkinPreview preview(QString(), model, false, nullptr, nullptr);
    if (!previewBenchShow(preview, state))
        return;
    int round = 0;
    for (auto _ : state) {
        model->rootElement->children.first()->setAbsoluteX(float(++round % 100));
        preview.requestUpdate();
        if (!previewBenchWaitForLoad(preview.view())) {
            state.SkipWithError("the changed page did not load");
            break;
        }
    }
    state.counters["generations"] = preview.worker()->generations();
}
BENCHMARK(BM_PreviewChangeToLoadFinished)
    ->Arg(50)
    ->Arg(500)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10);

// The reference: the same page loaded again, without a new generation.
void BM_PreviewReferencePageReload(benchmark::State &state)
{
    const SkinModel2SPtr model = previewBenchSkin(int(state.range(0)), 20);
    SkinPreview preview(QString(), model, false, nullptr, nullptr);
    if (!previewBenchShow(preview, state))
        return;
    for (auto _ : state) {
        preview.view()->reload();
        if (!previewBenchWaitForLoad(preview.view())) {
            state.SkipWithError("the page did not load again");
            break;
        }
    }
}
BENCHMARK(BM_PreviewReferencePageReload)
    ->Arg(50)
    ->Arg(500)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10);

void previewBenchFillComponents(const QString &root, int count)
{
    QDir().mkpath(root + QStringLiteral("/Mine"));
    for (int i = 0; i < count; ++i) {
        ZipContainer zip;
        zip.addEntry(QByteArrayLiteral("<skin><elements/></skin>"), QStringLiteral("component.xml"));
        zip.addEntry(QStringLiteral("<componentinfo>\n <title>Component %1</title>\n <author>Ann</author>\n"
                                    "</componentinfo>\n")
                         .arg(i)
                         .toUtf8(),
                     QStringLiteral("info.xml"));
        zip.write(root + QStringLiteral("/Mine/component%1.bcskc").arg(i));
    }
}

void BM_InformationEditOf200Components(benchmark::State &state)
{
    QTemporaryDir folder;
    previewBenchFillComponents(folder.path(), 200);
    BcAppSettings::skinComponentsFolder.setValue(folder.path());
    DialogSkinWidgets dialog(nullptr, nullptr, nullptr);
    dialog.loadLibrary();
    dialog.setActiveWidget(dialog.widgets.at(100));
    int round = 0;
    for (auto _ : state) {
        dialog.authorEdit->setText(QStringLiteral("Author %1").arg(++round));
        dialog.informationEdited();
    }
    BcAppSettings::skinComponentsFolder.remove();
}
BENCHMARK(BM_InformationEditOf200Components)->Unit(benchmark::kMillisecond);

// The reference: the one package read and written back unchanged.
void BM_InformationEditReferencePackageRewrite(benchmark::State &state)
{
    QTemporaryDir folder;
    previewBenchFillComponents(folder.path(), 200);
    const QString path = folder.path() + QStringLiteral("/Mine/component100.bcskc");
    for (auto _ : state) {
        ZipContainer zip;
        zip.read(path);
        benchmark::DoNotOptimize(zip.write(path));
    }
}
BENCHMARK(BM_InformationEditReferencePackageRewrite)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // The browser runs offscreen without a sandbox or a GPU, as in the tests.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    BcBrowser::load({SkinPreviewSchemeHandler::scheme()});
    return BenchSupport::runBenchmarks(argc, argv);
}
