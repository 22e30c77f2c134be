// The PTP driver against a scripted transport: identifying the camera from its
// DeviceInfo, property descriptions and values, the vendors' capture, event and
// live-view roads, and the texts the camera logs and widgets show.

#include "testsupport/testsupport.h"
#include "scriptedptpcamera.h"

#include "camera/bcptpcameraproperty.h"
#include "camera/bcptpcommand.h"

#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

using Ptp = BcPtpCameraControl;

namespace {

// The values come in as int because a braced list of char would refuse anything above 0x7F where
// char is signed; char(v) then keeps the low eight bits, so 0xFF becomes the byte FF.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray data;
    for (const int v : values)
        data.append(char(v));
    return data;
}

// A Nikon in a session, known from its DeviceInfo.
void makeNikon(ScriptedPtpCamera &camera)
{
    // The vendor is worked out from a real DeviceInfo reply rather than set by hand, so the tests
    // that call this also depend on readDeviceInfo().
    camera.answer(Ptp::OpGetDeviceInfo,
                  {Ptp::RespOk, ptpdataset::deviceInfo({Ptp::OpNikonInitiateCaptureRecInSdram}, {},
                                                       QStringLiteral("Nikon Corporation"), QStringLiteral("D750"))});
    camera.readDeviceInfo();
    // A failing QCOMPARE returns only from this helper; the calling test runs on with a camera
    // that is not a Nikon, so look at this failure first.
    QCOMPARE(camera.vendor, int(Ptp::VendorNikon));
    // Forget the DeviceInfo request, so that a test can count its own commands from zero.
    camera.calls.clear();
}

// Builds a reply of zeros with the JPEG start marker FF D8 at each given offset. The zeros matter:
// no other place can pass for a marker. An offset must leave room for both bytes within size.
QByteArray liveViewReply(int size, QList<int> jpegStarts)
{
    QByteArray data(size, '\0');
    for (const int at : jpegStarts) {
        data[at] = char(0xFF);
        data[at + 1] = char(0xD8);
    }
    return data;
}

} // namespace

// QtTest runs each private slot as a test, and a slot whose name ends in _data supplies the rows
// for the slot of the same name without it. Each test builds its own objects, so no state passes
// from one to the next and their order is free.
class TestPtpCamera : public QObject
{
    Q_OBJECT

private slots:
    void vendorFromDeviceInfo_data();
    void vendorFromDeviceInfo();
    void hostileCountsEndAtOnce();
    void d200StaysReadOnly();
    void secondDumpKeepsPropertyObjects();
    void valueBytes_data();
    void valueBytes();
    void descriptionForms();
    void sameValueAnnouncedOnce();
    void shutterTexts_data();
    void shutterTexts();
    void otherTexts();
    void liveViewStatusTexts();
    void codeNames_data();
    void codeNames();
    void nikonEvents();
    void liveViewFrames_data();
    void liveViewFrames();
    void shootToRamCaptureFallsBack();
    void canonTakesNoShootToRam();
    void shortObjectInfo();
    void noCameraReportsFailure();
    void capturedPictureThatNeverComesFails();
};

void TestPtpCamera::vendorFromDeviceInfo_data()
{
    QTest::addColumn<QList<quint16>>("operations");
    QTest::addColumn<QString>("manufacturer");
    QTest::addColumn<int>("vendor");
    QTest::newRow("the manufacturer outweighs Canon's operation")
        << QList<quint16>{Ptp::OpCanonRemoteRelease} << "Nikon Corporation" << int(Ptp::VendorNikon);
    QTest::newRow("the manufacturer outweighs Nikon's operation")
        << QList<quint16>{Ptp::OpNikonInitiateCaptureRecInSdram} << "CANON INC." << int(Ptp::VendorCanon);
    // The order of the list decides here: Nikon's operation comes first and Canon's last, and the
    // manufacturer "Maker" settles nothing, so the result is Canon.
    QTest::newRow("the last vendor operation wins")
        << QList<quint16>{Ptp::OpNikonInitiateCaptureRecInSdram, Ptp::OpCanonRemoteRelease} << "Maker"
        << int(Ptp::VendorCanon);
    QTest::newRow("a plain camera") << QList<quint16>{Ptp::OpInitiateCapture} << "Maker" << int(Ptp::VendorGeneric);
}

void TestPtpCamera::vendorFromDeviceInfo()
{
    QFETCH(QList<quint16>, operations);
    QFETCH(QString, manufacturer);
    QFETCH(int, vendor);
    ScriptedPtpCamera camera;
    camera.answer(Ptp::OpGetDeviceInfo,
                  {Ptp::RespOk, ptpdataset::deviceInfo(operations, {}, manufacturer, QStringLiteral("Model X"))});
    // The spy has to exist before readDeviceInfo(), since the model line is logged during that
    // call.
    QSignalSpy messages(&camera, &BcCameraControl::messageLog);
    camera.readDeviceInfo();
    QCOMPARE(camera.vendor, vendor);
    QCOMPARE(camera.operations, operations);
    QCOMPARE(camera.name(), QStringLiteral("Model X"));
    // The serial number, version and image formats are not passed in above; they are fixed in the
    // data set that ptpdataset::deviceInfo builds, so a change there must be matched here.
    QCOMPARE(camera.uniqueId(), QStringLiteral("000123"));
    QCOMPARE(camera.deviceVersion(), QStringLiteral("V1.00"));
    QCOMPARE(camera.imageFormats, (QList<quint16>{0x3801, 0x3000}));
    QCOMPARE(messages.count(), 2);
    QCOMPARE(messages.at(0).at(0).toString(), QStringLiteral("Model: Model X, V1.00 #000123"));
}

void TestPtpCamera::hostileCountsEndAtOnce()
{
    // An operation count of 0xFFFFFFFF with a handful of bytes behind it.
    // Everything up to the operations' count.
    QByteArray data = ptpdataset::deviceInfo({}, {}, {}, {}).left(49);
    // The count is followed by four bytes only, which read low byte first as 0x1001 and 0x1002.
    // The reader has to stop there instead of looping or reserving room for 4294967295 entries.
    // The cut at 49 depends on the layout and texts of the built data set.
    data.append(bytes({0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x10, 0x02, 0x10}));
    ScriptedPtpCamera camera;
    camera.answer(Ptp::OpGetDeviceInfo, {Ptp::RespOk, data});
    QSignalSpy debug(&camera, &BcCameraControl::debugLog);
    camera.dumpDeviceInfo();
    QCOMPARE(camera.operations, (QList<quint16>{0x1001, 0x1002}));
    // The lists after the operations have no bytes left, so they and the texts must come out empty
    // rather than hold leftovers.
    QVERIFY(camera.events.isEmpty());
    QVERIFY(camera.properties.isEmpty());
    QVERIFY(camera.name().isEmpty());
    bool cutLogged = false;
    for (const QList<QVariant> &line : debug)
        cutLogged = cutLogged || line.at(0).toString().contains(QLatin1String("4294967295"));
    // 4294967295 is 0xFFFFFFFF in decimal: some debug line has to name the announced count, so
    // that a cut list can be recognised from the log.
    QVERIFY(cutLogged);
}

void TestPtpCamera::d200StaysReadOnly()
{
    ScriptedPtpCamera camera;
    camera.answer(Ptp::OpGetDeviceInfo,
                  {Ptp::RespOk, ptpdataset::deviceInfo({Ptp::OpNikonInitiateCaptureRecInSdram}, {Ptp::PropFNumber},
                                                       QStringLiteral("Nikon"), QStringLiteral("D200"))});
    // The description itself says the property is writable (the true argument), so the read-only
    // state checked below can only come from the driver's handling of this model.
    camera.answer(Ptp::OpGetDevicePropDesc,
                  {Ptp::RespOk, ptpdataset::enumDescription(Ptp::PropFNumber, true, {280, 400}, 280)});
    camera.answer(Ptp::OpGetDevicePropValue, {Ptp::RespOk, ptpdataset::u16Value(280)});
    camera.dumpDeviceInfo();
    BcCameraProperty *aperture = camera.fNumber();
    QVERIFY(aperture);
    QVERIFY(aperture->isReadOnly());
    // A refresh takes in the writable description again and must not lift the lock. The list of
    // choices is still filled, so the property can be shown though not changed.
    aperture->refresh();
    QVERIFY(aperture->isReadOnly());
    QCOMPARE(aperture->values, (QList<QVariant>{280, 400}));
}

void TestPtpCamera::secondDumpKeepsPropertyObjects()
{
    ScriptedPtpCamera camera;
    camera.answer(Ptp::OpGetDeviceInfo,
                  {Ptp::RespOk, ptpdataset::deviceInfo({}, {Ptp::PropFNumber, Ptp::PropWhiteBalance},
                                                       QStringLiteral("Maker"), QStringLiteral("M"))});
    // Both answers are for the same operation, one for each dump: the first lists FNumber and
    // WhiteBalance, the second FNumber alone.
    camera.answer(Ptp::OpGetDeviceInfo, {Ptp::RespOk, ptpdataset::deviceInfo({}, {Ptp::PropFNumber},
                                                                             QStringLiteral("Maker"), QStringLiteral("M"))});
    camera.dumpDeviceInfo();
    // QPointer turns null when its object is destroyed, so the test can ask whether a property
    // still lives without touching freed memory.
    QPointer<BcCameraProperty> aperture = camera.fNumber();
    QPointer<BcCameraProperty> balance = camera.whiteBalance();
    QVERIFY(aperture && balance);
    camera.dumpDeviceInfo();
    // A widget bound to the aperture keeps a live object; the property the camera no
    // longer lists goes once control returns to the event loop.
    QCOMPARE(camera.fNumber(), aperture.data());
    // The lookup must stop returning the dropped property at once, even while the object itself
    // still waits to be deleted.
    QCOMPARE(camera.whiteBalance(), nullptr);
    QVERIFY(qobject_cast<BcPtpCameraPropertyAperature *>(aperture));
    // QTRY_VERIFY runs the event loop while it waits, which is what lets the deferred deletion
    // happen; a plain QVERIFY would look too early.
    QTRY_VERIFY(balance.isNull());
    QVERIFY(aperture);
}

void TestPtpCamera::valueBytes_data()
{
    QTest::addColumn<int>("dataType");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QByteArray>("sent");
    // 560 is 0x0230, and PTP sends the low byte first, hence 30 02.
    QTest::newRow("UINT16 560") << int(ptp::TypeUInt16) << QVariant(560) << bytes({0x30, 0x02});
    QTest::newRow("INT8 -1") << int(ptp::TypeInt8) << QVariant(-1) << bytes({0xFF});
    QTest::newRow("UINT32") << int(ptp::TypeUInt32) << QVariant(0x01020304) << bytes({4, 3, 2, 1});
    // A PTP string starts with its number of characters, closing null included, so "ab" counts 3;
    // each character then takes two bytes, low byte first.
    QTest::newRow("a text") << int(ptp::TypeString) << QVariant(QStringLiteral("ab"))
                            << bytes({3, 0x61, 0, 0x62, 0, 0, 0});
    // The type 0x4004 is an array, which has no encoding here. The write is still sent and
    // reported as done, but its data is empty.
    QTest::newRow("an array type sends nothing") << 0x4004 << QVariant(1) << QByteArray();
}

void TestPtpCamera::valueBytes()
{
    QFETCH(int, dataType);
    QFETCH(QVariant, value);
    QFETCH(QByteArray, sent);
    ScriptedPtpCamera camera;
    // No reply is scripted for the write, so this default makes it succeed; setValue() returns
    // true on that response.
    camera.defaultResponse = Ptp::RespOk;
    BcPtpCameraProperty property(&camera, 0xD001);
    // No description is read in this test, so the type that selects the encoding is set by hand.
    property.dataType = quint16(dataType);
    QVERIFY(property.setValue(value));
    QCOMPARE(camera.calls.size(), 1);
    QCOMPARE(camera.calls.at(0).opcode, quint16(Ptp::OpSetDevicePropValue));
    QCOMPARE(camera.calls.at(0).params, (QList<quint32>{0xD001}));
    QCOMPARE(camera.calls.at(0).dataOut, sent);

    // While a value is being announced, nothing is written.
    property.busy = true;
    // The refusal shows in two ways: the result is false, and the number of calls stays at the one
    // made before.
    QVERIFY(!property.setValue(value));
    QCOMPARE(camera.calls.size(), 1);
}

void TestPtpCamera::descriptionForms()
{
    ScriptedPtpCamera camera;
    BcPtpCameraProperty property(&camera, Ptp::PropWhiteBalance);
    QSignalSpy enums(&property, &BcCameraProperty::changedEnum);

    // A description too short for its GetSet byte is writable and has no form.
    property.parseDescription(bytes({0x05, 0x50, 0x04, 0x00}));
    QVERIFY(!property.isReadOnly());
    // 255 marks a property for which no form was read. Even this cut description announces the
    // list of choices once, which is where the counts below start.
    QCOMPARE(int(property.formFlag), 255);
    QCOMPARE(enums.count(), 1);

    property.parseDescription(ptpdataset::enumDescription(Ptp::PropWhiteBalance, true, {4, 2, 6}, 2));
    QCOMPARE(enums.count(), 2);
    QCOMPARE(property.values, (QList<QVariant>{4, 2, 6}));
    // The same description again is no change, so the count stays at 2. The next one differs only
    // in being read-only, and that alone is enough for a third signal.
    property.parseDescription(ptpdataset::enumDescription(Ptp::PropWhiteBalance, true, {4, 2, 6}, 2));
    QCOMPARE(enums.count(), 2);
    property.parseDescription(ptpdataset::enumDescription(Ptp::PropWhiteBalance, false, {4, 2, 6}, 2));
    QCOMPARE(enums.count(), 3);
    QVERIFY(property.isReadOnly());

    // Aperture values come sorted; the same values in another order are no change.
    BcPtpCameraPropertyAperature aperture(&camera, Ptp::PropFNumber);
    aperture.parseDescription(ptpdataset::enumDescription(Ptp::PropFNumber, true, {560, 280, 400}, 280));
    QCOMPARE(aperture.values, (QList<QVariant>{280, 400, 560}));
    // The spy is created after the first description, so it sees only the reordered one. Sorting
    // has to come before the comparison, or {400, 560, 280} would look like a new list.
    QSignalSpy apertureEnums(&aperture, &BcCameraProperty::changedEnum);
    aperture.parseDescription(ptpdataset::enumDescription(Ptp::PropFNumber, true, {400, 560, 280}, 280));
    QCOMPARE(apertureEnums.count(), 0);

    // A count far beyond the data ends with the data.
    QByteArray hostile = ptpdataset::enumDescription(Ptp::PropFNumber, true, {280}, 280);
    // Bytes 10 and 11 hold the number of values: code and type take 0 to 3, GetSet 4, default and
    // current value 5 to 8, the form flag 9. The count now claims 65535 values while only one
    // follows.
    hostile[10] = char(0xFF);
    hostile[11] = char(0xFF);
    aperture.parseDescription(hostile);
    QCOMPARE(aperture.values, (QList<QVariant>{280}));
}

void TestPtpCamera::sameValueAnnouncedOnce()
{
    ScriptedPtpCamera camera;
    camera.answer(Ptp::OpGetDevicePropDesc,
                  {Ptp::RespOk, ptpdataset::enumDescription(Ptp::PropFNumber, true, {280, 400}, 400)});
    camera.answer(Ptp::OpGetDevicePropValue, {Ptp::RespOk, ptpdataset::u16Value(400)});
    BcPtpCameraPropertyAperature property(&camera, Ptp::PropFNumber);
    QSignalSpy values(&property, &BcCameraProperty::changedValue);
    QSignalSpy texts(&property, &BcCameraProperty::changedText);
    QSignalSpy indexes(&property, &BcCameraProperty::changedIndex);
    // refresh() and readValue() both meet the value 400, and only the first meeting may be
    // announced. 400 is the second of {280, 400}, hence index 1 and the text "4".
    property.refresh();
    property.readValue();
    QCOMPARE(values.count(), 1);
    QCOMPARE(texts.at(0).at(0).toString(), QStringLiteral("4"));
    QCOMPARE(indexes.at(0).at(0).toInt(), 1);
    QCOMPARE(property.currentIndex(), 1);

    // A failed read changes nothing but the log.
    camera.answer(Ptp::OpGetDevicePropValue, quint16(0x2002), Ptp::PropFNumber);
    QSignalSpy debug(&camera, &BcCameraControl::debugLog);
    property.readValue();
    // The last good value stays in place after the error response 0x2002, so what is shown does
    // not fall back to nothing.
    QCOMPARE(property.value(), QVariant(400));
    QCOMPARE(debug.count(), 1);
    QCOMPARE(debug.at(0).at(0).toString(), QStringLiteral("Property error: General Error"));

    // Choosing an index writes that value, once, with the camera's flag held meanwhile.
    camera.calls.clear();
    camera.answer(Ptp::OpSetDevicePropValue, Ptp::RespOk);
    property.changeIndex(0);
    QCOMPARE(camera.opcodes(), (QList<quint16>{Ptp::OpSetDevicePropValue}));
    // Index 0 is the value 280, which is 0x0118, sent as 18 01.
    QCOMPARE(camera.calls.at(0).dataOut, bytes({0x18, 0x01}));
    QVERIFY(!camera.updatingUi);
    // With the flag already up, a change of index counts as part of an update and must write
    // nothing, so the number of calls stays at one.
    camera.updatingUi = true;
    property.changeIndex(1);
    QCOMPARE(camera.calls.size(), 1);
}

void TestPtpCamera::shutterTexts_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("text");
    // The unit is a tenth of a millisecond, so 1 would work out as 1/10000 s; the fixed text takes
    // precedence over the calculation.
    QTest::newRow("fixed text") << qint64(1) << "1/8000 s";
    // 10000 / 25 = 400, a whole number, so no decimal is shown. 2500 in the next row gives 4.0 and
    // keeps its decimal, and from one second on the value is shown as plain seconds.
    QTest::newRow("whole fraction") << qint64(25) << "1/400 s";
    QTest::newRow("fraction with a decimal") << qint64(2500) << "1/4.0 s";
    QTest::newRow("one second") << qint64(10000) << "1.0 s";
    QTest::newRow("long") << qint64(300000) << "30 s";
    // 0xFFFFFFFF does not fit a signed 32-bit int, which is why the column is qint64; as an int it
    // could arrive as -1.
    QTest::newRow("bulb") << qint64(0xFFFFFFFF) << "bulb";
    QTest::newRow("none") << qint64(0) << "-";
}

void TestPtpCamera::shutterTexts()
{
    QFETCH(qint64, value);
    QFETCH(QString, text);
    // A null camera is enough here, because turning a value into text sends no command. The same
    // holds for the objects in otherTexts().
    BcPtpCameraPropertyShutter shutter(nullptr, Ptp::PropExposureTime);
    QCOMPARE(shutter.valueToText(value), text);
}

void TestPtpCamera::otherTexts()
{
    BcPtpCameraPropertyAperature aperture(nullptr, Ptp::PropFNumber);
    // Apertures are in hundredths: 280 is 2.8, and 1100 is 11 with no decimal.
    QCOMPARE(aperture.valueToText(280), QStringLiteral("2.8"));
    QCOMPARE(aperture.valueToText(1100), QStringLiteral("11"));
    BcPtpCameraPropertyExposureIndicate exposure(nullptr, Ptp::PropNikonExposureStatus);
    // The exposure indicator counts in sixths of an EV: 9 / 6 = 1.5 and -3 / 6 = -0.5.
    QCOMPARE(exposure.valueToText(9), QStringLiteral("1.5 EV"));
    QCOMPARE(exposure.valueToText(-3), QStringLiteral("-0.5 EV"));
    QCOMPARE(exposure.valueToDouble(-3), -0.5);
    BcPtpCameraPropertyFocalLength focal(nullptr, Ptp::PropFocalLength);
    QCOMPARE(focal.valueToText(5000), QStringLiteral("50mm"));
    BcPtpCameraPropertyBattery battery(nullptr, Ptp::PropBatteryLevel);
    QCOMPARE(battery.valueToText(80), QStringLiteral("80%"));
    BcPtpCameraPropertyCompression compression(nullptr, Ptp::PropCompression);
    QCOMPARE(compression.valueToText(7), QStringLiteral("RAW + JPEG (fine)"));
    // A value without an entry is shown with its number after a question mark, so an unfamiliar
    // setting can still be told from others.
    QCOMPARE(compression.valueToText(8), QStringLiteral("? 8"));
    BcPtpCameraPropertyProgramMode program(nullptr, Ptp::PropExposureProgramMode);
    QCOMPARE(program.valueToText(0x8015), QStringLiteral("[Scene mode] Night Portrait"));
    QCOMPARE(program.valueToText(9), QStringLiteral("? 9"));
    BcPtpCameraPropertyWhiteBalance balance(nullptr, Ptp::PropWhiteBalance);
    QCOMPARE(balance.valueToText(5), QStringLiteral("Florescent"));
}

void TestPtpCamera::liveViewStatusTexts()
{
    // Two bits are set, 0x100000 and 0x1, and their texts are joined with a comma. A bit that has
    // no text, such as 0x200000 below, adds nothing.
    QCOMPARE(Ptp::liveViewStatusText(0x100001), QStringLiteral("Card unformatted, The recording destination is the CF"));
    QCOMPARE(Ptp::liveViewStatusText(0), QString());
    QCOMPARE(Ptp::liveViewStatusText(0x200000), QString());
    QCOMPARE(Ptp::liveViewStatusText(0x10), QStringLiteral("Fully pressed button error\t"));
}

void TestPtpCamera::codeNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    // The names are looked up while the rows are built, so codeNames() only compares two strings.
    QTest::newRow("standard operation") << Ptp::operationName(0x1001) << "GetDeviceInfo";
    QTest::newRow("vendor operation sharing a text") << Ptp::operationName(0x9101) << "GetStorageIDs";
    // A code whose entry has no name gives "?", while a code with no entry at all gives the
    // "Unknown" text with its number.
    QTest::newRow("unnamed vendor operation") << Ptp::operationName(0x91F0) << "?";
    QTest::newRow("operation without entry") << Ptp::operationName(0x1010) << "Unknown command 0x1010";
    // The hexadecimal number is padded with spaces, not zeros, to four places, so 0x12 becomes "0x
    // 12".
    QTest::newRow("short code padded") << Ptp::operationName(0x12) << "Unknown command 0x  12";
    QTest::newRow("format") << Ptp::objectFormatName(0xB104) << "Canon ??";
    QTest::newRow("format without entry") << Ptp::objectFormatName(0x3806) << "Unknown format 0x3806";
    QTest::newRow("response table entry") << Ptp::responseName(0x2017) << "Unknown Vendor Code";
    QTest::newRow("response without entry") << Ptp::responseName(0x0) << "Unknown response 0x   0";
    QTest::newRow("property of either vendor") << Ptp::propertyName(0xD1A2) << "LiveViewStatus";
    QTest::newRow("event") << Ptp::eventName(0x4000) << "Undefined";
    QTest::newRow("property") << Ptp::propertyName(0x5000) << "Undefined";
    // Each kind of code has its own lookup: 0x4000 is known as an event and 0x5000 as a property,
    // and neither may be found through the other.
    QTest::newRow("event code asked as property") << Ptp::propertyName(0x4000) << "Unknown property 0x4000";
    QTest::newRow("property code asked as event") << Ptp::eventName(0x5000) << "Unknown event 0x5000";
}

void TestPtpCamera::codeNames()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(name, expected);
}

void TestPtpCamera::nikonEvents()
{
    ScriptedPtpCamera camera;
    makeNikon(camera);
    // With queueing on, an added object is only noted in the download queue; it is fetched later
    // by downloadQueuedImage().
    camera.setQueueDownloads(true);
    // Two events announced, one present: an object added, handle 0x1234.
    QByteArray reply = bytes({2, 0, 0x02, 0x40, 0x34, 0x12, 0, 0});
    camera.answer(Ptp::OpNikonGetEvent, {Ptp::RespOk, reply});
    camera.pollEvents();
    QCOMPARE(camera.downloadQueue(), (QList<BcCameraControl::ObjectHandle>{0x1234}));

    // Handle 0 queues nothing; a property change refreshes that property.
    camera.replies.clear();
    // The reply holds two events of six bytes, a code of two and a parameter of four: 0x4002 with
    // handle 0, then 0x4006 with 0x5007, the code of the aperture property.
    camera.answer(Ptp::OpNikonGetEvent,
                  {Ptp::RespOk, bytes({2, 0, 0x02, 0x40, 0, 0, 0, 0, 0x06, 0x40, 0x07, 0x50, 0, 0})});
    // The DeviceInfo from makeNikon() lists no properties, so the aperture is put in by hand; the
    // event needs an entry under that code to refresh.
    camera.properties.insert(Ptp::PropFNumber, new BcPtpCameraPropertyAperature(&camera, Ptp::PropFNumber));
    camera.calls.clear();
    camera.pollEvents();
    // The one entry is still 0x1234 from the first poll. The refresh shows as the request for the
    // property's description, which has no scripted answer here.
    QCOMPARE(camera.downloadQueue().size(), 1);
    QCOMPARE(camera.opcodes(), (QList<quint16>{Ptp::OpNikonGetEvent, Ptp::OpGetDevicePropDesc}));

    // Downloads go through the object's size and name.
    QSignalSpy notified(&camera, &BcCameraControl::newImageNotify);
    QSignalSpy images(&camera, &BcCameraControl::newImage);
    // The size of the object is at byte 8, here 4 for "JPEG". The name starts at byte 52 with its
    // count, 4 with the closing null, and its letters go to 53, 55 and 57, as each takes two
    // bytes.
    QByteArray info(60, '\0');
    info[8] = 4;
    info[52] = 4;
    for (int i = 0; i < 3; ++i)
        info[53 + 2 * i] = "a.j"[i];
    camera.answer(Ptp::OpGetObjectInfo, {Ptp::RespOk, info});
    camera.answer(Ptp::OpGetObject, {Ptp::RespOk, QByteArray("JPEG")});
    QVERIFY(camera.downloadQueuedImage());
    QCOMPARE(notified.count(), 1);
    QCOMPARE(images.count(), 1);
    QCOMPARE(images.at(0).at(0).toByteArray(), QByteArray("JPEG"));
    QCOMPARE(images.at(0).at(1).toString(), QStringLiteral("a.j"));
}

void TestPtpCamera::liveViewFrames_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QList<int>>("jpegStarts");
    QTest::addColumn<int>("frameStart");
    // A start of -1 means that no frame is expected. This row and the next stand on both sides of
    // the limit: 600 bytes are too few, 601 are enough.
    QTest::newRow("600 bytes are dropped") << 600 << QList<int>{128} << -1;
    QTest::newRow("601 bytes cut at 128") << 601 << QList<int>{128} << 128;
    // Both offsets carry a marker, so the row shows which one is preferred; with no marker at all,
    // the last row expects a cut at 64.
    QTest::newRow("512 outweighs 128") << 2000 << QList<int>{128, 512} << 512;
    QTest::newRow("no JPEG start: 64") << 2000 << QList<int>{} << 64;
}

void TestPtpCamera::liveViewFrames()
{
    QFETCH(int, size);
    QFETCH(QList<int>, jpegStarts);
    QFETCH(int, frameStart);
    ScriptedPtpCamera camera;
    makeNikon(camera);
    const QByteArray reply = liveViewReply(size, jpegStarts);
    camera.answer(Ptp::OpNikonGetLiveViewImage, {Ptp::RespOk, reply});
    QSignalSpy frames(&camera, &BcCameraControl::newLiveViewImageRaw);
    // The fetch succeeds even when the reply is too small for a frame; the drop shows only in the
    // missing signal.
    QVERIFY(camera.fetchLiveViewFrame());
    QCOMPARE(camera.calls.last().expectedLength, 910000);
    if (frameStart < 0) {
        QCOMPARE(frames.count(), 0);
    } else {
        QCOMPARE(frames.count(), 1);
        // The frame runs from the cut to the end of the reply: 601 bytes cut at 128 leave 473, and
        // 2000 cut at 512 leave 1488.
        QCOMPARE(frames.at(0).at(0).toByteArray(), reply.mid(frameStart));
    }
}

void TestPtpCamera::shootToRamCaptureFallsBack()
{
    ScriptedPtpCamera camera;
    makeNikon(camera);
    // The switch is accepted because makeNikon() announced the capture to SDRAM among the camera's
    // operations.
    QVERIFY(camera.setShootToRam(true));
    QVERIFY(camera.shootToRam());
    // Each refusal leads to the next way of capturing: SDRAM, SDRAM with autofocus, then the
    // standard capture, which succeeds and makes the result 0.
    camera.answer(Ptp::OpNikonInitiateCaptureRecInSdram, quint16(0x2019));
    camera.answer(Ptp::OpNikonAfAndCaptureRecInSdram, quint16(0xA002));
    camera.answer(Ptp::OpInitiateCapture, Ptp::RespOk);
    QSignalSpy debug(&camera, &BcCameraControl::debugLog);
    QSignalSpy errors(&camera, &BcCameraControl::errorLog);
    camera.calls.clear();
    QCOMPARE(camera.capture(), 0);
    QCOMPARE(camera.opcodes(), (QList<quint16>{Ptp::OpNikonInitiateCaptureRecInSdram,
                                               Ptp::OpNikonAfAndCaptureRecInSdram, Ptp::OpInitiateCapture}));
    QCOMPARE(debug.count(), 2);
    QCOMPARE(debug.at(0).at(0).toString(), QStringLiteral("Take image to SDRam: 0x2019, Device Busy"));
    QCOMPARE(debug.at(1).at(0).toString(), QStringLiteral("Take image to SDRam and AF: 0xa002, Out_of_Focus"));
    // The refusals go to the debug log only; since a picture was taken in the end, the user must
    // see no error.
    QCOMPARE(errors.count(), 0);
}

void TestPtpCamera::canonTakesNoShootToRam()
{
    ScriptedPtpCamera camera;
    // The vendor is set directly, as only the vendor's own rules are tested and no DeviceInfo is
    // needed.
    camera.vendor = Ptp::VendorCanon;
    QVERIFY(!camera.setShootToRam(true));
    QVERIFY(!camera.shootToRam());
    QVERIFY(camera.liveViewAvailable());
}

void TestPtpCamera::shortObjectInfo()
{
    ScriptedPtpCamera camera;
    // 52 bytes end right before the file name's count, so the name is empty while the size at byte
    // 8 can still be read.
    QByteArray info(52, '\0');
    info[8] = 10;
    camera.answer(Ptp::OpGetObjectInfo, {Ptp::RespOk, info});
    QCOMPARE(camera.objectFileName(3), QString());
    QCOMPARE(camera.objectSize(3), 10);
    // The last argument ties this answer to handle 4. Its 8 bytes end where the size would begin,
    // and the result is -1, which keeps an unknown size apart from a size of 0.
    camera.answer(Ptp::OpGetObjectInfo, {Ptp::RespOk, QByteArray(8, '\0')}, 4);
    QCOMPARE(camera.objectSize(4), -1);
}

void TestPtpCamera::noCameraReportsFailure()
{
    ScriptedPtpCamera camera;
    // The spies are in place before open(), so the single error counted below also shows that
    // opening and dumping without a camera log none.
    QSignalSpy errors(&camera, &BcCameraControl::errorLog);
    QSignalSpy images(&camera, &BcCameraControl::newImage);
    QSignalSpy frames(&camera, &BcCameraControl::newLiveViewImageRaw);
    camera.open();
    camera.dumpDeviceInfo();
    // Nothing is scripted, so the response code is 0, which is no PTP response; capture() returns
    // 2 and logs it under the text for an unknown code.
    QCOMPARE(camera.capture(), 2);
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.at(0).at(0).toString(), QStringLiteral("Take image error: 0x0, Unknown response 0x   0"));
    camera.downloadImage(7);
    QVERIFY(camera.downloadObjectData(7).isEmpty());
    QVERIFY(!camera.fetchLiveViewFrame());
    camera.pollEvents();
    QCOMPARE(images.count(), 0);
    QCOMPARE(frames.count(), 0);
    QVERIFY(camera.properties.isEmpty());
    camera.close();
}

void TestPtpCamera::capturedPictureThatNeverComesFails()
{
    // A camera that takes the capture on, then shows no new object and sends no event.
    ScriptedPtpCamera camera;
    // A short limit keeps the test quick; it also appears in the expected message as 1.5 s.
    camera.pictureTimeoutMs = 1500;
    QByteArray list;
    // A handle list is a count followed by the handles, each of 32 bits: one object, handle 5. The
    // list is the same before and after the capture, so no object ever counts as new.
    ptp::appendU32(list, 1);
    ptp::appendU32(list, 5);
    camera.answer(Ptp::OpGetObjectHandles, {Ptp::RespOk, list});
    camera.answer(Ptp::OpInitiateCapture, Ptp::RespOk);
    QSignalSpy failed(&camera, &BcCameraControl::captureFailed);
    QSignalSpy errors(&camera, &BcCameraControl::errorLog);
    QSignalSpy images(&camera, &BcCameraControl::newImage);
    QCOMPARE(camera.capture(), 0);
    // The handles are read before the capture; without that earlier list, a new picture could not
    // be told from those already on the camera.
    QCOMPARE(camera.opcodes(), (QList<quint16>{Ptp::OpGetObjectHandles, Ptp::OpInitiateCapture}));
    // The capture itself returned 0, and the failure comes later from the event loop, which this
    // macro keeps running. Its 10 seconds leave slow machines ample room beyond the 1.5.
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 10000);
    const QString reason = QStringLiteral("Capture failed: the camera sent no picture within 1.5 s.");
    QCOMPARE(failed.at(0).at(0).toString(), reason);
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.at(0).at(0).toString(), reason);
    QCOMPARE(images.count(), 0);
    QVERIFY(!camera.isAwaitingPicture());
    // The object list was looked at while the picture was awaited, and no longer after.
    const int looks = int(camera.opcodes().count(Ptp::OpGetObjectHandles));
    // One look is the list read before the capture, so at least two prove that the camera was
    // asked again during the wait.
    QVERIFY2(looks >= 2, qPrintable(QString::number(looks)));
    // The event loop runs on for a while, so a timer left running would show up as another look at
    // the list or a second failure.
    QTest::qWait(700);
    QCOMPARE(int(camera.opcodes().count(Ptp::OpGetObjectHandles)), looks);
    QCOMPARE(failed.count(), 1);
}

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included below,
// under this file's own name.
TURNSCOPE_TEST(TestPtpCamera);
#include "tst_ptpcamera.moc"
