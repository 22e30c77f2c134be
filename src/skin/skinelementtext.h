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
    int textAlign = TextAlign.fallback();
    int textAlignVert = TextAlignVert.fallback();
    QColor textColor;
    bool defaultFont = DefaultFont.fallback();
    int fontSize = FontSize.fallback();
    int fontWeight = FontWeight.fallback();
    bool wordWrap = WordWrap.fallback();
    bool autosize = Autosize.fallback();
    bool scrollbar = Scrollbar.fallback();
    bool elide = Elide.fallback();
    int padding = Padding.fallback();
    bool splitPadding = SplitPadding.fallback();
    QList<int> paddingSplitValues = skinUnsetSides();
};
