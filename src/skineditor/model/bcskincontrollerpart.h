// What every part of the controller shares: the controller (its signals, the edits of the
// other parts) and the edit context whose model, undo stack and window the edits go
// through. The parts keep no state of their own, so the controller stays the one object
// the windows and the tests talk to.
#pragma once

#include "skin/skinelement.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/model/bcskineditcontext.h"
#include "skineditor/model/bcskinundocommand.h"

#include <QCoreApplication>
#include <QUndoStack>

#include <utility>

namespace bcskincontroller {

inline QUndoCommand *withText(QUndoCommand *command, const QString &text)
{
    command->setText(text);
    return command;
}

inline QString firstSelectedId(const SkinModel2 &model)
{
    return model.selectedElements.isEmpty() ? QString() : model.selectedElements.first()->id();
}

} // namespace bcskincontroller

class BcSkinControllerPart
{
protected:
    BcSkinControllerPart(BcSkinController &controller, BcSkinEditContext &context)
        : m_controller(controller)
        , m_context(context)
    {
    }

    QUndoStack *undoStack() const { return m_context.undoStack(); }
    BcSkinEditorWindow *window() const { return m_context.window(); }
    template<class Make>
    bool pushCommand(Make &&make)
    {
        return m_context.pushCommand(std::forward<Make>(make));
    }
    template<class Push>
    bool inMacro(const QString &text, Push &&push)
    {
        return m_context.inMacro(text, std::forward<Push>(push));
    }
    QStringList chooseFiles(const QString &caption, const QString &filter) const
    {
        return m_context.chooseFiles(caption, filter);
    }
    void warn(const QString &title, const QString &text) const { m_context.warn(title, text); }
    QString clipboardText() const { return m_context.clipboardText(); }
    QImage clipboardImage() const { return m_context.clipboardImage(); }
    void setClipboardText(const QString &text) const { m_context.setClipboardText(text); }
    int canvasStateView() const { return m_context.canvasStateView(); }
    Qt::KeyboardModifiers keyboardModifiers() const { return m_context.keyboardModifiers(); }

    // The controller, for its signals and for edits another part makes.
    BcSkinController &m_controller;
    BcSkinEditContext &m_context;
};
