/*
 * A tool button whose menu offers skin variables of one property type as new custom properties of
 * the project. The menu is rebuilt each time it is about to show, and the details of the offered
 * variables are kept by name until one is chosen. The button changes nothing in the project
 * itself: a choice is reported through signals, and the receiver has to create the property.
 */
#include "panels/bcaddcustompropbutton.h"

#include "config/bcconfigcustomproperty.h"
#include "config/tscconfigobject.h"
#include "panels/bccustompropswidgets.h"
#include "panels/outputskins.h"
#include "project/bcobjectproject.h"
#include "skin/skinvariable.h"
#include "skineditor/model/skinmodel2.h"

#include <QMenu>
#include <QSet>

BcAddCustomPropButton::BcAddCustomPropButton(const std::shared_ptr<BcObjectProject> &project,
                                             SkinVariablePropertyType propertyType, QWidget *parent)
    : QToolButton(parent)
    , m_project(project)
    , m_propertyType(propertyType)
    , m_menu(new QMenu(this))
{
    setIcon(QIcon(QStringLiteral(":/images/actions/add.png")));
    setToolTip(tr("Add Custom Property"));
    // A plain click acts as a button press; the menu opens when the button is held down.
    setPopupMode(QToolButton::DelayedPopup);
    setMenu(m_menu);
    connect(m_menu, &QMenu::aboutToShow, this, &BcAddCustomPropButton::populateMenu);
}

void BcAddCustomPropButton::populateMenu()
{
    // The project is held weakly and may be gone by now; the menu then stays as it was.
    const auto project = m_project.lock();
    if (!project || !project->configuration())
        return;
    m_menu->clear();
    m_variables.clear();
    m_menu->addAction(tr("Add Custom Property"), this, &BcAddCustomPropButton::emitClicked);
    QMenu *skinMenu = m_menu->addMenu(tr("Create Property from Skin Variable"));

    // Holds the project's own names first and then each name offered, so a variable found in two
    // skins appears once, with the details from the first skin.
    QSet<QString> taken;
    for (const BcConfigCustomProperty *definition : project->configuration()->customProperties)
        taken.insert(definition->variableName());
    OutputSkins::forEach(project, [&](const SkinModel2 &skin) {
        int offered = 0;
        for (const SkinVariableSPtr &variable : skin.variables) {
            if (variable->propertyType == SkinVariablePropertyNone || variable->propertyType != m_propertyType
                || taken.contains(variable->name))
                continue;
            // Skin variables are created without the add dialog, so their names get the
            // same check here; a name the project could not hold is not offered.
            if (!variableNameProblem(*project, variable->name).isEmpty())
                continue;
            taken.insert(variable->name);
            skinMenu->addAction(variable->name, this, &BcAddCustomPropButton::skinVariableSelected);
            // Keyed by the action's text, which is how skinVariableSelected finds the entry again
            // without going back to the skins.
            m_variables.insert(variable->name,
                               Variable{SkinVariableType(variable->type), variable->initValue, variable->description,
                                        SkinVariablePropertyType(variable->propertyType)});
            ++offered;
        }
        if (offered > 1) {
            skinMenu->addSeparator();
            skinMenu->addAction(tr("all"), this, &BcAddCustomPropButton::allSkinVariablesSelected);
        }
    });
    skinMenu->setEnabled(!m_variables.isEmpty());
}

void BcAddCustomPropButton::emitVariable(const QString &name, const Variable &variable)
{
    emit propertyFromSkinVariable(name, variable.type, variable.description, variable.propertyType,
                                  variable.initValue);
}

void BcAddCustomPropButton::skinVariableSelected()
{
    // sender() is set only while a signal is being delivered, so a direct call of this slot does
    // nothing.
    const auto *action = qobject_cast<QAction *>(sender());
    if (!action)
        return;
    const QString name = action->text();
    const auto it = m_variables.constFind(name);
    if (it != m_variables.constEnd())
        emitVariable(name, *it);
}

void BcAddCustomPropButton::allSkinVariablesSelected()
{
    // The begin and end signals enclose the single ones, which lets a receiver group them into one
    // undo step.
    emit beginUndoMacro(tr("Add Custom Properties"));
    // QMap keeps its keys in character-code order.
    for (auto it = m_variables.constBegin(); it != m_variables.constEnd(); ++it)
        emitVariable(it.key(), it.value());
    emit endUndoMacro();
}

void BcAddCustomPropButton::emitClicked()
{
    // The first menu entry sends the button's own clicked signal, so receivers handle both ways
    // alike.
    emit clicked(false);
}
