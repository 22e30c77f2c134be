#include "skineditor/preview/skinpreviewschemehandler.h"

#include "common/boundary/bccontainedpath.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QUrl>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

namespace {

// The scheme is known to the browser engine before anything of it starts.
const bool skinPreviewSchemeRegistered = [] {
    SkinPreviewSchemeHandler::registerScheme();
    return true;
}();

} // namespace

SkinPreviewSchemeHandler::SkinPreviewSchemeHandler(const QString &folder, QObject *parent)
    : QWebEngineUrlSchemeHandler(parent)
    , m_folder(folder)
{
    Q_UNUSED(skinPreviewSchemeRegistered);
}

QByteArray SkinPreviewSchemeHandler::scheme()
{
    return QByteArrayLiteral("bcskinpreview");
}

QString SkinPreviewSchemeHandler::baseUrl()
{
    return QString::fromLatin1(scheme()) + QStringLiteral("://preview");
}

void SkinPreviewSchemeHandler::registerScheme()
{
    if (QWebEngineUrlScheme::schemeByName(scheme()).name() == scheme())
        return;
    QWebEngineUrlScheme definition(scheme());
    definition.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // The page loads the player from the program's resources and media from the web; it
    // has no access to local files.
    definition.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(definition);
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

void SkinPreviewSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    const QUrl url = job->requestUrl();
    if (url.host() != QLatin1String("preview")) {
        job->fail(QWebEngineUrlRequestJob::UrlInvalid);
        return;
    }
    const QString file = filePath(url.path(QUrl::FullyDecoded));
    if (file.isEmpty()) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
    }
    auto *device = new QFile(file, job);
    if (!device->open(QIODevice::ReadOnly)) {
        job->fail(QWebEngineUrlRequestJob::RequestFailed);
        return;
    }
    static const QMimeDatabase mimeTypes;
    job->reply(mimeTypes.mimeTypeForFile(file, QMimeDatabase::MatchExtension).name().toUtf8(), device);
}
