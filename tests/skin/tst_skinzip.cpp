// The skin file container: our own ZIP reader and writer.
#include "testsupport/testsupport.h"

#include "skin/zipcontainer.h"
#include "zipdeclaredsize.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// 50 characters repeated 40 times give 2000 bytes with so much repetition that deflating is sure
// to make them smaller.
QByteArray compressibleBytes()
{
    return QByteArray("skin skin skin skin skin skin skin skin skin skin ").repeated(40);
}

// A linear congruential generator with a fixed seed. The bytes must be the same on every call,
// because initTestCase packs one copy and the test rows compare against another.
QByteArray randomBytes(int size)
{
    QByteArray bytes(size, '\0');
    quint32 state = 12345;
    for (char &b : bytes) {
        // The unsigned type makes the overflow wrap modulo 2 to the power of 32, which the
        // generator relies on.
        state = state * 1103515245u + 12345u;
        // Takes bits 16 to 23, since the lowest bits of such a generator repeat after very few
        // steps and could be compressed.
        b = char(state >> 16);
    }
    return bytes;
}

// One file to pack and the ZIP method it should end up with, 0 for stored or 8 for deflated. The
// text becomes the row name, which newRow takes as a plain C string.
struct OurEntry {
    const char *what;
    QString name;
    QByteArray data;
    int method;
};

// Called once to write the package and again to make the rows, so it has to return equal data each
// time. Results are looked up by name, so names must be unique.
QList<OurEntry> ourEntries()
{
    return {{"text that shrinks is deflated", QStringLiteral("skin.xml"), compressibleBytes(), 8},
            {"noise that does not shrink is stored", QStringLiteral("photo.jpg"), randomBytes(3000), 0},
            {"an empty entry is stored", QStringLiteral("empty.txt"), QByteArray(), 0},
            {"a non-ASCII name keeps its characters", QStringLiteral("bilder/Größe ✓.png"),
             compressibleBytes() + "x", 8}};
}

} // namespace

// Checks the container against Python's zipfile in both directions, then byte by byte and with
// damaged input where no other program is needed. The Python results are collected in initTestCase
// and kept in the members below, so the row tests only compare.
class TestSkinZip : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void writtenPackagesReadByPython_data();
    void writtenPackagesReadByPython();
    void pythonPackagesReadByUs_data();
    void pythonPackagesReadByUs();
    void layoutOfWrittenPackage();
    void folderEntriesAndLookup();
    void damagedEntryIsDroppedAndReported();
    void entriesWithoutADirectoryAreCounted();
    void notAZipPackage();
    void skinDescriptionHasItsOwnLimit();
    void failedWriteKeepsOldFile();
    void crcOfKnownText();

private:
    QTemporaryDir m_dir;
    // Empty when no interpreter was found, which makes the tests that need one skip.
    QString m_python;
    // The method our writer chose for each entry name.
    QHash<QString, int> m_ourMethods;
    // What Python found under each entry name, as the compression method and the unpacked bytes.
    QHash<QString, QPair<int, QByteArray>> m_pythonRead;
};

// One Python run serves every row: it reads the package we wrote with all the rows'
// entries, and writes the packages we read, so the interpreter starts once.
void TestSkinZip::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_python = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    if (m_python.isEmpty())
        m_python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    // Returns without QSKIP, which in initTestCase would skip the whole class, including the tests
    // that do without Python.
    if (m_python.isEmpty())
        return;
    ZipContainer out;
    const QList<OurEntry> rows = ourEntries();
    for (const OurEntry &row : rows)
        out.addEntry(row.data, row.name);
    QCOMPARE(out.write(m_dir.filePath(QStringLiteral("ours.zip"))), 0);
    // Read after writing, so these are the methods that went into the file. The list also holds a
    // "bilder/" folder entry that addEntry made, which no row asks about.
    for (const ZipEntry &e : std::as_const(out.entries))
        m_ourMethods.insert(e.name, e.method);

    QProcess python;
    // The script opens its files by bare name, so it has to run in the temporary folder.
    python.setWorkingDirectory(m_dir.path());
    // testzip reads every entry and checks its CRC, so a bad one ends the script with an error.
    // Contents travel as base64 because JSON cannot carry raw bytes. Unseekable hides the seeking
    // of the real file, which forces zipfile to put sizes and CRC in a data descriptor after each
    // entry instead of going back to fill in the header.
    python.start(m_python, {QStringLiteral("-c"), QStringLiteral(
        "import zipfile, json, base64, io\n"
        "z = zipfile.ZipFile('ours.zip')\n"
        "assert z.testzip() is None\n"
        "print(json.dumps([[i.filename, i.compress_type, base64.b64encode(z.read(i)).decode()]"
        " for i in z.infolist()]))\n"
        "class Unseekable(io.RawIOBase):\n"
        "    def __init__(self, f): self.f = f\n"
        "    def writable(self): return True\n"
        "    def write(self, b): return self.f.write(b)\n"
        "for mode in ('stored', 'deflated', 'streamed'):\n"
        "    method = zipfile.ZIP_STORED if mode == 'stored' else zipfile.ZIP_DEFLATED\n"
        "    with open('theirs-%s.zip' % mode, 'wb') as raw:\n"
        "        target = Unseekable(raw) if mode == 'streamed' else raw\n"
        "        with zipfile.ZipFile(target, 'w', method) as z:\n"
        "            z.writestr('skin.xml', b'<skin/>' * 50)\n"
        "            z.writestr('b\\u00e4r/\\u00fcber.png', bytes(range(256)) * 4)\n"
        "            z.writestr('empty', b'')\n")});
    QVERIFY(python.waitForFinished(30000));
    // A failed assertion in the script gives a nonzero exit code, and its traceback then becomes
    // the failure message.
    QVERIFY2(python.exitCode() == 0, python.readAllStandardError().constData());
    const QJsonArray entries = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    for (const QJsonValue &v : entries) {
        const QJsonArray e = v.toArray();
        m_pythonRead.insert(e.at(0).toString(),
                            {e.at(1).toInt(), QByteArray::fromBase64(e.at(2).toString().toLatin1())});
    }
}

void TestSkinZip::writtenPackagesReadByPython_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("method");
    for (const OurEntry &row : ourEntries())
        QTest::newRow(row.what) << row.name << row.data << row.method;
}

void TestSkinZip::writtenPackagesReadByPython()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, data);
    QFETCH(int, method);
    if (m_python.isEmpty())
        QSKIP("python3 is not installed");
    QCOMPARE(int(m_ourMethods.value(name)), method);
    // Needed before the comparisons, because value() on a missing name gives method 0 and no
    // bytes, which is just what the row for the empty entry expects.
    QVERIFY(m_pythonRead.contains(name));
    QCOMPARE(m_pythonRead.value(name).first, method);
    QCOMPARE(m_pythonRead.value(name).second, data);
}

// The mode is also part of the file name, theirs-stored.zip for example, so these texts have to
// match those in the Python script.
void TestSkinZip::pythonPackagesReadByUs_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("stored entries") << "stored";
    QTest::newRow("deflated entries") << "deflated";
    QTest::newRow("data descriptors of a streamed archive") << "streamed";
}

void TestSkinZip::pythonPackagesReadByUs()
{
    QFETCH(QString, mode);
    if (m_python.isEmpty())
        QSKIP("python3 is not installed");
    ZipContainer in;
    QCOMPARE(in.read(m_dir.filePath(QStringLiteral("theirs-%1.zip").arg(mode))), 0);
    QVERIFY2(!in.isDamaged(), qPrintable(in.droppedEntries().join(QLatin1Char(','))));
    QCOMPARE(in.entryData(QStringLiteral("skin.xml")), QByteArray("<skin/>").repeated(50));
    // All 256 byte values, four times over, so zero bytes and values above 127 are covered as
    // well.
    QByteArray pattern;
    for (int i = 0; i < 256; ++i)
        pattern.append(char(i));
    QCOMPARE(in.entryData(QStringLiteral("bär/über.png")), pattern.repeated(4));
    // Looked up by index, as empty data would not show that the entry is there.
    QVERIFY(in.indexOf(QStringLiteral("empty")) >= 0);
}

void TestSkinZip::layoutOfWrittenPackage()
{
    const QString path = m_dir.filePath(QStringLiteral("layout.zip"));
    ZipContainer none;
    QCOMPARE(none.write(path), 0);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // A package without entries is just the end record, a signature of 4 bytes and 18 zero bytes,
    // 22 in all.
    QCOMPARE(bytes, QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
    file.close();

    ZipContainer one;
    one.addEntry(QByteArray(), QStringLiteral("e"));
    const QByteArray package = one.toByteArray();
    // The length is passed because the expected bytes end in a zero, which would be cut off when
    // read as a C string.
    QCOMPARE(package.mid(4, 2), QByteArray("\x0a\x00", 2)); // version needed 1.0 for stored
    QCOMPARE(package.mid(14, 12), QByteArray(12, '\0'));  // CRC and both sizes 0

    ZipContainer deflated;
    deflated.addEntry(compressibleBytes(), QStringLiteral("d"));
    // 0x14 is 20, meaning version 2.0, the first that knows deflate.
    QCOMPARE(deflated.toByteArray().mid(4, 2), QByteArray("\x14\x00", 2));

    ZipContainer stored;
    stored.compress = false;
    stored.addEntry(compressibleBytes(), QStringLiteral("d"));
    // The bytes are not used; the package is built so that the method checked next is the one it
    // was built with.
    stored.toByteArray();
    QCOMPARE(int(stored.entries.first().method), 0);
}

void TestSkinZip::folderEntriesAndLookup()
{
    ZipContainer zip;
    // Backslashes turn into slashes, and each parent folder gets an entry of its own ahead of the
    // file.
    zip.addEntry(QByteArray("x"), QStringLiteral("a\\b\\c.png"));
    QStringList names;
    for (const ZipEntry &e : zip.entries)
        names << e.name;
    QCOMPARE(names, QStringList({"a/", "a/b/", "a/b/c.png"}));
    zip.addEntry(QByteArray("y"), QStringLiteral("a/b/c.png"));
    QCOMPARE(zip.entries.size(), 4); // no new folders, a second entry of the same name
    // With two entries of one name the lookup returns the first, so adding a file again does not
    // replace it.
    QCOMPARE(zip.entryData(QStringLiteral("a/b/c.png")), QByteArray("x"));
    QCOMPARE(zip.indexOf(QStringLiteral("A/b/c.png")), -1);

    const QString path = m_dir.filePath(QStringLiteral("folders.zip"));
    QCOMPARE(zip.write(path), 0);
    ZipContainer back;
    QCOMPARE(back.read(path), 0);
    // Reading keeps the folder entries and both entries of the same name.
    QCOMPARE(back.entries.size(), 4);
    QCOMPARE(back.entries.at(1).name, QStringLiteral("a/b/"));
    QVERIFY(!back.isDamaged());
}

void TestSkinZip::damagedEntryIsDroppedAndReported()
{
    ZipContainer zip;
    // Stored entries appear in the package as plain text, so the test can find one and change it
    // in place.
    zip.compress = false;
    zip.addEntry(QByteArray("first entry"), QStringLiteral("one"));
    zip.addEntry(QByteArray("second entry"), QStringLiteral("two"));
    QByteArray package = zip.toByteArray();
    const int at = package.indexOf("first entry");
    package[at] = 'F';

    ZipContainer back;
    back.readData(package);
    // One changed letter breaks the CRC of "one". That costs only this entry, and "two" must still
    // be read.
    QCOMPARE(back.droppedEntries(), QStringList({"one"}));
    QCOMPARE(back.entries.size(), 1);
    QCOMPARE(back.entryData(QStringLiteral("two")), QByteArray("second entry"));

    // A header that claims far more than the file holds is dropped, not allocated.
    QByteArray lying = zip.toByteArray();
    const int local = lying.indexOf(QByteArray("PK\x03\x04", 4));
    // In a local header the packed size is at offset 18 and the unpacked size at 22, both
    // little-endian. The bytes ff ff ff 7f thus claim 2147483647 bytes in a package of a few
    // hundred.
    lying.replace(local + 18, 4, QByteArray("\xff\xff\xff\x7f", 4));
    lying.replace(local + 22, 4, QByteArray("\xff\xff\xff\x7f", 4));
    const int end = lying.lastIndexOf(QByteArray("PK\x05\x06", 4));
    // The end record holds the position of the central directory, so without it the reader has
    // only the local headers with their false size.
    lying.truncate(end - 30); // the central directory is gone too: sequential reading
    ZipContainer cut;
    cut.readData(lying);
    QVERIFY(cut.isDamaged());
    QVERIFY(cut.entries.isEmpty());
}

// Read without a central directory, nothing but the count bounds a package of empty
// members: it is read up to the most entries a package may have, and named damaged.
void TestSkinZip::entriesWithoutADirectoryAreCounted()
{
    ZipContainer zip;
    zip.compress = false;
    // The loop below runs up to and including the limit, so it packs one entry more than may be
    // read.
    const qint64 limit = BcOutsideKind::elementLimit(BcOutsideKind::SkinPackage);
    for (qint64 i = 0; i <= limit; ++i)
        zip.addEntry(QByteArray(), QStringLiteral("e%1").arg(i));
    // The first central directory signature marks the end of the entries. They have no data and
    // names like "e17", so the search cannot stop early inside one of them.
    QByteArray package = zip.toByteArray();
    package.truncate(package.indexOf(QByteArray("PK\x01\x02", 4)));
    ZipContainer back;
    back.readData(package);
    QCOMPARE(back.entries.size(), limit);
    QVERIFY(back.isDamaged());
}

void TestSkinZip::skinDescriptionHasItsOwnLimit()
{
    // skin.xml may be larger than a picture, as the program writes hundreds of megabytes of
    // it for a large skin and reads it a batch of elements at a time, but not beyond its
    // own limit; a picture not beyond the limit of every other entry.
    ZipContainer zip;
    zip.addEntry(QByteArray("<skin/>"), QStringLiteral("skin.xml"));
    zip.addEntry(QByteArray("picture"), QStringLiteral("images/backdrop.png"));
    const QByteArray package = zip.toByteArray();
    // Patches the size in a copy of the package and returns why the entry was dropped. Only the
    // declared size is large, so the test needs no data of that length, but the size has to fit
    // the 32 bits of the field.
    const auto declared = [&package](const QByteArray &name, qint64 size) {
        QByteArray changed = package;
        ZipTestSupport::declareEntrySize(changed, name, quint32(size));
        ZipContainer back;
        back.readData(changed);
        return back.dropReason(QString::fromLatin1(name));
    };
    QVERIFY(ZipContainer::maxDescriptionSize > ZipContainer::maxEntrySize);
    const QString tooLarge = QStringLiteral("larger than %1 MiB");
    // Has to come before the call that warns. It covers a single message, hence the repeat below,
    // and the test fails if the warning does not come.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("dropped")));
    // One byte over is the smallest size to be refused. The division turns the limit into the
    // whole MiB named in the message.
    QCOMPARE(declared("skin.xml", ZipContainer::maxDescriptionSize + 1),
             tooLarge.arg(ZipContainer::maxDescriptionSize / (1024 * 1024)));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("dropped")));
    QCOMPARE(declared("images/backdrop.png", ZipContainer::maxEntrySize + 1),
             tooLarge.arg(ZipContainer::maxEntrySize / (1024 * 1024)));
}

void TestSkinZip::notAZipPackage()
{
    ZipContainer zip;
    zip.readData(QByteArray("GIF89a and some more bytes"));
    QVERIFY(zip.entries.isEmpty());
    QCOMPARE(zip.read(m_dir.filePath(QStringLiteral("missing.zip"))), 1);
    // Shorter than a single signature, so the reader must check the length before it looks at four
    // bytes.
    zip.readData(QByteArray("PK"));
    QVERIFY(zip.entries.isEmpty());
}

void TestSkinZip::failedWriteKeepsOldFile()
{
    const QString path = m_dir.filePath(QStringLiteral("keep.zip"));
    ZipContainer first;
    first.addEntry(QByteArray("old"), QStringLiteral("skin.xml"));
    QCOMPARE(first.write(path), 0);

    ZipContainer tooMany;
    // 0x10000 is 65536, one more than the 16-bit entry count of the end record can hold. The
    // entries are appended directly, without going through addEntry.
    for (int i = 0; i < 0x10000; ++i)
        tooMany.entries.append(ZipEntry{});
    QCOMPARE(tooMany.write(path), 2);
    // Still 2 although the folder does not exist, so the count is checked before the file is
    // opened. The empty container below gets as far as opening and returns 1.
    QCOMPARE(tooMany.write(m_dir.filePath(QStringLiteral("no/such/folder/x.zip"))), 2);

    ZipContainer unwritable;
    QCOMPARE(unwritable.write(m_dir.filePath(QStringLiteral("no/such/folder/x.zip"))), 1);

    ZipContainer back;
    // The refused write went to this same path, and the old package must still be there whole.
    QCOMPARE(back.read(path), 0);
    QCOMPARE(back.entryData(QStringLiteral("skin.xml")), QByteArray("old"));
}

void TestSkinZip::crcOfKnownText()
{
    ZipContainer zip;
    // The published check value of CRC-32 for these nine digits.
    QCOMPARE(zip.crc32(QByteArray("123456789")), 0xCBF43926u);
    QCOMPARE(zip.crc32(QByteArray()), 0u);
    // The lowest byte comes first, so 0x04034B50 becomes 50 4B 03 04, the signature of a local
    // header.
    QCOMPARE(toLittleEndian32(0x04034B50), QByteArray("PK\x03\x04", 4));
}

TURNSCOPE_TEST(TestSkinZip);
#include "tst_skinzip.moc"
