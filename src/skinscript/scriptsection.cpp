#include "skinscript/scriptsection.h"

#include <algorithm>

ScriptSection::ScriptSection(const QStringList &lines)
{
    *this << lines;
}

char *ScriptSection::roomFor(qsizetype needed)
{
    if (needed > m_text.size())
        m_text.resize(std::max({needed, 2 * m_text.size(), qsizetype(256)}));
    return m_text.data();
}

ScriptSection &ScriptSection::operator<<(QStringView line)
{
    const qsizetype length = line.size();
    char *out = roomFor(m_used + length) + m_used;
    // Nearly every line is ASCII and is copied as it is; any other goes through the
    // UTF-8 encoder.
    const char16_t *in = line.utf16();
    qsizetype i = 0;
    while (i < length && in[i] < 0x80) {
        out[i] = char(in[i]);
        ++i;
    }
    if (i == length) {
        m_used += length;
    } else {
        const QByteArray encoded = line.toUtf8();
        std::copy(encoded.cbegin(), encoded.cend(), roomFor(m_used + encoded.size()) + m_used);
        m_used += encoded.size();
    }
    m_ends.append(m_used);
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
    if (&other == this) {
        const ScriptSection copy = other;
        return *this << copy;
    }
    const qsizetype offset = m_used;
    char *to = roomFor(offset + other.m_used) + offset;
    std::copy_n(other.m_text.constData(), other.m_used, to);
    m_used += other.m_used;
    for (const qsizetype end : other.m_ends)
        m_ends.append(offset + end);
    return *this;
}

QByteArrayView ScriptSection::lineBytes(qsizetype index) const
{
    const qsizetype start = index == 0 ? 0 : m_ends.at(index - 1);
    return QByteArrayView(m_text.constData() + start, m_ends.at(index) - start);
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
    return m_used + lineCount() * (qsizetype(std::max(depth, 0)) + 1);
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
