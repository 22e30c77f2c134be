// The frame every undo command of an object project shares: a weak reference to the
// project, so a command whose project has closed does nothing, and one way for every
// merge rule to find the command it may fold in.
#pragma once

#include <QUndoCommand>

#include <memory>

class BcObjectProject;

class BcProjectUndoCommand : public QUndoCommand
{
public:
    explicit BcProjectUndoCommand(const std::shared_ptr<BcObjectProject> &project)
        : m_project(project)
    {
    }

protected:
    std::shared_ptr<BcObjectProject> lockProject() const { return m_project.lock(); }

    // The other command as this command's class while the project is open, or null:
    // every merge rule starts here, so equal ids of different classes never merge and a
    // closed project merges nothing.
    template <typename Command>
    const Command *mergeCandidate(const QUndoCommand *other) const
    {
        return lockProject() ? dynamic_cast<const Command *>(other) : nullptr;
    }

private:
    std::weak_ptr<BcObjectProject> m_project;
};
