// The digest an export keeps of each file it writes (see bcexportrecord.h): SHA-256 as hex,
// taken from the bytes as they are written, on the thread that writes them, so that no
// file is read back to be recorded. The processor's SHA instructions do the hashing where
// it has them.
#pragma once

#include <QByteArray>
#include <QIODevice>

#include <memory>

class BcFileDigest
{
public:
    BcFileDigest();
    ~BcFileDigest();
    BcFileDigest(const BcFileDigest &) = delete;
    BcFileDigest &operator=(const BcFileDigest &) = delete;

    void add(const char *data, qint64 size);
    // The digest of everything added, as lower-case hex; the digest is spent then.
    QByteArray hex();

    // The digest of bytes, and of what device holds from its position on (empty when it
    // cannot be read to its end).
    static QByteArray of(const QByteArray &bytes);
    static QByteArray of(QIODevice *device);
    // The keyed digest (HMAC-SHA256) of first followed by second, as lower-case hex: what
    // a record's seal is, taken on the same SHA instructions and without joining the two.
    static QByteArray keyed(const QByteArray &key, const QByteArray &first, const QByteArray &second);

private:
    struct Context;
    std::unique_ptr<Context> m_context;
};

// Passes a writer's bytes on to the file being filled, digesting them on their way. A
// writer that goes back to fill in what it wrote (a package's headers) is followed: the
// last bytes written are held undigested (up to a bound) until the writer has moved past
// them for good. Reads and seeks are passed on.
class BcDigestingDevice : public QIODevice
{
public:
    // Opened as target is, at its position; target holds no byte yet.
    explicit BcDigestingDevice(QIODevice *target);
    ~BcDigestingDevice() override;

    bool isSequential() const override { return m_target->isSequential(); }
    qint64 size() const override { return m_target->size(); }
    bool seek(qint64 position) override;

    // The digest of what the target holds now, when every byte of it came through here
    // and none was changed after it was digested; empty otherwise (the caller then reads
    // the file for it). Spent once taken.
    QByteArray digest();

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 length) override;

private:
    void noteWritten(qint64 start, const char *data, qint64 length);

    QIODevice *m_target;
    BcFileDigest m_digest;
    // Bytes [0, m_digested) are digested; m_pending holds those from there to the end.
    qint64 m_digested = 0;
    QByteArray m_pending;
    bool m_broken = false;
};
