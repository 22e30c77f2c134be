#include "common/boundary/bcoutsidefile.h"

#include "common/boundary/bcoutputbudget.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <utility>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr qint64 outsideMiB = 1024 * 1024;

QString outsideTr(const char *text)
{
    return QCoreApplication::translate("BcOutsideFile", text);
}

BcOutsideFile::Status outsideRefuse(const QString &path, BcOutsideFile::Status status, const QString &reason,
                                    QByteArray *bytes, QString *error)
{
    bytes->clear();
    if (error)
        *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), reason);
    return status;
}

// The lines of a text: a last line without its end counts too.
qint64 outsideLines(const QByteArray &bytes)
{
    const qint64 ends = bytes.count('\n');
    return ends + (bytes.isEmpty() || bytes.endsWith('\n') ? 0 : 1);
}

// The values of a JSON text, as its parser will build them: every container and every
// comma outside strings begins one more. Text that is no JSON is counted the same; its
// parser refuses it.
qint64 outsideJsonValues(const QByteArray &bytes)
{
    qint64 values = bytes.isEmpty() ? 0 : 1;
    bool inString = false;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{' || c == ',') {
            ++values;
        }
    }
    return values;
}

QString outsideTooLarge(BcOutsideFile::Kind kind, qint64 size)
{
    return outsideTr("too large for %1 (%2 MiB, at most %3 MiB)")
        .arg(BcOutsideFile::kindName(kind))
        .arg(double(size) / outsideMiB, 0, 'f', 1)
        .arg(BcOutsideFile::sizeLimit(kind) / outsideMiB);
}

// Reads at most `most` bytes. The buffer first takes what the file said it holds and one
// byte more (to see a file grown since), and grows beyond that only with what arrives, a
// step at a time, never to the bound: a few bytes under a limit of hundreds of megabytes
// cost a few bytes.
template<typename ReadSome>
bool outsideReadUpTo(qint64 expected, qint64 most, QByteArray *bytes, ReadSome readSome)
{
    constexpr qint64 smallestStep = 4096;
    constexpr qint64 largestStep = 1 << 20;
    bytes->clear();
    bytes->reserve(qsizetype(std::clamp<qint64>(expected + 1, 0, most)));
    while (bytes->size() < most) {
        const qsizetype at = bytes->size();
        // Up to the size announced, exactly what is left of it; past it (a file grown, a
        // device that announces nothing), steps that grow with what has arrived.
        const qint64 step = at <= expected ? std::min<qint64>(expected + 1 - at, largestStep)
                                           : std::clamp<qint64>(at, smallestStep, largestStep);
        const qint64 want = std::min<qint64>(most - at, step);
        bytes->resize(at + qsizetype(want));
        const qint64 got = readSome(bytes->data() + at, want);
        if (got < 0) {
            bytes->clear();
            return false;
        }
        bytes->resize(at + qsizetype(got));
        if (got == 0)
            break;
    }
    return true;
}

// Opened without waiting, so that a FIFO cannot hold the program; what was opened is
// then checked, not the name, which may since point elsewhere. The descriptor, when
// Read, is the caller's to close.
BcOutsideFile::Status outsideOpen(const QString &path, int *fd, qint64 *size, QString *reason,
                                  std::pair<quint64, quint64> *identity = nullptr)
{
    const QByteArray name = QFile::encodeName(path);
    *fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (*fd < 0) {
        *reason = outsideTr("cannot be opened (%1)").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return BcOutsideFile::CannotOpen;
    }
    struct stat status
    {
    };
    if (::fstat(*fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(*fd);
        *fd = -1;
        *reason = outsideTr("not a regular file");
        return BcOutsideFile::NotRegular;
    }
    *size = qint64(status.st_size);
    if (identity)
        *identity = {quint64(status.st_dev), quint64(status.st_ino)};
    return BcOutsideFile::Read;
}

BcOutsideFile::Status outsideCheckElements(const QString &path, BcOutsideFile::Kind kind, QByteArray *bytes,
                                           QString *error)
{
    const qint64 limit = BcOutsideFile::elementLimit(kind);
    if (BcOutsideFile::elementCount(kind, *bytes) > limit) {
        const QString what = BcOutsideFile::limits(kind).unit == BcOutsideFile::Unit::Lines
            ? outsideTr("more than %1 lines").arg(limit)
            : outsideTr("more than %1 values").arg(limit);
        return outsideRefuse(path, BcOutsideFile::TooManyElements,
                             outsideTr("too much for %1 (%2)").arg(BcOutsideFile::kindName(kind), what), bytes, error);
    }
    return BcOutsideFile::Read;
}

} // namespace

qint64 BcOutsideFile::elementCount(Kind kind, const QByteArray &bytes)
{
    switch (limits(kind).unit) {
    case Unit::Lines: return outsideLines(bytes);
    case Unit::JsonValues: return outsideJsonValues(bytes);
    case Unit::XmlElements:
    case Unit::SkinElements:
    case Unit::Entries:
    case Unit::Bytes: break;
    }
    return 0;
}

bool BcOutsideFile::readUpTo(QIODevice *device, qint64 most, QByteArray *bytes)
{
    const qint64 left = device->isSequential() ? 0 : std::max<qint64>(device->size() - device->pos(), 0);
    return outsideReadUpTo(left, most, bytes, [device](char *to, qint64 want) { return device->read(to, want); });
}

bool BcOutsideFile::read(const QString &path, Kind kind, QByteArray *bytes, QString *error)
{
    return readFile(path, kind, bytes, error) == Read;
}

BcOutsideFile::Status BcOutsideFile::readFile(const QString &path, Kind kind, QByteArray *bytes, QString *error,
                                              const std::function<void(qint64 bytes)> &beforeRead)
{
    const qint64 limit = sizeLimit(kind);
    if (path.startsWith(QLatin1Char(':'))) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return outsideRefuse(path, CannotOpen, outsideTr("cannot be opened (%1)").arg(file.errorString()), bytes, error);
        if (file.size() > limit)
            return outsideRefuse(path, TooLarge, outsideTooLarge(kind, file.size()), bytes, error);
        if (beforeRead)
            beforeRead(file.size());
        // One byte more than the limit, so that a file grown since its size was read shows.
        if (!readUpTo(&file, limit + 1, bytes))
            return outsideRefuse(path, CannotRead, outsideTr("cannot be read (%1)").arg(file.errorString()), bytes, error);
        if (bytes->size() > limit)
            return outsideRefuse(path, TooLarge, outsideTooLarge(kind, bytes->size()), bytes, error);
        BcOutputBudget::noteRead(path, bytes->size(), 0, 0);
        return outsideCheckElements(path, kind, bytes, error);
    }
    int fd = -1;
    qint64 size = 0;
    QString reason;
    std::pair<quint64, quint64> identity;
    const Status opened = outsideOpen(path, &fd, &size, &reason, &identity);
    if (opened != Read)
        return outsideRefuse(path, opened, reason, bytes, error);
    struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    if (size > limit)
        return outsideRefuse(path, TooLarge, outsideTooLarge(kind, size), bytes, error);
    if (beforeRead)
        beforeRead(size);
    const qint64 expected = size;
    const bool complete = outsideReadUpTo(expected, limit + 1, bytes, [fd](char *to, qint64 want) {
        for (;;) {
            const ssize_t got = ::read(fd, to, size_t(want));
            if (got >= 0 || errno != EINTR)
                return qint64(got);
        }
    });
    if (!complete)
        return outsideRefuse(path, CannotRead, outsideTr("cannot be read (%1)").arg(QString::fromLocal8Bit(std::strerror(errno))),
                             bytes, error);
    if (bytes->size() > limit)
        return outsideRefuse(path, TooLarge, outsideTooLarge(kind, bytes->size()), bytes, error);
    // What an export reads sets what it may write.
    BcOutputBudget::noteRead(path, bytes->size(), identity.first, identity.second);
    return outsideCheckElements(path, kind, bytes, error);
}

BcOutsideFile::Status BcOutsideFile::openRegular(QFile *file, const QString &path, QIODevice::OpenMode mode,
                                                 QString *error)
{
    QByteArray unused;
    file->setFileName(path);
    if (path.startsWith(QLatin1Char(':'))) {
        if (file->open(mode)) {
            BcOutputBudget::noteRead(path, file->size(), 0, 0);
            return Read;
        }
        return outsideRefuse(path, CannotOpen, outsideTr("cannot be opened (%1)").arg(file->errorString()), &unused, error);
    }
    int fd = -1;
    qint64 size = 0;
    QString reason;
    std::pair<quint64, quint64> identity;
    const Status opened = outsideOpen(path, &fd, &size, &reason, &identity);
    if (opened != Read)
        return outsideRefuse(path, opened, reason, &unused, error);
    BcOutputBudget::noteRead(path, size, identity.first, identity.second);
    // A regular file never waits: its reads may block again, as any file's do.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file->open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return outsideRefuse(path, CannotOpen, outsideTr("cannot be opened (%1)").arg(file->errorString()), &unused, error);
    }
    return Read;
}
