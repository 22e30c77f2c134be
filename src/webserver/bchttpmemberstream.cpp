/*
 * Presents one deflated member as a random-access device. A seek only moves the position; the next
 * readData() has reachPosition() bring the inflater there first. The package file is owned here
 * because the inflater borrows its descriptor.
 */
#include "webserver/bchttpmemberstream.h"

namespace bchttpmemberstream {

// What is unpacked at a time to skip to the first byte of a range.
const qint64 skipBytes = 64 * 1024;

} // namespace bchttpmemberstream

BcHttpMemberStream::BcHttpMemberStream(std::unique_ptr<QFile> package, qint64 data, const BcHttpPackage::Member &member)
    : m_package(std::move(package))
    , m_data(data)
    , m_member(member)
{
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

BcHttpMemberStream::~BcHttpMemberStream() = default;

qint64 BcHttpMemberStream::size() const
{
    return qint64(m_member.size);
}

bool BcHttpMemberStream::seek(qint64 pos)
{
    return pos >= 0 && pos <= size() && QIODevice::seek(pos);
}

bool BcHttpMemberStream::reachPosition()
{
    const qint64 target = pos();
    // Deflate cannot run backwards. With 500 bytes unpacked, a seek to 100 starts a fresh inflater
    // and skips 100 bytes, while a seek to 800 skips 300 more.
    if (!m_inflater || qint64(m_inflater->position()) > target)
        m_inflater = std::make_unique<BcHttpInflater>(m_package->handle(), m_data, m_member);
    QByteArray skipped;
    while (qint64(m_inflater->position()) < target) {
        skipped.resize(qsizetype(std::min(bchttpmemberstream::skipBytes, target - qint64(m_inflater->position()))));
        if (m_inflater->read(skipped.data(), skipped.size()) <= 0)
            return false;
    }
    return true;
}

qint64 BcHttpMemberStream::readData(char *data, qint64 maxSize)
{
    if (!m_package || !reachPosition())
        return -1;
    // The cap keeps a read from running past the announced size.
    const qint64 got = m_inflater->read(data, std::min(maxSize, size() - pos()));
    // The member was found intact before; a file changed since shows here.
    if (got < 0 || (got == 0 && pos() < size()))
        return -1;
    return got;
}

qint64 BcHttpMemberStream::writeData(const char *, qint64)
{
    return -1;
}
