// Player settings shared by the HTML5, Flash and QuickTime VR outputs.
#pragma once

#include "config/tscconfigobjectoutputitem.h"

#include <QColor>

// The text box the player shows for hotspots.
class TscConfigObjectOutputPlayerHotspotText : public BcConfigNode
{
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled)
    Q_PROPERTY(bool autoSize READ autoSize WRITE setAutoSize)
    Q_PROPERTY(int width READ width WRITE setWidth)
    Q_PROPERTY(int height READ height WRITE setHeight)
    Q_PROPERTY(bool border READ border WRITE setBorder)
    Q_PROPERTY(bool background READ background WRITE setBackground)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)
    Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor)
    Q_PROPERTY(bool continuousMovement READ continuousMovement WRITE setContinuousMovement)
    Q_PROPERTY(int borderRadius READ borderRadius WRITE setBorderRadius)
    Q_PROPERTY(bool textWrap READ textWrap WRITE setTextWrap)
public:
    explicit TscConfigObjectOutputPlayerHotspotText(const QDomNode &node);

    bool enabled() const;
    void setEnabled(bool value);
    bool autoSize() const;
    void setAutoSize(bool value);
    int width() const;
    void setWidth(int value);
    int height() const;
    void setHeight(int value);
    bool border() const;
    void setBorder(bool value);
    bool background() const;
    void setBackground(bool value);
    QColor backgroundColor() const;
    void setBackgroundColor(const QColor & value);
    QColor textColor() const;
    void setTextColor(const QColor & value);
    QColor borderColor() const;
    void setBorderColor(const QColor & value);
    bool continuousMovement() const;
    void setContinuousMovement(bool value);
    int borderRadius() const;
    void setBorderRadius(int value);
    bool textWrap() const;
    void setTextWrap(bool value);
};

// How hotspot areas are drawn.
class TscConfigObjectOutputHotspotStyle : public BcConfigNode
{
    Q_OBJECT
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor)
    Q_PROPERTY(int viewMode READ viewMode WRITE setViewMode)
    Q_PROPERTY(bool handCursor READ handCursor WRITE setHandCursor)
public:
    explicit TscConfigObjectOutputHotspotStyle(const QDomNode &node);

    QColor backgroundColor() const;
    void setBackgroundColor(const QColor & value);
    QColor borderColor() const;
    void setBorderColor(const QColor & value);
    int viewMode() const;
    void setViewMode(int value);
    bool handCursor() const;
    void setHandCursor(bool value);
};

// One entry of the player's context menu.
class TscConfigObjectOutputMenuLink : public BcConfigNode
{
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(QString url READ url WRITE setUrl)
public:
    explicit TscConfigObjectOutputMenuLink(const QDomNode &node);

    QString text() const;
    void setText(const QString & value);
    QString url() const;
    void setUrl(const QString & value);
};

class TscConfigObjectOutputPlayer : public TscConfigObjectOutputItem
{
    Q_OBJECT
    Q_PROPERTY(int windowWidth READ windowWidth WRITE setWindowWidth)
    Q_PROPERTY(int windowHeight READ windowHeight WRITE setWindowHeight)
    Q_PROPERTY(bool keepWindowAspectRatio READ keepWindowAspectRatio WRITE setKeepWindowAspectRatio)
    Q_PROPERTY(int previewResolution READ previewResolution WRITE setPreviewResolution)
    Q_PROPERTY(int previewQuality READ previewQuality WRITE setPreviewQuality)
    Q_PROPERTY(bool repeatLastImage READ repeatLastImage WRITE setRepeatLastImage)
    Q_PROPERTY(int tileWidth READ tileWidth WRITE setTileWidth)
    Q_PROPERTY(bool tileWidthAuto READ tileWidthAuto WRITE setTileWidthAuto)
    Q_PROPERTY(double zoomDefault READ zoomDefault WRITE setZoomDefault)
    Q_PROPERTY(double zoomMax READ zoomMax WRITE setZoomMax)
    Q_PROPERTY(double centerX READ centerX WRITE setCenterX)
    Q_PROPERTY(double centerY READ centerY WRITE setCenterY)
    Q_PROPERTY(bool allowZoom READ allowZoom WRITE setAllowZoom)
    Q_PROPERTY(bool autoMoveMode READ autoMoveMode WRITE setAutoMoveMode)
    Q_PROPERTY(int autoPlay READ autoPlay WRITE setAutoPlay)
    Q_PROPERTY(double autoPlaySpeed READ autoPlaySpeed WRITE setAutoPlaySpeed)
    Q_PROPERTY(double autoPlayDelay READ autoPlayDelay WRITE setAutoPlayDelay)
    Q_PROPERTY(bool massSimulation READ massSimulation WRITE setMassSimulation)
    Q_PROPERTY(int sensitivity READ sensitivity WRITE setSensitivity)
    Q_PROPERTY(bool locked READ locked WRITE setLocked)
    Q_PROPERTY(bool lockedWheel READ lockedWheel WRITE setLockedWheel)
    Q_PROPERTY(bool invertWheel READ invertWheel WRITE setInvertWheel)
    Q_PROPERTY(float speedWheel READ speedWheel WRITE setSpeedWheel)
    Q_PROPERTY(bool trapWheel READ trapWheel WRITE setTrapWheel)
    Q_PROPERTY(bool keyboardLocked READ keyboardLocked WRITE setKeyboardLocked)
    Q_PROPERTY(bool mouseLocked READ mouseLocked WRITE setMouseLocked)
    Q_PROPERTY(bool dblclickFullscreen READ dblclickFullscreen WRITE setDblclickFullscreen)
    Q_PROPERTY(int imageFormat READ imageFormat WRITE setImageFormat)
    Q_PROPERTY(QString imagePath READ imagePath WRITE setImagePath)
    Q_PROPERTY(bool preloadImages READ preloadImages WRITE setPreloadImages)
    Q_PROPERTY(bool background READ background WRITE setBackground)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)
    Q_PROPERTY(bool exportHotspots READ exportHotspots WRITE setExportHotspots)
    Q_PROPERTY(int imageScaling READ imageScaling WRITE setImageScaling)
    Q_PROPERTY(QString customMenuText READ customMenuText WRITE setCustomMenuText)
    Q_PROPERTY(QString customMenuLink READ customMenuLink WRITE setCustomMenuLink)
    Q_PROPERTY(bool fullscreenContext READ fullscreenContext WRITE setFullscreenContext)
    Q_PROPERTY(bool hideAboutBox READ hideAboutBox WRITE setHideAboutBox)
    Q_PROPERTY(int preview READ preview WRITE setPreview)
public:
    ~TscConfigObjectOutputPlayer() override;

    int windowWidth() const;
    void setWindowWidth(int value);
    int windowHeight() const;
    void setWindowHeight(int value);
    bool keepWindowAspectRatio() const;
    void setKeepWindowAspectRatio(bool value);
    int previewResolution() const;
    void setPreviewResolution(int value);
    int previewQuality() const;
    void setPreviewQuality(int value);
    bool repeatLastImage() const;
    void setRepeatLastImage(bool value);
    int tileWidth() const;
    void setTileWidth(int value);
    bool tileWidthAuto() const;
    void setTileWidthAuto(bool value);
    double zoomDefault() const;
    void setZoomDefault(double value);
    double zoomMax() const;
    void setZoomMax(double value);
    double centerX() const;
    void setCenterX(double value);
    double centerY() const;
    void setCenterY(double value);
    bool allowZoom() const;
    void setAllowZoom(bool value);
    bool autoMoveMode() const;
    void setAutoMoveMode(bool value);
    int autoPlay() const;
    void setAutoPlay(int value);
    double autoPlaySpeed() const;
    void setAutoPlaySpeed(double value);
    double autoPlayDelay() const;
    void setAutoPlayDelay(double value);
    bool massSimulation() const;
    void setMassSimulation(bool value);
    int sensitivity() const;
    void setSensitivity(int value);
    bool locked() const;
    void setLocked(bool value);
    bool lockedWheel() const;
    void setLockedWheel(bool value);
    bool invertWheel() const;
    void setInvertWheel(bool value);
    float speedWheel() const;
    void setSpeedWheel(float value);
    bool trapWheel() const;
    void setTrapWheel(bool value);
    bool keyboardLocked() const;
    void setKeyboardLocked(bool value);
    bool mouseLocked() const;
    void setMouseLocked(bool value);
    bool dblclickFullscreen() const;
    void setDblclickFullscreen(bool value);
    int imageFormat() const;
    void setImageFormat(int value);
    QString imagePath() const;
    void setImagePath(const QString & value);
    bool preloadImages() const;
    void setPreloadImages(bool value);
    bool background() const;
    void setBackground(bool value);
    QColor backgroundColor() const;
    void setBackgroundColor(const QColor & value);
    bool exportHotspots() const;
    void setExportHotspots(bool value);
    int imageScaling() const;
    void setImageScaling(int value);
    QString customMenuText() const;
    void setCustomMenuText(const QString & value);
    QString customMenuLink() const;
    void setCustomMenuLink(const QString & value);
    bool fullscreenContext() const;
    void setFullscreenContext(bool value);
    bool hideAboutBox() const;
    void setHideAboutBox(bool value);
    // 0 none, 1 grayscale, 2 color, 3 sepia; a missing or empty setting is grayscale and
    // any other word none. Other integers are not written.
    int preview() const;
    void setPreview(int value);

    TscConfigObjectOutputMenuLink *addMenuLink();
    // Inserts a link at the index, in the list and before the element of the link that
    // stood there (after the last link's element when the index is the end).
    void insertMenuLink(int index, const QString &text, const QString &url);
    void removeMenuLink(TscConfigObjectOutputMenuLink *link);

    TscConfigObjectOutputPlayerHotspotText *hotspottext = nullptr;
    TscConfigObjectOutputHotspotStyle *hotspotstyle = nullptr;
    QList<TscConfigObjectOutputMenuLink *> menuLinks;

protected:
    explicit TscConfigObjectOutputPlayer(const QDomNode &node);
    void buildHotspotNodes();
    void deleteHotspotNodes();
};
