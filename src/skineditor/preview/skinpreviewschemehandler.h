#pragma once

#include <QByteArray>
#include <QString>
#include <QWebEngineUrlSchemeHandler>

// Serves the live preview's page and files from its own folder: a request names a path
// inside that folder, and a path that leaves it (or a link pointing out of it) is
// refused. The preview's page therefore needs no access to local files at all.
class SkinPreviewSchemeHandler : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT

public:
    SkinPreviewSchemeHandler(const QString &folder, QObject *parent);

    // The scheme's name and the base URL of the folder ("<scheme>://preview").
    static QByteArray scheme();
    static QString baseUrl();
    // Registers the scheme; it must run before the application object exists (the
    // library does so when it is loaded).
    static void registerScheme();

    // The file inside the folder that path names, or empty when it names none.
    QString filePath(const QString &path) const;

    void requestStarted(QWebEngineUrlRequestJob *job) override;

private:
    QString m_folder;
};
