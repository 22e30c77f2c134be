// Where the browser tests find node, Chromium and playwright-core; an empty path means
// missing, and the tests skip.
#pragma once

#include <QFileInfo>
#include <QStandardPaths>
#include <QString>

namespace browserlookup {

inline QString findNode()
{
    return QStandardPaths::findExecutable(QStringLiteral("node"));
}

inline QString findChromium()
{
    const QString fromEnv = qEnvironmentVariable("TURNSCOPE_CHROMIUM");
    if (!fromEnv.isEmpty())
        return QFileInfo(fromEnv).isExecutable() ? fromEnv : QString();
    for (const QString &name : {QStringLiteral("chromium"), QStringLiteral("chromium-browser")}) {
        const QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty())
            return path;
    }
    return QString();
}

inline QString findPlaywright()
{
    const QString dir = QStringLiteral(TURNSCOPE_SOURCE_DIR "/src/resources/npm/node_modules/playwright-core");
    return QFileInfo::exists(dir + QStringLiteral("/package.json")) ? dir : QString();
}

} // namespace browserlookup
