#pragma once

#include <QDockWidget>
#include <QIcon>
#include <QRect>
#include <QString>

class QHBoxLayout;
class QLabel;
class QPushButton;

// The base of every dock of the project window. Its own title bar shows the dock's icon
// and title, room for the dock's tool buttons, and buttons to maximise or restore a
// floating dock, to detach or re-attach it and to close it. A floating dock remembers
// its geometry so that a maximised one can be put back; docks stacked as tabs in the
// project window show their icons on the tabs.
class BcDockWidget : public QDockWidget
{
    Q_OBJECT

public:
    BcDockWidget(const QString &title, const QString &iconPath, QWidget *parent = nullptr);

    QString title;
    // Subclasses append their title-bar widgets here; they sit right-aligned before the buttons.
    QHBoxLayout *titleBarTools = nullptr;
    QPushButton *maximizeButton = nullptr;
    QPushButton *dockButton = nullptr;
    QPushButton *closeButton = nullptr;
    QLabel *iconLabel = nullptr;
    bool maximized = false;
    // The geometry of the floating dock, put back when a maximised dock is detached or
    // re-attached.
    QRect restoreGeometry = QRect(0, 0, 400, 600);

protected slots:
    void sparklePixieDust(Qt::DockWidgetArea area);
    void floatingChanged(bool floating);
    void slotDetach();
    void slotFullscreen();
    void slotAfterDetached(bool detached);

protected:
    void changeEvent(QEvent *event) override;

private:
    QPushButton *createTitleButton(QWidget *parent, const QString &iconPath);
    // The maximise or the restore icon, bright in the dark theme, read at each choice.
    void showMaximizeIcon(bool restore);
};
