// When and where the program looks for a newer build: the channel, the feed address and the
// interval between automatic checks. The updater (bcautoupdater.h) does the looking.
#pragma once

#include <QString>
#include <QUrl>

class BcAutoUpdater;

namespace BcUpdateCheck {

// The major version: part of the feed paths, the feed setting's key and the help pages.
inline constexpr char majorVersion[] = "4";

// A build whose version text names the channel always uses it; otherwise the settings
// versioncheck/enabledbeta and versioncheck/enabledalpha choose.
bool betaWanted(const QString &versionText);
bool alphaWanted(const QString &versionText);

// The object-movie feed path of the wanted channel (pre-release before beta before stable).
QString appcastPath(const QString &versionText);

// Seconds between automatic checks: 15 minutes with a feed of one's own, 3 hours on the
// beta channel, 7 days otherwise.
qint64 interval(const QString &versionText);

// The scheduled check at now (seconds since 1970 UTC): true when one is due and switched
// on, and then the time is recorded before anything is fetched.
bool claimAutomaticCheck(qint64 now, const QString &versionText);

// versioncheck/url_v4 when set, else the maker's site followed by the path.
QUrl feedAddress(const QString &path);

// Creates the updater for the feed and starts its check; it deletes itself when done.
BcAutoUpdater *startUpdater(const QUrl &feed, const QString &buildNumber, bool automatic);

} // namespace BcUpdateCheck
