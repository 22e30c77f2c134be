// External style sheet or script files and local files of a skin or a code element.
#pragma once

#include <QByteArray>
#include <QString>

class SkinExternalFile
{
public:
    int fileType = 0;
    QString url;
};

class SkinLocalFile
{
public:
    QString fileName;
    QByteArray data;
};
