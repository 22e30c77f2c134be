/*
 * Holds BcXmlReader to its limits on depth, size, elements, text and memory, and to handing over a
 * list's items while the text streams past. Documents from tables and a seeded generator go
 * through two routes whose results must agree: bytes and text, streamed items and the whole tree,
 * text counted in written pieces and text checked at once. The counting tests share gridItems and
 * someCosts, so both routes use the same item path and prices. Test limits are static and belong
 * to a kind, not to one reader, so they have to be taken back after use.
 */
#include "config/bcxmlreader.h"
#include "testsupport/testsupport.h"

#include <QDomDocument>
#include <QRandomGenerator>
#include <QtTest>

// QtTest runs the private slots, and a slot whose name ends in _data fills the table for the test
// of the same name. The test then runs once for each row.
class TestXmlReader : public QObject
{
    Q_OBJECT
private slots:
    void limits_data();
    void limits();
    void depthOnlyCheck();
    void clipboard();
    void itemsStreamPast_data();
    void itemsStreamPast();
    void streamedRefusalNamesThePlaceInTheFile();
    // QtTest calls this after each test function and each data row. A failing QCOMPARE returns
    // from its test at once, and memoryBoundsTheTreeOfEveryKind leaves its lowered limit in place,
    // so without this call the rows that follow would run under limits that are not the real ones.
    void cleanup() { BcXmlReader::setTestLimits(BcXmlReader::ProjectFile, nullptr); }
    void writtenTextCountsAsTheReader_data();
    void writtenTextCountsAsTheReader();
    void memoryBoundsTheTreeOfEveryKind_data();
    void memoryBoundsTheTreeOfEveryKind();
};

// Rows come in pairs where they can: one document just within a limit and one just past it, or the
// same document under two kinds. A line of 0 means that the refusal has no place in the text, and
// the limit column tells a refusal for size or shape from one for broken XML.
void TestXmlReader::limits_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("line");
    QTest::addColumn<bool>("limit");

    const int reply = BcXmlReader::DeviceReply;
    const qint64 replyLimit = BcXmlReader::sizeLimit(BcXmlReader::DeviceReply);
    // Depth counts the nested elements, the outermost included. The refused rows expect the line
    // maxDepth + 1, which is 257 for the 256 levels in the message, so this helper's text has to
    // open one level on each line.
    QTest::newRow("depth at the limit is read") << reply << TestSupport::nestedXml(BcXmlReader::maxDepth) << true
                                                << QString() << 0 << false;
    QTest::newRow("one level more is refused at the tag too deep")
        << reply << TestSupport::nestedXml(BcXmlReader::maxDepth + 1) << false
        << QStringLiteral("nested more than 256 levels deep") << BcXmlReader::maxDepth + 1 << true;
    // The expected place is the same as for a single level too many. This shows that the refusal
    // comes at level 257 and does not depend on how much deeper the document goes.
    QTest::newRow("a hundred thousand levels are refused at the first one too deep")
        << reply << TestSupport::nestedXml(100000) << false << QStringLiteral("nested more than 256 levels deep")
        << BcXmlReader::maxDepth + 1 << true;
    // The deepest place here is r, a, b, which is level 3, although 2001 elements are opened. A
    // counter that went up at a start tag and not down at its end tag would refuse this row.
    QTest::newRow("siblings do not add up to depth")
        << reply << QByteArray("<r>") + QByteArray("<a><b/></a>").repeated(1000) + "</r>" << true << QString() << 0
        << false;
    // The blanks alone fill the limit and the two tags add 7 bytes, so the document is 7 bytes too
    // large. That is too little to show in the message, which therefore reads 4.0 MiB against at
    // most 4 MiB.
    QByteArray large = "<r>" + QByteArray(int(replyLimit), ' ') + "</r>";
    QTest::newRow("larger than the kind's limit")
        << reply << large << false << QStringLiteral("too large for a device's reply (4.0 MiB, at most 4 MiB)") << 0
        << true;
    QTest::newRow("the same size is a project file's right")
        << int(BcXmlReader::ProjectFile) << large << true << QString() << 0 << false;
    QTest::newRow("plain text is not XML")
        << reply << QByteArray("hello") << false << QStringLiteral("not XML: Start tag expected.") << 1 << false;
    // 4096 NUL bytes are neither empty nor blank, so they get words of their own instead of the
    // parser's. As with the empty documents below, no line is named.
    QTest::newRow("NUL bytes are not XML")
        << reply << QByteArray(4096, '\0') << false << QStringLiteral("not XML: it holds only NUL bytes") << 0 << false;
    QTest::newRow("empty") << reply << QByteArray() << false << QStringLiteral("empty, no XML") << 0 << false;
    QTest::newRow("only blanks") << reply << QByteArray(" \n\t ") << false << QStringLiteral("empty, no XML") << 0
                                 << false;
    QTest::newRow("a broken document keeps the parser's words and place")
        << reply << QByteArray("<r>\n<a>\n</b></r>") << false
        << QStringLiteral("Opening and ending tag mismatch.") << 3 << false;
    const int xmp = BcXmlReader::Xmp;
    // The root counts as an element too: 99999 empty ones and the root make exactly 100000, the
    // most that this kind may hold.
    QTest::newRow("XMP of as many elements as it may hold is read")
        << xmp << "<r>" + QByteArray("<a/>").repeated(99999) + "</r>" << true << QString() << 0 << false;
    QTest::newRow("XMP of two million empty elements is refused at the first one too many")
        << xmp << "<r>" + QByteArray("<a/>").repeated(2000000) + "</r>" << false
        << QStringLiteral("more than 100000 elements") << 1 << true;
    // 200001 elements are twice what XMP may hold. The row shows that the limit depends on the
    // kind and is not one number for every document.
    QTest::newRow("the same elements are a project file's right")
        << int(BcXmlReader::ProjectFile) << "<r>" + QByteArray("<a/>").repeated(200000) + "</r>" << true << QString()
        << 0 << false;
    // Found as a project file of 100 MB (97 KB gzipped): 25 million empty elements inside
    // one unknown element cost over 6 GB as a tree. Past a project's element limit the
    // scan stops, before any tree.
    const int project = BcXmlReader::ProjectFile;
    const qint64 projectElements = BcXmlReader::elementLimit(BcXmlReader::ProjectFile);
    QTest::newRow("a project of empty elements in one unknown element is refused at the first one too many")
        << project << "<c><o><unknown>" + QByteArray("<a/>").repeated(projectElements) + "</unknown></o></c>" << false
        << QStringLiteral("more than %1 elements").arg(projectElements) << 1 << true;
    // Found as a component package of 146 KB whose component.xml held 8 million empty
    // elements in 31 MiB: 2.2 GB to read, and the library reads every component.
    QTest::newRow("a component's description of eight million empty elements is refused")
        << int(BcXmlReader::ComponentDescription) << "<r>" + QByteArray("<a/>").repeated(8000000) + "</r>" << false
        << QStringLiteral("more than 1000000 elements") << 1 << true;
    const QByteArray longText(int(BcXmlReader::limits(BcXmlReader::ProjectFile).text) + 1, 'x');
    QTest::newRow("a project's text longer than one text may be")
        << project << "<c><o>\n<notes>" + longText + "</notes></o></c>" << false
        << QStringLiteral("a text longer than 16 MiB") << 2 << true;
    QTest::newRow("a project's attribute longer than one text may be")
        << project << "<c><o>\n<notes v='" + longText + "'/></o></c>" << false
        << QStringLiteral("a text longer than 16 MiB") << 2 << true;
    // An entity of a kilobyte used four thousand times: 10 KB that unfold into 4 MB of
    // text. A document's texts may come to its own bytes, or a megabyte when it is small.
    const QByteArray entity = "<!DOCTYPE r [<!ENTITY e '" + QByteArray(1000, 'e') + "'>]>\n";
    QTest::newRow("entities that unfold far beyond the document's bytes")
        << reply << entity + "<r>" + QByteArray("&e;").repeated(4000) + "</r>" << false
        << QStringLiteral("more than 1 MiB of text in all") << 2 << true;
    // 1000 uses of 1000 characters come to 1,000,000, just below the 1,048,576 allowed, so
    // entities as such are not refused.
    QTest::newRow("entities that unfold within a megabyte are read")
        << reply << entity + "<r>" + QByteArray("&e;").repeated(1000) + "</r>" << true << QString() << 0 << false;
    // The three bytes EF BF BE are U+FFFE in UTF-8. The encoding is well formed but XML does not
    // allow the character, so the message has to name it: it could not be seen in the text.
    QTest::newRow("U+FFFE is named")
        << reply << QByteArray("<r>\n<a>x\xef\xbf\xbe</a></r>") << false
        << QStringLiteral("the character U+FFFE is not allowed in XML") << 2 << false;
    QTest::newRow("U+0001 is named")
        << reply << QByteArray("<r>\x01</r>") << false << QStringLiteral("the character U+0001 is not allowed in XML")
        << 1 << false;
    QTest::newRow("prefixes without declarations are read as plain names")
        << int(BcXmlReader::Xmp) << QByteArray("<x:xmpmeta><rdf:RDF/></x:xmpmeta>") << true << QString() << 0 << false;
}

void TestXmlReader::limits()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, accepted);
    QFETCH(QString, error);
    QFETCH(int, line);
    QFETCH(bool, limit);

    BcXmlReader reader(BcXmlReader::Kind(kind), QStringLiteral("the reply"));
    QDomDocument document;
    // The return value, the words, the line and the reason are compared one by one, because a
    // document may be refused rightly but for the wrong reason. The document must have a root
    // exactly when the reading succeeded.
    QCOMPARE(reader.read(bytes, &document), accepted);
    QCOMPARE(reader.errorString(), error);
    QCOMPARE(reader.errorLine(), line);
    QCOMPARE(reader.refusedForLimit(), limit);
    QCOMPARE(document.documentElement().isNull(), !accepted);
    if (!accepted) {
        // The message is made of the name given to the constructor, the place if there is one, and
        // the bare error at its end. Tests that compare two readers of different names therefore
        // use errorString and not message.
        QVERIFY(reader.message().startsWith(QLatin1String("the reply")));
        QVERIFY(reader.message().endsWith(error));
        if (line > 0)
            QVERIFY(reader.message().contains(QStringLiteral("line %1,").arg(line)));
    }

    // The text form judges alike.
    BcXmlReader textReader(BcXmlReader::Kind(kind), QStringLiteral("the reply"));
    // The same document is reused, so an accepted row replaces the tree of the first reading. Here
    // the verdict and the line are compared, not the words.
    QCOMPARE(textReader.read(QString::fromUtf8(bytes), &document), accepted);
    QCOMPARE(textReader.errorLine(), line);
}

// depthWithinLimit answers for the nesting alone and fills in the place only through the pointers
// given. The last two calls leave the pointers out, and between them the calls go through both the
// text and the byte form.
void TestXmlReader::depthOnlyCheck()
{
    int line = 0;
    int column = 0;
    QVERIFY(BcXmlReader::depthWithinLimit(TestSupport::nestedXml(BcXmlReader::maxDepth), &line, &column));
    QVERIFY(!BcXmlReader::depthWithinLimit(TestSupport::nestedXml(BcXmlReader::maxDepth + 1), &line, &column));
    QCOMPARE(line, BcXmlReader::maxDepth + 1);
    QCOMPARE(column, 3);
    // Text that does not parse is left to the caller's parser.
    QVERIFY(BcXmlReader::depthWithinLimit(QStringLiteral("<a><b></a>")));
    QVERIFY(BcXmlReader::depthWithinLimit(QByteArray(100, '\0')));
}

void TestXmlReader::clipboard()
{
    QDomDocument document;
    QVERIFY(BcXmlReader::readClipboard(QStringLiteral("<polygons/>"), &document));
    QCOMPARE(document.documentElement().tagName(), QStringLiteral("polygons"));
    // 300 levels are past the 256 allowed. The document still holds the polygons tree from the
    // reading before, so the null root checked next shows that a refusal clears what the caller
    // passed in and does not leave old content behind.
    QVERIFY(!BcXmlReader::readClipboard(QString::fromLatin1(TestSupport::nestedXml(300, "actions")), &document));
    QVERIFY(document.documentElement().isNull());
    QVERIFY(!BcXmlReader::readClipboard(QStringLiteral("some words"), &document));
}

namespace {

// The grid items of a project file as a tree gives them: the texts of each item's first
// orderid and filename, and the tree without the items.
BcXmlReader::ItemStream gridItems(QList<QStringList> *taken)
{
    // The path leads from the root's first child, whatever its name, through input to images, and
    // each image directly in there is an item. The callback receives two texts in the order of the
    // names, orderid before filename. It keeps the pointer, so the list has to live as long as the
    // stream is used.
    return {{QString(), QStringLiteral("input"), QStringLiteral("images")},
            QStringLiteral("image"),
            {QStringLiteral("orderid"), QStringLiteral("filename")},
            [taken](const QStringList &texts) { taken->append(texts); }};
}

} // namespace

void TestXmlReader::itemsStreamPast_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("items");

    // The first item has its fields on lines of their own and the second has them on one line. The
    // columns element after the list is no item and must still be in the tree that is left.
    QTest::newRow("items are handed over in order and left out")
        << QByteArray("<?xml version='1.0' encoding='utf-8'?>\n<c rev=\"1\">\n <object>\n  <input>\n   <images>\n"
                      "    <image>\n     <orderid>1,0,0,0</orderid>\n     <filename>b.jpg</filename>\n    </image>\n"
                      "    <image><orderid>0,0,0,0</orderid><filename>a.jpg</filename></image>\n"
                      "   </images>\n   <columns>2</columns>\n  </input>\n </object>\n</c>\n")
        << 2;
    // The comment splits the first orderid into two pieces, which have to be joined as " 1 ,2".
    // The second filename of that item is passed over, and the empty image still counts as an
    // item, with two empty texts, which makes three.
    QTest::newRow("texts as the tree reads them: CDATA, entities, nested tags, comments, blanks")
        << QByteArray("<c><o><input><images><image><orderid> 1 ,<!-- x -->2</orderid>"
                      "<filename>a&amp;b<![CDATA[ <c> ]]>&#x263A;<i>in</i> </filename><filename>second</filename></image>"
                      "<image><filename>   </filename></image><image/></images></input></o></c>")
        << 3;
    // Two items count: the image with orderid 1 and the one with filename f. The image nested in
    // the latter belongs to its item. Those under other, in the second images, in the second input
    // and in the second o lie off the path and have to stay in the tree.
    QTest::newRow("only the first element of each tag on the way, and only its own items")
        << QByteArray("<c><o><other><image><orderid>9</orderid></image></other><input><images><x/>text<image>"
                      "<orderid>1</orderid></image>more<image><filename>f</filename><image/></image></images>"
                      "<images><image><orderid>2</orderid></image></images></input><input><images><image/></images>"
                      "</input></o><o><input><images><image/></images></input></o></c>")
        << 2;
    // The comment and the instruction come before project but are not elements, so project is the
    // first child and its image is the one item. The object after it has the same inner path and
    // is left alone.
    QTest::newRow("the first child of the root, whatever its name")
        << QByteArray("<c><!-- c --><?pi x?><project><input><images><image><orderid>3</orderid></image></images>"
                      "</input></project><object><input><images><image/></images></input></object></c>")
        << 1;
    // Positions in bytes and in characters drift apart here: the accented letter is two bytes and
    // one UTF-16 unit, the emoji four bytes and two units. The > inside the attribute must not be
    // taken for the end of the tag. The x element behind the list shows whether the rest of the
    // tree is still cut at the right place.
    QTest::newRow("a byte-order mark, line breaks of Windows and names of several bytes keep the places")
        << QByteArray("\xEF\xBB\xBF<c>\r\n<o><input><images>\r\n<image><orderid>0</orderid><filename>\xC3\xA9t\xC3\xA9 "
                      "\xE4\xB8\xAD\xF0\x9F\x98\x80.jpg</filename></image>\r\n<image a='>'><filename>\xF0\x9F\x98\x80"
                      "</filename></image>\r\n</images><x>\xF0\x9F\x98\x80</x></input></o></c>")
        << 2;
    // The byte E9 is a letter in ISO-8859-1 but not valid UTF-8 where it stands, so the streamed
    // reading has to follow the declared encoding just as the tree does.
    QTest::newRow("a document in another encoding hands over the same")
        << QByteArray("<?xml version='1.0' encoding='ISO-8859-1'?><c><o><input><images><image><filename>\xE9t\xE9.jpg"
                      "</filename></image><image><orderid>1</orderid></image></images></input></o></c>")
        << 2;
    QTest::newRow("a document without the element hands over nothing")
        << QByteArray("<c><o><input><image/></input></o></c>") << 0;
}

// Items read as the text streams past are what the whole tree holds, and the tree left is
// the whole tree without them.
void TestXmlReader::itemsStreamPast()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, items);
    const QString path = QStringLiteral("project.tscproj");
    QList<QStringList> taken;
    BcXmlReader reader(BcXmlReader::ProjectFile, path);
    QDomDocument streamed;
    QVERIFY2(reader.read(bytes, &streamed, gridItems(&taken)), qPrintable(reader.message()));
    // The number from the table is checked on its own. If the streamed reading and the walk below
    // missed the same item, comparing only the two with each other would not show it.
    QCOMPARE(taken.size(), items);

    QDomDocument whole;
    BcXmlReader wholeReader(BcXmlReader::ProjectFile, path);
    QVERIFY(wholeReader.read(bytes, &whole));
    // This walk takes the same path as gridItems and has to change with it. A missing element
    // gives a null one, whose children are null too, so the row without images simply ends with an
    // empty list.
    QDomElement element = whole.documentElement().firstChildElement().firstChildElement(QStringLiteral("input"));
    element = element.firstChildElement(QStringLiteral("images"));
    QList<QStringList> expected;
    for (QDomElement item = element.firstChildElement(QStringLiteral("image")); !item.isNull();) {
        expected.append({item.firstChildElement(QStringLiteral("orderid")).text(),
                         item.firstChildElement(QStringLiteral("filename")).text()});
        // The next item has to be fetched before the removal, because a node taken out of the tree
        // has no siblings any more and the loop would end after the first item.
        const QDomElement next = item.nextSiblingElement(QStringLiteral("image"));
        element.removeChild(item);
        item = next;
    }
    QCOMPARE(taken, expected);
    // An indent of -1 adds no blanks or line breaks of its own, so the strings differ only where
    // the trees do.
    QCOMPARE(streamed.toString(-1), whole.toString(-1));
}

void TestXmlReader::streamedRefusalNamesThePlaceInTheFile()
{
    const QString path = QStringLiteral("project.tscproj");
    const QByteArray bytes("<c>\n<o><input><images>\n<image><orderid>1</orderid></image>\n"
                           "<image><orderid>2</orderid></image>\n</images></input>\n<x></y></o></c>");
    QList<QStringList> taken;
    BcXmlReader reader(BcXmlReader::ProjectFile, path);
    QDomDocument document;
    QVERIFY(!reader.read(bytes, &document, gridItems(&taken)));
    QCOMPARE(reader.message(), QStringLiteral("%1, line 6, column 7: Opening and ending tag mismatch.").arg(path));
    QVERIFY(document.documentElement().isNull());
}

namespace {

// Texts with what a writer escapes or a reader folds: markup characters, quotes, blanks
// and line breaks of every kind, characters of two, three and four bytes.
QString randomText(QRandomGenerator &random, bool blankOnly = false)
{
    // The piece ]]> goes in as a whole, since its characters would hardly ever meet by chance. The
    // blanks contain a lone carriage return as well as the Windows pair, which a reader folds into
    // one line feed.
    static const QStringList solid = {QStringLiteral("a"), QStringLiteral("&"), QStringLiteral("<"),
                                      QStringLiteral(">"), QStringLiteral("\""), QStringLiteral("'"),
                                      QStringLiteral("]]>"), QString::fromUtf8("\xC3\xA9"),
                                      QString::fromUtf8("\xE4\xB8\xAD"), QString::fromUtf8("\xF0\x9F\x98\x80")};
    static const QStringList blank = {QStringLiteral(" "), QStringLiteral("\t"), QStringLiteral("\n"),
                                      QStringLiteral("\r\n"), QStringLiteral("\r")};
    QString text;
    // The upper bound is exclusive: 0 to 11 pieces, or 1 to 11 when only blanks are wanted, so a
    // text of blanks is never empty.
    const int length = random.bounded(blankOnly ? 1 : 0, 12);
    for (int i = 0; i < length; ++i) {
        const bool isBlank = blankOnly || random.bounded(3) == 0;
        const QStringList &pool = isBlank ? blank : solid;
        text += pool.at(random.bounded(int(pool.size())));
    }
    return text;
}

// Appends a random mix of nodes to the parent and calls itself for the elements among them. The
// parent is passed by value, but a QDomElement is a handle on a shared node, so the caller's tree
// is what grows.
void appendRandomChildren(QDomDocument &document, QDomElement parent, QRandomGenerator &random, int depth)
{
    // The names include those of the item path, so a generated document may hold a second input,
    // images or image in places where they must not count. It also includes the two tags that
    // someCosts gives a price.
    static const QStringList tags = {QStringLiteral("input"), QStringLiteral("images"), QStringLiteral("image"),
                                     QStringLiteral("orderid"), QStringLiteral("filename"), QStringLiteral("htmlcss"),
                                     QStringLiteral("value"), QString::fromUtf8("\xC3\xA9t\xC3\xA9"),
                                     QString::fromUtf8("\xE4\xB8\xAD")};
    // Above depth 4 there are 0 to 4 children, from there on at most one, and elements made at
    // depth 6 stay without children. This keeps the documents small although the function calls
    // itself.
    const int children = random.bounded(0, depth < 4 ? 5 : 2);
    for (int i = 0; i < children; ++i) {
        // Of the seven outcomes four make a text, a blank text, a CDATA section or a comment. The
        // other three fall to the default, so about three of seven nodes are elements.
        switch (random.bounded(7)) {
        case 0: parent.appendChild(document.createTextNode(randomText(random))); break;
        case 1: parent.appendChild(document.createTextNode(randomText(random, true))); break;
        case 2: {
            QString data = randomText(random);
            // The sequence ]]> would end the CDATA section early, and the rest of the text would
            // be read as markup.
            data.replace(QStringLiteral("]]>"), QStringLiteral("]>"));
            parent.appendChild(document.createCDATASection(data));
            break;
        }
        case 3: {
            QString data = randomText(random);
            // XML does not allow two hyphens in a row inside a comment, nor a hyphen as its last
            // character.
            data.replace(QLatin1Char('-'), QLatin1Char('_'));
            parent.appendChild(document.createComment(data));
            break;
        }
        default: {
            QDomElement child = document.createElement(tags.at(random.bounded(int(tags.size()))));
            for (int a = random.bounded(0, 3); a > 0; --a)
                child.setAttribute(QStringLiteral("a%1").arg(a), randomText(random));
            if (depth < 6)
                appendRandomChildren(document, child, random, depth + 1);
            parent.appendChild(child);
            break;
        }
        }
    }
}

// A project-like document: the grid's items where the project reader looks for them,
// and random elements, attributes, texts, CDATA sections and comments around and in them.
QByteArray randomDocument(quint32 seed, int indent)
{
    // The generator depends on the seed alone, so a failing row can be built again from the number
    // in its name. Adding or moving a random call changes every document that follows from a seed.
    QRandomGenerator random(seed);
    QDomDocument document;
    document.appendChild(document.createProcessingInstruction(QStringLiteral("xml"),
                                                              QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    QDomElement root = document.createElement(QStringLiteral("c"));
    root.setAttribute(QStringLiteral("rev"), QStringLiteral("1"));
    document.appendChild(root);
    QDomElement object = document.createElement(QStringLiteral("object"));
    root.appendChild(object);
    // These children come before the grid's own input element and may include an input themselves.
    // In that case the path leads into the random one, and the images built below are ordinary
    // content that must not be taken as items.
    appendRandomChildren(document, object, random, 1);
    QDomElement input = document.createElement(QStringLiteral("input"));
    object.appendChild(input);
    QDomElement images = document.createElement(QStringLiteral("images"));
    input.appendChild(images);
    for (int i = random.bounded(0, 6); i > 0; --i) {
        QDomElement image = document.createElement(QStringLiteral("image"));
        appendRandomChildren(document, image, random, 3);
        images.appendChild(image);
    }
    appendRandomChildren(document, object, random, 2);
    return document.toByteArray(indent);
}

// The prices that both counting helpers hand to boundMemory: one for each item, and one for each
// element of two tags, the second with a name outside ASCII. They must be the same on both sides,
// and the last two rows of memoryBoundsTheTreeOfEveryKind_data are worked out from them.
BcXmlReader::BuiltCosts someCosts()
{
    BcXmlReader::BuiltCosts costs;
    costs.perItem = 700;
    costs.perTag = {{QStringLiteral("htmlcss"), 5000}, {QString::fromUtf8("\xC3\xA9t\xC3\xA9"), 300}};
    return costs;
}

// The counts of text fed to a written-text check in pieces of random sizes.
bool writtenCounts(const QByteArray &bytes, BcXmlReader::Counts *counts, QString *error, quint32 seed)
{
    QList<QStringList> taken;
    // WrittenText gets the address of this stream, so it is a named variable that lives until the
    // function ends and not a temporary.
    const BcXmlReader::ItemStream items = gridItems(&taken);
    BcXmlReader reader(BcXmlReader::ProjectFile, QStringLiteral("written"));
    reader.boundMemory(someCosts());
    BcXmlReader::WrittenText written(&reader, &items);
    QRandomGenerator random(seed);
    bool within = true;
    for (qsizetype at = 0; within && at < bytes.size();) {
        // Pieces are 1 to 39 bytes long and take no notice of the content, so cuts fall inside
        // tags, entities and characters of several bytes. The counts must not depend on where a
        // piece ends.
        const qsizetype piece = std::min<qsizetype>(bytes.size() - at, random.bounded(1, 40));
        within = written.append(bytes.constData() + at, piece);
        at += piece;
    }
    // The end is reported only when every piece was accepted. After a refusal the loop has
    // stopped, and the counts and the error are those of the moment of the refusal.
    within = within && written.finish();
    *counts = reader.counts();
    *error = reader.errorString();
    return within;
}

// The other side of writtenCounts: the same kind, prices and item path, but the whole document in
// one call. The reader's name differs, which does no harm because the bare error is returned and
// not the message.
bool checkedCounts(const QByteArray &bytes, BcXmlReader::Counts *counts, QString *error)
{
    QList<QStringList> taken;
    BcXmlReader reader(BcXmlReader::ProjectFile, QStringLiteral("checked"));
    reader.boundMemory(someCosts());
    const bool within = reader.check(bytes, gridItems(&taken));
    *counts = reader.counts();
    *error = reader.errorString();
    return within;
}

} // namespace

void TestXmlReader::writtenTextCountsAsTheReader_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("items, CDATA, entities, nested tags, comments, blanks")
        << QByteArray("<c><o><input><images><image><orderid> 1 ,<!-- x -->2</orderid>"
                      "<filename>a&amp;b<![CDATA[ <c> ]]>&#x263A;<i>in</i> </filename><filename>second</filename></image>"
                      "<image><filename>   </filename></image><image/></images></input></o></c>");
    QTest::newRow("only the first element of each tag on the way")
        << QByteArray("<c><o><other><image><orderid>9</orderid></image></other><input><images><x/>text<image>"
                      "<orderid>1</orderid></image>more<image><filename>f</filename><image/></image></images>"
                      "<images><image><orderid>2</orderid></image></images></input><input><images><image/></images>"
                      "</input></o><o><input><images><image/></images></input></o></c>");
    // What stands before the root and the instruction inside it must be passed over alike. The
    // character references U+1F600 and U+10000 lie beyond the first 65536 characters, so each
    // becomes two UTF-16 units and a count of one would show.
    QTest::newRow("a declaration, an instruction and a type before the root")
        << QByteArray("<?xml version='1.0'?>\n<!DOCTYPE c [ <!ELEMENT c ANY> ]>\n<!-- c --><?pi x?><c a='&lt;&gt;' "
                      "b=\"x&#x1F600;y\"><project>&#65;&#x10000;<?pi inside?></project></c>\n");
    QTest::newRow("a byte-order mark, Windows line breaks, characters of several bytes")
        << QByteArray("\xEF\xBB\xBF<c>\r\n<o><input><images>\r\n<image><orderid>0</orderid><filename>\xC3\xA9t\xC3\xA9 "
                      "\xE4\xB8\xAD\xF0\x9F\x98\x80.jpg</filename></image>\r\n<image a='>'><filename>\xF0\x9F\x98\x80"
                      "</filename></image>\r\n</images><x>a\r\nb\rc\xF0\x9F\x98\x80</x></input></o></c>");
    // 60 seeds with two indents each give 120 rows. An indent of 2 puts line breaks and blanks
    // between the elements, and -1 leaves the tree's own texts as they are.
    for (quint32 seed = 1; seed <= 60; ++seed) {
        for (const int indent : {2, -1})
            QTest::addRow("generated %u, indent %d", seed, indent) << randomDocument(seed, indent);
    }
}

// What a save counts as it writes is what the load counts as it reads: the elements (an
// item once), the longest text, all texts and the memory, and each limit refuses both at
// the same count.
void TestXmlReader::writtenTextCountsAsTheReader()
{
    QFETCH(QByteArray, bytes);
    BcXmlReader::Counts checked;
    BcXmlReader::Counts written;
    QString checkedError;
    QString writtenError;
    QVERIFY2(checkedCounts(bytes, &checked, &checkedError), qPrintable(checkedError));
    QVERIFY2(writtenCounts(bytes, &written, &writtenError, 7), qPrintable(writtenError));
    QCOMPARE(written.elements, checked.elements);
    QCOMPARE(written.longestText, checked.longestText);
    QCOMPARE(written.totalText, checked.totalText);
    QCOMPARE(written.memory, checked.memory);

    for (int dimension = 0; dimension < 4; ++dimension) {
        // The limits are fetched anew on every turn, so that just the one dimension under test
        // differs from the real ones and a refusal can have no other cause.
        BcOutsideKind::Limits limits = BcXmlReader::limits(BcXmlReader::ProjectFile);
        qint64 *limit = dimension == 0 ? &limits.elements
                        : dimension == 1 ? &limits.text
                        : dimension == 2 ? &limits.totalText
                                         : &limits.memory;
        const qint64 counted = dimension == 0 ? checked.elements
                               : dimension == 1 ? checked.longestText
                               : dimension == 2 ? checked.totalText
                                                : checked.memory;
        // A text limit of 0 is none; the totals below the grace are not the limit's.
        if (counted < 2 || (dimension == 2 && counted <= BcXmlReader::unfoldingGrace))
            continue;
        // The exact count has to pass and one less has to be refused, which pins the limit to the
        // unit. With 50 elements, a limit of 50 accepts and 49 refuses, for the reader and the
        // writer alike.
        for (const qint64 value : {counted, counted - 1}) {
            *limit = value;
            BcXmlReader::setTestLimits(BcXmlReader::ProjectFile, &limits);
            BcXmlReader::Counts partial;
            const bool accepted = checkedCounts(bytes, &partial, &checkedError);
            QCOMPARE(accepted, value == counted);
            // The seed differs from the 7 used above, so the same document is cut at other places.
            // The error must have the same words as the reader's, which means that both stop for
            // the same limit.
            QCOMPARE(writtenCounts(bytes, &partial, &writtenError, 11), accepted);
            QCOMPARE(writtenError, checkedError);
        }
        BcXmlReader::setTestLimits(BcXmlReader::ProjectFile, nullptr);
    }
}

// leastCost is the least that one more unit has to add to the count. A thousand characters take
// 2000 bytes as UTF-16, which the 2250 for texts and comments cover with the node's own share. The
// item's 700 is the price in someCosts, and 5300 is its 5000 for the tag and the 300 of a bare
// element.
void TestXmlReader::memoryBoundsTheTreeOfEveryKind_data()
{
    QTest::addColumn<QByteArray>("unit");
    QTest::addColumn<qint64>("leastCost");
    QTest::newRow("bare elements") << QByteArray("<e/>") << qint64(300);
    QTest::newRow("elements with an attribute, as a map's entries") << QByteArray("<value id=\"k\">v</value>")
                                                                    << qint64(2800);
    QTest::newRow("texts") << QByteArray("<t>") + QByteArray(1000, 't') + "</t>" << qint64(2250);
    QTest::newRow("comments") << QByteArray("<!--") + QByteArray(1000, 'c') + "-->" << qint64(2250);
    QTest::newRow("a caller's items") << QByteArray("<image><orderid>1</orderid></image>") << qint64(700);
    QTest::newRow("a caller's tags") << QByteArray("<htmlcss/>") << qint64(5300);
}

// However a document spends its memory, the bound counts it: what the units of each kind
// take grows with their number, and past the bound the document is refused before any
// tree is built, with the reason.
void TestXmlReader::memoryBoundsTheTreeOfEveryKind()
{
    QFETCH(QByteArray, unit);
    QFETCH(qint64, leastCost);
    // The units are placed inside images, so that the image unit is met as an item there, while
    // the other units stay ordinary content of the tree.
    const auto document = [&unit](int units) {
        QByteArray bytes = "<c><o><input><images>";
        for (int i = 0; i < units; ++i)
            bytes += unit;
        return bytes + "</images></input></o></c>";
    };
    BcXmlReader::Counts one;
    BcXmlReader::Counts many;
    QString error;
    QVERIFY(checkedCounts(document(1), &one, &error));
    QVERIFY(checkedCounts(document(1001), &many, &error));
    // Both documents have the same elements around the units, so their cost cancels out in the
    // difference, and what remains is the price of 1000 units.
    QVERIFY2((many.memory - one.memory) / 1000 >= leastCost,
             qPrintable(QString::number((many.memory - one.memory) / 1000)));

    BcOutsideKind::Limits limits = BcXmlReader::limits(BcXmlReader::ProjectFile);
    // One less than the count just measured for the 1001 units, so the reading below has to be
    // refused for memory and for no other limit.
    limits.memory = many.memory - 1;
    BcXmlReader::setTestLimits(BcXmlReader::ProjectFile, &limits);
    QList<QStringList> taken;
    BcXmlReader reader(BcXmlReader::ProjectFile, QStringLiteral("big.tscr"));
    reader.boundMemory(someCosts());
    QDomDocument tree;
    QVERIFY(!reader.read(document(1001), &tree, gridItems(&taken)));
    QVERIFY(reader.refusedForLimit());
    QVERIFY2(reader.message().startsWith(QLatin1String("big.tscr")), qPrintable(reader.message()));
    QVERIFY2(reader.message().contains(QLatin1String("of memory to read")), qPrintable(reader.message()));
    QVERIFY(tree.documentElement().isNull());
    // Without a bound the reader reads it.
    BcXmlReader unbounded(BcXmlReader::ProjectFile, QStringLiteral("big.tscr"));
    // The lowered memory limit is still set for this kind. It does not apply here because
    // boundMemory was not called on this reader, so a caller has to ask for the bound.
    QVERIFY(unbounded.read(document(1001), &tree, gridItems(&taken)));
}

TURNSCOPE_TEST(TestXmlReader);
#include "tst_xmlreader.moc"
