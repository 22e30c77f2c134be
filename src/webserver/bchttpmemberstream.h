// A deflated package member as a device of its unpacked bytes, made a piece at a time as
// they are read: a member of hundreds of megabytes goes to the socket while no more than
// the piece asked for is held. A connection thread sends it as it sends a file (seek to
// the first byte of the range, then read); a seek back starts unpacking again.
#pragma once

#include "webserver/bchttppackage.h"

#include <QFile>
#include <QIODevice>

#include <memory>

class BcHttpMemberStream : public QIODevice
{
    Q_OBJECT

public:
    // package: the package file, open; data: where the member's compressed bytes begin
    // in it, found intact before (BcHttpPackage::dataOffset).
    BcHttpMemberStream(std::unique_ptr<QFile> package, qint64 data, const BcHttpPackage::Member &member);
    ~BcHttpMemberStream() override;

    bool isSequential() const override { return false; }
    qint64 size() const override;
    bool seek(qint64 pos) override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 maxSize) override;

private:
    // Unpacks up to the device's position; false when the member's bytes are damaged.
    bool reachPosition();

    std::unique_ptr<QFile> m_package;
    qint64 m_data;
    BcHttpPackage::Member m_member;
    std::unique_ptr<BcHttpInflater> m_inflater;
};
