/*
 * Runs the live preview window with its browser view, worker thread, timer and temporary folder.
 * requestUpdate only sets a flag; the next tick of slotTimer takes a snapshot of the model and, if
 * it differs from the last one, hands it to the worker. When the worker reports its files as
 * updated, reloadPage writes index.html into the same folder and loads it. The same tick carries
 * progress to the dialog and Cancel back to the worker. On destruction the worker stops first,
 * then the view goes, and the folder last.
 */
#include "skineditor/preview/skinpreview.h"

#include "common/bcbrowserview.h"
#include "common/bcprogressdialog.h"
#include "common/bcprogresswidget.h"
#include "project/bcobjectproject.h"
#include "skin/zipcontainer.h"
#include "skineditor/preview/skinpreviewprogress.h"
#include "skineditor/preview/skinpreviewschemehandler.h"
#include "skineditor/preview/updatepreviewworker.h"
#include "skineditor/model/skinmodel2.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QThread>
#include <QTimer>
#include <QUrlQuery>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcSkinPreview, "turnscope.skinpreview")

void setPreviewWindowTitle(QWidget *window, const QString &fileName, const QString &prefix)
{
    QString title = SkinPreview::tr("Live Preview");
    if (!fileName.isEmpty())
        title += QStringLiteral(" - ") + fileName;
    // For the file name "a.skin" and the prefix "(640x480 - Desktop)" the title becomes "(640x480
    // - Desktop) Live Preview - a.skin".
    if (!prefix.isEmpty())
        title = prefix + QLatin1Char(' ') + title;
    window->setWindowTitle(title);
}

SkinPreview::SkinPreview(const QString &skinFileName, const std::shared_ptr<SkinModel2> &model, bool mobile,
                         const std::shared_ptr<BcObjectProject> &project, QWidget *parent)
    : BcDialog(parent)
    , m_project(project)
    , m_model(model)
    , m_skinFileName(skinFileName)
    // Made exclusively, readable by the user alone, under a name no one can guess.
    , m_folder(QDir::tempPath() + QStringLiteral("/bcsw_skinpreview_XXXXXX"))
    , m_schemeHandler(m_folder.path())
    , m_mobile(mobile)
{
    loadSettings(QStringLiteral("skineditor/livepreview"));
    m_progress.reset(new SkinPreviewProgress);
    m_progressDialog = new BcProgressDialog(this);
    m_progressDialog->hide();
    // Only the window type bits are exchanged for Qt::Sheet; the dialog's other flags stay as they
    // were.
    m_progressDialog->setWindowFlags((m_progressDialog->windowFlags() & ~Qt::WindowType_Mask) | Qt::Sheet);
    // It blocks the preview only; the user goes on editing the skin meanwhile.
    m_progressDialog->setWindowModality(Qt::WindowModal);
    // The tick copies the progress into the dialog and must not run the event loop.
    m_progressDialog->progress()->setProcessEvents(false);
    // Closing the window deletes it and so ends the worker; a caller that keeps a plain pointer
    // must expect it to go.
    setAttribute(Qt::WA_DeleteOnClose);
    setContentsMargins(0, 0, 0, 0);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    // The view serves the preview's scheme itself, from a profile in memory: this preview's
    // folder alone.
    BcBrowserOptions options;
    options.servedScheme = SkinPreviewSchemeHandler::scheme();
    // The lambda below keeps this plain pointer to a member of the window, so the view must not
    // call it once the window's members are gone.
    const SkinPreviewSchemeHandler *handler = &m_schemeHandler;
    options.servedFile = [handler](const QUrl &url, QByteArray *mimeType) { return handler->openFor(url, mimeType); };
    options.acceptNavigation = acceptsNavigation;
    options.consoleMessage = [](const QString &message, int lineNumber, const QString &sourceId) {
        qCDebug(lcSkinPreview).noquote() << QStringLiteral("%1 line %2: %3").arg(sourceId).arg(lineNumber).arg(message);
    };
    options.localContentCanAccessFileUrls = false;
    options.localContentCanAccessRemoteUrls = true;
    m_view = new BcBrowserView(options, this);
    layout->addWidget(m_view);
    const int width = model ? model->width : 640;
    const int height = model ? model->height : 480;
    m_view->resize(width, height);

    // The worker gets no parent, because Qt does not move an object that has one to another
    // thread; stopWorker deletes it instead. Once it lives in m_thread, signals between the two
    // objects are queued: generatePreviewFiles runs on the worker's thread and reloadPage on the
    // GUI thread.
    m_worker = new UpdatePreviewWorker(m_folder.path(), project, m_progress);
    m_thread = new QThread;
    connect(this, &SkinPreview::signalUpdateFiles, m_worker, &UpdatePreviewWorker::generatePreviewFiles);
    connect(m_worker, &UpdatePreviewWorker::signalFilesUpdated, this, &SkinPreview::reloadPage);
    m_worker->moveToThread(m_thread);
    m_thread->start();

    resize(width, height);
    // The first tick thus writes the files and loads the page without waiting for an edit.
    m_updatePending = true;
    m_timer = new QTimer(this);
    // Changes between two ticks set the same flag, so ten edits within 200 ms cost one snapshot.
    m_timer->setInterval(200);
    connect(m_timer, &QTimer::timeout, this, &SkinPreview::slotTimer);
    m_timer->start();
    connect(qApp, &QCoreApplication::aboutToQuit, this, &SkinPreview::removeFolderAtExit);
    updateWindowTitle();
}

SkinPreview::~SkinPreview()
{
    stopWorker();
    // The page, which asks the handler for files, goes before it.
    delete m_view;
    saveSettings();
    // QTemporaryDir removes the folder with what the preview wrote into it.
}

void SkinPreview::stopWorker()
{
    // This can run at the program's end and again from the destructor; the null thread turns the
    // second call into a no-op.
    if (!m_thread)
        return;
    m_timer->stop();
    // The worker finishes what it writes before the folder goes.
    m_worker->cancel();
    // quit takes effect only when the slot in progress has returned, and wait blocks the GUI
    // thread until then.
    m_thread->quit();
    m_thread->wait();
    // The thread has ended, so nothing runs in the worker any more. The pointers are cleared
    // afterwards because slotTimer, reloadPage and pageText test m_worker before they use it.
    delete m_worker;
    delete m_thread;
    m_worker = nullptr;
    m_thread = nullptr;
}

void SkinPreview::removeFolderAtExit()
{
    // An editor window that is still open when the program ends is never deleted, and with
    // it neither this window nor its folder.
    stopWorker();
    m_folder.remove();
}

bool SkinPreview::isOpenableLink(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid()
           && (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto"));
}

bool SkinPreview::acceptsNavigation(const QUrl &url, BcNavigationType type, bool isMainFrame)
{
    if (type == BcNavigationType::LinkClicked) {
        if (isOpenableLink(url))
            QDesktopServices::openUrl(url);
        else
            qCWarning(lcSkinPreview).noquote() << "Refused to open the link" << url.toString();
        return false;
    }
    const QString scheme = url.scheme().toLower();
    if (isMainFrame && scheme != QLatin1String(SkinPreviewSchemeHandler::scheme())) {
        qCWarning(lcSkinPreview).noquote() << "Refused to navigate the preview to" << url.toString();
        return false;
    }
    return true;
}

BcProgressSPtr SkinPreview::progress() const
{
    return m_progress;
}

QString SkinPreview::tempFolder() const
{
    return m_folder.isValid() ? m_folder.path() : QString();
}

namespace {

bool sameSnapshot(const SkinPreviewSnapshot &a, const SkinPreviewSnapshot &b)
{
    // A snapshot without files equals nothing, not even another empty one, so resetting
    // m_lastSnapshot is enough to force the next write. Entries are compared in order: the same
    // files in another sequence count as a change.
    if (!a.files || !b.files || a.xml != b.xml || a.files->entries.size() != b.files->entries.size())
        return false;
    for (int i = 0; i < a.files->entries.size(); ++i) {
        const ZipEntry &x = a.files->entries.at(i);
        const ZipEntry &y = b.files->entries.at(i);
        if (x.name != y.name || x.data != y.data)
            return false;
    }
    return true;
}

} // namespace

void SkinPreview::requestUpdate()
{
    m_updatePending = true;
}

void SkinPreview::slotTimer()
{
    // The busy flag keeps a tick from starting inside another one, should something called below
    // run the event loop.
    if (m_timerBusy || !m_worker)
        return;
    m_timerBusy = true;
    const std::shared_ptr<SkinModel2> model = m_model.lock();
    // With the model gone or no folder the request stays pending. The flag is cleared before the
    // snapshot is taken, so a request made during that work is kept for the next tick.
    if (m_updatePending && model && m_folder.isValid()) {
        m_updatePending = false;
        // The worker gets its own copy: the user goes on editing this one meanwhile.
        SkinPreviewSnapshot snapshot;
        snapshot.files = std::make_shared<ZipContainer>();
        snapshot.xml = model->toXml(snapshot.files.get());
        if (!sameSnapshot(snapshot, m_lastSnapshot)) {
            m_lastSnapshot = snapshot;
            // The snapshot has to be in place before the signal, since the slot picks it up later
            // on the other thread.
            m_worker->setSnapshot(snapshot);
            emit signalUpdateFiles();
        }
    }
    const bool running = m_progress->isRunning();
    if (m_progressDialog->isVisible() != running)
        m_progressDialog->setVisible(running);
    const BcProgressSPtr shown = m_progressDialog->progress();
    // While a run goes on, Cancel stays set in the dialog and is copied to m_progress below on
    // every tick. Once the run has stopped and the worker is idle, the dialog's flag is cleared,
    // and the same copy then clears the worker's. Clearing it while the worker is still busy could
    // let the cancelled run carry on.
    if (running)
        shown->trackSubProgress(m_progress);
    else if (shown->isCanceled() && !m_worker->isBusy())
        // A Cancel stops the run it was pressed in; the next edit is written again.
        shown->setCanceled(false);
    m_progress->setCanceled(shown->isCanceled());
    // A cancelled run may have left files unwritten: the next request writes them again.
    if (shown->isCanceled())
        m_lastSnapshot = SkinPreviewSnapshot();
    m_timerBusy = false;
}

QString SkinPreview::configurationText() const
{
    // Attributes stand in single quotes because pageText places this text inside a double-quoted
    // script string. A project with 36 columns, 2 rows and 1 state gives columns='36' rows='2'
    // states='1'; without a project the vrobject element stays empty.
    QString text = QStringLiteral("<vrobject>");
    if (const std::shared_ptr<BcObjectProject> objectProject = m_project.lock())
        text += QStringLiteral("<input columns='%1' rows='%2' states='%3' usedummy='1'></input>")
                    .arg(objectProject->columnCount())
                    .arg(objectProject->rowCount())
                    .arg(objectProject->stateCount());
    return text + QStringLiteral("</vrobject>");
}

QString SkinPreview::pageText() const
{
    const QString base = SkinPreviewSchemeHandler::baseUrl();
    QString page;
    page += QStringLiteral("<html><head><title>Preview</title>\n");
    page += QStringLiteral("<style>body {font-family: Arial, Helvetica, sans-serif; margin: 0; border: 0; "
                           "overflow:hidden;}</style>\n");
    page += QStringLiteral("</head>\n");
    page += QStringLiteral("<body>\n");
    page += QStringLiteral("<script type=\"text/javascript\" src='qrc:///resources/turnscope_player_gc.js'>\n");
    page += QStringLiteral("</script>\n");
    // The library is loaded only when the worker reports Lottie content, and ahead of skin.js, so
    // that it is there when the skin's script runs.
    if (m_worker && m_worker->hasLottie())
        page += QStringLiteral("<script type=\"text/javascript\" src=\"%1/3rdparty/lottie/lottie.min.js\">\n"
                               "</script>\n")
                    .arg(base);
    // A new address for every version of the skin: the browser would run its cached copy
    // of an address it has loaded before.
    page += QStringLiteral("<script type=\"text/javascript\" src=\"%1/skin.js?v=%2\">\n").arg(base).arg(m_reloads);
    page += QStringLiteral("</script>\n");
    page += QStringLiteral("<div id=\"container\" style=\"width:100%; height:100%;\">\n");
    page += QStringLiteral("container element");
    page += QStringLiteral("</div>\n");
    page += QStringLiteral("<script type=\"text/javascript\">\n");
    // The order matters: the skin is built on the player object, and the configuration is read by
    // that same object afterwards.
    page += QStringLiteral("object=new turnscopePlayer(\"container\");");
    page += QStringLiteral("skin=new turnscopeSkin(object, \"%1/\");").arg(base);
    page += QStringLiteral("object.readConfigString(\"%1\");").arg(configurationText());
    page += QStringLiteral("</script>\n");
    page += QStringLiteral("</body></html>\n");
    return page;
}

void SkinPreview::reloadPage()
{
    // After the program's end has removed the folder there is nothing left to show.
    if (!m_folder.isValid() || !m_worker)
        return;
    qCDebug(lcSkinPreview).noquote() << "Preview path:" << m_folder.path();
    // Counted before pageText is called, which puts the number into the address of skin.js: the
    // first load asks for v=1, the second for v=2.
    ++m_reloads;
    // QSaveFile writes to a temporary file and puts it in place on commit, so index.html is never
    // half written.
    QSaveFile file(m_folder.filePath(QStringLiteral("index.html")));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(pageText().toLatin1());
        file.commit();
    }
    QUrl url(SkinPreviewSchemeHandler::baseUrl() + QStringLiteral("/index.html"));
    // The time makes the page's own address differ from load to load: 14:05:09.123 gives
    // t=140509123.
    url.setQuery(QStringLiteral("t=") + QTime::currentTime().toString(QStringLiteral("HHmmsszzz")));
    m_view->load(url);
}

void SkinPreview::setMobile(bool mobile)
{
    m_mobile = mobile;
    reloadPage();
}

void SkinPreview::setSkinFileName(const QString &name)
{
    m_skinFileName = name;
    updateWindowTitle();
}

void SkinPreview::updateWindowTitle()
{
    // The size shown is that of the browser view, not of the window, so m_view must exist before
    // this is called. resizeEvent calls it again to keep the numbers current.
    setPreviewWindowTitle(this, m_skinFileName,
                          QStringLiteral("(%1x%2 - %3)")
                              .arg(m_view->width())
                              .arg(m_view->height())
                              .arg(m_mobile ? tr("Mobile") : tr("Desktop")));
}

void SkinPreview::resizeEvent(QResizeEvent *event)
{
    BcDialog::resizeEvent(event);
    updateWindowTitle();
}
