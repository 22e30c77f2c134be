#include "skineditor/bcskincontroller.h"

#include "common/bcdialogrunner.h"
#include "common/bcsoundfile.h"
#include "common/bcuisettings.h"
#include "skin/skinelement.h"
#include "skin/skinelementlogicblock.h"
#include "skin/skinelementresizable.h"
#include "skineditor/actionundocommands.h"
#include "skineditor/bcskineditorwindow.h"
#include "skineditor/bcskinundocommand.h"
#include "skineditor/createmodifylogicblockundocommand.h"
#include "skineditor/elementundocommands.h"
#include "skineditor/modifyelementsundocommand.h"
#include "skineditor/modifyskinsettingscommand.h"
#include "skineditor/resourceundocommands.h"
#include "skineditor/variableundocommands.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QQueue>
#include <QSet>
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

// The skin's elements breadth-first from the root, each element before its children;
// visit returns whether the walk goes on into the element's children.
template<class Visit>
void walkBreadthFirst(const SkinElementSPtr &root, Visit &&visit)
{
    QQueue<SkinElementSPtr> queue;
    if (root)
        queue.enqueue(root);
    while (!queue.isEmpty()) {
        const SkinElementSPtr element = queue.dequeue();
        if (!visit(element))
            continue;
        for (const SkinElementSPtr &child : std::as_const(element->children))
            queue.enqueue(child);
    }
}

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
            bcskincontroller::walkBreadthFirst(m->rootElement, [&](const SkinElementSPtr &element) {
                if (!selection.contains(element))
                    return true;
                // Its selected descendants go with it.
                m_undoStack->push(new DeleteElementUndoCommand(m, element));
                return false;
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
        bcskincontroller::walkBreadthFirst(m->rootElement, [&](const SkinElementSPtr &element) {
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
                    m_undoStack->push(new ModifyElementsUndoCommand(m, origin, SkinProperties::PropX, element));
                    m_undoStack->push(new ModifyElementsUndoCommand(m, origin, SkinProperties::PropY, element));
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
                                                  SkinProperties::PropertiesElements modifiedProperty)
{
    pushCommand([&](const SkinModel2SPtr &model) {
        const QList<SkinElementSPtr> &selection = model->selectedElements;
        // With nothing selected, an edit inside an entered container is an edit of it.
        SkinElementSPtr element;
        if (selection.isEmpty() && model->containerEntered)
            element = model->enteredContainer();
        return bcskincontroller::withText(
            new ModifyElementsUndoCommand(model, modifiedElement, modifiedProperty, element),
            selection.size() == 1 ? tr("Modify Element \"%1\"").arg(selection.first()->id()) : tr("Modify Elements"));
    });
}

void BcSkinController::slotModifyElement(SkinElementSPtr se, SkinElementSPtr modifiedElement,
                                         SkinProperties::PropertiesElements modifiedProperty)
{
    pushCommand([&](const SkinModel2SPtr &model) {
        return bcskincontroller::withText(new ModifyElementsUndoCommand(model, modifiedElement, modifiedProperty, se),
                                          tr("Modify Element"));
    });
}

void BcSkinController::slotModifySkinSettings(int value, SkinProperties::CanvasProperties prop)
{
    const bool pushed = pushCommand([&](const SkinModel2SPtr &model) {
        return bcskincontroller::withText(new ModifySkinSettingsCommand(model, value, prop), tr("Modify Skin Settings"));
    });
    if (pushed)
        emit signalUpdateEditor();
}

void BcSkinController::slotModifySkinSettings(const QString &value, SkinProperties::CanvasProperties prop)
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
    QFileDialog dialog(nullptr, tr("Add mp3 Sound"), m_window ? m_window->lastPath() : QString(),
                       BcSoundFile::fileDialogFilter());
    dialog.setOptions(BcUiSettings::fileDialogOptions());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    if (BcDialogRunner::current()->run(&dialog) != QDialog::Accepted)
        return;
    slotAddMultipleSounds(dialog.selectedFiles());
}

void BcSkinController::slotAddOneSound(const QString &filename)
{
    const QFileInfo info(filename);
    if (!info.isFile())
        return;
    QFile file(filename);
    if (!file.open(QIODevice::ReadOnly)) {
        // A sound without its bytes would play nothing and be saved empty.
        QMessageBox box(QMessageBox::Warning, tr("Add Sound"),
                        tr("The sound file \"%1\" could not be read.").arg(QDir::toNativeSeparators(filename)),
                        QMessageBox::Ok);
        BcDialogRunner::current()->run(&box);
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
                                       SkinProperties::PropertiesElements modifyProperty)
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
