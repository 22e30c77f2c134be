#include "skineditor/preview/skinpreviewschemehandler.h"

#include "common/boundary/bccontainedpath.h"

#include <QFileInfo>
#include <QUrl>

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

QString SkinPreviewSchemeHandler::filePath(const QString &path) const
{
    QString relative = path;
    while (relative.startsWith(QLatin1Char('/')))
        relative.remove(0, 1);
    if (relative.isEmpty())
        return QString();
    const QString file = containedPath(m_folder, relative);
    return !file.isEmpty() && QFileInfo(file).isFile() ? file : QString();
}

QString SkinPreviewSchemeHandler::fileFor(const QUrl &url) const
{
    if (url.scheme() != QLatin1String(scheme()) || url.host() != QLatin1String("preview"))
        return QString();
    return filePath(url.path(QUrl::FullyDecoded));
}
