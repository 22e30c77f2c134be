// The base of the project docks: a dock with the house title bar that edits one
// project through its window's controller, without ever owning either.
#pragma once

#include "common/bcdockwidget.h"
#include "docks/base/bcobjectlink.h"

class BcObjectDockWidget : public BcDockWidget, protected BcObjectLink
{
public:
    BcObjectDockWidget(const BcObjectProjectControllerSPtr &controller, const QString &title,
                       const QString &iconPath, QWidget *parent = nullptr);
    ~BcObjectDockWidget() override;

    using BcObjectLink::controller;
    // Asked of the controller at each call, so a dock follows a project the controller
    // replaces.
    BcObjectProjectSPtr project() const { return currentProject(); }
};
