// A node marker: marks a node with clones of a normal and an active template element.
#pragma once

#include "skin/skinelement.h"

// Holds two template ids, which boundingRect() looks up from the skin's root element.
class SkinElementMarker : public SkinElement
{
    SKIN_ELEMENT_SETTINGS(SkinElement, SKIN_MARKER_SETTINGS)

public:
    explicit SkinElementMarker(const SkinSPtr &owner);
    SkinElementMarker(const SkinElementMarker &other) = default;
    ~SkinElementMarker() override = default;

    // Never smaller than 29 by 29: a marker at 100, 50 without templates gives 25 by 25 from 95,
    // 45, then 2 more on each side.
    QRect selectionRect(bool flag = false) const override;
    // A true flag skips the templates. They are measured that way themselves, so markers naming
    // each other cannot recurse.
    QRect boundingRect(bool flag = false) const override;
    void save(VlmConfigSkinElement *node, ZipContainer *container, int *counter) override;
    void load(VlmConfigSkinElement *node, ZipContainer *container) override;
    int typeId() const override { return SkinTypeMarker; }

    QString cloneAsNormal() const { return normalCloneId; }
    QString cloneAsActive() const { return activeCloneId; }
    void setMarkerTag(const QString &tag) { nodeId = tag; }

    QString normalCloneId;
    QString activeCloneId;
    QString nodeId;
};
