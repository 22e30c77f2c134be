/*
 * Reads the same XML text with QDomDocument and with BcXmlElement::appendParsed and compares the
 * results as flat strings. domTree and plainTree write an element as name[text](children), so a
 * difference in name, text, nesting or order changes the string. The texts come from fixed rows,
 * some to be accepted and some refused, and from a random generator, and they go through both the
 * UTF-16 and the UTF-8 overload. A last test reads thousands of distinct names and looks some of
 * them up.
 */
#include "config/bcconfignode.h"
#include "config/bcxmlelement.h"
#include "testsupport/testsupport.h"

#include <QDomDocument>
#include <QRandomGenerator>
#include <QtTest>

// Plain elements read from text must read as the DOM reads the same text, since either
// may read a skin's elements: every name, every element's text (a DOM element's text()),
// in the same order. What the plain reader does not take it must refuse, never misread.
class TestXmlElementRead : public QObject
{
    Q_OBJECT
private slots:
    void readsAsTheDom_data();
    void readsAsTheDom();
    void leavesOtherFormsToTheFullParser_data();
    void leavesOtherFormsToTheFullParser();
    void generatedTreesReadAsTheDom();
    void namesPastTheSharedTagsAreFound();
};

namespace {

// text() gathers the text of all descendants, so inner text shows up at every level:
// <a>x<b>y</b></a> gives a[xy](b[y]()). The format must stay the same as in plainTree.
QString domTree(const QDomElement &element)
{
    QString out = element.tagName() + QLatin1Char('[') + element.text() + QLatin1String("](");
    for (QDomElement e = element.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        out += domTree(e);
    return out + QLatin1Char(')');
}

// Uses allText(), the counterpart of the DOM's text(), which includes the text of the children.
QString plainTree(const BcXmlElement &element)
{
    QString out = element.name() + QLatin1Char('[') + element.allText() + QLatin1String("](");
    for (const BcXmlElement *child : element.children())
        out += plainTree(*child);
    return out + QLatin1Char(')');
}

// The children of a root as the DOM reads them, or a null string when it refuses them.
QString domChildren(const QString &text)
{
    QDomDocument document;
    // A document may have only one root, while a case may hold several elements side by side, so
    // they are wrapped in one.
    if (!document.setContent(QLatin1String("<r>") + text + QLatin1String("</r>")))
        return QString();
    // Stays null when the root has no child element, so a text without elements looks the same as
    // a refused one; each case needs at least one element.
    QString out;
    const QDomElement root = document.documentElement();
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        out += domTree(e);
    return out;
}

// Only the children are written, as in domChildren; the root itself is just a holder and its own
// text is not compared.
QString plainChildren(const BcXmlElement &root)
{
    QString out;
    for (const BcXmlElement *child : root.children())
        out += plainTree(*child);
    return out;
}

} // namespace

void TestXmlElementRead::readsAsTheDom_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("leaf") << "<a>x</a>";
    QTest::newRow("nested and siblings of one name") << "<a><b>1</b><b>2</b><c/></a><a/>";
    QTest::newRow("empty both ways") << "<a></a><b/><c />";
    QTest::newRow("blanks inside tags") << "<a >x</a ><b\n/>";
    QTest::newRow("named references") << "<a>&lt;&gt;&amp;&apos;&quot;</a>";
    QTest::newRow("numeric references") << "<a>&#65;&#x42;&#xe9;&#x1D11E;</a>";
    // White space counts as such even when written by references: <c> holds four of them and still
    // reads as empty. Next to other text, as in the following row, the same blanks are kept.
    QTest::newRow("blanks alone are dropped") << "<a> </a><b>\n\t </b><c>&#32;&#x9;&#10;&#13;</c>";
    QTest::newRow("blanks around text are kept") << "<a>  x\t</a><b>&#32;y&#32;</b>";
    // XML turns a raw "\r\n" or lone "\r" into "\n". The next row shows the exception: a carriage
    // return given by reference is not touched, so that text is "1\r2\r\r\n3".
    QTest::newRow("line ends normalised") << QStringLiteral("<a>1\r\n2\r3\n4</a>");
    QTest::newRow("a carriage return by reference stays") << "<a>1&#13;2&#xd;&#13;&#10;3</a>";
    QTest::newRow("text before children") << "<a>x<b>y</b>\n  <c>z</c>\n</a>";
    QTest::newRow("blanks between elements") << "\n  <a>\n    <b>1</b>\n  </a>\n";
    QTest::newRow("beyond ASCII") << QStringLiteral("<a>é€ 日本 \U0001D11E</a>");
    QTest::newRow("names") << "<a-b.c_1>x</a-b.c_1><_z9/>";
    // Only the full sequence "]]>" is forbidden in text; a bare ">" and a "]>" are ordinary
    // characters.
    QTest::newRow("a lone greater-than sign") << "<a>a > b ]> ]</a>";
}

void TestXmlElementRead::readsAsTheDom()
{
    QFETCH(QString, text);
    const QString expected = domChildren(text);
    // A row the DOM refuses would leave nothing to compare with, so it is reported here as a bad
    // case and not as a difference between the readers.
    QVERIFY2(!expected.isNull(), "the case must be one the DOM reads");
    BcXmlElement fromText(QStringLiteral("r"));
    QVERIFY(fromText.appendParsed(QStringView(text)));
    QCOMPARE(plainChildren(fromText), expected);
    const QByteArray utf8 = text.toUtf8();
    BcXmlElement fromUtf8(QStringLiteral("r"));
    // The view does not own its bytes, so the array is kept in a local variable and outlives the
    // reading.
    QVERIFY(fromUtf8.appendParsed(QByteArrayView(utf8)));
    QCOMPARE(plainChildren(fromUtf8), expected);
}

// Refusal does not mean bad XML. Attributes, comments, CDATA and text after a child are valid, and
// the full parser is meant to read them; other rows, such as crossed end tags, are errors in any
// parser.
void TestXmlElementRead::leavesOtherFormsToTheFullParser_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("attribute") << "<a id=\"1\">x</a>";
    QTest::newRow("comment") << "<a><!-- c --></a>";
    QTest::newRow("CDATA") << "<a><![CDATA[x]]></a>";
    QTest::newRow("processing instruction") << "<a><?p x?></a>";
    QTest::newRow("document type") << "<!DOCTYPE a><a/>";
    QTest::newRow("text after a child") << "<a><b/>x</a>";
    QTest::newRow("text outside the elements") << "x<a/>";
    QTest::newRow("end tag of another name") << "<a><b></a></b>";
    QTest::newRow("element left open") << "<a><b></b>";
    QTest::newRow("end tag with nothing open") << "</a>";
    QTest::newRow("entity the DOM does not know") << "<a>&nbsp;</a>";
    QTest::newRow("reference without its end") << "<a>&amp</a>";
    QTest::newRow("reference to no character") << "<a>&#0;</a>";
    QTest::newRow("reference to a surrogate") << "<a>&#xD800;</a>";
    QTest::newRow("reference with a capital X") << "<a>&#X43;</a>";
    // In XML this is simply "A", but the plain reader limits the number of digits and leaves
    // longer references to the full parser.
    QTest::newRow("reference of too many digits") << "<a>&#0000000065;</a>";
    QTest::newRow("control character") << QStringLiteral("<a>\x01</a>");
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)).prepend(QLatin1String("<a>")).append(QLatin1String("</a>"));
    QTest::newRow("U+FFFF") << QString(QChar(0xFFFF)).prepend(QLatin1String("<a>")).append(QLatin1String("</a>"));
    QTest::newRow("end of a section never begun") << "<a>x]]>y</a>";
    QTest::newRow("name with a colon") << "<a:b/>";
    QTest::newRow("name beyond ASCII") << QStringLiteral("<é/>");
    // 300 open elements must exceed the reader's depth limit; raising that limit to 300 or more
    // would make this row fail.
    QTest::newRow("nested past the reader's depth")
        << QString(QStringLiteral("<a>")).repeated(300) + QString(QStringLiteral("</a>")).repeated(300);
}

void TestXmlElementRead::leavesOtherFormsToTheFullParser()
{
    QFETCH(QString, text);
    BcXmlElement fromText(QStringLiteral("r"));
    // Only the refusal is checked, not what the root holds afterwards, so callers cannot take from
    // this test that a refused text leaves the root unchanged.
    QVERIFY(!fromText.appendParsed(QStringView(text)));
    // UTF-8 input is valid UTF-8 by contract: a lone surrogate has no such form.
    if (text.contains(QChar(0xD800)))
        return;
    const QByteArray utf8 = text.toUtf8();
    BcXmlElement fromUtf8(QStringLiteral("r"));
    QVERIFY(!fromUtf8.appendParsed(QByteArrayView(utf8)));
}

// Trees of random names and texts, the texts made of raw characters and references alike,
// blanks and line ends of every kind among them, read both ways.
void TestXmlElementRead::generatedTreesReadAsTheDom()
{
    // The fixed seed gives the same trees in every run, so a failure can be repeated. Adding a
    // piece or a name, or changing the order of the draws, changes all the trees after it.
    QRandomGenerator random(20261217);
    const QStringList pieces = {QStringLiteral("a"),      QStringLiteral("Zq9"),    QStringLiteral(" "),
                                QStringLiteral("\t"),     QStringLiteral("\n"),     QStringLiteral("\r"),
                                QStringLiteral("\r\n"),   QStringLiteral("&lt;"),   QStringLiteral("&amp;"),
                                QStringLiteral("&gt;"),   QStringLiteral("&quot;"), QStringLiteral("&apos;"),
                                QStringLiteral("&#13;"),  QStringLiteral("&#x20;"), QStringLiteral("&#10;"),
                                QStringLiteral("&#x9;"),  QStringLiteral("é"),      QStringLiteral("€"),
                                QStringLiteral("\U0001F600"), QStringLiteral("&#x1F600;"), QStringLiteral(">"),
                                QStringLiteral("'"),      QStringLiteral("\""),     QStringLiteral("]")};
    const QStringList names = {QStringLiteral("element"), QStringLiteral("x"), QStringLiteral("action"),
                               QStringLiteral("a.b-c_d"), QStringLiteral("V2")};
    // Joins up to five pieces, which may be none. The replacement has to repeat, since one pass
    // can leave a new match: "]]]>" becomes "]]>" and only then "]>".
    const auto text = [&]() {
        QString t;
        for (int n = int(random.bounded(6)); n > 0; --n)
            t += pieces.at(int(random.bounded(pieces.size())));
        // "]]>" is no text of XML's; a "]" before a ">" is taken out.
        while (t.contains(QLatin1String("]]>")))
            t.replace(QLatin1String("]]>"), QLatin1String("]>"));
        return t;
    };
    // A std::function lets the lambda call itself by name. Children are drawn only below depth 4,
    // so a tree has at most five levels, far from the 300 that the reader must refuse.
    std::function<QString(int)> element = [&](int depth) {
        const QString name = names.at(int(random.bounded(names.size())));
        QString out = QLatin1Char('<') + name;
        if (random.bounded(5) == 0)
            return out + QLatin1String("/>");
        // Text is put only ahead of the children, because the plain reader refuses text after a
        // child.
        out += QLatin1Char('>') + text();
        const int children = depth < 4 ? int(random.bounded(4)) : 0;
        for (int i = 0; i < children; ++i) {
            out += element(depth + 1);
            // Between elements only blanks.
            out += QStringList({QString(), QStringLiteral("\n  "), QStringLiteral("\r\n"),
                                QStringLiteral("&#32;")})
                       .at(int(random.bounded(4)));
        }
        return out + QLatin1String("</") + name + QLatin1Char('>');
    };
    for (int round = 0; round < 500; ++round) {
        QString tree;
        for (int n = 1 + int(random.bounded(3)); n > 0; --n)
            tree += element(0);
        const QString expected = domChildren(tree);
        // The generator must produce only what the DOM reads. If it does not, the tree is printed
        // and the fault lies in the generator, not in the plain reader.
        QVERIFY2(!expected.isNull(), qPrintable(tree));
        BcXmlElement fromText(QStringLiteral("r"));
        QVERIFY2(fromText.appendParsed(QStringView(tree)), qPrintable(tree));
        QCOMPARE(plainChildren(fromText), expected);
        const QByteArray utf8 = tree.toUtf8();
        BcXmlElement fromUtf8(QStringLiteral("r"));
        QVERIFY2(fromUtf8.appendParsed(QByteArrayView(utf8)), qPrintable(tree));
        QCOMPARE(plainChildren(fromUtf8), expected);
        // What the program writes from the tree reads back the same.
        QString written;
        for (const BcXmlElement *child : fromText.children())
            child->write(written, 0, 2);
        // The written text is read into a fresh root and compared with the DOM's reading of the
        // original tree. This holds write() to its escapes: a carriage return from "&#13;" must be
        // written as a reference, since a raw one would read back as "\n".
        BcXmlElement again(QStringLiteral("r"));
        QVERIFY2(again.appendParsed(QStringView(written)), qPrintable(written));
        QCOMPARE(plainChildren(again), expected);
    }
}

// Names read from a text beyond those the shared table takes keep their own names: the
// elements are read, named and found all the same.
void TestXmlElementRead::namesPastTheSharedTagsAreFound()
{
    QString text;
    // Must be more names than the shared table takes, or the test no longer reaches the case it is
    // for.
    constexpr int count = 6000;
    // Each element's text is its own number, <n7>7</n7>, so a lookup that lands on the wrong
    // element returns a different number.
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("<n%1>%1</n%1>").arg(i);
    BcXmlElement root(QStringLiteral("r"));
    QVERIFY(root.appendParsed(QStringView(text)));
    QCOMPARE(int(root.children().size()), count);
    // The node is given the address of root, so root must live as long as the node is used.
    BcConfigNode node(&root);
    // Samples the first, a middle and the last element. Each is checked by position, which shows
    // that its name was kept, and through getString, which shows that a lookup by that name finds
    // it.
    for (const int i : {0, 4095, count - 1}) {
        const QByteArray key = QByteArray("n") + QByteArray::number(i);
        QCOMPARE(root.children().at(size_t(i))->name(), QString::fromLatin1(key));
        QCOMPARE(node.getString(key), QString::number(i));
    }
}

TURNSCOPE_TEST(TestXmlElementRead);
#include "tst_xmlelementread.moc"
