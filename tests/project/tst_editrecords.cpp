// Edit value records read from a project with their defaults.
#include "projecttesthelpers.h"
#include "config/tscconfigobject.h"
#include "config/tscconfigobjectcontrol.h"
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
    // The check runs only after the data function has returned, so both functions are captured by
    // value. A record type used here needs a default constructor, readFrom(), writeTo() and a
    // comparison.
    return [node, change]() {
        const BcObjectProjectSPtr project = ProjectTest::templateProject();
        TscConfigObject &config = *project->configuration();
        Record edited;
        edited.readFrom(config);
        // The values as the template stores them are kept, so the next check can show that the
        // change really altered something. A change equal to the template would let the round trip
        // pass without testing anything.
        const Record stored = edited;
        change(edited);
        QVERIFY(!(edited == stored));
        edited.writeTo(config);
        // Reading into a new record makes sure that the values come from the project and are not
        // left over from the edited one.
        Record read;
        read.readFrom(config);
        QVERIFY(read == edited);

        // QDomNode is a handle to shared data, so removing children here empties the project's own
        // node and not a copy.
        QDomNode element = node(config)->node();
        while (element.hasChildNodes())
            element.removeChild(element.firstChild());
        // The record still holds the edited values at this point. It equals a new record only if
        // readFrom() sets a field back to its default when the node stores nothing for it.
        read.readFrom(config);
        QVERIFY(read == Record());
    };
}

} // namespace

// Qt Test keeps column values in QVariant, so the type must be known to the meta-type system
// before addColumn() and QFETCH use it. The macro has to stand at global scope, outside the
// namespace above.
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
    void guideTextRoundTrip();
    void guideTextMalformed_data();
    void guideTextMalformed();
    void guideTextCorpusReadsWithoutCrash();
    void guidePixelPosition_data();
    void guidePixelPosition();
};

// Reads several records from the untouched template. A change to the template project or to a
// record's defaults can make this test fail.
void TestEditRecords::defaults()
{
    const BcObjectProjectSPtr project = ProjectTest::templateProject();
    BcProjectSettings settings(project);
    // QLocale gives names such as de_DE, while the project's language uses a hyphen, as in de-DE.
    // The expected value follows the machine that runs the test.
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
    // QCOMPARE compares doubles relative to their size, so against 0.0 only an exact zero passes
    // and a small rounding error in the conversion would fail.
    QCOMPARE(levels.temperature, 0.0);
    QCOMPARE(levels.tint, 0.0);
    QCOMPARE(levels.whitePoint, 255);
}

// The project stores the zoom limit twice, once in pixels and once as a factor, and the unit
// decides which of the two lands in zoomMax.
void TestEditRecords::unknownZoomUnitReadsAsPixels()
{
    const BcObjectProjectSPtr project = ProjectTest::templateProject();
    TscConfigObjectControl *control = project->configuration()->control;
    control->setString(TscConfigObjectControl::ZoomMaxUnit.key(), QStringLiteral("parsecs"));
    // The two limits are given different values so that the result shows which one was read: 800
    // for pixels, 3 for a factor.
    control->setString(TscConfigObjectControl::ZoomMaxPixels.key(), QStringLiteral("800"));
    control->setString(TscConfigObjectControl::ZoomMax.key(), QStringLiteral("3"));
    BcViewingParameters parameters;
    parameters.readFrom(*project->configuration());
    QCOMPARE(parameters.zoomMaxUnit, 1);
    QCOMPARE(parameters.zoomMax, 800.0);
    control->setString(TscConfigObjectControl::ZoomMaxUnit.key(), QStringLiteral("factor"));
    // The same record is read again after only the unit has changed, so zoomMax has to switch from
    // 800 to 3.
    parameters.readFrom(*project->configuration());
    QCOMPARE(parameters.zoomMax, 3.0);
}

// Each row edits a few fields and leaves the others as the template has them, so the comparison
// also covers the untouched ones. When a record gains a field, a row should set it to something
// other than the template's value.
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
                                       // The colour is set together with the transparent flag,
                                       // because it must be kept even while it is not shown.
                                       r.backgroundColor = QColor(10, 20, 30);
                                       r.backgroundTransparent = true;
                                   });
    QTest::newRow("levels keep a warmer white")
        << roundTrip<BcObjectLevels>([](TscConfigObject &c) -> BcConfigNode * { return c.imageprocessing->levels; },
                                     [](BcObjectLevels &r) {
                                         r.blackPoint = 8;
                                         r.gamma = 1.4;
                                         r.temperature = 0.25;
                                         // The two shifts have opposite signs, so a lost sign or a
                                         // swap of the two would show up.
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
                                     // Markup characters must come back as plain text and not turn
                                     // into child elements.
                                     r.comment = QStringLiteral("<b>&</b>");
                                 });
    QTest::newRow("viewing parameters keep a factor zoom limit")
        << roundTrip<BcViewingParameters>([](TscConfigObject &c) -> BcConfigNode * { return c.control; },
                                          [](BcViewingParameters &r) {
                                              r.startColumn = 3;
                                              r.controlType = 1;
                                              r.wrapHorizontal = false;
                                              // Unit 0 is the zoom factor and 1 is pixels, so this
                                              // row goes through the other stored limit than the
                                              // template, which reads as 1.
                                              r.zoomMaxUnit = 0;
                                              r.zoomMax = 4.5;
                                              r.tiltMax = 45;
                                          });
}

// The record type is hidden inside the stored function, so one test body serves all the record
// types in the table.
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
    // The id is set by hand on the node and on both records, so the comparison turns on the
    // remaining fields. The last check shows that writing the guide leaves the node's id alone.
    read.id = QStringLiteral("g1");
    read.readFrom(*node);
    QVERIFY(read == guide);
    QCOMPARE(node->id(), QStringLiteral("g1"));
}

// The text form has six fields split by slashes: id, orientation, position, unit, mirrored and
// locked. A vertical guide writes 0 for its orientation.
void TestEditRecords::guideTextRoundTrip()
{
    BcGuide guide;
    guide.id = QStringLiteral("{5c1d0e8a-1111-4c2b-9a77-0123456789ab}");
    guide.orientation = Qt::Vertical;
    // Three decimals are used on purpose: the text keeps two, so -120.456 is written as -120.46.
    guide.position = -120.456;
    // For guides unit 0 is pixels and 1 is percent, unlike the zoom unit of the viewing
    // parameters, where 1 is pixels.
    guide.unit = 0;
    guide.mirrored = 1;
    guide.locked = false;
    const QString text = guide.toString();
    QCOMPARE(text, QStringLiteral("{5c1d0e8a-1111-4c2b-9a77-0123456789ab}/0/-120.46/pixels/1/0"));

    BcGuide read;
    QVERIFY(read.fromString(text));
    // The rounding loses the third decimal, so the original is set to the rounded value before the
    // two are compared.
    guide.position = -120.46;
    QVERIFY(read == guide);
    QVERIFY(read.global);

    BcGuide percent;
    percent.id = QStringLiteral("p");
    percent.orientation = Qt::Horizontal;
    percent.position = 25;
    percent.unit = 1;
    percent.mirrored = 0;
    percent.locked = true;
    BcGuide readPercent;
    QVERIFY(readPercent.fromString(percent.toString()));
    QVERIFY(readPercent == percent);
    // A list joins guides with a vertical bar, which is why neither the bar nor the slash can be
    // part of an id.
    QCOMPARE(BcGuide::listFromString(guide.toString() + QLatin1Char('|') + percent.toString()).size(), 2);
}

void TestEditRecords::guideTextMalformed_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("ids");
    QTest::addColumn<QList<double>>("positions");
    QTest::addColumn<QList<int>>("units");

    // Six fields are the minimum. The short entry is dropped, and reading goes on with the next
    // one instead of giving up on the whole list.
    QTest::newRow("an entry with five fields is skipped")
        << QStringLiteral("a/0/5/pixels/1|b/1/7/pixels/0/0") << QStringList{QStringLiteral("b")}
        << QList<double>{7} << QList<int>{0};
    QTest::newRow("empty entries are skipped") << QStringLiteral("||a/0/5/pixels/0/0||")
                                               << QStringList{QStringLiteral("a")} << QList<double>{5}
                                               << QList<int>{0};
    QTest::newRow("a position that is no number reads 0")
        << QStringLiteral("a/0/abc/percent/0/0|b/0//pixels/0/0|c/0/inf/pixels/0/0")
        << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")} << QList<double>{0, 0, 0}
        << QList<int>{1, 0, 0};
    QTest::newRow("an unknown unit reads pixels") << QStringLiteral("a/1/12/inches/0/0")
                                                  << QStringList{QStringLiteral("a")} << QList<double>{12}
                                                  << QList<int>{0};
    QTest::newRow("extra fields are ignored") << QStringLiteral("a/1/3.5/percent/1/1/more/fields")
                                              << QStringList{QStringLiteral("a")} << QList<double>{3.5}
                                              << QList<int>{1};
    // Five slashes make six empty fields, which is just enough for a guide with an empty id,
    // position 0 and pixels as its unit. The empty entries after the bars are skipped.
    QTest::newRow("only separators") << QStringLiteral("/////|||") << QStringList{QString()}
                                     << QList<double>{0} << QList<int>{0};
    QTest::newRow("empty text") << QString() << QStringList() << QList<double>() << QList<int>();
}

void TestEditRecords::guideTextMalformed()
{
    QFETCH(QString, text);
    QFETCH(QStringList, ids);
    QFETCH(QList<double>, positions);
    QFETCH(QList<int>, units);
    const QList<BcGuide> guides = BcGuide::listFromString(text);
    // The sizes are compared first, because the loop uses the index of a guide in the three
    // expected lists as well.
    QCOMPARE(guides.size(), ids.size());
    for (int i = 0; i < guides.size(); ++i) {
        QCOMPARE(guides.at(i).id, ids.at(i));
        QCOMPARE(guides.at(i).position, positions.at(i));
        QCOMPARE(guides.at(i).unit, units.at(i));
        QVERIFY(guides.at(i).global);
    }
}

// Feeds sample texts from files to the parser. The guides it finds are not compared with expected
// values: the test asks only that what was accepted can be written, read again and placed.
void TestEditRecords::guideTextCorpusReadsWithoutCrash()
{
    QList<QByteArray> inputs;
    TestSupport::appendCorpusFiles(inputs, QStringLiteral("corpus/guides"));
    // If the sample files were not found, the loop would have nothing to do and the test would
    // pass without reading a single guide.
    QVERIFY(!inputs.isEmpty());
    for (const QByteArray &input : std::as_const(inputs)) {
        for (const BcGuide &guide : BcGuide::listFromString(QString::fromUtf8(input))) {
            BcGuide again;
            QVERIFY(again.fromString(guide.toString()));
            // The results are dropped, as only the calculation itself is exercised. The sizes
            // cover an empty image, an odd one and an ordinary one.
            for (const int size : {0, 5, 1000})
                again.pixelPosition(size);
        }
    }
}

// The expected pixel is an offset from the centre of the image and not from its edge, so positions
// before the centre are negative.
void TestEditRecords::guidePixelPosition_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<double>("position");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("pixel");

    // 25 percent of 1000 is 250, and the centre lies at 500, so the offset is 250 - 500 = -250.
    QTest::newRow("percent 25 of 1000 lies 250 left of the centre") << 1 << 25.0 << 1000 << -250;
    QTest::newRow("percent 50 is the centre") << 1 << 50.0 << 1000 << 0;
    // Half of 5 is 2.5, cut to 2, and the centre 5 / 2 is also 2, so the difference is 0. Cutting
    // only the final result could hide an error of half a pixel here.
    QTest::newRow("percent of an odd size truncates both halves") << 1 << 50.0 << 5 << 0;
    // The fraction is cut off, not rounded down: -12.9 gives -12, where rounding down would give
    // -13.
    QTest::newRow("pixels truncate toward zero") << 0 << -12.9 << 1000 << -12;
    QTest::newRow("positive pixels truncate toward zero") << 0 << 12.9 << 1000 << 12;
    // Converting a double that does not fit into an int is undefined in C++, so the value has to
    // be limited first. The limit of half the int range leaves room to add an image offset without
    // overflow.
    QTest::newRow("a position beyond the int range stays defined") << 0 << 1e300 << 1000 << INT_MAX / 2;
}

void TestEditRecords::guidePixelPosition()
{
    QFETCH(int, unit);
    QFETCH(double, position);
    QFETCH(int, size);
    QFETCH(int, pixel);
    BcGuide guide;
    guide.unit = unit;
    guide.position = position;
    QCOMPARE(guide.pixelPosition(size), pixel);
}

TURNSCOPE_TEST(TestEditRecords);
#include "tst_editrecords.moc"
