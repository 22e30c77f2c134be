#include "skineditor/model/bcskineditcontext.h"

#include "common/bclogging.h"
#include "skineditor/model/bcskinclipboard.h"
#include "skineditor/model/bcskineditorwindow.h"
#include "skineditor/model/bcskinundocommand.h"

#include <QGuiApplication>

BcSkinEditContext::BcSkinEditContext(const SkinModel2SPtr &model, BcSkinEditorWindow *window)
    : m_window(window)
    , m_undoStack(new QUndoStack)
    , m_model(model)
{
}

BcSkinEditContext::~BcSkinEditContext()
{
    // The commands go while the model may still exist, before the stack itself.
    if (m_undoStack) {
        m_undoStack->disconnect();
        m_undoStack->clear();
        delete m_undoStack.data();
    }
}

void BcSkinEditContext::beginMacro(const QString &text)
{
    if (m_undoStack) {
        m_undoStack->beginMacro(text);
        ++m_macroDepth;
    }
}

void BcSkinEditContext::endMacro()
{
    if (m_undoStack) {
        m_undoStack->endMacro();
        --m_macroDepth;
    }
}

void BcSkinEditContext::markMacroEdges()
{
    // The macro just ended is the stack's last command, or the last child of each macro
    // still open around it.
    const QUndoCommand *macro = m_undoStack->count() > 0 ? m_undoStack->command(m_undoStack->count() - 1) : nullptr;
    for (int depth = 0; macro && depth < m_macroDepth; ++depth)
        macro = macro->childCount() > 0 ? macro->child(macro->childCount() - 1) : nullptr;
    if (!macro || macro->childCount() < 2)
        return;
    // The stack hands out its commands as const; these are the controller's own.
    auto *first = dynamic_cast<BcSkinUndoCommand *>(const_cast<QUndoCommand *>(macro->child(0)));
    auto *last = dynamic_cast<BcSkinUndoCommand *>(const_cast<QUndoCommand *>(macro->child(macro->childCount() - 1)));
    if (first && last) {
        first->setMacroEdges(true, false);
        last->setMacroEdges(false, true);
    }
}

QStringList BcSkinEditContext::chooseFiles(const QString &caption, const QString &filter) const
{
    // Without a window nobody could answer a dialog: nothing is chosen.
    return m_window ? m_window->chooseFiles(caption, filter) : QStringList();
}

void BcSkinEditContext::warn(const QString &title, const QString &text) const
{
    if (m_window)
        m_window->showWarning(title, text);
    else
        qCWarning(lcSkinEditor).noquote() << title << ":" << text;
}

QString BcSkinEditContext::clipboardText() const
{
    return m_window ? m_window->clipboardText() : bcskinclipboard::text();
}

QImage BcSkinEditContext::clipboardImage() const
{
    return m_window ? m_window->clipboardImage() : bcskinclipboard::image();
}

void BcSkinEditContext::setClipboardText(const QString &text) const
{
    if (m_window)
        m_window->setClipboardText(text);
    else
        bcskinclipboard::setText(text);
}

int BcSkinEditContext::canvasStateView() const
{
    return m_window ? m_window->canvasStateView() : 0;
}

Qt::KeyboardModifiers BcSkinEditContext::keyboardModifiers() const
{
    return m_window ? m_window->keyboardModifiers() : QGuiApplication::keyboardModifiers();
}
