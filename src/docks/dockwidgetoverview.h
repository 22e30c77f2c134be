// The overview dock: a read-only summary of the project (its file, the pixels of its
// input images and the view the player opens with).
#pragma once

#include "docks/base/bcobjectdockwidget.h"

class QLabel;
class BcFileLabel;

class DockWidgetOverview : public BcObjectDockWidget
{
    Q_OBJECT

public:
    explicit DockWidgetOverview(const BcObjectProjectControllerSPtr &controller, QWidget *parent = nullptr);

    // The sum of width x height over the cells that hold an image file of known size.
    static qint64 totalPixels(const BcObjectProject &project);
    // The total in pixels, megapixels or gigapixels, in the default locale.
    static QString pixelsText(qint64 total);

    QLabel *pixelsLabel() const { return m_pixels; }
    QLabel *startColumnLabel() const { return m_startColumn; }
    QLabel *startRowLabel() const { return m_startRow; }
    QLabel *startStateLabel() const { return m_startState; }
    BcFileLabel *fileLabel() const { return m_file; }

public slots:
    void updateValues();
    void slotVisibilityChanged(bool visible);
    // A photo's size became known (its thumbnail was made): the pixels are counted again
    // while the dock shows, once for all the photos that became known meanwhile.
    void imagesUpdated();

private:
    bool m_recountQueued = false;
    BcFileLabel *m_file = nullptr;
    QLabel *m_pixels = nullptr;
    QLabel *m_startColumn = nullptr;
    QLabel *m_rowTitle = nullptr;
    QLabel *m_startRow = nullptr;
    QLabel *m_stateTitle = nullptr;
    QLabel *m_startState = nullptr;
};
