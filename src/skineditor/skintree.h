// The element tree of the skin editor: a painted outline of the displayed elements (the
// entered container's content, else the whole skin) and, below them, the skin's sounds.
// It keeps no rows of its own: every paint, hit test and key walks the live model. Clicks
// select, toggle the editor-only flags and expand branches; row drags rearrange through
// the controller; double clicks rename in place or enter a container.
#pragma once

#include "skin/skintypes.h"
#include "skineditor/distinctnames.h"
#include "skineditor/model/skinmodel2.h"

#include <QColor>
#include <QHash>
#include <QLineEdit>
#include <QPixmap>
#include <QPoint>
#include <QTimer>
#include <QWidget>

#include <memory>

class BcSkinController;
class QAction;
class QMenu;

class SkinTree : public QWidget
{
    Q_OBJECT

public:
    // Where a row drag would put the selection, relative to the drop target.
    enum DropPosition { DropAbove = 0, DropInto = 1, DropBelow = 2, DropAtEnd = 3 };

    // The window's commands that the tree's menu offers; a null entry is left out.
    struct MenuActions
    {
        QAction *copy = nullptr;
        QAction *cut = nullptr;
        QAction *hide = nullptr;
        QAction *lock = nullptr;
        QAction *revealInCanvas = nullptr;
        QAction *findUsage = nullptr;
        QAction *rename = nullptr;
        QAction *createComponent = nullptr;
    };

    SkinTree(const std::shared_ptr<BcSkinController> &controller, const SkinModel2SPtr &model,
             QWidget *parent = nullptr);
    ~SkinTree() override;

    void setMenuActions(const MenuActions &actions) { m_menuActions = actions; }

    // The element whose row contains y; null outside the element rows.
    SkinElementSPtr elementAt(int x, int y) const;
    // The middle of the element's row; -1 when it has no row (inside a collapsed element,
    // or outside the displayed root).
    int rowCenterY(const SkinElementSPtr &element) const;
    // The element's name as its row shows it: whole where it fits, else cut so that it
    // reads apart from every other name shown, whatever start or end they share.
    QString displayedName(const SkinElementSPtr &element) const;
    // What the last paint drew of the element's name: the text and where it stands in the
    // tree. Empty where its row was not painted since the names or the width changed.
    struct PaintedName
    {
        QString text;
        QRect rect;
    };
    PaintedName paintedName(const SkinElementSPtr &element) const;
    // The least width at which every name of the rows shown reads whole.
    int namesWidth() const { return m_namesWidth; }
    // The least width at which no two different names of the rows shown read the same.
    int distinctWidth() const { return m_distinctWidth; }
    // The anchor arrow and the position, "  ⭥12,34" or with two decimals and "%".
    static QString elementPositionText(const SkinElementSPtr &element);
    // " (Level: 0.5)" after a sound's id, in the user's locale.
    static QString soundLevelText(const SkinSound &sound);
    // The paste entry a tree menu offers for the clipboard text ("Paste Actions", …);
    // empty for text that is no XML or has another root. elementsOnly admits only skins.
    static QString pasteEntryText(const QString &clipboardText, bool elementsOnly);
    // Adds the paste entry for the clipboard's text, after a separator, when there is one.
    static void addPasteEntry(QMenu *menu, const std::weak_ptr<BcSkinController> &controller, bool elementsOnly);

    bool compactMode() const { return m_compact; }
    bool inCompactMode() const { return m_compact; }
    int rowHeight() const { return m_rowHeight; }
    int thumbnailSize() const { return m_thumbnailSize; }
    // The height the rows, the end band and the sounds need, at least 1.
    int contentHeight() const { return m_contentHeight; }
    // The y where the element rows end and the end band begins.
    int elementRowsEnd() const;
    void setViewportHeight(int height) { m_viewportHeight = height; }
    bool isDragging() const { return m_dragging; }
    SkinElementSPtr dropTarget() const { return m_dropTarget; }
    int dropPosition() const { return m_dropPosition; }
    SkinSound *highlightedSound() const { return m_highlightedSound; }
    QLineEdit *idEditor() { return &m_idEditor; }
    QTimer *autoScrollTimer() { return &m_autoScrollTimer; }
    // The context menu for a click at pos, built anew; null where none is shown. The
    // caller owns it; its own entries go with it.
    QMenu *createContextMenu(const QPoint &pos);
    // The sound whose row contains y; null elsewhere (the header included).
    SkinSound *soundAt(int y) const;

signals:
    void signalDeselect();
    void signalSelectionChanged();
    void signalAddDragDropWidget(SkinElementSPtr parent, QString file, int x, int y);
    void signalAddDragDropIcon(SkinElementSPtr parent, QString file, int x, int y);
    void signalAddDragDropLottie(SkinElementSPtr parent, QString file, int x, int y);
    void signalScrollToYPos(int y);
    void signalFocusCanvas();
    // The rows shown need another width to show their names whole.
    void signalNamesWidthChanged();

public slots:
    void slotUpdateTree();
    void slotDeselectSounds();
    void setScrollPosition(int pos) { m_scrollPosition = pos; }
    void setCompactMode(bool compact);
    void showContextMenu(const QPoint &pos);
    // Expands every ancestor of the element and scrolls the current element's row into view.
    void revealElement(const SkinElementSPtr &element);

private slots:
    void slotIdEdited();
    void slotScrollTimer();
    void slotElementColorSelected(const QString &color);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // Another font measures every name anew.
    void changeEvent(QEvent *event) override;
    // Files and library items dropped on a row go under that row's element.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // The toggle column's width, the indent of one tree level and the least of it, and
    // the room a name keeps at the deepest level shown while the levels can come closer.
    static constexpr int toggleColumnWidth = 24;
    static constexpr int levelIndent = 20;
    static constexpr int leastLevelIndent = 6;
    static constexpr int leastNameRoom = 90;

    struct Row
    {
        SkinElementSPtr element;
        int level = 1;
    };
    struct PaintFlags
    {
        bool ancestorsVisible = true;
        bool ancestorLocked = false;
    };
    // What the widths of the names depend on, row by row: a click changes none of it.
    struct RowKey
    {
        const SkinElement *element = nullptr;
        QString id;
        int level = 1;
        bool warned = false;
        bool operator==(const RowKey &other) const
        {
            return element == other.element && level == other.level && warned == other.warned && id == other.id;
        }
    };
    // A row's name as cut for its room, while the names and the room stay.
    struct ShownName
    {
        QString id;
        int room = -1;
        quint64 generation = 0;
        QString text;
        QRect painted;
    };
    struct CachedThumbnail
    {
        SkinElementWPtr element;
        qint64 imageKey = 0;
        int size = 0;
        QPixmap pixmap;
    };

    // The displayed rows in row order: children from the top of the stacking order down,
    // a branch only while its element is expanded.
    QList<Row> displayedRows(const SkinModel2SPtr &model) const;
    // The row index and level of the element; -1 when it has no row.
    int rowIndexOf(const SkinModel2SPtr &model, const SkinElementSPtr &element, int *level = nullptr) const;
    bool hasEndBand(const SkinModel2SPtr &model) const;
    int soundAreaTop(const SkinModel2SPtr &model) const;
    // The row of the sound area under y: 0 the header, k >= 1 sound k - 1; -1 above it.
    int soundAreaRow(const SkinModel2SPtr &model, int y) const;
    SkinSoundSPtr soundHandle(const SkinModel2SPtr &model, SkinSound *sound) const;
    void buildIcons();
    void paintElementRow(QPainter &painter, const SkinModel2SPtr &model, const SkinElementSPtr &element,
                         int level, int &y, PaintFlags flags);
    void paintThumbnail(QPainter &painter, const SkinElementSPtr &element, int x, int y);
    void paintSounds(QPainter &painter, const SkinModel2SPtr &model, int y);
    QPixmap thumbnailFor(const SkinElementSPtr &element);
    QPixmap fittedThumbnail(const SkinElementSPtr &element, const QImage &image);
    // A resource icon at the thumbnail size.
    QPixmap cachedIcon(const QString &path);
    // Whether x lies on the expander of an element with children at the level.
    bool onExpander(const SkinElementSPtr &element, int level, int x) const;
    // The indent of the rows of the level: the top level's stays; deeper levels come
    // closer together in a narrow tree, so that the deepest name shown keeps its room.
    int indentOf(int level) const { return indentAt(level, width()); }
    int indentAt(int level, int treeWidth) const;
    // Where the name of a row of the level begins in a tree of the width, and the room it
    // has there.
    int nameLeft(int level, int treeWidth) const;
    int nameRoom(const SkinModel2SPtr &model, const SkinElementSPtr &element, int level, int treeWidth) const;
    int roomAt(int level, bool warned, int treeWidth) const;
    // The row's name cut for its room, worked out again only when its id, its room or the
    // names shown changed.
    const ShownName &shownName(const SkinModel2SPtr &model, const SkinElementSPtr &element, int level) const;
    QString displayedName(const SkinModel2SPtr &model, const SkinElementSPtr &element, int level) const;
    // The name's whole width in the tree's font.
    int nameWidth(const QString &id) const;
    // Takes in the rows shown; the names and their widths are worked out again only where
    // an id, a level, a warning or the rows themselves changed.
    void updateNamesWidth(const SkinModel2SPtr &model, const QList<Row> &rows);
    // The least tree width at which each row's name has the room the width function gives
    // it. With a bound (a room never less than the function's, known for less), a row whose
    // bound fits the width found so far is passed over without asking the function.
    template<class Width>
    int leastWidthFor(Width nameWidth) const;
    template<class Width, class Bound>
    int leastWidthFor(Width nameWidth, Bound bound) const;
    // The least width, from width up, at which the row's name has the room.
    int widthFitting(const RowKey &row, int room, int width) const;
    // Up or Down from the current element; false when the key has nothing to do.
    void selectAdjacentRow(const SkinModel2SPtr &model, bool down);
    void clickElementRow(const SkinModel2SPtr &model, const SkinElementSPtr &element, int level,
                         const QPoint &pos, Qt::KeyboardModifiers modifiers);
    void clickSoundArea(const SkinModel2SPtr &model, const QPoint &pos);
    void toggleFlags(const SkinModel2SPtr &model, const SkinElementSPtr &element, bool onExpander, bool alt);
    void updateDropTarget(const SkinModel2SPtr &model, int y);
    void finishRowDrop(const SkinModel2SPtr &model);
    void selectSound(const SkinModel2SPtr &model, SkinSound *sound);
    void setExpanded(const SkinModel2SPtr &model, const SkinElementSPtr &element, bool expanded);
    void startSoundDrag(const SkinModel2SPtr &model, SkinSound *sound);

    std::weak_ptr<BcSkinController> m_controller;
    SkinModel2WPtr m_model;
    QWidget *m_window = nullptr;
    SkinSound *m_highlightedSound = nullptr;
    int m_contentHeight = 1;
    // The deepest level of the rows shown, the room a name keeps there (the widest name
    // of that level, at least leastNameRoom) and the least width showing every name whole.
    int m_deepestLevel = 1;
    int m_deepestNameRoom = leastNameRoom;
    int m_namesWidth = 0;
    int m_distinctWidth = 0;
    // The names of the rows shown, which every cut keeps apart (with their widths), the
    // rows they were taken from and each row's name as last cut.
    DistinctNames m_distinctNames;
    QList<RowKey> m_rowKeys;
    mutable QHash<const SkinElement *, ShownName> m_shownNames;
    int m_rowHeight = 36;
    bool m_dragging = false;
    int m_dropPosition = DropAbove;
    SkinElementSPtr m_dropTarget;
    SkinElementSPtr m_pressedElement;
    SkinElementSPtr m_firstRowElement;
    SkinElementSPtr m_lastRowElement;
    bool m_soundsExpanded = true;
    int m_thumbnailSize = 30;
    int m_warningIconSize = 14;
    int m_rightMargin = 8;
    bool m_compact = false;
    bool m_darkTheme = true;
    QPixmap m_visibleIcon;
    QPixmap m_invisibleIcon;
    QPixmap m_lockedIcon;
    QPixmap m_visibleFadedIcon;
    QPixmap m_invisibleFadedIcon;
    QPixmap m_lockedFadedIcon;
    QPixmap m_collapsedIcon;
    QPixmap m_expandedIcon;
    QPixmap m_warningIcon;
    QPoint m_pressPosition;
    QPoint m_selectionAnchor;
    bool m_ignoreNextRelease = false;
    bool m_skipNextScroll = false;
    QColor m_separatorColor;
    QLineEdit m_idEditor;
    SkinElementSPtr m_editedElement;
    SkinSound *m_editedSound = nullptr;
    int m_scrollPosition = 0;
    bool m_autoScrollUp = true;
    int m_viewportHeight = 0;
    QTimer m_autoScrollTimer;
    bool m_updatesSuspended = false;
    // Thumbnails of pictures by element, rebuilt when the picture or the size changes,
    // and the icons by type or path and size: a paint then scales no picture twice.
    QHash<const SkinElement *, CachedThumbnail> m_thumbnails;
    QHash<QString, QPixmap> m_icons;
    // The area the current paint exposes.
    QRect m_exposed;
    MenuActions m_menuActions;
};
