#include "config/tscconfigobjectinput.h"

#include "config/bcenumerationtables.h"

TscConfigObjectInputImage::TscConfigObjectInputImage(const QDomNode &node)
    : BcConfigNode(node)
{
}

QString TscConfigObjectInputImage::orderId() const
{
    return BcConfigNode::getString("orderid", QString());
}

void TscConfigObjectInputImage::setOrderId(const QString & value)
{
    BcConfigNode::setString("orderid", value);
}

QString TscConfigObjectInputImage::filename() const
{
    return BcConfigNode::getString("filename", QString());
}

void TscConfigObjectInputImage::setFilename(const QString & value)
{
    BcConfigNode::setString("filename", value);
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

int TscConfigObjectInput::columns() const
{
    return BcConfigNode::getInt("columns", 12);
}

void TscConfigObjectInput::setColumns(int value)
{
    BcConfigNode::setInt("columns", value);
}

int TscConfigObjectInput::rows() const
{
    return BcConfigNode::getInt("rows", 1);
}

void TscConfigObjectInput::setRows(int value)
{
    BcConfigNode::setInt("rows", value);
}

int TscConfigObjectInput::states() const
{
    return BcConfigNode::getInt("states", 1);
}

void TscConfigObjectInput::setStates(int value)
{
    BcConfigNode::setInt("states", value);
}

int TscConfigObjectInput::animations() const
{
    return BcConfigNode::getInt("animations", 1);
}

void TscConfigObjectInput::setAnimations(int value)
{
    BcConfigNode::setInt("animations", value);
}

int TscConfigObjectInput::inputType() const
{
    return BcConfigNode::getEnum("type", EnumTable::ObjectInputType, QStringLiteral("images"), 0);
}

void TscConfigObjectInput::setInputType(int value)
{
    BcConfigNode::setEnum("type", EnumTable::ObjectInputType, value);
}

QString TscConfigObjectInput::sequencePattern() const
{
    return BcConfigNode::getString("sequencepattern", QStringLiteral("'image_'+ (row) + '_' + (column) + '.jpg'"));
}

void TscConfigObjectInput::setSequencePattern(const QString & value)
{
    BcConfigNode::setString("sequencepattern", value);
}

QString TscConfigObjectInput::modelFilename() const
{
    return BcConfigNode::getString("modelfilename", QString());
}

void TscConfigObjectInput::setModelFilename(const QString & value)
{
    BcConfigNode::setString("modelfilename", value);
}
