#include "webserver/bchttprequestlog.h"

void BcHttpRequestLog::append(const QString &line)
{
    append(line, QString());
}

void BcHttpRequestLog::append(const QString &start, const QString &rest)
{
    QMutexLocker lock(&m_mutex);
    m_lines.emplace_back(start, rest);
    while (int(m_lines.size()) > m_maxLines)
        m_lines.pop_front();
}

QStringList BcHttpRequestLog::take()
{
    std::deque<std::pair<QString, QString>> lines;
    {
        QMutexLocker lock(&m_mutex);
        lines.swap(m_lines);
    }
    QStringList taken;
    taken.reserve(int(lines.size()));
    for (auto &[start, rest] : lines)
        taken << (rest.isEmpty() ? std::move(start) : start + rest);
    return taken;
}
