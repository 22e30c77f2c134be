#include "webserver/bchttprequestlog.h"

namespace bchttprequestlog {

// What a line costs besides its characters.
const qint64 lineOverheadBytes = 64;

qint64 bytesOf(const std::pair<QString, QString> &line)
{
    return lineOverheadBytes + 2 * qint64(line.first.size() + line.second.size());
}

} // namespace bchttprequestlog

QString BcHttpRequestLog::cutLine(const QString &line)
{
    if (line.size() <= maxLineLength)
        return line;
    return line.left(maxLineLength - 1) + QChar(0x2026);
}

void BcHttpRequestLog::append(const QString &line)
{
    append(line, QString());
}

void BcHttpRequestLog::append(const QString &start, const QString &rest)
{
    using namespace bchttprequestlog;
    // Kept in two parts while they are short, as a serving loop hands them over.
    std::pair<QString, QString> line = start.size() + rest.size() <= maxLineLength
        ? std::make_pair(start, rest)
        : std::make_pair(cutLine(start + rest), QString());
    QMutexLocker lock(&m_mutex);
    m_lines.push_back(std::move(line));
    while (int(m_lines.size()) > m_maxLines)
        m_lines.pop_front();
}

qint64 BcHttpRequestLog::bytes() const
{
    // Reckoned when asked, not on every request logged: the lines are bounded by their
    // count and length already.
    QMutexLocker lock(&m_mutex);
    qint64 bytes = 0;
    for (const auto &line : m_lines)
        bytes += bchttprequestlog::bytesOf(line);
    return bytes;
}

BcHttpRequestLog::Lines BcHttpRequestLog::takeLines()
{
    Lines lines;
    QMutexLocker lock(&m_mutex);
    lines.swap(m_lines);
    return lines;
}

QStringList BcHttpRequestLog::take()
{
    const Lines lines = takeLines();
    QStringList taken;
    taken.reserve(int(lines.size()));
    for (const Line &line : lines)
        taken << joined(line);
    return taken;
}
