#include "skinscript/scriptsection.h"

#include <algorithm>

ScriptSection::ScriptSection(const QStringList &lines)
{
    *this << lines;
}

ScriptSection &ScriptSection::operator<<(QStringView line)
{
    // Doubles the text's room when it runs out, so that millions of small appends stay
    // linear and the text is moved only a few times.
    const qsizetype needed = m_text.size() + line.size();
    if (needed > m_text.capacity())
        m_text.reserve(std::max(needed, 2 * m_text.capacity()));
    m_text += line;
    m_ends.push_back(m_text.size());
    return *this;
}

ScriptSection &ScriptSection::operator<<(const QStringList &lines)
{
    for (const QString &line : lines)
        *this << QStringView(line);
    return *this;
}

ScriptSection &ScriptSection::operator<<(const ScriptSection &other)
{
    const qsizetype offset = m_text.size();
    const qsizetype needed = offset + other.m_text.size();
    if (needed > m_text.capacity())
        m_text.reserve(std::max(needed, 2 * m_text.capacity()));
    m_text += other.m_text;
    for (const qsizetype end : other.m_ends)
        m_ends.push_back(offset + end);
    return *this;
}

QStringView ScriptSection::line(qsizetype index) const
{
    const qsizetype start = index == 0 ? 0 : m_ends[size_t(index - 1)];
    return QStringView(m_text).sliced(start, m_ends[size_t(index)] - start);
}

QStringList ScriptSection::lines() const
{
    QStringList result;
    result.reserve(lineCount());
    for (qsizetype i = 0; i < lineCount(); ++i)
        result << line(i).toString();
    return result;
}

qsizetype ScriptSection::indentedSize(int depth) const
{
    return m_text.size() + lineCount() * (qsizetype(std::max(depth, 0)) + 1);
}

QStringList ScriptSections::value(const QString &key) const
{
    const auto it = m_sections.constFind(key);
    return it == m_sections.constEnd() ? QStringList() : it->lines();
}

const ScriptSection &ScriptSections::section(const QString &key) const
{
    static const ScriptSection none;
    const auto it = m_sections.constFind(key);
    return it == m_sections.constEnd() ? none : *it;
}
