/*
 * Checks named property definitions on a project node and the values stored for such names, in the
 * objects as well as in the XML. Each test parses its own small document, builds one node on the
 * document element and works through that node. Removing an item takes it out of list and document
 * but hands the object to the caller, so the tests delete what they remove. The last test runs
 * random edits and compares each lookup with a plain search of the document.
 */
#include "config/bcconfigcustomproperty.h"
#include "config/bcconfigcustompropsvalues.h"
#include "config/bcconfigproject.h"
#include "config/skinvariabletype.h"
#include "testsupport/testsupport.h"

#include <QDomDocument>
#include <QRandomGenerator>
#include <QtTest>

#include <memory>
#include <vector>

// Each test has its own document and node, so the only shared state is the type tables filled at
// the start.
class TestCustomProperties : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void listsOnlyDefinitionsInOrder();
    void addWritesOnlyNonEmptySettings();
    void typesFallBackForUnknownWords_data();
    void typesFallBackForUnknownWords();
    void lookupIsCaseSensitive();
    void removedDefinitionStaysReadable();
    void values();
    void lookupAgreesWithTheDocumentThroughEdits_data();
    void lookupAgreesWithTheDocumentThroughEdits();
};

void TestCustomProperties::initTestCase()
{
    // Runs once ahead of the tests that store types as words and read them back.
    initSkinVariableTypeTables();
}

// Only direct children of the project element count as definitions. The input element between a
// and b leaves no gap in the list, and the definition inside userdata is neither listed nor found
// by name.
void TestCustomProperties::listsOnlyDefinitionsInOrder()
{
    QDomDocument doc;
    doc.setContent(QStringLiteral("<object><customproperty><variablename>a</variablename></customproperty>"
                                  "<input/><customproperty><variablename>b</variablename></customproperty>"
                                  "<userdata><customproperty><variablename>nested</variablename></customproperty>"
                                  "</userdata></object>"));
    BcConfigProject project(doc.documentElement());
    QCOMPARE(project.customProperties.size(), 2);
    QCOMPARE(project.customProperties.at(0)->variableName(), QStringLiteral("a"));
    QCOMPARE(project.customProperties.at(1)->variableName(), QStringLiteral("b"));
    QCOMPARE(project.customProperty(QStringLiteral("nested")), nullptr);
}

// Empty arguments write no element. The first call passes an empty description and default value,
// so the XML holds just three settings, and the getters still return empty strings for the other
// two.
void TestCustomProperties::addWritesOnlyNonEmptySettings()
{
    QDomDocument doc;
    doc.setContent(QStringLiteral("<object><input/></object>"));
    BcConfigProject project(doc.documentElement());
    BcConfigCustomProperty *p = project.addCustomProperty(QStringLiteral("price"), SkinVariableTypeNumber,
                                                          QString(), SkinVariablePropertyHotspot, QString());
    // An indent of -1 writes the XML without added whitespace, and trimmed removes a line end, so
    // the text can be compared exactly. The input element staying in front shows that the
    // definition is appended.
    QCOMPARE(doc.toString(-1).trimmed(),
             QStringLiteral("<object><input/><customproperty><variablename>price</variablename>"
                            "<type>number</type><propertytype>hotspot</propertytype></customproperty></object>"));
    QCOMPARE(p->parent(), &project);
    QCOMPARE(p->description(), QString());
    QCOMPARE(p->defaultValue(), QString());
    QCOMPARE(p->type(), int(SkinVariableTypeNumber));
    QCOMPARE(p->propertyType(), int(SkinVariablePropertyHotspot));

    // All five settings are filled this time, and the new definition must be the last in the list.
    BcConfigCustomProperty *q = project.addCustomProperty(QStringLiteral("label"), SkinVariableTypeText,
                                                          QStringLiteral("Shown name"),
                                                          SkinVariablePropertyUserdata, QStringLiteral("none"));
    QCOMPARE(project.customProperties.last(), q);
    QCOMPARE(q->description(), QStringLiteral("Shown name"));
    QCOMPARE(q->defaultValue(), QStringLiteral("none"));
    QCOMPARE(q->type(), int(SkinVariableTypeText));
}

void TestCustomProperties::typesFallBackForUnknownWords_data()
{
    // The body is the XML inside the definition; the two numbers are the enumerator values
    // expected from type() and propertyType().
    QTest::addColumn<QString>("body");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("propertyType");

    // Both expected values differ from the fallbacks 1 and 0, so this row passes only if the
    // stored words are really read. Missing, unknown and empty words all lead to those fallbacks.
    QTest::newRow("stored words") << "<type>boolean</type><propertytype>animation</propertytype>" << 2 << 2;
    QTest::newRow("missing words read the defaults") << "" << 1 << 0;
    QTest::newRow("unknown words read number and userdata")
        << "<type>date</type><propertytype>scene</propertytype>" << 1 << 0;
    QTest::newRow("empty words read the fallbacks") << "<type/><propertytype/>" << 1 << 0;
}

void TestCustomProperties::typesFallBackForUnknownWords()
{
    QFETCH(QString, body);
    QFETCH(int, type);
    QFETCH(int, propertyType);
    QDomDocument doc;
    doc.setContent(QStringLiteral("<customproperty>") + body + QStringLiteral("</customproperty>"));
    // A definition can be built on its element alone, without a project as its parent.
    BcConfigCustomProperty p(doc.documentElement());
    QCOMPARE(p.type(), type);
    QCOMPARE(p.propertyType(), propertyType);
}

// Names that differ only in case are different names: with Price defined, price finds nothing.
void TestCustomProperties::lookupIsCaseSensitive()
{
    QDomDocument doc;
    doc.setContent(QStringLiteral("<object/>"));
    BcConfigProject project(doc.documentElement());
    project.addCustomProperty(QStringLiteral("Price"), SkinVariableTypeNumber, QString(),
                              SkinVariablePropertyUserdata, QString());
    QVERIFY(project.customProperty(QStringLiteral("Price")));
    QCOMPARE(project.customProperty(QStringLiteral("price")), nullptr);
}

void TestCustomProperties::removedDefinitionStaysReadable()
{
    QDomDocument doc;
    doc.setContent(QStringLiteral("<object><customproperty><variablename>a</variablename>"
                                  "<description>kept</description></customproperty></object>"));
    // Declared outside the block because the removed definition has to outlive the project node.
    BcConfigCustomProperty *held = nullptr;
    {
        BcConfigProject project(doc.documentElement());
        held = project.customProperty(QStringLiteral("a"));
        project.removeCustomProperty(held);
        // Removing null is accepted and changes nothing; the checks below see just the effect of
        // the first removal.
        project.removeCustomProperty(nullptr);
        QCOMPARE(project.customProperty(QStringLiteral("a")), nullptr);
        QCOMPARE(doc.toString(-1).trimmed(), QStringLiteral("<object/>"));
    }
    // The project node is gone; the removed definition is still the holder's.
    QCOMPARE(held->description(), QStringLiteral("kept"));
    // The removed definition has no owner left, so it is deleted here.
    delete held;
}

void TestCustomProperties::values()
{
    QDomDocument doc;
    doc.setContent(QStringLiteral("<customprops><custompropvalue><variablename>v</variablename>"
                                  "<propvalue>1</propvalue></custompropvalue><x/><custompropvalue>"
                                  "<variablename>v</variablename><propvalue>2</propvalue></custompropvalue>"
                                  "</customprops>"));
    BcConfigCustomPropsValues values(doc.documentElement());
    // The unknown x element is skipped, and two values with the same name are both listed. A
    // lookup then returns the first in document order, which is why v reads 1 and not 2.
    QCOMPARE(values.values.size(), 2);
    QCOMPARE(values.findValue(QStringLiteral("v"))->propValue(), QStringLiteral("1"));
    QCOMPARE(values.findValue(QStringLiteral("V")), nullptr);

    BcConfigCustomPropValue *added = values.addValue(QStringLiteral("w"));
    added->setPropValue(QStringLiteral("3"));
    QCOMPARE(added->parent(), &values);
    QCOMPARE(values.findValue(QStringLiteral("w")), added);
    // The new element goes to the end of the parent, behind the parsed values.
    QCOMPARE(doc.documentElement().lastChildElement().tagName(), QStringLiteral("custompropvalue"));

    // After removal the list is back from three values to two and the name is no longer found, yet
    // the object keeps its value and is deleted by the test.
    values.removeValue(added);
    QCOMPARE(added->parent(), nullptr);
    QCOMPARE(values.findValue(QStringLiteral("w")), nullptr);
    QCOMPARE(values.values.size(), 2);
    QCOMPARE(added->propValue(), QStringLiteral("3"));
    delete added;
}

void TestCustomProperties::lookupAgreesWithTheDocumentThroughEdits_data()
{
    QTest::addColumn<quint32>("seed");
    // Fixed seeds make each edit sequence repeatable, so a failing row can be run again by its
    // name.
    for (quint32 seed = 1; seed <= 12; ++seed)
        QTest::addRow("edit sequence %u", seed) << seed;
}

// The value of each name is the first of that name in document order, whatever was read,
// added, removed and put back (as the undo commands do) before.
void TestCustomProperties::lookupAgreesWithTheDocumentThroughEdits()
{
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    // A small set of names makes duplicates frequent. It includes two that differ only in case and
    // an empty one, which a lookup must treat as a name like the others.
    const QStringList names{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("price"),
                            QStringLiteral("Price"), QString()};
    // The bound is exclusive, so with six names the index lies between 0 and 5.
    auto anyName = [&] { return names.at(int(random.bounded(quint32(names.size())))); };
    QString text = QStringLiteral("<customprops>");
    // Between 0 and 7 values are stored at the start, so some sequences may begin with an empty
    // list.
    const int stored = int(random.bounded(8u));
    for (int i = 0; i < stored; ++i)
        text += QStringLiteral("<custompropvalue><variablename>%1</variablename><propvalue>%2</propvalue>"
                               "</custompropvalue>")
                    .arg(anyName())
                    .arg(i);
    QDomDocument doc;
    QVERIFY(doc.setContent(text + QStringLiteral("</customprops>")));
    BcConfigCustomPropsValues values(doc.documentElement());
    // Owns the removed values, since values gives them up on removal; those never put back are
    // freed at the end of the test.
    std::vector<std::unique_ptr<BcConfigCustomPropValue>> taken;
    // The reference answer, found by scanning the document instead of using the lookup under test.
    // It finds the first element with the name and then the listed object that wraps this element,
    // or returns null if there is none.
    auto firstInDocument = [&](const QString &name) -> BcConfigCustomPropValue * {
        for (QDomElement e = doc.documentElement().firstChildElement(QStringLiteral("custompropvalue")); !e.isNull();
             e = e.nextSiblingElement(QStringLiteral("custompropvalue"))) {
            if (e.firstChildElement(QStringLiteral("variablename")).text() == name) {
                for (BcConfigCustomPropValue *value : std::as_const(values.values)) {
                    // Comparing DOM nodes tests whether both refer to the same element, so two
                    // values with equal names and contents are still told apart.
                    if (value->node() == e)
                        return value;
                }
            }
        }
        return nullptr;
    };
    // Each step adds, removes or puts back a value. If there is nothing to remove or put back, the
    // step changes nothing, but the lookups are still compared.
    for (int step = 0; step < 60; ++step) {
        switch (random.bounded(3u)) {
        case 0:
            values.addValue(anyName())->setPropValue(QString::number(step));
            break;
        case 1:
            if (!values.values.isEmpty()) {
                BcConfigCustomPropValue *value = values.values.at(int(random.bounded(quint32(values.values.size()))));
                values.removeValue(value);
                // Ownership is taken only after removeValue has detached the object; before that
                // it still belongs to values.
                taken.emplace_back(value);
            }
            break;
        default:
            // Undoing a removal adds the name and value again, at the end.
            if (!taken.empty()) {
                // Putting back creates a new value from the old one's data, and the old object is
                // then destroyed. The order can change by this: with a=1 and a=2, removing the
                // first makes a lookup give 2, and it still gives 2 once a=1 is back at the end.
                const QString name = taken.back()->variableName();
                values.addValue(name)->setPropValue(taken.back()->propValue());
                taken.pop_back();
            }
            break;
        }
        // All names are looked up after each step, including those the step didn't touch. A lookup
        // that remembers earlier results must therefore notice every addition and removal, also
        // for names that were not found before.
        for (const QString &name : names)
            QCOMPARE(values.findValue(name), firstInDocument(name));
    }
}

// As the class is declared in this source file, its meta-object code is included below.
TURNSCOPE_TEST(TestCustomProperties);
#include "tst_customproperties.moc"
