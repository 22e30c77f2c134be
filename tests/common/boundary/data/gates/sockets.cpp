// Bytes read from a raw socket around the gate of replies.
#include <QDataStream>
#include <QLocalSocket>
#include <QNetworkDatagram>
#include <QSslSocket>
#include <QTcpSocket>
#include <QUdpSocket>

#include <sys/socket.h>

namespace planted {

// Bytes are taken from TCP, TLS, local and UDP sockets and from a bare descriptor. The Qt reads
// return what has already arrived and do not wait for more, so an empty result need not mean the
// end.
QByteArray tcpSocketReadWhole(QTcpSocket *socket)
{
    return socket->readAll();
}

QByteArray tcpSocketReadALine(QTcpSocket &socket)
{
    return socket.readLine(1024);
}

QByteArray secureSocketRead(QSslSocket *socket)
{
    return socket->read(4096);
}

QByteArray localSocketRead(QLocalSocket *socket)
{
    return socket->readAll();
}

QByteArray datagramRead(QUdpSocket &socket)
{
    return socket.receiveDatagram().data();
}

qint64 datagramReadIntoABuffer(QUdpSocket &socket, char *buffer, qint64 size)
{
    // A datagram longer than size is cut off and its rest is lost.
    return socket.readDatagram(buffer, size);
}

quint32 socketHandedOnAsAPlainDevice(QTcpSocket *socket)
{
    QDataStream stream(socket);
    quint32 value = 0;
    // Four bytes are read in big-endian order, so 00 00 01 00 gives 256; with fewer at hand value
    // stays 0.
    stream >> value;
    return value;
}

long socketReadByTheSystemsCall(int fd, char *buffer, unsigned long size)
{
    return ::recv(fd, buffer, size, 0);
}

} // namespace planted
