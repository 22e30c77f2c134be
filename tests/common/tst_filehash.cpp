// The content fingerprint of a file: any changed byte changes it, the same bytes always
// give it, and a file that cannot be read gives none.
#include "common/bcfilehash.h"

#include "testsupport/testsupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

bool writeHashedFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Bytes that are not all alike, so a change anywhere is a real change of content.
QByteArray patternBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + i / 251) & 0xff);
    return bytes;
}

} // namespace

class TestFileHash : public QObject
{
    Q_OBJECT

private slots:
    void oneChangedByteChangesTheHash_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("changed");
        QTest::newRow("the first byte") << 5000 << 0;
        QTest::newRow("a byte in the middle") << 5000 << 2500;
        QTest::newRow("the last byte of a file of whole stripes") << 4096 << 4095;
        QTest::newRow("the last byte of a short tail") << 4099 << 4098;
        QTest::newRow("a byte after the first read block") << (1 << 20) + 77 << (1 << 20) + 3;
        QTest::newRow("the only byte") << 1 << 0;
    }

    void oneChangedByteChangesTheHash()
    {
        QFETCH(int, size);
        QFETCH(int, changed);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("photo.jpg"));
        QByteArray bytes = patternBytes(size);
        QVERIFY(writeHashedFile(path, bytes));
        const QByteArray before = fileContentHash(path);
        QCOMPARE(before.size(), 16);
        QCOMPARE(fileContentHash(path), before);
        bytes[changed] = char(bytes[changed] ^ 0x01);
        QVERIFY(writeHashedFile(path, bytes));
        QVERIFY(fileContentHash(path) != before);
    }

    void lengthCountsAndUnreadableFilesHaveNoHash()
    {
        QTemporaryDir dir;
        const QString shorter = dir.filePath(QStringLiteral("a"));
        const QString longer = dir.filePath(QStringLiteral("b"));
        // Zero bytes appended to a file are content too.
        QVERIFY(writeHashedFile(shorter, QByteArray(40, '\0')));
        QVERIFY(writeHashedFile(longer, QByteArray(41, '\0')));
        QVERIFY(fileContentHash(shorter) != fileContentHash(longer));
        QVERIFY(writeHashedFile(longer, QByteArray()));
        QCOMPARE(fileContentHash(longer).size(), 16);
        QVERIFY(fileContentHash(dir.filePath(QStringLiteral("missing"))).isEmpty());
    }
};

TURNSCOPE_TEST(TestFileHash);
#include "tst_filehash.moc"
