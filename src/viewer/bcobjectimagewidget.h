// The image canvas of the image view: draws the visible part of the current image that
// the view rendered, and holds the copies of project data that belong to the image shown
// (its cell, mask polygons, individual offset, crop rectangle and dewobble data).
#pragma once

#include "common/bcdatafromvideo.h"
#include "project/bcobjectelementmaskpoly.h"
#include "project/bcobjectelementpointhotspot.h"
#include "project/bcobjectelementpolyhotspot.h"
#include "project/bcobjectproject.h"
#include "project/bcobjectrecords.h"
#include "viewer/bcviewertypes.h"

#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <array>

class BcObjectImageViewer;
class BcTitleFromWebpage;
class QFrame;
class QUrl;
class QMouseEvent;
class QPainter;

class BcObjectImageWidget : public QWidget
{
    Q_OBJECT
public:
    BcObjectImageWidget(const BcObjectProjectSPtr &project, BcObjectImageViewer *viewer);
    ~BcObjectImageWidget() override;

    // The display rectangle of a cell in source pixels: the crop rectangle (or the whole
    // image when cropping is off) moved by the cell's offsets; row -1 means the current
    // cell. With clip, right and bottom stop at the image edge.
    QRect imageRect(bool clip, int row = -1, int column = -1, int state = -1) const;
    // A canvas position as an image position, never outside the displayed rectangle;
    // unscaled gives source pixels, else zoomed pixels.
    void widgetToImage(int &x, int &y, const QPoint &position, bool unscaled) const;
    QRect zoomedCropRect() const;
    void axisOffset(int &x, int &y) const;
    void anchorImageOffset(int &x, int &y) const;
    void backImageOffset(int &x, int &y) const;
    void individualOffset(int &x, int &y) const;
    bool activeElementOnCurrentImage() const;
    // One keyboard step of the crop frame, the individual offset or the dewobble axis.
    void nudge(int dx, int dy);

    void setHelperAlpha(float alpha);
    void setImageSize(int width, int height);
    void setPointHsHints(bool columns, bool rows);
    void setZoom(float zoom);
    void setScroll(int x, int y);
    void setPads(int top, int left);

    void setCurrentImage(int column, int row, int state);
    void reloadMaskPolygons();
    void setDewobbleMode(bool on, int type);
    void reloadDewobble();
    void moveGuide(const QString &id, double position);
    void addGuide(BcGuide *guide);
    void clearGuides();
    void setShowGuides(bool show) { m_showGuides = show; }

    void setImage(BcImageSPtr image);
    void setVisibleImage(BcImageSPtr image);
    void setVisibleBackImage(BcImageSPtr image);

    int margin() const { return m_margin; }
    int column() const { return m_column; }
    int row() const { return m_row; }
    int state() const { return m_state; }
    int backRow() const { return m_backRow; }
    int backColumn() const { return m_backColumn; }
    int anchorColumn() const { return m_anchorColumn; }
    int topPad() const { return m_topPad; }
    int leftPad() const { return m_leftPad; }
    float helperAlpha() const { return m_helperAlpha; }
    bool eyedropperMode() const { return m_eyedropperMode; }
    void setEyedropperMode(bool on) { m_eyedropperMode = on; }
    QRect cropRect() const { return m_cropRect; }
    BcImageSPtr visibleImage() const { return m_visibleImage; }
    BcImageSPtr visibleBackImage() const { return m_visibleBackImage; }
    const BcObjectElements &masks() const { return m_masks; }
    const QList<BcGuide> &guides() const { return m_guides; }
    QPoint individualOffsetNow() const { return m_individualOffset; }
    bool drawingPolygon() const { return m_drawingPolygon; }

    // Ends a gesture under way as its release would, so that a tool change in the middle
    // of it leaves no change outside the undo stack.
    void finishGesture();
    void finishPolygon();
    // After an undo or redo: a hotspot polygon being drawn goes on while its hotspot still
    // holds it, and ends when the change took it away with the hotspot's earlier polygons.
    void checkDrawingAfterUndo();
    bool withinTolerance(int ax, int ay, int bx, int by, float tolerance) const;
    bool withinToleranceXY(int ax, int ay, int bx, int by, float tolX, float tolY) const;
    bool pointHotspotPositionAt(const BcObjectElementSPtr &hotspot, int x, int y, int *index) const;
    bool polyHotspotPolygonAt(const BcObjectElementSPtr &hotspot, int x, int y, int *item, int *polygon) const;
    static bool polygonContains(const QPolygon &polygon, int x, int y);

    // Overlays, in the painter coordinates of the paint event (the visible image at 0, 0).
    void drawCropFrame(const QRect &rect, QPainter *painter) const;
    void drawCropGrid(const QRect &rect, QPainter *painter) const;
    void drawOffsetShade(const QRect &rect, int dx, int dy, QPainter *painter, bool strong) const;
    void drawPolygon(const QPolygon &polygon, bool selected, bool rubberBand, QPainter *painter, int row, int column,
                     int state) const;
    void drawGuides(QPainter *painter, bool wholeImage, const QRect &rect) const;
    void paintHotspots(bool showPoint, bool showPolygon, QPainter *painter);

public slots:
    void setCropRectangle();
    void slotIndTransChanged();
    // Titles looked up for a hotspot made from a dropped link; not undoable.
    void receiveDataFromVideo(const QString &id, BcDataFromVideo::VideoDataItem dataItem, const QString &value);
    void receiveTitleFromWebpage(const QString &title, const QUrl &url);
    void hideTooltip();

signals:
    void signalCropChanged(int x, int y, int width, int height, CropProperty modifiedProp);
    void signalCropChanging(QRect cropRect);
    void signalCreateObjectElement(QString text, BcObjectElementSPtr objectEl);
    void signalDeleteObjectElement(QString text, BcObjectElementSPtr objectEl);
    void signalModifyObjectElement(QString text, BcObjectElementSPtr objectEl, BcObjectElementSPtr modifiedObjectEl,
                                   ObjectElementProperty modifiedProp);
    void signalModifyIndividualTransform(QString text, int x, int y, int column, int row, int state, bool mergable);
    void signalModifyDewobbleTransform(QString text, int anchorImage, int majorX, int majorY, int minorX, int minorY,
                                       int rowX, int rowY, int row, int state, bool mergable);
    void signalColorSampled(QColor originalColor, QColor processedColor);
    void signalDewobbleChanged();
    void signalIndOffChanged();
    void signalDontShowContextMenu();
    void signalObjectClicked();
    void signalCopyPolygons();
    void signalPastePolygons();
    void signalBeginUndoMacro(QString text);
    void signalEndUndoMacro();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    // Files and links dropped on the image become point hotspots; tool-tip events show
    // the information frame of the hotspot under the pointer.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool event(QEvent *event) override;

private:
    void loadIndividualOffset();
    int mode() const;
    int dewobbleType() const;
    bool stepEnabled(int step) const;
    // What the status bar says while the current tool draws nothing because its
    // processing step is switched off; empty when the tool takes strokes.
    QString switchedOffHint() const;
    // Puts switchedOffHint in the window's status bar, or takes it away again.
    void showSwitchedOffHint(bool over);
    // Drag distance from the press in source pixels.
    QPoint dragDistance(const QPoint &zoomedPosition) const;
    QPoint imagePoint(const QPoint &position) const;
    QPoint zoomedPoint(const QPoint &position) const;
    // The mapped painter position of a source pixel of the display rectangle r.
    QPointF mapToPainter(double x, double y, const QRect &r) const;
    QRect displayRect() const;
    QRect offsetRect() const;
    QRect axisRect() const;
    QPoint *chosenAxis();
    // Shared ends of the mouse gestures.
    void releaseGesture();
    void cropPress(const QPoint &zoomed);
    void cropDrag(QMouseEvent *event);
    void cropHover(const QPoint &zoomed);
    void offsetDrag(QMouseEvent *event);
    void axisDrag(QMouseEvent *event);
    void sampleColours(QMouseEvent *event);
    bool pressPointHotspot(QMouseEvent *event);
    void dragPointHotspot(QMouseEvent *event);
    void releasePointHotspot();
    void pressPolygon(QMouseEvent *event);
    void dragPolygon(QMouseEvent *event);
    void releasePolygon();
    void doubleClickHotspot(QMouseEvent *event);
    void removeVertex(BcObjectElement *active, QPolygon *polygon, int index);
    // Backspace and Delete: the active element's geometry on the current image.
    void deleteOnCurrentImage();
    BcObjectElementPolyHotspot *activePolyHotspot() const;
    BcObjectElementPointHotspot *activePointHotspot() const;
    // The eight handle points of a crop frame: the corners top-left, top-right,
    // bottom-left, bottom-right, then the middles of top, left, right and bottom.
    static std::array<QPoint, 8> handlePoints(const QRect &r);
    void clearCropGrab();
    bool cropGrabbed() const;
    // Fills a new hotspot's link from a dropped URL; may start a title lookup.
    void linkDroppedUrl(BcObjectElementPointHotspot &hotspot, const QUrl &url, const BcObjectProject &project);
    bool inHotspotMode() const;

    BcObjectImageViewer *m_viewer = nullptr;
    std::weak_ptr<BcObjectProject> m_project;
    BcImageSPtr m_visibleImage;
    BcImageSPtr m_image;
    BcImageSPtr m_visibleBackImage;
    // The two visible images as the painter wants them, converted once per render.
    QImage m_visiblePicture;
    QImage m_visibleBackPicture;
    float m_helperAlpha = 0.3f;
    int m_margin = 20;
    int m_imageWidth = 0;
    int m_imageHeight = 0;
    float m_zoom = 1.0f;
    int m_scrollX = 0;
    int m_scrollY = 0;
    int m_topPad = 20;
    int m_leftPad = 20;
    bool m_eyedropperMode = false;
    // The hint last put in the status bar, so that moves repeat nothing.
    QString m_shownHint;
    QRect m_cropRect;
    bool m_pointHintsColumns = false;
    bool m_pointHintsRows = false;
    QPoint m_individualOffset;
    int m_row = 0;
    int m_column = 0;
    int m_state = 0;
    int m_backRow = 0;
    int m_backColumn = 0;
    // The column whose individual offset frames the dewobble view.
    int m_anchorColumn = 0;
    BcObjectElements m_masks;
    QPolygon *m_editPolygon = nullptr;
    int m_anchorImage = 0;
    QPoint m_majorOffset;
    QPoint m_minorOffset;
    QPoint m_rowOffset;
    QPoint m_anchorImageOffset;
    QPoint m_backImageOffset;
    // Copies of the rulers' guides: a ruler may delete its own before the lists are
    // rebuilt, and the canvas must never paint a freed one.
    QList<BcGuide> m_guides;
    bool m_showGuides = false;

    // Editing state of the mouse gestures; all cleared between gestures.
    enum CropGrab { GrabNone, GrabTopLeft, GrabTopRight, GrabBottomLeft, GrabBottomRight, GrabTop, GrabLeft, GrabRight,
                    GrabBottom, GrabInside };
    QRect m_cropRectAtPress;
    CropGrab m_cropGrab = GrabNone;
    bool m_draggingIndividualOffset = false;
    bool m_draggingAxisOffset = false;
    QPoint m_pressPos;
    bool m_drawingPolygon = false;
    QPoint m_rubberBandPoint;
    bool m_movingPointHotspot = false;
    QPoint m_pointHotspotStartPos;
    QPoint m_pointPressPos;
    QPoint m_polygonPressPos;
    bool m_resizingPointHotspot = false;
    int m_startHotspotHeight = 0;
    int m_startHotspotWidth = 0;
    double m_startHotspotAspect = 1.0;
    QPoint m_individualOffsetAtPress;
    BcObjectElementSPtr m_newMask;
    BcObjectElementSPtr m_maskBeforeEdit;
    BcObjectElementSPtr m_polyHotspotBeforeEdit;
    BcObjectElementPolyHotspot::PolyHotspotItem *m_editItem = nullptr;
    BcObjectElementPolyHotspot::PolyHotspotItem *m_editItemBeforeEdit = nullptr;
    QPolygon *m_newHotspotPolygon = nullptr;
    // The hotspot the new polygon is drawn on: another may become active before it ends.
    BcObjectElementSPtr m_drawnHotspot;
    // The vertices drawn so far, by value: an undo may free the polygon being drawn.
    QPolygon m_drawnVertices;
    bool m_draggingVertex = false;
    int m_dragVertexIndex = 0;
    // The reshaped polygon as it was at the press: a release that left it so records nothing.
    QPolygon m_polygonAtPress;
    BcObjectElementSPtr m_pointHotspotBeforeEdit;
    bool m_movingPolygon = false;
    QPoint m_axisOffsetAtPress;
    QImage m_resizeHandleImage;
    QImage m_moveHandleImage;
    QImage m_hotspotBlueImage;
    QImage m_hotspotRedImage;
    QImage m_hotspotGreyImage;

    // Made on the first dropped link that needs them; children of the canvas.
    QPointer<BcDataFromVideo> m_videoLookup;
    QPointer<BcTitleFromWebpage> m_titleLookup;
    QPointer<QFrame> m_tooltipWidget;
    bool m_tooltipShown = false;
};

// Copies of an element, owned by the returned pointer, for edits that keep the original.
BcObjectElementPolyHotspotSPtr copyPolyHotspot(const BcObjectElementPolyHotspot &source);
BcObjectElementPointHotspotSPtr copyPointHotspot(const BcObjectElementPointHotspot &source);
BcObjectElementMaskPolySPtr copyMaskPoly(const BcObjectElementMaskPoly &source);
