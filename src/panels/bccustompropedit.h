// The value editor of one custom property row: a text field, a number field or a
// true/false list, by the property's type. It shows values without reporting them and
// reports a value the user changed.
#pragma once

#include "config/skinvariabletype.h"

#include <QString>
#include <QWidget>

#include <memory>

class BcFocusDoubleSpinBox;
class BcMarkdownHtmlLineEdit;
class BcObjectProject;
class QComboBox;

class BcCustomPropEdit : public QWidget
{
    Q_OBJECT

public:
    BcCustomPropEdit(const std::shared_ptr<BcObjectProject> &project, const QString &varName,
                     QWidget *parent = nullptr);

    // Shows the definition's default value and makes it the current value.
    void loadDefaultValue();
    // Shows a value and makes it the current value, reporting nothing.
    void setValue(const QString &value);

    QString varName() const { return m_varName; }
    // Description and type as they were when the editor was built.
    QString description() const { return m_description; }
    SkinVariableType type() const { return m_type; }
    QString value() const { return m_value; }

    // The editors, null where the type has none.
    BcMarkdownHtmlLineEdit *textEdit() const { return m_text; }
    BcFocusDoubleSpinBox *numberEdit() const { return m_number; }
    QComboBox *booleanEdit() const { return m_boolean; }

signals:
    void valueEdited(const QString &varName, const QString &newValue);

public slots:
    void slotValueEdited();

private:
    QString editorValue() const;
    bool sameValue(const QString &shown) const;

    std::weak_ptr<BcObjectProject> m_project;
    QString m_varName;
    QString m_description;
    SkinVariableType m_type = SkinVariableTypeText;
    QString m_value;
    bool m_updating = false;
    BcMarkdownHtmlLineEdit *m_text = nullptr;
    BcFocusDoubleSpinBox *m_number = nullptr;
    QComboBox *m_boolean = nullptr;
};

// Shared by the value editor, the add dialog and the default-value dialog.
namespace CustomPropValue {
constexpr double minimum = -99999999.99;
constexpr double maximum = 99999999.99;
// A number as stored: fixed notation with two decimals.
QString numberText(double value);
// The stored text read as a number; 0 when it is none.
double number(const QString &text);
// Fills a list with "false"/"true" or "true"/"false" (translated, the words as data).
void fillBooleanBox(QComboBox *box, bool falseFirst);
} // namespace CustomPropValue
