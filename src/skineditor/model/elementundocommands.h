// The undo commands that change which elements the skin's tree holds (create, delete,
// paste) and where an element sits in it (move, resize, rearrange, reparent). Positions
// handed to them are canvas pixels; they reach an element's own x and y only through its
// absolute-position setters, which honour its anchor and units.
#pragma once

#include "skin/bcskinimage.h"
#include "skineditor/model/bcskinundocommand.h"
#include "skineditor/model/skineditortools.h"
#include "skineditor/model/skinlistedit.h"

#include <QObject>

class SkinElementResizable;

// Builds an element of the type a canvas tool stands for on its first redo and attaches
// it under its parent; later redos attach the same object again, with every edit made
// to it meanwhile.
class CreateElementUndoCommand : public QObject, public BcSkinUndoCommand
{
    Q_OBJECT

public:
    // x and y are canvas pixels. Without a parent the model's current element receives the
    // new element, else the skin's root.
    CreateElementUndoCommand(const SkinModel2SPtr &model, SkinEditorTools::ElementTool tool, float x, float y,
                             float width, float height, const SkinElementSPtr &parent,
                             QUndoCommand *parentCommand = nullptr);

    void setImage(const BcSkinImage &image) { m_image = image; }
    void setSvgData(const QByteArray &data) { m_svgData = data; }
    void setLottieData(const QByteArray &data) { m_lottieData = data; }
    void setSourceFilename(const QString &fileName) { m_sourceFilename = fileName; }

    // The element built by the first redo; null before it and for tools that build none.
    SkinElementSPtr element() const { return m_element; }

    void undo() override;
    void redo() override;

    // The id base of the tool's element type ("Button" gives "Button 1", "Button 2", ...),
    // empty for a tool that builds no element.
    static QString idBase(SkinEditorTools::ElementTool tool);

private:
    SkinElementSPtr build(SkinModel2 &model) const;

    SkinElementSPtr m_parent;
    SkinElementSPtr m_element;
    SkinElementSPtr m_previousCurrent;
    SkinEditorTools::ElementTool m_tool;
    float m_x;
    float m_y;
    float m_width;
    float m_height;
    BcSkinImage m_image;
    QByteArray m_svgData;
    QByteArray m_lottieData;
    QString m_sourceFilename;
};

// Takes an element out of its parent; undo puts it back at its former place.
class DeleteElementUndoCommand : public BcSkinUndoCommand
{
public:
    DeleteElementUndoCommand(const SkinModel2SPtr &model, const SkinElementSPtr &element,
                             QUndoCommand *parentCommand = nullptr);

    void undo() override;
    void redo() override;

private:
    SkinElementSPtr m_element;
    SkinElementSPtr m_parent;
    int m_index = -1;
};

// Attaches an element built elsewhere (pasted, or a component) as the last child of its
// parent (the skin's root when none) and selects it.
class PasteElementUndoCommand : public BcSkinUndoCommand
{
public:
    PasteElementUndoCommand(const SkinModel2SPtr &model, const SkinElementSPtr &element,
                            const SkinElementSPtr &parent, QUndoCommand *parentCommand = nullptr);

    void undo() override;
    void redo() override;

private:
    SkinElementSPtr m_element;
    SkinElementSPtr m_parent;
    QString m_parentTraceId;
};

class MoveElementUndoCommand : public BcSkinUndoCommand
{
public:
    // dx and dy in canvas pixels.
    MoveElementUndoCommand(const SkinModel2SPtr &model, const SkinElementSPtr &element, float dx, float dy,
                           QUndoCommand *parentCommand = nullptr);

    void undo() override;
    void redo() override;

private:
    void shift(float dx, float dy, const char *function);

    SkinElementSPtr m_element;
    float m_dx;
    float m_dy;
};

// Grows or shrinks a resizable element, never below 10 in its own unit; undo gives back
// the very size it had, however small.
class ResizeElementUndoCommand : public BcSkinUndoCommand
{
public:
    // dw and dh in canvas pixels; the element must be resizable.
    ResizeElementUndoCommand(const SkinModel2SPtr &model, const SkinElementSPtr &element, float dw, float dh,
                             QUndoCommand *parentCommand = nullptr);

    void undo() override;
    void redo() override;

private:
    SkinElementResizable *resizable() const;

    SkinElementSPtr m_element;
    float m_widthDelta = 0;
    float m_heightDelta = 0;
    float m_oldWidth = 0;
    float m_oldHeight = 0;
};

// Moves an element among its parent's children to a drop position (counted before it is
// taken out).
class RearrangeElementUndoCommand : public BcSkinUndoCommand
{
public:
    RearrangeElementUndoCommand(const SkinModel2SPtr &model, const SkinElementSPtr &element, int newIndex,
                                QUndoCommand *parentCommand = nullptr);

    void undo() override;
    void redo() override;

private:
    void trace(const char *function) const;

    SkinElementSPtr m_element;
    SkinElementSPtr m_parent;
    SkinListEdit<SkinElement> m_edit;
};

// Moves an element under another parent; it stays at its place on the canvas.
class ReparentElementUndoCommand : public BcSkinUndoCommand
{
public:
    ReparentElementUndoCommand(const SkinModel2SPtr &model, const SkinElementSPtr &element,
                               const SkinElementSPtr &newParent, QUndoCommand *parentCommand = nullptr);

    // Whether element can go under newParent: never under itself or its own subtree.
    static bool canReparent(const SkinElementSPtr &element, const SkinElementSPtr &newParent);

    void undo() override;
    void redo() override;

private:
    void trace(const char *function) const;

    SkinElementSPtr m_element;
    SkinElementSPtr m_newParent;
    SkinElementSPtr m_oldParent;
    int m_oldIndex = -1;
    bool m_done = false;
};
