/*
 * Keeps both release texts as literals and publishes them; the build number is set only once an
 * application object exists.
 */
#include "app/bcversion.h"

#include <QCoreApplication>

QString applicationVersionString()
{
    return QStringLiteral("4.0.1a");
}

QString applicationBuildNumber()
{
    return QStringLiteral("20869");
}

void installApplicationVersion()
{
    QCoreApplication::setApplicationVersion(applicationVersionString());
    if (QCoreApplication *app = QCoreApplication::instance())
        app->setProperty("buildNumber", applicationBuildNumber());
}
