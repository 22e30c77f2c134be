// Every declared element setting through a real skin.xml: a skin without the key reads the
// declared default, a value written is the value kept after a load and a save, and the
// property table names the keys the elements declare.
#include "testsupport/testsupport.h"

#include "skin/skin.h"
#include "skin/skinelementbutton.h"
#include "skin/skinelementcloner.h"
#include "skin/skinelementcode.h"
#include "skin/skinelementexternal.h"
#include "skin/skinelementhotspot.h"
#include "skin/skinelementlottie.h"
#include "skin/skinelementmarker.h"
#include "skin/skinelementpdf.h"
#include "skin/skinelementscrollarea.h"
#include "skin/skinelementseekbar.h"
#include "skin/skinelementsvg.h"
#include "skin/skinelementtext.h"
#include "skin/skinelementtimer.h"
#include "skin/skinelementvideo.h"
#include "skin/vlmconfigskinelement.h"
#include "skin/zipcontainer.h"
#include "skineditor/model/skinpropertytable.h"

#include <QDomDocument>
#include <QtTest>

namespace elementsettings {

// The element types a skin file names, with the settings their classes declare.
struct DeclaredType
{
    const char *word;
    QList<BcSettingList> (*settings)();
    bool (*byHand)(const BcSettingInfo *);
    SkinElementSPtr (*make)(const SkinSPtr &);
};

template <class T>
SkinElementSPtr makeElement(const SkinSPtr &skin)
{
    return makeSkinElement<T>(skin);
}

#define SETTINGS_TYPE(word, Class) {word, &Class::settingLists, &Class::isHandWritten, &makeElement<Class>}

const DeclaredType declaredTypes[] = {
    SETTINGS_TYPE("image", SkinElementImage),       SETTINGS_TYPE("button", SkinElementButton),
    SETTINGS_TYPE("text", SkinElementText),         SETTINGS_TYPE("rectangle", SkinElementRectangle),
    SETTINGS_TYPE("scrollarea", SkinElementScrollarea), SETTINGS_TYPE("svg", SkinElementSvg),
    SETTINGS_TYPE("lottie", SkinElementLottie),     SETTINGS_TYPE("pdf", SkinElementPdf),
    SETTINGS_TYPE("external", SkinElementExternal), SETTINGS_TYPE("container", SkinElementContainer),
    SETTINGS_TYPE("hotspot", SkinElementHotspot),   SETTINGS_TYPE("mark", SkinElementMarker),
    SETTINGS_TYPE("cloner", SkinElementCloner),     SETTINGS_TYPE("timer", SkinElementTimer),
    SETTINGS_TYPE("video", SkinElementVideo),       SETTINGS_TYPE("seekbar", SkinElementSeekbar),
    SETTINGS_TYPE("code", SkinElementCode),
};

#undef SETTINGS_TYPE

// A skin of one element of the type, with the stored keys given as XML.
QByteArray oneElementSkin(const char *type, const QByteArray &keys)
{
    return QByteArray("<?xml version='1.0' encoding='utf-8'?>\n<skin>\n  <elements>\n    <element>\n      <type>")
           + type + "</type>\n" + keys + "    </element>\n  </elements>\n  <version>5</version>\n</skin>\n";
}

// The first element of a skin as the program saved it.
struct SavedElement
{
    QDomDocument document;
    std::unique_ptr<VlmConfigSkinElement> node;
};

bool saveFirstElement(const SkinSPtr &skin, SavedElement &saved)
{
    ZipContainer again;
    if (!saved.document.setContent(skin->toXml(&again)))
        return false;
    const QDomElement element =
        saved.document.documentElement().firstChildElement(QStringLiteral("elements")).firstChildElement(
            QStringLiteral("element"));
    if (element.isNull())
        return false;
    saved.node = std::make_unique<VlmConfigSkinElement>(element);
    return true;
}

bool loadAndSave(const QByteArray &xml, SavedElement &saved)
{
    SkinSPtr skin = makeSkin();
    ZipContainer container;
    return skin->fromXml(xml, &container) == 0 && saveFirstElement(skin, saved);
}

// A new element of the type, as saved.
bool saveNewElement(const QByteArray &type, SavedElement &saved);

// Settings read only when stored, so that a skin without them keeps what a new element
// has: the flags a button or container starts with, the cursor that follows the hand
// cursor, four unset sides.
bool keepsNewElementValue(const BcSettingInfo &setting)
{
    return &setting == &SkinElement::Permeable || &setting == &SkinElement::HandCursor
           || &setting == &SkinElement::Cursor || setting.key().endsWith("splitvalues");
}

// A value other than the default, within the setting's limits and table.
QVariant otherValue(const BcSettingInfo &setting)
{
    const QByteArray key = setting.key();
    switch (setting.kind()) {
    case BcSettingKind::Flag:
        return !setting.defaultFlag();
    case BcSettingKind::Int:
        if (setting.hasLimits())
            return int(setting.maximum()) != setting.defaultInt() ? int(setting.maximum()) : int(setting.minimum());
        return setting.defaultInt() + 7;
    case BcSettingKind::Enum: {
        const QList<int> ids = setting.enumTable()->ids();
        for (int id : ids) {
            if (id != setting.defaultInt() && !setting.enumTable()->key(id).isEmpty())
                return id;
        }
        return setting.defaultInt();
    }
    case BcSettingKind::Double:
        return setting.defaultDouble() + 2.5;
    case BcSettingKind::Float:
        return float(setting.defaultDouble() + 2.5);
    case BcSettingKind::String:
        return QStringLiteral("größe <&> 2");
    case BcSettingKind::Color:
        return QColor(10, 20, 30);
    case BcSettingKind::StringList:
        // Per-side lists hold four values of their kind.
        if (key.endsWith("colorsplitvalues"))
            return QStringList{"#ff0a141e", "#80ffffff", "none", "#ff000000"};
        if (key.endsWith("splitvalues"))
            return QStringList{"1", "-1", "3", "4"};
        return QStringList{"a", "b c"};
    case BcSettingKind::Map:
        return QVariantMap{{QStringLiteral("size"), QStringLiteral("12")}};
    case BcSettingKind::DateTime:
        break;
    }
    return QVariant();
}

// The XML of one key holding the value, as the setting itself writes it.
QByteArray keyXml(const BcSettingInfo &setting, const QVariant &value)
{
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("element"));
    document.appendChild(element);
    VlmConfigSkinElement node(element);
    setting.writeVariant(node, value);
    QByteArray xml;
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        QString text;
        QTextStream stream(&text);
        child.save(stream, 2);
        xml += "      " + text.toUtf8();
    }
    return xml;
}

// Values an element derives instead of reading them back: the type it is, the size of an
// element without one of its own, the hand cursor of texts and rectangles.
bool isDerived(const char *type, const BcSettingInfo &setting, bool defaultRead)
{
    const QByteArray word(type);
    if (&setting == &SkinElement::TypeName)
        return true;
    if ((&setting == &SkinElement::Width || &setting == &SkinElement::Height) && (word == "hotspot" || word == "mark"))
        return true;
    return defaultRead && &setting == &SkinElement::Cursor && (word == "text" || word == "rectangle");
}

void addSettingRows(bool defaultRead)
{
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArray>("key");
    for (const DeclaredType &type : declaredTypes) {
        for (const BcSettingList &list : type.settings()) {
            for (const BcSettingInfo *setting : list) {
                if (type.byHand(setting) || isDerived(type.word, *setting, defaultRead))
                    continue;
                QTest::addRow("%s %s", type.word, setting->keyText()) << QByteArray(type.word) << setting->key();
            }
        }
    }
}

bool saveNewElement(const QByteArray &type, SavedElement &saved)
{
    for (const DeclaredType &declared : declaredTypes) {
        if (type != declared.word)
            continue;
        SkinSPtr skin = makeSkin();
        skin->rootElement->addChild(declared.make(skin));
        return saveFirstElement(skin, saved);
    }
    return false;
}

const BcSettingInfo *findSetting(const QByteArray &type, const QByteArray &key)
{
    for (const DeclaredType &declared : declaredTypes) {
        if (type != declared.word)
            continue;
        for (const BcSettingList &list : declared.settings()) {
            for (const BcSettingInfo *setting : list) {
                if (setting->key() == key)
                    return setting;
            }
        }
    }
    return nullptr;
}

// One row of the property table: the class and member it edits, the key it names.
struct PropertyRow
{
    const char *name;
    const char *className;
    const char *member;
    const char *attribute;
    QList<BcSettingList> (*settings)();
};

#define PROPERTY_ROW(Name, value, Class, member, Setting, Type, Rule, Merge)                           \
    {#Name, "SkinElement" #Class, #member, SkinElement##Class::Setting.keyText(), &SkinElement##Class::settingLists},
#define SOUND_ROW(Name, value, attribute, Type)

const PropertyRow propertyRows[] = {SKIN_ELEMENT_PROPERTIES(PROPERTY_ROW, SOUND_ROW)};

#undef PROPERTY_ROW
#undef SOUND_ROW

} // namespace elementsettings



class TestSkinElementSettings : public QObject
{
    Q_OBJECT

private slots:
    void missingKeyReadsAsDefault_data() { elementsettings::addSettingRows(true); }
    void missingKeyReadsAsDefault();
    void writtenValueSurvivesLoadAndSave_data() { elementsettings::addSettingRows(false); }
    void writtenValueSurvivesLoadAndSave();
    void oddValuesReadAsBefore_data();
    void oddValuesReadAsBefore();
    void propertyTableNamesDeclaredKeys_data();
    void propertyTableNamesDeclaredKeys();
    void keysAreDeclaredOncePerElement();
};

void TestSkinElementSettings::missingKeyReadsAsDefault()
{
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, key);
    const BcSettingInfo *setting = elementsettings::findSetting(type, key);
    QVERIFY(setting);
    elementsettings::SavedElement saved;
    QVERIFY(elementsettings::loadAndSave(elementsettings::oneElementSkin(type.constData(), QByteArray()), saved));
    if (!elementsettings::keepsNewElementValue(*setting)) {
        QCOMPARE(setting->readVariant(*saved.node), setting->defaultValue());
        return;
    }
    elementsettings::SavedElement fresh;
    QVERIFY(elementsettings::saveNewElement(type, fresh));
    QCOMPARE(setting->readVariant(*saved.node), setting->readVariant(*fresh.node));
}

void TestSkinElementSettings::writtenValueSurvivesLoadAndSave()
{
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, key);
    const BcSettingInfo *setting = elementsettings::findSetting(type, key);
    QVERIFY(setting);
    const QVariant value = elementsettings::otherValue(*setting);
    QVERIFY2(value != setting->defaultValue(), "the test found no value apart from the default");
    elementsettings::SavedElement saved;
    QVERIFY(elementsettings::loadAndSave(elementsettings::oneElementSkin(type.constData(), elementsettings::keyXml(*setting, value)), saved));
    QCOMPARE(setting->readVariant(*saved.node), value);
}

void TestSkinElementSettings::oddValuesReadAsBefore_data()
{
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QString>("saved");
    QTest::newRow("an unknown font weight reads as normal, a missing one as inherit")
        << QByteArray("text") << QByteArray("      <fontweight>heavy</fontweight>\n") << QByteArray("fontweight")
        << QStringLiteral("normal");
    QTest::newRow("an unknown scroll bar mode reads as no, a missing one as auto")
        << QByteArray("scrollarea") << QByteArray("      <horscrollbar>sometimes</horscrollbar>\n")
        << QByteArray("horscrollbar") << QStringLiteral("no");
    QTest::newRow("an unknown inner height unit reads as pixels")
        << QByteArray("scrollarea") << QByteArray("      <innerheightunit>furlongs</innerheightunit>\n")
        << QByteArray("innerheightunit") << QStringLiteral("pixels");
    QTest::newRow("an unknown inner width unit reads as auto")
        << QByteArray("scrollarea") << QByteArray("      <innerwidthunit>furlongs</innerwidthunit>\n")
        << QByteArray("innerwidthunit") << QStringLiteral("auto");
    QTest::newRow("an anchor past the grid keeps the element's")
        << QByteArray("image") << QByteArray("      <anchor>9</anchor>\n") << QByteArray("anchor") << QStringLiteral("0");
    QTest::newRow("an empty hand cursor flag keeps the button's")
        << QByteArray("button") << QByteArray("      <handcursor></handcursor>\n") << QByteArray("handcursor")
        << QStringLiteral("1");
    QTest::newRow("the legacy alpha stands in for a missing alpha")
        << QByteArray("image") << QByteArray("      <Alpha>0.25</Alpha>\n") << QByteArray("alpha")
        << QStringLiteral("0.25");
    QTest::newRow("a space key is stored by name")
        << QByteArray("image") << QByteArray("      <keytext>Space</keytext>\n") << QByteArray("keytext")
        << QStringLiteral("Space");
}

// Words a table does not hold, numbers out of range and legacy keys read as they always
// have, and are written back in today's form.
void TestSkinElementSettings::oddValuesReadAsBefore()
{
    QFETCH(QByteArray, type);
    QFETCH(QByteArray, stored);
    QFETCH(QByteArray, key);
    QFETCH(QString, saved);
    elementsettings::SavedElement element;
    QVERIFY(elementsettings::loadAndSave(elementsettings::oneElementSkin(type.constData(), stored), element));
    QCOMPARE(element.node->getString(key), saved);
}

void TestSkinElementSettings::propertyTableNamesDeclaredKeys_data()
{
    QTest::addColumn<int>("row");
    for (int i = 0; i < int(std::size(elementsettings::propertyRows)); ++i)
        QTest::newRow(elementsettings::propertyRows[i].name) << i;
}

// The property table edits a member and names its key: the element class (or a base)
// declares that key, and declares the member under it unless the property edits several
// stored values at once (a picture with its source file, an SVG with its source file).
void TestSkinElementSettings::propertyTableNamesDeclaredKeys()
{
    QFETCH(int, row);
    const elementsettings::PropertyRow &property = elementsettings::propertyRows[row];
    const BcSettingInfo *byKey = nullptr;
    bool memberDeclared = false;
    for (const BcSettingList &list : property.settings()) {
        for (const BcSettingInfo *setting : list) {
            if (setting->key() == property.attribute)
                byKey = setting;
            if (qstrcmp(setting->name(), property.member) == 0)
                memberDeclared = true;
        }
    }
    QVERIFY2(byKey, qPrintable(QStringLiteral("%1 declares no key \"%2\"").arg(property.className, property.attribute)));
    QVERIFY2(memberDeclared, qPrintable(QStringLiteral("%1 declares no setting of %2").arg(property.className, property.member)));
    const QByteArray member(property.member);
    if (member != "svgNormal" && member != "svgOver" && member != "svgActive")
        QCOMPARE(QByteArray(byKey->name()), member);
}

// Within one element's settings each key and each descriptor appears once: a key
// declared by a class and again by its subclass would be written twice.
void TestSkinElementSettings::keysAreDeclaredOncePerElement()
{
    for (const elementsettings::DeclaredType &type : elementsettings::declaredTypes) {
        QSet<QByteArray> keys;
        for (const BcSettingList &list : type.settings()) {
            for (const BcSettingInfo *setting : list) {
                QVERIFY2(!keys.contains(setting->key()),
                         qPrintable(QStringLiteral("%1: %2").arg(type.word, setting->keyText())));
                keys.insert(setting->key());
            }
        }
    }
}

TURNSCOPE_TEST(TestSkinElementSettings);
#include "tst_skinelementsettings.moc"
