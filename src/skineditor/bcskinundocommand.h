// The frame every skin undo command shares: a weak reference to the live skin model, so
// that a command whose model is gone changes nothing and never keeps the model alive.
#pragma once

#include "skineditor/skinmodel2.h"

#include <QUndoCommand>

class BcSkinUndoCommand : public QUndoCommand
{
public:
    explicit BcSkinUndoCommand(const SkinModel2SPtr &model, QUndoCommand *parent = nullptr)
        : QUndoCommand(parent)
        , m_model(model)
    {
    }

protected:
    SkinModel2SPtr lockModel() const { return m_model.lock(); }

private:
    SkinModel2WPtr m_model;
};
