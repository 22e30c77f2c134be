// Served files are typed by the suffix that decides their type, once a suffix: every name
// a kept type is found for must be one the database types the same, by its name alone,
// whatever the file holds.
#include "testsupport/testsupport.h"
#include "webserver/bchttpresponse.h"
#include "webserver/bchttptypes.h"

#include <QMimeDatabase>
#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>
#include <cstring>
#include <random>

namespace httptypestest {

// Bytes the database is asked to type, noting whether it read any: a device of its own,
// unbuffered, as the server's descriptor reader is (a buffer would hand its bytes out
// without reading them).
class WatchedBytes : public QIODevice
{
public:
    explicit WatchedBytes(const QByteArray &bytes)
        : m_bytes(bytes)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    qint64 size() const override { return m_bytes.size(); }
    bool wasRead() const { return m_read; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        m_read = true;
        const qint64 count = std::min(maxSize, m_bytes.size() - pos());
        if (count <= 0)
            return 0;
        std::memcpy(data, m_bytes.constData() + pos(), size_t(count));
        return count;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    const QByteArray m_bytes;
    bool m_read = false;
};

QString randomCase(const QString &text, QRandomGenerator &random)
{
    QString out = text;
    for (QChar &c : out)
        c = random.bounded(2) ? c.toUpper() : c.toLower();
    return out;
}

} // namespace httptypestest

class TestHttpTypes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void aKeptTypeIsTheDatabasesForEveryNameOfItsSuffix();
    void wholeNamesDecideForThemselves_data();
    void wholeNamesDecideForThemselves();
};

void TestHttpTypes::initTestCase()
{
    BcHttpTypes::prepare();
    QTRY_VERIFY_WITH_TIMEOUT(!BcHttpTypes::nameKey(QStringLiteral("x.jpg")).isEmpty(), 30000);
}

// Names made of every glob of the database: each suffix after stems of tiles, of literal
// names and of names other globs match, in random case, with one and two dots, beside the
// literal names and the others' examples themselves; typed in random order, each against
// a picture's bytes and a text's.
void TestHttpTypes::aKeptTypeIsTheDatabasesForEveryNameOfItsSuffix()
{
    using namespace httptypestest;
    QRandomGenerator random(20261218);
    const QMimeDatabase database;
    QStringList suffixes;
    QStringList wholeNames;
    for (const QMimeType &type : database.allMimeTypes()) {
        for (const QString &glob : type.globPatterns()) {
            if (glob.startsWith(QLatin1Char('*')) && !glob.mid(1).contains(QRegularExpression(QStringLiteral("[*?\\[]"))))
                suffixes << glob.mid(1);
            else
                wholeNames << QString(glob).replace(QLatin1Char('*'), QStringLiteral("x")).remove(QRegularExpression(QStringLiteral("\\[[^]]*\\]|\\?")));
        }
    }
    QVERIFY(suffixes.size() > 100);
    const QStringList stems{QStringLiteral("c0_l1_02_3"), QStringLiteral("index"), QStringLiteral("a.b"),
                            QStringLiteral("README"),    QStringLiteral("Makefile"), QStringLiteral("core"),
                            QStringLiteral("libx.so.1"), QStringLiteral("123")};
    QStringList names = wholeNames;
    for (const QString &suffix : std::as_const(suffixes)) {
        for (const QString &stem : stems)
            names << stem + suffix << stem + randomCase(suffix, random);
        names << wholeNames.at(int(random.bounded(int(wholeNames.size())))) + suffix;
    }
    std::shuffle(names.begin(), names.end(), std::mt19937(20261218));

    BcHttpTypes types;
    int found = 0;
    QStringList wrong;
    for (const QString &name : std::as_const(names)) {
        WatchedBytes picture(QByteArray::fromHex("89504e470d0a1a0a0000000d49484452"));
        WatchedBytes text("plain words of a file\n");
        const QMimeType byPicture = database.mimeTypeForFileNameAndData(name, &picture);
        const QMimeType byText = database.mimeTypeForFileNameAndData(name, &text);
        const QString key = BcHttpTypes::nameKey(name);
        BcHttpTypes::Type kept;
        if (types.find(key, &kept)) {
            ++found;
            if (picture.wasRead() || text.wasRead() || kept.mime != byPicture || kept.mime != byText
                || kept.contentType != BcHttpResponse::contentTypeOf(byPicture))
                wrong << QStringLiteral("%1: kept %2, the database %3 / %4").arg(name, kept.mime.name(), byPicture.name(), byText.name());
        } else if (!picture.wasRead()) {
            types.keep(key, {byPicture, BcHttpResponse::contentTypeOf(byPicture)});
        }
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.mid(0, 20).join(QLatin1Char('\n'))));
    // Many were typed by a suffix typed before (the others stand for themselves or differ
    // in case).
    QVERIFY2(found > names.size() / 5, qPrintable(QStringLiteral("%1 of %2").arg(found).arg(names.size())));
}

void TestHttpTypes::wholeNamesDecideForThemselves_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("keyed");
    QTest::newRow("a tile") << "tiles/c0_l1_02_3.jpg" << true;
    QTest::newRow("two suffixes") << "a.tar.gz" << true;
    QTest::newRow("a literal name with a suffix") << "CMakeLists.txt" << false;
    QTest::newRow("a literal name in other case") << "cmakelists.TXT" << false;
    QTest::newRow("a name another glob matches") << "README.txt" << false;
    QTest::newRow("a suffix in other case") << "photo.JPG" << false;
    QTest::newRow("no suffix the database knows") << "notes.qqqqqq" << false;
    QTest::newRow("no name") << "folder/" << false;
}

void TestHttpTypes::wholeNamesDecideForThemselves()
{
    QFETCH(QString, name);
    QFETCH(bool, keyed);
    QCOMPARE(!BcHttpTypes::nameKey(name).isEmpty(), keyed);
}

TURNSCOPE_TEST(TestHttpTypes);
#include "tst_httptypes.moc"
