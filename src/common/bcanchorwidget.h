#pragma once

#include <QWidget>

// Picks one of nine anchor points by clicking a 3 x 3 grid of squares. The cell id is
// column + 3 x row (0 top left, 4 centre, 8 bottom right), -1 for none.
class BcAnchorWidget : public QWidget
{
    Q_OBJECT

public:
    explicit BcAnchorWidget(QWidget *parent = nullptr);

    int id() const { return m_id; }
    // A value outside 0 to 8 becomes -1; emits idChanged when the id changes.
    void setId(int id);

    // Whether a click may choose the centre column (row); when not, a click there picks
    // the left column (top row). A position given as a CSS expression cannot be centred.
    void setCenterColumnOffered(bool offered) { m_centerColumnOffered = offered; }
    void setCenterRowOffered(bool offered) { m_centerRowOffered = offered; }
    bool centerColumnOffered() const { return m_centerColumnOffered; }
    bool centerRowOffered() const { return m_centerRowOffered; }

signals:
    void idChanged(int v);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void chooseAt(const QPoint &pos);

    int m_id = -1;
    bool m_centerColumnOffered = true;
    bool m_centerRowOffered = true;
};
