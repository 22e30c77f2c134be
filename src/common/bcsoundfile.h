#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>

// The file-name filters for sound files.
class BcSoundFile
{
    Q_DECLARE_TR_FUNCTIONS(BcSoundFile)

public:
    // "mp3", "ogg", "ac3".
    static QStringList suffixes();
    // "*.mp3 *.ogg *.ac3".
    static QString wildcards();
    // "Sound Files (*.mp3 *.ogg *.ac3)".
    static QString fileFilter();
    // "Sound Files (*.mp3 *.ogg *.ac3);; All Files(*.*)", for the dialog that adds sounds.
    static QString fileDialogFilter();
};
