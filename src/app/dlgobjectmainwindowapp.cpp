// The project window's openers of the application's own windows: About, the settings,
// the online help, the update check, the preview server, the support package and the
// cloud service.
#include "app/dlgobjectmainwindow.h"

#include "app/bcapplication.h"
#include "app/bcupdatecheck.h"
#include "app/dlgobjectabout.h"
#include "app/dlgsupportpackage.h"
#include "cloud/bcloudapi.h"
#include "cloud/bcloudauth.h"
#include "cloud/bcloudhost.h"
#include "cloud/dlgbcloudbrowser.h"
#include "common/bcappsettings.h"
#include "common/bcdialogrunner.h"
#include "preferences/dialogobjectsettings.h"
#include "skineditor/dialogskin2.h"
#include "webserver/bcwebserverdialog.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

// Hooks the window's menu actions to slots that open application windows, and keeps the cloud
// actions in step with the session. The slots work in two ways: some run a dialog belonging to
// this window, others reach shared objects such as the preview server or the cloud client, which
// may not exist yet, so most test for null first. The actions must exist before the connecting
// method runs, since it uses them at once. Serving a project ends only when no other open window
// still shows the same file.
void DlgObjectMainWindow::connectApplicationActions()
{
    connect(m_aboutAction, &QAction::triggered, this, &DlgObjectMainWindow::openAbout);
    connect(m_settingsAction, &QAction::triggered, this, &DlgObjectMainWindow::openSettings);
    connect(m_helpAction, &QAction::triggered, this, &DlgObjectMainWindow::openOnlineHelp);
    connect(m_updatesAction, &QAction::triggered, this, &DlgObjectMainWindow::checkForUpdates);
    connect(m_webServerAction, &QAction::triggered, this, &DlgObjectMainWindow::openWebServer);
    connect(m_supportPackageAction, &QAction::triggered, this, &DlgObjectMainWindow::createSupportPackage);
    connect(m_skinEditorAction, &QAction::triggered, this, qOverload<>(&DlgObjectMainWindow::openSkinEditor));
    connect(m_skinEditorOutputAction, &QAction::triggered, this, &DlgObjectMainWindow::openOutputSkinEditor);
    connect(m_cloudDashboardAction, &QAction::triggered, this, &DlgObjectMainWindow::cloudDashboard);
    connect(m_cloudLoginAction, &QAction::triggered, this, &DlgObjectMainWindow::cloudLogin);
    connect(m_cloudLogoutAction, &QAction::triggered, this, &DlgObjectMainWindow::cloudLogout);
    connect(m_cloudBrowserAction, &QAction::triggered, this, &DlgObjectMainWindow::openCloudBrowser);
    connect(BcloudAuth::sessionSignals(), &BcloudSessionSignals::changed, this, &DlgObjectMainWindow::updateCloudActions);
    // The signal reports only later changes, so the starting state is set here.
    updateCloudActions();
}

void DlgObjectMainWindow::updateCloudActions()
{
    const BcloudAuthSPtr auth = BcloudAuth::instance();
    // The two actions use different tests, so they are not strict opposites: with tokens held but
    // isLoggedIn(true) false, both are enabled. Without a client, only the log-in is.
    m_cloudLoginAction->setEnabled(!auth || !auth->isLoggedIn(true));
    m_cloudLogoutAction->setEnabled(auth && auth->holdsTokens());
}

void DlgObjectMainWindow::startApplicationServices()
{
    if (BcAppSettings::webServerStartOnLoad.value())
        BcApplication::openWebServerDialog();
    // With the welcome dialog on, closing it starts the check instead.
    if (!BcAppSettings::welcomeScreen.value())
        BcApplication::requestAutomaticUpdateCheck();
}

void DlgObjectMainWindow::openAbout()
{
    // A fresh dialog each time, so that the Shift key is read again.
    auto *about = new DlgObjectAbout(this);
    about->show();
}

void DlgObjectMainWindow::openSettings()
{
    {
        // The inner block destroys the dialog before the labels are updated.
        DialogObjectSettings dialog(this);
        // The shortcuts page changes the registry at once; an accepted dialog hands the
        // keys to this window's actions, other windows keep theirs until they ask.
        if (BcDialogRunner::current()->run(&dialog) == QDialog::Accepted) {
            addActionsShortcuts();
            // Every project window and skin editor backs up by the interval now set.
            const QWidgetList windows = QApplication::topLevelWidgets();
            // The list includes this window and hidden ones, so neither needs a call of its own.
            for (QWidget *widget : windows) {
                if (auto *window = qobject_cast<DlgObjectMainWindow *>(widget))
                    window->applyAutoBackupInterval();
                else if (auto *editor = qobject_cast<DialogSkin2 *>(widget))
                    editor->applyAutoBackupInterval();
            }
            // The running server moves to the address and ports now set; it keeps what it serves.
            if (dialog.webServerChanged())
                if (BcWebServerDialog *server = BcWebServerDialog::existing())
                    server->restartWebserver();
        }
    }
    // Runs after a cancelled dialog too.
    updateLabels();
}

void DlgObjectMainWindow::openOnlineHelp()
{
    BcApplication::helpUrl(QString(), QString());
}

void DlgObjectMainWindow::checkForUpdates()
{
    if (BcApplication *application = BcApplication::instance()) {
        application->versionCheckManual();
        return;
    }
    // Without an application object the updater is started directly, with the feed address derived
    // from the built-in version.
    const QString version = QLatin1String(BcBuild::version);
    BcUpdateCheck::startUpdater(BcUpdateCheck::feedAddress(BcUpdateCheck::appcastPath(version)),
                                QLatin1String(BcBuild::buildNumber), false);
}

void DlgObjectMainWindow::openWebServer()
{
    // A server that already exists is only brought to the front; the current project is not added
    // to it here.
    if (BcWebServerDialog *server = BcApplication::webServerDialog()) {
        server->show();
        server->activateWindow();
        server->raise();
        return;
    }
    BcWebServerDialog *server = BcApplication::openWebServerDialog();
    // The shared pointer keeps the project alive during the call. With no project open the server
    // starts without one.
    if (const BcObjectProjectSPtr current = project())
        server->addProjectFolder(*current);
    server->show();
}

// Call it with the project's file name; an empty name or no server does nothing.
void DlgObjectMainWindow::stopServingProject(const QString &fileName)
{
    BcWebServerDialog *server = BcWebServerDialog::existing();
    if (!server || fileName.isEmpty())
        return;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *widget : windows) {
        auto *window = qobject_cast<DlgObjectMainWindow *>(widget);
        // A closing window is passed over, or it would find its own project and keep it served.
        // With one file open in windows A and B, closing A finds B and returns; closing B
        // afterwards finds nobody and reaches closeProject. QFileInfo compares files, so different
        // spellings of one path can match.
        if (window && !window->m_closing && window->project()
            && QFileInfo(window->project()->fileName()) == QFileInfo(fileName))
            return;
    }
    server->closeProject(fileName);
}

void DlgObjectMainWindow::openPackagePreview(const QString &fileName)
{
    // Makes sure there is a server before it is asked for, which also shows its window.
    openWebServer();
    BcWebServerDialog *server = BcApplication::webServerDialog();
    if (!server)
        return;
    const QString prefix = server->addPackagePath(fileName);
    // An empty prefix means there is no address to open, so the browser stays closed.
    if (prefix.isEmpty())
        return;
    QUrl address;
    address.setScheme(QStringLiteral("http"));
    address.setHost(QStringLiteral("localhost"));
    address.setPort(server->serverPort());
    address.setPath(QLatin1Char('/') + prefix + QLatin1Char('/'));
    QDesktopServices::openUrl(address);
}

void DlgObjectMainWindow::createSupportPackage()
{
    slotSupportPackage(this, project());
}

void DlgObjectMainWindow::slotSupportPackage(QWidget *parent, BcObjectProjectSPtr project)
{
    // The moved pointer gives the dialog this method's own share of the project.
    DlgSupportPackage dialog(parent, std::move(project));
    BcDialogRunner::current()->run(&dialog);
}

void DlgObjectMainWindow::cloudDashboard()
{
    // Without a client yet the user logs in first; a cancelled log-in opens nothing.
    if (!BcloudAuth::instance() && !BcloudHost::current()->bcloudConnectDialog())
        return;
    // Fetched again, as the log-in may have just created the client.
    if (const BcloudAuthSPtr auth = BcloudAuth::instance())
        auth->openDashboard();
}

void DlgObjectMainWindow::cloudLogin()
{
    // The result is not needed: the log-in and log-out actions are refreshed by the session's
    // changed signal.
    BcloudHost::current()->bcloudConnectDialog();
}

void DlgObjectMainWindow::cloudLogout()
{
    if (const BcloudApiSPtr api = BcloudApi::instance())
        api->logout();
}

void DlgObjectMainWindow::openCloudBrowser()
{
    // Made on first use and then reused, so later calls only show and raise the same browser.
    if (!m_cloudBrowser)
        m_cloudBrowser = new DlgBcloudBrowser(m_controller, this);
    m_cloudBrowser->show();
    m_cloudBrowser->raise();
}

// May return null, as the browser is made only when first opened; callers must check.
DlgBcloudBrowser *DlgObjectMainWindow::cloudBrowser() const
{
    return m_cloudBrowser;
}
