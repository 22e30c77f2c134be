// One HTTP answer as the preview server writes it: status, headers sorted by name, a body
// held in memory and, for files, a device whose bytes follow the body.
#pragma once

#include <QByteArray>
#include <QMap>
#include <QMimeType>
#include <QPointer>
#include <QString>
#include <QUrl>

class QIODevice;

class BcHttpResponse
{
public:
    BcHttpResponse();

    QByteArray body;
    int status = 200;
    // True for a GET: the body (and device bytes) follow the headers. A HEAD writes the
    // same headers, Content-Length included, without them.
    bool includeBody = false;
    QPointer<QIODevice> device;
    // First and last device byte to send; -1 stands for the device's start and end.
    qint64 rangeStart = -1;
    qint64 rangeEnd = -1;
    // The length announced in Content-Length when 0 or more, else the body's length.
    qint64 contentLength = -1;
    QMap<QString, QString> headers;

    // Cache-Control (and Expires when not cacheable) and the content type; the server adds
    // Connection as it decides.
    void setStandardHeaders(bool cacheable, const QMimeType &type);
    // The same with the Content-Type value made before (none when empty).
    void setStandardHeaders(bool cacheable, const QString &contentType);
    // The Content-Type value of a type: its name, with the character set for text.
    static QString contentTypeOf(const QMimeType &type);
    void setHtmlBody(const QByteArray &bytes);
    void setTextBody(const QByteArray &bytes);
    // The whole of a (resource) file, cacheable; leaves the response unchanged when the
    // file cannot be read.
    void setResourceBody(const QString &path);
    void setRedirect(const QString &location, int status);
    bool isEmpty() const;
    // A page that posts the fields to target as soon as it loads.
    void setAutoPostForm(const QUrl &target, const QMap<QString, QString> &fields);

    // Writes status line, headers (Connection: close, as the connection ends after such
    // an answer) and, with includeBody, the body to device; the device bytes are the
    // sender's job. Nothing is written to a closed device.
    void writeTo(QIODevice *device, bool includeBody) const;

    // "HTTP/1.1 200 OK" and the header lines, as written.
    QByteArray headerBlock() const;

    // The User-Agent text the auto-post form sends in "bc_app_version"; the application
    // sets it once (the server sits below the application and cannot ask it).
    static void setUserAgent(const QString &text);
    static QString userAgent();

    // The reason text of a status code as this server writes it.
    static QString reasonText(int status);
    // "ddd, dd MMM yyyy hh:mm:ss GMT" in English, as HTTP dates are written.
    static QString httpDate(const QDateTime &time);
    // The Last-Modified value of a file of that time. HTTP times are whole seconds; one
    // second more makes the browser's next If-Modified-Since compare as not earlier than
    // the file's time with its milliseconds.
    static QString lastModifiedText(const QDateTime &time);
    // Parses an HTTP date; an invalid time when the text is none.
    static QDateTime parseHttpDate(const QString &text);
};

// Text made safe for HTML content and for attribute values in single or double quotes.
QString htmlEscaped(const QString &text);
