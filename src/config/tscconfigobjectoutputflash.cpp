#include "config/tscconfigobjectoutputflash.h"

#include "config/bcenumerationtables.h"

TscConfigObjectOutputFlashLoadText::TscConfigObjectOutputFlashLoadText(const QDomNode &node)
    : BcConfigNode(node)
{
}

int TscConfigObjectOutputFlashLoadText::left() const
{
    return BcConfigNode::getInt("left", 10);
}

void TscConfigObjectOutputFlashLoadText::setLeft(int value)
{
    BcConfigNode::setInt("left", value);
}

int TscConfigObjectOutputFlashLoadText::top() const
{
    return BcConfigNode::getInt("top", 10);
}

void TscConfigObjectOutputFlashLoadText::setTop(int value)
{
    BcConfigNode::setInt("top", value);
}

QColor TscConfigObjectOutputFlashLoadText::color() const
{
    return BcConfigNode::getColor("color", QColor(0, 0, 0));
}

void TscConfigObjectOutputFlashLoadText::setColor(const QColor & value)
{
    BcConfigNode::setColor("color", value);
}

TscConfigObjectOutputFlashLoadBar::TscConfigObjectOutputFlashLoadBar(const QDomNode &node)
    : BcConfigNode(node)
{
}

int TscConfigObjectOutputFlashLoadBar::left() const
{
    return BcConfigNode::getInt("left", 10);
}

void TscConfigObjectOutputFlashLoadBar::setLeft(int value)
{
    BcConfigNode::setInt("left", value);
}

int TscConfigObjectOutputFlashLoadBar::top() const
{
    return BcConfigNode::getInt("top", 30);
}

void TscConfigObjectOutputFlashLoadBar::setTop(int value)
{
    BcConfigNode::setInt("top", value);
}

int TscConfigObjectOutputFlashLoadBar::width() const
{
    return BcConfigNode::getInt("width", 180);
}

void TscConfigObjectOutputFlashLoadBar::setWidth(int value)
{
    BcConfigNode::setInt("width", value);
}

int TscConfigObjectOutputFlashLoadBar::height() const
{
    return BcConfigNode::getInt("height", 10);
}

void TscConfigObjectOutputFlashLoadBar::setHeight(int value)
{
    BcConfigNode::setInt("height", value);
}

QColor TscConfigObjectOutputFlashLoadBar::color() const
{
    return BcConfigNode::getColor("color", QColor(0, 0, 224, 224));
}

void TscConfigObjectOutputFlashLoadBar::setColor(const QColor & value)
{
    BcConfigNode::setColor("color", value);
}

QColor TscConfigObjectOutputFlashLoadBar::backColor() const
{
    return BcConfigNode::getColor("backcolor", QColor(0, 0, 224, 128));
}

void TscConfigObjectOutputFlashLoadBar::setBackColor(const QColor & value)
{
    BcConfigNode::setColor("backcolor", value);
}

TscConfigObjectOutputFlashLoadImage::TscConfigObjectOutputFlashLoadImage(const QDomNode &node)
    : BcConfigNode(node)
{
}

int TscConfigObjectOutputFlashLoadImage::left() const
{
    return BcConfigNode::getInt("left", 10);
}

void TscConfigObjectOutputFlashLoadImage::setLeft(int value)
{
    BcConfigNode::setInt("left", value);
}

int TscConfigObjectOutputFlashLoadImage::top() const
{
    return BcConfigNode::getInt("top", 10);
}

void TscConfigObjectOutputFlashLoadImage::setTop(int value)
{
    BcConfigNode::setInt("top", value);
}

QString TscConfigObjectOutputFlashLoadImage::filename() const
{
    return BcConfigNode::getString("filename", QString());
}

void TscConfigObjectOutputFlashLoadImage::setFilename(const QString & value)
{
    BcConfigNode::setString("filename", value);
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

bool TscConfigObjectOutputFlashLoading::enabled() const
{
    return BcConfigNode::getInt("enabled", 0) != 0;
}

void TscConfigObjectOutputFlashLoading::setEnabled(bool value)
{
    BcConfigNode::setInt("enabled", value ? 1 : 0);
}

int TscConfigObjectOutputFlashLoading::anchor() const
{
    return BcConfigNode::getInt("anchor", 0);
}

void TscConfigObjectOutputFlashLoading::setAnchor(int value)
{
    BcConfigNode::setInt("anchor", value);
}

bool TscConfigObjectOutputFlashLoading::hideAboutBox() const
{
    return BcConfigNode::getInt("hideaboutbox", 0) != 0;
}

void TscConfigObjectOutputFlashLoading::setHideAboutBox(bool value)
{
    BcConfigNode::setInt("hideaboutbox", value ? 1 : 0);
}

TscConfigObjectOutputFlashCursor::TscConfigObjectOutputFlashCursor(const QDomNode &node)
    : BcConfigNode(node)
{
}

bool TscConfigObjectOutputFlashCursor::ownOnMovement() const
{
    return BcConfigNode::getInt("ownonmovement", 1) != 0;
}

void TscConfigObjectOutputFlashCursor::setOwnOnMovement(bool value)
{
    BcConfigNode::setInt("ownonmovement", value ? 1 : 0);
}

bool TscConfigObjectOutputFlashCursor::ownOnDefault() const
{
    return BcConfigNode::getInt("ownondefault", 1) != 0;
}

void TscConfigObjectOutputFlashCursor::setOwnOnDefault(bool value)
{
    BcConfigNode::setInt("ownondefault", value ? 1 : 0);
}

QString TscConfigObjectOutputFlashCursor::imageFile() const
{
    return BcConfigNode::getString("imagefile", QString());
}

void TscConfigObjectOutputFlashCursor::setImageFile(const QString & value)
{
    BcConfigNode::setString("imagefile", value);
}

TscConfigObjectOutputFlash::TscConfigObjectOutputFlash(const QDomNode &node)
    : TscConfigObjectOutputPlayer(node)
{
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

int TscConfigObjectOutputFlash::version() const
{
    return BcConfigNode::getInt("version", 9);
}

void TscConfigObjectOutputFlash::setVersion(int value)
{
    BcConfigNode::setInt("version", value);
}

int TscConfigObjectOutputFlash::framerate() const
{
    return BcConfigNode::getInt("framerate", 50);
}

void TscConfigObjectOutputFlash::setFramerate(int value)
{
    BcConfigNode::setInt("framerate", value);
}

QString TscConfigObjectOutputFlash::skinFile() const
{
    return BcConfigNode::getString("skinfile", QString());
}

void TscConfigObjectOutputFlash::setSkinFile(const QString & value)
{
    BcConfigNode::setString("skinfile", value);
}

QString TscConfigObjectOutputFlash::controllerFile() const
{
    return BcConfigNode::getString("controllerfile", QString());
}

void TscConfigObjectOutputFlash::setControllerFile(const QString & value)
{
    BcConfigNode::setString("controllerfile", value);
}

int TscConfigObjectOutputFlash::controllerAlpha() const
{
    return BcConfigNode::getInt("controlleralpha", 100);
}

void TscConfigObjectOutputFlash::setControllerAlpha(int value)
{
    BcConfigNode::setInt("controlleralpha", value);
}

int TscConfigObjectOutputFlash::controllerAnchor() const
{
    return BcConfigNode::getInt("controlleranchor", 0);
}

void TscConfigObjectOutputFlash::setControllerAnchor(int value)
{
    BcConfigNode::setInt("controlleranchor", value);
}

int TscConfigObjectOutputFlash::scaling() const
{
    return BcConfigNode::getEnum("scaling", EnumTable::StageScalingType, QStringLiteral("stage"), 1);
}

void TscConfigObjectOutputFlash::setScaling(int value)
{
    BcConfigNode::setEnum("scaling", EnumTable::StageScalingType, value);
}

bool TscConfigObjectOutputFlash::networkAccess() const
{
    return BcConfigNode::getInt("networkaccess", 0) != 0;
}

void TscConfigObjectOutputFlash::setNetworkAccess(bool value)
{
    BcConfigNode::setInt("networkaccess", value ? 1 : 0);
}

bool TscConfigObjectOutputFlash::bitmapSmoothing() const
{
    return BcConfigNode::getInt("bitmapsmoothing", 1) != 0;
}

void TscConfigObjectOutputFlash::setBitmapSmoothing(bool value)
{
    BcConfigNode::setInt("bitmapsmoothing", value ? 1 : 0);
}
