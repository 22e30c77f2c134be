// A cloner repeats its children once per node, table row, hotspot and so on.
#pragma once

#include "skin/skinelementcontainer.h"

#include <QStringList>

class SkinElementCloner : public SkinElementContainer
{
    SKIN_ELEMENT_SETTINGS(SkinElementContainer, SKIN_CLONER_SETTINGS)

public:
    explicit SkinElementCloner(const SkinSPtr &owner);
    SkinElementCloner(const SkinElementCloner &other) = default;
    ~SkinElementCloner() override = default;

    void save(VlmConfigSkinElement *node, ZipContainer *container, int *counter) override;
    void load(VlmConfigSkinElement *node, ZipContainer *container) override;
    int typeId() const override { return SkinTypeCloner; }

    QStringList filterTags() const { return clonerFilterTags; }
    void setFilterTags(const QStringList &list) { clonerFilterTags = list; }
    QStringList tableTags() const { return clonerTitles; }
    void setTableTags(const QStringList &list) { clonerTitles = list; }

    int clonerDirection = 0;
    bool clonerInvert = false;
    bool clonerCenter = false;
    bool clonerInvertOrder = false;
    bool clonerAutosize = false;
    bool clonerTransition = false;
    double clonerTransitionTime = 1.0;
    float clonerRepeat = 1.0f;
    int clonerRepeatUnit = 2;
    int clonerSource = 3;
    QStringList clonerFilterTags;
    QString clonerFilterHsSkinId;
    QStringList clonerTitles;
    bool clonerExpose = false;
    QString clonerExposeDescription;
    bool clonerInheritTags = true;
    bool clonerSkipEmpty = true;
    bool clonerScrollToView = true;
};
