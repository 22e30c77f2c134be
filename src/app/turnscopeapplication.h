// The application object of the object-movie program: the list of project windows,
// the keyboard-shortcut registry and the file-open requests of the desktop.
#pragma once

#include "app/bcapplication.h"
#include "app/bcmainwindowlist.h"
#include "preferences/bcglobalshortcuts.h"

class BcPreferencesServices;

class DlgObjectMainWindow;

class TurnscopeApplication : public BcApplication
{
    Q_OBJECT

public:
    TurnscopeApplication(int &argc, char **argv);
    ~TurnscopeApplication() override;

    static TurnscopeApplication *instance();

    QMainWindow *mainWindow() const override;
    QString revision() const override;
    QString buildNumber() const override;
    QString appcastPath() const override;

    BcMainWindowList &windowList() { return m_windows; }
    BcGlobalShortcuts &shortcuts() { return m_shortcuts; }

    // Copies the built-in skins, skin components, HTML templates, turntable scripts and
    // web assets into the user's folders: into missing or empty folders only, unless this
    // is the first run of a new build, which refreshes them (the user's own files stay).
    static void installSkinsTemplates();
    // The folders the preferences dialog shows as defaults: the same look-ups the
    // program's other layers use, so that the dialog shows the folders in use.
    static void installFolderLookups(BcPreferencesServices &services);

public slots:
    DlgObjectMainWindow *newObjectWindow(const QString &filename = QString(), bool show = true);
    void openFile();
    void setupShortcuts();
    // Once per run, unless a file handed in from outside made it unnecessary.
    void openWelcomeDialog();

protected:
    bool event(QEvent *event) override;

private:
    // Gives the preferences dialog the registry and the folder look-ups of the layers above it.
    void installPreferencesServices();
    // The output dock's "Edit Skin" and the restore of a skin auto-backup open the skin editor.
    void installSkinEditor();

    BcMainWindowList m_windows;
    BcGlobalShortcuts m_shortcuts;
};
