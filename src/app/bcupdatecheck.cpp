#include "app/bcupdatecheck.h"

#include "app/bcautoupdater.h"
#include "common/bcuisettings.h"

#include <QSettings>

namespace {

QString feedKey()
{
    return QStringLiteral("versioncheck/url_v%1").arg(QLatin1String(BcUpdateCheck::majorVersion));
}

} // namespace

bool BcUpdateCheck::betaWanted(const QString &versionText)
{
    if (versionText.toLower().contains(QLatin1String("beta")))
        return true;
    return QSettings().value(QStringLiteral("versioncheck/enabledbeta"), false).toBool();
}

bool BcUpdateCheck::alphaWanted(const QString &versionText)
{
    if (versionText.toLower().contains(QLatin1String("alpha")))
        return true;
    return QSettings().value(QStringLiteral("versioncheck/enabledalpha"), false).toBool();
}

QString BcUpdateCheck::appcastPath(const QString &versionText)
{
    if (alphaWanted(versionText))
        return QStringLiteral("/appcast/turnscope/alpha_q5w9k1pz7rx");
    const QString channel = betaWanted(versionText) ? QStringLiteral("beta") : QStringLiteral("stable");
    return QStringLiteral("/appcast/turnscope/%1/%2").arg(QLatin1String(majorVersion), channel);
}

qint64 BcUpdateCheck::interval(const QString &versionText)
{
    if (QSettings().contains(feedKey()))
        return 900;
    if (betaWanted(versionText))
        return 10800;
    return 604800;
}

bool BcUpdateCheck::claimAutomaticCheck(qint64 now, const QString &versionText)
{
    QSettings settings;
    const qint64 last = settings.value(QStringLiteral("versioncheck/lastcheck"), 0).toLongLong();
    if (last + interval(versionText) >= now || !settings.value(QStringLiteral("versioncheck/enabled"), true).toBool())
        return false;
    settings.setValue(QStringLiteral("versioncheck/lastcheck"), quint64(now));
    return true;
}

QUrl BcUpdateCheck::feedAddress(const QString &path)
{
    const QUrl fallback = BcUiSettings::makerUrl(BcUiSettings::MakerAddress::Site, path);
    const QVariant configured = QSettings().value(feedKey());
    return configured.isValid() ? QUrl(configured.toString()) : fallback;
}

BcAutoUpdater *BcUpdateCheck::startUpdater(const QUrl &feed, const QString &buildNumber, bool automatic)
{
    auto *updater = new BcAutoUpdater(feed, buildNumber);
    updater->manualCheck = !automatic;
    updater->checkForUpdates();
    return updater;
}
