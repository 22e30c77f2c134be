/*
 * Turns requests to edit a project into undo commands on one stack, and wraps saving, the clean
 * state and the list of recent files around that stack. An edit slot builds a command holding the
 * project and the new values, and push names it and puts it on the stack, which runs it at once;
 * that run is where the change reaches the project. Polygon hotspots differ: they are changed in
 * place first, so a copy from before the change goes along with the command. Edits that belong
 * together sit between slotBeginUndoMacro and slotEndUndoMacro, which must be called in pairs.
 */
#include "project/bcobjectprojectcontroller.h"

#include "common/bcappsettings.h"
#include "config/bcconfigcustomproperty.h"
#include "config/bcpolygontext.h"
#include "config/bcconfigcustompropsvalues.h"
#include "common/bcassert.h"
#include "config/tscconfigobject.h"
#include "project/bcobjectelementmaskpoly.h"
#include "project/bcprojectmessagesink.h"
#include "project/elementundocommands.h"
#include "project/inputundocommands.h"
#include "project/processingundocommands.h"
#include "project/projectdataundocommands.h"

#include <QClipboard>
#include <QDir>
#include <QDomDocument>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QUuid>
#include <QWidget>

namespace bcobjectprojectcontroller {

// A polygon that the entry already holds (same vertices in the same order) is not
// added again.
void addPolygonOnce(BcObjectElementPolyHotspot::PolyHotspotItem &entry, const QPolygon &polygon)
{
    // Polygons compare vertex by vertex, so the triangle (0,0), (4,0), (0,4) is refused a second
    // time, while the same triangle listed from (4,0) counts as another polygon and is added.
    if (!entry.polygons.contains(polygon))
        entry.polygons.append(polygon);
}

// The controller owns every guide handed to it, whatever the edit; the commands keep
// copies. A null guide stands for a guide of defaults.
BcGuide takeGuide(BcGuide *guide)
{
    // The unique_ptr deletes the guide on return, after its value has been copied out. A caller
    // must pass a guide made with new and must not use the pointer afterwards.
    const std::unique_ptr<BcGuide> owned(guide);
    return owned ? *owned : BcGuide();
}

} // namespace bcobjectprojectcontroller

using bcobjectprojectcontroller::takeGuide;

// The stack is a Qt child of the controller, while the project is shared: others may hold it
// longer than the controller lives.
BcObjectProjectController::BcObjectProjectController(QObject *parent)
    : QObject(parent)
    , m_project(std::make_shared<BcObjectProject>())
    , m_undoStack(new QUndoStack(this))
{
}

// Deleting the stack here, in the destructor's body, destroys the commands while m_project still
// exists. A deleted QObject leaves its parent's list of children, so the base destructor does not
// delete the stack a second time.
BcObjectProjectController::~BcObjectProjectController()
{
    // The commands refer to the project weakly; the stack goes with the Qt children.
    delete m_undoStack.data();
}

// The parent serves as the window for file dialogs. With no parent, or one that is not a widget,
// the cast gives null and the dialogs are asked for without a parent window.
QWidget *BcObjectProjectController::mainWindow() const
{
    return qobject_cast<QWidget *>(parent());
}

// Without a stack the answer is false, so a missing stack never passes for a saved state.
bool BcObjectProjectController::isClean() const
{
    return m_undoStack && m_undoStack->isClean();
}

// Stricter than isClean: the stack's count includes commands that were undone but can still be
// redone, so a project whose edits were all taken back is still touched, and so is one that has
// just been saved after an edit.
bool BcObjectProjectController::isUntouched() const
{
    return m_undoStack && m_undoStack->count() == 0 && m_project && m_project->isEmpty();
}

// Takes ownership of the command, and deletes it unrun when there is no stack.
void BcObjectProjectController::push(QUndoCommand *command, const QString &text)
{
    // The text has to be set before the push. The stack runs the command there and may merge it
    // into the one before and delete it, so the pointer must not be used afterwards.
    command->setText(text);
    if (m_undoStack)
        m_undoStack->push(command);
    else
        delete command;
}

// A project that has a file name is written without a dialog; one without goes through saveAs,
// which asks for a name. The result is true only when the file was written, so a caller about to
// close the project can stop on false.
bool BcObjectProjectController::save()
{
    if (!m_project->fileName().isEmpty()) {
        // Zero is success. On any other result the stack keeps its state, so unsaved edits still
        // show as unsaved.
        if (m_project->saveAs(QString(), BcProgressSPtr()) != 0)
            return false;
        cleanUndoStack();
        return true;
    }
    return saveAs();
}

// Returns false both when the dialog is cancelled and when writing fails. The stack is marked
// clean only after a write that succeeded.
bool BcObjectProjectController::saveAs()
{
    QString proposed = m_project->fileName();
    // A project without a file gets a proposal put together from its name and a folder. With the
    // folder "/shots" and the name "shoe" the dialog starts at "/shots/shoe.tscr".
    if (proposed.isEmpty()) {
        QString name = m_project->projectName(false);
        if (name.isEmpty())
            name = tr("new_project");
        QString folder = m_project->baseFolder(true);
        // A base folder of "./" gives no real place to save to, so the folder of the image
        // inserted last, kept by insertImageFile, is tried instead. That one may be empty too, and
        // then the documents folder is used.
        if (folder == QLatin1String("./"))
            folder = m_project->lastImageFolder;
        folder = QDir::fromNativeSeparators(folder);
        if (folder.isEmpty())
            folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // A folder may come with or without its closing slash; adding it only when absent keeps
        // the name from running into the folder or following a double slash.
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        proposed = folder + name + QLatin1String(".tscr");
    }
    QString chosen = BcProjectMessageSink::instance().saveFileName(
        mainWindow(), tr("Save %1 project file").arg(QStringLiteral("Turnscope")), proposed,
        tr("%1 project file (*.tscr)").arg(QStringLiteral("Turnscope")), false);
    if (chosen.isEmpty())
        return false;
    // Only a name with no suffix at all gets one: "shoe" becomes "shoe.tscr", while "shoe.xml"
    // stays as it was typed.
    if (QFileInfo(chosen).suffix().isEmpty())
        chosen += QLatin1String(".tscr");
    const int result = m_project->saveAs(chosen, BcProgressSPtr());
    if (result == 0)
        cleanUndoStack();
    addRecentFile(chosen);
    return result == 0;
}

// Only asks for a name and writes nothing. An empty result means the dialog was cancelled, and the
// suffix is left off then so that the caller can still tell.
QString BcObjectProjectController::askSaveFileName(const QString &caption)
{
    QString start = m_project->fileName();
    if (start.isEmpty())
        start = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QString chosen = BcProjectMessageSink::instance().saveFileName(mainWindow(), caption, start,
                                                                   tr("Turnscope project file (*.tscr)"), true);
    if (!chosen.isEmpty() && QFileInfo(chosen).suffix().isEmpty())
        chosen += QLatin1String(".tscr");
    return chosen;
}

// Puts the file at the head of the list and drops its older entry. Paths that start with ":/" are
// Qt resources inside the program, not files a user could open again, and are not listed.
void BcObjectProjectController::addRecentFile(const QString &fileName)
{
    if (fileName.isEmpty() || fileName.startsWith(QLatin1String(":/")))
        return;
    // An entry opens from any working folder and names its file once, however it
    // was reached (relative, through "..", through a link).
    const auto canonical = [](const QString &name) {
        const QFileInfo info(name);
        // The canonical path is empty for a file that does not exist, such as one deleted or on a
        // drive that is not connected. The cleaned absolute path then stands in, so that such
        // entries can still be compared.
        const QString resolved = info.canonicalFilePath();
        return resolved.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : resolved;
    };
    const QString entry = canonical(fileName);
    QStringList files;
    files << entry;
    for (const QString &file : BcAppSettings::recentFiles.value()) {
        // Plain equality is tested first, which spares the file system lookup for an identical
        // entry. Adding "/a/x.tscr" to the list "/a/y.tscr", "/a/b/../x.tscr" gives "/a/x.tscr",
        // "/a/y.tscr". Kept entries stay as they were stored, and the size test drops the oldest
        // once the list is full.
        if (file != entry && canonical(file) != entry && files.size() < maxRecentFiles)
            files << file;
    }
    BcAppSettings::recentFiles.setValue(files);
    emit signalRecentFilesChanged();
}

void BcObjectProjectController::insertImageFile(const QString &fileName, int index, bool columnOverflow)
{
    // The controller makes its project when it is made and never drops it.
    BC_ASSERT_RECOVER_RETURN(m_project);
    auto cell = std::make_shared<BcObjectImage>(m_project.get());
    // A relative path needs a project file to be relative to, so until the project has a file name
    // the image keeps the name it was given.
    cell->fileName = m_project->fileName().isEmpty() ? fileName : m_project->relativeOrUrlPath(fileName);
    // Remembered outside the undo command, as the folder saveAs proposes for a project without a
    // usable base folder.
    m_project->lastImageFolder = QFileInfo(fileName).absolutePath();
    slotInsertInputImage(cell, index, columnOverflow);
}

// Clearing also returns the stack to its clean state, so isClean is true afterwards even if there
// were unsaved edits.
void BcObjectProjectController::clearUndoStack()
{
    if (m_undoStack)
        m_undoStack->clear();
}

void BcObjectProjectController::cleanUndoStack()
{
    if (m_undoStack)
        m_undoStack->setClean();
}

// The panels hear of the grid's changes once per macro, when it ends.
void BcObjectProjectController::slotBeginUndoMacro(const QString &text)
{
    // Commands pushed until the matching end become a single undo step under this text. Both the
    // stack's macros and the project's holds nest, so a slot that opens a macro may itself be
    // called inside another.
    if (m_undoStack)
        m_undoStack->beginMacro(text);
    if (m_project)
        m_project->holdInputNotifications();
}

void BcObjectProjectController::slotEndUndoMacro()
{
    // The macro is closed before the hold is released, so the panels that react to the held signal
    // find the stack with its step complete. Leaving out this call would keep the input signals
    // back for good.
    if (m_undoStack)
        m_undoStack->endMacro();
    if (m_project)
        m_project->releaseInputNotifications();
}

void BcObjectProjectController::slotModifyProjectSettings(BcProjectSettings *modifiedSettings)
{
    push(new ModifyProjectSettingsUndoCommand(m_project, modifiedSettings), tr("Modify Translations Settings"));
}

void BcObjectProjectController::slotModifyObjectInput(const QString &text, BcObjectInput *editedInput,
                                                      InputProperty modifiedProp)
{
    push(new ModifyObjectInputUndoCommand(m_project, editedInput, modifiedProp), text);
}

void BcObjectProjectController::slotReplaceInputImage(BcObjectImageSPtr img, const QString &filename)
{
    push(new ReplaceInputImageUndoCommand(m_project, img, filename), tr("Change Image File Name"));
}

void BcObjectProjectController::slotInsertInputImage(BcObjectImageSPtr img, int index, bool columnOverflow)
{
    push(new InsertInputImageUndoCommand(m_project, img, index, columnOverflow), tr("Insert Input Image"));
}

void BcObjectProjectController::slotRemoveInputImage(BcObjectImageSPtr img)
{
    push(new RemoveInputImageUndoCommand(m_project, img), tr("Remove Input Image"));
}

void BcObjectProjectController::slotSwapInputImages(const QString &text, BcObjectImageSPtr img1, BcObjectImageSPtr img2)
{
    push(new SwapInputImagesUndoCommand(m_project, img1, img2), text);
}

void BcObjectProjectController::slotMoveInputImages(const QString &text, BcObjectImages images, int index)
{
    push(new MoveInputImagesUndoCommand(m_project, images, index), text);
}

void BcObjectProjectController::slotModifyStatesTitles(const QStringList &modifiedStatesTitles)
{
    push(new ModifyStatesTitlesUndoCommand(m_project, modifiedStatesTitles), tr("Modify States Titles"));
}

// The properties are asked for after the push, when the command has already run.
void BcObjectProjectController::slotCreateObjectElement(const QString &text, BcObjectElementSPtr objectEl,
                                                        bool openProperties)
{
    push(new CreateObjectElementUndoCommand(m_project, objectEl), text);
    if (openProperties)
        emit signalOpenProperties();
}

void BcObjectProjectController::slotCreateObjectElement(const QString &text, BcObjectElementSPtr objectEl)
{
    slotCreateObjectElement(text, objectEl, true);
}

// Takes the element as it was and as it is to be. For a hotspot changed in place the caller must
// have cloned the old state before touching it, or both would show the same content and undo would
// have nothing to go back to.
void BcObjectProjectController::slotModifyObjectElement(const QString &text, BcObjectElementSPtr objectElOld,
                                                        BcObjectElementSPtr objectElNew, int objectElProp)
{
    push(new ModifyObjectElementUndoCommand(m_project, objectElOld, objectElNew, objectElProp), text);
    // Sent after the push, when the command has run, so listeners read the edited element. A later
    // undo or redo does not pass through here.
    emit m_project->activeObjectElementEdited();
}

void BcObjectProjectController::slotDeleteObjectElement(const QString &text, BcObjectElementSPtr objectEl)
{
    push(new DeleteObjectElementUndoCommand(m_project, objectEl), text);
}

// Pastes each polygon onto each selected image. If the active element is a polygon hotspot, the
// polygons join its entries for those images; otherwise each pairing of polygon and image makes a
// mask of its own.
void BcObjectProjectController::slotPastePolygons()
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    // Only well-formed polygons with at least one vertex are pasted; anything else would
    // add an undo entry that changes nothing, or a polygon without a centre.
    QList<QPolygon> polygons;
    int rootNodes = 0;
    if (!clipboard || !polygonsFromClipboardText(clipboard->text(), &polygons, &rootNodes))
        return;
    const BcObjectImages selected = m_project->selectedImages();
    // Leaving here, before a macro is opened, means there is no end call to miss and no empty step
    // on the stack.
    if (polygons.isEmpty() || selected.isEmpty())
        return;

    // The cast gives null both when no element is active and when the active one is of another
    // kind; either way masks are made. The copy is taken once, before the loops change the hotspot
    // in place, so it holds the state from before the whole paste.
    const auto polyHotspot = std::dynamic_pointer_cast<BcObjectElementPolyHotspot>(m_project->activeElement);
    const BcObjectElementSPtr before = polyHotspot ? polyHotspot->clone() : BcObjectElementSPtr();

    bool macro = false;
    // The loops push one command per polygon and image: two polygons on three selected images make
    // six. The macro turns them into one undo step. A single root node with a single selected
    // image needs no macro.
    if (rootNodes > 1) {
        slotBeginUndoMacro(tr("Paste Polygons"));
        macro = true;
    } else if (selected.size() >= 2) {
        slotBeginUndoMacro(tr("Paste Polygon"));
        macro = true;
    }
    for (const QPolygon &polygon : std::as_const(polygons)) {
        for (const BcObjectImageSPtr &image : selected) {
            const int column = image->column();
            const int row = image->row();
            const int state = image->state();
            if (polyHotspot) {
                BcObjectElementPolyHotspot::PolyHotspotItem *entry = polyHotspot->polygonEntryFor(column, row, state);
                if (!entry)
                    entry = polyHotspot->addPolygonEntry(column, row, state, {});
                bcobjectprojectcontroller::addPolygonOnce(*entry, polygon);
                // Comes after the polygon has been added, so that the entry's centres take it into
                // account, and before the command is pushed with the hotspot as its new state.
                polyHotspot->updateCentres(entry);
                slotModifyObjectElement(tr("Paste Polygon"), before, polyHotspot, ElementAddPolygon);
            } else {
                auto mask = std::make_shared<BcObjectElementMaskPoly>();
                // A fresh id for each mask: one polygon pasted on three images makes three masks
                // that can be edited and deleted separately.
                mask->id = QUuid::createUuid().toString(QUuid::WithBraces);
                mask->column = column;
                mask->row = row;
                mask->state = state;
                mask->polygon = polygon;
                slotCreateObjectElement(tr("Paste Polygon"), mask, true);
            }
        }
    }
    if (macro)
        slotEndUndoMacro();
}

// Adds the source entry's polygons to the hotspot's entry for one image, making that entry if
// there is none. It pushes no command; slotCopyPolyHsItemToImage does that once for all the images
// it covers.
void BcObjectProjectController::copyPolyHsItemToOneImage(BcObjectElementPolyHotspotSPtr &polyHs,
                                                         BcObjectElementPolyHotspot::PolyHotspotItem *hsItem,
                                                         int column, int row, int state)
{
    BC_ASSERT_RECOVER_RETURN(polyHs && hsItem);
    BcObjectElementPolyHotspot::PolyHotspotItem *entry = polyHs->polygonEntryAt(column, row, state);
    if (!entry)
        entry = polyHs->addPolygonEntry(column, row, state, {});
    // The source entry may be the target itself; copy its polygons first.
    const QList<QPolygon> polygons = hsItem->polygons;
    // Polygons the target already holds stay as they are, so copying adds to an image and never
    // replaces. When the target is the source itself, nothing is added.
    for (const QPolygon &polygon : polygons)
        bcobjectprojectcontroller::addPolygonOnce(*entry, polygon);
    polyHs->updateCentres(entry);
}

// A value of -1 for column, row or state stands for the whole range of that one. With 36 columns,
// column -1, row 2 and state 0 copy to 36 images, columns 0 to 35 of row 2.
void BcObjectProjectController::slotCopyPolyHsItemToImage(BcObjectElementPolyHotspotSPtr polyHs,
                                                          BcObjectElementPolyHotspot::PolyHotspotItem *hsItem,
                                                          int column, int row, int state)
{
    BC_ASSERT_RECOVER_RETURN(hsItem && polyHs);
    // Cloned before the first copy, as the hotspot is changed in place. A single command then
    // covers the whole range, so one undo takes it back without a macro.
    const BcObjectElementSPtr before = polyHs->clone();
    // Only the first -1 found, in the order column, row, state, is expanded; the other two numbers
    // are passed on unchanged. Callers should therefore give at most one -1.
    if (column == -1) {
        for (int c = 0; c < m_project->columnCount(); ++c)
            copyPolyHsItemToOneImage(polyHs, hsItem, c, row, state);
    } else if (row == -1) {
        for (int r = 0; r < m_project->rowCount(); ++r)
            copyPolyHsItemToOneImage(polyHs, hsItem, column, r, state);
    } else if (state == -1) {
        for (int s = 0; s < m_project->stateCount(); ++s)
            copyPolyHsItemToOneImage(polyHs, hsItem, column, row, s);
    } else {
        copyPolyHsItemToOneImage(polyHs, hsItem, column, row, state);
    }
    slotModifyObjectElement(tr("Copy Polygon"), before, polyHs, ElementAddPolygon);
}

void BcObjectProjectController::slotModifyUserdata(BcUserdata *editedUserdata, const QString &text)
{
    push(new ModifyUserdataUndoCommand(m_project, editedUserdata), text);
}

void BcObjectProjectController::slotModifyViewingParameters(BcViewingParameters *editedViewingParameters,
                                                            ViewingParametersProperty vpProp, const QString &text)
{
    push(new ModifyViewingParametersUndoCommand(m_project, editedViewingParameters, vpProp), text);
}

void BcObjectProjectController::slotModifyCropObject(const QString &text, BcObjectCrop *modifiedCrop,
                                                     CropProperty modifiedProp)
{
    push(new ModifyCropUndoCommand(m_project, modifiedCrop, modifiedProp), text);
}

void BcObjectProjectController::slotModifyCrop(const QString &text, int x, int y, int width, int height,
                                               CropProperty modifiedProp)
{
    push(new ModifyCropUndoCommand(m_project, x, y, width, height, modifiedProp), text);
}

void BcObjectProjectController::slotModifyLevels(const QString &text, BcObjectLevels *modifiedLevels,
                                                 LevelsProperty modifiedProp)
{
    push(new ModifyLevelsUndoCommand(m_project, modifiedLevels, modifiedProp), text);
}

void BcObjectProjectController::slotModifySharpen(const QString &text, BcObjectSharpen *modifiedSharpen,
                                                  SharpenProperty modifiedProp)
{
    push(new ModifySharpenUndoCommand(m_project, modifiedSharpen, modifiedProp), text);
}

void BcObjectProjectController::slotModifyMasks(const QString &text, BcObjectMasks *modifiedMasks,
                                                MasksProperty modifiedProp)
{
    push(new ModifyMasksUndoCommand(m_project, modifiedMasks, modifiedProp), text);
}

void BcObjectProjectController::slotEnableTransformations(const QString &text, bool enabled)
{
    push(new EnableTransformUndoCommand(m_project, enabled), text);
}

void BcObjectProjectController::slotModifyIndividualTransform(const QString &text, int offsetX, int offsetY,
                                                              int column, int row, int state, bool mergable)
{
    push(new IndividualTransformUndoCommand(m_project, offsetX, offsetY, column, row, state, mergable), text);
}

void BcObjectProjectController::slotModifyDewobbleTransform(const QString &text, int anchorImage, int majorOffX,
                                                            int majorOffY, int minorOffX, int minorOffY, int rowOffX,
                                                            int rowOffY, int row, int state, bool mergable)
{
    // The seven offsets go into the braces by position and all are ints, so a swapped pair would
    // still compile. Their order here has to follow the order the command expects.
    push(new DewobbleUndoCommand(m_project, {anchorImage, majorOffX, majorOffY, minorOffX, minorOffY, rowOffX, rowOffY},
                                 row, state, mergable),
         text);
}

void BcObjectProjectController::slotModify3dTransform(const QString &text, double translationX, double translationY,
                                                      double translationZ, double rotationX, double rotationY,
                                                      double rotationZ, double scale, Transform3DProperty prop)
{
    // As with the dewobble values, these seven doubles are matched by position alone: translation,
    // then rotation, each in x, y, z, and the scale last.
    push(new Transform3dUndoCommand(m_project, {translationX, translationY, translationZ, rotationX, rotationY,
                                                rotationZ, scale},
                                    prop),
         text);
}

void BcObjectProjectController::slotAddGuide(const QString &text, BcGuide *guide)
{
    push(new AddGuideUndoCommand(m_project, takeGuide(guide)), text);
}

void BcObjectProjectController::slotModifyGuide(const QString &text, BcGuide *modifiedGuide)
{
    // Unlike adding, modifying has no use for a guide of defaults, which is what takeGuide would
    // make of null, so null is turned away before anything reaches the stack.
    if (!modifiedGuide)
        return;
    push(new ModifyGuideUndoCommand(m_project, takeGuide(modifiedGuide)), text);
}

void BcObjectProjectController::slotDeleteGuide(const QString &text, BcGuide *guide)
{
    // The guide passed in is deleted here as well, so it must be the caller's own copy and not an
    // object that something else still owns.
    push(new DeleteGuideUndoCommand(m_project, takeGuide(guide)), text);
}

void BcObjectProjectController::slotModifyGlobalGuides(const QString &text, Qt::Orientation orientation,
                                                       const QString &guidesString)
{
    push(new ModifyGlobalGuidesUndoCommand(m_project, orientation, guidesString), text);
}

void BcObjectProjectController::slotCreateOutput(TscConfigObjectOutputItem *outputConfig, const QDomNode &node,
                                                 const QString &text)
{
    push(new CreateOutputUndoCommand(m_project, outputConfig, node), text);
}

void BcObjectProjectController::slotDeleteOutput(TscConfigObjectOutputItem *outputConfig, const QString &text)
{
    push(new RemoveOutputUndoCommand(m_project, outputConfig), text);
}

void BcObjectProjectController::slotModifyOutput(TscConfigObjectOutputItem *outputConfig,
                                                 TscConfigObjectOutputItem *modifiedOutputConfig, int editedProperty,
                                                 const QString &text)
{
    push(new ModifyOutputUndoCommand(m_project, outputConfig, modifiedOutputConfig, editedProperty), text);
}

void BcObjectProjectController::slotCustomPropertiesAddProp(const QString &varName, SkinVariableType varType,
                                                            const QString &description,
                                                            SkinVariablePropertyType propType,
                                                            const QString &defaultValue)
{
    push(new AddCustomPropertyUndoCommand(m_project, varName, varType, description, propType, defaultValue),
         tr("Add Custom Property"));
}

// The flag picks only the text of the undo step. Both the description and the default value go to
// the command either way, so a caller changing one must pass the current value of the other.
void BcObjectProjectController::slotCustomPropertiesModifyProp(const QString &varName, const QString &newDescription,
                                                               const QString &newDefaultValue, bool description)
{
    push(new ModifyCustomPropertyUndoCommand(m_project, varName, newDescription, newDefaultValue),
         description ? tr("Modify Custom Property Description") : tr("Modify Custom Property Default Value"));
}

// Removes a property's definition and, for a user data property that has a value stored, that
// value too, as one undo step. An unknown name returns before the macro opens, so it leaves no
// empty step.
void BcObjectProjectController::slotCustomPropertiesDeleteProp(const QString &varName)
{
    TscConfigObject *config = m_project->configuration();
    const BcConfigCustomProperty *definition = config ? config->customProperty(varName) : nullptr;
    if (!definition)
        return;
    // Read before the first push: the delete command runs at once, and the definition must not be
    // used after that.
    const int propertyType = definition->propertyType();
    slotBeginUndoMacro(tr("Delete Custom Property"));
    if (m_undoStack)
        m_undoStack->push(new DeleteCustomPropertyUndoCommand(m_project, varName));
    // Undo runs a macro's commands backwards, so the value comes back before the definition does.
    // The two commands carry no text, because the macro's text is what the user sees.
    if (propertyType == SkinVariablePropertyUserdata && config->userdata->customprops->findValue(varName)
        && m_undoStack)
        m_undoStack->push(new DeleteUserdataCustomPropertyValueUndoCommand(m_project, varName));
    slotEndUndoMacro();
}

void BcObjectProjectController::slotCustomPropertiesModifyUserdataCustomProp(const QString &varName,
                                                                             const QString &value)
{
    push(new ModifyUserdataCustomPropertyValueUndoCommand(m_project, varName, value), tr("Modify Custom Property Value"));
}

void BcObjectProjectController::slotSetBcloudId(const QString &newBcloudId, const QString &newAccountId)
{
    push(new BcloudSetIdUndoCommand(m_project, newBcloudId, newAccountId), tr("Update Crest Cloud Project ID"));
}

// A plain QUndoCommand does nothing on undo or redo, but it takes a place on the stack: isClean
// and isUntouched turn false, and commands waiting to be redone are dropped.
void BcObjectProjectController::slotAddUndoDummy(const QString &text)
{
    push(new QUndoCommand, text);
}
