// What every edit of a skin goes through: the live model (held weakly), the undo stack the
// edits land on and the window that answers questions. It builds and pushes commands and
// undo macros, and asks the window for files, warnings, the clipboard and the keyboard;
// without a window it asks nobody. Kept apart from the controller so that its parts share
// one small service instead of reaching into the controller's insides.
#pragma once

#include "skineditor/model/skinmodel2.h"

#include <QImage>
#include <QPointer>
#include <QStringList>
#include <QUndoStack>

class BcSkinEditorWindow;

class BcSkinEditContext
{
public:
    BcSkinEditContext(const SkinModel2SPtr &model, BcSkinEditorWindow *window);
    ~BcSkinEditContext();
    BcSkinEditContext(const BcSkinEditContext &) = delete;
    BcSkinEditContext &operator=(const BcSkinEditContext &) = delete;

    QUndoStack *undoStack() const { return m_undoStack; }
    SkinModel2SPtr model() const { return m_model.lock(); }
    BcSkinEditorWindow *window() const { return m_window; }

    // Builds a command over the live model with make and pushes it (make may decline with
    // null); false when the model or the stack is gone.
    template<class Make>
    bool pushCommand(Make &&make);
    // Opens a macro with text, runs push with the live model and closes the macro; false,
    // with no macro, when the model or the stack is gone.
    template<class Push>
    bool inMacro(const QString &text, Push &&push);
    // A macro opened and closed by the caller, around edits made one by one.
    void beginMacro(const QString &text);
    void endMacro();

    // Files the window lets the user choose; empty when cancelled or without a window.
    QStringList chooseFiles(const QString &caption, const QString &filter) const;
    // What the window answers, or without one: a warning goes to the log, the clipboard is
    // the application's.
    void warn(const QString &title, const QString &text) const;
    QString clipboardText() const;
    QImage clipboardImage() const;
    void setClipboardText(const QString &text) const;
    // The state the canvas shows; 0 without a window.
    int canvasStateView() const;
    // The keyboard modifiers held, read from the window when there is one.
    Qt::KeyboardModifiers keyboardModifiers() const;

private:
    // Lets the first and last command of the macro just ended open and close the model's
    // batch whenever the stack undoes or redoes it.
    void markMacroEdges();

    BcSkinEditorWindow *m_window = nullptr;
    QPointer<QUndoStack> m_undoStack;
    SkinModel2WPtr m_model;
    // Macros open on the stack through this context.
    int m_macroDepth = 0;
};

template<class Make>
bool BcSkinEditContext::pushCommand(Make &&make)
{
    const SkinModel2SPtr strong = m_model.lock();
    if (!strong || !m_undoStack)
        return false;
    if (QUndoCommand *command = make(strong))
        m_undoStack->push(command);
    return true;
}

template<class Push>
bool BcSkinEditContext::inMacro(const QString &text, Push &&push)
{
    const SkinModel2SPtr strong = m_model.lock();
    if (!strong || !m_undoStack)
        return false;
    m_undoStack->beginMacro(text);
    ++m_macroDepth;
    strong->beginBatch();
    push(strong);
    strong->endBatch();
    --m_macroDepth;
    m_undoStack->endMacro();
    markMacroEdges();
    return true;
}
