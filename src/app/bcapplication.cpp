/*
 * Sets up the application object and gives the rest of the program one place to reach its
 * services. The constructor sets the names first, then restores settings, theme and language, and
 * last installs the cloud host, to which the cloud methods further down forward their calls. The
 * destructor takes the cloud objects and the web server dialog down while the application is still
 * whole.
 */
#include "app/bcapplication.h"

#include "app/bcappcloudhost.h"
#include "app/bctheme.h"
#include "cloud/bcloudapi.h"
#include "cloud/bcloudauth.h"
#include "cloud/bcloudpublish.h"
#include "common/bcuisettings.h"
#include "export/outputtemplates.h"
#include "project/bcproject.h"
#include "webserver/bcwebserverdialog.h"

#include <QDir>
#include <QLockFile>
#include <QMainWindow>
#include <QNetworkAccessManager>
#include <QSettings>
#include <QStandardPaths>

QString productVersionString()
{
    return QStringLiteral("%1 %2").arg(QLatin1String(BcBuild::productName), QLatin1String(BcBuild::version));
}

QByteArray versionLine()
{
    // Starting from a QByteArray makes each + append text; two plain C strings could not be added.
    return QByteArray(BcBuild::productName) + ' ' + BcBuild::version + '/' + BcBuild::buildNumber + ' '
        + BcBuild::buildDate + ", " + BcBuild::buildTime + '\n';
}

BcApplication::BcApplication(int &argc, char **argv)
    : QApplication(argc, argv)
    // Taken before the application name is set: the executable's base name.
    , m_lockFile(std::make_unique<QLockFile>(lockFilePath(QCoreApplication::applicationName())))
{
    setOrganizationName(QLatin1String(BcBuild::organisationName));
    setOrganizationDomain(QLatin1String(BcBuild::organisationDomain));
    setApplicationName(QLatin1String(BcBuild::productName));
    setApplicationVersion(QLatin1String(BcBuild::version));
    {
        // QSettings built without arguments finds its store by the organisation and application
        // names, so those must be set before this point.
        QSettings settings;
        BcUiSettings::restoreGeneralGroup(settings);
    }
    setupTheme();
    setupLanguage();
    // A filter on the application object sees the events of widgets throughout the program, so one
    // is enough; the application owns it as its parent.
    installEventFilter(new BcDisableWheelOnControls(this));
    BcloudHost::setCurrent(std::make_shared<BcAppCloudHost>());
    BcloudPublish::installDockPublisher();
    BcloudHost::installDockAccountSwitch();
}

BcApplication::~BcApplication()
{
    // The cloud client's network objects go while the application still exists.
    BcloudAuth::setInstance(nullptr);
    BcloudApi::setInstance(nullptr);
    // Its servers end their connection threads before the application goes.
    delete webServerDialog();
    // QLockFile ignores unlock when this object does not hold the lock.
    if (m_lockFile)
        m_lockFile->unlock();
}

BcApplication *BcApplication::instance()
{
    // Null before an application exists or when it is of another class, so callers check the
    // result.
    return qobject_cast<BcApplication *>(QCoreApplication::instance());
}

QString BcApplication::lockFilePath(const QString &applicationName)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder + QStringLiteral("/%1.lock").arg(applicationName);
}

QString BcApplication::revision() const
{
    return QString();
}

QString BcApplication::buildNumber() const
{
    return QString();
}

QString BcApplication::userAgent() const
{
    return applicationName() + QLatin1Char(' ') + applicationVersion() + QLatin1Char('/') + buildNumber();
}

QFileDialog::Options BcApplication::fileDialogOptions()
{
    return BcUiSettings::fileDialogOptions();
}

bool BcApplication::smallToolbarIcons()
{
    return BcUiSettings::smallToolbarIcons();
}

QNetworkAccessManager *BcApplication::networkAccessManager()
{
    // Created on first use and owned by the application as its child, so callers must not delete
    // it.
    if (!m_networkAccessManager)
        m_networkAccessManager = new QNetworkAccessManager(this);
    return m_networkAccessManager;
}

void BcApplication::createCloudClient()
{
    BcloudHost::current()->createCloudClient();
}

BcAsyncProgressSPtr BcApplication::connectCloudWithMakerAccount()
{
    return BcloudHost::current()->connectCloudWithMakerAccount();
}

QString BcApplication::makerSiteDomain()
{
    return BcloudHost::makerSiteDomain();
}

bool BcApplication::bcloudConnectDialog()
{
    return BcloudHost::current()->bcloudConnectDialog();
}

void BcApplication::revokeBcloudAccess()
{
    BcloudHost::current()->revokeBcloudAccess();
}

void BcApplication::bringToFront()
{
    QMainWindow *window = mainWindow();
    if (!window)
        return;
    // Only the minimized bit is cleared: a window that was maximized before it was minimized comes
    // back maximized.
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->activateWindow();
    window->raise();
}

QDir BcApplication::outputTemplateDirectory()
{
    // The leading :: picks the free function; without it the method would call itself without end.
    return ::outputTemplateDirectory();
}
