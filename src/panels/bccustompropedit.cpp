/*
 * Builds one editor widget for a named custom property and carries text between that widget and
 * the stored value. The constructor picks the editor from the definition's type; values come in
 * through setValue, which records them in m_value, and user edits leave through slotValueEdited,
 * which compares the editor with m_value before it emits. m_updating keeps the two directions
 * apart. The project is held weakly, so the definition is looked up again whenever the default is
 * loaded.
 */
#include "panels/bccustompropedit.h"

#include "common/bcfocusdoublespinbox.h"
#include "common/bcmarkdownhtmllineedit.h"
#include "config/bcconfigcustomproperty.h"
#include "config/tscconfigobject.h"
#include "project/bcobjectproject.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLineEdit>

#include <cmath>

namespace CustomPropValue {

QString numberText(double value)
{
    return QString::number(value, 'f', 2);
}

double number(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

void fillBooleanBox(QComboBox *box, bool falseFirst)
{
    const char *const words[] = {QT_TRANSLATE_NOOP("BcCustomPropEdit", "true"),
                                 QT_TRANSLATE_NOOP("BcCustomPropEdit", "false")};
    for (int i = 0; i < 2; ++i) {
        // With falseFirst, i = 0 picks words[1], "false". Just the visible text is translated; the
        // item data stays the plain word, so lookups do not depend on the language.
        const char *word = words[falseFirst ? 1 - i : i];
        box->addItem(QCoreApplication::translate("BcCustomPropEdit", word), QString::fromLatin1(word));
    }
}

} // namespace CustomPropValue

BcCustomPropEdit::BcCustomPropEdit(const std::shared_ptr<BcObjectProject> &project, const QString &varName,
                                   QWidget *parent)
    : QWidget(parent)
    , m_project(project)
    , m_varName(varName)
{
    setObjectName(varName);
    const BcConfigCustomProperty *definition =
        project && project->configuration() ? project->configuration()->customProperty(varName) : nullptr;
    if (definition) {
        m_description = definition->description();
        m_type = SkinVariableType(definition->type());
    }

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    switch (m_type) {
    case SkinVariableTypeText:
        m_text = new BcMarkdownHtmlLineEdit(tr("Value"), false, QString(), false, this);
        if (m_text->lineEdit)
            m_text->lineEdit->setToolTip(tr("Placeholder: $(*%1)").arg(varName));
        connect(m_text, &BcMarkdownHtmlLineEdit::editingFinished, this, &BcCustomPropEdit::slotValueEdited);
        layout->addWidget(m_text);
        break;
    case SkinVariableTypeNumber:
        m_number = new BcFocusDoubleSpinBox(this);
        m_number->setRange(CustomPropValue::minimum, CustomPropValue::maximum);
        m_number->setDecimals(2);
        m_number->setSingleStep(1);
        connect(m_number, &BcFocusDoubleSpinBox::editingFinished, this, &BcCustomPropEdit::slotValueEdited);
        layout->addWidget(m_number);
        layout->addStretch();
        break;
    case SkinVariableTypeBoolean:
        m_boolean = new QComboBox(this);
        CustomPropValue::fillBooleanBox(m_boolean, false);
        connect(m_boolean, &QComboBox::currentIndexChanged, this, &BcCustomPropEdit::slotValueEdited);
        layout->addWidget(m_boolean);
        layout->addStretch();
        break;
    case SkinVariableTypeHotspot:
        break;
    }
    // Runs last because setValue fills whichever editor the switch created. Without a definition
    // m_type keeps its text default and the field stays empty.
    loadDefaultValue();
}

void BcCustomPropEdit::loadDefaultValue()
{
    const auto project = m_project.lock();
    const BcConfigCustomProperty *definition =
        project && project->configuration() ? project->configuration()->customProperty(m_varName) : nullptr;
    if (definition)
        setValue(definition->defaultValue());
}

void BcCustomPropEdit::setValue(const QString &value)
{
    // Changing the boolean list emits currentIndexChanged, which is connected to slotValueEdited;
    // the flag keeps that from going out as a user's edit.
    m_updating = true;
    m_value = value;
    if (m_text)
        m_text->setText(value);
    if (m_number)
        m_number->setValue(CustomPropValue::number(value));
    // findData gives -1 for a value that is neither "true" nor "false", which leaves the list
    // without a selection.
    if (m_boolean)
        m_boolean->setCurrentIndex(m_boolean->findData(value, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive));
    m_updating = false;
}

QString BcCustomPropEdit::editorValue() const
{
    if (m_text)
        return m_text->text();
    if (m_number)
        return CustomPropValue::numberText(m_number->value());
    if (m_boolean)
        return m_boolean->currentData().toString();
    return m_value;
}

// Numbers compare by value, so that leaving an untouched "5" records nothing although
// the field shows "5.00".
bool BcCustomPropEdit::sameValue(const QString &shown) const
{
    if (shown == m_value)
        return true;
    if (!m_number)
        return false;
    bool ok = false;
    // The stored text is brought to the field's two decimals first, so "5.004" also matches a
    // shown "5.00".
    const double stored = m_value.trimmed().toDouble(&ok);
    return ok && CustomPropValue::numberText(stored) == shown;
}

void BcCustomPropEdit::slotValueEdited()
{
    if (m_updating)
        return;
    // m_value is not changed here: the old value stays the reference for later comparisons until
    // setValue is called with the new one.
    const QString shown = editorValue();
    if (!sameValue(shown))
        emit valueEdited(m_varName, shown);
}
