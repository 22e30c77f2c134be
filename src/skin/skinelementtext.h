// A text element.
#pragma once

#include "skin/skinelementrectangle.h"

class SkinElementText : public SkinElementRectangle
{
    SKIN_ELEMENT_SETTINGS(SkinElementRectangle, SKIN_TEXT_SETTINGS)

public:
    explicit SkinElementText(const SkinSPtr &owner);
    SkinElementText(const SkinElementText &other) = default;
    ~SkinElementText() override = default;

    void save(VlmConfigSkinElement *node, ZipContainer *container, int *counter) override;
    void load(VlmConfigSkinElement *node, ZipContainer *container) override;
    int typeId() const override { return SkinTypeText; }

    void setPaddingSplitValues(const QList<int> &list) { paddingSplitValues = list; }

    QString text = QStringLiteral("text");
    int textAlign = 1;
    int textAlignVert = 0;
    QColor textColor;
    bool defaultFont = true;
    int fontSize = 14;
    int fontWeight = 13;
    bool wordWrap = false;
    bool autosize = false;
    bool scrollbar = false;
    bool elide = false;
    int padding = 0;
    bool splitPadding = false;
    QList<int> paddingSplitValues{-1, -1, -1, -1};
};
