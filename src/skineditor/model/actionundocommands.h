// The undo commands that change an element's actions and modifiers: create (append),
// delete, modify (an edited copy takes the entry's place) and rearrange (to a drop
// position). Creating, deleting and modifying an action re-validates the element
// warnings, as an action's target may name any element.
#pragma once

#include "skin/skinelementaction.h"
#include "skin/skinelementmodifier.h"
#include "skineditor/model/skinlistundocommand.h"

class CreateActionUndoCommand : public SkinListUndoCommand<SkinElementAction>
{
public:
    CreateActionUndoCommand(const SkinModel2SPtr &model, const SkinElementSPtr &element,
                            const SkinElementActionSPtr &action, QUndoCommand *parent = nullptr);
};

class DeleteActionUndoCommand : public SkinListUndoCommand<SkinElementAction>
{
public:
    DeleteActionUndoCommand(const SkinModel2SPtr &model, const SkinElementSPtr &element,
                            const SkinElementActionSPtr &action, QUndoCommand *parent = nullptr);
};

class ModifyActionUndoCommand : public SkinListUndoCommand<SkinElementAction>
{
public:
    // The modified action replaces the action at originalIndex of the element's list.
    ModifyActionUndoCommand(const SkinModel2SPtr &model, const SkinElementSPtr &element,
                            const SkinElementActionSPtr &modifiedAction, int originalIndex,
                            QUndoCommand *parent = nullptr);
};

class RearrangeActionUndoCommand : public SkinListUndoCommand<SkinElementAction>
{
public:
    RearrangeActionUndoCommand(const SkinModel2SPtr &model, const SkinElementSPtr &element,
                               const SkinElementActionSPtr &action, int newIndex, QUndoCommand *parent = nullptr);
};

class CreateModifierUndoCommand : public SkinListUndoCommand<SkinElementModifier>
{
public:
    CreateModifierUndoCommand(const SkinModel2SPtr &model, const SkinElementSPtr &element,
                              const SkinElementModifierSPtr &modifier, QUndoCommand *parent = nullptr);
};

class DeleteModifierUndoCommand : public SkinListUndoCommand<SkinElementModifier>
{
public:
    DeleteModifierUndoCommand(const SkinModel2SPtr &model, const SkinElementSPtr &element,
                              const SkinElementModifierSPtr &modifier, QUndoCommand *parent = nullptr);
};

class ModifyModifierUndoCommand : public SkinListUndoCommand<SkinElementModifier>
{
public:
    ModifyModifierUndoCommand(const SkinModel2SPtr &model, const SkinElementSPtr &element,
                              const SkinElementModifierSPtr &modifiedModifier,
                              const SkinElementModifierSPtr &originalModifier, QUndoCommand *parent = nullptr);
};

class RearrangeModifierUndoCommand : public SkinListUndoCommand<SkinElementModifier>
{
public:
    RearrangeModifierUndoCommand(const SkinModel2SPtr &model, const SkinElementSPtr &element,
                                 const SkinElementModifierSPtr &modifier, int newIndex,
                                 QUndoCommand *parent = nullptr);
};
