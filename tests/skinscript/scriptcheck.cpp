/*
 * Writes a script to a temporary file, hands it to Node and turns the exit state into a flag and a
 * text. Both parses and run go through runNode and differ in the arguments they pass.
 */
#include "scriptcheck.h"

#include "testsupport/testsupport.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QFile>

namespace ScriptCheck {

namespace {

QString nodeProgram()
{
    return TestSupport::findNode();
}

QString runNode(const QStringList &arguments, const QString &script, bool *ok)
{
    // The directory and the script in it are removed on return, by which time the wait below is
    // over.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("script.js"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *ok = false;
        return QStringLiteral("cannot write the script");
    }
    file.write(script.toUtf8());
    file.close();
    QProcess process;
    process.start(nodeProgram(), QStringList(arguments) << path);
    process.waitForFinished(60000);
    *ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    // On failure the text is Node's error output, so callers can show it as the message.
    return *ok ? QString::fromUtf8(process.readAllStandardOutput())
               : QString::fromUtf8(process.readAllStandardError());
}

} // namespace

bool nodeAvailable()
{
    return !nodeProgram().isEmpty();
}

bool parses(const QString &script, QString *error)
{
    bool ok = false;
    const QString message = runNode({QStringLiteral("--check")}, script, &ok);
    if (!ok && error)
        *error = message;
    return ok;
}

QString run(const QString &script, bool *ok)
{
    bool ran = false;
    const QString output = runNode({}, script, &ran);
    if (ok)
        *ok = ran;
    return output;
}

} // namespace ScriptCheck
