// The image canvas of the image view: draws the visible part of the current image that
// the view rendered, and holds the copies of project data that belong to the image shown
// (its cell, mask polygons, individual offset, crop rectangle and dewobble data).
#pragma once

#include "project/bcobjectelementmaskpoly.h"
#include "project/bcobjectelementpointhotspot.h"
#include "project/bcobjectelementpolyhotspot.h"
#include "project/bcobjectproject.h"
#include "project/bcobjectrecords.h"
#include "viewer/bcviewertypes.h"

#include <QPoint>
#include <QRect>
#include <QWidget>

class BcObjectImageViewer;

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
    const QList<BcGuide *> &guides() const { return m_guides; }

public slots:
    void setCropRectangle();
    void slotIndTransChanged();

signals:
    void signalCropChanged(int x, int y, int width, int height, CropProperty modifiedProp);
    void signalCropChanging(QRect cropRect);
    void signalCreateObjectElement(QString text, BcObjectElementSPtr objectEl);
    void signalDeleteObjectElement(QString text, BcObjectElementSPtr objectEl);
    void signalModifyObjectElement(QString text, BcObjectElementSPtr objectEl, BcObjectElementSPtr modifiedObjectEl,
                                   ObjectElementProperty modifiedProp);
    void signalModifyIndividualTransform(QString text, int x, int y, int row, int column, int state, bool mergable);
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
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void loadIndividualOffset();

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
    QList<BcGuide *> m_guides;
    bool m_showGuides = false;
};

// Copies of an element, owned by the returned pointer, for edits that keep the original.
BcObjectElementPolyHotspotSPtr copyPolyHotspot(const BcObjectElementPolyHotspot &source);
BcObjectElementPointHotspotSPtr copyPointHotspot(const BcObjectElementPointHotspot &source);
BcObjectElementMaskPolySPtr copyMaskPoly(const BcObjectElementMaskPoly &source);
