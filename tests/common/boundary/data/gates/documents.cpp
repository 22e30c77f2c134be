// Outside documents parsed around the bounded readers, and reply bodies read around theirs.
#include <QDomDocument>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QXmlStreamReader>

namespace planted {

bool setContentWithASpace(QDomDocument &document, const QByteArray &bytes)
{
    // The space before the bracket changes the text of the call but not its meaning.
    return bool(document.setContent (bytes));
}

bool xmlStreamReaderMade(const QByteArray &bytes)
{
    QXmlStreamReader reader(bytes);
    return reader.readNextStartElement();
}

bool xmlStreamReaderFedLater(const QByteArray &bytes)
{
    // Starts without input; the bytes arrive through addData() and not through the constructor.
    QXmlStreamReader reader;
    reader.addData(bytes);
    return reader.readNextStartElement();
}

bool xmlStreamReaderGivenADevice(QXmlStreamReader &reader, QIODevice *device)
{
    reader.setDevice(device);
    return reader.readNextStartElement();
}

bool jsonParsed(const QByteArray &bytes)
{
    // A null document means that parsing failed; an empty object still counts as parsed.
    return !QJsonDocument::fromJson(bytes).isNull();
}

QByteArray replyReadWhole(QNetworkReply *reply)
{
    return reply->readAll();
}

QByteArray replyReadInPieces(QNetworkReply &reply)
{
    // Takes at most 4096 bytes and leaves the rest in the reply.
    return reply.read(4096);
}

QByteArray replyReadAsAPlainDevice(QNetworkReply *reply)
{
    // The same reply seen through its base class, so the call below no longer names QNetworkReply.
    QIODevice *device = reply;
    return device->readAll();
}

} // namespace planted
