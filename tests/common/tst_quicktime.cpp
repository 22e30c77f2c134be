/*
 * Builds QuickTime files in memory, atom by atom, and checks what QuickTimeFile reads from them: a
 * result code and the width and height of each track. The fixtures cover the usual layouts, and
 * the tests add damaged, compressed, cut-off and oversized ones. Most tests parse bytes directly;
 * one goes through files on disk to check the read limit and the error codes. A result of 0 means
 * a movie atom was found and -2 that none was, whatever the state of the tracks inside it.
 */
#include "common/quicktimefile.h"

#include "common/quicktimefixtures.h"
#include "testsupport/testsupport.h"

#include <QTemporaryDir>
#include <QtEndian>

using namespace QuickTimeFixtures;

namespace {

// The name is a bare pointer used for row names and failure messages, so it has to be a string
// literal or otherwise outlive the fixture.
struct Fixture {
    const char *name;
    QByteArray bytes;
};

QList<Fixture> fixtures()
{
    return {
        {"movie after file type, free and media data",
         fileType() + atom("free", QByteArray(16, '\0')) + atom("mdat", QByteArray(64, 'x')) + movie()},
        {"media data with a 64-bit size before the movie",
         fileType() + wideAtom("mdat", QByteArray(40, 'm')) + movie()},
        {"compressed movie", fileType() + compressedMovie(movie())},
        {"movie as the last atom of size 0",
         fileType() + [] {
             // The first four bytes of an atom are its big-endian size. A size of 0 means that the
             // atom reaches to the end of the file, which is why it has to come last.
             QByteArray m = movie();
             qToBigEndian(quint32(0), m.data());
             return m;
         }()},
    };
}

QList<QSizeF> trackSizes(QuickTimeFile &file)
{
    // One entry per track, in file order. A track without a header gives a default QSizeF, which
    // is invalid and so differs from a real track of 0 by 0.
    QList<QSizeF> sizes;
    for (QTAtomTrackContainer *track : file.tracks) {
        QTTrackHeaderAtom *header = file.findTrackHeader(track);
        sizes.append(header ? QSizeF(header->width(), header->height()) : QSizeF());
    }
    return sizes;
}

} // namespace

class TestQuickTime : public QObject
{
    Q_OBJECT

private slots:
    void findsTracks_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("result");
        QTest::addColumn<QList<QSizeF>>("sizes");
        // movie() holds two tracks, and the first has no picture size.
        const QList<QSizeF> twoTracks = {QSizeF(0, 0), QSizeF(640, 480)};
        for (const Fixture &fixture : fixtures())
            QTest::newRow(fixture.name) << fixture.bytes << 0 << twoTracks;
        // Track atoms are not the issue here: the movie atom has to stand at the top level, so the
        // result is -2.
        QTest::newRow("a movie nested in another atom is not looked for")
            << fileType() + atom("wrap", movie()) << -2 << QList<QSizeF>();
        QTest::newRow("no data") << QByteArray() << -2 << QList<QSizeF>();
        // Halves and quarters have exact values in 16.16 fixed point: 640.5 * 65536 = 41975808.
        // The sizes can therefore be compared exactly.
        QTest::newRow("half a pixel survives the fixed-point width")
            << movie(640.5, 360.25) << 0 << QList<QSizeF>{QSizeF(0, 0), QSizeF(640.5, 360.25)};
        // The cmov atom names a method but brings no cmvd data. The plain track beside it must
        // still be found.
        QTest::newRow("compressed header without its data is passed over")
            << atom("moov", atom("cmov", atom("dcom", "zlib")) + track(7, 320, 240)) << 0
            << QList<QSizeF>{QSizeF(320, 240)};
        // The data claims to inflate to 500 bytes, but the 40 bytes that follow are no zlib
        // stream.
        QTest::newRow("compressed header that does not inflate is passed over")
            << atom("moov", atom("cmov", atom("cmvd", be32(500) + QByteArray(40, '\x55'))) + track(7, 320, 240))
            << 0 << QList<QSizeF>{QSizeF(320, 240)};
        // An atom needs 8 bytes for size and type, so a size of 4 gives no place to go on from.
        // The 1 by 1 track behind it is never reached.
        QTest::newRow("a size below the header ends the container, earlier tracks stay")
            << atom("moov", track(3, 100, 50) + be32(4) + QByteArray("trak") + track(4, 1, 1)) << 0
            << QList<QSizeF>{QSizeF(100, 50)};
        // The track itself is still listed, but its size is invalid: the header ends before width
        // and height, which stand at its end.
        QTest::newRow("a track header cut short counts as absent")
            << atom("moov", atom("trak", trackHeader(5, 64, 64).left(60))) << 0 << QList<QSizeF>{QSizeF()};
    }

    void findsTracks()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, result);
        QFETCH(QList<QSizeF>, sizes);
        QuickTimeFile file;
        QCOMPARE(file.parseData(bytes), result);
        QCOMPARE(trackSizes(file), sizes);
    }

    // Damaged or cut-off files: every prefix of every fixture parses without reading
    // past its bytes, and a track header is either whole or not there.
    void everyTruncationIsSafe()
    {
        for (const Fixture &fixture : fixtures()) {
            // Starts at no bytes and includes the full length, so the undamaged fixture is checked
            // as well.
            for (int length = 0; length <= fixture.bytes.size(); ++length) {
                QuickTimeFile file;
                const int result = file.parseData(fixture.bytes.left(length));
                QVERIFY2(result == 0 || result == -2, fixture.name);
                // The fixtures hold only the sizes 0 by 0 and 640 by 480. Any other valid size
                // would mean that a header was read from incomplete bytes.
                for (const QSizeF &size : trackSizes(file))
                    QVERIFY2(!size.isValid() || size == QSizeF(0, 0) || size == QSizeF(640, 480),
                             qPrintable(QStringLiteral("%1 at %2").arg(QLatin1String(fixture.name)).arg(length)));
            }
        }
    }

    void readsFromFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("maxBytes");
        QTest::addColumn<int>("result");
        // A limit of -1 reads the whole file. An empty path and a file that cannot be opened have
        // separate codes, -99 and -1.
        QTest::newRow("empty path") << QString() << qint64(-1) << -99;
        QTest::newRow("missing file") << QStringLiteral("missing.mov") << qint64(-1) << -1;
        QTest::newRow("whole file") << QStringLiteral("movie.mov") << qint64(-1) << 0;
        // With 200 bytes, 92 bytes of the movie atom at 108 are read. That is enough for result 0,
        // although the movie is cut short; with 100 bytes its start is not reached.
        QTest::newRow("movie begins inside the bytes read") << QStringLiteral("movie.mov") << qint64(200) << 0;
        QTest::newRow("movie begins after the bytes read") << QStringLiteral("movie.mov") << qint64(100) << -2;
    }

    void readsFromFiles()
    {
        QFETCH(QString, name);
        QFETCH(qint64, maxBytes);
        QFETCH(int, result);
        QTemporaryDir dir;
        QFile out(dir.filePath(QStringLiteral("movie.mov")));
        QVERIFY(out.open(QIODevice::WriteOnly));
        // ftyp (20) + mdat (88): the movie atom starts at byte 108.
        out.write(fileType() + atom("mdat", QByteArray(80, 'x')) + movie());
        // Closing flushes the buffer; the parser opens the file anew and must find all bytes.
        out.close();
        QuickTimeFile file;
        // An empty name is passed on as an empty path, since dir.filePath() would turn it into the
        // folder's path.
        QCOMPARE(file.parse(name.isEmpty() ? QString() : dir.filePath(name), maxBytes), result);
    }

    void compressedEqualsPlain()
    {
        QuickTimeFile plain;
        QCOMPARE(plain.parseData(movie(1920, 1080)), 0);
        QuickTimeFile compressed;
        QCOMPARE(compressed.parseData(compressedMovie(movie(1920, 1080))), 0);
        QCOMPARE(trackSizes(compressed), trackSizes(plain));
        // Guards the comparison above, which two empty lists would also pass.
        QCOMPARE(compressed.tracks.size(), 2);
    }

    // A small deflated header that would grow past the limit is passed over whole.
    void inflationIsCapped()
    {
        // The two atom headers add 16 bytes, so the inflated data comes to inflateLimit + 16, just
        // past the limit. The zeros deflate to very little, so the input itself stays small.
        const QByteArray huge = atom("moov", atom("free", QByteArray(QuickTimeFile::inflateLimit, '\0')));
        QuickTimeFile file;
        // qCompress() puts the inflated length in four big-endian bytes before the zlib data, the
        // same layout that cmvd uses.
        QCOMPARE(file.parseData(atom("moov", atom("cmov", atom("cmvd", qCompress(huge, 1))) + track(9, 10, 20))), 0);
        QCOMPARE(trackSizes(file), QList<QSizeF>{QSizeF(10, 20)});
    }

    void atomsKeepTheirTypes()
    {
        // The explicit length is needed because the text begins with a zero byte: 2 bytes length
        // (5), 2 bytes language, 5 letters, 9 in all.
        const QByteArray name = QByteArray("\0\5\0\0Hello", 9); // length, language, text
        QByteArray userType("\xA9nam", 4);
        // The user data atom is put together by hand: 8 bytes of header and 9 of content give it a
        // size of 17.
        const QByteArray bytes =
            atom("moov", movieHeader() + atom("udta", be32(quint32(8 + name.size())) + userType + name) + track(1, 2, 3));
        QuickTimeFile file;
        QCOMPARE(file.parseData(bytes), 0);
        QTAtomContainer *moov = dynamic_cast<QTAtomContainer *>(file.root()->findAtom(qtAtomType("moov"), false));
        QVERIFY(moov);
        // The type starts with a byte above 127, so it is read from raw bytes as a big-endian
        // number, the form in which the parser reports it.
        const quint32 type = qFromBigEndian<quint32>(userType.constData());
        // The atom lies inside udta, so it is found only when the second argument asks for a
        // search below the direct children; with false the same call finds nothing.
        auto *user = dynamic_cast<QTUserDataAtom *>(moov->findAtom(type, true));
        QVERIFY(user);
        QCOMPARE(user->type(), type);
        QCOMPARE(user->describe(), QStringLiteral("string: Hello"));
        QCOMPARE(user->depth(), 2);
        QVERIFY(!moov->findAtom(type, false));
        QVERIFY(dynamic_cast<QTMovieHeaderAtom *>(moov->findAtom(qtAtomType("mvhd"), false)));
        // The search includes the atom it starts from.
        QCOMPARE(moov->findAtom(qtAtomType("moov"), false), moov);
    }
};

TURNSCOPE_TEST(TestQuickTime);
#include "tst_quicktime.moc"
