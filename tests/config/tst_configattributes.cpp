/*
 * Checks that configuration nodes, which wrap an XML element, read and write their settings as
 * text in that element's children. One table maps each tag to a factory, and the tests build nodes
 * from it by tag. Two tests walk every class in the table, one through Qt's property system and
 * one through the declared settings; the others compare single properties with stored words
 * spelled out in rows. A value is written through one node and often read through a second one on
 * the same element, so that the document alone carries it. The enumeration tables must be set up
 * before any node is used, which initTestCase does.
 */
#include "config/bcenumerationtables.h"
#include "config/bcenumtable.h"
#include "config/bcsetting.h"
#include "config/tscconfigobject.h"
#include "config/tscconfigobjectimageprocessing.h"
#include "testsupport/testsupport.h"

#include <QDomDocument>
#include <QLocale>
#include <QMetaProperty>
#include <QtTest>

namespace {

using NodeFactory = std::function<BcConfigNode *(const QDomNode &)>;

// Gives a maker for nodes of class T, so that classes can be picked by tag at run time. The node
// comes from plain new and belongs to the caller; the tests put it into a unique_ptr at once.
template <class T>
NodeFactory factory()
{
    return [](const QDomNode &node) { return new T(node); };
}

// The setting classes by the tag of their element.
const QList<QPair<QString, NodeFactory>> &settingClasses()
{
    // Built on the first call and shared after that. A class added here is picked up by both
    // walking tests without further code. Tags have to be unique: factoryFor takes the first
    // match, and the tags also name the test rows.
    static const QList<QPair<QString, NodeFactory>> classes{
        {QStringLiteral("object"), factory<TscConfigObject>()},
        {QStringLiteral("projectsettings"), factory<TscConfigObjectProjectSettings>()},
        {QStringLiteral("input"), factory<TscConfigObjectInput>()},
        {QStringLiteral("image"), factory<TscConfigObjectInputImage>()},
        {QStringLiteral("control"), factory<TscConfigObjectControl>()},
        {QStringLiteral("userdata"), factory<TscConfigObjectUserdata>()},
        {QStringLiteral("imageprocessing"), factory<TscConfigObjectImageProcessing>()},
        {QStringLiteral("crop"), factory<TscConfigObjectCrop>()},
        {QStringLiteral("levels"), factory<TscConfigObjectLevels>()},
        {QStringLiteral("sharpen"), factory<TscConfigObjectSharpen>()},
        {QStringLiteral("masks"), factory<TscConfigObjectMasks>()},
        {QStringLiteral("maskpoly"), factory<TscConfigObjectMaskPoly>()},
        {QStringLiteral("transform"), factory<TscConfigObjectTransform>()},
        {QStringLiteral("individualtransform"), factory<TscConfigObjectTransformIndividual>()},
        {QStringLiteral("dewobbletransform"), factory<TscConfigObjectTransformDewobble>()},
        {QStringLiteral("transform3d"), factory<TscConfigObjectTransform3D>()},
        {QStringLiteral("vector"), factory<TscConfigObject3DVector>()},
        {QStringLiteral("guide"), factory<TscConfigObjectGuide>()},
        {QStringLiteral("htmlcss"), factory<TscConfigObjectOutputHtmlCss>()},
        {QStringLiteral("flash"), factory<TscConfigObjectOutputFlash>()},
        {QStringLiteral("qtvr"), factory<TscConfigObjectOutputQtvr>()},
        {QStringLiteral("html"), factory<TscConfigObjectOutputHtml>()},
        {QStringLiteral("leveltile"), factory<TscConfigObjectOutputLevelTile>()},
        {QStringLiteral("hotspottext"), factory<TscConfigObjectOutputPlayerHotspotText>()},
        {QStringLiteral("hotspotstyle"), factory<TscConfigObjectOutputHotspotStyle>()},
        {QStringLiteral("menulink"), factory<TscConfigObjectOutputMenuLink>()},
        {QStringLiteral("loading"), factory<TscConfigObjectOutputFlashLoading>()},
        {QStringLiteral("text"), factory<TscConfigObjectOutputFlashLoadText>()},
        {QStringLiteral("bar"), factory<TscConfigObjectOutputFlashLoadBar>()},
        {QStringLiteral("loadimage"), factory<TscConfigObjectOutputFlashLoadImage>()},
        {QStringLiteral("cursor"), factory<TscConfigObjectOutputFlashCursor>()},
        {QStringLiteral("hotspot"), factory<TscConfigObjectHotspotItem>()},
        {QStringLiteral("pointitem"), factory<TscConfigObjectHotspotPointItem>()},
        {QStringLiteral("polyitem"), factory<TscConfigObjectHotspotPolyItem>()},
        {QStringLiteral("customproperty"), factory<BcConfigCustomProperty>()},
        {QStringLiteral("custompropvalue"), factory<BcConfigCustomPropValue>()},
    };
    return classes;
}

NodeFactory factoryFor(const QString &tag)
{
    for (const auto &entry : settingClasses()) {
        if (entry.first == tag)
            return entry.second;
    }
    // Calling an empty std::function throws std::bad_function_call, so a tag used in a row has to
    // be listed in settingClasses().
    return NodeFactory();
}

// Integer properties that store the word of an enumeration table, or a flag.
bool isEnumerated(const char *name)
{
    // The meta-object reports these as plain integers, so they have to be listed by name. The
    // usual test value 7 would not suit them: levelTileEnabled, for one, stores 1 when 2 is
    // written, so a 7 could not come back.
    static const QSet<QByteArray> names{"inputType", "controlType", "zoomMaxUnit", "autoPlay", "itemType",
                                        "scaling", "imageScaling", "viewMode", "unit", "preview",
                                        "levelTileEnabled", "levelTileGenerateFiles"};
    return names.contains(QByteArray(name));
}

// A value unlike the default, of the property's type.
QVariant otherValue(const QMetaProperty &p, const QVariant &current)
{
    // The value has to differ from the current one, or the round trip would also pass with a
    // setter that stores nothing. An integer of 90 becomes 7, and one of 7 becomes 8.
    switch (p.metaType().id()) {
    case QMetaType::Bool:
        return !current.toBool();
    case QMetaType::Int:
        if (isEnumerated(p.name()))
            return current.toInt() == 0 ? 1 : 0;
        return current.toInt() == 7 ? 8 : 7;
    case QMetaType::Double:
        // 2.5 and 3.5, like 0.25 and 0.75 below, are exact in binary, so a comparison with ==
        // still holds after the trip through text.
        return current.toDouble() == 2.5 ? 3.5 : 2.5;
    case QMetaType::Float:
        return current.toFloat() == 0.25f ? 0.75f : 0.25f;
    case QMetaType::QString:
        // Appending makes even an empty string differ: it becomes "x1".
        return current.toString() + QStringLiteral("x1");
    case QMetaType::QColor:
        // The alpha of 4 makes the colour translucent, so the round trip also fails if the alpha
        // is dropped.
        return QColor(1, 2, 3, 4);
    case QMetaType::QDateTime:
        // A time in whole seconds, since stored times may lose their milliseconds; see
        // lastModifiedIsStampedToTheSecond.
        return QDateTime(QDate(2023, 5, 6), QTime(7, 8, 9));
    case QMetaType::QVariantMap:
        return QVariantMap{{QStringLiteral("a"), QStringLiteral("1")}};
    case QMetaType::QStringList:
        return QStringList{QStringLiteral("p"), QStringLiteral("q")};
    default:
        // The invalid value tells everyPropertyRoundTrips to skip a property of another type, such
        // as a child node pointer.
        return QVariant();
    }
}

// A value unlike the declared default, of the setting's kind; an enumeration takes another
// id of its table.
QVariant valueUnlikeDefault(const BcSettingInfo &setting)
{
    const QVariant fallback = setting.defaultValue();
    switch (setting.kind()) {
    case BcSettingKind::Flag:
        return !fallback.toBool();
    case BcSettingKind::Int:
        // The result is not held to the setting's limits, and the round trip expects it back
        // unchanged.
        return fallback.toInt() == -7 ? 8 : -7;
    case BcSettingKind::Enum:
        // Takes the first id that is neither the default nor without a word. An id with an empty
        // key would leave no word to recognise when reading.
        for (int id : setting.enumTable()->ids()) {
            if (id != fallback.toInt() && !setting.enumTable()->key(id).isEmpty())
                return id;
        }
        // A table without a second usable id ends here, and everyDeclaredSetting then fails with
        // "no second value to write".
        return QVariant();
    case BcSettingKind::Double:
        return fallback.toDouble() == 2.5 ? 3.5 : 2.5;
    case BcSettingKind::Float:
        return fallback.toFloat() == 0.25f ? 0.75f : 0.25f;
    case BcSettingKind::String:
        return fallback.toString() + QStringLiteral("x1");
    case BcSettingKind::Color:
        return QColor(1, 2, 3, 4);
    case BcSettingKind::DateTime:
        return QDateTime(QDate(2023, 5, 6), QTime(7, 8, 9));
    case BcSettingKind::StringList:
        return QStringList{QStringLiteral("p"), QStringLiteral("q")};
    case BcSettingKind::Map:
        return QVariantMap{{QStringLiteral("a"), QStringLiteral("1")}};
    }
    // Reached by a kind that has no case above; the invalid value makes everyDeclaredSetting fail
    // instead of passing the setting over.
    return QVariant();
}

} // namespace

// The four attribute tests share their columns and their body through addColumns() and check();
// the remaining tests stand alone.
class TestConfigAttributes : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void everyPropertyRoundTrips_data();
    void everyPropertyRoundTrips();
    void everyDeclaredSetting_data();
    void everyDeclaredSetting();
    void projectAttributes_data();
    void projectAttributes();
    void processingAttributes_data();
    void processingAttributes();
    void outputAttributes_data();
    void outputAttributes();
    void hotspotAttributes_data();
    void hotspotAttributes();
    void hotspotLinkTypes();
    void languageFollowsTheSystemLocale();
    void lastModifiedIsStampedToTheSecond();

private:
    // These two are not slots, so Qt Test does not run them as tests of their own.
    void addColumns();
    void check();
};

// Qt Test calls this once, before the first test and before the _data slots that already build
// nodes to list their settings.
void TestConfigAttributes::initTestCase()
{
    initSkinVariableTypeTables();
    registerEnumerationTables();
}

void TestConfigAttributes::everyPropertyRoundTrips_data()
{
    QTest::addColumn<QString>("tag");
    for (const auto &entry : settingClasses())
        QTest::newRow(qPrintable(entry.first)) << entry.first;
}

// A setter and a getter that disagree about their key lose the value: write every
// property through the property system and read it back through a fresh node.
void TestConfigAttributes::everyPropertyRoundTrips()
{
    QFETCH(QString, tag);
    QDomDocument doc;
    doc.setContent(QStringLiteral("<%1/>").arg(tag));
    std::unique_ptr<BcConfigNode> node(factoryFor(tag)(doc.documentElement()));
    const QMetaObject *meta = node->metaObject();
    int checked = 0;
    // Starting at QObject's own property count skips objectName, which has nothing to do with the
    // document, but keeps properties inherited from the classes between QObject and the node.
    for (int i = QObject::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty p = meta->property(i);
        const QVariant current = p.read(node.get());
        const QVariant value = otherValue(p, current);
        // Child node pointers have no text; the legacy menu entry moves into a menu link
        // whenever a player node is built.
        if (!value.isValid() || QByteArray(p.name()) == "customMenuText")
            continue;
        // QDom handles share their data, so what the node writes to its element shows up in doc.
        // The document is kept through the loop and collects the values of earlier properties.
        const QString before = doc.toString(-1);
        // write() returns false for a property without a setter or a value that cannot be
        // converted.
        QVERIFY2(p.write(node.get(), value), p.name());
        QVERIFY2(doc.toString(-1) != before, p.name());
        // The second node knows only the document, so a value that the first node merely held in
        // memory would be missed here.
        std::unique_ptr<BcConfigNode> fresh(factoryFor(tag)(doc.documentElement()));
        QVERIFY2(p.read(fresh.get()) == value, p.name());
        ++checked;
    }
    // Without this count, a class whose properties were all skipped would pass with nothing
    // tested.
    QVERIFY(checked > 0);
}

void TestConfigAttributes::everyDeclaredSetting_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QByteArray>("name");
    for (const auto &entry : settingClasses()) {
        QDomDocument doc;
        // The node is built only to list its settings. It is declared after doc and therefore
        // destroyed before it.
        std::unique_ptr<BcConfigNode> node(entry.second(doc.createElement(entry.first)));
        // The row name joins tag and setting, and the row keeps its own copy of the setting name
        // because the node is gone when the test runs.
        for (const BcSettingInfo *setting : node->declaredSettings())
            QTest::addRow("%s %s", qPrintable(entry.first), setting->name()) << entry.first << QByteArray(setting->name());
    }
}

// Every declared setting of every node: a missing key reads as the declared default, both
// through the declaration and through the property scripts see; a written value comes
// back from a fresh node; a stored word outside an enumeration's table reads as the
// default.
void TestConfigAttributes::everyDeclaredSetting()
{
    QFETCH(QString, tag);
    QFETCH(QByteArray, name);
    QDomDocument doc;
    doc.setContent(QStringLiteral("<%1/>").arg(tag));
    std::unique_ptr<BcConfigNode> node(factoryFor(tag)(doc.documentElement()));
    const BcSettingInfo *setting = node->declaredSettings().find(name.constData());
    QVERIFY(setting);
    const QVariant fallback = setting->defaultValue();

    // Taken after the node is built, because building may itself add to the document; only the
    // reads that follow have to leave it unchanged.
    const QString built = doc.toString(-1);
    QCOMPARE(setting->readVariant(*node), fallback);
    QCOMPARE(node->property(name.constData()), fallback);
    QCOMPARE(doc.toString(-1), built);
    if (setting->hasLimits()) {
        // The limits are inclusive, so a default may equal the minimum or the maximum.
        QVERIFY(setting->minimum() <= setting->maximum());
        QVERIFY(fallback.toDouble() >= setting->minimum() && fallback.toDouble() <= setting->maximum());
    }

    // The legacy menu entry moves into a menu link whenever a player node is built, so
    // a fresh node never reads it back.
    if (name == "customMenuText")
        return;

    const QVariant value = valueUnlikeDefault(*setting);
    // If the value equalled the default, the reads below could not tell a stored value from a
    // missing one.
    QVERIFY2(value.isValid() && value != fallback, "no second value to write");
    setting->writeVariant(*node, value);
    // A setting lives in a child element named by its key, which can differ from the property
    // name: imagePath is kept under imagepath.
    QVERIFY(doc.documentElement().firstChildElement(QString::fromLatin1(setting->key())).isElement());
    std::unique_ptr<BcConfigNode> fresh(factoryFor(tag)(doc.documentElement()));
    QCOMPARE(setting->readVariant(*fresh), value);
    QCOMPARE(fresh->property(name.constData()), value);

    // A node that leaves defaults out stores a value, but for the default takes out what
    // was stored and stores nothing, which reads back as the default.
    const QString key = QString::fromLatin1(setting->key());
    {
        // A second document keeps this part apart from doc, whose stored value the enumeration
        // check below still needs.
        QDomDocument sparse;
        sparse.setContent(QStringLiteral("<%1/>").arg(tag));
        std::unique_ptr<BcConfigNode> leaving(factoryFor(tag)(sparse.documentElement()));
        // Has to be set before the writes, since it decides whether a default is stored.
        leaving->setLeavesDefaultsOut(true);
        setting->writeVariant(*leaving, value);
        QVERIFY(sparse.documentElement().firstChildElement(key).isElement());
        // The other value was stored first, so this write has an element to take out.
        setting->writeVariant(*leaving, fallback);
        QVERIFY(sparse.documentElement().firstChildElement(key).isNull());
        // This node does not have the option set, which shows that the missing element reads as
        // the default on an ordinary node too.
        std::unique_ptr<BcConfigNode> reread(factoryFor(tag)(sparse.documentElement()));
        QCOMPARE(setting->readVariant(*reread), fallback);
    }

    if (setting->kind() == BcSettingKind::Enum) {
        // The file holds the word from the table, not the number of the id.
        QCOMPARE(fresh->getString(setting->key()), setting->enumTable()->key(value.toInt()));
        // setString puts in the raw text, which the typed setter would not produce. The reads
        // after it go through the same node, so they have to follow the document and not an
        // earlier result.
        fresh->setString(setting->key(), QStringLiteral("no-such-word"));
        QCOMPARE(setting->readVariant(*fresh), fallback);
        QCOMPARE(fresh->property(name.constData()), fallback);
    }
}

void TestConfigAttributes::addColumns()
{
    // The order here has to match the order in which ROW streams its values, and the names have to
    // match the QFETCH lines in check().
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QByteArray>("property");
    // Held as QVariant so that one set of columns serves numbers, colours, lists and dates alike.
    QTest::addColumn<QVariant>("expected");
    QTest::addColumn<QVariant>("write");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QString>("written");
}

// Reads the property from a node on <tag>body</tag>; then writes the value and compares
// the text of the key's element. The rows spell keys and bodies as project files hold them.
void TestConfigAttributes::check()
{
    QFETCH(QString, tag);
    QFETCH(QString, body);
    QFETCH(QByteArray, property);
    QFETCH(QVariant, expected);
    QFETCH(QVariant, write);
    QFETCH(QByteArray, key);
    QFETCH(QString, written);
    QDomDocument doc;
    // QVERIFY and QCOMPARE return only from check() itself, so the slots that call it do nothing
    // afterwards.
    QVERIFY(doc.setContent(QStringLiteral("<%1>%2</%1>").arg(tag, body)));
    std::unique_ptr<BcConfigNode> node(factoryFor(tag)(doc.documentElement()));
    QCOMPARE(node->property(property.constData()), expected);
    // An invalid variant, passed as none in the rows, means that only the read is tested and that
    // key and written stay unused.
    if (write.isValid()) {
        node->setProperty(property.constData(), write);
        // The "<missing>" fallback tells an absent element from one with empty text, which would
        // give an empty string.
        QCOMPARE(node->getString(key, QStringLiteral("<missing>")), written);
    }
}

// A macro and not a function because QStringLiteral needs literals for tag, body and written. The
// arguments are streamed in the order of addColumns().
#define ROW(name, tag, body, prop, expected, write, key, written)                                       \
    QTest::newRow(name) << QStringLiteral(tag) << QStringLiteral(body) << QByteArray(prop)             \
                        << QVariant(expected) << QVariant(write) << QByteArray(key) << QStringLiteral(written)

void TestConfigAttributes::projectAttributes_data()
{
    addColumns();
    // A default-built QVariant is invalid, which check() takes as nothing to write.
    const QVariant none;
    ROW("input without columns has 12", "input", "<rows>2</rows>", "columns", 12, 24, "columns", "24");
    ROW("input rows default", "input", "", "rows", 1, none, "", "");
    ROW("input states default", "input", "", "states", 1, none, "", "");
    ROW("input animations default", "input", "", "animations", 1, none, "", "");
    ROW("input type strip", "input", "<type>strip</type>", "inputType", 1, 3, "type", "sequence");
    // Words are matched with their case, so "Images" is unknown and reads as id 0.
    ROW("input type with capital reads the fallback", "input", "<type>Images</type>", "inputType", 0, none, "", "");
    // A QVariant holding a null QString is still valid, so the write does take place. It leaves no
    // sequencepattern element behind, and the default pattern stays in force.
    ROW("empty pattern keeps the default", "input", "", "sequencePattern",
        QStringLiteral("'image_'+ (row) + '_' + (column) + '.jpg'"), QString(), "sequencepattern", "<missing>");
    ROW("control unknown type is grabber", "control", "<type>inch</type>", "controlType", 0, 2, "type", "joystick");
    // The fallback of an enumeration need not be its first id: here an unknown word reads as 1,
    // while 0 is written as "factor".
    ROW("unknown zoom unit reads pixels", "control", "<zoommaxunit>inch</zoommaxunit>", "zoomMaxUnit", 1, 0,
        "zoommaxunit", "factor");
    // Flags are stored as digits, so false becomes "0".
    ROW("control wraps horizontally", "control", "", "wrapHorizontal", true, false, "wraphorizontal", "0");
    ROW("control zoom allowed", "control", "", "allowZoom", true, none, "", "");
    ROW("control pan max", "control", "", "panMax", 360.0, 180.5, "panmax", "180.5");
    ROW("control tilt max", "control", "", "tiltMax", 90.0, none, "", "");
    // The element is present but empty, and a number then reads as its default.
    ROW("control zoom max pixels", "control", "<zoommaxpixels></zoommaxpixels>", "zoomMaxPixels", 2.0, none, "", "");
    ROW("translations path", "projectsettings", "", "translationsPath", QStringLiteral("translations"), none, "", "");
    ROW("translate hotspot media", "projectsettings", "", "translateHotspotMedia", true, false,
        "translatehotspotmedia", "0");
    // A list is kept as repeated elements with the same key, in document order.
    ROW("states titles", "projectsettings", "<statestitles>Front</statestitles><statestitles>Back</statestitles>",
        "statesTitles", QStringList({"Front", "Back"}), none, "", "");
    ROW("user data date is free text", "userdata", "<datetime>spring 2024</datetime>", "dateTime",
        QStringLiteral("spring 2024"), QStringLiteral("now"), "datetime", "now");
    ROW("root base path", "object", "<basepath>../img</basepath>", "basePath", QStringLiteral("../img"), none, "", "");
    ROW("image order id", "image", "<orderid>3</orderid>", "orderId", QStringLiteral("3"), none, "", "");
}

// Qt Test pairs a slot with its _data slot by name, so each group of rows needs a slot of its own
// although all four only call check().
void TestConfigAttributes::projectAttributes()
{
    check();
}

void TestConfigAttributes::processingAttributes_data()
{
    addColumns();
    const QVariant none;
    ROW("levels gamma default", "levels", "", "gamma", 1.0f, none, "", "");
    // The float is written in its short form "0.4", not as the widened 0.4000000059604645.
    ROW("levels gamma stored", "levels", "<gamma>0.8</gamma>", "gamma", 0.8f, 0.4f, "gamma", "0.4");
    ROW("levels white point", "levels", "", "whitePoint", 255, none, "", "");
    ROW("crop colour default is white", "crop", "", "bgColor", QColor(Qt::white), none, "", "");
    // The word "none" gives an invalid QColor, not the white a missing element gives. A
    // translucent colour is written as the hex RGB, a comma and the alpha in decimal: blue with
    // alpha 64 becomes "#0000ff,64".
    ROW("crop colour none is invalid", "crop", "<bgcolor>none</bgcolor>", "bgColor", QColor(), QColor(0, 0, 255, 64),
        "bgcolor", "#0000ff,64");
    ROW("crop orientation", "crop", "<orientation>270</orientation>", "orientation", 270, none, "", "");
    ROW("sharpen amount", "sharpen", "", "amount", 60.0, none, "", "");
    ROW("sharpen radius", "sharpen", "", "radius", 1.2, 0.7, "radius", "0.7");
    ROW("masks colour", "masks", "", "color", QColor(Qt::white), none, "", "");
    ROW("mask polygon text", "maskpoly", "", "polygon", QString(), QStringLiteral("(10,20)(30,40)(50,60)"),
        "polygon", "(10,20)(30,40)(50,60)");
    ROW("guide unit unknown reads pixels", "guide", "<unit>inch</unit>", "unit", 0, 1, "unit", "percent");
    ROW("guide horizontal default", "guide", "", "horizontal", true, none, "", "");
    ROW("3d scale", "transform3d", "", "scale", 1.0, none, "", "");
    ROW("dewobble anchor", "dewobbletransform", "<anchorimage>4</anchorimage>", "anchorImage", 4, -2,
        "anchorimage", "-2");
    // A missing time reads as this fixed date, not as the current time.
    ROW("processing time default", "imageprocessing", "", "lastModified",
        QDateTime(QDate(2020, 1, 1), QTime(0, 0)), none, "", "");
}

void TestConfigAttributes::processingAttributes()
{
    check();
}

void TestConfigAttributes::outputAttributes_data()
{
    addColumns();
    const QVariant none;
    ROW("window width", "htmlcss", "", "windowWidth", 640, none, "", "");
    ROW("window height", "htmlcss", "", "windowHeight", 480, none, "", "");
    ROW("image format jpeg", "htmlcss", "", "imageFormat", 1, none, "", "");
    ROW("quality", "htmlcss", "", "quality", 90, none, "", "");
    ROW("tile size is 510", "htmlcss", "", "levelTileSize", 510, none, "", "");
    // The property is a double, but its default is a float widened to double, so a plain 0.4 would
    // not match. The text written is still "0.4".
    ROW("level switch bias is the widened float", "htmlcss", "", "levelSwitchBias", 0.4000000059604645,
        double(0.4f), "levelswitchbias", "0.4");
    ROW("player zoom is off", "htmlcss", "", "allowZoom", false, none, "", "");
    ROW("image scaling min", "htmlcss", "", "imageScaling", 1, 4, "imagescaling", "vertical");
    ROW("unknown image scaling is min", "htmlcss", "<imagescaling>fit</imagescaling>", "imageScaling", 1, none, "", "");
    // The preview rows cover four cases: a missing or empty element reads 1, while the word "none"
    // and an unlisted word such as "blue" read 0.
    ROW("preview missing is grayscale", "htmlcss", "", "preview", 1, 2, "preview", "color");
    ROW("preview empty is grayscale", "htmlcss", "<preview/>", "preview", 1, 0, "preview", "none");
    ROW("preview none", "htmlcss", "<preview>none</preview>", "preview", 0, 3, "preview", "sepia");
    ROW("preview unlisted word is none", "htmlcss", "<preview>blue</preview>", "preview", 0, 9, "preview", "blue");
    // This one behaves as a flag: any closer check with 2 would fail, since 2 is stored as "1".
    ROW("level tiles enabled writes 1 for 2", "htmlcss", "", "levelTileEnabled", 1, 2, "leveltileenabled", "1");
    ROW("tile file name pattern", "htmlcss", "", "levelTileFilename", QStringLiteral("tiles/c%c_l%r_%y_%x.jpg"), none,
        "", "");
    ROW("image path", "htmlcss", "", "imagePath", QStringLiteral("images"), QStringLiteral("../../etc"),
        "imagepath", "../../etc");
    // Keys are matched with their case. The body's all-lowercase element is not found, so the flag
    // reads false, and the write goes to an element spelled skinSvgToPng.
    ROW("mixed-case key", "htmlcss", "<skinsvgtopng>1</skinsvgtopng>", "skinSvgToPng", false, true, "skinSvgToPng",
        "1");
    ROW("inline size", "htmlcss", "", "skinMaxInlineSize", 10000, none, "", "");
    // After the write, getString finds "c.js" under the key and no longer "a.png".
    ROW("assets list", "htmlcss", "<assets>a.png</assets><assets>b.css</assets>", "assets",
        QStringList({"a.png", "b.css"}), QStringList({"c.js"}), "assets", "c.js");
    ROW("flash scaling unknown is stage", "flash", "<scaling>zoom</scaling>", "scaling", 1, 3, "scaling", "exact");
    ROW("flash version", "flash", "", "version", 9, none, "", "");
    ROW("qtvr mouse down state", "qtvr", "", "mouseDownState", -1, none, "", "");
    ROW("html file name", "html", "", "filename", QStringLiteral("output/index.html"), none, "", "");
    ROW("html template", "html", "", "htmlTemplate", QStringLiteral("normal.bct"), none, "", "");
    // The value written equals the default and is stored all the same, because nodes keep defaults
    // unless setLeavesDefaultsOut(true) was called.
    ROW("hotspot style background", "hotspotstyle", "", "backgroundColor", QColor(0, 0, 255, 64),
        QColor(0, 0, 255, 64), "backgroundcolor", "#0000ff,64");
    // A fully opaque colour is written without the comma and the alpha.
    ROW("hotspot style border", "hotspotstyle", "", "borderColor", QColor(0, 0, 255), QColor(0, 0, 255),
        "bordercolor", "#0000ff");
    // Ids can be negative: "disabled" is -1, while a missing element reads 0.
    ROW("view mode missing reads hidden", "hotspotstyle", "", "viewMode", 0, -1, "viewmode", "disabled");
    ROW("view mode disabled", "hotspotstyle", "<viewmode>disabled</viewmode>", "viewMode", -1, none, "", "");
    ROW("hotspot text auto size", "hotspottext", "<auto>1</auto>", "autoSize", true, none, "", "");
    ROW("hotspot text mixed-case key", "hotspottext", "", "continuousMovement", true, false, "continuousMovement",
        "0");
    ROW("hotspot text width", "hotspottext", "", "width", 180, none, "", "");
    ROW("loading bar colour", "bar", "", "color", QColor(0, 0, 224, 224), none, "", "");
    ROW("loading bar back colour", "bar", "", "backColor", QColor(0, 0, 224, 128), none, "", "");
    ROW("loading text top", "text", "", "top", 10, none, "", "");
    ROW("cursor own on movement", "cursor", "", "ownOnMovement", true, none, "", "");
}

void TestConfigAttributes::outputAttributes()
{
    check();
}

void TestConfigAttributes::hotspotAttributes_data()
{
    addColumns();
    const QVariant none;
    ROW("hotspot type default area", "hotspot", "", "itemType", 0, 2, "type", "poly");
    ROW("hotspot unknown type", "hotspot", "<type>circle</type>", "itemType", 0, none, "", "");
    ROW("hotspot default colours", "hotspot", "", "backgroundColor", QColor(0, 0, 255, 64), QColor(0, 0, 255, 64),
        "backgroundcolor", "#0000ff,64");
    ROW("hotspot border colour", "hotspot", "", "borderColor", QColor(0, 0, 255), QColor(0, 0, 255), "bordercolor",
        "#0000ff");
    ROW("hotspot uses default colours", "hotspot", "", "useDefaultColor", true, none, "", "");
    ROW("point position", "pointitem", "<xpos>-3</xpos>", "xPos", -3, 12, "xpos", "12");
    // As with assets, repeated elements form the list, and a written list takes the place of the
    // first stored text.
    ROW("poly polygons", "polyitem", "<polygons>(1,2)</polygons><polygons>(3,4)</polygons>", "polygons",
        QStringList({"(1,2)", "(3,4)"}), QStringList({"(5,6)"}), "polygons", "(5,6)");
}

void TestConfigAttributes::hotspotAttributes()
{
    check();
}

void TestConfigAttributes::hotspotLinkTypes()
{
    QDomDocument doc;
    doc.setContent(QStringLiteral("<hotspot><linktype>url</linktype><linksubtype>vimeo</linksubtype></hotspot>"));
    TscConfigObjectHotspotItem hotspot(doc.documentElement());
    QCOMPARE(hotspot.linkType(), 1);
    // "vimeo" is not a word of the subtype table, so it reads 0; the word that id 3 writes is
    // "videovimeo".
    QCOMPARE(hotspot.linkSubType(), 0);
    hotspot.setLinkType(6);
    hotspot.setLinkSubType(3);
    QCOMPARE(hotspot.getString("linktype"), QStringLiteral("proxy"));
    QCOMPARE(hotspot.getString("linksubtype"), QStringLiteral("videovimeo"));
    hotspot.setLinkType(7);
    // Id 7 has no word, so the element stays with empty text. That is why getString returns an
    // empty string and not "<missing>", and why the type then reads 0.
    QCOMPARE(hotspot.getString("linktype", QStringLiteral("<missing>")), QString());
    QCOMPARE(hotspot.linkType(), 0);

    QDomDocument bare;
    bare.setContent(QStringLiteral("<hotspot/>"));
    QCOMPARE(TscConfigObjectHotspotItem(bare.documentElement()).linkType(), 0);
}

void TestConfigAttributes::languageFollowsTheSystemLocale()
{
    QDomDocument doc;
    doc.setContent(QStringLiteral("<projectsettings/>"));
    TscConfigObjectProjectSettings settings(doc.documentElement());
    const QString system = settings.language();
    QVERIFY(!system.contains(QLatin1Char('_')));
    // The setting uses a hyphen where QLocale uses an underscore, as in sv-SE and sv_SE. replace()
    // changes a string in place, so it works on a copy.
    QCOMPARE(QString(system).replace(QLatin1Char('-'), QLatin1Char('_')), QLocale::system().name());
    settings.setLanguage(QStringLiteral("sv-SE"));
    QCOMPARE(settings.language(), QStringLiteral("sv-SE"));

    QVariantMap enabled{{QStringLiteral("de"), true}, {QStringLiteral("en"), false}};
    settings.setTranslationsEnabled(enabled);
    // The map's values are kept as text, so the booleans come back as the strings "true" and
    // "false".
    QCOMPARE(settings.translationsEnabled().value(QStringLiteral("de")), QVariant(QStringLiteral("true")));
    QCOMPARE(settings.translationsEnabled().value(QStringLiteral("en")), QVariant(QStringLiteral("false")));
}

void TestConfigAttributes::lastModifiedIsStampedToTheSecond()
{
    QDomDocument doc;
    doc.setContent(QStringLiteral("<imageprocessing/>"));
    TscConfigObjectImageProcessing ip(doc.documentElement());
    ip.setLastModified(QDateTime(QDate(2024, 2, 3), QTime(4, 5, 6, 789)));
    // The 789 milliseconds are cut off, not rounded up to the next second.
    QCOMPARE(ip.getString(TscConfigObjectImageProcessing::LastModified.key()), QStringLiteral("2024-02-03T04:05:06"));
    // The stamp drops its milliseconds and can lie just before the moment it was taken: at
    // 12:00:00.900 it reads 12:00:00. One second of slack keeps the lower bound below it.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    ip.touchLastModified();
    QVERIFY(ip.lastModified() >= before);
    QVERIFY(ip.lastModified() <= QDateTime::currentDateTime());
}

TURNSCOPE_TEST(TestConfigAttributes);
#include "tst_configattributes.moc"
