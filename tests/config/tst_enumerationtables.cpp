/*
 * Checks the global EnumTable tables, which tie numeric ids to key words and display names, and
 * the placeholder lists beside them. The tables are process-wide state: initTestCase fills them
 * once, and most tests then read them, by name through tableNamed or directly.
 * namesFollowTheInstalledLanguage refills that state under a German translator and refills it
 * again without one, because roundTrips and its own last checks expect English names. Slots ending
 * in _data supply rows, and the slot of the same name runs once for each row.
 */
#include "config/bcenumerationtables.h"
#include "config/skinvariabletype.h"
#include "testsupport/testsupport.h"

#include <QCoreApplication>
#include <QTranslator>
#include <QtTest>

namespace {

// Turns the table name in a data row into the table itself. The map holds addresses of the global
// tables, not copies, so a lookup after a refill sees the new contents even though the map is
// built just once.
const BcEnumTable &tableNamed(const QString &name)
{
    static const QMap<QString, const BcEnumTable *> tables{
        {QStringLiteral("ObjectInputType"), &EnumTable::ObjectInputType},
        {QStringLiteral("ObjectControlType"), &EnumTable::ObjectControlType},
        {QStringLiteral("ZoomMaxUnit"), &EnumTable::ZoomMaxUnit},
        {QStringLiteral("QtvrAutoPlayType"), &EnumTable::QtvrAutoPlayType},
        {QStringLiteral("HotspotItemType"), &EnumTable::HotspotItemType},
        {QStringLiteral("HotspotLinkType"), &EnumTable::HotspotLinkType},
        {QStringLiteral("HotspotLinkSubType"), &EnumTable::HotspotLinkSubType},
        {QStringLiteral("StageScalingType"), &EnumTable::StageScalingType},
        {QStringLiteral("ImageScalingType"), &EnumTable::ImageScalingType},
        {QStringLiteral("PolygonViewMode"), &EnumTable::PolygonViewMode},
        {QStringLiteral("GuideUnit"), &EnumTable::GuideUnit},
        {QStringLiteral("SkinVariableType"), &EnumTable::SkinVariableType},
        {QStringLiteral("SkinVariablePropertyType"), &EnumTable::SkinVariablePropertyType},
    };
    // The name must be one of those in the map: value() gives a null pointer for any other, and it
    // is dereferenced here. A new table used in a data row therefore needs its map entry first.
    return *tables.value(name);
}

// Stands in for a German catalogue of two texts.
class GermanTranslator : public QTranslator
{
public:
    // Both the context and the source text must match. Variable types are looked up under the
    // context "Variable Type", not under their table's name, so a changed context string would
    // leave "Number" untranslated.
    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (qstrcmp(context, "ObjectInputType") == 0 && qstrcmp(sourceText, "Image Strip") == 0)
            return QStringLiteral("Bildstreifen");
        if (qstrcmp(context, "Variable Type") == 0 && qstrcmp(sourceText, "Number") == 0)
            return QStringLiteral("Zahl");
        // A null string tells Qt that this translator has no such text, so the lookup falls
        // through to the source text. An empty but non-null string would be taken as the
        // translation and blank the name.
        return QString();
    }
    // The base class counts itself as empty while no catalogue has been loaded, as is the case
    // here, and Qt announces no language change for an empty translator.
    bool isEmpty() const override { return false; }
};

} // namespace

class TestEnumerationTables : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void roundTrips_data();
    void roundTrips();
    void unknownWordsGiveFallbacks_data();
    void unknownWordsGiveFallbacks();
    void hotspotLinkDefaultSkinIds();
    void placeholders();
    void numericPlaceholders_data();
    void numericPlaceholders();
    void namesFollowTheInstalledLanguage();
    void unfilledTableGivesFallbacks();
};

// Runs before the first test. Without these calls the tables would answer lookups with fallbacks
// and empty strings, as the last test shows for an unfilled table, and every row of roundTrips
// would fail.
void TestEnumerationTables::initTestCase()
{
    initSkinVariableTypeTables();
    registerEnumerationTables();
}

// Every entry: key -> id -> key, and its display name.
void TestEnumerationTables::roundTrips_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("name");

    // The values must be streamed in the order of the columns above. A row is titled by table and
    // key, for example "PolygonViewMode showone", so a failure names the exact entry.
    const auto add = [](const char *table, int id, const char *key, const char *name) {
        QTest::addRow("%s %s", table, key) << QString::fromLatin1(table) << id << QString::fromLatin1(key)
                                           << QString::fromLatin1(name);
    };
    add("ObjectInputType", 0, "images", "Individual Images");
    add("ObjectInputType", 1, "strip", "Image Strip");
    add("ObjectInputType", 2, "qtvr", "QuickTime VR");
    add("ObjectInputType", 3, "sequence", "Image Sequence");
    add("ObjectInputType", 4, "3dmodel", "3D Model");
    add("ObjectControlType", 0, "grabber", "Grabber/Scroller");
    add("ObjectControlType", 1, "absolute", "Absolute");
    add("ObjectControlType", 2, "joystick", "Joystick");
    add("ZoomMaxUnit", 0, "factor", "Factor");
    add("ZoomMaxUnit", 1, "pixels", "Pixels");
    add("QtvrAutoPlayType", 0, "off", "Off");
    add("QtvrAutoPlayType", 1, "rotate", "Rotate");
    add("QtvrAutoPlayType", 2, "pingpong", "Ping-Pong");
    add("QtvrAutoPlayType", 3, "rotateonce", "Rotate Once");
    add("HotspotItemType", 0, "area", "Area");
    add("HotspotItemType", 1, "point", "Point");
    add("HotspotItemType", 2, "poly", "Poly");
    add("HotspotLinkType", 0, "unknown", "Unknown");
    add("HotspotLinkType", 1, "url", "URL");
    add("HotspotLinkType", 2, "image", "Image");
    add("HotspotLinkType", 3, "info", "Info");
    add("HotspotLinkType", 4, "video", "Video");
    add("HotspotLinkType", 5, "pdf", "PDF");
    add("HotspotLinkType", 6, "proxy", "Skin Proxy");
    // Entries with an empty name have a key and an id but no display text; name() must give an
    // empty string for them, not the key.
    add("HotspotLinkSubType", 0, "unknown", "");
    add("HotspotLinkSubType", 1, "videofile", "");
    add("HotspotLinkSubType", 2, "videourl", "");
    add("HotspotLinkSubType", 3, "videovimeo", "");
    add("HotspotLinkSubType", 4, "videoyoutube", "");
    add("StageScalingType", 0, "no", "None");
    add("StageScalingType", 1, "stage", "With Window");
    add("StageScalingType", 2, "noborder", "No Border");
    add("StageScalingType", 3, "exact", "Exact Fit");
    add("StageScalingType", 4, "showall", "Show All");
    add("ImageScalingType", 0, "no", "None");
    add("ImageScalingType", 1, "min", "Min");
    add("ImageScalingType", 2, "max", "Max");
    add("ImageScalingType", 3, "horizontal", "Horizontal");
    add("ImageScalingType", 4, "vertical", "Vertical");
    // Ids need not start at 0: this table begins at -1, so an id cannot be taken for a position in
    // the list.
    add("PolygonViewMode", -1, "disabled", "Disabled");
    add("PolygonViewMode", 0, "hidden", "Always Hidden");
    add("PolygonViewMode", 1, "visible", "Always Visible");
    add("PolygonViewMode", 2, "showone", "Show Current");
    add("PolygonViewMode", 3, "showall", "Show All");
    add("PolygonViewMode", 4, "showid", "Show One");
    add("PolygonViewMode", 5, "hideid", "Hide One");
    add("PolygonViewMode", 6, "toggleid", "Toggle One");
    add("GuideUnit", 0, "pixels", "Pixels");
    add("GuideUnit", 1, "percent", "Percent");
    add("SkinVariableType", 0, "text", "Text");
    add("SkinVariableType", 1, "number", "Number");
    add("SkinVariableType", 2, "boolean", "True/False");
    add("SkinVariableType", 3, "hotspot", "Hotspot");
    add("SkinVariablePropertyType", 0, "userdata", "");
    add("SkinVariablePropertyType", 1, "hotspot", "");
    add("SkinVariablePropertyType", 2, "animation", "");
    add("SkinVariablePropertyType", 3, "none", "");
}

void TestEnumerationTables::roundTrips()
{
    QFETCH(QString, table);
    QFETCH(int, id);
    QFETCH(QString, key);
    QFETCH(QString, name);
    const BcEnumTable &t = tableNamed(table);
    // 99 is the id of no row, so a key that is not found comes back as 99 and fails the comparison
    // instead of matching by chance.
    QCOMPARE(t.valueOf(key, 99), id);
    QCOMPARE(t.key(id), key);
    QCOMPARE(t.name(id), name);
}

// The fallback belongs to the caller, not to the table, so one unknown word can read differently
// by field: "inch" gives 1 for ZoomMaxUnit and 0 for ObjectControlType. An empty word is treated
// like any other unknown one.
void TestEnumerationTables::unknownWordsGiveFallbacks_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("fallback");

    QTest::newRow("capital letter is no match") << "ObjectInputType" << "Images" << 0;
    QTest::newRow("inch as zoom unit reads as pixels") << "ZoomMaxUnit" << "inch" << 1;
    QTest::newRow("inch as control type reads as grabber") << "ObjectControlType" << "inch" << 0;
    QTest::newRow("empty view mode is hidden") << "PolygonViewMode" << "" << 0;
    QTest::newRow("unknown image scaling is min") << "ImageScalingType" << "fit" << 1;
    QTest::newRow("unknown variable type is number") << "SkinVariableType" << "date" << 1;
}

void TestEnumerationTables::unknownWordsGiveFallbacks()
{
    QFETCH(QString, table);
    QFETCH(QString, word);
    QFETCH(int, fallback);
    QCOMPARE(tableNamed(table).valueOf(word, fallback), fallback);
}

// value() gives a third text for an id, beside its key and name: here the default skin id, such as
// "ht_video" for id 4, whose key is "video". Ids 0 and 6 exist but have no such text.
void TestEnumerationTables::hotspotLinkDefaultSkinIds()
{
    const BcEnumTable &t = EnumTable::HotspotLinkType;
    QCOMPARE(t.value(0), QString());
    QCOMPARE(t.value(4), QStringLiteral("ht_video"));
    QCOMPARE(t.value(6), QString());
    // 7 is one past the last id of this table, and key() answers with an empty string. Feeding
    // that string back through valueOf finds no entry and gives the fallback 0, so an id out of
    // range ends up as "unknown".
    QCOMPARE(t.key(7), QString());
    QCOMPARE(t.valueOf(t.key(7), 0), 0);
}

void TestEnumerationTables::placeholders()
{
    const BcPlaceholderTable &p = EnumTable::Placeholder;
    QCOMPARE(p.codes.value(28), QStringLiteral("ut"));
    QCOMPARE(p.codes.value(27), QStringLiteral("hSid"));
    // "r" has a description and stands last among the hotspot placeholders, but no number leads to
    // it in codes.
    QVERIFY(!p.codes.values().contains(QStringLiteral("r")));
    QCOMPARE(p.descriptions.value(QStringLiteral("r")), QStringLiteral("player base path"));
    QCOMPARE(p.descriptions.value(QStringLiteral("af")), QStringLiteral("current field of view"));
    // List comparison covers order and length too, so an added, missing or moved placeholder fails
    // here.
    QCOMPARE(p.position, (QStringList{"ap", "at", "az", "col", "row", "state", "statetitle"}));
    QCOMPARE(p.hotspots.last(), QStringLiteral("r"));
    // cloner is a list of groups, each a list of placeholders; the count is of groups, and only
    // the first group is compared in full.
    QCOMPARE(p.cloner.size(), 3);
    QCOMPARE(p.cloner.at(0), (QStringList{"ctag", "ctitle", "cdesc"}));
    QCOMPARE(p.object, (QStringList{"cols", "rows", "states"}));
}

// The match is case-sensitive and covers the whole text, so "$(HAT)" and "$(hat) " with a trailing
// blank are not numeric. For hD the start of the name is enough, which is why "$(hDistance)"
// counts.
void TestEnumerationTables::numericPlaceholders_data()
{
    QTest::addColumn<QString>("placeholder");
    QTest::addColumn<bool>("numeric");

    QTest::newRow("hotspot tilt") << "$(hat)" << true;
    QTest::newRow("any hD prefix") << "$(hDistance)" << true;
    QTest::newRow("altitude") << "$(alt)" << true;
    QTest::newRow("capitals") << "$(HAT)" << false;
    QTest::newRow("trailing blank") << "$(hat) " << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("text placeholder") << "$(ut)" << false;
}

void TestEnumerationTables::numericPlaceholders()
{
    QFETCH(QString, placeholder);
    QFETCH(bool, numeric);
    QCOMPARE(isNumericPlaceholder(placeholder), numeric);
}

// The results are copied into locals and the English tables restored before the first check.
// QCOMPARE leaves the function on failure, so checking earlier could leave German names in the
// shared tables.
void TestEnumerationTables::namesFollowTheInstalledLanguage()
{
    GermanTranslator german;
    QCoreApplication::installTranslator(&german);
    registerEnumerationTables();
    initSkinVariableTypeTables();
    // Removed before the names are read: they must still be German then, which shows that names
    // are translated when a table is filled and not when they are looked up. A language change
    // therefore needs a refill.
    QCoreApplication::removeTranslator(&german);
    const QString strip = EnumTable::ObjectInputType.name(1);
    const QString number = EnumTable::SkinVariableType.name(1);
    const int placeholderGroups = EnumTable::Placeholder.cloner.size();
    registerEnumerationTables();
    initSkinVariableTypeTables();

    QCOMPARE(strip, QStringLiteral("Bildstreifen"));
    QCOMPARE(number, QStringLiteral("Zahl"));
    // The tables were already filled by initTestCase, so this is their second filling. The count
    // must stay 3: a fill that appended instead of replacing would give 6.
    QCOMPARE(placeholderGroups, 3);
    // Keys stay the same in every language; only the display names change. A key read under one
    // language must still be found under another.
    QCOMPARE(EnumTable::ObjectInputType.key(1), QStringLiteral("strip"));
    QCOMPARE(EnumTable::ObjectInputType.name(1), QStringLiteral("Image Strip"));
    QCOMPARE(EnumTable::SkinVariableType.valueOf(QStringLiteral("number"), 0), 1);
}

// A table without entries must still answer: valueOf gives the caller's fallback, and key and name
// give empty strings.
void TestEnumerationTables::unfilledTableGivesFallbacks()
{
    const BcEnumTable empty;
    QCOMPARE(empty.valueOf(QStringLiteral("pixels"), 1), 1);
    QCOMPARE(empty.key(0), QString());
    QCOMPARE(empty.name(0), QString());
}

// A class with Q_OBJECT declared in a .cpp file needs its generated meta-object code included in
// that same file, after the class.
TURNSCOPE_TEST(TestEnumerationTables);
#include "tst_enumerationtables.moc"
