// The open project windows of the process, in the order of their creation, and the
// "current" one: the first window created, until it is destroyed.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class DlgObjectMainWindow;
class QLockFile;

class BcMainWindowList : public QObject
{
    Q_OBJECT

public:
    explicit BcMainWindowList(QObject *parent = nullptr);

    // Activates the window that already shows filename (exact comparison), or creates
    // a window, shows it when asked and opens the file in it.
    DlgObjectMainWindow *newObjectWindow(const QString &filename = QString(), bool show = true);

    // The window whose project has exactly this file name, the last one when several do.
    DlgObjectMainWindow *windowForFile(const QString &filename) const;

    QList<DlgObjectMainWindow *> windows() const { return m_windows; }
    DlgObjectMainWindow *mainWindow() const { return m_mainWindow; }

    // Locked by the first window when no other instance holds it (not owned).
    void setLockFile(QLockFile *lockFile) { m_lockFile = lockFile; }
    bool holdsLock() const { return m_holdsLock; }

signals:
    // A project file handed in from outside made the welcome dialog unnecessary.
    void welcomeNotNeeded();
    // The user chose to reopen the auto-backup of a skin: backupFile is opened in a skin
    // editor under the skin's own file name (empty for a skin never saved).
    void skinBackupAccepted(const QString &backupFile, const QString &skinFileName);
    // A new window wants the welcome dialog (general/welcomescreen, no backup restored).
    void welcomeWanted();
    // The last window has gone.
    void lastWindowRemoved();

public slots:
    void removeWindow(QObject *window);
    void clearMainWindow();

private:
    // Offers the auto-backups an unclean exit left; true when a project backup was
    // opened in window.
    bool offerAutoBackups(DlgObjectMainWindow *window);

    QList<DlgObjectMainWindow *> m_windows;
    QPointer<DlgObjectMainWindow> m_mainWindow;
    QLockFile *m_lockFile = nullptr;
    bool m_holdsLock = false;
    int m_windowCounter = 0;
};
