// The behaviour attached to elements: their actions, modifiers and logic blocks, created,
// changed, reordered and removed as undo steps. Separate because these edit lists inside
// an element rather than the element tree.
#pragma once

#include "skineditor/model/bcskincontrollerpart.h"

class BcSkinBehaviourEdits : public BcSkinControllerPart
{
    Q_DECLARE_TR_FUNCTIONS(BcSkinController)

public:
    BcSkinBehaviourEdits(BcSkinController &controller, BcSkinEditContext &context)
        : BcSkinControllerPart(controller, context)
    {
    }

    void modifyLogicBlockOfElement(SkinElementSPtr el, SkinElementLogicBlockSPtr modLB);
    void createAction(SkinElementSPtr element, SkinElementActionSPtr action);
    void modifyAction(SkinElementSPtr element, SkinElementActionSPtr modifiedAction, int originalActionIndex);
    void rearrangeAction(SkinElementSPtr element, SkinElementActionSPtr action, int newIndex);
    void deleteAction(SkinElementSPtr element, SkinElementActionSPtr action);
    void createModifier(SkinElementSPtr element, SkinElementModifierSPtr modifier);
    void modifyModifier(SkinElementSPtr element, SkinElementModifierSPtr modifiedModifier,
                        SkinElementModifierSPtr originalModifier);
    void rearrangeModifier(SkinElementSPtr element, SkinElementModifierSPtr modifier, int newIndex);
    void deleteModifier(SkinElementSPtr element, SkinElementModifierSPtr modifier);
    void deleteActionsModifiers(bool modifiers);
    void createLogicBlock(SkinElementLogicBlockSPtr lb);
    void createLogicBlockForElement(SkinElementSPtr element, SkinElementLogicBlockSPtr lb);
    void modifyLogicBlock(SkinElementLogicBlockSPtr lb);
    void removeLogicBlock(SkinElementLogicBlockSPtr lb);
};
