// Writing long blocks of generated code line by line: the generators of scroll areas,
// cloners, seek bars, videos and PDF documents give each line its nesting depth and write the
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

// The same as a callable for one block: line(depth, text) appends to the block's lines.
class JsSkinElementCodeLines
{
public:
    JsSkinElementCodeLines(QStringList &lines, const QString &scriptName)
        : m_lines(lines)
        , m_scriptName(scriptName)
    {
    }

    void operator()(int depth, const QString &text) const { appendCodeLine(m_lines, depth, text, m_scriptName); }

private:
    QStringList &m_lines;
    const QString m_scriptName;
};
