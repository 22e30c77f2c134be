/*
 * Creates, finds and forgets the project windows. A request for a file first looks for an open
 * window that can serve it; otherwise a new window is built, registered and connected to its own
 * removal. Only then are the instance lock and any auto-backups dealt with, because a restored
 * project takes the place of the requested file. The welcome dialog and the skin editor are
 * reached through signals alone.
 */
#include "app/bcmainwindowlist.h"

#include "app/bcapplication.h"
#include "app/dlgobjectmainwindow.h"
#include "common/bcappsettings.h"
#include "common/bclogging.h"

#include <QDebug>
#include <QFileInfo>
#include <QLockFile>
#include <QTimer>

BcMainWindowList::BcMainWindowList(QObject *parent)
    : QObject(parent)
{
}

DlgObjectMainWindow *BcMainWindowList::windowForFile(const QString &filename) const
{
    DlgObjectMainWindow *found = nullptr;
    for (DlgObjectMainWindow *window : m_windows) {
        const BcObjectProjectSPtr project = window->project();
        if (project && project->fileName() == filename)
            found = window;
    }
    return found;
}

DlgObjectMainWindow *BcMainWindowList::newObjectWindow(const QString &filename, bool show)
{
    if (!filename.isEmpty()) {
        // A file with this suffix goes into a window that is already open, the active one by
        // preference. When no window exists, control falls through to the creation below and the
        // new window opens it.
        if (QFileInfo(filename).suffix() == QLatin1String("bcskc")) {
            emit welcomeNotNeeded();
            for (DlgObjectMainWindow *window : std::as_const(m_windows)) {
                if (window->isActiveWindow()) {
                    openFileInWindow(window, filename, QString());
                    return window;
                }
            }
            if (!m_windows.isEmpty()) {
                openFileInWindow(m_windows.first(), filename, QString());
                return m_windows.last();
            }
        } else if (DlgObjectMainWindow *open = windowForFile(filename)) {
            open->activateWindow();
            open->raise();
            return open;
        }
    }

    auto *window = new DlgObjectMainWindow(m_windowCounter++, nullptr);
    // Must come before the append, or last() would be the new window itself. A previous window at
    // (100, 100) puts this one at (130, 130).
    if (!m_windows.isEmpty())
        window->move(m_windows.last()->pos() + QPoint(30, 30));
    m_windows.append(window);
    connect(window, &QObject::destroyed, this, &BcMainWindowList::removeWindow);

    bool backupOpened = false;
    // tryLock(0) does not wait. While another instance holds the lock, each further new window
    // tries again; after one success m_holdsLock keeps the backups from being offered twice.
    if (m_lockFile && !m_holdsLock && m_lockFile->tryLock(0)) {
        // The first window of the only running instance: what an unclean exit left.
        m_holdsLock = true;
        backupOpened = offerAutoBackups(window);
    }

    // When the main window is destroyed, the next window created takes its place; those already
    // open are not promoted.
    if (!m_mainWindow) {
        m_mainWindow = window;
        connect(window, &QObject::destroyed, this, &BcMainWindowList::clearMainWindow);
    }
    if (show)
        window->show();
    if (!filename.isEmpty() && !backupOpened)
        openFileInWindow(window, filename, QString());
    if (!backupOpened && BcAppSettings::welcomeScreen.value())
        emit welcomeWanted();
    return window;
}

bool BcMainWindowList::offerAutoBackups(DlgObjectMainWindow *window)
{
    QStringList backupFiles;
    QStringList projectFileNames;
    bool projectAccepted = false;
    BcApplication::checkRestoreBackupProject(backupFiles, projectFileNames, projectAccepted);
    if (projectAccepted && !backupFiles.isEmpty()) {
        // Only the first backup is opened. The two lists are paired by position, so
        // projectFileNames must have an entry too.
        openFileInWindow(window, backupFiles.first(), projectFileNames.first());
        emit welcomeNotNeeded();
    }
    QString skinBackup;
    QString skinFileName;
    bool skinAccepted = false;
    BcApplication::checkRestoreBackupSkin(skinBackup, skinFileName, skinAccepted);
    if (skinAccepted) {
        // The lambda holds copies because the locals are gone when the timer fires, and with this
        // as context the call is dropped if the list is destroyed first.
        emit welcomeNotNeeded();
        // The skin editor opens it once the window has come up.
        QTimer::singleShot(50, this, [this, skinBackup, skinFileName] { emit skinBackupAccepted(skinBackup, skinFileName); });
    }
    // The skin's answer is not returned: a skin accepted alone does not stop the caller from
    // opening the file it was asked for.
    return projectAccepted;
}

void BcMainWindowList::removeWindow(QObject *window)
{
    // The window is half destroyed here: compare addresses only.
    for (int i = 0; i < m_windows.size(); ++i) {
        if (static_cast<QObject *>(m_windows.at(i)) == window) {
            m_windows.removeAt(i);
            break;
        }
    }
    qCDebug(lcApp) << "window removed";
    if (m_windows.isEmpty())
        emit lastWindowRemoved();
}

void BcMainWindowList::clearMainWindow()
{
    m_mainWindow = nullptr;
    qCDebug(lcApp) << "mainWindow cleared";
}
