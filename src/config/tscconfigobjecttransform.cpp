#include "config/tscconfigobjecttransform.h"

#include "config/tscconfigobject3dvector.h"

TscConfigObjectTransformIndividual::TscConfigObjectTransformIndividual(const QDomNode &node)
    : BcConfigNode(node)
{
}

int TscConfigObjectTransformIndividual::column() const
{
    return BcConfigNode::getInt("column", 0);
}

void TscConfigObjectTransformIndividual::setColumn(int value)
{
    BcConfigNode::setInt("column", value);
}

int TscConfigObjectTransformIndividual::row() const
{
    return BcConfigNode::getInt("row", 0);
}

void TscConfigObjectTransformIndividual::setRow(int value)
{
    BcConfigNode::setInt("row", value);
}

int TscConfigObjectTransformIndividual::state() const
{
    return BcConfigNode::getInt("state", 0);
}

void TscConfigObjectTransformIndividual::setState(int value)
{
    BcConfigNode::setInt("state", value);
}

int TscConfigObjectTransformIndividual::offX() const
{
    return BcConfigNode::getInt("offx", 0);
}

void TscConfigObjectTransformIndividual::setOffX(int value)
{
    BcConfigNode::setInt("offx", value);
}

int TscConfigObjectTransformIndividual::offY() const
{
    return BcConfigNode::getInt("offy", 0);
}

void TscConfigObjectTransformIndividual::setOffY(int value)
{
    BcConfigNode::setInt("offy", value);
}

TscConfigObjectTransformDewobble::TscConfigObjectTransformDewobble(const QDomNode &node)
    : BcConfigNode(node)
{
}

int TscConfigObjectTransformDewobble::row() const
{
    return BcConfigNode::getInt("row", 0);
}

void TscConfigObjectTransformDewobble::setRow(int value)
{
    BcConfigNode::setInt("row", value);
}

int TscConfigObjectTransformDewobble::state() const
{
    return BcConfigNode::getInt("state", 0);
}

void TscConfigObjectTransformDewobble::setState(int value)
{
    BcConfigNode::setInt("state", value);
}

int TscConfigObjectTransformDewobble::anchorImage() const
{
    return BcConfigNode::getInt("anchorimage", 0);
}

void TscConfigObjectTransformDewobble::setAnchorImage(int value)
{
    BcConfigNode::setInt("anchorimage", value);
}

int TscConfigObjectTransformDewobble::majorOffX() const
{
    return BcConfigNode::getInt("majoroffx", 0);
}

void TscConfigObjectTransformDewobble::setMajorOffX(int value)
{
    BcConfigNode::setInt("majoroffx", value);
}

int TscConfigObjectTransformDewobble::majorOffY() const
{
    return BcConfigNode::getInt("majoroffy", 0);
}

void TscConfigObjectTransformDewobble::setMajorOffY(int value)
{
    BcConfigNode::setInt("majoroffy", value);
}

int TscConfigObjectTransformDewobble::minorOffX() const
{
    return BcConfigNode::getInt("minoroffx", 0);
}

void TscConfigObjectTransformDewobble::setMinorOffX(int value)
{
    BcConfigNode::setInt("minoroffx", value);
}

int TscConfigObjectTransformDewobble::minorOffY() const
{
    return BcConfigNode::getInt("minoroffy", 0);
}

void TscConfigObjectTransformDewobble::setMinorOffY(int value)
{
    BcConfigNode::setInt("minoroffy", value);
}

int TscConfigObjectTransformDewobble::rowOffX() const
{
    return BcConfigNode::getInt("rowoffx", 0);
}

void TscConfigObjectTransformDewobble::setRowOffX(int value)
{
    BcConfigNode::setInt("rowoffx", value);
}

int TscConfigObjectTransformDewobble::rowOffY() const
{
    return BcConfigNode::getInt("rowoffy", 0);
}

void TscConfigObjectTransformDewobble::setRowOffY(int value)
{
    BcConfigNode::setInt("rowoffy", value);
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
    translation = nullptr;
    delete rotation;
    rotation = nullptr;
}

void TscConfigObjectTransform3D::buildChildren()
{
    translation = buildChild<TscConfigObject3DVector>("translation");
    rotation = buildChild<TscConfigObject3DVector>("rotation");
}

double TscConfigObjectTransform3D::scale() const
{
    return BcConfigNode::getDouble("scale", 1.0);
}

void TscConfigObjectTransform3D::setScale(double value)
{
    BcConfigNode::setDouble("scale", value);
}

TscConfigObjectTransform::TscConfigObjectTransform(const QDomNode &node)
    : BcConfigNode(node)
{
    const QDomNode element = this->node();
    for (QDomElement child = element.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        const QString tag = child.tagName();
        if (tag == QLatin1String("individualtransform")) {
            individualTransforms.append(new TscConfigObjectTransformIndividual(child));
        } else if (tag == QLatin1String("dewobbletransform")) {
            dewobbleTransforms.append(new TscConfigObjectTransformDewobble(child));
        } else if (tag == QLatin1String("transform3d")) {
            delete transform3d;
            transform3d = new TscConfigObjectTransform3D(child);
        }
    }
    // Only a 3D transform that had to be created is a QObject child; either way it is ours.
    if (!transform3d) {
        transform3d = createItem<TscConfigObjectTransform3D>(QStringLiteral("transform3d"));
        if (!element.isNull())
            this->node().appendChild(transform3d->node());
    }
}

TscConfigObjectTransform::~TscConfigObjectTransform()
{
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

bool TscConfigObjectTransform::enable() const
{
    return BcConfigNode::getInt("enable", 0) != 0;
}

void TscConfigObjectTransform::setEnable(bool value)
{
    BcConfigNode::setInt("enable", value ? 1 : 0);
}
