/*
 * Keeps running totals of what an export reads and writes, and works out from the first how large
 * the second may grow. Inputs, tiles and skin elements raise the limits, which are computed anew
 * at each question, while charges add to the written totals and compare them with the limits of
 * that moment. The first charge past a limit goes through refuse, which latches the budget as
 * spent and keeps one message for all threads. Writers are usually charged through a wrapping
 * device that asks for room before it passes bytes on.
 */
#include "common/boundary/bcoutputbudget.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QIODevice>

#include <algorithm>
#include <limits>
#include <utility>
#include <sys/stat.h>

namespace bcoutputbudget {

// One pair for each thread, so a part named on one thread never shows in another's refusals. Only
// the pointer to the format is kept, so its text must outlive the part, as a string literal does.
thread_local const char *partFormat = nullptr;
thread_local QString partName;

constexpr qint64 mib = 1024 * 1024;

// Products that would pass what a qint64 holds stay at its top.
qint64 times(qint64 a, qint64 b)
{
    // This also keeps the division below from dividing by zero.
    if (a <= 0 || b <= 0)
        return 0;
    return a > std::numeric_limits<qint64>::max() / b ? std::numeric_limits<qint64>::max() : a * b;
}

qint64 plus(qint64 a, qint64 b)
{
    // Compared by subtraction because a + b could itself overflow; b must not be negative, which
    // the callers here ensure.
    return a > std::numeric_limits<qint64>::max() - b ? std::numeric_limits<qint64>::max() : a + b;
}

QString mibText(qint64 bytes)
{
    return QString::number(double(bytes) / mib, 'f', bytes < 10 * mib ? 1 : 0);
}

// A file known by its place on the disk, so that two names of one file (a link, "a/../b",
// a second hard link) count once.
QString identityKey(quint64 device, quint64 inode)
{
    return QStringLiteral("%1:%2").arg(device).arg(inode);
}

// Forwards to the device being filled, counting what the writer adds to it. Seeks are
// passed on (a package's writer goes back to fill in its headers); only bytes past the
// furthest written yet are charged.
class MeteredDevice : public QIODevice
{
public:
    // The target's size at the start is the first furthest end, so bytes it already holds are not
    // charged. The budget must not be null; metered sees to that.
    MeteredDevice(QIODevice *target, BcOutputBudget *budget, const QString &what)
        : m_target(target)
        , m_budget(budget)
        , m_what(what)
        , m_end(target->size())
    {
        (void)open(target->openMode() | QIODevice::Unbuffered);
        QIODevice::seek(target->pos());
    }
    bool isSequential() const override { return m_target->isSequential(); }
    qint64 size() const override { return m_target->size(); }
    bool seek(qint64 position) override { return QIODevice::seek(position) && m_target->seek(position); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (!isSequential() && m_target->pos() != pos() && !m_target->seek(pos()))
            return -1;
        return m_target->read(data, maxSize);
    }
    qint64 writeData(const char *data, qint64 length) override
    {
        const qint64 start = isSequential() ? m_end : pos();
        // With 100 bytes written, going back to 40 to write 80 grows the file by 20, and only
        // those are charged. A rewrite that ends at or before 100 gives zero or less and costs
        // nothing.
        const qint64 growth = start + length - m_end;
        if (growth > 0 && !m_budget->chargeBytes(growth, m_what)) {
            setErrorString(m_budget->refusal());
            return -1;
        }
        // The target keeps a position of its own, which must agree with this device's before the
        // bytes go out.
        if (!isSequential() && m_target->pos() != start && !m_target->seek(start))
            return -1;
        const qint64 written = m_target->write(data, length);
        if (written > 0)
            m_end = std::max(m_end, start + written);
        return written;
    }

private:
    QIODevice *m_target;
    BcOutputBudget *m_budget;
    QString m_what;
    qint64 m_end;
};

} // namespace bcoutputbudget

BcOutputBudget::BcOutputBudget(BcOutsideKind::Output output)
    : m_limits(BcOutsideKind::outputLimits(output))
{
}

void BcOutputBudget::addInputOnce(const QString &key, qint64 size)
{
    {
        // Test and insert share one lock, so two threads reading the same file cannot both count
        // it. The size given first stands.
        const QMutexLocker lock(&m_mutex);
        if (m_inputs.contains(key))
            return;
        m_inputs.insert(key);
    }
    m_inputBytes += std::max<qint64>(size, 0);
    ++m_inputFiles;
}

void BcOutputBudget::addInput(const QString &path)
{
    if (path.isEmpty())
        return;
    if (path.startsWith(QLatin1Char(':'))) {
        // The program's own resources have no place on the disk: their names are unique.
        const QFile resource(path);
        if (resource.exists())
            addInputOnce(path, resource.size());
        return;
    }
    struct stat status
    {
    };
    // stat follows links, so a link counts as the file it leads to. Folders, devices and paths
    // that cannot be looked up add nothing.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return;
    addInputOnce(bcoutputbudget::identityKey(quint64(status.st_dev), quint64(status.st_ino)), qint64(status.st_size));
}

void BcOutputBudget::noteRead(const QString &path, qint64 size, quint64 device, quint64 inode)
{
    BcOutputBudget *budget = current();
    if (!budget)
        return;
    // Both zero stand for no identity on the disk, so the path is the key, as addInput does for
    // resources. Otherwise the key has the form addInput builds, and a file reported both ways
    // counts once.
    if (device == 0 && inode == 0)
        budget->addInputOnce(path, size);
    else
        budget->addInputOnce(bcoutputbudget::identityKey(device, inode), size);
}

void BcOutputBudget::addTiles(qint64 pixels, qint64 files)
{
    m_tilePixels += std::max<qint64>(pixels, 0);
    m_tileFiles += std::max<qint64>(files, 0);
}

void BcOutputBudget::addSkinElements(qint64 count)
{
    m_skinElements += std::max<qint64>(count, 0);
}

qint64 BcOutputBudget::tileBytes() const
{
    using namespace bcoutputbudget;
    return plus(times(m_tilePixels.load(), m_limits.tileBytesPerPixel), times(m_tileFiles.load(), m_limits.tileOverhead));
}

qint64 BcOutputBudget::byteLimit() const
{
    using namespace bcoutputbudget;
    // The floor and the input's share are alternatives, while tiles and skin elements come on top.
    // With a floor of 100, a multiple of 3 and 50 bytes read, the base is 150; with 20 read it is
    // 100.
    return plus(plus(std::max(m_limits.floor, times(m_inputBytes.load(), m_limits.multiple)), tileBytes()),
                times(m_skinElements.load(), m_limits.bytesPerSkinElement));
}

qint64 BcOutputBudget::fileLimit() const
{
    using namespace bcoutputbudget;
    return plus(std::max(m_limits.floorFiles, times(m_inputFiles.load(), m_limits.filesPerInput)), m_tileFiles.load());
}

bool BcOutputBudget::wouldFit(qint64 bytes, qint64 files) const
{
    using namespace bcoutputbudget;
    // Reaching a limit exactly still fits, as it does for the charges. Nothing is reserved, so
    // another thread may use the room before the caller charges it.
    return !exceeded() && plus(m_bytes.load(), std::max<qint64>(bytes, 0)) <= byteLimit()
           && plus(m_files.load(), std::max<qint64>(files, 0)) <= fileLimit();
}

QString BcOutputBudget::refuse(const QString &what)
{
    const QString part = currentPart();
    const QString subject = part.isEmpty() ? what : what + QLatin1Char(' ') + part;
    const qint64 files = m_files.load();
    // chargeFile has already counted the refused file, so a total above the file limit picks the
    // message about files; anything else is put down to bytes.
    const QString reason = files > fileLimit()
        ? QCoreApplication::translate("Export", "Refused %1: the output would have more than %2 files, what the %3 files it "
                                                "reads and its photos' tiles allow")
              .arg(subject)
              .arg(fileLimit())
              .arg(m_inputFiles.load())
        : QCoreApplication::translate("Export", "Refused %1: the output would come to more than %2 MiB, what the %3 MiB it "
                                                "reads, its skin's elements and its photos' tiles allow")
              .arg(subject, bcoutputbudget::mibText(byteLimit()), bcoutputbudget::mibText(m_inputBytes.load()));
    const QMutexLocker lock(&m_mutex);
    // The flag and the text change under one lock, so whoever sees the budget spent and then calls
    // refusal gets the finished message. Later callers get the first reason, not their own.
    if (!m_exceeded.exchange(true))
        m_refusal = reason;
    return m_refusal;
}

bool BcOutputBudget::chargeFile(const QString &what)
{
    if (exceeded()) {
        ++m_files;
        return false;
    }
    if (++m_files > fileLimit()) {
        refuse(what);
        return false;
    }
    return true;
}

bool BcOutputBudget::chargeBytes(qint64 bytes, const QString &what)
{
    // Added before it is compared, in one atomic step. At 90 of 100, two threads charging 8 each
    // see 98 and 106, so just one passes. A refused amount stays in the total.
    const qint64 total = (m_bytes += std::max<qint64>(bytes, 0));
    if (exceeded())
        return false;
    if (total > byteLimit()) {
        refuse(what);
        return false;
    }
    return true;
}

QString BcOutputBudget::fileNamed(const QString &path)
{
    return QLatin1Char('\'') + QDir::toNativeSeparators(path) + QLatin1Char('\'');
}

QString BcOutputBudget::refusal() const
{
    const QMutexLocker lock(&m_mutex);
    return m_refusal;
}

void BcOutputBudget::explain(QString *error) const
{
    if (error && exceeded())
        *error = refusal();
}

std::function<bool(QIODevice *)> BcOutputBudget::metered(BcOutputBudget *budget, const QString &what,
                                                         const std::function<bool(QIODevice *)> &writer)
{
    if (!budget)
        return writer;
    return [budget, what, writer](QIODevice *device) {
        bcoutputbudget::MeteredDevice metered(device, budget, what);
        // A writer may overlook a failed write and report success, so the budget is asked too. The
        // budget is held by pointer and must outlive the returned function.
        return writer(&metered) && !budget->exceeded();
    };
}

// The outer part is saved here and put back by the destructor, so parts must end in reverse order
// on the thread that made them.
BcOutputBudget::Part::Part(const char *format, const QString &name)
    : m_previousFormat(std::exchange(bcoutputbudget::partFormat, format))
    , m_previousName(std::exchange(bcoutputbudget::partName, name))
{
}

BcOutputBudget::Part::~Part()
{
    bcoutputbudget::partFormat = m_previousFormat;
    bcoutputbudget::partName = std::move(m_previousName);
}

QString BcOutputBudget::currentPart()
{
    if (!bcoutputbudget::partFormat)
        return QString();
    return QCoreApplication::translate("Export", bcoutputbudget::partFormat).arg(bcoutputbudget::partName);
}
