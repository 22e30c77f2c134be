// The Flash output with its loading display and cursor; kept and edited, not exported.
#pragma once

#include "config/tscconfigobjectoutputplayer.h"

class TscConfigObjectOutputFlashLoadText : public BcConfigNode
{
    Q_OBJECT
    Q_PROPERTY(int left READ left WRITE setLeft)
    Q_PROPERTY(int top READ top WRITE setTop)
    Q_PROPERTY(QColor color READ color WRITE setColor)
public:
    explicit TscConfigObjectOutputFlashLoadText(const QDomNode &node);

    int left() const;
    void setLeft(int value);
    int top() const;
    void setTop(int value);
    QColor color() const;
    void setColor(const QColor & value);
};

class TscConfigObjectOutputFlashLoadBar : public BcConfigNode
{
    Q_OBJECT
    Q_PROPERTY(int left READ left WRITE setLeft)
    Q_PROPERTY(int top READ top WRITE setTop)
    Q_PROPERTY(int width READ width WRITE setWidth)
    Q_PROPERTY(int height READ height WRITE setHeight)
    Q_PROPERTY(QColor color READ color WRITE setColor)
    Q_PROPERTY(QColor backColor READ backColor WRITE setBackColor)
public:
    explicit TscConfigObjectOutputFlashLoadBar(const QDomNode &node);

    int left() const;
    void setLeft(int value);
    int top() const;
    void setTop(int value);
    int width() const;
    void setWidth(int value);
    int height() const;
    void setHeight(int value);
    QColor color() const;
    void setColor(const QColor & value);
    QColor backColor() const;
    void setBackColor(const QColor & value);
};

class TscConfigObjectOutputFlashLoadImage : public BcConfigNode
{
    Q_OBJECT
    Q_PROPERTY(int left READ left WRITE setLeft)
    Q_PROPERTY(int top READ top WRITE setTop)
    Q_PROPERTY(QString filename READ filename WRITE setFilename)
public:
    explicit TscConfigObjectOutputFlashLoadImage(const QDomNode &node);

    int left() const;
    void setLeft(int value);
    int top() const;
    void setTop(int value);
    QString filename() const;
    void setFilename(const QString & value);
};

class TscConfigObjectOutputFlashLoading : public BcConfigNode
{
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled)
    Q_PROPERTY(int anchor READ anchor WRITE setAnchor)
    Q_PROPERTY(bool hideAboutBox READ hideAboutBox WRITE setHideAboutBox)
public:
    explicit TscConfigObjectOutputFlashLoading(const QDomNode &node);
    ~TscConfigObjectOutputFlashLoading() override;

    bool enabled() const;
    void setEnabled(bool value);
    int anchor() const;
    void setAnchor(int value);
    bool hideAboutBox() const;
    void setHideAboutBox(bool value);

    void deleteChildren() override;
    void buildChildren() override;

    TscConfigObjectOutputFlashLoadText *text = nullptr;
    TscConfigObjectOutputFlashLoadBar *bar = nullptr;
    TscConfigObjectOutputFlashLoadImage *image = nullptr;
};

class TscConfigObjectOutputFlashCursor : public BcConfigNode
{
    Q_OBJECT
    Q_PROPERTY(bool ownOnMovement READ ownOnMovement WRITE setOwnOnMovement)
    Q_PROPERTY(bool ownOnDefault READ ownOnDefault WRITE setOwnOnDefault)
    Q_PROPERTY(QString imageFile READ imageFile WRITE setImageFile)
public:
    explicit TscConfigObjectOutputFlashCursor(const QDomNode &node);

    bool ownOnMovement() const;
    void setOwnOnMovement(bool value);
    bool ownOnDefault() const;
    void setOwnOnDefault(bool value);
    QString imageFile() const;
    void setImageFile(const QString & value);
};

class TscConfigObjectOutputFlash : public TscConfigObjectOutputPlayer
{
    Q_OBJECT
    Q_PROPERTY(int version READ version WRITE setVersion)
    Q_PROPERTY(int framerate READ framerate WRITE setFramerate)
    Q_PROPERTY(QString skinFile READ skinFile WRITE setSkinFile)
    Q_PROPERTY(QString controllerFile READ controllerFile WRITE setControllerFile)
    Q_PROPERTY(int controllerAlpha READ controllerAlpha WRITE setControllerAlpha)
    Q_PROPERTY(int controllerAnchor READ controllerAnchor WRITE setControllerAnchor)
    Q_PROPERTY(int scaling READ scaling WRITE setScaling)
    Q_PROPERTY(bool networkAccess READ networkAccess WRITE setNetworkAccess)
    Q_PROPERTY(bool bitmapSmoothing READ bitmapSmoothing WRITE setBitmapSmoothing)
public:
    explicit TscConfigObjectOutputFlash(const QDomNode &node);
    ~TscConfigObjectOutputFlash() override;

    int version() const;
    void setVersion(int value);
    int framerate() const;
    void setFramerate(int value);
    QString skinFile() const;
    void setSkinFile(const QString & value);
    QString controllerFile() const;
    void setControllerFile(const QString & value);
    int controllerAlpha() const;
    void setControllerAlpha(int value);
    int controllerAnchor() const;
    void setControllerAnchor(int value);
    int scaling() const;
    void setScaling(int value);
    bool networkAccess() const;
    void setNetworkAccess(bool value);
    bool bitmapSmoothing() const;
    void setBitmapSmoothing(bool value);

    void deleteChildren() override;
    void buildChildren() override;

    TscConfigObjectOutputFlashLoading *loading = nullptr;
    TscConfigObjectOutputFlashCursor *cursor = nullptr;
};
