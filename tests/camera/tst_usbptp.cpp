// The PTP transport over byte pipes: the container codec, a whole Nikon session with
// the simulated camera on the other end, and cameras that lie, fall silent or hang up.

#include "testsupport/testsupport.h"
#include "simulatedptpcamera.h"

#include "camera/bcptpcontainer.h"
#include "camera/bcptpdata.h"
#include "camera/bcptppipe.h"
#include "camera/bcusbptpcameracontrol.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// The spaces only group the digits by container field: total length, type, code and transaction
// id, then the parameters or data. Numbers are little-endian, so "10000000 0100 0210" reads as
// length 16, type 1, code 0x1002.
QByteArray hexBytes(const char *hex)
{
    return QByteArray::fromHex(QByteArray(hex).replace(' ', ""));
}

// The factory gives a pipe only once it is connected, and null when connecting fails, so the
// control under test never gets a half-open pipe.
BcUsbPtpCameraControl::PipeFactory pipeTo(const SimulatedPtpCamera &camera)
{
    // The name is copied out and captured by value, so the factory can be called later without
    // reaching back into the camera object.
    const QString name = camera.serverName();
    return [name](QString *) -> std::unique_ptr<BcPtpPipe> {
        auto pipe = std::make_unique<BcLocalPtpPipe>(name);
        if (!pipe->connectToCamera(5000))
            return nullptr;
        return pipe;
    };
}

// A bulk pipe that hands out prepared packets one read at a time, as a USB camera's
// bulk-in endpoint does: a short or zero-length packet ends a transfer.
class PacketPipe : public BcPtpPipe
{
public:
    // Each call adds one entry to the list, so a test can count the writes as well as compare
    // their bytes.
    bool write(const QByteArray &bytes, int) override
    {
        written.append(bytes);
        return true;
    }
    // An empty result has two meanings, told apart by ok: true means a zero-length packet was
    // read, false means nothing is queued. The timeout is ignored, so an empty queue answers at
    // once.
    QByteArray read(int maxBytes, int, bool *ok) override
    {
        *ok = !packets.isEmpty();
        if (packets.isEmpty())
            return {};
        QByteArray packet = packets.takeFirst();
        // A reader asking for less than a packet gets its front, and the rest stays first in the
        // queue. A 512-byte packet read with room for 12 leaves 500 bytes for the next read. The
        // rest has to be copied before the packet is truncated.
        if (packet.size() > maxBytes) {
            packets.prepend(packet.mid(maxBytes));
            packet.truncate(maxBytes);
        }
        return packet;
    }
    // The pipe counts as open even after close(), so only an empty queue can make it fail.
    bool isOpen() const override { return true; }
    void close() override {}

    QList<QByteArray> packets;
    QList<QByteArray> written;
};

// The bytes cut into packets of the bulk endpoint's size.
QList<QByteArray> inPackets(const QByteArray &bytes, int packetSize)
{
    QList<QByteArray> packets;
    // The last packet takes what is left: 1512 bytes become 512, 512 and 488. Exactly 1024 bytes
    // become two full packets with no empty one after them, so a test that needs the zero-length
    // packet has to add it itself.
    for (qsizetype at = 0; at < bytes.size(); at += packetSize)
        packets.append(bytes.mid(at, packetSize));
    return packets;
}

} // namespace

// Qt Test runs the private slots in the order of declaration. A slot ending in _data fills a
// table, and the slot of the same name then runs once for each row. The class has no fields, so
// every run builds its own camera and pipe and nothing carries over.
class TestUsbPtp : public QObject
{
    Q_OBJECT

private slots:
    void containerBytes_data();
    void containerBytes();
    void headersThatCannotBe();
    void dataPhaseOverPackets_data();
    void dataPhaseOverPackets();
    void nikonSession();
    void otherProfiles_data();
    void otherProfiles();
    void genericCameraDeliversPictures_data();
    void genericCameraDeliversPictures();
    void hostileEventPipe();
    void hostileCameras_data();
    void hostileCameras();
    void hangUpDuringDownload();
    void picturesOverTheBoundAreRefused_data();
    void picturesOverTheBoundAreRefused();
    void noDeviceAnswersZero();
};

void TestUsbPtp::containerBytes_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("code");
    QTest::addColumn<quint32>("transactionId");
    QTest::addColumn<QList<quint32>>("params");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("bytes");
    // The length counts the 12-byte header as well: 12 + 4 for the one parameter makes 16, sent as
    // 10000000.
    QTest::newRow("OpenSession with its session") << 1 << 0x1002 << 0u << QList<quint32>{1} << QByteArray()
                                                  << hexBytes("10000000 0100 0210 00000000 01000000");
    // 12 + 2 * 4 makes 20, or 0x14. The parameter 0x10001 goes out as 01000100.
    QTest::newRow("response with two parameters")
        << 3 << 0x2001 << 7u << QList<quint32>{0x10001, 2} << QByteArray()
        << hexBytes("14000000 0300 0120 07000000 01000100 02000000");
    // Data bytes follow the header as they are, with no swapping: 12 + 2 makes 14, or 0x0e.
    QTest::newRow("data") << 2 << 0x1016 << 9u << QList<quint32>{} << hexBytes("3002")
                          << hexBytes("0e000000 0200 1610 09000000 3002");
    // Five parameters are the most a container carries, so the length is 12 + 5 * 4 = 32, or 0x20,
    // and the 6 appears nowhere in the bytes.
    QTest::newRow("a sixth parameter is not sent")
        << 1 << 0x100E << 1u << QList<quint32>{1, 2, 3, 4, 5, 6} << QByteArray()
        << hexBytes("20000000 0100 0e10 01000000 01000000 02000000 03000000 04000000 05000000");
}

// Each row is checked in both directions: the fields must encode to the bytes, and the same bytes
// must decode to the fields.
void TestUsbPtp::containerBytes()
{
    QFETCH(int, type);
    QFETCH(int, code);
    QFETCH(quint32, transactionId);
    QFETCH(QList<quint32>, params);
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, bytes);
    BcPtpContainer container;
    container.type = quint16(type);
    container.code = quint16(code);
    container.transactionId = transactionId;
    container.params = params;
    container.data = data;
    // Both sides are turned into spaced hex so that a mismatch prints as readable bytes.
    QCOMPARE(container.encode().toHex(' '), bytes.toHex(' '));

    quint32 length = 0;
    BcPtpContainer header;
    QVERIFY(BcPtpContainer::decodeHeader(bytes, &length, &header));
    QCOMPARE(length, quint32(bytes.size()));
    QCOMPARE(int(header.type), type);
    QCOMPARE(int(header.code), code);
    QCOMPARE(header.transactionId, transactionId);
    // A data container has payload where the others have parameters, so decoding parameters from
    // it would mean nothing. The cut to five matches what encode() sent in the row with six.
    if (type != BcPtpContainer::Data)
        QCOMPARE(BcPtpContainer::decodeParams(bytes), params.mid(0, 5));
}

void TestUsbPtp::headersThatCannotBe()
{
    quint32 length = 0;
    BcPtpContainer header;
    // Only 8 bytes are there, so the header stops before its transaction id, although its length
    // field claims 12.
    QVERIFY(!BcPtpContainer::decodeHeader(hexBytes("0c000000 0300 0120"), &length, &header));
    // All 12 header bytes are there, but the length field says 8, less than the header itself
    // takes. Accepting it would make the size of the data negative.
    QVERIFY(!BcPtpContainer::decodeHeader(hexBytes("08000000 0300 0120 01000000"), &length, &header));
}

void TestUsbPtp::dataPhaseOverPackets_data()
{
    QTest::addColumn<int>("dataBytes");
    QTest::addColumn<bool>("zeroLengthPacket");
    // With the 12-byte header, 1012 bytes of data fill two 512-byte packets exactly.
    QTest::newRow("ending on a short packet") << 1500 << false;
    // A full last packet does not show that the transfer is over, so the empty packet has to be
    // taken as the end of the data and not as the start of the response.
    QTest::newRow("filling its last packet, then a zero-length packet") << 1012 << true;
    // The 12-byte header is itself a short packet, so the data phase ends there with nothing in
    // it.
    QTest::newRow("a header alone") << 0 << false;
}

// Plays the camera's half of one transaction from a prepared queue: the data container cut into
// packets, then the response container. The control has to join the packets, strip the header and
// find the response right behind them.
void TestUsbPtp::dataPhaseOverPackets()
{
    QFETCH(int, dataBytes);
    QFETCH(bool, zeroLengthPacket);
    QByteArray payload;
    // As 13 is odd, any 256 neighbouring bytes all differ, so a byte dropped or doubled at a
    // packet edge shows up in the comparison.
    for (int i = 0; i < dataBytes; ++i)
        payload.append(char(i * 13));
    BcPtpContainer data;
    data.type = BcPtpContainer::Data;
    data.code = BcPtpCameraControl::OpGetObject;
    data.transactionId = 1;
    data.data = payload;
    BcPtpContainer response;
    response.type = BcPtpContainer::Response;
    response.code = BcPtpCameraControl::RespOk;
    response.transactionId = 1;
    response.params = {7};

    // The control owns the pipe; this pointer only lets the test reach it. It is declared before
    // the control because the factory captures it by reference.
    PacketPipe *pipe = nullptr;
    BcUsbPtpCameraControl camera(QStringLiteral("packets"), [&pipe](QString *) {
        auto made = std::make_unique<PacketPipe>();
        pipe = made.get();
        // The cast to the base pointer gives the lambda the return type that the factory signature
        // names.
        return std::unique_ptr<BcPtpPipe>(std::move(made));
    });
    // The queue is still empty here, so anything open() asks goes unanswered. The packets are
    // added only afterwards, or open() could use them up.
    camera.open();
    QVERIFY(pipe);
    pipe->packets = inPackets(data.encode(), 512);
    if (zeroLengthPacket)
        pipe->packets.append(QByteArray());
    pipe->packets.append(response.encode());
    // Drops whatever open() wrote, so that the count below covers the one transaction alone.
    pipe->written.clear();

    QByteArray dataIn;
    QList<quint32> responseParams;
    QCOMPARE(camera.transaction(BcPtpCameraControl::OpGetObject, {0x10001}, {}, &responseParams, &dataIn, dataBytes + 1),
             quint16(BcPtpCameraControl::RespOk));
    QCOMPARE(dataIn, payload);
    QCOMPARE(responseParams, QList<quint32>{7});
    // Nothing may be left over: an unread packet would be taken for the start of the next answer.
    QVERIFY(pipe->packets.isEmpty());
    // The command went out as one container: the first transaction of the session.
    QCOMPARE(pipe->written.size(), 1);
    // Length 16, type 1, code 0x1009, transaction 1 and the parameter 0x10001, all little-endian.
    QCOMPARE(pipe->written.first().toHex(' '), hexBytes("10000000 0100 0910 01000000 01000100").toHex(' '));
}

// Follows one session from end to end: identify the camera, take a picture, fetch a live view
// frame, close. The picture arrives through the event loop, while the frame comes within the call
// that asks for it.
void TestUsbPtp::nikonSession()
{
    SimulatedPtpCamera simulated;
    QVERIFY(simulated.waitUntilListening());
    BcUsbPtpCameraControl camera(QStringLiteral("sim"), pipeTo(simulated));
    // The spies are in place before open(), so no signal of the session can be missed.
    QSignalSpy images(&camera, &BcCameraControl::newImage);
    QSignalSpy frames(&camera, &BcCameraControl::newLiveViewImageRaw);

    camera.open();
    camera.readDeviceInfo();
    camera.dumpDeviceInfo();
    QCOMPARE(camera.vendor, int(BcPtpCameraControl::VendorNikon));
    QCOMPARE(camera.name(), QStringLiteral("D750"));
    QCOMPARE(camera.uniqueId(), QStringLiteral("3001234"));

    // A result of 0 means only that the capture was taken on; the picture itself follows later.
    QCOMPARE(camera.capture(), 0);
    // The camera announces the picture as an event; the poll timer collects it.
    QTRY_COMPARE_WITH_TIMEOUT(images.count(), 1, 20000);
    QCOMPARE(images.at(0).at(0).toByteArray(), SimulatedPtpCamera::picture());
    QCOMPARE(images.at(0).at(1).toString(), SimulatedPtpCamera::pictureName());

    QVERIFY(camera.fetchLiveViewFrame());
    // The frame is counted without running the event loop, so fetchLiveViewFrame() must have
    // emitted it before returning.
    QCOMPARE(frames.count(), 1);
    QCOMPARE(frames.at(0).at(0).toByteArray(), SimulatedPtpCamera::liveViewFrame());
    camera.close();
    // 0 stands for "no answer at all". It cannot be mistaken for a camera's reply, as PTP response
    // codes start at 0x2000.
    QCOMPARE(camera.transaction(BcPtpCameraControl::OpGetDeviceInfo, {}, {}, nullptr, nullptr, 0), quint16(0));
}

void TestUsbPtp::otherProfiles_data()
{
    // The enum values travel as int, a type the test table knows already, and are cast back in the
    // test.
    QTest::addColumn<int>("profile");
    QTest::addColumn<int>("vendor");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("manufacturer");
    QTest::newRow("a camera with the standard operations only")
        << int(SimulatedPtpCamera::Profile::Generic) << int(BcPtpCameraControl::VendorGeneric)
        << QStringLiteral("Studio One") << QStringLiteral("Acme Optics");
    QTest::newRow("a Canon body triggered by its remote release")
        << int(SimulatedPtpCamera::Profile::Canon) << int(BcPtpCameraControl::VendorCanon)
        << QStringLiteral("Canon EOS 90D") << QStringLiteral("Canon Inc.");
}

// Runs identification and one capture against cameras of other makes. The vendor found from the
// device information must still lead to a capture that works.
void TestUsbPtp::otherProfiles()
{
    QFETCH(int, profile);
    QFETCH(int, vendor);
    QFETCH(QString, name);
    QFETCH(QString, manufacturer);
    SimulatedPtpCamera simulated(SimulatedPtpCamera::Mode::Normal, static_cast<SimulatedPtpCamera::Profile>(profile));
    QVERIFY(simulated.waitUntilListening());
    BcUsbPtpCameraControl camera(QStringLiteral("sim"), pipeTo(simulated));
    QSignalSpy errors(&camera, &BcCameraControl::errorLog);
    camera.open();
    camera.readDeviceInfo();
    camera.dumpDeviceInfo();
    QCOMPARE(camera.vendor, vendor);
    QCOMPARE(camera.name(), name);
    QCOMPARE(camera.manufacturer(), manufacturer);
    QCOMPARE(camera.uniqueId(), QStringLiteral("000123"));

    QCOMPARE(camera.capture(), 0);
    // Counted on the camera's side, which shows that the trigger really arrived and was sent once,
    // not merely that capture() returned 0.
    QCOMPARE(simulated.captures(), 1);
    // No error line may appear: an operation that the profile does not offer must not be tried and
    // then logged as failed.
    QCOMPARE(errors.count(), 0);
    camera.close();
}

void TestUsbPtp::genericCameraDeliversPictures_data()
{
    QTest::addColumn<int>("events");
    // The rows differ in how the camera makes a new picture known. In all of them the control has
    // to end up with the same two downloads.
    QTest::newRow("announced by the ObjectAdded event") << int(SimulatedPtpCamera::Events::ObjectAdded);
    QTest::newRow("announced by the event alone, no object list")
        << int(SimulatedPtpCamera::Events::ObjectAddedNoList);
    QTest::newRow("no event: the object list shows the picture") << int(SimulatedPtpCamera::Events::None);
    QTest::newRow("an event for a new folder first") << int(SimulatedPtpCamera::Events::FolderFirst);
}

void TestUsbPtp::genericCameraDeliversPictures()
{
    QFETCH(int, events);
    SimulatedPtpCamera simulated(SimulatedPtpCamera::Mode::Normal, SimulatedPtpCamera::Profile::Generic);
    // The way of announcing is set before the control connects, so it holds for the whole session.
    simulated.setEvents(static_cast<SimulatedPtpCamera::Events>(events));
    QVERIFY(simulated.waitUntilListening());
    BcUsbPtpCameraControl camera(QStringLiteral("sim"), pipeTo(simulated));
    QSignalSpy images(&camera, &BcCameraControl::newImage);
    QSignalSpy failed(&camera, &BcCameraControl::captureFailed);
    QSignalSpy debug(&camera, &BcCameraControl::debugLog);
    camera.open();
    camera.dumpDeviceInfo();
    QCOMPARE(camera.vendor, int(BcPtpCameraControl::VendorGeneric));

    // Two pictures in a row: each capture brings its own, never the one from before
    // that was on the card already, never the folder.
    for (int shot = 1; shot <= 2; ++shot) {
        QCOMPARE(camera.capture(), 0);
        // The wait lasts from an accepted capture until its picture is delivered, and the check
        // after the delivery sees it end.
        QVERIFY(camera.isAwaitingPicture());
        // The wait runs the event loop, which the polling needs. The expected count rises with
        // each shot, so the first picture cannot pass for the second, although both are compared
        // with the same bytes and name.
        QTRY_COMPARE_WITH_TIMEOUT(images.count(), shot, 20000);
        QCOMPARE(images.last().at(0).toByteArray(), SimulatedPtpCamera::picture());
        QCOMPARE(images.last().at(1).toString(), SimulatedPtpCamera::pictureName());
        QVERIFY(!camera.isAwaitingPicture());
    }
    // Polls that follow find nothing new.
    QTest::qWait(700);
    QCOMPARE(images.count(), 2);
    // The camera's own count shows that neither the older picture nor the folder was fetched, even
    // if no signal came of it.
    QCOMPARE(simulated.downloads(), 2);
    QCOMPARE(failed.count(), 0);
    bool folderNoted = false;
    // std::as_const keeps the range loop from detaching the spy's list and copying it.
    for (const QList<QVariant> &line : std::as_const(debug))
        folderNoted = folderNoted || line.at(0).toString() == QStringLiteral("New object 0x20100 is no picture: Association");
    // The note must appear in the folder row and must be absent from the other three, so the
    // comparison works both ways.
    QCOMPARE(folderNoted, events == int(SimulatedPtpCamera::Events::FolderFirst));
    camera.close();
}

// An event pipe that sends what no camera should: the driver reads on and stays sound.
class HostileEventPipe : public PacketPipe
{
public:
    // Hands out one prepared container per call and answers false once the list is empty, which
    // tells the control that there are no more events.
    bool readEvent(QByteArray *container, int) override
    {
        if (events.isEmpty())
            return false;
        *container = events.takeFirst();
        return true;
    }
    QList<QByteArray> events;
};

// A single nextEvent() call has to step over the three unusable containers and return the fourth.
void TestUsbPtp::hostileEventPipe()
{
    HostileEventPipe *pipe = nullptr;
    BcUsbPtpCameraControl camera(QStringLiteral("pipe"), [&pipe](QString *) {
        auto made = std::make_unique<HostileEventPipe>();
        pipe = made.get();
        return made;
    });
    camera.open();
    QVERIFY(pipe);
    BcPtpContainer event;
    event.type = BcPtpContainer::Event;
    event.code = BcPtpCameraControl::EventObjectAdded;
    event.params = {7};
    // The copy keeps the code, transaction id and parameters, so only the type tells the response
    // from the real event.
    BcPtpContainer response = event;
    response.type = BcPtpContainer::Response;
    // The whole event is 12 + 4 = 16 bytes. Cut to 6 it ends inside the header; cut to 14 it has a
    // full header that claims 16 bytes.
    const QByteArray whole = event.encode();
    // A short piece, a length beyond the bytes, a response in the event pipe, then a
    // sound event.
    pipe->events = {whole.left(6), whole.left(14), response.encode(), whole};
    quint16 code = 0;
    QList<quint32> params;
    QVERIFY(camera.nextEvent(&code, &params));
    QCOMPARE(code, quint16(BcPtpCameraControl::EventObjectAdded));
    QCOMPARE(params, QList<quint32>{7});
    // The list is used up, so nothing from the skipped containers may come out as a late event.
    QVERIFY(!camera.nextEvent(&code, &params));
}

void TestUsbPtp::hostileCameras_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("a container shorter than its header") << int(SimulatedPtpCamera::Mode::ShortContainer);
    QTest::newRow("a length beyond the bytes sent") << int(SimulatedPtpCamera::Mode::LengthBeyondBytes);
    QTest::newRow("the answer to another transaction") << int(SimulatedPtpCamera::Mode::WrongTransaction);
    QTest::newRow("a claimed gigabyte") << int(SimulatedPtpCamera::Mode::ClaimedGigabyte);
    QTest::newRow("silence") << int(SimulatedPtpCamera::Mode::Silence);
}

// However the camera misbehaves, the caller sees the same outcome: the result 0, and output
// arguments just as they were before the call.
void TestUsbPtp::hostileCameras()
{
    QFETCH(int, mode);
    SimulatedPtpCamera simulated(static_cast<SimulatedPtpCamera::Mode>(mode));
    QVERIFY(simulated.waitUntilListening());
    BcUsbPtpCameraControl camera(QStringLiteral("sim"), pipeTo(simulated));
    camera.open();
    // The outputs start with recognisable values, because empty ones could not show whether a
    // failed transaction had cleared or partly filled them.
    QByteArray dataIn("untouched");
    QList<quint32> responseParams{42};
    QCOMPARE(camera.transaction(BcPtpCameraControl::OpGetDeviceInfo, {}, {}, &responseParams, &dataIn, 100000),
             quint16(0));
    QCOMPARE(dataIn, QByteArray("untouched"));
    QCOMPARE(responseParams, QList<quint32>{42});
    camera.dumpDeviceInfo();
    // Bad device information must not be taken over in part: the name stays empty and the vendor
    // stays generic.
    QVERIFY(camera.name().isEmpty());
    QCOMPARE(camera.vendor, int(BcPtpCameraControl::VendorGeneric));
    camera.close();
}

// The camera takes the capture and announces the picture, but drops the line while the picture is
// being fetched.
void TestUsbPtp::hangUpDuringDownload()
{
    SimulatedPtpCamera simulated(SimulatedPtpCamera::Mode::HangUpInGetObject);
    QVERIFY(simulated.waitUntilListening());
    BcUsbPtpCameraControl camera(QStringLiteral("sim"), pipeTo(simulated));
    QSignalSpy notified(&camera, &BcCameraControl::newImageNotify);
    QSignalSpy images(&camera, &BcCameraControl::newImage);
    camera.open();
    camera.dumpDeviceInfo();
    QCOMPARE(camera.capture(), 0);
    // This spy may come after capture(), since the loss can only show once the wait below runs the
    // event loop and the picture is fetched.
    QSignalSpy failed(&camera, &BcCameraControl::captureFailed);
    QTRY_COMPARE_WITH_TIMEOUT(notified.count(), 1, 20000);
    // The notice goes out before the download, so one notice without an image is what a lost
    // picture looks like.
    QCOMPARE(images.count(), 0);
    // The picture is lost on its way: whoever waits for it hears so.
    QCOMPARE(failed.count(), 1);
    // The line is dead: every later transaction fails at once.
    QCOMPARE(camera.capture(), 2);
}

void TestUsbPtp::picturesOverTheBoundAreRefused_data()
{
    // The downloads column tells where the refusal happens: 0 when the stated size is enough to
    // refuse, 1 when the fetch had to begin before the size was known.
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("downloads");
    QTest::newRow("size stated: the object information says 200 MB, never asked for")
        << int(SimulatedPtpCamera::Mode::PictureTooLarge) << 0;
    QTest::newRow("size stated wrong: a data phase over the bound, refused at its header")
        << int(SimulatedPtpCamera::Mode::PictureLargerThanSaid) << 1;
    QTest::newRow("size not stated: a data phase of unstated length, refused at its header")
        << int(SimulatedPtpCamera::Mode::PictureLengthNotStated) << 1;
}

// A refused picture costs that picture alone: the camera's next one arrives whole.
void TestUsbPtp::picturesOverTheBoundAreRefused()
{
    QFETCH(int, mode);
    QFETCH(int, downloads);
    SimulatedPtpCamera simulated(static_cast<SimulatedPtpCamera::Mode>(mode));
    QVERIFY(simulated.waitUntilListening());
    BcUsbPtpCameraControl camera(QStringLiteral("sim"), pipeTo(simulated));
    QSignalSpy images(&camera, &BcCameraControl::newImage);
    QSignalSpy failed(&camera, &BcCameraControl::captureFailed);
    camera.open();
    camera.dumpDeviceInfo();
    QCOMPARE(camera.capture(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 30000);
    QCOMPARE(failed.first().first().toString(), BcCameraControl::pictureTooLargeText());
    QCOMPARE(images.count(), 0);
    // Tells a picture that was never asked for from one whose transfer was started and then
    // refused.
    QCOMPARE(simulated.downloads(), downloads);

    // The second capture uses the same session, so it works only if the refusal left both ends in
    // step, with no rest of the large picture still to be read.
    QCOMPARE(camera.capture(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(images.count(), 1, 30000);
    QCOMPARE(failed.count(), 1);
    QCOMPARE(images.first().first().toByteArray(), SimulatedPtpCamera::picture());
    // The second picture adds exactly one fetch: 0 becomes 1 in the first row, 1 becomes 2 in the
    // others.
    QCOMPARE(simulated.downloads(), downloads + 1);
    camera.close();
}

// The factory returns no pipe. open() has to survive that, and a transaction afterwards has to
// answer 0 and leave its output alone.
void TestUsbPtp::noDeviceAnswersZero()
{
    BcUsbPtpCameraControl camera(QStringLiteral("gone"), [](QString *) { return std::unique_ptr<BcPtpPipe>(); });
    camera.open();
    QByteArray dataIn("untouched");
    QCOMPARE(camera.transaction(BcPtpCameraControl::OpGetDeviceInfo, {}, {}, nullptr, &dataIn, 100), quint16(0));
    QCOMPARE(dataIn, QByteArray("untouched"));
}

// The moc include that follows is needed because a Q_OBJECT class is declared in a .cpp file;
// without it the class has no meta-object code.
TURNSCOPE_TEST(TestUsbPtp);
#include "tst_usbptp.moc"
