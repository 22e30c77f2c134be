// The video-input driver without a device: format choice, exposure-mode texts, still
// pictures as JPEG, and live-view frames fed through a video sink, converted one at a
// time.

#include "testsupport/testsupport.h"

#include "camera/bcqtcameracontrol.h"
#include "image/bcimageencoding.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QVideoSink>
#include <QtTest>

#include <atomic>
#include <cstring>

namespace {

// Builds an 8 x 6 BGRA frame with one byte value throughout. The memory is reachable only between
// map() and unmap(), and mappedBytes(0) counts any padding at the row ends too, so memset covers
// the whole plane.
QVideoFrame qtCameraFrame(quint8 fill)
{
    QVideoFrame frame(QVideoFrameFormat(QSize(8, 6), QVideoFrameFormat::Format_BGRA8888));
    frame.map(QVideoFrame::WriteOnly);
    std::memset(frame.bits(0), fill, size_t(frame.mappedBytes(0)));
    frame.unmap();
    return frame;
}

} // namespace

class TestQtCamera : public QObject
{
    Q_OBJECT

private slots:
    void preferredFormat_data()
    {
        using F = QVideoFrameFormat;
        QTest::addColumn<QList<F::PixelFormat>>("formats");
        QTest::addColumn<int>("chosen");
        QTest::newRow("no JPEG or NV12 keeps the camera's default") << QList<F::PixelFormat>{F::Format_YUYV} << -1;
        // JPEG and NV12 rank equally and the later position wins: of JPEG at 0 and NV12 at 2 the
        // answer is 2, and in the next row JPEG at 1 beats NV12 at 0.
        QTest::newRow("the last of several is taken")
            << QList<F::PixelFormat>{F::Format_Jpeg, F::Format_YUYV, F::Format_NV12, F::Format_YUYV} << 2;
        QTest::newRow("JPEG after NV12") << QList<F::PixelFormat>{F::Format_NV12, F::Format_Jpeg} << 1;
        QTest::newRow("no formats at all") << QList<F::PixelFormat>{} << -1;
    }

    void preferredFormat()
    {
        QFETCH(QList<QVideoFrameFormat::PixelFormat>, formats);
        QFETCH(int, chosen);
        QCOMPARE(BcQtCameraControl::preferredFormatIndex(formats), chosen);
    }

    void exposureModeTexts_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("text");
        QTest::newRow("3") << 3 << "Night";
        QTest::newRow("9 reads as 3 does") << 9 << "Night";
        QTest::newRow("16") << 16 << "Barcode";
        // A mode without a name falls back to its decimal number, so the text is not empty for
        // values outside the table.
        QTest::newRow("17 shows its number") << 17 << "17";
        QTest::newRow("negative numbers too") << -1 << "-1";
    }

    void exposureModeTexts()
    {
        QFETCH(int, mode);
        QFETCH(QString, text);
        QCOMPARE(BcQtCameraPropertyExposureMode::modeText(mode), text);
    }

    void unopenedCamera()
    {
        // A default-constructed QCameraDevice is a null device, so the driver runs here without
        // hardware and without being opened.
        BcQtCameraControl camera{QCameraDevice()};
        QSignalSpy images(&camera, &BcCameraControl::newImage);
        // The refusal shows in the return value alone: no newImage signal follows.
        QCOMPARE(camera.capture(), 2);
        QCOMPARE(images.size(), 0);
        QCOMPARE(camera.vendorName(), QStringLiteral("System"));
        QVERIFY(camera.liveViewAvailable());
        QVERIFY(!camera.fetchLiveViewFrame());
        BcQtCameraPropertyFormat format(&camera);
        QCOMPARE(format.valueToText(0), QStringLiteral("-"));
        QVERIFY(!format.setValue(0));
    }

    void pictureIsJpegAtQuality90()
    {
        BcQtCameraControl camera{QCameraDevice()};
        QSignalSpy images(&camera, &BcCameraControl::newImage);
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(QColor(30, 120, 200));
        // The signal is expected before deliverPicture() returns, as the count is checked with no
        // wait between.
        camera.deliverPicture(picture);
        QCOMPARE(images.size(), 1);
        const QByteArray jpeg = images.first().at(0).toByteArray();
        QCOMPARE(jpeg, encodeJpeg(picture, 90));
        QCOMPARE(images.first().at(1).toString(), QString());
        QCOMPARE(QImage::fromData(jpeg, "JPEG").size(), picture.size());
    }

    void liveViewConvertsOneFrameAtATime()
    {
        BcQtCameraControl camera{QCameraDevice()};
        QVideoSink sink;
        camera.attachVideoSink(&sink);
        QSemaphore release;
        std::atomic<int> started{0};
        // The converter blocks until the test hands out a permit, which holds a conversion open
        // for as long as needed. It has to run off the test's thread, or acquire() would stop the
        // loop that sends the frames.
        camera.frameConverter = [&](const QVideoFrame &frame) {
            ++started;
            release.acquire();
            return frame.toImage();
        };
        std::atomic<int> delivered{0};
        QSize deliveredSize;
        // A direct connection runs the lambda in the emitting thread. The size is stored before
        // the atomic counter goes up, so once the test sees the new count it can read the size.
        connect(&camera, &BcCameraControl::newLiveViewBcImage, this,
                [&](BcImageSPtr image) {
                    deliveredSize = image->toQImage().size();
                    ++delivered;
                },
                Qt::DirectConnection);

        // With live view off, no frame is converted.
        sink.setVideoFrame(qtCameraFrame(1));
        QTest::qWait(20);
        QCOMPARE(started.load(), 0);

        camera.startLiveView();
        // Six frames arrive while no permit exists, so the first stays in conversion and the other
        // five meet a busy driver.
        for (quint8 fill = 2; fill < 8; ++fill)
            sink.setVideoFrame(qtCameraFrame(fill));
        QTRY_COMPARE_WITH_TIMEOUT(started.load(), 1, 10000);
        QVERIFY(camera.isFrameBusy());
        release.release();
        QTRY_COMPARE_WITH_TIMEOUT(delivered.load(), 1, 10000);
        // Delivery and the end of the busy state are waited for separately: a frame sent in
        // between could still be dropped, and the second conversion below would then not start.
        QTRY_VERIFY_WITH_TIMEOUT(!camera.isFrameBusy(), 10000);
        QCOMPARE(deliveredSize, QSize(8, 6));
        // The frames that came while the first was converted were dropped, not queued.
        QCOMPARE(started.load(), 1);
        sink.setVideoFrame(qtCameraFrame(9));
        release.release();
        QTRY_COMPARE_WITH_TIMEOUT(delivered.load(), 2, 10000);
        QCOMPARE(started.load(), 2);
    }
};

TURNSCOPE_TEST(TestQtCamera);
#include "tst_qtcamera.moc"
