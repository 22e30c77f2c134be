/*
 * Builds the undo commands for an element's actions and modifiers on top of one shared list
 * command, so the classes here hold no undo or redo code of their own. Each constructor gives its
 * base a pointer to the element's list, an edit saying what changes in that list, and a function
 * that writes the details for the trace. The helpers in the namespace make these pieces and accept
 * a null element. Once the base stands, the constructor body traces its own signature.
 */
#include "skineditor/model/actionundocommands.h"

#include "skin/skinelement.h"

namespace actionundocommands {

QString elementField(const SkinElementSPtr &element)
{
    // A null element leaves the id blank, so the text keeps its shape.
    return QStringLiteral(" | Element Id: ") + (element ? element->id() : QString());
}

// The entry's type is read now, the element's id whenever the returned function runs. An element
// with id bg and an action of type 3 gives " | Element Id: bg | Action Type: 3". The label is kept
// as a bare pointer, so callers must pass text that outlives the function, as the string literals
// below do.
template<class T>
std::function<QString()> entryTypeFields(const SkinElementSPtr &element, const std::shared_ptr<T> &entry,
                                         const char *label)
{
    // -1 marks a missing entry.
    const int type = entry ? entry->type : -1;
    return [element, type, label]() -> QString { return elementField(element) + QLatin1String(label) + QString::number(type); };
}

// The captured shared pointer keeps the element alive for as long as the function exists.
std::function<QString()> elementFields(const SkinElementSPtr &element)
{
    return [element]() -> QString { return elementField(element); };
}

// Copies the two positions out of the edit, because callers pass a temporary that is gone by the
// time the constructor body traces.
template<class T>
std::function<QString()> indexFields(const SkinElementSPtr &element, const SkinListEdit<T> &edit)
{
    const int from = edit.from();
    const int to = edit.to();
    return [element, from, to]() -> QString {
        return elementField(element) + QStringLiteral(" | Old Index: ") + QString::number(from)
               + QStringLiteral(" | New Index: ") + QString::number(to);
    };
}

// The pointer leads into the element itself, so it is valid only while the element lives. Null
// stands for no element.
QList<SkinElementActionSPtr> *actionsOf(const SkinElementSPtr &element)
{
    return element ? &element->actions : nullptr;
}

QList<SkinElementModifierSPtr> *modifiersOf(const SkinElementSPtr &element)
{
    return element ? &element->modifiers : nullptr;
}

// Works out the move from the list as it stands at the call, so it has to run before the command
// changes that list. Without an element it works on an empty list.
SkinListEdit<SkinElementAction> actionDrop(const SkinElementSPtr &element, const SkinElementActionSPtr &action,
                                           int newIndex)
{
    return SkinListEdit<SkinElementAction>::drop(element ? element->actions : QList<SkinElementActionSPtr>(),
                                                 action, newIndex);
}

SkinListEdit<SkinElementModifier> modifierDrop(const SkinElementSPtr &element,
                                               const SkinElementModifierSPtr &modifier, int newIndex)
{
    return SkinListEdit<SkinElementModifier>::drop(element ? element->modifiers : QList<SkinElementModifierSPtr>(),
                                                   modifier, newIndex);
}

} // namespace actionundocommands

using namespace actionundocommands;

using ActionEdit = SkinListEdit<SkinElementAction>;
using ModifierEdit = SkinListEdit<SkinElementModifier>;

// Asks for ElementWarnings, as deleting and modifying an action do. Reordering actions leaves each
// target as it was and passes NoWarnings, like the modifier commands.
CreateActionUndoCommand::CreateActionUndoCommand(const SkinModel2SPtr &model, const SkinElementSPtr &element,
                                                 const SkinElementActionSPtr &action, QUndoCommand *parent)
    : SkinListUndoCommand(model, "CreateActionUndoCommand", element, actionsOf(element), ActionEdit::append(action),
                          ElementWarnings, entryTypeFields(element, action, " | Action Type: "), parent)
{
    trace(QLatin1String(Q_FUNC_INFO));
}

DeleteActionUndoCommand::DeleteActionUndoCommand(const SkinModel2SPtr &model, const SkinElementSPtr &element,
                                                 const SkinElementActionSPtr &action, QUndoCommand *parent)
    : SkinListUndoCommand(model, "DeleteActionUndoCommand", element, actionsOf(element), ActionEdit::remove(action),
                          ElementWarnings, entryTypeFields(element, action, " | Action Type: "), parent)
{
    trace(QLatin1String(Q_FUNC_INFO));
}

// The entry to replace is looked up by index once, in the list of this moment, and from then on is
// known by its pointer. QList::value gives a null pointer for an index out of range, such as 5 in
// a list of three.
ModifyActionUndoCommand::ModifyActionUndoCommand(const SkinModel2SPtr &model, const SkinElementSPtr &element,
                                                 const SkinElementActionSPtr &modifiedAction, int originalIndex,
                                                 QUndoCommand *parent)
    : SkinListUndoCommand(model, "ModifyActionUndoCommand", element, actionsOf(element),
                          ActionEdit::replace(element ? element->actions.value(originalIndex) : nullptr,
                                              modifiedAction),
                          ElementWarnings, elementFields(element), parent)
{
    trace(QLatin1String(Q_FUNC_INFO));
}

// actionDrop runs twice, for the edit and for the trace text. Both calls are arguments of the base
// constructor and so finish before it can touch the list, which makes the two results agree.
RearrangeActionUndoCommand::RearrangeActionUndoCommand(const SkinModel2SPtr &model, const SkinElementSPtr &element,
                                                       const SkinElementActionSPtr &action, int newIndex,
                                                       QUndoCommand *parent)
    : SkinListUndoCommand(model, "RearrangeActionUndoCommand", element, actionsOf(element),
                          actionDrop(element, action, newIndex), NoWarnings,
                          indexFields(element, actionDrop(element, action, newIndex)), parent)
{
    trace(QLatin1String(Q_FUNC_INFO));
}

CreateModifierUndoCommand::CreateModifierUndoCommand(const SkinModel2SPtr &model, const SkinElementSPtr &element,
                                                     const SkinElementModifierSPtr &modifier, QUndoCommand *parent)
    : SkinListUndoCommand(model, "CreateModifierUndoCommand", element, modifiersOf(element),
                          ModifierEdit::append(modifier), NoWarnings, entryTypeFields(element, modifier, " | Type: "),
                          parent)
{
    trace(QLatin1String(Q_FUNC_INFO));
}

DeleteModifierUndoCommand::DeleteModifierUndoCommand(const SkinModel2SPtr &model, const SkinElementSPtr &element,
                                                     const SkinElementModifierSPtr &modifier, QUndoCommand *parent)
    : SkinListUndoCommand(model, "DeleteModifierUndoCommand", element, modifiersOf(element),
                          ModifierEdit::remove(modifier), NoWarnings, entryTypeFields(element, modifier, " | Type: "),
                          parent)
{
    trace(QLatin1String(Q_FUNC_INFO));
}

// Takes the entry to replace as a pointer, where ModifyActionUndoCommand finds it by index. The
// trace names the element only, without a type.
ModifyModifierUndoCommand::ModifyModifierUndoCommand(const SkinModel2SPtr &model, const SkinElementSPtr &element,
                                                     const SkinElementModifierSPtr &modifiedModifier,
                                                     const SkinElementModifierSPtr &originalModifier,
                                                     QUndoCommand *parent)
    : SkinListUndoCommand(model, "ModifyModifierUndoCommand", element, modifiersOf(element),
                          ModifierEdit::replace(originalModifier, modifiedModifier), NoWarnings,
                          elementFields(element), parent)
{
    trace(QLatin1String(Q_FUNC_INFO));
}

// Computes the drop twice from the same unchanged list, as RearrangeActionUndoCommand does.
RearrangeModifierUndoCommand::RearrangeModifierUndoCommand(const SkinModel2SPtr &model,
                                                           const SkinElementSPtr &element,
                                                           const SkinElementModifierSPtr &modifier, int newIndex,
                                                           QUndoCommand *parent)
    : SkinListUndoCommand(model, "RearrangeModifierUndoCommand", element, modifiersOf(element),
                          modifierDrop(element, modifier, newIndex), NoWarnings,
                          indexFields(element, modifierDrop(element, modifier, newIndex)), parent)
{
    trace(QLatin1String(Q_FUNC_INFO));
}
