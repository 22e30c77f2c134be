// Changes one property of one element, or of every selected element, as one undo step.
// Redo keeps a full copy of each element before it copies the new value from an edited
// element; undo puts those copies back. Consecutive edits of the same property of the
// same elements merge.
#pragma once

#include "skineditor/model/bcskinundocommand.h"
#include "skineditor/model/skinpropertyids.h"

class ModifyElementsUndoCommand : public BcSkinUndoCommand
{
public:
    // With a null element the command works on the model's selection at construction.
    ModifyElementsUndoCommand(const SkinModel2SPtr &model, const SkinElementSPtr &modifiedElement,
                              SkinPropertyIds::PropertiesElements modifiedProperty,
                              const SkinElementSPtr &element, QUndoCommand *parent = nullptr);
    ~ModifyElementsUndoCommand() override;

    void undo() override;
    void redo() override;
    int id() const override { return m_property; }
    bool mergeWith(const QUndoCommand *other) override;

    // Gives target the value that the property designates in source, with everything
    // the property's rule does besides (unit conversion, the aspect-ratio lock, renaming
    // in the externalized colours, ...). False, and target unchanged, when either
    // element's class lacks the property or the value names no element property.
    static bool applyProperty(SkinModel2 &model, SkinElement &target, const SkinElement &source,
                              SkinPropertyIds::PropertiesElements property);
    // Whether a change of the property calls for re-validating the model's element warnings
    // (redo and undo end so).
    static bool revalidates(SkinPropertyIds::PropertiesElements property);
    // A copy of the element made by its own class's copy constructor; it shares the
    // element's children, actions, modifiers and logic blocks.
    static SkinElementSPtr copyElement(const SkinElement &element);
    // Every stored value of source put into target by the assignment of their class.
    static void assignElement(SkinElement &target, const SkinElement &source);

private:
    void releaseOldValues();

    QList<SkinElementSPtr> m_elements;
    SkinElementSPtr m_modified;
    SkinPropertyIds::PropertiesElements m_property;
    QList<SkinElementSPtr> m_oldValues;
};
