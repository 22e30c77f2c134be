#include "skinscript/scriptsection.h"

#include <algorithm>

ScriptSection::ScriptSection(const QStringList &lines)
{
    *this << lines;
}

void ScriptSection::reserveFor(qsizetype needed)
{
    if (needed > m_text.capacity())
        m_text.reserve(std::max(needed, 2 * m_text.capacity()));
}

ScriptSection &ScriptSection::operator<<(QStringView line)
{
    const qsizetype at = m_text.size();
    const qsizetype length = line.size();
    reserveFor(at + length);
    // Nearly every line is ASCII and is copied as it is; any other goes through the
    // UTF-8 encoder.
    m_text.resize(at + length);
    char *out = m_text.data() + at;
    const char16_t *in = line.utf16();
    for (qsizetype i = 0; i < length; ++i) {
        if (in[i] >= 0x80) {
            m_text.truncate(at);
            const QByteArray encoded = line.toUtf8();
            reserveFor(at + encoded.size());
            m_text += encoded;
            break;
        }
        out[i] = char(in[i]);
    }
    m_ends.append(m_text.size());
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
    if (isEmpty()) {
        *this = other;
        return *this;
    }
    const qsizetype offset = m_text.size();
    reserveFor(offset + other.m_text.size());
    m_text += other.m_text;
    for (const qsizetype end : other.m_ends)
        m_ends.append(offset + end);
    return *this;
}

QByteArrayView ScriptSection::lineBytes(qsizetype index) const
{
    const qsizetype start = index == 0 ? 0 : m_ends.at(index - 1);
    return QByteArrayView(m_text).sliced(start, m_ends.at(index) - start);
}

QStringList ScriptSection::lines() const
{
    QStringList result;
    result.reserve(lineCount());
    for (qsizetype i = 0; i < lineCount(); ++i)
        result << QString::fromUtf8(lineBytes(i));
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
