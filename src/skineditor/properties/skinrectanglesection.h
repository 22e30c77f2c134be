// The Rectangle section: background, the border's width, radius and colour and the image
// border radius, each given once or per side or corner. One part for the section: the
// border colour follows the border width.
#pragma once

#include "skineditor/properties/skinpropertiessection.h"

class QLabel;
class SkinSplitValueRow;
class SplitValuesWidget;

class SkinRectangleSection : public SkinPropertiesSection
{
    Q_OBJECT

public:
    explicit SkinRectangleSection(SkinProperties &panel);

protected:
    void fillElementExtras(const SkinModel2 &model, const SkinElementSPtr &reference) override;

private:
    // A border of width 0 has no colour to choose.
    void updateBorderColorEnabled();

    QList<SkinSplitValueRow *> m_splitRows;
    SplitValuesWidget *m_borderWidthSplit = nullptr;
    SplitValuesWidget *m_borderColorSplit = nullptr;
    QLabel *m_borderColorLabel = nullptr;
};
