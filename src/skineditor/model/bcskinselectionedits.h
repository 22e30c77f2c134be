// Edits of the selected elements as they stand: moving, resizing, deleting, changing a
// property, turning images into buttons and giving pictures back their own size. Kept apart
// from the controller so the commands that act on "what is selected" read in one place.
#pragma once

#include "skineditor/model/bcskincontrollerpart.h"

class BcSkinSelectionEdits : public BcSkinControllerPart
{
    Q_DECLARE_TR_FUNCTIONS(BcSkinController)

public:
    BcSkinSelectionEdits(BcSkinController &controller, BcSkinEditContext &context)
        : BcSkinControllerPart(controller, context)
    {
    }

    void moveSelectedElements(int dx, int dy);
    void resizeSelectedElements(int dx, int dy, int dw, int dh);
    void deleteSelectedElements();
    void modifySelectedElements(SkinElementSPtr modifiedElement, SkinPropertyIds::PropertiesElements modifiedProperty);
    void modifyElement(SkinElementSPtr se, SkinElementSPtr modifiedElement,
                       SkinPropertyIds::PropertiesElements modifiedProperty);
    void convertSelectedToButton();
    void convertSelectedSVGToButton();
    void resetImageSize(bool halfSize);
};
