#include "common/boundary/bcfiledigest.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <algorithm>
#include <cstring>

struct BcFileDigest::Context
{
    EVP_MD_CTX *context = EVP_MD_CTX_new();
    ~Context() { EVP_MD_CTX_free(context); }
};

BcFileDigest::BcFileDigest()
    : m_context(std::make_unique<Context>())
{
    EVP_DigestInit_ex(m_context->context, EVP_sha256(), nullptr);
}

BcFileDigest::~BcFileDigest() = default;

void BcFileDigest::add(const char *data, qint64 size)
{
    if (size > 0)
        EVP_DigestUpdate(m_context->context, data, size_t(size));
}

QByteArray BcFileDigest::hex()
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(m_context->context, digest, &length) != 1)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char *>(digest), int(length)).toHex();
}

QByteArray BcFileDigest::keyed(const QByteArray &key, const QByteArray &first, const QByteArray &second)
{
    // OpenSSL's HMAC over its SHA-256, fed the two parts in turn. The algorithm is looked
    // up once; a context is a record's.
    static EVP_MAC *const hmac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    const std::unique_ptr<EVP_MAC_CTX, decltype(&EVP_MAC_CTX_free)> context(hmac ? EVP_MAC_CTX_new(hmac) : nullptr,
                                                                             EVP_MAC_CTX_free);
    char digestName[] = "SHA256";
    const OSSL_PARAM parameters[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digestName, 0),
                                     OSSL_PARAM_construct_end()};
    unsigned char digest[EVP_MAX_MD_SIZE];
    size_t length = 0;
    const auto bytes = [](const QByteArray &part) { return reinterpret_cast<const unsigned char *>(part.constData()); };
    if (!context || EVP_MAC_init(context.get(), bytes(key), size_t(key.size()), parameters) != 1
        || EVP_MAC_update(context.get(), bytes(first), size_t(first.size())) != 1
        || EVP_MAC_update(context.get(), bytes(second), size_t(second.size())) != 1
        || EVP_MAC_final(context.get(), digest, &length, sizeof digest) != 1)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char *>(digest), int(length)).toHex();
}

QByteArray BcFileDigest::of(const QByteArray &bytes)
{
    BcFileDigest digest;
    digest.add(bytes.constData(), bytes.size());
    return digest.hex();
}

QByteArray BcFileDigest::of(QIODevice *device)
{
    BcFileDigest digest;
    // Large blocks for a large file; a small one asks for no more than it holds (and one
    // byte to find its end), so that reading many small files costs no megabyte each.
    const qint64 left = device->isSequential() ? -1 : device->size() - device->pos();
    const qint64 blockSize = left < 0 ? qint64(1) << 20 : std::clamp<qint64>(left + 1, 1, qint64(1) << 20);
    QByteArray block(blockSize, Qt::Uninitialized);
    for (;;) {
        const qint64 read = device->read(block.data(), blockSize);
        if (read < 0)
            return QByteArray();
        if (read == 0)
            break;
        digest.add(block.constData(), read);
    }
    return digest.hex();
}

namespace bcfiledigest {

// How many of the last bytes written wait undigested for the writer to come back to them:
// a package member's header is filled in once the member is written, and all but the
// largest members (a video) fit. Up to twice as many wait at times, so that what leaves
// the wait is digested in large pieces.
constexpr qsizetype heldBytes = qsizetype(8) << 20;

} // namespace bcfiledigest

BcDigestingDevice::BcDigestingDevice(QIODevice *target)
    : m_target(target)
{
    (void)open(target->openMode() | QIODevice::Unbuffered);
    QIODevice::seek(target->pos());
}

BcDigestingDevice::~BcDigestingDevice() = default;

bool BcDigestingDevice::seek(qint64 position)
{
    return QIODevice::seek(position) && m_target->seek(position);
}

qint64 BcDigestingDevice::readData(char *data, qint64 maxSize)
{
    if (!isSequential() && m_target->pos() != pos() && !m_target->seek(pos()))
        return -1;
    return m_target->read(data, maxSize);
}

qint64 BcDigestingDevice::writeData(const char *data, qint64 length)
{
    const qint64 start = isSequential() ? m_digested + m_pending.size() : pos();
    if (!isSequential() && m_target->pos() != start && !m_target->seek(start))
        return -1;
    const qint64 written = m_target->write(data, length);
    if (written > 0)
        noteWritten(start, data, written);
    else if (written < 0)
        setErrorString(m_target->errorString());
    return written;
}

void BcDigestingDevice::noteWritten(qint64 start, const char *data, qint64 length)
{
    if (m_broken)
        return;
    // Bytes already digested, changed: the digest no longer tells what the file holds.
    if (start < m_digested) {
        m_broken = true;
        m_pending.clear();
        return;
    }
    const qint64 end = m_digested + m_pending.size();
    // Past the end, the file reads as zeros up to the write.
    if (start > end)
        m_pending.append(QByteArray(start - end, '\0'));
    const qint64 at = start - m_digested;
    const qint64 over = std::min<qint64>(length, m_pending.size() - at);
    if (over > 0)
        std::memcpy(m_pending.data() + at, data, size_t(over));
    m_pending.append(data + over, length - over);
    if (m_pending.size() > 2 * bcfiledigest::heldBytes) {
        const qsizetype leaving = m_pending.size() - bcfiledigest::heldBytes;
        m_digest.add(m_pending.constData(), leaving);
        m_pending.remove(0, leaving);
        m_digested += leaving;
    }
}

QByteArray BcDigestingDevice::digest()
{
    if (m_broken || m_digested + m_pending.size() != m_target->size())
        return QByteArray();
    m_digest.add(m_pending.constData(), m_pending.size());
    m_pending.clear();
    m_broken = true;
    return m_digest.hex();
}
