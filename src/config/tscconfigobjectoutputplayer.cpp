/*
 * Builds the hotspot nodes and context menu links that the player outputs share, on top of the
 * base item, and translates the preview setting between a word in the document and an integer.
 * Menu links live both in a list and as elements, and adding, inserting or removing one changes
 * both. The hotspot nodes can be dropped and rebuilt without touching the links.
 */
#include "config/tscconfigobjectoutputplayer.h"

#include "config/bcenumerationtables.h"

TscConfigObjectOutputPlayerHotspotText::TscConfigObjectOutputPlayerHotspotText(const QDomNode &node)
    : BcConfigNode(node)
{
}

TscConfigObjectOutputHotspotStyle::TscConfigObjectOutputHotspotStyle(const QDomNode &node)
    : BcConfigNode(node)
{
}

TscConfigObjectOutputMenuLink::TscConfigObjectOutputMenuLink(const QDomNode &node)
    : BcConfigNode(node)
{
}

TscConfigObjectOutputPlayer::TscConfigObjectOutputPlayer(const QDomNode &node)
    : TscConfigObjectOutputItem(node)
{
    buildHotspotNodes();
    // Runs before the legacy step so that the existing links come first in the list.
    scanChildren(QStringLiteral("menulink"), menuLinks);

    // Older documents held a single custom menu entry; it becomes the last menu link,
    // and the emptied legacy settings keep a second build from adding it again.
    const QString legacyText = customMenuText();
    // The text alone decides: with two links present, a legacy text and its address become the
    // third, while an address without text is not moved.
    if (!legacyText.isEmpty()) {
        TscConfigObjectOutputMenuLink *link = addMenuLink();
        link->setText(legacyText);
        link->setUrl(customMenuLink());
        setCustomMenuText(QString());
        setCustomMenuLink(QString());
    }
}

TscConfigObjectOutputPlayer::~TscConfigObjectOutputPlayer()
{
    deleteHotspotNodes();
    qDeleteAll(menuLinks);
}

void TscConfigObjectOutputPlayer::buildHotspotNodes()
{
    hotspottext = buildChild<TscConfigObjectOutputPlayerHotspotText>("hotspottext");
    hotspotstyle = buildChild<TscConfigObjectOutputHotspotStyle>("hotspotstyle");
}

void TscConfigObjectOutputPlayer::deleteHotspotNodes()
{
    delete hotspottext;
    hotspottext = nullptr;
    delete hotspotstyle;
    hotspotstyle = nullptr;
}

int TscConfigObjectOutputPlayer::preview() const
{
    const QString text = getString("preview");
    // Tested first because an empty string would otherwise match no word and end at 0; the
    // comparisons are case-sensitive, so `Color` does end there.
    if (text.isEmpty())
        return 1;
    if (text == QLatin1String("color"))
        return 2;
    if (text == QLatin1String("grayscale"))
        return 1;
    if (text == QLatin1String("sepia"))
        return 3;
    return 0;
}

void TscConfigObjectOutputPlayer::setPreview(int value)
{
    switch (value) {
    case 0:
        setString("preview", QStringLiteral("none"));
        break;
    case 1:
        setString("preview", QStringLiteral("grayscale"));
        break;
    case 2:
        setString("preview", QStringLiteral("color"));
        break;
    case 3:
        setString("preview", QStringLiteral("sepia"));
        break;
    default:
        break;
    }
}

TscConfigObjectOutputMenuLink *TscConfigObjectOutputPlayer::addMenuLink()
{
    auto *link = createItem<TscConfigObjectOutputMenuLink>(QStringLiteral("menulink"));
    appendItem(link, menuLinks);
    return link;
}

void TscConfigObjectOutputPlayer::insertMenuLink(int index, const QString &text, const QString &url)
{
    // With three links, -2 becomes 0 and 7 becomes 3, which the branches below treat as the end.
    index = qBound(0, index, int(menuLinks.size()));
    auto *link = createItem<TscConfigObjectOutputMenuLink>(QStringLiteral("menulink"));
    link->setText(text);
    link->setUrl(url);
    QDomNode element = node();
    // The element is placed while the list is still unchanged, since at(index) has to be the link
    // that will follow the new one. Anchoring on a neighbouring link keeps elements and list in
    // the same order even when the parent has other children.
    if (index < menuLinks.size()) {
        element.insertBefore(link->node(), menuLinks.at(index)->node());
    } else if (!menuLinks.isEmpty()) {
        element.insertAfter(link->node(), menuLinks.constLast()->node());
    } else {
        element.appendChild(link->node());
    }
    menuLinks.insert(index, link);
}

void TscConfigObjectOutputPlayer::removeMenuLink(TscConfigObjectOutputMenuLink *link)
{
    detachItem(link, menuLinks);
}
