/*
 * Gives a dock its own title bar with an icon and buttons to maximize, float or dock, and close.
 * Qt's signals and events drive the state: topLevelChanged shows the maximize button and shifts a
 * floated dock, while window state changes keep maximized and the button's icon in step.
 * restoreGeometry holds the floating geometry that slotDetach puts back before it docks a
 * maximized window. When the dock lands in an area of the main window, the tabs there are given
 * the icons of their docks.
 */
#include "common/bcdockwidget.h"

#include "common/bcimageutils.h"
#include "common/bcuisettings.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QWindowStateChangeEvent>

BcDockWidget::BcDockWidget(const QString &title, const QString &iconPath, QWidget *parent)
    : QDockWidget(title, parent)
    , title(title)
{
    // Dialog window flags are left out: on a dock they make a separate window of it that
    // never docks or stacks as a tab. Floating docks get their window flags from Qt.
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    connect(this, &QDockWidget::dockLocationChanged, this, &BcDockWidget::sparklePixieDust);
    connect(this, &QDockWidget::topLevelChanged, this, &BcDockWidget::floatingChanged);
    connect(this, &QDockWidget::topLevelChanged, this, &BcDockWidget::slotAfterDetached);

    auto *titleBar = new QWidget(this);
    auto *layout = new QHBoxLayout(titleBar);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 5, 0, 5);
    iconLabel = new QLabel(titleBar);
    titleBarTools = new QHBoxLayout;
    // The stretch takes the spare width, so widgets appended to titleBarTools stand at its far
    // end, next to the maximize button.
    titleBarTools->addStretch();
    maximizeButton = createTitleButton(titleBar, QStringLiteral(":/images/dockmax"));
    dockButton = createTitleButton(titleBar, QStringLiteral(":/images/dockdock"));
    closeButton = createTitleButton(titleBar, QStringLiteral(":/images/dockclose"));
    layout->addSpacing(5);
    layout->addWidget(iconLabel);
    layout->addSpacing(5);
    layout->addWidget(new QLabel(title, titleBar));
    layout->addLayout(titleBarTools);
    layout->addWidget(maximizeButton);
    layout->addSpacing(7);
    layout->addWidget(dockButton);
    layout->addSpacing(-3);
    layout->addWidget(closeButton);
    // A title bar widget replaces Qt's own bar along with its float and close buttons, so the
    // buttons made here have to do that work.
    setTitleBarWidget(titleBar);

    const int side = BcUiSettings::smallToolbarIcons() ? 24 : 32;
    const QPixmap icon = scaledPixmap(this, iconPath, QSize(side, side), Qt::KeepAspectRatio);
    // The window icon is also what sparklePixieDust copies onto the dock's tab.
    setWindowIcon(QIcon(icon));
    iconLabel->setPixmap(icon);

    connect(maximizeButton, &QPushButton::clicked, this, &BcDockWidget::slotFullscreen);
    connect(dockButton, &QPushButton::clicked, this, &BcDockWidget::slotDetach);
    connect(closeButton, &QPushButton::clicked, this, &QDockWidget::close);
}

QPushButton *BcDockWidget::createTitleButton(QWidget *parent, const QString &iconPath)
{
    auto *button = new QPushButton(parent);
    button->setFlat(true);
    button->setContentsMargins(0, 0, 0, 0);
    button->setStyleSheet(QStringLiteral("QPushButton{margin: 0px;}"));
    button->setIcon(QIcon(BcUiSettings::themedIconPath(iconPath)));
    return button;
}

void BcDockWidget::showMaximizeIcon(bool restore)
{
    maximizeButton->setIcon(
        QIcon(BcUiSettings::themedIconPath(restore ? QStringLiteral(":/images/dockmin") : QStringLiteral(":/images/dockmax"))));
}

void BcDockWidget::floatingChanged(bool floating)
{
    // Only a floating dock is a window of its own that can be maximized.
    maximizeButton->setVisible(floating);
}

void BcDockWidget::slotAfterDetached(bool detached)
{
    // A newly floated dock moves a little, so it does not hide the place it came from.
    if (detached)
        move(pos() + QPoint(15, 15));
}

void BcDockWidget::slotDetach()
{
    // The icon and the flag are reset here directly instead of waiting for changeEvent; an event
    // for the lost maximized state that comes later finds the flag false and does nothing.
    if (maximized) {
        setGeometry(restoreGeometry);
        showMaximizeIcon(false);
        maximized = false;
    }
    setFloating(!isFloating());
    if (isFloating()) {
        // Read 200 ms later, so that the geometry includes the 15 pixel shift from
        // slotAfterDetached and whatever the window system does on showing the window. With this
        // as context the timer is dropped if the dock is destroyed first.
        QTimer::singleShot(200, this, [this] { restoreGeometry = geometry(); });
    }
}

void BcDockWidget::slotFullscreen()
{
    // Only asks for the new state. The flag and icon follow in changeEvent, which also catches a
    // window maximized by other means than this button.
    if (maximized)
        showNormal();
    else
        showMaximized();
}

void BcDockWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::WindowStateChange) {
        const bool nowMaximized = windowState() & Qt::WindowMaximized;
        // Acts only when the maximized bit really flips, so other state changes, such as
        // minimizing, leave the icon alone.
        if (!maximized && nowMaximized) {
            showMaximizeIcon(true);
            maximized = true;
        } else if (maximized && !nowMaximized) {
            showMaximizeIcon(false);
            maximized = false;
        }
    }
    QDockWidget::changeEvent(event);
}

void BcDockWidget::sparklePixieDust(Qt::DockWidgetArea area)
{
    // A dock that has just been floated is in no area and has no tab to mark.
    if (area == Qt::NoDockWidgetArea)
        return;
    QWidget *window = parentWidget();
    // Compared by class name, which spares this file the window's header; renaming that class
    // would silently end the tab icons.
    if (!window || !window->inherits("DlgObjectMainWindow"))
        return;
    // A tab's data holds its dock as a pointer-sized integer; only docks of this window
    // are looked up, so a stale value is never followed.
    const QList<QDockWidget *> docks = window->findChildren<QDockWidget *>();
    for (QTabBar *tabBar : window->findChildren<QTabBar *>()) {
        for (int i = 0; i < tabBar->count(); ++i) {
            // findChildren searches the whole window, so tab bars unrelated to docks turn up too.
            // Data that does not convert gives 0, which matches no dock, and such tabs keep their
            // icons.
            const quintptr value = tabBar->tabData(i).value<quintptr>();
            for (QDockWidget *dock : docks) {
                if (reinterpret_cast<quintptr>(dock) == value) {
                    tabBar->setTabIcon(i, dock->windowIcon());
                    break;
                }
            }
        }
    }
}
