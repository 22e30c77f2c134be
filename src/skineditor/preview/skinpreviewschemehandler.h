#pragma once

#include "common/boundary/bcbeneathfolder.h"

#include <QByteArray>
#include <QString>

class QIODevice;
class QUrl;

// Serves the live preview's page and files from its own folder, held from the moment the
// preview made it: a request names a regular file beneath that folder, opened there; a
// name that leaves it, a link on the way and a special file are refused. The preview's
// page therefore needs no access to local files at all.
class SkinPreviewSchemeHandler
{
public:
    explicit SkinPreviewSchemeHandler(const QString &folder);

    // The scheme's name and the base URL of the folder ("<scheme>://preview"). The
    // window program makes the scheme known to the browser as it starts.
    static QByteArray scheme();
    static QString baseUrl();

    // The file that answers a request for url, opened beneath the folder, with its type
    // told from its name; null when the address names none. The caller owns it.
    QIODevice *openFor(const QUrl &url, QByteArray *mimeType) const;

private:
    BcBeneathFolder m_folder;
};
