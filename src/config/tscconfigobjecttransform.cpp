/*
 * Turns the child elements of one XML element into transform objects: a list of image offsets, a
 * list of wobble corrections and one 3D transform. The constructor sorts the children by tag name
 * and creates the 3D transform if none was found. Callers then look entries up by their indices,
 * or add and remove them through helpers that are given the matching list.
 */
#include "config/tscconfigobjecttransform.h"

#include "config/bcconfigpartrecorder.h"
#include "config/tscconfigobject3dvector.h"

TscConfigObjectTransformIndividual::TscConfigObjectTransformIndividual(const QDomNode &node)
    : BcConfigNode(node)
{
}

TscConfigObjectTransformDewobble::TscConfigObjectTransformDewobble(const QDomNode &node)
    : BcConfigNode(node)
{
}

TscConfigObjectTransform3D::TscConfigObjectTransform3D(const QDomNode &node)
    : BcConfigNode(node)
{
    TscConfigObjectTransform3D::buildChildren();
}

TscConfigObjectTransform3D::~TscConfigObjectTransform3D()
{
    TscConfigObjectTransform3D::deleteChildren();
}

void TscConfigObjectTransform3D::deleteChildren()
{
    delete translation;
    // Clearing the pointers lets this run again, as it does in the destructor, without a double
    // delete.
    translation = nullptr;
    delete rotation;
    rotation = nullptr;
}

void TscConfigObjectTransform3D::buildChildren()
{
    // Overwrites both pointers, so a rebuild must call deleteChildren() first or this object loses
    // track of the old vectors.
    translation = buildChild<TscConfigObject3DVector>("translation");
    rotation = buildChild<TscConfigObject3DVector>("rotation");
}

TscConfigObjectTransform::TscConfigObjectTransform(const QDomNode &node)
    : BcConfigNode(node)
{
    const QDomNode element = this->node();
    // A null node has no child elements, so the loop is skipped and both lists stay empty;
    // elements with other tags are passed over.
    for (QDomElement child = element.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        const QString tag = child.tagName();
        if (tag == QLatin1String("individualtransform")) {
            individualTransforms.append(new TscConfigObjectTransformIndividual(child));
        } else if (tag == QLatin1String("dewobbletransform")) {
            dewobbleTransforms.append(new TscConfigObjectTransformDewobble(child));
        } else if (tag == QLatin1String("transform3d")) {
            // If the element occurs more than once the last one wins, and the object made for the
            // earlier one is freed.
            delete transform3d;
            transform3d = new TscConfigObjectTransform3D(child);
        }
    }
    // Only a 3D transform that had to be created is a QObject child; either way it is ours.
    if (!transform3d) {
        transform3d = createItem<TscConfigObjectTransform3D>(QStringLiteral("transform3d"));
        // With a null element there is nothing to attach to, so the new transform exists only in
        // memory.
        if (!element.isNull()) {
            this->node().appendChild(transform3d->node());
            BcConfigPartRecorder::noteBuilt(transform3d->node().toElement());
        }
    }
}

TscConfigObjectTransform::~TscConfigObjectTransform()
{
    // Runs before the QObject base destructor; an item deleted here leaves its parent's child
    // list, so it is not deleted twice.
    qDeleteAll(individualTransforms);
    qDeleteAll(dewobbleTransforms);
    delete transform3d;
}

TscConfigObjectTransformIndividual *TscConfigObjectTransform::addIndividualTransform(int row, int column,
                                                                                     int state)
{
    auto *item = createItem<TscConfigObjectTransformIndividual>(QStringLiteral("individualtransform"));
    item->setRow(row);
    item->setColumn(column);
    item->setState(state);
    appendItem(item, individualTransforms);
    return item;
}

// Returns the first match in list order, or null. addIndividualTransform() does not check for an
// entry with the same three indices, so callers who want one per image look here first.
TscConfigObjectTransformIndividual *TscConfigObjectTransform::individualTransform(int row, int column,
                                                                                  int state) const
{
    for (TscConfigObjectTransformIndividual *item : individualTransforms) {
        if (item->row() == row && item->column() == column && item->state() == state)
            return item;
    }
    return nullptr;
}

void TscConfigObjectTransform::removeIndividualTransform(TscConfigObjectTransformIndividual *item)
{
    detachItem(item, individualTransforms);
}

TscConfigObjectTransformDewobble *TscConfigObjectTransform::addDewobbleTransform(int row, int state)
{
    auto *item = createItem<TscConfigObjectTransformDewobble>(QStringLiteral("dewobbletransform"));
    item->setRow(row);
    item->setState(state);
    appendItem(item, dewobbleTransforms);
    return item;
}

TscConfigObjectTransformDewobble *TscConfigObjectTransform::dewobbleTransform(int row, int state) const
{
    for (TscConfigObjectTransformDewobble *item : dewobbleTransforms) {
        if (item->row() == row && item->state() == state)
            return item;
    }
    return nullptr;
}

void TscConfigObjectTransform::removeDewobbleTransform(TscConfigObjectTransformDewobble *item)
{
    detachItem(item, dewobbleTransforms);
}

