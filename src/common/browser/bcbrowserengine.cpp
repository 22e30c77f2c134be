/*
 * Wraps Qt WebEngine behind a table of plain functions, so that a caller holds only QWidget
 * pointers and BcBrowserOptions. Schemes are registered first; createView then builds a View,
 * which sets up its Page and, when a scheme is to be served, a profile of its own with a
 * SchemeHandler. The other functions take that widget back and cast it to View. Navigation
 * requests, console messages and scheme requests flow the other way, into the callbacks given in
 * the options.
 */
#include "common/browser/bcbrowserengine.h"

#include <QIODevice>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

namespace {

BcNavigationType navigationType(QWebEnginePage::NavigationType type)
{
    switch (type) {
    case QWebEnginePage::NavigationTypeLinkClicked: return BcNavigationType::LinkClicked;
    case QWebEnginePage::NavigationTypeTyped: return BcNavigationType::Typed;
    case QWebEnginePage::NavigationTypeFormSubmitted: return BcNavigationType::FormSubmitted;
    case QWebEnginePage::NavigationTypeBackForward: return BcNavigationType::BackForward;
    case QWebEnginePage::NavigationTypeReload: return BcNavigationType::Reload;
    case QWebEnginePage::NavigationTypeRedirect: return BcNavigationType::Redirect;
    case QWebEnginePage::NavigationTypeOther: break;
    }
    // Reached by NavigationTypeOther and by a value the switch does not list, so an unknown type
    // still gives a valid result.
    return BcNavigationType::Other;
}

// Copies its two callbacks out of the options, so it does not depend on the options object after
// construction.
class Page : public QWebEnginePage
{
public:
    Page(const BcBrowserOptions &options, QWebEngineProfile *profile, QObject *parent)
        : QWebEnginePage(profile, parent)
        , m_acceptNavigation(options.acceptNavigation)
        , m_consoleMessage(options.consoleMessage)
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        // Calling an empty std::function throws, so without a callback the base class decides.
        // Otherwise the callback's false stops the navigation.
        if (!m_acceptNavigation)
            return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
        return m_acceptNavigation(url, navigationType(type), isMainFrame);
    }

    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int lineNumber,
                                  const QString &sourceId) override
    {
        // A callback replaces Qt's own handling of the message and is not told its level.
        if (!m_consoleMessage) {
            QWebEnginePage::javaScriptConsoleMessage(level, message, lineNumber, sourceId);
            return;
        }
        m_consoleMessage(message, lineNumber, sourceId);
    }

private:
    std::function<bool(const QUrl &, BcNavigationType, bool)> m_acceptNavigation;
    std::function<void(const QString &, int, const QString &)> m_consoleMessage;
};

// Answers the view's own scheme with what its owner opens for an address, and with "not
// found" where it opens nothing.
class SchemeHandler : public QWebEngineUrlSchemeHandler
{
public:
    SchemeHandler(std::function<QIODevice *(const QUrl &, QByteArray *)> servedFile, QObject *parent)
        : QWebEngineUrlSchemeHandler(parent)
        , m_servedFile(std::move(servedFile))
    {
    }

    void requestStarted(QWebEngineUrlRequestJob *job) override
    {
        QByteArray type;
        QIODevice *device = m_servedFile ? m_servedFile(job->requestUrl(), &type) : nullptr;
        if (!device) {
            job->fail(QWebEngineUrlRequestJob::UrlNotFound);
            return;
        }
        // The reply does not take ownership of the device. As a child of the job it stays readable
        // while the job lives and is deleted with it.
        device->setParent(job);
        job->reply(type, device);
    }

private:
    std::function<QIODevice *(const QUrl &, QByteArray *)> m_servedFile;
};

class View : public QWebEngineView
{
public:
    View(const BcBrowserOptions &options, QWidget *parent)
        : QWebEngineView(parent)
    {
        // With no served scheme m_profile stays null, and the page below shares the default
        // profile.
        if (!options.servedScheme.isEmpty()) {
            // In memory only, so the handler serves this view alone.
            m_profile = new QWebEngineProfile(this);
            m_profile->installUrlSchemeHandler(options.servedScheme, new SchemeHandler(options.servedFile, m_profile));
        }
        m_page = new Page(options, m_profile ? m_profile : QWebEngineProfile::defaultProfile(), this);
        // These are the page's own settings, so views sharing the default profile do not change
        // each other's.
        QWebEngineSettings *settings = m_page->settings();
        settings->setAttribute(QWebEngineSettings::JavascriptEnabled, options.javaScript);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, options.localContentCanAccessFileUrls);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, options.localContentCanAccessRemoteUrls);
        if (options.background.isValid())
            m_page->setBackgroundColor(options.background);
        if (!options.channelObjects.isEmpty()) {
            auto *channel = new QWebChannel(this);
            // Page scripts find the object under this name. The channel does not own it.
            for (const auto &[name, object] : options.channelObjects)
                channel->registerObject(name, object);
            m_page->setWebChannel(channel);
        }
        if (options.loadFinished)
            connect(this, &QWebEngineView::loadFinished, this, options.loadFinished);
        setPage(m_page);
    }

    // Left to QObject's cleanup of children, the profile, created first, would be destroyed while
    // the page still used it.
    ~View() override
    {
        // The page goes before its profile and the channel objects it talks to.
        setPage(nullptr);
        delete m_page;
        delete m_profile;
    }

private:
    QWebEngineProfile *m_profile = nullptr;
    Page *m_page = nullptr;
};

// The cast is unchecked: widget must come from createView, as another widget would be undefined
// behaviour.
View *view(QWidget *widget)
{
    return static_cast<View *>(widget);
}

// Must run before the QApplication is created, since WebEngine reads its schemes at startup.
void registerServedSchemes(const QList<QByteArray> &schemes)
{
    for (const QByteArray &scheme : schemes) {
        // An unknown scheme comes back with an empty name, so the names match only for one already
        // registered. Passing the same list twice therefore registers each scheme once.
        if (QWebEngineUrlScheme::schemeByName(scheme).name() == scheme)
            continue;
        QWebEngineUrlScheme definition(scheme);
        definition.setSyntax(QWebEngineUrlScheme::Syntax::Host);
        // Pages of such a scheme load the program's resources and media from the web;
        // they reach no local file.
        definition.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
        QWebEngineUrlScheme::registerScheme(definition);
    }
}

QWidget *createView(const BcBrowserOptions &options, QWidget *parent)
{
    return new View(options, parent);
}

void load(QWidget *widget, const QUrl &url)
{
    view(widget)->load(url);
}

void setHtml(QWidget *widget, const QString &html, const QUrl &baseUrl)
{
    view(widget)->setHtml(html, baseUrl);
}

void reload(QWidget *widget)
{
    view(widget)->reload();
}

QUrl url(const QWidget *widget)
{
    return static_cast<const View *>(widget)->url();
}

void runJavaScript(QWidget *widget, const QString &script, const std::function<void(const QVariant &)> &result)
{
    // Runs asynchronously: result is called after this function has returned.
    view(widget)->page()->runJavaScript(script, result);
}

} // namespace

// C linkage keeps the symbol name unmangled, so it can be looked up by name in a loaded library.
extern "C" Q_DECL_EXPORT const BcBrowserEngine *turnscopeBrowserEngine()
{
    // The size comes first, so a caller can compare it with its own sizeof before using the
    // pointers. The initialisers are positional and must follow the order of the struct's fields.
    static const BcBrowserEngine engine{sizeof(BcBrowserEngine), registerServedSchemes, createView, load, setHtml,
                                        reload, url, runJavaScript};
    return &engine;
}
