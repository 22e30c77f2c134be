// The 3D preview: what its page may navigate to, and the page talking to the program
// over the "callback" channel object.
#include "common/bcbrowserview.h"
#include "config/tscconfigobject.h"
#include "config/tscconfigobjectinput.h"
#include "viewer/bcobjectthreewidget.h"

#include "testsupport/testsupport.h"
#include "viewer/viewerfixture.h"

#include <QDesktopServices>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Takes the links the program hands to the desktop browser.
class UrlCapture : public QObject
{
    Q_OBJECT
public:
    // Holds the links in the order they arrived. The tests compare the whole list, so an extra
    // link fails them just as a missing one does.
    QList<QUrl> opened;
public slots:
    // QDesktopServices finds this method by its name as a string, so it has to stay a slot called
    // open that takes one QUrl.
    void open(const QUrl &url) { opened.append(url); }
};

// The browser is loaded before the application object, as the window program does.
const bool browserLoaded = BcBrowser::load();

// Turns the page's asynchronous answer into a return value. After 20 seconds without an answer the
// result is an invalid QVariant, whose toString() is empty, so a comparison with the expected text
// fails.
QVariant runScript(BcBrowserView *page, const QString &script)
{
    QVariant result;
    bool done = false;
    page->runJavaScript(script, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    // Waiting here keeps the event loop running. The answer is delivered through that loop, so a
    // plain blocking wait would never see it.
    if (!QTest::qWaitFor([&] { return done; }, 20000))
        qWarning("the page did not answer");
    return result;
}

} // namespace

// Navigation is checked twice, first as a plain decision on URLs and then with scripts in a live
// page. The model hand-over needs no page, since its callback object can be called directly.
class TestThreePreview : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void navigationStaysOnThePage_data();
    void navigationStaysOnThePage();
    void pageTalksToTheCallback();
    void modelComesFromTheProject();

private:
    UrlCapture m_capture;
};

void TestThreePreview::init()
{
    m_capture.opened.clear();
    // The handlers apply to the whole process. "file" is caught too, so that a refused file link
    // that was handed out after all would show up in the list.
    for (const char *scheme : {"http", "https", "file"})
        QDesktopServices::setUrlHandler(QLatin1String(scheme), &m_capture, "open");
}

void TestThreePreview::cleanup()
{
    // Gives the schemes back to the desktop, so that no handler still points to m_capture once
    // this object is gone.
    for (const char *scheme : {"http", "https", "file"})
        QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
}

void TestThreePreview::navigationStaysOnThePage_data()
{
    // A row with both flags false stands for a link that is dropped: the page does not follow it
    // and the browser does not get it.
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("toBrowser");
    QTest::newRow("the viewer page itself") << BcObjectThreeWidget::viewerUrl() << true << false;
    QTest::newRow("a web link goes to the browser") << QUrl(QStringLiteral("https://example.org/model")) << false
                                                    << true;
    QTest::newRow("a plain web link too") << QUrl(QStringLiteral("http://example.org/")) << false << true;
    QTest::newRow("a file elsewhere is refused") << QUrl(QStringLiteral("file:///etc/hostname")) << false << false;
    QTest::newRow("another resource is refused") << QUrl(QStringLiteral("qrc:/resources/new_project.tscr")) << false
                                                 << false;
    QTest::newRow("a script link is refused") << QUrl(QStringLiteral("javascript:alert(1)")) << false << false;
}

void TestThreePreview::navigationStaysOnThePage()
{
    QFETCH(QUrl, url);
    QFETCH(bool, accepted);
    QFETCH(bool, toBrowser);
    QCOMPARE(BcObjectThreeWidget::acceptsNavigation(url), accepted);
    // acceptsNavigation() hands the link over itself, before it returns, so the list can be
    // compared without waiting.
    QCOMPARE(m_capture.opened, toBrowser ? QList<QUrl>{url} : QList<QUrl>{});
}

void TestThreePreview::pageTalksToTheCallback()
{
    auto project = std::make_shared<BcObjectProject>();
    BcObjectThreeWidget preview(project);
    preview.resize(400, 300);
    preview.show();
    QVERIFY(browserLoaded);
    BcBrowserView *page = preview.view();
    QVERIFY(page->hasEngine());
    // The page creates the object some time after loading, so the script is run again until the
    // object is there.
    QTRY_VERIFY_WITH_TIMEOUT(runScript(page, QStringLiteral("typeof window.previewCallback")).toString()
                                 == QLatin1String("object"),
                             30000);
    // The reply comes back through a function, not as the script's value. It is parked in
    // window.answer, which reads as empty text until the reply has arrived.
    runScript(page, QStringLiteral("window.previewCallback.uhhh('x', (r) => { window.answer = r; });"));
    QTRY_COMPARE_WITH_TIMEOUT(runScript(page, QStringLiteral("window.answer")).toString(), QStringLiteral("YEAH: x"),
                              20000);

    // The page's own links do not take it anywhere.
    runScript(page, QStringLiteral("location.href = 'https://example.org/elsewhere';"));
    QTRY_COMPARE_WITH_TIMEOUT(m_capture.opened, QList<QUrl>{QUrl(QStringLiteral("https://example.org/elsewhere"))},
                              20000);
    runScript(page, QStringLiteral("location.href = 'file:///etc/hostname';"));
    QCOMPARE(page->url(), BcObjectThreeWidget::viewerUrl());
    // The object would be gone if another document had replaced the page.
    QCOMPARE(runScript(page, QStringLiteral("typeof window.previewCallback")).toString(), QStringLiteral("object"));
}

void TestThreePreview::modelComesFromTheProject()
{
    QTemporaryDir dir;
    const QString file = ViewerFixture::writeProject(dir.path(), ViewerFixture::Grid());
    BcObjectProjectSPtr project = ViewerFixture::loadProject(file);
    QVERIFY(project);
    BcThreeCallback callback(project);
    // No model file is named yet, so the map carries an "error" entry.
    QVERIFY(callback.model().contains(QStringLiteral("error")));

    const QByteArray solid("solid cube\nendsolid cube\n");
    QFile model(dir.filePath(QStringLiteral("cube.stl")));
    QVERIFY(model.open(QIODevice::WriteOnly));
    model.write(solid);
    // Closing writes out the buffered bytes before model() reads the file.
    model.close();
    // The name is relative to the folder of the project file. The same callback object finds the
    // model now, so model() has to look the name up at each call.
    project->configuration()->input->setModelFilename(QStringLiteral("cube.stl"));
    const QVariantMap handed = callback.model();
    QCOMPARE(handed.value(QStringLiteral("suffix")).toString(), QStringLiteral("stl"));
    // The bytes travel to the page as Base64 text, so they are decoded before they are compared.
    QCOMPARE(QByteArray::fromBase64(handed.value(QStringLiteral("data")).toString().toLatin1()), solid);
}

TURNSCOPE_TEST(TestThreePreview);
#include "tst_threepreview.moc"
