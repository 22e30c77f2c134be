// How the editor window shows its skin: zoom, the state the canvas draws, its background,
// the canvas tool, snapping, elements off the canvas, and the tree and properties columns
// detached, hidden or in solo mode. Kept apart because it changes the view, never the skin.
#pragma once

#include "skineditor/dialogskin2.h"

#include <QCoreApplication>

class DialogSkin2View
{
    Q_DECLARE_TR_FUNCTIONS(DialogSkin2)

public:
    explicit DialogSkin2View(DialogSkin2 &dialog)
        : m_dialog(dialog)
    {
    }

    void detachTree();
    void detachProperties();
    // from is the action that asked: the properties toggle hides or shows only the
    // properties column, the other action both side columns.
    void maximizeCanvas(const QObject *from);
    void toggleSoloMode(bool v);
    void zoomIn();
    void zoomOut();
    void zoomFit();
    void zoom100();
    void zoomChanged(int index);
    void stateNormal();
    void stateMouseOver();
    void stateSelected();
    // from is the background action chosen; the custom one asks for a colour.
    void canvasBgColor(const QObject *from);
    void toolSelected();
    void resetTool();
    void snapping();
    void showOffCanvasElements();

private:
    // Moves the tree (or the properties) column into a window of its own or back.
    void detachView(bool tree);
    // The size a detached view's window opens at when it has none stored.
    QSize detachedSize(bool tree) const;

    DialogSkin2 &m_dialog;
};
