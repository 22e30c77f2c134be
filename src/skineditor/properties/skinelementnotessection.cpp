/*
 * Binds a text edit to the notes property through bindElement, clearing the edit through the
 * second callback; without a model the section builds no field.
 */
#include "skineditor/properties/skinelementnotessection.h"

#include "common/bctextedit.h"
#include "skineditor/skinpropertiesbinding.h"

#include <QBoxLayout>

SkinElementNotesSection::SkinElementNotesSection(SkinProperties &panel)
    : SkinPropertiesSection(panel)
{
    if (!model())
        return;
    auto *notes = new BcTextEdit(body(SkinProperties::SectionNotes));
    box(SkinProperties::SectionNotes)->addWidget(notes);
    bindElement(skinpropertiesbinding::boundTextEdit(notes), [notes] { notes->clear(); }, PropNotes);
}
