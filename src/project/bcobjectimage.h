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
#include <memory>
#include <QSize>
#include <QString>

class BcObjectProject;
class BcObjectImage;
class BcImage;
class BcImageProcessingChain;
class BcProgress;
using BcObjectImageSPtr = std::shared_ptr<BcObjectImage>;
using BcObjectImages = QList<BcObjectImageSPtr>;

// A grid holds up to a million cells, so a cell keeps inline only what every cell uses;
// the output bytes, which only cells of a prepared output carry, live in a block of
// their own.
class BcObjectImage : public QObject
{
    Q_OBJECT
public:
    explicit BcObjectImage(BcObjectProject *project = nullptr);
    ~BcObjectImage() override;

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

signals:
    void newThumbnail();
    // A thumbnail step of the photo at path ended, with a picture or without; one that
    // found the photo broken has reported it before (BcUnreadablePhotos).
    void thumbnailTried(const QString &path);

private:
    // Only cells of a prepared output carry these; most cells of a large grid never do.
    struct OutputCache
    {
        QByteArray bytes;
        int key = -1;
        QByteArray source;
    };
    std::unique_ptr<OutputCache> m_output;
};
