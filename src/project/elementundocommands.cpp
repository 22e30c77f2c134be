/*
 * Undo commands that create, delete and modify a project's elements and its output items, each
 * locking the project anew and announcing the change by signals. Elements are shared pointers: a
 * modification copies values into the same object, so pointers to it stay valid. Outputs are plain
 * pointers paired with a DOM node: a modification swaps the whole object, and list and node tree
 * change together. Flags record whether the command or the project owns an output, so that exactly
 * the one outside the project is deleted. The commands rely on redo and undo alternating, as
 * QUndoStack calls them.
 */
#include "project/elementundocommands.h"

#include "config/tscconfigobject.h"
#include "config/tscconfigobjectoutputitem.h"
#include "project/bcobjectelementmaskpoly.h"
#include "project/bcobjectelementpointhotspot.h"
#include "project/bcobjectelementpolyhotspot.h"
#include "project/bcobjectproject.h"
#include "project/bcobjectrecords.h"

namespace elementundocommands {

// Masks get an additional signal of their own; a null element still raises the general one.
void emitElementSignals(BcObjectProject &project, const BcObjectElement *element)
{
    if (element && element->elementType() == BcObjectElement::MaskPoly)
        emit project.masksChanged();
    emit project.activeObjectElementEdited();
}

// Compares addresses, not contents, so a clone of an element is not found; -1 means the element is
// not in the project.
int indexOfElement(const BcObjectProject &project, const BcObjectElement *element)
{
    for (int i = 0; i < project.elements.size(); ++i) {
        if (project.elements.at(i).get() == element)
            return i;
    }
    return -1;
}

} // namespace elementundocommands

using elementundocommands::emitElementSignals;
using elementundocommands::indexOfElement;

// Copies values between two elements of the same kind and returns false, with the target
// unchanged, when the kinds differ or are not handled. The first class that fits the target
// decides: a point hotspot given other values fails at once instead of falling through to the
// general hotspot case.
bool assignObjectElement(BcObjectElement &target, const BcObjectElement &values)
{
    if (auto *point = dynamic_cast<BcObjectElementPointHotspot *>(&target)) {
        const auto *source = dynamic_cast<const BcObjectElementPointHotspot *>(&values);
        if (source)
            point->assign(*source);
        return source != nullptr;
    }
    if (auto *poly = dynamic_cast<BcObjectElementPolyHotspot *>(&target)) {
        const auto *source = dynamic_cast<const BcObjectElementPolyHotspot *>(&values);
        if (source)
            poly->assign(*source);
        return source != nullptr;
    }
    if (auto *hotspot = dynamic_cast<BcObjectElementHotspot *>(&target)) {
        const auto *source = dynamic_cast<const BcObjectElementHotspot *>(&values);
        if (source)
            hotspot->assign(*source);
        return source != nullptr;
    }
    if (auto *mask = dynamic_cast<BcObjectElementMaskPoly *>(&target)) {
        const auto *source = dynamic_cast<const BcObjectElementMaskPoly *>(&values);
        if (source)
            mask->assign(*source);
        return source != nullptr;
    }
    return false;
}

// ---- elements ----

CreateObjectElementUndoCommand::CreateObjectElementUndoCommand(const std::shared_ptr<BcObjectProject> &project,
                                                               const BcObjectElementSPtr &element)
    : BcProjectUndoCommand(project)
    , m_element(element)
{
}

// Appends the element at the end. If the last undo took away the selection, it is given back, but
// only after the element is in the list again.
void CreateObjectElementUndoCommand::redo()
{
    const auto project = lockProject();
    if (!project || !m_element)
        return;
    project->elements.append(m_element);
    emitElementSignals(*project, m_element.get());
    if (m_activeWhenUndone)
        project->setActiveObjectElement(m_element);
}

void CreateObjectElementUndoCommand::undo()
{
    const auto project = lockProject();
    if (!project || !m_element)
        return;
    const int index = indexOfElement(*project, m_element.get());
    // The element goes: nothing may go on showing or editing it as the selection.
    m_activeWhenUndone = project->activeElement == m_element;
    // The selection is cleared while the element is still in the list, so the active element is at
    // no time one the project no longer holds.
    if (m_activeWhenUndone)
        project->setActiveObjectElement(BcObjectElementSPtr());
    if (index >= 0)
        project->elements.removeAt(index);
    emitElementSignals(*project, m_element.get());
}

DeleteObjectElementUndoCommand::DeleteObjectElementUndoCommand(const std::shared_ptr<BcObjectProject> &project,
                                                               const BcObjectElementSPtr &element)
    : BcProjectUndoCommand(project)
    , m_element(element)
{
}

void DeleteObjectElementUndoCommand::redo()
{
    const auto project = lockProject();
    if (!project || !m_element)
        return;
    // The position is looked up at each redo and kept for undo: deleting B from A, B, C stores 1,
    // and undo inserts at 1 to restore the order.
    m_index = indexOfElement(*project, m_element.get());
    if (project->activeElement == m_element)
        project->setActiveObjectElement(BcObjectElementSPtr());
    if (m_index >= 0)
        project->elements.removeAt(m_index);
    emitElementSignals(*project, m_element.get());
}

void DeleteObjectElementUndoCommand::undo()
{
    const auto project = lockProject();
    // A negative index means redo did not find the element, so there is nothing to put back.
    if (!project || !m_element || m_index < 0)
        return;
    // The index is capped at the list size because QList cannot insert past its end. Undo restores
    // the element but does not select it.
    project->elements.insert(std::min<qsizetype>(m_index, project->elements.size()), m_element);
    emitElementSignals(*project, m_element.get());
}

// Both states are cloned, so later edits of the live element cannot change what undo and redo
// write back. The element itself is kept as the target of those writes.
ModifyObjectElementUndoCommand::ModifyObjectElementUndoCommand(const std::shared_ptr<BcObjectProject> &project,
                                                               const BcObjectElementSPtr &oldElement,
                                                               const BcObjectElementSPtr &element, int property)
    : BcProjectUndoCommand(project)
    , m_property(property)
    , m_element(element)
    , m_oldValues(oldElement ? oldElement->clone() : BcObjectElementSPtr())
    , m_newValues(element ? element->clone() : BcObjectElementSPtr())
{
}

void ModifyObjectElementUndoCommand::apply(const BcObjectElement &values)
{
    const auto project = lockProject();
    if (!project || !m_element)
        return;
    // Values are written only while the element is still in the project; the signals below are
    // sent either way.
    if (indexOfElement(*project, m_element.get()) >= 0)
        assignObjectElement(*m_element, values);
    emit project->activeObjectElementEdited();
    if (m_element->elementType() == BcObjectElement::MaskPoly) {
        emit project->masksChanged();
        if (project->configuration())
            project->configuration()->imageprocessing->touchLastModified();
    }
}

void ModifyObjectElementUndoCommand::redo()
{
    if (!m_newValues)
        return;
    // m_applied is set by undo and cleared here. On push the element already holds the new values,
    // so only signals go out; after an undo it is true and the new values are copied back.
    if (m_applied) {
        apply(*m_newValues);
        m_applied = false;
        return;
    }
    // The first redo: the caller already changed the element.
    const auto project = lockProject();
    if (!project || !m_element)
        return;
    emit project->activeObjectElementEdited();
    if (m_element->elementType() == BcObjectElement::MaskPoly) {
        emit project->masksChanged();
        if (project->configuration())
            project->configuration()->imageprocessing->touchLastModified();
    }
}

void ModifyObjectElementUndoCommand::undo()
{
    if (!m_oldValues)
        return;
    apply(*m_oldValues);
    m_applied = true;
}

// Folds a following edit of the same element into this one. Only the new values are taken over: 10
// to 11 followed by 11 to 12 becomes 10 to 12, and one undo returns to 10.
bool ModifyObjectElementUndoCommand::mergeWith(const QUndoCommand *other)
{
    const auto *command = mergeCandidate<ModifyObjectElementUndoCommand>(other);
    if (!command || command->m_element != m_element || !m_newValues || !command->m_newValues)
        return false;
    // Property codes whose successive edits may fold into one step; an edit of another property
    // keeps its own undo step.
    static const int mergeable[] = {1, 2, 6, 24, 25, 26, 27};
    if (std::find(std::begin(mergeable), std::end(mergeable), m_property) == std::end(mergeable))
        return false;
    // Values of a different element kind cannot be copied, and the resulting false keeps the two
    // commands separate.
    return assignObjectElement(*m_newValues, *command->m_newValues);
}

// ---- outputs ----

CreateOutputUndoCommand::CreateOutputUndoCommand(const std::shared_ptr<BcObjectProject> &project,
                                                 TscConfigObjectOutputItem *item, const QDomNode &node)
    : BcProjectUndoCommand(project)
    , m_item(item)
    , m_node(node)
{
}

CreateOutputUndoCommand::~CreateOutputUndoCommand()
{
    // The item is freed only while it is outside the project; after a redo the project holds it
    // and deleting it here would leave a dangling pointer in the list.
    if (m_owned)
        delete m_item;
}

void CreateOutputUndoCommand::redo()
{
    const auto project = lockProject();
    if (!project || !project->configuration() || !m_item)
        return;
    TscConfigObjectOutput *output = project->configuration()->output;
    // The item list and the DOM tree describe the same outputs, so both get the new one before the
    // signal goes out.
    output->outputs.append(m_item);
    output->node().appendChild(m_node);
    m_owned = false;
    emit project->outputModified();
}

void CreateOutputUndoCommand::undo()
{
    const auto project = lockProject();
    if (!project || !project->configuration() || !m_item)
        return;
    TscConfigObjectOutput *output = project->configuration()->output;
    output->outputs.removeAll(m_item);
    output->node().removeChild(m_node);
    // The item is taken out but not deleted, since a later redo puts the same object back.
    m_owned = true;
    emit project->outputModified();
}

RemoveOutputUndoCommand::RemoveOutputUndoCommand(const std::shared_ptr<BcObjectProject> &project,
                                                 TscConfigObjectOutputItem *item)
    : BcProjectUndoCommand(project)
    , m_item(item)
    , m_node(item ? item->node() : QDomNode())
{
}

RemoveOutputUndoCommand::~RemoveOutputUndoCommand()
{
    if (m_owned)
        delete m_item;
}

void RemoveOutputUndoCommand::redo()
{
    const auto project = lockProject();
    if (!project || !project->configuration() || !m_item)
        return;
    TscConfigObjectOutput *output = project->configuration()->output;
    m_index = output->outputs.indexOf(m_item);
    // Leaving here keeps m_owned unset, so neither the destructor nor undo touches an item this
    // command did not remove.
    if (m_index < 0)
        return;
    output->outputs.removeAt(m_index);
    // The following sibling must be read before removeChild, because a detached node no longer has
    // one. Undo uses it to find the old place in the tree.
    m_nextNode = m_node.nextSibling();
    output->node().removeChild(m_node);
    m_owned = true;
    emit project->outputModified();
}

void RemoveOutputUndoCommand::undo()
{
    const auto project = lockProject();
    if (!project || !project->configuration() || !m_item || !m_owned)
        return;
    TscConfigObjectOutput *output = project->configuration()->output;
    output->outputs.insert(std::min<qsizetype>(m_index, output->outputs.size()), m_item);
    // The remembered sibling is used only if it is still a child of the output node; otherwise, or
    // when the item was the last one, the node goes to the end.
    if (!m_nextNode.isNull() && m_nextNode.parentNode() == output->node())
        output->node().insertBefore(m_node, m_nextNode);
    else
        output->node().appendChild(m_node);
    m_owned = false;
    emit project->outputModified();
}

ModifyOutputUndoCommand::ModifyOutputUndoCommand(const std::shared_ptr<BcObjectProject> &project,
                                                 TscConfigObjectOutputItem *item,
                                                 TscConfigObjectOutputItem *modifiedCopy, int property)
    : BcProjectUndoCommand(project)
    , m_property(property)
    , m_item(item)
    , m_copy(modifiedCopy)
{
    // The position is fixed at construction, while the item is still in the list; if it is not
    // there, the index is -1 and exchange does nothing.
    if (project && project->configuration())
        m_index = project->configuration()->output->outputs.indexOf(item);
}

ModifyOutputUndoCommand::~ModifyOutputUndoCommand()
{
    if (m_owned)
        delete m_copy;
    // Nothing but this command refers to an item it took out of the project.
    if (m_itemOwned)
        delete m_item;
}

// Puts one item in the place of the other, in the list and in the DOM tree. Redo and undo are the
// same swap with the arguments reversed.
void ModifyOutputUndoCommand::exchange(TscConfigObjectOutputItem *from, TscConfigObjectOutputItem *to)
{
    const auto project = lockProject();
    if (!project || !project->configuration() || !from || !to)
        return;
    TscConfigObjectOutput *output = project->configuration()->output;
    // The slot must still hold the item that is to leave; otherwise the swap would overwrite a
    // different output.
    if (m_index < 0 || m_index >= output->outputs.size() || output->outputs.at(m_index) != from)
        return;
    output->outputs[m_index] = to;
    output->node().replaceChild(to->node(), from->node());
    // Whichever item is now outside the project belongs to the command: after redo m_owned is
    // false and m_itemOwned true, after undo the reverse.
    m_owned = to != m_copy;
    m_itemOwned = to != m_item;
    // Sent once list and tree already hold the new item, with both pointers, so that a receiver
    // holding the old one can switch over.
    emit project->outputReplaced(from, to);
    if (m_property == OutputSkin)
        emit project->outputSkinChanged();
    emit project->outputModified();
}

void ModifyOutputUndoCommand::redo()
{
    exchange(m_item, m_copy);
}

void ModifyOutputUndoCommand::undo()
{
    exchange(m_copy, m_item);
}

bool ModifyOutputUndoCommand::mergeWith(const QUndoCommand *other)
{
    // The const is cast away because a successful merge must also change the ownership flags of
    // the later command, which QUndoStack then deletes.
    auto *command = const_cast<ModifyOutputUndoCommand *>(mergeCandidate<ModifyOutputUndoCommand>(other));
    if (!command || command->m_index != m_index)
        return false;
    static const int mergeable[] = {2, 3, 11, 14, 16, 17, 18, 22, 23, 25, 26, 34, 39, 45,
                                    50, 51, 57, 60, 63, 68, 71, 72, 73, 74};
    if (std::find(std::begin(mergeable), std::end(mergeable), m_property) == std::end(mergeable))
        return false;
    // The later command's copy is the one now in the project; this command's own copy
    // (taken out by the later redo) is dropped, and the later command lets go of both.
    if (command->m_item != m_copy)
        return false;
    delete m_copy;
    m_copy = command->m_copy;
    m_owned = false;
    command->m_owned = false;
    // The later command still points to the item just deleted, so without this its destructor
    // would free it a second time.
    command->m_itemOwned = false;
    return true;
}
