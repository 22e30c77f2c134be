/*
 * Answers the project's messages without a window: they all pass through one writer, which records
 * the line and prints it to standard error, and whatever needs a reply gets the declining one at
 * once.
 */
#include "app/bcconsoleprojectmessagesink.h"

#include <cstdio>

void BcConsoleProjectMessageSink::write(const QString &title, const QString &text)
{
    const QString line = title.isEmpty() ? text : title + QLatin1Char('\n') + text;
    written << line;
    std::fprintf(stderr, "%s\n", qPrintable(line));
    std::fflush(stderr);
}

void BcConsoleProjectMessageSink::warning(QWidget *, const QString &title, const QString &text)
{
    write(title, text);
}

void BcConsoleProjectMessageSink::information(QWidget *, const QString &title, const QString &text)
{
    write(title, text);
}

BcProjectMessageSink::Answer BcConsoleProjectMessageSink::question(QWidget *, const QString &title,
                                                                   const QString &text, bool withCancel)
{
    write(title, text);
    return withCancel ? Cancel : No;
}

QString BcConsoleProjectMessageSink::saveFileName(QWidget *, const QString &caption, const QString &, const QString &,
                                                  bool)
{
    // With no text, the recorded line is the caption followed by a line break.
    write(caption, QString());
    // The empty name tells the caller that no file was chosen.
    return QString();
}
