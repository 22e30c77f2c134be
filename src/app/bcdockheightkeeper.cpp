#include "app/bcdockheightkeeper.h"

#include <QDockWidget>
#include <QEvent>
#include <QLayout>
#include <QMainWindow>

BcDockHeightKeeper::BcDockHeightKeeper(QMainWindow *window, QDockWidget *dock)
    : QObject(window)
    , m_window(window)
    , m_dock(dock)
    , m_windowSize(window->size())
{
    window->installEventFilter(this);
    dock->installEventFilter(this);
}

bool BcDockHeightKeeper::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        // The window's layout has placed the docks by the time either filter runs.
        if (watched == m_window)
            windowResized();
        else if (watched == m_dock && !m_restoring && m_window->size() == m_windowSize && m_dock->isVisible())
            m_keptHeight = m_dock->height();
    }
    return QObject::eventFilter(watched, event);
}

void BcDockHeightKeeper::windowResized()
{
    const bool grown = m_window->height() > m_windowSize.height();
    m_windowSize = m_window->size();
    if (!grown || !m_dock || !m_dock->isVisible() || m_dock->isFloating() || m_dock->height() >= m_keptHeight)
        return;
    const Qt::DockWidgetArea area = m_window->dockWidgetArea(m_dock);
    if (area != Qt::TopDockWidgetArea && area != Qt::BottomDockWidgetArea)
        return;
    // The layout gives what room there is now; the kept height stays for a later growth.
    m_restoring = true;
    m_window->resizeDocks({m_dock.data()}, {m_keptHeight}, Qt::Vertical);
    if (QLayout *layout = m_window->layout())
        layout->activate();
    m_restoring = false;
}
