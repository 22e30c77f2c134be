// A serving loop's remembered files and answers: when full they give up the least
// recently used entry, one at a time, whatever the table it lies in, and the bytes they
// count are the bytes they hold on the heap.
#include "testsupport/testsupport.h"
#include "webserver/bchttpfilecache.h"
#include "webserver/bchttpheld.h"

#include <QMimeDatabase>
#include <QTemporaryDir>
#include <QtTest>

#include <malloc.h>

#include <memory>

namespace filecache {

enum Kind { Answer, PackageAnswer, File, MemberHeads };

// What the heap hands out now, in bytes.
qint64 heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}

// A deep copy: text of its own, shared with nothing.
QString own(const QString &text)
{
    return QString(text.constData(), text.size());
}

// Headers as long as a tile's.
QByteArray heads(int index, char connection)
{
    QByteArray bytes = "HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nContent-Length: 20481\r\n"
                       "Last-Modified: Thu, 17 Dec 2026 05:00:00 GMT\r\nETag: \"12-34-"
        + QByteArray::number(100000 + index) + "\"\r\nAccept-Ranges: bytes\r\nCache-Control: max-age=3600\r\n";
    bytes += connection == 'k' ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
    return bytes;
}

// Entries of one kind, each as the router hands it over, numbered; all the same size.
class Maker
{
public:
    Maker()
    {
        QDir().mkpath(m_dir.filePath(QStringLiteral("out/tiles")));
        m_folder = QFileInfo(m_dir.filePath(QStringLiteral("out"))).canonicalFilePath();
        m_held = BcHttpHeld::open(m_folder, false);
        QFile package(m_dir.filePath(QStringLiteral("out.bcpkg")));
        package.open(QIODevice::WriteOnly);
        package.close();
        m_package = BcHttpHeld::open(QFileInfo(package).canonicalFilePath(), true);
    }
    bool ready() const { return m_held && m_package; }

    static QString rest(int index) { return QStringLiteral("tiles/c%1_l2_3_4.jpg").arg(100000 + index); }
    static QByteArray target(int index) { return "/ab12cd34/" + rest(index).toUtf8(); }

    // Keeps entry index of kind in cache; false when it was not kept.
    bool keep(BcHttpFileCache &cache, Kind kind, int index) const
    {
        switch (kind) {
        case Answer:
        case PackageAnswer: {
            BcHttpFileCache::Known known;
            known.held = kind == Answer ? m_held : m_package;
            known.base = own(kind == Answer ? m_folder : m_folder + QStringLiteral(".bcpkg"));
            known.rest = rest(index);
            known.host = QByteArray("127.0.0.1:8080").append("");
            known.heads = {heads(index, 'c'), heads(index, 'k')};
            known.logTail = QStringLiteral(" - GET ") + QString::fromUtf8(target(index)) + QStringLiteral(" --> ")
                + m_folder + QLatin1Char('/') + known.rest;
            known.offset = index;
            return cache.rememberKnown(target(index), std::move(known));
        }
        case File: {
            BcHttpFileCache::Entry entry;
            entry.path = m_folder + QLatin1Char('/') + rest(index);
            entry.type = m_types.mimeTypeForName(QStringLiteral("image/jpeg"));
            entry.contentType = own(QStringLiteral("image/jpeg"));
            entry.lastModified = own(QStringLiteral("Thu, 17 Dec 2026 05:00:00 GMT"));
            entry.entityTag = QStringLiteral("\"12-34-%1\"").arg(index);
            entry.identity.inode = ino_t(index);
            cache.remember(own(m_folder), rest(index), entry);
            const BcHttpFileCache::Entry *kept = cache.find(m_folder, rest(index));
            if (!kept)
                return false;
            // Written on the entry's first whole answer.
            kept->wholeHeads[0] = heads(index, 'c');
            kept->wholeHeads[1] = heads(index, 'k');
            return true;
        }
        case MemberHeads: {
            QByteArray *written = cache.memberHeads(7, index);
            if (!written || !written[0].isEmpty())
                return false;
            written[0] = heads(index, 'c');
            written[1] = heads(index, 'k');
            return true;
        }
        }
        return false;
    }

    // Whether entry index of kind is kept, and as it was kept; it is used by the look.
    bool kept(BcHttpFileCache &cache, Kind kind, int index) const
    {
        switch (kind) {
        case Answer:
        case PackageAnswer: {
            const BcHttpFileCache::Known *known = cache.known(target(index));
            return known && known->offset == index && known->heads[1] == heads(index, 'k');
        }
        case File: {
            const BcHttpFileCache::Entry *entry = cache.find(m_folder, rest(index));
            return entry && entry->identity.inode == ino_t(index) && entry->wholeHeads[1] == heads(index, 'k');
        }
        case MemberHeads: {
            // Headers not kept are kept empty by the look.
            const QByteArray *written = cache.memberHeads(7, index);
            return written && written[1] == heads(index, 'k');
        }
        }
        return false;
    }

private:
    QTemporaryDir m_dir;
    QString m_folder;
    std::shared_ptr<const BcHttpHeld> m_held;
    std::shared_ptr<const BcHttpHeld> m_package;
    QMimeDatabase m_types;
};

} // namespace filecache

using namespace filecache;

class TestFileCache : public QObject
{
    Q_OBJECT

private slots:
    void aHotEntrySurvivesAStreamOfColdOnes_data();
    void aHotEntrySurvivesAStreamOfColdOnes();
    void theBytesCountedAreTheBytesHeld_data();
    void theBytesCountedAreTheBytesHeld();
    void theNewestOfEachTableStaysWhileOthersComeIn();
};

void TestFileCache::aHotEntrySurvivesAStreamOfColdOnes_data()
{
    // Two hot entries, as the newest entry of each table stays whatever its age.
    QTest::addColumn<int>("hot");
    QTest::addColumn<int>("cold");
    QTest::newRow("answers of a folder") << int(Answer) << int(Answer);
    QTest::newRow("answers of a package") << int(PackageAnswer) << int(PackageAnswer);
    QTest::newRow("files") << int(File) << int(File);
    QTest::newRow("answers among files") << int(Answer) << int(File);
    QTest::newRow("files among answers") << int(File) << int(Answer);
    QTest::newRow("package members' headers among answers") << int(MemberHeads) << int(Answer);
}

void TestFileCache::aHotEntrySurvivesAStreamOfColdOnes()
{
    QFETCH(int, hot);
    QFETCH(int, cold);
    Maker maker;
    QVERIFY(maker.ready());
    // Room for some dozens of entries.
    BcHttpFileCache cache(1 << 20, 64 * 1024);
    const int hotOnes = 2;
    for (int h = 0; h < hotOnes; ++h)
        QVERIFY(maker.keep(cache, Kind(hot), h));
    // The cold ones come once each, the hot ones between every two of them.
    int steady = 0;
    for (int i = hotOnes; i < 1500; ++i) {
        QVERIFY2(maker.keep(cache, Kind(cold), i), qPrintable(QString::number(i)));
        // The cold ones kept are the newest ones, back to the last one given up: looked
        // at from the oldest on, which leaves their order as it was.
        int first = std::max(hotOnes, i - 200);
        while (first <= i && !maker.kept(cache, Kind(cold), first))
            ++first;
        for (int j = first; j <= i; ++j)
            QVERIFY2(maker.kept(cache, Kind(cold), j), qPrintable(QStringLiteral("%1 of %2").arg(j).arg(i)));
        for (int h = 0; h < hotOnes; ++h)
            QVERIFY2(maker.kept(cache, Kind(hot), h), qPrintable(QStringLiteral("hot %1 at %2").arg(h).arg(i)));
        // Once full, each cold one takes the place of one before it, never of them all.
        const int kept = i - first + 1;
        if (first > hotOnes && steady == 0)
            steady = kept;
        if (steady > 0)
            QVERIFY2(kept >= steady - 1, qPrintable(QStringLiteral("%1 kept at %2, %3 before").arg(kept).arg(i).arg(steady)));
        QVERIFY2(cache.bytes() <= cache.maxBytes(), qPrintable(QString::number(cache.bytes())));
    }
    // It filled, and kept some dozens all along.
    QVERIFY2(steady > 10, qPrintable(QString::number(steady)));
}

void TestFileCache::theBytesCountedAreTheBytesHeld_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("answers of a folder") << int(Answer);
    QTest::newRow("answers of a package") << int(PackageAnswer);
    QTest::newRow("files with their headers") << int(File);
    QTest::newRow("package members' headers") << int(MemberHeads);
}

void TestFileCache::theBytesCountedAreTheBytesHeld()
{
    QFETCH(int, kind);
    Maker maker;
    QVERIFY(maker.ready());
    const int count = 4000;
    // Room for them all, and their bytes from an empty cache.
    auto cache = std::make_unique<BcHttpFileCache>(1 << 20, qint64(1) << 30);
    const qint64 before = heapInUse();
    for (int i = 0; i < count; ++i)
        QVERIFY(maker.keep(*cache, Kind(kind), i));
    const qint64 held = heapInUse() - before;
    const qint64 counted = cache->bytes();
    const QString shown = QStringLiteral("%1 bytes counted, %2 held, %3 an entry")
                              .arg(counted).arg(held).arg(double(held) / count, 0, 'f', 0);
    QVERIFY2(counted >= held * 95 / 100 && counted <= held * 110 / 100, qPrintable(shown));
    // And given back when they go.
    cache.reset();
    QVERIFY2(heapInUse() - before < held / 20, qPrintable(QString::number(heapInUse() - before)));
}

void TestFileCache::theNewestOfEachTableStaysWhileOthersComeIn()
{
    // The router hands out a file's or a member's headers and writes them, and the loop
    // keeps an answer before it sends them: the answer must not take their place.
    Maker maker;
    QVERIFY(maker.ready());
    BcHttpFileCache cache(1 << 20, 64 * 1024);
    QVERIFY(maker.keep(cache, File, 1));
    QByteArray *member = cache.memberHeads(7, 1);
    QVERIFY(member);
    member[0] = heads(1, 'c');
    for (int i = 2; i < 500; ++i)
        QVERIFY(maker.keep(cache, Answer, i));
    QVERIFY(cache.bytes() <= cache.maxBytes());
    QCOMPARE(cache.memberHeads(7, 1), member);
    QCOMPARE(member[0], heads(1, 'c'));
    QVERIFY(maker.kept(cache, File, 1));
}

TURNSCOPE_TEST(TestFileCache);
#include "tst_filecache.moc"
