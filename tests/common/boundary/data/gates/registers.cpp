// Paths registered with a library that reads what lies there by itself, and paths and
// addresses handed to another program that opens them.
#include "common/bcbrowserview.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QIcon>
#include <QResource>
#include <QSettings>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace planted {

// Paths are entered in settings of the whole process, such as resources, search paths and plugin
// folders, or in a browser profile, and take effect when something is looked up later. The other
// functions pass an address on to the desktop or to a browser view or page. Those returning bool
// tell only what the called function reported.
bool resourceRegisteredByItsPath(const QString &path)
{
    return QResource::registerResource(path);
}

bool resourceUnregisteredByItsPath(const QString &path)
{
    // Only a registration made under the same root, /x, is undone.
    return QResource::unregisterResource(path, QStringLiteral("/x"));
}

void searchPathAdded(const QString &path)
{
    // A name such as skins:a.png is then also looked for in path.
    QDir::addSearchPath(QStringLiteral("skins"), path);
}

void libraryPathAdded(const QString &path)
{
    QCoreApplication::addLibraryPath(path);
}

void iconThemePathsSet(const QStringList &paths)
{
    QIcon::setThemeSearchPaths(paths);
}

void settingsPathSet(const QString &path)
{
    // Only QSettings objects created after this call use the new path.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, path);
}

void browserStorageSet(QWebEngineProfile *profile, const QString &path)
{
    profile->setPersistentStoragePath(path);
}

bool pathHandedToTheDesktop(const QString &path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void openUrlNamedAsAFunction(const QString &path)
{
    // openUrl is static, so a plain function pointer holds it and the call below names no class.
    auto open = &QDesktopServices::openUrl;
    open(QUrl::fromLocalFile(path));
}

void addressHandedToTheBrowserView(QWebEngineView *view, const QUrl &url)
{
    view->load(url);
}

void addressHandedToTheBrowserPage(QWebEnginePage &page, const QUrl &url)
{
    page.setUrl(url);
}

void addressHandedToTheProgramsBrowserView(BcBrowserView *view, const QUrl &url)
{
    view->load(url);
}

void baseAddressHandedToTheProgramsBrowserView(BcBrowserView &view, const QUrl &url)
{
    view.setHtml(QStringLiteral("<p>x</p>"), url);
}

} // namespace planted
