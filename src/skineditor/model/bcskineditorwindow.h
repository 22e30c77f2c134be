// What the skin editor controller asks of the window it works for: the canvas's view
// state and tool, the folder the file dialogs open in, what the properties panel has
// selected in its tables, the keyboard modifiers held, the files the user picks, the
// warnings the user reads and the clipboard. The skin editor window implements it (the
// desktop's dialogs and clipboard come with BcDesktopSkinEditorWindow, with the windows);
// a controller without a window opens no dialog (see BcSkinController).
#pragma once

#include "skin/skintypes.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <Qt>

class BcSkinEditorWindow
{
public:
    virtual ~BcSkinEditorWindow() = default;

    // The state the canvas shows: 0 normal, 1 mouse over, 2 selected.
    virtual int canvasStateView() const = 0;
    // The canvas's active tool (a value of SkinEditorTools::ElementTool; 0 selects).
    virtual int canvasTool() const = 0;
    virtual QString lastPath() const = 0;
    virtual void setLastPath(const QString &path) = 0;
    // The rows selected in the properties panel's action, modifier and variable tables.
    virtual QList<SkinElementActionSPtr> selectedActions() const = 0;
    virtual QList<SkinElementModifierSPtr> selectedModifiers() const = 0;
    virtual QList<SkinVariableSPtr> selectedVariables() const = 0;
    virtual Qt::KeyboardModifiers keyboardModifiers() const = 0;

    // Existing files the user picks to open, starting in lastPath(); empty when cancelled.
    virtual QStringList chooseFiles(const QString &caption, const QString &filter) = 0;
    // Tells the user of something that did not work; the user only acknowledges it.
    virtual void showWarning(const QString &title, const QString &text) = 0;
    virtual QString clipboardText() const = 0;
    virtual QImage clipboardImage() const = 0;
    virtual void setClipboardText(const QString &text) = 0;
};
