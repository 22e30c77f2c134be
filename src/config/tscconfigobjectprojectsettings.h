// Project-wide settings: language, translations, cloud ids, view-state titles.
#pragma once

#include "config/bcconfignode.h"

#include <QVariantMap>

class TscConfigObjectProjectSettings : public BcConfigNode
{
    Q_OBJECT
    Q_PROPERTY(QString language READ language WRITE setLanguage)
    Q_PROPERTY(bool translateHotspotMedia READ translateHotspotMedia WRITE setTranslateHotspotMedia)
    Q_PROPERTY(QString translationsPath READ translationsPath WRITE setTranslationsPath)
    Q_PROPERTY(QVariantMap translationsAvailable READ translationsAvailable WRITE setTranslationsAvailable)
    Q_PROPERTY(QVariantMap translationsNames READ translationsNames WRITE setTranslationsNames)
    Q_PROPERTY(QVariantMap translationsEnabled READ translationsEnabled WRITE setTranslationsEnabled)
    Q_PROPERTY(QString cloudId READ cloudId WRITE setCloudId)
    Q_PROPERTY(QString cloudAccountId READ cloudAccountId WRITE setCloudAccountId)
    Q_PROPERTY(QStringList statesTitles READ statesTitles WRITE setStatesTitles)
public:
    explicit TscConfigObjectProjectSettings(const QDomNode &node);

    QString language() const;
    void setLanguage(const QString & value);
    bool translateHotspotMedia() const;
    void setTranslateHotspotMedia(bool value);
    QString translationsPath() const;
    void setTranslationsPath(const QString & value);
    QVariantMap translationsAvailable() const;
    void setTranslationsAvailable(const QVariantMap & value);
    QVariantMap translationsNames() const;
    void setTranslationsNames(const QVariantMap & value);
    QVariantMap translationsEnabled() const;
    void setTranslationsEnabled(const QVariantMap & value);
    QString cloudId() const;
    void setCloudId(const QString & value);
    QString cloudAccountId() const;
    void setCloudAccountId(const QString & value);
    QStringList statesTitles() const;
    void setStatesTitles(const QStringList & value);

    // The titles cut or extended to count entries; new entries are "View State n".
    static QStringList fitStatesTitles(const QStringList &titles, int count);

private:
    static QString defaultLanguage();
};
