// External style sheet or script files and local files of a skin or a code element.
#pragma once

#include "skin/skinenumerationtables.h"
#include "skin/skinrecordsettings.h"

#include <QByteArray>
#include <QString>

// clang-format off
#define SKIN_EXTERNAL_FILE_SETTINGS(X, W, H) \
    X(int, fileType, FileType, "filetype", 1, EnumTable::ExternalFileType) \
    X(QString, url, Url, "url")

// The file's bytes go to the archive, or inline in Base64 where there is none.
#define SKIN_LOCAL_FILE_SETTINGS(X, W, H) \
    X(QString, fileName, FileName, "filename") \
    H(QString, data, BinFileName, "binfilename")
// clang-format on

class SkinExternalFile
{
public:
    SKIN_RECORD_SETTINGS(SKIN_EXTERNAL_FILE_SETTINGS)

    int fileType = 0;
    QString url;
};

class SkinLocalFile
{
public:
    SKIN_RECORD_SETTINGS(SKIN_LOCAL_FILE_SETTINGS)

    QString fileName;
    QByteArray data;
};
