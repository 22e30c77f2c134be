/*
 * Carries out and reverses edits to project-wide data, with redo() applying the new state and
 * undo() putting the old one back. The constructors change nothing in the project, since pushing a
 * command on a QUndoStack runs its redo(). Commands for settings, titles, existing definitions and
 * the cloud id copy the old state in the constructor, so they must be built before the edit is
 * made. The two commands for single user data values look up the old value in redo() instead. When
 * the project or its configuration is gone, the writes are skipped silently, and most commands
 * finish by emitting a project signal.
 */
#include "project/projectdataundocommands.h"

#include "common/bclanguageselector.h"
#include "common/bclogging.h"
#include "config/bcconfigcustomproperty.h"
#include "config/bcconfigcustompropsvalues.h"
#include "config/tscconfigobject.h"
#include "project/bcobjectproject.h"

#include <QCoreApplication>

namespace projectdataundocommands {

// Chooses the signal by property type: user data definitions emit userdataUpdated, hotspot
// definitions emit activeObjectElementEdited, and any other type emits nothing.
void notifyForPropertyType(BcObjectProject &project, int propertyType)
{
    if (propertyType == SkinVariablePropertyUserdata)
        emit project.userdataUpdated();
    else if (propertyType == SkinVariablePropertyHotspot)
        emit project.activeObjectElementEdited();
}

// Finds the definition by name at the time of the call, so callers need not keep a pointer to it.
// An unknown name changes nothing.
void removeDefinition(TscConfigObject &config, const QString &name)
{
    if (BcConfigCustomProperty *definition = config.customProperty(name)) {
        // The definition leaves the configuration before it is freed, so the configuration is not
        // left with a pointer to deleted memory.
        config.removeCustomProperty(definition);
        delete definition;
    }
}

} // namespace projectdataundocommands

using projectdataundocommands::notifyForPropertyType;

// ---- translation settings ----

ModifyProjectSettingsUndoCommand::ModifyProjectSettingsUndoCommand(const std::shared_ptr<BcObjectProject> &project,
                                                                   BcProjectSettings *settings)
    : BcProjectUndoCommand(project)
    , m_settings(settings ? settings : new BcProjectSettings)
    , m_oldSettings(new BcProjectSettings(project))
{
    qCDebug(lcProject) << "UndoLog: ModifyProjectSettingsUndoCommand created";
}

// Both records belong to the command, including the one the caller passed in, so the caller must
// not delete it.
ModifyProjectSettingsUndoCommand::~ModifyProjectSettingsUndoCommand()
{
    delete m_settings;
    delete m_oldSettings;
}

// Stores all five settings for redo() and undo() alike, replacing the whole names map rather than
// merging into it. It emits nothing, because redo() may still have to extend the names before
// listeners are told.
void ModifyProjectSettingsUndoCommand::write(const BcProjectSettings &settings)
{
    const auto project = lockProject();
    if (!project || !project->configuration())
        return;
    TscConfigObjectProjectSettings *node = project->configuration()->projectsettings;
    node->setLanguage(settings.language);
    node->setTranslateHotspotMedia(settings.translateHotspotMedia);
    node->setTranslationsPath(settings.translationsPath);
    node->setTranslationsNames(settings.translationsNames);
    node->setTranslationsEnabled(settings.translationsEnabled);
}

void ModifyProjectSettingsUndoCommand::redo()
{
    qCDebug(lcProject) << "UndoLog: ModifyProjectSettingsUndoCommand redo";
    const auto project = lockProject();
    if (!project || !project->configuration())
        return;
    write(*m_settings);
    // Only a change of language adds a name. Going from "en" to "de" enters the display name of
    // "de" under the translated word "Project", while an edit that keeps the language leaves the
    // names exactly as written.
    if (m_settings->language != m_oldSettings->language) {
        TscConfigObjectProjectSettings *node = project->configuration()->projectsettings;
        // Read back after write(), which has just replaced the map; inserting the entry earlier
        // would lose it. The stored record stays untouched, so each redo builds the entry again.
        QMap<QString, QVariant> names = node->translationsNames();
        names.insert(QCoreApplication::translate("Project Language", "Project"),
                     languageDisplayName(m_settings->language));
        node->setTranslationsNames(names);
    }
    emit project->projectSettingsChanged();
}

void ModifyProjectSettingsUndoCommand::undo()
{
    qCDebug(lcProject) << "UndoLog: ModifyProjectSettingsUndoCommand undo";
    const auto project = lockProject();
    if (!project)
        return;
    // Since write() replaces the names map as a whole, the entry redo() may have inserted needs no
    // separate removal.
    write(*m_oldSettings);
    emit project->projectSettingsChanged();
}

// ---- state titles ----

ModifyStatesTitlesUndoCommand::ModifyStatesTitlesUndoCommand(const std::shared_ptr<BcObjectProject> &project,
                                                             const QStringList &titles)
    : BcProjectUndoCommand(project)
    , m_titles(titles)
{
    // Read now because redo() overwrites the stored titles. Without a configuration the old list
    // stays empty.
    if (project && project->configuration())
        m_oldTitles = project->configuration()->projectsettings->statesTitles();
    qCDebug(lcProject) << "UndoLog: ModifyStatesTitlesUndoCommand created";
}

// Shared by both directions; the operation text goes only into the log line.
void ModifyStatesTitlesUndoCommand::write(const QStringList &titles, const char *operation)
{
    qCDebug(lcProject) << "UndoLog: ModifyStatesTitlesUndoCommand" << operation;
    const auto project = lockProject();
    if (!project || !project->configuration())
        return;
    project->configuration()->projectsettings->setStatesTitles(titles);
    emit project->projectSettingsChanged();
}

// ---- user data ----

ModifyUserdataUndoCommand::ModifyUserdataUndoCommand(const std::shared_ptr<BcObjectProject> &project,
                                                     BcUserdata *userdata)
    : BcRecordUndoCommand(project, userdata, -1)
{
}

void ModifyUserdataUndoCommand::notify(BcObjectProject &project)
{
    emit project.userdataUpdated();
}

// ---- viewing parameters ----

ModifyViewingParametersUndoCommand::ModifyViewingParametersUndoCommand(const std::shared_ptr<BcObjectProject> &project,
                                                                       BcViewingParameters *parameters,
                                                                       ViewingParametersProperty property)
    : BcRecordUndoCommand(project, parameters, property)
{
}

void ModifyViewingParametersUndoCommand::write(BcObjectProject &project, const BcViewingParameters &parameters,
                                               bool undoing)
{
    Q_UNUSED(undoing);
    // Undo and redo store their record in the same way, so the direction is ignored. The flag is
    // true only when the edited property is VpZoomMax, and it stays the same for both directions.
    parameters.writeTo(*project.configuration(), property() == VpZoomMax);
}

void ModifyViewingParametersUndoCommand::notify(BcObjectProject &project)
{
    emit project.viewingParametersUpdated();
}

// Answers true only for the properties in the list. A new property stays unmergeable until it is
// added here.
bool ModifyViewingParametersUndoCommand::mergeable() const
{
    static const int mergeable[] = {VpDefaultColumn, VpDefaultRow, VpDefaultZoom, VpZoomMax, VpCenterX,
                                    VpCenterY,       VpPanMin,     VpPanMax,      VpTiltMin, VpTiltMax};
    return std::find(std::begin(mergeable), std::end(mergeable), property()) != std::end(mergeable);
}

// ---- custom properties ----

AddCustomPropertyUndoCommand::AddCustomPropertyUndoCommand(const std::shared_ptr<BcObjectProject> &project,
                                                           const QString &name, SkinVariableType type,
                                                           const QString &description,
                                                           SkinVariablePropertyType propertyType,
                                                           const QString &defaultValue)
    : BcProjectUndoCommand(project)
    , m_name(name)
    , m_type(type)
    , m_description(description)
    , m_propertyType(propertyType)
    , m_defaultValue(defaultValue)
{
}

// Builds a new definition from the stored fields on each call, because undo() deletes the previous
// one. No pointer to it is kept between calls.
void AddCustomPropertyUndoCommand::redo()
{
    const auto project = lockProject();
    if (!project || !project->configuration())
        return;
    project->configuration()->addCustomProperty(m_name, m_type, m_description, m_propertyType, m_defaultValue);
    notifyForPropertyType(*project, m_propertyType);
}

void AddCustomPropertyUndoCommand::undo()
{
    const auto project = lockProject();
    if (!project || !project->configuration())
        return;
    projectdataundocommands::removeDefinition(*project->configuration(), m_name);
    notifyForPropertyType(*project, m_propertyType);
}

DeleteCustomPropertyUndoCommand::DeleteCustomPropertyUndoCommand(const std::shared_ptr<BcObjectProject> &project,
                                                                 const QString &name)
    : BcProjectUndoCommand(project)
    , m_name(name)
{
    if (!project || !project->configuration())
        return;
    // The fields are copied by value because redo() deletes the definition, and undo() then has
    // nothing else to rebuild it from.
    if (const BcConfigCustomProperty *definition = project->configuration()->customProperty(name)) {
        m_type = SkinVariableType(definition->type());
        m_description = definition->description();
        m_propertyType = SkinVariablePropertyType(definition->propertyType());
        m_defaultValue = definition->defaultValue();
    }
}

void DeleteCustomPropertyUndoCommand::redo()
{
    const auto project = lockProject();
    if (!project || !project->configuration())
        return;
    projectdataundocommands::removeDefinition(*project->configuration(), m_name);
    // The definition no longer exists here, so the type comes from the copy made in the
    // constructor.
    notifyForPropertyType(*project, m_propertyType);
}

// Creates a new definition with the old contents; the deleted object itself does not come back, so
// pointers to it stay invalid.
void DeleteCustomPropertyUndoCommand::undo()
{
    const auto project = lockProject();
    if (!project || !project->configuration())
        return;
    project->configuration()->addCustomProperty(m_name, m_type, m_description, m_propertyType, m_defaultValue);
    notifyForPropertyType(*project, m_propertyType);
}

ModifyCustomPropertyUndoCommand::ModifyCustomPropertyUndoCommand(const std::shared_ptr<BcObjectProject> &project,
                                                                 const QString &name, const QString &description,
                                                                 const QString &defaultValue)
    : BcProjectUndoCommand(project)
    , m_name(name)
    , m_description(description)
    , m_defaultValue(defaultValue)
{
    if (!project || !project->configuration())
        return;
    if (const BcConfigCustomProperty *definition = project->configuration()->customProperty(name)) {
        m_oldDescription = definition->description();
        m_oldDefaultValue = definition->defaultValue();
    }
}

void ModifyCustomPropertyUndoCommand::write(const QString &description, const QString &defaultValue)
{
    const auto project = lockProject();
    if (!project || !project->configuration())
        return;
    // Looked up again on each call, because undoing and redoing an add or delete command replaces
    // the definition object under the same name. If the name is gone, nothing is written and no
    // signal is sent.
    BcConfigCustomProperty *definition = project->configuration()->customProperty(m_name);
    if (!definition)
        return;
    definition->setDescription(description);
    definition->setDefaultValue(defaultValue);
    notifyForPropertyType(*project, definition->propertyType());
}

ModifyUserdataCustomPropertyValueUndoCommand::ModifyUserdataCustomPropertyValueUndoCommand(
    const std::shared_ptr<BcObjectProject> &project, const QString &name, const QString &value)
    : BcProjectUndoCommand(project)
    , m_name(name)
    , m_value(value)
{
}

// Frees the value node only if undo() took it out of the list and left it with this command.
// Otherwise the node belongs to the project's list.
ModifyUserdataCustomPropertyValueUndoCommand::~ModifyUserdataCustomPropertyValueUndoCommand()
{
    if (m_owned)
        delete m_node;
}

// Overwrites an existing value after saving its old text, or adds the value if the name has none
// yet. Which of the two happened decides what undo() does.
void ModifyUserdataCustomPropertyValueUndoCommand::redo()
{
    const auto project = lockProject();
    if (!project || !project->configuration())
        return;
    BcConfigCustomPropsValues *values = project->configuration()->userdata->customprops;
    if (BcConfigCustomPropValue *node = values->findValue(m_name)) {
        m_node = node;
        m_oldValue = node->propValue();
        node->setPropValue(m_value);
    } else {
        // An earlier undo() left the removed node with this command. It is freed before addValue()
        // supplies a new one, since m_node is about to be overwritten.
        if (m_owned) {
            delete m_node;
            m_owned = false;
        }
        m_node = values->addValue(m_name);
        m_node->setPropValue(m_value);
        m_created = true;
    }
    emit project->userdataUpdated();
}

// Reverses whichever branch redo() took. If a name had no value and redo() added "5", the node is
// taken out again, so the name is absent rather than empty. If "3" was replaced by "5", "3" is
// written back.
void ModifyUserdataCustomPropertyValueUndoCommand::undo()
{
    const auto project = lockProject();
    if (!project || !project->configuration() || !m_node)
        return;
    if (m_created) {
        project->configuration()->userdata->customprops->removeValue(m_node);
        // removeValue() takes the node out of the list without freeing it, so from here the
        // command must delete it, either in the next redo() or in the destructor.
        m_owned = true;
        m_created = false;
    } else {
        m_node->setPropValue(m_oldValue);
    }
    emit project->userdataUpdated();
}

DeleteUserdataCustomPropertyValueUndoCommand::DeleteUserdataCustomPropertyValueUndoCommand(
    const std::shared_ptr<BcObjectProject> &project, const QString &name)
    : BcProjectUndoCommand(project)
    , m_name(name)
{
}

void DeleteUserdataCustomPropertyValueUndoCommand::redo()
{
    const auto project = lockProject();
    if (!project || !project->configuration())
        return;
    BcConfigCustomPropsValues *values = project->configuration()->userdata->customprops;
    // Reset on each run so that undo() acts only on what this redo() removed. Without the flag,
    // undoing the delete of an absent value would create an empty one.
    m_removed = false;
    if (BcConfigCustomPropValue *node = values->findValue(m_name)) {
        // The text must be saved before the node is deleted, as undo() has no other source for it.
        m_oldValue = node->propValue();
        values->removeValue(node);
        delete node;
        m_removed = true;
    }
}

void DeleteUserdataCustomPropertyValueUndoCommand::undo()
{
    const auto project = lockProject();
    if (!project || !project->configuration() || !m_removed)
        return;
    // The old node was freed, so a new one is added under the same name and given the saved text.
    BcConfigCustomPropValue *node = project->configuration()->userdata->customprops->addValue(m_name);
    node->setPropValue(m_oldValue);
}

// Reads the current id and account before redo() replaces them. A null project gives empty strings
// instead of being dereferenced.
BcloudSetIdUndoCommand::BcloudSetIdUndoCommand(const std::shared_ptr<BcObjectProject> &project, const QString &id,
                                               const QString &accountId)
    : BcProjectUndoCommand(project)
    , m_id(id)
    , m_accountId(accountId)
    , m_oldId(project ? project->cloudId() : QString())
    , m_oldAccountId(project ? project->cloudAccountId() : QString())
{
}

// Id and account go in through one call in both directions, so an id is never paired with the
// account of the other state.
void BcloudSetIdUndoCommand::redo()
{
    if (const auto project = lockProject())
        project->setCloudId(m_id, m_accountId);
}

void BcloudSetIdUndoCommand::undo()
{
    if (const auto project = lockProject())
        project->setCloudId(m_oldId, m_oldAccountId);
}
