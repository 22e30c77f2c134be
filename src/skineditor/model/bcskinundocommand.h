// The frame every skin undo command shares: a weak reference to the live skin model, so
// that a command whose model is gone changes nothing and never keeps the model alive.
#pragma once

#include "skineditor/model/skinmodel2.h"

#include <QUndoCommand>

class BcSkinUndoCommand : public QUndoCommand
{
public:
    explicit BcSkinUndoCommand(const SkinModel2SPtr &model, QUndoCommand *parent = nullptr)
        : QUndoCommand(parent)
        , m_model(model)
    {
    }

    // Marks the first and the last command of a step of many commands. Redo runs them
    // first to last and undo last to first; whichever of the two runs first opens the
    // model's batch and the other closes it before its own change, so that the model is
    // re-validated and tells its views once per step instead of once per command.
    void setMacroEdges(bool first, bool last)
    {
        m_firstInMacro = first;
        m_lastInMacro = last;
    }

protected:
    // Called once at the start of every redo and undo (they alternate, redo first).
    SkinModel2SPtr lockModel()
    {
        const bool redoing = m_nextIsRedo;
        m_nextIsRedo = !m_nextIsRedo;
        SkinModel2SPtr model = m_model.lock();
        if (model && m_firstInMacro != m_lastInMacro) {
            if (m_firstInMacro == redoing)
                model->beginBatch();
            else
                model->endBatch();
        }
        return model;
    }

private:
    SkinModel2WPtr m_model;
    bool m_nextIsRedo = true;
    bool m_firstInMacro = false;
    bool m_lastInMacro = false;
};
