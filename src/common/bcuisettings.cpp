/*
 * Reads the interface settings afresh at each call and turns them into what widgets need: dialog
 * options, icon paths and the maker's addresses. Nothing is cached here, so callers must ask again
 * to see a change. documentationUrl() goes through makerUrl(), which takes its base from
 * makerAddress().
 */
#include "common/bcuisettings.h"

#include "common/bcappsettings.h"

#include <QSettings>

QFileDialog::Options BcUiSettings::fileDialogOptions()
{
    if (BcAppSettings::nativeDialogs.value())
        return {};
    return QFileDialog::DontUseNativeDialog;
}

bool BcUiSettings::smallToolbarIcons()
{
    return BcAppSettings::smallToolbarIcons.value() != 0;
}

bool BcUiSettings::darkTheme()
{
    return BcAppSettings::darkTheme.value();
}

QString BcUiSettings::themedIconPath(const QString &path)
{
    return darkTheme() ? path + QStringLiteral("_bright.png") : path + QStringLiteral(".png");
}

QString BcUiSettings::makerAddress(MakerAddress which)
{
    switch (which) {
    case MakerAddress::Site: return BcAppSettings::makerSite.value();
    case MakerAddress::Documentation: return BcAppSettings::documentationBase.value();
    case MakerAddress::NewsFeed: return BcAppSettings::newsFeed.value();
    case MakerAddress::Blog: return BcAppSettings::blogAddress.value();
    case MakerAddress::Tutorial: return BcAppSettings::tutorialBase.value();
    case MakerAddress::SupportMail: return BcAppSettings::supportMail.value();
    }
    return QString();
}

QUrl BcUiSettings::makerUrl(MakerAddress which, const QString &path)
{
    QString base = makerAddress(which);
    if (path.isEmpty())
        return QUrl(base);
    // Slashes at the end of the base are dropped and one is put back: base ".../help//" with path
    // "intro" gives ".../help/intro".
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return QUrl(base + (path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path));
}

QUrl BcUiSettings::documentationUrl(const QString &path)
{
    return makerUrl(MakerAddress::Documentation, path);
}

void BcUiSettings::restoreGeneralGroup(QSettings &settings)
{
    // Qt's own spelling of the group, not a key of ours.
    const QString misread = QStringLiteral("General/");
    // allKeys() returns a list of its own, so writing and removing keys inside the loop does not
    // disturb the walk.
    const QStringList keys = settings.allKeys();
    for (const QString &key : keys) {
        if (!key.startsWith(misread))
            continue;
        const QString stored = QStringLiteral("general/") + key.mid(misread.size());
        // A value written in this run under the right name is the newer one.
        if (!settings.contains(stored))
            settings.setValue(stored, settings.value(key));
        // Removed in either case, so a second call finds nothing left to move.
        settings.remove(key);
    }
}
