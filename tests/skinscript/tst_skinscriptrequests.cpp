// What a generated skin asks the page's server for: media elements without a file ask for
// nothing, and compressed SVG pictures are drawn. The script runs with the stub player in
// headless Chromium, served from 127.0.0.1, with every request the page makes recorded.
#include "skinscript/javascriptskin.h"
#include "skinscript/skingzip.h"

#include "skin/bcskinimage.h"
#include "skin/skin.h"
#include "skin/skinelementexternal.h"
#include "skin/skinelementimage.h"
#include "skin/skinelementlottie.h"
#include "skin/skinelementpdf.h"
#include "skin/skinelementsvg.h"
#include "skin/skinelementvideo.h"
#include "skin/skinenumerationtables.h"

#include "resources/browserlookup.h"
#include "skinscripttesthelpers.h"
#include "testsupport/testsupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using SkinFiller = std::function<void(const SkinSPtr &)>;
// QFETCH carries its values in QVariant, which must know this type. The macro specialises a Qt
// template and therefore has to stand outside the namespace below.
Q_DECLARE_METATYPE(SkinFiller)

namespace requeststest {

// A new element at the top left of the skin.
template<class T>
std::shared_ptr<T> place(const SkinSPtr &skin, const QString &id, float width, float height)
{
    return SkinScriptTesting::addElement<T>(skin->rootElement, id, 0, 0, width, height);
}


// A picture of 64 x 32 pixels, with enough text to make its size whatever is asked.
QByteArray svgPicture(int padding)
{
    // The padding sits inside an XML comment, so it changes the number of bytes but not the
    // drawing. A run of one letter also packs very well, which gives a large text with a small
    // compressed form.
    return QByteArrayLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"32\">"
                             "<rect width=\"64\" height=\"32\" fill=\"#3a7\"/><!--")
        + QByteArray(padding, 'x') + QByteArrayLiteral("--></svg>");
}

// The skin's script and files written into folder.
bool writeSkin(const SkinSPtr &skin, const QString &folder)
{
    JavaScriptSkin writer(skin, QStringLiteral("images"), false);
    writer.outputFolder = folder;
    writer.buildScopes();
    // Generating the script is what collects the pictures to be stored, so it has to come before
    // the files are processed and written.
    const QByteArray script = writer.generateScript();
    if (!writer.processFiles(BcProgressSPtr()) || !writer.writeFiles())
        return false;
    QFile file(folder + QStringLiteral("/skin.js"));
    // A short write counts as a failure, so the browser never gets a script that was cut off.
    return file.open(QIODevice::WriteOnly) && file.write(script) == script.size();
}

bool copyResource(const QString &from, const QString &to)
{
    // QFile::copy does not replace an existing file. The result of the removal is ignored because
    // usually there is nothing to remove.
    QFile::remove(to);
    return QFile::copy(from, to);
}

// The page: the stub player and the real animation library, the skin built with its base
// path found from the script's address, as an exported page does.
QByteArray page(const QStringList &watched)
{
    // The scripts load in this order and before the inline one, which needs the player and the
    // skin class. skinBuilt is set last, so it stays unset if building the skin or one of the two
    // events throws. The watched ids are pasted between single quotes and must not contain one,
    // and an empty list gives an array with one empty string.
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                          "<style>body{margin:0}#container{position:relative;width:800px;height:600px;"
                          "overflow:hidden}</style>"
                          "<script src=\"stubplayer.js\"></script><script src=\"lottie.min.js\"></script>"
                          "<script src=\"skin.js\"></script></head>"
                          "<body><div id=\"container\"></div><script>"
                          "window.watchedPictures = ['%1'];"
                          "var player = new StubPlayer(document.getElementById('container'));"
                          "var skin = new turnscopeSkin(player, '?');"
                          "player.triggerEvent('configloaded', {});"
                          "player.triggerEvent('sizechanged', {});"
                          "window.skinBuilt = true;"
                          "</script></body></html>")
        .arg(watched.join(QStringLiteral("','")))
        .toUtf8();
}

} // namespace requeststest

// The tests first check the generated text and the writer's file list, which needs no browser, and
// two of them then load the skin in Chromium. On a machine without the browser tools those two
// skip only after the text checks have passed.
class TestSkinScriptRequests : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { initSkinEnumerationTables(); }
    void elementWithoutFileAsksForNothing_data();
    void elementWithoutFileAsksForNothing();
    void compressedPictureIsDrawn_data();
    void compressedPictureIsDrawn();
    void compressedPictureBombIsLeftOut();

private:
    // Runs the skin's page in Chromium; the driver's report, or skips.
    QJsonObject browse(const SkinSPtr &skin, const QStringList &watched);
};

// Problems come back as an object with the key "skip" or "fatal" instead of ending the test here,
// because the Qt Test macros leave a function with a bare return, which one with a result cannot
// use. The caller must look at both keys before it reads the report.
QJsonObject TestSkinScriptRequests::browse(const SkinSPtr &skin, const QStringList &watched)
{
    const QString node = browserlookup::findNode();
    const QString chromium = browserlookup::findChromium();
    const QString playwright = browserlookup::findPlaywright();
    if (node.isEmpty() || chromium.isEmpty() || playwright.isEmpty())
        return QJsonObject{{QStringLiteral("skip"), QStringLiteral("node, chromium or playwright-core is missing")}};
    // The folder is deleted when this method returns, so the driver must have ended by then. Every
    // path below that starts it waits for that.
    QTemporaryDir site;
    const QString folder = site.path();
    if (!requeststest::writeSkin(skin, folder)
        || !requeststest::copyResource(TestSupport::dataPath(QStringLiteral("stubplayer/stubplayer.js")),
                                       folder + QStringLiteral("/stubplayer.js"))
        || !requeststest::copyResource(QStringLiteral(":/resources/3rdparty/lottie/lottie.min.js"),
                                       folder + QStringLiteral("/lottie.min.js")))
        return QJsonObject{{QStringLiteral("fatal"), QStringLiteral("cannot write the site")}};
    QFile html(folder + QStringLiteral("/page.html"));
    if (!html.open(QIODevice::WriteOnly) || html.write(requeststest::page(watched)) < 0)
        return QJsonObject{{QStringLiteral("fatal"), QStringLiteral("cannot write the page")}};
    // Closing flushes the page to disk before another process reads it.
    html.close();

    QProcess driver;
    // setProcessEnvironment replaces the whole environment, so the two variables are added to a
    // copy of the current one. Otherwise Node would start without PATH and the rest.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TURNSCOPE_PLAYWRIGHT"), playwright);
    env.insert(QStringLiteral("TURNSCOPE_CHROMIUM"), chromium);
    driver.setProcessEnvironment(env);
    driver.start(node, {TestSupport::dataPath(QStringLiteral("mediarequests/drive_media.js")), folder});
    // The limit is three minutes. The wait also fails if Node cannot be started, and the second
    // wait after kill keeps the process object from being destroyed while its process is still
    // running.
    if (!driver.waitForFinished(180000)) {
        driver.kill();
        driver.waitForFinished();
        return QJsonObject{{QStringLiteral("fatal"), QStringLiteral("the browser run did not end")}};
    }
    const QByteArray out = driver.readAllStandardOutput().trimmed();
    // Only the last line is read as the report, so the driver may print other lines before it. The
    // output was trimmed first, since a final line break would leave an empty last piece.
    const QJsonObject report = QJsonDocument::fromJson(out.split('\n').last()).object();
    // Anything that is not a JSON object, or is an empty one, ends up here, and the raw output
    // becomes the message so that the cause can be read in the test log.
    if (report.isEmpty())
        return QJsonObject{{QStringLiteral("fatal"), QString::fromUtf8(out + driver.readAllStandardError())}};
    return report;
}

void TestSkinScriptRequests::elementWithoutFileAsksForNothing_data()
{
    // The column holds a function that fills the skin. Each lambda is wrapped in SkinFiller
    // because a lambda has a type of its own and the table only accepts the column's exact type.
    QTest::addColumn<SkinFiller>("fill");
    QTest::newRow("video from a file") << SkinFiller([](const SkinSPtr &skin) {
        requeststest::place<SkinElementVideo>(skin, QStringLiteral("Clip"), 320, 180);
    });
    // Here the path is not empty but ends in a slash, so a test for an empty string alone would
    // not notice that the file name is missing.
    QTest::newRow("video from a file of a folder without a name") << SkinFiller([](const SkinSPtr &skin) {
        auto video = requeststest::place<SkinElementVideo>(skin, QStringLiteral("Clip"), 320, 180);
        video->fileOrUrl = QStringLiteral("clips/");
    });
    QTest::newRow("video from an address") << SkinFiller([](const SkinSPtr &skin) {
        auto video = requeststest::place<SkinElementVideo>(skin, QStringLiteral("Clip"), 320, 180);
        video->videoType = 1;
    });
    // Controls and autoplay must not be enough to make the element load something when no source
    // is set.
    QTest::newRow("sound as a video element with controls only") << SkinFiller([](const SkinSPtr &skin) {
        auto sound = requeststest::place<SkinElementVideo>(skin, QStringLiteral("Sound"), 300, 40);
        sound->videoControls = true;
        sound->autoplay = true;
    });
    QTest::newRow("image") << SkinFiller([](const SkinSPtr &skin) {
        requeststest::place<SkinElementImage>(skin, QStringLiteral("Picture"), 64, 64);
    });
    // The list of pictures is not empty, but its only entry was never given any content, so
    // counting entries is not enough to decide that there is a picture.
    QTest::newRow("image with an empty picture") << SkinFiller([](const SkinSPtr &skin) {
        auto image = requeststest::place<SkinElementImage>(skin, QStringLiteral("Picture"), 64, 64);
        image->images << std::make_shared<BcSkinImage>();
    });
    QTest::newRow("SVG picture") << SkinFiller([](const SkinSPtr &skin) {
        requeststest::place<SkinElementSvg>(skin, QStringLiteral("Drawing"), 64, 32);
    });
    QTest::newRow("PDF document") << SkinFiller([](const SkinSPtr &skin) {
        requeststest::place<SkinElementPdf>(skin, QStringLiteral("Manual"), 300, 400);
    });
    QTest::newRow("Lottie animation") << SkinFiller([](const SkinSPtr &skin) {
        auto animation = requeststest::place<SkinElementLottie>(skin, QStringLiteral("Spinner"), 64, 64);
        animation->lottieAutoplay = true;
    });
    QTest::newRow("external picture") << SkinFiller([](const SkinSPtr &skin) {
        requeststest::place<SkinElementExternal>(skin, QStringLiteral("Remote"), 64, 64);
    });
}

// Checks twice that nothing is loaded: in the generated text, where a missing name would leave the
// bare media folder as the source, and in the requests that the browser really made.
void TestSkinScriptRequests::elementWithoutFileAsksForNothing()
{
    QFETCH(SkinFiller, fill);
    const SkinSPtr skin = makeSkin();
    fill(skin);

    // No source naming only the media folder, and no file for what is not there.
    JavaScriptSkin writer(skin, QStringLiteral("images"), false);
    writer.buildScopes();
    const QString script = writer.generate().join(QLatin1Char('\n'));
    // The slash is searched for in its escaped form, because that is how the writer puts it into
    // script strings.
    QVERIFY2(!script.contains(QLatin1String("'media\\/'")), qPrintable(script));
    QVERIFY2(writer.files.isEmpty(), qPrintable(writer.files.keys().join(QLatin1Char(' '))));

    const QJsonObject report = browse(skin, {});
    if (report.contains(QStringLiteral("skip")))
        QSKIP(qPrintable(report.value(QStringLiteral("skip")).toString()));
    QVERIFY2(!report.contains(QStringLiteral("fatal")), qPrintable(report.value(QStringLiteral("fatal")).toString()));
    QStringList asked;
    for (const QJsonValue &value : report.value(QStringLiteral("requests")).toArray()) {
        const QJsonObject request = value.toObject();
        const QString url = request.value(QStringLiteral("url")).toString();
        // Data addresses are listed among the requests, but their content is already in the page
        // and the server is never asked for them.
        if (url.startsWith(QLatin1String("data:")))
            continue;
        asked << url;
        // A missing file is reported here with its address and status, which says more than the
        // comparison of the lists below.
        QVERIFY2(request.value(QStringLiteral("status")).toInt() == 200,
                 qPrintable(url + QStringLiteral(" answered ")
                            + QString::number(request.value(QStringLiteral("status")).toInt())));
    }
    // The page and its three scripts are all it loads.
    asked.sort();
    // The order of loading can vary, so the list was sorted first. Duplicates stay in it, which
    // means that a file loaded twice fails the test as well.
    QCOMPARE(asked, (QStringList{QStringLiteral("/lottie.min.js"), QStringLiteral("/page.html"),
                                 QStringLiteral("/skin.js"), QStringLiteral("/stubplayer.js")}));
    const QJsonArray errors = report.value(QStringLiteral("errors")).toArray();
    QVERIFY2(errors.isEmpty(), qPrintable(browserlookup::describe(errors)));
}

void TestSkinScriptRequests::compressedPictureIsDrawn_data()
{
    QTest::addColumn<int>("padding");
    // Says whether the picture is expected inside the script as base64 or as a file next to it.
    QTest::addColumn<bool>("inlined");
    // The writer puts pictures under 10000 bytes into the script.
    QTest::newRow("small picture in the script") << 100 << true;
    // Packed, this picture is far below the limit, but its text has more than 20000 bytes. It must
    // become a file, which shows that the limit applies to the inflated size.
    QTest::newRow("picture whose packed form is small but its text large") << 20000 << false;
}

// Follows a packed picture all the way: the plain text has to reach the script or the file list,
// and the browser then has to decode it at its real size.
void TestSkinScriptRequests::compressedPictureIsDrawn()
{
    QFETCH(int, padding);
    QFETCH(bool, inlined);
    const SkinSPtr skin = makeSkin();
    auto drawing = requeststest::place<SkinElementSvg>(skin, QStringLiteral("Drawing"), 64, 32);
    const QByteArray plain = requeststest::svgPicture(padding);
    drawing->svgNormal = gzipCompress(plain);
    // Keeps the test meaningful: both rows are under the limit when packed, so a writer that
    // measured the packed bytes would put both into the script and fail the second row.
    QVERIFY(drawing->svgNormal.size() < 10000);

    JavaScriptSkin writer(skin, QStringLiteral("images"), false);
    writer.buildScopes();
    const QString script = writer.generate().join(QLatin1Char('\n'));
    // The plain text goes out, never the packed bytes.
    QVERIFY(!script.contains(QLatin1String("base64,H4sI")));
    // Only the first 40 characters, which stand for 30 bytes, are compared, because a long data
    // address is split over several script lines and could not be found as one string.
    QCOMPARE(script.contains(QLatin1String(";base64,") + QString::fromLatin1(plain.toBase64().left(40))), inlined);
    // The stored name is the element's id in lower case, and the content is the inflated text.
    if (!inlined)
        QCOMPARE(writer.files.value(QStringLiteral("images/drawing.svg")), plain);

    const QJsonObject report = browse(skin, {QStringLiteral("Drawing")});
    if (report.contains(QStringLiteral("skip")))
        QSKIP(qPrintable(report.value(QStringLiteral("skip")).toString()));
    QVERIFY2(!report.contains(QStringLiteral("fatal")), qPrintable(report.value(QStringLiteral("fatal")).toString()));
    const QJsonObject picture = report.value(QStringLiteral("pictures")).toObject().value(QStringLiteral("Drawing")).toObject();
    QVERIFY2(picture.value(QStringLiteral("complete")).toBool(), qPrintable(browserlookup::describe(picture)));
    // A browser also calls a picture complete when it could not be decoded, but its natural width
    // is then 0. The 64 proves that the SVG was really read.
    QCOMPARE(picture.value(QStringLiteral("naturalWidth")).toInt(), 64);
    const QJsonArray errors = report.value(QStringLiteral("errors")).toArray();
    QVERIFY2(errors.isEmpty(), qPrintable(browserlookup::describe(errors)));
}

// A picture that unpacks beyond the limit is treated like one that is not there, and the rest of
// the skin is still generated. The text and the file list show this, so no browser is needed.
void TestSkinScriptRequests::compressedPictureBombIsLeftOut()
{
    // 70 KB that unpack to more than the largest picture the writer accepts.
    const QByteArray bomb = gzipCompress(QByteArray(kGzipMaxInflatedSize + 1024, ' '));
    // Makes sure that the packed data looks harmless by its size, so only the inflated size can be
    // the reason for leaving it out.
    QVERIFY(bomb.size() < 100 * 1024);
    const SkinSPtr skin = makeSkin();
    auto drawing = requeststest::place<SkinElementSvg>(skin, QStringLiteral("Drawing"), 64, 32);
    drawing->svgNormal = bomb;
    JavaScriptSkin writer(skin, QStringLiteral("images"), false);
    writer.buildScopes();
    const QString script = writer.generate().join(QLatin1Char('\n'));
    // The image element gets no source at all, and the check below shows that the picture was not
    // moved to a file instead.
    QVERIFY(!script.contains(QLatin1String("me._drawing__img.setAttribute('src'")));
    QVERIFY(writer.files.isEmpty());
}

// As the class is declared in this .cpp file, the output of moc is included right after it.
TURNSCOPE_TEST(TestSkinScriptRequests);
#include "tst_skinscriptrequests.moc"
