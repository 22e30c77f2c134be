// Undo commands of project-wide data: translation settings, view-state titles, user
// data, viewing parameters, custom properties and the cloud id. The custom-property
// commands live here rather than with the skin editor because the project controller,
// below the skin editor, pushes them.
#pragma once

#include "config/skinvariabletype.h"
#include "project/bcobjectrecords.h"
#include "project/bcprojectundocommand.h"
#include "project/bcrecordundocommand.h"

#include <QStringList>

class BcConfigCustomPropValue;

// Replaces the translation settings as one record, so a single undo step covers all the fields
// edited together.
class ModifyProjectSettingsUndoCommand : public BcProjectUndoCommand
{
public:
    // Takes ownership of settings, which must therefore be allocated with new. Null is accepted
    // and stands for a default-constructed record.
    ModifyProjectSettingsUndoCommand(const std::shared_ptr<BcObjectProject> &project, BcProjectSettings *settings);
    ~ModifyProjectSettingsUndoCommand() override;
    void undo() override;
    void redo() override;

private:
    void write(const BcProjectSettings &settings);

    // Never null, because the constructor puts in a default record; redo() can dereference it
    // unchecked.
    BcProjectSettings *m_settings;
    // Snapshot of the project taken in the constructor. redo() also compares its language with the
    // new one.
    BcProjectSettings *m_oldSettings;
};

// Swaps the complete list of titles, so changing one title still stores the full list before and
// after.
class ModifyStatesTitlesUndoCommand : public BcProjectUndoCommand
{
public:
    ModifyStatesTitlesUndoCommand(const std::shared_ptr<BcObjectProject> &project, const QStringList &titles);
    void undo() override { write(m_oldTitles, "undo"); }
    void redo() override { write(m_titles, "redo"); }

private:
    void write(const QStringList &titles, const char *operation);

    QStringList m_oldTitles;
    QStringList m_titles;
};

class ModifyUserdataUndoCommand : public BcRecordUndoCommand<ModifyUserdataUndoCommand, BcUserdata>
{
public:
    // User data edits never merge: the merge id is -1.
    ModifyUserdataUndoCommand(const std::shared_ptr<BcObjectProject> &project, BcUserdata *userdata);

protected:
    void notify(BcObjectProject &project) override;
};

// The edited property serves as the merge id and also affects how the record is written back.
class ModifyViewingParametersUndoCommand
    : public BcRecordUndoCommand<ModifyViewingParametersUndoCommand, BcViewingParameters>
{
public:
    ModifyViewingParametersUndoCommand(const std::shared_ptr<BcObjectProject> &project, BcViewingParameters *parameters,
                                       ViewingParametersProperty property);

protected:
    bool mergeable() const override;
    void write(BcObjectProject &project, const BcViewingParameters &parameters, bool undoing) override;
    void notify(BcObjectProject &project) override;
};

// Keeps the parts of the definition rather than a pointer, as each undo deletes the object and
// each redo makes another.
class AddCustomPropertyUndoCommand : public BcProjectUndoCommand
{
public:
    AddCustomPropertyUndoCommand(const std::shared_ptr<BcObjectProject> &project, const QString &name,
                                 SkinVariableType type, const QString &description,
                                 SkinVariablePropertyType propertyType, const QString &defaultValue);
    void undo() override;
    void redo() override;

private:
    QString m_name;
    SkinVariableType m_type;
    QString m_description;
    SkinVariablePropertyType m_propertyType;
    QString m_defaultValue;
};

// The mirror image of the add command: redo removes the definition and undo recreates it from the
// fields copied at construction.
class DeleteCustomPropertyUndoCommand : public BcProjectUndoCommand
{
public:
    DeleteCustomPropertyUndoCommand(const std::shared_ptr<BcObjectProject> &project, const QString &name);
    void undo() override;
    void redo() override;

private:
    QString m_name;
    // The type, like the property type below, keeps this default only if the constructor finds no
    // definition of that name.
    SkinVariableType m_type = SkinVariableTypeNumber;
    QString m_description;
    SkinVariablePropertyType m_propertyType = SkinVariablePropertyUserdata;
    QString m_defaultValue;
};

// Changes only the description and default value. The name, type and property type stay as they
// are, and the name serves as the lookup key in both directions.
class ModifyCustomPropertyUndoCommand : public BcProjectUndoCommand
{
public:
    ModifyCustomPropertyUndoCommand(const std::shared_ptr<BcObjectProject> &project, const QString &name,
                                    const QString &description, const QString &defaultValue);
    void undo() override { write(m_oldDescription, m_oldDefaultValue); }
    void redo() override { write(m_description, m_defaultValue); }

private:
    void write(const QString &description, const QString &defaultValue);

    QString m_name;
    QString m_description;
    QString m_oldDescription;
    QString m_defaultValue;
    QString m_oldDefaultValue;
};

// Sets the user data value of one custom property, creating the value if needed. The two flags
// below record whether undo must remove the node and who has to free it.
class ModifyUserdataCustomPropertyValueUndoCommand : public BcProjectUndoCommand
{
public:
    ModifyUserdataCustomPropertyValueUndoCommand(const std::shared_ptr<BcObjectProject> &project, const QString &name,
                                                 const QString &value);
    ~ModifyUserdataCustomPropertyValueUndoCommand() override;
    void undo() override;
    void redo() override;

private:
    QString m_name;
    QString m_value;
    QString m_oldValue;
    // The node the last redo() changed or added; null until a redo() has reached the list, and
    // undo() does nothing while it is null.
    BcConfigCustomPropValue *m_node = nullptr;
    // Set when redo() had to add the value, and cleared once undo() has removed it.
    bool m_created = false;
    // Set when undo() takes the added node out of the list, which makes this command responsible
    // for deleting it.
    bool m_owned = false;
};

// Saves the text of the value, not its node, since redo() frees the node at once.
class DeleteUserdataCustomPropertyValueUndoCommand : public BcProjectUndoCommand
{
public:
    DeleteUserdataCustomPropertyValueUndoCommand(const std::shared_ptr<BcObjectProject> &project, const QString &name);
    void undo() override;
    void redo() override;

private:
    QString m_name;
    QString m_oldValue;
    // Whether the last redo() really found and removed a value; undo() adds nothing otherwise.
    bool m_removed = false;
};

// Stores id and account as pairs, old and new, so that they change together.
class BcloudSetIdUndoCommand : public BcProjectUndoCommand
{
public:
    BcloudSetIdUndoCommand(const std::shared_ptr<BcObjectProject> &project, const QString &id, const QString &accountId);
    void undo() override;
    void redo() override;

private:
    QString m_id;
    QString m_accountId;
    QString m_oldId;
    QString m_oldAccountId;
};
