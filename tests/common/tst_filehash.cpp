// The content fingerprint of a file: any changed byte changes it, the same bytes always
// give it, and a file that cannot be read gives none. The cache of an export reads a file
// that stays the same once, and any change to it, however quick, is read again.
#include "common/bcfilehash.h"

#include "testsupport/testsupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <fcntl.h>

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

// Waits until the cache keeps the file's hash: its last change lies far enough back.
bool waitUntilKept(BcFileHashCache &cache, const QString &path)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 30000) {
        const int before = cache.filesRead();
        cache.hash(path);
        cache.hash(path);
        if (cache.filesRead() == before + 1 && (cache.hash(path), cache.filesRead() == before + 1))
            return true;
        QTest::qWait(50);
    }
    return false;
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

    void cacheReadsAnUnchangedFileOnce()
    {
        QTemporaryDir dir;
        const QString clip = dir.filePath(QStringLiteral("clip.mp4"));
        const QString other = dir.filePath(QStringLiteral("poster.jpg"));
        QVERIFY(writeHashedFile(clip, patternBytes(300000)));
        QVERIFY(writeHashedFile(other, patternBytes(1000)));
        BcFileHashCache cache;
        QVERIFY(waitUntilKept(cache, clip));
        QVERIFY(waitUntilKept(cache, other));
        const int read = cache.filesRead();
        for (int i = 0; i < 1000; ++i) {
            QCOMPARE(cache.hash(clip), fileContentHash(clip));
            QCOMPARE(cache.hash(other), fileContentHash(other));
        }
        QCOMPARE(cache.filesRead(), read);
        QVERIFY(cache.hash(dir.filePath(QStringLiteral("missing"))).isEmpty());
        QVERIFY(cache.hash(dir.path()).isEmpty());
    }

    void cacheReadsAChangedFileAgain_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("settled");
        for (const bool settled : {false, true}) {
            const char *when = settled ? "long after it was written" : "right after it was written";
            for (const char *change : {"same size", "same size, old time", "longer", "replaced"})
                QTest::addRow("%s, %s", change, when) << QString::fromLatin1(change) << settled;
        }
    }

    // Rewritten in place keeping its size, even at once and with its old modification time
    // put back, or replaced by another file: the cache answers with the new content.
    void cacheReadsAChangedFileAgain()
    {
        QFETCH(QString, change);
        QFETCH(bool, settled);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("clip.mp4"));
        QByteArray bytes = patternBytes(70000);
        QVERIFY(writeHashedFile(path, bytes));
        BcFileHashCache cache;
        if (settled)
            QVERIFY(waitUntilKept(cache, path));
        const QByteArray before = cache.hash(path);
        QCOMPARE(before, fileContentHash(path));
        struct stat old;
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &old), 0);
        bytes[1234] = char(bytes[1234] ^ 0x40);
        if (change == QLatin1String("longer")) {
            bytes.append('x');
            QVERIFY(writeHashedFile(path, bytes));
        } else if (change == QLatin1String("replaced")) {
            const QString other = dir.filePath(QStringLiteral("other"));
            QVERIFY(writeHashedFile(other, bytes));
            QCOMPARE(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);
        } else {
            QVERIFY(writeHashedFile(path, bytes));
        }
        if (change == QLatin1String("same size, old time")) {
            const timespec times[2] = {old.st_atim, old.st_mtim};
            QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
        }
        const QByteArray after = cache.hash(path);
        QCOMPARE(after, fileContentHash(path));
        QVERIFY(after != before);
    }
};

TURNSCOPE_TEST(TestFileHash);
#include "tst_filehash.moc"
