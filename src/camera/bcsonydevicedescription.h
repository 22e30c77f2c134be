// The device description a network camera serves: its name, its unique id and where its
// camera service answers. Read from the bytes alone, so that it is tested and fuzzed
// without a network.
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

struct BcSonyDeviceDescription
{
    QString friendlyName;
    QString udn;
    // The camera service's address; empty when the description names none.
    QUrl cameraService;
};

// False, with the reason naming source and line in *error, when the description is no
// XML the bounded reader accepts; a readable description without a camera service reads
// as true with cameraService empty.
bool readSonyDeviceDescription(const QByteArray &bytes, const QString &source, BcSonyDeviceDescription *description,
                               QString *error);
