/*
 * Puts a table over the model's own list of external files and connects it to the controller;
 * refreshTables then makes the table reread that list.
 */
#include "skineditor/properties/skinexternalfilessection.h"

#include "skineditor/logic/externalfilestable.h"
#include "skineditor/model/bcskincontroller.h"
#include "skineditor/skinpropertiesbinding.h"

#include <QBoxLayout>

SkinExternalFilesSection::SkinExternalFilesSection(SkinProperties &panel)
    : SkinPropertiesSection(panel)
{
    const SkinModel2SPtr model = this->model();
    if (!model)
        return;
    QBoxLayout *filesBox = box(SkinProperties::SectionExternalFiles);
    // The table gets the address of the list inside the model, so that model must outlive the
    // table's use of it.
    m_externalFilesTable = new ExternalFilesTable(&model->externalFiles, body(SkinProperties::SectionExternalFiles));
    filesBox->addWidget(m_externalFilesTable);
    filesBox->addSpacing(10);
    if (BcSkinController *controller = this->controller().get())
        skinpropertiesbinding::connectExternalFiles(m_externalFilesTable, controller);
}

void SkinExternalFilesSection::refreshTables(const SkinModel2 &)
{
    // Null when the section was built without a model.
    if (m_externalFilesTable)
        m_externalFilesTable->slotUpdateEditTable();
}
