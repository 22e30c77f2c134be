/*
 * Puts a single text editor in the notes section, binds it to a canvas setting and fills it from
 * the model straight away; without a model no editor is created.
 */
#include "skineditor/properties/skinnotessection.h"

#include "common/bctextedit.h"
#include "skineditor/skinpropertiesbinding.h"

#include <QBoxLayout>

SkinNotesSection::SkinNotesSection(SkinProperties &panel)
    : SkinSettingsSection(panel)
{
    const SkinModel2SPtr model = this->model();
    if (!model)
        return;
    auto *notes = new BcTextEdit(body(SkinProperties::SectionSkinNotes));
    box(SkinProperties::SectionSkinNotes)->addWidget(notes);
    bindSkinSetting(skinpropertiesbinding::boundTextEdit(notes), CanvasSkinNotes);
    fillSkin(*model);
}
