#include "common/bcdialog.h"

#include "common/bcappsettings.h"
#include "common/bcscreenfit.h"

#include <QDesktopServices>
#include <QGuiApplication>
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

    // Settings saved on a larger screen come back inside this one.
    if (restoreGeometry(BcAppSettings::dialogGeometry(settingsName).value())) {
        BcScreenFit::fitWidget(this);
        return;
    }

    // Settings of older versions kept position and size apart.
    const BcAppSetting<QPoint> position = BcAppSettings::dialogPosition(settingsName);
    if (!position.isStored())
        return;
    resize(BcAppSettings::dialogSize(settingsName).value());
    move(position.value(this->pos()));
    BcScreenFit::fitWidget(this);
}
