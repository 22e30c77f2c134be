// The three columns of the skin editor share the window so that the canvas, where the work
// is done, keeps at least half of its width. The tree takes the width that shows its names
// whole, more on a wider window, and never so little that two names read the same, even
// where the canvas then gets less than its half; once the user drags it to a width, it
// keeps that width (in the editor's settings) as far as the window holds it, the canvas
// giving way down to its least width. The properties column asks for the width of the panel's widest section,
// shown or not, so that choosing another element does not move the splitter; when the
// window cannot spare that, it gives way down to a floor (below its usual 340 pixels only on
// a narrow window), and rows wider than the panel then scroll sideways instead of being cut
// off. A column that goes to a window of its own and comes back gets the width it had.
#pragma once

#include <QObject>

#include <algorithm>

class QSplitter;
class QWidget;
class SkinTree;

class SkinEditorColumns : public QObject
{
public:
    SkinEditorColumns(QWidget *window, QSplitter *splitter, QWidget *tree, SkinTree *skinTree, QWidget *canvas,
                      QWidget *properties, QWidget *panel);

    static constexpr int propertiesFloor = 340;
    static constexpr int narrowPropertiesFloor = 240;
    static constexpr int treeFloor = 180;
    static constexpr int treeWidth = 200;
    // What the tree column puts around the tree (frames, margins), until it is laid out.
    static constexpr int treeAround = 26;

    // The splitter was restored from the settings: the properties' width stands.
    void setRestored(bool restored) { m_restored = restored; }
    // Called before a column leaves the splitter for a window of its own, and once it is back.
    void columnLeaving(QWidget *column);
    void columnBack(QWidget *column);

    // The tree column's width that shows every name of the tree whole.
    int treeColumnWidth() const;
    // The column width that shows the panel's widest section without scrolling sideways.
    int panelColumnWidth() const;
    // The widest the properties column has asked for since the window opened.
    int wantedPanelWidth() const { return std::max(m_wanted, panelColumnWidth()); }

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void treeNamesChanged();
    void userMovedSplitter(int index);
    // The least tree column that keeps every name apart.
    int treeLeast() const;
    // What the tree column puts around the tree.
    int treeAroundWidth() const;
    void share(bool fresh);
    int indexOf(QWidget *column) const;

    QWidget *m_window;
    QSplitter *m_splitter;
    QWidget *m_tree;
    SkinTree *m_skinTree;
    QWidget *m_canvas;
    QWidget *m_properties;
    QWidget *m_panel;
    int m_wanted = 0;
    int m_treeWanted = 0;
    // The least tree column last seen: names that need more room to read apart widen it.
    int m_treeLeast = 0;
    // The tree width the user dragged to, 0 while the tree follows the window.
    int m_userTree = 0;
    // The width the properties column had when it left, given back when it returns.
    int m_propertiesBack = 0;
    int m_propertiesLeft = 0;
    bool m_shown = false;
    bool m_restored = false;
};
