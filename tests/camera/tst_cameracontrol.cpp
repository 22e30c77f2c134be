// The camera interface every driver shares: the download road from a new object on the
// camera to a picture, the property base that views bind to, and the camera list.

#include "common/bcappsettings.h"
#include "testsupport/testsupport.h"
#include "camera/bccameracontrol.h"
#include "camera/bccameralist.h"
#include "camera/bccameraproperty.h"
#include "camera/bcptpcameracontrol.h"

#include <QComboBox>
#include <QSettings>
#include <QSignalSpy>
#include <QSlider>
#include <QtTest>

namespace {

// A camera whose pictures are held in memory by handle.
class MemoryCamera : public BcCameraControl
{
public:
    // An unknown handle gives an empty array, which is how the tests play a picture that cannot be
    // delivered.
    QByteArray downloadObjectData(ObjectHandle handle) override { return pictures.value(handle); }
    QMap<ObjectHandle, QByteArray> pictures;
};

// A property whose current value the test sets.
class SettableProperty : public BcCameraProperty
{
public:
    using BcCameraProperty::BcCameraProperty;
    QVariant value() override { return current; }
    bool sortValues() override { return sorted; }
    bool sortDescending() override { return descending; }
    // Changing this announces nothing by itself; the property has to be asked through
    // checkChanges() or a fill.
    QVariant current = 0;
    bool sorted = false;
    bool descending = false;
};

// A camera of a named driver, as a scan would create it.
class NamedCamera : public BcCameraControl
{
public:
    explicit NamedCamera(const QString &cameraName) { m_name = cameraName; }
};

// Differs from NamedCamera in its base class, so a list can hold a PTP camera and another driver's
// camera of the same name.
class NamedPtpCamera : public BcPtpCameraControl
{
public:
    explicit NamedPtpCamera(const QString &cameraName) { m_name = cameraName; }
};

// Reads cameras, the visible list, in its order. Hidden cameras are found in allCameras alone.
QStringList listedNames(const BcCameraList &list)
{
    QStringList names;
    for (BcCameraControl *camera : list.cameras)
        names.append(camera->name());
    return names;
}

} // namespace

// Qt Test calls init() before each test function and again before each data row. A slot ending in
// _data supplies the rows for the slot of the same name.
class TestCameraControl : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void freshCameraHasHarmlessDefaults();
    void downloadRoad();
    void queuedDownloadsKeepTheirOrder();
    void aPictureOverTheBoundIsRefused();
    void safeFileNames_data();
    void safeFileNames();
    void propertyWithoutValues();
    void checkChangesAnnouncesOnlyChanges();
    void fillComboBoxRestoresUpdatingFlag();
    void sortedValueLists_data();
    void sortedValueLists();
    void canonTwinsAndDrivesAreHidden_data();
    void canonTwinsAndDrivesAreHidden();
    void repeatedRefreshEmitsNothing();
    void removedCameraIsDeletedLater();
};

void TestCameraControl::init()
{
    // The rows of canonTwinsAndDrivesAreHidden() store this setting, and it would otherwise carry
    // over into the next row or test.
    QSettings().remove(BcAppSettings::captureShowDebugLog.key());
}

void TestCameraControl::freshCameraHasHarmlessDefaults()
{
    BcCameraControl camera;
    QVERIFY(!camera.shootToRam());
    QVERIFY(!camera.queueDownloads());
    QCOMPARE(camera.capture(), 1);
    QCOMPARE(camera.objectFileName(7), QStringLiteral("unknown.jpg"));
    // A camera need not have a shutter property, so callers have to check for null.
    QCOMPARE(camera.shutter(), nullptr);
    // Clearing an empty queue counts as success, while downloading from one reports false.
    QVERIFY(camera.clearQueue());
    QVERIFY(!camera.downloadQueuedImage());
}

void TestCameraControl::downloadRoad()
{
    MemoryCamera camera;
    camera.pictures.insert(5, QByteArray("jpeg bytes"));
    QSignalSpy notified(&camera, &BcCameraControl::newImageNotify);
    QSignalSpy images(&camera, &BcCameraControl::newImage);

    // Handle 0 stands for no object, so not even the notification is sent.
    camera.newObject(0);
    QCOMPARE(notified.count(), 0);

    // A picture the camera cannot deliver is announced, never handed on.
    camera.newObject(9);
    QCOMPARE(notified.count(), 1);
    QCOMPARE(images.count(), 0);

    camera.newObject(5);
    // The spies keep running totals: 2 is handle 9 plus handle 5. Both counts are read right after
    // the call, so the signals have to arrive before newObject() returns.
    QCOMPARE(notified.count(), 2);
    QCOMPARE(images.count(), 1);
    QCOMPARE(images.at(0).at(0).toByteArray(), QByteArray("jpeg bytes"));
    // MemoryCamera does not override objectFileName(), so the base class's name comes with the
    // picture.
    QCOMPARE(images.at(0).at(1).toString(), QStringLiteral("unknown.jpg"));
}

void TestCameraControl::queuedDownloadsKeepTheirOrder()
{
    MemoryCamera camera;
    // The map sorts its keys as 1, 2, 3, and 3, 1, 2 is neither rising nor falling. A queue that
    // followed the map or sorted its handles would therefore fail here. Each picture's bytes are
    // its handle as text.
    for (quint64 handle : {3, 1, 2})
        camera.pictures.insert(handle, QByteArray::number(handle));
    // Has to be set before the objects arrive, or they would be downloaded at once as in
    // downloadRoad().
    camera.setQueueDownloads(true);
    QSignalSpy images(&camera, &BcCameraControl::newImage);
    for (quint64 handle : {3, 1, 2})
        camera.newObject(handle);
    // Handle 0 must not take a place in the queue either.
    camera.newObject(0);
    QCOMPARE(images.count(), 0);
    QCOMPARE(camera.downloadQueue(), (QList<BcCameraControl::ObjectHandle>{3, 1, 2}));

    // Each call takes one picture from the front; the fourth finds nothing and returns false.
    for (int i = 0; i < 3; ++i)
        QVERIFY(camera.downloadQueuedImage());
    QVERIFY(!camera.downloadQueuedImage());
    QCOMPARE(images.count(), 3);
    QCOMPARE(images.at(0).at(0).toByteArray(), QByteArray("3"));
    QCOMPARE(images.at(1).at(0).toByteArray(), QByteArray("1"));
    QCOMPARE(images.at(2).at(0).toByteArray(), QByteArray("2"));

    // Puts one handle back, so that clearQueue() has something to drop.
    camera.newObject(1);
    QVERIFY(camera.clearQueue());
    QVERIFY(!camera.downloadQueuedImage());
}

void TestCameraControl::safeFileNames_data()
{
    // An empty expected name means the camera's name is refused as a whole, not trimmed to its
    // last part: "../../x.jpg" does not become "x.jpg".
    QTest::addColumn<QString>("cameraName");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("a plain name stays") << "DSC_0001.JPG" << "DSC_0001.JPG";
    QTest::newRow("parent folders") << "../../x.jpg" << "";
    QTest::newRow("an absolute path") << "/etc/x" << "";
    QTest::newRow("a drive") << "C:\\x.jpg" << "";
    QTest::newRow("the parent itself") << ".." << "";
    // The literal is split because a hex escape takes all hex digits that follow, and the b of
    // "b.jpg" is one.
    QTest::newRow("a control character") << QStringLiteral("a\x01" "b.jpg") << "";
    QTest::newRow("longer than a file system takes") << QString(300, QLatin1Char('a')) << "";
    // The letter takes one byte in UTF-8, so 255 characters are exactly 255 bytes, the largest
    // length accepted.
    QTest::newRow("255 bytes are taken") << QString(255, QLatin1Char('a')) << QString(255, QLatin1Char('a'));
}

void TestCameraControl::safeFileNames()
{
    QFETCH(QString, cameraName);
    QFETCH(QString, fileName);
    // The function is checked by itself first, then through newObject() below, to show that the
    // download road applies it.
    QCOMPARE(BcCameraControl::safeFileName(cameraName), fileName);

    // The road hands the reduced name on with the picture.
    class NamingCamera : public MemoryCamera
    {
    public:
        QString objectFileName(ObjectHandle) override { return name; }
        QString name;
    } camera;
    camera.name = cameraName;
    camera.pictures.insert(1, "x");
    QSignalSpy images(&camera, &BcCameraControl::newImage);
    camera.newObject(1);
    // A refused name does not cost the picture: it is still handed on, with an empty name.
    QCOMPARE(images.count(), 1);
    QCOMPARE(images.at(0).at(1).toString(), fileName);
}

// However a driver came by its picture, one larger than the bound is refused with the
// same words, and the camera goes on with the next.
void TestCameraControl::aPictureOverTheBoundIsRefused()
{
    MemoryCamera camera;
    // One byte over the bound, while the second picture is exactly on it. Together they pin the
    // limit as inclusive.
    camera.pictures.insert(1, QByteArray(BcCameraControl::maxPictureBytes + 1, 'x'));
    camera.pictures.insert(2, QByteArray(BcCameraControl::maxPictureBytes, 'y'));
    QSignalSpy images(&camera, &BcCameraControl::newImage);
    QSignalSpy failed(&camera, &BcCameraControl::captureFailed);
    camera.newObject(1);
    QCOMPARE(images.count(), 0);
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.first().first().toString(), BcCameraControl::pictureTooLargeText());
    // Fixes the wording itself; the comparison above would pass with any text.
    QCOMPARE(BcCameraControl::pictureTooLargeText(), QStringLiteral("Capture failed: the camera's picture is larger than 64 MiB."));
    // Lets go of the oversized buffer before the next picture is handled.
    camera.pictures.remove(1);
    camera.newObject(2);
    QCOMPARE(images.count(), 1);
    QCOMPARE(images.first().first().toByteArray().size(), BcCameraControl::maxPictureBytes);
    // Still 1, so the picture on the bound raised no second failure.
    QCOMPARE(failed.count(), 1);
}

void TestCameraControl::propertyWithoutValues()
{
    BcCameraControl camera;
    SettableProperty property(&camera);
    QCOMPARE(property.currentIndex(), -1);
    QComboBox box;
    // The stale entry shows that filling empties the box even when there is nothing to put in.
    box.addItem(QStringLiteral("old"));
    property.fillComboBox(&box);
    QCOMPARE(box.count(), 0);
    QSlider slider;
    property.setupSlider(&slider);
    // A new QSlider has a maximum of 99, so -1 proves that setupSlider() set it: one less than the
    // count of 0 values.
    QCOMPARE(slider.maximum(), -1);
}

void TestCameraControl::checkChangesAnnouncesOnlyChanges()
{
    BcCameraControl camera;
    SettableProperty property(&camera);
    property.values = {100, 200, 400};
    QSignalSpy values(&property, &BcCameraProperty::changedValue);
    QSignalSpy texts(&property, &BcCameraProperty::changedText);
    QSignalSpy indexes(&property, &BcCameraProperty::changedIndex);

    // 200 is the second of the three values, hence index 1 below.
    property.current = 200;
    QVERIFY(property.checkChanges());
    QCOMPARE(indexes.count(), 1);
    QCOMPARE(indexes.at(0).at(0).toInt(), 1);
    // The value is unchanged since the last call, so nothing is announced and the count of values
    // stays at 1.
    QVERIFY(!property.checkChanges());
    QCOMPARE(values.count(), 1);

    // A value the list does not hold is still announced, without an index.
    property.current = 800;
    // The result is false although the value did change and was announced. A true result therefore
    // cannot be taken as the sole sign of a change.
    QVERIFY(!property.checkChanges());
    QCOMPARE(values.count(), 2);
    QCOMPARE(texts.count(), 2);
    QCOMPARE(texts.at(1).at(0).toString(), QStringLiteral("800"));
    // No index of -1 is sent for the unlisted value; the count remains that of the first change.
    QCOMPARE(indexes.count(), 1);
}

void TestCameraControl::fillComboBoxRestoresUpdatingFlag()
{
    BcCameraControl camera;
    SettableProperty property(&camera);
    property.values = {1, 2, 3};
    property.current = 3;
    QComboBox box;
    // Starting from both states matters: a fill that simply cleared the flag at its end would pass
    // with false and fail with true.
    for (const bool before : {true, false}) {
        camera.updatingUi = before;
        property.fillComboBox(&box);
        QCOMPARE(camera.updatingUi, before);
        // Still 3 on the second pass, so the fill replaces the entries and does not append to
        // them.
        QCOMPARE(box.count(), 3);
        QCOMPARE(box.currentIndex(), 2);
        // The item carries the raw value beside its text: index 2 holds 3.
        QCOMPARE(box.itemData(2).toInt(), 3);
    }
}

void TestCameraControl::sortedValueLists_data()
{
    QTest::addColumn<bool>("sorted");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<QVariantList>("expected");
    // The input is in neither order, so the three rows expect three different results. The 4 is an
    // integer among doubles, so sorting has to compare across number types.
    QTest::newRow("camera's order") << false << false << QVariantList{5.6, 2.8, 4};
    QTest::newRow("ascending") << true << false << QVariantList{2.8, 4, 5.6};
    QTest::newRow("descending") << true << true << QVariantList{5.6, 4, 2.8};
}

void TestCameraControl::sortedValueLists()
{
    QFETCH(bool, sorted);
    QFETCH(bool, descending);
    QFETCH(QVariantList, expected);
    // Built without a camera, since sorting needs none.
    SettableProperty property;
    property.sorted = sorted;
    property.descending = descending;
    QCOMPARE(property.sortedValues({5.6, 2.8, 4}), expected);
}

void TestCameraControl::canonTwinsAndDrivesAreHidden_data()
{
    QTest::addColumn<bool>("showDebugLog");
    QTest::addColumn<QStringList>("ptpNames");
    // The expected names are in list order, with the PTP cameras before the Canon one that the
    // test always adds.
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("the PTP twin of an SDK camera is hidden")
        << false << QStringList{"EOS 90D"} << QStringList{"EOS 90D"};
    QTest::newRow("the debug log shows both")
        << true << QStringList{"EOS 90D"} << QStringList{"EOS 90D", "EOS 90D"};
    QTest::newRow("a name differing in case is no twin")
        << false << QStringList{"eos 90d"} << QStringList{"eos 90d", "EOS 90D"};
    QTest::newRow("a drive root is hidden") << false << QStringList{"E:\\"} << QStringList{"EOS 90D"};
    QTest::newRow("a longer name ending like a drive is not")
        << false << QStringList{"Disk E:\\"} << QStringList{"Disk E:\\", "EOS 90D"};
}

void TestCameraControl::canonTwinsAndDrivesAreHidden()
{
    QFETCH(bool, showDebugLog);
    QFETCH(QStringList, ptpNames);
    QFETCH(QStringList, listed);
    // Stored before the list is built and refreshed, so the scan result is filtered by this row's
    // setting.
    QSettings().setValue(BcAppSettings::captureShowDebugLog.key(), showDebugLog);

    BcCameraList list;
    // Keeps each camera made by the scans, so the test can delete them at the end, hidden ones
    // included.
    QList<BcCameraControl *> made;
    list.setDriver(BcCameraList::Scan::PortableDevices, {[&](BcCameraList &l) {
                                                             // A scan may run more than once; without this check
                                                             // it would add the same names again.
                                                             if (!l.allCameras.isEmpty())
                                                                 return;
                                                             for (const QString &name : ptpNames) {
                                                                 made.append(new NamedPtpCamera(name));
                                                                 l.addCamera(made.last());
                                                             }
                                                         },
                                                         {}});
    BcCameraControl *canon = nullptr;
    // The second function tells the list which cameras belong to this driver, by comparing
    // pointers. Names would not do, as the twin has the same one. Both lambdas capture by
    // reference, so canon must outlive their use.
    list.setDriver(BcCameraList::Scan::Canon, {[&](BcCameraList &l) {
                                                   if (canon)
                                                       return;
                                                   canon = new NamedCamera(QStringLiteral("EOS 90D"));
                                                   made.append(canon);
                                                   l.addCamera(canon);
                                               },
                                               [&](const BcCameraControl *c) { return c == canon; }});
    list.refresh();
    QCOMPARE(listedNames(list), listed);
    // Hiding removes a camera from the visible list and not from this one: one PTP name plus the
    // Canon camera gives 2 in each row.
    QCOMPARE(list.allCameras.size(), ptpNames.size() + 1);
    qDeleteAll(made);
}

void TestCameraControl::repeatedRefreshEmitsNothing()
{
    BcCameraList list;
    NamedPtpCamera camera(QStringLiteral("D750"));
    list.setDriver(BcCameraList::Scan::PortableDevices, {[&](BcCameraList &l) {
                                                             // The second refresh finds the camera already known
                                                             // and adds nothing, which is the case under test.
                                                             if (!l.allCameras.contains(&camera))
                                                                 l.addCamera(&camera);
                                                         },
                                                         {}});
    QSignalSpy updated(&list, &BcCameraList::listUpdated);
    list.refresh();
    QCOMPARE(updated.count(), 1);
    list.refresh();
    // The count stays at 1, so a refresh without a change sends no signal and views need not
    // rebuild.
    QCOMPARE(updated.count(), 1);
    QCOMPARE(list.cameras.size(), 1);
    // The camera is on the stack and is destroyed before the list, which was declared first. Both
    // steps take its pointer out of the list while it is still alive.
    list.unlistCamera(&camera);
    list.allCameras.clear();
}

void TestCameraControl::removedCameraIsDeletedLater()
{
    BcCameraList list;
    // On the heap, because removeCamera() has it deleted later; a stack object would be destroyed
    // twice.
    auto *camera = new NamedPtpCamera(QStringLiteral("D750"));
    list.addCamera(camera);
    QPointer<BcCameraControl> holder(camera);
    // Created after addCamera(), so the count covers the removal alone.
    QSignalSpy updated(&list, &BcCameraList::listUpdated);
    list.removeCamera(camera);
    QCOMPARE(updated.count(), 1);
    QVERIFY(list.allCameras.isEmpty());
    // Whoever still holds it, through a view's signal for instance, sees it alive until
    // control returns to the event loop.
    QVERIFY(holder);
    // Turns the event loop until the deferred deletion has run, at which point the guarded pointer
    // becomes null.
    QTRY_VERIFY(holder.isNull());
}

TURNSCOPE_TEST(TestCameraControl);
#include "tst_cameracontrol.moc"
