// The frame every undo command of an object project shares: a weak reference to the
// project, so a command whose project has closed does nothing, and merging that never
// crosses command classes.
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

    // The other command as this command's class, or null: equal ids of different
    // classes never merge.
    template <typename Command>
    static const Command *sameClass(const QUndoCommand *other)
    {
        return dynamic_cast<const Command *>(other);
    }

private:
    std::weak_ptr<BcObjectProject> m_project;
};
