/*
 * Builds and tears down the node tree below a Flash output: the output holds a loading and a
 * cursor node, and loading holds text, bar and image nodes. Both levels build their children in
 * the constructor and delete them in the destructor, so deleting the output takes this tree with
 * it. A rebuild has to call deleteChildren before buildChildren, as building overwrites the
 * pointers.
 */
#include "config/tscconfigobjectoutputflash.h"

#include "config/bcenumerationtables.h"

TscConfigObjectOutputFlashLoadText::TscConfigObjectOutputFlashLoadText(const QDomNode &node)
    : BcConfigNode(node)
{
}

TscConfigObjectOutputFlashLoadBar::TscConfigObjectOutputFlashLoadBar(const QDomNode &node)
    : BcConfigNode(node)
{
}

TscConfigObjectOutputFlashLoadImage::TscConfigObjectOutputFlashLoadImage(const QDomNode &node)
    : BcConfigNode(node)
{
}

TscConfigObjectOutputFlashLoading::TscConfigObjectOutputFlashLoading(const QDomNode &node)
    : BcConfigNode(node)
{
    TscConfigObjectOutputFlashLoading::buildChildren();
}

TscConfigObjectOutputFlashLoading::~TscConfigObjectOutputFlashLoading()
{
    TscConfigObjectOutputFlashLoading::deleteChildren();
}

void TscConfigObjectOutputFlashLoading::deleteChildren()
{
    delete text;
    // Cleared so that the destructor's later call deletes a null pointer, which does nothing.
    text = nullptr;
    delete bar;
    bar = nullptr;
    delete image;
    image = nullptr;
}

void TscConfigObjectOutputFlashLoading::buildChildren()
{
    text = buildChild<TscConfigObjectOutputFlashLoadText>("text");
    bar = buildChild<TscConfigObjectOutputFlashLoadBar>("bar");
    image = buildChild<TscConfigObjectOutputFlashLoadImage>("image");
}

TscConfigObjectOutputFlashCursor::TscConfigObjectOutputFlashCursor(const QDomNode &node)
    : BcConfigNode(node)
{
}

TscConfigObjectOutputFlash::TscConfigObjectOutputFlash(const QDomNode &node)
    : TscConfigObjectOutputPlayer(node)
{
    // The player base has already built the hotspot nodes and menu links by now.
    TscConfigObjectOutputFlash::buildChildren();
}

TscConfigObjectOutputFlash::~TscConfigObjectOutputFlash()
{
    TscConfigObjectOutputFlash::deleteChildren();
}

void TscConfigObjectOutputFlash::deleteChildren()
{
    delete loading;
    loading = nullptr;
    delete cursor;
    cursor = nullptr;
}

void TscConfigObjectOutputFlash::buildChildren()
{
    loading = buildChild<TscConfigObjectOutputFlashLoading>("loading");
    cursor = buildChild<TscConfigObjectOutputFlashCursor>("cursor");
}
