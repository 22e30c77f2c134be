/*
 * Passes the parent to the section panel and the controller to the link.
 */
#include "docks/base/propspanel.h"

PropsPanel::PropsPanel(const BcObjectProjectControllerSPtr &controller, QWidget *parent)
    : BcPropsPanel(parent)
    , BcObjectLink(controller)
{
}

PropsPanel::~PropsPanel() = default;
