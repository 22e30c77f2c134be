#include "app/debuglog.h"

#include <QFile>

#include <cstdlib>

void quietMessageHandler(QtMsgType type, const QMessageLogContext &, const QString &)
{
    if (type == QtFatalMsg)
        std::abort();
}

QString debugLogLine(QtMsgType type, const QString &message)
{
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
