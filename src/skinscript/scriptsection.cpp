/*
 * Collects script lines as UTF-8 in one memory buffer and moves them to a temporary file once the
 * buffer reaches a common size limit. Each append writes behind m_used, records the line's end in
 * m_ends and calls spillIfFull(), which writes the lines as length-prefixed records that
 * readSpilled() decodes again. Copies share a file until one of them has more to spill. After the
 * export's budget refuses a charge, a section ignores further lines.
 */
#include "skinscript/scriptsection.h"

#include "common/boundary/bcoutputbudget.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <QtDebug>

#include <algorithm>
#include <atomic>

namespace scriptsection {

// Large enough that a skin of a thousand elements never touches the disk, small enough
// that a large skin's few long sections stay a small part of its memory.
std::atomic<qsizetype> spillSize{qsizetype(256) << 10};

constexpr qint64 blockSize = qint64(1) << 20;

// Writes seven bits per byte, lowest first, with the high bit set while more bytes follow: 300
// becomes 0xAC 0x02, and 0 is a single zero byte.
void putLength(QByteArray &out, quint64 length)
{
    while (length >= 0x80) {
        out.append(char(0x80 | (length & 0x7f)));
        length >>= 7;
    }
    out.append(char(length));
}

// Charges what goes into a temporary file to the export on this thread, if any.
bool spillFits(qint64 bytes)
{
    BcOutputBudget *budget = BcOutputBudget::current();
    return !budget
           || budget->chargeBytes(bytes, QCoreApplication::translate("Export", "a temporary file of the skin script"));
}

} // namespace scriptsection

struct ScriptSection::Spill
{
    explicit Spill(const QString &folder)
        : file(folder + QStringLiteral("/turnscope-script-XXXXXX"))
    {
    }
    // The file in the system's temporary folder, removed with the last section that
    // shares it; null (with the reason) when none could be made.
    static std::shared_ptr<Spill> create(QString *error)
    {
        const QString folder = QDir::tempPath();
        // An empty folder would make the file template point into the root directory.
        if (folder.isEmpty()) {
            *error = QStringLiteral("there is no temporary folder");
            return {};
        }
        auto spill = std::make_shared<Spill>(folder);
        if (!spill->file.open()) {
            *error = spill->file.errorString();
            return {};
        }
        return spill;
    }
    QTemporaryFile file;
};

qsizetype ScriptSection::spillSize()
{
    return scriptsection::spillSize.load();
}

void ScriptSection::setSpillSize(qsizetype bytes)
{
    // The minimum of 1 keeps an empty buffer below the limit, so spillIfFull() has nothing to do
    // for it.
    scriptsection::spillSize.store(std::max(bytes, qsizetype(1)));
}

ScriptSection::ScriptSection(const QStringList &lines)
{
    *this << lines;
}

// The array is larger than its content: only the first m_used bytes count. Doubling keeps repeated
// appends cheap; needing 300 bytes with 256 present gives 512. The pointer is valid only until the
// next call, which may move the array.
char *ScriptSection::roomFor(qsizetype needed)
{
    if (needed > m_text.size())
        m_text.resize(std::max({needed, 2 * m_text.size(), qsizetype(256)}));
    return m_text.data();
}

ScriptSection &ScriptSection::operator<<(QStringView line)
{
    if (m_overBudget)
        return *this;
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
        // m_used has not moved yet, so the encoded line overwrites the ASCII start copied above.
        // Room is requested again because UTF-8 can need more bytes than the line has characters.
        const QByteArray encoded = line.toUtf8();
        std::copy(encoded.cbegin(), encoded.cend(), roomFor(m_used + encoded.size()) + m_used);
        m_used += encoded.size();
    }
    // An empty line repeats the previous end, which keeps it as a line of length 0.
    m_ends.append(m_used);
    spillIfFull();
    return *this;
}

ScriptSection &ScriptSection::operator<<(const QStringList &lines)
{
    for (const QString &line : lines)
        *this << QStringView(line);
    return *this;
}

// The bytes must already be UTF-8 and must not lie in this section's own buffer, which roomFor()
// may move before they are copied.
void ScriptSection::appendBytes(QByteArrayView bytes)
{
    if (m_overBudget)
        return;
    std::copy(bytes.cbegin(), bytes.cend(), roomFor(m_used + bytes.size()) + m_used);
    m_used += bytes.size();
    m_ends.append(m_used);
    spillIfFull();
}

ScriptSection &ScriptSection::operator<<(const ScriptSection &other)
{
    // Taking over the other section whole shares its temporary file instead of reading the lines
    // back.
    if (isEmpty()) {
        *this = other;
        return *this;
    }
    // Appending to itself would change the buffer and m_ends while they are being read, so the
    // lines come from a copy.
    if (&other == this) {
        const ScriptSection copy = other;
        return *this << copy;
    }
    if (m_overBudget)
        return *this;
    if (other.isSpilled()) {
        other.forEachLine([this](QByteArrayView line) {
            appendBytes(line);
            return true;
        });
        return *this;
    }
    // The text is copied in one block and the ends are shifted by the old length: with 10 bytes
    // present, ends 4 and 9 become 14 and 19.
    const qsizetype offset = m_used;
    char *to = roomFor(offset + other.m_used) + offset;
    std::copy_n(other.m_text.constData(), other.m_used, to);
    m_used += other.m_used;
    for (const qsizetype end : other.m_ends)
        m_ends.append(offset + end);
    spillIfFull();
    return *this;
}

void ScriptSection::spillIfFull()
{
    if (m_used < spillSize() || m_spillRefused)
        return;
    // The flag ends further attempts, so a failure is not retried and reported again with each
    // line.
    const auto refuse = [this](const QString &reason) {
        qWarning().noquote() << QStringLiteral("The skin script is kept in memory: %1").arg(reason);
        m_spillRefused = true;
    };
    const auto overBudget = [this] {
        m_overBudget = true;
        // A fresh array gives the memory back, which resetting m_used alone would not do.
        m_text = QByteArray();
        m_used = 0;
        m_ends = QList<qsizetype>();
    };
    // A copy shares the file: the one that grows takes the lines it has so far into a
    // file of its own, so that the other's lines stay as they were.
    if (m_spill && m_spill.use_count() > 1) {
        // The duplicate takes disk space of its own, so its full size is charged before anything
        // is written.
        if (!scriptsection::spillFits(m_spilledExtent))
            return overBudget();
        const std::shared_ptr<Spill> shared = std::exchange(m_spill, {});
        QString error;
        const std::shared_ptr<Spill> own = Spill::create(&error);
        if (!own)
            return refuse(error);
        // A second handle reads from the start without moving the shared one; the flush makes its
        // buffered bytes visible here.
        QFile source(shared->file.fileName());
        if (!shared->file.flush() || !source.open(QIODevice::ReadOnly))
            return refuse(source.errorString());
        for (qint64 left = m_spilledExtent; left > 0;) {
            const QByteArray block = source.read(std::min(left, scriptsection::blockSize));
            if (block.isEmpty() || own->file.write(block) != block.size())
                return refuse(own->file.errorString());
            left -= block.size();
        }
        m_spill = own;
    }
    if (!m_spill) {
        QString error;
        m_spill = Spill::create(&error);
        if (!m_spill)
            return refuse(error);
    }
    QByteArray records;
    // Two length bytes cover lines of up to 16383 bytes; longer ones merely make the array grow.
    records.reserve(m_used + m_ends.size() * 2);
    qsizetype start = 0;
    // Ends 5, 5 and 12 give records of length 5, 0 and 7.
    for (const qsizetype end : std::as_const(m_ends)) {
        scriptsection::putLength(records, quint64(end - start));
        records.append(m_text.constData() + start, end - start);
        start = end;
    }
    if (!scriptsection::spillFits(records.size()))
        return overBudget();
    QTemporaryFile &file = m_spill->file;
    // The flush brings out a write error, such as a full disk, while the lines are still in
    // memory; the counters below move only after it.
    if (!file.seek(m_spilledExtent) || file.write(records) != records.size() || !file.flush()) {
        // Whatever reached the file past the lines already there is not theirs.
        file.resize(m_spilledExtent);
        return refuse(file.errorString());
    }
    // The extent includes the length bytes and m_spilledBytes does not: three lines of 10 bytes
    // add 33 and 30. m_text keeps its size for the next lines.
    m_spilledExtent += records.size();
    m_spilledLines += m_ends.size();
    m_spilledBytes += m_used;
    m_used = 0;
    m_ends.clear();
}

// Needs an existing spill file. The result is false both when reading fails and when the visitor
// stops; only a failure is logged.
bool ScriptSection::readSpilled(const std::function<bool(QByteArrayView)> &visit) const
{
    const auto broken = [this](const QString &reason) {
        qWarning().noquote() << QStringLiteral("Cannot read the skin script back from %1: %2")
                                    .arg(m_spill->file.fileName(), reason);
        return false;
    };
    QFile file(m_spill->file.fileName());
    if (!m_spill->file.flush() || !file.open(QIODevice::ReadOnly))
        return broken(file.errorString());
    QByteArray buffer;
    qsizetype at = 0;
    qint64 left = m_spilledExtent;
    // Makes at least count bytes from at on available, reading more of the file.
    const auto have = [&](qsizetype count) {
        // Used bytes are dropped before more are read, which moves the buffer, so a view given to
        // the visitor holds only during that call. left keeps reading within the recorded extent.
        while (buffer.size() - at < count && left > 0) {
            buffer.remove(0, at);
            at = 0;
            const QByteArray more = file.read(std::min(left, std::max(scriptsection::blockSize, qint64(count))));
            if (more.isEmpty())
                return false;
            buffer += more;
            left -= more.size();
        }
        return buffer.size() - at >= count;
    };
    for (qsizetype line = 0; line < m_spilledLines; ++line) {
        quint64 length = 0;
        for (int shift = 0;; shift += 7) {
            // Shifts 0 to 56 allow nine bytes, or 63 bits, so a damaged length cannot set the sign
            // bit.
            if (shift > 56 || !have(1))
                return broken(QStringLiteral("the file is cut short"));
            const uchar byte = uchar(buffer.at(at++));
            length |= quint64(byte & 0x7f) << shift;
            if (!(byte & 0x80))
                break;
        }
        if (!have(qsizetype(length)))
            return broken(QStringLiteral("the file is cut short"));
        if (!visit(QByteArrayView(buffer.constData() + at, qsizetype(length))))
            return false;
        at += qsizetype(length);
    }
    return true;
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
    forEachLine([&result](QByteArrayView line) {
        result << QString::fromUtf8(line);
        return true;
    });
    return result;
}

// Each line counts its bytes, the depth and one more: two lines of 10 bytes together at depth 4
// give 10 + 2 * 5 = 20. A negative depth counts as 0.
qsizetype ScriptSection::indentedSize(int depth) const
{
    return m_spilledBytes + m_used + lineCount() * (qsizetype(std::max(depth, 0)) + 1);
}

QStringList ScriptSections::value(const QString &key) const
{
    const auto it = m_sections.constFind(key);
    return it == m_sections.constEnd() ? QStringList() : it->lines();
}

// A missing key gives a shared empty section and inserts nothing. A found one is returned by
// reference, so it must not be kept across changes to m_sections.
const ScriptSection &ScriptSections::section(const QString &key) const
{
    static const ScriptSection none;
    const auto it = m_sections.constFind(key);
    return it == m_sections.constEnd() ? none : *it;
}
