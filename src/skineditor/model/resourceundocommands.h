// The undo commands that change a skin's resources: the external and local files of the
// skin or of a code element, and the skin's sounds. A file or sound taken out of its list
// lives on in the command that took it, so undo puts back the very object.
#pragma once

#include "skin/skinexternalfile.h"
#include "skin/skinsound.h"
#include "skineditor/model/skinlistundocommand.h"
#include "skineditor/model/skinpropertyids.h"

using SkinExternalFileList = QList<SkinExternalFileSPtr>;
using SkinLocalFileList = QList<SkinLocalFileSPtr>;

class AddExternalFileUndoCommand : public SkinListUndoCommand<SkinExternalFile>
{
public:
    AddExternalFileUndoCommand(const SkinModel2SPtr &model, SkinExternalFileList *list,
                               const SkinExternalFileSPtr &file, QUndoCommand *parent = nullptr);
};

class RemoveExternalFileUndoCommand : public SkinListUndoCommand<SkinExternalFile>
{
public:
    RemoveExternalFileUndoCommand(const SkinModel2SPtr &model, SkinExternalFileList *list,
                                  const SkinExternalFileSPtr &file, QUndoCommand *parent = nullptr);
};

// Moves the file at oldIndex so that it ends at newIndex.
class RearrangeExternalFileUndoCommand : public SkinListUndoCommand<SkinExternalFile>
{
public:
    RearrangeExternalFileUndoCommand(const SkinModel2SPtr &model, SkinExternalFileList *list, int oldIndex,
                                     int newIndex, QUndoCommand *parent = nullptr);
};

// Gives the file at index the type and URL of an edited copy; the entry stays the same
// object.
class ModifyExternalFileUndoCommand : public BcSkinUndoCommand
{
public:
    ModifyExternalFileUndoCommand(const SkinModel2SPtr &model, SkinExternalFileList *list, int index,
                                  const SkinExternalFileSPtr &modified, QUndoCommand *parent = nullptr);

    void undo() override;
    void redo() override;

private:
    void step(const SkinExternalFile &from, const char *function);

    SkinExternalFileSPtr m_entry;
    SkinExternalFile m_old;
    SkinExternalFileSPtr m_modified;
};

class AddLocalFileUndoCommand : public SkinListUndoCommand<SkinLocalFile>
{
public:
    AddLocalFileUndoCommand(const SkinModel2SPtr &model, SkinLocalFileList *list, const SkinLocalFileSPtr &file,
                            QUndoCommand *parent = nullptr);
};

class RemoveLocalFileUndoCommand : public SkinListUndoCommand<SkinLocalFile>
{
public:
    RemoveLocalFileUndoCommand(const SkinModel2SPtr &model, SkinLocalFileList *list, const SkinLocalFileSPtr &file,
                               QUndoCommand *parent = nullptr);
};

// Renames the local file at index to the edited copy's name; its bytes stay.
class ModifyLocalFileUndoCommand : public BcSkinUndoCommand
{
public:
    ModifyLocalFileUndoCommand(const SkinModel2SPtr &model, SkinLocalFileList *list, int index,
                               const SkinLocalFileSPtr &modified, QUndoCommand *parent = nullptr);

    void undo() override;
    void redo() override;

private:
    void step(const QString &fileName, const char *function);

    SkinLocalFileSPtr m_entry;
    QString m_oldName;
    SkinLocalFileSPtr m_modified;
};

// Adds one sound, level 1, not started by itself, at the end of the skin's sounds.
class CreateSoundUndoCommand : public SkinListUndoCommand<SkinSound>
{
public:
    CreateSoundUndoCommand(const SkinModel2SPtr &model, const QString &id, QUndoCommand *parent = nullptr);

    // The sound file's bytes; set before the push.
    void setData(const QByteArray &data);
    SkinSoundSPtr sound() const { return edit().item(); }

protected:
    void afterStep(SkinModel2 &model, bool redone) override;
};

class DeleteSoundUndoCommand : public SkinListUndoCommand<SkinSound>
{
public:
    DeleteSoundUndoCommand(const SkinModel2SPtr &model, const SkinSoundSPtr &sound, QUndoCommand *parent = nullptr);

protected:
    void afterStep(SkinModel2 &model, bool redone) override;
};

// Gives a sound the values of an edited copy; the sound stays the same object. Edits of
// one value of one sound in a row are one undo step.
class ModifySoundUndoCommand : public BcSkinUndoCommand
{
public:
    ModifySoundUndoCommand(const SkinModel2SPtr &model, const SkinSoundSPtr &sound, const SkinSoundSPtr &modified,
                           SkinPropertyIds::PropertiesElements property, QUndoCommand *parent = nullptr);

    void undo() override;
    void redo() override;
    int id() const override { return m_property; }
    bool mergeWith(const QUndoCommand *other) override;

private:
    void trace(const char *function) const;

    SkinSoundSPtr m_sound;
    SkinSoundSPtr m_modified;
    SkinPropertyIds::PropertiesElements m_property;
    SkinSoundSPtr m_backup;
};
