// What the panel offers of its skin-wide and logic parts to the window (the variables
// table, the rows selected in the logic tables, the project properties' slots), and the
// dialog of several lines in which every section edits a long line.
#include "skineditor/skinproperties.h"

#include "common/bcmultilineinputdialog.h"
#include "skineditor/properties/skinlogicsection.h"
#include "skineditor/properties/skinvariablessection.h"

#include <QLineEdit>

VariablesTable *SkinProperties::variablesTable() const
{
    return m_variablesSection->variablesTable();
}

QList<SkinElementActionSPtr> SkinProperties::selectedActions() const
{
    return m_logicSection->selectedActions();
}

QList<SkinElementModifierSPtr> SkinProperties::selectedModifiers() const
{
    return m_logicSection->selectedModifiers();
}

QList<SkinVariableSPtr> SkinProperties::selectedVariables() const
{
    return m_variablesSection->selectedVariables();
}

void SkinProperties::slotAddCustPropVariables()
{
    m_variablesSection->addCustomPropertyVariables();
}

void SkinProperties::slotShowHideCustomProperties()
{
    m_variablesSection->showHideCustomProperties();
}

void SkinProperties::slotSelectVariable(SkinVariable *var)
{
    m_variablesSection->selectVariable(var);
}

void SkinProperties::editLineInDialog(QLineEdit *edit, const QString &caption)
{
    BcMultiLineInputDialog dialog(this, tr("Enter Value"), caption, edit->text(), false, true);
    bool accepted = false;
    const QString text = dialog.getText(&accepted);
    if (m_editorWindow)
        m_editorWindow->raise();
    if (!accepted || text == edit->text())
        return;
    edit->setText(text);
    // Each field reports the edit by the signal its binding listens to.
    emit edit->textEdited(text);
    emit edit->editingFinished();
}
