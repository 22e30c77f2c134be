// One cell of the image grid of an object project.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QSize>
#include <QString>

#include <atomic>
#include <memory>

class BcObjectProject;
class BcObjectImage;
class BcImage;
class BcImageProcessingChain;
class BcProgress;
using BcObjectImageSPtr = std::shared_ptr<BcObjectImage>;
using BcObjectImages = QList<BcObjectImageSPtr>;

// What a cell tells those who watch it: the thumbnail steps that end on it, and, through
// destroyed(), its own end. Only a cell someone watches has one.
class BcObjectImageNotifier : public QObject
{
    Q_OBJECT

signals:
    void newThumbnail();
    // A thumbnail step of the photo at path ended, with a picture or without; one that
    // found the photo broken has reported it before (BcUnreadablePhotos).
    void thumbnailTried(const QString &path);
};

// A grid holds up to a million cells, so a cell keeps inline only what every cell uses:
// it is no QObject, whose private part would cost more than the cell itself. The output
// bytes, which only cells of a prepared output carry, and the notifier, which only
// watched cells have, live in blocks of their own.
class BcObjectImage
{
public:
    explicit BcObjectImage(BcObjectProject *project = nullptr);
    ~BcObjectImage();
    BcObjectImage(const BcObjectImage &) = delete;
    BcObjectImage &operator=(const BcObjectImage &) = delete;

    // Coordinates from the cell's own position in its project's grid; -1 without project.
    int column() const;
    int row() const;
    int state() const;
    QString absoluteFileName() const;
    static bool hasNoFile(const BcObjectImageSPtr &image) { return image && image->fileName.isEmpty(); }

    // The cell's source turned by the crop orientation; null without file or project.
    // The chain form serves workers, which must not read the live configuration.
    QSharedPointer<BcImage> loadImage(QSharedPointer<BcProgress> progress);
    QSharedPointer<BcImage> loadImage(const BcImageProcessingChain &chain, QSharedPointer<BcProgress> progress);
    // The source run through the whole processing chain at full size.
    QSharedPointer<BcImage> processedImage(QSharedPointer<BcProgress> progress);
    // The thumbnail step, skipped while another step of this cell runs. It snapshots the
    // project's settings first, so it is called on the GUI thread; workers are given a
    // snapshot instead (bcobjectthumbnails.h).
    void loadThumbnail(QSharedPointer<BcProgress> progress);
    // What the editor shows for a cell without image: the "no image" picture tiled over
    // white at the project's cropped image size (512 x 512 while that is unknown).
    QSharedPointer<BcImage> placeholderImage(QSharedPointer<BcProgress> progress);

    // The encoded output image (BcObjectProject::prepareOutputImages), empty while there
    // is none; its format, -1 without bytes; and what it was made from: source, settings
    // and output parameters.
    const QByteArray &outputCache() const;
    int outputCacheKey() const;
    const QByteArray &outputCacheSource() const;
    // Keeps the bytes with their format and origin; empty bytes forget them.
    void setOutputCache(const QByteArray &bytes, int format, const QByteArray &source);
    void clearOutputCache();

    // Cells refer to their project only weakly, so cells that outlive it (held by an
    // undo command or a worker) see a null project and do nothing.
    QPointer<BcObjectProject> project;
    QImage thumbnail;
    QString fileName;
    QSize size;
    QDateTime fileTime;
    QDateTime thumbnailTime;
    QMutex lock;
    bool selected = false;

    // The cell's notifier, made on the first call, which comes from the thread the cell's
    // watchers live on (the GUI thread); it ends with the cell. Thumbnail steps on any
    // thread tell it what they did.
    BcObjectImageNotifier *notifier();
    void tellNewThumbnail();
    void tellThumbnailTried(const QString &path);

private:
    // Only cells of a prepared output carry these; most cells of a large grid never do.
    struct OutputCache
    {
        QByteArray bytes;
        int key = -1;
        QByteArray source;
    };
    std::unique_ptr<OutputCache> m_output;
    std::atomic<BcObjectImageNotifier *> m_notifier{nullptr};
};
