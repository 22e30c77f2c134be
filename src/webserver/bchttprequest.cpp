/*
 * Finds where a buffered request's header block ends and reads the block in one of two ways. parse
 * fills a whole BcHttpRequest and passes over lines it cannot use, while readPlain takes only
 * simple GET and HEAD requests, as views, and answers false for the rest. The two must agree: what
 * readPlain accepts has to mean what parse and wantsKeepAlive would make of it, so a change to one
 * usually belongs in the other. The helpers in the namespace keep no state between calls.
 */
#include "webserver/bchttprequest.h"

#include "webserver/bchttpresponse.h"

#include <QStringList>

qsizetype BcHttpRequest::headerBlockEnd(const QByteArray &bytes)
{
    // Without this skip, stray line ends such as "\r\n\r\n" ahead of a request would pass for a
    // complete, empty header block.
    qsizetype start = 0;
    while (start < bytes.size() && (bytes.at(start) == '\r' || bytes.at(start) == '\n'))
        ++start;
    // Each line end is tested for a blank line right after it, with or without '\r'. "GET /
    // HTTP/1.0\n\n" has its first '\n' at 14 and the second at 15, so the block ends at 16; with
    // "\r\n" line ends the result is 18.
    for (qsizetype at = bytes.indexOf('\n', start); at >= 0; at = bytes.indexOf('\n', at + 1)) {
        if (at + 1 < bytes.size() && bytes.at(at + 1) == '\n')
            return at + 2;
        if (at + 2 < bytes.size() && bytes.at(at + 1) == '\r' && bytes.at(at + 2) == '\n')
            return at + 3;
    }
    return -1;
}

bool BcHttpRequest::wantsKeepAlive() const
{
    bool close = false;
    bool keep = false;
    // The header may list several tokens, as in "keep-alive, Upgrade". A "close" among them wins
    // over "keep-alive" wherever it stands.
    const QStringList tokens = headers.value(QStringLiteral("connection")).toLower().split(QLatin1Char(','));
    for (const QString &token : tokens) {
        close = close || token.trimmed() == QLatin1String("close");
        keep = keep || token.trimmed() == QLatin1String("keep-alive");
    }
    if (close || bodyUnread)
        return false;
    return version == QLatin1String("HTTP/1.1") || keep;
}

bool BcHttpRequest::versionSupported() const
{
    return version == QLatin1String("HTTP/1.1") || version == QLatin1String("HTTP/1.0");
}

namespace bchttprequest {

// A tab is not a blank here, so it stays inside its part.
bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

// The parts of a request line between runs of blanks; a leading or trailing run leaves an
// empty part, as a split at each run does.
QStringList splitAtBlanks(const QString &line)
{
    QStringList parts;
    qsizetype start = 0;
    for (qsizetype at = 0; at < line.size();) {
        if (!isBlank(line.at(at))) {
            ++at;
            continue;
        }
        // "GET  /a HTTP/1.1" gives three parts in spite of the double blank, because the whole run
        // is skipped before start moves on.
        parts << line.mid(start, at - start);
        while (at < line.size() && isBlank(line.at(at)))
            ++at;
        start = at;
    }
    parts << line.mid(start);
    return parts;
}

bool isAscii(QByteArrayView text)
{
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

// A header name or token as parse compares it, lower-cased; the caller has made sure it
// is ASCII, where both ways of lower-casing agree.
bool nameIs(QByteArrayView name, const char *lowerCase)
{
    return name.compare(lowerCase, Qt::CaseInsensitive) == 0;
}

// The next line of block from at, without its line end; at moves past it. False at the end.
bool nextLine(QByteArrayView block, qsizetype *at, QByteArrayView *line)
{
    // After a last line without '\n', at stands one past the end of the block, hence >= and not
    // ==.
    if (*at >= block.size())
        return false;
    const qsizetype end = block.indexOf('\n', *at);
    *line = block.sliced(*at, (end < 0 ? block.size() : end) - *at);
    *at += line->size() + 1;
    // Only one '\r' is taken off; a second one stays part of the line.
    if (line->endsWith('\r'))
        line->chop(1);
    return true;
}

} // namespace bchttprequest

BcHttpRequest BcHttpRequest::parse(const QByteArray &block)
{
    BcHttpRequest request;
    bool first = true;
    bool transferEncoding = false;
    QStringList contentLengths;
    // Line by line in place: a serving loop parses every request.
    qsizetype at = 0;
    QByteArrayView trimmedLine;
    while (bchttprequest::nextLine(block, &at, &trimmedLine)) {
        if (trimmedLine.isEmpty())
            continue;   // stray line ends between requests, and the closing blank line
        const QString line = QString::fromUtf8(trimmedLine);
        if (first) {
            first = false;
            const QStringList parts = bchttprequest::splitAtBlanks(line);
            // value() gives an empty string for a part that is not there, so a short request line
            // leaves method or version empty instead of failing.
            request.method = parts.value(0);
            // Nothing past the limit is decoded: the answer is 414 whatever it says.
            if (parts.size() > 1 && parts.at(1).size() > maxTargetBytes / 3 && parts.at(1).toUtf8().size() > maxTargetBytes) {
                // A UTF-16 unit takes at most 3 bytes in UTF-8, so a target of up to 2730 units
                // (8192 / 3) comes to 8190 bytes at most and is never converted just to be
                // measured. url and path stay empty here.
                request.targetTooLong = true;
            } else if (parts.size() > 1) {
                request.url = QUrl::fromEncoded(parts.at(1).toLatin1(), QUrl::TolerantMode);
                // Decoded once, here; nothing decodes it again.
                request.path = request.url.path(QUrl::FullyDecoded);
            }
            // Upper-cased, so "http/1.1" is accepted as well; a missing version stays empty and
            // fails versionSupported.
            request.version = parts.value(2).toUpper();
            continue;
        }
        const int colon = line.indexOf(QLatin1Char(':'));
        if (colon <= 0)
            continue;
        const QString name = line.left(colon).trimmed().toLower();
        const QString value = line.mid(colon + 1).trimmed();
        // A repeated header replaces the earlier value. Repeated Host and Content-Length headers
        // would go unnoticed in the map, so they are counted and collected separately below.
        request.headers.insert(name, value);
        if (name == QLatin1String("host")) {
            ++request.hostHeaders;
        } else if (name == QLatin1String("content-length")) {
            contentLengths << value;
        } else if (name == QLatin1String("transfer-encoding")) {
            transferEncoding = true;
        } else if (name == QLatin1String("if-modified-since")) {
            request.ifModifiedSince = BcHttpResponse::parseHttpDate(value);
        } else if (name == QLatin1String("if-none-match")) {
            request.ifNoneMatch = value;
        } else if (name == QLatin1String("range") && value.startsWith(QLatin1String("bytes="))) {
            // Of "bytes=0-99,200-299" only "0-99" is read.
            const QString range = value.mid(6).section(QLatin1Char(','), 0, 0).trimmed();
            const int dash = range.indexOf(QLatin1Char('-'));
            bool okFirst = false, okLast = false;
            const qint64 from = range.left(dash).toLongLong(&okFirst);
            const qint64 to = range.mid(dash + 1).toLongLong(&okLast);
            request.ranged = false;
            // This test has to come first: without a dash, left(-1) and mid(0) both give the whole
            // text, and "5" would pass for the range 5-5.
            if (dash < 0) {
                // not a range
            } else if (range.left(dash).isEmpty() && okLast && to >= 0) {
                // "bytes=-500" has nothing before the dash and asks for the last 500 bytes.
                request.ranged = true;
                request.suffixLength = to;
            } else if (okFirst && from >= 0 && (range.mid(dash + 1).isEmpty() || (okLast && to >= from))) {
                // "500-" gives 500 and the open end -1. "9-5" matches neither case, so ranged
                // stays false.
                request.ranged = true;
                request.rangeFirst = from;
                request.rangeLast = range.mid(dash + 1).isEmpty() ? -1 : to;
            }
        }
    }
    // The same length sent twice is no contradiction. The values are compared as text, so "5" and
    // "05" count as different and end the connection.
    contentLengths.removeDuplicates();
    request.bodyUnread = transferEncoding || contentLengths.size() > 1
        || (!contentLengths.isEmpty() && request.method != QLatin1String("POST") && contentLengths.first() != QLatin1String("0"));
    return request;
}

bool BcHttpRequest::readPlain(QByteArrayView block, Plain *plain)
{
    using namespace bchttprequest;
    *plain = Plain();
    qsizetype at = 0;
    // parse skips empty lines ahead of the request line too.
    while (at < block.size() && (block[at] == '\r' || block[at] == '\n'))
        ++at;
    QByteArrayView line;
    if (!nextLine(block, &at, &line))
        return false;
    // METHOD SP target SP version, each part as parse would read it without a change.
    if (line.startsWith("GET ")) {
        // Methods are matched in upper case only, with exactly one space. A second space would put
        // the next one found at 0, which is turned down below.
        line = line.sliced(4);
    } else if (line.startsWith("HEAD ")) {
        plain->head = true;
        line = line.sliced(5);
    } else {
        return false;
    }
    const qsizetype space = line.indexOf(' ');
    if (space <= 0)
        return false;
    plain->target = line.first(space);
    if (plain->target.size() > maxTargetBytes)
        return false;
    // All that follows the target must be the version to the letter, so a trailing blank or a
    // fourth part fails the comparison.
    const QByteArrayView version = line.sliced(space + 1);
    const bool http11 = version == "HTTP/1.1";
    if (!http11 && version != "HTTP/1.0")
        return false;
    if (plain->target.front() != '/')
        return false;
    // Blanks, control characters, DEL and bytes from 0x80 up are turned down. Where char is signed
    // those high bytes are negative and fail the first test, otherwise the second.
    for (const char c : plain->target) {
        if (c <= ' ' || c >= 0x7f)
            return false;
    }
    int hosts = 0;
    int connections = 0;
    QByteArrayView connection;
    while (nextLine(block, &at, &line)) {
        if (line.isEmpty())
            continue;
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArrayView name = line.first(colon).trimmed();
        const QByteArrayView value = line.sliced(colon + 1).trimmed();
        // parse lower-cases names by Unicode rules: such a name is left to it.
        if (!isAscii(name))
            return false;
        if (nameIs(name, "host")) {
            ++hosts;
            plain->host = value;
        } else if (nameIs(name, "connection")) {
            ++connections;
            // parse would keep the last of several Connection headers; here more than one is
            // refused after the loop.
            connection = value;
        } else if (nameIs(name, "range") || nameIs(name, "if-modified-since") || nameIs(name, "if-none-match")
                   || nameIs(name, "upgrade") || nameIs(name, "content-length") || nameIs(name, "transfer-encoding")) {
            // Headers not named here are passed over, so an answer that comes to depend on another
            // header needs that name in this list. Even "Content-Length: 0" goes to parse.
            return false;
        }
    }
    if (hosts != 1 || connections > 1 || !isAscii(plain->host) || !isAscii(connection))
        return false;
    bool close = false;
    bool keep = false;
    for (QByteArrayView rest = connection; !rest.isEmpty();) {
        const qsizetype comma = rest.indexOf(',');
        const QByteArrayView token = (comma < 0 ? rest : rest.first(comma)).trimmed();
        close = close || nameIs(token, "close");
        keep = keep || nameIs(token, "keep-alive");
        // A trailing comma leaves nothing to read and ends the loop, which is harmless as an empty
        // token matches neither word.
        rest = comma < 0 ? QByteArrayView() : rest.sliced(comma + 1);
    }
    // The rule of wantsKeepAlive; bodyUnread needs no test, since the headers that could set it
    // were refused above.
    plain->keepAlive = !close && (http11 || keep);
    return true;
}
