/*
 * Sorts the program's arguments, in one pass from left to right, into batch flags, a template path
 * and a list of files, which the caller reads from the public fields afterwards. Position matters:
 * "-x" changes how later folders are taken, and a help or version switch ends the pass with the
 * remaining arguments unread. Nothing is reset at the start, so a second scan on the same object
 * adds to the first.
 */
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
    // Only the folder itself is searched, not its subfolders. QDir matches the patterns without
    // regard to case, so "A.JPG" is found too, and the order is whatever the file system gives. A
    // folder that does not exist yields an empty list.
    const QFileInfoList infos = QDir(folder).entryInfoList(patterns, QDir::Files, QDir::Unsorted);
    for (const QFileInfo &info : infos)
        entries << info.absoluteFilePath();
    return entries;
}

QString BcCommandLine::usage()
{
    return QStringLiteral(
        "Usage: turnscope [options] [files or folders]\n"
        "       turnscope -x [-t template.tscr] [batch options] folders or projects\n"
        "\n"
        "  -x                   export without a window: each project, or each folder of\n"
        "                       images poured into the template, is written to its outputs\n"
        "  -t <template>        the project whose settings a folder of images takes\n"
        "  --createprojectfile  save the project beside the images of each folder\n"
        "  --nooutput           write no output (with --createprojectfile)\n"
        "  --askprocess, --askvp, --askud\n"
        "                       ask for the processing, viewing parameters, user data\n"
        "  --debug              write the debug log\n"
        "  -V                   print the version and end\n"
        "  -h, --help           print this text and end\n"
        "\n"
        "A batch run ends with 0 when every entry was exported, 1 when one failed and 2\n"
        "when no folder or project was given.\n");
}

void BcCommandLine::scan(const QStringList &arguments)
{
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        qCDebug(lcApp) << "arg " << argument;
        // A lone "-" is too short for an option and is kept as a file. After a single dash only
        // the second character is compared, so "-xyz" acts as "-x".
        if (argument.startsWith(QLatin1Char('-')) && argument.size() >= 2) {
            const QChar second = argument.at(1);
            if (second == QLatin1Char('-')) {
                const QString option = argument.mid(2).toLower();
                // This option carries a value, which is stepped over so that it is not taken for a
                // file. When it is the last argument, the index runs past the end and the loop
                // stops.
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
                else if (option == QLatin1String("debug")) {
                    // Runs in the middle of the scan, so the callback has to be set before scan()
                    // is called; leaving it empty is allowed.
                    if (onDebug)
                        onDebug();
                } else if (option == QLatin1String("help")) {
                    printHelp = true;
                    return;
                } else if (option != QLatin1String("opencapture") && option != QLatin1String("connectcamera")
                           && option != QLatin1String("connectturntable")) {
                    // "opencapture", "connectcamera" and "connectturntable" are accepted
                    // and do nothing.
                    unknownOptions << argument;
                }
            } else if (second == QLatin1Char('x')) {
                batch = true;
            } else if (second == QLatin1Char('t')) {
                // The argument after "-t" is consumed as it stands and does not reach the file
                // list. A "-t" at the very end leaves templatePath as it was.
                if (i + 1 < arguments.size())
                    templatePath = arguments.at(++i);
            } else if (second == QLatin1Char('V')) {
                printVersion = true;
                return;
            } else if (second == QLatin1Char('h')) {
                printHelp = true;
                return;
            } else {
                unknownOptions << argument;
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
