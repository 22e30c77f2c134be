/*
 * Shows web pages through an engine loaded at run time and called through a table of functions.
 * BcBrowser::load must succeed before a view is constructed, because the view takes the table
 * pointer then and keeps it. A view without an engine shows a note instead, and its methods do
 * nothing or return an empty URL.
 */
#include "common/bcbrowserview.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <cstdio>

#include <dlfcn.h>
#include <unistd.h>

namespace {

// Both members empty means that loading was not yet tried. Afterwards either engine or error is
// set, and a failure is final: later calls neither retry nor print again.
struct LoadedBrowser
{
    const BcBrowserEngine *engine = nullptr;
    QString error;
};

LoadedBrowser &loadedBrowser()
{
    static LoadedBrowser browser;
    return browser;
}

constexpr char browserLibrary[] = "libturnscope_browser.so";

// The library lies in lib/turnscope beside the program's folder, in the build as once
// installed; it is never looked for anywhere else, the working folder least of all.
QByteArray browserLibraryPath(QString *error)
{
    char program[4096];
    // readlink writes no terminating zero, so the path below is built from the returned length.
    const ssize_t length = readlink("/proc/self/exe", program, sizeof program - 1);
    if (length <= 0) {
        *error = QStringLiteral("the program's own path is unknown");
        return QByteArray();
    }
    QByteArray path(program, int(length));
    // The last slash stays: /opt/app/bin/prog becomes /opt/app/bin/, and the library is taken from
    // /opt/app/bin/../lib/turnscope/. As the path contains a slash, dlopen does not search the
    // system's library folders.
    path.truncate(path.lastIndexOf('/') + 1);
    return path + "../lib/turnscope/" + browserLibrary;
}

} // namespace

bool BcBrowser::load(const QList<QByteArray> &servedSchemes)
{
    LoadedBrowser &browser = loadedBrowser();
    if (!browser.engine && browser.error.isEmpty()) {
        const QByteArray path = browserLibraryPath(&browser.error);
        // RTLD_NOW makes a missing symbol fail here instead of at some later call, and RTLD_LOCAL
        // keeps the library's symbols from serving libraries loaded after it. The library is not
        // closed again, since the engine table comes from it.
        void *library = path.isEmpty() ? nullptr : dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
        const auto entry = library ? reinterpret_cast<const BcBrowserEngine *(*)()>(dlsym(library, "turnscopeBrowserEngine"))
                                   : nullptr;
        const BcBrowserEngine *engine = entry ? entry() : nullptr;
        // The size is compared before any function of the table is called, so a table of a
        // different size is refused.
        if (engine && engine->size == sizeof(BcBrowserEngine)) {
            browser.engine = engine;
        } else {
            // An error already set means the path was not found and dlopen never ran, so dlerror
            // would have nothing to tell.
            if (browser.error.isEmpty()) {
                const char *reason = library ? (entry ? "it is of another build" : "it lacks its entry") : dlerror();
                browser.error = QString::fromLocal8Bit(reason ? reason : "unknown error");
            }
            std::fprintf(stderr, "The browser library %s cannot be loaded (%s): pages are not shown.\n", browserLibrary,
                         qPrintable(browser.error));
            std::fflush(stderr);
        }
    }
    // Runs on each call, not just the first, so schemes passed later reach the engine too.
    if (browser.engine)
        browser.engine->registerServedSchemes(servedSchemes);
    return browser.engine;
}

BcBrowserView::BcBrowserView(const BcBrowserOptions &options, QWidget *parent)
    : QWidget(parent)
    , m_engineTable(loadedBrowser().engine)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (!m_engineTable) {
        auto *note = new QLabel(tr("The page cannot be shown: the browser library was not loaded."), this);
        note->setAlignment(Qt::AlignCenter);
        note->setWordWrap(true);
        layout->addWidget(note);
        return;
    }
    BcBrowserOptions own = options;
    QPointer<BcBrowserView> self(this);
    // Replaces, in the copy, any callback the caller had put in the options; listeners use the
    // signal. The QPointer turns a call that arrives after the view's end into nothing.
    own.loadFinished = [self](bool ok) {
        if (self)
            emit self->loadFinished(ok);
    };
    m_engine = m_engineTable->createView(own, this);
    layout->addWidget(m_engine);
}

BcBrowserView::~BcBrowserView()
{
    // The engine's view and its page go while this view is still whole.
    delete m_engine;
}

void BcBrowserView::load(const QUrl &url)
{
    if (m_engine)
        m_engineTable->load(m_engine, url);
}

void BcBrowserView::setHtml(const QString &html, const QUrl &baseUrl)
{
    if (m_engine)
        m_engineTable->setHtml(m_engine, html, baseUrl);
}

void BcBrowserView::reload()
{
    if (m_engine)
        m_engineTable->reload(m_engine);
}

QUrl BcBrowserView::url() const
{
    return m_engine ? m_engineTable->url(m_engine) : QUrl();
}

void BcBrowserView::runJavaScript(const QString &script, const std::function<void(const QVariant &)> &result)
{
    // Without an engine the script is dropped and result is not called, so a caller must not
    // depend on an answer.
    if (m_engine)
        m_engineTable->runJavaScript(m_engine, script, result);
}
