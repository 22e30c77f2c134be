// A text element.
#pragma once

#include "skin/skinelementrectangle.h"

// Extends the rectangle element, so text shares whatever box settings that base holds.
class SkinElementText : public SkinElementRectangle
{
    SKIN_ELEMENT_SETTINGS(SkinElementRectangle, SKIN_TEXT_SETTINGS)

public:
    explicit SkinElementText(const SkinSPtr &owner);
    // Copying is memberwise, so a field added below is copied without further code.
    SkinElementText(const SkinElementText &other) = default;
    ~SkinElementText() override = default;

    void save(VlmConfigSkinElement *node, ZipContainer *container, int *counter) override;
    void load(VlmConfigSkinElement *node, ZipContainer *container) override;
    int typeId() const override { return SkinTypeText; }

    // Replaces the whole list without checking its length, and leaves splitPadding as it was.
    void setPaddingSplitValues(const QList<int> &list) { paddingSplitValues = list; }

    // Small members first, together (see SkinElement).
    int textAlign = TextAlign.fallback();
    int textAlignVert = TextAlignVert.fallback();
    int fontSize = FontSize.fallback();
    int fontWeight = FontWeight.fallback();
    int padding = Padding.fallback();
    bool defaultFont = DefaultFont.fallback();
    bool wordWrap = WordWrap.fallback();
    bool autosize = Autosize.fallback();
    bool scrollbar = Scrollbar.fallback();
    bool elide = Elide.fallback();
    bool splitPadding = SplitPadding.fallback();
    // A default QColor is invalid, which differs from black: no colour is chosen until one is
    // assigned.
    QColor textColor;
    QString text = QStringLiteral("text");
    // The per-side values are kept apart from the single padding value, so both can be held at
    // once.
    QList<int> paddingSplitValues = skinUnsetSides();
};
