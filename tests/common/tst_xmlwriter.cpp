// XML text with a fixed attribute order: the same document always gives the same bytes,
// and apart from the order the text is the DOM's own.
#include "common/bcxmlwriter.h"

#include "testsupport/testsupport.h"

#include <QDomDocument>
#include <QTextStream>
#include <QThread>
#include <QtTest>

// The DOM's own output serves as the reference where its attribute order cannot vary; with several
// attributes on one element, the expected text is spelled out or two builds are compared.
class TestXmlWriter : public QObject
{
    Q_OBJECT

private slots:
    void sameTextAsTheDom_data();
    void sameTextAsTheDom();
    void attributesInNameOrder();
    void insertionOrderDoesNotMatter();
    void deepTreeOnASmallStack();
};

void TestXmlWriter::sameTextAsTheDom_data()
{
    // Documents with at most one attribute per element, where the DOM's order cannot differ.
    QTest::addColumn<QString>("xml");
    QTest::addColumn<int>("indent");
    QTest::newRow("nested elements, empty ones closed in place")
        << "<a><b><c/></b><d x=\"1\"/></a>" << 2;
    QTest::newRow("text stays on the element's line, mixed content stays inline")
        << "<a><b>text</b><c>one<d/>two</c></a>" << 1;
    // Tab, line feed and carriage return have to stay character references inside a value, because
    // an XML reader turns the raw characters into spaces.
    QTest::newRow("markup characters in text and values are escaped")
        << "<a v=\"&quot;&lt;&amp;&gt;&#9;&#10;&#13;'\"><t>&lt;&amp;]]&gt;&gt; \"q\" &#13;</t></a>" << 2;
    QTest::newRow("comments, processing instructions and character data")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><!--top--><a><!-- inner- --><![CDATA[<raw>]]><b/></a>" << 2;
    // With an indent of -1 QDom adds no whitespace of its own.
    QTest::newRow("no line breaks at all") << "<a><b x=\"1\"><c/></b>tail</a>" << -1;
    QTest::newRow("siblings after a nested run close at their own depth")
        << "<a><b><c><d/><!--x--></c>t<e/></b><f><g/></f><h/></a>" << 3;
    // The last character takes two UTF-16 units in a QString but one four-byte sequence in UTF-8.
    QTest::newRow("non-ASCII text") << QStringLiteral("<a n=\"\u00e9\u4e2d\">\u00fc\U0001F600</a>") << 4;
}

void TestXmlWriter::sameTextAsTheDom()
{
    QFETCH(QString, xml);
    QFETCH(int, indent);
    QDomDocument document;
    QVERIFY(document.setContent(xml));
    QCOMPARE(xmlText(document, indent), document.toString(indent));
    QString elementText;
    QTextStream stream(&elementText);
    // Saving from the root element leaves out what stands before it, such as the XML declaration
    // and the top comment, so xmlBytes is also tested from a node below the document.
    document.documentElement().save(stream, indent);
    stream.flush();
    QCOMPARE(xmlBytes(document.documentElement(), indent), elementText.toUtf8());
}

void TestXmlWriter::attributesInNameOrder()
{
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("object"));
    document.appendChild(root);
    for (const char *name : {"zoom", "pan", "autorotate", "tilt", "fov", "b2", "b10"})
        root.setAttribute(QLatin1String(name), QLatin1String(name));
    // Names compare character by character, not as numbers: b10 comes before b2 because '1' sorts
    // below '2'. Each value repeats its name, so a swapped pair would show.
    QCOMPARE(xmlText(document, 2),
             QStringLiteral("<object autorotate=\"autorotate\" b10=\"b10\" b2=\"b2\" fov=\"fov\" pan=\"pan\" tilt=\"tilt\" "
                            "zoom=\"zoom\"/>\n"));
}

void TestXmlWriter::insertionOrderDoesNotMatter()
{
    auto build = [](bool reversed) {
        QStringList names;
        for (int i = 0; i < 40; ++i)
            names << QStringLiteral("attribute%1").arg(i);
        if (reversed)
            std::reverse(names.begin(), names.end());
        QDomDocument document;
        QDomElement root = document.createElement(QStringLiteral("config"));
        document.appendChild(root);
        // The value depends on the name alone (10 for attribute0, 11 for attribute10), so both
        // builds hold the same pairs and differ only in the order of insertion.
        for (const QString &name : std::as_const(names))
            root.setAttribute(name, name.size());
        return xmlBytes(document, 1);
    };
    QCOMPARE(build(true), build(false));
}

// The writer keeps its place in a list of its own: a tree deeper than a small stack could
// follow level by level is written whole on one.
void TestXmlWriter::deepTreeOnASmallStack()
{
    // A stack of 256 KiB leaves about 26 bytes for each of the 10000 levels, too little for one
    // call frame per level.
    constexpr int depth = 10000;
    QDomDocument document;
    QDomNode parent = document.appendChild(document.createElement(QStringLiteral("n")));
    for (int i = 1; i < depth; ++i)
        parent = parent.appendChild(document.createElement(QStringLiteral("n")));
    parent.appendChild(document.createTextNode(QStringLiteral("end")));

    QString text;
    // The lambda writes to text by reference; the test reads it only after wait() has returned, so
    // the two threads do not touch it at once.
    std::unique_ptr<QThread> thread(QThread::create([&] { text = xmlText(document, -1); }));
    thread->setStackSize(256 * 1024);
    thread->start();
    QVERIFY(thread->wait());
    QCOMPARE(text, QStringLiteral("<n>").repeated(depth) + QStringLiteral("end") + QStringLiteral("</n>").repeated(depth));
}

TURNSCOPE_TEST(TestXmlWriter);
#include "tst_xmlwriter.moc"
