/*
 * Exercises reading and writing typed settings stored as child elements of one XML element, over a
 * parsed DOM document and over a plain element tree. Slots ending in _data supply rows, and the Qt
 * Test runner calls the slot of the same name once for each row. Small cases build a fixture from
 * body text, act through the node, then compare values or the serialized document. The later cases
 * run the same calls on both kinds of node and demand equal results, with the DOM and the string
 * class as the reference. Cases share no state, since each builds its own document or element.
 */
#include "config/bcconfignode.h"
#include "config/bcenumtable.h"
#include "config/bcxmlelement.h"
#include "testsupport/testsupport.h"

#include <QDomDocument>
#include <QSet>
#include <QTextStream>
#include <QtTest>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// A node over <n>...</n>, the body given as XML text.
struct NodeFixture {
    // Declared before the node so that it is built first and destroyed last, and kept so that
    // xml() can serialize what the node wrote.
    QDomDocument doc;
    // Held by pointer because the node can be made only once the document has been parsed and has
    // a root element.
    std::unique_ptr<BcConfigNode> node;

    explicit NodeFixture(const QString &body = QString())
    {
        // The wrapper supplies the single root XML demands, so a body may hold several siblings or
        // nothing. It must still be well-formed inside the wrapper.
        doc.setContent(QStringLiteral("<n>") + body + QStringLiteral("</n>"));
        node = std::make_unique<BcConfigNode>(doc.documentElement());
    }
    QString xml() const
    {
        // An indent of -1 adds no line breaks or indentation, so expected documents can be written
        // as one literal. Trimming drops white space left at the ends.
        QString s = doc.toString(-1);
        return s.trimmed();
    }
};

} // namespace

class TestConfigNode : public QObject
{
    Q_OBJECT
private slots:
    void readsText_data();
    void readsText();
    void writesText_data();
    void writesText();
    void setStringCases_data();
    void setStringCases();
    void realNumbersKeepSixSignificantDigits_data();
    void realNumbersKeepSixSignificantDigits();
    void colours_data();
    void colours();
    void indexFollowsWritesThroughTheNode();
    void stringList();
    void mapRoundTrip();
    void mapWithDuplicateElementsLeavesNoStaleEntries();
    void childElementFindsOrCreates();
    void nullNodeReadsDefaultsAndWritesNothing();
    void enumeratedSettings_data();
    void enumeratedSettings();
    void plainElementWritesWhatTheDocumentHolds_data();
    void plainElementWritesWhatTheDocumentHolds();
    void numbersReadAsTheStringReaderReadsThem();
};

// Each row: the element text (or no element), the type read, its default, the expected value.
void TestConfigNode::readsText_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QVariant>("defaultValue");
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("missing string gives the default") << "" << "string" << QVariant("images") << QVariant("images");
    // Presence decides for strings: an empty element yields the empty text, not the default
    // "images". Numbers differ, as the empty int row shows.
    QTest::newRow("empty string element is present") << "<k/>" << "string" << QVariant("images") << QVariant("");
    QTest::newRow("string text") << "<k>My object</k>" << "string" << QVariant("x") << QVariant("My object");
    QTest::newRow("int") << "<k>-1</k>" << "int" << QVariant(5) << QVariant(-1);
    QTest::newRow("empty int gives the default") << "<k></k>" << "int" << QVariant(90) << QVariant(90);
    QTest::newRow("missing int gives the default") << "" << "int" << QVariant(12) << QVariant(12);
    // Three outcomes must stay apart: a missing or empty number gives the default, a malformed one
    // gives 0. Here the leading 12 is not salvaged and the default 7 is not used.
    QTest::newRow("malformed int gives 0") << "<k>12abc</k>" << "int" << QVariant(7) << QVariant(0);
    QTest::newRow("double") << "<k>1.23457e+06</k>" << "double" << QVariant(1.0) << QVariant(1234570.0);
    QTest::newRow("malformed double gives 0") << "<k>abc</k>" << "double" << QVariant(2.0) << QVariant(0.0);
    // Numbers are read independently of the locale, so "1,5" is malformed and gives 0 even where a
    // comma is the usual decimal separator.
    QTest::newRow("comma is no decimal separator") << "<k>1,5</k>" << "double" << QVariant(2.0) << QVariant(0.0);
    QTest::newRow("date") << "<k>2024-03-01</k>" << "date" << QVariant(QDate()) << QVariant(QDate(2024, 3, 1));
    // Unlike a missing element, unreadable text does not bring back the default: the caller gets
    // an invalid date and can tell the two apart.
    QTest::newRow("bad date is invalid, not the default")
        << "<k>yesterday</k>" << "date" << QVariant(QDate(2000, 1, 1)) << QVariant(QDate());
    // Text without a zone is read as local time, which is what QDateTime built from a bare date
    // and time means.
    QTest::newRow("date time") << "<k>2020-01-01T00:00:00</k>" << "datetime" << QVariant(QDateTime())
                               << QVariant(QDateTime(QDate(2020, 1, 1), QTime(0, 0)));
    // The default's type does not steer the conversion: with an int default the result is still
    // the string "true".
    QTest::newRow("variant holds the text") << "<k>true</k>" << "variant" << QVariant(1) << QVariant("true");
    QTest::newRow("latin-1 bytes") << "<k>pixels</k>" << "bytes" << QVariant(QByteArray("x"))
                                   << QVariant(QByteArray("pixels"));
    QTest::newRow("first element wins") << "<k>1</k><k>2</k>" << "int" << QVariant(0) << QVariant(1);
    // The text is gathered through all levels in document order: "a", then "c" from inside b, then
    // "d".
    QTest::newRow("text of nested children is concatenated")
        << "<k>a<b>c</b>d</k>" << "string" << QVariant("") << QVariant("acd");
    QTest::newRow("attributes are no settings") << "<k2 k=\"3\"/>" << "int" << QVariant(9) << QVariant(9);
    QTest::newRow("tags compare case-sensitively") << "<K>3</K>" << "int" << QVariant(9) << QVariant(9);
}

void TestConfigNode::readsText()
{
    QFETCH(QString, body);
    QFETCH(QString, type);
    QFETCH(QVariant, defaultValue);
    QFETCH(QVariant, expected);
    NodeFixture f(body);
    const QByteArray key("k");
    // Wrapped in a lambda because the same read runs twice, before and after indexing. The
    // QVariant result lets one comparison serve all the types, and a type name not matched above
    // ends in the byte array read.
    const auto read = [&]() {
        if (type == QLatin1String("string"))
            return QVariant(f.node->getString(key, defaultValue.toString()));
        if (type == QLatin1String("int"))
            return QVariant(f.node->getInt(key, defaultValue.toInt()));
        if (type == QLatin1String("double"))
            return QVariant(f.node->getDouble(key, defaultValue.toDouble()));
        if (type == QLatin1String("date"))
            return QVariant(f.node->getDate(key, defaultValue.toDate()));
        if (type == QLatin1String("datetime"))
            return QVariant(f.node->getDateTime(key, defaultValue.toDateTime()));
        if (type == QLatin1String("variant"))
            return f.node->getVariant(key, defaultValue);
        return QVariant(f.node->getByteArray(key, defaultValue.toByteArray()));
    };
    QCOMPARE(read(), expected);
    // Read through the index of the node's children, every case reads the same.
    f.node->indexKeys();
    QCOMPARE(read(), expected);
}

// An indexed node sees every change made through itself, and writes the same document
// as a node without an index.
void TestConfigNode::indexFollowsWritesThroughTheNode()
{
    // The processing instruction shares its name with the key k but is no element, so a lookup has
    // to pass over it. The repeated k, the non-ASCII tag and the nested m give the index further
    // shapes to cope with.
    const QString body = QStringLiteral("<?k pi?><k>1</k><k>2</k><\u00fc>3</\u00fc><m><v>x</v></m>");
    NodeFixture plain(body);
    NodeFixture f(body);
    f.node->indexKeys();
    QCOMPARE(f.node->getInt("k"), 1);
    // Asking for w before it exists matters: if the index remembered the miss, the element written
    // below would stay hidden.
    QCOMPARE(f.node->getString("w", QStringLiteral("none")), QStringLiteral("none"));
    QCOMPARE(f.node->getStringList("k"), (QStringList{"1", "2"}));

    // The unindexed node gets identical calls, so its document serves as the reference for the
    // final comparison.
    for (NodeFixture *n : {&plain, &f}) {
        // Changes the first k alone, leaving the values 5 and 2.
        n->node->setInt("k", 5);
        n->node->setString("w", QStringLiteral("new"));
        n->node->setString("w", QStringLiteral("newer"));
        n->node->setString("e", QString());
        n->node->childElement("c");
    }
    QCOMPARE(f.node->getInt("k"), 5);
    QCOMPARE(f.node->getString("w"), QStringLiteral("newer"));
    // Writing an empty string to an absent key created no element, so the default comes back.
    QCOMPARE(f.node->getString("e", QStringLiteral("none")), QStringLiteral("none"));
    // childElement did create an element, so the same kind of read gives empty text instead of the
    // default.
    QCOMPARE(f.node->getString("c", QStringLiteral("none")), QString());
    for (NodeFixture *n : {&plain, &f}) {
        // Replaces both k elements, so an index still pointing at the old ones would send the next
        // write to a removed element. With the new list 7, 8 the following setInt must turn the
        // first into 9.
        n->node->setStringList("k", {"7", "8"});
        n->node->setInt("k", 9);
        n->node->setMap("m", {{QStringLiteral("a"), 1}});
    }
    QCOMPARE(f.node->getStringList("k"), (QStringList{"9", "8"}));
    QCOMPARE(f.node->getMap("m").value(QStringLiteral("a")).toInt(), 1);
    QCOMPARE(f.xml(), plain.xml());
}

// Each row: a value written with the typed setter and the text it must leave.
void TestConfigNode::writesText_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("negative int") << QVariant(-1) << "-1";
    QTest::newRow("boolean as 1") << QVariant(true) << "1";
    QTest::newRow("boolean as 0") << QVariant(false) << "0";
    // 0.4f widened to double is about 0.400000006. Six significant digits round that away, so a
    // value that began as a float is stored as the short text.
    QTest::newRow("float 0.4 widened") << QVariant(double(0.4f)) << "0.4";
    // Precision is lost on purpose of the format: 1234567 reads back as 1234570.
    QTest::newRow("six significant digits") << QVariant(1234567.0) << "1.23457e+06";
    QTest::newRow("small double") << QVariant(0.00001) << "1e-05";
    QTest::newRow("integral double") << QVariant(60.0) << "60";
    QTest::newRow("date") << QVariant(QDate(2024, 3, 1)) << "2024-03-01";
    QTest::newRow("local date time drops milliseconds")
        << QVariant(QDateTime(QDate(2020, 1, 1), QTime(10, 20, 30, 456))) << "2020-01-01T10:20:30";
    // Local times are written without a suffix, so UTC needs its Z and other offsets need theirs,
    // or reading back would take them for local time.
    QTest::newRow("utc date time keeps its zone")
        << QVariant(QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC)) << "2020-01-01T00:00:00Z";
    // The offset is given in seconds: 3600 is one hour, hence +01:00.
    QTest::newRow("offset date time keeps its zone")
        << QVariant(QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::OffsetFromUTC, 3600))
        << "2020-01-01T00:00:00+01:00";
    QTest::newRow("string") << QVariant(QStringLiteral("ab c")) << "ab c";
}

void TestConfigNode::writesText()
{
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    NodeFixture f;
    const QByteArray key("k");
    // The variant's stored type picks the setter. Booleans go through setInt, which is why they
    // end up as 1 and 0 and not as words.
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
        f.node->setInt(key, value.toInt());
        break;
    case QMetaType::Double:
        f.node->setDouble(key, value.toDouble());
        break;
    case QMetaType::QDate:
        f.node->setDate(key, value.toDate());
        break;
    case QMetaType::QDateTime:
        f.node->setDateTime(key, value.toDateTime());
        break;
    default:
        f.node->setString(key, value.toString());
        break;
    }
    // The marker default shows up if the setter created no element, which an empty default could
    // hide.
    QCOMPARE(f.node->getString(key, QStringLiteral("<missing>")), text);
}

void TestConfigNode::setStringCases_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("xml");

    QTest::newRow("empty value creates nothing") << "" << QStringList{""} << "<n/>";
    // Emptying keeps the element and its position. It is saved as an open and close pair, unlike
    // an element that never had text, which is saved as <k/>.
    QTest::newRow("empty value empties an existing element")
        << "<k>x</k>" << QStringList{""} << "<n><k></k></n>";
    QTest::newRow("second write keeps one element") << "" << QStringList{"a", "b"} << "<n><k>b</k></n>";
    QTest::newRow("empty element gets a text node") << "<k/>" << QStringList{"v"} << "<n><k>v</k></n>";
    QTest::newRow("new element goes last") << "<a>1</a>" << QStringList{"v"} << "<n><a>1</a><k>v</k></n>";
    // What is written need not be what is read: the trailing y survives, so reading k afterwards
    // would give "vy".
    QTest::newRow("only the first text node is replaced")
        << "<k>x<c/>y</k>" << QStringList{"v"} << "<n><k>v<c/>y</k></n>";
    QTest::newRow("unknown siblings stay untouched")
        << "<z q=\"1\">t</z><k>x</k><y/>" << QStringList{"v"} << "<n><z q=\"1\">t</z><k>v</k><y/></n>";
}

void TestConfigNode::setStringCases()
{
    QFETCH(QString, body);
    QFETCH(QStringList, values);
    QFETCH(QString, xml);
    NodeFixture f(body);
    // The values are written one after another to the same key, so a row with two values checks
    // that the second replaces the first.
    for (const QString &v : values)
        f.node->setString("k", v);
    QCOMPARE(f.xml(), xml);
}

// Whole numbers are written without the string class; every number must still read as
// the string class writes it with six significant digits, on a document and on a plain
// element alike.
void TestConfigNode::realNumbersKeepSixSignificantDigits_data()
{
    QTest::addColumn<double>("value");
    QTest::newRow("zero") << 0.0;
    // Minus zero is a whole number, but an integer cannot hold its sign, so a shortcut through an
    // integer type has to treat it with care.
    QTest::newRow("negative zero") << -0.0;
    QTest::newRow("one") << 1.0;
    QTest::newRow("negative whole") << -250.0;
    // The largest magnitude still written digit for digit. One more, 1000000, needs seven digits
    // and becomes 1e+06.
    QTest::newRow("largest whole of six digits") << 999999.0;
    QTest::newRow("smallest whole of six digits") << -999999.0;
    QTest::newRow("a million takes an exponent") << 1e6;
    QTest::newRow("seven digits are rounded") << 1234567.0;
    // Not whole, yet six significant digits round it to 100. The decision has to rest on the value
    // itself and the rounding on the number format.
    QTest::newRow("just below a whole number") << 99.9999999;
    QTest::newRow("a half") << 0.5;
    QTest::newRow("a fraction of a large number") << 123456.5;
    QTest::newRow("tiny") << 2.5e-7;
    QTest::newRow("huge") << 1e300;
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity();
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN();
}

// The text a setter leaves under the key "k" of a node over a document and of a node over
// a plain element, in that order.
template <class Setter>
QStringList textOnBothNodes(const Setter &set)
{
    // Two fresh targets are used so that the setter meets an absent key on both.
    NodeFixture f;
    set(*f.node);
    // The node is handed a pointer to this local element, so the element is declared first and
    // outlives it.
    BcXmlElement element(QStringLiteral("n"));
    BcConfigNode plain(&element);
    set(plain);
    return {f.node->getString("k"), plain.getString("k")};
}

void TestConfigNode::realNumbersKeepSixSignificantDigits()
{
    QFETCH(double, value);
    const QString expected = QString::number(value, 'g', 6);
    // The conversion is checked on its own first, so a failure here points to the number format
    // and one below to a setter.
    QCOMPARE(BcConfigNode::doubleToText(value), expected);
    QCOMPARE(textOnBothNodes([value](BcConfigNode &node) { node.setDouble("k", value); }), QStringList(2, expected));
}

void TestConfigNode::colours_data()
{
    // The written column differs from the text read wherever the input is not in normal form:
    // names, short hex and upper case all come out as lower-case #rrggbb, with a decimal alpha
    // added only when the colour is not opaque.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QString>("written");

    QTest::newRow("opaque blue") << "#0000ff" << QColor(0, 0, 255) << "#0000ff";
    QTest::newRow("blue with alpha") << "#0000ff,64" << QColor(0, 0, 255, 64) << "#0000ff,64";
    QTest::newRow("named colour with alpha") << "red,128" << QColor(255, 0, 0, 128) << "#ff0000,128";
    QTest::newRow("none is invalid") << "none" << QColor() << "none";
    QTest::newRow("unknown name is invalid") << "notacolour" << QColor() << "none";
    // An unreadable alpha does not spoil the colour but makes it fully transparent.
    QTest::newRow("bad alpha gives 0") << "#ffffff,xx" << QColor(255, 255, 255, 0) << "#ffffff,0";
    // 300 is capped to 255, which is opaque, so the written text carries no alpha part.
    QTest::newRow("alpha above 255 is capped") << "#ffffff,300" << QColor(255, 255, 255) << "#ffffff";
    QTest::newRow("broken hex is invalid") << "#12,,7" << QColor() << "none";
    QTest::newRow("upper-case hex reads") << "#FFFFFF" << QColor(Qt::white) << "#ffffff";
    QTest::newRow("short hex") << "#f00" << QColor(Qt::red) << "#ff0000";
    // Eight hex digits put alpha first: 80 is 128, and it moves behind the comma when written.
    QTest::newRow("alpha-first hex") << "#80ff0000" << QColor(255, 0, 0, 128) << "#ff0000,128";
}

void TestConfigNode::colours()
{
    QFETCH(QString, text);
    QFETCH(QColor, colour);
    QFETCH(QString, written);
    NodeFixture f(QStringLiteral("<c>%1</c>").arg(text));
    // No row expects green, so falling back to the default for unreadable text would be noticed:
    // such text must give an invalid colour.
    const QColor read = f.node->getColor("c", QColor(Qt::green));
    QCOMPARE(read.isValid(), colour.isValid());
    // An invalid colour has no meaningful components, so they are compared only for valid ones.
    if (colour.isValid())
        QCOMPARE(read.rgba(), colour.rgba());
    f.node->setColor("d", read);
    QCOMPARE(f.node->getString("d"), written);
    QCOMPARE(textOnBothNodes([read](BcConfigNode &node) { node.setColor("k", read); }), QStringList(2, written));
}

void TestConfigNode::stringList()
{
    NodeFixture f(QStringLiteral("<assets>a.png</assets><x/><assets>b.css</assets>"));
    QCOMPARE(f.node->getStringList("assets"), (QStringList{"a.png", "b.css"}));
    f.node->setStringList("assets", {"c", ""});
    // The old items are removed, wherever they stood, and the new ones appended, so x now comes
    // first. The empty item keeps its own element, or the list would shrink on reading.
    QCOMPARE(f.xml(), QStringLiteral("<n><x/><assets>c</assets><assets></assets></n>"));
    // An empty list leaves no element behind, so it cannot be told from a list never written and
    // the default is returned.
    f.node->setStringList("assets", {});
    QCOMPARE(f.node->getStringList("assets", {"default"}), QStringList{"default"});
    QCOMPARE(f.xml(), QStringLiteral("<n><x/></n>"));
}

void TestConfigNode::mapRoundTrip()
{
    NodeFixture f;
    QMap<QString, QVariant> map;
    map.insert(QStringLiteral("en"), QStringLiteral("English"));
    map.insert(QStringLiteral("de"), true);
    f.node->setMap("translationsnames", map);
    // QMap iterates in key order, so de precedes en although it was inserted later. That keeps the
    // saved text independent of insertion order.
    QCOMPARE(f.xml(), QStringLiteral("<n><translationsnames><value id=\"de\">true</value>"
                                     "<value id=\"en\">English</value></translationsnames></n>"));
    const QMap<QString, QVariant> read = f.node->getMap("translationsnames");
    // Value types are not stored: the boolean written as true returns as the string "true", and
    // the caller has to convert it.
    QCOMPARE(read.value(QStringLiteral("de")), QVariant(QStringLiteral("true")));
    QCOMPARE(read.value(QStringLiteral("de")).typeId(), int(QMetaType::QString));
    QCOMPARE(read.size(), 2);

    // Covers entries that do not fit: a value without an id and an element with another tag are
    // skipped, and of two values with the same id the later one wins.
    NodeFixture odd(QStringLiteral("<m><value>noid</value><value id=\"a\">1</value><other id=\"b\"/>"
                                   "<value id=\"a\">2</value></m>"));
    const QMap<QString, QVariant> oddMap = odd.node->getMap("m");
    QCOMPARE(oddMap.size(), 1);
    QCOMPARE(oddMap.value(QStringLiteral("a")).toString(), QStringLiteral("2"));
}

void TestConfigNode::mapWithDuplicateElementsLeavesNoStaleEntries()
{
    NodeFixture f(QStringLiteral("<t><value id=\"de\">Deutsch</value></t><x/>"
                                 "<t><value id=\"en\">English</value></t>"));
    // Reading merges the entries of both t elements. Writing must therefore remove both, or de
    // would reappear from the one left over.
    QCOMPARE(f.node->getMap("t").keys(), (QStringList{"de", "en"}));
    QMap<QString, QVariant> map;
    map.insert(QStringLiteral("en"), QStringLiteral("English"));
    f.node->setMap("t", map);
    QCOMPARE(f.node->getMap("t").keys(), QStringList{"en"});
    QCOMPARE(f.xml(), QStringLiteral("<n><x/><t><value id=\"en\">English</value></t></n>"));
    // Unlike an empty list, an empty map leaves its bare element in the document.
    f.node->setMap("t", {});
    QCOMPARE(f.xml(), QStringLiteral("<n><x/><t/></n>"));
}

void TestConfigNode::childElementFindsOrCreates()
{
    NodeFixture f(QStringLiteral("<a/>"));
    const QDomNode first = f.node->childElement("crop");
    QCOMPARE(f.xml(), QStringLiteral("<n><a/><crop/></n>"));
    // QDomNode equality means the same node, not equal content, so this proves that the second
    // call found the element instead of making a twin.
    QVERIFY(f.node->childElement("crop") == first);
    QCOMPARE(f.xml(), QStringLiteral("<n><a/><crop/></n>"));
}

void TestConfigNode::nullNodeReadsDefaultsAndWritesNothing()
{
    // The braces matter: with round parentheses this line would declare a function instead of an
    // object.
    BcConfigNode node{QDomNode()};
    QCOMPARE(node.getString("k", QStringLiteral("d")), QStringLiteral("d"));
    QCOMPARE(node.getInt("k", 4), 4);
    QCOMPARE(node.getDouble("k", 1.5), 1.5);
    QCOMPARE(node.getColor("k", Qt::red), QColor(Qt::red));
    QCOMPARE(node.getStringList("k", {"x"}), QStringList{"x"});
    QVERIFY(node.getMap("k").isEmpty());
    node.setString("k", QStringLiteral("v"));
    node.setStringList("k", {"v"});
    node.setMap("k", {{QStringLiteral("a"), 1}});
    // With no element to attach to, childElement gives back a null node, so callers have to expect
    // one.
    QVERIFY(node.childElement("k").isNull());
    QCOMPARE(node.value(QStringLiteral("k")), QString());
}

void TestConfigNode::enumeratedSettings_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<int>("expected");

    QTest::newRow("stored word") << "<e>pixels</e>" << 1;
    // The default is a word, not an id: "factor" is looked up in the table and gives 0. The
    // fallback 7 is for words the table does not know.
    QTest::newRow("missing reads the default word") << "" << 0;
    QTest::newRow("unknown word gives the fallback") << "<e>inch</e>" << 7;
    QTest::newRow("case matters") << "<e>Pixels</e>" << 7;
    QTest::newRow("second key of an id") << "<e>px</e>" << 1;
}

void TestConfigNode::enumeratedSettings()
{
    QFETCH(QString, body);
    QFETCH(int, expected);
    BcEnumTable table;
    table.add(0, QStringLiteral("factor"), QStringLiteral("Factor"));
    table.add(1, QStringLiteral("px"));
    // Id 1 now has two words. Both read as 1, while writing the id gives "pixels", although "px"
    // was added first.
    table.add(1, QStringLiteral("pixels"), QStringLiteral("Pixels"));
    NodeFixture f(body);
    QCOMPARE(f.node->getEnum("e", table, QStringLiteral("factor"), 7), expected);
    f.node->setEnum("w", table, 1);
    QCOMPARE(f.node->getString("w"), QStringLiteral("pixels"));
    f.node->setEnum("w", table, 9);
    // The table has no id 9, so an empty text is written. As w already exists it is emptied rather
    // than left at "pixels", and the marker default proves that the element is still there.
    QCOMPARE(f.node->getString("w", QStringLiteral("<missing>")), QString());
}

// The same calls on a node over a document and on one over a plain element: the plain
// element must read back the same and write the very text the DOM writes of the document.
// Each step is "op key value": s sets a string, i a whole number, d a real number, k a
// colour (by name, "-" for none), l a list ("|" between items), m a map ("id:value" pairs,
// "," between them), c makes the key's child element.
void TestConfigNode::plainElementWritesWhatTheDocumentHolds_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<int>("indent");
    // Leaves x 3, y 2, z 4: the rewrite of x neither moves it nor adds a second one.
    QTest::newRow("keys stay where first written, a later write changes the first in place")
        << QStringList{"s x 1", "s y 2", "s x 3", "s z 4"} << 2;
    QTest::newRow("an empty value adds nothing but empties a present key")
        << QStringList{"s a ", "s b v", "s b ", "s c w"} << 2;
    QTest::newRow("markup, quotes, line breaks, tabs and non-ASCII in text")
        << QStringList{QStringLiteral("s t <a & \"b\" 'c'> ]]> x\r\ny\tz \u00e9\u4e2d\U0001F600"), "s u &amp;"} << 2;
    // The first list has three items, the middle one empty. The second removes them all and
    // appends d and e after z.
    QTest::newRow("a list replaces every item of its key and keeps empty items")
        << QStringList{"l k a||c", "s z 1", "l k d|e"} << 2;
    QTest::newRow("map entries carry an escaped id") << QStringList{"m p a:1,b\"<:<2>,c:", "s z 1"} << 2;
    QTest::newRow("a child element made first takes the text later")
        << QStringList{"c k ", "s k v", "c e ", "s q w"} << 2;
    QTest::newRow("no line breaks") << QStringList{"s x 1", "c e ", "l k a|b", "m p i:v"} << -1;
    QTest::newRow("four spaces a level") << QStringList{"s x 1", "m p i:v"} << 4;
    // The smallest int is included because its magnitude does not fit in an int, so negating it
    // before writing the digits would overflow. The last step rewrites the first key in place.
    QTest::newRow("numbers and colours")
        << QStringList{"i a -2147483648", "i b 0", "d c 0.1", "d e -0", "d f 999999", "d g -999999", "d h 1000000",
                       "d j 1234567", "d k 2.5e-7", "k l #ff8000", "k m #80ff8000", "k n -", "i a 7"}
        << 2;
    // Enough keys to strain a lookup that remembers positions. Writing the list c removes the
    // early c and appends x and y, so elements behind the old one move up; the later write of 14
    // must hit x and leave y alone.
    QTest::newRow("among many keys a rewrite finds the first of its key, after a list too")
        << QStringList{"s a 1", "s b 2", "s c 3", "s d 4", "s e 5", "s f 6", "s g 7", "s h 8", "s i 9",
                       "c j ", "s k 11", "s b 12", "l c x|y", "s l 13", "s c 14", "s a 15", "s j 16",
                       "s m 17", "s n 18", "s o 19", "s p 20", "s q 21", "s r 22", "s s 23", "s t 24",
                       "s u 25", "s v 26", "s w 27", "s b 28", "s w 29"}
        << 2;
}

void TestConfigNode::plainElementWritesWhatTheDocumentHolds()
{
    QFETCH(QStringList, steps);
    QFETCH(int, indent);
    QDomDocument doc;
    doc.appendChild(doc.createElement(QStringLiteral("n")));
    BcConfigNode dom(doc.documentElement());
    BcXmlElement element(QStringLiteral("n"));
    BcConfigNode plain(&element);
    QSet<QByteArray> keys;
    const auto replay = [&steps, &keys](BcConfigNode &node) {
        for (const QString &step : std::as_const(steps)) {
            const QChar op = step.at(0);
            // The step is cut at spaces: the second field is the key and everything from the third
            // on is the value, so values may contain spaces. "s a " yields an empty value.
            const QByteArray key = step.section(QLatin1Char(' '), 1, 1).toLatin1();
            const QString value = step.section(QLatin1Char(' '), 2);
            // Collected so that the comparisons below visit each key once, however often the steps
            // write it.
            keys.insert(key);
            if (op == u's') {
                node.setString(key, value);
            } else if (op == u'i') {
                node.setInt(key, value.toInt());
            } else if (op == u'd') {
                node.setDouble(key, value.toDouble());
            } else if (op == u'k') {
                node.setColor(key, value == QLatin1String("-") ? QColor() : QColor::fromString(value));
            } else if (op == u'l') {
                // The split keeps empty parts, so "a||c" gives three items.
                node.setStringList(key, value.split(QLatin1Char('|')));
            } else if (op == u'm') {
                QMap<QString, QVariant> map;
                for (const QString &pair : value.split(QLatin1Char(',')))
                    map.insert(pair.section(QLatin1Char(':'), 0, 0), pair.section(QLatin1Char(':'), 1));
                node.setMap(key, map);
            } else {
                node.childElement(key);
            }
        }
    };
    replay(dom);
    replay(plain);
    for (const QByteArray &key : std::as_const(keys)) {
        // The marker default tells an absent key from an empty one, so both nodes must agree on
        // presence as well as on text.
        QCOMPARE(plain.getString(key, QStringLiteral("-")), dom.getString(key, QStringLiteral("-")));
        QCOMPARE(plain.getStringList(key, {QStringLiteral("-")}), dom.getStringList(key, {QStringLiteral("-")}));
        QCOMPARE(plain.getMap(key), dom.getMap(key));
    }
    QCOMPARE(plain.getString("missing", QStringLiteral("-")), QStringLiteral("-"));
    // The document writer puts an element below the document one level in.
    QString written;
    element.write(written, 1, indent);
    // A cleared tree made again writes the same as the first time.
    element.clear();
    QVERIFY(element.isEmpty());
    // The node was made before the clearing and is used on, so it must not answer from anything it
    // remembered of the old children.
    for (const QByteArray &key : std::as_const(keys))
        QCOMPARE(plain.getString(key, QStringLiteral("-")), QStringLiteral("-"));
    replay(plain);
    QString rewritten;
    element.write(rewritten, 1, indent);
    QCOMPARE(rewritten, written);
    QString domText;
    QTextStream stream(&domText);
    doc.documentElement().save(stream, indent);
    stream.flush();
    QCOMPARE(written, domText);
    QByteArray bytes;
    // The UTF-8 writer must yield the bytes of the string writer's text. The markup row is the
    // hard one: its last character takes two UTF-16 units but a single four-byte sequence in
    // UTF-8.
    element.writeUtf8(bytes, 1, indent);
    QCOMPARE(bytes, domText.toUtf8());
}

// Numbers are read without a string where they are plain: over a document and over plain
// elements alike they must read as the string's own reader reads the same text, every
// form of text generated, the value's bits compared (a minus zero is not a zero).
void TestConfigNode::numbersReadAsTheStringReaderReadsThem()
{
    // The fixed seed makes every run generate the same texts, so a failure can be repeated.
    QRandomGenerator random(1217);
    // Fragments are strung together at random, giving valid numbers such as "-7" or "1.5" as well
    // as near misses such as "7x" or "+-".
    const QStringList parts = {QStringLiteral("0"), QStringLiteral("7"), QStringLiteral("123456789"),
                               QStringLiteral("-"), QStringLiteral("+"), QStringLiteral("."),
                               QStringLiteral("e"), QStringLiteral("E-5"), QStringLiteral(" "),
                               QStringLiteral("x"), QStringLiteral("99999999999999999999"), QStringLiteral("00"),
                               QStringLiteral("inf"), QStringLiteral("nan"), QStringLiteral("2147483647"),
                               QStringLiteral("1"), QStringLiteral("5")};
    // Edges that chance would hardly hit: both sides of the int range, a value needing 17 digits,
    // the largest double, the smallest subnormal and one just below the normal range.
    QStringList texts = {QStringLiteral("-0"), QStringLiteral("0.1"), QStringLiteral("-2147483648"),
                         QStringLiteral("2147483648"), QStringLiteral("-999999999"), QStringLiteral("1000000000"),
                         QStringLiteral("0.30000000000000004"), QStringLiteral("1.7976931348623157e308"),
                         QStringLiteral("123456789012345678901234567890123456789.5"),
                         QStringLiteral("4.9406564584124654e-324"), QStringLiteral("2.2250738585072011e-308")};
    for (int i = 0; i < 3000; ++i) {
        QString t;
        for (int n = 1 + int(random.bounded(5)); n > 0; --n)
            t += parts.at(int(random.bounded(parts.size())));
        texts << t;
        // Decimals of every length up to past the quick reader's.
        QString digits;
        for (int n = 1 + int(random.bounded(45)); n > 0; --n)
            digits += QChar(u'0' + char16_t(random.bounded(10)));
        // The point may fall at either end, and then no dot is written: "1234" with 2 gives
        // "12.34", with 0 or 4 it stays "1234".
        const int point = int(random.bounded(digits.size() + 1));
        texts << (random.bounded(2) ? QStringLiteral("-") : QString()) + digits.left(point)
                + (point > 0 && point < digits.size() ? QStringLiteral(".") : QString()) + digits.mid(point);
    }
    const auto sameBits = [](double a, double b) {
        // Two NaNs count as equal whatever their bits, since NaN has many encodings.
        return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
    };
    for (const QString &t : std::as_const(texts)) {
        bool ok = false;
        const double number = t.toDouble(&ok);
        // Text that is no number must read as 0, not as the default passed below.
        const double expectedNumber = ok ? number : 0.0;
        // Whole numbers are judged separately: "1.5" is a valid double but no int, so getInt must
        // give 0 and not truncate to 1. Likewise 2147483648 is one past the int range.
        const int integer = t.toInt(&ok, 10);
        const int expectedInt = ok ? integer : 0;
        NodeFixture dom(QStringLiteral("<v>%1</v>").arg(t.toHtmlEscaped()));
        BcXmlElement root(QStringLiteral("n"));
        // The text is put straight into the element, bypassing the node's setters, so the reader
        // meets exactly the generated characters.
        root.appendElement(QStringLiteral("v"))->setText(t);
        BcConfigNode plain(&root);
        for (const BcConfigNode *node : {static_cast<const BcConfigNode *>(dom.node.get()), static_cast<const BcConfigNode *>(&plain)}) {
            // A text of blanks alone is no text to the document.
            if (node == dom.node.get() && t.trimmed().isEmpty())
                continue;
            // The defaults 42.5 and 42 differ from the 0 expected of malformed text, so mixing up
            // the two outcomes fails. The text is printed on failure because the loop has no row
            // names.
            QVERIFY2(sameBits(node->getDouble("v", 42.5), expectedNumber), qPrintable(t));
            QVERIFY2(node->getInt("v", 42) == expectedInt, qPrintable(t));
        }
    }
}

TURNSCOPE_TEST(TestConfigNode);
#include "tst_confignode.moc"
