// The tonal histogram of the image the editor shows, with the black point, gamma and
// white point handles of the levels step under it. The widget never writes the project:
// a drag or a double click on a handle only proposes new values through
// signalLevelsChanged, and the levels panel turns them into an edit.
#pragma once

#include "docks/base/bcobjectwidget.h"

#include <QImage>
#include <QPoint>
#include <QSharedPointer>

#include <array>

class BcImage;
using BcImageSPtr = QSharedPointer<BcImage>;

class HistogramWidget : public BcObjectWidget
{
    Q_OBJECT
public:
    static constexpr int kDrawingHeight = 120;

    HistogramWidget(BcObjectProjectControllerSPtr controller, QWidget *parent = nullptr);

    // The summed red, green and blue count of one tone level, and the count a full-height
    // bar stands for (the second largest, so one dominant level does not flatten the rest).
    int count(int level) const { return m_counts[size_t(level)]; }
    int scale() const { return m_scale; }
    // The x position of a tone value on the widget.
    double levelX(double value) const;

signals:
    void signalLevelsChanged(int black, double gamma, int white);

public slots:
    void setImage();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    enum Handle { NoHandle = -1, BlackHandle = 0, GammaHandle = 1, WhiteHandle = 2 };

    struct Stored
    {
        int black = 0;
        double gamma = 1.0;
        int white = 255;
    };
    struct Drag
    {
        bool active = false;
        int pressValue = 0;
        int value = 0;
    };

    Stored stored() const;
    static int gammaPosition(const Stored &levels);
    Handle handleAt(const QPoint &point, const Stored &levels) const;
    bool hits(const QPoint &point, int value) const;
    double levelStep() const;
    void loadPictures();

    BcImageSPtr m_image;
    std::array<int, 256> m_counts{};
    int m_scale = 0;
    int m_drawingWidth = 0;
    // Enabled and disabled pictures of the black, gamma and white handles.
    std::array<QImage, 3> m_pictures;
    std::array<QImage, 3> m_disabledPictures;
    QPoint m_pressPosition;
    std::array<Drag, 3> m_drags;
};
