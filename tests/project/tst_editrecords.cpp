// Edit value records read from a project with their defaults.
#include "projecttesthelpers.h"
#include "config/tscconfigobject.h"
#include "project/bcobjectrecords.h"
#include "testsupport/testsupport.h"

#include <QtTest>

class TestEditRecords : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { ProjectTest::prepareApplication(); }
    void defaults();
    void neutralGainsAreNoShift();
    void unknownZoomUnitReadsAsPixels();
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

TURNSCOPE_TEST(TestEditRecords);
#include "tst_editrecords.moc"
