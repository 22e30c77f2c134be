// The skin's file for its editor window: new, open, save and save as, the recent files
// menu, the periodic auto-backup and the prompt that protects unsaved changes. Kept apart
// from the window so the life of the file reads in one place, away from its widgets.
#pragma once

#include "skineditor/dialogskin2.h"

#include <QCoreApplication>

class DialogSkin2Files
{
    Q_DECLARE_TR_FUNCTIONS(DialogSkin2)

public:
    explicit DialogSkin2Files(DialogSkin2 &dialog)
        : m_dialog(dialog)
    {
    }

    // Ends the auto-backup of this window for good; the close is confirmed.
    void stopAutoBackup();
    void applyAutoBackupInterval();
    bool checkUnsavedChanges();
    void newFile();
    void openFile();
    void loadDroppedFile(const QString &fn);
    bool openSkinFile(const QString &path, const QString &savePath, bool fromBackup);
    bool saveFile();
    int saveAsFile();
    void autobackup();
    void setSkinEditorTitle();
    void skinChanged();
    void addRecentFile(const QString &path);
    void updateRecentFilesMenu();
    // The path of a recent-files entry; "#" is the entry that clears the list.
    void openRecentFile(const QString &path);

private:
    // The load changed the skin or left entries out: saving over its file would lose them.
    bool skinHasDroppedElements() const;
    // 0 when written, else the save's error code after telling the user why.
    int saveSkinTo(const QString &path);
    // Forgets the record of this window's last backup, if it still stands.
    void dropStaleBackupRecord();

    DialogSkin2 &m_dialog;
    // The backup this window wrote last, while the record may still name it.
    QString m_lastBackup;
};
