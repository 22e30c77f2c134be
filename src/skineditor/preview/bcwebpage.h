#pragma once

#include <QWebEnginePage>

// The live preview's page: its script messages go to the debug log, and a clicked link
// leaves for the desktop's browser instead of replacing the preview, but only as an
// http, https or mailto address; any other is refused and logged.
class BcWebPage : public QWebEnginePage
{
    Q_OBJECT

public:
    BcWebPage(QWebEngineProfile *profile, QObject *parent);

    // Whether a clicked link may be handed to the desktop.
    static bool isOpenableLink(const QUrl &url);

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int lineNumber,
                                  const QString &sourceID) override;
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
};
