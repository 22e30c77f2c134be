// The one way the program reads a whole file from a place a user or a shared archive
// controls: project files, skin and component packages, turntable scripts, HTML
// templates, the publish record of an output. Such a file may be made to hurt: a FIFO
// blocks the reader forever, a link to /dev/zero never ends, a file of hundreds of
// megabytes where a few kilobytes belong costs gigabytes once parsed. A file is read
// only when it is a regular file (a link is followed and its target checked), and at
// most up to the limit of its kind.
#pragma once

#include "config/bcoutsidekind.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <functional>

class QFile;

class BcOutsideFile : public BcOutsideKind
{
public:
    // Why a read failed, for callers that answer each reason differently.
    enum Status { Read, CannotOpen, NotRegular, TooLarge, TooManyElements, CannotRead };

    // The whole file into bytes; false, with bytes empty and the reason (naming the
    // file) in error, when it cannot be opened, is no regular file, is larger than its
    // kind's limit or holds more lines or JSON values than its kind may (those are what
    // its reader builds an object for). Resource paths (":/…") are the program's own and
    // read as they are, within the limits. beforeRead, when given, is called with the
    // size the opened file announces once it has passed the checks that come before its
    // bytes are read (a regular file within its kind's limit), before the buffer for them
    // is taken.
    static bool read(const QString &path, Kind kind, QByteArray *bytes, QString *error = nullptr);
    static Status readFile(const QString &path, Kind kind, QByteArray *bytes, QString *error = nullptr,
                           const std::function<void(qint64 bytes)> &beforeRead = {});

    // Opens path into file for reading a piece at a time, only when it is a regular file:
    // a FIFO or a device is refused before an open that would wait on it or never end.
    // For readers that bound what they read themselves (a movie's headers, a hash).
    static Status openRegular(QFile *file, const QString &path, QIODevice::OpenMode mode = QIODevice::ReadOnly,
                              QString *error = nullptr);

    // What an open device holds from where it stands, at most `most` bytes, read a step at
    // a time: the buffer grows with what arrives, never to the bound. False, with bytes
    // empty, when a read fails. For readers that take a bounded head of a file.
    static bool readUpTo(QIODevice *device, qint64 most, QByteArray *bytes);

    // How many elements of the kind's unit bytes hold, where the unit is counted in the
    // bytes themselves (lines, JSON values); otherwise 0.
    static qint64 elementCount(Kind kind, const QByteArray &bytes);
};
