// The one way the program reads the body of a network reply: the publishing service's
// answers, device replies, feeds, looked-up pages. A reply may declare or send gigabytes
// where a few kilobytes belong; read whole, its body would be held in memory and copied
// into messages and logs. A limited reply keeps its body as it arrives, up to the limit of
// its kind, and stops the download past it.
#pragma once

#include "config/bcoutsidekind.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QString>

class QNetworkReply;

class BcOutsideReply : public BcOutsideKind
{
public:
    enum Overflow {
        Refuse, // a body larger than the limit is no answer: refused at its declared length
        KeepStart, // a longer body is read as far as the limit, the rest is not fetched
    };
    // Call right after the request is sent. cap, when positive and smaller, bounds the
    // body below the kind's limit.
    static void limit(QNetworkReply *reply, Kind kind, Overflow overflow = Refuse, qint64 cap = 0);
    // The body as it was kept; complete is false when it was cut or refused at the limit.
    // A reply that was not limited is read up to the smallest reply limit.
    static QByteArray body(QNetworkReply *reply, bool *complete = nullptr);
    // Whether the body was larger than its limit, and the words for it ("the reply is
    // larger than 4 MiB"); empty when it was not.
    static bool tooLarge(QNetworkReply *reply);
    static QString tooLargeText(QNetworkReply *reply);
    // Whether the answer had begun (its status came) when the connection was lost: what
    // its body holds is then a part, never the answer.
    static bool cutShort(QNetworkReply *reply);
    // Why the reply failed, in words: that it was too large, that the connection was lost
    // part-way, or the network's own reason.
    static QString errorText(QNetworkReply *reply);
    // Gives the reply up and closes its connection before anyone hears of its end, so that
    // whoever then waits on the user (an error box) does not hold the close back.
    static void abort(QNetworkReply *reply);
};

// A network access manager whose every reply is limited as it is made: to the kind a
// request names in kindAttribute, or else to the manager's own kind. Requests of a
// service go through one, so that no reply of it can be read past its limit.
class BcOutsideNetwork : public QNetworkAccessManager
{
    Q_OBJECT
public:
    static constexpr QNetworkRequest::Attribute kindAttribute = QNetworkRequest::Attribute(QNetworkRequest::User + 71);

    BcOutsideNetwork(BcOutsideKind::Kind kind, QObject *parent = nullptr);

protected:
    QNetworkReply *createRequest(Operation operation, const QNetworkRequest &request, QIODevice *data) override;

private:
    BcOutsideKind::Kind m_kind;
};
