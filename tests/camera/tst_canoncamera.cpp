// The Canon driver against a fake SDK: a table of our own functions that records every
// call and answers from its state, so the driver's calls, their order and its handling of
// failures show without a camera or the vendor's library.

#include "testsupport/testsupport.h"

#include "camera/bccameracontrolcanon.h"
#include "camera/bccameralist.h"
#include "camera/bccanoncameraproperty.h"

#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {

// One file on the fake camera. The size it announces is kept apart from the bytes it delivers, so
// a test can make the two disagree.
struct FakeItem
{
    quint64 declaredSize = 0;
    QByteArray bytes;
    QByteArray fileName;
};

// What a stream reference points to: created by createMemoryStream, filled by download and deleted
// by release.
struct FakeStream
{
    QByteArray bytes;
};

// The state of the fake SDK; the functions below reach it through one pointer, as
// the SDK's plain functions carry no object of their own.
struct FakeEds
{
    EdsError openSessionResult = 0;
    EdsError commandResult = 0;
    // Maps a command code to the error it should return. A command that is not listed succeeds
    // with 0.
    QMap<quint32, EdsError> commandFailures;
    // Current values by property id. Reading an id that is not listed fails, so leaving one out
    // plays a camera without that property.
    QMap<quint32, quint32> properties;
    QMap<quint32, QList<qint32>> descriptions;
    // Below zero the true number of values is reported. From 0 upwards this number replaces it,
    // even if it is more than the record can hold.
    qint32 descriptionCountOverride = -1;
    // The position in this list is the index that getChildAtIndex answers to. Changing the list
    // between two scans plugs a camera in or out.
    QList<EdsRef> attached;
    QByteArray description = "Canon EOS 90D";
    QByteArray serial = "0123456789";
    QMap<EdsRef, FakeItem> items;
    // Each command with its parameter in the order sent, including those answered with an error.
    QList<QPair<quint32, qint32>> commands;
    QList<QPair<quint32, quint32>> writes;
    // Names of the few functions whose use a test checks: release, closeSession and
    // getDirectoryItemInfo. The other functions leave no entry here.
    QStringList calls;
    // Streams created and not yet released. A value other than 0 after a download means that the
    // driver lost one.
    int liveStreams = 0;
    int initialized = 0;
    int terminated = 0;
    // The three handlers hold whatever was registered last. The driver unregisters by setting
    // null, so a null pointer here means that nothing is registered.
    EdsObjectHandler objectHandler = nullptr;
    EdsPropertyHandler propertyHandler = nullptr;
    EdsStateHandler stateHandler = nullptr;
    // Kept for the object handler only. Tests that call the property handler pass the camera's
    // address themselves.
    void *objectContext = nullptr;
};

// Valid from init() to the end of cleanup(). Every function in the table goes through it without a
// check, so no SDK call may come outside that span.
FakeEds *fakeEds = nullptr;

// A mark that is compared but never followed. release has to recognise it, since there is no
// object behind it to delete.
const EdsRef fakeCameraList = reinterpret_cast<EdsRef>(quintptr(0xC0FFEE));

// Builds the table that stands in for the vendor's library. The lambdas capture nothing and look
// up fakeEds at each call, so the state can be replaced for every test without building them
// differently.
EdsApi fakeEdsApi()
{
    EdsApi api;
    api.initializeSdk = [] {
        ++fakeEds->initialized;
        return EdsError(0);
    };
    api.terminateSdk = [] {
        ++fakeEds->terminated;
        return EdsError(0);
    };
    api.release = [](EdsRef ref) {
        // The camera list and the live view image are bare marks. A reference other than these two
        // is taken for a FakeStream and deleted, so the driver must not release a reference that a
        // test made up from a number.
        if (ref != fakeCameraList && ref != reinterpret_cast<EdsRef>(quintptr(1))) {
            delete static_cast<FakeStream *>(ref);
            --fakeEds->liveStreams;
        }
        fakeEds->calls << QStringLiteral("release");
        return EdsError(0);
    };
    api.getCameraList = [](EdsRef *list) {
        *list = fakeCameraList;
        return EdsError(0);
    };
    api.getChildCount = [](EdsRef, qint32 *count) {
        *count = qint32(fakeEds->attached.size());
        return EdsError(0);
    };
    // An index outside the list yields a null reference and still reports success.
    api.getChildAtIndex = [](EdsRef, qint32 index, EdsRef *child) {
        *child = fakeEds->attached.value(index);
        return EdsError(0);
    };
    api.getPropertyData = [](EdsRef, quint32 id, qint32, quint32 size, void *data) {
        // The serial number is text and is copied as bytes, while the other properties are single
        // 32-bit values. Both copies stop at the size of the caller's buffer.
        if (id == BcCameraControlCanon::PropBodySerial) {
            std::memcpy(data, fakeEds->serial.constData(), qMin<size_t>(size, size_t(fakeEds->serial.size())));
            return EdsError(0);
        }
        if (!fakeEds->properties.contains(id))
            return EdsError(0x50);
        const quint32 value = fakeEds->properties.value(id);
        std::memcpy(data, &value, qMin<size_t>(size, sizeof(value)));
        return EdsError(0);
    };
    api.setPropertyData = [](EdsRef, quint32 id, qint32, quint32, const void *data) {
        quint32 value = 0;
        std::memcpy(&value, data, sizeof(value));
        fakeEds->writes.append({id, value});
        // The value is stored as well as logged, so the next read returns what the driver has just
        // written, as a camera that accepts the change would.
        fakeEds->properties.insert(id, value);
        return EdsError(0);
    };
    api.getPropertyDesc = [](EdsRef, quint32 id, EdsPropertyDesc *desc) {
        const QList<qint32> values = fakeEds->descriptions.value(id);
        desc->count = qint32(values.size());
        // Copies no more than the record has room for, however many values a test lists.
        for (int i = 0; i < values.size() && i < EdsPropertyDesc::maxValues; ++i)
            desc->values[i] = values.at(i);
        // Applied after the copying, so it changes only the count that is claimed. The driver then
        // sees a record whose count and contents disagree.
        if (fakeEds->descriptionCountOverride >= 0)
            desc->count = fakeEds->descriptionCountOverride;
        return EdsError(0);
    };
    api.getDeviceInfo = [](EdsRef, EdsDeviceInfo *info) {
        std::memcpy(info->description, fakeEds->description.constData(), size_t(fakeEds->description.size()));
        return EdsError(0);
    };
    api.openSession = [](EdsRef) { return fakeEds->openSessionResult; };
    api.closeSession = [](EdsRef) {
        fakeEds->calls << QStringLiteral("closeSession");
        return EdsError(0);
    };
    api.sendCommand = [](EdsRef, quint32 command, qint32 parameter) {
        // Logged before the result is looked up, so a refused command can be found in the list
        // too.
        fakeEds->commands.append({command, parameter});
        return fakeEds->commandFailures.value(command, 0);
    };
    api.getDirectoryItemInfo = [](EdsRef item, EdsDirectoryItemInfo *info) {
        // Logged so that directoryItemWhileQueuedOnlyQueues() can prove that an item is not even
        // asked about while downloads are queued.
        fakeEds->calls << QStringLiteral("getDirectoryItemInfo");
        if (!fakeEds->items.contains(item))
            return EdsError(0x61);
        const FakeItem &fake = fakeEds->items[item];
        info->size = fake.declaredSize;
        // A name filling its field without a closing zero.
        std::memset(info->fileName, 0, sizeof(info->fileName));
        std::memcpy(info->fileName, fake.fileName.constData(),
                    qMin<size_t>(sizeof(info->fileName), size_t(fake.fileName.size())));
        return EdsError(0);
    };
    api.download = [](EdsRef item, quint64, EdsRef stream) {
        // Delivers the bytes the item really has and ignores the length asked for. This is how a
        // stream ends up shorter than the announced size.
        static_cast<FakeStream *>(stream)->bytes = fakeEds->items.value(item).bytes;
        return EdsError(0);
    };
    api.downloadComplete = [](EdsRef) { return EdsError(0); };
    api.createMemoryStream = [](quint64, EdsRef *stream) {
        *stream = new FakeStream;
        // Counted here and counted down in release. The requested size is ignored, so announcing a
        // huge item costs the test no memory.
        ++fakeEds->liveStreams;
        return EdsError(0);
    };
    // The pointer leads into the stream's own array and dies with it, so the driver has to copy
    // the data before it releases the stream.
    api.getPointer = [](EdsRef stream, void **pointer) {
        *pointer = static_cast<FakeStream *>(stream)->bytes.data();
        return EdsError(0);
    };
    // The length of what was delivered, not what the item announced. The driver needs this one to
    // know how far it may read.
    api.getLength = [](EdsRef stream, quint64 *length) {
        *length = quint64(static_cast<FakeStream *>(stream)->bytes.size());
        return EdsError(0);
    };
    api.createEvfImageRef = [](EdsRef, EdsRef *image) {
        *image = reinterpret_cast<EdsRef>(quintptr(1));
        return EdsError(0);
    };
    api.downloadEvfImage = [](EdsRef, EdsRef) { return EdsError(0); };
    // The context is dropped on purpose of the signature only: callers of the stored handler
    // supply a camera themselves.
    api.setPropertyEventHandler = [](EdsRef, quint32, EdsPropertyHandler handler, void *) {
        fakeEds->propertyHandler = handler;
        return EdsError(0);
    };
    // A driver that registers null clears the handler and replaces the context in the same call.
    api.setObjectEventHandler = [](EdsRef, quint32, EdsObjectHandler handler, void *context) {
        fakeEds->objectHandler = handler;
        fakeEds->objectContext = context;
        return EdsError(0);
    };
    api.setCameraStateEventHandler = [](EdsRef, quint32, EdsStateHandler handler, void *) {
        fakeEds->stateHandler = handler;
        return EdsError(0);
    };
    return api;
}

// Makes a camera reference from a small number. Nothing may follow it as a pointer, but the same n
// gives the same reference again, which is how a camera can come back in
// scanListsUnlistsAndRelists().
EdsRef cameraRef(int n)
{
    return reinterpret_cast<EdsRef>(quintptr(0x1000 + n));
}

// Collects the seven settings so that a test can check them together. The entries are null as long
// as the camera is closed.
QList<BcCameraProperty *> settingsOf(BcCameraControlCanon &camera)
{
    return {camera.battery(), camera.fNumber(), camera.shutter(), camera.iso(),
            camera.programMode(), camera.whiteBalance(), camera.imageFormat()};
}

} // namespace

// Each test, and each data row, runs between init() and cleanup() with a new fake state and a
// newly bound table. A test first arranges the fake, then drives the driver, and finally compares
// what the fake recorded or the camera signalled.
class TestCanonCamera : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void openSessionResults_data();
    void openSessionResults();
    void handlersGoWithCloseAndDestruction();
    void directoryItemWhileQueuedOnlyQueues();
    void downloadCopiesNoMoreThanTheStream();
    void bulbIsNeverWritten();
    void keepAliveOnFirstTickThenEveryHundred();
    void focusStepCodes_data();
    void focusStepCodes();
    void valueTexts_data();
    void valueTexts();
    void errorTexts_data();
    void errorTexts();
    void valueListsAreSortedAndBounded();
    void propertyEventsAnnounceChanges();
    void scanListsUnlistsAndRelists();
    void noSdkOnThisPlatform();

private:
    std::unique_ptr<FakeEds> m_fake;
    // The driver is given the address of this table, so it is a member that outlives each test and
    // not a local variable of init().
    EdsApi m_api;
};

void TestCanonCamera::init()
{
    m_fake = std::make_unique<FakeEds>();
    // Set before the table is bound, since the functions in the table need the state from their
    // first call.
    fakeEds = m_fake.get();
    m_fake->properties = {{BcCameraControlCanon::PropBatteryLevel, 75},
                          {BcCameraControlCanon::PropTv, 0x60},
                          {BcCameraControlCanon::PropEvfOutputDevice, 1}};
    // Deliberately out of order, so that a driver passing the list on unsorted would show in the
    // tests that read it.
    m_fake->descriptions = {{BcCameraControlCanon::PropTv, {0x10, 0x60, 0x30}}};
    m_api = fakeEdsApi();
    BcCameraControlCanon::useSdk(&m_api);
}

void TestCanonCamera::cleanup()
{
    // Releasing the SDK calls terminateSdk, which counts through fakeEds. The pointer may
    // therefore be cleared only afterwards.
    BcCameraControlCanon::releaseSdk();
    QCOMPARE(m_fake->terminated, 1);
    fakeEds = nullptr;
}

void TestCanonCamera::openSessionResults_data()
{
    QTest::addColumn<quint32>("sessionResult");
    QTest::addColumn<int>("openResult");
    QTest::addColumn<QStringList>("errors");
    QTest::newRow("a new session") << 0u << 0 << QStringList();
    // The session code 2 is not a failure: open() carries on, returns 0 and logs no error.
    QTest::newRow("a session the camera had open goes on") << 2u << 0 << QStringList();
    QTest::newRow("a busy camera") << 0x81u << 1 << QStringList{"Error: Device busy"};
    // A code without a text of its own is shown in hexadecimal, so the log still tells which one
    // it was.
    QTest::newRow("a code not in the table") << 0x1234u << 1 << QStringList{"Error: Unknown Error 0x1234"};
}

void TestCanonCamera::openSessionResults()
{
    QFETCH(quint32, sessionResult);
    QFETCH(int, openResult);
    QFETCH(QStringList, errors);
    m_fake->openSessionResult = sessionResult;
    BcCameraControlCanon camera(cameraRef(1));
    QSignalSpy errorSpy(&camera, &BcCameraControl::errorLog);
    QCOMPARE(camera.open(), openResult);
    // All reported errors are collected and compared as a list, so a success that logs something
    // fails as surely as a failure that logs nothing.
    QStringList reported;
    for (const QList<QVariant> &signal : std::as_const(errorSpy))
        reported << signal.first().toString();
    QCOMPARE(reported, errors);
    // The settings exist exactly when open() succeeded; a failed attempt must not leave some of
    // them behind.
    for (BcCameraProperty *setting : settingsOf(camera))
        QCOMPARE(setting != nullptr, openResult == 0);
    // The settings are followed as pointers from here on, and they are null after a failed open().
    if (openResult == 0) {
        QCOMPARE(camera.battery()->currentText(), QStringLiteral("75%"));
        QCOMPARE(camera.shutter()->values.size(), 3);
    }
}

void TestCanonCamera::handlersGoWithCloseAndDestruction()
{
    auto camera = std::make_unique<BcCameraControlCanon>(cameraRef(1));
    camera->open();
    QVERIFY(m_fake->objectHandler && m_fake->propertyHandler && m_fake->stateHandler);
    QCOMPARE(m_fake->objectContext, static_cast<void *>(camera.get()));
    // The driver's functions are copied because close() clears them in the fake. With the copies
    // the test can play an SDK that calls once more after the handlers were taken back.
    EdsObjectHandler objectHandler = m_fake->objectHandler;
    EdsPropertyHandler propertyHandler = m_fake->propertyHandler;

    camera->close();
    QVERIFY(!m_fake->objectHandler && !m_fake->propertyHandler && !m_fake->stateHandler);
    QVERIFY(m_fake->calls.contains(QStringLiteral("closeSession")));
    for (BcCameraProperty *setting : settingsOf(*camera))
        QVERIFY(!setting);
    // A late property event for a known id finds no setting.
    QSignalSpy debug(camera.get(), &BcCameraControl::debugLog);
    // The camera object still exists here, so the handler may use the context. Only the settings
    // are gone, and the lookup for PropTv comes back empty.
    propertyHandler(BcCameraControlCanon::EventPropertyChanged, BcCameraControlCanon::PropTv, 0, camera.get());
    // The late event is logged once and has no further effect.
    QCOMPARE(debug.count(), 1);

    camera->open();
    QVERIFY(m_fake->objectHandler);
    // Keeps the address only as a number to pass on. After reset() there is no object behind it,
    // so the handler has to find out that it is stale without following it.
    void *context = camera.get();
    // Destroyed without a close() first, as the destructor has to take the handlers back by
    // itself.
    camera.reset();
    QVERIFY(!m_fake->objectHandler && !m_fake->propertyHandler && !m_fake->stateHandler);
    // The SDK calling a handler with the gone camera's context touches nothing.
    QCOMPARE(objectHandler(BcCameraControlCanon::EventDirItemCreated, cameraRef(9), context), EdsError(0));
}

void TestCanonCamera::directoryItemWhileQueuedOnlyQueues()
{
    BcCameraControlCanon camera(cameraRef(1));
    camera.open();
    // With queueing on, a new item is only noted for later. Without it, an item is fetched at
    // once, as in downloadCopiesNoMoreThanTheStream().
    camera.setQueueDownloads(true);
    QSignalSpy notified(&camera, &BcCameraControl::newImageNotify);
    QSignalSpy debug(&camera, &BcCameraControl::debugLog);
    const EdsRef item = reinterpret_cast<EdsRef>(quintptr(0xABC0));
    m_fake->objectHandler(BcCameraControlCanon::EventDirItemCreated, item, m_fake->objectContext);
    // The numeric value of the SDK's reference serves as the object handle, so 0xABC0 can be
    // compared directly.
    QCOMPARE(camera.downloadQueue(), QList<BcCameraControl::ObjectHandle>{0xABC0});
    QCOMPARE(notified.count(), 0);
    QVERIFY(!m_fake->calls.contains(QStringLiteral("getDirectoryItemInfo")));
    // The log line gives the event code and the reference in lower-case hexadecimal, 0x204 being
    // the code of the event sent above.
    QCOMPARE(debug.first().first().toString(), QStringLiteral("EDS Event: 0x204,0xabc0"));
    // Other object events log only.
    m_fake->objectHandler(0x20A, item, m_fake->objectContext);
    // Still the one entry from before, so the event 0x20A did not queue the item a second time.
    QCOMPARE(camera.downloadQueue().size(), 1);
}

void TestCanonCamera::downloadCopiesNoMoreThanTheStream()
{
    BcCameraControlCanon camera(cameraRef(1));
    camera.open();
    const EdsRef item = reinterpret_cast<EdsRef>(quintptr(0xD00D));
    // The camera claims far more than it delivers, and a name without its closing zero.
    m_fake->items.insert(item, {32u << 20, QByteArray("\xFF\xD8 ten bytes", 12), QByteArray(256, 'N')});
    QSignalSpy images(&camera, &BcCameraControl::newImage);
    m_fake->objectHandler(BcCameraControlCanon::EventDirItemRequestTransfer, item, m_fake->objectContext);
    QCOMPARE(images.count(), 1);
    // The picture ends after exactly the 12 bytes that were delivered, without any filling up to
    // the announced size.
    QCOMPARE(images.first().at(0).toByteArray(), QByteArray("\xFF\xD8 ten bytes", 12));
    // The name ends with its field; one longer than file systems take is left to the
    // capture side to replace.
    QCOMPARE(camera.objectFileName(quintptr(item)), QString(256, QLatin1Char('N')));
    QVERIFY(images.first().at(1).toString().isEmpty());
    // The stream has to be released once the picture has been copied out of it.
    QCOMPARE(m_fake->liveStreams, 0);

    // A claim over the bound of a picture is refused before any stream is made for it.
    QSignalSpy failed(&camera, &BcCameraControl::captureFailed);
    const EdsRef huge = reinterpret_cast<EdsRef>(quintptr(0xD00E));
    // 1 << 30 is 1 GiB. The bytes behind it are the same harmless 12 as before, so only the
    // announced size can cause the refusal.
    m_fake->items.insert(huge, {1u << 30, QByteArray("\xFF\xD8 ten bytes", 12), QByteArray("big.jpg")});
    m_fake->objectHandler(BcCameraControlCanon::EventDirItemRequestTransfer, huge, m_fake->objectContext);
    // Still the count from the first item: the refused one gives captureFailed and no newImage.
    QCOMPARE(images.count(), 1);
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.first().first().toString(), BcCameraControl::pictureTooLargeText());
    QCOMPARE(m_fake->liveStreams, 0);

    QSignalSpy errors(&camera, &BcCameraControl::errorLog);
    // The handle 0xBAD is not among the items, so the fake answers with an error. The caller gets
    // empty data and the reason goes to the error log.
    QVERIFY(camera.downloadObjectData(0xBAD).isEmpty());
    QCOMPARE(errors.first().first().toString(), QStringLiteral("Error: Handle error"));
    // A name that cannot be read becomes a fixed word, so the caller need not deal with an empty
    // one.
    QCOMPARE(camera.objectFileName(0xBAD), QStringLiteral("unknown"));
}

void TestCanonCamera::bulbIsNeverWritten()
{
    BcCameraControlCanon camera(cameraRef(1));
    camera.open();
    BcCameraProperty *shutter = camera.shutter();
    // 0x0C is the value that valueTexts() shows as "Bulb". Both it and 0x0F are turned down with
    // false.
    QVERIFY(!shutter->setValue(0x0Cu));
    QVERIFY(!shutter->setValue(0x0Fu));
    // The refusal comes before the SDK is asked, so the fake has no write to show.
    QVERIFY(m_fake->writes.isEmpty());
    // An ordinary value goes through the same call, which shows that the two refusals depend on
    // the value and not on the setting.
    QVERIFY(shutter->setValue(0x10u));
    QCOMPARE(m_fake->writes, (QList<QPair<quint32, quint32>>{{BcCameraControlCanon::PropTv, 0x10}}));
}

void TestCanonCamera::keepAliveOnFirstTickThenEveryHundred()
{
    BcCameraControlCanon camera(cameraRef(1));
    // Counts the entries in the command log that match both the code and the parameter 0.
    auto keepAlives = [this] {
        return m_fake->commands.count({BcCameraControlCanon::CommandExtendShutDownTimer, 0});
    };
    camera.pollEvents();
    QCOMPARE(keepAlives(), 1);
    // These 99 ticks and the one above make 100 with a single command sent. The next tick, the
    // 101st, sends the second.
    for (int tick = 0; tick < 99; ++tick)
        camera.pollEvents();
    QCOMPARE(keepAlives(), 1);
    camera.pollEvents();
    QCOMPARE(keepAlives(), 2);
    // A closed camera refusing it is reported like any failure.
    m_fake->commandFailures.insert(BcCameraControlCanon::CommandExtendShutDownTimer, 0xC1);
    QSignalSpy errors(&camera, &BcCameraControl::errorLog);
    // Called directly, so the failure can be seen without ticking up to the next round.
    camera.keepAlive();
    QCOMPARE(errors.first().first().toString(), QStringLiteral("Error: Port disconnected"));
}

void TestCanonCamera::focusStepCodes_data()
{
    QTest::addColumn<bool>("far");
    QTest::addColumn<int>("steps");
    QTest::addColumn<bool>("stopFails");
    QTest::addColumn<QList<QPair<quint32, qint32>>>("commands");
    using Commands = QList<QPair<quint32, qint32>>;
    // Each drive comes after command 0x102 with 0, which stops the autofocus. The step count picks
    // a size: 5 gives 1, 10 and 99 give 2, and 150 gives 3. Far adds 0x8000, so 5 steps far become
    // 0x8001.
    QTest::newRow("a few steps far") << true << 5 << false << Commands{{0x102, 0}, {0x103, 0x8001}};
    QTest::newRow("tens of steps near") << false << 10 << false << Commands{{0x102, 0}, {0x103, 2}};
    QTest::newRow("99 steps far") << true << 99 << false << Commands{{0x102, 0}, {0x103, 0x8002}};
    QTest::newRow("hundreds of steps near") << false << 150 << false << Commands{{0x102, 0}, {0x103, 3}};
    // The first command is still in the log because the fake records it before refusing it. The
    // drive command must not follow.
    QTest::newRow("a refused autofocus stop drives nothing") << true << 5 << true << Commands{{0x102, 0}};
}

void TestCanonCamera::focusStepCodes()
{
    QFETCH(bool, far);
    QFETCH(int, steps);
    QFETCH(bool, stopFails);
    using Commands = QList<QPair<quint32, qint32>>;
    // The column type is fetched through the alias above because QFETCH is a macro, and the comma
    // inside QPair would split its arguments.
    QFETCH(Commands, commands);
    if (stopFails)
        m_fake->commandFailures.insert(BcCameraControlCanon::CommandEvfAutoFocus, 0xA005);
    BcCameraControlCanon camera(cameraRef(1));
    camera.focusStep(far, steps);
    // The whole log is compared, so the order counts and an extra command would fail.
    QCOMPARE(m_fake->commands, commands);
}

void TestCanonCamera::valueTexts_data()
{
    QTest::addColumn<quint32>("propertyId");
    QTest::addColumn<quint32>("value");
    QTest::addColumn<QString>("text");
    // The image quality packs several fields into one number: 2 from bit 24 is shown as "S", 6
    // from bit 20 as "CR2" and 4 from bit 16 as "lossless".
    const quint32 quality = (2u << 24) | (6u << 20) | (4u << 16);
    // The battery value with all bits set is no percentage and must be caught before a "%" is
    // appended.
    QTest::newRow("battery on mains") << quint32(BcCameraControlCanon::PropBatteryLevel) << 0xFFFFFFFFu << "AC";
    QTest::newRow("battery level") << quint32(BcCameraControlCanon::PropBatteryLevel) << 75u << "75%";
    QTest::newRow("aperture") << quint32(BcCameraControlCanon::PropAv) << 0x2Du << "5.0";
    // An aperture without a text is shown in hexadecimal, whereas ISO and white balance below show
    // an unknown value in decimal.
    QTest::newRow("aperture not in the table") << quint32(BcCameraControlCanon::PropAv) << 0x71u << "? 0x71";
    QTest::newRow("shutter bulb") << quint32(BcCameraControlCanon::PropTv) << 0x0Cu << "Bulb";
    QTest::newRow("shutter fraction") << quint32(BcCameraControlCanon::PropTv) << 0xA0u << "1/8000 s";
    QTest::newRow("ISO") << quint32(BcCameraControlCanon::PropIsoSpeed) << 152u << "102400";
    QTest::newRow("ISO not in the table") << quint32(BcCameraControlCanon::PropIsoSpeed) << 41u << "? 41";
    QTest::newRow("mode") << quint32(BcCameraControlCanon::PropAeMode) << 19u << "Creative Auto";
    QTest::newRow("white balance") << quint32(BcCameraControlCanon::PropWhiteBalance) << 9u << "Color temperature";
    QTest::newRow("white balance not in the table")
        << quint32(BcCameraControlCanon::PropWhiteBalance) << 7u << "? 7";
    QTest::newRow("raw quality") << quint32(BcCameraControlCanon::PropImageQuality) << quality << "S, CR2 lossless";
    // The lower half of the number describes a second picture. Setting 1 from bit 4 adds "L, JPEG"
    // after an ampersand; with the lower half at 0, as in the row before, no second part appears.
    QTest::newRow("raw with a large JPEG")
        << quint32(BcCameraControlCanon::PropImageQuality) << (quality | (1u << 4)) << "S, CR2 lossless & L, JPEG";
    // Each field falls back on its own: 3, 7 and 9 appear after question marks in the places of
    // size, format and compression.
    QTest::newRow("quality with unknown fields")
        << quint32(BcCameraControlCanon::PropImageQuality) << ((3u << 24) | (7u << 20) | (9u << 16))
        << "? 3, ? 7 ?9";
}

void TestCanonCamera::valueTexts()
{
    QFETCH(quint32, propertyId);
    QFETCH(quint32, value);
    QFETCH(QString, text);
    BcCameraControlCanon camera(cameraRef(1));
    // The settings are created by open(), so the lookup by id below would find nothing without it.
    camera.open();
    BcCameraProperty *setting = camera.settings.value(propertyId);
    QVERIFY(setting);
    // The value is passed in directly. It need not be one the fake camera holds or offers.
    QCOMPARE(setting->valueToText(value), text);
}

void TestCanonCamera::errorTexts_data()
{
    QTest::addColumn<quint32>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("first") << 0x1u << "Not implemented";
    QTest::newRow("two codes, one text") << 0xA9u << "Permission error";
    QTest::newRow("PTP range") << 0x201Eu << "Session already open";
    QTest::newRow("last") << 0xA102u << "Image data set not ready for live view";
    // Only the number is in the text, in lower case, so the expected string has to be written that
    // way whatever the case in the source.
    QTest::newRow("unknown, in lower case") << 0xABCDu << "Unknown Error 0xabcd";
}

void TestCanonCamera::errorTexts()
{
    QFETCH(quint32, code);
    QFETCH(QString, text);
    // errorText() is called on the class, so the table can be checked without a camera or an open
    // session.
    QCOMPARE(BcCameraControlCanon::errorText(code), text);
}

void TestCanonCamera::valueListsAreSortedAndBounded()
{
    // Has to be in place before open(), which reads the lists.
    m_fake->descriptions.insert(BcCameraControlCanon::PropAv, {0x30, 0x20, 0x28});
    BcCameraControlCanon camera(cameraRef(1));
    camera.open();
    QCOMPARE(camera.fNumber()->values, (QList<QVariant>{0x20u, 0x28u, 0x30u}));
    // Shutter values run downwards, unlike the apertures above. The fake's 0x10, 0x60, 0x30
    // becomes 0x60, 0x30, 0x10, and the indexes used in propertyEventsAnnounceChanges() count in
    // this order.
    QCOMPARE(camera.shutter()->values, (QList<QVariant>{0x60u, 0x30u, 0x10u}));
    // The fake lists no values for ISO, and a setting without choices is read-only.
    QVERIFY(camera.iso()->isReadOnly());

    QSignalSpy changed(camera.fNumber(), &BcCameraProperty::changedEnum);
    // Reading the same list again must stay silent, or a widget would refill its combo box for
    // nothing.
    camera.fNumber()->refresh();
    QCOMPARE(changed.count(), 0);
    // A description claiming more values than its record holds yields what it holds.
    m_fake->descriptionCountOverride = 100000;
    camera.fNumber()->refresh();
    QCOMPARE(changed.count(), 1);
    // The list is cut at the record's own capacity instead of at the claimed 100000.
    QCOMPARE(camera.fNumber()->values.size(), EdsPropertyDesc::maxValues);
}

void TestCanonCamera::propertyEventsAnnounceChanges()
{
    BcCameraControlCanon camera(cameraRef(1));
    camera.open();
    BcCameraProperty *shutter = camera.shutter();
    // Takes the present value as known before the spies are attached, so the first event below has
    // nothing new to announce.
    shutter->checkChanges();
    QSignalSpy values(shutter, &BcCameraProperty::changedValue);
    QSignalSpy texts(shutter, &BcCameraProperty::changedText);
    QSignalSpy indexes(shutter, &BcCameraProperty::changedIndex);
    m_fake->propertyHandler(BcCameraControlCanon::EventPropertyChanged, BcCameraControlCanon::PropTv, 0, &camera);
    QCOMPARE(values.count(), 0);

    // Changed in the fake directly and not through the driver, as if someone had turned the dial
    // on the camera.
    m_fake->properties.insert(BcCameraControlCanon::PropTv, 0x30);
    m_fake->propertyHandler(BcCameraControlCanon::EventPropertyChanged, BcCameraControlCanon::PropTv, 0, &camera);
    QCOMPARE(values.count(), 1);
    QCOMPARE(texts.first().first().toString(), QStringLiteral("2 s"));
    // 0x30 stands second in the sorted list 0x60, 0x30, 0x10, hence index 1.
    QCOMPARE(indexes.first().first().toInt(), 1);

    // Choosing by index writes the value and announces it.
    shutter->changeIndex(0);
    // Index 0 is the first entry of the sorted list, 0x60, and not the first one the fake
    // described, 0x10.
    QCOMPARE(m_fake->writes.last(), (QPair<quint32, quint32>{BcCameraControlCanon::PropTv, 0x60}));
    QCOMPARE(indexes.last().first().toInt(), 0);
    // The flag has to be down again after an announcement. While it is up, a setting ignores
    // choices, so one left standing would block every later change.
    QVERIFY(!camera.updatingUi);
}

void TestCanonCamera::scanListsUnlistsAndRelists()
{
    BcCameraList list;
    // Binds only the Canon driver, which asks the fake for attached cameras at each refresh().
    list.setDriver(BcCameraList::Scan::Canon, canonCameraDriver());
    m_fake->attached = {cameraRef(1)};
    QSignalSpy updated(&list, &BcCameraList::listUpdated);
    list.refresh();
    QCOMPARE(updated.count(), 1);
    QCOMPARE(list.cameras.size(), 1);
    // A QPointer turns null when its object is deleted, so the comparisons below also show that
    // the list kept the camera alive.
    QPointer<BcCameraControl> canon = list.cameras.first();
    QCOMPARE(canon->name(), QStringLiteral("Canon EOS 90D"));
    QCOMPARE(canon->manufacturer(), QStringLiteral("Canon"));
    QCOMPARE(canon->uniqueId(), QStringLiteral("0123456789"));
    QCOMPARE(canon->vendorName(), QStringLiteral("Canon"));

    m_fake->attached.clear();
    list.refresh();
    QVERIFY(list.cameras.isEmpty());
    // An unplugged camera leaves the visible list but stays in allCameras, so pointers held
    // elsewhere remain valid and it can be listed again.
    QCOMPARE(list.allCameras, QList<BcCameraControl *>{canon.data()});

    m_fake->attached = {cameraRef(1)};
    // Cleared so that only the two scans below count. The first brings the camera back and
    // announces it; the second finds nothing changed.
    updated.clear();
    list.refresh();
    list.refresh();
    QCOMPARE(updated.count(), 1);
    // The same object returns instead of a second one for the same reference, and allCameras does
    // not grow.
    QCOMPARE(list.cameras, QList<BcCameraControl *>{canon.data()});
    QCOMPARE(list.allCameras.size(), 1);
    // There were four scans, and each has to release the camera list it got from the SDK.
    QCOMPARE(m_fake->calls.count(QStringLiteral("release")), 4);
    // Deleted before cleanup() ends the SDK, so the camera's destructor can still call into the
    // table.
    delete canon.data();
}

void TestCanonCamera::noSdkOnThisPlatform()
{
    BcCameraControlCanon::initializeSdk();
    // initializeSdk() has replaced the table that init() bound and found no library here, so there
    // is no SDK at all.
    QVERIFY(!BcCameraControlCanon::sdk());
    BcCameraList list;
    list.setDriver(BcCameraList::Scan::Canon, canonCameraDriver());
    // The fake does have a camera attached. The list staying empty shows that a scan without an
    // SDK asks nothing and does not fail.
    m_fake->attached = {cameraRef(1)};
    list.refresh();
    QVERIFY(list.allCameras.isEmpty());
    // Nothing was bound, so nothing is released; the fixture's own release counts once.
    BcCameraControlCanon::useSdk(&m_api);
}

TURNSCOPE_TEST(TestCanonCamera);
#include "tst_canoncamera.moc"
