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

#include <functional>
#include <memory>

// Lines kept as one UTF-8 text with the end of every line noted. The sections of a large
// skin hold millions of lines; a string of its own per line made most of the export's
// time and memory, and the script is written as UTF-8, so the text is kept as it will be
// written. A line may itself hold line breaks (a code element's text): it stays one line
// and is indented as one.
//
// A section that outgrows spillSize() moves its lines to a temporary file as it grows and
// keeps only the newest in memory: the few sections of a large skin that hold a line or
// more for every element would otherwise hold the whole script while the skin itself is
// in memory too. Where no temporary file can be made, the lines stay in memory. The
// temporary file is output too: what goes into it counts against the budget of the
// export on this thread (common/boundary/bcoutputbudget.h), and a section past it drops
// its lines and takes no more, as the export that asked for them has failed.
class ScriptSection
{
public:
    ScriptSection() = default;
    explicit ScriptSection(const QStringList &lines);

    ScriptSection &operator<<(QStringView line);
    ScriptSection &operator<<(const QString &line) { return *this << QStringView(line); }
    ScriptSection &operator<<(const QStringList &lines);
    ScriptSection &operator<<(const ScriptSection &other);

    bool isEmpty() const { return lineCount() == 0; }
    qsizetype lineCount() const { return m_spilledLines + qsizetype(m_ends.size()); }
    // The line's UTF-8 bytes, of a section whose lines are all in memory (not spilled).
    QByteArrayView lineBytes(qsizetype index) const;
    bool isSpilled() const { return m_spilledLines > 0; }
    // Hands every line's UTF-8 bytes to visit in order. False when visit returned false
    // or the lines in the temporary file could not be read back (with a warning).
    template <typename Visit>
    bool forEachLine(Visit visit) const
    {
        if (m_spilledLines > 0 && !readSpilled(std::function<bool(QByteArrayView)>(visit)))
            return false;
        for (qsizetype i = 0; i < qsizetype(m_ends.size()); ++i) {
            if (!visit(lineBytes(i)))
                return false;
        }
        return true;
    }
    QStringList lines() const;
    // The bytes the lines take with depth tabs before each and a line break after each.
    qsizetype indentedSize(int depth) const;

    // The bytes of lines a section holds in memory before it moves them to a temporary
    // file; changed by tests only.
    static qsizetype spillSize();
    static void setSpillSize(qsizetype bytes);

private:
    struct Spill;
    // Appends one line's UTF-8 bytes as they are.
    void appendBytes(QByteArrayView bytes);
    // Moves the lines in memory to the end of the temporary file, once they fill spillSize.
    void spillIfFull();
    bool readSpilled(const std::function<bool(QByteArrayView)> &visit) const;

    // Room for needed bytes, doubled when it runs out, so that millions of small appends
    // stay linear and the text is moved only a few times; the bytes are written in place.
    char *roomFor(qsizetype needed);

    // Both shared, not copied, when a section is copied into the script's runs: a large
    // skin's start-up section holds hundreds of megabytes and millions of line ends. The
    // text's size is its room: the first m_used bytes hold the lines.
    QByteArray m_text;
    qsizetype m_used = 0;
    QList<qsizetype> m_ends;
    // The lines moved out, which come before those in memory: the first m_spilledExtent
    // bytes of the file, each line its length (seven bits a byte, low first, the top
    // bit set on all but the last byte) and its bytes. Copies share the file; a copy
    // that grows gets a file of its own.
    std::shared_ptr<Spill> m_spill;
    qint64 m_spilledExtent = 0;
    qsizetype m_spilledLines = 0;
    qsizetype m_spilledBytes = 0;
    // Set once a temporary file could not be made or written: the rest stays in memory.
    bool m_spillRefused = false;
    // Set once the export's budget refused the temporary file more: the lines are gone.
    bool m_overBudget = false;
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
