#include "config/bcxmlreader.h"
#include "testsupport/testsupport.h"

#include <QDomDocument>
#include <QtTest>

class TestXmlReader : public QObject
{
    Q_OBJECT
private slots:
    void limits_data();
    void limits();
    void depthOnlyCheck();
    void clipboard();
};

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
    QTest::newRow("depth at the limit is read") << reply << TestSupport::nestedXml(BcXmlReader::maxDepth) << true
                                                << QString() << 0 << false;
    QTest::newRow("one level more is refused at the tag too deep")
        << reply << TestSupport::nestedXml(BcXmlReader::maxDepth + 1) << false
        << QStringLiteral("nested more than 256 levels deep") << BcXmlReader::maxDepth + 1 << true;
    QTest::newRow("a hundred thousand levels are refused at the first one too deep")
        << reply << TestSupport::nestedXml(100000) << false << QStringLiteral("nested more than 256 levels deep")
        << BcXmlReader::maxDepth + 1 << true;
    QTest::newRow("siblings do not add up to depth")
        << reply << QByteArray("<r>") + QByteArray("<a><b/></a>").repeated(1000) + "</r>" << true << QString() << 0
        << false;
    QByteArray large = "<r>" + QByteArray(int(replyLimit), ' ') + "</r>";
    QTest::newRow("larger than the kind's limit")
        << reply << large << false << QStringLiteral("too large for a device's reply (4.0 MiB, at most 4 MiB)") << 0
        << true;
    QTest::newRow("the same size is a project file's right")
        << int(BcXmlReader::ProjectFile) << large << true << QString() << 0 << false;
    QTest::newRow("plain text is not XML")
        << reply << QByteArray("hello") << false << QStringLiteral("not XML: Start tag expected.") << 1 << false;
    QTest::newRow("NUL bytes are not XML")
        << reply << QByteArray(4096, '\0') << false << QStringLiteral("not XML: it holds only NUL bytes") << 0 << false;
    QTest::newRow("empty") << reply << QByteArray() << false << QStringLiteral("empty, no XML") << 0 << false;
    QTest::newRow("only blanks") << reply << QByteArray(" \n\t ") << false << QStringLiteral("empty, no XML") << 0
                                 << false;
    QTest::newRow("a broken document keeps the parser's words and place")
        << reply << QByteArray("<r>\n<a>\n</b></r>") << false
        << QStringLiteral("Opening and ending tag mismatch.") << 3 << false;
    const int xmp = BcXmlReader::Xmp;
    QTest::newRow("XMP of as many elements as it may hold is read")
        << xmp << "<r>" + QByteArray("<a/>").repeated(99999) + "</r>" << true << QString() << 0 << false;
    QTest::newRow("XMP of two million empty elements is refused at the first one too many")
        << xmp << "<r>" + QByteArray("<a/>").repeated(2000000) + "</r>" << false
        << QStringLiteral("more than 100000 elements") << 1 << true;
    QTest::newRow("the same elements are a project file's right")
        << int(BcXmlReader::ProjectFile) << "<r>" + QByteArray("<a/>").repeated(200000) + "</r>" << true << QString()
        << 0 << false;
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
    QCOMPARE(reader.read(bytes, &document), accepted);
    QCOMPARE(reader.errorString(), error);
    QCOMPARE(reader.errorLine(), line);
    QCOMPARE(reader.refusedForLimit(), limit);
    QCOMPARE(document.documentElement().isNull(), !accepted);
    if (!accepted) {
        QVERIFY(reader.message().startsWith(QLatin1String("the reply")));
        QVERIFY(reader.message().endsWith(error));
        if (line > 0)
            QVERIFY(reader.message().contains(QStringLiteral("line %1,").arg(line)));
    }

    // The text form judges alike.
    BcXmlReader textReader(BcXmlReader::Kind(kind), QStringLiteral("the reply"));
    QCOMPARE(textReader.read(QString::fromUtf8(bytes), &document), accepted);
    QCOMPARE(textReader.errorLine(), line);
}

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
    QVERIFY(!BcXmlReader::readClipboard(QString::fromLatin1(TestSupport::nestedXml(300, "actions")), &document));
    QVERIFY(document.documentElement().isNull());
    QVERIFY(!BcXmlReader::readClipboard(QStringLiteral("some words"), &document));
}

TURNSCOPE_TEST(TestXmlReader);
#include "tst_xmlreader.moc"
