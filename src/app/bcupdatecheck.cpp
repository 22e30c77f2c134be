/*
 * Decides whether an automatic update check is due, which feed it reads, and starts the updater.
 * The version text and the stored settings together choose the channel, and a stored feed address
 * overrides both the built address and the usual interval.
 */
#include "app/bcupdatecheck.h"

#include "app/bcautoupdater.h"
#include "common/bcappsettings.h"
#include "common/bcuisettings.h"


bool BcUpdateCheck::betaWanted(const QString &versionText)
{
    if (versionText.toLower().contains(QLatin1String("beta")))
        return true;
    return BcAppSettings::checkUpdatesBeta.value();
}

bool BcUpdateCheck::alphaWanted(const QString &versionText)
{
    if (versionText.toLower().contains(QLatin1String("alpha")))
        return true;
    return BcAppSettings::checkUpdatesAlpha.value();
}

QString BcUpdateCheck::appcastPath(const QString &versionText)
{
    // Alpha is tested first, so it wins when beta is wanted too; its path has no major version.
    if (alphaWanted(versionText))
        return QStringLiteral("/appcast/turnscope/alpha_q5w9k1pz7rx");
    const QString channel = betaWanted(versionText) ? QStringLiteral("beta") : QStringLiteral("stable");
    return QStringLiteral("/appcast/turnscope/%1/%2").arg(QLatin1String(majorVersion), channel);
}

qint64 BcUpdateCheck::interval(const QString &versionText)
{
    if (BcAppSettings::updateFeed.isStored())
        return 900;
    if (betaWanted(versionText))
        return 10800;
    return 604800;
}

bool BcUpdateCheck::claimAutomaticCheck(qint64 now, const QString &versionText)
{
    const qint64 last = BcAppSettings::lastUpdateCheck.value();
    // The interval must be exceeded: with a last check at 1000 and an interval of 900, 1900 is too
    // early and 1901 is due.
    if (last + interval(versionText) >= now || !BcAppSettings::checkUpdates.value())
        return false;
    // Recorded before any check runs, so a failed one also waits out the interval.
    BcAppSettings::lastUpdateCheck.setValue(now);
    return true;
}

QUrl BcUpdateCheck::feedAddress(const QString &path)
{
    const QUrl fallback = BcUiSettings::makerUrl(BcUiSettings::MakerAddress::Site, path);
    return BcAppSettings::updateFeed.isStored() ? QUrl(BcAppSettings::updateFeed.value()) : fallback;
}

BcAutoUpdater *BcUpdateCheck::startUpdater(const QUrl &feed, const QString &buildNumber, bool automatic)
{
    auto *updater = new BcAutoUpdater(feed, buildNumber);
    // Has to be set before the check starts.
    updater->manualCheck = !automatic;
    updater->checkForUpdates();
    return updater;
}
