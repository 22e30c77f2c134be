// Writing long blocks of generated code line by line: the generators of scroll areas,
// cloners, seek bars and videos give each line its nesting depth and write the
// element's script name as {n}.
#pragma once

#include <QString>
#include <QStringList>

// A line whose text is complete already.
inline void appendCodeLine(QStringList &lines, int depth, const QString &text)
{
    lines << QString(depth, QLatin1Char('\t')) + text;
}

inline void appendCodeLine(QStringList &lines, int depth, const QString &text, const QString &scriptName)
{
    appendCodeLine(lines, depth, QString(text).replace(QLatin1String("{n}"), scriptName));
}
