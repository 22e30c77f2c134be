/*
 * Passes the parent to QWidget and the controller to the link.
 */
#include "docks/base/bcobjectwidget.h"

BcObjectWidget::BcObjectWidget(const BcObjectProjectControllerSPtr &controller, QWidget *parent)
    : QWidget(parent)
    , BcObjectLink(controller)
{
}

BcObjectWidget::~BcObjectWidget() = default;
