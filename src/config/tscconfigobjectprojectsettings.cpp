/*
 * Reads and writes a project's language and fits its list of view-state titles to a given length.
 */
#include "config/tscconfigobjectprojectsettings.h"

#include <QCoreApplication>
#include <QLocale>

TscConfigObjectProjectSettings::TscConfigObjectProjectSettings(const QDomNode &node)
    : BcConfigNode(node)
{
}

QString TscConfigObjectProjectSettings::defaultLanguage()
{
    // QLocale names look like de_DE, and the hyphen turns that into de-DE; a name without an
    // underscore, such as C, stays as it is.
    return QLocale::system().name().replace(QLatin1Char('_'), QLatin1Char('-'));
}

QStringList TscConfigObjectProjectSettings::fitStatesTitles(const QStringList &titles, int count)
{
    QStringList result = titles;
    while (result.size() > count)
        result.removeLast();
    while (result.size() < count) {
        // The number is the new entry's one-based position: one title grown to three adds View
        // State 2 and View State 3.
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
