#include "config/tscconfigobjectprojectsettings.h"

#include <QCoreApplication>
#include <QLocale>

TscConfigObjectProjectSettings::TscConfigObjectProjectSettings(const QDomNode &node)
    : BcConfigNode(node)
{
}

QString TscConfigObjectProjectSettings::defaultLanguage()
{
    return QLocale::system().name().replace(QLatin1Char('_'), QLatin1Char('-'));
}

QStringList TscConfigObjectProjectSettings::fitStatesTitles(const QStringList &titles, int count)
{
    QStringList result = titles;
    while (result.size() > count)
        result.removeLast();
    while (result.size() < count) {
        result.append(QCoreApplication::translate("Object View State Title", "View State") +
                      QLatin1Char(' ') + QString::number(result.size() + 1));
    }
    return result;
}

QString TscConfigObjectProjectSettings::language() const
{
    return BcConfigNode::getString("language", defaultLanguage());
}

void TscConfigObjectProjectSettings::setLanguage(const QString & value)
{
    BcConfigNode::setString("language", value);
}

bool TscConfigObjectProjectSettings::translateHotspotMedia() const
{
    return BcConfigNode::getInt("translatehotspotmedia", 1) != 0;
}

void TscConfigObjectProjectSettings::setTranslateHotspotMedia(bool value)
{
    BcConfigNode::setInt("translatehotspotmedia", value ? 1 : 0);
}

QString TscConfigObjectProjectSettings::translationsPath() const
{
    return BcConfigNode::getString("translationspath", QStringLiteral("translations"));
}

void TscConfigObjectProjectSettings::setTranslationsPath(const QString & value)
{
    BcConfigNode::setString("translationspath", value);
}

QVariantMap TscConfigObjectProjectSettings::translationsAvailable() const
{
    return BcConfigNode::getMap("translationsavailable");
}

void TscConfigObjectProjectSettings::setTranslationsAvailable(const QVariantMap & value)
{
    BcConfigNode::setMap("translationsavailable", value);
}

QVariantMap TscConfigObjectProjectSettings::translationsNames() const
{
    return BcConfigNode::getMap("translationsnames");
}

void TscConfigObjectProjectSettings::setTranslationsNames(const QVariantMap & value)
{
    BcConfigNode::setMap("translationsnames", value);
}

QVariantMap TscConfigObjectProjectSettings::translationsEnabled() const
{
    return BcConfigNode::getMap("translationsenabled");
}

void TscConfigObjectProjectSettings::setTranslationsEnabled(const QVariantMap & value)
{
    BcConfigNode::setMap("translationsenabled", value);
}

QString TscConfigObjectProjectSettings::cloudId() const
{
    return BcConfigNode::getString("cloudid", QString());
}

void TscConfigObjectProjectSettings::setCloudId(const QString & value)
{
    BcConfigNode::setString("cloudid", value);
}

QString TscConfigObjectProjectSettings::cloudAccountId() const
{
    return BcConfigNode::getString("cloudaccountid", QString());
}

void TscConfigObjectProjectSettings::setCloudAccountId(const QString & value)
{
    BcConfigNode::setString("cloudaccountid", value);
}

QStringList TscConfigObjectProjectSettings::statesTitles() const
{
    return BcConfigNode::getStringList("statestitles");
}

void TscConfigObjectProjectSettings::setStatesTitles(const QStringList & value)
{
    BcConfigNode::setStringList("statestitles", value);
}
