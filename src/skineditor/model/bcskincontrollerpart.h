// What every part of the controller shares: the controller whose model, undo stack and
// window its edits go through, and the one way to push a command or an undo macro on that
// stack. The parts keep no state of their own, so the controller stays the one object
// the windows and the tests talk to.
#pragma once

#include "skin/skinelement.h"
#include "skineditor/model/bcskincontroller.h"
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

template<class Make>
bool BcSkinController::pushCommand(Make &&make)
{
    const SkinModel2SPtr strong = m_model.lock();
    if (!strong || !m_undoStack)
        return false;
    if (QUndoCommand *command = make(strong))
        m_undoStack->push(command);
    return true;
}

template<class Push>
bool BcSkinController::inMacro(const QString &text, Push &&push)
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

class BcSkinControllerPart {
protected:
    explicit BcSkinControllerPart(BcSkinController &controller)
        : m_controller(controller)
    {
    }

    QUndoStack *undoStack() const { return m_controller.undoStack(); }
    BcSkinEditorWindow *window() const { return m_controller.window(); }
    template<class Make>
    bool pushCommand(Make &&make)
    {
        return m_controller.pushCommand(std::forward<Make>(make));
    }
    template<class Push>
    bool inMacro(const QString &text, Push &&push)
    {
        return m_controller.inMacro(text, std::forward<Push>(push));
    }
    QStringList chooseFiles(const QString &caption, const QString &filter) const
    {
        return m_controller.chooseFiles(caption, filter);
    }
    void warn(const QString &title, const QString &text) const { m_controller.warn(title, text); }
    QString clipboardText() const { return m_controller.clipboardText(); }
    QImage clipboardImage() const { return m_controller.clipboardImage(); }
    void setClipboardText(const QString &text) const { m_controller.setClipboardText(text); }
    int canvasStateView() const { return m_controller.canvasStateView(); }
    Qt::KeyboardModifiers keyboardModifiers() const { return m_controller.keyboardModifiers(); }

    BcSkinController &m_controller;
};
