// Project-wide settings: language, translations, cloud ids, view-state titles.
#pragma once

#include "config/bcsetting.h"

#include <QVariantMap>

// Each row gives the type, the getter, the setter's suffix, the key and, where there is one, the
// default. Rows without a default leave that argument out, so BC_SETTINGS must accept both
// lengths. Changing a key cuts the setting off from values already saved under it.
#define TSC_PROJECTSETTINGS_SETTINGS(X) \
    X(bool, translateHotspotMedia, TranslateHotspotMedia, "translatehotspotmedia", true) \
    X(QString, translationsPath, TranslationsPath, "translationspath", "translations") \
    X(QVariantMap, translationsAvailable, TranslationsAvailable, "translationsavailable") \
    X(QVariantMap, translationsNames, TranslationsNames, "translationsnames") \
    X(QVariantMap, translationsEnabled, TranslationsEnabled, "translationsenabled") \
    X(QString, cloudId, CloudId, "cloudid") \
    X(QString, cloudAccountId, CloudAccountId, "cloudaccountid") \
    X(QStringList, statesTitles, StatesTitles, "statestitles")

class TscConfigObjectProjectSettings : public BcConfigNode
{
    Q_OBJECT
    BC_SETTINGS(TSC_PROJECTSETTINGS_SETTINGS)
    Q_PROPERTY(QString language READ language WRITE setLanguage)
public:
    explicit TscConfigObjectProjectSettings(const QDomNode &node);

    // Stands outside the table above: its fallback is worked out from the system locale at each
    // read instead of being a constant.
    QString language() const;
    void setLanguage(const QString & value);

    // The titles cut or extended to count entries; new entries are "View State n".
    static QStringList fitStatesTitles(const QStringList &titles, int count);

private:
    static QString defaultLanguage();
};
