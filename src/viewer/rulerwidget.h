// A ruler beside the image view: a scale of image pixels, measured from the centre of
// the displayed rectangle, for the part of the image that the view shows, with the crop
// limits marked while the crop tool is active.
#pragma once

#include "project/bcobjectproject.h"
#include "project/bcobjectrecords.h"

#include <QRect>
#include <QWidget>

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

public slots:
    void slotSetLimits(int low, int high, int offset);
    void slotSetLimits(int low, int high);
    void slotSetCrop(QRect cropRect);
    void slotSetCropMode(bool crop);
    void slotSetZoom(float zoom);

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
};
