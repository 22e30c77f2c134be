// Keeps the height the user gave a dock of the top or bottom area. Shrinking the window
// squeezes such a dock once the centre has reached its least size; growing the window
// back hands all the new room to the centre. The keeper gives the dock its height back as
// the window grows again.
#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>

class QDockWidget;
class QMainWindow;

class BcDockHeightKeeper : public QObject
{
    Q_OBJECT

public:
    // Watches dock in window; owned by window.
    BcDockHeightKeeper(QMainWindow *window, QDockWidget *dock);

    // The height the dock is given back; follows every change that is not the window's.
    int keptHeight() const { return m_keptHeight; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void windowResized();

    QMainWindow *m_window;
    QPointer<QDockWidget> m_dock;
    // The window's size after its last resize: a dock resize at another window size
    // comes from the window's own resize.
    QSize m_windowSize;
    int m_keptHeight = 0;
    bool m_restoring = false;
};
