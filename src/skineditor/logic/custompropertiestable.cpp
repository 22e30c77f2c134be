/*
 * Lists the project properties whose names no skin variable bears. The constructor copies them
 * once into m_records, but no row appears until slotUpdateEditTable compares them with the skin's
 * variables and fills m_shown. Painting and selection then reach a record through m_shown, so that
 * list, rowCount and selectedRows have to change together. Clicks change nothing in the skin; the
 * selected records are handed out as pointers.
 */
#include "skineditor/logic/custompropertiestable.h"

#include "config/bcconfigcustomproperty.h"
#include "config/skinvariabletype.h"
#include "config/tscconfigobject.h"
#include "project/bcobjectproject.h"
#include "skin/skinvariable.h"
#include "skineditor/model/skinmodel2.h"

#include <QSet>

CustomPropertiesTable::CustomPropertiesTable(const std::shared_ptr<SkinModel2> &skinModel,
                                             const std::shared_ptr<BcObjectProject> &project, QWidget *parent)
    : BcEditTable(parent)
    , m_model(skinModel)
    , m_project(project)
{
    addColumn(tr("Name"), 100);
    addColumn(tr("Type"), 70);
    addColumn(tr("Description"), 150);
    multiSelection = true;
    keepSelectionOnFocusOut = true;
    showAddRow = false;
    showDeleteButtons = false;
    showHandles = false;
    stackWhenNarrow = true;
    contextMenuEnabled = false;

    if (project)
        m_records = projectCustomProperties(*project);
    updateHeight();
}

QList<CustomProperty> projectCustomProperties(const BcObjectProject &project)
{
    QList<CustomProperty> records;
    // A project without a configuration gives an empty list, and so an empty table.
    if (!project.configuration())
        return records;
    QSet<QString> names;
    for (const BcConfigCustomProperty *definition : std::as_const(project.configuration()->customProperties)) {
        const QString name = definition->variableName();
        if (names.contains(name))
            continue;
        names.insert(name);
        CustomProperty record;
        record.name = name;
        record.type = definition->type();
        record.propertyType = definition->propertyType();
        record.description = definition->description();
        record.defaultValue = definition->defaultValue();
        records.append(record);
    }
    return records;
}

SkinVariableSPtr skinVariableFromCustomProperty(const CustomProperty &property)
{
    auto variable = std::make_shared<SkinVariable>();
    variable->name = property.name;
    variable->type = property.type;
    variable->description = property.description;
    variable->propertyType = property.propertyType;
    variable->initValue = property.defaultValue;
    return variable;
}

CustomPropertiesTable::~CustomPropertiesTable() = default;

QString CustomPropertiesTable::cellText(int row, int column) const
{
    if (row < 0 || row >= m_shown.size())
        return QString();
    // Two steps: the row picks an index from m_shown, and that index picks the record.
    const CustomProperty &record = m_records.at(m_shown.at(row));
    switch (column) {
    case 0:
        return record.name;
    case 1:
        return EnumTable::SkinVariableType.name(record.type);
    case 2:
        return record.description;
    default:
        return QString();
    }
}

void CustomPropertiesTable::slotUpdateEditTable()
{
    const std::shared_ptr<SkinModel2> skin = m_model.lock();
    if (!skin)
        return;
    // Read before the list is cleared, so that the signal below goes out only when the table turns
    // empty or stops being empty.
    const bool wasShown = !m_shown.isEmpty();
    m_shown.clear();
    QSet<QString> variables;
    for (const SkinVariableSPtr &variable : std::as_const(skin->variables))
        variables.insert(variable->name);
    // With records a, b and c and a skin variable b, m_shown becomes {0, 2}: row 1 then shows c.
    for (int i = 0; i < m_records.size(); ++i) {
        if (!variables.contains(m_records.at(i).name))
            m_shown.append(i);
    }
    rowCount = int(m_shown.size());
    updateHeight();
    if (wasShown != !m_shown.isEmpty())
        emit signalChangeVisibility();
    // Selected rows are plain numbers that may now mean other records, so the selection and its
    // anchor are dropped instead of carried over.
    selectedRows.clear();
    anchorRow = -1;
    update();
    emit selectionChanged();
}

QList<CustomProperty *> CustomPropertiesTable::getSelectedCustomProperties()
{
    QList<CustomProperty *> list;
    for (int row : std::as_const(selectedRows)) {
        // Points into m_records itself, not at copies; adding or removing records later would
        // leave such pointers dangling.
        if (row >= 0 && row < m_shown.size())
            list.append(&m_records[m_shown.at(row)]);
    }
    return list;
}

// Neither an add line nor delete buttons are shown.
void CustomPropertiesTable::addRow(int) {}
void CustomPropertiesTable::deleteRow(int) {}
