// Looks for a newer build in the maker's update feed (an RSS appcast) and offers it in the
// "Software Update" window with its release notes. One updater per check; it deletes
// itself when its work is done.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QDialog;
class QNetworkAccessManager;
class QNetworkReply;

class AutoUpdater
{
public:
    virtual ~AutoUpdater() = default;
    virtual void checkForUpdates() = 0;

    // False for the scheduled checks, which stay silent unless there is an update.
    bool manualCheck = true;
};

// The newest release for this platform in a feed.
struct BcAppcastRelease {
    int version = 0;
    QString shortVersion;
    QString downloadAddress;
    QString title;
    QString description;
    QString releaseNotesLink;
};

class BcAutoUpdater : public QObject, public AutoUpdater
{
    Q_OBJECT

public:
    // The platform key of the releases this program installs.
    static constexpr char platformKey[] = "windows64";

    BcAutoUpdater(const QUrl &feedAddress, const QString &buildString);
    ~BcAutoUpdater() override;

    void checkForUpdates() override;

    // "20869", "20869m" and "20869S" all read 20869; 0 when it is no number.
    static uint buildFromString(const QString &buildString);
    // Feeds, downloads and release notes come over HTTPS only; plain HTTP only from this
    // machine (a feed of one's own for testing).
    static bool isSecureAddress(const QUrl &address);
    // The release above runningBuild with the highest version (the first of equals);
    // false with a message when the bytes are no XML document.
    static bool chooseRelease(const QByteArray &feed, uint runningBuild, BcAppcastRelease *chosen,
                              QString *error);

    uint runningBuild() const { return m_runningBuild; }
    const BcAppcastRelease &release() const { return m_release; }
    QDialog *updateWindow() const { return m_updateWindow; }

public slots:
    void replyFinished(QNetworkReply *reply);
    void downloadVersion();
    void skipVersion();
    void linkClicked(const QUrl &url);

signals:
    // The feed has been evaluated (or could not be fetched).
    void checkFinished();

private:
    void showUpdateWindow();
    void informUser(const QString &text);
    void informConnectionError(const QString &cause);

    QUrl m_feedAddress;
    QNetworkAccessManager *m_network = nullptr;
    QPointer<QDialog> m_updateWindow;
    BcAppcastRelease m_release;
    uint m_runningBuild = 0;
};
