/*
 * Turns each editing request into a call on the part that does that kind of edit; apart from the
 * canvas settings, which push their command from here, the slots hold no edit logic. One edit
 * context is built first, and the parts keep references to it and to the controller, so they share
 * one model, undo stack and window. Control also runs backwards: the copy and paste part calls the
 * slots for dropping an image, creating a variable and changing an action, and emits the
 * controller's signals. Signatures here therefore serve the parts as well as the windows.
 */
#include "skineditor/model/bcskincontroller.h"

#include "skineditor/model/bcskinarrangement.h"
#include "skineditor/model/bcskinbehaviouredits.h"
#include "skineditor/model/bcskincontrollerpart.h"
#include "skineditor/model/bcskincopypaste.h"
#include "skineditor/model/bcskineditcontext.h"
#include "skineditor/model/bcskineditorwindow.h"
#include "skineditor/model/bcskinelementcreation.h"
#include "skineditor/model/bcskinresourceedits.h"
#include "skineditor/model/bcskinselectionedits.h"
#include "skineditor/model/modifyskinsettingscommand.h"

#include <QUndoStack>

// Members are initialised in the order the header declares them, not the order written here, so
// m_context must stay declared before the parts that dereference it. The parts receive *this while
// the controller is still being built, so their constructors may keep the reference but should not
// call back through it. The cast gives null for a null parent or one that does not implement
// BcSkinEditorWindow.
BcSkinController::BcSkinController(const SkinModel2SPtr &model, QObject *parent)
    : QObject(parent)
    , m_context(std::make_unique<BcSkinEditContext>(model, dynamic_cast<BcSkinEditorWindow *>(parent)))
    , m_selection(std::make_unique<BcSkinSelectionEdits>(*this, *m_context))
    , m_arrangement(std::make_unique<BcSkinArrangement>(*this, *m_context))
    , m_behaviour(std::make_unique<BcSkinBehaviourEdits>(*this, *m_context))
    , m_resources(std::make_unique<BcSkinResourceEdits>(*this, *m_context))
    , m_creation(std::make_unique<BcSkinElementCreation>(*this, *m_context))
    , m_copypaste(std::make_unique<BcSkinCopyPaste>(*this, *m_context))
{
}

// Defaulted here and not in the header, because there the parts are only forward declared and
// unique_ptr needs the complete types to delete them. Destruction runs in reverse order of
// declaration, so the parts go before the context they refer to.
BcSkinController::~BcSkinController() = default;

// Comes from the context, as in the parts, so commands pushed from either side land in one
// history. Pasting does nothing when this is null.
QUndoStack *BcSkinController::undoStack() const
{
    return m_context->undoStack();
}

// Collecting variables, copying and pasting each test the model for null before using it.
SkinModel2SPtr BcSkinController::model() const
{
    return m_context->model();
}

// With null here, cutCopy sees no actions, modifiers or variables selected in the panel and goes
// on to the selected elements.
BcSkinEditorWindow *BcSkinController::window() const
{
    return m_context->window();
}

QString BcSkinController::modifySelectionText(const QList<SkinElementSPtr> &selection)
{
    // The size test also guards first(), which must not be called on an empty list. One element
    // with the id "logo" gives Modify Element "logo"; none, or two and more, give the plural text.
    return selection.size() == 1 ? tr("Modify Element \"%1\"").arg(selection.first()->id()) : tr("Modify Elements");
}

void BcSkinController::slotModifySkinSettings(int value, SkinPropertyIds::CanvasProperties prop)
{
    // The lambda builds the command from the model the context hands it. It captures value and
    // prop by reference, so it is valid only during this call and must not be stored.
    const bool pushed = m_context->pushCommand([&](const SkinModel2SPtr &model) {
        // withText sets the text after construction, so it replaces a text the command's
        // constructor may have set.
        return bcskincontroller::withText(new ModifySkinSettingsCommand(model, value, prop),
                                          tr("Modify Skin Settings"));
    });
    // No redraw is asked for when no command was pushed. Undo and redo do not pass through this
    // slot, so this emit covers the first change only.
    if (pushed)
        emit signalUpdateEditor();
}

// Unlike the int overload, this one ignores whether a command was pushed and does not emit
// signalUpdateEditor. Connecting to either overload by pointer needs qOverload to choose between
// them.
void BcSkinController::slotModifySkinSettings(const QString &value, SkinPropertyIds::CanvasProperties prop)
{
    m_context->pushCommand([&](const SkinModel2SPtr &model) {
        return bcskincontroller::withText(new ModifySkinSettingsCommand(model, value, prop),
                                          tr("Modify Skin Settings"));
    });
}

// Needs a matching slotEndUndoMacro on every path. pasteActionFilter shows the pattern: it makes
// its early returns before the begin, then calls slotModifyAction for each fitting action, then
// ends. With three actions selected, two of them the current element's, two changes become one
// undo step.
void BcSkinController::slotBeginUndoMacro(const QString &text)
{
    m_context->beginMacro(text);
}

void BcSkinController::slotEndUndoMacro()
{
    m_context->endMacro();
}

void BcSkinController::slotMoveSelectedElements(int dx, int dy)
{
    m_selection->moveSelectedElements(dx, dy);
}

void BcSkinController::slotResizeSelectedElements(int dx, int dy, int dw, int dh)
{
    m_selection->resizeSelectedElements(dx, dy, dw, dh);
}

void BcSkinController::slotDeleteSelectedElements()
{
    m_selection->deleteSelectedElements();
}

void BcSkinController::slotModifySelectedElements(SkinElementSPtr modifiedElement,
                                                  SkinPropertyIds::PropertiesElements modifiedProperty)
{
    m_selection->modifySelectedElements(modifiedElement, modifiedProperty);
}

void BcSkinController::slotModifyElement(SkinElementSPtr se, SkinElementSPtr modifiedElement,
                                         SkinPropertyIds::PropertiesElements modifiedProperty)
{
    m_selection->modifyElement(se, modifiedElement, modifiedProperty);
}

void BcSkinController::slotConvertSelectedToButton()
{
    m_selection->convertSelectedToButton();
}

void BcSkinController::slotConvertSelectedSVGToButton()
{
    m_selection->convertSelectedSVGToButton();
}

void BcSkinController::slotResetImageSize(bool halfSize)
{
    m_selection->resetImageSize(halfSize);
}

void BcSkinController::slotRearrangeSelectedElements(SkinElementSPtr newParentElement, int newIndex)
{
    m_arrangement->rearrangeSelectedElements(newParentElement, newIndex);
}

// Called on the class and not on m_arrangement, so it can be used without a controller.
int BcSkinController::alignCoordinate(const SkinElementSPtr &element, AlignDistributePosition pos)
{
    return BcSkinArrangement::alignCoordinate(element, pos);
}

void BcSkinController::slotAlignElements(AlignDistributePosition pos)
{
    m_arrangement->alignElements(pos);
}

void BcSkinController::slotCenterElements(bool hor, bool vert)
{
    m_arrangement->centerElements(hor, vert);
}

void BcSkinController::slotDistributeElements(AlignDistributePosition pos)
{
    m_arrangement->distributeElements(pos);
}

void BcSkinController::slotMatchSizes(bool hor, bool vert)
{
    m_arrangement->matchSizes(hor, vert);
}

void BcSkinController::slotModifyLogicBlockOfElement(SkinElementSPtr el, SkinElementLogicBlockSPtr modLB)
{
    m_behaviour->modifyLogicBlockOfElement(el, modLB);
}

// An action refers to its element, so one copied from elsewhere must first be given the new one;
// pasteEntries makes a fresh copy and calls setElement for each target.
void BcSkinController::slotCreateAction(SkinElementSPtr element, SkinElementActionSPtr action)
{
    m_behaviour->createAction(element, action);
}

// The index is needed because modifiedAction is an edited copy and cannot be found in the
// element's list by pointer. Look the index up with the original action, as pasteActionFilter
// does; it skips an action for which indexOf gives -1.
void BcSkinController::slotModifyAction(SkinElementSPtr element, SkinElementActionSPtr modifiedAction,
                                        int originalActionIndex)
{
    m_behaviour->modifyAction(element, modifiedAction, originalActionIndex);
}

void BcSkinController::slotRearrangeAction(SkinElementSPtr element, SkinElementActionSPtr action, int newIndex)
{
    m_behaviour->rearrangeAction(element, action, newIndex);
}

void BcSkinController::slotDeleteAction(SkinElementSPtr element, SkinElementActionSPtr action)
{
    m_behaviour->deleteAction(element, action);
}

void BcSkinController::slotCreateModifier(SkinElementSPtr element, SkinElementModifierSPtr modifier)
{
    m_behaviour->createModifier(element, modifier);
}

// Here the original modifier itself, not an index, tells which entry is meant.
void BcSkinController::slotModifyModifier(SkinElementSPtr element, SkinElementModifierSPtr modifiedModifier,
                                          SkinElementModifierSPtr originalModifier)
{
    m_behaviour->modifyModifier(element, modifiedModifier, originalModifier);
}

void BcSkinController::slotRearrangeModifier(SkinElementSPtr element, SkinElementModifierSPtr modifier, int newIndex)
{
    m_behaviour->rearrangeModifier(element, modifier, newIndex);
}

void BcSkinController::slotDeleteModifier(SkinElementSPtr element, SkinElementModifierSPtr modifier)
{
    m_behaviour->deleteModifier(element, modifier);
}

void BcSkinController::slotDeleteActionsModifiers(bool modifiers)
{
    m_behaviour->deleteActionsModifiers(modifiers);
}

void BcSkinController::slotCreateLogicBlock(SkinElementLogicBlockSPtr lb)
{
    m_behaviour->createLogicBlock(lb);
}

void BcSkinController::slotCreateLogicBlockForElement(SkinElementSPtr element, SkinElementLogicBlockSPtr lb)
{
    m_behaviour->createLogicBlockForElement(element, lb);
}

void BcSkinController::slotModifyLogicBlock(SkinElementLogicBlockSPtr lb)
{
    m_behaviour->modifyLogicBlock(lb);
}

void BcSkinController::slotRemoveLogicBlock(SkinElementLogicBlockSPtr lb)
{
    m_behaviour->removeLogicBlock(lb);
}

// pasteElements calls this inside its own macro, and only for names the skin lacks, so pasted
// elements share a variable that already exists under that name. Pasting variables alone does not
// come here: it picks a free name and pushes its own commands.
void BcSkinController::slotCreateVariable(SkinVariableSPtr var)
{
    m_resources->createVariable(var);
}

void BcSkinController::slotModifyVariable(SkinVariableSPtr var, SkinVariableSPtr modVar)
{
    m_resources->modifyVariable(var, modVar);
}

void BcSkinController::slotDeleteVariable(SkinVariableSPtr var)
{
    m_resources->deleteVariable(var);
}

void BcSkinController::slotDeleteAllVariables()
{
    m_resources->deleteAllVariables();
}

void BcSkinController::slotRearrangeVariable(int oldIndex, int newIndex)
{
    m_resources->rearrangeVariable(oldIndex, newIndex);
}

void BcSkinController::slotCreateVariableLogicBlock(SkinVariableSPtr var, SkinElementLogicBlockSPtr lb)
{
    m_resources->createVariableLogicBlock(var, lb);
}

void BcSkinController::slotModifyVariableLogicBlock(SkinVariableSPtr var, SkinElementLogicBlockSPtr lb)
{
    m_resources->modifyVariableLogicBlock(var, lb);
}

void BcSkinController::slotRemoveVariableLogicBlock(SkinVariableSPtr var)
{
    m_resources->removeVariableLogicBlock(var);
}

// The pointer is passed on without taking ownership. It has to point at the list to be edited,
// since a change to a copy of that list would not reach the original.
void BcSkinController::slotAddExternalFile(SkinExternalFileSPtr extFile, QList<SkinExternalFileSPtr> *externalFiles)
{
    m_resources->addExternalFile(extFile, externalFiles);
}

void BcSkinController::slotRemoveExternalFile(SkinExternalFileSPtr extFile,
                                              QList<SkinExternalFileSPtr> *externalFiles)
{
    m_resources->removeExternalFile(extFile, externalFiles);
}

void BcSkinController::slotModifyExternalFile(int index, SkinExternalFileSPtr modifiedExtFile,
                                              QList<SkinExternalFileSPtr> *externalFiles)
{
    m_resources->modifyExternalFile(index, modifiedExtFile, externalFiles);
}

void BcSkinController::slotRearrangeExternalFile(int oldIndex, int newIndex,
                                                 QList<SkinExternalFileSPtr> *externalFiles)
{
    m_resources->rearrangeExternalFile(oldIndex, newIndex, externalFiles);
}

void BcSkinController::slotAddLocalFile(SkinLocalFileSPtr localFile, QList<SkinLocalFileSPtr> *localFiles)
{
    m_resources->addLocalFile(localFile, localFiles);
}

void BcSkinController::slotModifyLocalFile(int index, SkinLocalFileSPtr modifiedLocalFile,
                                           QList<SkinLocalFileSPtr> *localFiles)
{
    m_resources->modifyLocalFile(index, modifiedLocalFile, localFiles);
}

void BcSkinController::slotRemoveLocalFile(SkinLocalFileSPtr localFile, QList<SkinLocalFileSPtr> *localFiles)
{
    m_resources->removeLocalFile(localFile, localFiles);
}

void BcSkinController::slotAddSound()
{
    m_resources->addSound();
}

void BcSkinController::slotAddOneSound(const QString &filename)
{
    m_resources->addOneSound(filename);
}

void BcSkinController::slotAddMultipleSounds(const QStringList &sounds)
{
    m_resources->addMultipleSounds(sounds);
}

void BcSkinController::slotModifySound(SkinSoundSPtr sound, SkinSoundSPtr modifySound,
                                       SkinPropertyIds::PropertiesElements modifyProperty)
{
    m_resources->modifySound(sound, modifySound, modifyProperty);
}

void BcSkinController::slotDeleteSound(SkinSoundSPtr sound)
{
    m_resources->deleteSound(sound);
}

// Independent of the clipboard: slotPaste renames ids the skin already has and pushes its own
// commands, while this slot hands the element on as given.
void BcSkinController::slotPasteElement(SkinElementSPtr element, SkinElementSPtr parent, const QString &text)
{
    m_creation->pasteElement(element, parent, text);
}

// Give w and h fallback values before the call, since success does not mean that both were set.
bool BcSkinController::getLottieData(const QString &path, QByteArray &bytes, int &w, int &h)
{
    return m_creation->getLottieData(path, bytes, w, h);
}

void BcSkinController::slotCreateElement(SkinEditorTools::ElementTool tool, int x, int y, int w, int h,
                                         SkinElementSPtr parentElement)
{
    m_creation->createElement(tool, x, y, w, h, parentElement);
}

void BcSkinController::slotAddDragDropImage(SkinElementSPtr parent, BcSkinImage img, int x, int y,
                                            QString sourceFilename)
{
    m_creation->addDragDropImage(parent, img, x, y, sourceFilename);
}

// Pasting a clipboard picture ends here, with position 0, 0 and an empty file name. The parent is
// then the current element, else the skin's root, whatever keepSelection says.
void BcSkinController::slotAddDragDropImage(SkinElementSPtr parent, QImage img, int x, int y, QString sourceFilename)
{
    m_creation->addDragDropImage(parent, img, x, y, sourceFilename);
}

void BcSkinController::slotAddDragDropImage(SkinElementSPtr parent, QString sourceFilename, int x, int y)
{
    m_creation->addDragDropImage(parent, sourceFilename, x, y);
}

void BcSkinController::slotAddDragDropVideo(SkinElementSPtr parent, QString filename, QSize videoSize, int x, int y)
{
    m_creation->addDragDropVideo(parent, filename, videoSize, x, y);
}

void BcSkinController::slotAddDragDropSvgSwf(SkinElementSPtr parent, QByteArray svgData, int x, int y, bool isSvg,
                                             QString sourceFilename)
{
    m_creation->addDragDropSvgSwf(parent, svgData, x, y, isSvg, sourceFilename);
}

void BcSkinController::slotAddDragDropImageIcon(SkinElementSPtr parent, QString normalFilename,
                                                QString overFilename, QString activeFilename, int x, int y)
{
    m_creation->addDragDropImageIcon(parent, normalFilename, overFilename, activeFilename, x, y);
}

void BcSkinController::slotAddDragDropSvgIcon(SkinElementSPtr parent, QString normalFilename, QString overFilename,
                                              QString activeFilename, int x, int y)
{
    m_creation->addDragDropSvgIcon(parent, normalFilename, overFilename, activeFilename, x, y);
}

void BcSkinController::slotAddDragDropLottie(SkinElementSPtr parent, QString lottieFilename, int x, int y)
{
    m_creation->addDragDropLottie(parent, lottieFilename, x, y);
}

void BcSkinController::slotAddHotspotCustomImageElement(SkinElementSPtr parent)
{
    m_creation->addHotspotCustomImageElement(parent);
}

// Walks the tree from the root, taking elements that are selected or lie under a selected one,
// then goes through the names found while that list still grows. If an action sets A, A's logic
// reads B and B's reads C, the result is A, B, C. Names already listed are not added again, so
// variables that read each other do not loop.
QStringList BcSkinController::collectUsedVariables() const
{
    return m_copypaste->collectUsedVariables();
}

// The first match wins: actions, then modifiers, then variables if no element is selected, then
// elements. Used variables are gathered before a cut deletes anything, because the search depends
// on the selection. They travel with the elements but stay in the skin.
void BcSkinController::slotCutCopy(bool cut)
{
    m_copypaste->cutCopy(cut);
}

// A separate overload lets a signal without arguments connect here. QAction::triggered(bool)
// connected to the other one would pass its checked state as keepSelection.
void BcSkinController::slotPaste()
{
    m_copypaste->paste(false);
}

// A picture is tried before text, and text that is not XML becomes a text element. Actions and
// modifiers go to every selected element: two actions on three elements make six commands in one
// undo step. A pasted variable whose name is taken gets a suffix, so "speed" becomes "speed_1", or
// "speed_2" if that exists too.
void BcSkinController::slotPaste(bool keepSelection)
{
    m_copypaste->paste(keepSelection);
}
