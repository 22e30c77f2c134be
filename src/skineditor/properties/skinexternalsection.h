// The External Image section: the address of content loaded from elsewhere, how it loads,
// scales, aligns and clips, and its alternative text.
#pragma once

#include "skineditor/properties/skinpropertiessection.h"

class QCheckBox;

class SkinExternalSection : public SkinPropertiesSection
{
    Q_OBJECT

public:
    explicit SkinExternalSection(SkinProperties &panel);

    // Scroll bars only mean something for clipped content.
    void prepareElement(const SkinModel2 &model, const SkinElementSPtr &reference) override;

private:
    QCheckBox *m_scrollbars = nullptr;
};
