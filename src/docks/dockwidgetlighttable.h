// The light table dock: the grid of input images with the view-state list and the
// thumbnail-size slider in its title bar. It forwards the grid's edits to the project
// controller, each an undoable command.
#pragma once

#include "docks/base/bcobjectdockwidget.h"
#include "project/bcobjectimage.h"

#include <QStringList>

class QComboBox;
class QLabel;
class QSlider;
class ImagesThumbnailScrollArea;
class ImagesThumbnailView;

class DockWidgetLightTable : public BcObjectDockWidget
{
    Q_OBJECT

public:
    explicit DockWidgetLightTable(const BcObjectProjectControllerSPtr &controller, QWidget *parent = nullptr);
    ~DockWidgetLightTable() override;

    ImagesThumbnailView *view() const { return m_view; }
    ImagesThumbnailScrollArea *scrollArea() const { return m_scrollArea; }
    QComboBox *viewStateList() const { return m_viewStateList; }
    QSlider *sizeSlider() const { return m_slider; }

signals:
    void signalSetCurrentView(int column, int row, int state);
    void signalImagesDropped(const QStringList &filenames, int dropIndex);

public slots:
    void slotVisibilityChanged(bool visible);
    void slotSelectAll();
    void slotDeselect();
    void projectChanged();
    void activeObjectElementChanged();
    void setShowStates();
    void updateLightTable();
    // Scrolls the current cell's thumbnail into view, so that stepping through the
    // cells never leaves the highlight outside the dock.
    void scrollToCurrentCell();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void imagesDropped(const QStringList &filenames, int x, int y);
    void viewStateSelected(int index);
    void emitSignalSwapImages(const QString &text, BcObjectImageSPtr img1, BcObjectImageSPtr img2);
    void emitSignalMoveImages(const QString &text, BcObjectImages images, int index);
    void emitSignalBeginUndoMacro(const QString &text);
    void emitSignalEndUndoMacro();

private:
    ImagesThumbnailView *m_view = nullptr;
    ImagesThumbnailScrollArea *m_scrollArea = nullptr;
    QLabel *m_viewStateLabel = nullptr;
    QComboBox *m_viewStateList = nullptr;
    QSlider *m_slider = nullptr;
    QWidget *m_sizeWidget = nullptr;
    QWidget *m_modelPanel = nullptr;
};
