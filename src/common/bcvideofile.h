// Local video files: the pixel size of a QuickTime or MPEG-4 movie, and the suffixes
// and file-dialog filters of the video files the program accepts.
#pragma once

#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>

class BcVideoFile : public QObject
{
    Q_OBJECT

public:
    explicit BcVideoFile(const QString &fileName);

    // The size of the first track with a positive width; invalid when the file is no
    // movie of the three movie suffixes or holds no such track in its first bytes.
    QSize videoSize() const;

    // Only this much of the file is read: the movie atom sits near the start of any
    // movie prepared for playback on the web.
    static constexpr qint64 headerBytes = 5000000;

private:
    QString fileName;
};

// "m4v", "mp4", "mov", "webm", "mpg", "mpeg", "avi".
QStringList videoFileSuffixes();
// "*.m4v *.mp4 ...".
QString videoFileWildcards();
// "Videos (*.m4v ...)".
QString videoFileFilter();
// The filter followed by all files.
QString videoFileDialogFilter();
