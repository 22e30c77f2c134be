#include "webserver/bchttprequestlog.h"

void BcHttpRequestLog::append(const QString &line)
{
    QMutexLocker lock(&m_mutex);
    m_lines.push_back(line);
    while (int(m_lines.size()) > m_maxLines)
        m_lines.pop_front();
}

QStringList BcHttpRequestLog::take()
{
    std::deque<QString> lines;
    {
        QMutexLocker lock(&m_mutex);
        lines.swap(m_lines);
    }
    QStringList taken;
    taken.reserve(int(lines.size()));
    for (QString &line : lines)
        taken << std::move(line);
    return taken;
}
