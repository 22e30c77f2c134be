#include "common/boundary/bcoutsidefile.h"
#include "config/bcxmlreader.h"
#include "testsupport/testsupport.h"

#include <QDomDocument>
#include <QTemporaryDir>
#include <QtTest>

class TestOutsideFile : public QObject
{
    Q_OBJECT
private slots:
    void refusals_data();
    void refusals();
    void regularFilesAndResourcesAreRead();
    void contentsThatAskTooMuchAreRefused_data();
    void contentsThatAskTooMuchAreRefused();
    void everyKindIsBounded_data();
    void everyKindIsBounded();
    void refusalOfAProjectNamesPathAndLine();
    void aReadHoldsWhatTheFileHolds_data();
    void aReadHoldsWhatTheFileHolds();
};

void TestOutsideFile::refusals_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a FIFO, which would block the reader") << QStringLiteral("fifo") << QStringLiteral("not a regular file");
    QTest::newRow("a link to /dev/zero, which never ends")
        << QStringLiteral("zero") << QStringLiteral("not a regular file");
    QTest::newRow("a folder") << QStringLiteral("folder") << QStringLiteral("not a regular file");
    QTest::newRow("a file one byte over its kind's limit")
        << QStringLiteral("large") << QStringLiteral("too large for a publish record (64.0 MiB, at most 64 MiB)");
    QTest::newRow("a file that is not there") << QStringLiteral("missing")
                                              << QStringLiteral("cannot be opened (No such file or directory)");
}

// Whatever stands at the path, the read ends at once with the path and the reason.
void TestOutsideFile::refusals()
{
    QFETCH(QString, what);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("record.json"));
    if (what == QLatin1String("fifo") || what == QLatin1String("zero")) {
        QVERIFY(TestSupport::makeSpecialFile(path, what));
    } else if (what == QLatin1String("folder")) {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("record.json")));
    } else if (what == QLatin1String("large")) {
        // A sparse file: its size is what counts, not its bytes.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(BcOutsideFile::sizeLimit(BcOutsideFile::PublishRecord) + 1));
    }
    QByteArray bytes("left over");
    QString error;
    // Nothing is readied for the bytes of a file that is refused before they are read.
    QList<qint64> readied;
    QVERIFY(BcOutsideFile::readFile(path, BcOutsideFile::PublishRecord, &bytes, &error,
                                    [&readied](qint64 size) { readied << size; })
            != BcOutsideFile::Read);
    QVERIFY(readied.isEmpty());
    QVERIFY(bytes.isEmpty());
    QCOMPARE(error, QDir::toNativeSeparators(path) + QStringLiteral(": ") + reason);
    // Readers that take a piece at a time are refused the same, but for the size, which
    // they bound themselves.
    if (what != QLatin1String("large")) {
        QFile file;
        QString openError;
        QVERIFY(BcOutsideFile::openRegular(&file, path, QIODevice::ReadOnly, &openError) != BcOutsideFile::Read);
        QVERIFY(!file.isOpen());
        QCOMPARE(openError, error);
    }
}

void TestOutsideFile::regularFilesAndResourcesAreRead()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("script.qs"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("var x = 1;\n");
    }
    // A link to a regular file is followed.
    const QString link = dir.filePath(QStringLiteral("link.qs"));
    QVERIFY(QFile::link(path, link));
    for (const QString &at : {path, link}) {
        QByteArray bytes;
        QString error;
        QList<qint64> readied;
        QCOMPARE(BcOutsideFile::readFile(at, BcOutsideFile::TurntableScript, &bytes, &error,
                                         [&readied](qint64 size) { readied << size; }),
                 BcOutsideFile::Read);
        QCOMPARE(bytes, QByteArray("var x = 1;\n"));
        QVERIFY(error.isEmpty());
        // Told the size before the read, once.
        QCOMPARE(readied, QList<qint64>{bytes.size()});
    }
    QFile opened;
    QCOMPARE(BcOutsideFile::openRegular(&opened, link), BcOutsideFile::Read);
    QCOMPARE(opened.readAll(), QByteArray("var x = 1;\n"));
    // An empty file is a file.
    const QString empty = dir.filePath(QStringLiteral("empty.qs"));
    QVERIFY(QFile(empty).open(QIODevice::WriteOnly));
    QByteArray bytes("x");
    QVERIFY(BcOutsideFile::read(empty, BcOutsideFile::TurntableScript, &bytes));
    QVERIFY(bytes.isEmpty());
    // The program's own resources.
    QVERIFY(BcOutsideFile::read(QStringLiteral(":/resources/turntables/manual.qs"), BcOutsideFile::TurntableScript, &bytes));
    QVERIFY(!bytes.isEmpty());
}

void TestOutsideFile::contentsThatAskTooMuchAreRefused_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason"); // empty: read
    const int catalogue = BcOutsideFile::Catalogue;
    const qint64 lines = BcOutsideFile::elementLimit(BcOutsideFile::Catalogue);
    // Found as a catalogue of 200 MiB of blank lines: 126 s and 5.4 GB to export.
    QTest::newRow("a catalogue of blank lines past its line limit")
        << catalogue << QByteArray(lines + 1, '\n')
        << QStringLiteral("too much for a translation catalogue (more than %1 lines)").arg(lines);
    QTest::newRow("as many lines as a catalogue may have") << catalogue << QByteArray(lines, '\n') << QString();
    QTest::newRow("a last line without its end counts")
        << catalogue << QByteArray(lines, '\n') + "msgid \"x\""
        << QStringLiteral("too much for a translation catalogue (more than %1 lines)").arg(lines);
    const int record = BcOutsideFile::PublishRecord;
    const qint64 values = BcOutsideFile::elementLimit(BcOutsideFile::PublishRecord);
    QTest::newRow("a publish record of more JSON values than it may hold")
        << record << "[" + QByteArray("0,").repeated(values) + "0]"
        << QStringLiteral("too much for a publish record (more than %1 values)").arg(values);
    QTest::newRow("commas and brackets inside strings are no values")
        << record << "[\"" + QByteArray("[{,").repeated(values) + "\\\"\", 1]" << QString();
}

// What a file holds may cost its reader far more than its bytes: the lines or values
// past the kind's limit are refused before the reader sees them.
void TestOutsideFile::contentsThatAskTooMuchAreRefused()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("file"));
    QVERIFY(TestSupport::putFile(path, bytes));
    QByteArray read;
    QString error;
    const BcOutsideFile::Status status = BcOutsideFile::readFile(path, BcOutsideFile::Kind(kind), &read, &error);
    if (reason.isEmpty()) {
        QCOMPARE(status, BcOutsideFile::Read);
        QCOMPARE(read, bytes);
    } else {
        QCOMPARE(status, BcOutsideFile::TooManyElements);
        QVERIFY(read.isEmpty());
        QCOMPARE(error, QDir::toNativeSeparators(path) + QStringLiteral(": ") + reason);
    }
}

void TestOutsideFile::everyKindIsBounded_data()
{
    QTest::addColumn<int>("kind");
    for (int kind = 0; kind < BcOutsideKind::kindCount; ++kind)
        QTest::newRow(qPrintable(BcOutsideKind::kindName(BcOutsideKind::Kind(kind)))) << kind;
}

// No kind is without a bound in any dimension: a zero would read as unlimited.
void TestOutsideFile::everyKindIsBounded()
{
    QFETCH(int, kind);
    const BcOutsideKind::Limits limits = BcOutsideKind::limits(BcOutsideKind::Kind(kind));
    QVERIFY(limits.size > 0);
    QVERIFY(limits.elements > 0);
    QVERIFY(limits.text > 0 && limits.text <= limits.totalText);
    QVERIFY(limits.totalText > 0);
    QVERIFY(limits.unfolding > 0);
    QVERIFY(limits.memory > 0);
}

// A project file is read through the helper and parsed by the reader of outside XML: a
// refusal names the file and the place.
void TestOutsideFile::refusalOfAProjectNamesPathAndLine()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("deep.tscr"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<?xml version='1.0'?>\n" + TestSupport::nestedXml(40000, "unknown"));
    file.close();

    QByteArray bytes;
    QVERIFY(BcOutsideFile::read(path, BcOutsideFile::ProjectFile, &bytes));
    BcXmlReader reader(BcXmlReader::ProjectFile, path);
    QDomDocument document;
    QVERIFY(!reader.read(bytes, &document));
    // The declaration takes the first line.
    QCOMPARE(reader.message(), QStringLiteral("%1, line 258, column 9: nested more than 256 levels deep").arg(path));
    QVERIFY(document.isNull() || document.documentElement().isNull());
}

void TestOutsideFile::aReadHoldsWhatTheFileHolds_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("resource");
    QTest::addColumn<qint64>("size");
    // Every kind, each with its own limit, over files of a few sizes around the reader's
    // steps and the program's own resources (the built-in new project among them).
    for (int kind = 0; kind < BcOutsideKind::kindCount; ++kind) {
        const BcOutsideKind::Kind k = BcOutsideKind::Kind(kind);
        for (const qint64 size : {qint64(0), qint64(1), qint64(4095), qint64(4096), qint64(4097), qint64(70001)}) {
            if (size <= BcOutsideKind::sizeLimit(k))
                QTest::addRow("%s, a file of %lld bytes", qPrintable(BcOutsideKind::kindName(k)), size) << kind << QString() << size;
        }
    }
    for (const char *resource : {":/resources/new_project.tscr", ":/resources/turntables/manual.qs"}) {
        QTest::addRow("a project file, the resource %s", resource)
            << int(BcOutsideKind::ProjectFile) << QString::fromLatin1(resource) << qint64(-1);
        QTest::addRow("a clipboard text, the resource %s", resource)
            << int(BcOutsideKind::Clipboard) << QString::fromLatin1(resource) << qint64(-1);
    }
}

// A read takes what the file holds, a step at a time: a small file under a limit of
// hundreds of megabytes costs about its own size, never a buffer of the limit's.
void TestOutsideFile::aReadHoldsWhatTheFileHolds()
{
    QFETCH(int, kind);
    QFETCH(QString, resource);
    QFETCH(qint64, size);
    QTemporaryDir dir;
    QString path = resource;
    QByteArray expected;
    if (path.isEmpty()) {
        path = dir.filePath(QStringLiteral("input"));
        // One line of plain text: within every kind's count of lines or values.
        expected = QByteArray(qsizetype(size), 'x');
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(expected), size);
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        expected = file.readAll();
        QVERIFY(!expected.isEmpty());
    }
    QByteArray bytes;
    QString error;
    QCOMPARE(BcOutsideFile::readFile(path, BcOutsideKind::Kind(kind), &bytes, &error), BcOutsideFile::Read);
    QCOMPARE(bytes, expected);
    const qsizetype bound = 2 * expected.size() + 64 * 1024;
    QVERIFY2(bytes.capacity() <= bound,
             qPrintable(QStringLiteral("%1 bytes held for %2 read").arg(bytes.capacity()).arg(expected.size())));

    // A reader that takes a bounded head of a file holds no more either.
    QFile file;
    QCOMPARE(BcOutsideFile::openRegular(&file, path), BcOutsideFile::Read);
    QByteArray head;
    QVERIFY(BcOutsideFile::readUpTo(&file, qint64(256) * 1024 * 1024, &head));
    QCOMPARE(head, expected);
    QVERIFY(head.capacity() <= bound);
    QVERIFY(file.seek(0));
    QVERIFY(BcOutsideFile::readUpTo(&file, 100, &head));
    QCOMPARE(head, expected.left(100));
}

TURNSCOPE_TEST(TestOutsideFile);
#include "tst_outsidefile.moc"
