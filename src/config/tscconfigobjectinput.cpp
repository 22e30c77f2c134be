/*
 * Builds configuration nodes over the input part of the project document: the input node makes its
 * list node, which turns the `image` children into items and deletes them when it is destroyed.
 */
#include "config/tscconfigobjectinput.h"

#include "config/bcenumerationtables.h"

TscConfigObjectInputImage::TscConfigObjectInputImage(const QDomNode &node)
    : BcConfigNode(node)
{
}

TscConfigObjectInputImages::TscConfigObjectInputImages(const QDomNode &node)
    : BcConfigNode(node)
{
    scanChildren(QStringLiteral("image"), images);
}

TscConfigObjectInputImages::~TscConfigObjectInputImages()
{
    qDeleteAll(images);
}

// The list keeps ownership; the caller gets the pointer to fill in the settings.
TscConfigObjectInputImage *TscConfigObjectInputImages::addImage()
{
    auto *image = createItem<TscConfigObjectInputImage>(QStringLiteral("image"));
    appendItem(image, images);
    return image;
}

void TscConfigObjectInputImages::removeAll()
{
    detachAll(images);
}

TscConfigObjectInput::TscConfigObjectInput(const QDomNode &node)
    : BcConfigNode(node)
{
    images = buildChild<TscConfigObjectInputImages>("images");
}

TscConfigObjectInput::~TscConfigObjectInput()
{
    delete images;
}
