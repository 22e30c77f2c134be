// The panel of the project's user data: eight descriptive texts and the values of the
// user-data custom properties. Each confirmed change becomes one edit of the project
// controller; the panel reloads when the project reports new user data.
#pragma once

#include "config/skinvariabletype.h"
#include "docks/base/propspanel.h"

#include <array>

class BcAddCustomPropButton;
class BcCustomPropsWidgets;
class QWidget;

class UserdataPropertiesWidget : public PropsPanel
{
    Q_OBJECT

public:
    UserdataPropertiesWidget(const BcObjectProjectControllerSPtr &controller, QWidget *parent = nullptr);

    BcCustomPropsWidgets *customProperties() const { return m_customProps; }
    BcAddCustomPropButton *addButton() const { return m_addButton; }

public slots:
    void updateValues();

private slots:
    void slotUserdataEdited();
    void slotAddCustomProperty();
    void slotCustomPropertyCreated(const QString &varName, SkinVariableType varType, const QString &description,
                                   SkinVariablePropertyType propType, const QString &defaultValue);
    void slotCustomPropertyValueEdited(const QString &varName, const QString &newValue);
    void slotCustomPropertyDeleted(const QString &varName);
    void slotCustomPropertyDescriptionEdited(const QString &varName, const QString &newDescription,
                                             const QString &defaultValue);
    void slotCustomPropertyDefaultValueEdited(const QString &varName, const QString &description,
                                              const QString &newDefaultValue);
    void slotBeginUndoMacro(const QString &text);
    void slotEndUndoMacro();

private:
    static constexpr int fieldCount = 8;
    QString fieldText(int field) const;
    void setFieldText(int field, const QString &text);

    std::array<QWidget *, fieldCount> m_fields{};
    BcAddCustomPropButton *m_addButton = nullptr;
    BcCustomPropsWidgets *m_customProps = nullptr;
};
