// The custom properties of the project that the skin has no variable for yet, for the
// panel's "Add Variables to Skin". Read-only: clicks only select.
#pragma once

#include "common/bcedittable.h"
#include "skin/skintypes.h"

#include <QList>
#include <QString>

#include <memory>

class SkinModel2;

// One project property, as the table lists it.
struct CustomProperty {
    QString name;
    QString description;
    int type = 1;
    int propertyType = 0;
    QString defaultValue;
};

// The project's custom properties in the project's order; of two with one variable name
// the first wins, so one name never gives two skin variables.
QList<CustomProperty> projectCustomProperties(const BcObjectProject &project);
// The skin variable that stands for the property in a skin.
SkinVariableSPtr skinVariableFromCustomProperty(const CustomProperty &property);

class CustomPropertiesTable : public BcEditTable
{
    Q_OBJECT

public:
    // The project's definitions are read once, here; the first of two of one name wins.
    CustomPropertiesTable(const std::shared_ptr<SkinModel2> &skinModel, const std::shared_ptr<BcObjectProject> &project,
                          QWidget *parent);
    ~CustomPropertiesTable() override;

    QString cellText(int row, int column) const override;
    int shownCount() const { return int(m_shown.size()); }

signals:
    // The table became empty, or stopped being empty.
    void signalChangeVisibility();

public slots:
    void slotUpdateEditTable();
    // The records of the selected rows, in the order in which the rows were selected;
    // they live as long as the table.
    QList<CustomProperty *> getSelectedCustomProperties();

protected:
    void addRow(int row) override;
    void deleteRow(int row) override;

private:
    std::weak_ptr<SkinModel2> m_model;
    std::weak_ptr<BcObjectProject> m_project;
    QList<CustomProperty> m_records;
    // Per shown row, the index of its record.
    QList<int> m_shown;
};
