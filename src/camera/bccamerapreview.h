// The live-view frame view: one frame fitted into the view or at a chosen zoom,
// optionally as a clipping display, under a composition grid, a centre cross and an
// RGB histogram. Arrow keys become grid steps and a left click a focus-point request.
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <array>

class BcCameraPreview : public QWidget
{
    Q_OBJECT

public:
    enum DisplayMode { Normal = 0, Highlights = 1, Shadows = 2 };
    Q_ENUM(DisplayMode)

    explicit BcCameraPreview(QWidget *parent = nullptr);

    // Shows a new frame; focus points are reported in the coordinates of fullSize, the
    // frame's size at the camera (the image's own size when not given).
    void setFrame(const QImage &frame, const QSize &fullSize = QSize());
    // Decodes a JPEG frame at the smallest size its decoder reaches cheaply that still
    // fills the drawn rectangle, and shows it; false when the bytes are no image.
    bool setJpegFrame(const QByteArray &jpeg);
    void setDisplayMode(DisplayMode mode);
    void setFitBox(const QSize &box) { m_fitBox = box; }

    double zoom() const { return m_zoom; }
    DisplayMode displayMode() const { return DisplayMode(m_displayMode); }
    bool largeHistogram() const { return m_largeHistogram != 0; }
    QImage histogramImage() const { return m_histogramImage; }
    QImage displayImage() const { return m_displayImage; }
    QSize frameSize() const { return m_frameSize; }
    // Where the last paint drew the frame, in view coordinates.
    QRect frameRect() const { return m_frameRect; }
    // The rectangle the frame is drawn into at the view's current size.
    QRect computeFrameRect() const;

signals:
    void changeFocusPoint(int x, int y);
    void changeZoom(double v);
    void changeDisplayMode(BcCameraPreview::DisplayMode mode);
    void isReviewImage(int column, int row, int state);
    void changeColumnRowState(int deltacolumn, int deltarow, int deltastate);

protected slots:
    void setZoomMenu();
    void setDisplayModeMenu();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void applyDisplayMode();
    void updateHistogram();
    void applyZoom();
    void fitToBox();
    QRect histogramBox() const;

    QSize m_frameSize{-1, -1};
    QRect m_frameRect;
    QImage m_displayImage;
    QImage m_sourceFrame;
    QImage m_histogramImage;
    qint32 m_displayMode = Normal;
    double m_zoom = 0;
    QSize m_fitBox{100, 100};
    qint32 m_largeHistogram = 0;
    std::array<std::array<quint32, 256>, 3> m_histogram{};
};
