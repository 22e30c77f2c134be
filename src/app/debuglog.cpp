#include "app/debuglog.h"

#include <QFile>

#include <cstdlib>

void quietMessageHandler(QtMsgType type, const QMessageLogContext &, const QString &)
{
    if (type == QtFatalMsg)
        std::abort();
}

namespace {

QString debugLogCut(const QString &message)
{
    if (message.size() <= debugLogMessageLimit)
        return message;
    qsizetype kept = debugLogMessageLimit;
    // A character of two units stays whole.
    if (message.at(kept - 1).isHighSurrogate())
        --kept;
    return message.left(kept) + QStringLiteral(" [... %1 more characters]").arg(message.size() - kept);
}

} // namespace

QString debugLogLine(QtMsgType type, const QString &text)
{
    const QString message = debugLogCut(text);
    switch (type) {
    case QtDebugMsg:
        return QStringLiteral("Debug: %1\n").arg(message);
    case QtWarningMsg:
        return QStringLiteral("Warning: %1\n").arg(message);
    case QtCriticalMsg:
        return QStringLiteral("Critical: %1\n").arg(message);
    case QtFatalMsg:
        return QStringLiteral("Fatal: %1\n").arg(message);
    case QtInfoMsg:
        break;
    }
    return QString();
}

void writeDebugLog(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    const QString line = debugLogLine(type, message);
    if (!line.isEmpty()) {
        // Opened and closed for every message, so the file is complete up to the last
        // line even when the process dies right after it.
        QFile file(QStringLiteral("./turnscope.log"));
        if (file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
            file.write(line.toUtf8());
            file.close();
        }
    }
    if (type == QtFatalMsg)
        std::abort();
}
