// The project window: one window edits one object project through its project
// controller, which owns the project and its undo stack. The window creates, opens,
// saves and closes that project and runs a 50 ms housekeeping tick.
#pragma once

#include "common/bcprogressstatusbar.h"
#include "project/bcobjectproject.h"
#include "viewer/bcobjectviewer.h"

#include <QMainWindow>
#include <QPointer>
#include <QSharedPointer>

class BcObjectProjectController;
class QAction;
class QMenu;

class DlgObjectMainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit DlgObjectMainWindow(int windowIndex, QWidget *parent = nullptr);
    ~DlgObjectMainWindow() override;

    BcObjectProjectSPtr project() const;
    QSharedPointer<BcObjectProjectController> projectController() const { return m_controller; }
    int windowIndex() const { return m_windowIndex; }
    QSharedPointer<BcProgressStatusBar> progressStatusBar() const { return m_progressStatusBar; }
    QMenu *recentFilesMenu() const { return m_recentFilesMenu; }
    BcObjectViewer *viewer() const { return m_viewer; }

    // Loads a project file into this window. The project then bears projectFileName as
    // its file name when that is not empty ("*" for none), else fileName. Returns the
    // load's code (0 success); a failure is shown and leaves the open project as it was.
    int loadProjectFile(const QString &fileName, const QString &projectFileName);

    // The per-user default project that "New Project" starts from when it exists.
    static QString defaultProjectFilename();

public slots:
    void newFile();
    void openFile();
    void openRecentFile();
    void loadProject(const QString &fn);
    bool saveFile();
    // 0 when the project was written under a new name, 1 otherwise.
    int saveAsFile();
    bool checkModifiedSave();
    void updateLabels();
    void updateRecentFiles();
    void projectChanged();
    void undoRedo();
    void closeWindow();

protected:
    void timerEvent(QTimerEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void createStatusBar();
    void createActions();
    void createMenus();
    void createViewer();

    QSharedPointer<BcProgressStatusBar> m_progressStatusBar;
    QSharedPointer<BcObjectProjectController> m_controller;
    int m_windowIndex = 0;
    QPointer<BcObjectViewer> m_viewer;
    QMenu *m_fileMenu = nullptr;
    QMenu *m_recentFilesMenu = nullptr;
    QMenu *m_editMenu = nullptr;
    QAction *m_undoAction = nullptr;
    QAction *m_redoAction = nullptr;
    QAction *m_newAction = nullptr;
    QAction *m_openAction = nullptr;
    QAction *m_saveAction = nullptr;
    QAction *m_saveAsAction = nullptr;
    QAction *m_closeAction = nullptr;
    bool m_closing = false;
};

// Opens a supported file in the window by its suffix (project files load without a
// question about unsaved changes); projectFileName is handed on for project files.
void openFileInWindow(DlgObjectMainWindow *window, const QString &fileName, const QString &projectFileName);
