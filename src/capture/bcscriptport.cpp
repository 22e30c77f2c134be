/*
 * Gives script ports a base that does nothing, plus the helpers that real ports share. The send
 * variants all end in the virtual sendData(), and readRawDataArray() in readRawData(), so a port
 * overrides just those. Lines are found in two ways: lineAtFront() cuts one from bytes already
 * buffered, while collectLine() gathers one byte by byte until a time-out.
 */
#include "capture/bcscriptport.h"

#include "capture/capturelogging.h"
#include "common/bcplatformhelpers.h"

#include <QElapsedTimer>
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
    // One byte per character; text outside Latin-1 cannot be sent this way. An "é" is one byte
    // here and two in sendUtf8String().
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
    // The cast through quint8 keeps values in 0 to 255; where char is signed, the byte FF would
    // otherwise become -1.
    for (const char byte : bytes)
        list.append(int(quint8(byte)));
    return list;
}

QByteArray BcScriptPort::lineAtFront(const QByteArray &bytes, const QByteArray &endSeq, bool keepEnd, int *consumed)
{
    *consumed = 0;
    // For "AB\r\nC" with CR LF as the end, at is 2 and consumed 4; the result is "AB\r\n", or "AB"
    // without keepEnd. Since an empty line without its end is also an empty array, only consumed
    // tells it from no line at all.
    const qsizetype at = endSeq.isEmpty() ? -1 : bytes.indexOf(endSeq);
    if (at < 0)
        return QByteArray();
    *consumed = int(at + endSeq.size());
    return bytes.left(keepEnd ? *consumed : at);
}

// take() delivers one byte or false when none is waiting; idle() then waits a little, or returns
// false to give up. With an empty end sequence, bytes are collected until the time-out or until
// idle() gives up.
QByteArray BcScriptPort::collectLine(int mstimeout, const QString &endSeq, bool keepEnd,
                                     const std::function<bool(char *)> &take, const std::function<bool()> &idle)
{
    const QByteArray end = endSeq.toLatin1();
    QByteArray line;
    QElapsedTimer timer;
    timer.start();
    // At least one byte is tried even with a time-out of 0. The clock is checked after every byte
    // too, so a steady stream without an end sequence cannot hold the caller past the time-out.
    do {
        char byte = 0;
        if (!take(&byte)) {
            if (!idle()) {
                // Nothing more can come: the wait ends now, not at its time-out.
                qCDebug(lcCapture).noquote() << "read line ended, the port is closed, with" << line.size() << "bytes";
                return line;
            }
            continue;
        }
        line.append(byte);
        // The line ends where the collected bytes end with the end sequence, also when a
        // false start of it came just before (CR CR LF ends at LF).
        if (!end.isEmpty() && line.endsWith(end)) {
            if (!keepEnd)
                line.chop(end.size());
            return line;
        }
    } while (timer.elapsed() < mstimeout);
    // The one time-out worth a line: the script asked for a reply and got none whole.
    qCDebug(lcCapture).noquote() << "read line timed out after" << mstimeout << "ms with" << line.size() << "bytes";
    return line;
}
