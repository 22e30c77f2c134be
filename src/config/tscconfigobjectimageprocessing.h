// The image-processing branch: crop, levels, sharpen, masks, transforms and guides.
#pragma once

#include "config/bcconfignode.h"

#include <QDateTime>
#include <QList>

class TscConfigObjectMasks;
class TscConfigObjectTransform;

class TscConfigObjectCrop : public BcConfigNode
{
    Q_OBJECT
    Q_PROPERTY(bool enable READ enable WRITE setEnable)
    Q_PROPERTY(int xpos READ xpos WRITE setXpos)
    Q_PROPERTY(int ypos READ ypos WRITE setYpos)
    Q_PROPERTY(int width READ width WRITE setWidth)
    Q_PROPERTY(int height READ height WRITE setHeight)
    Q_PROPERTY(QColor bgColor READ bgColor WRITE setBgColor)
    Q_PROPERTY(bool bgTransparent READ bgTransparent WRITE setBgTransparent)
    Q_PROPERTY(int orientation READ orientation WRITE setOrientation)
public:
    explicit TscConfigObjectCrop(const QDomNode &node);

    bool enable() const;
    void setEnable(bool value);
    int xpos() const;
    void setXpos(int value);
    int ypos() const;
    void setYpos(int value);
    int width() const;
    void setWidth(int value);
    int height() const;
    void setHeight(int value);
    QColor bgColor() const;
    void setBgColor(const QColor & value);
    bool bgTransparent() const;
    void setBgTransparent(bool value);
    int orientation() const;
    void setOrientation(int value);
};

class TscConfigObjectLevels : public BcConfigNode
{
    Q_OBJECT
    Q_PROPERTY(bool enable READ enable WRITE setEnable)
    Q_PROPERTY(int blackPoint READ blackPoint WRITE setBlackPoint)
    Q_PROPERTY(float gamma READ gamma WRITE setGamma)
    Q_PROPERTY(int whitePoint READ whitePoint WRITE setWhitePoint)
    Q_PROPERTY(float neutralColorRed READ neutralColorRed WRITE setNeutralColorRed)
    Q_PROPERTY(float neutralColorGreen READ neutralColorGreen WRITE setNeutralColorGreen)
    Q_PROPERTY(float neutralColorBlue READ neutralColorBlue WRITE setNeutralColorBlue)
public:
    explicit TscConfigObjectLevels(const QDomNode &node);

    bool enable() const;
    void setEnable(bool value);
    int blackPoint() const;
    void setBlackPoint(int value);
    float gamma() const;
    void setGamma(float value);
    int whitePoint() const;
    void setWhitePoint(int value);
    float neutralColorRed() const;
    void setNeutralColorRed(float value);
    float neutralColorGreen() const;
    void setNeutralColorGreen(float value);
    float neutralColorBlue() const;
    void setNeutralColorBlue(float value);
};

class TscConfigObjectSharpen : public BcConfigNode
{
    Q_OBJECT
    Q_PROPERTY(bool enable READ enable WRITE setEnable)
    Q_PROPERTY(double amount READ amount WRITE setAmount)
    Q_PROPERTY(double threshold READ threshold WRITE setThreshold)
    Q_PROPERTY(double radius READ radius WRITE setRadius)
public:
    explicit TscConfigObjectSharpen(const QDomNode &node);

    bool enable() const;
    void setEnable(bool value);
    double amount() const;
    void setAmount(double value);
    double threshold() const;
    void setThreshold(double value);
    double radius() const;
    void setRadius(double value);
};

// One guide line of the editor.
class TscConfigObjectGuide : public BcConfigNode
{
    Q_OBJECT
    Q_PROPERTY(QString id READ id WRITE setId)
    Q_PROPERTY(double position READ position WRITE setPosition)
    Q_PROPERTY(bool horizontal READ horizontal WRITE setHorizontal)
    Q_PROPERTY(bool mirrored READ mirrored WRITE setMirrored)
    Q_PROPERTY(bool locked READ locked WRITE setLocked)
    Q_PROPERTY(int unit READ unit WRITE setUnit)
public:
    explicit TscConfigObjectGuide(const QDomNode &node);

    QString id() const;
    void setId(const QString & value);
    double position() const;
    void setPosition(double value);
    bool horizontal() const;
    void setHorizontal(bool value);
    bool mirrored() const;
    void setMirrored(bool value);
    bool locked() const;
    void setLocked(bool value);
    int unit() const;
    void setUnit(int value);
};

class TscConfigObjectImageProcessing : public BcConfigNode
{
    Q_OBJECT
    Q_PROPERTY(QDateTime lastModified READ lastModified WRITE setLastModified)
public:
    explicit TscConfigObjectImageProcessing(const QDomNode &node);
    ~TscConfigObjectImageProcessing() override;

    QDateTime lastModified() const;
    void setLastModified(const QDateTime & value);

    // Stamps the time of the last processing edit; processed images and output tiles
    // older than it are made again.
    void touchLastModified();

    TscConfigObjectGuide *addGuide();
    // The first guide whose id equals the id exactly; null when none does.
    TscConfigObjectGuide *guide(const QString &id) const;
    void removeGuide(TscConfigObjectGuide *guide);

    void deleteChildren() override;
    void buildChildren() override;

    TscConfigObjectCrop *crop = nullptr;
    TscConfigObjectLevels *levels = nullptr;
    TscConfigObjectSharpen *sharpen = nullptr;
    TscConfigObjectMasks *masks = nullptr;
    TscConfigObjectTransform *transform = nullptr;
    QList<TscConfigObjectGuide *> guides;
};
