// The live preview: the files its worker writes, the page, the folder it owns, the
// coalescing of edits, the links that may leave it, and the page running in the browser.
#include "testsupport/testsupport.h"

#include "project/bcobjectproject.h"
#include "common/bcbrowserview.h"
#include "common/bcprogressdialog.h"
#include "common/bcprogresswidget.h"
#include "skin/skinelementlottie.h"
#include "skin/skinelementrectangle.h"
#include "skin/skinelementvideo.h"
#include "skin/zipcontainer.h"
#include "skineditor/dialogskin2.h"
#include "skineditor/preview/skinpreview.h"
#include "skineditor/preview/skinpreviewprogress.h"
#include "skineditor/preview/skinpreviewschemehandler.h"
#include "skineditor/preview/updatepreviewworker.h"
#include "skineditor/model/skinmodel2.h"
#include "skineditortestscene.h"

#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QMenu>
#include <QToolButton>
#include <QLoggingCategory>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <sys/stat.h>

namespace {

// Collects what the preview's page says on its console.
QStringList *skinPreviewConsole = nullptr;
// Holds what qInstallMessageHandler() returned when the collecting handler was put in. It is null
// until then, and the collecting handler passes messages on to it, so the ordinary test log stays
// complete.
QtMessageHandler skinPreviewPreviousHandler = nullptr;

// Keeps a message only while skinPreviewConsole points to a list, so the same function can stay
// installed when nobody collects.
void skinPreviewMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // The category may be a null pointer, so it is tested before the comparison. Wrapping it in
    // QByteArray compares the text; two plain char pointers would be compared by address.
    if (skinPreviewConsole && context.category && QByteArray(context.category) == "turnscope.skinpreview")
        skinPreviewConsole->append(message);
    // Messages are forwarded whether or not they were collected, so collecting hides nothing from
    // the log.
    if (skinPreviewPreviousHandler)
        skinPreviewPreviousHandler(type, context, message);
}

// Receives the links the desktop would open.
class SkinPreviewLinkCatcher : public QObject
{
    Q_OBJECT

public:
    // Kept in the order of arrival and compared as a whole list, so a link opened twice fails the
    // test just as a link not opened does.
    QList<QUrl> opened;

public slots:
    // QDesktopServices finds this slot by the name "open" given to setUrlHandler(). Renaming it,
    // or changing its single QUrl parameter, still compiles but the links no longer arrive here.
    void open(const QUrl &url) { opened.append(url); }
};

// The browser is loaded before the application object, with the preview's scheme, as the
// window program does.
const bool skinPreviewBrowserLoaded = BcBrowser::load({SkinPreviewSchemeHandler::scheme()});

} // namespace

// Writing the files and loading the page go on beside the test, so the tests wait on counters:
// worker()->generations() for finished writings and reloads() for pages handed to the browser.
// Most checks first wait for a count to settle and then look at files or page, because looking
// earlier would race with the worker.
class TestSkinPreview : public QObject
{
    Q_OBJECT

private slots:
    // The console test collects messages of this category, and debug messages reach a message
    // handler only when their category is enabled. The rule is set once, before the first test
    // runs.
    void initTestCase() { QLoggingCategory::setFilterRules(QStringLiteral("turnscope.skinpreview.debug=true")); }

    // Puts one video on the skin itself and a second video and a Lottie animation inside a box, so
    // elements at both depths count towards the files that must be written.
    void filesForVideosAndLottie()
    {
        const SkinModel2SPtr model = skinEditorTestModel();
        skinEditorTestElement<SkinElementVideo>(model, QStringLiteral("video1"));
        const auto box = skinEditorTestElement<SkinElementRectangle>(model, QStringLiteral("box"));
        skinEditorTestElement<SkinElementVideo>(model, QStringLiteral("video2"), box);
        skinEditorTestElement<SkinElementLottie>(model, QStringLiteral("anim"), box);
        // Made on the heap because the test ends by closing the window and has no delete of its
        // own; it then waits for the folder to go.
        auto *preview = new SkinPreview(QStringLiteral("demo.bcsk"), model, false, nullptr, nullptr);
        const QString folder = preview->tempFolder();
        QVERIFY(!folder.isEmpty());
        QVERIFY(QFileInfo(folder).fileName().startsWith(QLatin1String("bcsw_skinpreview_")));
        // Masks out the owner's bits and expects nothing to remain. A folder of mode 0700 passes;
        // 0750 would leave ReadGroup and ExeGroup and fail.
        QCOMPARE(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup
                                                    | QFile::WriteOther | QFile::ExeGroup | QFile::ExeOther),
                 QFile::Permissions());
        // No requestUpdate() is called here: the preview has to make its first generation by
        // itself. The files below are complete only once the page was reloaded.
        QTRY_VERIFY_WITH_TIMEOUT(preview->reloads() == 1, 20000);
        QVERIFY(QFileInfo(folder + QStringLiteral("/skin.js")).size() > 0);
        // The exact list is compared, so two videos must share the one image, and a stray file in
        // the media folder fails the test.
        QCOMPARE(QDir(folder + QStringLiteral("/media")).entryList(QDir::Files),
                 QStringList{QStringLiteral("skin_video_bg.png")});
        // The Lottie script is looked for only when the program carries it as a resource; a build
        // without it skips the check.
        if (QFileInfo::exists(QStringLiteral(":/resources/3rdparty/lottie/lottie.min.js")))
            QVERIFY(QFileInfo(folder + QStringLiteral("/3rdparty/lottie/lottie.min.js")).isFile());
        QFile page(folder + QStringLiteral("/index.html"));
        QVERIFY(page.open(QIODevice::ReadOnly));
        // Compared byte for byte, line breaks and quotes included, so a change to the page
        // template has to be repeated here. The configuration is an empty vrobject because no
        // object project was given.
        const QByteArray expected =
            "<html><head><title>Preview</title>\n"
            "<style>body {font-family: Arial, Helvetica, sans-serif; margin: 0; border: 0; overflow:hidden;}</style>\n"
            "</head>\n"
            "<body>\n"
            "<script type=\"text/javascript\" src='qrc:///resources/turnscope_player_gc.js'>\n"
            "</script>\n"
            "<script type=\"text/javascript\" src=\"bcskinpreview://preview/3rdparty/lottie/lottie.min.js\">\n"
            "</script>\n"
            // The first page asks for the skin's first version.
            "<script type=\"text/javascript\" src=\"bcskinpreview://preview/skin.js?v=1\">\n"
            "</script>\n"
            "<div id=\"container\" style=\"width:100%; height:100%;\">\n"
            "container element</div>\n"
            "<script type=\"text/javascript\">\n"
            "object=new turnscopePlayer(\"container\");skin=new turnscopeSkin(object, \"bcskinpreview://preview/\");"
            "object.readConfigString(\"<vrobject></vrobject>\");</script>\n"
            "</body></html>\n";
        QCOMPARE(page.readAll(), expected);
        page.close();
        preview->close();
        // The removal may finish after close() has returned, so the folder is polled for, not
        // checked once.
        QTRY_VERIFY(!QFileInfo::exists(folder));
    }

    void configurationFollowsTheObjectProject()
    {
        // The first three dimensions, 36, 3 and 2, come back as columns, rows and states in the
        // configuration text.
        auto project = std::make_shared<BcObjectProject>();
        project->setDimensions(36, 3, 2, 0);
        SkinPreview preview(QString(), skinEditorTestModel(), false, project, nullptr);
        QCOMPARE(preview.configurationText(),
                 QStringLiteral("<vrobject><input columns='36' rows='3' states='2' usedummy='1'></input></vrobject>"));
        // Gives up the test's own reference to the project. The empty configuration afterwards
        // shows that the preview does not keep the project alive: with an owning pointer the text
        // with 36 columns would still come back.
        project.reset();
        QCOMPARE(preview.configurationText(), QStringLiteral("<vrobject></vrobject>"));
    }

    void editsWithinATickMakeOneGeneration()
    {
        const SkinModel2SPtr model = skinEditorTestModel();
        const auto box = skinEditorTestElement<SkinElementRectangle>(model, QStringLiteral("box"));
        SkinPreview preview(QString(), model, false, nullptr, nullptr);
        // The loop never returns to the event loop, so no timer can fire between the five
        // requests, and they have to end in a single generation.
        for (int i = 0; i < 5; ++i) {
            box->setAbsoluteX(float(i));
            preview.requestUpdate();
        }
        QTRY_VERIFY_WITH_TIMEOUT(preview.worker()->generations() == 1, 20000);
        // The reload follows the writing, so it is waited for separately after the generation has
        // been counted.
        QTRY_COMPARE_WITH_TIMEOUT(preview.reloads(), 1, 20000);
        // Edits while the worker writes touch only the skin the user sees.
        for (int i = 0; i < 20; ++i) {
            // Each round moves the box to a new place, 100 to 119, so no two snapshots of the skin
            // are equal and none can be skipped as unchanged.
            box->setAbsoluteX(float(100 + i));
            preview.requestUpdate();
            // Runs the event loop for 30 ms, some 600 ms over all rounds, so the preview's timer
            // and the worker get their turn between the edits.
            QTest::qWait(30);
        }
        // Waits for an idle worker as well as for the count, since a generation still being
        // written could raise the number after the comparison below.
        QTRY_VERIFY_WITH_TIMEOUT(!preview.worker()->isBusy() && preview.worker()->generations() >= 2, 20000);
        // The count includes the generation made before this loop. Staying below 20 therefore
        // means at most 18 writings for the 20 edits, so some of them were merged.
        QVERIFY(preview.worker()->generations() < 20);
    }

    // A change that leaves the skin as it was (a selection) writes and reloads nothing.
    void unchangedSkinIsNotWrittenAgain()
    {
        const SkinModel2SPtr model = skinEditorTestModel();
        const auto box = skinEditorTestElement<SkinElementRectangle>(model, QStringLiteral("box"));
        SkinPreview preview(QString(), model, false, nullptr, nullptr);
        preview.requestUpdate();
        // The starting point must be settled before the selection changes; a first generation
        // still under way would be mistaken for one caused by the selection.
        QTRY_VERIFY_WITH_TIMEOUT(preview.worker()->generations() == 1 && !preview.worker()->isBusy(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(preview.reloads(), 1, 20000);
        // Selecting changes the model's state but not the skin that would be written, which is the
        // case this test is about.
        model->addToSelection(box);
        preview.requestUpdate();
        // Several ticks of the preview's timer pass with only the selection changed.
        QTest::qWait(1000);
        // Both counters are checked: the first shows that nothing was written, the second that the
        // page was not reloaded with the old files either.
        QCOMPARE(preview.worker()->generations(), 1);
        QCOMPARE(preview.reloads(), 1);
        // The counterpart: a real edit still gets through, so the quiet second above was not a
        // preview that had stopped updating.
        box->setAbsoluteX(42.0f);
        preview.requestUpdate();
        QTRY_VERIFY_WITH_TIMEOUT(preview.worker()->generations() == 2 && !preview.worker()->isBusy(), 20000);
        QTRY_COMPARE_WITH_TIMEOUT(preview.reloads(), 2, 20000);
    }

    void progressDialogFollowsTheWriting()
    {
        const SkinModel2SPtr model = skinEditorTestModel();
        SkinPreview preview(QString(), model, false, nullptr, nullptr);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        BcProgressDialog *dialog = preview.progressDialog();
        QCOMPARE(dialog->windowType(), Qt::Sheet);
        // The first generation has come and gone: nothing runs, nothing shows.
        QTRY_VERIFY_WITH_TIMEOUT(preview.reloads() >= 1 && !preview.worker()->isBusy(), 20000);
        QTRY_VERIFY(!dialog->isVisible());

        const BcProgressSPtr progress = preview.progress();
        // The test now plays the worker's part: it sets the range, resets the value, starts the
        // run and then advances it.
        progress->setMaximum(40);
        progress->setValue(0);
        progress->start();
        progress->setValue(7);
        QTRY_VERIFY_WITH_TIMEOUT(dialog->isVisible(), 5000);
        // The dialog has a progress widget of its own that receives the value a little later, so
        // it is polled until the 7 arrives.
        QTRY_COMPARE(dialog->progress()->value(), 7);
        QCOMPARE(dialog->progress()->maximum(), 40);
        QVERIFY(!progress->isCanceled());

        auto *buttons = dialog->findChild<QDialogButtonBox *>();
        QVERIFY(buttons);
        // Cancel in the dialog has to travel back to the progress object, where the writer looks
        // for it.
        buttons->button(QDialogButtonBox::Cancel)->click();
        QTRY_VERIFY_WITH_TIMEOUT(progress->isCanceled(), 5000);
        // Cancelling is only a request. The dialog stays up until the run itself reports its end
        // with stop() below.
        QVERIFY(dialog->isVisible());

        progress->stop();
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->isVisible(), 5000);
        // The Cancel stopped that run only: the next one writes again.
        QTRY_VERIFY_WITH_TIMEOUT(!progress->isCanceled() && !dialog->progress()->isCanceled(), 5000);
    }

    void cancelledWritingStillShowsTheSkin()
    {
        const SkinModel2SPtr model = skinEditorTestModel();
        // Several elements are needed to tell a stopped run from a finished one: with a single
        // element, value 1 would mean both.
        for (int i = 0; i < 4; ++i)
            skinEditorTestElement<SkinElementRectangle>(model, QStringLiteral("box%1").arg(i));
        QTemporaryDir folder;
        const BcProgressSPtr progress(new SkinPreviewProgress);
        // The worker is used without a preview window and called directly, so the files and the
        // signal count can be checked as soon as the call returns.
        UpdatePreviewWorker worker(folder.path(), nullptr, progress);
        QSignalSpy written(&worker, &UpdatePreviewWorker::signalFilesUpdated);
        // Takes a new snapshot of the model for each run, so edits made between two runs are seen.
        // The container has to exist before toXml(), which is handed a pointer to it, and the
        // snapshot then carries both to the worker.
        const auto generate = [&] {
            SkinPreviewSnapshot snapshot;
            snapshot.files = std::make_shared<ZipContainer>();
            snapshot.xml = model->toXml(snapshot.files.get());
            worker.setSnapshot(snapshot);
            worker.generatePreviewFiles();
        };
        const QString script = folder.filePath(QStringLiteral("skin.js"));

        // Cancelled, the writer stops after its first element, yet the page gets the skin.
        progress->setCanceled(true);
        // The cancel flag is set before the run starts and must survive the start; were it cleared
        // there, the value would run up to the maximum and not stay at 1.
        generate();
        // The signal must come although the run was cancelled, for it is what tells the listener
        // that there are files to show.
        QCOMPARE(written.count(), 1);
        QVERIFY(QFileInfo(script).size() > 0);
        QVERIFY(!progress->isRunning());
        QVERIFY(progress->maximum() > 1);
        QCOMPARE(progress->value(), 1);

        // The next generation starts its count afresh and runs through.
        progress->setCanceled(false);
        // Moves one box so that the second snapshot differs from the first.
        model->rootElement->children.first()->setAbsoluteX(12);
        generate();
        QCOMPARE(written.count(), 2);
        // Value and maximum meet only if the run went through to its last step, in contrast to the
        // 1 left by the cancelled run.
        QCOMPARE(progress->value(), progress->maximum());
        QVERIFY(!progress->isRunning());
    }

    void titleNamesSizeModeAndFile()
    {
        SkinPreview preview(QStringLiteral("demo.bcsk"), skinEditorTestModel(800, 600), false, nullptr, nullptr);
        preview.view()->resize(800, 600);
        // Called by hand after each change, so the comparison does not depend on when the window
        // would update its title by itself.
        preview.updateWindowTitle();
        QCOMPARE(preview.windowTitle(), QStringLiteral("(800x600 - Desktop) Live Preview - demo.bcsk"));
        preview.setMobile(true);
        preview.updateWindowTitle();
        QCOMPARE(preview.windowTitle(), QStringLiteral("(800x600 - Mobile) Live Preview - demo.bcsk"));
        QWidget plain;
        // With both texts empty neither the brackets nor the closing dash may remain, only the
        // bare title.
        setPreviewWindowTitle(&plain, QString(), QString());
        QCOMPARE(plain.windowTitle(), QStringLiteral("Live Preview"));
    }

    void schemeServesOnlyThePreviewFolder_data()
    {
        QTest::addColumn<QString>("path");
        // What changes below the folder once the preview holds it: 0 nothing, 1 its image
        // folder swapped for a link out of it, 2 the folder itself renamed.
        QTest::addColumn<int>("change");
        QTest::addColumn<bool>("served");
        QTest::newRow("the page") << QStringLiteral("/index.html") << 0 << true;
        QTest::newRow("a skin image") << QStringLiteral("/images/a.png") << 0 << true;
        QTest::newRow("parent folder") << QStringLiteral("/../secret.txt") << 0 << false;
        QTest::newRow("parent folder, encoded") << QStringLiteral("/%2e%2e/secret.txt") << 0 << false;
        QTest::newRow("link out of the folder") << QStringLiteral("/out/secret.txt") << 0 << false;
        // The target lies inside the folder and would be served under its own name; it is refused
        // here because the path is a link, wherever that link leads.
        QTest::newRow("link to a file of the folder") << QStringLiteral("/alias.html") << 0 << false;
        // Reading this device never reaches an end, so a handler that opened it would leave the
        // reader going on forever.
        QTest::newRow("link to an endless device") << QStringLiteral("/zero") << 0 << false;
        // Opening a FIFO for reading normally blocks until someone opens it for writing. Nobody
        // does here, so a plain open would hang the test.
        QTest::newRow("a FIFO, not waited on") << QStringLiteral("/pipe") << 0 << false;
        QTest::newRow("a folder") << QStringLiteral("/images") << 0 << false;
        QTest::newRow("the folder itself") << QStringLiteral("/") << 0 << false;
        QTest::newRow("missing file") << QStringLiteral("/nothing.js") << 0 << false;
        // The same path is served in the second row. Only the swap made after the handler was
        // built turns the answer to no.
        QTest::newRow("a folder swapped for a link later") << QStringLiteral("/images/a.png") << 1 << false;
        // Still served after the rename, so the handler has to reach its files through the folder
        // it holds and not by looking up the old path again.
        QTest::newRow("the held folder renamed later") << QStringLiteral("/index.html") << 2 << true;
    }
    void schemeServesOnlyThePreviewFolder()
    {
        QFETCH(QString, path);
        QFETCH(int, change);
        QFETCH(bool, served);
        QTemporaryDir outer;
        // The preview folder lies inside another temporary folder with a secret file beside it, so
        // the ways out lead to a file that exists. A refusal then cannot be put down to a missing
        // file.
        const QString folder = outer.filePath(QStringLiteral("preview"));
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/images")));
        QVERIFY(QDir().mkpath(outer.filePath(QStringLiteral("elsewhere"))));
        // Each file holds the same single byte, so one comparison serves every row that is
        // answered.
        for (const QString &name : {QStringLiteral("/secret.txt"), QStringLiteral("/preview/index.html"),
                                    QStringLiteral("/preview/images/a.png"), QStringLiteral("/elsewhere/a.png")}) {
            QFile file(outer.path() + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("x");
        }
        QVERIFY(QFile::link(outer.path(), folder + QStringLiteral("/out")));
        QVERIFY(QFile::link(folder + QStringLiteral("/index.html"), folder + QStringLiteral("/alias.html")));
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), folder + QStringLiteral("/zero")));
        // Mode 0600 lets the test itself open the pipe, so missing permission is not what keeps it
        // from being served. mkfifo() returns 0 on success.
        QCOMPARE(::mkfifo(QFile::encodeName(folder + QStringLiteral("/pipe")).constData(), 0600), 0);
        // Built before the changes below, because those rows are about a folder that changes while
        // the handler already holds it.
        SkinPreviewSchemeHandler handler(folder);
        if (change == 1) {
            // The images folder is moved aside and a link put in its place. The link leads to a
            // folder that also has an a.png, so following it would succeed and be noticed.
            QVERIFY(QDir(folder).rename(QStringLiteral("images"), QStringLiteral("images.old")));
            QVERIFY(QFile::link(outer.filePath(QStringLiteral("elsewhere")), folder + QStringLiteral("/images")));
        } else if (change == 2) {
            QVERIFY(QDir(outer.path()).rename(QStringLiteral("preview"), QStringLiteral("moved")));
        }
        QUrl url(SkinPreviewSchemeHandler::baseUrl());
        url.setPath(path);
        QByteArray type;
        // The caller owns the returned device, and a null pointer is the refusal, which is why the
        // comparison is on the pointer alone.
        const std::unique_ptr<QIODevice> opened(handler.openFor(url, &type));
        QCOMPARE(bool(opened), served);
        if (opened) {
            QCOMPARE(opened->readAll(), QByteArray("x"));
            // The type follows the file's suffix. Only index.html and a.png are ever served in
            // these rows, so two types cover them.
            QCOMPARE(type, path.endsWith(QLatin1String(".html")) ? QByteArray("text/html") : QByteArray("image/png"));
        }
    }

    void clickedLinksLeaveOnlyForTheBrowser_data()
    {
        QTest::addColumn<QString>("link");
        // Says whether the link is handed to the desktop. Following it inside the preview is
        // refused in every row.
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << QStringLiteral("https://example.com/a") << true;
        QTest::newRow("http") << QStringLiteral("http://example.com/") << true;
        QTest::newRow("mail") << QStringLiteral("mailto:someone@example.com") << true;
        QTest::newRow("local file") << QStringLiteral("file:///etc/passwd") << false;
        QTest::newRow("script") << QStringLiteral("javascript:alert(1)") << false;
        QTest::newRow("custom handler") << QStringLiteral("smb://server/share") << false;
    }
    void clickedLinksLeaveOnlyForTheBrowser()
    {
        QFETCH(QString, link);
        QFETCH(bool, opened);
        SkinPreviewLinkCatcher catcher;
        // The schemes that must be refused get the catcher too. A link let through by mistake is
        // then recorded in the test and does not start a program on the machine.
        for (const char *scheme : {"http", "https", "mailto", "file", "javascript", "smb"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "open");
        // Even an https link returns false: it opens outside, while the preview stays on its own
        // page.
        QVERIFY(!SkinPreview::acceptsNavigation(QUrl(link), BcNavigationType::LinkClicked, true));
        QCOMPARE(catcher.opened, opened ? QList<QUrl>{QUrl(link)} : QList<QUrl>());
        for (const char *scheme : {"http", "https", "mailto", "file", "javascript", "smb"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        // Typed or scripted navigation away from the preview's own pages is refused too.
        QVERIFY(!SkinPreview::acceptsNavigation(QUrl(QStringLiteral("file:///etc/passwd")), BcNavigationType::Typed, true));
        // The preview's own address is still accepted, so the refusals above are not simply a
        // blanket no.
        QVERIFY(SkinPreview::acceptsNavigation(QUrl(SkinPreviewSchemeHandler::baseUrl() + QStringLiteral("/index.html")),
                                               BcNavigationType::Typed, true));
    }

    void editorOpensThePreviewAtAChosenSize()
    {
        DialogSkin2 window(nullptr, nullptr, false, false);
        QToolButton *button = window.livePreviewButton();
        QVERIFY(button->isEnabled());
        QAction *mobile = nullptr;
        QAction *iPad = nullptr;
        // The actions are found by their visible text, so rewording these menu entries has to be
        // followed here. The size entry is matched by its beginning only, as a description follows
        // the dash.
        for (QAction *action : button->menu()->actions()) {
            if (action->text() == QLatin1String("Preview as mobile"))
                mobile = action;
            else if (action->text().startsWith(QLatin1String("750x920 - ")))
                iPad = action;
        }
        QVERIFY(mobile && iPad);
        // Without a preview the mode is only remembered for the next one.
        mobile->setChecked(true);
        window.slotPreviewSizeSelected(mobile);
        QVERIFY(!window.livePreview());
        // Choosing a size is what creates the preview, and the mode remembered above must already
        // apply to it.
        window.slotPreviewSizeSelected(iPad);
        // The window deletes itself after being closed, so it is held by a QPointer, which turns
        // null at that moment.
        QPointer<SkinPreview> preview = window.livePreview();
        QVERIFY(preview);
        QVERIFY(preview->isMobile());
        QCOMPARE(preview->size(), QSize(750, 920));
        QVERIFY(preview->windowTitle().endsWith(QLatin1String("Mobile) Live Preview")));
        // A second choice of size must reuse the open preview and not put another window beside
        // it.
        window.slotPreviewSizeSelected(iPad);
        QCOMPARE(window.livePreview(), preview.data());
        const QString folder = preview->tempFolder();
        preview->close();
        QTRY_VERIFY(!preview);
        // Checked without waiting: once the window object is gone, its folder must be gone as
        // well.
        QVERIFY(!QFileInfo::exists(folder));
    }

    // Each change reaches the page: the script of the skin is fetched anew on every
    // reload, never taken from the browser's cache.
    void pageFollowsEveryChange()
    {
        const SkinModel2SPtr model = skinEditorTestModel(320, 240);
        // The box starts at x 10, which is the value the page must report first.
        const auto box = skinEditorTestPlaced<SkinElementRectangle>(model, QStringLiteral("box"), 10, 20, 50, 30);
        SkinPreview preview(QString(), model, false, nullptr, nullptr);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        // Turns the browser's asynchronous answer into a return value. It gives -1 while the skin
        // or its box is not there yet and 0 when no answer came in time; neither is one of the
        // awaited positions 10, 77 and 5, so an unfinished page cannot pass.
        const auto left = [&preview]() {
            QVariant value;
            bool answered = false;
            preview.view()->runJavaScript(
                QStringLiteral("(typeof skin === 'object' && skin && skin._box) ? skin._box.offsetLeft : -1"),
                [&](const QVariant &result) {
                    value = result;
                    answered = true;
                });
            QElapsedTimer waited;
            waited.start();
            // Waits with the event loop running, because the browser's answer is delivered through
            // it; a plain sleep would keep it from ever arriving.
            while (!answered && waited.elapsed() < 10000)
                QTest::qWait(20);
            return value.toInt();
        };
        QTRY_COMPARE_WITH_TIMEOUT(left(), 10, 60000);
        const QString firstPage = preview.pageText();
        box->setAbsoluteX(77);
        preview.requestUpdate();
        QTRY_COMPARE_WITH_TIMEOUT(left(), 77, 30000);
        // The address of the script is new with each page.
        QVERIFY(preview.pageText() != firstPage);
        // A third position, unlike both earlier ones, so an old script kept from either page would
        // be noticed.
        box->setAbsoluteX(5);
        preview.requestUpdate();
        QTRY_COMPARE_WITH_TIMEOUT(left(), 5, 30000);
    }

    // The folder goes with the program even when the window is never deleted.
    void folderIsRemovedAtExit()
    {
        const SkinModel2SPtr model = skinEditorTestModel();
        // Neither shown nor closed, so the folder's removal below cannot come from closing the
        // window.
        auto *preview = new SkinPreview(QString(), model, false, nullptr, nullptr);
        const QString folder = preview->tempFolder();
        QVERIFY(QFileInfo(folder).isDir());
        QTRY_VERIFY_WITH_TIMEOUT(preview->reloads() >= 1 && !preview->worker()->isBusy(), 20000);
        // The signal is private to QCoreApplication and cannot be emitted from here, so it is
        // invoked by name. The direct call runs it at once, and the program does not really quit.
        QMetaObject::invokeMethod(qApp, "aboutToQuit", Qt::DirectConnection);
        QVERIFY(!QFileInfo::exists(folder));
        // The worker is gone along with the folder, so whoever asks for it after this point has to
        // expect a null pointer.
        QVERIFY(!preview->worker());
        // Still usable as a window until it is deleted.
        preview->reloadPage();
        preview->slotTimer();
        delete preview;
    }

    void pageRunsTheSkinWithoutConsoleErrors()
    {
        const SkinModel2SPtr model = skinEditorTestModel(320, 240);
        skinEditorTestElement<SkinElementRectangle>(model, QStringLiteral("box"));
        QStringList console;
        QStringList pageConsole;
        // Set before the preview exists, so even the page's first messages are collected.
        skinPreviewConsole = &console;
        skinPreviewPreviousHandler = qInstallMessageHandler(skinPreviewMessageHandler);
        {
            // The inner block ends the preview's life before the former handler is put back, so
            // messages it writes while closing still meet a valid list.
            SkinPreview preview(QString(), model, false, nullptr, nullptr);
            QVERIFY(skinPreviewBrowserLoaded);
            // Attached before the window is shown, so the end of the first load cannot slip by
            // unnoticed.
            QSignalSpy loaded(preview.view(), &BcBrowserView::loadFinished);
            preview.show();
            QVERIFY(QTest::qWaitForWindowExposed(&preview));
            QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), 60000);
            QCOMPARE(loaded.first().first().toBool(), true);
            QVariant skinMade;
            bool answered = false;
            // In JavaScript typeof null is also 'object', hence the second half of the condition.
            preview.view()->runJavaScript(QStringLiteral("typeof skin === 'object' && skin !== null"),
                                          [&](const QVariant &result) {
                                              skinMade = result;
                                              answered = true;
                                          });
            QTRY_VERIFY_WITH_TIMEOUT(answered, 20000);
            QCOMPARE(skinMade.toBool(), true);
            // Copied here because the probe below provokes a refusal that may appear on the
            // console and must not count as an error of the skin.
            pageConsole = console;
            // The page reads no local file.
            QVariant probe;
            answered = false;
            // The request is synchronous so that the script can return its outcome directly. An
            // exception becomes 'refused' and an answer without text 'empty'; only 'read' fails
            // the test.
            preview.view()->runJavaScript(
                QStringLiteral("(function(){try{var r=new XMLHttpRequest();r.open('GET','file:///etc/hostname',false);"
                               "r.send();return r.responseText.length>0?'read':'empty';}catch(e){return 'refused';}})()"),
                [&](const QVariant &result) {
                    probe = result;
                    answered = true;
                });
            QTRY_VERIFY_WITH_TIMEOUT(answered, 20000);
            QVERIFY(probe.toString() != QLatin1String("read"));
            // Saves a picture only when the variable names a file to write. The extra second gives
            // the page time to draw.
            if (!qEnvironmentVariableIsEmpty("TURNSCOPE_SHOT")) {
                QTest::qWait(1000);
                preview.grab().save(qEnvironmentVariable("TURNSCOPE_SHOT"));
            }
        }
        qInstallMessageHandler(skinPreviewPreviousHandler);
        skinPreviewConsole = nullptr;
        QStringList problems;
        for (const QString &line : std::as_const(pageConsole)) {
            // Only messages that name a script line or begin with "Refused" count as problems;
            // other console output is let through.
            if (line.contains(QLatin1String(" line ")) || line.startsWith(QLatin1String("Refused")))
                problems << line;
        }
        QCOMPARE(problems, QStringList());
    }
};

TURNSCOPE_TEST(TestSkinPreview);

#include "tst_skinpreview.moc"
