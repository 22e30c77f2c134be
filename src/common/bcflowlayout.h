// Places its items left to right in the order added and starts a new line when the
// next item would cross the right edge, like words in a paragraph. It answers
// height-for-width, so its widget grows taller as it gets narrower.
#pragma once

#include <QLayout>
#include <QList>
#include <QSize>

class BcFlowLayout : public QLayout
{
public:
    // A negative spacing is taken from the parent's style or layout.
    BcFlowLayout(QWidget *parent, int margin, int horizontalSpacing, int verticalSpacing);
    ~BcFlowLayout() override;

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    void setGeometry(const QRect &rect) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    Qt::Orientations expandingDirections() const override;

private:
    QSize arrange(const QRect &rect, bool trial) const;
    int resolvedSpacing(int spacing, Qt::Orientation orientation, QLayoutItem *item) const;

    QSize lastSize;
    QList<QLayoutItem *> items;
    int horizontalSpacing;
    int verticalSpacing;
};
