#include "cloud/bcloudhost.h"

#include "cloud/bcloudapi.h"
#include "cloud/bcloudauth.h"
#include "cloud/dlgbcloudlogin.h"
#include "common/bcdialogrunner.h"
#include "webserver/bcwebserverdialog.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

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

QString BcloudHost::productVersion() const
{
    return QCoreApplication::applicationName() + QLatin1Char(' ') + QCoreApplication::applicationVersion();
}

QString BcloudHost::makerSiteDomain()
{
    return QSettings().value(QStringLiteral("bcloud/usestagingserver"), false).toBool() ? QStringLiteral("staging.bramblecrest.example")
                                                                                       : QStringLiteral("bramblecrest.example");
}

QString BcloudHost::cloudSiteDomain()
{
    return QStringLiteral("crestcloud.example");
}

void BcloudHost::createCloudClient()
{
    if (BcloudAuth::instance())
        return;
    // The browser log-in comes back through the preview server.
    openWebServerDialog();
    BcloudApi::setInstance(std::make_shared<BcloudApi>());
    BcloudAuth::setInstance(std::make_shared<BcloudAuth>());
}

BcAsyncProgressSPtr BcloudHost::connectCloudWithMakerAccount()
{
    auto progress = BcAsyncProgressSPtr::create();
    const BcloudAuthSPtr auth = BcloudAuth::instance();
    if (!auth) {
        progress->finish(false);
        return progress;
    }
    const BcAsyncProgressSPtr exchange = auth->exchangeBcrestToken();
    QObject::connect(exchange.data(), &BcAsyncProgress::finished, progress.data(),
                     [progress, exchange = exchange.data(), auth](bool success) {
                         const QJsonObject object = exchange->resultJson().object();
                         if (!success || object.isEmpty()) {
                             progress->finish(false);
                             return;
                         }
                         const QString refresh = object.value(QStringLiteral("refreshToken")).toString();
                         if (!refresh.isEmpty())
                             auth->setRefreshToken(refresh, true);
                         const QString token = object.value(QStringLiteral("token")).toString();
                         if (token.isEmpty()) {
                             progress->finish(false);
                             return;
                         }
                         auth->setAccessToken(token, true);
                         emit auth->bcloudAuthenticated();
                         progress->finish(true);
                     });
    return progress;
}

bool BcloudHost::bcloudConnectDialog()
{
    createCloudClient();
    auto *dialog = new DlgBcloudLogin(mainWindow());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    BcDialogRunner::current()->run(dialog);
    const BcloudAuthSPtr auth = BcloudAuth::instance();
    return auth && auth->isLoggedIn(true);
}
