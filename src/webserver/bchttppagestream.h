// A page of a served folder as a device of its bytes with the live-reload script put right
// before its first "</head>", read from the file as they are sent: a page of megabytes
// goes to the socket while no more than the piece asked for is held, however many clients
// ask for it at once and however slowly they read. A connection thread sends it as it
// sends a file (seek to the start, then read).
#pragma once

#include <QByteArray>
#include <QFile>
#include <QIODevice>

#include <memory>

class BcHttpPageStream : public QIODevice
{
    Q_OBJECT

public:
    // page: the page, open; size: its length when it was looked at (what is sent of it,
    // however it grows); script: what goes in.
    BcHttpPageStream(std::unique_ptr<QFile> page, qint64 size, const QByteArray &script);
    ~BcHttpPageStream() override;

    bool isSequential() const override { return false; }
    qint64 size() const override;
    bool seek(qint64 pos) override;

    // Where the first "</head>" of the first size bytes of page begins, read a piece at a
    // time; -1 when there is none.
    static qint64 findHeadEnd(QFile &page, qint64 size);

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 maxSize) override;

private:
    // Reads up to maxSize bytes of the page from offset; false when it went short.
    qint64 readPage(qint64 offset, char *data, qint64 maxSize);

    std::unique_ptr<QFile> m_page;
    qint64 m_pageSize;
    // Where the script goes; -1 sends the page as it is.
    qint64 m_headAt;
    QByteArray m_script;
};
