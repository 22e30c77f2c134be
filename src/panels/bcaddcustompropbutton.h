// The add button of a custom properties section: a click asks for a new property, and its
// menu (press and hold) also offers the variables of the project's skins that belong to
// the section's property type.
#pragma once

#include "config/skinvariabletype.h"

#include <QMap>
#include <QString>
#include <QToolButton>

#include <memory>

class BcObjectProject;
class QMenu;

class BcAddCustomPropButton : public QToolButton
{
    Q_OBJECT

public:
    BcAddCustomPropButton(const std::shared_ptr<BcObjectProject> &project, SkinVariablePropertyType propertyType,
                          QWidget *parent = nullptr);

    QMenu *popupMenu() const { return m_menu; }

signals:
    void propertyFromSkinVariable(const QString &varName, SkinVariableType varType, const QString &description,
                                  SkinVariablePropertyType propType, const QString &defaultValue);
    void beginUndoMacro(const QString &text);
    void endUndoMacro();

public slots:
    void populateMenu();
    void skinVariableSelected();
    void allSkinVariablesSelected();
    void emitClicked();

private:
    // What the menu keeps of a skin variable it offers.
    struct Variable
    {
        SkinVariableType type = SkinVariableTypeText;
        QString initValue;
        QString description;
        SkinVariablePropertyType propertyType = SkinVariablePropertyNone;
    };
    void emitVariable(const QString &name, const Variable &variable);

    std::weak_ptr<BcObjectProject> m_project;
    SkinVariablePropertyType m_propertyType;
    QMenu *m_menu = nullptr;
    QMap<QString, Variable> m_variables;
};
