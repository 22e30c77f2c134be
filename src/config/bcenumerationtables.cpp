/*
 * Holds the tables that tie stored words to ids and translated names, and fills them all in one
 * call. Each table is cleared and refilled in place from literal entries, so references to it stay
 * good and a second call replaces the contents instead of adding to them. Names are translated
 * during the fill, so the translators must be installed before it and a later change of language
 * needs another call. The placeholder table is built apart from the others: one array gives codes
 * and descriptions, and the group lists then name codes from it. No lock is taken, so nothing may
 * read the tables during a fill.
 */
#include "config/bcenumerationtables.h"

#include <QCoreApplication>

BcEnumTable EnumTable::ObjectInputType;
BcEnumTable EnumTable::ObjectControlType;
BcEnumTable EnumTable::ZoomMaxUnit;
BcEnumTable EnumTable::QtvrAutoPlayType;
BcEnumTable EnumTable::HotspotItemType;
BcEnumTable EnumTable::HotspotLinkType;
BcEnumTable EnumTable::HotspotLinkSubType;
BcEnumTable EnumTable::StageScalingType;
BcEnumTable EnumTable::ImageScalingType;
BcEnumTable EnumTable::PolygonViewMode;
BcEnumTable EnumTable::GuideUnit;
BcPlaceholderTable EnumTable::Placeholder;

void BcPlaceholderTable::clear()
{
    codes.clear();
    descriptions.clear();
    loading.clear();
    position.clear();
    hotspots.clear();
    userData.clear();
    cloner.clear();
    object.clear();
}

namespace BcEnumerationTablesFill {

// The key is the word looked up when a setting is read, so changing one makes files that hold the
// former word fall back to the default. Keys are converted as Latin-1.
struct Entry {
    int id;
    const char *key;
    const char *name; // English source text, translated in the table's context; may be null
};

// The context has to be the one named in the entries' QT_TRANSLATE_NOOP. That macro only marks a
// text for extraction and yields the bare literal, so with another context the lookup here finds
// no translation and the English text stays.
void fill(BcEnumTable &table, const char *context, std::initializer_list<Entry> entries)
{
    // Empties names and values as well as keys, so whatever was set on the table beside its
    // entries has to be set again after each fill.
    table.clear();
    for (const Entry &e : entries) {
        // A missing name is passed as a null QString, which add() takes as "no name"; an empty but
        // non-null string would be stored as one.
        table.add(e.id, QString::fromLatin1(e.key),
                  e.name ? QCoreApplication::translate(context, e.name) : QString());
    }
}

// Descriptions are keyed by code and not by id, which is why an entry can do without an id.
struct PlaceholderEntry {
    int id; // -1: the placeholder has no id
    const char *code;
    const char *description;
};

} // namespace BcEnumerationTablesFill

// No fill reads another table, so their order is free; only the setValue calls must come after the
// fill of their own table.
void registerEnumerationTables()
{
    using BcEnumerationTablesFill::fill;

    fill(EnumTable::ObjectInputType, "ObjectInputType",
         {{0, "images", QT_TRANSLATE_NOOP("ObjectInputType", "Individual Images")},
          {1, "strip", QT_TRANSLATE_NOOP("ObjectInputType", "Image Strip")},
          {2, "qtvr", QT_TRANSLATE_NOOP("ObjectInputType", "QuickTime VR")},
          {3, "sequence", QT_TRANSLATE_NOOP("ObjectInputType", "Image Sequence")},
          {4, "3dmodel", QT_TRANSLATE_NOOP("ObjectInputType", "3D Model")}});

    fill(EnumTable::ObjectControlType, "ObjectControlType",
         {{0, "grabber", QT_TRANSLATE_NOOP("ObjectControlType", "Grabber/Scroller")},
          {1, "absolute", QT_TRANSLATE_NOOP("ObjectControlType", "Absolute")},
          {2, "joystick", QT_TRANSLATE_NOOP("ObjectControlType", "Joystick")}});

    fill(EnumTable::ZoomMaxUnit, "ZoomMaxUnit",
         {{0, "factor", QT_TRANSLATE_NOOP("ZoomMaxUnit", "Factor")},
          {1, "pixels", QT_TRANSLATE_NOOP("ZoomMaxUnit", "Pixels")}});

    fill(EnumTable::QtvrAutoPlayType, "QtvrAutoPlayType",
         {{0, "off", QT_TRANSLATE_NOOP("QtvrAutoPlayType", "Off")},
          {1, "rotate", QT_TRANSLATE_NOOP("QtvrAutoPlayType", "Rotate")},
          {2, "pingpong", QT_TRANSLATE_NOOP("QtvrAutoPlayType", "Ping-Pong")},
          {3, "rotateonce", QT_TRANSLATE_NOOP("QtvrAutoPlayType", "Rotate Once")}});

    fill(EnumTable::HotspotItemType, "HotspotItemType",
         {{0, "area", QT_TRANSLATE_NOOP("HotspotItemType", "Area")},
          {1, "point", QT_TRANSLATE_NOOP("HotspotItemType", "Point")},
          {2, "poly", QT_TRANSLATE_NOOP("HotspotItemType", "Poly")}});

    fill(EnumTable::HotspotLinkType, "HotspotLinkType",
         {{0, "unknown", QT_TRANSLATE_NOOP("HotspotLinkType", "Unknown")},
          {1, "url", QT_TRANSLATE_NOOP("HotspotLinkType", "URL")},
          {2, "image", QT_TRANSLATE_NOOP("HotspotLinkType", "Image")},
          {3, "info", QT_TRANSLATE_NOOP("HotspotLinkType", "Info")},
          {4, "video", QT_TRANSLATE_NOOP("HotspotLinkType", "Video")},
          {5, "pdf", QT_TRANSLATE_NOOP("HotspotLinkType", "PDF")},
          {6, "proxy", QT_TRANSLATE_NOOP("HotspotLinkType", "Skin Proxy")}});
    // These follow the fill because it clears the values. Ids 0 ("unknown") and 6 ("proxy") are
    // given no value.
    EnumTable::HotspotLinkType.setValue(1, QStringLiteral("ht_url"));
    EnumTable::HotspotLinkType.setValue(2, QStringLiteral("ht_image"));
    EnumTable::HotspotLinkType.setValue(3, QStringLiteral("ht_info"));
    EnumTable::HotspotLinkType.setValue(4, QStringLiteral("ht_video"));
    EnumTable::HotspotLinkType.setValue(5, QStringLiteral("ht_pdf"));

    // With null names no name is stored, so ids() finds these five through their keys alone.
    fill(EnumTable::HotspotLinkSubType, "HotspotLinkSubType",
         {{0, "unknown", nullptr},
          {1, "videofile", nullptr},
          {2, "videourl", nullptr},
          {3, "videovimeo", nullptr},
          {4, "videoyoutube", nullptr}});

    // Shares the translation context "ScalingType" with the image scaling table below, so "None"
    // is translated once for both. The ids are not shared: 1 is "stage" here and "min" there.
    fill(EnumTable::StageScalingType, "ScalingType",
         {{0, "no", QT_TRANSLATE_NOOP("ScalingType", "None")},
          {1, "stage", QT_TRANSLATE_NOOP("ScalingType", "With Window")},
          {2, "noborder", QT_TRANSLATE_NOOP("ScalingType", "No Border")},
          {3, "exact", QT_TRANSLATE_NOOP("ScalingType", "Exact Fit")},
          {4, "showall", QT_TRANSLATE_NOOP("ScalingType", "Show All")}});

    fill(EnumTable::ImageScalingType, "ScalingType",
         {{0, "no", QT_TRANSLATE_NOOP("ScalingType", "None")},
          {1, "min", QT_TRANSLATE_NOOP("ScalingType", "Min")},
          {2, "max", QT_TRANSLATE_NOOP("ScalingType", "Max")},
          {3, "horizontal", QT_TRANSLATE_NOOP("ScalingType", "Horizontal")},
          {4, "vertical", QT_TRANSLATE_NOOP("ScalingType", "Vertical")}});

    // Here -1 is a real id, so valueOf(key, -1) could not tell an unknown word from "disabled"; a
    // caller that must know asks containsKey().
    fill(EnumTable::PolygonViewMode, "PolygonViewMode",
         {{-1, "disabled", QT_TRANSLATE_NOOP("PolygonViewMode", "Disabled")},
          {0, "hidden", QT_TRANSLATE_NOOP("PolygonViewMode", "Always Hidden")},
          {1, "visible", QT_TRANSLATE_NOOP("PolygonViewMode", "Always Visible")},
          {2, "showone", QT_TRANSLATE_NOOP("PolygonViewMode", "Show Current")},
          {3, "showall", QT_TRANSLATE_NOOP("PolygonViewMode", "Show All")},
          {4, "showid", QT_TRANSLATE_NOOP("PolygonViewMode", "Show One")},
          {5, "hideid", QT_TRANSLATE_NOOP("PolygonViewMode", "Hide One")},
          {6, "toggleid", QT_TRANSLATE_NOOP("PolygonViewMode", "Toggle One")}});

    fill(EnumTable::GuideUnit, "GuideUnit",
         {{0, "pixels", QT_TRANSLATE_NOOP("GuideUnit", "Pixels")},
          {1, "percent", QT_TRANSLATE_NOOP("GuideUnit", "Percent")}});

    BcPlaceholderTable &p = EnumTable::Placeholder;
    p.clear();
    // Ids other than -1 must be unique, since a later entry with the same id would replace the
    // earlier code in the map. They are neither consecutive nor in order here: 5 is followed by 7,
    // and "col" (63) stands before "row" (62), while the map iterates by id. Codes may differ in
    // case alone, as "b" and "B" do, so they must be compared with case.
    const BcEnumerationTablesFill::PlaceholderEntry placeholders[] = {
        {0, "b", QT_TRANSLATE_NOOP("Placeholder", "bytes loaded")},
        {1, "t", QT_TRANSLATE_NOOP("Placeholder", "bytes total")},
        {2, "B", QT_TRANSLATE_NOOP("Placeholder", "kilo bytes loaded")},
        {3, "T", QT_TRANSLATE_NOOP("Placeholder", "kilo bytes total")},
        {4, "p", QT_TRANSLATE_NOOP("Placeholder", "percentage loaded")},
        {5, "ap", QT_TRANSLATE_NOOP("Placeholder", "current pan angle")},
        {7, "at", QT_TRANSLATE_NOOP("Placeholder", "current tilt angle")},
        {8, "af", QT_TRANSLATE_NOOP("Placeholder", "current field of view")},
        {68, "az", QT_TRANSLATE_NOOP("Placeholder", "current zoom")},
        {63, "col", QT_TRANSLATE_NOOP("Placeholder", "current column")},
        {62, "row", QT_TRANSLATE_NOOP("Placeholder", "current row")},
        {64, "state", QT_TRANSLATE_NOOP("Placeholder", "current state")},
        {69, "statetitle", QT_TRANSLATE_NOOP("Placeholder", "current state title")},
        {14, "hs", QT_TRANSLATE_NOOP("Placeholder", "hotspot title")},
        {15, "hd", QT_TRANSLATE_NOOP("Placeholder", "hotspot description")},
        {16, "hu", QT_TRANSLATE_NOOP("Placeholder", "hotspot URL")},
        {17, "ht", QT_TRANSLATE_NOOP("Placeholder", "hotspot target")},
        {18, "hap", QT_TRANSLATE_NOOP("Placeholder", "hotspot pan")},
        {19, "hat", QT_TRANSLATE_NOOP("Placeholder", "hotspot tilt")},
        {25, "hc", QT_TRANSLATE_NOOP("Placeholder", "hotspot custom image url")},
        {26, "hid", QT_TRANSLATE_NOOP("Placeholder", "hotspot id")},
        {27, "hSid", QT_TRANSLATE_NOOP("Placeholder", "hotspot skin id")},
        {-1, "r", QT_TRANSLATE_NOOP("Placeholder", "player base path")},
        {28, "ut", QT_TRANSLATE_NOOP("Placeholder", "user data title")},
        {29, "ud", QT_TRANSLATE_NOOP("Placeholder", "user data description")},
        {30, "ua", QT_TRANSLATE_NOOP("Placeholder", "user data author")},
        {31, "ue", QT_TRANSLATE_NOOP("Placeholder", "user data date/time")},
        {32, "uc", QT_TRANSLATE_NOOP("Placeholder", "user data copyright")},
        {33, "us", QT_TRANSLATE_NOOP("Placeholder", "user data source")},
        {34, "ui", QT_TRANSLATE_NOOP("Placeholder", "user data information")},
        {35, "uo", QT_TRANSLATE_NOOP("Placeholder", "user data comment")},
        {58, "ctag", QT_TRANSLATE_NOOP("Placeholder", "cloner tag/id")},
        {59, "ctitle", QT_TRANSLATE_NOOP("Placeholder", "cloner title")},
        {61, "cdesc", QT_TRANSLATE_NOOP("Placeholder", "cloner description")},
        {66, "cols", QT_TRANSLATE_NOOP("Placeholder", "columns")},
        {65, "rows", QT_TRANSLATE_NOOP("Placeholder", "rows")},
        {67, "states", QT_TRANSLATE_NOOP("Placeholder", "states")},
    };
    for (const auto &e : placeholders) {
        const QString code = QString::fromLatin1(e.code);
        // The entry with id -1, "r", stays out of the id map but still gets its description below
        // and a place in the hotspot group.
        if (e.id >= 0)
            p.codes.insert(e.id, code);
        p.descriptions.insert(code, QCoreApplication::translate("Placeholder", e.description));
    }
    // The groups are written out by hand, not derived from the array: a new placeholder appears in
    // a group only when its code is added here too, and the order here is the order of the list.
    p.loading = QStringList{"b", "t", "B", "T", "p"};
    p.position = QStringList{"ap", "at", "az", "col", "row", "state", "statetitle"};
    p.hotspots = QStringList{"hs", "hd", "hu", "ht", "hc", "hid", "hSid", "r"};
    p.userData = QStringList{"ut", "ud", "ua", "ue", "uc", "us", "ui", "uo"};
    // The index in this list is the kind of cloner; index 0 alone offers "cdesc".
    p.cloner = {QStringList{"ctag", "ctitle", "cdesc"}, QStringList{"ctag", "ctitle"},
                QStringList{"ctag", "ctitle"}};
    p.object = QStringList{"cols", "rows", "states"};
}

// Expects the placeholder as written in a text, while the table above holds bare codes: "$(hap)"
// gives true, "hap" gives false.
bool isNumericPlaceholder(const QString &placeholder)
{
    // The capital D matters: whatever follows "$(hD" is numeric, while "$(hd)", the hotspot
    // description, fails this test and the list below and so is compared as text.
    if (placeholder.startsWith(QLatin1String("$(hD")))
        return true;
    // Built on the first call and reused after it. The whole string has to match, closing bracket
    // included.
    static const QStringList numeric{QStringLiteral("$(alt)"), QStringLiteral("$(altf)"),
                                     QStringLiteral("$(hdg)"), QStringLiteral("$(hap)"),
                                     QStringLiteral("$(hat)")};
    return numeric.contains(placeholder);
}
