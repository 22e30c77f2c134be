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

QUrl BcUiSettings::documentationUrl(const QString &path)
{
    QString base = QSettings().value(QStringLiteral("general/documentationbase"),
                                     QStringLiteral("https://turnscope.app")).toString();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return QUrl(base + (path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path));
}
