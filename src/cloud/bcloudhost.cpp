/*
 * Sets up the process-wide cloud client and ties it to the secret store, the dialogs and the
 * output dock. createCloudClient builds BcloudApi and BcloudAuth once, and keepTokens connects the
 * client's signals so that refresh tokens are saved after a log-in or refresh and removed after a
 * log-out. Tokens from an earlier run arrive later, through callbacks of the store, and must not
 * displace newer ones. The remaining steps work on whatever client exists when they are called and
 * cope with there being none.
 */
#include "cloud/bcloudhost.h"

#include "cloud/bcloudapi.h"
#include "cloud/bcloudauth.h"
#include "cloud/bcsecretstore.h"
#include "cloud/dlgbcloudlogin.h"
#include "common/bcappsettings.h"
#include "common/bcdialogrunner.h"
#include "export/dockwidgetoutput.h"
#include "webserver/bcwebserverdialog.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>

#include <array>
#include <memory>

BcWebServerDialog *BcloudHost::openWebServerDialog()
{
    return BcWebServerDialog::existing();
}

QWidget *BcloudHost::mainWindow() const
{
    return nullptr;
}

void BcloudHost::bringToFront()
{
}

// An application named "Demo" with version "3.1" gives "Demo 3.1".
QString BcloudHost::productVersion() const
{
    return QCoreApplication::applicationName() + QLatin1Char(' ') + QCoreApplication::applicationVersion();
}

QString BcloudHost::makerSiteDomain()
{
    return BcAppSettings::cloudStagingServer.value() ? BcAppSettings::cloudMakerStagingDomain.value()
                                                     : BcAppSettings::cloudMakerDomain.value();
}

// With "example.org" as the maker's domain this is "cloud.example.org", so the staging switch
// moves both together.
QString BcloudHost::cloudSiteDomain()
{
    return QStringLiteral("cloud.") + makerSiteDomain();
}

// Further calls return at the first test, so any code that needs the client may call this.
// BcloudApi has to be installed before the connections below, as one of them takes it as the
// sender.
void BcloudHost::createCloudClient()
{
    if (BcloudAuth::instance())
        return;
    // The browser log-in comes back through the preview server.
    openWebServerDialog();
    BcloudApi::setInstance(std::make_shared<BcloudApi>());
    const auto auth = std::make_shared<BcloudAuth>();
    BcloudAuth::setInstance(auth);
    // Connected before the account request below: Qt calls slots in the order of connection, so
    // the new refresh token goes to the store first.
    keepTokens(auth);
    // Whichever way the user logged in, the accounts load and one becomes current, so
    // every cloud window opened later works in it. A refresh that signs in again keeps
    // the account already chosen.
    QObject::connect(auth.get(), &BcloudAuth::bcloudAuthenticated, auth.get(), [] {
        const BcloudApiSPtr api = BcloudApi::instance();
        if (api && !api->currentAccount())
            api->requestAccounts();
    });
    // One box for a log-out the service did not hear of, wherever it was asked for.
    QObject::connect(BcloudApi::instance().get(), &BcloudApi::logoutNotDelivered, auth.get(), [](const QString &reason) {
        QMessageBox box(QMessageBox::Warning, QCoreApplication::translate("BcloudHost", "Log Out"),
                        QCoreApplication::translate("BcloudHost",
                                                    "You are logged out on this computer, but the cloud service "
                                                    "could not be told: %1")
                            .arg(reason),
                        QMessageBox::Ok, BcloudHost::current()->mainWindow());
        BcDialogRunner::current()->run(&box);
    });
}

QString BcloudHost::tokenSecretName(bool cloud)
{
    return cloud ? QStringLiteral("cloud-refresh-token") : QStringLiteral("maker-refresh-token");
}

void BcloudHost::keepTokens(const BcloudAuthSPtr &auth)
{
    // Older versions kept the tokens in the settings, scrambled with a key built into the
    // program, which protects nothing; they are dropped and the user signs in once more.
    BcAppSettings::legacyMakerRefreshToken.remove();
    BcAppSettings::legacyCloudRefreshToken.remove();

    // The lambdas below live in connections of the client itself. A shared pointer captured there
    // would keep the client alive for good, hence the weak one.
    const std::weak_ptr<BcloudAuth> weak = auth;
    // Reads the token at the moment of the signal, so it must be set on the client before the
    // signal is emitted. An empty token is not written and leaves the stored one as it is.
    const auto keep = [weak](bool cloud) {
        const BcloudAuthSPtr held = weak.lock();
        const QString token = held ? held->refreshToken(cloud) : QString();
        if (!token.isEmpty())
            BcSecretStore::instance()->write(tokenSecretName(cloud), token);
    };
    BcloudAuth *raw = auth.get();
    QObject::connect(raw, &BcloudAuth::bcrestAuthenticated, raw, [keep] { keep(false); });
    QObject::connect(raw, &BcloudAuth::refreshed, raw, [keep] { keep(false); });
    QObject::connect(raw, &BcloudAuth::bcloudAuthenticated, raw, [keep] { keep(true); });
    QObject::connect(raw, &BcloudAuth::bcloudRefreshed, raw, [keep] { keep(true); });
    // A log-out before the store answered must not be undone by its late answer.
    const auto revoked = std::make_shared<std::array<bool, 2>>(std::array<bool, 2>{false, false});
    QObject::connect(raw, &BcloudAuth::revoked, raw, [revoked] {
        (*revoked)[0] = true;
        BcSecretStore::instance()->remove(tokenSecretName(false));
    });
    QObject::connect(raw, &BcloudAuth::bcloudRevoked, raw, [revoked] {
        (*revoked)[1] = true;
        BcSecretStore::instance()->remove(tokenSecretName(true));
    });

    // One read is started for each account. If the user logs out of the cloud account before its
    // answer comes, flag 1 is set and the old token is dropped; the empty refresh token alone
    // would look like a fresh start and let it back in.
    for (const bool cloud : {false, true}) {
        BcSecretStore::instance()->read(tokenSecretName(cloud), [weak, cloud, revoked](const QString &token) {
            const BcloudAuthSPtr held = weak.lock();
            // A log-in that finished before the store answered keeps its newer token.
            if (held && !token.isEmpty() && held->refreshToken(cloud).isEmpty() && !(*revoked)[cloud ? 1 : 0])
                held->setRefreshToken(token, cloud);
        });
    }
}

// The stored tokens go first, so this also works when no client was ever created.
void BcloudHost::revokeBcloudAccess()
{
    BcAppSettings::legacyMakerRefreshToken.remove();
    BcAppSettings::legacyCloudRefreshToken.remove();
    BcSecretStore::instance()->remove(tokenSecretName(false));
    BcSecretStore::instance()->remove(tokenSecretName(true));
    const BcloudAuthSPtr auth = BcloudAuth::instance();
    if (!auth)
        return;
    // Sends nothing without a maker token; the request keeps its own copy of the token.
    auth->revokeBcrestToken();
    auth->setRefreshToken(QString(), false);
}

// The progress may already have finished when it is returned, as it has without a client, so a
// caller must check for that as well as connect to its signal.
BcAsyncProgressSPtr BcloudHost::connectCloudWithMakerAccount()
{
    auto progress = BcAsyncProgressSPtr::create();
    const BcloudAuthSPtr auth = BcloudAuth::instance();
    if (!auth) {
        progress->finish(false);
        return progress;
    }
    const BcAsyncProgressSPtr exchange = auth->exchangeBcrestToken();
    // The lambda holds the returned progress and the client until the exchange is over. The
    // exchange itself is captured as a bare pointer, since a shared one inside its own connection
    // would keep it from being freed.
    QObject::connect(exchange.data(), &BcAsyncProgress::finished, progress.data(),
                     [progress, exchange = exchange.data(), auth](bool success) {
                         const QJsonObject object = exchange->resultJson().object();
                         if (!success || object.isEmpty()) {
                             progress->finish(false);
                             return;
                         }
                         // Stored before the access token is looked at, so a reply with a refresh
                         // token alone still leaves that token with the client although the
                         // progress ends false.
                         const QString refresh = object.value(QStringLiteral("refreshToken")).toString();
                         if (!refresh.isEmpty())
                             auth->setRefreshToken(refresh, true);
                         const QString token = object.value(QStringLiteral("token")).toString();
                         if (token.isEmpty()) {
                             progress->finish(false);
                             return;
                         }
                         // Both tokens must be in place before the signal, whose slots save the
                         // refresh token and request the accounts. The progress finishes last, so
                         // its listeners find that work already started.
                         auth->setAccessToken(token, true);
                         emit auth->bcloudAuthenticated();
                         progress->finish(true);
                     });
    return progress;
}

// The dialog deletes itself on closing and must not be touched after the run. The result is
// therefore read from the client, and an account that was logged in before counts even if the user
// cancels.
bool BcloudHost::bcloudConnectDialog()
{
    createCloudClient();
    auto *dialog = new DlgBcloudLogin(mainWindow());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    BcDialogRunner::current()->run(dialog);
    const BcloudAuthSPtr auth = BcloudAuth::instance();
    return auth && auth->isLoggedIn(true);
}

// Both functions look up the client on each call, so they can be installed before it exists and
// follow it when it is replaced.
void BcloudHost::installDockAccountSwitch()
{
    DockWidgetOutput::CloudAccountSwitch &accounts = DockWidgetOutput::cloudAccountSwitch();
    accounts.accounts = [] {
        QList<DockWidgetOutput::CloudAccountEntry> entries;
        const BcloudAuthSPtr auth = BcloudAuth::instance();
        const BcloudApiSPtr api = BcloudApi::instance();
        if (!auth || !api || !auth->isLoggedIn(true))
            return entries;
        for (const BcloudAccountSPtr &account : api->accounts())
            entries.append({account->id, account->accountLabel});
        return entries;
    };
    // An id that is no longer in the list, or a missing client, leaves the current account
    // unchanged.
    accounts.choose = [](const QString &id) {
        const BcloudApiSPtr api = BcloudApi::instance();
        if (const BcloudAccountSPtr account = api ? api->accountById(id) : BcloudAccountSPtr())
            api->setCurrentAccount(account);
    };
}
