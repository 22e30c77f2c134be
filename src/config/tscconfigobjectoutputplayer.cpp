#include "config/tscconfigobjectoutputplayer.h"

#include "config/bcenumerationtables.h"

TscConfigObjectOutputPlayerHotspotText::TscConfigObjectOutputPlayerHotspotText(const QDomNode &node)
    : BcConfigNode(node)
{
}

bool TscConfigObjectOutputPlayerHotspotText::enabled() const
{
    return BcConfigNode::getInt("enabled", 1) != 0;
}

void TscConfigObjectOutputPlayerHotspotText::setEnabled(bool value)
{
    BcConfigNode::setInt("enabled", value ? 1 : 0);
}

bool TscConfigObjectOutputPlayerHotspotText::autoSize() const
{
    return BcConfigNode::getInt("auto", 0) != 0;
}

void TscConfigObjectOutputPlayerHotspotText::setAutoSize(bool value)
{
    BcConfigNode::setInt("auto", value ? 1 : 0);
}

int TscConfigObjectOutputPlayerHotspotText::width() const
{
    return BcConfigNode::getInt("width", 180);
}

void TscConfigObjectOutputPlayerHotspotText::setWidth(int value)
{
    BcConfigNode::setInt("width", value);
}

int TscConfigObjectOutputPlayerHotspotText::height() const
{
    return BcConfigNode::getInt("height", 20);
}

void TscConfigObjectOutputPlayerHotspotText::setHeight(int value)
{
    BcConfigNode::setInt("height", value);
}

bool TscConfigObjectOutputPlayerHotspotText::border() const
{
    return BcConfigNode::getInt("border", 1) != 0;
}

void TscConfigObjectOutputPlayerHotspotText::setBorder(bool value)
{
    BcConfigNode::setInt("border", value ? 1 : 0);
}

bool TscConfigObjectOutputPlayerHotspotText::background() const
{
    return BcConfigNode::getInt("background", 1) != 0;
}

void TscConfigObjectOutputPlayerHotspotText::setBackground(bool value)
{
    BcConfigNode::setInt("background", value ? 1 : 0);
}

QColor TscConfigObjectOutputPlayerHotspotText::backgroundColor() const
{
    return BcConfigNode::getColor("backgroundcolor", QColor(255, 255, 255));
}

void TscConfigObjectOutputPlayerHotspotText::setBackgroundColor(const QColor & value)
{
    BcConfigNode::setColor("backgroundcolor", value);
}

QColor TscConfigObjectOutputPlayerHotspotText::textColor() const
{
    return BcConfigNode::getColor("textcolor", QColor(0, 0, 0));
}

void TscConfigObjectOutputPlayerHotspotText::setTextColor(const QColor & value)
{
    BcConfigNode::setColor("textcolor", value);
}

QColor TscConfigObjectOutputPlayerHotspotText::borderColor() const
{
    return BcConfigNode::getColor("bordercolor", QColor(0, 0, 0));
}

void TscConfigObjectOutputPlayerHotspotText::setBorderColor(const QColor & value)
{
    BcConfigNode::setColor("bordercolor", value);
}

bool TscConfigObjectOutputPlayerHotspotText::continuousMovement() const
{
    return BcConfigNode::getInt("continuousMovement", 1) != 0;
}

void TscConfigObjectOutputPlayerHotspotText::setContinuousMovement(bool value)
{
    BcConfigNode::setInt("continuousMovement", value ? 1 : 0);
}

int TscConfigObjectOutputPlayerHotspotText::borderRadius() const
{
    return BcConfigNode::getInt("borderradius", 1);
}

void TscConfigObjectOutputPlayerHotspotText::setBorderRadius(int value)
{
    BcConfigNode::setInt("borderradius", value);
}

bool TscConfigObjectOutputPlayerHotspotText::textWrap() const
{
    return BcConfigNode::getInt("textwrap", 1) != 0;
}

void TscConfigObjectOutputPlayerHotspotText::setTextWrap(bool value)
{
    BcConfigNode::setInt("textwrap", value ? 1 : 0);
}

TscConfigObjectOutputHotspotStyle::TscConfigObjectOutputHotspotStyle(const QDomNode &node)
    : BcConfigNode(node)
{
}

QColor TscConfigObjectOutputHotspotStyle::backgroundColor() const
{
    return BcConfigNode::getColor("backgroundcolor", QColor(0, 0, 255, 64));
}

void TscConfigObjectOutputHotspotStyle::setBackgroundColor(const QColor & value)
{
    BcConfigNode::setColor("backgroundcolor", value);
}

QColor TscConfigObjectOutputHotspotStyle::borderColor() const
{
    return BcConfigNode::getColor("bordercolor", QColor(0, 0, 255));
}

void TscConfigObjectOutputHotspotStyle::setBorderColor(const QColor & value)
{
    BcConfigNode::setColor("bordercolor", value);
}

int TscConfigObjectOutputHotspotStyle::viewMode() const
{
    return BcConfigNode::getEnum("viewmode", EnumTable::PolygonViewMode, QStringLiteral(""), 0);
}

void TscConfigObjectOutputHotspotStyle::setViewMode(int value)
{
    BcConfigNode::setEnum("viewmode", EnumTable::PolygonViewMode, value);
}

bool TscConfigObjectOutputHotspotStyle::handCursor() const
{
    return BcConfigNode::getInt("handcursor", 1) != 0;
}

void TscConfigObjectOutputHotspotStyle::setHandCursor(bool value)
{
    BcConfigNode::setInt("handcursor", value ? 1 : 0);
}

TscConfigObjectOutputMenuLink::TscConfigObjectOutputMenuLink(const QDomNode &node)
    : BcConfigNode(node)
{
}

QString TscConfigObjectOutputMenuLink::text() const
{
    return BcConfigNode::getString("text", QString());
}

void TscConfigObjectOutputMenuLink::setText(const QString & value)
{
    BcConfigNode::setString("text", value);
}

QString TscConfigObjectOutputMenuLink::url() const
{
    return BcConfigNode::getString("url", QString());
}

void TscConfigObjectOutputMenuLink::setUrl(const QString & value)
{
    BcConfigNode::setString("url", value);
}

TscConfigObjectOutputPlayer::TscConfigObjectOutputPlayer(const QDomNode &node)
    : TscConfigObjectOutputItem(node)
{
    buildHotspotNodes();
    scanChildren(QStringLiteral("menulink"), menuLinks);

    // Older documents held a single custom menu entry; it becomes the last menu link,
    // and the emptied legacy settings keep a second build from adding it again.
    const QString legacyText = customMenuText();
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
    index = qBound(0, index, int(menuLinks.size()));
    auto *link = createItem<TscConfigObjectOutputMenuLink>(QStringLiteral("menulink"));
    link->setText(text);
    link->setUrl(url);
    QDomNode element = node();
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

int TscConfigObjectOutputPlayer::windowWidth() const
{
    return BcConfigNode::getInt("windowwidth", 640);
}

void TscConfigObjectOutputPlayer::setWindowWidth(int value)
{
    BcConfigNode::setInt("windowwidth", value);
}

int TscConfigObjectOutputPlayer::windowHeight() const
{
    return BcConfigNode::getInt("windowheight", 480);
}

void TscConfigObjectOutputPlayer::setWindowHeight(int value)
{
    BcConfigNode::setInt("windowheight", value);
}

bool TscConfigObjectOutputPlayer::keepWindowAspectRatio() const
{
    return BcConfigNode::getInt("keepwindowaspectratio", 1) != 0;
}

void TscConfigObjectOutputPlayer::setKeepWindowAspectRatio(bool value)
{
    BcConfigNode::setInt("keepwindowaspectratio", value ? 1 : 0);
}

int TscConfigObjectOutputPlayer::previewResolution() const
{
    return BcConfigNode::getInt("previewresolution", 4);
}

void TscConfigObjectOutputPlayer::setPreviewResolution(int value)
{
    BcConfigNode::setInt("previewresolution", value);
}

int TscConfigObjectOutputPlayer::previewQuality() const
{
    return BcConfigNode::getInt("previewquality", 25);
}

void TscConfigObjectOutputPlayer::setPreviewQuality(int value)
{
    BcConfigNode::setInt("previewquality", value);
}

bool TscConfigObjectOutputPlayer::repeatLastImage() const
{
    return BcConfigNode::getInt("repeatlastimage", 0) != 0;
}

void TscConfigObjectOutputPlayer::setRepeatLastImage(bool value)
{
    BcConfigNode::setInt("repeatlastimage", value ? 1 : 0);
}

int TscConfigObjectOutputPlayer::tileWidth() const
{
    return BcConfigNode::getInt("tilewidth", 0);
}

void TscConfigObjectOutputPlayer::setTileWidth(int value)
{
    BcConfigNode::setInt("tilewidth", value);
}

bool TscConfigObjectOutputPlayer::tileWidthAuto() const
{
    return BcConfigNode::getInt("tilewidthauto", 1) != 0;
}

void TscConfigObjectOutputPlayer::setTileWidthAuto(bool value)
{
    BcConfigNode::setInt("tilewidthauto", value ? 1 : 0);
}

double TscConfigObjectOutputPlayer::zoomDefault() const
{
    return BcConfigNode::getDouble("zoomdefault", 1.0);
}

void TscConfigObjectOutputPlayer::setZoomDefault(double value)
{
    BcConfigNode::setDouble("zoomdefault", value);
}

double TscConfigObjectOutputPlayer::zoomMax() const
{
    return BcConfigNode::getDouble("zoommax", 2.0);
}

void TscConfigObjectOutputPlayer::setZoomMax(double value)
{
    BcConfigNode::setDouble("zoommax", value);
}

double TscConfigObjectOutputPlayer::centerX() const
{
    return BcConfigNode::getDouble("centerx", 0.0);
}

void TscConfigObjectOutputPlayer::setCenterX(double value)
{
    BcConfigNode::setDouble("centerx", value);
}

double TscConfigObjectOutputPlayer::centerY() const
{
    return BcConfigNode::getDouble("centery", 0.0);
}

void TscConfigObjectOutputPlayer::setCenterY(double value)
{
    BcConfigNode::setDouble("centery", value);
}

bool TscConfigObjectOutputPlayer::allowZoom() const
{
    return BcConfigNode::getInt("allowzoom", 0) != 0;
}

void TscConfigObjectOutputPlayer::setAllowZoom(bool value)
{
    BcConfigNode::setInt("allowzoom", value ? 1 : 0);
}

bool TscConfigObjectOutputPlayer::autoMoveMode() const
{
    return BcConfigNode::getInt("automovemode", 1) != 0;
}

void TscConfigObjectOutputPlayer::setAutoMoveMode(bool value)
{
    BcConfigNode::setInt("automovemode", value ? 1 : 0);
}

int TscConfigObjectOutputPlayer::autoPlay() const
{
    return BcConfigNode::getEnum("autoplay", EnumTable::QtvrAutoPlayType, QStringLiteral("off"), 0);
}

void TscConfigObjectOutputPlayer::setAutoPlay(int value)
{
    BcConfigNode::setEnum("autoplay", EnumTable::QtvrAutoPlayType, value);
}

double TscConfigObjectOutputPlayer::autoPlaySpeed() const
{
    return BcConfigNode::getDouble("autoplayspeed", 1.0);
}

void TscConfigObjectOutputPlayer::setAutoPlaySpeed(double value)
{
    BcConfigNode::setDouble("autoplayspeed", value);
}

double TscConfigObjectOutputPlayer::autoPlayDelay() const
{
    return BcConfigNode::getDouble("autoplaydelay", 5.0);
}

void TscConfigObjectOutputPlayer::setAutoPlayDelay(double value)
{
    BcConfigNode::setDouble("autoplaydelay", value);
}

bool TscConfigObjectOutputPlayer::massSimulation() const
{
    return BcConfigNode::getInt("masssimulation", 1) != 0;
}

void TscConfigObjectOutputPlayer::setMassSimulation(bool value)
{
    BcConfigNode::setInt("masssimulation", value ? 1 : 0);
}

int TscConfigObjectOutputPlayer::sensitivity() const
{
    return BcConfigNode::getInt("sensitivity", 10);
}

void TscConfigObjectOutputPlayer::setSensitivity(int value)
{
    BcConfigNode::setInt("sensitivity", value);
}

bool TscConfigObjectOutputPlayer::locked() const
{
    return BcConfigNode::getInt("locked", 0) != 0;
}

void TscConfigObjectOutputPlayer::setLocked(bool value)
{
    BcConfigNode::setInt("locked", value ? 1 : 0);
}

bool TscConfigObjectOutputPlayer::lockedWheel() const
{
    return BcConfigNode::getInt("lockedwheel", 0) != 0;
}

void TscConfigObjectOutputPlayer::setLockedWheel(bool value)
{
    BcConfigNode::setInt("lockedwheel", value ? 1 : 0);
}

bool TscConfigObjectOutputPlayer::invertWheel() const
{
    return BcConfigNode::getInt("invertwheel", 0) != 0;
}

void TscConfigObjectOutputPlayer::setInvertWheel(bool value)
{
    BcConfigNode::setInt("invertwheel", value ? 1 : 0);
}

float TscConfigObjectOutputPlayer::speedWheel() const
{
    return float(BcConfigNode::getDouble("speedwheel", 1.0));
}

void TscConfigObjectOutputPlayer::setSpeedWheel(float value)
{
    BcConfigNode::setDouble("speedwheel", double(value));
}

bool TscConfigObjectOutputPlayer::trapWheel() const
{
    return BcConfigNode::getInt("trapwheel", 1) != 0;
}

void TscConfigObjectOutputPlayer::setTrapWheel(bool value)
{
    BcConfigNode::setInt("trapwheel", value ? 1 : 0);
}

bool TscConfigObjectOutputPlayer::keyboardLocked() const
{
    return BcConfigNode::getInt("keyboardlocked", 0) != 0;
}

void TscConfigObjectOutputPlayer::setKeyboardLocked(bool value)
{
    BcConfigNode::setInt("keyboardlocked", value ? 1 : 0);
}

bool TscConfigObjectOutputPlayer::mouseLocked() const
{
    return BcConfigNode::getInt("mouselocked", 0) != 0;
}

void TscConfigObjectOutputPlayer::setMouseLocked(bool value)
{
    BcConfigNode::setInt("mouselocked", value ? 1 : 0);
}

bool TscConfigObjectOutputPlayer::dblclickFullscreen() const
{
    return BcConfigNode::getInt("dblclickfullscreen", 0) != 0;
}

void TscConfigObjectOutputPlayer::setDblclickFullscreen(bool value)
{
    BcConfigNode::setInt("dblclickfullscreen", value ? 1 : 0);
}

int TscConfigObjectOutputPlayer::imageFormat() const
{
    return BcConfigNode::getInt("imageformat", 1);
}

void TscConfigObjectOutputPlayer::setImageFormat(int value)
{
    BcConfigNode::setInt("imageformat", value);
}

QString TscConfigObjectOutputPlayer::imagePath() const
{
    return BcConfigNode::getString("imagepath", QStringLiteral("images"));
}

void TscConfigObjectOutputPlayer::setImagePath(const QString & value)
{
    BcConfigNode::setString("imagepath", value);
}

bool TscConfigObjectOutputPlayer::preloadImages() const
{
    return BcConfigNode::getInt("preloadimages", 1) != 0;
}

void TscConfigObjectOutputPlayer::setPreloadImages(bool value)
{
    BcConfigNode::setInt("preloadimages", value ? 1 : 0);
}

bool TscConfigObjectOutputPlayer::background() const
{
    return BcConfigNode::getInt("background", 1) != 0;
}

void TscConfigObjectOutputPlayer::setBackground(bool value)
{
    BcConfigNode::setInt("background", value ? 1 : 0);
}

QColor TscConfigObjectOutputPlayer::backgroundColor() const
{
    return BcConfigNode::getColor("backgroundcolor", QColor(255, 255, 255));
}

void TscConfigObjectOutputPlayer::setBackgroundColor(const QColor & value)
{
    BcConfigNode::setColor("backgroundcolor", value);
}

bool TscConfigObjectOutputPlayer::exportHotspots() const
{
    return BcConfigNode::getInt("exporthotspots", 1) != 0;
}

void TscConfigObjectOutputPlayer::setExportHotspots(bool value)
{
    BcConfigNode::setInt("exporthotspots", value ? 1 : 0);
}

int TscConfigObjectOutputPlayer::imageScaling() const
{
    return BcConfigNode::getEnum("imagescaling", EnumTable::ImageScalingType, QStringLiteral("min"), 1);
}

void TscConfigObjectOutputPlayer::setImageScaling(int value)
{
    BcConfigNode::setEnum("imagescaling", EnumTable::ImageScalingType, value);
}

QString TscConfigObjectOutputPlayer::customMenuText() const
{
    return BcConfigNode::getString("custommenutext", QString());
}

void TscConfigObjectOutputPlayer::setCustomMenuText(const QString & value)
{
    BcConfigNode::setString("custommenutext", value);
}

QString TscConfigObjectOutputPlayer::customMenuLink() const
{
    return BcConfigNode::getString("custommenulink", QString());
}

void TscConfigObjectOutputPlayer::setCustomMenuLink(const QString & value)
{
    BcConfigNode::setString("custommenulink", value);
}

bool TscConfigObjectOutputPlayer::fullscreenContext() const
{
    return BcConfigNode::getInt("fullscreencontext", 0) != 0;
}

void TscConfigObjectOutputPlayer::setFullscreenContext(bool value)
{
    BcConfigNode::setInt("fullscreencontext", value ? 1 : 0);
}

bool TscConfigObjectOutputPlayer::hideAboutBox() const
{
    return BcConfigNode::getInt("hideaboutbox", 0) != 0;
}

void TscConfigObjectOutputPlayer::setHideAboutBox(bool value)
{
    BcConfigNode::setInt("hideaboutbox", value ? 1 : 0);
}
