// The desktop's answers to the skin editor controller: a file dialog and a message box run
// through the dialog runner (so tests answer in place of the user), and the system
// clipboard. The skin editor window takes them over; so does any stand-in window.
#pragma once

#include "skineditor/model/bcskineditorwindow.h"

class BcDesktopSkinEditorWindow : public BcSkinEditorWindow
{
public:
    // The folder a file dialog of the editor starts in: the wanted one, else the nearest
    // folder above it that exists, else the home folder. A dialog given a folder that
    // does not exist would type its name into the file name field instead.
    static QString startFolder(const QString &wanted);

    QStringList chooseFiles(const QString &caption, const QString &filter) override;
    void showWarning(const QString &title, const QString &text) override;
    QString clipboardText() const override;
    QImage clipboardImage() const override;
    void setClipboardText(const QString &text) override;
};
