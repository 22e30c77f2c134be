#include "capture/bcscriptport.h"

#include "common/bcplatformhelpers.h"

#include <QVariantList>

BcScriptPort::BcScriptPort(QObject *parent)
    : QObject(parent)
{
}

QString BcScriptPort::portName() const
{
    return QString();
}

void BcScriptPort::setPortName(const QString &)
{
}

bool BcScriptPort::isOpen() const
{
    return false;
}

bool BcScriptPort::open()
{
    return false;
}

void BcScriptPort::close()
{
}

int BcScriptPort::sendChar(char ch)
{
    return sendData(QByteArray(1, ch));
}

int BcScriptPort::sendData(const QByteArray &)
{
    return 0;
}

int BcScriptPort::sendString(const QString &str)
{
    return sendData(str.toLatin1());
}

int BcScriptPort::sendUtf8String(const QString &str)
{
    return sendData(str.toUtf8());
}

int BcScriptPort::bytesAvailable()
{
    return 0;
}

void BcScriptPort::sleep(int ms)
{
    sleepMs(ms);
}

QByteArray BcScriptPort::readAll()
{
    return QByteArray();
}

QByteArray BcScriptPort::readLine(int, const QString &, bool)
{
    return QByteArray();
}

QByteArray BcScriptPort::readRawData(int, int)
{
    return QByteArray();
}

QVariant BcScriptPort::readRawDataArray(int mstimeout, int len)
{
    return byteList(readRawData(mstimeout, len));
}

bool BcScriptPort::hasLine(const QString &)
{
    return false;
}

bool BcScriptPort::hasData(int)
{
    return false;
}

QByteArray BcScriptPort::getLine(const QString &, bool)
{
    return QByteArray();
}

QVariant BcScriptPort::byteList(const QByteArray &bytes)
{
    QVariantList list;
    list.reserve(bytes.size());
    for (const char byte : bytes)
        list.append(int(quint8(byte)));
    return list;
}

QByteArray BcScriptPort::lineAtFront(const QByteArray &bytes, const QByteArray &endSeq, bool keepEnd, int *consumed)
{
    *consumed = 0;
    const qsizetype at = endSeq.isEmpty() ? -1 : bytes.indexOf(endSeq);
    if (at < 0)
        return QByteArray();
    *consumed = int(at + endSeq.size());
    return bytes.left(keepEnd ? *consumed : at);
}
