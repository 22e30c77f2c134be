// The base of the object panels that are plain widgets (crop, levels, masks, hotspot,
// capture ...): a widget that edits one project through its window's controller.
#pragma once

#include "docks/base/bcobjectlink.h"

#include <QWidget>

class BcObjectWidget : public QWidget, protected BcObjectLink
{
public:
    explicit BcObjectWidget(const BcObjectProjectControllerSPtr &controller, QWidget *parent = nullptr);
    ~BcObjectWidget() override;

    using BcObjectLink::controller;
    BcObjectProjectSPtr project() const { return currentProject(); }
};
