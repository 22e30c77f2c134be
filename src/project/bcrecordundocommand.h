// A value-change undo command for one settings record: it keeps the edited record and
// the record it replaces, both by value, and applies either through the record's own
// writeTo. A concrete command adds only its merge rule and the signals that announce
// the change; the merge id is the edited property.
#pragma once

#include "config/tscconfigobject.h"
#include "project/bcobjectproject.h"
#include "project/bcprojectundocommand.h"

#include <memory>

template <typename Command, typename Record>
class BcRecordUndoCommand : public BcProjectUndoCommand
{
public:
    // Takes over the edited record (a null one stands for a record of defaults); the
    // replaced record is read from the project.
    BcRecordUndoCommand(const std::shared_ptr<BcObjectProject> &project, Record *edited, int property)
        : BcProjectUndoCommand(project)
        , m_property(property)
    {
        const std::unique_ptr<Record> owned(edited);
        if (owned)
            m_record = *owned;
        if (project && project->configuration())
            m_oldRecord.readFrom(*project->configuration());
    }

    void undo() override { apply(m_oldRecord, true); }
    void redo() override { apply(m_record, false); }
    int id() const override { return m_property; }

    bool mergeWith(const QUndoCommand *other) override
    {
        const Command *command = mergeCandidate<Command>(other);
        if (!command || !mergeable())
            return false;
        m_record = static_cast<const BcRecordUndoCommand *>(command)->m_record;
        return true;
    }

protected:
    int property() const { return m_property; }
    Record &editedRecord() { return m_record; }
    const Record &editedRecord() const { return m_record; }
    const Record &replacedRecord() const { return m_oldRecord; }

    // Whether a following command of the same class and property folds into this one.
    virtual bool mergeable() const { return false; }
    // Writes the record into the project; undoing tells undo from redo.
    virtual void write(BcObjectProject &project, const Record &record, bool undoing)
    {
        Q_UNUSED(undoing);
        record.writeTo(*project.configuration());
    }
    // Tells the views what changed.
    virtual void notify(BcObjectProject &project) = 0;

private:
    void apply(const Record &record, bool undoing)
    {
        const auto project = lockProject();
        if (!project || !project->configuration())
            return;
        write(*project, record, undoing);
        notify(*project);
    }

    int m_property;
    Record m_record;
    Record m_oldRecord;
};
