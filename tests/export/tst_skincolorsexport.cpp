// An HTML5 output's colour choices for a skin's exposed colours: they reach skin.js,
// and the skin file itself stays as it was.
#include "exporttesthelpers.h"
#include "export/bcobjectexport.h"
#include "export/htmltemplate.h"
#include "skin/skin.h"
#include "skin/skinelementrectangle.h"
#include "skin/skinenumerationtables.h"
#include "skin/skinexternalizedcolor.h"
#include "testsupport/testsupport.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// A skin with an exposed red background ("Accent") and a second box whose colour is
// exposed nowhere.
void writeExposingSkin(const QString &path)
{
    // The two boxes differ on purpose: one is listed in a colour record, the other is not, so a
    // test can tell a replaced colour from one left alone.
    const SkinSPtr skin = makeSkin();
    auto exposed = makeSkinElement<SkinElementRectangle>(skin);
    exposed->setId(QStringLiteral("exposed"));
    exposed->backgroundColor = QColor(0xff, 0x00, 0x00);
    exposed->setParent(skin->rootElement);
    auto plain = makeSkinElement<SkinElementRectangle>(skin);
    plain->setId(QStringLiteral("plain"));
    plain->backgroundColor = QColor(0x12, 0x34, 0x56);
    plain->setParent(skin->rootElement);
    auto record = std::make_shared<SkinExternalizedColor>();
    record->title = QStringLiteral("Accent");
    auto sub = std::make_shared<SkinExternalizedSubColor>();
    // This is the same red as the box's background, and the box is tied to the record by its id,
    // so the id given to setId() above and the one in skinElements must stay equal.
    sub->color = QColor(0xff, 0x00, 0x00);
    sub->colorCategory = 1;
    sub->skinElements = QStringList{QStringLiteral("exposed")};
    record->subColors << sub;
    skin->externalizedColors << record;
    // A failing QCOMPARE returns from this helper only, not from the test that called it; the
    // caller's check for a non-empty file stops the test then.
    QCOMPARE(skin->save(path), 0);
}

} // namespace

class TstSkinColorsExport : public QObject
{
    Q_OBJECT

private:
    // As a member it lives as long as the test object, so the templates folder is still there for
    // every data row; QTemporaryDir deletes it when destroyed.
    QTemporaryDir m_templates;

private slots:
    void initTestCase()
    {
        ExportTest::prepareApplication();
        ExportTest::installTemplates(m_templates.path());
        // Saving a skin needs the element type names.
        initSkinEnumerationTables();
    }

    void chosenColourReachesSkinScript_data()
    {
        QTest::addColumn<QString>("configuration");
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<QByteArray>("absent");
        // The choice is stored as a decimal ARGB number: 0xff00ff00 is written as 4278255360,
        // opaque green, and is expected in the script as #00ff00, without the alpha.
        QTest::newRow("the output's colour replaces the exposed one")
            << QStringLiteral("<skincolorsconfiguration><value id=\"Accent\">%1</value></skincolorsconfiguration>")
                   .arg(0xff00ff00u)
            << QByteArray("#00ff00") << QByteArray("#ff0000");
        QTest::newRow("without a choice the skin's own colour stays")
            << QString() << QByteArray("#ff0000") << QByteArray("#00ff00");
        // Choices are matched by title: "Other" is not the skin's "Accent", so red has to stay and
        // green must not turn up.
        QTest::newRow("a title the skin does not expose changes nothing")
            << QStringLiteral("<skincolorsconfiguration><value id=\"Other\">%1</value></skincolorsconfiguration>")
                   .arg(0xff00ff00u)
            << QByteArray("#ff0000") << QByteArray("#00ff00");
    }

    void chosenColourReachesSkinScript()
    {
        QFETCH(QString, configuration);
        QFETCH(QByteArray, written);
        QFETCH(QByteArray, absent);
        QTemporaryDir tmp;
        ExportTest::RecordingDialogs dialogs;
        const QString skinFile = tmp.filePath(QStringLiteral("colours.bcsk"));
        writeExposingSkin(skinFile);
        const QByteArray skinBefore = ExportTest::fileBytes(skinFile);
        // The time is kept besides the bytes because a rewrite with identical content would pass
        // the byte comparison.
        const QDateTime modifiedBefore = QFileInfo(skinFile).lastModified();
        QVERIFY(!skinBefore.isEmpty());

        ExportTest::ProjectSetup setup;
        // The two-argument arg() fills both places in one pass, so a percent sign followed by a
        // digit in the path is not taken for a place marker.
        setup.outputXml = QStringLiteral("<leveltileenabled>0</leveltileenabled><skinfile>%1</skinfile>%2")
                              .arg(skinFile, configuration);
        const BcObjectProjectSPtr project = ExportTest::makeProject(tmp.path(), setup);
        TscConfigObjectOutputItem *output = ExportTest::firstOutput(project);
        BcObjectExport exporter(project, output);
        QCOMPARE(exporter.exportOutput(output, BcProgressSPtr()), int(BcExport::Done));

        const QString scriptPath = tmp.filePath(QStringLiteral("output/skin.js"));
        const QByteArray script = ExportTest::fileBytes(scriptPath);
        QVERIFY2(script.contains(written), script.constData());
        // Red is both the box's background and the exposed sub-colour, so in the first row a
        // single place still written in red fails the test.
        QVERIFY(!script.contains(absent));
        // 0x12, 0x34, 0x56 is the box exposed nowhere; its colour has to come through in every
        // row.
        QVERIFY(script.contains("#123456"));
        QCOMPARE(ExportTest::fileBytes(skinFile), skinBefore);
        QCOMPARE(QFileInfo(skinFile).lastModified(), modifiedBefore);

        QString error;
        // The searches above would also succeed in a script with broken syntax, so the file is
        // parsed as well.
        QVERIFY2(ExportTest::scriptFileParses(scriptPath, &error), qPrintable(error));
    }
};

TURNSCOPE_TEST(TstSkinColorsExport);
#include "tst_skincolorsexport.moc"
