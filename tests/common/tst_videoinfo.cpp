/*
 * Checks how video ids are taken from addresses, how titles and descriptions are fetched from
 * video services and web pages, and how frame sizes are read from movie files. The fetching tests
 * run a loopback server, point the service settings at it, start a lookup and wait for its signal,
 * then compare the signal's arguments and the requests the server recorded. That a request was not
 * sent, or gave no result, is shown by a later one that does answer. Stored settings are the state
 * shared between tests, and init() clears them.
 */
#include "common/bcappsettings.h"
#include "common/bcdatafromvideo.h"
#include "common/boundary/bcoutsidereply.h"
#include "common/bctitlefromwebpage.h"
#include "common/bcvideofile.h"
#include "common/bcvideourl.h"

#include "common/loopbackhttpserver.h"
#include "common/quicktimefixtures.h"
#include "testsupport/testsupport.h"

#include <QNetworkReply>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

using namespace QuickTimeFixtures;

namespace {

// A well-formed id of 11 characters. The lookup tests need one that passes isYoutubeVideoId(), as
// others are not sent.
const QString youtubeId = QStringLiteral("dQw4w9WgXcQ");

// A reply whose whole body is there at its first readyRead, as a fast server's often is;
// aborting it reports it finished at once, as the network layer's replies do.
class WholeBodyReply : public QNetworkReply
{
public:
    explicit WholeBodyReply(const QByteArray &body)
        : m_body(body)
    {
        // The reply has to be open before it can be read. Unbuffered keeps QIODevice from holding
        // bytes of its own, so m_at alone tells how much was taken.
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    void deliver() { emit readyRead(); }
    void abort() override
    {
        // A second abort() does nothing, so finished goes out at most once.
        if (isFinished())
            return;
        // Error and finished state are set before the signal, so slots connected to it see the
        // final state. The device is closed by then as well, so such a slot can no longer read the
        // body from the reply itself.
        setError(OperationCanceledError, QStringLiteral("aborted"));
        setFinished(true);
        close();
        emit finished();
    }
    qint64 bytesAvailable() const override { return m_body.size() - m_at + QNetworkReply::bytesAvailable(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // At the end of the body this gives 0, which means that nothing more is there and is not
        // an error. The cast gives std::min two arguments of one type.
        const qint64 n = std::min(maxSize, qint64(m_body.size()) - m_at);
        std::copy_n(m_body.constData() + m_at, n, data);
        m_at += n;
        return n;
    }

private:
    QByteArray m_body;
    // Read position, between 0 and the size of m_body. It just moves forward, by the bytes each
    // read hands out.
    qint64 m_at = 0;
};

} // namespace

class TestVideoInfo : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Addresses and keys stored by one test would otherwise reach the next, and the checks
        // that depend on a missing key would depend on the order of the tests.
        QSettings().remove(QStringLiteral("video"));
    }

    // The host has to match exactly, so the mobile host and names that merely contain a known host
    // give an empty id. The path and query must have the known form too; a watch address without v
    // yields nothing.
    void youtubeIds_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("id");
        QTest::newRow("watch address") << "https://www.youtube.com/watch?v=dQw4w9WgXcQ&t=3" << youtubeId;
        QTest::newRow("bare host") << "https://youtube.com/watch?v=abc" << "abc";
        QTest::newRow("shorts") << "https://www.youtube.com/shorts/dQw4w9WgXcQ" << youtubeId;
        // The rest of the query is joined on with an ampersand. The result X&t=42 can follow v= in
        // a watch address, but isYoutubeVideoId() does not take such a form as a plain id.
        QTest::newRow("short link with its query") << "https://youtu.be/X?t=42" << "X&t=42";
        QTest::newRow("mobile host") << "https://m.youtube.com/watch?v=abc" << "";
        QTest::newRow("watch without v") << "https://www.youtube.com/watch?list=1" << "";
        QTest::newRow("no query") << "https://www.youtube.com/watch" << "";
        QTest::newRow("look-alike host") << "https://www.youtube.com.example.org/watch?v=abc" << "";
        QTest::newRow("host in the path") << "https://example.org/www.youtube.com/watch?v=abc" << "";
    }

    void youtubeIds()
    {
        QFETCH(QString, url);
        QFETCH(QString, id);
        QCOMPARE(youtubeIdFromUrl(QUrl(url)), id);
    }

    void vimeoIds_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("id");
        QTest::newRow("number") << "https://vimeo.com/123456" << "123456";
        QTest::newRow("number and hash") << "https://vimeo.com/123456/abcdef" << "123456/abcdef";
        // Words in front of the number are skipped. A part after the number, as in the row above,
        // is kept as the hash that belongs to it.
        QTest::newRow("channel") << "https://www.vimeo.com/channels/staffpicks/123456" << "123456";
        QTest::newRow("fragment") << "https://vimeo.com/123456#t=10" << "123456#t=10";
        QTest::newRow("letters only") << "https://vimeo.com/abcdef" << "";
        QTest::newRow("other host") << "https://example.org/123456" << "";
        QTest::newRow("look-alike host") << "https://vimeo.com.example.org/123456" << "";
        QTest::newRow("no path") << "https://vimeo.com" << "";
    }

    void vimeoIds()
    {
        QFETCH(QString, url);
        QFETCH(QString, id);
        QCOMPARE(vimeoIdFromUrl(QUrl(url)), id);
    }

    // These checks are stricter than the functions that read addresses: 123456/abcdef is a valid
    // result of vimeoIdFromUrl() but not a plain Vimeo id. The lookups put ids into request
    // addresses, so characters such as slashes and ampersands must not pass.
    void idForms_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("youtube");
        QTest::addColumn<bool>("vimeo");
        QTest::newRow("youtube id") << youtubeId << true << false;
        QTest::newRow("youtube id with its query") << "dQw4w9WgXcQ&t=42" << false << false;
        QTest::newRow("path characters") << "../../x?y=1" << false << false;
        QTest::newRow("vimeo number") << "123456" << false << true;
        QTest::newRow("vimeo number and hash") << "123456/abcdef" << false << false;
        QTest::newRow("empty") << "" << false << false;
    }

    void idForms()
    {
        QFETCH(QString, id);
        QFETCH(bool, youtube);
        QFETCH(bool, vimeo);
        QCOMPARE(isYoutubeVideoId(id), youtube);
        QCOMPARE(isVimeoVideoId(id), vimeo);
    }

    // Plain http is accepted for the loopback machine alone, which is what lets the tests below
    // use their own server. A refused address comes back as an invalid QUrl.
    void serviceAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("https") << "https://api.example.org/v" << true;
        QTest::newRow("plain http to another machine") << "http://api.example.org/v" << false;
        QTest::newRow("plain http on loopback") << "http://127.0.0.1:8080/v" << true;
        QTest::newRow("other scheme") << "ftp://api.example.org/v" << false;
        QTest::newRow("no host") << "https:///v" << false;
    }

    void serviceAddresses()
    {
        QFETCH(QString, address);
        QFETCH(bool, accepted);
        QSettings().setValue(QStringLiteral("video/test"), address);
        QCOMPARE(videoServiceAddress(BcAppSetting<QString>(QStringLiteral("video/test"))).isValid(), accepted);
    }

    void youtubeTitle()
    {
        LoopbackHttpServer server;
        server.responses["/youtube/v3/videos"] = LoopbackHttpServer::ok(
            R"({"items":[{"snippet":{"title":"<b>Sky</b> & sea","description":"Waves"}}]})");
        QSettings settings;
        settings.setValue(BcAppSettings::youtubeApi.key(), server.base() + "/youtube/v3/videos");
        settings.setValue(BcAppSettings::youtubeKey.key(), QStringLiteral("test-key"));
        BcDataFromVideo lookup;
        QSignalSpy spy(&lookup, &BcDataFromVideo::returnDataItem);
        lookup.requestYoutubeData(youtubeId, BcDataFromVideo::Title);
        // The answer arrives through the event loop, which wait() runs until the signal comes;
        // after ten seconds it gives up and returns false.
        QVERIFY(spy.wait(10000));
        QCOMPARE(spy.at(0).at(0).toString(), youtubeId);
        QCOMPARE(spy.at(0).at(1).value<BcDataFromVideo::VideoDataItem>(), BcDataFromVideo::Title);
        // The title is passed on as the service sent it. Tags and ampersands are not escaped, so
        // code that shows it as rich text has to do that.
        QCOMPARE(spy.at(0).at(2).toString(), QStringLiteral("<b>Sky</b> & sea"));
        // Compares the complete list, so this also shows that one lookup makes one request. A
        // change in the order of the query parameters would fail here.
        QCOMPARE(server.requests,
                 QStringList{"/youtube/v3/videos?id=dQw4w9WgXcQ&key=test-key&part=snippet,contentDetails&type=video"});
    }

    // Requests that must not go out are followed by one that must: when its answer is
    // in, the server has seen everything that was sent.
    void nothingSentWithoutKeyOrForBadIds()
    {
        LoopbackHttpServer server;
        server.responses["/video/42.json"] = LoopbackHttpServer::ok(R"([{"title":"Fine"}])");
        QSettings settings;
        settings.setValue(BcAppSettings::youtubeApi.key(), server.base() + "/youtube/v3/videos");
        settings.setValue(BcAppSettings::vimeoApi.key(), server.base() + "/video/");
        BcDataFromVideo lookup;
        QSignalSpy spy(&lookup, &BcDataFromVideo::returnDataItem);
        lookup.requestYoutubeData(youtubeId, BcDataFromVideo::Title); // no key configured
        // With the key now present, the next YouTube request can be held back only because of its
        // id.
        settings.setValue(BcAppSettings::youtubeKey.key(), QStringLiteral("test-key"));
        // Sent as it is, this id would add a second part parameter to the query. The id in the
        // next request would climb out of the path in the same way.
        lookup.requestYoutubeData(QStringLiteral("abc&part=x"), BcDataFromVideo::Title);
        lookup.requestVimeoData(QStringLiteral("../../admin"), BcDataFromVideo::Title);
        lookup.requestVimeoData(QStringLiteral("42"), BcDataFromVideo::Title);
        QVERIFY(spy.wait(10000));
        QCOMPARE(server.requests, QStringList{"/video/42.json"});
        // Requests that are held back give no signal, so a caller cannot count on an answer to
        // each call.
        QCOMPARE(spy.size(), 1);
    }

    // The object with the title may be wrapped in an array or in a function call. Both forms have
    // to give the same fields as a bare object.
    void vimeoAnswers_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("value");
        QTest::newRow("description inside an array") << QByteArray(R"([{"title":"T","description":"D"}])")
                                                     << int(BcDataFromVideo::Description) << "D";
        QTest::newRow("text around the braces") << QByteArray(R"(callback({"title":"Wave"});)")
                                                << int(BcDataFromVideo::Title) << "Wave";
    }

    void vimeoAnswers()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, item);
        QFETCH(QString, value);
        LoopbackHttpServer server;
        server.responses["/api/v2/video/777.json"] = LoopbackHttpServer::ok(body);
        QSettings().setValue(BcAppSettings::vimeoApi.key(), server.base() + "/api/v2/video/");
        BcDataFromVideo lookup;
        QSignalSpy spy(&lookup, &BcDataFromVideo::returnDataItem);
        lookup.requestVimeoData(QStringLiteral("777"), BcDataFromVideo::VideoDataItem(item));
        QVERIFY(spy.wait(10000));
        QCOMPARE(spy.at(0).at(2).toString(), value);
    }

    void secondRequestForOneIdWins()
    {
        LoopbackHttpServer server;
        server.responses["/video/5.json"] = LoopbackHttpServer::ok(R"({"title":"T","description":"D"})");
        server.responses["/video/6.json"] = LoopbackHttpServer::ok(R"({"title":"Six"})");
        // Has no slash at the end, unlike the address in vimeoAnswers(), yet the request must
        // still go to /video/5.json.
        QSettings().setValue(BcAppSettings::vimeoApi.key(), server.base() + "/video");
        BcDataFromVideo lookup;
        QSignalSpy spy(&lookup, &BcDataFromVideo::returnDataItem);
        lookup.requestVimeoData(QStringLiteral("5"), BcDataFromVideo::Title);
        lookup.requestVimeoData(QStringLiteral("5"), BcDataFromVideo::Description);
        // Also makes sure that the spy is not empty, which last() below requires.
        QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 1, 10000);
        // A later lookup's answer arrives after anything still under way for id 5.
        lookup.requestVimeoData(QStringLiteral("6"), BcDataFromVideo::Title);
        QTRY_VERIFY_WITH_TIMEOUT(spy.last().at(0).toString() == QStringLiteral("6"), 10000);
        // One signal for id 5 and one for id 6. If the replaced title request had been answered as
        // well, there would be three.
        QCOMPARE(spy.size(), 2);
        QCOMPARE(spy.at(0).at(1).value<BcDataFromVideo::VideoDataItem>(), BcDataFromVideo::Description);
        QCOMPARE(spy.at(0).at(2).toString(), QStringLiteral("D"));
    }

    // A body longer than the cap that arrives in one piece is kept up to the cap, and is
    // there for whoever reads the reply when the abort reports it finished.
    void bodyOverTheCapInOnePieceIsKept()
    {
        // 19 characters of title and 5000 of filling make 5019 bytes, well over the cap of 1000
        // set below.
        const QByteArray body = QByteArray("<title>Long</title>") + QByteArray(5000, 'x');
        WholeBodyReply reply(body);
        // Set before deliver(), because the body is announced by a single readyRead and a limit
        // added later would miss it.
        BcOutsideReply::limit(&reply, BcOutsideReply::WebPage, BcOutsideReply::KeepStart, 1000);
        QByteArray seenAtFinish;
        // Starts as true, so the false expected below must have been written by body().
        bool completeAtFinish = true;
        connect(&reply, &QNetworkReply::finished, this,
                [&] { seenAtFinish = BcOutsideReply::body(&reply, &completeAtFinish); });
        // Everything happens inside this call: readyRead leads to the abort, the abort to
        // finished, and that to the lambda above. The checks can follow without an event loop.
        reply.deliver();
        QVERIFY(reply.isFinished());
        QCOMPARE(seenAtFinish, body.left(1000));
        QVERIFY(!completeAtFinish);
    }

    void pageTitles_data()
    {
        QTest::addColumn<QByteArray>("page");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("title");
        // The title is returned raw, with its outer blanks and entities, so trimming and decoding
        // are left to the caller.
        QTest::newRow("spaces and entities stay") << QByteArray("<html><head><title>  Sea &amp; sky </title></head>")
                                                  << true << "  Sea &amp; sky ";
        QTest::newRow("no title element") << QByteArray("<html><body>none</body></html>") << false << "";
        QTest::newRow("a closing tag before the title is passed over")
            << QByteArray("<p></title></p><title>Real</title>") << true << "Real";
        // The page passes the limit by more than 1000 bytes and is cut off, but the title lies in
        // the part that is kept.
        QTest::newRow("title early in a page longer than the limit")
            << QByteArray("<title>Long</title>") + QByteArray(BcTitleFromWebpage::pageLimit + 1000, 'x') << true << "Long";
    }

    void pageTitles()
    {
        QFETCH(QByteArray, page);
        QFETCH(bool, found);
        QFETCH(QString, title);
        LoopbackHttpServer server;
        server.responses["/page"] = LoopbackHttpServer::ok(page, "text/html");
        server.responses["/marker"] = LoopbackHttpServer::ok("<title>marker</title>", "text/html");
        BcTitleFromWebpage lookup;
        QSignalSpy spy(&lookup, &BcTitleFromWebpage::returnTitle);
        const QUrl url(server.base() + "/page");
        lookup.requestTitle(url);
        if (found) {
            QVERIFY(spy.wait(10000));
            QCOMPARE(spy.at(0).at(0).toString(), title);
            QCOMPARE(spy.at(0).at(1).toUrl(), url);
        } else {
            // A page without a title sends no signal, so there is nothing to wait for. The test
            // waits until the server has the request and then asks for the marker page, whose
            // title must be the only one reported.
            QTRY_COMPARE_WITH_TIMEOUT(server.requests.size(), 1, 10000);
            lookup.requestTitle(QUrl(server.base() + "/marker"));
            QVERIFY(spy.wait(10000));
            QCOMPARE(spy.size(), 1);
            QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("marker"));
        }
    }

    void onlyWebPagesAreAsked()
    {
        LoopbackHttpServer server;
        server.responses["/marker"] = LoopbackHttpServer::ok("<title>marker</title>", "text/html");
        QTemporaryDir dir;
        QFile local(dir.filePath(QStringLiteral("page.html")));
        QVERIFY(local.open(QIODevice::WriteOnly));
        // The local file holds a proper title, so the lookup would report it if it did read local
        // files.
        local.write("<title>local</title>");
        local.close();
        BcTitleFromWebpage lookup;
        QSignalSpy spy(&lookup, &BcTitleFromWebpage::returnTitle);
        lookup.requestTitle(QUrl::fromLocalFile(local.fileName()));
        lookup.requestTitle(QUrl(QStringLiteral("qrc:/resources/new_project.tscr")));
        lookup.requestTitle(QUrl(server.base() + "/marker"));
        QVERIFY(spy.wait(10000));
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("marker"));
        // The list shows what reached the server; the single signal above shows that neither the
        // file nor the resource gave a title.
        QCOMPARE(server.requests, QStringList{QStringLiteral("/marker")});
    }

    // The suffix is looked at first, without regard to case: the same movie bytes give a size as
    // MOV and none as webm. Fractions are cut, so 360.75 becomes 360 and not 361. A movie without
    // a track of nonzero width gives an invalid QSize, as does a file without a movie atom.
    void movieSizes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("size");
        QTest::newRow("capital suffix") << "clip.MOV" << fileType() + movie() << QSize(640, 480);
        QTest::newRow("fractions are cut off") << "clip.mp4" << movie(640.5, 360.75) << QSize(640, 360);
        QTest::newRow("webm is not read") << "clip.webm" << movie() << QSize();
        QTest::newRow("no track with a width") << "clip.m4v" << atom("moov", track(1, 0, 0)) << QSize();
        QTest::newRow("no movie atom") << "clip.mov" << fileType() << QSize();
    }

    void movieSizes()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, size);
        QTemporaryDir dir;
        QFile out(dir.filePath(name));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        // Closing writes out buffered bytes; otherwise the reader could find an incomplete file.
        out.close();
        QCOMPARE(BcVideoFile(out.fileName()).videoSize(), size);
        // A file that does not exist is answered like one that cannot be read, with an invalid
        // size.
        QCOMPARE(BcVideoFile(dir.filePath(QStringLiteral("missing.mov"))).videoSize(), QSize());
    }

    // The suffixes are compared as whole strings, so their order counts as well. The list is wider
    // than what videoSize() can measure: webm is offered here, but movieSizes() expects no size
    // for it.
    void suffixesAndFilters()
    {
        QCOMPARE(videoFileWildcards(), QStringLiteral("*.m4v *.mp4 *.mov *.webm *.mpg *.mpeg *.avi"));
        QCOMPARE(videoFileFilter(), QStringLiteral("Videos (*.m4v *.mp4 *.mov *.webm *.mpg *.mpeg *.avi)"));
        // Two semicolons separate the entries of a Qt file dialog filter, and the first entry is
        // the one selected at the start.
        QCOMPARE(videoFileDialogFilter(), videoFileFilter() + QStringLiteral(";; All Files(*.*)"));
    }
};

TURNSCOPE_TEST(TestVideoInfo);
#include "tst_videoinfo.moc"
