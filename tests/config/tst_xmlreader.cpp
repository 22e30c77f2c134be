#include "config/bcxmlreader.h"
#include "testsupport/testsupport.h"

#include <QDomDocument>
#include <QTemporaryDir>
#include <QtTest>

class TestXmlReader : public QObject
{
    Q_OBJECT
private slots:
    void limits_data();
    void limits();
    void fileRefusalNamesPathAndLine();
    void fileTooLargeIsNotRead();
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

void TestXmlReader::fileRefusalNamesPathAndLine()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("deep.tscr"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<?xml version='1.0'?>\n" + TestSupport::nestedXml(40000, "unknown"));
    file.close();

    BcXmlReader reader(BcXmlReader::ProjectFile, path);
    QDomDocument document;
    QVERIFY(!reader.readFile(path, &document));
    // The declaration takes the first line.
    QCOMPARE(reader.message(), QStringLiteral("%1, line 258, column 9: nested more than 256 levels deep").arg(path));
    QVERIFY(document.isNull() || document.documentElement().isNull());

    BcXmlReader missing(BcXmlReader::ProjectFile, path + QLatin1String(".gone"));
    QVERIFY(!missing.readFile(path + QLatin1String(".gone"), &document));
    QVERIFY(missing.message().contains(QLatin1String("cannot be opened")));
}

void TestXmlReader::fileTooLargeIsNotRead()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.xml"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A sparse file: its size is what counts, not its bytes.
    QVERIFY(file.resize(BcXmlReader::sizeLimit(BcXmlReader::UpdateFeed) + 1));
    file.close();
    BcXmlReader reader(BcXmlReader::UpdateFeed, path);
    QDomDocument document;
    QVERIFY(!reader.readFile(path, &document));
    QVERIFY(reader.refusedForLimit());
    QVERIFY2(reader.errorString().startsWith(QLatin1String("too large for the update feed")),
             qPrintable(reader.errorString()));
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
