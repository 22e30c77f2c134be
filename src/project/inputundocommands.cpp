/*
 * Makes edits to a project's input images and input settings undoable. A command locks its project
 * on redo or undo and does nothing if the lock fails. Image commands save the affected cells
 * before a change and put the same shared objects back on undo, since other commands may hold
 * them. When cells are written straight into the image list, their project pointer is set and the
 * project's image snapshot is updated. The settings command writes the configuration first, then
 * resizes the grid, then names the cells. Changes end with notifyInputModified.
 */
#include "project/inputundocommands.h"

#include "config/tscconfigobject.h"
#include "project/bcobjectproject.h"

#include <QFileInfo>

namespace inputundocommands {

// A relative name is resolved against the process's current directory, so callers pass a name that
// is already absolute.
QString absoluteFolderOf(const QString &fileName)
{
    return QFileInfo(fileName).absolutePath();
}

} // namespace inputundocommands

// ---- insert ----

InsertInputImageUndoCommand::InsertInputImageUndoCommand(const std::shared_ptr<BcObjectProject> &project,
                                                         const BcObjectImageSPtr &image, int index,
                                                         bool columnOverflow)
    : BcProjectUndoCommand(project)
    , m_image(image)
    , m_absoluteFileName(image ? image->absoluteFileName() : QString())
    , m_index(index)
    , m_columnOverflow(columnOverflow)
{
    // The image may not be able to give an absolute name yet. The project then resolves the stored
    // name, because redo needs it to find the folder.
    if (m_image && m_absoluteFileName.isEmpty() && project)
        m_absoluteFileName = project->absolutePath(m_image->fileName, true);
}

// Saves the cells at risk first and inserts afterwards; the snapshot would be useless if taken
// from the changed list.
void InsertInputImageUndoCommand::redo()
{
    const auto project = lockProject();
    if (!project)
        return;
    // Only a redo after an undo sets the folder; the first redo, run when the command is pushed,
    // leaves it alone.
    if (m_undone)
        project->lastImageFolder = inputundocommands::absoluteFolderOf(m_absoluteFileName);
    // An insert stays inside the view state of its index (overflow never crosses into
    // the next state); outside the grid it may take any empty cell.
    // Only the cells the insert can touch are kept for undo: the one cell it fills, or
    // from the index to the end of its view state when it shifts. Keeping more made a
    // drop of n files cost n² in time and memory.
    const int count = project->imageCount();
    // One view state takes columns times rows cells, which gives the boundary a shift must not
    // cross.
    const int block = project->columnCount() * project->rowCount();
    if (m_index >= 0 && m_index < count) {
        const BcObjectImageSPtr &target = project->images.at(m_index);
        const bool fillsEmpty = m_image && !m_image->fileName.isEmpty() && target && target->fileName.isEmpty();
        m_snapshotStart = m_index;
        // With 4 columns and 2 rows a state has 8 cells. An insert at index 5 ends at (5 / 8 + 1)
        // * 8 = 8, so cells 5 to 7 are saved; std::min keeps the end inside the list.
        const int end = fillsEmpty ? m_index + 1 : std::min(count, (m_index / block + 1) * block);
        m_snapshot = project->images.mid(m_snapshotStart, end - m_snapshotStart);
    } else {
        // A negative result means there is no cell to name, and 0 keeps the start valid for mid()
        // and for the range check in undo.
        m_snapshotStart = std::max(project->firstEmptyCell(), 0);
        m_snapshot = project->images.mid(m_snapshotStart, 1);
    }
    project->insertImage(m_image, m_index, m_columnOverflow);
    project->notifyInputModified(false);
}

// Puts the saved cells back over the range they came from, which also drops the inserted image
// from the list.
void InsertInputImageUndoCommand::undo()
{
    const auto project = lockProject();
    if (!project)
        return;
    // If the list has since become too short for the saved range, the cells have no place to
    // return to, and only the image itself is removed.
    if (m_snapshotStart + m_snapshot.size() <= project->images.size()) {
        for (int i = 0; i < m_snapshot.size(); ++i) {
            project->images[m_snapshotStart + i] = m_snapshot.at(i);
            if (m_snapshot.at(i))
                m_snapshot.at(i)->project = project.get();
        }
        // The image loses its project pointer only when it is really out of the grid; one that is
        // still in a cell must keep it.
        if (m_image && project->indexOfImage(m_image) < 0)
            m_image->project.clear();
        project->updateImageSnapshot();
    } else {
        project->removeImage(m_image);
    }
    // The next redo takes a fresh snapshot, so these references need not be held until then.
    m_snapshot.clear();
    m_undone = true;
    project->notifyInputModified(false);
}

// ---- remove ----

RemoveInputImageUndoCommand::RemoveInputImageUndoCommand(const std::shared_ptr<BcObjectProject> &project,
                                                         const BcObjectImageSPtr &image)
    : BcProjectUndoCommand(project)
    , m_image(image)
    , m_index(project ? project->indexOfImage(image) : -1)
    , m_absoluteFileName(image ? image->absoluteFileName() : QString())
{
}

// Removes the image and keeps its whole row for undo. If the image is not in the grid, m_row stays
// empty and m_index keeps its earlier value.
void RemoveInputImageUndoCommand::redo()
{
    const auto project = lockProject();
    if (!project)
        return;
    const int index = project->indexOfImage(m_image);
    m_row.clear();
    if (index >= 0) {
        m_index = index;
        // Rounds down to the first cell of the row: index 6 with 4 columns gives 6 - 2 = 4, so
        // cells 4 to 7 are saved.
        m_rowStart = index - index % project->columnCount();
        m_row = project->images.mid(m_rowStart, project->columnCount());
    }
    project->removeImage(m_image);
    if (index >= 0) {
        const int last = m_rowStart + project->columnCount() - 1;
        // The first redo adopts the cell found at the end of the row after the removal. Later
        // redos put that same object there and give it its project pointer again.
        if (!m_filler) {
            m_filler = project->images.at(last);
        } else {
            project->images[last] = m_filler;
            m_filler->project = project.get();
            project->updateImageSnapshot();
        }
    }
    project->notifyInputModified(false);
}

// Restores the name, then the row, or inserts the image at its old index when the row was not
// saved or no longer fits.
void RemoveInputImageUndoCommand::undo()
{
    const auto project = lockProject();
    if (!project || !m_image)
        return;
    // The stored name is worked out again from the absolute one, as the project's own file name
    // may have changed since the removal. A project without a file name has nothing to be relative
    // to, so it gets the absolute path.
    if (!m_absoluteFileName.isEmpty()) {
        m_image->fileName = project->fileName().isEmpty() ? m_absoluteFileName
                                                          : project->relativeOrUrlPath(m_absoluteFileName);
        project->lastImageFolder = inputundocommands::absoluteFolderOf(m_absoluteFileName);
    }
    if (!m_row.isEmpty() && m_rowStart + m_row.size() <= project->images.size()) {
        for (int i = 0; i < m_row.size(); ++i) {
            // A cell that is about to be replaced and is not in the saved row, such as the filler,
            // leaves the grid and must no longer point to the project.
            if (project->images.at(m_rowStart + i) && project->images.at(m_rowStart + i) != m_row.at(i)
                && !m_row.contains(project->images.at(m_rowStart + i)))
                project->images.at(m_rowStart + i)->project.clear();
            project->images[m_rowStart + i] = m_row.at(i);
            if (m_row.at(i))
                m_row.at(i)->project = project.get();
        }
        project->updateImageSnapshot();
    } else {
        m_image->project = project.get();
        project->insertImage(m_image, m_index, true);
    }
    project->notifyInputModified(false);
}

// ---- replace ----

ReplaceInputImageUndoCommand::ReplaceInputImageUndoCommand(const std::shared_ptr<BcObjectProject> &project,
                                                           const BcObjectImageSPtr &image, const QString &newFileName)
    : BcProjectUndoCommand(project)
    , m_image(image)
    , m_oldFileName(image ? image->fileName : QString())
    , m_newFileName(newFileName)
{
}

// Changes the name inside the existing cell, so the cell object and its place stay the same for
// other commands.
void ReplaceInputImageUndoCommand::redo()
{
    const auto project = lockProject();
    if (!project || !m_image)
        return;
    m_image->fileName = m_newFileName;
    project->notifyInputModified(false);
}

void ReplaceInputImageUndoCommand::undo()
{
    const auto project = lockProject();
    if (!project || !m_image)
        return;
    m_image->fileName = m_oldFileName;
    project->notifyInputModified(false);
}

// ---- swap ----

SwapInputImagesUndoCommand::SwapInputImagesUndoCommand(const std::shared_ptr<BcObjectProject> &project,
                                                       const BcObjectImageSPtr &image1, const BcObjectImageSPtr &image2)
    : BcProjectUndoCommand(project)
    , m_image1(image1)
    , m_image2(image2)
{
}

void SwapInputImagesUndoCommand::redo()
{
    const auto project = lockProject();
    if (!project)
        return;
    project->swapImages(m_image1, m_image2);
    project->notifyInputModified(false);
}

// Exchanging the same two images again restores their places, so undo needs no saved state.
void SwapInputImagesUndoCommand::undo()
{
    redo();
}

// ---- move ----

MoveInputImagesUndoCommand::MoveInputImagesUndoCommand(const std::shared_ptr<BcObjectProject> &project,
                                                       const BcObjectImages &images, int index)
    : BcProjectUndoCommand(project)
    , m_images(images)
    , m_index(index)
{
    // The raw pointers are usable as keys because m_images keeps the images alive as long as the
    // command.
    if (project) {
        for (const BcObjectImageSPtr &image : images)
            m_oldIndexes.insert(image.get(), project->indexOfImage(image));
    }
}

// Removes all the images before inserting any, so m_index counts in the grid as it is after the
// removals.
void MoveInputImagesUndoCommand::redo()
{
    const auto project = lockProject();
    if (!project)
        return;
    m_before = project->images;
    for (const BcObjectImageSPtr &image : std::as_const(m_images))
        project->removeImage(image);
    // Each insert goes to the same index and pushes the previous one along, so the list is walked
    // backwards: for A, B, C the inserts run C, B, A and the result reads A, B, C.
    for (auto it = m_images.crbegin(); it != m_images.crend(); ++it)
        project->insertImage(*it, m_index, false);
    project->notifyInputModified(false);
}

void MoveInputImagesUndoCommand::undo()
{
    const auto project = lockProject();
    if (!project)
        return;
    if (m_before.size() == project->images.size()) {
        // Cells that came in with the move are not in the saved grid. They are detached before the
        // list is replaced, while they can still be reached through it.
        for (const BcObjectImageSPtr &image : std::as_const(project->images)) {
            if (image && !m_before.contains(image))
                image->project.clear();
        }
        project->images = m_before;
        for (const BcObjectImageSPtr &image : std::as_const(m_before)) {
            if (image)
                image->project = project.get();
        }
        project->updateImageSnapshot();
    } else {
        // The grid has another size now, so the saved list cannot be used. The images go back one
        // by one to their old indexes, or to -1 if none was recorded.
        for (const BcObjectImageSPtr &image : std::as_const(m_images))
            project->removeImage(image);
        for (const BcObjectImageSPtr &image : std::as_const(m_images))
            project->insertImage(image, m_oldIndexes.value(image.get(), -1), false);
    }
    m_before.clear();
    project->notifyInputModified(false);
}

// ---- input settings ----

ModifyObjectInputUndoCommand::ModifyObjectInputUndoCommand(const std::shared_ptr<BcObjectProject> &project,
                                                           BcObjectInput *editedInput, InputProperty property)
    : BcProjectUndoCommand(project)
    , m_property(property)
    , m_input(editedInput ? editedInput : new BcObjectInput)
{
    // The command owns editedInput from here on and deletes it. Without a configuration m_oldInput
    // stays null, which undo checks before using it.
    if (!project || !project->configuration())
        return;
    if (property == InputBasePath) {
        m_oldBasePath = project->configuration()->basePath();
    } else {
        m_oldInput = new BcObjectInput;
        readObjectInputSettings(*m_oldInput, *project);
    }
}

ModifyObjectInputUndoCommand::~ModifyObjectInputUndoCommand()
{
    delete m_input;
    delete m_oldInput;
}

// Writes the settings, resizes the grid if needed and applies a sequence pattern last, when the
// cells it names exist.
void ModifyObjectInputUndoCommand::redo()
{
    const auto project = lockProject();
    if (!project || !project->configuration())
        return;
    TscConfigObject *config = project->configuration();
    if (m_property == InputBasePath) {
        config->setBasePath(m_input->basePath);
    } else {
        // A sequence names its cells by its pattern, so every cell of the grid as it is
        // after the change is named again, new cells included; the names the cells had
        // come back with the undo.
        if (m_input->inputType == 3)
            m_namesBeforeSequence = project->imageFileNames();
        TscConfigObjectInput *input = config->input;
        input->setColumns(m_input->columns);
        input->setRows(m_input->rows);
        input->setStates(m_input->states);
        input->setAnimations(m_input->animations);
        input->setInputType(m_input->inputType);
        input->setSequencePattern(m_input->sequencePattern);
        input->setModelFilename(m_input->modelFileName);
        // The titles are saved before they are fitted to the new number of states, since undo
        // cannot rebuild titles that the fitting changed.
        m_oldStatesTitles = config->projectsettings->statesTitles();
        config->projectsettings->setStatesTitles(
            TscConfigObjectProjectSettings::fitStatesTitles(m_oldStatesTitles, m_input->states));
    }
    if (resizesGrid()) {
        m_savedNames = project->imageFileNames();
        m_savedImages = project->images;
        project->setDimensions(m_input->columns, m_input->rows, m_input->states, m_input->animations);
        // A merge can change the counts after m_newImages was taken. The cells are reused only if
        // their number still matches; otherwise the grid just made becomes the new reference.
        if (m_newImages.size() == project->images.size()) {
            for (const BcObjectImageSPtr &image : std::as_const(m_newImages)) {
                if (image)
                    image->project = project.get();
            }
            project->images = m_newImages;
            project->updateImageSnapshot();
        } else {
            m_newImages = project->images;
        }
    }
    if (m_property != InputBasePath && m_input->inputType == 3)
        project->applySequencePattern();
    project->notifyInputModified(false);
}

// Goes back in the same order as redo: settings, grid size, cells, then names.
void ModifyObjectInputUndoCommand::undo()
{
    const auto project = lockProject();
    if (!project || !project->configuration())
        return;
    TscConfigObject *config = project->configuration();
    if (m_property == InputBasePath) {
        config->setBasePath(m_oldBasePath);
    } else if (m_oldInput) {
        TscConfigObjectInput *input = config->input;
        input->setColumns(m_oldInput->columns);
        input->setRows(m_oldInput->rows);
        input->setStates(m_oldInput->states);
        input->setAnimations(m_oldInput->animations);
        input->setInputType(m_oldInput->inputType);
        input->setSequencePattern(m_oldInput->sequencePattern);
        input->setModelFilename(m_oldInput->modelFileName);
        config->projectsettings->setStatesTitles(m_oldStatesTitles);
    }
    if (resizesGrid() && m_oldInput) {
        project->setDimensions(m_oldInput->columns, m_oldInput->rows, m_oldInput->states, m_oldInput->animations);
        // The comparison works only after setDimensions has brought back the old size: 8 saved
        // cells fit again once the grid has 8.
        if (m_savedImages.size() == project->images.size()) {
            for (const BcObjectImageSPtr &image : std::as_const(project->images)) {
                if (image && !m_savedImages.contains(image))
                    image->project.clear();
            }
            project->images = m_savedImages;
            for (const BcObjectImageSPtr &image : std::as_const(m_savedImages)) {
                if (image)
                    image->project = project.get();
            }
            project->updateImageSnapshot();
        }
        // The names are written even though the cells are the old objects, because a sequence
        // pattern may have renamed those very objects.
        project->setImageFileNames(m_savedNames);
    } else if (!m_namesBeforeSequence.isEmpty()) {
        project->setImageFileNames(m_namesBeforeSequence);
    }
    project->notifyInputModified(false);
}

bool ModifyObjectInputUndoCommand::resizesGrid() const
{
    if (m_property >= InputDimensions && m_property <= InputAnimations)
        return true;
    return m_oldInput && m_property != InputBasePath
        && (m_oldInput->columns != m_input->columns || m_oldInput->rows != m_input->rows
            || m_oldInput->states != m_input->states || m_oldInput->animations != m_input->animations);
}

// Takes over the newer values and keeps the old ones: columns 4 to 5 followed by 5 to 6 become one
// step that undoes to 4. The values are copied, so both commands still delete their own input.
bool ModifyObjectInputUndoCommand::mergeWith(const QUndoCommand *other)
{
    const auto *command = mergeCandidate<ModifyObjectInputUndoCommand>(other);
    if (!command)
        return false;
    // Edits outside this range stay separate steps. The test depends on the order of the
    // InputProperty values.
    if (m_property < InputColumns || m_property > InputAnimations)
        return false;
    *m_input = *command->m_input;
    return true;
}
