#pragma once

#include <QFrame>
#include <QImage>
#include <QString>

// The clickable title bar of one section of a property panel: shows and hides the
// section's body, draws a triangle pointing down while open, and offers a solo-mode
// switch at its far end while the mouse is over it. What solo mode and "open all" mean
// for the other sections is the owning panel's business; the header only reports the
// user's presses.
class BcCollapseHeader : public QFrame
{
    Q_OBJECT

public:
    BcCollapseHeader(const QString &title, QWidget *body, QWidget *parent = nullptr);

    // Opening with showBody false leaves a hidden body hidden. Emits nothing.
    void setOpen(bool open, bool showBody);
    void setVisible(bool visible) override;
    // The title as the header shows it: one line, cut with "…" where it does not fit.
    QString shownTitle() const;
    // Where the title is painted.
    QRect titleRect() const;

    QWidget *body = nullptr;
    QString title;
    QImage openImage;
    QImage closedImage;
    QImage soloImage;
    bool open = true;
    bool soloMode = false;
    bool hovered = false;
    bool rightToLeft = false;

signals:
    void toggled(bool open);
    void toggleSoloMode(bool solo);
    void toggleAllOpen(bool open);

public slots:
    // Emits nothing.
    void setSoloMode(bool v);

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool inSoloArea(const QPoint &pos) const;
    // The solo switch's name over the switch, elsewhere the whole title where it is cut.
    QString toolTipAt(const QPoint &pos) const;
    // Plain while solo mode is on and the section closed, raised otherwise.
    void applyRestingFrame();
};
