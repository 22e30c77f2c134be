#pragma once

#include <QImage>
#include <QLabel>

struct SkinWidget;

// The selected item's picture, fitted to the label. A component's preview is replaced
// by dropping an image file on it or choosing one from its menu; the dialog stores it.
class PreviewWidget : public QLabel
{
    Q_OBJECT

public:
    explicit PreviewWidget(QWidget *parent);

    void updatePixmap();
    // The logical size the image is shown at in a label of that size.
    static QSize fittedSize(const QSize &image, const QSize &label);

    SkinWidget *widget = nullptr;
    QImage image;

signals:
    void imageChanged(QString fileName);

public slots:
    void showContextMenu(const QPoint &pos);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    bool acceptsImage() const;
};
