// What the cloud client needs of the application around it: the preview server that
// carries the browser call-backs, the main window, the product's name for the
// User-Agent. The application installs its own host; the base class serves a program
// without one (tests, tools) and holds the steps every host shares.
#pragma once

#include "common/bcasyncprogress.h"
#include "common/bcreplaceable.h"

#include <QString>

#include <memory>

class BcWebServerDialog;
class BcloudAuth;
class QWidget;

class BcloudHost : public BcReplaceable<BcloudHost, BcloudHost>
{
public:
    virtual ~BcloudHost() = default;

    // The server window, created when missing; null when no server can run.
    virtual BcWebServerDialog *openWebServerDialog();
    // Parent of the log-in dialog; may be null.
    virtual QWidget *mainWindow() const;
    virtual void bringToFront();
    // Sent as the User-Agent of the cloud requests.
    virtual QString productVersion() const;

    // The maker's web-site domain, staging or production as the settings say; every
    // service address of the cloud client derives from it.
    static QString makerSiteDomain();
    // The cloud service's domain, below the maker's.
    static QString cloudSiteDomain();

    // Creates the process-wide BcloudApi and BcloudAuth once, after the preview server.
    void createCloudClient();
    // Exchanges the maker-site access token for cloud tokens and keeps them; true when a
    // cloud access token came back.
    BcAsyncProgressSPtr connectCloudWithMakerAccount();
    // Runs the log-in dialog modally; whether the cloud account is logged in afterwards.
    bool bcloudConnectDialog();
    // Forgets both kept tokens and revokes the maker account's token at the service.
    void revokeBcloudAccess();
    // The name under which the secret store keeps an account's refresh token.
    static QString tokenSecretName(bool cloud);
    // Lets the output dock's status menu list the signed-in accounts and make one current.
    static void installDockAccountSwitch();

private:
    // Keeps each account's refresh token in the secret store after every log-in and
    // refresh, forgets it on revocation, and hands back what an earlier run kept.
    static void keepTokens(const std::shared_ptr<BcloudAuth> &auth);
};
