// The one way the program reads a whole file from a place a user or a shared archive
// controls: project files, skin and component packages, turntable scripts, HTML
// templates, the publish record of an output. Such a file may be made to hurt: a FIFO
// blocks the reader forever, a link to /dev/zero never ends, a file of hundreds of
// megabytes where a few kilobytes belong costs gigabytes once parsed. A file is read
// only when it is a regular file (a link is followed and its target checked), and at
// most up to the limit of its kind.
#pragma once

#include <QByteArray>
#include <QString>

class BcOutsideFile
{
public:
    enum Kind {
        ProjectFile,
        SkinPackage, // skins and skin components
        TurntableScript,
        HtmlTemplate, // a template's page, script and translation files
        PublishRecord, // what the last publish of an output sent
        SkinAsset, // an image, SVG, sound or code file put into a skin
        TileRecord, // what an export noted of the photo its tiles were made from
        ComponentDescription, // the few lines that describe a category of skin components
    };
    static qint64 sizeLimit(Kind kind);
    // "a turntable script", for messages.
    static QString kindName(Kind kind);

    // The whole file into bytes; false, with bytes empty and the reason (naming the
    // file) in error, when it cannot be opened, is no regular file or is larger than its
    // kind's limit. Resource paths (":/…") are the program's own and read as they are,
    // within the limit.
    static bool read(const QString &path, Kind kind, QByteArray *bytes, QString *error = nullptr);
};
