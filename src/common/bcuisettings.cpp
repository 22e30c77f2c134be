#include "common/bcuisettings.h"

#include <QSettings>

QFileDialog::Options BcUiSettings::fileDialogOptions()
{
    if (QSettings().value(QStringLiteral("general/nativedialogs"), true).toBool())
        return {};
    return QFileDialog::DontUseNativeDialog;
}

bool BcUiSettings::smallToolbarIcons()
{
    return QSettings().value(QStringLiteral("toolbar/smallicons"), 0).toInt() != 0;
}

bool BcUiSettings::darkTheme()
{
    return QSettings().value(QStringLiteral("general/darktheme"), true).toBool();
}

QString BcUiSettings::themedIconPath(const QString &path)
{
    return darkTheme() ? path + QStringLiteral("_bright.png") : path + QStringLiteral(".png");
}

namespace {

struct AddressSetting {
    BcUiSettings::MakerAddress which;
    const char *key;
    const char *fallback;
};

const AddressSetting addressSettings[] = {
    {BcUiSettings::MakerAddress::Site, "general/makersite", "https://turnscope.app"},
    {BcUiSettings::MakerAddress::Documentation, "general/documentationbase", "https://turnscope.app"},
    {BcUiSettings::MakerAddress::NewsFeed, "general/newsfeed", "https://turnscope.app/news/feed/"},
    {BcUiSettings::MakerAddress::Blog, "general/blogurl", "https://turnscope.app/blog/"},
    {BcUiSettings::MakerAddress::Tutorial, "general/tutorialbase", "https://turnscope.app"},
    {BcUiSettings::MakerAddress::SupportMail, "general/supportmail", "support@turnscope.app"},
};

} // namespace

QString BcUiSettings::makerAddress(MakerAddress which)
{
    for (const AddressSetting &setting : addressSettings) {
        if (setting.which == which)
            return QSettings().value(QLatin1String(setting.key), QLatin1String(setting.fallback)).toString();
    }
    return QString();
}

QUrl BcUiSettings::makerUrl(MakerAddress which, const QString &path)
{
    QString base = makerAddress(which);
    if (path.isEmpty())
        return QUrl(base);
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
    const QString misread = QStringLiteral("General/");
    const QStringList keys = settings.allKeys();
    for (const QString &key : keys) {
        if (!key.startsWith(misread))
            continue;
        const QString stored = QStringLiteral("general/") + key.mid(misread.size());
        // A value written in this run under the right name is the newer one.
        if (!settings.contains(stored))
            settings.setValue(stored, settings.value(key));
        settings.remove(key);
    }
}
