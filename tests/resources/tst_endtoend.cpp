// The whole road: the sample object's images exported through the default template by the
// program's batch mode, the output folder served from 127.0.0.1 and viewed in headless
// Chromium like a visitor would.
#include "browserlookup.h"
#include "testsupport/testsupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace endtoend {

const int kColumns = 36;
const int kRows = 3;

// The build folder the test runs from: the nearest folder upwards holding the CMake cache.
QString buildRoot()
{
    QDir dir(QCoreApplication::applicationDirPath());
    do {
        if (dir.exists(QStringLiteral("CMakeCache.txt")))
            return dir.absolutePath();
    } while (dir.cdUp());
    return QString();
}

// A template project for the sample's grid, written as the batch export reads it: every
// cell's place, and one HTML5 page through the default template beside the images folder.
QByteArray templateProject()
{
    QByteArray images;
    for (int row = 0; row < kRows; ++row) {
        for (int column = 0; column < kColumns; ++column)
            images += QStringLiteral("    <image><orderid>%1,%2,0,0</orderid></image>\n").arg(column).arg(row).toUtf8();
    }
    return "<?xml version='1.0' encoding='utf-8'?>\n"
           "<turnscopeconfig rev=\"20869\" version=\"4.0.1a\">\n"
           " <object>\n"
           "  <input>\n   <images>\n" + images + "   </images>\n"
           "   <columns>36</columns>\n   <rows>3</rows>\n   <states>1</states>\n"
           "   <animations>1</animations>\n  </input>\n"
           "  <userdata/>\n  <control/>\n"
           "  <output>\n   <htmlcss>\n"
           // The built-in skin, copied into the skin folder when the program starts.
           "    <skinfile>default</skinfile>\n"
           // Coasting after a release depends on how fast the pointer moved, so the turn of
           // a drag is exact only without it.
           "    <masssimulation>0</masssimulation>\n"
           "    <filename>../output/object.xml</filename>\n"
           "    <html>\n     <enabled>1</enabled>\n     <filename>../output/index.html</filename>\n"
           "     <template>normal.bct</template>\n    </html>\n"
           "   </htmlcss>\n  </output>\n"
           "  <basepath/>\n  <hotspots/>\n"
           "  <imageprocessing>\n   <crop/>\n   <levels/>\n   <sharpen/>\n   <masks/>\n   <transform/>\n"
           "  </imageprocessing>\n"
           " </object>\n"
           "</turnscopeconfig>\n";
}

} // namespace endtoend

class TestEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void builtInSkinIsWritten();
    void exportWritesThePage();
    void startImageIsShown();
    void dragTurnsByTheExpectedColumns();
    void zoomRequestsALargerTileLevel();
    void skinButtonStartsAutorotation();
    void loadingBarHidesOnceLoaded();
    void noScriptErrors();

private:
    bool exportSample(QString *why);

    QTemporaryDir m_work;
    QString m_root;
    QString m_output;
    QString m_exportLog;
    bool m_exported = false;
    QString m_skipReason;
    QJsonObject m_result;
};

bool TestEndToEnd::exportSample(QString *why)
{
    const QString program = m_root + QStringLiteral("/src/turnscope");
    const QDir sample(m_root + QStringLiteral("/sample/images"));
    const QDir images(m_work.filePath(QStringLiteral("images")));
    QDir().mkpath(images.path());
    for (const QString &name : sample.entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name)) {
        if (!QFile::copy(sample.filePath(name), images.filePath(name))) {
            *why = QStringLiteral("cannot copy ") + name;
            return false;
        }
    }
    const QString templateFile = m_work.filePath(QStringLiteral("sample.tscr"));
    QFile file(templateFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(endtoend::templateProject()) < 0) {
        *why = QStringLiteral("cannot write the template project");
        return false;
    }
    file.close();

    // A home of its own, so the program reads and writes no settings of the user's.
    const QString home = m_work.filePath(QStringLiteral("home"));
    QDir().mkpath(home);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess run;
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(program, {QStringLiteral("-x"), QStringLiteral("-t"), templateFile, images.path()});
    const bool finished = run.waitForFinished(180000);
    m_exportLog = QString::fromLocal8Bit(run.readAll());
    if (!finished) {
        run.kill();
        run.waitForFinished(5000);
        *why = QStringLiteral("the batch export did not end");
        return false;
    }
    if (run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0) {
        *why = QStringLiteral("the batch export failed (%1): %2").arg(run.exitCode()).arg(m_exportLog);
        return false;
    }
    m_output = m_work.filePath(QStringLiteral("output"));
    if (!QFileInfo::exists(m_output + QStringLiteral("/index.html"))) {
        *why = QStringLiteral("the batch export wrote no output/index.html: ") + m_exportLog;
        return false;
    }
    return true;
}

void TestEndToEnd::initTestCase()
{
    QVERIFY(m_work.isValid());
    m_root = endtoend::buildRoot();
    QVERIFY2(!m_root.isEmpty(), "the test does not run from a build folder");
    if (!QFileInfo(m_root + QStringLiteral("/src/turnscope")).isExecutable()
        || !QFileInfo::exists(m_root + QStringLiteral("/sample/images/r0_c00.jpg"))) {
        m_skipReason = QStringLiteral("build the targets turnscope and turnscope_sample_images first");
        return;
    }
    QString why;
    m_exported = exportSample(&why);
    QVERIFY2(m_exported, qPrintable(why));

    const QString node = browserlookup::findNode();
    const QString chromium = browserlookup::findChromium();
    const QString playwright = browserlookup::findPlaywright();
    if (node.isEmpty())
        m_skipReason = QStringLiteral("node is not installed");
    else if (chromium.isEmpty())
        m_skipReason = QStringLiteral("chromium is not installed");
    else if (playwright.isEmpty())
        m_skipReason = QStringLiteral("playwright-core is missing (run scripts/setup.sh)");
    if (!m_skipReason.isEmpty())
        return;

    QDir artifacts(QCoreApplication::applicationDirPath());
    artifacts.mkpath(QStringLiteral("artifacts"));
    const QString screenshot = artifacts.filePath(QStringLiteral("artifacts/endtoend.png"));
    QProcess driver;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TURNSCOPE_PLAYWRIGHT"), playwright);
    env.insert(QStringLiteral("TURNSCOPE_CHROMIUM"), chromium);
    driver.setProcessEnvironment(env);
    driver.start(node, {TestSupport::dataPath(QStringLiteral("endtoend/drive_export.js")), m_output, screenshot});
    QVERIFY2(driver.waitForFinished(180000), "the browser run did not end");
    const QByteArray out = driver.readAllStandardOutput();
    m_result = QJsonDocument::fromJson(out.trimmed().split('\n').last()).object();
    QVERIFY2(!m_result.isEmpty(), qPrintable(QString::fromUtf8(out + driver.readAllStandardError())));
    QVERIFY2(!m_result.contains(QStringLiteral("fatal")), qPrintable(m_result.value(QStringLiteral("fatal")).toString()));
}

void TestEndToEnd::builtInSkinIsWritten()
{
    // The skin writer made the built-in skin at build time: a ZIP package holding skin.xml.
    QFile skin(m_root + QStringLiteral("/skins/default.bcsk"));
    if (!skin.exists())
        QSKIP("build the target turnscope_builtin_skins first");
    QVERIFY(skin.open(QIODevice::ReadOnly));
    const QByteArray bytes = skin.readAll();
    QVERIFY(bytes.startsWith("PK\x03\x04"));
    QVERIFY(bytes.contains("skin.xml"));
    QVERIFY(bytes.contains("button_left.png"));
}

void TestEndToEnd::exportWritesThePage()
{
    if (!m_exported)
        QSKIP(qPrintable(m_skipReason));
    const QDir output(m_output);
    QVERIFY(output.exists(QStringLiteral("turnscope_player.js")));
    QVERIFY(output.exists(QStringLiteral("object.xml")));
    QFile page(output.filePath(QStringLiteral("index.html")));
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QByteArray html = page.readAll();
    QVERIFY(html.contains("<script src=\"turnscope_player.js\"></script>"));
    QVERIFY(html.contains("obj.readConfigUrl(\"object.xml\")"));
    // Both tile levels of every cell: 800 x 600 in four tiles, 400 x 300 in one.
    QVERIFY(output.exists(QStringLiteral("tiles/c0_l0_0_0.jpg")));
    QVERIFY(output.exists(QStringLiteral("tiles/c107_l0_1_1.jpg")));
    QVERIFY(output.exists(QStringLiteral("tiles/c107_l1_0_0.jpg")));
}

void TestEndToEnd::startImageIsShown()
{
    REQUIRE_BROWSER_RUN();
    const QJsonObject start = m_result.value(QStringLiteral("start")).toObject();
    QCOMPARE(start.value(QStringLiteral("columns")).toInt(), endtoend::kColumns);
    QCOMPARE(start.value(QStringLiteral("rows")).toInt(), endtoend::kRows);
    QCOMPARE(start.value(QStringLiteral("x")).toInt(), 0);
    QCOMPARE(start.value(QStringLiteral("y")).toInt(), 0);
    // The object fills a good part of the view; an empty canvas would be all background.
    const double painted = m_result.value(QStringLiteral("startPainted")).toDouble();
    QVERIFY2(painted > 0.2, qPrintable(QString::number(painted)));
}

void TestEndToEnd::dragTurnsByTheExpectedColumns()
{
    REQUIRE_BROWSER_RUN();
    // 200 pixels at the default sensitivity (half a degree per pixel) are 100 degrees: ten
    // columns of ten degrees; dragging to the left shows higher columns.
    const QJsonObject drag = m_result.value(QStringLiteral("afterDrag")).toObject();
    QCOMPARE(drag.value(QStringLiteral("x")).toInt(), 10);
    QCOMPARE(drag.value(QStringLiteral("y")).toInt(), 0);
}

void TestEndToEnd::zoomRequestsALargerTileLevel()
{
    REQUIRE_BROWSER_RUN();
    // The small view starts on the 400-pixel level; doubled, it needs the 800-pixel one.
    QCOMPARE(m_result.value(QStringLiteral("levelBeforeZoom")).toInt(-1), 1);
    QVERIFY(m_result.value(QStringLiteral("zoom")).toDouble() > 1.5);
    QCOMPARE(m_result.value(QStringLiteral("levelAfterZoom")).toInt(-1), 0);
}

void TestEndToEnd::skinButtonStartsAutorotation()
{
    REQUIRE_BROWSER_RUN();
    // The built-in skin's navigation bar sits centred 12 pixels above the bottom edge of
    // the 360 x 270 page; the autorotate button is the fifth of six 32-pixel buttons.
    const QJsonObject button = m_result.value(QStringLiteral("button")).toObject();
    QVERIFY2(!button.isEmpty(), "the skin wrote no autorotate button");
    QCOMPARE(button.value(QStringLiteral("width")).toDouble(), 32.0);
    QCOMPARE(button.value(QStringLiteral("height")).toDouble(), 32.0);
    QCOMPARE(button.value(QStringLiteral("x")).toDouble(), 180.0 - 111.0 + 4 * 38.0);
    QCOMPARE(button.value(QStringLiteral("y")).toDouble(), 270.0 - 12.0 - 32.0);
    // Its picture, written into the skin script, has loaded.
    QCOMPARE(button.value(QStringLiteral("picture")).toInt(), 32);
    QCOMPARE(m_result.value(QStringLiteral("autorotateBefore")).toBool(), false);
    QCOMPARE(m_result.value(QStringLiteral("autorotateAfter")).toBool(), true);
}

void TestEndToEnd::loadingBarHidesOnceLoaded()
{
    REQUIRE_BROWSER_RUN();
    // The skin hides its loading bar with an element action when the object has loaded.
    QCOMPARE(m_result.value(QStringLiteral("loadingVisible")).toBool(true), false);
}

void TestEndToEnd::noScriptErrors()
{
    REQUIRE_BROWSER_RUN();
    const QJsonArray errors = m_result.value(QStringLiteral("errors")).toArray();
    QVERIFY2(errors.isEmpty(), qPrintable(browserlookup::describe(errors)));
}

TURNSCOPE_TEST(TestEndToEnd);
#include "tst_endtoend.moc"
