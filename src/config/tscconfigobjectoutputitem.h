// Settings every output item shares: file name, quality, multi-resolution levels, HTML page.
#pragma once

#include "config/bcsetting.h"

#include <QList>
#include <QVariantMap>
#include <memory>

// Recorded by the export: the files it writes for one output. The class belongs to the
// common services, above this library, so the item only keeps the handle; the export
// creates the list when it starts writing the output.
class OutputFileList;

#define TSC_OUTPUTHTML_SETTINGS(X) \
    X(bool, enabled, Enabled, "enabled", true) \
    X(QString, filename, Filename, "filename", "output/index.html") \
    X(QString, htmlTemplate, HtmlTemplate, "template", "normal.bct") \
    X(QVariantMap, values, Values, "values")

// The HTML page an output makes from a template; `values` holds the template's form values.
class TscConfigObjectOutputHtml : public BcConfigNode
{
    Q_OBJECT
    BC_SETTINGS(TSC_OUTPUTHTML_SETTINGS)
public:
    explicit TscConfigObjectOutputHtml(const QDomNode &node);
};

#define TSC_OUTPUTLEVELTILE_SETTINGS(X) \
    X(int, width, Width, "width", 0) \
    X(bool, loadStart, LoadStart, "loadstart", false) \
    X(bool, decodeStart, DecodeStart, "decodestart", false) \
    X(bool, embed, Embed, "embed", false)

// One level of the multi-resolution output.
class TscConfigObjectOutputLevelTile : public BcConfigNode
{
    Q_OBJECT
    BC_SETTINGS(TSC_OUTPUTLEVELTILE_SETTINGS)
public:
    explicit TscConfigObjectOutputLevelTile(const QDomNode &node);
};

#define TSC_OUTPUTITEM_SETTINGS(X) \
    X(QString, filename, Filename, "filename") \
    X(int, quality, Quality, "quality", 90) \
    X(int, levelTileFormat, LevelTileFormat, "leveltileformat", 0) \
    X(QString, levelTileFilename, LevelTileFilename, "leveltilefilename", "tiles/c%c_l%r_%y_%x.jpg") \
    X(bool, levelTileOverlap, LevelTileOverlap, "leveltileoverlap", true) \
    X(double, levelSwitchBias, LevelSwitchBias, "levelswitchbias", double(0.4f)) \
    X(int, levelMemRaw, LevelMemRaw, "levelmemraw", 300) \
    X(int, levelMemBmp, LevelMemBmp, "levelmembmp", 200) \
    X(int, levelQueueRaw, LevelQueueRaw, "levelqueueraw", 20) \
    X(int, levelQueueBmp, LevelQueueBmp, "levelqueuebmp", 5) \
    X(int, levelTileSize, LevelTileSize, "leveltilesize", 510) \
    X(int, levelNumLoaded, LevelNumLoaded, "levelnumloaded", 1) \
    X(int, levelNumEmbeded, LevelNumEmbeded, "levelnumembeded", 0) \
    X(int, levelNumDecoded, LevelNumDecoded, "levelnumdecoded", 1) \
    X(int, levelTileEnabled, LevelTileEnabled, "leveltileenabled", 1, BcSettingKind::Flag) \
    X(int, levelTileGenerateFiles, LevelTileGenerateFiles, "leveltilegeneratefiles", 1, BcSettingKind::Flag)

// Base of the output items; only the HTML5, Flash and QuickTime VR items are built.
class TscConfigObjectOutputItem : public BcConfigNode
{
    Q_OBJECT
    BC_SETTINGS(TSC_OUTPUTITEM_SETTINGS)
public:
    ~TscConfigObjectOutputItem() override;

    TscConfigObjectOutputLevelTile *addLevelTile();
    void removeLevelTile(TscConfigObjectOutputLevelTile *levelTile);
    // Destroys the level tile nodes; their elements stay in the document.
    void deleteLevelTiles();
    // Removes every level from the document and destroys its node.
    void removeAllLevelTiles();
    // Orders the list (not the document) by width, widest first.
    void sortLevelTiles();

    std::shared_ptr<OutputFileList> fileList;
    TscConfigObjectOutputHtml *html = nullptr;
    QList<TscConfigObjectOutputLevelTile *> levelTiles;

protected:
    explicit TscConfigObjectOutputItem(const QDomNode &node);
};
