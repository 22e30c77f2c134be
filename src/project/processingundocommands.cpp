/*
 * Makes edits to crop, levels, sharpening, masks, transformations and guides undoable by writing
 * old or new values into the project's image processing node. Crop, levels, sharpen and masks
 * build on a shared record command and supply what is special to them: how to write, which signals
 * to emit and which edits may merge. The transform and guide commands read the old values when
 * they are built, so construct them before the project is changed. Nodes can be deleted and
 * created again between undo and redo, so commands look them up by position or id each time and
 * hold no node pointers.
 */
#include "project/processingundocommands.h"

#include "common/bcappsettings.h"
#include "config/tscconfigobject.h"
#include "config/tscconfigobject3dvector.h"
#include "config/tscconfigobjecttransform.h"
#include "image/bcimagepixelops.h"
#include "project/bcobjectproject.h"


namespace processingundocommands {

// Gives null for a project without a configuration; the transform and guide commands then do
// nothing.
TscConfigObjectImageProcessing *processingNode(BcObjectProject &project)
{
    return project.configuration() ? project.configuration()->imageprocessing : nullptr;
}

} // namespace processingundocommands

using processingundocommands::processingNode;

// ---- crop ----

ModifyCropUndoCommand::ModifyCropUndoCommand(const std::shared_ptr<BcObjectProject> &project, int x, int y,
                                             int width, int height, CropProperty property)
    : BcRecordUndoCommand(project, nullptr, property)
{
    // Starts from the stored crop, so fields that this constructor is not given, such as the
    // orientation, keep their values when the record is written.
    if (project && project->configuration())
        editedRecord() = replacedRecord();
    editedRecord().x = x;
    editedRecord().y = y;
    editedRecord().width = width;
    editedRecord().height = height;
}

ModifyCropUndoCommand::ModifyCropUndoCommand(const std::shared_ptr<BcObjectProject> &project, BcObjectCrop *crop,
                                             CropProperty property)
    : BcRecordUndoCommand(project, crop, property)
{
}

// Needs a project with a configuration. Properties other than the orientation write the whole
// record.
void ModifyCropUndoCommand::write(BcObjectProject &project, const BcObjectCrop &crop, bool undoing)
{
    if (property() != CropOrientation) {
        crop.writeTo(*project.configuration());
        return;
    }
    // A new orientation turns the stored rectangle with the image instead of writing it.
    const BcObjectCrop &other = undoing ? editedRecord() : replacedRecord();
    // The turn is the difference between the two records: from 0 to 90 a redo turns by 90 - 0 = 90
    // and the undo by 0 - 90 = -90, which brings the rectangle back.
    project.configuration()->imageprocessing->crop->setOrientation(crop.orientation);
    rotateCropRect(project, crop.orientation - other.orientation);
}

void ModifyCropUndoCommand::notify(BcObjectProject &project)
{
    processingNode(project)->touchLastModified();
    // Switching the crop or turning the image asks for an image update as well; for other edits
    // cropChanged is enough.
    if (property() == CropEnable || property() == CropOrientation)
        emit project.updateImage(true);
    emit project.cropChanged();
}

// Turns the stored rectangle in quarter steps, tracking the image size along with it, as each step
// needs the size the previous one left. Positive and negative angles turn in opposite directions
// and cancel out.
void ModifyCropUndoCommand::rotateCropRect(BcObjectProject &project, int angle)
{
    TscConfigObjectImageProcessing *processing = processingNode(project);
    if (!processing || angle == 0)
        return;
    TscConfigObjectCrop *node = processing->crop;
    int x = node->xpos();
    int y = node->ypos();
    int w = node->width();
    int h = node->height();
    // Read before the image sizes are transposed below, because the first step needs the size from
    // before the turn.
    const QSize size = project.imageSize(false);
    int imageWidth = size.width();
    int imageHeight = size.height();
    // Rounds up to whole quarter turns: 90 gives 179 / 90 = 1, 180 gives 269 / 90 = 2 and 270
    // gives 359 / 90 = 3.
    const int turns = (std::abs(angle) + 89) / 90;
    for (int i = 0; i < turns; ++i) {
        // x is overwritten first, but y is computed from its old value.
        const int oldX = x;
        if (angle > 0) {
            // In a 100 by 60 image the rectangle at 10, 5 of size 30 by 20 moves to x = 60 - 5 -
            // 20 = 35 and y = 10, and becomes 20 by 30 in a 60 by 100 image.
            x = imageHeight - y - h;
            y = oldX;
        } else {
            // The reverse step for the same numbers: x = 10 and y = 60 - 35 - 20 = 5, with the
            // size back at 30 by 20.
            x = y;
            y = imageWidth - oldX - w;
        }
        std::swap(w, h);
        std::swap(imageWidth, imageHeight);
    }
    node->setXpos(x);
    node->setYpos(y);
    // After a half turn width and height are what they were, so only the position changes.
    // Otherwise they are stored swapped, and the sizes kept in the images are transposed to match.
    if (angle % 180 != 0) {
        node->setWidth(w);
        node->setHeight(h);
        for (int i = 0; i < project.imageCount(); ++i) {
            if (const BcObjectImageSPtr image = project.imageAt(i))
                image->size.transpose();
        }
    }
}

// Keyboard moves and changes of position or size can join into one step. The range test needs
// CropX to CropHeight to stay together in CropProperty.
bool ModifyCropUndoCommand::mergeable() const
{
    return property() == CropKeyboard || (property() >= CropX && property() <= CropHeight);
}

// ---- levels ----

ModifyLevelsUndoCommand::ModifyLevelsUndoCommand(const std::shared_ptr<BcObjectProject> &project,
                                                 BcObjectLevels *levels, LevelsProperty property)
    : BcRecordUndoCommand(project, levels, property)
{
    // Runs before the first write, so these are the gains from before the edit. A merged run of
    // edits still undoes to them.
    if (project && project->configuration()) {
        const TscConfigObjectLevels *node = project->configuration()->imageprocessing->levels;
        // Kept as the stored doubles, so an undo writes back the very texts it found.
        m_oldGains[0] = TscConfigObjectLevels::NeutralColorRed.readDouble(*node);
        m_oldGains[1] = TscConfigObjectLevels::NeutralColorGreen.readDouble(*node);
        m_oldGains[2] = TscConfigObjectLevels::NeutralColorBlue.readDouble(*node);
    }
}

// Switching levels on or off and setting the neutral color remain steps of their own; other level
// edits can merge.
bool ModifyLevelsUndoCommand::mergeable() const
{
    return property() != LevelsEnable && property() != LevelsNeutralColor;
}

void ModifyLevelsUndoCommand::write(BcObjectProject &project, const BcObjectLevels &levels, bool undoing)
{
    levels.writeTo(*project.configuration());
    // The exact gains have to come after writeTo, so that they replace what the record wrote for
    // them.
    if (undoing) {
        TscConfigObjectLevels *node = project.configuration()->imageprocessing->levels;
        TscConfigObjectLevels::NeutralColorRed.writeDouble(*node, m_oldGains[0]);
        TscConfigObjectLevels::NeutralColorGreen.writeDouble(*node, m_oldGains[1]);
        TscConfigObjectLevels::NeutralColorBlue.writeDouble(*node, m_oldGains[2]);
    }
}

// Listeners to levelsChanged are told before the image update is requested.
void ModifyLevelsUndoCommand::notify(BcObjectProject &project)
{
    processingNode(project)->touchLastModified();
    emit project.levelsChanged();
    emit project.updateImage(false);
}

// ---- sharpen ----

ModifySharpenUndoCommand::ModifySharpenUndoCommand(const std::shared_ptr<BcObjectProject> &project,
                                                   BcObjectSharpen *sharpen, SharpenProperty property)
    : BcRecordUndoCommand(project, sharpen, property)
{
}

// Marks the processing as modified before the signals go out, so slots that run at once already
// see the new mark.
void ModifySharpenUndoCommand::notify(BcObjectProject &project)
{
    processingNode(project)->touchLastModified();
    emit project.sharpenChanged();
    emit project.updateImage(false);
}

// ---- masks ----

ModifyMasksUndoCommand::ModifyMasksUndoCommand(const std::shared_ptr<BcObjectProject> &project,
                                               BcObjectMasks *masks, MasksProperty property)
    : BcRecordUndoCommand(project, masks, property)
{
}

// Follows the same order as the sharpen command: the mark, the changed values, then the image.
void ModifyMasksUndoCommand::notify(BcObjectProject &project)
{
    processingNode(project)->touchLastModified();
    emit project.masksChanged();
    emit project.updateImage(false);
}

// ---- transformations ----

EnableTransformUndoCommand::EnableTransformUndoCommand(const std::shared_ptr<BcObjectProject> &project, bool enabled)
    : BcProjectUndoCommand(project)
    , m_enabled(enabled)
    , m_wasEnabled(!enabled)
{
    // The stored state replaces the assumed opposite: enabling a transform that is already on
    // records true, so undo leaves it on.
    if (TscConfigObjectImageProcessing *processing = project ? processingNode(*project) : nullptr)
        m_wasEnabled = processing->transform->enable();
}

// The state comes in as an argument, so the same steps serve the new value and m_wasEnabled.
void EnableTransformUndoCommand::apply(bool enabled)
{
    const auto project = lockProject();
    TscConfigObjectImageProcessing *processing = project ? processingNode(*project) : nullptr;
    if (!processing)
        return;
    processing->touchLastModified();
    processing->transform->setEnable(enabled);
    emit project->transformationsChanged();
}

IndividualTransformUndoCommand::IndividualTransformUndoCommand(const std::shared_ptr<BcObjectProject> &project,
                                                               int offsetX, int offsetY, int column, int row,
                                                               int state, bool mergeable)
    : BcProjectUndoCommand(project)
    , m_x(offsetX)
    , m_y(offsetY)
    , m_column(column)
    , m_row(row)
    , m_state(state)
    , m_mergeable(mergeable)
{
    // Mind the order of arguments: this constructor takes column before row, while the transform
    // node's methods take row before column.
    TscConfigObjectImageProcessing *processing = project ? processingNode(*project) : nullptr;
    if (processing) {
        // A cell without a node has no stored offset, so the old offsets then keep their initial
        // values.
        if (const TscConfigObjectTransformIndividual *node =
                processing->transform->individualTransform(row, column, state)) {
            m_oldX = node->offX();
            m_oldY = node->offY();
        }
    }
}

// Finds or creates the node of the cell, then either stores the offset or removes the node. A
// single nonzero value, such as 3, 0, is enough to keep it.
void IndividualTransformUndoCommand::apply(int x, int y)
{
    const auto project = lockProject();
    TscConfigObjectImageProcessing *processing = project ? processingNode(*project) : nullptr;
    if (!processing)
        return;
    TscConfigObjectTransform *transform = processing->transform;
    TscConfigObjectTransformIndividual *node = transform->individualTransform(m_row, m_column, m_state);
    if (!node)
        node = transform->addIndividualTransform(m_row, m_column, m_state);
    if (x != 0 || y != 0) {
        node->setOffX(x);
        node->setOffY(y);
    } else {
        // A zero offset leaves no node behind.
        transform->removeIndividualTransform(node);
        delete node;
    }
    processing->touchLastModified();
    emit project->transformationsChanged();
}

// Only edits of the same cell merge, and this command's own flag decides whether it accepts them.
// The old offset is kept: steps from 0 to 1, 2 and 3 become one that undoes to 0.
bool IndividualTransformUndoCommand::mergeWith(const QUndoCommand *other)
{
    const auto *command = mergeCandidate<IndividualTransformUndoCommand>(other);
    if (!command || !m_mergeable || command->m_column != m_column || command->m_row != m_row
        || command->m_state != m_state)
        return false;
    m_x = command->m_x;
    m_y = command->m_y;
    return true;
}

DewobbleUndoCommand::DewobbleUndoCommand(const std::shared_ptr<BcObjectProject> &project, const Values &values,
                                         int row, int state, bool mergeable)
    : BcProjectUndoCommand(project)
    , m_values(values)
    , m_row(row)
    , m_state(state)
    , m_mergeable(mergeable)
{
    TscConfigObjectImageProcessing *processing = project ? processingNode(*project) : nullptr;
    if (processing) {
        if (const TscConfigObjectTransformDewobble *node = processing->transform->dewobbleTransform(row, state)) {
            // This order must match the keys in apply, because the values are told apart only by
            // their position.
            m_oldValues = {node->anchorImage(), node->majorOffX(), node->majorOffY(),
                           node->minorOffX(),   node->minorOffY(), node->rowOffX(),
                           node->rowOffY()};
        }
    }
}

// Stores the values for one row and state; a node exists afterwards only if at least one value is
// not zero.
void DewobbleUndoCommand::apply(const Values &values)
{
    const auto project = lockProject();
    TscConfigObjectImageProcessing *processing = project ? processingNode(*project) : nullptr;
    if (!processing)
        return;
    TscConfigObjectTransform *transform = processing->transform;
    TscConfigObjectTransformDewobble *node = transform->dewobbleTransform(m_row, m_state);
    if (!node)
        node = transform->addDewobbleTransform(m_row, m_state);
    if (std::any_of(values.begin(), values.end(), [](int v) { return v != 0; })) {
        // One key for each position in Values; a new value needs its key here and its place in the
        // constructor's list.
        static const char *const keys[7] = {"anchorimage", "majoroffx", "majoroffy", "minoroffx",
                                            "minoroffy",   "rowoffx",   "rowoffy"};
        for (size_t i = 0; i < values.size(); ++i)
            node->setInt(keys[i], values[i]);
    } else {
        // With all values zero the node goes, even one that was created just above; it is detached
        // before it is deleted.
        transform->removeDewobbleTransform(node);
        delete node;
    }
    processing->touchLastModified();
    emit project->transformationsChanged();
}

// Row and state must both match. Only the new values are taken over, so undo goes back to before
// the first edit of the run.
bool DewobbleUndoCommand::mergeWith(const QUndoCommand *other)
{
    const auto *command = mergeCandidate<DewobbleUndoCommand>(other);
    if (!command || !m_mergeable || command->m_row != m_row || command->m_state != m_state)
        return false;
    m_values = command->m_values;
    return true;
}

Transform3dUndoCommand::Transform3dUndoCommand(const std::shared_ptr<BcObjectProject> &project, const Values &values,
                                               Transform3DProperty property)
    : BcProjectUndoCommand(project)
    , m_values(values)
    , m_property(property)
{
    TscConfigObjectImageProcessing *processing = project ? processingNode(*project) : nullptr;
    if (processing) {
        const TscConfigObjectTransform3D *node = processing->transform->transform3d;
        // The positions are translation x, y, z in 0 to 2, rotation x, y, z in 3 to 5 and the
        // scale in 6; apply reads them back in the same order.
        m_oldValues = {node->translation->x(), node->translation->y(),
                       node->translation->z(), node->rotation->x(),
                       node->rotation->y(),    node->rotation->z(),
                       node->scale()};
    }
}

// Writes all seven values, also when just one was edited, so the caller has to pass the current
// values for the rest.
void Transform3dUndoCommand::apply(const Values &values)
{
    const auto project = lockProject();
    TscConfigObjectImageProcessing *processing = project ? processingNode(*project) : nullptr;
    if (!processing)
        return;
    TscConfigObjectTransform3D *node = processing->transform->transform3d;
    node->translation->setX(values[0]);
    node->translation->setY(values[1]);
    node->translation->setZ(values[2]);
    node->rotation->setX(values[3]);
    node->rotation->setY(values[4]);
    node->rotation->setZ(values[5]);
    node->setScale(values[6]);
    emit project->transformationsChanged();
}

// There is no cell to compare and no flag here: whatever mergeCandidate accepts is merged, and
// m_oldValues stays that of the first edit.
bool Transform3dUndoCommand::mergeWith(const QUndoCommand *other)
{
    const auto *command = mergeCandidate<Transform3dUndoCommand>(other);
    if (!command)
        return false;
    m_values = command->m_values;
    return true;
}

// ---- guides ----

void AddGuideUndoCommand::addGuide(BcObjectProject &project, const BcGuide &guide)
{
    // Also used by DeleteGuideUndoCommand to bring a guide back.
    TscConfigObjectImageProcessing *processing = processingNode(project);
    if (!processing)
        return;
    TscConfigObjectGuide *node = processing->addGuide();
    // The new node gets the guide's old id, so other commands on the stack that look the guide up
    // by id find it again.
    node->setId(guide.id);
    guide.writeTo(*node);
    emit project.guidesChanged();
}

// An unknown id removes nothing, but the signal is still emitted. A node that is found is detached
// before it is deleted.
void AddGuideUndoCommand::removeGuide(BcObjectProject &project, const QString &id)
{
    TscConfigObjectImageProcessing *processing = processingNode(project);
    if (!processing)
        return;
    if (TscConfigObjectGuide *node = processing->guide(id)) {
        processing->removeGuide(node);
        delete node;
    }
    emit project.guidesChanged();
}

AddGuideUndoCommand::AddGuideUndoCommand(const std::shared_ptr<BcObjectProject> &project, const BcGuide &guide)
    : BcProjectUndoCommand(project)
    , m_guide(guide)
{
}

void AddGuideUndoCommand::redo()
{
    if (const auto project = lockProject())
        addGuide(*project, m_guide);
}

// Finds the guide by id, so it works even if the node was created again since the redo.
void AddGuideUndoCommand::undo()
{
    if (const auto project = lockProject())
        removeGuide(*project, m_guide.id);
}

DeleteGuideUndoCommand::DeleteGuideUndoCommand(const std::shared_ptr<BcObjectProject> &project, const BcGuide &guide)
    : BcProjectUndoCommand(project)
    , m_guide(guide)
{
    // The copy carries the stored values: the ruler may hand over a dragged guide, and
    // undo must put back the guide as it was stored.
    TscConfigObjectImageProcessing *processing = project ? processingNode(*project) : nullptr;
    // If the guide is not stored, the values handed in remain as they are.
    if (processing) {
        if (const TscConfigObjectGuide *node = processing->guide(m_guide.id))
            m_guide.readFrom(*node);
    }
}

void DeleteGuideUndoCommand::redo()
{
    if (const auto project = lockProject())
        AddGuideUndoCommand::removeGuide(*project, m_guide.id);
}

// Adds a new node with the stored values and the same id, as the old node was deleted by redo.
void DeleteGuideUndoCommand::undo()
{
    if (const auto project = lockProject())
        AddGuideUndoCommand::addGuide(*project, m_guide);
}

ModifyGuideUndoCommand::ModifyGuideUndoCommand(const std::shared_ptr<BcObjectProject> &project, const BcGuide &guide)
    : BcProjectUndoCommand(project)
    , m_guide(guide)
{
    // apply finds the node through the id of the guide it is given, so the old copy needs the id
    // too.
    m_oldGuide.id = guide.id;
    TscConfigObjectImageProcessing *processing = project ? processingNode(*project) : nullptr;
    if (processing) {
        if (const TscConfigObjectGuide *node = processing->guide(guide.id))
            m_oldGuide.readFrom(*node);
    }
}

// Serves either set of values. If no guide has this id nothing is written, but the views are still
// told to refresh.
void ModifyGuideUndoCommand::apply(const BcGuide &guide)
{
    const auto project = lockProject();
    TscConfigObjectImageProcessing *processing = project ? processingNode(*project) : nullptr;
    if (!processing)
        return;
    if (TscConfigObjectGuide *node = processing->guide(guide.id))
        guide.writeTo(*node);
    emit project->guidesChanged();
}

// The old guides are read through m_orientation, so that member must be declared before
// m_oldGuides in the class.
ModifyGlobalGuidesUndoCommand::ModifyGlobalGuidesUndoCommand(const std::shared_ptr<BcObjectProject> &project,
                                                             Qt::Orientation orientation, const QString &guides)
    : BcProjectUndoCommand(project)
    , m_orientation(orientation)
    , m_guides(guides)
    , m_oldGuides(BcAppSettings::guides(m_orientation).value())
{
}

// The guides are kept in the application settings, not in the project. The project is needed only
// to emit the signal, yet without it the settings are left unchanged too.
void ModifyGlobalGuidesUndoCommand::apply(const QString &guides)
{
    const auto project = lockProject();
    if (!project)
        return;
    BcAppSettings::guides(m_orientation).setValue(guides);
    emit project->guidesChanged();
}
