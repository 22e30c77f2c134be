#include "common/bcdialog.h"

#include "common/bcappsettings.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QScreen>
#include <QUrl>

BcDialog::BcDialog(QWidget *parent)
    : QDialog(parent)
{
    connect(this, &QDialog::finished, this, &BcDialog::saveSettings);
}

void BcDialog::linkActivated(const QString &link)
{
    QDesktopServices::openUrl(QUrl(link));
}

void BcDialog::loadSettings(const QString &dialogNameSettings)
{
    settingsName = dialogNameSettings;
}

void BcDialog::saveSettings()
{
    if (settingsName.isEmpty())
        return;
    BcAppSettings::dialogGeometry(settingsName).setValue(saveGeometry());
}

void BcDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    restoreGeometryOnce();
}

void BcDialog::closeEvent(QCloseEvent *event)
{
    saveSettings();
    QDialog::closeEvent(event);
}

void BcDialog::resizeEvent(QResizeEvent *event)
{
    // Resizing and moving do not save; only the end of the dialog does.
    QDialog::resizeEvent(event);
}

void BcDialog::restoreGeometryOnce()
{
    if (geometryRestored)
        return;
    geometryRestored = true;
    if (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier)
        return;
    if (settingsName.isEmpty())
        return;

    if (restoreGeometry(BcAppSettings::dialogGeometry(settingsName).value()))
        return;

    // Settings of older versions kept position and size apart.
    const BcAppSetting<QPoint> position = BcAppSettings::dialogPosition(settingsName);
    if (!position.isStored())
        return;
    QSize size = BcAppSettings::dialogSize(settingsName).value();
    QPoint pos = position.value(this->pos());
    const QScreen *screen = this->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QSize screenSize = screen->geometry().size();
        size.setWidth(std::min(size.width(), screenSize.width()));
        size.setHeight(std::min(size.height(), screenSize.height()));
        if (size.width() + pos.x() > screenSize.width())
            pos.setX(screenSize.width() - size.width());
        if (size.height() + pos.y() > screenSize.height())
            pos.setY(screenSize.height() - size.height());
    }
    resize(size);
    move(pos);
}
