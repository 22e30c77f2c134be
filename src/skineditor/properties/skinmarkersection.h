// The Node Marker section: the node or tag a marker marks, and the elements it clones
// for its normal and active looks, with a warning while the skin lacks one.
#pragma once

#include "skineditor/properties/skinpropertiessection.h"

class BcWarningIcon;
class QComboBox;

class SkinMarkerSection : public SkinPropertiesSection
{
    Q_OBJECT

public:
    explicit SkinMarkerSection(SkinProperties &panel);

    // The clone boxes offer the ids of the skin's elements; the warnings follow the
    // current element.
    void prepareElement(const SkinModel2 &model, const SkinElementSPtr &reference) override;

private:
    QComboBox *m_node = nullptr;
    QComboBox *m_normalClone = nullptr;
    QComboBox *m_activeClone = nullptr;
    BcWarningIcon *m_normalWarning = nullptr;
    BcWarningIcon *m_activeWarning = nullptr;
    QStringList m_cloneIds;
};
