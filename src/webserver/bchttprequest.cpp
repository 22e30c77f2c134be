#include "webserver/bchttprequest.h"

#include "webserver/bchttpresponse.h"

#include <QStringList>

qsizetype BcHttpRequest::headerBlockEnd(const QByteArray &bytes)
{
    qsizetype start = 0;
    while (start < bytes.size() && (bytes.at(start) == '\r' || bytes.at(start) == '\n'))
        ++start;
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
    const QStringList tokens = headers.value(QStringLiteral("connection")).toLower().split(QLatin1Char(','));
    for (const QString &token : tokens) {
        close = close || token.trimmed() == QLatin1String("close");
        keep = keep || token.trimmed() == QLatin1String("keep-alive");
    }
    if (close)
        return false;
    return version == QLatin1String("HTTP/1.1") || keep;
}

namespace bchttprequest {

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
        parts << line.mid(start, at - start);
        while (at < line.size() && isBlank(line.at(at)))
            ++at;
        start = at;
    }
    parts << line.mid(start);
    return parts;
}

} // namespace bchttprequest

BcHttpRequest BcHttpRequest::parse(const QByteArray &block)
{
    BcHttpRequest request;
    bool first = true;
    // Line by line in place: a serving loop parses every request.
    for (qsizetype start = 0; start <= block.size();) {
        qsizetype end = block.indexOf('\n', start);
        if (end < 0)
            end = block.size();
        QByteArrayView trimmedLine = QByteArrayView(block).sliced(start, end - start);
        start = end + 1;
        if (trimmedLine.endsWith('\r'))
            trimmedLine.chop(1);
        if (trimmedLine.isEmpty())
            continue;   // stray line ends between requests, and the closing blank line
        const QString line = QString::fromUtf8(trimmedLine);
        if (first) {
            first = false;
            const QStringList parts = bchttprequest::splitAtBlanks(line);
            request.method = parts.value(0);
            if (parts.size() > 1) {
                request.url = QUrl::fromEncoded(parts.at(1).toLatin1(), QUrl::TolerantMode);
                // Decoded once, here; nothing decodes it again.
                request.path = request.url.path(QUrl::FullyDecoded);
            }
            request.version = parts.value(2).toUpper();
            continue;
        }
        const int colon = line.indexOf(QLatin1Char(':'));
        if (colon <= 0)
            continue;
        const QString name = line.left(colon).trimmed().toLower();
        const QString value = line.mid(colon + 1).trimmed();
        request.headers.insert(name, value);
        if (name == QLatin1String("host")) {
            ++request.hostHeaders;
        } else if (name == QLatin1String("if-modified-since")) {
            request.ifModifiedSince = BcHttpResponse::parseHttpDate(value);
        } else if (name == QLatin1String("if-none-match")) {
            request.ifNoneMatch = value;
        } else if (name == QLatin1String("range") && value.startsWith(QLatin1String("bytes="))) {
            const QString range = value.mid(6).section(QLatin1Char(','), 0, 0).trimmed();
            const int dash = range.indexOf(QLatin1Char('-'));
            bool okFirst = false, okLast = false;
            const qint64 from = range.left(dash).toLongLong(&okFirst);
            const qint64 to = range.mid(dash + 1).toLongLong(&okLast);
            request.ranged = false;
            if (dash < 0) {
                // not a range
            } else if (range.left(dash).isEmpty() && okLast && to >= 0) {
                request.ranged = true;
                request.suffixLength = to;
            } else if (okFirst && from >= 0 && (range.mid(dash + 1).isEmpty() || (okLast && to >= from))) {
                request.ranged = true;
                request.rangeFirst = from;
                request.rangeLast = range.mid(dash + 1).isEmpty() ? -1 : to;
            }
        }
    }
    return request;
}
