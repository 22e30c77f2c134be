// The canvas of the skin editor: it paints the skin at the chosen zoom and view state
// and tells the window what the user asks of it through its signals. A skin point maps to
// canvas pixels by adding canvasOffset() and multiplying by the zoom.
#pragma once

#include "skin/skintypes.h"
#include "common/bcappsettings.h"
#include "skineditor/skinmodel2.h"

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

class SkinEditor2 : public QWidget
{
    Q_OBJECT

public:
    // The canvas's tool; the element-creating tools are handed to the controller's element
    // creation as they are.
    enum ElementTool {
        Select = 0,
        Rectangle = 1,
        Text = 2,
        Container = 3,
        ScrollArea = 4,
        Timer = 5,
        Image = 6,
        Button = 7,
        NodeImage = 8,
        Cloner = 9,
        Svg = 10,
        External = 11,
        HotspotTemplate = 12,
        Marker = 13,
        Map = 14,
        Video = 15,
        Seekbar = 16,
        Pdf = 17,
        Lottie = 18,
        Code = 19
    };
    Q_ENUM(ElementTool)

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
    static inline const BcAppSetting<QString> canvasBackground{QStringLiteral("skineditor/canvasbgcolor"),
                                                              QStringLiteral("white")};

    bool snapToGrid = false;
    bool snapToElements = false;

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
    void paintEvent(QPaintEvent *event) override;
    // Dropped files and library items (skineditor2drop.cpp).
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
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
    double m_zoom = 1.0;
    int m_stateView = 0;
    ElementTool m_tool = Select;
    // Set while a scroll area draws its children into its own picture.
    bool m_insideScrollArea = false;
    // Parsed SVG documents by their data: the same picture is not parsed at every paint.
    QHash<QByteArray, std::shared_ptr<QSvgRenderer>> m_svgRenderers;
};
