/*
 * Builds the preview server's answers and turns them into bytes. The set functions fill status,
 * headers and body, headerBlock then writes the status line and headers with the right length, and
 * writeTo sends the whole answer to a device for writers that end the connection afterwards. HTTP
 * dates are written and read here as well, and text is escaped for the generated form page. The
 * user agent text is the one thing shared between answers, and a mutex guards it.
 */
#include "webserver/bchttpresponse.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QIODevice>
#include <QLocale>
#include <QMimeDatabase>
#include <QMutex>

#include <cstring>

namespace bchttpresponse {

const char serverName[] = "Bramble Crest Software - local test server";

// An HTTP date as the C locale writes it, " GMT" added (RFC 9110's IMF-fixdate).
const QString dateFormat = QStringLiteral("ddd, dd MMM yyyy hh:mm:ss");

// Appends text as UTF-8: header names and values are nearly always ASCII, copied as they
// are without a converted copy of their own.
void appendUtf8(QByteArray &out, QStringView text)
{
    // Room for one byte per unit is made first and filled in place. The first unit outside ASCII
    // cuts out back to its old size and converts the whole text instead, so no half-copied text is
    // left.
    const qsizetype at = out.size();
    out.resize(at + text.size());
    char *to = out.data() + at;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x80) {
            out.truncate(at);
            out += text.toUtf8();
            return;
        }
        to[i] = char(c);
    }
}

// Guards userAgentText, which setUserAgent may replace while another thread builds a page from it.
QMutex userAgentMutex;
QString userAgentText;

} // namespace bchttpresponse

BcHttpResponse::BcHttpResponse()
{
    headers.insert(QStringLiteral("Server"), QLatin1String(bchttpresponse::serverName));
}

void BcHttpResponse::setStandardHeaders(bool cacheable, const QMimeType &type)
{
    setStandardHeaders(cacheable, contentTypeOf(type));
}

// An invalid type gives an empty string, which setStandardHeaders takes as no Content-Type to set.
// inherits() is also true for text/plain itself, so that type gets the charset too.
QString BcHttpResponse::contentTypeOf(const QMimeType &type)
{
    if (!type.isValid())
        return QString();
    QString name = type.name();
    if (type.inherits(QStringLiteral("text/plain")))
        name += QStringLiteral("; charset=utf-8");
    return name;
}

void BcHttpResponse::setStandardHeaders(bool cacheable, const QString &contentType)
{
    if (cacheable) {
        // A cache may use the answer for two minutes and must then ask again.
        headers.insert(QStringLiteral("Cache-Control"), QStringLiteral("max-age=120, must-revalidate"));
    } else {
        headers.insert(QStringLiteral("Cache-Control"), QStringLiteral("no-cache, must-revalidate"));
        // A date in the past marks the answer as stale for caches that go by Expires and not by
        // Cache-Control.
        headers.insert(QStringLiteral("Expires"), QStringLiteral("Fri, 01 Jan 2010 00:00:00 GMT"));
    }
    // No Access-Control-Allow-Origin: pages of other sites must not read what this
    // server hands out (project folders, packages).
    headers.insert(QStringLiteral("Accept-Ranges"), QStringLiteral("none"));
    // With no type given, a Content-Type set earlier stays as it is.
    if (!contentType.isEmpty())
        headers.insert(QStringLiteral("Content-Type"), contentType);
}

void BcHttpResponse::setHtmlBody(const QByteArray &bytes)
{
    // The invalid QMimeType keeps setStandardHeaders from choosing a Content-Type; the next line
    // sets it.
    setStandardHeaders(false, QMimeType());
    headers.insert(QStringLiteral("Content-Type"), QStringLiteral("text/html; charset=utf-8"));
    body = bytes;
}

void BcHttpResponse::setTextBody(const QByteArray &bytes)
{
    setStandardHeaders(false, QMimeType());
    headers.insert(QStringLiteral("Content-Type"), QStringLiteral("text/plain; charset=utf-8"));
    body = bytes;
}

// Reads the whole file into memory. When it is missing or cannot be opened the answer stays
// untouched, so one that was empty before still says so in isEmpty.
void BcHttpResponse::setResourceBody(const QString &path)
{
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    // The type is worked out from the name and the content together, which is why the file is read
    // first.
    setStandardHeaders(true, QMimeDatabase().mimeTypeForFileNameAndData(path, bytes));
    body = bytes;
}

void BcHttpResponse::setRedirect(const QString &location, int redirectStatus)
{
    headers.insert(QStringLiteral("Location"), location);
    status = redirectStatus;
}

// Headers do not count: an answer with only headers set is still empty. A redirect is not, as its
// status differs from 200 even without a body.
bool BcHttpResponse::isEmpty() const
{
    return status == 200 && body.isEmpty() && !device;
}

// Makes a page that posts the fields to target from the browser as soon as it loads. Attribute
// values stand in single quotes, so each inserted text has to go through htmlEscaped, which covers
// the apostrophe too.
void BcHttpResponse::setAutoPostForm(const QUrl &target, const QMap<QString, QString> &fields)
{
    status = 200;
    headers.insert(QStringLiteral("Content-Type"), QStringLiteral("text/html; charset=\"utf-8\""));
    QString page = QStringLiteral("<html><body><pre>\n<form action='")
        + htmlEscaped(QString::fromUtf8(target.toEncoded(QUrl::FullyEncoded)))
        + QStringLiteral("' method='POST' id='redir' name='redir'>");
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        page += QStringLiteral("<input type='hidden' name='") + htmlEscaped(it.key()) + QStringLiteral("' value='")
            + htmlEscaped(it.value()) + QStringLiteral("'>");
    }
    // The application's own field comes after those of the caller. The script finds the form by
    // its name, so "redir" must stay the same in both places.
    page += QStringLiteral("<input type='hidden' name='bc_app_version' value='") + htmlEscaped(userAgent())
        + QStringLiteral("'>") + QStringLiteral("</form>") + QStringLiteral("</pre></body></html>\n")
        + QStringLiteral("<script type='text/javascript'>document.redir.submit();</script>\n");
    body = page.toUtf8();
}

QByteArray BcHttpResponse::headerBlock() const
{
    using bchttpresponse::appendUtf8;
    // Written once per answer on the serving core: the bytes built in place, the length
    // put among the headers where its name sorts.
    const QLatin1String lengthName("Content-Length");
    // A HEAD announces what the GET would send; only the switch to WebSocket has no body.
    const bool withLength = status != 101 || !body.isEmpty() || contentLength > 0;
    QByteArray text;
    text.reserve(384);
    text += "HTTP/1.1 ";
    text += QByteArray::number(status);
    text += ' ';
    appendUtf8(text, reasonText(status));
    // Counting the length as written already when there is none to write switches off both places
    // that would add it.
    bool lengthWritten = !withLength;
    const auto writeLength = [&] {
        text += "\r\nContent-Length: ";
        // A contentLength of 0 or more wins over the body's size, so an answer can announce bytes
        // that are not in body; a negative one means the body's size counts.
        text += QByteArray::number(contentLength >= 0 ? contentLength : qint64(body.size()));
        lengthWritten = true;
    };
    for (auto it = headers.cbegin(); it != headers.cend(); ++it) {
        // Relies on headers being walked in key order. "Cache-Control" sorts before
        // "Content-Length" and is written first; at "Content-Type" the order turns positive and
        // the length goes in ahead of it. Once it is written, -1 skips further comparisons.
        const int order = lengthWritten ? -1 : it.key().compare(lengthName);
        if (order >= 0)
            writeLength();
        // The length is this answer's own, whatever a header said.
        if (order == 0)
            continue;
        // Each header brings the line end of the line before it, so the block closes with two: one
        // for the last line and one for the blank line.
        text += "\r\n";
        appendUtf8(text, it.key());
        text += ": ";
        appendUtf8(text, it.value());
    }
    // Reached when every header sorts before "Content-Length", or there are none.
    if (!lengthWritten)
        writeLength();
    text += "\r\n\r\n";
    return text;
}

void BcHttpResponse::writeTo(QIODevice *out, bool withBody) const
{
    if (!out || !out->isOpen())
        return;
    // An answer written whole by its writer ends the connection: the server cannot tell
    // where an answer of someone else's ends.
    BcHttpResponse closing = *this;
    // Replaces any Connection value in the copy only; the answer itself is const and keeps its
    // headers.
    closing.headers.insert(QStringLiteral("Connection"), QStringLiteral("close"));
    out->write(closing.headerBlock());
    if (withBody)
        out->write(body);
}

QString BcHttpResponse::reasonText(int code)
{
    switch (code) {
    case 100: return QStringLiteral("Continue");
    case 101: return QStringLiteral("Switching Protocols");
    case 200: return QStringLiteral("OK");
    case 206: return QStringLiteral("Partial Content");
    case 301: return QStringLiteral("Moved Permanently");
    case 302: return QStringLiteral("Found");
    case 303: return QStringLiteral("See Other");
    case 304: return QStringLiteral("Not Modified");
    case 307: return QStringLiteral("Temporary Redirect");
    case 400: return QStringLiteral("Bad Request");
    case 401: return QStringLiteral("Unauthorized");
    case 403: return QStringLiteral("Forbidden");
    case 404: return QStringLiteral("Not Found");
    case 413: return QStringLiteral("Payload Too Large");
    case 414: return QStringLiteral("URI Too Long");
    case 416: return QStringLiteral("Range Not Satisfiable");
    case 418: return QStringLiteral("I'm a teapot");
    case 431: return QStringLiteral("Request Header Fields Too Large");
    case 500: return QStringLiteral(" Internal Server Error");
    case 501: return QStringLiteral("Not Implemented");
    case 503: return QStringLiteral("Service Unavailable");
    case 505: return QStringLiteral("HTTP Version Not Supported");
    default: return QStringLiteral(" Unkown");
    }
}

// httpDate drops fractions of a second. The added second keeps the text from being earlier than
// the real time: 10:00:00.500 is written as 10:00:01, not 10:00:00.
QString BcHttpResponse::lastModifiedText(const QDateTime &time)
{
    return httpDate(time.addSecs(1));
}

QString BcHttpResponse::httpDate(const QDateTime &time)
{
    // Written digit by digit: the locale's formatter reads its format anew on every call,
    // and a serving loop writes a date into the first answer for every file.
    const QDateTime utc = time.toUTC();
    const QDate date = utc.date();
    const QTime clock = utc.time();
    // The buffer below has fixed places and room for a four-digit year only; other dates take the
    // slower formatter.
    if (!date.isValid() || !clock.isValid() || date.year() < 1000 || date.year() > 9999)
        return QLocale::c().toString(utc, bchttpresponse::dateFormat) + QStringLiteral(" GMT");
    static const char days[] = "MonTueWedThuFriSatSun";
    static const char months[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
    // Exactly the 29 characters of the date with no closing zero, so the length is passed along
    // when the string is made.
    char text[29];
    const auto two = [&text](int at, int value) {
        text[at] = char('0' + value / 10);
        text[at + 1] = char('0' + value % 10);
    };
    // dayOfWeek() counts from 1 for Monday, so Thursday (4) starts at 3 * 3 = 9, where "Thu"
    // stands. Months work the same way.
    std::memcpy(text, days + 3 * (date.dayOfWeek() - 1), 3);
    std::memcpy(text + 3, ", ", 2);
    two(5, date.day());
    text[7] = ' ';
    std::memcpy(text + 8, months + 3 * (date.month() - 1), 3);
    text[11] = ' ';
    // The year goes in as two pairs: 2024 as 20 and 24.
    two(12, date.year() / 100);
    two(14, date.year() % 100);
    text[16] = ' ';
    two(17, clock.hour());
    text[19] = ':';
    two(20, clock.minute());
    text[22] = ':';
    two(23, clock.second());
    std::memcpy(text + 25, " GMT", 4);
    return QString::fromLatin1(text, sizeof text);
}

QDateTime BcHttpResponse::parseHttpDate(const QString &text)
{
    // The first 25 characters reach to the seconds, as in "Thu, 01 Feb 2024 10:00:00"; the zone
    // after them is dropped unread. Text that does not fit the format gives an invalid time.
    QDateTime time = QLocale::c().toDateTime(text.left(25), bchttpresponse::dateFormat);
    // The text was read as local time. This changes the zone and keeps the clock reading, where
    // toUTC would shift the hours.
    time.setTimeSpec(Qt::UTC);
    return time;
}

void BcHttpResponse::setUserAgent(const QString &text)
{
    QMutexLocker lock(&bchttpresponse::userAgentMutex);
    bchttpresponse::userAgentText = text;
}

QString BcHttpResponse::userAgent()
{
    QMutexLocker lock(&bchttpresponse::userAgentMutex);
    // An empty text, also one set through setUserAgent, means the application's name and version
    // are used.
    if (!bchttpresponse::userAgentText.isEmpty())
        return bchttpresponse::userAgentText;
    return QCoreApplication::applicationName() + QLatin1Char(' ') + QCoreApplication::applicationVersion();
}

QString htmlEscaped(const QString &text)
{
    QString escaped = text.toHtmlEscaped();
    // toHtmlEscaped leaves apostrophes alone. They are replaced after it, not before, or the '&'
    // of "&#39;" would itself be escaped to "&amp;#39;".
    escaped.replace(QLatin1Char('\''), QLatin1String("&#39;"));
    return escaped;
}
