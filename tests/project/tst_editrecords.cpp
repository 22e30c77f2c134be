// Edit value records read from a project with their defaults.
#include "projecttesthelpers.h"
#include "config/tscconfigobject.h"
#include "project/bcobjectrecords.h"
#include "testsupport/testsupport.h"

#include <QtTest>

#include <functional>

namespace {

using RecordCheck = std::function<void()>;

// An edited record written into a project reads back equal, and a node that stores
// nothing reads as a new record.
template <typename Record>
RecordCheck roundTrip(BcConfigNode *(*node)(TscConfigObject &), std::function<void(Record &)> change)
{
    return [node, change]() {
        const BcObjectProjectSPtr project = ProjectTest::templateProject();
        TscConfigObject &config = *project->configuration();
        Record edited;
        edited.readFrom(config);
        const Record stored = edited;
        change(edited);
        QVERIFY(!(edited == stored));
        edited.writeTo(config);
        Record read;
        read.readFrom(config);
        QVERIFY(read == edited);

        QDomNode element = node(config)->node();
        while (element.hasChildNodes())
            element.removeChild(element.firstChild());
        read.readFrom(config);
        QVERIFY(read == Record());
    };
}

} // namespace

Q_DECLARE_METATYPE(RecordCheck)

class TestEditRecords : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { ProjectTest::prepareApplication(); }
    void defaults();
    void neutralGainsAreNoShift();
    void unknownZoomUnitReadsAsPixels();
    void fieldTableRoundTrip_data();
    void fieldTableRoundTrip();
    void guideRoundTrip();
};

void TestEditRecords::defaults()
{
    const BcObjectProjectSPtr project = ProjectTest::templateProject();
    BcProjectSettings settings(project);
    QCOMPARE(settings.language, QLocale::system().name().replace(QLatin1Char('_'), QLatin1Char('-')));
    QVERIFY(settings.translateHotspotMedia);
    QCOMPARE(settings.translationsPath, QStringLiteral("translations"));

    BcObjectInput input;
    readObjectInputSettings(input, *project);
    QCOMPARE(input.columns, 12);
    QCOMPARE(input.sequencePattern, QStringLiteral("'image_'+ (row) + '_' + (column) + '.jpg'"));
    QVERIFY(input.basePath.isEmpty());

    BcViewingParameters parameters;
    parameters.readFrom(*project->configuration());
    QVERIFY(parameters.wrapHorizontal);
    QCOMPARE(parameters.zoomMaxUnit, 1);
    QCOMPARE(parameters.panMax, 360.0);

    BcObjectSharpen sharpen;
    sharpen.readFrom(*project->configuration());
    QCOMPARE(sharpen.amount, 60.0);
    QCOMPARE(sharpen.radius, 1.2);
}

void TestEditRecords::neutralGainsAreNoShift()
{
    const BcObjectProjectSPtr project = ProjectTest::templateProject();
    BcObjectLevels levels;
    levels.readFrom(*project->configuration());
    QCOMPARE(levels.temperature, 0.0);
    QCOMPARE(levels.tint, 0.0);
    QCOMPARE(levels.whitePoint, 255);
}

void TestEditRecords::unknownZoomUnitReadsAsPixels()
{
    const BcObjectProjectSPtr project = ProjectTest::templateProject();
    TscConfigObjectControl *control = project->configuration()->control;
    control->setString("zoommaxunit", QStringLiteral("parsecs"));
    control->setString("zoommaxpixels", QStringLiteral("800"));
    control->setString("zoommax", QStringLiteral("3"));
    BcViewingParameters parameters;
    parameters.readFrom(*project->configuration());
    QCOMPARE(parameters.zoomMaxUnit, 1);
    QCOMPARE(parameters.zoomMax, 800.0);
    control->setString("zoommaxunit", QStringLiteral("factor"));
    parameters.readFrom(*project->configuration());
    QCOMPARE(parameters.zoomMax, 3.0);
}

void TestEditRecords::fieldTableRoundTrip_data()
{
    QTest::addColumn<RecordCheck>("check");
    QTest::newRow("crop keeps a moved rectangle on a transparent background")
        << roundTrip<BcObjectCrop>([](TscConfigObject &c) -> BcConfigNode * { return c.imageprocessing->crop; },
                                   [](BcObjectCrop &r) {
                                       r.enabled = true;
                                       r.x = 12;
                                       r.height = 480;
                                       r.orientation = 270;
                                       r.backgroundColor = QColor(10, 20, 30);
                                       r.backgroundTransparent = true;
                                   });
    QTest::newRow("levels keep a warmer white")
        << roundTrip<BcObjectLevels>([](TscConfigObject &c) -> BcConfigNode * { return c.imageprocessing->levels; },
                                     [](BcObjectLevels &r) {
                                         r.blackPoint = 8;
                                         r.gamma = 1.4;
                                         r.temperature = 0.25;
                                         r.tint = -0.1;
                                     });
    QTest::newRow("sharpen keeps amount, radius and threshold")
        << roundTrip<BcObjectSharpen>([](TscConfigObject &c) -> BcConfigNode * { return c.imageprocessing->sharpen; },
                                      [](BcObjectSharpen &r) {
                                          r.enabled = true;
                                          r.amount = 125.5;
                                          r.radius = 0.7;
                                          r.threshold = 3;
                                      });
    QTest::newRow("masks keep a coloured feathered top mask")
        << roundTrip<BcObjectMasks>([](TscConfigObject &c) -> BcConfigNode * { return c.imageprocessing->masks; },
                                    [](BcObjectMasks &r) {
                                        r.feather = 9;
                                        r.color = QColor(200, 0, 0);
                                        r.top = true;
                                        r.right = true;
                                    });
    QTest::newRow("user data keeps every text")
        << roundTrip<BcUserdata>([](TscConfigObject &c) -> BcConfigNode * { return c.userdata; },
                                 [](BcUserdata &r) {
                                     r.title = QStringLiteral("Mug");
                                     r.dateTime = QStringLiteral("2026-12-13");
                                     r.comment = QStringLiteral("<b>&</b>");
                                 });
    QTest::newRow("viewing parameters keep a factor zoom limit")
        << roundTrip<BcViewingParameters>([](TscConfigObject &c) -> BcConfigNode * { return c.control; },
                                          [](BcViewingParameters &r) {
                                              r.startColumn = 3;
                                              r.controlType = 1;
                                              r.wrapHorizontal = false;
                                              r.zoomMaxUnit = 0;
                                              r.zoomMax = 4.5;
                                              r.tiltMax = 45;
                                          });
}

void TestEditRecords::fieldTableRoundTrip()
{
    QFETCH(RecordCheck, check);
    check();
}

void TestEditRecords::guideRoundTrip()
{
    const BcObjectProjectSPtr project = ProjectTest::templateProject();
    TscConfigObjectGuide *node = project->configuration()->imageprocessing->addGuide();
    node->setId(QStringLiteral("g1"));
    BcGuide guide;
    guide.id = QStringLiteral("g1");
    guide.orientation = Qt::Vertical;
    guide.position = 41.5;
    guide.mirrored = 1;
    guide.locked = true;
    guide.writeTo(*node);
    BcGuide read;
    read.id = QStringLiteral("g1");
    read.readFrom(*node);
    QVERIFY(read == guide);
    QCOMPARE(node->id(), QStringLiteral("g1"));
}

TURNSCOPE_TEST(TestEditRecords);
#include "tst_editrecords.moc"
