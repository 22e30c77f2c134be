#include "config/tscconfigobjectimageprocessing.h"

#include "config/bcenumerationtables.h"
#include "config/tscconfigobjectmasks.h"
#include "config/tscconfigobjecttransform.h"

TscConfigObjectCrop::TscConfigObjectCrop(const QDomNode &node)
    : BcConfigNode(node)
{
}

bool TscConfigObjectCrop::enable() const
{
    return BcConfigNode::getInt("enable", 0) != 0;
}

void TscConfigObjectCrop::setEnable(bool value)
{
    BcConfigNode::setInt("enable", value ? 1 : 0);
}

int TscConfigObjectCrop::xpos() const
{
    return BcConfigNode::getInt("xpos", 0);
}

void TscConfigObjectCrop::setXpos(int value)
{
    BcConfigNode::setInt("xpos", value);
}

int TscConfigObjectCrop::ypos() const
{
    return BcConfigNode::getInt("ypos", 0);
}

void TscConfigObjectCrop::setYpos(int value)
{
    BcConfigNode::setInt("ypos", value);
}

int TscConfigObjectCrop::width() const
{
    return BcConfigNode::getInt("width", 0);
}

void TscConfigObjectCrop::setWidth(int value)
{
    BcConfigNode::setInt("width", value);
}

int TscConfigObjectCrop::height() const
{
    return BcConfigNode::getInt("height", 0);
}

void TscConfigObjectCrop::setHeight(int value)
{
    BcConfigNode::setInt("height", value);
}

QColor TscConfigObjectCrop::bgColor() const
{
    return BcConfigNode::getColor("bgcolor", QColor(255, 255, 255));
}

void TscConfigObjectCrop::setBgColor(const QColor & value)
{
    BcConfigNode::setColor("bgcolor", value);
}

bool TscConfigObjectCrop::bgTransparent() const
{
    return BcConfigNode::getInt("bgtransparent", 0) != 0;
}

void TscConfigObjectCrop::setBgTransparent(bool value)
{
    BcConfigNode::setInt("bgtransparent", value ? 1 : 0);
}

int TscConfigObjectCrop::orientation() const
{
    return BcConfigNode::getInt("orientation", 0);
}

void TscConfigObjectCrop::setOrientation(int value)
{
    BcConfigNode::setInt("orientation", value);
}

TscConfigObjectLevels::TscConfigObjectLevels(const QDomNode &node)
    : BcConfigNode(node)
{
}

bool TscConfigObjectLevels::enable() const
{
    return BcConfigNode::getInt("enable", 0) != 0;
}

void TscConfigObjectLevels::setEnable(bool value)
{
    BcConfigNode::setInt("enable", value ? 1 : 0);
}

int TscConfigObjectLevels::blackPoint() const
{
    return BcConfigNode::getInt("blackpoint", 0);
}

void TscConfigObjectLevels::setBlackPoint(int value)
{
    BcConfigNode::setInt("blackpoint", value);
}

float TscConfigObjectLevels::gamma() const
{
    return float(BcConfigNode::getDouble("gamma", 1.0));
}

void TscConfigObjectLevels::setGamma(float value)
{
    BcConfigNode::setDouble("gamma", double(value));
}

int TscConfigObjectLevels::whitePoint() const
{
    return BcConfigNode::getInt("whitepoint", 255);
}

void TscConfigObjectLevels::setWhitePoint(int value)
{
    BcConfigNode::setInt("whitepoint", value);
}

float TscConfigObjectLevels::neutralColorRed() const
{
    return float(BcConfigNode::getDouble("neutralcolorred", 1.0));
}

void TscConfigObjectLevels::setNeutralColorRed(float value)
{
    BcConfigNode::setDouble("neutralcolorred", double(value));
}

float TscConfigObjectLevels::neutralColorGreen() const
{
    return float(BcConfigNode::getDouble("neutralcolorgreen", 1.0));
}

void TscConfigObjectLevels::setNeutralColorGreen(float value)
{
    BcConfigNode::setDouble("neutralcolorgreen", double(value));
}

float TscConfigObjectLevels::neutralColorBlue() const
{
    return float(BcConfigNode::getDouble("neutralcolorblue", 1.0));
}

void TscConfigObjectLevels::setNeutralColorBlue(float value)
{
    BcConfigNode::setDouble("neutralcolorblue", double(value));
}

TscConfigObjectSharpen::TscConfigObjectSharpen(const QDomNode &node)
    : BcConfigNode(node)
{
}

bool TscConfigObjectSharpen::enable() const
{
    return BcConfigNode::getInt("enable", 0) != 0;
}

void TscConfigObjectSharpen::setEnable(bool value)
{
    BcConfigNode::setInt("enable", value ? 1 : 0);
}

double TscConfigObjectSharpen::amount() const
{
    return BcConfigNode::getDouble("amount", 60.0);
}

void TscConfigObjectSharpen::setAmount(double value)
{
    BcConfigNode::setDouble("amount", value);
}

double TscConfigObjectSharpen::threshold() const
{
    return BcConfigNode::getDouble("threshold", 0.0);
}

void TscConfigObjectSharpen::setThreshold(double value)
{
    BcConfigNode::setDouble("threshold", value);
}

double TscConfigObjectSharpen::radius() const
{
    return BcConfigNode::getDouble("radius", 1.2);
}

void TscConfigObjectSharpen::setRadius(double value)
{
    BcConfigNode::setDouble("radius", value);
}

TscConfigObjectGuide::TscConfigObjectGuide(const QDomNode &node)
    : BcConfigNode(node)
{
}

QString TscConfigObjectGuide::id() const
{
    return BcConfigNode::getString("id", QString());
}

void TscConfigObjectGuide::setId(const QString & value)
{
    BcConfigNode::setString("id", value);
}

double TscConfigObjectGuide::position() const
{
    return BcConfigNode::getDouble("position", 0.0);
}

void TscConfigObjectGuide::setPosition(double value)
{
    BcConfigNode::setDouble("position", value);
}

bool TscConfigObjectGuide::horizontal() const
{
    return BcConfigNode::getInt("horizontal", 1) != 0;
}

void TscConfigObjectGuide::setHorizontal(bool value)
{
    BcConfigNode::setInt("horizontal", value ? 1 : 0);
}

bool TscConfigObjectGuide::mirrored() const
{
    return BcConfigNode::getInt("mirrored", 0) != 0;
}

void TscConfigObjectGuide::setMirrored(bool value)
{
    BcConfigNode::setInt("mirrored", value ? 1 : 0);
}

bool TscConfigObjectGuide::locked() const
{
    return BcConfigNode::getInt("locked", 0) != 0;
}

void TscConfigObjectGuide::setLocked(bool value)
{
    BcConfigNode::setInt("locked", value ? 1 : 0);
}

int TscConfigObjectGuide::unit() const
{
    return BcConfigNode::getEnum("unit", EnumTable::GuideUnit, QStringLiteral("pixels"), 0);
}

void TscConfigObjectGuide::setUnit(int value)
{
    BcConfigNode::setEnum("unit", EnumTable::GuideUnit, value);
}

TscConfigObjectImageProcessing::TscConfigObjectImageProcessing(const QDomNode &node)
    : BcConfigNode(node)
{
    TscConfigObjectImageProcessing::buildChildren();
    scanChildren(QStringLiteral("guide"), guides);
}

TscConfigObjectImageProcessing::~TscConfigObjectImageProcessing()
{
    TscConfigObjectImageProcessing::deleteChildren();
    qDeleteAll(guides);
}

void TscConfigObjectImageProcessing::deleteChildren()
{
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

QDateTime TscConfigObjectImageProcessing::lastModified() const
{
    return BcConfigNode::getDateTime("lastmodified", QDateTime(QDate(2020, 1, 1), QTime(0, 0)));
}

void TscConfigObjectImageProcessing::setLastModified(const QDateTime & value)
{
    BcConfigNode::setDateTime("lastmodified", value);
}
