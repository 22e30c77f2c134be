// A serving loop that answered a request before may give the same answer again without
// routing it anew. Whatever changed since (the file, its folder or what stands in its
// place, the package, what the server serves under the prefix, the export's record, the
// program's own folders, the speed limit) and however the
// request differs (another Host, a range, a condition, HEAD, a close), the loop's answer
// and its log line are those of a server that never saw the request.
#include "testsupport/testsupport.h"
#include "webservertest.h"

#include "common/boundary/bcexportrecord.h"
#include "webserver/bchttprequest.h"
#include "webserver/bchttpresponse.h"
#include "webserver/bchttpserver.h"

#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>

using namespace WebServerTest;

namespace {

enum class Source { Folder, Output, Package };
enum class Change {
    Nothing,
    RewrittenInPlace,
    Replaced,
    ReplacedByLink,
    FolderSwapped,
    FolderReplacedByLink,
    FolderRemoved,
    OwnFolderAround,
    RegisteredElsewhere,
    RecordDropsIt,
    SpeedLimit
};
enum class Ask { Same, Head, Range, Condition, Close, OtherLoopbackName, ForeignHost };

const char *const memberName = "tiles/0_0.jpg";

QByteArray bytesOf(quint32 seed, int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator random(seed);
    for (char &c : bytes)
        c = char(random.bounded(256));
    return bytes;
}

bool writePackage(const QString &path, const QByteArray &member)
{
    return WebServerTest::writeStoredPackage(path, {{QString::fromLatin1(memberName), member}});
}

// The same bytes of the same length, written over the old ones in the same file.
bool rewriteInPlace(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) && file.write(bytes) == bytes.size();
}

struct Scene
{
    QTemporaryDir project;
    QTemporaryDir elsewhere;
    Source source = Source::Folder;
    QString folder;
    QString file;
    QString other;
    QString secret;

    bool make(Source kind)
    {
        source = kind;
        secret = project.filePath(QStringLiteral("private/secret.txt"));
        if (!writeFile(secret, "SECRET"))
            return false;
        // An output written outside the opened project is served for what its record lists.
        const QString root = kind == Source::Output ? elsewhere.filePath(QStringLiteral("output"))
                                                    : project.filePath(QStringLiteral("output"));
        other = project.filePath(QStringLiteral("other"));
        if (!writeFile(QDir(other).filePath(QString::fromLatin1(memberName)), bytesOf(9, 3000)))
            return false;
        if (kind == Source::Package) {
            folder = root;
            file = QDir(root).filePath(QStringLiteral("object.bcpkg"));
            return QDir().mkpath(root) && writePackage(file, bytesOf(1, 5000))
                && writePackage(QDir(other).filePath(QStringLiteral("object.bcpkg")), bytesOf(8, 2000));
        }
        folder = root;
        file = QDir(root).filePath(QString::fromLatin1(memberName));
        if (!writeFile(file, bytesOf(1, 5000)) || !writeFile(QDir(root).filePath(QStringLiteral("tiles/1_0.jpg")), "x"))
            return false;
        return kind != Source::Output
            || writeExportRecord(root, {QString::fromLatin1(memberName), QStringLiteral("tiles/1_0.jpg")});
    }

    QString path() const
    {
        return source == Source::Package ? QStringLiteral("/P/") + QString::fromLatin1(memberName)
                                         : QStringLiteral("/S/") + QString::fromLatin1(memberName);
    }

    bool registerOn(BcHttpServer *server, bool elsewhereToo) const
    {
        if (!server || !openProjectIn(server, project.path()))
            return false;
        if (source == Source::Package) {
            const QString package = elsewhereToo ? QDir(other).filePath(QStringLiteral("object.bcpkg")) : file;
            return server->setPackage(QStringLiteral("P"), package);
        }
        return server->setPrefix(QStringLiteral("S"), elsewhereToo ? other : folder);
    }

    // false when the change has no meaning for this source.
    bool apply(Change change, const QList<BcHttpServer *> &servers) const
    {
        switch (change) {
        case Change::Nothing:
            return true;
        case Change::RewrittenInPlace:
            // The package is rewritten whole: a stored member's bytes in place move nothing.
            return source == Source::Package ? writePackage(file, bytesOf(2, 5000)) : rewriteInPlace(file, bytesOf(2, 5000));
        case Change::Replaced: {
            if (source == Source::Package)
                return writePackage(file, bytesOf(3, 4000));
            const QString temporary = file + QStringLiteral(".new");
            return writeFile(temporary, bytesOf(3, 4000))
                && ::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(file).constData()) == 0;
        }
        case Change::ReplacedByLink:
            return QFile::remove(file) && QFile::link(secret, file);
        case Change::FolderSwapped: {
            const QString moved = folder + QStringLiteral(".old");
            if (!QDir().rename(folder, moved))
                return false;
            if (source == Source::Package)
                return QDir().mkpath(folder) && writePackage(file, bytesOf(4, 3000));
            return writeFile(file, bytesOf(4, 3000))
                && (source != Source::Output || writeExportRecord(folder, {QString::fromLatin1(memberName)}));
        }
        case Change::FolderReplacedByLink:
            return QDir().rename(folder, folder + QStringLiteral(".old")) && QFile::link(other, folder);
        case Change::FolderRemoved:
            return QDir(folder).removeRecursively();
        case Change::OwnFolderAround: {
            // The program's data folder becomes a link to the folder: all it holds is the
            // program's own.
            const QString data = project.filePath(QStringLiteral("xdg"));
            if (!QDir().mkpath(data) || !QFile::link(folder, data + QStringLiteral("/BrambleCrestSoftware")))
                return false;
            qputenv("XDG_DATA_HOME", QFile::encodeName(data));
            // The servers look their own folders up again once a second.
            QThread::msleep(1100);
            return true;
        }
        case Change::RegisteredElsewhere:
            for (BcHttpServer *server : servers) {
                if (!registerOn(server, true))
                    return false;
            }
            return true;
        case Change::RecordDropsIt:
            return source == Source::Output && writeExportRecord(folder, {QStringLiteral("tiles/1_0.jpg")});
        case Change::SpeedLimit:
            for (BcHttpServer *server : servers)
                server->setSpeedLimit(1 << 20);
            return true;
        }
        return false;
    }
};

QByteArray requestFor(const QString &path, Ask ask, quint16 port, const QString &entityTag)
{
    QByteArray request = (ask == Ask::Head ? "HEAD " : "GET ") + path.toUtf8() + " HTTP/1.1\r\n";
    switch (ask) {
    case Ask::OtherLoopbackName:
        request += "Host: localhost:" + QByteArray::number(port) + "\r\n";
        break;
    case Ask::ForeignHost:
        request += "Host: pages.example:" + QByteArray::number(port) + "\r\n";
        break;
    default:
        request += hostHeader(port);
        break;
    }
    if (ask == Ask::Range)
        request += "Range: bytes=10-99\r\n";
    if (ask == Ask::Condition)
        request += "If-None-Match: " + entityTag.toUtf8() + "\r\n";
    if (ask == Ask::Close)
        request += "Connection: close\r\n";
    request += "User-Agent: test\r\nAccept: */*\r\n\r\n";
    return request;
}

// The reply with the server's own port left out of it (the answers name no port; pages
// might).
QByteArray comparable(const Reply &reply, quint16 port)
{
    QByteArray raw = reply.raw;
    return raw.replace(QByteArray::number(port), "PORT");
}

} // namespace

class TestRememberedAnswers : public QObject
{
    Q_OBJECT

private slots:
    void answeredAsIfAskedTheFirstTime_data();
    void answeredAsIfAskedTheFirstTime();
    void typedByWhatItHoldsWhereTheNameLeavesItOpen_data();
    void typedByWhatItHoldsWhereTheNameLeavesItOpen();
    void aPlainRequestIsWhatTheParserReads();
};

void TestRememberedAnswers::answeredAsIfAskedTheFirstTime_data()
{
    QTest::addColumn<int>("source");
    QTest::addColumn<int>("change");
    QTest::addColumn<int>("ask");
    const QList<QPair<Source, const char *>> sources = {
        {Source::Folder, "folder"}, {Source::Output, "output"}, {Source::Package, "package"}};
    const QList<QPair<Change, const char *>> changes = {
        {Change::Nothing, "nothing"},
        {Change::RewrittenInPlace, "rewritten in place"},
        {Change::Replaced, "replaced"},
        {Change::ReplacedByLink, "replaced by a link"},
        {Change::FolderSwapped, "folder swapped"},
        {Change::FolderReplacedByLink, "folder replaced by a link"},
        {Change::FolderRemoved, "folder removed"},
        {Change::OwnFolderAround, "the program's own folder around it"},
        {Change::RegisteredElsewhere, "registered elsewhere"},
        {Change::RecordDropsIt, "record drops it"},
        {Change::SpeedLimit, "speed limit"}};
    const QList<QPair<Ask, const char *>> asks = {
        {Ask::Head, "HEAD"}, {Ask::Range, "range"}, {Ask::Condition, "condition"}, {Ask::Close, "close"},
        {Ask::OtherLoopbackName, "localhost"}, {Ask::ForeignHost, "foreign host"}};
    for (const auto &[source, sourceName] : sources) {
        for (const auto &[change, changeName] : changes) {
            if (change == Change::RecordDropsIt && source != Source::Output)
                continue;
            QTest::addRow("%s, %s", sourceName, changeName) << int(source) << int(change) << int(Ask::Same);
        }
        for (const auto &[ask, askName] : asks)
            QTest::addRow("%s, asked with %s", sourceName, askName) << int(source) << int(Change::Nothing) << int(ask);
    }
}

void TestRememberedAnswers::answeredAsIfAskedTheFirstTime()
{
    QFETCH(int, source);
    QFETCH(int, change);
    QFETCH(int, ask);
    const bool hadDataHome = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    const auto restoreDataHome = qScopeGuard([&] {
        if (hadDataHome)
            qputenv("XDG_DATA_HOME", dataHome);
        else
            qunsetenv("XDG_DATA_HOME");
    });
    Scene scene;
    QVERIFY(scene.make(Source(source)));
    // One loop, so that every request meets what the earlier ones left.
    std::unique_ptr<BcHttpServer> primed(startServer(1));
    QVERIFY(scene.registerOn(primed.get(), false));
    primed->shared().logWanted = true;
    const quint16 port = primed->serverPort();
    const QByteArray plain = requestFor(scene.path(), Ask::Same, port, QString());
    // Described, then sent from its descriptor, then given from memory: all the same.
    QList<Reply> first;
    for (int i = 0; i < 4; ++i)
        first << exchange(port, plain);
    QCOMPARE(first.at(0).status, 200);
    for (const Reply &reply : first)
        QCOMPARE(reply.raw, first.at(0).raw);
    const QStringList firstLines = primed->shared().requestLog.take();
    QCOMPARE(firstLines.size(), 4);
    QCOMPARE(firstLines.last(), firstLines.first());

    // Registered as the first one was, it meets the change with no memory of the request.
    std::unique_ptr<BcHttpServer> fresh(startServer(1));
    QVERIFY(scene.registerOn(fresh.get(), false));
    fresh->shared().logWanted = true;
    QVERIFY(scene.apply(Change(change), {primed.get(), fresh.get()}));

    const QString entityTag = first.at(0).header(QStringLiteral("ETag"));
    const bool head = Ask(ask) == Ask::Head;
    const Reply again = exchange(port, requestFor(scene.path(), Ask(ask), port, entityTag), head);
    const quint16 freshPort = fresh->serverPort();
    const Reply firstTime = exchange(freshPort, requestFor(scene.path(), Ask(ask), freshPort, entityTag), head);
    QVERIFY(firstTime.status != 0);
    QCOMPARE(comparable(again, port), comparable(firstTime, freshPort));
    QCOMPARE(again.closed, firstTime.closed);
    // A file's answer says what the connection then does: ends it when asked to.
    if (again.status == 200 && (Ask(ask) == Ask::Same || Ask(ask) == Ask::Close))
        QCOMPARE(again.header(QStringLiteral("Connection")),
                 Ask(ask) == Ask::Close ? QStringLiteral("close") : QStringLiteral("keep-alive"));
    QVERIFY(!again.raw.contains("SECRET"));
    // The log says of it what it says of the first request.
    const QStringList lines = primed->shared().requestLog.take();
    const QStringList freshLines = fresh->shared().requestLog.take();
    QCOMPARE(lines.size(), freshLines.size());
    for (qsizetype i = 0; i < lines.size(); ++i)
        QCOMPARE(QString(lines.at(i)).replace(QString::number(port), QStringLiteral("PORT")),
                 QString(freshLines.at(i)).replace(QString::number(freshPort), QStringLiteral("PORT")));
}

void TestRememberedAnswers::typedByWhatItHoldsWhereTheNameLeavesItOpen_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray tail = bytesOf(5, 30000);
    QTest::newRow("a tile, by its name") << "tile.jpg" << QByteArray("\xff\xd8\xff\xe0") + tail;
    QTest::newRow("a PNG without a suffix, by its bytes") << "picture" << QByteArray("\x89PNG\r\n\x1a\n") + tail;
    QTest::newRow("a PDF without a suffix, by its bytes") << "scan" << QByteArray("%PDF-1.7\n") + tail;
    QTest::newRow("a suffix of two types, the bytes of a translation")
        << "strings.ts" << QByteArray("<?xml version=\"1.0\"?>\n<!DOCTYPE TS>\n<TS version=\"2.1\"></TS>\n");
    QTest::newRow("a suffix of two types, the bytes of a video stream")
        << "clip.ts" << QByteArray(188, '\x47') + tail;
    QTest::newRow("nothing to tell it by") << "blob" << tail;
}

// The type a file is sent with is told from its name, and from its first bytes where the
// name leaves it open, on the first answer as on those given again; what is read to tell
// it moves nothing of what is sent.
void TestRememberedAnswers::typedByWhatItHoldsWhereTheNameLeavesItOpen()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QTemporaryDir project;
    const QString file = project.filePath(QStringLiteral("served/") + name);
    QVERIFY(writeFile(file, bytes));
    std::unique_ptr<BcHttpServer> server(startServer(1));
    QVERIFY(server && openProjectIn(server.get(), project.path()));
    QVERIFY(server->setPrefix(QStringLiteral("S"), project.filePath(QStringLiteral("served"))));
    const QString type = BcHttpResponse::contentTypeOf(QMimeDatabase().mimeTypeForFileNameAndData(file, bytes));
    for (int i = 0; i < 3; ++i) {
        const Reply reply = get(server->serverPort(), QStringLiteral("/S/") + name);
        QCOMPARE(reply.status, 200);
        QCOMPARE(reply.header(QStringLiteral("Content-Type")), type);
        QVERIFY(reply.body == bytes);
    }
}

// Whatever the loop reads as a plain request, the parser reads the same way: a GET or HEAD
// with one Host of the same value, nothing it answers a range, a condition or an upgrade
// for, a version it speaks, a target within the limit, no body, and the same choice to keep
// the connection. Header blocks are made up of every piece either reader looks at, spelled
// in every case, spaced and repeated at random.
void TestRememberedAnswers::aPlainRequestIsWhatTheParserReads()
{
    const QList<QByteArray> methods = {"GET", "HEAD", "get", "POST", "GET\t", "HEAD "};
    const qsizetype limit = BcHttpRequest::maxTargetBytes;
    const QList<QByteArray> targets = {"/P/a.jpg", "/S/tiles/0_0.jpg?x=1", "/a%20b", "/a\tb", "a.jpg", "/\xc3\xa9", "/",
                                       "/" + QByteArray(limit - 1, 'a'), "/" + QByteArray(limit, 'a')};
    const QList<QByteArray> versions = {"HTTP/1.1", "HTTP/1.0", "http/1.1", "HTTP/2", "", "HTTP/9.9", "HTTP/1.2"};
    const QList<QByteArray> names = {"Host", "host", "HOST", " Host", "Connection", "connection", "Range", "range",
                                     "If-None-Match", "If-Modified-Since", "Upgrade", "User-Agent", "Accept",
                                     "Cookie", "Hos\xc4\xb1t", "X-Host", "Content-Length", "content-length",
                                     "Transfer-Encoding"};
    const QList<QByteArray> values = {"127.0.0.1:8080", " localhost:8080 ", "keep-alive", "close", "Keep-Alive, x",
                                      "bytes=0-9", "\"tag\"", "", "\xc3\xa9", "0", "5", "chunked"};
    const QList<QByteArray> ends = {"\r\n", "\n"};
    QRandomGenerator random(20261216);
    int plainOnes = 0;
    for (int i = 0; i < 40000; ++i) {
        const QByteArray end = ends.at(random.bounded(ends.size()));
        QByteArray block = random.bounded(8) == 0 ? end : QByteArray();
        block += methods.at(random.bounded(methods.size())) + ' ' + targets.at(random.bounded(targets.size()));
        const QByteArray version = versions.at(random.bounded(versions.size()));
        if (!version.isEmpty())
            block += ' ' + version;
        block += end;
        // Mostly with a Host among the headers, in one of its spellings.
        const bool host = random.bounded(4) != 0;
        for (int h = random.bounded(4) + (host ? 1 : 0); h > 0; --h) {
            const QByteArray name = names.at(random.bounded(host && h == 1 ? 4 : names.size()));
            block += name + (random.bounded(2) ? ": " : ":") + values.at(random.bounded(values.size())) + end;
        }
        block += end;
        BcHttpRequest::Plain plain;
        if (!BcHttpRequest::readPlain(block, &plain))
            continue;
        ++plainOnes;
        const BcHttpRequest parsed = BcHttpRequest::parse(block);
        const QByteArray shown = block.toPercentEncoding(" :/\r\n-=.,");
        QVERIFY2(parsed.method == (plain.head ? QLatin1String("HEAD") : QLatin1String("GET")), shown.constData());
        QVERIFY2(parsed.hostHeaders == 1, shown.constData());
        QVERIFY2(parsed.header("host") == QString::fromLatin1(plain.host), shown.constData());
        QVERIFY2(!parsed.ranged && !parsed.ifModifiedSince.isValid() && parsed.ifNoneMatch.isEmpty(), shown.constData());
        QVERIFY2(!parsed.headers.contains(QStringLiteral("range")) && !parsed.headers.contains(QStringLiteral("upgrade")),
                 shown.constData());
        QVERIFY2(parsed.wantsKeepAlive() == plain.keepAlive, shown.constData());
        QVERIFY2(parsed.versionSupported() && !parsed.targetTooLong && !parsed.bodyUnread, shown.constData());
        QVERIFY2(QUrl::fromEncoded(plain.target.toByteArray(), QUrl::TolerantMode) == parsed.url, shown.constData());
    }
    // The made-up blocks hold plain requests too, not only refusals.
    QVERIFY2(plainOnes > 500, qPrintable(QString::number(plainOnes)));
}

TURNSCOPE_TEST(TestRememberedAnswers);
#include "tst_rememberedanswers.moc"
