// The canvas of the skin editor: it paints the skin at the chosen zoom and view state,
// edits it with the mouse and the keyboard, and tells the window what the user asks of it
// through its signals. A skin point maps to canvas pixels by adding canvasOffset() and
// multiplying by the zoom. A mouse edit shows live on the elements; the release puts them
// back and hands the whole change to the controller as one call, hence one undo step.
#pragma once

#include "skin/skintypes.h"
#include "common/bcappsettings.h"
#include "skineditor/model/skineditortools.h"
#include "skineditor/model/skinmodel2.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QMap>
#include <QPoint>
#include <QRect>
#include <QWidget>

#include <memory>

class BcSkinController;
class QPainter;
class QSvgRenderer;
class SkinElementAbstractRectangle;
class SkinElementCloner;
class SkinElementMarker;
class SkinElementScrollarea;
class SkinElementSeekbar;
class SkinElementText;
class SkinElementTimer;

class SkinEditor2 : public QWidget, public SkinEditorTools
{
    Q_OBJECT

public:
    // The eight handles of the current element's outer box.
    enum ResizeHandle {
        TopLeft = 0,
        Top = 1,
        TopRight = 2,
        Left = 3,
        Right = 4,
        BottomLeft = 5,
        Bottom = 6,
        BottomRight = 7
    };
    Q_ENUM(ResizeHandle)

    SkinEditor2(const std::shared_ptr<BcSkinController> &controller, const SkinModel2SPtr &model,
                QWidget *parent = nullptr);

    double zoom() const { return m_zoom; }
    // Resizes the canvas to the skin at the new zoom.
    void setZoom(double zoom);
    // 0 normal, 1 mouse over, 2 mouse pressed.
    int stateView() const { return m_stateView; }
    void setStateView(int state);
    ElementTool tool() const { return m_tool; }
    void setTool(ElementTool tool) { m_tool = tool; }
    // The colour behind the skin, shared by every editor window: each paints the colour
    // last chosen in any of them.
    static inline const BcAppSetting<QString> &canvasBackground = BcAppSettings::skinCanvasBackground;

    // The window's "Snap to Grid" and "Snap to Guides" switches; Ctrl inverts both.
    bool snapToGridOn = false;
    bool snapToElementsOn = false;

    // A widget position in skin pixels; every threshold of the mouse handling is in skin
    // pixels, whatever the zoom.
    void toSkinPosition(QPoint position, int &x, int &y) const;
    // The topmost element at a skin point below the current root (null for the root
    // itself). Hidden and locked elements are never hit. With passPermeable, a permeable
    // element is taken only when nothing else lies there, and images and buttons are hit
    // only where their picture is not fully transparent.
    SkinElementSPtr elementAt(int x, int y, bool passPermeable) const;
    // Rounds to the grid when the grid is on (Ctrl inverts the switch): positive values to
    // the nearest multiple, a half rounding down; negative values toward zero.
    QPoint snapToGrid(QPoint point, bool ctrl) const;
    // Jumps to an element's edge or centre within 10 pixels (the skin's centre last, so
    // it wins) and notes the guides to paint for lines within 20.
    QPoint snapToElements(QPoint point, bool ctrl);
    void makeElementCurrent(const SkinElementSPtr &element);

    // The negated top-left of the elements' area while off-canvas elements are shown or a
    // container is entered, else (0, 0).
    QPoint canvasOffset() const;
    // The canvas size in skin pixels: the skin's, or the elements' area while off-canvas
    // elements are shown or a container is entered.
    QSize canvasSize() const;
    // Whether the element's top-left or bottom-right corner lies in the rectangle, given in
    // unzoomed canvas pixels.
    bool isElementInView(const SkinElementSPtr &element, const QRect &rect) const;

    // Draws one element with its frames and, below it, its descendants; offset turns
    // absolute skin positions into canvas positions. inClone marks the clone source of a
    // marker.
    void drawElement(QPainter *painter, const SkinElementSPtr &element, bool showSelection, QPoint offset,
                     bool inClone);
    // The whole skin on white at its size, or only the selection with a transparent
    // border of 20 pixels; null without a skin or a selection.
    QImage renderToImage(bool selectionOnly);
    // A timer's time as minutes, seconds and milliseconds, "01:01:005".
    static QString timerText(int timeoutMs);

    // Set by the mouse handling: the rectangle being drawn (skin coordinates), the snap
    // guides by element (0 left, 1 horizontal centre, 2 right, 3 top, 4 vertical centre,
    // 5 bottom) and the two centre guides.
    bool drawnRectVisible = false;
    QRect drawnRect;
    QMap<SkinElementSPtr, int> snapGuides;
    bool centreGuideHorizontal = false;
    bool centreGuideVertical = false;

    QSize sizeHint() const override;

signals:
    void signalResetTool();
    void signalSelectionChanged();
    void signalAddDragDropMarker(SkinElementSPtr parent, QString markerId, int x, int y);
    void signalAddDragDropWidget(SkinElementSPtr parent, QString file, int x, int y);
    void signalAddDragDropIcon(SkinElementSPtr parent, QString file, int x, int y);
    void signalAddDragDropLottie(SkinElementSPtr parent, QString file, int x, int y);
    void signalLoadDroppedFile(QString fileName);
    void signalRequestMoveCanvas(int dx, int dy);
    void signalEditSkinElementText();
    void signalFocusTree();

public slots:
    // The skin or a canvas setting changed: take the new size and repaint.
    void slotUpdateEditor();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    // Tab never leaves the canvas: it hands the focus to the element tree instead.
    bool focusNextPrevChild(bool next) override;
    // Dropped files and library items (skineditor2drop.cpp).
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // Where an element stood (and how large it was) before a live edit, so that the
    // release puts it back exactly, percent values included.
    struct ElementPlace
    {
        double xValue = 0;
        double yValue = 0;
        float width = 0;
        float height = 0;
    };
    static ElementPlace placeOf(const SkinElement &element);
    static void restorePlace(SkinElement &element, const ElementPlace &place);

    // Element snapping, then the grid when no snap line changed the point.
    QPoint snapPoint(QPoint point, bool ctrl);
    // The handle of the element's outer box at a skin point; false strictly inside the
    // box or away from every edge.
    static bool handleAt(const SkinElement &element, int x, int y, ResizeHandle *handle);
    // Whether a scroll area between the element and the current root hides the point.
    bool clippedByScrollArea(const SkinElementSPtr &element, int x, int y) const;
    // The current element when its handles may be grabbed: resizable, not locked.
    SkinElementSPtr handleElement() const;
    void drawRectangleTo(int x, int y, bool ctrl);
    void selectByRubberBand(bool ctrl);
    void moveLive(int x, int y, Qt::KeyboardModifiers modifiers);
    void resizeLive(int x, int y, Qt::KeyboardModifiers modifiers);
    // Gives every selected resizable element its start rectangle changed by the deltas.
    void applyResizeDeltas();
    void updateHoverCursor(int x, int y);
    Qt::CursorShape idleCursor() const { return m_panKeyHeld ? Qt::OpenHandCursor : Qt::ArrowCursor; }
    // Puts every element a live edit touched back where it was before the edit.
    void restoreLiveEdit();
    void releaseClick(int x, int y, bool ctrl);
    void releaseMove(int dx, int dy, Qt::KeyboardModifiers modifiers);
    void releaseTool(int x, int y, bool ctrl);

    void drawMargins(QPainter *painter);
    void drawAreaFrame(QPainter *painter);
    void drawSnapGuides(QPainter *painter);
    void drawFrames(QPainter *painter, const SkinElementSPtr &element, bool showSelection, QPoint offset,
                    bool inClone);
    // The type's own drawing.
    void drawType(QPainter *painter, const SkinElementSPtr &element, bool showSelection, QPoint offset, bool inClone);
    void drawRectangleBox(QPainter *painter, const SkinElementAbstractRectangle &element, QPoint offset);
    void drawRectangle(QPainter *painter, const SkinElementAbstractRectangle &element, QPoint offset);
    void setPlaceholderBrush(QPainter *painter, const SkinElement &element, QPoint offset, const QString &picture);
    void drawText(QPainter *painter, const SkinElementText &element, QPoint offset);
    void drawSeekbar(QPainter *painter, const SkinElementSeekbar &element, QPoint offset);
    void drawContainer(QPainter *painter, const SkinElement &element, QPoint offset);
    void drawCloner(QPainter *painter, const SkinElementCloner &element, QPoint offset);
    void drawScrollarea(QPainter *painter, const SkinElementSPtr &element, QPoint offset, bool showSelection);
    void drawHotspot(QPainter *painter, const SkinElement &element, QPoint offset);
    void drawMarker(QPainter *painter, const SkinElementMarker &element, QPoint offset, bool showSelection,
                    bool inClone);
    void drawTimer(QPainter *painter, const SkinElementTimer &element, QPoint offset);
    // The canvas colour the user chose, read at every paint.
    static QColor canvasColor();
    QRect areaRect() const;

    std::weak_ptr<BcSkinController> m_controller;
    SkinModel2WPtr m_model;
    // The canvas colour of the paint or picture under way, read once for it from the settings
    // store.
    QColor m_paintedCanvasColor = Qt::white;
    double m_zoom = 1.0;
    int m_stateView = 0;
    ElementTool m_tool = Select;
    // Set while a scroll area draws its children into its own picture.
    bool m_insideScrollArea = false;
    // Parsed SVG documents by their data: the same picture is not parsed at every paint.
    QHash<QByteArray, std::shared_ptr<QSvgRenderer>> m_svgRenderers;

    // Mouse state: at most one of panning, drawing (drawnRectVisible), moving and
    // resizing is set. Coordinates are skin pixels.
    int m_pressX = 0;
    int m_pressY = 0;
    bool m_moving = false;
    bool m_resizing = false;
    ResizeHandle m_handle = TopLeft;
    int m_resizeDx = 0;
    int m_resizeDy = 0;
    int m_resizeDw = 0;
    int m_resizeDh = 0;
    QMap<SkinElementSPtr, QRectF> m_resizeStartRects;
    // Every element a live move or resize changed, as it was before.
    QMap<SkinElementSPtr, ElementPlace> m_startPlaces;
    // The element the last press selected; a Ctrl release on it keeps it.
    SkinElementSPtr m_pressedElement;
    QList<SkinElementSPtr> m_selectionSnapshot;
    bool m_ignoreNextRelease = false;
    bool m_panKeyHeld = false;
    bool m_panning = false;
    QPoint m_lastGlobalPosition;
};
