// The program's message handlers: silent by default; with the debug option every
// message is appended to "./turnscope.log" in the working folder.
#pragma once

#include <QString>
#include <QtGlobal>

// Drops every message; a fatal one still ends the process.
void quietMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &message);

// Appends "Debug: %1", "Warning: %1", "Critical: %1" or "Fatal: %1" and an end of line to
// ./turnscope.log (informational messages are not written), then aborts on a fatal one.
void writeDebugLog(QtMsgType type, const QMessageLogContext &context, const QString &message);

// The log line of a message, or empty when the type is not logged. A message longer than
// debugLogMessageLimit characters (a reply or a file's text that found its way into it)
// is cut there, and the line says how many characters were left out.
QString debugLogLine(QtMsgType type, const QString &message);
constexpr qsizetype debugLogMessageLimit = 16 * 1024;
