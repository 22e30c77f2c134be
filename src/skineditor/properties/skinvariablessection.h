// The Variables section: the skin's variables, and below them the project's properties
// that are no skin variables yet, to be added as variables in one step.
#pragma once

#include "skineditor/properties/skinpropertiessection.h"

class CustomPropertiesTable;
class VariablesTable;

class SkinVariablesSection : public SkinPropertiesSection
{
    Q_OBJECT

public:
    explicit SkinVariablesSection(SkinProperties &panel);

    // The skin's variables table; its usage searches go to the window.
    VariablesTable *variablesTable() const { return m_variablesTable; }
    QList<SkinVariableSPtr> selectedVariables() const;

    void refreshTables(const SkinModel2 &model) override;

    // Adds the project properties selected in the project properties table as skin
    // variables, in one step.
    void addCustomPropertyVariables();
    // The project-properties block shows only while its table lists something.
    void showHideCustomProperties();
    // Empties the element selection and shows the variable in the Variables section.
    void selectVariable(SkinVariable *var);

private:
    void createCustomPropertiesBlock(const SkinModel2SPtr &model);

    VariablesTable *m_variablesTable = nullptr;
    QWidget *m_customPropertiesBlock = nullptr;
    CustomPropertiesTable *m_customPropertiesTable = nullptr;
    // The variable count the project properties table last listed against.
    int m_cachedVariableCount = -1;
};
