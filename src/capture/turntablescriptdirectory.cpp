/*
 * Looks the setting up on each call, so a changed folder counts from the next call on.
 */
#include "capture/turntablescriptdirectory.h"

#include "common/bcappsettings.h"
#include "project/bcproject.h"


QDir turntableScriptDirectory()
{
    const QString configured = BcAppSettings::turntableFolder.value();
    // A configured path is returned unchecked.
    if (!configured.isEmpty())
        return QDir(configured);
    return userDataFolder({QStringLiteral("BrambleCrestSoftware"), QStringLiteral("Turnscope4"),
                           QStringLiteral("Turntables")});
}
