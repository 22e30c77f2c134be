#include "app/bccommandline.h"

#include "common/bclogging.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

QStringList BcCommandLine::folderEntries(const QString &folder)
{
    QStringList entries;
    const QStringList patterns = {QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"), QStringLiteral("*.png"),
                                  QStringLiteral("*.tif"), QStringLiteral("*.tiff"), QStringLiteral("*.mov"),
                                  QStringLiteral("*.tscr")};
    const QFileInfoList infos = QDir(folder).entryInfoList(patterns, QDir::Files, QDir::Unsorted);
    for (const QFileInfo &info : infos)
        entries << info.absoluteFilePath();
    return entries;
}

void BcCommandLine::scan(const QStringList &arguments)
{
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        qCDebug(lcApp) << "arg " << argument;
        if (argument.startsWith(QLatin1Char('-')) && argument.size() >= 2) {
            const QChar second = argument.at(1);
            if (second == QLatin1Char('-')) {
                const QString option = argument.mid(2).toLower();
                if (option == QLatin1String("swf"))
                    ++i;
                else if (option == QLatin1String("askprocess"))
                    batchOptions |= BatchAskProcess;
                else if (option == QLatin1String("askvp"))
                    batchOptions |= BatchAskViewingParameters;
                else if (option == QLatin1String("askud"))
                    batchOptions |= BatchAskUserdata;
                else if (option == QLatin1String("createprojectfile"))
                    batchOptions |= BatchCreateProjectFile;
                else if (option == QLatin1String("nooutput"))
                    batchOptions |= BatchNoOutput;
                else if (option == QLatin1String("debug") && onDebug)
                    onDebug();
                // "opencapture", "connectcamera", "connectturntable" and unknown names
                // are accepted and do nothing.
            } else if (second == QLatin1Char('x')) {
                batch = true;
            } else if (second == QLatin1Char('t')) {
                if (i + 1 < arguments.size())
                    templatePath = arguments.at(++i);
            } else if (second == QLatin1Char('V')) {
                printVersion = true;
                return;
            }
            continue;
        }
        // A folder seen before "-x" stands for its files; after "-x" the batch takes it whole.
        if (!batch && QFileInfo(argument).isDir())
            files << folderEntries(argument);
        else
            files << argument;
    }
}
