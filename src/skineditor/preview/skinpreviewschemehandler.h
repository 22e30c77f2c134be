#pragma once

#include <QByteArray>
#include <QString>

class QUrl;

// Serves the live preview's page and files from its own folder: a request names a path
// inside that folder, and a path that leaves it (or a link pointing out of it) is
// refused. The preview's page therefore needs no access to local files at all.
class SkinPreviewSchemeHandler
{
public:
    explicit SkinPreviewSchemeHandler(const QString &folder);

    // The scheme's name and the base URL of the folder ("<scheme>://preview"). The
    // window program makes the scheme known to the browser as it starts.
    static QByteArray scheme();
    static QString baseUrl();

    // The file inside the folder that path names, or empty when it names none.
    QString filePath(const QString &path) const;
    // The file that answers a request for url, or empty when it names none.
    QString fileFor(const QUrl &url) const;

private:
    QString m_folder;
};
