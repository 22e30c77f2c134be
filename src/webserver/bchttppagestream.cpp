#include "webserver/bchttppagestream.h"

#include <algorithm>
#include <cstring>

namespace bchttppagestream {

const char headEnd[] = "</head>";
const qint64 headEndLength = sizeof headEnd - 1;
const qint64 pieceBytes = 1024 * 1024;

} // namespace bchttppagestream

BcHttpPageStream::BcHttpPageStream(std::unique_ptr<QFile> page, qint64 size, const QByteArray &script)
    : m_page(std::move(page))
    , m_pageSize(size)
    , m_headAt(script.isEmpty() || !m_page ? -1 : findHeadEnd(*m_page, size))
    , m_script(m_headAt < 0 ? QByteArray() : script)
{
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

BcHttpPageStream::~BcHttpPageStream() = default;

qint64 BcHttpPageStream::findHeadEnd(QFile &page, qint64 size)
{
    using namespace bchttppagestream;
    // Each piece starts a few bytes before the end of the last, so that a "</head>" across
    // the border between two is found.
    for (qint64 start = 0; start < size;) {
        if (!page.seek(start))
            return -1;
        const QByteArray piece = page.read(std::min(pieceBytes, size - start));
        if (piece.isEmpty())
            return -1;
        const qsizetype at = piece.indexOf(headEnd);
        if (at >= 0)
            return start + at;
        if (start + piece.size() >= size)
            return -1;
        start += std::max<qint64>(piece.size() - (headEndLength - 1), 1);
    }
    return -1;
}

qint64 BcHttpPageStream::size() const
{
    return m_pageSize + m_script.size();
}

bool BcHttpPageStream::seek(qint64 pos)
{
    return pos >= 0 && pos <= size() && QIODevice::seek(pos);
}

qint64 BcHttpPageStream::readPage(qint64 offset, char *data, qint64 maxSize)
{
    if (!m_page || !m_page->seek(offset))
        return -1;
    const qint64 got = m_page->read(data, maxSize);
    // The page was shorter than it was when looked at: what was announced cannot come.
    return got <= 0 ? -1 : got;
}

qint64 BcHttpPageStream::readData(char *data, qint64 maxSize)
{
    const qint64 at = pos();
    const qint64 left = std::min(maxSize, size() - at);
    if (left <= 0)
        return 0;
    // The page up to "</head>", the script, then the rest of the page.
    if (m_headAt < 0 || at < m_headAt)
        return readPage(at, data, m_headAt < 0 ? left : std::min(left, m_headAt - at));
    const qint64 scriptEnd = m_headAt + m_script.size();
    if (at < scriptEnd) {
        const qint64 taken = std::min(left, scriptEnd - at);
        std::memcpy(data, m_script.constData() + (at - m_headAt), size_t(taken));
        return taken;
    }
    return readPage(at - m_script.size(), data, left);
}

qint64 BcHttpPageStream::writeData(const char *, qint64)
{
    return -1;
}
