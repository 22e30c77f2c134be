/*
 * Puts edits to the skin's variables, their logic blocks, its external and local file lists and
 * its sounds on the undo stack. Most edits hand pushCommand a lambda that receives the model,
 * checks the arguments and returns one labelled command, or nullptr when something needed is
 * missing. Deleting all variables and adding several sounds group their commands into a macro, so
 * one undo reverts the whole batch. Changing or deleting a sound, or adding a batch, also notifies
 * the model after the push.
 */
#include "skineditor/model/bcskinresourceedits.h"

#include "common/boundary/bcoutsidefile.h"
#include "common/bcsoundfile.h"
#include "skin/skinlogictrigger.h"
#include "skineditor/model/resourceundocommands.h"
#include "skineditor/model/variableundocommands.h"

#include <QFileInfo>

void BcSkinResourceEdits::createVariable(SkinVariableSPtr var)
{
    pushCommand([&](const SkinModel2SPtr &model) -> QUndoCommand * {
        if (!var)
            return nullptr;
        return bcskincontroller::withText(new CreateVariableUndoCommand(model, var), tr("Create Variable"));
    });
}

// modVar carries the new values for var; both must be there, or no command is built.
void BcSkinResourceEdits::modifyVariable(SkinVariableSPtr var, SkinVariableSPtr modVar)
{
    pushCommand([&](const SkinModel2SPtr &model) -> QUndoCommand * {
        if (!var || !modVar)
            return nullptr;
        return bcskincontroller::withText(new ModifyVariableUndoCommand(model, var, modVar), tr("Modify Variable"));
    });
}

void BcSkinResourceEdits::deleteVariable(SkinVariableSPtr var)
{
    pushCommand([&](const SkinModel2SPtr &model) -> QUndoCommand * {
        if (!var)
            return nullptr;
        return bcskincontroller::withText(new DeleteVariableUndoCommand(model, var), tr("Delete Variable"));
    });
}

void BcSkinResourceEdits::deleteAllVariables()
{
    inMacro(tr("Delete Variables"), [&](const SkinModel2SPtr &model) {
        // Iterates a copy, because each pushed delete command runs at once and takes its variable
        // out of model->variables. Walking the live list while it shrinks would break the loop.
        const QList<SkinVariableSPtr> variables = model->variables;
        for (const SkinVariableSPtr &variable : variables)
            undoStack()->push(new DeleteVariableUndoCommand(model, variable));
    });
}

// Without an object to test for null the lambda yields a command each time, and the two indexes go
// to it as given.
void BcSkinResourceEdits::rearrangeVariable(int oldIndex, int newIndex)
{
    pushCommand([&](const SkinModel2SPtr &model) {
        return bcskincontroller::withText(new RearrangeVariableUndoCommand(model, oldIndex, newIndex),
                                          tr("Rearrange Variable"));
    });
}

// Uses the same command as modifyVariableLogicBlock, which serves both a first block and a
// replacement; the two methods differ only in the label of the undo step.
void BcSkinResourceEdits::createVariableLogicBlock(SkinVariableSPtr var, SkinElementLogicBlockSPtr lb)
{
    pushCommand([&](const SkinModel2SPtr &model) -> QUndoCommand * {
        if (!var || !lb)
            return nullptr;
        return bcskincontroller::withText(new CreateModifyVariableLogicBlockUndoCommand(model, var, lb),
                                          tr("Create Logic Block for Variable"));
    });
}

void BcSkinResourceEdits::modifyVariableLogicBlock(SkinVariableSPtr var, SkinElementLogicBlockSPtr lb)
{
    pushCommand([&](const SkinModel2SPtr &model) -> QUndoCommand * {
        if (!var || !lb)
            return nullptr;
        return bcskincontroller::withText(new CreateModifyVariableLogicBlockUndoCommand(model, var, lb),
                                          tr("Modify Logic Block for Variable"));
    });
}

void BcSkinResourceEdits::removeVariableLogicBlock(SkinVariableSPtr var)
{
    pushCommand([&](const SkinModel2SPtr &model) -> QUndoCommand * {
        if (!var)
            return nullptr;
        return bcskincontroller::withText(new DeleteVariableLogicBlockUndoCommand(model, var),
                                          tr("Remove Logic Block for Variable"));
    });
}

// The caller's list is handed to the command by pointer, so the edit reaches that very list and
// not a copy. A missing list or file gives no command.
void BcSkinResourceEdits::addExternalFile(SkinExternalFileSPtr extFile, QList<SkinExternalFileSPtr> *externalFiles)
{
    pushCommand([&](const SkinModel2SPtr &model) -> QUndoCommand * {
        if (!extFile || !externalFiles)
            return nullptr;
        return bcskincontroller::withText(new AddExternalFileUndoCommand(model, externalFiles, extFile),
                                          tr("Add External File"));
    });
}

void BcSkinResourceEdits::removeExternalFile(SkinExternalFileSPtr extFile, QList<SkinExternalFileSPtr> *externalFiles)
{
    pushCommand([&](const SkinModel2SPtr &model) -> QUndoCommand * {
        if (!extFile || !externalFiles)
            return nullptr;
        return bcskincontroller::withText(new RemoveExternalFileUndoCommand(model, externalFiles, extFile),
                                          tr("Remove External File"));
    });
}

// The entry is found by its index rather than by its pointer; modifiedExtFile brings the new
// values.
void BcSkinResourceEdits::modifyExternalFile(int index, SkinExternalFileSPtr modifiedExtFile,
                                             QList<SkinExternalFileSPtr> *externalFiles)
{
    pushCommand([&](const SkinModel2SPtr &model) -> QUndoCommand * {
        if (!modifiedExtFile || !externalFiles)
            return nullptr;
        return bcskincontroller::withText(
            new ModifyExternalFileUndoCommand(model, externalFiles, index, modifiedExtFile),
            tr("Modify External File"));
    });
}

void BcSkinResourceEdits::rearrangeExternalFile(int oldIndex, int newIndex, QList<SkinExternalFileSPtr> *externalFiles)
{
    pushCommand([&](const SkinModel2SPtr &model) -> QUndoCommand * {
        if (!externalFiles)
            return nullptr;
        return bcskincontroller::withText(
            new RearrangeExternalFileUndoCommand(model, externalFiles, oldIndex, newIndex),
            tr("Rearrange External File"));
    });
}

void BcSkinResourceEdits::addLocalFile(SkinLocalFileSPtr localFile, QList<SkinLocalFileSPtr> *localFiles)
{
    pushCommand([&](const SkinModel2SPtr &model) -> QUndoCommand * {
        if (!localFile || !localFiles)
            return nullptr;
        return bcskincontroller::withText(new AddLocalFileUndoCommand(model, localFiles, localFile),
                                          tr("Add Local File"));
    });
}

void BcSkinResourceEdits::modifyLocalFile(int index, SkinLocalFileSPtr modifiedLocalFile,
                                          QList<SkinLocalFileSPtr> *localFiles)
{
    pushCommand([&](const SkinModel2SPtr &model) -> QUndoCommand * {
        if (!modifiedLocalFile || !localFiles)
            return nullptr;
        return bcskincontroller::withText(new ModifyLocalFileUndoCommand(model, localFiles, index, modifiedLocalFile),
                                          tr("Modify Local File"));
    });
}

void BcSkinResourceEdits::removeLocalFile(SkinLocalFileSPtr localFile, QList<SkinLocalFileSPtr> *localFiles)
{
    pushCommand([&](const SkinModel2SPtr &model) -> QUndoCommand * {
        if (!localFile || !localFiles)
            return nullptr;
        return bcskincontroller::withText(new RemoveLocalFileUndoCommand(model, localFiles, localFile),
                                          tr("Remove Local File"));
    });
}

// A cancelled dialog gives an empty list, and then nothing is added and no change is reported.
void BcSkinResourceEdits::addSound()
{
    const QStringList files = chooseFiles(tr("Add mp3 Sound"), BcSoundFile::fileDialogFilter());
    if (!files.isEmpty())
        addMultipleSounds(files);
}

// Reads the file before any command is built, so a failed read leaves no undo step behind.
void BcSkinResourceEdits::addOneSound(const QString &filename)
{
    const QFileInfo info(filename);
    // A folder or a path that does not exist is passed over without a warning; the message below
    // is for a file that exists but cannot be read.
    if (!info.isFile())
        return;
    QByteArray data;
    if (!BcOutsideFile::read(filename, BcOutsideFile::SkinAsset, &data)) {
        // A sound without its bytes would play nothing and be saved empty.
        warn(tr("Add Sound"), tr("The sound file \"%1\" could not be read.").arg(QDir::toNativeSeparators(filename)));
        return;
    }
    pushCommand([&](const SkinModel2SPtr &model) {
        // baseName stops at the first dot, so click.mp3 becomes click and beep.v2.mp3 becomes
        // beep.
        auto *command = new CreateSoundUndoCommand(model, info.baseName());
        command->setData(data);
        return bcskincontroller::withText(command, tr("Add Sound"));
    });
}

void BcSkinResourceEdits::addMultipleSounds(const QStringList &sounds)
{
    const SkinModel2SPtr model = m_context.model();
    // Checked before beginMacro, which needs the stack, and so that notifyChanged has a model to
    // call.
    if (!model || !undoStack())
        return;
    // A single sound gets no macro, so its undo step keeps the label "Add Sound"; two or more are
    // joined under "Add Sounds".
    const bool macro = sounds.size() > 1;
    if (macro)
        undoStack()->beginMacro(tr("Add Sounds"));
    // A file that addOneSound rejects does not stop the others. The loop has no early exit, so the
    // endMacro below matches the beginMacro above.
    for (const QString &sound : sounds)
        addOneSound(sound);
    if (macro)
        undoStack()->endMacro();
    // One notice for the whole batch, since addOneSound sends none itself.
    model->notifyChanged();
}

void BcSkinResourceEdits::modifySound(SkinSoundSPtr sound, SkinSoundSPtr modifySound,
                                      SkinPropertyIds::PropertiesElements modifyProperty)
{
    const bool pushed = pushCommand([&](const SkinModel2SPtr &model) -> QUndoCommand * {
        if (!sound || !modifySound)
            return nullptr;
        return bcskincontroller::withText(new ModifySoundUndoCommand(model, sound, modifySound, modifyProperty),
                                          tr("Modify Sound"));
    });
    // Reported only after a real push. That also guards the call through the model, which is not
    // reached when nothing was pushed.
    if (pushed)
        m_context.model()->notifyChanged();
}

void BcSkinResourceEdits::deleteSound(SkinSoundSPtr sound)
{
    const bool pushed = pushCommand([&](const SkinModel2SPtr &model) -> QUndoCommand * {
        if (!sound)
            return nullptr;
        return bcskincontroller::withText(new DeleteSoundUndoCommand(model, sound), tr("Delete Sound"));
    });
    // As in modifySound, the notice depends on a push, and a null sound gives no command to push.
    if (pushed)
        m_context.model()->notifyChanged();
}
