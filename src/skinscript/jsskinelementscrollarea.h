// Generator of scroll areas: a clipping box whose children sit on a content layer that
// is moved by two scroll bars, the wheel, and by dragging the content with inertia.
#pragma once

#include "skinscript/jsskinelementabstractrectangle.h"

class SkinElementScrollarea;

class JsSkinElementScrollarea : public JsSkinElementAbstractRectangle
{
public:
    JsSkinElementScrollarea(JavaScriptSkinBase *scope, const SkinElement *element);

    QStringList writeCreate() override;
    JsCssProperties cssProperties() const override;
    QStringList writeUpdatePosition() override;
    // The layout block: measures the content and places the layer, the bars and thumbs.
    void writeEventHandlers() override;

    // The CSS of the content layer that holds the children.
    JsCssProperties contentCssProperties() const;
    // Dragging the content with mouse, touch or (Windows touch screens) pointer.
    void writeContentDrag(QStringList &lines) const;
    // The glide of a thumb after its drag ends.
    void writeHorizontalInertia(QStringList &lines) const;
    void writeVerticalInertia(QStringList &lines) const;

private:
    const SkinElementScrollarea *scrollarea() const;
    void writeScrollFunctions(QStringList &lines, bool horizontal) const;
    void writeScrollIntoView(QStringList &lines) const;
    void writeBar(QStringList &lines, bool horizontal) const;
    void writeLayoutBlock(QStringList &lines) const;
};
