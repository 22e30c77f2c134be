// The base of the sectioned panels (user data, viewing parameters, HTML5 output, project
// properties): a BcPropsPanel that edits the project it was made for.
#pragma once

#include "docks/base/bcobjectlink.h"
#include "docks/base/bcpropspanel.h"

class PropsPanel : public BcPropsPanel, protected BcObjectLink
{
    Q_OBJECT

public:
    explicit PropsPanel(const BcObjectProjectControllerSPtr &controller, QWidget *parent = nullptr);
    ~PropsPanel() override;

    using BcObjectLink::controller;
    // Unlike the docks, the project of construction: a panel built for one project never
    // starts editing another.
    BcObjectProjectSPtr project() const { return constructionProject(); }
};
