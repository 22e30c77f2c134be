#include "common/bcoutsidefile.h"

#include "config/bcxmlreader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cerrno>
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

bool outsideRefuse(const QString &path, const QString &reason, QByteArray *bytes, QString *error)
{
    bytes->clear();
    if (error)
        *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), reason);
    return false;
}

QString outsideTooLarge(BcOutsideFile::Kind kind, qint64 size)
{
    return outsideTr("too large for %1 (%2 MiB, at most %3 MiB)")
        .arg(BcOutsideFile::kindName(kind))
        .arg(double(size) / outsideMiB, 0, 'f', 1)
        .arg(BcOutsideFile::sizeLimit(kind) / outsideMiB);
}

// Reads up to limit + 1 bytes, so that a file grown since its size was read shows as too
// large; the buffer grows with what arrives, not to the limit.
template<typename ReadSome>
bool outsideReadUpTo(qint64 expected, qint64 limit, QByteArray *bytes, ReadSome readSome)
{
    bytes->clear();
    bytes->reserve(qsizetype(std::min(expected, limit) + 1));
    while (bytes->size() <= limit) {
        const qint64 want = std::min<qint64>(limit + 1 - bytes->size(), 1 << 20);
        const qsizetype at = bytes->size();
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

} // namespace

qint64 BcOutsideFile::sizeLimit(Kind kind)
{
    switch (kind) {
    case ProjectFile: return BcXmlReader::sizeLimit(BcXmlReader::ProjectFile);
    // skin.xml and two of the largest other entries, deflated at least a little.
    case SkinPackage: return 2 * BcXmlReader::sizeLimit(BcXmlReader::SkinDescription);
    case SkinAsset: return 512 * outsideMiB;
    case HtmlTemplate: return 16 * outsideMiB;
    // A line of some hundred bytes for each file of an output of a few hundred thousand.
    case PublishRecord: return 64 * outsideMiB;
    case TurntableScript: return 4 * outsideMiB;
    // A line for each tile of one photo: some thousands of lines.
    case TileRecord: return 16 * outsideMiB;
    case ComponentDescription: return outsideMiB;
    }
    return 0;
}

QString BcOutsideFile::kindName(Kind kind)
{
    switch (kind) {
    case ProjectFile: return outsideTr("a project file");
    case SkinPackage: return outsideTr("a skin package");
    case SkinAsset: return outsideTr("a file of a skin");
    case HtmlTemplate: return outsideTr("a template file");
    case PublishRecord: return outsideTr("a publish record");
    case TurntableScript: return outsideTr("a turntable script");
    case TileRecord: return outsideTr("a tile record");
    case ComponentDescription: return outsideTr("a component description");
    }
    return QString();
}

bool BcOutsideFile::read(const QString &path, Kind kind, QByteArray *bytes, QString *error)
{
    const qint64 limit = sizeLimit(kind);
    if (path.startsWith(QLatin1Char(':'))) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return outsideRefuse(path, outsideTr("cannot be opened (%1)").arg(file.errorString()), bytes, error);
        if (file.size() > limit)
            return outsideRefuse(path, outsideTooLarge(kind, file.size()), bytes, error);
        *bytes = file.read(limit + 1);
        if (bytes->size() > limit)
            return outsideRefuse(path, outsideTooLarge(kind, bytes->size()), bytes, error);
        return true;
    }
    // Opened without waiting, so that a FIFO cannot hold the program; what was opened is
    // then checked, not the name, which may since point elsewhere.
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return outsideRefuse(path, outsideTr("cannot be opened (%1)").arg(QString::fromLocal8Bit(std::strerror(errno))),
                             bytes, error);
    struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat status
    {
    };
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return outsideRefuse(path, outsideTr("not a regular file"), bytes, error);
    if (qint64(status.st_size) > limit)
        return outsideRefuse(path, outsideTooLarge(kind, qint64(status.st_size)), bytes, error);
    const bool complete = outsideReadUpTo(qint64(status.st_size), limit, bytes, [fd](char *to, qint64 want) {
        for (;;) {
            const ssize_t got = ::read(fd, to, size_t(want));
            if (got >= 0 || errno != EINTR)
                return qint64(got);
        }
    });
    if (!complete)
        return outsideRefuse(path, outsideTr("cannot be read (%1)").arg(QString::fromLocal8Bit(std::strerror(errno))),
                             bytes, error);
    if (bytes->size() > limit)
        return outsideRefuse(path, outsideTooLarge(kind, bytes->size()), bytes, error);
    return true;
}
