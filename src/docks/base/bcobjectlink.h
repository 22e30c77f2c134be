// The link every project dock and panel keeps to the project it edits: weak references
// to the window's controller and to the project that controller held when the dock or
// panel was made. Nothing here keeps a closed project alive; each operation takes a
// strong reference for its duration and does nothing when it comes back null.
#pragma once

#include "project/bcobjectproject.h"
#include "project/bcobjectprojectcontroller.h"

#include <QSharedPointer>
#include <QWeakPointer>

#include <memory>

using BcObjectProjectControllerSPtr = QSharedPointer<BcObjectProjectController>;
using BcObjectProjectControllerWPtr = QWeakPointer<BcObjectProjectController>;

class BcObjectLink
{
public:
    explicit BcObjectLink(const BcObjectProjectControllerSPtr &controller)
        : m_controller(controller)
        , m_project(controller ? controller->project() : BcObjectProjectSPtr())
    {
    }

    BcObjectProjectControllerSPtr controller() const { return m_controller.toStrongRef(); }

    // The project the controller holds now; null once the controller is gone.
    BcObjectProjectSPtr currentProject() const
    {
        const BcObjectProjectControllerSPtr c = m_controller.toStrongRef();
        return c ? c->project() : BcObjectProjectSPtr();
    }

    // The project of construction; null once it is gone.
    BcObjectProjectSPtr constructionProject() const { return m_project.lock(); }

protected:
    BcObjectProjectControllerWPtr m_controller;
    std::weak_ptr<BcObjectProject> m_project;
};
