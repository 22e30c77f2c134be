// The HTML5 object player in a real browser: a generated tile pyramid of the sample object,
// a hand-written player configuration and skin, served from 127.0.0.1 to headless Chromium.
#include "browserlookup.h"
#include "resources/bcsampleobject.h"
#include "testsupport/testsupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QDirIterator>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtConcurrent>
#include <QtTest>

namespace {

// The player configurations and the expected values in the tests are tied to this grid. With 24
// columns over 360 degrees a column is 15 degrees, and changing either count also shifts the fixed
// columns that the tests name.
const int kColumns = 24;
const int kRows = 2;
// Edge of a tile's own area in pixels, without the border that cutTile adds. The small level of
// 510 x 340 fits in one tile, which is why the start view test can count one request per cell.
const int kTileSize = 510;

using browserlookup::findChromium;
using browserlookup::findNode;
using browserlookup::findPlaywright;

// One tile of a level as the export cuts it: the tile's area plus one pixel of its
// neighbours on each side, repeating the image's edge where there is no neighbour.
QImage cutTile(const QImage &level, int x, int y)
{
    // Tiles in the last column or row keep just what is left of the level. For tile 1,1 of the
    // 1020 x 680 level, w is min(1020 - 510, 510) = 510 and h is min(680 - 510, 510) = 170, so the
    // saved tile is 512 x 172. The caller must pass a tile that starts inside the level, otherwise
    // w or h drops to zero or below.
    const int w = std::min(level.width() - x * kTileSize, kTileSize);
    const int h = std::min(level.height() - y * kTileSize, kTileSize);
    QImage tile(w + 2, h + 2, QImage::Format_RGB32);
    for (int ty = 0; ty < h + 2; ++ty) {
        // The -1 shifts the tile by its border pixel, and the clamp repeats the edge row. For y =
        // 0, ty = 0 the source row -1 becomes 0; for y = 1 in a level 680 high the last ty of 171
        // gives 680, which becomes 679.
        const int sy = std::clamp(y * kTileSize + ty - 1, 0, level.height() - 1);
        // Rows are read as 32-bit pixels, so the level has to be in a 32-bit format; the tile is
        // created as RGB32 for the same reason.
        const QRgb *src = reinterpret_cast<const QRgb *>(level.constScanLine(sy));
        QRgb *dst = reinterpret_cast<QRgb *>(tile.scanLine(ty));
        for (int tx = 0; tx < w + 2; ++tx)
            dst[tx] = src[std::clamp(x * kTileSize + tx - 1, 0, level.width() - 1)];
    }
    return tile;
}

// Writes the two-level tile pyramid (1020 x 680 and 510 x 340) of every cell, and the small
// level as plain images too, leaving out the image of column 5 in row 0 (the plain configuration
// names column 4 in its place).
bool writeImages(const QString &folder)
{
    BcSampleObject::Options options;
    options.columns = kColumns;
    options.rows = kRows;
    options.size = QSize(1020, 680);
    // The colour checks compare what the page shows with BcSampleObject::keyColor for a column and
    // row, so the rendered cells need their key.
    options.colorKey = true;
    QList<int> cells;
    for (int i = 0; i < kColumns * kRows; ++i)
        cells << i;
    // Both folders must exist before the parallel part starts, because QImage::save does not
    // create missing folders.
    QDir().mkpath(folder + QStringLiteral("/tiles"));
    QDir().mkpath(folder + QStringLiteral("/images"));
    // Cells are rendered in parallel, each returning its own success flag. The lambda captures by
    // reference, which holds because blockingMapped returns after the last cell is done and the
    // captured options and folder are only read. An index counts along the rows: 29 is column 5 of
    // row 1.
    const QList<bool> written = QtConcurrent::blockingMapped(cells, [&](int index) {
        const QImage full = BcSampleObject::renderCell(options, index % kColumns, index / kColumns);
        // The position in this list is the level number in the tile names: l0 is 1020 x 680 and l1
        // is 510 x 340. The tests rely on it when they look for _l1_ in the requests.
        const QList<QImage> levels = {full, full.scaled(510, 340, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)};
        bool ok = true;
        // Index 5 is column 5 of row 0. Its tiles are still written below; just the plain image is
        // left out, so a page that asks for it instead of using the alias would be noticed.
        if (index != 5) {
            const QString plain = QStringLiteral("%1/images/img_0_%2_%3.jpg").arg(folder).arg(index / kColumns).arg(index % kColumns);
            ok = levels.at(1).save(plain, "JPG", 95);
        }
        for (int l = 0; l < levels.size(); ++l) {
            const QImage &level = levels.at(l);
            // The large level gives 2 x 2 tiles and the small level one, so a cell ends up with
            // five tile files. The name puts the row before the column.
            for (int y = 0; y * kTileSize < level.height(); ++y) {
                for (int x = 0; x * kTileSize < level.width(); ++x) {
                    const QString name = QStringLiteral("%1/tiles/c%2_l%3_%4_%5.jpg").arg(folder).arg(index).arg(l).arg(y).arg(x);
                    // The save stands before ok, so the remaining tiles are still written after
                    // one has failed, and a failure is kept to the end.
                    ok = cutTile(level, x, y).save(name, "JPG", 95) && ok;
                }
            }
        }
        return ok;
    });
    return !written.contains(false);
}

// QFile::copy refuses to overwrite, so an existing target is removed first. The result of the
// removal is ignored because a target that does not exist yet is the usual case; a target that
// could not be removed makes the copy fail.
bool copyFile(const QString &from, const QString &to)
{
    QFile::remove(to);
    return QFile::copy(from, to);
}

// Copies a folder of the resource tree, as the program installs it for the export.
bool copyTree(const QString &from, const QString &to)
{
    bool ok = QDir().mkpath(to);
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        // The part after from keeps its leading slash, so from must be given without one at its
        // end. With from ":/resources/3rdparty", the file
        // ":/resources/3rdparty/qrcode/qrcode.min.js" lands in to + "/qrcode/qrcode.min.js".
        const QString target = to + file.mid(from.size());
        // Subfolders are created as their files turn up. Having ok last lets the loop go on after
        // a failure while still reporting it. A source folder without files counts as success;
        // libraryFilesAreInTheResourceTree is what checks that the libraries are there.
        ok = QDir().mkpath(QFileInfo(target).path()) && copyFile(file, target) && ok;
    }
    return ok;
}

// A two-page document for the PDF viewer.
bool writePdf(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A5));
    // The painter is declared after the writer and so is destroyed before it, which an early
    // return depends on. It is inactive when the file could not be opened for writing.
    QPainter painter(&writer);
    if (!painter.isActive())
        return false;
    painter.setFont(QFont(QStringLiteral("Sans"), 24));
    // Positions are in device units, 1200 to the inch by default for QPdfWriter, so 400 units are
    // a third of an inch.
    painter.drawText(QPointF(400, 800), QStringLiteral("Turnscope page one"));
    writer.newPage();
    // pdfViewerOpensTheStartPage looks for "page two" in the text of the viewer, so the wording
    // has to differ between the pages.
    painter.drawText(QPointF(400, 800), QStringLiteral("Turnscope page two"));
    // Ending the painter finishes the document; its result is the last chance to report a failure.
    return painter.end();
}

// Compares a colour read from the page, an array of red, green and blue, with the key of the
// expected cell. A missing value becomes an empty array and so does not match.
bool keyMatches(const QJsonValue &value, const QColor &expected)
{
    const QJsonArray rgb = value.toArray();
    if (rgb.size() != 3)
        return false;
    // JPEG keeps a flat block within a few levels; neighbouring columns differ by 6.
    return std::abs(rgb.at(0).toInt() - expected.red()) <= 2 && std::abs(rgb.at(1).toInt() - expected.green()) <= 8
        && std::abs(rgb.at(2).toInt() - expected.blue()) <= 8;
}

// The node scripts print their result as the last line, so other output may come before it.
// Trimming removes the final line break, which would otherwise leave an empty last element. Output
// that is empty or not a JSON object gives an empty object, which the callers take as failure.
QJsonObject lastJsonLine(const QByteArray &out)
{
    const QJsonDocument doc = QJsonDocument::fromJson(out.trimmed().split('\n').last());
    return doc.object();
}

} // namespace

// The expensive work is done once in initTestCase: it fills the temporary site, expands the
// templates and lets one browser run collect its observations as JSON. Qt Test calls it before the
// other slots, which then read the shared members without changing them, so they do not depend on
// each other's order. A new check of the page usually needs a value from drive_player.js as well
// as a comparison here.
class TestPlayer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void playerScriptIsValidJavaScript();
    void startViewShowsStartImageFromSmallLevel();
    void dragTurnsByTheExpectedColumns();
    void zoomRequestsTheLargerTileLevel();
    void skinReachesThePlayer();
    void pageLogsNoScriptError();
    void inlineConfigurationNeedsNoRequest();
    void templatesDeclareTheirOptions();
    void packageTemplateCarriesEveryOutputFile();
    void libraryFilesAreInTheResourceTree();
    void pdfViewerOpensTheStartPage();
    void plainImagesFollowKeysAliasesAutorotationAndTouch();
    void decodedImagesStayWithinTheBudget();

private:
    // Returns what the node script reports about the expanded template, or an empty object on
    // failure. configFile is the configuration that the page is to load.
    QJsonObject expandTemplate(const QString &name, const QJsonObject &formvalue,
                               const QString &configFile = QStringLiteral("object.xml"));

    // Folder served to the browser, also used for the template files. It is deleted with the test
    // object, so anything worth keeping must be written elsewhere.
    QTemporaryDir m_site;
    // Path of node, empty when it was not found. Tests that need node but no browser check this
    // member themselves.
    QString m_node;
    // Names the first tool found missing for the browser run; empty when the run goes ahead.
    QString m_skipReason;
    // Observations of the browser run; stays empty when the run is skipped.
    QJsonObject m_result;
    // Expansion of normal.bct with embed off, kept for templatesDeclareTheirOptions.
    QJsonObject m_normal;
    // Expansion of bcpkg.bct, kept for packageTemplateCarriesEveryOutputFile.
    QJsonObject m_package;
};

// Expands a built-in template with the node stand-in of the template engine, as the export
// would for a page index.html beside object.xml, with a skin.
QJsonObject TestPlayer::expandTemplate(const QString &name, const QJsonObject &formvalue, const QString &configFile)
{
    const QString templateFile = m_site.filePath(name);
    copyFile(QStringLiteral(":/resources/Turnscope/HtmlTemplates/html5/") + name, templateFile);
    // The same file is rewritten for each expansion, which works because the call waits for node
    // to finish before it returns.
    QFile globals(m_site.filePath(QStringLiteral("globals.json")));
    if (!globals.open(QIODevice::WriteOnly))
        return {};
    const QJsonObject object{{QStringLiteral("formvalue"), formvalue},
                             {QStringLiteral("output"), QJsonObject{{QStringLiteral("skinFile"), QStringLiteral("globe.bcsk")}}},
                             {QStringLiteral("outputfile"), configFile},
                             {QStringLiteral("outputbase"), QStringLiteral(".")}};
    globals.write(QJsonDocument(object).toJson());
    // Closing writes out buffered data, so node does not read a truncated file.
    globals.close();
    QProcess node;
    node.start(m_node, {TestSupport::dataPath(QStringLiteral("player/expand_template.js")), templateFile, m_site.path(), globals.fileName()});
    // A script that fails to start, takes longer than a minute or exits with an error ends here.
    // Its error output goes to the test log, as the caller sees just the empty object.
    if (!node.waitForFinished(60000) || node.exitCode() != 0) {
        qWarning("%s", node.readAllStandardError().constData());
        return {};
    }
    return lastJsonLine(node.readAllStandardOutput());
}

void TestPlayer::initTestCase()
{
    QVERIFY(m_site.isValid());
    m_node = findNode();
    // The player as the program carries it.
    QVERIFY(copyFile(QStringLiteral(":/resources/turnscope_player_gc.js"), m_site.filePath(QStringLiteral("turnscope_player.js"))));

    // The templates need node but no browser, so they are expanded before Chromium is looked up.
    // The template tests then still run on a machine without a browser.
    if (!m_node.isEmpty()) {
        QFile config(TestSupport::dataPath(QStringLiteral("player/object.xml")));
        QVERIFY(config.open(QIODevice::ReadOnly));
        const QString configText = QString::fromUtf8(config.readAll());
        // The player is listed on purpose although the package template adds it itself: the
        // package test checks that it is carried once.
        const QJsonArray fileList{QStringLiteral("object.xml"), QStringLiteral("turnscope_player.js"), QStringLiteral("tiles/c0_l1_0_0.jpg")};
        // The angle brackets in the title make the escaping in the page visible to
        // templatesDeclareTheirOptions. The embed option is passed as text, not as a JSON boolean.
        QJsonObject formvalue{{QStringLiteral("title"), QStringLiteral("Globe <1>")},
                              {QStringLiteral("embed"), QStringLiteral("false")},
                              {QStringLiteral("_bc_object"), configText},
                              {QStringLiteral("_bc_filelist"), fileList},
                              {QStringLiteral("_bc_external_js"), QJsonArray()},
                              {QStringLiteral("_bc_external_css"), QJsonArray()}};
        m_normal = expandTemplate(QStringLiteral("normal.bct"), formvalue);
        QVERIFY(!m_normal.isEmpty());
        // The same form values are changed between expansions, so the order counts. The embedded
        // page and the package are expanded with embed on; it is switched off again for the plain
        // and budget pages, which have to read their own configuration files.
        formvalue.insert(QStringLiteral("embed"), QStringLiteral("true"));
        const QJsonObject embedded = expandTemplate(QStringLiteral("normal.bct"), formvalue);
        QVERIFY(!embedded.isEmpty());
        m_package = expandTemplate(QStringLiteral("bcpkg.bct"), formvalue);
        QVERIFY(!m_package.isEmpty());
        formvalue.insert(QStringLiteral("embed"), QStringLiteral("false"));
        const QJsonObject plain = expandTemplate(QStringLiteral("normal.bct"), formvalue, QStringLiteral("plain.xml"));
        QVERIFY(!plain.isEmpty());
        const QJsonObject budget = expandTemplate(QStringLiteral("normal.bct"), formvalue, QStringLiteral("budget.xml"));
        QVERIFY(!budget.isEmpty());
        // These page names are the ones the browser run finds in the site folder. Each file is
        // closed at the end of its turn, before the driver starts.
        for (const auto &[name, page] : {std::pair{"index.html", m_normal}, std::pair{"embedded.html", embedded},
                                         std::pair{"plain.html", plain}, std::pair{"budget.html", budget}}) {
            QFile file(m_site.filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(page.value(QStringLiteral("page")).toString().toUtf8());
        }
    }

    const QString chromium = findChromium();
    const QString playwright = findPlaywright();
    if (m_node.isEmpty())
        m_skipReason = QStringLiteral("node is not installed");
    else if (chromium.isEmpty())
        m_skipReason = QStringLiteral("chromium is not installed (scripts/setup.sh installs it)");
    else if (playwright.isEmpty())
        m_skipReason = QStringLiteral("playwright-core is missing (scripts/setup.sh runs npm ci)");
    // Returning here without a failure lets the tests that need no browser go on. A failed check
    // in this function, in contrast, keeps Qt Test from running the other tests.
    if (!m_skipReason.isEmpty())
        return;

    for (const char *name : {"object.xml", "plain.xml", "skin.js"})
        QVERIFY(copyFile(TestSupport::dataPath(QStringLiteral("player/") + QLatin1String(name)), m_site.filePath(QLatin1String(name))));
    {
        // The plain images with a memory budget of 16 MB, room for 20 decoded images.
        QFile plainConfig(TestSupport::dataPath(QStringLiteral("player/plain.xml")));
        QVERIFY(plainConfig.open(QIODevice::ReadOnly));
        QByteArray text = plainConfig.readAll();
        // The replacement depends on the exact attribute text in plain.xml. If that text changes,
        // nothing is inserted and no error is raised here; the page would then run without the
        // budget and decodedImagesStayWithinTheBudget would have to catch it.
        text.replace("imagepath=\"images\"", "imagepath=\"images\" levelmembmp=\"16\"");
        QFile budget(m_site.filePath(QStringLiteral("budget.xml")));
        QVERIFY(budget.open(QIODevice::WriteOnly));
        budget.write(text);
    }
    QVERIFY(writeImages(m_site.path()));
    QVERIFY(copyTree(QStringLiteral(":/resources/3rdparty"), m_site.filePath(QStringLiteral("3rdparty"))));
    QVERIFY(writePdf(m_site.filePath(QStringLiteral("media/doc.pdf"))));

    // The screenshot goes beside the test program because the site folder disappears with the
    // test.
    QDir artifacts(QCoreApplication::applicationDirPath());
    artifacts.mkpath(QStringLiteral("artifacts"));
    const QString screenshot = artifacts.filePath(QStringLiteral("artifacts/player.png"));

    QProcess driver;
    // The driver starts from the system environment and gets two additions; an environment with
    // just these two would lose settings such as PATH.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TURNSCOPE_PLAYWRIGHT"), playwright);
    env.insert(QStringLiteral("TURNSCOPE_CHROMIUM"), chromium);
    driver.setProcessEnvironment(env);
    driver.start(m_node, {TestSupport::dataPath(QStringLiteral("player/drive_player.js")), m_site.path(), screenshot});
    // The whole session in the browser happens within this wait, so the limit of three minutes
    // covers all pages together.
    QVERIFY2(driver.waitForFinished(180000), "the browser run did not end");
    const QByteArray out = driver.readAllStandardOutput();
    m_result = lastJsonLine(out);
    // Without a readable result line the complete output of the driver is shown, as that is the
    // one clue to what went wrong.
    QVERIFY2(!m_result.isEmpty(), qPrintable(QString::fromUtf8(out + driver.readAllStandardError())));
    // The driver can also end with a well-formed result that reports a fatal error; its text
    // becomes the failure message.
    QVERIFY2(!m_result.contains(QStringLiteral("fatal")), qPrintable(m_result.value(QStringLiteral("fatal")).toString()));
}


void TestPlayer::playerScriptIsValidJavaScript()
{
    if (m_node.isEmpty())
        QSKIP("node is not installed");
    QProcess node;
    // With --check node parses the script without running it, so no browser objects are needed.
    node.start(m_node, {QStringLiteral("--check"), m_site.filePath(QStringLiteral("turnscope_player.js"))});
    QVERIFY(node.waitForFinished(60000));
    QVERIFY2(node.exitCode() == 0, node.readAllStandardError().constData());

    // The export relies on the version marker and strips whole-line comments: the script must
    // still hold together without them.
    QFile file(m_site.filePath(QStringLiteral("turnscope_player.js")));
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString text = QString::fromUtf8(file.readAll());
    QVERIFY(text.contains(QLatin1String("Turnscope-version-###")));
    QStringList kept;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        // Lines that begin with the slashes in their first column are dropped; indented comments
        // and comments after code stay.
        if (!line.startsWith(QLatin1String("//")))
            kept << line;
    }
    QTemporaryDir dir;
    QFile stripped(dir.filePath(QStringLiteral("stripped.js")));
    QVERIFY(stripped.open(QIODevice::WriteOnly));
    stripped.write(kept.join(QLatin1Char('\n')).toUtf8());
    // The file must be closed before node opens it, or the end of the script could still be in the
    // buffer.
    stripped.close();
    node.start(m_node, {QStringLiteral("--check"), stripped.fileName()});
    QVERIFY(node.waitForFinished(60000));
    QVERIFY2(node.exitCode() == 0, node.readAllStandardError().constData());
}

void TestPlayer::startViewShowsStartImageFromSmallLevel()
{
    // The expected start position, column 3 of row 0, is the base for the later tests: the drag
    // and the arrow key are counted from it.
    REQUIRE_BROWSER_RUN();
    const QJsonObject start = m_result.value(QStringLiteral("start")).toObject();
    QCOMPARE(start.value(QStringLiteral("x")).toInt(), 3);
    QCOMPARE(start.value(QStringLiteral("y")).toInt(), 0);
    QCOMPARE(start.value(QStringLiteral("columns")).toInt(), kColumns);
    QCOMPARE(start.value(QStringLiteral("title")).toString(), QStringLiteral("Sample globe"));
    QVERIFY2(keyMatches(m_result.value(QStringLiteral("startKey")), BcSampleObject::keyColor(3, 0)),
             qPrintable(browserlookup::describe(m_result.value(QStringLiteral("startKey")))));
    // At fitted size only the small level is needed, and the start cell loads first.
    const QJsonArray requests = m_result.value(QStringLiteral("startRequests")).toArray();
    QVERIFY(!requests.isEmpty());
    // Cell index 3 is column 3 of row 0, and l1 is the small level, whose single tile is 0_0.
    QCOMPARE(requests.first().toString(), QStringLiteral("/tiles/c3_l1_0_0.jpg"));
    for (const QJsonValue &r : requests)
        QVERIFY2(r.toString().contains(QLatin1String("_l1_")), qPrintable(r.toString()));
    // One tile for each of the 24 x 2 cells makes 48 requests; a larger number would mean that
    // something was loaded twice.
    QCOMPARE(requests.size(), kColumns * kRows);

    const QJsonObject hotspot = m_result.value(QStringLiteral("startHotspot")).toObject();
    QCOMPARE(hotspot.value(QStringLiteral("visible")).toString(), QStringLiteral("visible"));
    QVERIFY(std::abs(hotspot.value(QStringLiteral("x")).toDouble() - 320) < 2);
}

void TestPlayer::dragTurnsByTheExpectedColumns()
{
    REQUIRE_BROWSER_RUN();
    // 240 pixels at sensitivity 10 are 120 degrees, 8 columns of 15 degrees.
    const QJsonObject drag = m_result.value(QStringLiteral("afterDrag")).toObject();
    // The 8 columns are added to the start column 3, so the view ends at 11 without passing the
    // wrap at 24.
    QCOMPARE(drag.value(QStringLiteral("x")).toInt(), 11);
    QCOMPARE(drag.value(QStringLiteral("y")).toInt(), 0);
    QVERIFY2(keyMatches(m_result.value(QStringLiteral("dragKey")), BcSampleObject::keyColor(11, 0)),
             qPrintable(browserlookup::describe(m_result.value(QStringLiteral("dragKey")))));
    QCOMPARE(m_result.value(QStringLiteral("dragHotspotVisible")).toString(), QStringLiteral("hidden"));
    // Rows do not wrap: a long upward drag stops at the last row.
    const QJsonObject vertical = m_result.value(QStringLiteral("afterVerticalDrag")).toObject();
    // The column must still be 11 here: an upward drag may change the row but must not turn the
    // object.
    QCOMPARE(vertical.value(QStringLiteral("x")).toInt(), 11);
    QCOMPARE(vertical.value(QStringLiteral("y")).toInt(), kRows - 1);
    // The polygon is drawn for every column of row 0 only.
    QCOMPARE(m_result.value(QStringLiteral("startPolygons")).toInt(), 1);
    QCOMPARE(m_result.value(QStringLiteral("polygons")).toInt(), 0);
}

void TestPlayer::zoomRequestsTheLargerTileLevel()
{
    REQUIRE_BROWSER_RUN();
    // Level zero is the 1020 x 680 level. It must be untouched before zooming and requested after
    // it, which shows that the zoom caused the loading.
    QCOMPARE(m_result.value(QStringLiteral("levelZeroBeforeZoom")).toInt(), 0);
    QVERIFY(m_result.value(QStringLiteral("zoom")).toDouble() > 1.5);
    QVERIFY(m_result.value(QStringLiteral("levelZeroRequested")).toBool());
}

void TestPlayer::skinReachesThePlayer()
{
    REQUIRE_BROWSER_RUN();
    const QJsonObject log = m_result.value(QStringLiteral("skinLog")).toObject();
    // Loading events are expected exactly once, while the number of position changes depends on
    // how the movements are split up, so that check just asks for some.
    QCOMPARE(log.value(QStringLiteral("configloaded")).toInt(), 1);
    QCOMPARE(log.value(QStringLiteral("imagesready")).toInt(), 1);
    QVERIFY(log.value(QStringLiteral("positionchanged")).toInt() > 0);
    QVERIFY(m_result.value(QStringLiteral("hotspotHover")).toInt() > 0);
    const QJsonObject button = m_result.value(QStringLiteral("button")).toObject();
    QVERIFY(button.value(QStringLiteral("zoomGrew")).toBool());
    QCOMPARE(button.value(QStringLiteral("clicks")).toInt(), 1);
    QCOMPARE(button.value(QStringLiteral("varchanged")).toInt(), 1);
    // The user data's custom property value replaces the skin's default.
    QCOMPARE(m_result.value(QStringLiteral("material")).toString(), QStringLiteral("marble"));
    QCOMPARE(m_result.value(QStringLiteral("labelText")).toString(), QStringLiteral("col 3 row 0"));
    // The two entries are looked up in different languages, the first German and the second
    // Swedish.
    const QJsonArray translation = m_result.value(QStringLiteral("translation")).toArray();
    QCOMPARE(translation.at(0).toString(), QStringLiteral("Vordere Marke"));
    QCOMPARE(translation.at(1).toString(), QStringLiteral("Zooma in"));
}

void TestPlayer::pageLogsNoScriptError()
{
    REQUIRE_BROWSER_RUN();
    // The messages are passed on in the failure text, so a broken page can be understood from the
    // test log. Failed calls are collected apart from page errors and must be empty too.
    const QJsonArray errors = m_result.value(QStringLiteral("errors")).toArray();
    QVERIFY2(errors.isEmpty(), qPrintable(browserlookup::describe(errors)));
    const QJsonArray failures = m_result.value(QStringLiteral("callFailures")).toArray();
    QVERIFY2(failures.isEmpty(), qPrintable(browserlookup::describe(failures)));
}

void TestPlayer::inlineConfigurationNeedsNoRequest()
{
    REQUIRE_BROWSER_RUN();
    const QJsonObject embedded = m_result.value(QStringLiteral("embedded")).toObject();
    // The embedded page has to reach the same grid and start column as the page that loads
    // object.xml, but with no request for a configuration.
    QCOMPARE(embedded.value(QStringLiteral("columns")).toInt(), kColumns);
    QCOMPARE(embedded.value(QStringLiteral("x")).toInt(), 3);
    QCOMPARE(m_result.value(QStringLiteral("embeddedConfigRequests")).toInt(), 0);
    const QJsonObject dummy = m_result.value(QStringLiteral("dummy")).toObject();
    QCOMPARE(dummy.value(QStringLiteral("columns")).toInt(), 3);
    QCOMPARE(dummy.value(QStringLiteral("rows")).toInt(), 2);
    QCOMPARE(dummy.value(QStringLiteral("states")).toInt(), 4);
    QCOMPARE(dummy.value(QStringLiteral("loaded")).toDouble(), 1.0);
    QCOMPARE(dummy.value(QStringLiteral("loading")).toBool(), false);
    const QJsonObject mark = m_result.value(QStringLiteral("plainHotspot")).toObject();
    QCOMPARE(mark.value(QStringLiteral("visible")).toString(), QStringLiteral("visible"));
    QCOMPARE(mark.value(QStringLiteral("label")).toString(), QStringLiteral("Front marker"));
    QCOMPARE(mark.value(QStringLiteral("after")).toString(), QString());
    // Two broken configurations are expected to give one message each, so the count is checked
    // before the texts.
    const QJsonArray broken = dummy.value(QStringLiteral("brokenErrors")).toArray();
    QCOMPARE(broken.size(), 2);
    for (const QJsonValue &text : broken)
        QCOMPARE(text.toString(), QStringLiteral("The player configuration is not valid."));
}

void TestPlayer::templatesDeclareTheirOptions()
{
    if (m_node.isEmpty())
        QSKIP("node is not installed");
    QStringList ids;
    // Each recorded call is an array with the method name first and its first argument second. The
    // comparison is of the whole list, so the order of the form fields is checked as well.
    for (const QJsonValue &call : m_normal.value(QStringLiteral("form")).toArray())
        ids << call.toArray().at(0).toString() + QLatin1Char(' ') + call.toArray().at(1).toString();
    QCOMPARE(ids, QStringList({QStringLiteral("addLineEdit title"), QStringLiteral("addColorButton background"),
                               QStringLiteral("addCheckBox embed"), QStringLiteral("addOutputFormat HTML File")}));
    const QString page = m_normal.value(QStringLiteral("page")).toString();
    QVERIFY(!m_normal.value(QStringLiteral("zip")).toBool());
    QVERIFY(page.startsWith(QLatin1String("<!DOCTYPE html>\n")));
    QVERIFY(page.contains(QLatin1String("<title>Globe &lt;1&gt;</title>\n")));
    QVERIFY(page.contains(QLatin1String("<script src=\"skin.js\"></script>\n")));
    // This page was expanded with embed off and so has to load the configuration by its file name.
    QVERIFY(page.contains(QLatin1String("obj.readConfigUrl(\"object.xml\");\n")));
}

void TestPlayer::packageTemplateCarriesEveryOutputFile()
{
    if (m_node.isEmpty())
        QSKIP("node is not installed");
    QVERIFY(m_package.value(QStringLiteral("zip")).toBool());
    QCOMPARE(m_package.value(QStringLiteral("zipName")).toString(), QStringLiteral("index.html"));
    QStringList destinations;
    for (const QJsonValue &file : m_package.value(QStringLiteral("files")).toArray()) {
        const QJsonObject entry = file.toObject();
        destinations << entry.value(QStringLiteral("destination")).toString();
        // Sources are absolute, so the package is filled from the output folder.
        QCOMPARE(entry.value(QStringLiteral("source")).toString(),
                 m_site.filePath(entry.value(QStringLiteral("destination")).toString()));
    }
    // The player is listed once although the file list names it too.
    QCOMPARE(destinations, QStringList({QStringLiteral("object.xml"), QStringLiteral("turnscope_player.js"),
                                        QStringLiteral("tiles/c0_l1_0_0.jpg"), QStringLiteral("skin.js")}));
    const QString page = m_package.value(QStringLiteral("page")).toString();
    // The package was expanded with embed on, and its page is still expected to read object.xml as
    // a separate file.
    QVERIFY(page.contains(QLatin1String("obj.readConfigUrl(\"object.xml\");")));
}

void TestPlayer::libraryFilesAreInTheResourceTree()
{
    for (const char *file : {"lottie/lottie.min.js", "pdfjs/build/pdf.min.mjs", "pdfjs/build/pdf.worker.min.mjs",
                             "pdfjs/web/viewer.html", "pdfjs/web/pdf_viewer.mjs", "pdfjs/web/pdf_viewer.css",
                             "pdfjs/web/images/loading-icon.gif", "pdfjs/standard_fonts/FoxitSerif.pfb",
                             "pdfjs/cmaps/Adobe-Japan1-UCS2.bcmap", "qrcode/qrcode.min.js"}) {
        const QString path = QStringLiteral(":/resources/3rdparty/") + QLatin1String(file);
        // The size is 0 for a file that does not exist, so this one check finds both missing and
        // empty files. It needs neither node nor a browser.
        QVERIFY2(QFileInfo(path).size() > 0, qPrintable(path));
    }
}

void TestPlayer::pdfViewerOpensTheStartPage()
{
    REQUIRE_BROWSER_RUN();
    const QJsonObject pdf = m_result.value(QStringLiteral("pdf")).toObject();
    QCOMPARE(pdf.value(QStringLiteral("pages")).toInt(), 2);
    // The viewer has to open on page 2 of the two pages from writePdf; page 1 would not tell a
    // working start page from the default.
    QCOMPARE(pdf.value(QStringLiteral("page")).toInt(), 2);
    QCOMPARE(pdf.value(QStringLiteral("downloadHidden")).toBool(), true);
    QCOMPARE(pdf.value(QStringLiteral("printHidden")).toBool(), false);
    QVERIFY(pdf.value(QStringLiteral("text")).toString().contains(QLatin1String("page two")));
    // A document of another site is refused.
    QCOMPARE(m_result.value(QStringLiteral("pdfForeign")).toString(), QStringLiteral("This document cannot be shown here."));
}

void TestPlayer::plainImagesFollowKeysAliasesAutorotationAndTouch()
{
    REQUIRE_BROWSER_RUN();
    const QJsonObject plain = m_result.value(QStringLiteral("plain")).toObject();
    QVERIFY2(keyMatches(plain.value(QStringLiteral("startKey")), BcSampleObject::keyColor(3, 0)),
             qPrintable(browserlookup::describe(plain.value(QStringLiteral("startKey")))));
    // Left arrow turns like a drag to the left: one column up.
    QCOMPARE(plain.value(QStringLiteral("afterKey")).toInt(), 4);
    // Column 5 has no image of its own and shows column 4's.
    QCOMPARE(plain.value(QStringLiteral("aliasColumn")).toInt(), 5);
    QVERIFY2(keyMatches(plain.value(QStringLiteral("aliasKey")), BcSampleObject::keyColor(4, 0)),
             qPrintable(browserlookup::describe(plain.value(QStringLiteral("aliasKey")))));
    QCOMPARE(plain.value(QStringLiteral("missingRequested")).toBool(), false);
    // The 48 cells need 47 images, since column 5 of row 0 shares the image of column 4.
    QCOMPARE(plain.value(QStringLiteral("plainRequests")).toInt(), kColumns * kRows - 1);
    QVERIFY(plain.value(QStringLiteral("autorotating")).toBool());
    QVERIFY(plain.value(QStringLiteral("autorotateEvents")).toInt() >= 2);
    QCOMPARE(plain.value(QStringLiteral("stopped")).toBool(), false);
    QVERIFY(plain.value(QStringLiteral("hasTouch")).toBool());
    // The browser keeps the first few pixels of a touch to tell a swipe from a tap.
    const int swiped = plain.value(QStringLiteral("afterSwipe")).toInt() - plain.value(QStringLiteral("beforeSwipe")).toInt();
    // The pixels held back can cost the swipe a column, so 7 is accepted beside the full 8.
    QVERIFY2(swiped == 7 || swiped == 8, qPrintable(QString::number(swiped)));
    const double pinch = plain.value(QStringLiteral("pinchZoom")).toDouble();
    // The pinch is meant to double the zoom; the margin allows for rounding of the finger
    // positions.
    QVERIFY2(std::abs(pinch - 2.0) < 0.05, qPrintable(QString::number(pinch)));
    // The Lottie library of the resources runs in the page.
    QCOMPARE(plain.value(QStringLiteral("lottie")).toString(), QStringLiteral("function"));
}

void TestPlayer::decodedImagesStayWithinTheBudget()
{
    REQUIRE_BROWSER_RUN();
    const QJsonObject budget = m_result.value(QStringLiteral("budget")).toObject();
    // 20 images of 510 x 340 fill 85 % of 16 MB; the nearest load first.
    QCOMPARE(budget.value(QStringLiteral("startImages")).toInt(), 20);
    QVERIFY(budget.value(QStringLiteral("startNearest")).toBool());
    // Turning to the far side loads that side, dropping far images instead of loading
    // everything again and again.
    QVERIFY2(keyMatches(budget.value(QStringLiteral("farKey")), BcSampleObject::keyColor(15, 0)),
             qPrintable(browserlookup::describe(budget.value(QStringLiteral("farKey")))));
    const int total = budget.value(QStringLiteral("totalImages")).toInt();
    // More than 20 shows that the far side was loaded at all. The upper limit allows one further
    // set of 20; a player that kept dropping and reloading the same images would go beyond it.
    QVERIFY2(total > 20 && total <= 40, qPrintable(QString::number(total)));
}

// The class with Q_OBJECT is defined in a source file, so its generated code has to be included
// below; without that include the program does not link.
TURNSCOPE_TEST(TestPlayer);
#include "tst_player.moc"
