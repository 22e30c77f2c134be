#include "config/tscconfigobjectoutputitem.h"

TscConfigObjectOutputHtml::TscConfigObjectOutputHtml(const QDomNode &node)
    : BcConfigNode(node)
{
}

bool TscConfigObjectOutputHtml::enabled() const
{
    return BcConfigNode::getInt("enabled", 1) != 0;
}

void TscConfigObjectOutputHtml::setEnabled(bool value)
{
    BcConfigNode::setInt("enabled", value ? 1 : 0);
}

QString TscConfigObjectOutputHtml::filename() const
{
    return BcConfigNode::getString("filename", QStringLiteral("output/index.html"));
}

void TscConfigObjectOutputHtml::setFilename(const QString & value)
{
    BcConfigNode::setString("filename", value);
}

QString TscConfigObjectOutputHtml::htmlTemplate() const
{
    return BcConfigNode::getString("template", QStringLiteral("normal.bct"));
}

void TscConfigObjectOutputHtml::setHtmlTemplate(const QString & value)
{
    BcConfigNode::setString("template", value);
}

TscConfigObjectOutputLevelTile::TscConfigObjectOutputLevelTile(const QDomNode &node)
    : BcConfigNode(node)
{
}

int TscConfigObjectOutputLevelTile::width() const
{
    return BcConfigNode::getInt("width", 0);
}

void TscConfigObjectOutputLevelTile::setWidth(int value)
{
    BcConfigNode::setInt("width", value);
}

bool TscConfigObjectOutputLevelTile::loadStart() const
{
    return BcConfigNode::getInt("loadstart", 0) != 0;
}

void TscConfigObjectOutputLevelTile::setLoadStart(bool value)
{
    BcConfigNode::setInt("loadstart", value ? 1 : 0);
}

bool TscConfigObjectOutputLevelTile::decodeStart() const
{
    return BcConfigNode::getInt("decodestart", 0) != 0;
}

void TscConfigObjectOutputLevelTile::setDecodeStart(bool value)
{
    BcConfigNode::setInt("decodestart", value ? 1 : 0);
}

bool TscConfigObjectOutputLevelTile::embed() const
{
    return BcConfigNode::getInt("embed", 0) != 0;
}

void TscConfigObjectOutputLevelTile::setEmbed(bool value)
{
    BcConfigNode::setInt("embed", value ? 1 : 0);
}

TscConfigObjectOutputItem::TscConfigObjectOutputItem(const QDomNode &node)
    : BcConfigNode(node)
{
    html = buildChild<TscConfigObjectOutputHtml>("html");
    scanChildren(QStringLiteral("leveltile"), levelTiles);
}

TscConfigObjectOutputItem::~TscConfigObjectOutputItem()
{
    delete html;
    qDeleteAll(levelTiles);
}

TscConfigObjectOutputLevelTile *TscConfigObjectOutputItem::addLevelTile()
{
    auto *item = createItem<TscConfigObjectOutputLevelTile>(QStringLiteral("leveltile"));
    appendItem(item, levelTiles);
    return item;
}

void TscConfigObjectOutputItem::removeLevelTile(TscConfigObjectOutputLevelTile *levelTile)
{
    detachItem(levelTile, levelTiles);
}

void TscConfigObjectOutputItem::deleteLevelTiles()
{
    qDeleteAll(levelTiles);
    levelTiles.clear();
}

void TscConfigObjectOutputItem::removeAllLevelTiles()
{
    while (!levelTiles.isEmpty()) {
        TscConfigObjectOutputLevelTile *levelTile = levelTiles.first();
        detachItem(levelTile, levelTiles);
        delete levelTile;
    }
    // Levels the list no longer knew of (after deleteLevelTiles) go as well.
    QDomNode element = node();
    for (QDomElement e = element.firstChildElement(QStringLiteral("leveltile")); !e.isNull();
         e = element.firstChildElement(QStringLiteral("leveltile")))
        element.removeChild(e);
}

void TscConfigObjectOutputItem::sortLevelTiles()
{
    std::stable_sort(levelTiles.begin(), levelTiles.end(),
                     [](TscConfigObjectOutputLevelTile *a, TscConfigObjectOutputLevelTile *b) {
                         return a->width() > b->width();
                     });
}

QString TscConfigObjectOutputItem::filename() const
{
    return BcConfigNode::getString("filename", QString());
}

void TscConfigObjectOutputItem::setFilename(const QString & value)
{
    BcConfigNode::setString("filename", value);
}

int TscConfigObjectOutputItem::quality() const
{
    return BcConfigNode::getInt("quality", 90);
}

void TscConfigObjectOutputItem::setQuality(int value)
{
    BcConfigNode::setInt("quality", value);
}

int TscConfigObjectOutputItem::levelTileEnabled() const
{
    return BcConfigNode::getInt("leveltileenabled", 1) != 0 ? 1 : 0;
}

void TscConfigObjectOutputItem::setLevelTileEnabled(int value)
{
    BcConfigNode::setInt("leveltileenabled", value ? 1 : 0);
}

int TscConfigObjectOutputItem::levelTileFormat() const
{
    return BcConfigNode::getInt("leveltileformat", 0);
}

void TscConfigObjectOutputItem::setLevelTileFormat(int value)
{
    BcConfigNode::setInt("leveltileformat", value);
}

QString TscConfigObjectOutputItem::levelTileFilename() const
{
    return BcConfigNode::getString("leveltilefilename", QStringLiteral("tiles/c%c_l%r_%y_%x.jpg"));
}

void TscConfigObjectOutputItem::setLevelTileFilename(const QString & value)
{
    BcConfigNode::setString("leveltilefilename", value);
}

bool TscConfigObjectOutputItem::levelTileOverlap() const
{
    return BcConfigNode::getInt("leveltileoverlap", 1) != 0;
}

void TscConfigObjectOutputItem::setLevelTileOverlap(bool value)
{
    BcConfigNode::setInt("leveltileoverlap", value ? 1 : 0);
}

double TscConfigObjectOutputItem::levelSwitchBias() const
{
    return BcConfigNode::getDouble("levelswitchbias", double(0.4f));
}

void TscConfigObjectOutputItem::setLevelSwitchBias(double value)
{
    BcConfigNode::setDouble("levelswitchbias", value);
}

int TscConfigObjectOutputItem::levelMemRaw() const
{
    return BcConfigNode::getInt("levelmemraw", 300);
}

void TscConfigObjectOutputItem::setLevelMemRaw(int value)
{
    BcConfigNode::setInt("levelmemraw", value);
}

int TscConfigObjectOutputItem::levelMemBmp() const
{
    return BcConfigNode::getInt("levelmembmp", 200);
}

void TscConfigObjectOutputItem::setLevelMemBmp(int value)
{
    BcConfigNode::setInt("levelmembmp", value);
}

int TscConfigObjectOutputItem::levelQueueRaw() const
{
    return BcConfigNode::getInt("levelqueueraw", 20);
}

void TscConfigObjectOutputItem::setLevelQueueRaw(int value)
{
    BcConfigNode::setInt("levelqueueraw", value);
}

int TscConfigObjectOutputItem::levelQueueBmp() const
{
    return BcConfigNode::getInt("levelqueuebmp", 5);
}

void TscConfigObjectOutputItem::setLevelQueueBmp(int value)
{
    BcConfigNode::setInt("levelqueuebmp", value);
}

int TscConfigObjectOutputItem::levelTileSize() const
{
    return BcConfigNode::getInt("leveltilesize", 510);
}

void TscConfigObjectOutputItem::setLevelTileSize(int value)
{
    BcConfigNode::setInt("leveltilesize", value);
}

int TscConfigObjectOutputItem::levelTileGenerateFiles() const
{
    return BcConfigNode::getInt("leveltilegeneratefiles", 1) != 0 ? 1 : 0;
}

void TscConfigObjectOutputItem::setLevelTileGenerateFiles(int value)
{
    BcConfigNode::setInt("leveltilegeneratefiles", value ? 1 : 0);
}

int TscConfigObjectOutputItem::levelNumLoaded() const
{
    return BcConfigNode::getInt("levelnumloaded", 1);
}

void TscConfigObjectOutputItem::setLevelNumLoaded(int value)
{
    BcConfigNode::setInt("levelnumloaded", value);
}

int TscConfigObjectOutputItem::levelNumEmbeded() const
{
    return BcConfigNode::getInt("levelnumembeded", 0);
}

void TscConfigObjectOutputItem::setLevelNumEmbeded(int value)
{
    BcConfigNode::setInt("levelnumembeded", value);
}

int TscConfigObjectOutputItem::levelNumDecoded() const
{
    return BcConfigNode::getInt("levelnumdecoded", 1);
}

void TscConfigObjectOutputItem::setLevelNumDecoded(int value)
{
    BcConfigNode::setInt("levelnumdecoded", value);
}
