// The network camera driver against a fake camera on 127.0.0.1: announcements, the
// description, the JSON-RPC calls in order, capture with the post-view download,
// refused calls, retries of an unreachable camera and the live-view stream.

#include "testsupport/testsupport.h"

#include "camera/bccameralist.h"
#include "camera/bcsonycameracontrol.h"
#include "camera/bcsonycameraproperty.h"
#include "camera/bcsonydevicedescription.h"
#include "camera/bcsonydiscovery.h"
#include "camera/bcsonyliveviewstream.h"
#include "camera/dlgcameraliveview.h"
#include "sonyfakecamera.h"

#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QUdpSocket>
#include <QtTest>

#include <memory>

namespace {

// Builds a NOTIFY datagram. The two key names are parameters so that a test can change their
// spelling alone and leave the rest of the announcement valid.
QByteArray sonyNotify(const QByteArray &location, const QByteArray &usn = "uuid:fake-1::urn:schemas-sony-com:service:ScalarWebAPI:1",
                      const QByteArray &ntKey = "NT", const QByteArray &usnKey = "USN")
{
    return "NOTIFY * HTTP/1.1\r\nHOST: 239.255.255.250:1900\r\nCACHE-CONTROL: max-age=1800\r\nLOCATION: " + location
        + "\r\n" + ntKey + ": urn:schemas-sony-com:service:ScalarWebAPI:1\r\nNTS: ssdp:alive\r\n" + usnKey + ": " + usn
        + "\r\n\r\n";
}

// One live-view frame: common header, payload header with the start code, JPEG data
// and padding.
QByteArray sonyFrame(const QByteArray &jpeg, quint8 type = 0x01, int padding = 0, int declaredSize = -1)
{
    // The header starts as zeros, and only the bytes set below matter to the tests. The JPEG size
    // is stored in three bytes, high byte first: the 306 bytes of a default sonyJpeg() become
    // 0x00, 0x01, 0x32.
    QByteArray frame(BcSonyLiveViewStream::headerBytes, '\0');
    frame[0] = char(0xFF);
    frame[1] = char(type);
    const char startCode[] = {0x24, 0x35, 0x68, 0x79};
    std::copy(startCode, startCode + 4, frame.begin() + 8);
    // A negative declaredSize means the true length. Any other value goes into the header as
    // given, so a test can announce more data than follows.
    const int size = declaredSize < 0 ? int(jpeg.size()) : declaredSize;
    frame[12] = char((size >> 16) & 0xFF);
    frame[13] = char((size >> 8) & 0xFF);
    frame[14] = char(size & 0xFF);
    // The padding length has one byte in the header, so it must stay within 0 to 255 to agree with
    // the zeros appended below.
    frame[15] = char(padding);
    return frame + jpeg + QByteArray(padding, '\0');
}

// Wraps filler in the JPEG start and end markers, 4 + size + 2 bytes in all. It is enough for code
// that checks markers or passes bytes on, but it does not decode to a picture.
QByteArray sonyJpeg(char fill, int size = 300)
{
    return QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(size, fill) + QByteArray("\xFF\xD9", 2);
}

// A post-view answer: the URL as the first element of the first result.
QByteArray sonyPostviewAnswer(const QString &url)
{
    // The answer nests two arrays, [[url]]. append() adds the inner array as one element of the
    // outer one, which keeps both levels.
    QJsonArray inner{url};
    QJsonArray result;
    result.append(inner);
    return SonyFakeCamera::result(result);
}

// Makes the event item that tells the driver which methods the camera takes at the moment. A
// setting is writable only while its set method is among these names.
QJsonObject sonyApiList(const QStringList &names)
{
    return {{QStringLiteral("type"), QStringLiteral("availableApiList")},
            {QStringLiteral("names"), QJsonArray::fromStringList(names)}};
}

} // namespace

class TestSonyCamera : public QObject
{
    Q_OBJECT

private:
    // A driver that has read the fake's description, as discovery makes it.
    std::unique_ptr<BcSonyCameraControl> describedCamera()
    {
        // The file has to be in place before the driver asks for it. The spy is connected after
        // construction, which works because the reply is handled once wait() runs the event loop.
        // After 10 s without a description the result is null, so callers check it first.
        m_fake.files.insert("/desc.xml", m_fake.description());
        auto camera = std::make_unique<BcSonyCameraControl>(QUrl(m_fake.base() + QStringLiteral("/desc.xml")),
                                                             &m_manager);
        QSignalSpy read(camera.get(), &BcSonyCameraControl::descriptionRead);
        if (!read.wait(10000))
            return nullptr;
        return camera;
    }

    // Opens the camera and waits for its first long-poll event request.
    void openCamera(BcSonyCameraControl &camera)
    {
        camera.open();
        // A held request means the fake has received the long poll and not answered it. On a
        // timeout the macro leaves only this helper, and the calling test goes on with the failure
        // recorded.
        QTRY_VERIFY_WITH_TIMEOUT(m_fake.heldEvents.size() == 1, 10000);
    }

    // Both are members and so outlive the drivers that the tests make as locals, which keep using
    // the manager and talk to the fake until they are destroyed.
    QNetworkAccessManager m_manager;
    SonyFakeCamera m_fake;

private slots:
    void init()
    {
        // Qt Test calls init() before each test function and each data row. The fake is shared, so
        // answers, files and recorded calls left by one row would otherwise show up in the next,
        // and some tests stop the fake, which makes the start necessary.
        m_fake.start();
        m_fake.calls.clear();
        m_fake.answers.clear();
        m_fake.files.clear();
        m_fake.queuedEvents.clear();
        m_fake.heldEvents.clear();
        m_fake.streamPiece = 0;
    }

    void announcements_data()
    {
        QTest::addColumn<QByteArray>("datagram");
        QTest::addColumn<QString>("sender");
        QTest::addColumn<bool>("accepted");
        const QByteArray here = "http://127.0.0.1:8080/desc.xml";
        QTest::newRow("a NOTIFY of the camera service on its own host is taken")
            << sonyNotify(here) << "127.0.0.1" << true;
        // A socket that serves IPv4 and IPv6 together reports an IPv4 sender in this mapped form.
        // Comparing the two as plain text would refuse a genuine camera.
        QTest::newRow("an IPv4 sender seen as IPv6 is the same host")
            << sonyNotify(here) << "::ffff:127.0.0.1" << true;
        // The reply names the right service and the right host but carries it under ST, so the
        // missing NT is the one reason to ignore it.
        QByteArray searchReply = "HTTP/1.1 200 OK\r\nLOCATION: " + here
            + "\r\nST: urn:schemas-sony-com:service:ScalarWebAPI:1\r\nUSN: uuid:x\r\n\r\n";
        QTest::newRow("a search reply with ST only is ignored") << searchReply << "127.0.0.1" << false;
        QTest::newRow("an Nt key is not NT") << sonyNotify(here, "uuid:x", "Nt") << "127.0.0.1" << false;
        QTest::newRow("a Usn key is not USN") << sonyNotify(here, "uuid:x", "NT", "Usn") << "127.0.0.1" << false;
        QTest::newRow("a LOCATION on another host is refused")
            << sonyNotify("http://10.0.0.9:8080/desc.xml") << "127.0.0.1" << false;
        // The name is refused although it normally leads to the sender's own address: LOCATION
        // must give the host as an address that can be compared with the sender.
        QTest::newRow("a LOCATION by host name is refused")
            << sonyNotify("http://localhost:8080/desc.xml") << "127.0.0.1" << false;
        QTest::newRow("a LOCATION in another scheme is refused")
            << sonyNotify("file:///etc/passwd") << "127.0.0.1" << false;
        QTest::newRow("https is refused as well") << sonyNotify("https://127.0.0.1/desc.xml") << "127.0.0.1" << false;
    }

    void announcements()
    {
        QFETCH(QByteArray, datagram);
        QFETCH(QString, sender);
        QFETCH(bool, accepted);
        const BcSsdpAnnouncement announcement = parseSsdpAnnouncement(datagram, QHostAddress(sender));
        QCOMPARE(announcement.accepted, accepted);
    }

    void searchMessageAsksForTheCameraService()
    {
        // HOST is built from the two arguments, the MAN value keeps its quotes, and the blank line
        // at the end closes the request as HTTP requires.
        QCOMPARE(BcSonyDiscovery::searchMessage(QHostAddress(QStringLiteral("239.255.255.250")), 1900),
                 QByteArray("M-SEARCH * HTTP/1.1\r\nHOST: 239.255.255.250:1900\r\nMAN: \"ssdp:discover\"\r\n"
                            "MX: 1\r\nST: urn:schemas-sony-com:service:ScalarWebAPI:1\r\n\r\n"));
    }

    // A camera is listed once its description has named it, and a repeated
    // announcement creates nothing more.
    void announcedCameraIsListedOnceAfterItsDescription()
    {
        m_fake.files.insert("/desc.xml", m_fake.description());
        BcCameraList list;
        BcSonyDiscovery discovery(&list, &m_manager, QHostAddress(QStringLiteral("239.255.255.250")), 0);
        // search() has to come before the datagrams below: they are sent to localPort(), which is
        // checked to be nonzero only after it.
        discovery.search();
        QVERIFY(discovery.localPort() != 0);
        QString nameWhenListed;
        // Recording the name inside the signal shows what a listener sees at that moment. Reading
        // it after the wait could hide a camera that was listed first and named later. The signal
        // may also come with an empty list, hence the check.
        connect(&list, &BcCameraList::listUpdated, this, [&] {
            if (!list.cameras.isEmpty())
                nameWhenListed = list.cameras.first()->name();
        });
        QUdpSocket sender;
        const QByteArray notify = sonyNotify((m_fake.base() + QStringLiteral("/desc.xml")).toUtf8());
        sender.writeDatagram(notify, QHostAddress::LocalHost, discovery.localPort());
        QTRY_COMPARE_WITH_TIMEOUT(list.cameras.size(), 1, 10000);
        QCOMPARE(nameWhenListed, m_fake.friendlyName);
        auto *camera = qobject_cast<BcSonyCameraControl *>(list.cameras.first());
        QVERIFY(camera);
        // The identity is the part of the USN before the double colon: "uuid:fake-1::urn:..."
        // gives "uuid:fake-1".
        QCOMPARE(camera->uniqueId(), QStringLiteral("uuid:fake-1"));
        QCOMPARE(camera->vendorName(), QStringLiteral("Sony"));
        QCOMPARE(camera->serviceUrl(), QUrl(m_fake.base() + QStringLiteral("/sony")));
        // The repeat, then a second camera: once that one is listed the repeat has been
        // read, and it added nothing.
        sender.writeDatagram(notify, QHostAddress::LocalHost, discovery.localPort());
        // The second camera serves the same description under another path and differs in its USN,
        // so it counts as a new camera even though both have the same name.
        m_fake.files.insert("/desc2.xml", m_fake.description());
        sender.writeDatagram(sonyNotify((m_fake.base() + QStringLiteral("/desc2.xml")).toUtf8(), "uuid:fake-2"),
                             QHostAddress::LocalHost, discovery.localPort());
        QTRY_COMPARE_WITH_TIMEOUT(list.cameras.size(), 2, 10000);
        QCOMPARE(list.allCameras.size(), 2);
        QCOMPARE(discovery.knownUsns().size(), 2);
        // The test deletes both drivers itself, while the list and the network manager still
        // exist. The second is looked up before the first is deleted, so its index is still valid.
        delete list.cameras.at(1);
        delete camera;
    }

    // A description that names a service on another host, or that nests far too deep, is
    // refused with one line that says why.
    void descriptionIsRefused_data()
    {
        QTest::addColumn<QByteArray>("description");
        QTest::addColumn<QString>("error");
        QTest::newRow("a service on another host")
            << m_fake.description(QStringLiteral("http://10.1.2.3:10000/sony")) << "names a service on another host";
        QTest::newRow("nested far too deep") << "<?xml version=\"1.0\"?>\n" + TestSupport::nestedXml(1000, "root")
                                             << "line 258, column 6: nested more than 256 levels deep";
    }

    void descriptionIsRefused()
    {
        QFETCH(QByteArray, description);
        QFETCH(QString, error);
        m_fake.files.insert("/desc.xml", description);
        BcSonyCameraControl camera(QUrl(m_fake.base() + QStringLiteral("/desc.xml")), &m_manager);
        QSignalSpy failed(&camera, &BcSonyCameraControl::descriptionFailed);
        QSignalSpy errors(&camera, &BcCameraControl::errorLog);
        // A refusal is reported through two signals, descriptionFailed for the program and one
        // errorLog line for the user, and leaves the service URL empty.
        QVERIFY(failed.wait(10000));
        QVERIFY(camera.serviceUrl().isEmpty());
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.first().first().toString().contains(error), qPrintable(errors.first().first().toString()));
    }

    // The fuzzing corpus of descriptions and replies reads without a crash; the deep
    // description is refused, the good one names its service.
    void networkCorpus()
    {
        QDirIterator it(TestSupport::dataPath(QStringLiteral("corpus/network")), QDir::Files);
        int files = 0;
        while (it.hasNext()) {
            QFile file(it.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray bytes = file.readAll();
            ++files;
            BcSonyDeviceDescription description;
            QString error;
            // Whether a file can be read is checked only for the deep description. For the others
            // a refusal is as good as a success, as long as the reader returns.
            const bool read = readSonyDeviceDescription(bytes, file.fileName(), &description, &error);
            const QString name = QFileInfo(file).fileName();
            if (name == QLatin1String("description.xml"))
                QCOMPARE(description.cameraService, QUrl(QStringLiteral("http://192.168.122.1:8080/sony")));
            if (name == QLatin1String("deep-description.xml"))
                QVERIFY2(!read && error.contains(QLatin1String("nested more than 256 levels deep")), qPrintable(error));
            // The result is dropped on purpose: each step of the chain gives an empty value when
            // the bytes are no JSON or have another shape, so the line just has to get through.
            QJsonDocument::fromJson(bytes).object().value(QStringLiteral("result")).toArray();
        }
        // A missing or empty folder would skip the loop and let the test pass with nothing read,
        // so a minimum number of files is required.
        QVERIFY(files >= 5);
    }

    void openPostsTheCallsInOrder()
    {
        auto camera = describedCamera();
        QVERIFY(camera);
        // Answers the first getEvent, the one with false, which returns at once. Its API list
        // includes startRecMode, the method that the opening calls next.
        m_fake.answers.insert(QStringLiteral("getEvent"),
                              SonyFakeCamera::result({sonyApiList({QStringLiteral("startRecMode"), QStringLiteral("setFNumber")})}));
        openCamera(*camera);
        // The six calls are getApplicationInfo and getEvent 1.0 in fixed order, then the long poll
        // and startRecMode in either order, then the last two, which are compared as a set because
        // their order is open as well.
        QTRY_COMPARE_WITH_TIMEOUT(m_fake.calls.size(), 6, 10000);
        QCOMPARE(m_fake.calls.mid(0, 2),
                 (QStringList{"getApplicationInfo 1.0 []", "getEvent 1.0 [false]"}));
        // The long poll and the rest of the chain run side by side.
        QVERIFY(m_fake.calls.contains(QStringLiteral("getEvent 1.3 [true]")));
        QVERIFY(m_fake.calls.indexOf(QStringLiteral("startRecMode 1.0 []")) > 1);
        const QStringList last = m_fake.calls.mid(4);
        QCOMPARE(QSet<QString>(last.begin(), last.end()),
                 (QSet<QString>{"getAvailableShutterSpeed 1.0 []", "setPostviewImageSize 1.0 [\"Original\"]"}));
        QVERIFY(!m_fake.userAgents.isEmpty());
        for (const QByteArray &agent : std::as_const(m_fake.userAgents))
            QCOMPARE(agent, QByteArray("Turnscope"));
        QCOMPARE(m_fake.contentTypes.first(), QByteArray("application/x-www-form-urlencoded"));
        QCOMPARE(m_fake.bodies.first().value(QStringLiteral("id")).toInt(), 1);
        // A second open keeps the one running event loop.
        camera->open();
        // The repeated getEvent 1.0 proves that the second open() did its work. The short wait
        // after it gives a second long poll time to arrive, which would make two held requests.
        QTRY_COMPARE_WITH_TIMEOUT(m_fake.calls.count(QStringLiteral("getEvent 1.0 [false]")), 2, 10000);
        QTest::qWait(50);
        QCOMPARE(m_fake.heldEvents.size(), 1);
        // Answering the held request makes the driver ask again at once. The new list replaces the
        // old one and is not merged with it: startRecMode is gone afterwards.
        m_fake.pushEvent({sonyApiList({QStringLiteral("setFNumber")})});
        QTRY_COMPARE_WITH_TIMEOUT(m_fake.calls.count(QStringLiteral("getEvent 1.3 [true]")), 2, 10000);
        QCOMPARE(camera->availableApis(), QStringList{QStringLiteral("setFNumber")});
        camera->close();
        QVERIFY(!camera->isEventLoopRunning());
    }

    void capture_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QByteArray>("postview");
        QTest::addColumn<bool>("delivered");
        QTest::addColumn<QString>("failure");
        const QByteArray jpeg = sonyJpeg('p');
        // The %1 is a placeholder for the fake's base address, which capture() puts in when the
        // row runs.
        QTest::newRow("the post-view is handed on as it came")
            << sonyPostviewAnswer(QStringLiteral("%1/postview.jpg")) << jpeg << true << QString();
        QTest::newRow("a post-view that is no JPEG is not")
            << sonyPostviewAnswer(QStringLiteral("%1/postview.jpg")) << QByteArray("<html>") << false
            << QStringLiteral("Capture failed: the camera's picture is not a JPEG image.");
        QTest::newRow("a post-view on another host is not fetched")
            << sonyPostviewAnswer(QStringLiteral("http://10.9.9.9/postview.jpg")) << jpeg << false
            << QStringLiteral("Capture failed: the camera's picture lies on another host.");
        // The picture begins like a proper JPEG and is 306 bytes over the bound, so its size is
        // the one thing that can get it refused.
        QTest::newRow("a post-view over the bound of a picture is refused")
            << sonyPostviewAnswer(QStringLiteral("%1/postview.jpg"))
            << jpeg + QByteArray(BcCameraControl::maxPictureBytes, 'p') << false << BcCameraControl::pictureTooLargeText();
        QTest::newRow("a refused capture is reported failed with the camera's reason")
            << SonyFakeCamera::error(40400, QStringLiteral("Not Available Now")) << jpeg << false
            << QStringLiteral("Capture failed: The camera refused actTakePicture: Not Available Now (40400)");
    }

    void capture()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QByteArray, postview);
        QFETCH(bool, delivered);
        QFETCH(QString, failure);
        auto camera = describedCamera();
        QVERIFY(camera);
        // Feeding the event in directly gives the driver its current post-view size without
        // opening it, so no event requests mix into the recorded calls.
        camera->parseEvent(QJsonDocument::fromJson(SonyFakeCamera::result(
            {QJsonObject{{QStringLiteral("type"), QStringLiteral("postviewImageSize")},
                         {QStringLiteral("currentPostviewImageSize"), QStringLiteral("Original")}}})));
        // An answer without %1, such as the error or the one naming another host, passes through
        // the replacement unchanged.
        m_fake.answers.insert(QStringLiteral("actTakePicture"),
                              QString::fromUtf8(answer).replace(QLatin1String("%1"), m_fake.base()).toUtf8());
        m_fake.files.insert("/postview.jpg", postview);
        QSignalSpy images(camera.get(), &BcCameraControl::newImage);
        QSignalSpy errors(camera.get(), &BcCameraControl::errorLog);
        QSignalSpy failed(camera.get(), &BcCameraControl::captureFailed);
        // Zero says only that the capture has begun. Even the refused rows return it, because the
        // camera's answer comes later and is reported by signals.
        QCOMPARE(camera->capture(), 0);
        if (delivered) {
            QVERIFY(images.wait(10000));
            QCOMPARE(images.first().at(0).toByteArray(), postview);
            QCOMPARE(images.first().at(1).toString(), QString());
            QCOMPARE(errors.size(), 0);
            QCOMPARE(failed.size(), 0);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(!errors.isEmpty(), 10000);
            // The first error ends the wait above. The extra 100 ms let a second report or a late
            // picture arrive, which the counts below would then catch.
            QTest::qWait(100);
            QCOMPARE(images.size(), 0);
            // Whatever went wrong, the capture is reported lost once, in one line that
            // gives the reason.
            QCOMPARE(failed.size(), 1);
            QCOMPARE(failed.first().first().toString(), failure);
            QCOMPARE(errors.size(), 1);
            QCOMPARE(errors.first().first().toString(), failure);
        }
        // With the post-view already at its original size, only the trigger is sent.
        QCOMPARE(m_fake.calls, QStringList{QStringLiteral("actTakePicture 1.0 []")});
    }

    void refusedSetShowsTheOldValueAgain()
    {
        auto camera = describedCamera();
        QVERIFY(camera);
        // One event supplies all that the aperture needs: the set method that makes it writable,
        // the current value and the candidates that changeIndex() counts through.
        camera->parseEvent(QJsonDocument::fromJson(SonyFakeCamera::result(
            {sonyApiList({QStringLiteral("setFNumber")}),
             QJsonObject{{QStringLiteral("type"), QStringLiteral("fNumber")},
                         {QStringLiteral("currentFNumber"), QStringLiteral("4.0")},
                         {QStringLiteral("fNumberCandidates"), QJsonArray{"4.0", "5.6", "8.0"}}}})));
        BcCameraProperty *aperture = camera->fNumber();
        QVERIFY(!aperture->isReadOnly());
        QCOMPARE(aperture->value(), QVariant(QStringLiteral("4.0")));
        // Setting the value that is already current returns false and sends nothing, as the single
        // recorded call further down confirms.
        QVERIFY(!aperture->setValue(QStringLiteral("4.0")));
        m_fake.answers.insert(QStringLiteral("setFNumber"), SonyFakeCamera::error(3, QStringLiteral("Illegal Argument")));
        QSignalSpy values(aperture, &BcCameraProperty::changedValue);
        QSignalSpy indexes(aperture, &BcCameraProperty::changedIndex);
        QSignalSpy errors(camera.get(), &BcCameraControl::errorLog);
        // Index 1 of 4.0, 5.6, 8.0 is 5.6. The property takes the new value at once, before the
        // camera has answered, and stays busy until the reply arrives.
        aperture->changeIndex(1);
        QCOMPARE(aperture->value(), QVariant(QStringLiteral("5.6")));
        QVERIFY(aperture->busy);
        // A second change while the first is pending does nothing.
        aperture->changeIndex(2);
        QTRY_VERIFY_WITH_TIMEOUT(!aperture->busy, 10000);
        QCOMPARE(m_fake.calls, QStringList{QStringLiteral("setFNumber 1.0 [\"5.6\"]")});
        QCOMPARE(aperture->value(), QVariant(QStringLiteral("4.0")));
        // The early switch to 5.6 emits no changedValue. The one signal comes with the refusal and
        // carries 4.0 and index 0, so that a control showing the user's choice goes back.
        QCOMPARE(values.size(), 1);
        QCOMPARE(values.first().first(), QVariant(QStringLiteral("4.0")));
        QCOMPARE(indexes.first().first().toInt(), 0);
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors.first().first().toString().contains(QLatin1String("Illegal Argument")));
    }

    void events_data()
    {
        QTest::addColumn<QJsonArray>("event");
        QTest::addColumn<QVariant>("battery");
        QTest::addColumn<QVariantList>("shutterValues");
        // Builds a battery item from JSON values of any kind, so that rows can pass text or
        // negative numbers. An undefined value leaves its key out of the item.
        const auto battery = [](QJsonValue numerator, QJsonValue denominator) {
            QJsonObject level;
            if (!numerator.isUndefined())
                level.insert(QStringLiteral("levelNumer"), numerator);
            if (!denominator.isUndefined())
                level.insert(QStringLiteral("levelDenom"), denominator);
            return QJsonObject{{QStringLiteral("type"), QStringLiteral("batteryInfo")},
                               {QStringLiteral("batteryInfo"), QJsonArray{level}}};
        };
        const QJsonObject shutter{{QStringLiteral("type"), QStringLiteral("shutterSpeed")},
                                  {QStringLiteral("currentShutterSpeed"), QStringLiteral("1/60")},
                                  {QStringLiteral("shutterSpeedCandidates"), QJsonArray{"A", "B", "C"}}};
        // The level is numerator over denominator in percent, 2 / 4 * 100 = 50. The candidates A,
        // B, C are stored in reverse, so an index into values counts from the camera's last
        // candidate.
        QTest::newRow("2 of 4 is 50 %, shutter speeds reversed")
            << QJsonArray{battery(2, 4), shutter} << QVariant(50.0) << QVariantList{"C", "B", "A"};
        // False stands for a battery that was reported without a usable level. It differs from the
        // empty QVariant of the last row, where no battery item came at all.
        QTest::newRow("a zero denominator is no level")
            << QJsonArray{battery(2, 0)} << QVariant(false) << QVariantList{};
        QTest::newRow("a negative level is no level") << QJsonArray{battery(-1, 4)} << QVariant(false) << QVariantList{};
        QTest::newRow("a level in text is no level")
            << QJsonArray{battery(QStringLiteral("2"), QStringLiteral("4"))} << QVariant(false) << QVariantList{};
        // Reading goes on past a bad entry, both among the items and within a candidate list: "A",
        // 2 and an object leave just "A".
        QTest::newRow("items of the wrong kinds are skipped")
            << QJsonArray{1, QStringLiteral("x"), QJsonObject{{QStringLiteral("type"), 3}},
                          QJsonObject{{QStringLiteral("type"), QStringLiteral("shutterSpeed")},
                                      {QStringLiteral("shutterSpeedCandidates"), QJsonArray{"A", 2, QJsonObject()}}}}
            << QVariant() << QVariantList{"A"};
    }

    void events()
    {
        QFETCH(QJsonArray, event);
        QFETCH(QVariant, battery);
        QFETCH(QVariantList, shutterValues);
        // The event is handed straight to the parser, so neither the fake camera nor a network
        // manager takes part.
        BcSonyCameraControl camera(QUrl(QStringLiteral("http://127.0.0.1:1/desc.xml")), nullptr);
        camera.parseEvent(QJsonDocument::fromJson(SonyFakeCamera::result(event)));
        QCOMPARE(camera.battery()->value(), battery);
        QCOMPARE(camera.shutter()->values, shutterValues);
        // Without the set method in the camera's list a setting cannot be changed.
        QVERIFY(camera.shutter()->isReadOnly());
    }

    void unreachableCameraIsAskedEverMoreSlowly()
    {
        auto camera = describedCamera();
        QVERIFY(camera);
        openCamera(*camera);
        QSignalSpy errors(camera.get(), &BcCameraControl::errorLog);
        m_fake.stop();
        // The delay doubles with each failed event request. Each value stands only until the next
        // failure, so the three waits have to follow in this order, and the wait for one step must
        // not be put after a later one.
        QTRY_COMPARE_WITH_TIMEOUT(camera->retryDelayMs(), BcSonyCameraControl::firstRetryDelayMs, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(camera->retryDelayMs(), 2 * BcSonyCameraControl::firstRetryDelayMs, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(camera->retryDelayMs(), 4 * BcSonyCameraControl::firstRetryDelayMs, 10000);
        // One error line per failed request (three event requests, and the two calls
        // the opening makes after its pause), not a flood.
        QVERIFY2(errors.size() <= 6, qPrintable(errors.last().first().toString()));
        for (const QList<QVariant> &error : std::as_const(errors))
            QVERIFY(!error.first().toString().contains(QLatin1String("/n")));
        camera->close();
        QVERIFY(!camera->isEventLoopRunning());
        // Closing also resets the delay, so a later open() does not start with a long pause.
        QCOMPARE(camera->retryDelayMs(), 0);
    }

    // A camera that goes away reads as disconnected with the reason, in the driver and
    // in its live view window, and as connected again once it answers.
    void aCameraThatGoesAwayIsShownAndComesBack()
    {
        auto camera = describedCamera();
        QVERIFY(camera);
        openCamera(*camera);
        DlgCameraLiveView view;
        view.setCamera(camera.get());
        // The dialog itself is never shown, so isVisible() would be false for the label in both
        // states. isHidden() reports whether the label was hidden itself.
        QVERIFY(view.statusLabel()->isHidden());
        QSignalSpy changes(camera.get(), &BcCameraControl::reachabilityChanged);
        // The port is noted before the stop because the driver keeps using the address from the
        // description. Started on another port, the fake would stay out of its reach.
        const quint16 port = m_fake.port();
        m_fake.stop();
        QTRY_VERIFY_WITH_TIMEOUT(camera->unreachableReason().contains(QLatin1String("refused")), 20000);
        QVERIFY(!view.statusLabel()->isHidden());
        QCOMPARE(view.statusLabel()->text(), QStringLiteral("The camera is disconnected: ") + camera->unreachableReason());

        m_fake.start(port);
        QCOMPARE(m_fake.port(), port);
        // The fake holds a long poll until there is an event to send. Pushing one gives the driver
        // an answer, and that answer clears the reason.
        m_fake.pushEvent({sonyApiList({QStringLiteral("actTakePicture")})});
        QTRY_VERIFY_WITH_TIMEOUT(camera->unreachableReason().isEmpty(), 30000);
        QVERIFY(view.statusLabel()->isHidden());
        // The return is announced as a change to an empty reason, so one signal serves both
        // directions.
        QCOMPARE(changes.last().first().toString(), QString());
        // A reason per change, not per failed request.
        QVERIFY2(changes.size() <= 3, qPrintable(QString::number(changes.size())));
        camera->close();
    }

    // Connected while it does not answer, the camera reads as disconnected from the start,
    // and is found again once it answers on the same address, with no second Connect.
    void aCameraGoneBeforeOpeningIsFoundWhenItComesBack()
    {
        // The description is read while the fake still runs, so the driver knows its service
        // address and it is the opening that fails.
        auto camera = describedCamera();
        QVERIFY(camera);
        const quint16 port = m_fake.port();
        m_fake.stop();
        camera->open();
        QTRY_VERIFY_WITH_TIMEOUT(camera->unreachableReason().contains(QLatin1String("refused")), 20000);
        // The event loop starts only after a successful opening. Until then the retries belong to
        // the opening, though they count up the same retryDelayMs().
        QVERIFY(!camera->isEventLoopRunning());
        // Asked again on the event loop's schedule, ever more slowly.
        QTRY_COMPARE_WITH_TIMEOUT(camera->retryDelayMs(), 2 * BcSonyCameraControl::firstRetryDelayMs, 10000);

        m_fake.start(port);
        QCOMPARE(m_fake.port(), port);
        // Nothing calls open() a second time here, so a running event loop shows that the driver's
        // own retry has gone through.
        QTRY_VERIFY_WITH_TIMEOUT(camera->isEventLoopRunning(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(camera->unreachableReason().isEmpty(), 20000);
        // The fake was down from before open() until its restart, so a recorded getApplicationInfo
        // must come from a retry: the opening is repeated from its first call.
        QVERIFY(!m_fake.calls.filter(QStringLiteral("getApplicationInfo")).isEmpty());
        camera->close();
        QCOMPARE(camera->unreachableReason(), QString());
    }

    // Closed while it is still being asked, the camera is asked no more.
    void closingStopsAskingAnAbsentCamera()
    {
        auto camera = describedCamera();
        QVERIFY(camera);
        const quint16 port = m_fake.port();
        m_fake.stop();
        camera->open();
        // A delay above zero shows that a request has failed and a retry is waiting, which is the
        // state that close() has to cancel.
        QTRY_VERIFY_WITH_TIMEOUT(camera->retryDelayMs() > 0, 20000);
        camera->close();
        // The fake must be back before the wait. With it still down, a leftover retry would fail
        // unseen, and the empty list of calls would prove nothing.
        m_fake.start(port);
        m_fake.calls.clear();
        // Twice the first delay and half a second more is long enough for the pending first retry
        // to come due if it were still active.
        QTest::qWait(2 * BcSonyCameraControl::firstRetryDelayMs + 500);
        QVERIFY2(m_fake.calls.isEmpty(), qPrintable(m_fake.calls.join(QLatin1Char(','))));
        QVERIFY(!camera->isEventLoopRunning());
    }

    void heldEventRequestIsMadeAgainWithoutError()
    {
        auto camera = describedCamera();
        QVERIFY(camera);
        // Set before opening so that the first long poll already gives up after 200 ms. The fake
        // sends no event, so each further request comes from such a timeout.
        camera->eventTimeoutMs = 200;
        QSignalSpy errors(camera.get(), &BcCameraControl::errorLog);
        openCamera(*camera);
        // Three long polls mean that at least two ran out. A timeout is the normal end of a quiet
        // poll: it raises no retry delay and writes no error line.
        QTRY_VERIFY_WITH_TIMEOUT(m_fake.calls.count(QStringLiteral("getEvent 1.3 [true]")) >= 3, 10000);
        QCOMPARE(camera->retryDelayMs(), 0);
        QCOMPARE(errors.size(), 0);
        camera->close();
    }

    void errorLinesCarryAShortPrintableExcerpt()
    {
        QByteArray reply("Server said\r\nno\x01\x02");
        reply += QByteArray(1000, 'x');
        const QString excerpt = BcSonyCameraControl::printableExcerpt(reply, 40);
        // The excerpt is 40 characters plus the three dots that mark the cut. Each unprintable
        // byte turns into one dot, so \r\n and \x01\x02 give two each and the length is kept.
        QCOMPARE(excerpt.size(), 43);
        QVERIFY(excerpt.startsWith(QLatin1String("Server said..no..")));
        QVERIFY(excerpt.endsWith(QLatin1String("...")));
    }

    void streamChunks_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<int>("chunk");
        QTest::addColumn<int>("expected");
        // Four frames go in and three come out: the one of type 0x02 is no picture and is passed
        // over by its size. The 7 padding bytes of the second must be skipped as well, or the next
        // header would be sought in the wrong place.
        const QByteArray three = sonyFrame(sonyJpeg('a')) + sonyFrame(sonyJpeg('b'), 0x01, 7)
            + sonyFrame(QByteArray(50, 'i'), 0x02) + sonyFrame(sonyJpeg('c'));
        QTest::newRow("one byte at a time") << three << 1 << 3;
        QTest::newRow("everything in one read") << three << int(three.size()) << 3;
        // Each 0xFF looks like the first byte of a frame, so the parser has to check the rest of
        // the header and move on. Reads of 64 bytes also split headers and pictures at odd places.
        QTest::newRow("a garbage prefix is skipped")
            << QByteArray(200, '\xFF') + QByteArray("junk") + three << 64 << 3;
        // The header announces 0xFFFFFF, that is 16777215 bytes, against the 1 MiB given to the
        // parser. Waiting for that much data would swallow the three good frames behind it.
        QTest::newRow("a 16 MiB size field counts as no frame")
            << sonyFrame(QByteArray(), 0x01, 0, 0xFFFFFF) + three << 100 << 3;
    }

    void streamChunks()
    {
        QFETCH(QByteArray, stream);
        QFETCH(int, chunk);
        QFETCH(int, expected);
        BcSonyLiveViewStream parser(1024 * 1024);
        QList<QByteArray> frames;
        qsizetype peak = 0;
        // mid() shortens the last piece by itself when the stream is no multiple of the chunk. The
        // peak is taken after each feed, so it measures what the parser keeps from one read to the
        // next.
        for (int i = 0; i < stream.size(); i += chunk) {
            frames += parser.feed(stream.mid(i, chunk));
            peak = qMax(peak, parser.bufferedBytes());
        }
        // The count has to be checked first: a failed comparison leaves the test here, before at()
        // reads past the end of the list.
        QCOMPARE(frames.size(), expected);
        QCOMPARE(frames.at(0), sonyJpeg('a'));
        QCOMPARE(frames.at(1), sonyJpeg('b'));
        QCOMPARE(frames.at(2), sonyJpeg('c'));
        QVERIFY(peak <= parser.maxBufferedBytes());
        // Nothing is left over, so the parser drops skipped bytes and padding as well as the
        // frames it has handed out.
        QCOMPARE(parser.bufferedBytes(), 0);
    }

    void liveViewStreamReachesTheViewer()
    {
        auto camera = describedCamera();
        QVERIFY(camera);
        // The camera answers startLiveview with the address of the stream, which the fake serves
        // like any other file.
        m_fake.answers.insert(QStringLiteral("startLiveview"),
                              SonyFakeCamera::result({m_fake.base() + QStringLiteral("/liveview")}));
        QByteArray stream;
        // Each picture has 5006 bytes and the fake sends 3000 at a time, so no frame arrives whole
        // and the driver has to join the pieces.
        for (char c : {'1', '2', '3', '4'})
            stream += sonyFrame(sonyJpeg(c, 5000));
        // A frame cut off by the end of the stream is dropped.
        stream += sonyFrame(sonyJpeg('5', 5000)).left(500);
        m_fake.files.insert("/liveview", stream);
        m_fake.streamPiece = 3000;
        QSignalSpy frames(camera.get(), &BcCameraControl::newLiveViewImageRaw);
        camera->startLiveView();
        QTRY_COMPARE_WITH_TIMEOUT(frames.size(), 4, 10000);
        // All four frames are in by now. The further 200 ms would let the cut-off fifth one show
        // up, if the driver passed it on when the stream ends.
        QTest::qWait(200);
        QCOMPARE(frames.size(), 4);
        QCOMPARE(frames.at(3).first().toByteArray(), sonyJpeg('4', 5000));
        // The unfinished frame is also gone from the buffer, where it would otherwise stand before
        // the first bytes of the next stream.
        QCOMPARE(camera->liveViewStream().bufferedBytes(), 0);
    }
};

TURNSCOPE_TEST(TestSonyCamera);
#include "tst_sonycamera.moc"
