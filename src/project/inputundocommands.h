// Undo commands that change the input images and the input settings of a project.
#pragma once

#include "project/bcobjectimage.h"
#include "project/bcobjectrecords.h"
#include "project/bcprojectundocommand.h"

#include <QHash>
#include <QStringList>

class InsertInputImageUndoCommand : public BcProjectUndoCommand
{
public:
    InsertInputImageUndoCommand(const std::shared_ptr<BcObjectProject> &project, const BcObjectImageSPtr &image,
                                int index, bool columnOverflow);
    void undo() override;
    void redo() override;

private:
    BcObjectImageSPtr m_image;
    QString m_absoluteFileName;
    int m_index;
    bool m_columnOverflow;
    bool m_undone = false;
    // The cells an insert may displace, as they were before it, so undo restores every
    // one of them exactly (an insert into a full row can push cells down the rows).
    int m_snapshotStart = 0;
    BcObjectImages m_snapshot;
};

class RemoveInputImageUndoCommand : public BcProjectUndoCommand
{
public:
    RemoveInputImageUndoCommand(const std::shared_ptr<BcObjectProject> &project, const BcObjectImageSPtr &image);
    void undo() override;
    void redo() override;

private:
    BcObjectImageSPtr m_image;
    int m_index;
    QString m_absoluteFileName;
    // The image's row before the removal: undo puts back the same cells, the removed
    // one included, so other commands that refer to them stay valid.
    int m_rowStart = 0;
    BcObjectImages m_row;
    // The empty cell the removal adds at the end of the row; a redo puts back this one
    // rather than a new one, as later commands may refer to it.
    BcObjectImageSPtr m_filler;
};

class ReplaceInputImageUndoCommand : public BcProjectUndoCommand
{
public:
    ReplaceInputImageUndoCommand(const std::shared_ptr<BcObjectProject> &project, const BcObjectImageSPtr &image,
                                 const QString &newFileName);
    void undo() override;
    void redo() override;

private:
    BcObjectImageSPtr m_image;
    QString m_oldFileName;
    QString m_newFileName;
};

class SwapInputImagesUndoCommand : public BcProjectUndoCommand
{
public:
    SwapInputImagesUndoCommand(const std::shared_ptr<BcObjectProject> &project, const BcObjectImageSPtr &image1,
                               const BcObjectImageSPtr &image2);
    void undo() override;
    void redo() override;

private:
    BcObjectImageSPtr m_image1;
    BcObjectImageSPtr m_image2;
};

class MoveInputImagesUndoCommand : public BcProjectUndoCommand
{
public:
    MoveInputImagesUndoCommand(const std::shared_ptr<BcObjectProject> &project, const BcObjectImages &images,
                               int index);
    void undo() override;
    void redo() override;

private:
    BcObjectImages m_images;
    int m_index;
    QHash<const BcObjectImage *, int> m_oldIndexes;
    // The grid before the move; removing and re-inserting may fill empty cells instead
    // of shifting, so undo restores the list as it was.
    BcObjectImages m_before;
};

class ModifyObjectInputUndoCommand : public BcProjectUndoCommand
{
public:
    ModifyObjectInputUndoCommand(const std::shared_ptr<BcObjectProject> &project, BcObjectInput *editedInput,
                                 InputProperty property);
    ~ModifyObjectInputUndoCommand() override;
    void undo() override;
    void redo() override;
    int id() const override { return m_property; }
    bool mergeWith(const QUndoCommand *other) override;

private:
    // Whether the edit sets the grid's counts: an edit of the counts, or any edit that
    // carries counts other than the stored ones (typed but not yet applied).
    bool resizesGrid() const;

    InputProperty m_property;
    BcObjectInput *m_input;
    BcObjectInput *m_oldInput = nullptr;
    QString m_oldBasePath;
    QStringList m_savedNames;
    // The cells themselves, so that cells a smaller grid dropped come back as the same
    // objects other commands refer to.
    BcObjectImages m_savedImages;
    // The grid right after the first redo; later redos bring back the same new cells.
    BcObjectImages m_newImages;
    QStringList m_oldStatesTitles;
    // The cells' names before a sequence named them by its pattern.
    QStringList m_namesBeforeSequence;
};
