#include "skineditor/model/bcskincontroller.h"

#include "common/bclogging.h"
#include "common/bcsoundfile.h"
#include "config/bcxmlreader.h"
#include "skin/skinelement.h"
#include "skin/skincodeheader.h"
#include "skin/skinelementbutton.h"
#include "skin/skinelementcode.h"
#include "skin/skinelementexternal.h"
#include "skin/skinelementsvg.h"
#include "skin/skinelementtext.h"
#include "skin/skinelementvideo.h"
#include "skin/skinenumerationtables.h"
#include "skin/skinlogictrigger.h"
#include "skin/skinxmlio.h"
#include "skin/vlmconfigskin.h"
#include "skin/vlmconfigskinelement.h"
#include "skin/skinelementlogicblock.h"
#include "skin/skinelementresizable.h"
#include "skineditor/model/actionundocommands.h"
#include "skineditor/model/bcskinclipboard.h"
#include "skineditor/model/bcskineditorwindow.h"
#include "skineditor/model/bcskinsearch.h"
#include "skineditor/model/bcskinundocommand.h"
#include "skineditor/model/converttobuttonundocommand.h"
#include "skineditor/model/createmodifylogicblockundocommand.h"
#include "skineditor/model/elementundocommands.h"
#include "skineditor/model/modifyelementsundocommand.h"
#include "skineditor/model/modifyskinsettingscommand.h"
#include "skineditor/model/resourceundocommands.h"
#include "skineditor/model/variableundocommands.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QSvgRenderer>
#include <QUndoStack>

BcSkinController::BcSkinController(const SkinModel2SPtr &model, QObject *parent)
    : QObject(parent)
    , m_window(dynamic_cast<BcSkinEditorWindow *>(parent))
    , m_undoStack(new QUndoStack)
    , m_model(model)
{
}

BcSkinController::~BcSkinController()
{
    // The commands go while the model may still exist, before the stack itself.
    if (m_undoStack) {
        m_undoStack->disconnect();
        m_undoStack->clear();
        delete m_undoStack.data();
    }
}

namespace bcskincontroller {

QUndoCommand *withText(QUndoCommand *command, const QString &text)
{
    command->setText(text);
    return command;
}

} // namespace bcskincontroller

template<class Make>
bool BcSkinController::pushCommand(Make &&make)
{
    const SkinModel2SPtr strong = m_model.lock();
    if (!strong || !m_undoStack)
        return false;
    if (QUndoCommand *command = make(strong))
        m_undoStack->push(command);
    return true;
}

template<class Push>
bool BcSkinController::inMacro(const QString &text, Push &&push)
{
    const SkinModel2SPtr strong = m_model.lock();
    if (!strong || !m_undoStack)
        return false;
    m_undoStack->beginMacro(text);
    ++m_macroDepth;
    strong->beginBatch();
    push(strong);
    strong->endBatch();
    --m_macroDepth;
    m_undoStack->endMacro();
    markMacroEdges();
    return true;
}

void BcSkinController::markMacroEdges()
{
    // The macro just ended is the stack's last command, or the last child of each macro
    // still open around it.
    const QUndoCommand *macro = m_undoStack->count() > 0 ? m_undoStack->command(m_undoStack->count() - 1) : nullptr;
    for (int depth = 0; macro && depth < m_macroDepth; ++depth)
        macro = macro->childCount() > 0 ? macro->child(macro->childCount() - 1) : nullptr;
    if (!macro || macro->childCount() < 2)
        return;
    // The stack hands out its commands as const; these are the controller's own.
    auto *first = dynamic_cast<BcSkinUndoCommand *>(const_cast<QUndoCommand *>(macro->child(0)));
    auto *last = dynamic_cast<BcSkinUndoCommand *>(const_cast<QUndoCommand *>(macro->child(macro->childCount() - 1)));
    if (first && last) {
        first->setMacroEdges(true, false);
        last->setMacroEdges(false, true);
    }
}

Qt::KeyboardModifiers BcSkinController::keyboardModifiers() const
{
    return m_window ? m_window->keyboardModifiers() : QGuiApplication::keyboardModifiers();
}

namespace bcskincontroller {

QString firstSelectedId(const SkinModel2 &model)
{
    return model.selectedElements.isEmpty() ? QString() : model.selectedElements.first()->id();
}

} // namespace bcskincontroller

void BcSkinController::slotMoveSelectedElements(int dx, int dy)
{
    const SkinModel2SPtr model = m_model.lock();
    if (!model || model->selectedElements.isEmpty())
        return;
    if (model->selectedElements.size() == 1) {
        pushCommand([&](const SkinModel2SPtr &m) {
            return bcskincontroller::withText(
                new MoveElementUndoCommand(m, m->selectedElements.first(), float(dx), float(dy)),
                tr("Move Element \"%1\"").arg(bcskincontroller::firstSelectedId(*m)));
        });
        return;
    }
    inMacro(tr("Move Elements"), [&](const SkinModel2SPtr &m) {
        const QList<SkinElementSPtr> selection = m->selectedElements;
        for (const SkinElementSPtr &element : selection) {
            // An element moves with its moved ancestor, never twice.
            if (!m->hasSelectedAncestor(element))
                m_undoStack->push(new MoveElementUndoCommand(m, element, float(dx), float(dy)));
        }
    });
}

void BcSkinController::slotResizeSelectedElements(int dx, int dy, int dw, int dh)
{
    const SkinModel2SPtr model = m_model.lock();
    if (!model || model->selectedElements.isEmpty())
        return;
    const QString text = model->selectedElements.size() == 1
                             ? tr("Resize Element \"%1\"").arg(bcskincontroller::firstSelectedId(*model))
                             : tr("Resize Elements");
    inMacro(text, [&](const SkinModel2SPtr &m) {
        const QList<SkinElementSPtr> selection = m->selectedElements;
        for (const SkinElementSPtr &element : selection) {
            if (!dynamic_cast<SkinElementResizable *>(element.get()))
                continue;
            if ((dx != 0 || dy != 0) && !m->hasSelectedAncestor(element))
                m_undoStack->push(new MoveElementUndoCommand(m, element, float(dx), float(dy)));
            m_undoStack->push(new ResizeElementUndoCommand(m, element, float(dw), float(dh)));
        }
    });
}

void BcSkinController::slotDeleteSelectedElements()
{
    const SkinModel2SPtr model = m_model.lock();
    if (!model)
        return;
    const QList<SkinElementSPtr> selection = model->selectedElements;
    if (selection.size() == 1) {
        pushCommand([&](const SkinModel2SPtr &m) {
            return bcskincontroller::withText(new DeleteElementUndoCommand(m, selection.first()),
                                              tr("Delete Element \"%1\"").arg(selection.first()->id()));
        });
    } else if (selection.size() > 1) {
        inMacro(tr("Delete Elements"), [&](const SkinModel2SPtr &m) {
            skinBreadthFirst(m->rootElement, [&](const SkinElementSPtr &element) {
                if (!selection.contains(element))
                    return SkinWalk::Continue;
                // Its selected descendants go with it.
                m_undoStack->push(new DeleteElementUndoCommand(m, element));
                return SkinWalk::SkipChildren;
            });
        });
    }
    model->clearSelection();
    emit signalSelectionChanged();
}

void BcSkinController::slotRearrangeSelectedElements(SkinElementSPtr newParentElement, int newIndex)
{
    const SkinModel2SPtr model = m_model.lock();
    if (!model || !newParentElement)
        return;
    const bool alt = keyboardModifiers().testFlag(Qt::AltModifier);
    const QString text = model->selectedElements.size() == 1
                             ? tr("Rearrange Element \"%1\"").arg(bcskincontroller::firstSelectedId(*model))
                             : tr("Rearrange Elements");
    inMacro(text, [&](const SkinModel2SPtr &m) {
        const QList<SkinElementSPtr> selection = m->selectedElements;
        QSet<SkinElement *> handled;
        skinBreadthFirst(m->rootElement, [&](const SkinElementSPtr &element) {
            if (!selection.contains(element) || m->hasSelectedAncestor(element) || handled.contains(element.get()))
                return true;
            handled.insert(element.get());
            if (element->parent() != newParentElement) {
                // Under itself or its own subtree the tree would become a cycle.
                if (!ReparentElementUndoCommand::canReparent(element, newParentElement))
                    return true;
                m_undoStack->push(new ReparentElementUndoCommand(m, element, newParentElement));
                if (alt) {
                    const auto origin = std::make_shared<SkinElement>(m);
                    m_undoStack->push(new ModifyElementsUndoCommand(m, origin, SkinPropertyIds::PropX, element));
                    m_undoStack->push(new ModifyElementsUndoCommand(m, origin, SkinPropertyIds::PropY, element));
                }
            }
            if (newIndex != -1) {
                m_undoStack->push(new RearrangeElementUndoCommand(m, element, newIndex));
                // The next element lands right behind this one.
                newIndex = int(newParentElement->children.indexOf(element)) + 1;
            }
            return true;
        });
    });
}

void BcSkinController::slotPasteElement(SkinElementSPtr element, SkinElementSPtr parent, const QString &text)
{
    pushCommand([&](const SkinModel2SPtr &model) -> QUndoCommand * {
        if (!element)
            return nullptr;
        return bcskincontroller::withText(new PasteElementUndoCommand(model, element, parent), text);
    });
}

void BcSkinController::slotModifySelectedElements(SkinElementSPtr modifiedElement,
                                                  SkinPropertyIds::PropertiesElements modifiedProperty)
{
    pushCommand([&](const SkinModel2SPtr &model) {
        const QList<SkinElementSPtr> &selection = model->selectedElements;
        // With nothing selected, an edit inside an entered container is an edit of it.
        SkinElementSPtr element;
        if (selection.isEmpty() && model->containerEntered)
            element = model->enteredContainer();
        return bcskincontroller::withText(
            new ModifyElementsUndoCommand(model, modifiedElement, modifiedProperty, element),
            modifySelectionText(selection));
    });
}

QString BcSkinController::modifySelectionText(const QList<SkinElementSPtr> &selection)
{
    return selection.size() == 1 ? tr("Modify Element \"%1\"").arg(selection.first()->id()) : tr("Modify Elements");
}

void BcSkinController::slotModifyElement(SkinElementSPtr se, SkinElementSPtr modifiedElement,
                                         SkinPropertyIds::PropertiesElements modifiedProperty)
{
    pushCommand([&](const SkinModel2SPtr &model) {
        return bcskincontroller::withText(new ModifyElementsUndoCommand(model, modifiedElement, modifiedProperty, se),
                                          tr("Modify Element"));
    });
}

void BcSkinController::slotModifySkinSettings(int value, SkinPropertyIds::CanvasProperties prop)
{
    const bool pushed = pushCommand([&](const SkinModel2SPtr &model) {
        return bcskincontroller::withText(new ModifySkinSettingsCommand(model, value, prop), tr("Modify Skin Settings"));
    });
    if (pushed)
        emit signalUpdateEditor();
}

void BcSkinController::slotModifySkinSettings(const QString &value, SkinPropertyIds::CanvasProperties prop)
{
    pushCommand([&](const SkinModel2SPtr &model) {
        return bcskincontroller::withText(new ModifySkinSettingsCommand(model, value, prop), tr("Modify Skin Settings"));
    });
}

void BcSkinController::slotModifyLogicBlockOfElement(SkinElementSPtr el, SkinElementLogicBlockSPtr modLB)
{
    pushCommand([&](const SkinModel2SPtr &model) -> QUndoCommand * {
        if (!el || !modLB)
            return nullptr;
        return new CreateModifyLogicBlockUndoCommand(model, el, modLB);
    });
}

void BcSkinController::slotBeginUndoMacro(const QString &text)
{
    if (m_undoStack) {
        m_undoStack->beginMacro(text);
        ++m_macroDepth;
    }
}

void BcSkinController::slotEndUndoMacro()
{
    if (m_undoStack) {
        m_undoStack->endMacro();
        --m_macroDepth;
    }
}

void BcSkinController::slotCreateAction(SkinElementSPtr element, SkinElementActionSPtr action)
{
    pushCommand([&](const SkinModel2SPtr &model) -> QUndoCommand * {
        if (!element || !action)
            return nullptr;
        return bcskincontroller::withText(new CreateActionUndoCommand(model, element, action), tr("Create Action"));
    });
}

void BcSkinController::slotModifyAction(SkinElementSPtr element, SkinElementActionSPtr modifiedAction,
                                        int originalActionIndex)
{
    pushCommand([&](const SkinModel2SPtr &model) -> QUndoCommand * {
        if (!element || !modifiedAction)
            return nullptr;
        return bcskincontroller::withText(
            new ModifyActionUndoCommand(model, element, modifiedAction, originalActionIndex), tr("Modify Action"));
    });
}

void BcSkinController::slotRearrangeAction(SkinElementSPtr element, SkinElementActionSPtr action, int newIndex)
{
    pushCommand([&](const SkinModel2SPtr &model) -> QUndoCommand * {
        if (!element || !action)
            return nullptr;
        return bcskincontroller::withText(new RearrangeActionUndoCommand(model, element, action, newIndex),
                                          tr("Rearrange Action"));
    });
}

void BcSkinController::slotDeleteAction(SkinElementSPtr element, SkinElementActionSPtr action)
{
    pushCommand([&](const SkinModel2SPtr &model) -> QUndoCommand * {
        if (!element || !action)
            return nullptr;
        return bcskincontroller::withText(new DeleteActionUndoCommand(model, element, action), tr("Delete Action"));
    });
}

void BcSkinController::slotCreateModifier(SkinElementSPtr element, SkinElementModifierSPtr modifier)
{
    pushCommand([&](const SkinModel2SPtr &model) -> QUndoCommand * {
        if (!element || !modifier)
            return nullptr;
        return bcskincontroller::withText(new CreateModifierUndoCommand(model, element, modifier),
                                          tr("Create Modifier"));
    });
}

void BcSkinController::slotModifyModifier(SkinElementSPtr element, SkinElementModifierSPtr modifiedModifier,
                                          SkinElementModifierSPtr originalModifier)
{
    pushCommand([&](const SkinModel2SPtr &model) -> QUndoCommand * {
        if (!element || !modifiedModifier || !originalModifier)
            return nullptr;
        return bcskincontroller::withText(
            new ModifyModifierUndoCommand(model, element, modifiedModifier, originalModifier), tr("Modify Modifier"));
    });
}

void BcSkinController::slotRearrangeModifier(SkinElementSPtr element, SkinElementModifierSPtr modifier, int newIndex)
{
    pushCommand([&](const SkinModel2SPtr &model) -> QUndoCommand * {
        if (!element || !modifier)
            return nullptr;
        return bcskincontroller::withText(new RearrangeModifierUndoCommand(model, element, modifier, newIndex),
                                          tr("Rearrange Modifier"));
    });
}

void BcSkinController::slotDeleteModifier(SkinElementSPtr element, SkinElementModifierSPtr modifier)
{
    pushCommand([&](const SkinModel2SPtr &model) -> QUndoCommand * {
        if (!element || !modifier)
            return nullptr;
        return bcskincontroller::withText(new DeleteModifierUndoCommand(model, element, modifier),
                                          tr("Delete Modifier"));
    });
}

void BcSkinController::slotDeleteActionsModifiers(bool modifiers)
{
    inMacro(modifiers ? tr("Delete All Modifiers") : tr("Delete All Actions"), [&](const SkinModel2SPtr &model) {
        const QList<SkinElementSPtr> selection = model->selectedElements;
        for (const SkinElementSPtr &element : selection) {
            if (modifiers) {
                const QList<SkinElementModifierSPtr> list = element->modifiers;
                for (const SkinElementModifierSPtr &modifier : list)
                    m_undoStack->push(new DeleteModifierUndoCommand(model, element, modifier));
            } else {
                const QList<SkinElementActionSPtr> list = element->actions;
                for (const SkinElementActionSPtr &action : list)
                    m_undoStack->push(new DeleteActionUndoCommand(model, element, action));
            }
        }
    });
}

void BcSkinController::slotCreateLogicBlock(SkinElementLogicBlockSPtr lb)
{
    const SkinModel2SPtr model = m_model.lock();
    if (!model || !lb)
        return;
    const bool plural = model->selectedElements.size() >= 2;
    inMacro(plural ? tr("Create Logic Blocks") : tr("Create Logic Block"), [&](const SkinModel2SPtr &m) {
        const QList<SkinElementSPtr> selection = m->selectedElements;
        for (const SkinElementSPtr &element : selection)
            m_undoStack->push(new CreateModifyLogicBlockUndoCommand(m, element, lb));
    });
    model->notifyChanged();
}

void BcSkinController::slotCreateLogicBlockForElement(SkinElementSPtr element, SkinElementLogicBlockSPtr lb)
{
    const bool pushed = pushCommand([&](const SkinModel2SPtr &model) -> QUndoCommand * {
        if (!element || !lb)
            return nullptr;
        return bcskincontroller::withText(new CreateModifyLogicBlockUndoCommand(model, element, lb),
                                          tr("Create Logic Block"));
    });
    if (pushed)
        m_model.lock()->notifyChanged();
}

void BcSkinController::slotModifyLogicBlock(SkinElementLogicBlockSPtr lb)
{
    const SkinModel2SPtr model = m_model.lock();
    if (!model || !lb)
        return;
    const bool plural = model->selectedElements.size() >= 2;
    inMacro(plural ? tr("Modify Logic Blocks") : tr("Modify Logic Block"), [&](const SkinModel2SPtr &m) {
        const QList<SkinElementSPtr> selection = m->selectedElements;
        for (const SkinElementSPtr &element : selection)
            m_undoStack->push(new CreateModifyLogicBlockUndoCommand(m, element, lb));
    });
    model->notifyChanged();
}

void BcSkinController::slotRemoveLogicBlock(SkinElementLogicBlockSPtr lb)
{
    const SkinModel2SPtr model = m_model.lock();
    if (!model || !lb)
        return;
    const bool plural = model->selectedElements.size() >= 2;
    inMacro(plural ? tr("Delete Logic Blocks") : tr("Delete Logic Block"), [&](const SkinModel2SPtr &m) {
        const QList<SkinElementSPtr> selection = m->selectedElements;
        for (const SkinElementSPtr &element : selection) {
            if (element->logicBlockForProperty(lb->logicProperty))
                m_undoStack->push(new DeleteLogicBlockUndoCommand(m, element, lb->logicProperty));
        }
    });
    model->notifyChanged();
}

void BcSkinController::slotCreateVariable(SkinVariableSPtr var)
{
    pushCommand([&](const SkinModel2SPtr &model) -> QUndoCommand * {
        if (!var)
            return nullptr;
        return bcskincontroller::withText(new CreateVariableUndoCommand(model, var), tr("Create Variable"));
    });
}

void BcSkinController::slotModifyVariable(SkinVariableSPtr var, SkinVariableSPtr modVar)
{
    pushCommand([&](const SkinModel2SPtr &model) -> QUndoCommand * {
        if (!var || !modVar)
            return nullptr;
        return bcskincontroller::withText(new ModifyVariableUndoCommand(model, var, modVar), tr("Modify Variable"));
    });
}

void BcSkinController::slotDeleteVariable(SkinVariableSPtr var)
{
    pushCommand([&](const SkinModel2SPtr &model) -> QUndoCommand * {
        if (!var)
            return nullptr;
        return bcskincontroller::withText(new DeleteVariableUndoCommand(model, var), tr("Delete Variable"));
    });
}

void BcSkinController::slotDeleteAllVariables()
{
    inMacro(tr("Delete Variables"), [&](const SkinModel2SPtr &model) {
        const QList<SkinVariableSPtr> variables = model->variables;
        for (const SkinVariableSPtr &variable : variables)
            m_undoStack->push(new DeleteVariableUndoCommand(model, variable));
    });
}

void BcSkinController::slotRearrangeVariable(int oldIndex, int newIndex)
{
    pushCommand([&](const SkinModel2SPtr &model) {
        return bcskincontroller::withText(new RearrangeVariableUndoCommand(model, oldIndex, newIndex),
                                          tr("Rearrange Variable"));
    });
}

void BcSkinController::slotCreateVariableLogicBlock(SkinVariableSPtr var, SkinElementLogicBlockSPtr lb)
{
    pushCommand([&](const SkinModel2SPtr &model) -> QUndoCommand * {
        if (!var || !lb)
            return nullptr;
        return bcskincontroller::withText(new CreateModifyVariableLogicBlockUndoCommand(model, var, lb),
                                          tr("Create Logic Block for Variable"));
    });
}

void BcSkinController::slotModifyVariableLogicBlock(SkinVariableSPtr var, SkinElementLogicBlockSPtr lb)
{
    pushCommand([&](const SkinModel2SPtr &model) -> QUndoCommand * {
        if (!var || !lb)
            return nullptr;
        return bcskincontroller::withText(new CreateModifyVariableLogicBlockUndoCommand(model, var, lb),
                                          tr("Modify Logic Block for Variable"));
    });
}

void BcSkinController::slotRemoveVariableLogicBlock(SkinVariableSPtr var)
{
    pushCommand([&](const SkinModel2SPtr &model) -> QUndoCommand * {
        if (!var)
            return nullptr;
        return bcskincontroller::withText(new DeleteVariableLogicBlockUndoCommand(model, var),
                                          tr("Remove Logic Block for Variable"));
    });
}

void BcSkinController::slotAddExternalFile(SkinExternalFileSPtr extFile, QList<SkinExternalFileSPtr> *externalFiles)
{
    pushCommand([&](const SkinModel2SPtr &model) -> QUndoCommand * {
        if (!extFile || !externalFiles)
            return nullptr;
        return bcskincontroller::withText(new AddExternalFileUndoCommand(model, externalFiles, extFile),
                                          tr("Add External File"));
    });
}

void BcSkinController::slotRemoveExternalFile(SkinExternalFileSPtr extFile,
                                              QList<SkinExternalFileSPtr> *externalFiles)
{
    pushCommand([&](const SkinModel2SPtr &model) -> QUndoCommand * {
        if (!extFile || !externalFiles)
            return nullptr;
        return bcskincontroller::withText(new RemoveExternalFileUndoCommand(model, externalFiles, extFile),
                                          tr("Remove External File"));
    });
}

void BcSkinController::slotModifyExternalFile(int index, SkinExternalFileSPtr modifiedExtFile,
                                              QList<SkinExternalFileSPtr> *externalFiles)
{
    pushCommand([&](const SkinModel2SPtr &model) -> QUndoCommand * {
        if (!modifiedExtFile || !externalFiles)
            return nullptr;
        return bcskincontroller::withText(
            new ModifyExternalFileUndoCommand(model, externalFiles, index, modifiedExtFile), tr("Modify External File"));
    });
}

void BcSkinController::slotRearrangeExternalFile(int oldIndex, int newIndex,
                                                 QList<SkinExternalFileSPtr> *externalFiles)
{
    pushCommand([&](const SkinModel2SPtr &model) -> QUndoCommand * {
        if (!externalFiles)
            return nullptr;
        return bcskincontroller::withText(
            new RearrangeExternalFileUndoCommand(model, externalFiles, oldIndex, newIndex),
            tr("Rearrange External File"));
    });
}

void BcSkinController::slotAddLocalFile(SkinLocalFileSPtr localFile, QList<SkinLocalFileSPtr> *localFiles)
{
    pushCommand([&](const SkinModel2SPtr &model) -> QUndoCommand * {
        if (!localFile || !localFiles)
            return nullptr;
        return bcskincontroller::withText(new AddLocalFileUndoCommand(model, localFiles, localFile),
                                          tr("Add Local File"));
    });
}

void BcSkinController::slotModifyLocalFile(int index, SkinLocalFileSPtr modifiedLocalFile,
                                           QList<SkinLocalFileSPtr> *localFiles)
{
    pushCommand([&](const SkinModel2SPtr &model) -> QUndoCommand * {
        if (!modifiedLocalFile || !localFiles)
            return nullptr;
        return bcskincontroller::withText(
            new ModifyLocalFileUndoCommand(model, localFiles, index, modifiedLocalFile), tr("Modify Local File"));
    });
}

void BcSkinController::slotRemoveLocalFile(SkinLocalFileSPtr localFile, QList<SkinLocalFileSPtr> *localFiles)
{
    pushCommand([&](const SkinModel2SPtr &model) -> QUndoCommand * {
        if (!localFile || !localFiles)
            return nullptr;
        return bcskincontroller::withText(new RemoveLocalFileUndoCommand(model, localFiles, localFile),
                                          tr("Remove Local File"));
    });
}

void BcSkinController::slotAddSound()
{
    const QStringList files = chooseFiles(tr("Add mp3 Sound"), BcSoundFile::fileDialogFilter());
    if (!files.isEmpty())
        slotAddMultipleSounds(files);
}

void BcSkinController::slotAddOneSound(const QString &filename)
{
    const QFileInfo info(filename);
    if (!info.isFile())
        return;
    QFile file(filename);
    if (!file.open(QIODevice::ReadOnly)) {
        // A sound without its bytes would play nothing and be saved empty.
        warn(tr("Add Sound"), tr("The sound file \"%1\" could not be read.").arg(QDir::toNativeSeparators(filename)));
        return;
    }
    const QByteArray data = file.readAll();
    pushCommand([&](const SkinModel2SPtr &model) {
        auto *command = new CreateSoundUndoCommand(model, info.baseName());
        command->setData(data);
        return bcskincontroller::withText(command, tr("Add Sound"));
    });
}

void BcSkinController::slotAddMultipleSounds(const QStringList &sounds)
{
    const SkinModel2SPtr model = m_model.lock();
    if (!model || !m_undoStack)
        return;
    const bool macro = sounds.size() > 1;
    if (macro)
        m_undoStack->beginMacro(tr("Add Sounds"));
    for (const QString &sound : sounds)
        slotAddOneSound(sound);
    if (macro)
        m_undoStack->endMacro();
    model->notifyChanged();
}

void BcSkinController::slotModifySound(SkinSoundSPtr sound, SkinSoundSPtr modifySound,
                                       SkinPropertyIds::PropertiesElements modifyProperty)
{
    const bool pushed = pushCommand([&](const SkinModel2SPtr &model) -> QUndoCommand * {
        if (!sound || !modifySound)
            return nullptr;
        return bcskincontroller::withText(new ModifySoundUndoCommand(model, sound, modifySound, modifyProperty),
                                          tr("Modify Sound"));
    });
    if (pushed)
        m_model.lock()->notifyChanged();
}

void BcSkinController::slotDeleteSound(SkinSoundSPtr sound)
{
    const bool pushed = pushCommand([&](const SkinModel2SPtr &model) -> QUndoCommand * {
        if (!sound)
            return nullptr;
        return bcskincontroller::withText(new DeleteSoundUndoCommand(model, sound), tr("Delete Sound"));
    });
    if (pushed)
        m_model.lock()->notifyChanged();
}

int BcSkinController::alignCoordinate(const SkinElementSPtr &element, AlignDistributePosition pos)
{
    if (!element)
        return 0;
    const float x = element->absoluteX();
    const float y = element->absoluteY();
    switch (pos) {
    case Left:
        return int(x);
    case HorCenter:
        return int(x + element->width() * 0.5f);
    case Right:
        return int(x + element->width());
    case Top:
        return int(y);
    case VertCenter:
        return int(y + element->height() * 0.5f);
    case Bottom:
        return int(y + element->height());
    }
    return 0;
}

namespace bcskincontroller {

bool horizontalPosition(BcSkinController::AlignDistributePosition pos)
{
    return pos == BcSkinController::Left || pos == BcSkinController::HorCenter || pos == BcSkinController::Right;
}

} // namespace bcskincontroller

void BcSkinController::slotAlignElements(AlignDistributePosition pos)
{
    const SkinModel2SPtr model = m_model.lock();
    if (!model || model->selectedElements.size() < 2 || !model->currentElement())
        return;
    const bool horizontal = bcskincontroller::horizontalPosition(pos);
    inMacro(tr("Align Elements"), [&](const SkinModel2SPtr &m) {
        const int reference = alignCoordinate(m->currentElement(), pos);
        const QList<SkinElementSPtr> selection = m->selectedElements;
        skinBreadthFirst(m->rootElement, [&](const SkinElementSPtr &element) {
            if (!selection.contains(element))
                return true;
            // Read now: a selected container moved before its child carries the child along.
            const int shift = reference - alignCoordinate(element, pos);
            if (shift != 0)
                m_undoStack->push(new MoveElementUndoCommand(m, element, horizontal ? float(shift) : 0.0f,
                                                             horizontal ? 0.0f : float(shift)));
            return true;
        });
    });
}

void BcSkinController::slotCenterElements(bool hor, bool vert)
{
    inMacro(tr("Align Elements"), [&](const SkinModel2SPtr &m) {
        const QList<SkinElementSPtr> selection = m->selectedElements;
        int shiftX = 0;
        int shiftY = 0;
        if (hor) {
            int left = 10000;
            int right = -10000;
            for (const SkinElementSPtr &element : selection) {
                const float x = element->absoluteX();
                left = int(qMin(float(left), x));
                right = int(qMax(float(right), x + element->width() + float(element->borderHorizontal())));
            }
            shiftX = (m->width - (right - left)) / 2 - left;
        }
        if (vert) {
            int top = 10000;
            int bottom = -10000;
            for (const SkinElementSPtr &element : selection) {
                const float y = element->absoluteY();
                top = int(qMin(float(top), y));
                bottom = int(qMax(float(bottom), y + element->height() + float(element->borderVertical())));
            }
            shiftY = (m->height - (bottom - top)) / 2 - top;
        }
        skinBreadthFirst(m->rootElement, [&](const SkinElementSPtr &element) {
            if (selection.contains(element) && !m->hasSelectedAncestor(element))
                m_undoStack->push(new MoveElementUndoCommand(m, element, float(shiftX), float(shiftY)));
            return true;
        });
    });
}

void BcSkinController::slotDistributeElements(AlignDistributePosition pos)
{
    const SkinModel2SPtr model = m_model.lock();
    if (!model || model->selectedElements.size() < 3)
        return;
    const bool horizontal = bcskincontroller::horizontalPosition(pos);
    inMacro(tr("Distribute Elements"), [&](const SkinModel2SPtr &m) {
        const QList<SkinElementSPtr> selection = m->selectedElements;
        // Ordered by coordinate; among equal ones the element selected later comes first.
        QList<QPair<int, SkinElement *>> order;
        int smallest = 10000;
        int largest = -10000;
        for (const SkinElementSPtr &element : selection) {
            const int c = alignCoordinate(element, pos);
            const auto at = std::lower_bound(order.begin(), order.end(), c,
                                             [](const QPair<int, SkinElement *> &entry, int value) {
                                                 return entry.first < value;
                                             });
            order.insert(at, qMakePair(c, element.get()));
            smallest = qMin(smallest, c);
            largest = qMax(largest, c);
        }
        const float step = float(largest - smallest) / float(order.size() - 1);
        skinBreadthFirst(m->rootElement, [&](const SkinElementSPtr &element) {
            if (!selection.contains(element))
                return true;
            int rank = 0;
            while (rank < order.size() && order.at(rank).second != element.get())
                ++rank;
            const float target = float(rank) * step + float(smallest);
            const int shift = int(target - float(alignCoordinate(element, pos)));
            if (shift != 0)
                m_undoStack->push(new MoveElementUndoCommand(m, element, horizontal ? float(shift) : 0.0f,
                                                             horizontal ? 0.0f : float(shift)));
            return true;
        });
    });
}

void BcSkinController::slotMatchSizes(bool hor, bool vert)
{
    const SkinModel2SPtr model = m_model.lock();
    if (!model || model->selectedElements.size() < 2)
        return;
    const SkinElementSPtr current = model->currentElement();
    if (!dynamic_cast<SkinElementResizable *>(current.get()))
        return;
    const bool both = hor == vert;
    inMacro(tr("Resize Elements"), [&](const SkinModel2SPtr &m) {
        const int width = int(current->width());
        const int height = int(current->height());
        const QList<SkinElementSPtr> selection = m->selectedElements;
        for (const SkinElementSPtr &element : selection) {
            if (element == current || !dynamic_cast<SkinElementResizable *>(element.get()))
                continue;
            const float dw = (hor || both) ? float(width) - element->width() : 0.0f;
            const float dh = (vert || both) ? float(height) - element->height() : 0.0f;
            m_undoStack->push(new ResizeElementUndoCommand(m, element, dw, dh));
        }
    });
}

void BcSkinController::slotConvertSelectedToButton()
{
    const SkinModel2SPtr model = m_model.lock();
    if (!model)
        return;
    const QString text = model->selectedElements.size() < 2
                             ? tr("Convert Image \"%1\" to Button").arg(bcskincontroller::firstSelectedId(*model))
                             : tr("Convert Images to Buttons");
    inMacro(text, [&](const SkinModel2SPtr &m) {
        const QList<SkinElementSPtr> selection = m->selectedElements;
        for (const SkinElementSPtr &element : selection) {
            if (element->typeId() == SkinTypeImage)
                m_undoStack->push(new ConvertToButtonUndoCommand(m, element));
        }
    });
}

void BcSkinController::slotConvertSelectedSVGToButton()
{
    const SkinModel2SPtr model = m_model.lock();
    if (!model)
        return;
    const QString text = model->selectedElements.size() < 2
                             ? tr("Convert SVG \"%1\" to Button").arg(bcskincontroller::firstSelectedId(*model))
                             : tr("Convert SVGs to Buttons");
    inMacro(text, [&](const SkinModel2SPtr &m) {
        const QList<SkinElementSPtr> selection = m->selectedElements;
        for (const SkinElementSPtr &element : selection) {
            if (element->typeId() == SkinTypeSvg)
                m_undoStack->push(new ConvertSVGToButtonUndoCommand(m, element));
        }
    });
}

void BcSkinController::slotResetImageSize(bool halfSize)
{
    const SkinModel2SPtr model = m_model.lock();
    if (!model || model->selectedElements.isEmpty())
        return;
    inMacro(tr("Reset Image Size"), [&](const SkinModel2SPtr &m) {
        const QList<SkinElementSPtr> selection = m->selectedElements;
        for (const SkinElementSPtr &element : selection) {
            if (dynamic_cast<SkinElementImage *>(element.get()) || element->typeId() == SkinTypeSvg)
                m_undoStack->push(new ResetImageSizeUndoCommand(m, element, halfSize));
        }
    });
}

QStringList BcSkinController::chooseFiles(const QString &caption, const QString &filter) const
{
    // Without a window nobody could answer a dialog: nothing is chosen.
    return m_window ? m_window->chooseFiles(caption, filter) : QStringList();
}

void BcSkinController::warn(const QString &title, const QString &text) const
{
    if (m_window)
        m_window->showWarning(title, text);
    else
        qCWarning(lcSkinEditor).noquote() << title << ":" << text;
}

QString BcSkinController::clipboardText() const
{
    return m_window ? m_window->clipboardText() : bcskinclipboard::text();
}

QImage BcSkinController::clipboardImage() const
{
    return m_window ? m_window->clipboardImage() : bcskinclipboard::image();
}

void BcSkinController::setClipboardText(const QString &text) const
{
    if (m_window)
        m_window->setClipboardText(text);
    else
        bcskinclipboard::setText(text);
}

void BcSkinController::getLottieData(QFile &f, QByteArray &bytes, int &w, int &h)
{
    bytes = f.readAll();
    // Text before the first brace (a byte-order mark, a comment) and after the last one
    // is no part of the animation's JSON.
    QByteArray json = bytes;
    const int first = int(json.indexOf('{'));
    if (first > 0)
        json = json.mid(first);
    json.truncate(int(json.lastIndexOf('}')) + 1);
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isObject())
        return;
    const QJsonObject object = document.object();
    if (object.contains(QLatin1String("w")))
        w = object.value(QLatin1String("w")).toInt();
    if (object.contains(QLatin1String("h")))
        h = object.value(QLatin1String("h")).toInt();
}

namespace bcskincontroller {

struct CreateToolTexts
{
    SkinEditorTools::ElementTool tool;
    const char *one;
    const char *several;
};

// The undo texts of the tools; the file tools name one or several elements.
const CreateToolTexts createToolTexts[] = {
    {SkinEditorTools::Rectangle, QT_TRANSLATE_NOOP("BcSkinController", "Create Rectangle"), nullptr},
    {SkinEditorTools::Text, QT_TRANSLATE_NOOP("BcSkinController", "Create Text Element"), nullptr},
    {SkinEditorTools::External, QT_TRANSLATE_NOOP("BcSkinController", "Create External Element"), nullptr},
    {SkinEditorTools::HotspotTemplate, QT_TRANSLATE_NOOP("BcSkinController", "Create Hotspot Template"), nullptr},
    {SkinEditorTools::Marker, QT_TRANSLATE_NOOP("BcSkinController", "Create Marker Element"), nullptr},
    {SkinEditorTools::Video, QT_TRANSLATE_NOOP("BcSkinController", "Create Video Element"), nullptr},
    {SkinEditorTools::Seekbar, QT_TRANSLATE_NOOP("BcSkinController", "Create Seekbar Element"), nullptr},
    {SkinEditorTools::Pdf, QT_TRANSLATE_NOOP("BcSkinController", "Create PDF Element"), nullptr},
    {SkinEditorTools::Code, QT_TRANSLATE_NOOP("BcSkinController", "Create Code Element"), nullptr},
    {SkinEditorTools::Container, QT_TRANSLATE_NOOP("BcSkinController", "Create Container"), nullptr},
    {SkinEditorTools::ScrollArea, QT_TRANSLATE_NOOP("BcSkinController", "Create Scroll Area"), nullptr},
    {SkinEditorTools::Timer, QT_TRANSLATE_NOOP("BcSkinController", "Create Timer"), nullptr},
    {SkinEditorTools::Cloner, QT_TRANSLATE_NOOP("BcSkinController", "Create Cloner"), nullptr},
    {SkinEditorTools::Image, QT_TRANSLATE_NOOP("BcSkinController", "Create Image Element"),
     QT_TRANSLATE_NOOP("BcSkinController", "Create Image Elements")},
    {SkinEditorTools::Button, QT_TRANSLATE_NOOP("BcSkinController", "Create Button"),
     QT_TRANSLATE_NOOP("BcSkinController", "Create Buttons")},
    {SkinEditorTools::Svg, QT_TRANSLATE_NOOP("BcSkinController", "Create SVG Element"),
     QT_TRANSLATE_NOOP("BcSkinController", "Create SVG Elements")},
    {SkinEditorTools::Lottie, QT_TRANSLATE_NOOP("BcSkinController", "Create Lottie Animation Element"),
     QT_TRANSLATE_NOOP("BcSkinController", "Create Lottie Animation Elements")},
};

QString createToolText(SkinEditorTools::ElementTool tool, int count)
{
    for (const CreateToolTexts &row : createToolTexts) {
        if (row.tool == tool)
            return BcSkinController::tr(count > 1 && row.several ? row.several : row.one);
    }
    return QString();
}

// An SVG document's view box size, fitted into 1024 x 1024 when a side is larger.
QSize svgImportSize(const QByteArray &svg)
{
    QSize size = QSvgRenderer(svg).viewBox().size();
    if (size.width() > 1024 || size.height() > 1024)
        size = size.scaled(1024, 1024, Qt::KeepAspectRatio);
    return size;
}

// A block that hides the element while one condition holds ("equal" to compareValue):
// a new timer while it is not active, a hotspot's custom image while it has no content.
SkinElementLogicBlockSPtr hidingBlock(const SkinElementSPtr &element, SkinLogicTrigger trigger,
                                      const QString &compareValue, const QString &placeholder = QString())
{
    auto block = std::make_shared<SkinElementLogicBlock>(element, LogicVisible);
    auto expression = std::make_shared<SkinElementLogicExpression>(block.get(), LogicVisible);
    expression->newValue = QStringLiteral("false");
    auto condition = std::make_shared<SkinElementLogicCondition>(expression.get());
    condition->logicTrigger = static_cast<int>(trigger);
    condition->logicComparison = static_cast<int>(SkinLogicComparison::Equal);
    condition->compareValue = compareValue;
    condition->placeholderName = placeholder;
    expression->addCondition(condition);
    block->addExpression(expression);
    return block;
}

} // namespace bcskincontroller

void BcSkinController::slotCreateElement(SkinEditorTools::ElementTool tool, int x, int y, int w, int h,
                                         SkinElementSPtr parentElement)
{
    const SkinModel2SPtr model = m_model.lock();
    if (!model || !m_undoStack)
        return;
    switch (tool) {
    case SkinEditorTools::Image:
    case SkinEditorTools::Button:
    case SkinEditorTools::Svg:
    case SkinEditorTools::Lottie:
        if (!createFromFiles(tool, x, y, parentElement))
            return;
        break;
    case SkinEditorTools::Container:
    case SkinEditorTools::ScrollArea:
    case SkinEditorTools::Timer:
    case SkinEditorTools::Cloner:
        wrapSelection(tool, x, y, w, h);
        break;
    default:
        if (CreateElementUndoCommand::idBase(tool).isEmpty())
            return;
        m_undoStack->push(bcskincontroller::withText(
            new CreateElementUndoCommand(model, tool, float(x), float(y), float(w), float(h), parentElement),
            bcskincontroller::createToolText(tool, 1)));
        break;
    }
    emit signalSelectionChanged();
}

bool BcSkinController::createFromFiles(SkinEditorTools::ElementTool tool, int x, int y, const SkinElementSPtr &parent)
{
    QString caption;
    QString filter;
    switch (tool) {
    case SkinEditorTools::Image:
    case SkinEditorTools::Button:
        caption = tool == SkinEditorTools::Image ? tr("Import New Images") : tr("Import New Buttons");
        filter = tr("Images (%1)")
                     .arg(QStringLiteral("*.%1").arg(skinImageExtensions().join(QStringLiteral(" *."))).trimmed());
        break;
    case SkinEditorTools::Svg:
        caption = tr("Import SVG");
        filter = tr("SVG Files (*.svg *.svgz)");
        break;
    default:
        caption = tr("Import Lottie File");
        filter = tr("JSON Files (*.json)");
        break;
    }
    const QStringList files = chooseFiles(caption, filter);
    if (files.isEmpty())
        return false;
    inMacro(bcskincontroller::createToolText(tool, int(files.size())), [&](const SkinModel2SPtr &model) {
        const SkinElementSPtr current = model->currentElement();
        for (int i = 0; i < files.size(); ++i) {
            const QString &path = files.at(i);
            QFile file(path);
            if (!file.exists() || !file.open(QIODevice::ReadOnly))
                continue; // a skipped file still takes its place in the offsets
            BcSkinImage image;
            QByteArray data;
            QSize size;
            if (tool == SkinEditorTools::Image || tool == SkinEditorTools::Button) {
                file.close();
                if (!image.loadFile(path) || image.image().isNull())
                    continue;
                size = image.image().size();
            } else if (tool == SkinEditorTools::Svg) {
                data = file.readAll();
                size = bcskincontroller::svgImportSize(data);
            } else {
                // Each animation its own size: one without "w" and "h" keeps the class's.
                int width = 0;
                int height = 0;
                getLottieData(file, data, width, height);
                size = QSize(width, height);
            }
            // Every element of the import falls back to the same parent.
            model->setCurrentElement(current);
            auto *command = new CreateElementUndoCommand(model, tool, float(x + 10 * i), float(y + 10 * i),
                                                         float(size.width()), float(size.height()), parent);
            command->setSourceFilename(path);
            if (tool == SkinEditorTools::Svg)
                command->setSvgData(data);
            else if (tool == SkinEditorTools::Lottie)
                command->setLottieData(data);
            else
                command->setImage(image);
            m_undoStack->push(command);
        }
    });
    return true;
}

void BcSkinController::wrapSelection(SkinEditorTools::ElementTool tool, int x, int y, int w, int h)
{
    const SkinModel2SPtr model = m_model.lock();
    float minX = 10000;
    float minY = 10000;
    float maxX = -10000;
    float maxY = -10000;
    QList<SkinElementSPtr> moved;
    SkinElementSPtr commonParent;
    const QList<SkinElementSPtr> selection = model->selectedElements;
    for (const SkinElementSPtr &element : selection) {
        const float ex = element->absoluteX();
        const float ey = element->absoluteY();
        minX = qMin(minX, ex);
        minY = qMin(minY, ey);
        maxX = qMax(maxX, ex + element->width());
        maxY = qMax(maxY, ey + element->height());
        moved << element;
        if (!commonParent && !model->hasSelectedAncestor(element))
            commonParent = element->parent();
    }
    model->setCurrentElement(nullptr);
    SkinElementSPtr made;
    inMacro(bcskincontroller::createToolText(tool, 1), [&](const SkinModel2SPtr &m) {
        QRectF rect(x, y, w, h);
        if ((tool == SkinEditorTools::Container || tool == SkinEditorTools::Timer) && !selection.isEmpty())
            rect = QRectF(minX, minY, maxX - minX, maxY - minY);
        auto *create = new CreateElementUndoCommand(m, tool, float(rect.x()), float(rect.y()), float(rect.width()),
                                                    float(rect.height()), commonParent);
        m_undoStack->push(create);
        made = create->element();
        if (!made)
            return;
        for (const SkinElementSPtr &element : std::as_const(moved)) {
            // One that came after its selected ancestor moves along with it.
            if (!m->hasSelectedAncestor(element) && ReparentElementUndoCommand::canReparent(element, made))
                m_undoStack->push(new ReparentElementUndoCommand(m, element, made));
        }
        if (tool == SkinEditorTools::Timer)
            m_undoStack->push(new CreateModifyLogicBlockUndoCommand(
                m, made, bcskincontroller::hidingBlock(made, SkinLogicTrigger::Active, QStringLiteral("false"))));
    });
    emit signalDeselect();
    if (made) {
        model->addToSelection(made);
        model->setCurrentElement(made);
    }
}

int BcSkinController::canvasStateView() const
{
    return m_window ? m_window->canvasStateView() : 0;
}

void BcSkinController::slotAddDragDropImage(SkinElementSPtr parent, BcSkinImage img, int x, int y,
                                            QString sourceFilename)
{
    const int state = canvasStateView();
    pushCommand([&](const SkinModel2SPtr &model) -> QUndoCommand * {
        if (state == 0) {
            const auto tool =
                m_window && m_window->canvasTool() == SkinEditorTools::Button ? SkinEditorTools::Button : SkinEditorTools::Image;
            auto *command = new CreateElementUndoCommand(model, tool, float(x), float(y), float(img.image().width()),
                                                         float(img.image().height()), parent);
            command->setImage(img);
            if (!sourceFilename.isEmpty())
                command->setSourceFilename(sourceFilename);
            return bcskincontroller::withText(command, tr("Create Image Element"));
        }
        // In the mouse-over and selected states a drop on a button replaces that state's picture.
        if ((state != 1 && state != 2) || !parent || parent == model->rootElement
            || parent->typeId() != SkinTypeButton)
            return nullptr;
        auto fresh = std::make_shared<SkinElementButton>(model);
        *fresh->images[state] = img;
        return bcskincontroller::withText(
            new ModifyElementsUndoCommand(model, fresh,
                                          state == 1 ? SkinPropertyIds::PropImageOver : SkinPropertyIds::PropImageActive,
                                          model->elementPointer(parent.get())),
            tr("Modify Element \"%1\"").arg(parent->id()));
    });
}

void BcSkinController::slotAddDragDropImage(SkinElementSPtr parent, QImage img, int x, int y, QString sourceFilename)
{
    BcSkinImage image;
    image.setImage(img);
    slotAddDragDropImage(parent, image, x, y, sourceFilename);
}

void BcSkinController::slotAddDragDropImage(SkinElementSPtr parent, QString sourceFilename, int x, int y)
{
    BcSkinImage image;
    image.loadFile(sourceFilename);
    slotAddDragDropImage(parent, image, x, y, sourceFilename);
}

void BcSkinController::slotAddDragDropVideo(SkinElementSPtr parent, QString filename, QSize videoSize, int x, int y)
{
    if (videoSize.width() <= 0 || videoSize.height() <= 0)
        videoSize = QSize(160, 90);
    inMacro(tr("Create Video Element"), [&](const SkinModel2SPtr &model) {
        m_undoStack->push(new CreateElementUndoCommand(model, SkinEditorTools::Video, float(x), float(y),
                                                       float(videoSize.width()), float(videoSize.height()), parent));
        auto fresh = std::make_shared<SkinElementVideo>(model);
        fresh->fileOrUrl = filename;
        m_undoStack->push(new ModifyElementsUndoCommand(model, fresh, SkinPropertyIds::PropVideoFileOrUrl, nullptr));
    });
}

void BcSkinController::slotAddDragDropSvgSwf(SkinElementSPtr parent, QByteArray svgData, int x, int y, bool isSvg,
                                             QString sourceFilename)
{
    const int state = canvasStateView();
    if (!isSvg)
        return;
    pushCommand([&](const SkinModel2SPtr &model) -> QUndoCommand * {
        if (state == 0) {
            const QSize size = bcskincontroller::svgImportSize(svgData);
            auto *command = new CreateElementUndoCommand(model, SkinEditorTools::Svg, float(x), float(y),
                                                         float(size.width()), float(size.height()), parent);
            command->setSvgData(svgData);
            if (!sourceFilename.isEmpty())
                command->setSourceFilename(sourceFilename);
            return bcskincontroller::withText(command, tr("Create SVG Element"));
        }
        if ((state != 1 && state != 2) || !parent || parent == model->rootElement || parent->typeId() != SkinTypeSvg)
            return nullptr;
        auto fresh = std::make_shared<SkinElementSvg>(model);
        if (state == 1) {
            fresh->svgOver = svgData;
            fresh->svgOverImage = renderSvgToImage(svgData);
        } else {
            fresh->svgActive = svgData;
            fresh->svgActiveImage = renderSvgToImage(svgData);
        }
        return bcskincontroller::withText(
            new ModifyElementsUndoCommand(model, fresh,
                                          state == 1 ? SkinPropertyIds::PropSvgOver : SkinPropertyIds::PropSvgActive,
                                          model->elementPointer(parent.get())),
            tr("Modify Element \"%1\"").arg(parent->id()));
    });
}

void BcSkinController::slotAddDragDropImageIcon(SkinElementSPtr parent, QString normalFilename,
                                                QString overFilename, QString activeFilename, int x, int y)
{
    const auto tool = overFilename.isEmpty() && activeFilename.isEmpty() ? SkinEditorTools::Image : SkinEditorTools::Button;
    inMacro(tr("Insert Icon"), [&](const SkinModel2SPtr &model) {
        BcSkinImage image;
        image.loadFile(normalFilename);
        auto *create = new CreateElementUndoCommand(model, tool, float(x), float(y), float(image.image().width()),
                                                    float(image.image().height()), parent);
        create->setImage(image);
        create->setSourceFilename(normalFilename);
        m_undoStack->push(create);
        const QString states[] = {QString(), overFilename, activeFilename};
        for (int state = 1; state <= 2; ++state) {
            if (states[state].isEmpty())
                continue;
            auto fresh = std::make_shared<SkinElementButton>(model);
            fresh->images[state]->loadFile(states[state]);
            fresh->images[state]->sourceFileName = states[state];
            m_undoStack->push(new ModifyElementsUndoCommand(
                model, fresh, state == 1 ? SkinPropertyIds::PropImageOver : SkinPropertyIds::PropImageActive,
                model->currentElement()));
        }
    });
}

void BcSkinController::slotAddDragDropSvgIcon(SkinElementSPtr parent, QString normalFilename, QString overFilename,
                                              QString activeFilename, int x, int y)
{
    inMacro(tr("Insert Icon"), [&](const SkinModel2SPtr &model) {
        QFile normal(normalFilename);
        if (!normal.open(QIODevice::ReadOnly))
            return;
        const QByteArray data = normal.readAll();
        const QSize size = QSvgRenderer(data).viewBox().size();
        auto *create = new CreateElementUndoCommand(model, SkinEditorTools::Svg, float(x), float(y), float(size.width()),
                                                    float(size.height()), parent);
        create->setSvgData(data);
        create->setSourceFilename(normalFilename);
        m_undoStack->push(create);
        const QString states[] = {QString(), overFilename, activeFilename};
        for (int state = 1; state <= 2; ++state) {
            QFile file(states[state]);
            if (states[state].isEmpty() || !file.open(QIODevice::ReadOnly))
                continue;
            auto fresh = std::make_shared<SkinElementSvg>(model);
            if (state == 1) {
                fresh->svgOver = file.readAll();
                fresh->imageOverSource = states[state];
            } else {
                fresh->svgActive = file.readAll();
                fresh->imageActiveSource = states[state];
            }
            m_undoStack->push(new ModifyElementsUndoCommand(
                model, fresh, state == 1 ? SkinPropertyIds::PropSvgOver : SkinPropertyIds::PropSvgActive,
                model->currentElement()));
        }
    });
}

void BcSkinController::slotAddDragDropLottie(SkinElementSPtr parent, QString lottieFilename, int x, int y)
{
    inMacro(tr("Insert Lottie"), [&](const SkinModel2SPtr &model) {
        QFile file(lottieFilename);
        if (!file.open(QIODevice::ReadOnly))
            return;
        QByteArray data;
        int width = 0;
        int height = 0;
        getLottieData(file, data, width, height);
        file.close();
        auto *create = new CreateElementUndoCommand(model, SkinEditorTools::Lottie, float(x), float(y), float(width),
                                                    float(height), parent);
        create->setLottieData(data);
        create->setSourceFilename(lottieFilename);
        m_undoStack->push(create);
    });
}

void BcSkinController::slotAddHotspotCustomImageElement(SkinElementSPtr parent)
{
    const SkinModel2SPtr model = m_model.lock();
    if (!model || !parent || parent->typeId() != SkinTypeHotspot)
        return;
    inMacro(tr("Add Custom Image Element"), [&](const SkinModel2SPtr &m) {
        auto custom = std::make_shared<SkinElementExternal>(m);
        custom->setAbsoluteX(0);
        custom->setAbsoluteY(0);
        custom->setWidth(50);
        custom->setHeight(50);
        custom->setId(QStringLiteral("%1_CustomImage").arg(parent->id()));
        custom->setAnchor(4);
        custom->setUrl(QStringLiteral("_custom"));
        custom->backgroundEnabled = false;
        custom->setBorderWidth(0);
        custom->externalAlignment = 4;
        const QList<SkinElementSPtr> before = parent->children;
        m_undoStack->push(new CreateElementUndoCommand(m, SkinEditorTools::External, custom->absoluteX(),
                                                       custom->absoluteY(), custom->width(), custom->height(),
                                                       nullptr));
        const SkinPropertyIds::PropertiesElements properties[] = {
            SkinPropertyIds::PropElementId,      SkinPropertyIds::PropAnchor,
            SkinPropertyIds::PropX,              SkinPropertyIds::PropY,
            SkinPropertyIds::PropExternalUrl,    SkinPropertyIds::PropExternalAlignment,
            SkinPropertyIds::PropBackgroundEnabled, SkinPropertyIds::PropBorderWidth};
        const QList<SkinElementSPtr> after = parent->children;
        for (const SkinElementSPtr &child : after) {
            if (before.contains(child))
                continue;
            for (SkinPropertyIds::PropertiesElements property : properties)
                m_undoStack->push(new ModifyElementsUndoCommand(m, custom, property, child));
            slotCreateLogicBlockForElement(
                child, bcskincontroller::hidingBlock(child, SkinLogicTrigger::Placeholder, QString(), QStringLiteral("$(hc)")));
        }
    });
    model->clearSelection();
    model->addToSelection(parent);
    model->setCurrentElement(parent);
}

namespace bcskincontroller {

// The variable names of the conditions with the "variable" trigger in a block.
void conditionVariables(const SkinElementLogicBlockSPtr &block, QStringList &names)
{
    if (!block)
        return;
    const int variableTrigger = static_cast<int>(SkinLogicTrigger::Variable);
    for (const SkinElementLogicExpressionSPtr &expression : std::as_const(block->expressions)) {
        for (const SkinElementLogicConditionSPtr &condition : std::as_const(expression->conditions)) {
            if (condition->logicTrigger == variableTrigger && !condition->variableName.isEmpty()
                && !names.contains(condition->variableName))
                names.append(condition->variableName);
        }
    }
}

void appendName(QStringList &names, const QString &name)
{
    if (!name.isEmpty() && !names.contains(name))
        names.append(name);
}

QDomElement appendNode(QDomDocument &document, QDomElement &root, const QString &tag)
{
    QDomElement node = document.createElement(tag);
    root.appendChild(node);
    return node;
}

} // namespace bcskincontroller

QStringList BcSkinController::collectUsedVariables() const
{
    QStringList names;
    const SkinModel2SPtr model = m_model.lock();
    if (!model)
        return names;
    constexpr int setVariableValueAction = 62;
    const QList<SkinElementSPtr> selection = model->selectedElements;
    skinBreadthFirst(model->rootElement, [&](const SkinElementSPtr &element) {
        if (!selection.contains(element) && !model->hasSelectedAncestor(element))
            return true;
        for (const SkinElementActionSPtr &action : std::as_const(element->actions)) {
            if (action->type == setVariableValueAction)
                bcskincontroller::appendName(names, action->actionTarget);
            for (const SkinElementLogicExpressionSPtr &filter : std::as_const(action->filterExpressions)) {
                for (const SkinElementLogicConditionSPtr &condition : std::as_const(filter->conditions))
                    bcskincontroller::appendName(names, condition->variableName);
            }
        }
        for (const SkinElementLogicBlockSPtr &block : std::as_const(element->logicBlocks))
            bcskincontroller::conditionVariables(block, names);
        if (const auto *code = dynamic_cast<const SkinElementCode *>(element.get())) {
            const QJsonArray declared = QJsonDocument::fromJson(headerVariables(code->code).toUtf8())
                                            .object()
                                            .value(QLatin1String("bcvariables"))
                                            .toArray();
            for (const QJsonValue &value : declared) {
                const QString name = value.toString();
                if (!name.isEmpty() && model->findVariable(name))
                    bcskincontroller::appendName(names, name);
            }
        }
        return true;
    });
    // Variables whose own logic reads further variables bring those along.
    for (int i = 0; i < names.size(); ++i) {
        if (const SkinVariableSPtr variable = model->findVariable(names.at(i)))
            bcskincontroller::conditionVariables(variable->logicBlock, names);
    }
    return names;
}

void BcSkinController::slotCutCopy(bool cut)
{
    const SkinModel2SPtr model = m_model.lock();
    if (!model)
        return;
    if (EnumTable::ElementType.isEmpty())
        initSkinEnumerationTables();
    QDomDocument document;
    QDomElement root;
    // Actions and modifiers belong to the element the panel's tables show: the current
    // element, else the entered container.
    const SkinElementSPtr tableElement =
        model->currentElement() ? model->currentElement() : (model->containerEntered ? model->enteredContainer() : nullptr);
    const QList<SkinElementActionSPtr> actions = m_window ? m_window->selectedActions() : QList<SkinElementActionSPtr>();
    const QList<SkinElementModifierSPtr> modifiers =
        m_window ? m_window->selectedModifiers() : QList<SkinElementModifierSPtr>();
    const QList<SkinVariableSPtr> variables = m_window ? m_window->selectedVariables() : QList<SkinVariableSPtr>();
    if (!actions.isEmpty()) {
        root = document.createElement(QStringLiteral("actions"));
        document.appendChild(root);
        for (const SkinElementActionSPtr &action : actions) {
            VlmConfigSkinElementAction node(bcskincontroller::appendNode(document, root, QStringLiteral("action")));
            saveAction(*action, &node);
        }
        if (cut && tableElement) {
            inMacro(actions.size() == 1 ? tr("Cut Action") : tr("Cut Actions"), [&](const SkinModel2SPtr &m) {
                for (const SkinElementActionSPtr &action : actions)
                    m_undoStack->push(new DeleteActionUndoCommand(m, tableElement, action));
            });
        }
    } else if (!modifiers.isEmpty()) {
        root = document.createElement(QStringLiteral("modifiers"));
        document.appendChild(root);
        for (const SkinElementModifierSPtr &modifier : modifiers) {
            VlmConfigSkinElementModifier node(bcskincontroller::appendNode(document, root, QStringLiteral("modifier")));
            saveModifier(*modifier, &node);
        }
        if (cut && tableElement) {
            inMacro(modifiers.size() == 1 ? tr("Cut Modifier") : tr("Cut Modifiers"), [&](const SkinModel2SPtr &m) {
                for (const SkinElementModifierSPtr &modifier : modifiers)
                    m_undoStack->push(new DeleteModifierUndoCommand(m, tableElement, modifier));
            });
        }
    } else if (!variables.isEmpty() && model->selectedElements.isEmpty()) {
        root = document.createElement(QStringLiteral("variables"));
        document.appendChild(root);
        for (const SkinVariableSPtr &variable : variables) {
            VlmConfigSkinVariable node(bcskincontroller::appendNode(document, root, QStringLiteral("variable")));
            saveVariable(*variable, &node);
        }
        if (cut) {
            inMacro(variables.size() == 1 ? tr("Cut Variable") : tr("Cut Variables"), [&](const SkinModel2SPtr &m) {
                for (const SkinVariableSPtr &variable : variables)
                    m_undoStack->push(new DeleteVariableUndoCommand(m, variable));
            });
        }
    } else {
        root = document.createElement(QStringLiteral("skin"));
        document.appendChild(root);
        const QStringList used = collectUsedVariables();
        QList<SkinElementSPtr> written;
        int counter = 0;
        const QList<SkinElementSPtr> selection = model->selectedElements;
        for (const SkinElementSPtr &element : selection) {
            if (model->hasSelectedAncestor(element))
                continue;
            VlmConfigSkinElement node(bcskincontroller::appendNode(document, root, QStringLiteral("element")));
            element->save(&node, nullptr, &counter);
            SkinElement::XValue.write(node, double(element->absoluteX()));
            SkinElement::YValue.write(node, double(element->absoluteY()));
            node.setDouble("xrel", element->xValue());
            node.setDouble("yrel", element->yValue());
            node.setString("userelpos", element->parent() != model->rootElement ? QStringLiteral("true")
                                                                                : QStringLiteral("false"));
            written << element;
        }
        if (cut && !written.isEmpty()) {
            const bool macro = written.size() > 1;
            if (macro)
                m_undoStack->beginMacro(tr("Cut Elements"));
            for (const SkinElementSPtr &element : std::as_const(written))
                m_undoStack->push(bcskincontroller::withText(new DeleteElementUndoCommand(model, element),
                                                             tr("Cut Element \"%1\"").arg(element->id())));
            if (macro)
                m_undoStack->endMacro();
            model->clearSelection();
        }
        for (const SkinVariableSPtr &variable : std::as_const(model->variables)) {
            if (used.contains(variable->name)) {
                VlmConfigSkinVariable node(bcskincontroller::appendNode(document, root, QStringLiteral("variable")));
                saveVariable(*variable, &node);
            }
        }
    }
    setClipboardText(document.toString(2));
}

void BcSkinController::slotPaste()
{
    slotPaste(false);
}

void BcSkinController::slotPaste(bool keepSelection)
{
    const SkinModel2SPtr model = m_model.lock();
    if (!model || !m_undoStack)
        return;
    SkinElementSPtr target = model->currentElement() ? model->currentElement() : model->rootElement;
    const QImage picture = clipboardImage();
    if (!picture.isNull()) {
        slotAddDragDropImage(target, picture, 0, 0, QString());
        return;
    }
    const QString text = clipboardText();
    if (text.isEmpty())
        return;
    QDomDocument document;
    BcXmlReader reader(BcXmlReader::Clipboard, tr("The clipboard"));
    if (!reader.read(text, &document)) {
        // Text that is no XML is pasted as text; a document nested far beyond any skin,
        // or larger than one, is not pasted at all.
        if (!reader.refusedForLimit())
            pastePlainText(text, keepSelection);
        return;
    }
    const QDomElement root = document.documentElement();
    const QString tag = root.tagName();
    const int childNodes = root.childNodes().size();
    if (tag == QLatin1String("actions") && !model->selectedElements.isEmpty()) {
        QList<SkinElementActionSPtr> read;
        for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
            auto action = std::make_shared<SkinElementAction>(target);
            VlmConfigSkinElementAction node(e);
            readAction(*action, &node);
            read << action;
        }
        pasteEntries(read, childNodes > 1 ? tr("Paste Actions") : QString(), [&](const SkinModel2SPtr &m,
                                                                                 const SkinElementActionSPtr &source,
                                                                                 const SkinElementSPtr &element) {
            auto action = std::make_shared<SkinElementAction>(*source);
            action->setElement(element);
            return bcskincontroller::withText(new CreateActionUndoCommand(m, element, action), tr("Paste Action"));
        });
    } else if (tag == QLatin1String("modifiers") && !model->selectedElements.isEmpty()) {
        QList<SkinElementModifierSPtr> read;
        for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
            auto modifier = std::make_shared<SkinElementModifier>(target);
            VlmConfigSkinElementModifier node(e);
            readModifier(*modifier, &node);
            read << modifier;
        }
        pasteEntries(read, childNodes > 1 ? tr("Paste Modifiers") : QString(),
                     [&](const SkinModel2SPtr &m, const SkinElementModifierSPtr &source, const SkinElementSPtr &element) {
                         auto modifier = std::make_shared<SkinElementModifier>(*source);
                         modifier->setElement(element);
                         return bcskincontroller::withText(new CreateModifierUndoCommand(m, element, modifier),
                                                           tr("Paste Modifier"));
                     });
    } else if (tag == QLatin1String("variables")) {
        const bool macro = childNodes > 1;
        if (macro)
            m_undoStack->beginMacro(tr("Paste Variables"));
        for (QDomElement e = root.firstChildElement(QStringLiteral("variable")); !e.isNull();
             e = e.nextSiblingElement(QStringLiteral("variable"))) {
            auto variable = std::make_shared<SkinVariable>();
            VlmConfigSkinVariable node(e);
            readVariable(*variable, &node);
            // The paste's own variables count as the skin's: each command has run before the
            // next name is chosen.
            const QString base = variable->name;
            for (int n = 1; model->findVariable(variable->name); ++n)
                variable->name = QStringLiteral("%1_%2").arg(base).arg(n);
            m_undoStack->push(bcskincontroller::withText(new CreateVariableUndoCommand(model, variable),
                                                         tr("Paste Variable")));
        }
        if (macro)
            m_undoStack->endMacro();
    } else if (tag == QLatin1String("skin")) {
        pasteElements(root, keepSelection);
    } else if (tag == QLatin1String("logicblock") && model->currentElement()) {
        pasteActionFilter(root);
    }
}

template<class Entry, class Make>
void BcSkinController::pasteEntries(const QList<std::shared_ptr<Entry>> &entries, const QString &macroText, Make &&make)
{
    const SkinModel2SPtr model = m_model.lock();
    if (!model || entries.isEmpty())
        return;
    if (!macroText.isEmpty())
        m_undoStack->beginMacro(macroText);
    const QList<SkinElementSPtr> selection = model->selectedElements;
    for (const auto &entry : entries) {
        for (const SkinElementSPtr &element : selection)
            m_undoStack->push(make(model, entry, element));
    }
    if (!macroText.isEmpty())
        m_undoStack->endMacro();
}

SkinElementSPtr BcSkinController::pasteTarget(SkinModel2 &model, bool keepSelection)
{
    if (keepSelection)
        return model.currentElement() ? model.currentElement() : model.rootElement;
    // A plain paste lands at the top of what the canvas edits, never inside the selection.
    emit signalDeselect();
    return model.currentRoot();
}

void BcSkinController::pasteElements(const QDomElement &root, bool keepSelection)
{
    const SkinModel2SPtr model = m_model.lock();
    const SkinElementSPtr target = pasteTarget(*model, keepSelection);
    model->selectedElements.clear();
    if (target != model->rootElement)
        model->selectedElements.append(target);

    QList<SkinElementSPtr> pasted;
    QMap<QString, QString> renames;
    QHash<SkinElement *, QPointF> relativePositions;
    QList<SkinVariableSPtr> variables;
    int elementNodes = 0;
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.tagName() == QLatin1String("variable")) {
            auto variable = std::make_shared<SkinVariable>();
            VlmConfigSkinVariable node(e);
            readVariable(*variable, &node);
            variables << variable;
            continue;
        }
        if (e.tagName() != QLatin1String("element"))
            continue;
        VlmConfigSkinElement node(e);
        const SkinElementSPtr element = readSkinElement(target, &node, nullptr);
        if (!element)
            continue; // a node that makes no element
        ++elementNodes;
        element->setAbsoluteX(float(SkinElement::XValue.read(node)));
        element->setAbsoluteY(float(SkinElement::YValue.read(node)));
        const QPointF relative(node.getDouble("xrel", 0), node.getDouble("yrel", 0));
        const bool useRelative = node.getString("userelpos") == QLatin1String("true");
        // Every id of the subtree that the skin has already gets the first free "_n", so
        // that no two elements of the skin share one and references inside follow.
        BcSkinSearch::collectIdRenames(*model, element, renames);
        element->setParent(nullptr);
        pasted.prepend(element);
        if (useRelative)
            relativePositions.insert(element.get(), relative);
    }
    if (!renames.isEmpty())
        BcSkinSearch(model).renameElementIds(renames, pasted);
    if (elementNodes == 0)
        return;
    const QString text =
        elementNodes > 1 ? tr("Paste Elements") : tr("Paste Element \"%1\"").arg(pasted.first()->id());
    inMacro(text, [&](const SkinModel2SPtr &m) {
        for (const SkinElementSPtr &element : std::as_const(pasted)) {
            m_undoStack->push(bcskincontroller::withText(new PasteElementUndoCommand(m, element, target),
                                                         tr("Paste Element \"%1\"").arg(element->id())));
            if (target != m->rootElement && relativePositions.contains(element.get())) {
                const QPointF relative = relativePositions.value(element.get());
                element->setXValue(float(relative.x()));
                element->setYValue(float(relative.y()));
            }
        }
        for (const SkinVariableSPtr &variable : std::as_const(variables)) {
            if (!m->findVariable(variable->name))
                slotCreateVariable(variable);
        }
    });
    model->removeFromSelection(target);
    model->setCurrentElement(pasted.first());
}

void BcSkinController::pasteActionFilter(const QDomElement &root)
{
    const SkinModel2SPtr model = m_model.lock();
    const SkinElementSPtr current = model->currentElement();
    const QList<SkinElementActionSPtr> selected =
        m_window ? m_window->selectedActions() : QList<SkinElementActionSPtr>();
    if (!current || selected.isEmpty())
        return;
    slotBeginUndoMacro(tr("Paste Action Filter"));
    for (const SkinElementActionSPtr &action : selected) {
        // Only an action of the current element can take the filter.
        const int index = int(current->actions.indexOf(action));
        if (index < 0)
            continue;
        auto copy = std::make_shared<SkinElementAction>(*action);
        for (QDomElement e = root.firstChildElement(QStringLiteral("expression")); !e.isNull();
             e = e.nextSiblingElement(QStringLiteral("expression"))) {
            auto filter = std::make_shared<SkinElementLogicExpression>(&copy->filterExpressions, current);
            for (QDomElement c = e.firstChildElement(QStringLiteral("condition")); !c.isNull();
                 c = c.nextSiblingElement(QStringLiteral("condition"))) {
                auto condition = std::make_shared<SkinElementLogicCondition>(filter.get());
                VlmConfigSkinElementLogicCondition node(c);
                readLogicCondition(*condition, &node);
                filter->addCondition(condition);
            }
            copy->filterExpressions.append(filter);
        }
        slotModifyAction(current, copy, index);
    }
    slotEndUndoMacro();
}

void BcSkinController::pastePlainText(const QString &text, bool keepSelection)
{
    const SkinModel2SPtr model = m_model.lock();
    const SkinElementSPtr target = pasteTarget(*model, keepSelection);
    auto sample = std::make_shared<SkinElementText>(model);
    sample->text = text;
    sample->setAbsoluteX(target->absoluteX());
    sample->setAbsoluteY(target->absoluteY());
    const QList<SkinElementSPtr> before = target->children;
    inMacro(tr("Create Text Element via Paste"), [&](const SkinModel2SPtr &m) {
        m_undoStack->push(new CreateElementUndoCommand(m, SkinEditorTools::Text, sample->absoluteX(), sample->absoluteY(),
                                                       0, 0, target));
        const QList<SkinElementSPtr> after = target->children;
        for (const SkinElementSPtr &child : after) {
            if (!before.contains(child))
                m_undoStack->push(new ModifyElementsUndoCommand(m, sample, SkinPropertyIds::PropText, child));
        }
    });
}
