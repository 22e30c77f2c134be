// The outside tools some image tests compare with (libtiff's tools, ImageMagick,
// pngcheck): found on the path and run with a time limit. A test whose tool is missing
// skips.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace OtherTools {

inline QString find(const QString &name)
{
    return QStandardPaths::findExecutable(name);
}

// ImageMagick's convert, Debian's versioned name first: a plain "convert" on the path
// may be a wrapper of another version.
inline QString imageMagick()
{
    const QString versioned = find(QStringLiteral("convert-im6.q16"));
    return versioned.isEmpty() ? find(QStringLiteral("convert")) : versioned;
}

// True when the program ran and ended with 0; output gets what it printed.
inline bool run(const QString &program, const QStringList &args, QByteArray *output = nullptr)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(30000))
        return false;
    if (output)
        *output = process.readAllStandardOutput() + process.readAllStandardError();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace OtherTools
