// One request to the preview server as its header block says it: method, path, version,
// headers by lower-case name, and the parts the server acts on (range, If-Modified-Since).
// The serving loops and the connection threads read requests the same way.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QUrl>

struct BcHttpRequest
{
    QString method;
    QString path;
    QString version;
    QUrl url;
    QMap<QString, QString> headers;
    // The first range of a Range header: first and last byte (-1: open end), or a suffix
    // length for "bytes=-n".
    bool ranged = false;
    qint64 rangeFirst = -1;
    qint64 rangeLast = -1;
    qint64 suffixLength = -1;
    QDateTime ifModifiedSince;
    // The If-None-Match header as sent; where there is one, it decides instead of
    // If-Modified-Since.
    QString ifNoneMatch;
    // How many Host headers the request has: one names the server, more leave it open
    // which one a proxy on the way read.
    int hostHeaders = 0;
    bool includeBody = false;
    // The request target is longer than maxTargetBytes: answered 414, nothing else read.
    bool targetTooLong = false;
    // Bytes of a body follow the header block that the server does not take in: the
    // request has a Transfer-Encoding (the server reads a POST by its Content-Length
    // only), Content-Length headers that disagree, or a Content-Length other than 0 on a
    // request other than POST. Read as a next request they would be one nobody sent, so
    // the connection ends after the answer instead.
    bool bodyUnread = false;
    // A handler writes its answer whole and unframed (it may announce no length), so
    // the connection ends after it.
    bool answeredByHandler = false;

    // The longest request target read; what is longer, as common servers do, gets 414.
    static constexpr qsizetype maxTargetBytes = 8192;

    // The request of a header block (request line, header lines, blank line).
    static BcHttpRequest parse(const QByteArray &block);

    // A request a serving loop may answer as it answered the same request before: GET or
    // HEAD of a plainly written target of HTTP/1.0 or 1.1 within maxTargetBytes, one Host,
    // no body, and no header the answer depends on besides those (no range, no condition,
    // no upgrade). The views point into the block.
    struct Plain
    {
        bool head = false;
        QByteArrayView target;
        QByteArrayView host;
        bool keepAlive = false;
    };
    // Whether block (as parse takes it) is such a request, read without copying; false
    // for anything parse would have to look at more closely.
    static bool readPlain(QByteArrayView block, Plain *plain);
    // Where the header block at the front of bytes ends (after its blank line), leading
    // blank lines skipped; -1 while it is incomplete.
    static qsizetype headerBlockEnd(const QByteArray &bytes);

    // HTTP/1.1 keeps the connection unless the client says "close"; HTTP/1.0 only when
    // it asks for keep-alive. Never after a body left unread.
    bool wantsKeepAlive() const;
    // Whether the version is one the server speaks, HTTP/1.0 or HTTP/1.1; else 505.
    bool versionSupported() const;
    QString header(const char *lowerCaseName) const { return headers.value(QLatin1String(lowerCaseName)); }
};
