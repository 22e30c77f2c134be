// The undo commands that turn an image or SVG element into a button in its place, and
// the one that gives an image or SVG element the size of its picture.
#pragma once

#include "skineditor/model/bcskinundocommand.h"

#include <QImage>

class SkinElementImage;
class SkinElementResizable;
class SkinElementSvg;

// Puts a button in the place of an image element: same place among its siblings, same
// children, same entry in the selection. The button is built once, so edits made to it
// survive undo and redo; undo puts back the very image element.
class ConvertToButtonUndoCommand : public BcSkinUndoCommand
{
public:
    ConvertToButtonUndoCommand(const SkinModel2SPtr &model, const SkinElementSPtr &element,
                               QUndoCommand *parent = nullptr);

    void undo() override;
    void redo() override;

    // The button; null before the first redo.
    SkinElementSPtr button() const { return m_button; }

protected:
    // Builds the button that takes the element's place.
    virtual SkinElementSPtr buildButton() const;

    SkinElementSPtr m_element;

private:
    void trace(const char *function, const SkinElementSPtr &element) const;

    SkinElementSPtr m_parent;
    SkinElementSPtr m_button;
    bool m_done = false;
};

// The button's three pictures are the SVG element's three documents, rasterised at twice
// the element's size.
class ConvertSVGToButtonUndoCommand : public ConvertToButtonUndoCommand
{
public:
    ConvertSVGToButtonUndoCommand(const SkinModel2SPtr &model, const SkinElementSPtr &element,
                                  QUndoCommand *parent = nullptr);

    // The document stretched over twice the size (in whole pixels), on transparent ground.
    static QImage rasterizeSvg(const QByteArray &svg, float width, float height);

protected:
    SkinElementSPtr buildButton() const override;
};

// Gives an image or SVG element the pixel size of its picture (or half of it); a size the
// element would refuse (5 pixels or less) leaves that side as it was, unit included.
class ResetImageSizeUndoCommand : public BcSkinUndoCommand
{
public:
    ResetImageSizeUndoCommand(const SkinModel2SPtr &model, const SkinElementSPtr &element, bool halfSize,
                              QUndoCommand *parent = nullptr);

    void undo() override;
    void redo() override;

    // The picture's size: the normal image of an image element, the view box of an SVG
    // element's normal document; empty for other elements.
    static QSize pictureSize(const SkinElement &element);

private:
    SkinElementResizable *resizable() const;

    SkinElementSPtr m_element;
    bool m_halfSize;
    float m_oldWidth = 0;
    float m_oldHeight = 0;
    int m_oldWidthUnit = 0;
    int m_oldHeightUnit = 0;
};
