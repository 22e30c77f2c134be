// The project window's skin editors: opened on the window's project, reused or made
// anew, the output's own editor, and the auto-backup of a skin after an unclean exit.
#include "app/dlgobjectmainwindow.h"

#include "export/dockwidgetoutput.h"
#include "skineditor/dialogskin2.h"

namespace {

DialogSkin2 *newSkinEditor(DlgObjectMainWindow *window)
{
    auto *editor = new DialogSkin2(nullptr, window->project(), false, false);
    // Closed editors are deleted; the window keeps guarded pointers only.
    editor->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(editor, &BcSkinEditorDialog::signalSupportPackage, window, &DlgObjectMainWindow::slotSupportPackage);
    QObject::connect(editor, &BcSkinEditorDialog::signalNewWindow, window,
                     qOverload<bool>(&DlgObjectMainWindow::openSkinEditor));
    return editor;
}

} // namespace

void DlgObjectMainWindow::openSkinEditor(bool newWindow)
{
    openSkinEditorWithFile(QString(), newWindow);
}

void DlgObjectMainWindow::openSkinEditor()
{
    openSkinEditor(false);
}

void DlgObjectMainWindow::openSkinEditorWithFile(const QString &fileName, bool newWindow)
{
    for (qsizetype i = m_skinEditorWindows.size() - 1; i >= 0; --i) {
        if (!m_skinEditorWindows.at(i))
            m_skinEditorWindows.removeAt(i);
    }
    if (newWindow || m_skinEditorWindows.isEmpty()) {
        DialogSkin2 *editor = newSkinEditor(this);
        if (!fileName.isEmpty())
            editor->openSkinFile(fileName, QString(), false);
        editor->show();
        if (newWindow)
            editor->move(editor->pos() + QPoint(30, 30));
        m_skinEditorWindows.append(editor);
        return;
    }
    QWidget *first = m_skinEditorWindows.first();
    if (!fileName.isEmpty()) {
        if (auto *editor = qobject_cast<DialogSkin2 *>(first))
            editor->openSkinFile(fileName, QString(), false);
    }
    first->show();
    first->raise();
    first->activateWindow();
}

void DlgObjectMainWindow::openSkinEditorForBackup(const QString &fileName, const QString &documentName)
{
    DialogSkin2 *editor = newSkinEditor(this);
    editor->openSkinFile(fileName, documentName, true);
    editor->show();
    m_skinEditorWindows.append(editor);
}

void DlgObjectMainWindow::openOutputSkinEditor()
{
    if (m_outputDock)
        m_outputDock->openSkinEditor();
}

bool DlgObjectMainWindow::closeSkinEditors()
{
    // Stops at the first editor that refuses (its user cancelled the save question); the
    // editors after it are not asked.
    QList<QWidget *> editors;
    for (const QPointer<QWidget> &editor : std::as_const(m_skinEditorWindows)) {
        if (editor)
            editors << editor.data();
    }
    if (m_outputDock)
        editors << m_outputDock->skinEditors();
    for (QWidget *editor : std::as_const(editors)) {
        if (!editor->close())
            return false;
    }
    return true;
}
