// Undo commands that add, remove and change object elements and output items.
#pragma once

#include "project/bcobjectelement.h"
#include "project/bcprojectundocommand.h"

#include <QDomNode>

class TscConfigObjectOutputItem;

class CreateObjectElementUndoCommand : public BcProjectUndoCommand
{
public:
    CreateObjectElementUndoCommand(const std::shared_ptr<BcObjectProject> &project, const BcObjectElementSPtr &element);
    void undo() override;
    void redo() override;

private:
    BcObjectElementSPtr m_element;
    // The element was the selection when it was undone: a redo selects it again, so that
    // the next edit on the picture goes to it as it did before.
    bool m_activeWhenUndone = false;
};

class DeleteObjectElementUndoCommand : public BcProjectUndoCommand
{
public:
    DeleteObjectElementUndoCommand(const std::shared_ptr<BcObjectProject> &project, const BcObjectElementSPtr &element);
    void undo() override;
    void redo() override;

private:
    BcObjectElementSPtr m_element;
    int m_index = -1;
};

class ModifyObjectElementUndoCommand : public BcProjectUndoCommand
{
public:
    // The caller has already changed the project's element; the first redo only tells
    // the views.
    ModifyObjectElementUndoCommand(const std::shared_ptr<BcObjectProject> &project, const BcObjectElementSPtr &oldElement,
                                   const BcObjectElementSPtr &element, int property);
    void undo() override;
    void redo() override;
    int id() const override { return m_property; }
    bool mergeWith(const QUndoCommand *other) override;

private:
    void apply(const BcObjectElement &values);

    int m_property;
    BcObjectElementSPtr m_element;
    BcObjectElementSPtr m_oldValues;
    BcObjectElementSPtr m_newValues;
    bool m_applied = false;
};

// Copies the values of one element into another of the same class, keeping the
// target's identity; false when the classes differ.
bool assignObjectElement(BcObjectElement &target, const BcObjectElement &values);

class CreateOutputUndoCommand : public BcProjectUndoCommand
{
public:
    CreateOutputUndoCommand(const std::shared_ptr<BcObjectProject> &project, TscConfigObjectOutputItem *item,
                            const QDomNode &node);
    ~CreateOutputUndoCommand() override;
    void undo() override;
    void redo() override;

private:
    TscConfigObjectOutputItem *m_item;
    QDomNode m_node;
    bool m_owned = true;
};

class RemoveOutputUndoCommand : public BcProjectUndoCommand
{
public:
    RemoveOutputUndoCommand(const std::shared_ptr<BcObjectProject> &project, TscConfigObjectOutputItem *item);
    ~RemoveOutputUndoCommand() override;
    void undo() override;
    void redo() override;

private:
    TscConfigObjectOutputItem *m_item;
    QDomNode m_node;
    // The node that followed the removed one, so undo puts it back in its place.
    QDomNode m_nextNode;
    int m_index = -1;
    bool m_owned = false;
};

class ModifyOutputUndoCommand : public BcProjectUndoCommand
{
public:
    ModifyOutputUndoCommand(const std::shared_ptr<BcObjectProject> &project, TscConfigObjectOutputItem *item,
                            TscConfigObjectOutputItem *modifiedCopy, int property);
    ~ModifyOutputUndoCommand() override;
    void undo() override;
    void redo() override;
    int id() const override { return m_property; }
    bool mergeWith(const QUndoCommand *other) override;

private:
    void exchange(TscConfigObjectOutputItem *from, TscConfigObjectOutputItem *to);

    int m_property;
    int m_index = -1;
    TscConfigObjectOutputItem *m_item;
    TscConfigObjectOutputItem *m_copy;
    bool m_owned = true;
    // The item taken out of the project while the copy stands in its place.
    bool m_itemOwned = false;
};
