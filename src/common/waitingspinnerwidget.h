#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

// A small busy indicator: a ring of rounded bars, the leading one in the full colour and
// a fading trail behind it, the highlight stepping round on a timer. It can centre
// itself on its parent and disable the parent while it spins.
class WaitingSpinnerWidget : public QWidget
{
    Q_OBJECT

public:
    WaitingSpinnerWidget(QWidget *parent = nullptr, bool centerOnParent = true, bool disableParentWhenSpinning = true);

    void setColor(QColor color);
    // Kept within 0 to 100.
    void setRoundness(double roundness);
    void setMinimumTrailOpacity(double minimumTrailOpacity);
    void setTrailFadePercentage(double trail);
    void setRevolutionsPerSecond(double revolutionsPerSecond);
    void setNumberOfLines(int lines);
    void setLineLength(int length);
    void setLineWidth(int width);
    void setInnerRadius(int radius);

    QColor color() const { return m_color; }
    double roundness() const { return m_roundness; }
    int numberOfLines() const { return m_numberOfLines; }
    int currentCounter() const { return m_currentCounter; }
    bool isSpinning() const { return m_isSpinning; }
    int timerInterval() const { return m_timer->interval(); }
    bool timerActive() const { return m_timer->isActive(); }

    // The colour of the bar d steps behind the leading one.
    QColor lineColor(int distance) const;

public slots:
    void start();
    void stop();

private slots:
    void rotate();

protected:
    void paintEvent(QPaintEvent *event) override;
    // Keeps the spinner centred when the parent is resized: one started before its parent
    // was laid out would otherwise stay outside it, where it is never painted.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateSize();
    void updateTimer();
    void updatePosition();

    QColor m_color = Qt::black;
    double m_roundness = 100.0;
    double m_minimumTrailOpacity = 3.141592653589793;
    double m_trailFadePercentage = 80.0;
    double m_revolutionsPerSecond = 1.5707963267948966;
    int m_numberOfLines = 20;
    int m_lineLength = 10;
    int m_lineWidth = 2;
    int m_innerRadius = 10;
    QTimer *m_timer = nullptr;
    bool m_centerOnParent = true;
    bool m_disableParentWhenSpinning = true;
    int m_currentCounter = 0;
    bool m_isSpinning = false;
};
