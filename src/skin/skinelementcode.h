// A code element: script code with its custom properties and the files it needs.
#pragma once

#include "skin/skinelementresizable.h"

#include <QVariantMap>

class SkinElementCode : public SkinElementResizable
{
    SKIN_ELEMENT_SETTINGS(SkinElementResizable, SKIN_CODE_SETTINGS)

public:
    explicit SkinElementCode(const SkinSPtr &owner);
    SkinElementCode(const SkinElementCode &other);
    SkinElementCode &operator=(const SkinElementCode &other);
    ~SkinElementCode() override = default;

    bool isPreFlag() const override;
    void save(VlmConfigSkinElement *node, ZipContainer *container, int *counter) override;
    void load(VlmConfigSkinElement *node, ZipContainer *container) override;
    int typeId() const override { return SkinTypeCode; }

    QString code;
    QString codeFile;
    bool codeFromFile = CodeFromFile.fallback();
    QVariantMap codeProps;
    QVariantMap codePropsTypes;
    QVariantMap codePropsDefaults;
    // Owned by the element: a copy gets copies of every entry.
    QList<SkinExternalFileSPtr> externalFiles;
    QList<SkinLocalFileSPtr> localFiles;

private:
    void copyFilesFrom(const SkinElementCode &other);
};
