// A page of the web engine in a widget. The engine is a library of its own, which the
// window program loads as it starts (BcBrowser::load) and a batch run never loads: linked
// into the program, it was mapped and relocated before the first line of every run, some
// 40 ms of a batch export's start. Without the library a view says why it shows nothing.
#pragma once

#include "common/browser/bcbrowserengine.h"

#include <QWidget>

namespace BcBrowser {

// Loads the library and makes the schemes known to it, before the application object
// exists (the engine reads them as it starts). Loads once; later calls add schemes only.
// False when the library cannot be loaded, which is then said on the console once.
bool load(const QList<QByteArray> &servedSchemes = {});

} // namespace BcBrowser

class BcBrowserView : public QWidget
{
    Q_OBJECT

public:
    BcBrowserView(const BcBrowserOptions &options, QWidget *parent);
    ~BcBrowserView() override;

    void load(const QUrl &url);
    void setHtml(const QString &html, const QUrl &baseUrl);
    void reload();
    // The page's address; empty without the library.
    QUrl url() const;
    // Runs a script in the page and hands its result to result, later; without the
    // library the result is never given.
    void runJavaScript(const QString &script, const std::function<void(const QVariant &)> &result);
    // Whether the engine shows the page, rather than a note that it cannot.
    bool hasEngine() const { return m_engine; }

signals:
    void loadFinished(bool ok);

private:
    const BcBrowserEngine *m_engineTable = nullptr;
    QWidget *m_engine = nullptr;
};
