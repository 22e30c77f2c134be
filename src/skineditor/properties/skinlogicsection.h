// The Actions and Modifiers sections: the logic of the one selected element, or of the
// entered container. One part, as both tables always show the same element.
#pragma once

#include "skineditor/properties/skinpropertiessection.h"

class ActionsTable;
class ModifiersTable;

class SkinLogicSection : public SkinPropertiesSection
{
    Q_OBJECT

public:
    explicit SkinLogicSection(SkinProperties &panel);

    void showLogicOf(const SkinElementSPtr &element) override;

    // The rows selected in the tables, for cut and copy.
    QList<SkinElementActionSPtr> selectedActions() const;
    QList<SkinElementModifierSPtr> selectedModifiers() const;

private:
    ActionsTable *m_actionsTable = nullptr;
    ModifiersTable *m_modifiersTable = nullptr;
};
