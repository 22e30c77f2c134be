/*
 * Implements the light parts of a grid cell: its position, its absolute file name, its encoded
 * output bytes and the notifier that watchers connect to. Position and file name are asked of the
 * project on each call, and a cell whose project is gone answers with -1 or an empty string.
 * Notifier and output block are created on demand and end with the cell.
 */
#include "project/bcobjectimage.h"

#include "project/bcobjectproject.h"


BcObjectImage::BcObjectImage(BcObjectProject *owner)
    : project(owner)
{
}

BcObjectImage::~BcObjectImage()
{
    delete m_notifier.load(std::memory_order_acquire);
}

BcObjectImageNotifier *BcObjectImage::notifier()
{
    BcObjectImageNotifier *notifier = m_notifier.load(std::memory_order_acquire);
    if (notifier)
        return notifier;
    auto *made = new BcObjectImageNotifier;
    // On failure the exchange stores the pointer that got there first in notifier, so the losing
    // call deletes its own object and returns the shared one.
    if (m_notifier.compare_exchange_strong(notifier, made, std::memory_order_acq_rel))
        return made;
    delete made;
    return notifier;
}

void BcObjectImage::tellNewThumbnail()
{
    if (BcObjectImageNotifier *notifier = m_notifier.load(std::memory_order_acquire))
        emit notifier->newThumbnail();
}

void BcObjectImage::tellThumbnailTried(const QString &path)
{
    if (BcObjectImageNotifier *notifier = m_notifier.load(std::memory_order_acquire))
        emit notifier->thumbnailTried(path);
}

int BcObjectImage::column() const
{
    const BcObjectProject *p = project.data();
    if (!p)
        return -1;
    const int index = p->indexOfImageObject(this);
    // With 4 columns, 3 rows and 2 states, index 17 gives column 17 % 4 = 1, row (17 / 4) % 3 = 1
    // and state (17 / 12) % 2 = 1.
    return index < 0 ? -1 : index % p->columnCount();
}

int BcObjectImage::row() const
{
    const BcObjectProject *p = project.data();
    if (!p)
        return -1;
    const int index = p->indexOfImageObject(this);
    return index < 0 ? -1 : (index / p->columnCount()) % p->rowCount();
}

int BcObjectImage::state() const
{
    const BcObjectProject *p = project.data();
    if (!p)
        return -1;
    const int index = p->indexOfImageObject(this);
    return index < 0 ? -1 : (index / (p->columnCount() * p->rowCount())) % p->stateCount();
}

QString BcObjectImage::absoluteFileName() const
{
    const BcObjectProject *p = project.data();
    if (!p)
        return QString();
    return p->absolutePath(fileName, true);
}

const QByteArray &BcObjectImage::outputCache() const
{
    // The accessor returns a reference, so a cell without output needs an empty array that
    // outlives the call.
    static const QByteArray none;
    return m_output ? m_output->bytes : none;
}

int BcObjectImage::outputCacheKey() const
{
    return m_output ? m_output->key : -1;
}

const QByteArray &BcObjectImage::outputCacheSource() const
{
    static const QByteArray none;
    return m_output ? m_output->source : none;
}

void BcObjectImage::setOutputCache(const QByteArray &bytes, int format, const QByteArray &source)
{
    if (bytes.isEmpty()) {
        clearOutputCache();
        return;
    }
    if (!m_output)
        m_output = std::make_unique<OutputCache>();
    m_output->bytes = bytes;
    m_output->key = format;
    m_output->source = source;
}

void BcObjectImage::clearOutputCache()
{
    m_output.reset();
}
