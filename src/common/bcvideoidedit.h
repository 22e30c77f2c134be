#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>

class QLineEdit;
class QNetworkAccessManager;
class QNetworkReply;

// The id of a video with a context menu to clear it.
class IdLabel : public QLabel
{
    Q_OBJECT

public:
    explicit IdLabel(QWidget *parent);

signals:
    void clearId();
};

// A field into which the user pastes the address of a YouTube or Vimeo video; it shows
// the video's id as a link to its page and reports changes.
class BcVideoIdEdit : public QWidget
{
    Q_OBJECT

public:
    enum VideoType { Youtube = 2, Vimeo = 3 };

    explicit BcVideoIdEdit(QWidget *parent);

    void setVideoType(int type);
    void setVideoId(const QString &id);
    QString videoId() const { return id; }
    void setUrlText(const QString &text);

    // Opens pages in the desktop browser; tests replace it.
    static void setUrlOpener(std::function<void(const QUrl &)> opener);

    int videoType = -1;
    IdLabel *idLabel;
    QLineEdit *urlEdit;
    QWidget *hintIcon = nullptr;
    QString urlText;

signals:
    void editingFinished();

private slots:
    void urlEditingFinished();
    void idClicked();
    void idCleared();
    void networkRequestFinished(QNetworkReply *reply);

private:
    // False also while a Vimeo address waits for the answer of its server.
    bool resolveUrlText();
    void refreshLabel();
    void restore(const QString &oldUrlText, const QString &oldId);

    QString id;
    QNetworkAccessManager *manager = nullptr;
    // The address text and id to go back to when the pending lookup yields nothing.
    QString pendingOldUrlText;
    QString pendingOldId;
    QNetworkReply *pendingReply = nullptr;
};
