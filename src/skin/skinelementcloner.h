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

    int clonerDirection = ClonerDirection.fallback();
    bool clonerInvert = ClonerInvert.fallback();
    bool clonerCenter = ClonerCenter.fallback();
    bool clonerInvertOrder = ClonerInvertOrder.fallback();
    bool clonerAutosize = ClonerAutosize.fallback();
    bool clonerTransition = ClonerTransition.fallback();
    double clonerTransitionTime = ClonerTransitionTime.fallback();
    // A new element starts with its own value here; a skin without the key reads the
    // declared default.
    float clonerRepeat = 1.0f;
    int clonerRepeatUnit = ClonerRepeatUnit.fallback();
    // A new element starts with its own value here; a skin without the key reads the
    // declared default.
    int clonerSource = 3;
    QStringList clonerFilterTags;
    QString clonerFilterHsSkinId;
    QStringList clonerTitles;
    bool clonerExpose = ClonerExpose.fallback();
    QString clonerExposeDescription;
    bool clonerInheritTags = ClonerInheritTags.fallback();
    bool clonerSkipEmpty = ClonerSkipEmpty.fallback();
    bool clonerScrollToView = true;
};
