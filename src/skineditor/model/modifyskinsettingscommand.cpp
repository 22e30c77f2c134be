/*
 * Maps each skin-wide setting to a data member of Skin, an int or a QString, and reads or writes
 * the skin through that member pointer. The constructors read the old value from the model, so a
 * command must be built before the setting changes. After that redo and undo differ only in the
 * pair of values they hand to apply, and both notify the model once the value is in place. The
 * setting, not the constructor used, decides whether the number or the text is written.
 */
#include "skineditor/model/modifyskinsettingscommand.h"

#include "common/bclogging.h"

#include <QDebug>

namespace modifyskinsettingscommand {

// The skin's member for a numeric setting; null for the rest.
int Skin::*numberMember(SkinPropertyIds::CanvasProperties prop)
{
    switch (prop) {
    case SkinPropertyIds::CanvasWidth:
        return &Skin::width;
    case SkinPropertyIds::CanvasHeight:
        return &Skin::height;
    case SkinPropertyIds::CanvasGrid:
        return &Skin::grid;
    case SkinPropertyIds::CanvasMarginTop:
        return &Skin::marginTop;
    case SkinPropertyIds::CanvasMarginBottom:
        return &Skin::marginBottom;
    case SkinPropertyIds::CanvasMarginLeft:
        return &Skin::marginLeft;
    case SkinPropertyIds::CanvasMarginRight:
        return &Skin::marginRight;
    default:
        return nullptr;
    }
}

// Text counterpart of numberMember. The two tables share no setting, so apply may ask them in
// either order.
QString Skin::*textMember(SkinPropertyIds::CanvasProperties prop)
{
    switch (prop) {
    case SkinPropertyIds::CanvasEmbeddedStylesheet:
        return &Skin::embeddedStylesheet;
    case SkinPropertyIds::CanvasSkinNotes:
        return &Skin::skinNotes;
    case SkinPropertyIds::CanvasLanguage:
        return &Skin::language;
    default:
        return nullptr;
    }
}

} // namespace modifyskinsettingscommand

// prop has to be a numeric setting: for a text setting the old number would read as 0, and redo
// would write the empty m_newText.
ModifySkinSettingsCommand::ModifySkinSettingsCommand(const SkinModel2SPtr &model, int value,
                                                     SkinPropertyIds::CanvasProperties prop, QUndoCommand *parent)
    : BcSkinUndoCommand(model, parent)
    , m_setting(prop)
    , m_newValue(value)
{
    if (model)
        m_oldValue = intSetting(*model, prop);
    qCDebug(lcSkinEditor) << "SkinUndoLog: " << Q_FUNC_INFO << " | Property: " << int(m_setting)
                          << " | New Value: " << m_newValue;
}

// The space put in for an empty value also keeps m_newText non-empty, which newValueText needs to
// tell a text command from a numeric one. The old text is kept as read, so undo can bring back an
// empty one.
ModifySkinSettingsCommand::ModifySkinSettingsCommand(const SkinModel2SPtr &model, const QString &value,
                                                     SkinPropertyIds::CanvasProperties prop, QUndoCommand *parent)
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

bool ModifySkinSettingsCommand::isTextSetting(SkinPropertyIds::CanvasProperties prop)
{
    return modifyskinsettingscommand::textMember(prop) != nullptr;
}

int ModifySkinSettingsCommand::intSetting(const Skin &skin, SkinPropertyIds::CanvasProperties prop)
{
    const auto member = modifyskinsettingscommand::numberMember(prop);
    return member ? skin.*member : 0;
}

QString ModifySkinSettingsCommand::textSetting(const Skin &skin, SkinPropertyIds::CanvasProperties prop)
{
    const auto member = modifyskinsettingscommand::textMember(prop);
    return member ? skin.*member : QString();
}

// A setting found in neither table leaves the skin as it is.
void ModifySkinSettingsCommand::apply(Skin &skin, int value, const QString &text) const
{
    if (const auto number = modifyskinsettingscommand::numberMember(m_setting))
        skin.*number = value;
    else if (const auto member = modifyskinsettingscommand::textMember(m_setting))
        skin.*member = text;
}

// A numeric command has an empty m_newText, so a new width of 800 is shown as "800".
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

// QUndoStack has already redone the other command when it offers it here, so only the values need
// taking over. Width 100 to 110, then 110 to 120, becomes one step whose undo gives 100 and whose
// redo gives 120.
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
