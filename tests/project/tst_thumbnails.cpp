// Thumbnails: their size rules, failed loads, the bulk load while the configuration is
// being edited, and the dispatcher of stale cells.
#include "projecttesthelpers.h"
#include "config/tscconfigobject.h"
#include "project/bcobjectelementmaskpoly.h"
#include "project/bcobjectthumbnails.h"
#include "image/bcphotocheck.h"
#include "project/bcunreadablephotos.h"
#include "testsupport/testsupport.h"

#include "image/brokenphotos.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

class TestThumbnails : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void sizes_data();
    void sizes();
    void sizeZeroGivesTinyThumbnails();
    void failedLoads();
    void unreadablePhotosAreReportedWithTheirReason();
    void bulkLoadWhileTheConfigurationIsEdited();
    void dispatcherWorksOffStaleCells();
    void stepWaitsForABusyCell();
    void watchersHearTheStepsAndTheEndOfTheirCell();
    void reducedDecodeLooksLikeTheFullDecode_data();
    void reducedDecodeLooksLikeTheFullDecode();

private:
    void setCrop(int width, int height);
    QTemporaryDir folder;
    QString source;
    BcObjectProjectSPtr project;
};

void TestThumbnails::initTestCase()
{
    ProjectTest::prepareApplication();
    QVERIFY(folder.isValid());
    source = folder.filePath(QStringLiteral("source.png"));
    QImage image(80, 60, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QVERIFY(image.save(source));
}

void TestThumbnails::init()
{
    project = std::make_shared<BcObjectProject>();
    project->setDocumentText(QStringLiteral("<turnscopeconfig><object/></turnscopeconfig>"));
    project->setDimensions(6, 2, 1, 1);
    for (int i = 0; i < project->imageCount(); ++i)
        project->imageAt(i)->fileName = source;
    project->updateImageSnapshot();
}

void TestThumbnails::setCrop(int width, int height)
{
    TscConfigObjectCrop *crop = project->configuration()->imageprocessing->crop;
    crop->setEnable(true);
    crop->setWidth(width);
    crop->setHeight(height);
}

void TestThumbnails::sizes_data()
{
    QTest::addColumn<QSize>("crop");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("landscape") << QSize(400, 300) << QSize(256, 192);
    QTest::newRow("portrait") << QSize(300, 400) << QSize(192, 256);
    QTest::newRow("one pixel high") << QSize(256, 1) << QSize(256, 1);
    QTest::newRow("height rounds to 0: placeholder") << QSize(1000, 3) << QSize(1, 1);
    QTest::newRow("square takes the height rule") << QSize(500, 500) << QSize(256, 256);
}

void TestThumbnails::sizes()
{
    QFETCH(QSize, crop);
    QFETCH(QSize, expected);
    setCrop(crop.width(), crop.height());
    const BcObjectImageSPtr cell = project->imageAt(0);
    cell->loadThumbnail(BcProgressSPtr());
    QCOMPARE(cell->thumbnail.size(), expected);
    QCOMPARE(cell->size, QSize(80, 60));
}

void TestThumbnails::sizeZeroGivesTinyThumbnails()
{
    project->thumbnailSize = 0;
    const BcObjectImageSPtr cell = project->imageAt(0);
    QSignalSpy cellSignal(cell->notifier(), &BcObjectImageNotifier::newThumbnail);
    QSignalSpy projectSignal(project.get(), &BcObjectProject::imagesUpdated);
    cell->loadThumbnail(BcProgressSPtr());
    QCOMPARE(cell->thumbnail.size(), QSize(1, 1));
    QCOMPARE(cellSignal.count(), 1);
    QCOMPARE(projectSignal.count(), 1);
}

void TestThumbnails::failedLoads()
{
    const BcObjectImageSPtr cell = project->imageAt(0);
    cell->loadThumbnail(BcProgressSPtr());
    QVERIFY(!cell->thumbnail.isNull());
    QSignalSpy cellSignal(cell->notifier(), &BcObjectImageNotifier::newThumbnail);
    cell->fileName.clear();
    cell->loadThumbnail(BcProgressSPtr());
    QVERIFY(cell->thumbnail.isNull());
    QVERIFY(!cell->size.isValid());
    QCOMPARE(cellSignal.count(), 0);

    // An unreadable file behaves the same.
    const QString broken = folder.filePath(QStringLiteral("broken.png"));
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not an image at all");
    file.close();
    cell->fileName = broken;
    cell->loadThumbnail(BcProgressSPtr());
    QVERIFY(cell->thumbnail.isNull());
    QVERIFY(!cell->size.isValid());
}

// The bulk load reads every photo whole anyway: each that gives no picture is reported
// once per load with its reason, a sound one never, a missing one is left to the
// relocation of missing files.
void TestThumbnails::unreadablePhotosAreReportedWithTheirReason()
{
    const QList<BrokenPhotos::Case> cases = BrokenPhotos::cases();
    project->setDimensions(int(cases.size()) + 1, 1, 1, 1);
    QMap<QString, BrokenPhotos::Kind> kinds;
    for (int i = 0; i < cases.size(); ++i) {
        const BrokenPhotos::Case &c = cases.at(i);
        const QString path = folder.filePath(QStringLiteral("cell%1.%2").arg(i).arg(c.suffix));
        QVERIFY(BrokenPhotos::write(path, BrokenPhotos::bytes(c.suffix, c.kind)));
        project->imageAt(i)->fileName = path;
        kinds.insert(path, c.kind);
    }
    project->imageAt(int(cases.size()))->fileName = folder.filePath(QStringLiteral("not-there.jpg"));
    project->updateImageSnapshot();

    QMap<QString, QString> reported;
    QStringList twice;
    const QObject *owner = project.get();
    const QMetaObject::Connection heard = connect(BcUnreadablePhotos::instance(), &BcUnreadablePhotos::found, this,
                                                  [&](const QObject *from, const QString &file, const QString &reason) {
                                                      // Reports of earlier tests' projects may arrive late.
                                                      if (from != owner)
                                                          return;
                                                      if (reported.contains(file))
                                                          twice << file;
                                                      reported.insert(file, reason);
                                                  });
    loadThumbnails(project, BcProgressSPtr());
    project->thumbnailPool->waitForDone();
    QCoreApplication::processEvents();
    disconnect(heard);
    QVERIFY2(twice.isEmpty(), qPrintable(twice.join(QLatin1Char(' '))));
    for (auto it = kinds.cbegin(); it != kinds.cend(); ++it) {
        QCOMPARE(reported.contains(it.key()), it.value() != BrokenPhotos::Sound);
        if (it.value() != BrokenPhotos::Sound)
            QCOMPARE(reported.value(it.key()), BcPhotoCheck::damageReason(it.key()));
    }
    QCOMPARE(reported.size(), kinds.size() - 3);
}

void TestThumbnails::bulkLoadWhileTheConfigurationIsEdited()
{
    // A source with a transparent corner: every worker reports it to the project.
    const QString transparent = folder.filePath(QStringLiteral("transparent.png"));
    QImage image(80, 60, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    image.setPixelColor(79, 59, Qt::transparent);
    QVERIFY(image.save(transparent));
    for (int i = 0; i < project->imageCount(); ++i)
        project->imageAt(i)->fileName = transparent;
    project->updateImageSnapshot();
    setCrop(40, 30);
    TscConfigObjectImageProcessing *processing = project->configuration()->imageprocessing;
    processing->levels->setEnable(true);
    processing->masks->setEnable(true);
    BcProgressSPtr progress(new BcProgress);
    loadThumbnails(project, progress);
    // The GUI thread goes on editing while the workers run; they use the settings of
    // the moment the load started.
    for (int i = 0; i < 200; ++i) {
        setCrop(30 + i % 7, 40 + i % 5);
        processing->levels->setBlackPoint(i % 200);
        processing->transform->setEnable(i % 2 == 0);
        processing->masks->setFeather(i % 9);
        auto mask = std::make_shared<BcObjectElementMaskPoly>();
        mask->polygon = QPolygon({QPoint(1, 1), QPoint(20 + i % 10, 1), QPoint(20, 20)});
        project->elements.append(mask);
        if (i % 3 == 0)
            project->elements.removeFirst();
    }
    project->thumbnailPool->waitForDone();
    for (int i = 0; i < project->imageCount(); ++i)
        QCOMPARE(project->imageAt(i)->thumbnail.size(), QSize(256, 192));
    QCOMPARE(progress->value(), project->imageCount());
    QVERIFY(project->imageDate.isValid());
    QVERIFY(project->hasAlpha.load());
}

void TestThumbnails::dispatcherWorksOffStaleCells()
{
    project->thumbnailPool->setMaxThreadCount(1);
    // Nothing was requested: nothing is stale.
    updateThumbnailsTimer(*project);
    project->thumbnailPool->waitForDone();
    QVERIFY(project->imageAt(0)->thumbnail.isNull());

    // A busy pool takes nothing; the cells stay stale for a later tick.
    QSemaphore release;
    project->thumbnailPool->start([&release] { release.acquire(); });
    project->updateThumbnails();
    updateThumbnailsTimer(*project);
    release.release();
    project->thumbnailPool->waitForDone();
    QVERIFY(project->imageAt(0)->thumbnail.isNull());

    // Each tick starts what the pool takes; keep ticking until every cell has its
    // thumbnail, however many ticks a loaded machine needs.
    auto tickUntilAllDone = [this] {
        updateThumbnailsTimer(*project);
        project->thumbnailPool->waitForDone();
        for (int i = 0; i < project->imageCount(); ++i) {
            if (project->imageAt(i)->thumbnail.isNull())
                return false;
        }
        return true;
    };
    // A failing wait reports after three times its timeout: keep that under the test watchdog.
    QTRY_VERIFY_WITH_TIMEOUT(tickUntilAllDone(), 60000);
    // Satisfied requests start nothing.
    const QDateTime before = project->imageAt(3)->thumbnailTime;
    updateThumbnailsTimer(*project);
    project->thumbnailPool->waitForDone();
    QCOMPARE(project->imageAt(3)->thumbnailTime, before);
}

void TestThumbnails::stepWaitsForABusyCell()
{
    // The dispatcher holds a cell's lock for a moment while it looks for stale cells; a
    // step dispatched just before must still make the thumbnail once the lock is free.
    const BcObjectImageSPtr cell = project->imageAt(0);
    const BcThumbnailJob job = thumbnailJob(*cell);
    cell->lock.lock();
    project->thumbnailPool->start([cell, job] { runThumbnailStep(*cell, job, BcProgressSPtr()); });
    QTest::qWait(100);
    cell->lock.unlock();
    project->thumbnailPool->waitForDone();
    QCOMPARE(cell->thumbnail.size(), QSize(256, 192));
}

// A cell is watched through a notifier of its own, made once, which hears the steps run on
// the thumbnail workers and ends with the cell, on whichever thread lets go of it last:
// the window counts a dropped photo whose cell is gone as read.
void TestThumbnails::watchersHearTheStepsAndTheEndOfTheirCell()
{
    BcObjectImageSPtr cell = project->imageAt(1);
    BcObjectImageNotifier *notifier = cell->notifier();
    QCOMPARE(cell->notifier(), notifier);
    QSignalSpy tried(notifier, &BcObjectImageNotifier::thumbnailTried);
    QSignalSpy made(notifier, &BcObjectImageNotifier::newThumbnail);
    QSignalSpy gone(notifier, &QObject::destroyed);
    const BcThumbnailJob job = thumbnailJob(*cell);
    project->thumbnailPool->start([cell, job] { runThumbnailStep(*cell, job, BcProgressSPtr()); });
    project->thumbnailPool->waitForDone();
    QTRY_COMPARE(tried.count(), 1);
    QCOMPARE(tried.at(0).at(0).toString(), source);
    QCOMPARE(made.count(), 1);

    // The grid lets go of the cell; a worker still holds it, and its end is heard there.
    QSemaphore holding;
    QSemaphore letGo;
    project->thumbnailPool->start([held = cell, &holding, &letGo]() mutable {
        holding.release();
        letGo.acquire();
        held.reset();
    });
    holding.acquire();
    project->setDimensions(1, 1, 1, 1);
    cell.reset();
    QCOMPARE(gone.count(), 0);
    letGo.release();
    project->thumbnailPool->waitForDone();
    QTRY_COMPARE(gone.count(), 1);
}

void TestThumbnails::reducedDecodeLooksLikeTheFullDecode_data()
{
    QTest::addColumn<QRect>("crop");
    QTest::newRow("whole picture") << QRect();
    QTest::newRow("crop window off the origin") << QRect(301, 203, 1600, 1000);
}

void TestThumbnails::reducedDecodeLooksLikeTheFullDecode()
{
    // A JPEG large enough to be decoded at a quarter of its size for a thumbnail of 256.
    QFETCH(QRect, crop);
    const QString photo = folder.filePath(QStringLiteral("photo.jpg"));
    QImage picture(2400, 1600, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(int(127.5 + 120 * std::sin(x * 0.011) * std::cos(y * 0.007)), (x * 255) / 2399,
                                        int(127.5 + 120 * std::sin((x + 2 * y) * 0.004))));
    QVERIFY(picture.save(photo, "JPG", 90));
    if (crop.isValid()) {
        setCrop(crop.width(), crop.height());
        TscConfigObjectCrop *settings = project->configuration()->imageprocessing->crop;
        settings->setXpos(crop.x());
        settings->setYpos(crop.y());
    }
    const BcObjectImageSPtr cell = project->imageAt(0);
    cell->fileName = photo;
    project->updateImageSnapshot();
    cell->loadThumbnail(BcProgressSPtr());
    QCOMPARE(cell->size, QSize(2400, 1600));

    // The same thumbnail from the whole decode.
    BcImageSPtr full(new BcImage);
    QVERIFY(full->load(photo, BcProgressSPtr()));
    const BcImageSPtr window = full->copy(crop.isValid() ? crop : QRect(0, 0, 2400, 1600));
    const QSize size = crop.isValid() ? QSize(256, 160) : QSize(256, 170);
    QCOMPARE(cell->thumbnail.size(), size);
    BcImageSPtr expected(new BcImage);
    QVERIFY(expected->scaleImage(window, BcProgressSPtr(), size.width(), size.height()));
    const QImage reference = expected->toQImage();
    // The decoder's own reduction and a half-pixel shift of the window at most: within
    // 6 levels everywhere and 1.5 levels on average.
    int worst = 0;
    double total = 0;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const QRgb a = cell->thumbnail.pixel(x, y);
            const QRgb b = reference.pixel(x, y);
            for (const int d : {qRed(a) - qRed(b), qGreen(a) - qGreen(b), qBlue(a) - qBlue(b)}) {
                worst = std::max(worst, std::abs(d));
                total += std::abs(d);
            }
        }
    }
    const double mean = total / (3.0 * size.width() * size.height());
    QVERIFY2(worst <= 6 && mean <= 1.5, qPrintable(QStringLiteral("worst %1, mean %2").arg(worst).arg(mean)));
}

TURNSCOPE_TEST(TestThumbnails);

#include "tst_thumbnails.moc"
