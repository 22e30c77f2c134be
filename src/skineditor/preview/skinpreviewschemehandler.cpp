/*
 * Turns a preview address into an open file: scheme and host are checked, the path becomes a name
 * relative to the folder, and the type comes from that name.
 */
#include "skineditor/preview/skinpreviewschemehandler.h"

#include <QMimeDatabase>
#include <QUrl>

#include <memory>

SkinPreviewSchemeHandler::SkinPreviewSchemeHandler(const QString &folder)
    : m_folder(folder)
{
}

QByteArray SkinPreviewSchemeHandler::scheme()
{
    return QByteArrayLiteral("bcskinpreview");
}

QString SkinPreviewSchemeHandler::baseUrl()
{
    return QString::fromLatin1(scheme()) + QStringLiteral("://preview");
}

QIODevice *SkinPreviewSchemeHandler::openFor(const QUrl &url, QByteArray *mimeType) const
{
    if (url.scheme() != QLatin1String(scheme()) || url.host() != QLatin1String("preview"))
        return nullptr;
    QString relative = url.path(QUrl::FullyDecoded);
    while (relative.startsWith(QLatin1Char('/')))
        relative.remove(0, 1);
    auto file = std::make_unique<BcBeneathFile>();
    // A bare base URL leaves an empty name and is refused like a failed open; mimeType stays
    // unwritten then.
    if (relative.isEmpty() || m_folder.openRead(relative, file.get()) != BcBeneathFolder::Done)
        return nullptr;
    // MatchExtension judges by the name alone, without reading the opened file.
    static const QMimeDatabase mimeTypes;
    *mimeType = mimeTypes.mimeTypeForFile(relative, QMimeDatabase::MatchExtension).name().toUtf8();
    return file.release();
}
