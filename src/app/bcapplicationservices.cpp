// The application object's look and language, its update checks, the preview server
// window and the online help.
#include "app/bcapplication.h"

#include "app/bcapphelpredirect.h"
#include "app/bctheme.h"
#include "app/bcupdatecheck.h"
#include "webserver/bchttpresponse.h"
#include "webserver/bcwebserverdialog.h"

#include <QDateTime>
#include <QDesktopServices>

namespace {

// Returned by reference so that openWebServerDialog() can store the window here. The QPointer
// clears itself when the window is destroyed, and the next open then builds a new one.
QPointer<BcWebServerDialog> &serverWindow()
{
    static QPointer<BcWebServerDialog> window;
    return window;
}

} // namespace

void BcApplication::setupTheme()
{
    BcTheme::apply(this);
}

void BcApplication::setupLanguage()
{
    BcTheme::installLanguage(this);
}

BcWebServerDialog *BcApplication::webServerDialog()
{
    return serverWindow();
}

BcWebServerDialog *BcApplication::openWebServerDialog()
{
    QPointer<BcWebServerDialog> &window = serverWindow();
    if (!window) {
        BcApplication *application = instance();
        // Set before the window is made, because making it starts the servers. Without an
        // application object the plain product text has to do.
        BcHttpResponse::setUserAgent(application ? application->userAgent() : productVersionString());
        window = new BcWebServerDialog(nullptr);
        window->addServerHandler(std::make_shared<BcAppHelpRedirect>());
    }
    return window;
}

// The address needs the server's port, so a help call opens the preview server first if it is not
// there yet.
void BcApplication::helpUrl(const QString &page, const QString &anchor)
{
    BcWebServerDialog *window = openWebServerDialog();
    if (!window)
        return;
    QDesktopServices::openUrl(BcAppHelpRedirect::helpAddress(window->serverPort(), page, anchor));
}

bool BcApplication::alphaUpdatesEnabled() const
{
    return BcUpdateCheck::alphaWanted(applicationVersion());
}

bool BcApplication::betaUpdatesEnabled() const
{
    return BcUpdateCheck::betaWanted(applicationVersion());
}

QString BcApplication::appcastPath() const
{
    return QStringLiteral("/appcast/");
}

// Path and build number come from virtual methods, so a derived application changes its feed by
// overriding them.
void BcApplication::createUpdater(bool automatic)
{
    BcUpdateCheck::startUpdater(BcUpdateCheck::feedAddress(appcastPath()), buildNumber(), automatic);
}

// Starts only when claimAutomaticCheck() agrees; versionCheckManual() does not ask it.
void BcApplication::automaticUpdateCheck()
{
    if (BcUpdateCheck::claimAutomaticCheck(QDateTime::currentSecsSinceEpoch(), applicationVersion()))
        createUpdater(true);
}

void BcApplication::versionCheckManual()
{
    createUpdater(false);
}

void BcApplication::requestAutomaticUpdateCheck()
{
    if (BcApplication *application = instance()) {
        application->automaticUpdateCheck();
        return;
    }
    // With no application object to ask, version, feed path and build number come from the build's
    // constants.
    const QString version = QLatin1String(BcBuild::version);
    if (BcUpdateCheck::claimAutomaticCheck(QDateTime::currentSecsSinceEpoch(), version))
        BcUpdateCheck::startUpdater(BcUpdateCheck::feedAddress(BcUpdateCheck::appcastPath(version)),
                                    QLatin1String(BcBuild::buildNumber), true);
}
