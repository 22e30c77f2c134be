// The object-movie configuration writer: builds the player's `vrobject` document of
// one output item and runs the export steps in their order.
#pragma once

#include "export/bcassetrules.h"

#include "common/bcxmlwriter.h"
#include "export/bcxmlcommon.h"

#include <QList>
#include <QSize>
#include <QVariantMap>

#include <functional>

#include <functional>
#include <memory>
#include <vector>

class QIODevice;

class BcImageProcessingChain;
class ImageTiling;
class SkinModel2;
class TscConfigObjectHotspotItem;
class BcObjectElementHotspot;
class TscConfigObjectControl;
class TscConfigObjectOutputPlayer;
class Skin;

// The sizes one export works with, from the output's settings and the project's image.
struct BcOutputSizes
{
    int windowWidth = -1;
    int windowHeight = -1;
    int outputImageWidth = 0;
    int outputImageHeight = 0;
};

// The inputs of the size rules, read once from the settings.
struct BcOutputSizeSettings
{
    int windowWidth = 640;
    int windowHeight = 480;
    bool keepWindowAspectRatio = true;
    bool tileWidthAuto = true;
    int tileWidth = 0;
    bool allowZoom = true;
    double zoomMax = 2.0;
};

class BcXmlVrObject : public BcXmlCommon
{
public:
    // Results of run beyond 0.
    enum { RunNoImageSize = 3, RunNoConfigurationFile = 4 };
    // The smallest tile edge the tiles and the configuration both use; smaller stored
    // sizes are raised to it.
    static constexpr int minimumTileSize = 30;

    BcXmlVrObject(const BcObjectProjectSPtr &project, TscConfigObjectOutputPlayer *output, QVariantMap *templateValues);
    ~BcXmlVrObject() override;

    QString outputFilePath(const QString &name) override;
    QString outputFileName(const QString &name) override;
    void addError(const QString &message) override;

    // Whether a file of the previous export is a tile or tile record this export does not
    // list (by the tile pattern, against the tiles it registered); empty when the output
    // makes no tiles.
    std::function<bool(const QString &path)> staleTileTest();
    virtual void writeFileList();
    virtual int run(BcProgressSPtr progress);
    virtual void writeConfiguration(QDomElement &root);
    // The label and polygon styles as nodes; the hotspots themselves are copied their
    // files here and written later, straight from the project, by hotspotAppendix.
    virtual QDomElement writeHotspots(QDomElement &parent);
    // The hotspots of the configuration as text, for writeXmlText and xmlText: a project
    // of hundreds of thousands of hotspots is never held as nodes.
    BcXmlAppendix hotspotAppendix();
    virtual QDomElement writeUserData(QDomElement &parent);
    virtual QDomElement writeView(QDomElement &parent);
    virtual QDomElement writeAutorotate(QDomElement &parent);
    virtual QDomElement writeControl(QDomElement &parent);
    virtual QDomElement writeInput(QDomElement &parent);
    virtual void exportImagesStep(BcProgressSPtr progress);
    // Names each photo a cell names that is not there or is no regular file, with its cell.
    void reportMissingPhotos();
    virtual void writeMediaPaths();
    virtual void emptyProgressStep(BcProgressSPtr progress) {}
    virtual void writeSkin(BcProgressSPtr progress) {}
    virtual void writePlayerScript() {}
    virtual void exportImages(BcProgressSPtr progress) {}
    virtual void exportTiles(BcProgressSPtr progress, bool generateFiles);
    virtual bool writesImageAttributes() const { return true; }
    virtual void copyAssets() {}

    // What the player reads first (the configuration, the skin script, the player
    // script) is queued here and written at the end of the run, once every tile, image
    // and media file it names is in place; the page follows it (BcObjectExport). An
    // export that could not write every one of those files writes none of these, so the
    // previous output stays playable.
    void writeLast(const QString &path, const std::function<bool(QIODevice *)> &writer);
    // True when the queued files were not (all) written: the output folder still
    // announces the previous output, and no page may follow.
    bool keptPreviousOutput() const { return m_keptPreviousOutput; }
    // Set by an export whose page template runs after the writer: run then only checks
    // and lists the queued files, and the export writes them (writeHeldFiles) once the
    // template has run and its own files are in place, so that a template that fails
    // leaves the previous configuration and scripts with the previous page.
    bool holdLastFiles = false;
    // Writes the queued files in their order; stops at the first that fails.
    void writeHeldFiles();

    QList<QSize> levelSizes() const;
    // What run does before its steps: the translations loaded and the sizes of the run
    // worked out. 0, or the result run gives.
    int prepareRun();
    // The absolute pattern of the tile files; empty when the output names none.
    QString tilePattern();
    // A tiling of one photo as the export cuts it: levels and pattern as the output gives them.
    void prepareTiling(ImageTiling &tiling, const QList<QSize> &levels, const QString &pattern);
    void copySkinMedia(const std::shared_ptr<Skin> &skin, const QString &folderSuffix);

    // The absolute configuration file and page file of the output (placeholders
    // expanded); empty when the output names none.
    QString configurationFile() const;
    QString pageFile() const;
    // The absolute path of an output file name as the project stores it; empty for none.
    static QString outputPathOf(const BcObjectProject &project, const QString &stored);
    // The tile edge the configuration announces and the tiles are cut with.
    int tileSize() const;
    // A stored tile edge made usable: sizes below the minimum give 512.
    static int validTileSize(int stored) { return stored < minimumTileSize ? 512 : stored; }

    // The size rules of the run, kept apart so they can be checked on their own.
    static BcOutputSizes computeSizes(const BcOutputSizeSettings &settings, const QSize &imageSize);
    static QList<QSize> computeLevelSizes(const QList<int> &explicitWidths, const QSize &imageSize,
                                          bool tileWidthAuto, int tileWidth, int tileSize);

    QStringList errors;
    // What followed from the errors (the previous output kept as it was): said after
    // them, and not counted as one of them.
    QStringList consequences;
    int startColumn = -1;
    int startRow = -1;
    int startState = -1;
    int outputImageWidth = 0;
    int outputImageHeight = 0;
    int windowWidth = -1;
    int windowHeight = -1;
    TscConfigObjectOutputPlayer *output = nullptr;
    QVariantMap *templateValues = nullptr;
    std::shared_ptr<SkinModel2> skinModel;
    // The skin the steps work on: the skin model's skin once it is loaded.
    std::shared_ptr<Skin> skin;

protected:
    // Whether the queued files may be written: none of them is a user's file, and every
    // other file of the output was written within the export's budget. Otherwise they
    // are dropped and the previous output is kept.
    bool mayWriteHeldFiles();
    // Lets the export's budget allow what the photos' tiles or images may take.
    void allowPhotoOutput();
    // Resolves a name inside a folder; names that would leave it are refused with an error.
    QString containedOutputPath(const QString &folder, const QString &name);
    // The project's `control` node; null when the project is gone.
    const TscConfigObjectControl *controlNode() const;
    // A file a hotspot names (stored as the project stores it), copied into media/ under
    // a unique name: only from the project's folders or the asset folders the output
    // registers, like a skin's media. The output name, or empty (with an error naming
    // the file) when it lies elsewhere.
    QString copyHotspotFile(const QString &stored);
    // The rules of this export's assets: the project's folders, and the folders every
    // HTML5 output of the project writes into.
    BcAssetRules assetRules() const;

private:
    struct HeldFile
    {
        QString path;
        std::function<bool(QIODevice *)> writer;
    };
    // A hotspot of the project, with the names its copied files have in the output.
    struct ExportedHotspot
    {
        // The hotspot's element, whose stored settings are made again when it is written.
        std::shared_ptr<const BcObjectElementHotspot> element;
        QString media;
        QString customImage;
    };
    // The element of the hotspot, written as the configuration's nodes would write it.
    void writeHotspotText(QString &out, const ExportedHotspot &hotspot, TscConfigObjectHotspotItem *h,
                          const BcImageProcessingChain &cropChain, const QSize &imageSize, int depth, int indent);
    QDomElement m_hotspotsElement;
    std::vector<ExportedHotspot> m_hotspots;
    // The output name of each file the hotspots name, or the refusal it met.
    struct HotspotFile
    {
        QString name;
        QString refusal;
    };
    QHash<QString, HotspotFile> m_hotspotFiles;
    // What copyHotspotFile does for a name it meets first; a refusal is also put in refusal.
    QString judgeAndCopyHotspotFile(const QString &stored, QString *refusal);
    QList<HeldFile> m_heldFiles;
    bool m_keptPreviousOutput = false;
};

// A real number in the configuration's text form, as the hotspot vectors and vertices use it.
QString configNumberText(double value);
