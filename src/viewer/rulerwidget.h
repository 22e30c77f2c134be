// A ruler beside the image view: a scale of image pixels, measured from the centre of
// the displayed rectangle, for the part of the image that the view shows, with the crop
// limits marked while the crop tool is active. It shows and edits the guides across it:
// the horizontal ruler the vertical guides, the vertical ruler the horizontal ones,
// project guides first, then the global guides of the settings. Every change leaves as a
// signal with an undo text; the list is rebuilt when the stores have changed. Every guide
// sent out with a signal is a new record that the receiver owns.
#pragma once

#include "project/bcobjectproject.h"
#include "project/bcobjectrecords.h"

#include <QList>
#include <QRect>
#include <QWidget>

class QMouseEvent;

class RulerWidget : public QWidget
{
    Q_OBJECT
public:
    RulerWidget(const BcObjectProjectSPtr &project, Qt::Orientation orientation, QWidget *parent);
    ~RulerWidget() override;

    // Works out the reference size and the guide limits from the crop rectangle, or
    // from the project's image size when cropping is off.
    void updateLimits();

    Qt::Orientation orientation() const { return m_orientation; }
    int low() const { return m_low; }
    int high() const { return m_high; }
    int offset() const { return m_offset; }
    float zoom() const { return m_zoom; }
    bool cropMode() const { return m_cropMode; }
    int referenceSize() const { return m_referenceSize; }
    int limitLow() const { return m_limitLow; }
    int limitHigh() const { return m_limitHigh; }
    // Ruler pixel of an image coordinate and the length of the shown range in pixels.
    int rulerPixel(float value) const;
    int span() const;
    // Image coordinate of a ruler pixel along the ruler's axis.
    int imageCoordinate(int pixel) const;

    // Rebuilds the guide list from the project and the settings.
    void loadGuides();
    // A global guide joins the list and the settings text; a project guide is handed
    // over with signalAddGuide.
    void addGuide(BcGuide *guide);
    // Emits the global guides text of the list, with editedGuide (when given) in place
    // of the listed guide of its id, or dropped from it when it is no longer global.
    void storeGlobalGuides(const QString &text, const BcGuide *editedGuide = nullptr);
    const QList<BcGuide *> &guides() const { return m_guides; }
    // The guide being held by a press or a drag; null when none.
    const BcGuide *draggedGuide() const;

public slots:
    void slotSetLimits(int low, int high, int offset);
    void slotSetLimits(int low, int high);
    void slotSetCrop(QRect cropRect);
    void slotSetCropMode(bool crop);
    void slotSetZoom(float zoom);

private slots:
    void slotGuideEdited(BcGuide *editedGuide);
    void slotGuideDeleted(BcGuide *deletedGuide);

signals:
    void signalNewGuide(BcGuide *guide);
    void signalDragGuide(QString id, double position);
    void signalAddGuide(QString text, BcGuide *guide);
    void signalModifyGuide(QString text, BcGuide *guide);
    void signalDeleteGuide(QString text, BcGuide *guide);
    void signalModifyGlobalGuides(QString text, Qt::Orientation orientation, QString guidesText);
    void signalBeginUndoMacro(QString text);
    void signalEndUndoMacro();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    std::weak_ptr<BcObjectProject> m_project;
    Qt::Orientation m_orientation;
    int m_low = 0;
    int m_high = 0;
    int m_offset = 0;
    int m_referenceSize = 0;
    int m_limitLow = 0;
    int m_limitHigh = 0;
    QRect m_cropRect;
    bool m_cropMode = false;
    float m_zoom = 1.0f;
    // Owned; rebuilt whenever the stores change.
    QList<BcGuide *> m_guides;
    int m_pressPosition = 0;
    bool m_moved = false;
    bool m_mirrorSide = false;
    // The held guide goes by its id: a rebuild of the list during a drag frees the guide
    // objects, and then the drag simply ends.
    QString m_draggedGuideId;
    int m_dragStartPixel = 0;

    void clearGuides();
    void endDrag();
    BcGuide *guideWithId(const QString &id) const;
    int eventCoordinate(const QMouseEvent *event) const;
    bool hitsMain(const BcGuide &guide, int value) const;
    bool hitsMirror(const BcGuide &guide, int value) const;
    // The guide orientation this ruler edits.
    Qt::Orientation guideOrientation() const;
    Qt::CursorShape splitCursor() const;
};
