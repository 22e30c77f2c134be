// The in-memory object movie: the grid of image cells by column, row, view state and
// animation frame, the elements placed on the images, the editing context views share,
// and the signals through which every view learns of a change. The configuration tree
// is the stored form of the settings; grid and elements are built from it on load and
// are then their only copy, written from themselves when the project is saved or
// compared.
#pragma once

#include "project/bccapturesequence.h"
#include "project/bcobjectelement.h"
#include "project/bcobjectimage.h"
#include "project/bcproject.h"

#include <QDateTime>
#include <QPointF>
#include <QPointer>
#include <QPolygon>
#include <QRect>
#include <QSharedPointer>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <vector>

class QWidget;
class BcImage;
using BcImageSPtr = QSharedPointer<BcImage>;
class TscConfigObject;
class TscConfigObjectOutputItem;
class TscConfigObjectOutputHtmlCss;
class BcObjectProject;
using BcObjectProjectSPtr = std::shared_ptr<BcObjectProject>;
using BcObjectElements = QList<BcObjectElementSPtr>;

class BcObjectProject : public BcProject
{
    Q_OBJECT
public:
    // Results of load beyond the common ones (0, -1 cannot open, -2 not well formed).
    enum { LoadGridTooLarge = -3, LoadGridCountUnreadable = -4 };
    // The most cells a project file may ask for; larger grids are refused on load.
    static constexpr qint64 maxGridCells = 1000000;

    BcObjectProject();
    ~BcObjectProject() override;

    // Project base operations.
    void setBaseFolder(const QString &folder) override;
    QString baseFolder(bool absolute) const override;
    int load(const QString &fileName, BcProgressSPtr progress, const QString &asFileName) override;
    // What a load does for the memory it is about to take, once its file has passed every
    // check that can refuse it and before anything is built from it: memory is what the
    // reader reckons the whole load takes, fileBytes the file's size. Nothing unless set;
    // a batch run grows its heap here by what the load will take, in large pages.
    static void setLoadPreparation(std::function<void(qint64 memory, qint64 fileBytes)> prepare);
    // Called with the file's size once it has passed the checks that come before its
    // bytes are read (a regular file within a project file's limit), before the buffer
    // for them is taken; and with 0 now and then while a load builds what it reads before
    // its file has passed every check (every few thousand grid cells). A batch run has the
    // memory its heap grows by served in large pages here. Nothing unless set.
    static void setLoadGrowth(std::function<void(qint64 comingBytes)> grown);
    int saveAs(const QString &newFileName, BcProgressSPtr progress) override;
    int save(const QString &fileName) override;
    QString expandPlaceholders(const QString &text) const override;
    QString placeholderValue(const QString &key) const override;
    QString projectName(bool withFolder) const override;
    QString fileExtension() const override { return QStringLiteral("tscr"); }
    void markSaved() override;
    bool isModified() override;
    size_t writtenBesideDocument() const override;
    QByteArray documentDigest() const override;
    bool isEmpty() const override;
    // A picture of the start view at about the asked size: the full-size processed image
    // scaled for large sizes, the thumbnail for small ones.
    QImage previewImage(int width, int height, BcProgressSPtr progress) override;
    QDir autoBackupDirectory() const override;
    QString cloudId() const override;
    void setCloudId(const QString &id, const QString &account) override;
    void cloudDescriptor(QJsonObject &object) const override;
    QString cloudAccountId() const override;

    // Writes the user data's texts back with their placeholders expanded: for a new
    // project made from a template, whose placeholders are meant to become its texts.
    // A project opened to be edited keeps its texts as typed.
    void expandUserdataPlaceholders();

    // File form.
    QString documentText();
    void setDocumentText(const QString &text);
    // A cell as the file names it: its place in the grid and its stored file name.
    struct StoredCell
    {
        int column = 0;
        int row = 0;
        int state = 0;
        int animation = 0;
        QString fileName;
    };
    // The place an order id ("column,row,state,animation", missing numbers 0) names.
    static StoredCell storedCell(QStringView orderId, const QString &fileName);
    // Builds the grid from the configuration, with the cells of the document's image items
    // and then those read from the file beside it (load streams them past the tree).
    void loadImageGrid(const std::vector<StoredCell> &streamed = {});
    void storeImageGrid();
    // The grid's cells as the image items of the input's "images" node, written from the
    // cells themselves rather than kept in the document.
    BcXmlAppendix gridAppendix() const;
    // The hotspots' and mask polygons' items, written from the elements into their
    // elements of the document.
    BcXmlAppendices elementAppendices() const;
    // Those and the grid's: all the file holds beyond the document's own nodes.
    BcXmlAppendices fileAppendices() const;

    // Grid.
    void setDimensions(int columns, int rows, int states, int animations);
    int columnCount() const { return columns; }
    int rowCount() const { return rows; }
    int stateCount() const { return states; }
    int animationCount() const { return animations; }
    int imageCount() const { return int(images.size()); }
    BcObjectImageSPtr imageAt(int index) const;
    BcObjectImageSPtr image(int column, int row, int state, int animation) const;
    int indexOfImage(const BcObjectImageSPtr &image) const;
    int indexOfImageObject(const BcObjectImage *image) const;
    int rowOfImage(const BcObjectImageSPtr &image) const;
    // Marks the scheduler's copy of the grid out of date; it is taken anew when next read,
    // so a run of edits copies the grid once rather than once per edit.
    void updateImageSnapshot() { imageSnapshotStale = true; }
    const BcObjectImages &currentImageSnapshot();
    // The first cell without a file, or -1 when the grid is full.
    int firstEmptyCell() const;
    // The cells' stored file names in list order, and their return from such a list.
    QStringList imageFileNames() const;
    void setImageFileNames(const QStringList &names);
    bool insertImage(const BcObjectImageSPtr &image, int index, bool columnOverflow);
    void removeImage(const BcObjectImageSPtr &image);
    void swapImages(const BcObjectImageSPtr &image1, const BcObjectImageSPtr &image2);
    int inputType() const;
    // Whether the input is a 3D model rather than images.
    bool isModelInput() const;
    // The size of the project's images: the crop size when the crop is on and cropped
    // is asked for, else the size recorded for the first cell, whose thumbnail step runs
    // first when its size is not known yet (invalid when it still is not).
    QSize imageSize(bool cropped) const;
    // The same without loading anything: what is known right now.
    QSize knownImageSize(bool cropped) const;

    // The processing chain with the settings of this moment (GUI thread; workers run a
    // snapshot of their own, BcImageProcessingChain). Crop window and its corrections in
    // source pixels, x to the right and y downwards.
    QRect cropRect(const BcImageSPtr &image) const;
    QPoint imageOffset(int row, int column, int state) const;
    QPoint rowOffset(int row, int column, int state) const;
    QPoint dewobbleOffset(int row, int column, int state) const;
    QRect transformedCropRect(const BcImageSPtr &image, int column, int row, int state) const;
    // Both stages on a loaded image; an empty rect means this view's transformed crop
    // window, a negative column switches the masks off.
    BcImageSPtr processImage(BcImageSPtr source, const QRect &rect, float scale, int column, int row, int state,
                             const QPointF &offset) const;
    BcImageSPtr cropAndLevels(BcImageSPtr source, const QRect &rect, int column, int row, int state) const;
    BcImageSPtr sharpenAndMask(BcImageSPtr image, const QRect &rect, float scale, int column, int row, int state,
                               const QPointF &offset) const;
    QImage maskOutline(int column, int row, int state, const QSize &size, const QRect &rect, float scale,
                       const QPointF &offset) const;

    // Output images (bcobjectoutputimages.cpp): every cell's processed picture at size,
    // encoded in format 0 (PNG), 1 (JPEG) or 2 (WebP) with the quality, kept per cell
    // until its source, a setting that reaches it or the output parameters change. False
    // only when the progress was cancelled; the cells finished so far keep their bytes.
    bool prepareOutputImages(int quality, int format, const QSize &size, BcProgressSPtr progress);
    // Forgets every cell's output bytes and the parameters of the last preparation.
    void clearOutputCache();

    // Selection and current view.
    BcObjectImages selectedImages() const;
    void setAllImagesSelected(bool selected);
    void setCurrentView(int column, int row, int state);
    // The image the editor shows now; set before currentImageChanged goes out.
    void setCurrentImage(const BcImageSPtr &image);
    bool isCurrentImage(const BcObjectImageSPtr &image) const;

    // Editing context.
    void setActiveObjectElement(const BcObjectElementSPtr &element);
    void setActiveOutput(QPointer<TscConfigObjectOutputItem> output, bool activatePanel);
    void setCaptureSequence(BcCaptureSequence *sequence);
    void masksForView(BcObjectElements &masks, int column, int row, int state) const;
    QString newElementId(int type) const;
    void notifyImagesUpdated() { emit imagesUpdated(); }
    // Sends inputModified, or keeps it back while held. A run of edits (an undo macro:
    // a drop of many files) is held and sends one signal at its end, as every panel
    // that listens rebuilds itself from the whole grid. Holds nest.
    void notifyInputModified(bool reload = false);
    void holdInputNotifications() { ++inputHold; }
    void releaseInputNotifications();

    // Image-name patterns.
    QString defaultImageNamePattern() const;
    void applySequencePattern();
    bool hasFilesForPattern(const QString &pattern) const;

    TscConfigObject *configuration() const { return config; }
    // The HTML5 outputs of the configuration, in list order.
    QList<TscConfigObjectOutputHtmlCss *> htmlOutputs() const;

    BcObjectImages images;
    // The copy of the grid the thumbnail scheduler walks, never the live list.
    BcObjectImages imageSnapshot;
    bool imageSnapshotStale = true;
    // Set by any thread that loads a source with a corner that is not fully opaque.
    std::atomic<bool> hasAlpha{false};
    QThreadPool *thumbnailPool = nullptr;
    QDateTime thumbnailRequestTime;
    bool thumbnailDispatchActive = false;
    int thumbnailSize = 256;
    // Parameters of the last completed output preparation.
    int outputQuality = 0;
    QSize outputSize = QSize(0, 0);
    QDateTime outputTime;
    BcObjectElementSPtr activeElement;
    QPointer<TscConfigObjectOutputItem> activeOutput;
    // Held by the capture dock, which deletes it; a deleted sequence reads as none.
    QPointer<BcCaptureSequence> captureSequence;
    int currentColumn = 0;
    int currentRow = 0;
    int currentState = 0;
    BcImageSPtr currentImage;
    BcObjectElements elements;

signals:
    void objectProjectChanged();
    void projectSettingsChanged();
    void basePathChanged();
    void dimensionsChanged();
    void imagesUpdated();
    void inputModified(bool reload = false);
    void activeObjectElementChanged(BcObjectElementSPtr activeElement);
    void activeObjectElementEdited();
    void activeOutputChanged(QPointer<TscConfigObjectOutputItem> activeOutput, bool activatePanel);
    void captureActive(bool active);
    void currentImageChanged();
    void currentViewChanged();
    void userdataUpdated();
    void viewingParametersUpdated();
    void outputModified();
    // An edit put a changed copy of an output in its place (or undoing it put the output back).
    void outputReplaced(TscConfigObjectOutputItem *from, TscConfigObjectOutputItem *to);
    void cropChanged();
    void levelsChanged();
    void sharpenChanged();
    void masksChanged();
    void transformationsChanged();
    void updateImage(bool reload);
    void guidesChanged();
    void outputSkinChanged();
    void translationsFolderCreated(const QString &path);
    void captureSequenceChanged();
    void supportPackage(QWidget *parent, BcObjectProjectSPtr project);
    void loadProject(const QString &fn);

public slots:
    void updateThumbnails();
    // Hands stale cells to the free threads of the thumbnail pool (bcobjectthumbnails.h).
    void updateThumbnailsTimer();

private:
    // Builds a new configuration tree on the project element of the document, and the
    // hotspots and mask polygons from their items. The items are first taken out of the
    // document: a node object for each of hundreds of thousands of them, all at once,
    // took more memory than the document itself. The elements are then their only copy,
    // written from themselves (elementAppendices).
    void rebuildConfiguration();
    // Builds the elements from the items rebuildConfiguration took out, one at a time.
    void loadObjectElements(std::vector<QDomElement> hotspots, std::vector<QDomElement> masks);
    void setRootAttributes();

    // The empty parts the configuration added to the document when it was built, in the
    // order they were made: a save leaves out those still empty.
    std::vector<QDomElement> builtParts;
    // Hotspots of the file that the project does not keep (the type "area"), told of when
    // the project opens and when it is saved next.
    qint64 droppedHotspots = 0;

    int rows = 1;
    int columns = 1;
    int states = 1;
    int animations = 1;
    TscConfigObject *config = nullptr;
    int inputHold = 0;
    bool inputPending = false;
    bool inputPendingReload = false;
};

Q_DECLARE_METATYPE(BcObjectElementSPtr)
