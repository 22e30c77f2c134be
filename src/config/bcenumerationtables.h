// The enumeration tables of project settings and the placeholders of skin texts.
#pragma once

#include "config/bcenumtable.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace EnumTable {
extern BcEnumTable ObjectInputType;     // input `type`: "images" 0 ... "3dmodel" 4
extern BcEnumTable ObjectControlType;   // control `type`: "grabber" 0, "absolute" 1, "joystick" 2
extern BcEnumTable ZoomMaxUnit;         // "factor" 0, "pixels" 1
extern BcEnumTable QtvrAutoPlayType;    // player `autoplay`
extern BcEnumTable HotspotItemType;     // hotspot `type`: "area" 0, "point" 1, "poly" 2
// Hotspot `linktype`; value(id) is the default skin id of the link type's template.
extern BcEnumTable HotspotLinkType;
extern BcEnumTable HotspotLinkSubType;  // hotspot `linksubtype`; keys only
extern BcEnumTable StageScalingType;    // Flash `scaling`
extern BcEnumTable ImageScalingType;    // player `imagescaling`
extern BcEnumTable PolygonViewMode;     // hotspot style `viewmode`; -1 "disabled" comes first
extern BcEnumTable GuideUnit;           // guide `unit`: "pixels" 0, "percent" 1
} // namespace EnumTable

// The placeholders that skin texts may contain, written as $(code).
struct BcPlaceholderTable {
    QMap<int, QString> codes;          // placeholder id -> code
    QMap<QString, QString> descriptions; // code -> translated description
    QStringList loading;
    QStringList position;
    QStringList hotspots;
    QStringList userData;
    // One list per kind of cloner; the menu offers the one of the current cloner.
    QList<QStringList> cloner;
    QStringList object;

    void clear();
};

namespace EnumTable {
extern BcPlaceholderTable Placeholder;
}

// Fills every table above. Run once at start-up, after the skin model's tables are built
// and before the first window opens; readers before that get fallbacks and empty texts.
void registerEnumerationTables();

// Whether a condition on the placeholder compares numbers rather than texts.
bool isNumericPlaceholder(const QString &placeholder);
