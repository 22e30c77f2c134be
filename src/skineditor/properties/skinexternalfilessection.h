// The External Files section: the files the skin's player loads beside its own code.
#pragma once

#include "skineditor/properties/skinpropertiessection.h"

class ExternalFilesTable;

class SkinExternalFilesSection : public SkinPropertiesSection
{
    Q_OBJECT

public:
    explicit SkinExternalFilesSection(SkinProperties &panel);

    void refreshTables(const SkinModel2 &model) override;

private:
    ExternalFilesTable *m_externalFilesTable = nullptr;
};
