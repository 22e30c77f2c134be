/*
 * Answers what the cloud client asks of the program by forwarding to BcApplication; while no such
 * application exists, the main window is null and bringing it to front does nothing.
 */
#include "app/bcappcloudhost.h"

#include "app/bcapplication.h"

#include <QMainWindow>

BcWebServerDialog *BcAppCloudHost::openWebServerDialog()
{
    return BcApplication::openWebServerDialog();
}

QWidget *BcAppCloudHost::mainWindow() const
{
    BcApplication *application = BcApplication::instance();
    return application ? application->mainWindow() : nullptr;
}

void BcAppCloudHost::bringToFront()
{
    if (BcApplication *application = BcApplication::instance())
        application->bringToFront();
}

QString BcAppCloudHost::productVersion() const
{
    return productVersionString();
}
