#include "common/boundary/bcoutsidereply.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QNetworkReply>

#include <algorithm>

namespace {

const char replyCapProperty[] = "turnscopeReplyCap";
const char replyBodyProperty[] = "turnscopeReplyBody";
const char replyOverflowProperty[] = "turnscopeReplyOverflow";
// The smallest limit of a reply: what an unlimited reply is read up to.
constexpr qint64 replyFallbackCap = BcOutsideKind::sizeLimit(BcOutsideKind::WebPage);
// How far the network may read ahead of the gate. Without a bound the connection's
// thread reads a body that never ends as fast as it comes, and an abort queued behind
// it waits: a given-up reply would be read on for gigabytes. The network thread's socket
// still takes in what arrives until the abort reaches that thread; the reply keeps only
// its limit, and the connection is closed then.
constexpr qint64 replyReadAhead = 64 * 1024;

void replyMarkTooLarge(QNetworkReply *reply)
{
    if (reply->property(replyOverflowProperty).toBool())
        return;
    reply->setProperty(replyOverflowProperty, true);
    BcOutsideReply::abort(reply);
}

void replyCollect(QNetworkReply *reply)
{
    const qint64 cap = reply->property(replyCapProperty).toLongLong();
    QByteArray body = reply->property(replyBodyProperty).toByteArray();
    // The property lets go of its share, so that the body grows in place rather than
    // being copied whole for each piece.
    reply->setProperty(replyBodyProperty, QByteArray());
    // What has arrived, up to one byte past the limit: asking for the whole limit would
    // make a buffer of its size for each piece.
    body += reply->read(std::min(cap + 1 - body.size(), reply->bytesAvailable()));
    const bool overflow = body.size() > cap;
    if (overflow)
        body.truncate(cap);
    // Stored before the abort: aborting reports the reply finished at once, and whoever
    // reads it then must find what was read, even when it all came in this one piece.
    reply->setProperty(replyBodyProperty, body);
    if (overflow)
        replyMarkTooLarge(reply);
}

} // namespace

void BcOutsideReply::limit(QNetworkReply *reply, Kind kind, Overflow overflow, qint64 cap)
{
    const qint64 kindCap = sizeLimit(kind);
    const qint64 bound = cap > 0 ? std::min(cap, kindCap) : kindCap;
    reply->setProperty(replyCapProperty, bound);
    reply->setProperty(replyBodyProperty, QByteArray());
    reply->setReadBufferSize(std::min(bound + 1, replyReadAhead));
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply] { replyCollect(reply); });
    if (overflow == Refuse) {
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, bound] {
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            if (length.isValid() && length.toLongLong() > bound)
                replyMarkTooLarge(reply);
        });
    }
}

QByteArray BcOutsideReply::body(QNetworkReply *reply, bool *complete)
{
    if (!reply->property(replyCapProperty).isValid())
        reply->setProperty(replyCapProperty, replyFallbackCap);
    if (reply->isOpen())
        replyCollect(reply);
    if (complete)
        *complete = !tooLarge(reply);
    return reply->property(replyBodyProperty).toByteArray();
}

void BcOutsideReply::abort(QNetworkReply *reply)
{
    // An HTTP reply reports itself finished while it aborts, and only once every receiver
    // of finished has returned does it send the abort to its network thread, which closes
    // the connection. A receiver that opens a box waits on the user meanwhile, and the
    // thread reads on as fast as the peer sends. So the abort goes to the network thread
    // first; the reply's own abort then finds its request gone. Replies of other schemes
    // have no such signal and nothing on a wire.
    if (reply->isRunning() && reply->metaObject()->indexOfSignal("abortHttpRequest()") >= 0)
        QMetaObject::invokeMethod(reply, "abortHttpRequest", Qt::DirectConnection);
    reply->abort();
}

bool BcOutsideReply::tooLarge(QNetworkReply *reply)
{
    return reply->property(replyOverflowProperty).toBool();
}

bool BcOutsideReply::cutShort(QNetworkReply *reply)
{
    // The network's own errors lie below the content and protocol errors; a reply given
    // up on purpose (its limit, the user's cancel) was not lost.
    const QNetworkReply::NetworkError error = reply->error();
    return error > QNetworkReply::NoError && error < QNetworkReply::ProxyConnectionRefusedError
        && error != QNetworkReply::OperationCanceledError && !tooLarge(reply)
        && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
}

QString BcOutsideReply::errorText(QNetworkReply *reply)
{
    if (tooLarge(reply))
        return tooLargeText(reply);
    if (cutShort(reply))
        return QCoreApplication::translate("BcOutsideReply", "the connection was lost before the whole answer came (%1)")
            .arg(reply->errorString());
    return reply->errorString();
}

QString BcOutsideReply::tooLargeText(QNetworkReply *reply)
{
    if (!tooLarge(reply))
        return QString();
    const qint64 cap = reply->property(replyCapProperty).toLongLong();
    return cap >= 1024 * 1024
        ? QCoreApplication::translate("BcOutsideReply", "the reply is larger than %1 MiB").arg(cap / (1024 * 1024))
        : QCoreApplication::translate("BcOutsideReply", "the reply is larger than %1 KiB").arg(cap / 1024);
}

BcOutsideNetwork::BcOutsideNetwork(BcOutsideKind::Kind kind, QObject *parent)
    : QNetworkAccessManager(parent)
    , m_kind(kind)
{
}

QNetworkReply *BcOutsideNetwork::createRequest(Operation operation, const QNetworkRequest &request, QIODevice *data)
{
    QNetworkReply *reply = QNetworkAccessManager::createRequest(operation, request, data);
    const QVariant kind = request.attribute(kindAttribute);
    BcOutsideReply::limit(reply, kind.isValid() ? BcOutsideKind::Kind(kind.toInt()) : m_kind);
    return reply;
}
