// The HTML5 output: skin, skin configuration and assets.
#pragma once

#include "config/tscconfigobjectoutputplayer.h"

#include <QStringList>
#include <QVariantMap>

class TscConfigObjectOutputHtmlCss : public TscConfigObjectOutputPlayer
{
    Q_OBJECT
    Q_PROPERTY(QString skinFile READ skinFile WRITE setSkinFile)
    Q_PROPERTY(QString skinImagePath READ skinImagePath WRITE setSkinImagePath)
    Q_PROPERTY(bool skinSvgToPng READ skinSvgToPng WRITE setSkinSvgToPng)
    Q_PROPERTY(QVariantMap skinConfiguration READ skinConfiguration WRITE setSkinConfiguration)
    Q_PROPERTY(QVariantMap skinColorsConfiguration READ skinColorsConfiguration WRITE setSkinColorsConfiguration)
    Q_PROPERTY(QStringList assets READ assets WRITE setAssets)
    Q_PROPERTY(int skinMaxInlineSize READ skinMaxInlineSize WRITE setSkinMaxInlineSize)
public:
    explicit TscConfigObjectOutputHtmlCss(const QDomNode &node);

    QString skinFile() const;
    void setSkinFile(const QString & value);
    QString skinImagePath() const;
    void setSkinImagePath(const QString & value);
    bool skinSvgToPng() const;
    void setSkinSvgToPng(bool value);
    QVariantMap skinConfiguration() const;
    void setSkinConfiguration(const QVariantMap & value);
    QVariantMap skinColorsConfiguration() const;
    void setSkinColorsConfiguration(const QVariantMap & value);
    QStringList assets() const;
    void setAssets(const QStringList & value);
    int skinMaxInlineSize() const;
    void setSkinMaxInlineSize(int value);
};
