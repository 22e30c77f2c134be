// The scrollable, zoomable frame in the middle of the object viewer. It owns the view
// geometry (zoom, scroll position, the margin around the image), keeps the scroll bars in
// step, renders only the visible part of the image through the project's processing
// chain, tells the rulers which image coordinates are visible and relays the canvas's
// edits. For 3D-model inputs it shows the 3D preview in the canvas's place.
#pragma once

#include "viewer/bcobjectimagewidget.h"

#include <QFrame>
#include <QPoint>
#include <QRect>

class QGridLayout;
class QScrollBar;
class BcObjectThreeWidget;

class BcObjectImageViewer : public QFrame
{
    Q_OBJECT
public:
    BcObjectImageViewer(const BcObjectProjectSPtr &project, QWidget *parent = nullptr);
    ~BcObjectImageViewer() override;

    void setImage(BcImageSPtr image);
    // The neighbouring image drawn behind the current one while offsets are aligned;
    // null clears it. Rendering it is left to generateVisibleBackImage.
    void setBackImage(BcImageSPtr image);
    void generateVisibleBackImage();
    void setZoom(float zoom);
    void setCurrentImage(int column, int row, int state);
    void updateScrollBars();
    void updateVisibleImage(bool render);
    void reloadMaskPolygons();
    int margin() const;
    bool showModel(const QString &modelFileName);
    void setModelMode(bool on);
    // Steps the crop frame, the individual offset or the dewobble axis being edited.
    void nudge(int dx, int dy);

    int viewerMode() const { return m_viewerMode; }
    int dewobbleType() const { return m_dewobbleType; }
    int displayMode() const { return m_displayMode; }
    float zoom() const { return m_zoom; }
    int scrollX() const { return m_scrollX; }
    int scrollY() const { return m_scrollY; }
    int contentWidth() const { return m_contentWidth; }
    int contentHeight() const { return m_contentHeight; }
    int viewportHeight() const { return m_viewportHeight; }
    bool modelMode() const { return m_modelMode; }
    QRect cropRect() const { return m_cropRect; }
    BcImageSPtr image() const { return m_image; }
    BcImageSPtr scaledImage() const { return m_scaledImage; }
    BcImageSPtr visibleImage() const { return m_visibleImage; }
    BcImageSPtr backImage() const { return m_backImage; }
    BcImageSPtr visibleBackImage() const { return m_visibleBackImage; }
    BcObjectImageWidget *canvas() const { return m_canvas; }
    BcObjectThreeWidget *modelWidget() const { return m_modelWidget; }
    QScrollBar *horizontalBar() const { return m_horizontalScrollBar; }
    QScrollBar *verticalBar() const { return m_verticalScrollBar; }

public slots:
    void setViewerMode(int mode);
    void setDewobbleMode(bool dewobbleMode, int dewobbleType);
    void setPointHsHints(bool columns, bool rows);
    void setHelperAlpha(int alpha);
    void setDisplayMode(int displayMode);
    void setCropRectangle();
    void slotDewobbleTransformChanged();
    void slotCreateObjectElement(QString text, BcObjectElementSPtr objectEl);
    void slotDeleteObjectElement(QString text, BcObjectElementSPtr objectEl);
    void slotModifyObjectElement(QString text, BcObjectElementSPtr objectEl, BcObjectElementSPtr modifiedObjectEl,
                                 ObjectElementProperty modifiedProp);
    void slotIndTransChanged();
    void slotAddNewGuide(BcGuide *guide);
    void slotMoveGuide(QString id, double position);
    void slotClearGuides();
    void slotShowGuides(bool show);

signals:
    void signalZoomIn();
    void signalZoomOut();
    void signalCropChanged(int x, int y, int width, int height, CropProperty modifiedProp);
    void signalCropChanging(QRect cropRect);
    void signalRulersCropMode(bool crop);
    void signalCreateObjectElement(QString text, BcObjectElementSPtr objectEl);
    void signalDeleteObjectElement(QString text, BcObjectElementSPtr objectEl);
    void signalModifyObjectElement(QString text, BcObjectElementSPtr objectEl, BcObjectElementSPtr modifiedObjectEl,
                                   ObjectElementProperty modifiedProp);
    void signalModifyIndividualTransform(QString text, int x, int y, int column, int row, int state, bool mergable);
    void signalModifyDewobbleTransform(QString text, int anchorImage, int majorX, int majorY, int minorX, int minorY,
                                       int rowX, int rowY, int row, int state, bool mergable);
    void signalColorSampled(QColor originalColor, QColor processedColor);
    void signalRulerLimitsHor(int low, int high, int offset);
    void signalRulerLimitsVert(int low, int high, int offset);
    void signalRulerZoom(float zoom);
    void signalDontShowContextMenu();
    void signalObjectClicked();
    void signalCopyPolygons();
    void signalPastePolygons();
    void signalBeginUndoMacro(QString text);
    void signalEndUndoMacro();

protected slots:
    void scrollBarsChanged();
    void slotCropChanging(QRect cropRect);
    void slotIndTransChanging();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    // The source scaled by the zoom when it is below 1; an empty image otherwise.
    BcImageSPtr scaledCopy(const BcImageSPtr &source) const;
    bool transformationsEnabled(const BcObjectProject &project) const;
    // The pads around the visible image and the first source pixel shown, as one pass
    // of the renderer computes them.
    struct Pass {
        int leftPad = 0;
        int topPad = 0;
        int rightPad = 0;
        int bottomPad = 0;
        int srcX0 = 0;
        int srcY0 = 0;
    };
    Pass pass() const;
    // Visible and source extent along one axis: with its bar the canvas decides, else the
    // whole source extent given.
    void visibleExtent(bool horizontal, const Pass &p, int sourceExtent, int &visible, int &source) const;
    // The processed pixels of the source rectangle at the current zoom, from the source
    // or, below zoom 1, from its pre-scaled copy.
    BcImageSPtr renderPart(const BcObjectProject &project, const BcImageSPtr &source, const BcImageSPtr &scaled,
                           const QRect &sourceRect, const QSize &visibleSize, int column, int row, int state) const;
    void applyDisplayMode(const BcImageSPtr &image) const;
    void swapCanvasAndModel(bool model);

    int m_viewerMode = ViewerNormal;
    int m_dewobbleType = DewobbleNone;
    std::weak_ptr<BcObjectProject> m_project;
    BcObjectImageWidget *m_canvas = nullptr;
    BcObjectThreeWidget *m_modelWidget = nullptr;
    BcImageSPtr m_image;
    BcImageSPtr m_scaledImage;
    BcImageSPtr m_visibleImage;
    BcImageSPtr m_backImage;
    BcImageSPtr m_scaledBackImage;
    BcImageSPtr m_visibleBackImage;
    float m_zoom = 1.0f;
    QRect m_cropRect;
    QScrollBar *m_horizontalScrollBar = nullptr;
    QScrollBar *m_verticalScrollBar = nullptr;
    QGridLayout *m_layout = nullptr;
    QPoint m_lastMousePos;
    int m_contentWidth = 0;
    int m_contentHeight = 0;
    int m_viewportHeight = 0;
    int m_scrollX = 0;
    int m_scrollY = 0;
    bool m_updatingScrollBars = false;
    int m_displayMode = DisplayNormal;
    bool m_modelMode = false;
};
