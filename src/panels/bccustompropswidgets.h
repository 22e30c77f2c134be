// The rows of the custom properties of one property type (user data or hotspots): a
// labels column and a values column that the hosting panel places side by side, the add
// dialog, and the signals through which the host records every change.
#pragma once

#include "config/skinvariabletype.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class BcCustomPropEdit;
class BcCustomPropLabel;
class BcObjectProject;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QWidget;

// Why a variable name cannot be used, or empty when it can: it must not be empty, may
// hold only ASCII letters, digits and "_", and no definition of the project (of any
// property type) may have it already.
QString variableNameProblem(const BcObjectProject &project, const QString &name);
// The same check, showing the reason in a warning box; true when the name can be used.
bool checkVariableName(const std::shared_ptr<BcObjectProject> &project, const QString &name);

class BcCustomPropsWidgets : public QObject
{
    Q_OBJECT

public:
    BcCustomPropsWidgets(const std::shared_ptr<BcObjectProject> &project, SkinVariablePropertyType propertyType);
    ~BcCustomPropsWidgets() override;

    void showAddPropertyDialog();
    // Brings the rows in line with the definitions and shows every default value.
    void updateWidgets();
    void setPropertyValue(const QString &varName, const QString &value);

    // Owned here until the host puts them into its layout.
    QWidget *labelsWidget() const { return m_labelsWidget.data(); }
    QWidget *valuesWidget() const { return m_valuesWidget.data(); }
    const QList<BcCustomPropEdit *> &edits() const { return m_edits; }
    const QList<BcCustomPropLabel *> &labels() const { return m_labels; }

signals:
    void signalPropertyCreated(const QString &varName, SkinVariableType varType, const QString &description,
                               SkinVariablePropertyType propType, const QString &defaultValue);
    void signalPropertyValueEdited(const QString &varName, const QString &newValue);
    void signalPropertyDescriptionEdited(const QString &varName, const QString &newDescription,
                                         const QString &defaultValue);
    void signalPropertyDefaultValueEdited(const QString &varName, const QString &description,
                                          const QString &newDefaultValue);
    void signalPropertyDeleted(const QString &varName);

public slots:
    void propTypeChanged();
    void propValueEdited(const QString &varName, const QString &newValue);
    void propDescriptionEdited(const QString &varName, const QString &newDescription, const QString &defaultValue);
    void propDefaultValueEdited(const QString &varName, const QString &description, const QString &newDefaultValue);
    void propDeleted(const QString &varName);

private:
    bool rowsMatch(const BcObjectProject &project) const;
    void rebuildRows(const std::shared_ptr<BcObjectProject> &project);

    std::weak_ptr<BcObjectProject> m_project;
    SkinVariablePropertyType m_propertyType;
    // The host's layout adopts the columns; whichever of the two goes first, the other
    // never sees a dangling column.
    QPointer<QWidget> m_labelsWidget;
    QPointer<QWidget> m_valuesWidget;
    QList<BcCustomPropEdit *> m_edits;
    QList<BcCustomPropLabel *> m_labels;
    // The add dialog's type list and default-value editors while it runs.
    QComboBox *m_dialogType = nullptr;
    QLineEdit *m_dialogText = nullptr;
    QDoubleSpinBox *m_dialogNumber = nullptr;
    QComboBox *m_dialogBoolean = nullptr;
};
