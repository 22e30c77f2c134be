// Where the selected elements sit: their place in the element tree (a drop in the tree)
// and their lining up, spacing, centring and matching of sizes on the canvas. Separate
// because it is geometry over the selection, with its own reference-coordinate rules.
#pragma once

#include "skineditor/model/bcskincontrollerpart.h"

class BcSkinArrangement : public BcSkinControllerPart
{
    Q_DECLARE_TR_FUNCTIONS(BcSkinController)

public:
    BcSkinArrangement(BcSkinController &controller, BcSkinEditContext &context)
        : BcSkinControllerPart(controller, context)
    {
    }

    void rearrangeSelectedElements(SkinElementSPtr newParentElement, int newIndex);
    static int alignCoordinate(const SkinElementSPtr &element, BcSkinController::AlignDistributePosition pos);
    void alignElements(BcSkinController::AlignDistributePosition pos);
    void centerElements(bool hor, bool vert);
    void distributeElements(BcSkinController::AlignDistributePosition pos);
    void matchSizes(bool hor, bool vert);
};
