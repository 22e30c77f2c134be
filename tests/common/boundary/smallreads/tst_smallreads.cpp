// Every read of a small file asks for what the file holds, never for its kind's bound: a
// record of a few hundred bytes read under a limit of hundreds of megabytes must not cost
// hundreds of megabytes. This program stands in for the allocator to see each request, so
// it runs on its own, apart from the other tests of the folder.
#include "common/boundary/bcbeneathfolder.h"
#include "common/boundary/bcexportrecord.h"
#include "common/boundary/bcoutsidefile.h"
#include "common/boundary/bcownsecret.h"

#include "testsupport/testsupport.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <cstddef>

#include <sys/stat.h>

extern "C" {
void *__libc_malloc(size_t size);
void *__libc_calloc(size_t count, size_t size);
void *__libc_realloc(void *block, size_t size);
void __libc_free(void *block);
}

namespace {

// Counted on the reading thread only, while a read runs.
thread_local bool counting = false;
std::atomic<size_t> largestRequest{0};

void note(size_t size)
{
    if (!counting)
        return;
    size_t seen = largestRequest.load();
    while (size > seen && !largestRequest.compare_exchange_weak(seen, size)) {
    }
}

// The largest single request while read runs.
template<typename Read>
size_t largestWhile(Read read)
{
    largestRequest = 0;
    counting = true;
    read();
    counting = false;
    return largestRequest.load();
}

// What a read of a file of size may ask for at most: the file and one byte, a reader's
// buffer beside it, and the paths and messages around it.
size_t allowedFor(qint64 size)
{
    return size_t(size) + 64 * 1024;
}

} // namespace

extern "C" {
void *malloc(size_t size)
{
    note(size);
    return __libc_malloc(size);
}
void *calloc(size_t count, size_t size)
{
    note(count * size);
    return __libc_calloc(count, size);
}
void *realloc(void *block, size_t size)
{
    note(size);
    return __libc_realloc(block, size);
}
void free(void *block)
{
    __libc_free(block);
}
}

class TestSmallReads : public QObject
{
    Q_OBJECT

private slots:
    void everyReaderAsksForWhatTheFileHolds_data();
    void everyReaderAsksForWhatTheFileHolds();
};

void TestSmallReads::everyReaderAsksForWhatTheFileHolds_data()
{
    QTest::addColumn<QString>("reader");
    QTest::addColumn<int>("kind");
    QTest::addColumn<qint64>("size");
    // Sizes from empty to a few pages, generated; each reader of small files and every
    // kind the one bounded reader reads.
    QList<qint64> sizes{0, 1, 819};
    QRandomGenerator generator(20261216);
    for (int i = 0; i < 3; ++i)
        sizes << generator.bounded(2, 200000);
    for (const qint64 size : std::as_const(sizes)) {
        for (int kind = 0; kind < BcOutsideKind::kindCount; ++kind) {
            if (size <= BcOutsideKind::sizeLimit(BcOutsideKind::Kind(kind)))
                QTest::addRow("a file of %s, %lld bytes", qPrintable(BcOutsideKind::kindName(BcOutsideKind::Kind(kind))), size)
                    << "outside file" << kind << size;
        }
        QTest::addRow("a device read up to a bound, %lld bytes", size) << "bounded head" << 0 << size;
        QTest::addRow("a file's digest, %lld bytes", size) << "digest" << 0 << size;
    }
    QTest::newRow("an export record") << "export record" << 0 << qint64(0);
    QTest::newRow("a secret of the program") << "secret" << 0 << qint64(32);
}

void TestSmallReads::everyReaderAsksForWhatTheFileHolds()
{
    QFETCH(QString, reader);
    QFETCH(int, kind);
    QFETCH(qint64, size);
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("small"));
    // Bytes every kind takes: short lines of plain text.
    QByteArray bytes(size, 'a');
    for (qint64 i = 79; i < size; i += 80)
        bytes[i] = '\n';
    QVERIFY(TestSupport::putFile(path, bytes));
    size_t largest = 0;
    qint64 held = size;
    if (reader == QLatin1String("outside file")) {
        QByteArray read;
        largest = largestWhile([&] { BcOutsideFile::readFile(path, BcOutsideKind::Kind(kind), &read); });
    } else if (reader == QLatin1String("bounded head")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
        QByteArray read;
        largest = largestWhile([&] { BcOutsideFile::readUpTo(&file, qint64(1) << 30, &read); });
        QCOMPARE(read, bytes);
    } else if (reader == QLatin1String("digest")) {
        const BcBeneathFolder folder(tmp.path());
        largest = largestWhile([&] { exportFileDigest(folder, QStringLiteral("small")); });
    } else if (reader == QLatin1String("export record")) {
        const QString out = tmp.filePath(QStringLiteral("out"));
        QStringList names;
        for (int i = 0; i < 8; ++i) {
            names << QStringLiteral("tiles/c0_l0_%1_0.jpg").arg(i);
            QVERIFY(TestSupport::putFile(out + QLatin1Char('/') + names.last(), "tile"));
        }
        QVERIFY(writeExportRecord(out, names));
        held = QFileInfo(out + QLatin1Char('/') + exportRecordFileName()).size();
        QList<BcExportRecordEntry> entries;
        largest = largestWhile([&] { entries = readExportRecordEntries(out); });
        QCOMPARE(entries.size(), names.size());
    } else if (reader == QLatin1String("secret")) {
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        QByteArray secret;
        largest = largestWhile([&] { BcOwnSecret::read(tmp.path(), QStringLiteral("small"), 1 << 20, &secret); });
        QCOMPARE(secret, bytes);
    }
    QVERIFY2(largest <= allowedFor(held), qPrintable(QStringLiteral("%1 bytes asked for at once to read %2").arg(largest).arg(held)));
}

TURNSCOPE_TEST(TestSmallReads);
#include "tst_smallreads.moc"
