// The code of one section of a writer scope (its start-up code, or the code it runs for
// one player event), and the sections of a scope by name.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QStringView>


// Lines kept as one UTF-8 text with the end of every line noted. The sections of a large
// skin hold millions of lines; a string of its own per line made most of the export's
// time and memory, and the script is written as UTF-8, so the text is kept as it will be
// written. A line may itself hold line breaks (a code element's text): it stays one line
// and is indented as one.
class ScriptSection
{
public:
    ScriptSection() = default;
    explicit ScriptSection(const QStringList &lines);

    ScriptSection &operator<<(QStringView line);
    ScriptSection &operator<<(const QString &line) { return *this << QStringView(line); }
    ScriptSection &operator<<(const QStringList &lines);
    ScriptSection &operator<<(const ScriptSection &other);

    bool isEmpty() const { return m_ends.isEmpty(); }
    qsizetype lineCount() const { return qsizetype(m_ends.size()); }
    // The line's UTF-8 bytes.
    QByteArrayView lineBytes(qsizetype index) const;
    QStringList lines() const;
    // The bytes the lines take with depth tabs before each and a line break after each.
    qsizetype indentedSize(int depth) const;

private:
    // Room for needed bytes, doubled when it runs out, so that millions of small appends
    // stay linear and the text is moved only a few times; the bytes are written in place.
    char *roomFor(qsizetype needed);

    // Both shared, not copied, when a section is copied into the script's runs: a large
    // skin's start-up section holds hundreds of megabytes and millions of line ends. The
    // text's size is its room: the first m_used bytes hold the lines.
    QByteArray m_text;
    qsizetype m_used = 0;
    QList<qsizetype> m_ends;
};

// The sections of a scope by name, in the order of their names.
class ScriptSections
{
public:
    using Map = QMap<QString, ScriptSection>;

    ScriptSection &operator[](const QString &key) { return m_sections[key]; }
    // The section's lines; none for a section that was never filled.
    QStringList value(const QString &key) const;
    // The section itself, or an empty one.
    const ScriptSection &section(const QString &key) const;
    bool contains(const QString &key) const { return m_sections.contains(key); }
    bool isEmpty() const { return m_sections.isEmpty(); }
    qsizetype size() const { return m_sections.size(); }
    QStringList keys() const { return m_sections.keys(); }
    Map::const_iterator constBegin() const { return m_sections.constBegin(); }
    Map::const_iterator constEnd() const { return m_sections.constEnd(); }

private:
    Map m_sections;
};
