#include "project/projectdataundocommands.h"

#include "config/bcconfigcustomproperty.h"
#include "config/bcconfigcustompropsvalues.h"
#include "config/tscconfigobject.h"
#include "project/bcobjectproject.h"

#include <QCoreApplication>
#include <QLocale>

namespace projectdataundocommands {

// The native name of a language code ("English" for "en"). The output export owns the
// language tables, but this library sits below it, so the little it needs is here.
QString languageName(const QString &code)
{
    const QLocale locale(code);
    QString name = locale.nativeLanguageName();
    if (name.isEmpty()) {
        name = QLocale::languageToString(locale.language());
        if (code.contains(QLatin1Char('-')))
            name = QStringLiteral("%1/%2").arg(name, QLocale::territoryToString(locale.territory()));
    }
    return name;
}

void notifyForPropertyType(BcObjectProject &project, int propertyType)
{
    if (propertyType == SkinVariablePropertyUserdata)
        emit project.userdataUpdated();
    else if (propertyType == SkinVariablePropertyHotspot)
        emit project.activeObjectElementEdited();
}

void removeDefinition(TscConfigObject &config, const QString &name)
{
    if (BcConfigCustomProperty *definition = config.customProperty(name)) {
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
    qDebug() << "UndoLog: ModifyProjectSettingsUndoCommand created";
}

ModifyProjectSettingsUndoCommand::~ModifyProjectSettingsUndoCommand()
{
    delete m_settings;
    delete m_oldSettings;
}

void ModifyProjectSettingsUndoCommand::write(const BcProjectSettings &settings)
{
    const auto project = lockProject();
    if (!project || !project->configuration())
        return;
    TscConfigObjectProjectSettings *node = project->configuration()->projectsettings;
    node->setString("language", settings.language);
    node->setInt("translatehotspotmedia", settings.translateHotspotMedia ? 1 : 0);
    node->setString("translationspath", settings.translationsPath);
    node->setTranslationsNames(settings.translationsNames);
    node->setTranslationsEnabled(settings.translationsEnabled);
}

void ModifyProjectSettingsUndoCommand::redo()
{
    qDebug() << "UndoLog: ModifyProjectSettingsUndoCommand redo";
    const auto project = lockProject();
    if (!project || !project->configuration())
        return;
    write(*m_settings);
    if (m_settings->language != m_oldSettings->language) {
        TscConfigObjectProjectSettings *node = project->configuration()->projectsettings;
        QMap<QString, QVariant> names = node->getMap("translationsnames");
        names.insert(QCoreApplication::translate("Project Language", "Project"),
                     projectdataundocommands::languageName(m_settings->language));
        node->setTranslationsNames(names);
    }
    emit project->projectSettingsChanged();
}

void ModifyProjectSettingsUndoCommand::undo()
{
    qDebug() << "UndoLog: ModifyProjectSettingsUndoCommand undo";
    const auto project = lockProject();
    if (!project)
        return;
    write(*m_oldSettings);
    emit project->projectSettingsChanged();
}

// ---- state titles ----

ModifyStatesTitlesUndoCommand::ModifyStatesTitlesUndoCommand(const std::shared_ptr<BcObjectProject> &project,
                                                             const QStringList &titles)
    : BcProjectUndoCommand(project)
    , m_titles(titles)
{
    if (project && project->configuration())
        m_oldTitles = project->configuration()->projectsettings->statesTitles();
    qDebug() << "UndoLog: ModifyStatesTitlesUndoCommand created";
}

void ModifyStatesTitlesUndoCommand::write(const QStringList &titles, const char *operation)
{
    qDebug() << "UndoLog: ModifyStatesTitlesUndoCommand" << operation;
    const auto project = lockProject();
    if (!project || !project->configuration())
        return;
    project->configuration()->projectsettings->setStatesTitles(titles);
    emit project->projectSettingsChanged();
}

// ---- user data ----

ModifyUserdataUndoCommand::ModifyUserdataUndoCommand(const std::shared_ptr<BcObjectProject> &project,
                                                     BcUserdata *userdata)
    : BcProjectUndoCommand(project)
    , m_userdata(userdata ? userdata : new BcUserdata)
    , m_oldUserdata(new BcUserdata)
{
    if (project && project->configuration())
        m_oldUserdata->readFrom(*project->configuration());
}

ModifyUserdataUndoCommand::~ModifyUserdataUndoCommand()
{
    delete m_userdata;
    delete m_oldUserdata;
}

void ModifyUserdataUndoCommand::write(const BcUserdata &userdata)
{
    const auto project = lockProject();
    if (!project || !project->configuration())
        return;
    TscConfigObjectUserdata *node = project->configuration()->userdata;
    node->setTitle(userdata.title);
    node->setDescription(userdata.description);
    node->setAuthor(userdata.author);
    node->setDateTime(userdata.dateTime);
    node->setCopyright(userdata.copyright);
    node->setSource(userdata.source);
    node->setInformation(userdata.information);
    node->setComment(userdata.comment);
    emit project->userdataUpdated();
}

// ---- viewing parameters ----

ModifyViewingParametersUndoCommand::ModifyViewingParametersUndoCommand(const std::shared_ptr<BcObjectProject> &project,
                                                                       BcViewingParameters *parameters,
                                                                       ViewingParametersProperty property)
    : BcProjectUndoCommand(project)
    , m_property(property)
    , m_parameters(parameters ? parameters : new BcViewingParameters)
    , m_oldParameters(new BcViewingParameters)
{
    if (project && project->configuration())
        m_oldParameters->readFrom(*project->configuration());
}

ModifyViewingParametersUndoCommand::~ModifyViewingParametersUndoCommand()
{
    delete m_parameters;
    delete m_oldParameters;
}

void ModifyViewingParametersUndoCommand::write(const BcViewingParameters &p)
{
    const auto project = lockProject();
    if (!project || !project->configuration())
        return;
    TscConfigObjectControl *node = project->configuration()->control;
    node->setInt("startcolumn", p.startColumn);
    node->setInt("startrow", p.startRow);
    node->setInt("startstate", p.startState);
    node->setControlType(p.controlType);
    node->setInt("wraphorizontal", p.wrapHorizontal ? 1 : 0);
    node->setInt("reversehorizontal", p.reverseHorizontal ? 1 : 0);
    node->setInt("wrapvertical", p.wrapVertical ? 1 : 0);
    node->setInt("reversevertical", p.reverseVertical ? 1 : 0);
    node->setInt("swapverticalhorizontal", p.swapVerticalHorizontal ? 1 : 0);
    node->setInt("allowzoom", p.allowZoom ? 1 : 0);
    node->setDouble("zoomdefault", p.zoomDefault);
    node->setZoomMaxUnit(p.zoomMaxUnit);
    if (m_property == VpZoomMax) {
        if (p.zoomMaxUnit == 0)
            node->setZoomMax(p.zoomMax);
        else
            node->setZoomMaxPixels(p.zoomMax);
    }
    node->setDouble("centerx", p.centerX);
    node->setDouble("centery", p.centerY);
    node->setInt("automovemode", p.autoMove ? 1 : 0);
    node->setDouble("panmin", p.panMin);
    node->setDouble("panmax", p.panMax);
    node->setDouble("tiltmin", p.tiltMin);
    node->setDouble("tiltmax", p.tiltMax);
    emit project->viewingParametersUpdated();
}

bool ModifyViewingParametersUndoCommand::mergeWith(const QUndoCommand *other)
{
    const auto *command = sameClass<ModifyViewingParametersUndoCommand>(other);
    if (!command || !lockProject())
        return false;
    static const int mergeable[] = {2, 3, 6, 8, 9, 10, 12, 13, 14, 15};
    if (std::find(std::begin(mergeable), std::end(mergeable), int(m_property)) == std::end(mergeable))
        return false;
    *m_parameters = *command->m_parameters;
    return true;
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
    notifyForPropertyType(*project, m_propertyType);
}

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

ModifyUserdataCustomPropertyValueUndoCommand::~ModifyUserdataCustomPropertyValueUndoCommand()
{
    if (m_owned)
        delete m_node;
}

void ModifyUserdataCustomPropertyValueUndoCommand::redo()
{
    const auto project = lockProject();
    if (!project || !project->configuration())
        return;
    BcConfigCustomPropsValues *values = project->configuration()->userdata->customprops;
    if (BcConfigCustomPropValue *node = values->findValue(m_name)) {
        m_node = node;
        m_oldValue = node->getString("propvalue", QString());
        node->setPropValue(m_value);
    } else {
        if (m_owned) {
            delete m_node;
            m_owned = false;
        }
        m_node = values->addValue();
        m_node->setVariableName(m_name);
        m_node->setPropValue(m_value);
        m_created = true;
    }
    emit project->userdataUpdated();
}

void ModifyUserdataCustomPropertyValueUndoCommand::undo()
{
    const auto project = lockProject();
    if (!project || !project->configuration() || !m_node)
        return;
    if (m_created) {
        project->configuration()->userdata->customprops->removeValue(m_node);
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
    m_removed = false;
    if (BcConfigCustomPropValue *node = values->findValue(m_name)) {
        m_oldValue = node->getString("propvalue", QString());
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
    BcConfigCustomPropValue *node = project->configuration()->userdata->customprops->addValue();
    node->setVariableName(m_name);
    node->setPropValue(m_oldValue);
}

BcloudSetIdUndoCommand::BcloudSetIdUndoCommand(const std::shared_ptr<BcObjectProject> &project, const QString &id,
                                               const QString &accountId)
    : BcProjectUndoCommand(project)
    , m_id(id)
    , m_accountId(accountId)
    , m_oldId(project ? project->cloudId() : QString())
    , m_oldAccountId(project ? project->cloudAccountId() : QString())
{
}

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
