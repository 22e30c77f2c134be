// The answer record: the exact bytes a page answer is written as, and the request as its
// header block is read.
#include "testsupport/testsupport.h"
#include "webserver/bchttprequest.h"
#include "webserver/bchttpresponse.h"

#include <QBuffer>
#include <QLocale>
#include <QRandomGenerator>
#include <QtTest>

class TestHttpResponse : public QObject
{
    Q_OBJECT

private slots:
    void smallPageHasSortedHeaders();
    void headWritesTheHeadersOnly();
    void lengthSortsAmongTheHeaders_data();
    void lengthSortsAmongTheHeaders();
    void reasonTexts_data();
    void reasonTexts();
    void autoPostFormEscapesItsFields();
    void httpDatesRoundTrip();
    void requestLinesAndHeadersAreRead_data();
    void requestLinesAndHeadersAreRead();
};

void TestHttpResponse::smallPageHasSortedHeaders()
{
    BcHttpResponse response;
    response.setHtmlBody("<p>hi</p>");
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    response.writeTo(&out, true);
    QCOMPARE(out.data(), QByteArray("HTTP/1.1 200 OK\r\n"
                                    "Accept-Ranges: none\r\n"
                                    "Cache-Control: no-cache, must-revalidate\r\n"
                                    "Connection: close\r\n"
                                    "Content-Length: 9\r\n"
                                    "Content-Type: text/html; charset=utf-8\r\n"
                                    "Expires: Fri, 01 Jan 2010 00:00:00 GMT\r\n"
                                    "Server: Bramble Crest Software - local test server\r\n"
                                    "\r\n"
                                    "<p>hi</p>"));
}

void TestHttpResponse::headWritesTheHeadersOnly()
{
    BcHttpResponse response;
    response.setTextBody("abc");
    QBuffer get, head;
    get.open(QIODevice::WriteOnly);
    head.open(QIODevice::WriteOnly);
    response.writeTo(&get, true);
    response.writeTo(&head, false);
    QCOMPARE(head.data() + "abc", get.data());

    BcHttpResponse empty;
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    empty.writeTo(&out, true);
    QVERIFY(out.data().contains("\r\nContent-Length: 0\r\n"));

    BcHttpResponse upgrade;
    upgrade.status = 101;
    QVERIFY(!upgrade.headerBlock().contains("Content-Length"));

    QBuffer closed;
    response.writeTo(&closed, true);
    QVERIFY(closed.data().isEmpty());
}

void TestHttpResponse::lengthSortsAmongTheHeaders_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no other header") << QStringList() << "v" << "Content-Length: 3";
    QTest::newRow("before and after it") << QStringList{QStringLiteral("Zed"), QStringLiteral("Age")} << "v"
                                         << "Age: v\r\nContent-Length: 3\r\nZed: v";
    QTest::newRow("a name it shares its start with") << QStringList{QStringLiteral("Content-Language")} << "v"
                                                      << "Content-Language: v\r\nContent-Length: 3";
    QTest::newRow("a length set before is the answer's own") << QStringList{QStringLiteral("Content-Length")} << "v"
                                                              << "Content-Length: 3";
    QTest::newRow("names sort by case as written") << QStringList{QStringLiteral("content-type"), QStringLiteral("Date")}
                                                    << "v" << "Content-Length: 3\r\nDate: v\r\ncontent-type: v";
    QTest::newRow("a value beyond ASCII, as UTF-8") << QStringList{QStringLiteral("X-Name")}
                                                     << QStringLiteral("Gr\u00FC\u00DFe \u20AC.jpg")
                                                     << QStringLiteral("Content-Length: 3\r\nX-Name: Gr\u00FC\u00DFe \u20AC.jpg");
}

void TestHttpResponse::lengthSortsAmongTheHeaders()
{
    QFETCH(QStringList, names);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    BcHttpResponse response;
    response.headers.clear();
    for (const QString &name : std::as_const(names))
        response.headers.insert(name, value);
    response.body = "abc";
    QCOMPARE(QString::fromUtf8(response.headerBlock()), QStringLiteral("HTTP/1.1 200 OK\r\n") + expected + QStringLiteral("\r\n\r\n"));
}

void TestHttpResponse::reasonTexts_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("line");
    QTest::newRow("partial content") << 206 << "HTTP/1.1 206 Partial Content";
    QTest::newRow("not modified") << 304 << "HTTP/1.1 304 Not Modified";
    QTest::newRow("internal error keeps its leading blank") << 500 << "HTTP/1.1 500  Internal Server Error";
    QTest::newRow("target too long") << 414 << "HTTP/1.1 414 URI Too Long";
    QTest::newRow("no thread to serve") << 503 << "HTTP/1.1 503 Service Unavailable";
    QTest::newRow("version not spoken") << 505 << "HTTP/1.1 505 HTTP Version Not Supported";
    QTest::newRow("unlisted status") << 299 << "HTTP/1.1 299  Unkown";
    QTest::newRow("range not satisfiable") << 416 << "HTTP/1.1 416 Range Not Satisfiable";
    QTest::newRow("not implemented") << 501 << "HTTP/1.1 501 Not Implemented";
}

void TestHttpResponse::reasonTexts()
{
    QFETCH(int, status);
    QFETCH(QString, line);
    BcHttpResponse response;
    response.status = status;
    QCOMPARE(QString::fromUtf8(response.headerBlock()).section(QStringLiteral("\r\n"), 0, 0), line);
}

void TestHttpResponse::autoPostFormEscapesItsFields()
{
    BcHttpResponse::setUserAgent(QStringLiteral("Turnscope 4.0.1a/20869"));
    BcHttpResponse response;
    response.setAutoPostForm(QUrl(QStringLiteral("http://localhost:1234/bcoa")),
                             {{QStringLiteral("code"), QStringLiteral("a'><script>x</script>")}});
    QCOMPARE(response.headers.value(QStringLiteral("Content-Type")), QStringLiteral("text/html; charset=\"utf-8\""));
    QVERIFY(!response.body.contains("<script>x"));
    QVERIFY(response.body.contains("value='a&#39;&gt;&lt;script&gt;x&lt;/script&gt;'"));
    QVERIFY(response.body.contains("name='bc_app_version' value='Turnscope 4.0.1a/20869'"));
    QVERIFY(response.body.contains("<form action='http://localhost:1234/bcoa' method='POST' id='redir' name='redir'>"));
}

void TestHttpResponse::httpDatesRoundTrip()
{
    const QDateTime time(QDate(2024, 5, 28), QTime(16, 55, 47), Qt::UTC);
    QCOMPARE(BcHttpResponse::httpDate(time), QStringLiteral("Tue, 28 May 2024 16:55:47 GMT"));
    QCOMPARE(BcHttpResponse::parseHttpDate(BcHttpResponse::httpDate(time)), time);
    QVERIFY(!BcHttpResponse::parseHttpDate(QStringLiteral("yesterday")).isValid());
    // Written by hand, a date reads as the C locale writes it, over every weekday, month,
    // hour and four-digit year, from times in UTC and in an offset zone, and one that
    // is not a time.
    const auto byLocale = [](const QDateTime &at) {
        return QLocale::c().toString(at.toUTC(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss")) + QStringLiteral(" GMT");
    };
    QRandomGenerator random(20261217);
    const qint64 first = QDateTime(QDate(1000, 1, 1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
    const qint64 last = QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC).toSecsSinceEpoch();
    QList<QDateTime> times{QDateTime(QDate(1000, 1, 1), QTime(0, 0), Qt::UTC), QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC),
                           QDateTime(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC), QDateTime(QDate(999, 12, 31), QTime(23, 59, 59), Qt::UTC),
                           QDateTime(QDate(2024, 2, 29), QTime(12, 0), Qt::OffsetFromUTC, -5 * 3600), QDateTime()};
    for (int i = 0; i < 20000; ++i) {
        const qint64 seconds = first + qint64(random.bounded(quint64(last - first + 1)));
        times << QDateTime::fromSecsSinceEpoch(seconds, i % 2 ? Qt::UTC : Qt::OffsetFromUTC, i % 2 ? 0 : 3600 * (i % 25 - 12));
    }
    for (const QDateTime &at : times)
        QCOMPARE(BcHttpResponse::httpDate(at), byLocale(at));
}

void TestHttpResponse::requestLinesAndHeadersAreRead_data()
{
    QTest::addColumn<QByteArray>("block");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("headers");
    QTest::newRow("lines ended by CR LF") << QByteArray("GET /P/a.jpg HTTP/1.1\r\nHost: x:1\r\nRange: bytes=1-2\r\n\r\n")
                                          << "GET|/P/a.jpg|HTTP/1.1" << "host=x:1;range=bytes=1-2";
    QTest::newRow("lines ended by LF alone") << QByteArray("HEAD /P/b%20c.jpg http/1.0\nConnection: Keep-Alive\n\n")
                                             << "HEAD|/P/b c.jpg|HTTP/1.0" << "connection=Keep-Alive";
    QTest::newRow("stray line ends before the request") << QByteArray("\r\n\r\nGET / HTTP/1.1\r\nA:b\r\n\r\n")
                                                        << "GET|/|HTTP/1.1" << "a=b";
    QTest::newRow("no closing blank line") << QByteArray("GET /x HTTP/1.1\r\nX-Name:  spaced value  ")
                                           << "GET|/x|HTTP/1.1" << "x-name=spaced value";
    QTest::newRow("a header without a name or colon is left out") << QByteArray("GET /x HTTP/1.1\r\n: v\r\nno colon\r\nK: \xc3\xa9\r\n")
                                                                   << "GET|/x|HTTP/1.1" << QString::fromUtf8("k=\xc3\xa9");
    QTest::newRow("blanks repeated in the request line") << QByteArray("GET  /y   HTTP/1.1\r\n\r\n") << "GET|/y|HTTP/1.1" << "";
}

void TestHttpResponse::requestLinesAndHeadersAreRead()
{
    QFETCH(QByteArray, block);
    QFETCH(QString, line);
    QFETCH(QString, headers);
    const BcHttpRequest request = BcHttpRequest::parse(block);
    QCOMPARE(request.method + QLatin1Char('|') + request.path + QLatin1Char('|') + request.version, line);
    QStringList read;
    for (auto it = request.headers.cbegin(); it != request.headers.cend(); ++it)
        read << it.key() + QLatin1Char('=') + it.value();
    QCOMPARE(read.join(QLatin1Char(';')), headers);
}

TURNSCOPE_TEST(TestHttpResponse);
#include "tst_httpresponse.moc"
