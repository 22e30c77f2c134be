/*
 * Builds the image-processing branch of the project tree and manages its guides. Five fixed
 * children are built and deleted as a group through the two overrides, while the guides form a
 * list of varying length that the constructor scans once. Deleting and rebuilding the children
 * therefore leaves the guides alone. Edits do not stamp the modification time here; the caller
 * does that with a separate call.
 */
#include "config/tscconfigobjectimageprocessing.h"

#include "config/bcenumerationtables.h"
#include "config/tscconfigobjectmasks.h"
#include "config/tscconfigobjecttransform.h"

TscConfigObjectCrop::TscConfigObjectCrop(const QDomNode &node)
    : BcConfigNode(node)
{
}

TscConfigObjectLevels::TscConfigObjectLevels(const QDomNode &node)
    : BcConfigNode(node)
{
}

TscConfigObjectSharpen::TscConfigObjectSharpen(const QDomNode &node)
    : BcConfigNode(node)
{
}

TscConfigObjectGuide::TscConfigObjectGuide(const QDomNode &node)
    : BcConfigNode(node)
{
}

TscConfigObjectImageProcessing::TscConfigObjectImageProcessing(const QDomNode &node)
    : BcConfigNode(node)
{
    TscConfigObjectImageProcessing::buildChildren();
    // Scanned here and not in buildChildren(), so that a second build does not add the same guides
    // again.
    scanChildren(QStringLiteral("guide"), guides);
}

TscConfigObjectImageProcessing::~TscConfigObjectImageProcessing()
{
    TscConfigObjectImageProcessing::deleteChildren();
    // deleteChildren() does not touch the guides, so they are freed separately.
    qDeleteAll(guides);
}

void TscConfigObjectImageProcessing::deleteChildren()
{
    // Each pointer is cleared after its delete, so a second call, such as the destructor's after
    // an explicit one, deletes only null pointers.
    delete crop;
    crop = nullptr;
    delete levels;
    levels = nullptr;
    delete sharpen;
    sharpen = nullptr;
    delete masks;
    masks = nullptr;
    delete transform;
    transform = nullptr;
}

void TscConfigObjectImageProcessing::buildChildren()
{
    crop = buildChild<TscConfigObjectCrop>("crop");
    levels = buildChild<TscConfigObjectLevels>("levels");
    sharpen = buildChild<TscConfigObjectSharpen>("sharpen");
    masks = buildChild<TscConfigObjectMasks>("masks");
    transform = buildChild<TscConfigObjectTransform>("transform");
}

void TscConfigObjectImageProcessing::touchLastModified()
{
    setLastModified(QDateTime::currentDateTime());
}

TscConfigObjectGuide *TscConfigObjectImageProcessing::addGuide()
{
    auto *item = createItem<TscConfigObjectGuide>(QStringLiteral("guide"));
    appendItem(item, guides);
    return item;
}

TscConfigObjectGuide *TscConfigObjectImageProcessing::guide(const QString &id) const
{
    // Guides are searched in list order, so with duplicate ids the earliest one is returned. The
    // comparison is case-sensitive.
    for (TscConfigObjectGuide *item : guides) {
        if (item->id() == id)
            return item;
    }
    return nullptr;
}

void TscConfigObjectImageProcessing::removeGuide(TscConfigObjectGuide *guide)
{
    detachItem(guide, guides);
}

