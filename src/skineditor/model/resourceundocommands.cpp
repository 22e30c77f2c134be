/*
 * Holds the undo steps for external files, local files and sounds, in two forms. Adding, removing
 * and moving are handed to SkinListUndoCommand as a list edit plus a function that supplies the
 * text for the trace. The modify commands keep a pointer to the existing object and write values
 * into it, so other holders of that object see the change. Sound creation and deletion also clear
 * the model's selected sound when their step takes that sound out of the list.
 */
#include "skineditor/model/resourceundocommands.h"

#include "common/bclogging.h"

#include <QDebug>
#include <QUrl>

namespace resourceundocommands {

// A URL as the trace shows it: a password or a token in its user info or query stays out
// of the log.
QString tracedUrl(const QString &url)
{
    return QUrl(url).adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery).toString();
}

// The returned function holds a share of the file and reads the URL when it is called, so a trace
// shows the URL as it is at that moment. A null file gives the label with nothing after it.
std::function<QString()> externalFileField(const SkinExternalFileSPtr &file)
{
    return [file]() -> QString { return QStringLiteral(" | External File: ") + (file ? tracedUrl(file->url) : QString()); };
}

std::function<QString()> localFileField(const SkinLocalFileSPtr &file)
{
    return [file]() -> QString { return QStringLiteral(" | Local File: ") + (file ? file->fileName : QString()); };
}

} // namespace resourceundocommands

using namespace resourceundocommands;

AddExternalFileUndoCommand::AddExternalFileUndoCommand(const SkinModel2SPtr &model, SkinExternalFileList *list,
                                                       const SkinExternalFileSPtr &file, QUndoCommand *parent)
    : SkinListUndoCommand(model, "AddExternalFileUndoCommand", nullptr, list,
                          SkinListEdit<SkinExternalFile>::append(file), NoWarnings, externalFileField(file), parent)
{
    trace(QLatin1String(Q_FUNC_INFO));
}

RemoveExternalFileUndoCommand::RemoveExternalFileUndoCommand(const SkinModel2SPtr &model, SkinExternalFileList *list,
                                                             const SkinExternalFileSPtr &file, QUndoCommand *parent)
    : SkinListUndoCommand(model, "RemoveExternalFileUndoCommand", nullptr, list,
                          SkinListEdit<SkinExternalFile>::remove(file), NoWarnings, externalFileField(file), parent)
{
    trace(QLatin1String(Q_FUNC_INFO));
}

// The trace names the two positions in place of a file, since this command is given no file.
RearrangeExternalFileUndoCommand::RearrangeExternalFileUndoCommand(const SkinModel2SPtr &model,
                                                                   SkinExternalFileList *list, int oldIndex,
                                                                   int newIndex, QUndoCommand *parent)
    : SkinListUndoCommand(model, "RearrangeExternalFileUndoCommand", nullptr, list,
                          SkinListEdit<SkinExternalFile>::move(oldIndex, newIndex), NoWarnings,
                          [oldIndex, newIndex]() -> QString {
                              return QStringLiteral(" | Old Index: %1 | New Index: %2").arg(oldIndex).arg(newIndex);
                          },
                          parent)
{
    trace(QLatin1String(Q_FUNC_INFO));
}

// The index is resolved to an object once, here, so later reordering of the list does not redirect
// the command. A null list or an index out of range gives a null entry, and the steps then change
// no file. The old values are held as a copy, because redo overwrites the entry itself.
ModifyExternalFileUndoCommand::ModifyExternalFileUndoCommand(const SkinModel2SPtr &model, SkinExternalFileList *list,
                                                             int index, const SkinExternalFileSPtr &modified,
                                                             QUndoCommand *parent)
    : BcSkinUndoCommand(model, parent)
    , m_entry(list ? list->value(index) : nullptr)
    , m_modified(modified)
{
    if (m_entry)
        m_old = *m_entry;
    qCDebug(lcSkinEditor).noquote() << "SkinUndoLog: " << Q_FUNC_INFO << externalFileField(m_modified)();
}

void ModifyExternalFileUndoCommand::redo()
{
    if (m_modified)
        step(*m_modified, Q_FUNC_INFO);
}

void ModifyExternalFileUndoCommand::undo()
{
    step(m_old, Q_FUNC_INFO);
}

// Shared by redo and undo, which differ only in where the values come from. The model is notified
// even when there is no entry to change.
void ModifyExternalFileUndoCommand::step(const SkinExternalFile &from, const char *function)
{
    const SkinModel2SPtr model = lockModel();
    if (!model)
        return;
    // Only these two fields are written; whatever else the entry holds stays. m_modified is tested
    // for undo too, because without it redo wrote nothing that would need restoring.
    if (m_entry && m_modified) {
        m_entry->fileType = from.fileType;
        m_entry->url = from.url;
    }
    model->notifyChanged();
    qCDebug(lcSkinEditor).noquote() << "SkinUndoLog: " << function << externalFileField(m_modified)();
}

AddLocalFileUndoCommand::AddLocalFileUndoCommand(const SkinModel2SPtr &model, SkinLocalFileList *list,
                                                 const SkinLocalFileSPtr &file, QUndoCommand *parent)
    : SkinListUndoCommand(model, "AddLocalFileUndoCommand", nullptr, list, SkinListEdit<SkinLocalFile>::append(file),
                          NoWarnings, localFileField(file), parent)
{
    trace(QLatin1String(Q_FUNC_INFO));
}

RemoveLocalFileUndoCommand::RemoveLocalFileUndoCommand(const SkinModel2SPtr &model, SkinLocalFileList *list,
                                                       const SkinLocalFileSPtr &file, QUndoCommand *parent)
    : SkinListUndoCommand(model, "RemoveLocalFileUndoCommand", nullptr, list,
                          SkinListEdit<SkinLocalFile>::remove(file), NoWarnings, localFileField(file), parent)
{
    trace(QLatin1String(Q_FUNC_INFO));
}

// m_oldName is initialised from m_entry, so m_entry has to stay declared before it in the class:
// members are initialised in declaration order, not in the order written here.
ModifyLocalFileUndoCommand::ModifyLocalFileUndoCommand(const SkinModel2SPtr &model, SkinLocalFileList *list, int index,
                                                       const SkinLocalFileSPtr &modified, QUndoCommand *parent)
    : BcSkinUndoCommand(model, parent)
    , m_entry(list ? list->value(index) : nullptr)
    , m_oldName(m_entry ? m_entry->fileName : QString())
    , m_modified(modified)
{
    qCDebug(lcSkinEditor).noquote() << "SkinUndoLog: " << Q_FUNC_INFO << localFileField(m_modified)();
}

void ModifyLocalFileUndoCommand::redo()
{
    if (m_modified)
        step(m_modified->fileName, Q_FUNC_INFO);
}

void ModifyLocalFileUndoCommand::undo()
{
    step(m_oldName, Q_FUNC_INFO);
}

void ModifyLocalFileUndoCommand::step(const QString &fileName, const char *function)
{
    const SkinModel2SPtr model = lockModel();
    if (!model)
        return;
    if (m_entry && m_modified)
        m_entry->fileName = fileName;
    model->notifyChanged();
    qCDebug(lcSkinEditor).noquote() << "SkinUndoLog: " << function << localFileField(m_modified)();
}

// The model is dereferenced for its sound list while the base is being built, so it must not be
// null here. The id is set afterwards, through the edit, because the new sound is created inside
// the base's arguments.
CreateSoundUndoCommand::CreateSoundUndoCommand(const SkinModel2SPtr &model, const QString &id, QUndoCommand *parent)
    : SkinListUndoCommand(model, "CreateSoundUndoCommand", nullptr, &model->sounds,
                          SkinListEdit<SkinSound>::append(std::make_shared<SkinSound>(model)), NoWarnings,
                          [id]() -> QString { return QStringLiteral(" | Filename: ") + id; }, parent)
{
    edit().item()->id = id;
    trace(QLatin1String(Q_FUNC_INFO));
}

// Writes into the command's own sound object, the same one that sound() returns.
void CreateSoundUndoCommand::setData(const QByteArray &data)
{
    edit().item()->data = data;
}

// Undoing a creation is the step that removes the sound, so the selection is cleared on undo only.
void CreateSoundUndoCommand::afterStep(SkinModel2 &model, bool redone)
{
    // The panel must not go on showing a sound that has left the skin.
    if (!redone && model.selectedSound == edit().item().get())
        model.setSelectedSound(nullptr);
}

// As with creation, the model must not be null, because its sound list is taken here.
DeleteSoundUndoCommand::DeleteSoundUndoCommand(const SkinModel2SPtr &model, const SkinSoundSPtr &sound,
                                               QUndoCommand *parent)
    : SkinListUndoCommand(model, "DeleteSoundUndoCommand", nullptr, &model->sounds,
                          SkinListEdit<SkinSound>::remove(sound), NoWarnings,
                          [sound]() -> QString { return QStringLiteral(" | Id: ") + (sound ? sound->id : QString()); }, parent)
{
    trace(QLatin1String(Q_FUNC_INFO));
}

// The mirror image of creation: redo removes the sound, so redo clears the selection. Undo does
// not select the sound again here.
void DeleteSoundUndoCommand::afterStep(SkinModel2 &model, bool redone)
{
    if (redone && model.selectedSound == edit().item().get())
        model.setSelectedSound(nullptr);
}

// The backup starts as a fresh sound and gets its real contents in redo, so undo is meaningful
// only after a redo, the order QUndoStack keeps.
ModifySoundUndoCommand::ModifySoundUndoCommand(const SkinModel2SPtr &model, const SkinSoundSPtr &sound,
                                               const SkinSoundSPtr &modified,
                                               SkinPropertyIds::PropertiesElements property, QUndoCommand *parent)
    : BcSkinUndoCommand(model, parent)
    , m_sound(sound)
    , m_modified(modified)
    , m_property(property)
    , m_backup(std::make_shared<SkinSound>(model))
{
    trace(Q_FUNC_INFO);
}

// The backup must be taken before the assignment, or undo would restore the edited values. The
// whole sound is assigned, not just m_property, so the edited copy has to carry the unedited
// values as well.
void ModifySoundUndoCommand::redo()
{
    const SkinModel2SPtr model = lockModel();
    if (!model)
        return;
    if (m_sound && m_modified) {
        *m_backup = *m_sound;
        *m_sound = *m_modified;
    }
    model->notifyChanged();
    trace(Q_FUNC_INFO);
}

void ModifySoundUndoCommand::undo()
{
    const SkinModel2SPtr model = lockModel();
    if (!model)
        return;
    if (m_sound && m_modified)
        *m_sound = *m_backup;
    model->notifyChanged();
    trace(Q_FUNC_INFO);
}

// The property is not compared here: QUndoStack offers only commands with an equal id(), and id()
// is the property. The backup is left alone, so an id changed from "a" to "ab" to "abc" goes back
// to "a" in one undo. A property without a case below stays a separate step.
bool ModifySoundUndoCommand::mergeWith(const QUndoCommand *other)
{
    const auto *later = dynamic_cast<const ModifySoundUndoCommand *>(other);
    if (!later || later->m_sound != m_sound || !m_modified || !later->m_modified)
        return false;
    switch (m_property) {
    case SkinPropertyIds::PropSoundId:
        m_modified->id = later->m_modified->id;
        return true;
    case SkinPropertyIds::PropSoundLevel:
        m_modified->level = later->m_modified->level;
        return true;
    case SkinPropertyIds::PropSoundLoop:
        m_modified->loop = later->m_modified->loop;
        return true;
    default:
        return false;
    }
}

// The id is read from the live sound, so after an id change redo traces the new id and undo the
// old one.
void ModifySoundUndoCommand::trace(const char *function) const
{
    qCDebug(lcSkinEditor).noquote() << "SkinUndoLog: " << function << " | Id: " << (m_sound ? m_sound->id : QString())
                                    << " | Modified Property: " << int(m_property);
}
