// The byte-stream port a turntable script talks to its device through: open, close,
// send bytes or text, and read with time-outs by line, by count or all at once. The
// serial and the Bluetooth LE ports fill it in; the base answers as a closed port.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>

class BcScriptPort : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString portName READ portName WRITE setPortName)
    Q_PROPERTY(bool isOpen READ isOpen)

public:
    explicit BcScriptPort(QObject *parent = nullptr);

    virtual QString portName() const;

public slots:
    virtual void setPortName(const QString &name);

public:
    virtual bool isOpen() const;

public slots:
    virtual bool open();
    virtual void close();
    virtual int sendChar(char ch);
    virtual int sendData(const QByteArray &data);
    virtual int sendString(const QString &str);
    virtual int sendUtf8String(const QString &str);
    virtual int bytesAvailable();
    virtual void sleep(int ms);
    virtual QByteArray readAll();
    virtual QByteArray readLine(int mstimeout, const QString &endSeq = QStringLiteral("\n"), bool keepEnd = true);
    virtual QByteArray readRawData(int mstimeout, int len);
    virtual QVariant readRawDataArray(int mstimeout, int len);
    virtual bool hasLine(const QString &endSeq = QStringLiteral("\n"));
    virtual bool hasData(int mstimeout);
    virtual QByteArray getLine(const QString &endSeq = QStringLiteral("\n"), bool keepEnd = true);

protected:
    // Bytes as the list of integers 0 to 255 the array reads give a script.
    static QVariant byteList(const QByteArray &bytes);
    // The first line of bytes that ends in endSeq, and in *consumed how many bytes it
    // takes up with its end; empty and 0 when there is none.
    // Collects bytes from take until they end with endSeq or mstimeout has passed, calling
    // idle whenever no byte is there; at least one attempt is made. Idle answers false
    // when no byte can come any more (the port is closed or gone), which ends the wait.
    static QByteArray collectLine(int mstimeout, const QString &endSeq, bool keepEnd,
                                  const std::function<bool(char *)> &take, const std::function<bool()> &idle);
    static QByteArray lineAtFront(const QByteArray &bytes, const QByteArray &endSeq, bool keepEnd, int *consumed);
};
