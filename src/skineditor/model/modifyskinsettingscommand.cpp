#include "skineditor/model/modifyskinsettingscommand.h"

#include "common/bclogging.h"

#include <QDebug>

namespace modifyskinsettingscommand {

// The skin's member for a numeric setting; null for the rest.
int Skin::*numberMember(SkinProperties::CanvasProperties prop)
{
    switch (prop) {
    case SkinProperties::CanvasWidth:
        return &Skin::width;
    case SkinProperties::CanvasHeight:
        return &Skin::height;
    case SkinProperties::CanvasGrid:
        return &Skin::grid;
    case SkinProperties::CanvasMarginTop:
        return &Skin::marginTop;
    case SkinProperties::CanvasMarginBottom:
        return &Skin::marginBottom;
    case SkinProperties::CanvasMarginLeft:
        return &Skin::marginLeft;
    case SkinProperties::CanvasMarginRight:
        return &Skin::marginRight;
    default:
        return nullptr;
    }
}

QString Skin::*textMember(SkinProperties::CanvasProperties prop)
{
    switch (prop) {
    case SkinProperties::CanvasEmbeddedStylesheet:
        return &Skin::embeddedStylesheet;
    case SkinProperties::CanvasSkinNotes:
        return &Skin::skinNotes;
    case SkinProperties::CanvasLanguage:
        return &Skin::language;
    default:
        return nullptr;
    }
}

} // namespace modifyskinsettingscommand

ModifySkinSettingsCommand::ModifySkinSettingsCommand(const SkinModel2SPtr &model, int value,
                                                     SkinProperties::CanvasProperties prop, QUndoCommand *parent)
    : BcSkinUndoCommand(model, parent)
    , m_setting(prop)
    , m_newValue(value)
{
    if (model)
        m_oldValue = intSetting(*model, prop);
    qCDebug(lcSkinEditor) << "SkinUndoLog: " << Q_FUNC_INFO << " | Property: " << int(m_setting)
                          << " | New Value: " << m_newValue;
}

ModifySkinSettingsCommand::ModifySkinSettingsCommand(const SkinModel2SPtr &model, const QString &value,
                                                     SkinProperties::CanvasProperties prop, QUndoCommand *parent)
    : BcSkinUndoCommand(model, parent)
    , m_setting(prop)
    , m_newText(value.isEmpty() ? QStringLiteral(" ") : value)
{
    if (model)
        m_oldText = textSetting(*model, prop);
    qCDebug(lcSkinEditor) << "SkinUndoLog: " << Q_FUNC_INFO << " | Property: " << int(m_setting)
                          << " | New Value: " << m_newText;
}

ModifySkinSettingsCommand::~ModifySkinSettingsCommand() = default;

bool ModifySkinSettingsCommand::isTextSetting(SkinProperties::CanvasProperties prop)
{
    return modifyskinsettingscommand::textMember(prop) != nullptr;
}

int ModifySkinSettingsCommand::intSetting(const Skin &skin, SkinProperties::CanvasProperties prop)
{
    const auto member = modifyskinsettingscommand::numberMember(prop);
    return member ? skin.*member : 0;
}

QString ModifySkinSettingsCommand::textSetting(const Skin &skin, SkinProperties::CanvasProperties prop)
{
    const auto member = modifyskinsettingscommand::textMember(prop);
    return member ? skin.*member : QString();
}

void ModifySkinSettingsCommand::apply(Skin &skin, int value, const QString &text) const
{
    if (const auto number = modifyskinsettingscommand::numberMember(m_setting))
        skin.*number = value;
    else if (const auto member = modifyskinsettingscommand::textMember(m_setting))
        skin.*member = text;
}

QString ModifySkinSettingsCommand::newValueText() const
{
    return m_newText.isEmpty() ? QString::number(m_newValue) : m_newText;
}

void ModifySkinSettingsCommand::redo()
{
    const SkinModel2SPtr model = lockModel();
    if (!model)
        return;
    apply(*model, m_newValue, m_newText);
    model->notifyChanged();
    qCDebug(lcSkinEditor) << "SkinUndoLog: " << Q_FUNC_INFO << " | Property: " << int(m_setting)
                          << " | New Value: " << newValueText();
}

void ModifySkinSettingsCommand::undo()
{
    const SkinModel2SPtr model = lockModel();
    if (!model)
        return;
    apply(*model, m_oldValue, m_oldText);
    model->notifyChanged();
    qCDebug(lcSkinEditor) << "SkinUndoLog: " << Q_FUNC_INFO << " | Property: " << int(m_setting)
                          << " | New Value: " << newValueText();
}

bool ModifySkinSettingsCommand::mergeWith(const QUndoCommand *other)
{
    const auto *later = dynamic_cast<const ModifySkinSettingsCommand *>(other);
    if (!later || later->m_setting != m_setting || isTextSetting(m_setting))
        return false;
    // The old value stays the one from before the first change of the run.
    m_newValue = later->m_newValue;
    m_newText = later->m_newText;
    return true;
}
