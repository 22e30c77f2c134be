/*
 * Ties editors to settings kept on the skin itself. Filling reads the model through the bindings.
 * A user's edit goes the other way: the binding reports the setting's number and the new value,
 * and the handler passes both to the controller, because the binding's own setter is empty.
 */
#include "skineditor/properties/skinsettingssection.h"

#include "skineditor/model/bcskincontroller.h"
#include "skineditor/model/modifyskinsettingscommand.h"

SkinSettingsSection::SkinSettingsSection(SkinProperties &panel)
    : SkinPropertiesSection(panel)
{
}

void SkinSettingsSection::fillSkin(const SkinModel2 &model)
{
    m_skinFields.show(model);
}

void SkinSettingsSection::bindSkinSetting(const BcBoundWidget &widget, CanvasProperties setting)
{
    // The command writes the setting; the binding only reads it.
    BcBindingTarget<SkinModel2> target{[setting](const SkinModel2 &model) {
                                           if (!ModifySkinSettingsCommand::isTextSetting(setting))
                                               return QVariant(ModifySkinSettingsCommand::intSetting(model, setting));
                                           return QVariant(ModifySkinSettingsCommand::textSetting(model, setting));
                                       },
                                       [](SkinModel2 &, const QVariant &) {}};
    // The setting doubles as the binding's kind, so skinSettingEdited gets it back as an int and
    // casts it to CanvasProperties.
    auto &binding = m_skinFields.bind(widget, std::move(target), nullptr, setting);
    if (ModifySkinSettingsCommand::isTextSetting(setting)) {
        // An emptied text setting is stored as one blank; the field shows it empty.
        binding.showing([](const QVariant &text) {
            return text.toString() == QLatin1String(" ") ? QVariant(QString()) : text;
        });
    }
    BcFieldBindings<SkinModel2>::connectFieldEdit(
        binding, this, [this](int kind, const QVariant &value) { skinSettingEdited(kind, value); });
}

void SkinSettingsSection::skinSettingEdited(int setting, const QVariant &value)
{
    // Changes reported while the editors are being filled are not the user's and must not go back
    // as edits.
    if (filling())
        return;
    const SkinModel2SPtr model = this->model();
    const std::shared_ptr<BcSkinController> controller = this->controller();
    // With an element or sound selected, or a container entered, the edit is dropped.
    if (!model || !controller || !model->selectedElements.isEmpty() || model->selectedSound || model->containerEntered)
        return;
    // The value's type picks the overload: a QString goes as text, everything else as an int.
    if (value.typeId() == QMetaType::QString)
        controller->slotModifySkinSettings(value.toString(), CanvasProperties(setting));
    else
        controller->slotModifySkinSettings(value.toInt(), CanvasProperties(setting));
}
