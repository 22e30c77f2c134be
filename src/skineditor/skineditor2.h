// The canvas of the skin editor: it paints the skin at the chosen zoom and view state
// and tells the window what the user asks of it through its signals. A skin point maps to
// canvas pixels by adding canvasOffset() and multiplying by the zoom.
#pragma once

#include "skin/skintypes.h"
#include "common/bcappsettings.h"
#include "skineditor/skinmodel2.h"

#include <QColor>
#include <QPointF>
#include <QWidget>

#include <memory>

class BcSkinController;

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
    QPointF canvasOffset() const;
    // The canvas size in unzoomed pixels.
    QSizeF canvasSize() const;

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

private:
    void paintElementFrames(QPainter &painter, const SkinElementSPtr &element) const;

    std::weak_ptr<BcSkinController> m_controller;
    SkinModel2WPtr m_model;
    double m_zoom = 1.0;
    int m_stateView = 0;
    ElementTool m_tool = Select;
};
