// What the cloud client needs of the application around it: the preview server that
// carries the browser call-backs, the main window, the product's name for the
// User-Agent. The application installs its own host; the base class serves a program
// without one (tests, tools) and holds the steps every host shares.
#pragma once

#include "common/bcasyncprogress.h"
#include "common/bcreplaceable.h"

#include <QString>

class BcWebServerDialog;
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

    // The maker's web-site domain, staging or production by "bcloud/usestagingserver".
    static QString makerSiteDomain();
    // The cloud service's domain shown in the log-in dialog.
    static QString cloudSiteDomain();

    // Creates the process-wide BcloudApi and BcloudAuth once, after the preview server.
    void createCloudClient();
    // Exchanges the maker-site access token for cloud tokens and keeps them; true when a
    // cloud access token came back.
    BcAsyncProgressSPtr connectCloudWithMakerAccount();
    // Runs the log-in dialog modally; whether the cloud account is logged in afterwards.
    bool bcloudConnectDialog();
};
