// The editor window's commands: every action with its shortcut, the menus, the tool bar
// that fits its labels and icon size to the window's width, and which commands the
// selection enables. Kept apart from the window so all its commands read in one place.
#pragma once

#include "skineditor/dialogskin2.h"

#include <QCoreApplication>
#include <QSet>

class DialogSkin2Actions
{
    Q_DECLARE_TR_FUNCTIONS(DialogSkin2)

public:
    explicit DialogSkin2Actions(DialogSkin2 &dialog)
        : m_dialog(dialog)
    {
    }

    // A command whose implementation is not in this build: disabled, saying why.
    void markUnavailable(QAction *action, const QString &reason);
    void setActionEnabled(QAction *action, bool enabled);
    void createActions();
    void createMenus();
    void createToolBars();
    // The group labels of the tool bar, in tool-bar order, "Zoom:" last.
    QList<QLabel *> toolBarLabels() const;
    void computeToolBarWidths();
    // Shows the group labels and the large icons only where the window is wide enough.
    void fitToolBar(int width);
    // "Lock" and "Hide" name what they would do to the current element.
    void updateActionTexts();
    // Enables the commands that the selection allows.
    void updateForSelection();

private:
    // An action with the window as parent, its key from the shortcut registry.
    QAction *makeAction(const QString &text, const QString &icon, const QString &shortcutId,
                        const QString &statusTip = QString());

    DialogSkin2 &m_dialog;
    // Commands left out of this build: the selection never enables them.
    QSet<QAction *> m_unavailable;
};
