/*
 * Builds the HTML page node and the level tiles that outputs share, and changes the tile list and
 * the `leveltile` elements together when levels are added or removed. Two calls work on the list
 * alone: deleteLevelTiles and sortLevelTiles.
 */
#include "config/tscconfigobjectoutputitem.h"

TscConfigObjectOutputHtml::TscConfigObjectOutputHtml(const QDomNode &node)
    : BcConfigNode(node)
{
}

TscConfigObjectOutputLevelTile::TscConfigObjectOutputLevelTile(const QDomNode &node)
    : BcConfigNode(node)
{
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

// Does not delete the node, which passes to the caller; removeAllLevelTiles deletes it after the
// same detachItem call.
void TscConfigObjectOutputItem::removeLevelTile(TscConfigObjectOutputLevelTile *levelTile)
{
    detachItem(levelTile, levelTiles);
}

void TscConfigObjectOutputItem::deleteLevelTiles()
{
    qDeleteAll(levelTiles);
    // Without the clear, the destructor would delete the same tiles twice.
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
    // Asks for the first element each time, since a removed element has no next sibling to go on
    // to.
    for (QDomElement e = element.firstChildElement(QStringLiteral("leveltile")); !e.isNull();
         e = element.firstChildElement(QStringLiteral("leveltile")))
        element.removeChild(e);
}

void TscConfigObjectOutputItem::sortLevelTiles()
{
    std::stable_sort(levelTiles.begin(), levelTiles.end(),
                     [](TscConfigObjectOutputLevelTile *a, TscConfigObjectOutputLevelTile *b) {
                         // Widths 512, 2048, 1024 become 2048, 1024, 512; equal widths keep their
                         // order.
                         return a->width() > b->width();
                     });
}

