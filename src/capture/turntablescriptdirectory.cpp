#include "capture/turntablescriptdirectory.h"

#include "project/bcproject.h"

#include <QSettings>

QDir turntableScriptDirectory()
{
    const QString configured = QSettings().value(QStringLiteral("general/turntable/dir")).toString();
    if (!configured.isEmpty())
        return QDir(configured);
    return userDataFolder({QStringLiteral("BrambleCrestSoftware"), QStringLiteral("Turnscope4"),
                           QStringLiteral("Turntables")});
}
