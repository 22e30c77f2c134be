// Photos found unreadable where their thumbnails are made: the thumbnail step decodes
// the whole photo anyway, so a photo cut short or with damaged image data shows there
// without a second read of every sound photo. The workers report here from any thread;
// whoever shows the project (its window) hears of each on the GUI thread.
#pragma once

#include <QObject>
#include <QString>

class BcUnreadablePhotos : public QObject
{
    Q_OBJECT

public:
    // The one reporter.
    static BcUnreadablePhotos *instance();

    // Any thread: the photo fileName of project cannot be read, for reason.
    void report(const QObject *project, const QString &fileName, const QString &reason);

signals:
    // Heard on the receiver's thread; project only tells whose photo it is.
    void found(const QObject *project, const QString &fileName, const QString &reason);

private:
    BcUnreadablePhotos() = default;
};
