// Settings every output item shares: file name, quality, multi-resolution levels, HTML page.
#pragma once

#include "config/bcconfignode.h"

#include <QList>
#include <QVariantMap>
#include <memory>

// Recorded by the export: the files it writes for one output. The class belongs to the
// common services, above this library, so the item only keeps the handle; the export
// creates the list when it starts writing the output.
class OutputFileList;

// The HTML page an output makes from a template, with the template's form values.
class TscConfigObjectOutputHtml : public BcConfigNode
{
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled)
    Q_PROPERTY(QString filename READ filename WRITE setFilename)
    Q_PROPERTY(QString htmlTemplate READ htmlTemplate WRITE setHtmlTemplate)
public:
    explicit TscConfigObjectOutputHtml(const QDomNode &node);

    bool enabled() const;
    void setEnabled(bool value);
    QString filename() const;
    void setFilename(const QString & value);
    QString htmlTemplate() const;
    void setHtmlTemplate(const QString & value);

    // The template's form values, by the form's field names.
    QVariantMap values() const { return getMap(valuesKey); }
    void setValues(const QVariantMap &values) { setMap(valuesKey, values); }

private:
    static constexpr const char *valuesKey = "values";
};

// One level of the multi-resolution output.
class TscConfigObjectOutputLevelTile : public BcConfigNode
{
    Q_OBJECT
    Q_PROPERTY(int width READ width WRITE setWidth)
    Q_PROPERTY(bool loadStart READ loadStart WRITE setLoadStart)
    Q_PROPERTY(bool decodeStart READ decodeStart WRITE setDecodeStart)
    Q_PROPERTY(bool embed READ embed WRITE setEmbed)
public:
    explicit TscConfigObjectOutputLevelTile(const QDomNode &node);

    int width() const;
    void setWidth(int value);
    bool loadStart() const;
    void setLoadStart(bool value);
    bool decodeStart() const;
    void setDecodeStart(bool value);
    bool embed() const;
    void setEmbed(bool value);
};

// Base of the output items; only the HTML5, Flash and QuickTime VR items are built.
class TscConfigObjectOutputItem : public BcConfigNode
{
    Q_OBJECT
    Q_PROPERTY(QString filename READ filename WRITE setFilename)
    Q_PROPERTY(int quality READ quality WRITE setQuality)
    Q_PROPERTY(int levelTileEnabled READ levelTileEnabled WRITE setLevelTileEnabled)
    Q_PROPERTY(int levelTileFormat READ levelTileFormat WRITE setLevelTileFormat)
    Q_PROPERTY(QString levelTileFilename READ levelTileFilename WRITE setLevelTileFilename)
    Q_PROPERTY(bool levelTileOverlap READ levelTileOverlap WRITE setLevelTileOverlap)
    Q_PROPERTY(double levelSwitchBias READ levelSwitchBias WRITE setLevelSwitchBias)
    Q_PROPERTY(int levelMemRaw READ levelMemRaw WRITE setLevelMemRaw)
    Q_PROPERTY(int levelMemBmp READ levelMemBmp WRITE setLevelMemBmp)
    Q_PROPERTY(int levelQueueRaw READ levelQueueRaw WRITE setLevelQueueRaw)
    Q_PROPERTY(int levelQueueBmp READ levelQueueBmp WRITE setLevelQueueBmp)
    Q_PROPERTY(int levelTileSize READ levelTileSize WRITE setLevelTileSize)
    Q_PROPERTY(int levelTileGenerateFiles READ levelTileGenerateFiles WRITE setLevelTileGenerateFiles)
    Q_PROPERTY(int levelNumLoaded READ levelNumLoaded WRITE setLevelNumLoaded)
    Q_PROPERTY(int levelNumEmbeded READ levelNumEmbeded WRITE setLevelNumEmbeded)
    Q_PROPERTY(int levelNumDecoded READ levelNumDecoded WRITE setLevelNumDecoded)
public:
    ~TscConfigObjectOutputItem() override;

    QString filename() const;
    void setFilename(const QString & value);
    int quality() const;
    void setQuality(int value);
    int levelTileEnabled() const;
    void setLevelTileEnabled(int value);
    int levelTileFormat() const;
    void setLevelTileFormat(int value);
    QString levelTileFilename() const;
    void setLevelTileFilename(const QString & value);
    bool levelTileOverlap() const;
    void setLevelTileOverlap(bool value);
    double levelSwitchBias() const;
    void setLevelSwitchBias(double value);
    int levelMemRaw() const;
    void setLevelMemRaw(int value);
    int levelMemBmp() const;
    void setLevelMemBmp(int value);
    int levelQueueRaw() const;
    void setLevelQueueRaw(int value);
    int levelQueueBmp() const;
    void setLevelQueueBmp(int value);
    int levelTileSize() const;
    void setLevelTileSize(int value);
    int levelTileGenerateFiles() const;
    void setLevelTileGenerateFiles(int value);
    int levelNumLoaded() const;
    void setLevelNumLoaded(int value);
    int levelNumEmbeded() const;
    void setLevelNumEmbeded(int value);
    int levelNumDecoded() const;
    void setLevelNumDecoded(int value);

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
