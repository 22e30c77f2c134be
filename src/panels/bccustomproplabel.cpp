/*
 * Shows the name cell of a property row and turns its context menu into signals. Nothing is
 * changed in the project here: the edit slots read the current definition, ask the user in a modal
 * dialog and emit the new value together with the part that was not edited. The definition is
 * fetched through labelDefinition each time instead of being kept, because the project is held
 * weakly and can change while a menu or dialog is open.
 */
#include "panels/bccustomproplabel.h"

#include "common/bcdialogrunner.h"
#include "config/bcconfigcustomproperty.h"
#include "config/skinvariabletype.h"
#include "config/tscconfigobject.h"
#include "panels/bccustompropedit.h"
#include "project/bcobjectproject.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>

namespace {

// Gives null when the project, its configuration or the property is missing. The lock ends on
// return, so the result does not keep the project alive: use it at once and fetch it again after a
// dialog has run.
BcConfigCustomProperty *labelDefinition(const std::weak_ptr<BcObjectProject> &weak, const QString &varName)
{
    const auto project = weak.lock();
    return project && project->configuration() ? project->configuration()->customProperty(varName) : nullptr;
}

} // namespace

BcCustomPropLabel::BcCustomPropLabel(const std::shared_ptr<BcObjectProject> &project, const QString &varName,
                                     QWidget *parent)
    : QWidget(parent)
    , m_project(project)
    , m_varName(varName)
{
    setObjectName(varName);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const BcConfigCustomProperty *definition = labelDefinition(m_project, varName);
    const QString description = definition ? definition->description() : QString();
    // An empty description falls back to the variable name, so the row still has a readable label.
    // The text is fixed here; a changed description shows up when the row is built again.
    m_label = new QLabel((description.isEmpty() ? varName : description) + QLatin1Char(':'), this);
    // Descriptions come from project and skin files: shown as written, never as a page.
    m_label->setTextFormat(Qt::PlainText);
    layout->addWidget(m_label);
    setToolTip(tr("Custom Property Variable Name: %1\nRight-click for options").arg(varName));
    // Without this policy Qt does not emit customContextMenuRequested, and the menu would not
    // open.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &BcCustomPropLabel::showContextMenu);
}

QString BcCustomPropLabel::text() const
{
    return m_label->text();
}

QMenu *BcCustomPropLabel::createContextMenu()
{
    auto *menu = new QMenu(this);
    QAction *remove =
        menu->addAction(QIcon(QStringLiteral(":/images/actions/edit_remove.png")), tr("Delete Custom Property"));
    connect(remove, &QAction::triggered, this, [this] { emit propDeleted(m_varName); });
    QAction *description = menu->addAction(QIcon(QStringLiteral(":/images/actions/edit.png")), tr("Edit Description"));
    connect(description, &QAction::triggered, this, &BcCustomPropLabel::editDescription);
    QAction *defaultValue =
        menu->addAction(QIcon(QStringLiteral(":/images/actions/edit.png")), tr("Edit Default Value"));
    connect(defaultValue, &QAction::triggered, this, &BcCustomPropLabel::editDefaultValue);
    // A hotspot-type property has no value to type in; asking would only blank its default.
    const BcConfigCustomProperty *definition = labelDefinition(m_project, m_varName);
    // With no definition the entry stays enabled, but editDefaultValue looks the definition up
    // itself and returns without asking.
    defaultValue->setEnabled(!definition || definition->type() != SkinVariableTypeHotspot);
    return menu;
}

void BcCustomPropLabel::showContextMenu(const QPoint &pos)
{
    QMenu *menu = createContextMenu();
    // exec runs its own event loop, and the slot of the chosen action, with any dialog it opens,
    // has finished by the time it returns. The position arrives in widget coordinates and exec
    // wants screen coordinates.
    menu->exec(mapToGlobal(pos));
    delete menu;
}

void BcCustomPropLabel::editDescription()
{
    const BcConfigCustomProperty *definition = labelDefinition(m_project, m_varName);
    if (!definition)
        return;
    QInputDialog dialog(this);
    dialog.setWindowTitle(tr("Edit Description"));
    dialog.setLabelText(tr("Description:"));
    dialog.setTextValue(definition->description());
    if (BcDialogRunner::current()->run(&dialog) != QDialog::Accepted)
        return;
    // The dialog ran modally: read the definition again, it may have gone meanwhile.
    definition = labelDefinition(m_project, m_varName);
    // The default value comes from the second lookup, so one that changed while the dialog was
    // open goes out in its current form.
    if (definition)
        emit descriptionEdited(m_varName, dialog.textValue(), definition->defaultValue());
}

void BcCustomPropLabel::editDefaultValue()
{
    const BcConfigCustomProperty *definition = labelDefinition(m_project, m_varName);
    if (!definition || definition->type() == SkinVariableTypeHotspot)
        return;
    // Copied before the dialog runs, so that the input mode chosen below and the way the answer is
    // read afterwards rest on the same type, even if the definition changes meanwhile.
    const int type = definition->type();
    QInputDialog dialog(this);
    dialog.setWindowTitle(tr("Edit Default Value"));
    dialog.setLabelText(tr("Default Value:"));
    if (type == SkinVariableTypeNumber) {
        dialog.setInputMode(QInputDialog::DoubleInput);
        dialog.setDoubleRange(CustomPropValue::minimum, CustomPropValue::maximum);
        dialog.setDoubleDecimals(2);
        dialog.setDoubleStep(1);
        dialog.setDoubleValue(CustomPropValue::number(definition->defaultValue()));
    } else if (type == SkinVariableTypeBoolean) {
        dialog.setComboBoxItems({tr("false"), tr("true")});
        dialog.setComboBoxEditable(false);
        dialog.setTextValue(tr("false"));
    } else {
        dialog.setTextValue(definition->defaultValue());
    }
    if (BcDialogRunner::current()->run(&dialog) != QDialog::Accepted)
        return;
    // Turns the answer into the stored form: 2.5 becomes "2.50", and the translated word from the
    // list becomes the plain "true" or "false" that the boolean editor looks up in its item data.
    QString value;
    if (type == SkinVariableTypeNumber)
        value = CustomPropValue::numberText(dialog.doubleValue());
    else if (type == SkinVariableTypeBoolean)
        value = dialog.textValue() == tr("true") ? QStringLiteral("true") : QStringLiteral("false");
    else
        value = dialog.textValue();
    // The pointer from before the dialog may be stale, and the signal needs the current
    // description.
    definition = labelDefinition(m_project, m_varName);
    if (definition)
        emit defaultValueEdited(m_varName, definition->description(), value);
}
