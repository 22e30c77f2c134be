// The application's side of the cloud client: the preview server with the help redirect,
// the main window as parent and front window, and the product's name for the requests.
#pragma once

#include "cloud/bcloudhost.h"

class BcAppCloudHost : public BcloudHost
{
public:
    BcWebServerDialog *openWebServerDialog() override;
    QWidget *mainWindow() const override;
    void bringToFront() override;
    QString productVersion() const override;
};
