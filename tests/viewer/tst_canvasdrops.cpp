// Files and links dropped on the image canvas become point hotspots; a dropped page's
// title is looked up on a loopback server.
#include "common/bcappsettings.h"
#include "common/bcdialogrunner.h"
#include "common/loopbackhttpserver.h"
#include "project/bcobjectelementpointhotspot.h"
#include "project/bcobjectprojectcontroller.h"

#include "testsupport/testsupport.h"
#include "viewer/editfixture.h"
#include "viewer/viewerfixture.h"

#include <QMimeData>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// Drops URLs on the canvas of a shown viewer by sending it synthetic drag events, then checks the
// point hotspots, undo steps and HTTP requests that follow. Each test starts from cleared settings
// and a new scratch folder, calls makeViewer() to write and open a small project there, and only
// then uses canvas() or drop(), which both need the open viewer. The edits travel from the
// viewer's signals to the project controller, so the assertions read the project and the undo
// stack instead of the widget. After the test the session is closed before the folder is removed.
class TestCanvasDrops : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void droppedUrls_data();
    void droppedUrls();
    void pageLinkTakesTheLoopbackTitle();
    void sameFileOnAnotherViewAddsAPosition();
    void cropModeRefusesTheDrag();

private:
    // Null when the session cannot load the project or show the viewer, so callers wrap it in
    // QVERIFY before going on.
    BcObjectViewer *makeViewer();
    BcObjectImageWidget *canvas() const { return m_session.viewer->imageView()->canvas(); }
    void drop(const QUrl &url, const QPoint &imagePoint);

    std::unique_ptr<EditFixture::Scratch> m_scratch;
    EditFixture::Session m_session;
};

void TestCanvasDrops::init()
{
    // Clearing comes first, as it would also wipe the two service addresses set below.
    QSettings().clear();
    // No video service is ever reached from a test.
    QSettings().setValue(BcAppSettings::youtubeApi.key(), QStringLiteral("http://127.0.0.1:9/"));
    QSettings().setValue(BcAppSettings::vimeoApi.key(), QStringLiteral("http://127.0.0.1:9/"));
    m_scratch = std::make_unique<EditFixture::Scratch>();
}

// QtTest runs this after a failed test too; closing a session that never opened only resets null
// pointers.
void TestCanvasDrops::cleanup()
{
    m_session.close();
    m_scratch.reset();
}

BcObjectViewer *TestCanvasDrops::makeViewer()
{
    ViewerFixture::Grid grid;
    // Two columns give sameFileOnAnotherViewAddsAPosition() a second view to switch to.
    grid.columns = 2;
    grid.sample = false;
    BcObjectViewer *viewer = m_session.open(ViewerFixture::writeProject(m_scratch->dir.path(), grid), QSize(600, 500));
    if (!viewer)
        return nullptr;
    // At 100% one canvas pixel is one image pixel, so drop() can turn an image point into a widget
    // position by adding the margin alone.
    viewer->zoom100();
    BcObjectProjectController *controller = m_session.controller.get();
    // Session::open() leaves the undo macro signals unwired. They are connected here so that the
    // edits of one drop can be grouped into a single undo step.
    connect(viewer, &BcObjectViewer::signalBeginUndoMacro, controller, &BcObjectProjectController::slotBeginUndoMacro);
    connect(viewer, &BcObjectViewer::signalEndUndoMacro, controller, &BcObjectProjectController::slotEndUndoMacro);
    return viewer;
}

// A failed QVERIFY in here leaves only this helper; the calling test carries on with its own
// checks.
void TestCanvasDrops::drop(const QUrl &url, const QPoint &imagePoint)
{
    QMimeData data;
    data.setUrls({url});
    const QPoint position = imagePoint + QPoint(canvas()->margin(), canvas()->margin());
    QDragEnterEvent enter(position, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent dropped(QPointF(position), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(canvas(), &dropped);
    QVERIFY(dropped.isAccepted());
}

void TestCanvasDrops::droppedUrls_data()
{
    QTest::addColumn<QString>("url"); // "@" stands for the project folder
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("linkType");
    QTest::addColumn<int>("linkSubtype");
    QTest::addColumn<QString>("skinId");
    // The extension is matched whatever its case, while the stored path keeps the capitals and
    // loses the project folder.
    QTest::newRow("a local video in capitals is a video file of the project")
        << "file://@/clips/clip.MP4" << "clips/clip.MP4" << 4 << 1 << "ht_video_file";
    QTest::newRow("a local PDF") << "file://@/docs/manual.pdf" << "docs/manual.pdf" << 5 << 0 << "";
    QTest::newRow("a linked picture in capitals") << "https://example.com/shots/front.JPG"
                                                  << "https://example.com/shots/front.JPG" << 2 << 0 << "";
    QTest::newRow("a linked video file") << "https://example.com/a/b.webm" << "https://example.com/a/b.webm" << 4
                                         << 2 << "";
    QTest::newRow("a watch page gives its video id") << "https://www.youtube.com/watch?v=abc" << "abc" << 4 << 4
                                                     << "";
    QTest::newRow("a numbered video page") << "https://vimeo.com/76979871" << "76979871" << 4 << 3 << "";
    // Same host as the watch page above, but with no id to take out, so the whole address is
    // stored and the type falls back to 1.
    QTest::newRow("a video page without an id is a plain link")
        << "https://www.youtube.com/about" << "https://www.youtube.com/about" << 1 << 0 << "";
}

void TestCanvasDrops::droppedUrls()
{
    QFETCH(QString, url);
    QFETCH(QString, stored);
    QFETCH(int, linkType);
    QFETCH(int, linkSubtype);
    QFETCH(QString, skinId);
    QVERIFY(makeViewer());
    // Counted before the drop, so the checks hold whatever number of elements the written project
    // starts with.
    const qsizetype before = m_session.project->elements.size();
    drop(QUrl(QString(url).replace(QLatin1Char('@'), m_scratch->dir.path())), QPoint(40, 30));

    QCOMPARE(m_session.project->elements.size(), before + 1);
    const auto hotspot =
        std::dynamic_pointer_cast<BcObjectElementPointHotspot>(m_session.project->elements.last());
    QVERIFY(hotspot);
    QCOMPARE(hotspot->url, stored);
    QCOMPARE(hotspot->linkType, linkType);
    QCOMPARE(hotspot->linkSubtype, linkSubtype);
    QCOMPARE(hotspot->skinId, skinId);
    QCOMPARE(hotspot->positions.size(), size_t(1));
    QCOMPARE(QPoint(hotspot->positions[0]->x, hotspot->positions[0]->y), QPoint(40, 30));
    QCOMPARE(m_session.project->activeElement, BcObjectElementSPtr(hotspot));
    // One drop, one undo step.
    QUndoStack *stack = m_session.controller->undoStack();
    QCOMPARE(stack->count(), 1);
    QCOMPARE(stack->text(0), QStringLiteral("Create Point Hotspot"));
    stack->undo();
    QCOMPARE(m_session.project->elements.size(), before);
}

void TestCanvasDrops::pageLinkTakesTheLoopbackTitle()
{
    LoopbackHttpServer server;
    server.responses["/page"] =
        LoopbackHttpServer::ok("<html><head><title>Mug &amp; <b>Co</b></title></head></html>", "text/html");
    server.responses["/shots/front.JPG"] = LoopbackHttpServer::ok("not asked", "image/jpeg");
    QVERIFY(makeViewer());

    // The picture goes first, so that a request for it would show up in the server's list beside
    // the page's.
    drop(QUrl(server.base() + QStringLiteral("/shots/front.JPG")), QPoint(10, 10));
    const QString page = server.base() + QStringLiteral("/page");
    drop(QUrl(page), QPoint(20, 20));
    const auto hotspot =
        std::dynamic_pointer_cast<BcObjectElementPointHotspot>(m_session.project->elements.last());
    QCOMPARE(hotspot->linkType, 1);
    QCOMPARE(hotspot->url, page);
    // The title arrives through the event loop, which the wait below runs. Attaching the spy
    // between the drop and that wait leaves out signals sent by the drop itself and counts the
    // title's edit.
    QSignalSpy edited(m_session.project.get(), &BcObjectProject::activeObjectElementEdited);
    QTRY_VERIFY_WITH_TIMEOUT(!hotspot->title.isEmpty(), 10000);
    // The title is kept as the page wrote it: text, never markup.
    QCOMPARE(hotspot->title, QStringLiteral("Mug &amp; <b>Co</b>"));
    QCOMPARE(edited.count(), 1);
    // The picture link was never fetched.
    QCOMPARE(server.requests, QStringList{QStringLiteral("/page")});
}

void TestCanvasDrops::sameFileOnAnotherViewAddsAPosition()
{
    QVERIFY(makeViewer());
    const QUrl file = QUrl::fromLocalFile(m_scratch->dir.filePath(QStringLiteral("clips/clip.mp4")));
    drop(file, QPoint(40, 30));
    const qsizetype count = m_session.project->elements.size();
    const auto hotspot =
        std::dynamic_pointer_cast<BcObjectElementPointHotspot>(m_session.project->elements.last());

    // Moves to the second column, where the hotspot has no position yet.
    m_session.viewer->setCurrentView(1, 0, 0);
    drop(file, QPoint(50, 35));
    QCOMPARE(m_session.project->elements.size(), count);
    QCOMPARE(hotspot->positions.size(), size_t(2));
    // Entry 0 is the creation from the first drop; entry 1 is the added position.
    QCOMPARE(m_session.controller->undoStack()->text(1), QStringLiteral("Place Point Hotspot"));

    // Where it shows already, the same file makes a hotspot of its own.
    drop(file, QPoint(60, 40));
    QCOMPARE(m_session.project->elements.size(), count + 1);
}

void TestCanvasDrops::cropModeRefusesTheDrag()
{
    QVERIFY(makeViewer());
    m_session.viewer->imageView()->setViewerMode(ViewerCrop);
    QMimeData data;
    data.setUrls({QUrl(QStringLiteral("https://example.com/"))});
    QDragEnterEvent enter(QPoint(30, 30), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Drop events are constructed as ignored, so without this the check would pass even if nothing
    // handled the event. Starting accepted, it passes only when the delivery turns the drag down.
    enter.setAccepted(true);
    QApplication::sendEvent(canvas(), &enter);
    QVERIFY(!enter.isAccepted());
}

TURNSCOPE_TEST(TestCanvasDrops);

#include "tst_canvasdrops.moc"
