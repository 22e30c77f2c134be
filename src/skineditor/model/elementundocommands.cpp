/*
 * Undo commands that change the element tree or an element's place and size. They hold elements
 * and parents by shared pointer, so a removed element lives on for a later undo. What undo needs
 * is recorded in the constructor or in redo, and it fits only the state it was taken in, so the
 * commands rely on the undo stack running them in strict order. Each redo and undo calls lockModel
 * once, before anything else, then makes its change and notifies the model.
 */
#include "skineditor/model/elementundocommands.h"

#include "common/bclogging.h"
#include "skin/skinelementbutton.h"
#include "skin/skinelementcloner.h"
#include "skin/skinelementcode.h"
#include "skin/skinelementcontainer.h"
#include "skin/skinelementexternal.h"
#include "skin/skinelementhotspot.h"
#include "skin/skinelementimage.h"
#include "skin/skinelementlottie.h"
#include "skin/skinelementmarker.h"
#include "skin/skinelementpdf.h"
#include "skin/skinelementrectangle.h"
#include "skin/skinelementscrollarea.h"
#include "skin/skinelementseekbar.h"
#include "skin/skinelementsvg.h"
#include "skin/skinelementtext.h"
#include "skin/skinelementtimer.h"
#include "skin/skinelementvideo.h"

#include <QDebug>

namespace elementundocommands {

// One row per tool that builds an element: its class, the base of its generated ids and
// whether a drawn rectangle gives it its size (hotspot templates and markers have none).
struct CreateElementToolRow
{
    SkinEditorTools::ElementTool tool;
    const char *idBase;
    bool sized;
    SkinElementSPtr (*make)(const SkinSPtr &owner);
};

// Gives every element class a maker of one signature, so that the table can hold plain function
// pointers.
template<class T>
SkinElementSPtr makeToolElement(const SkinSPtr &owner)
{
    return makeSkinElement<T>(owner);
}

// A new tool needs a row here: without one the create command builds nothing and idBase is empty.
// The order of the rows does not matter, as they are searched by tool.
const CreateElementToolRow createElementToolRows[] = {
    {SkinEditorTools::Rectangle, "Rectangle", true, &makeToolElement<SkinElementRectangle>},
    {SkinEditorTools::Text, "Text", true, &makeToolElement<SkinElementText>},
    {SkinEditorTools::Container, "Container", true, &makeToolElement<SkinElementContainer>},
    {SkinEditorTools::ScrollArea, "Scrollarea", true, &makeToolElement<SkinElementScrollarea>},
    {SkinEditorTools::Timer, "Timer", true, &makeToolElement<SkinElementTimer>},
    {SkinEditorTools::Image, "Image", true, &makeToolElement<SkinElementImage>},
    {SkinEditorTools::Button, "Button", true, &makeToolElement<SkinElementButton>},
    {SkinEditorTools::Cloner, "Cloner", true, &makeToolElement<SkinElementCloner>},
    {SkinEditorTools::Svg, "Svg", true, &makeToolElement<SkinElementSvg>},
    {SkinEditorTools::External, "External", true, &makeToolElement<SkinElementExternal>},
    {SkinEditorTools::HotspotTemplate, "Hotspot", false, &makeToolElement<SkinElementHotspot>},
    {SkinEditorTools::Marker, "Marker", false, &makeToolElement<SkinElementMarker>},
    {SkinEditorTools::Video, "Video", true, &makeToolElement<SkinElementVideo>},
    {SkinEditorTools::Seekbar, "Seekbar", true, &makeToolElement<SkinElementSeekbar>},
    {SkinEditorTools::Pdf, "Pdf", true, &makeToolElement<SkinElementPdf>},
    {SkinEditorTools::Lottie, "Lottie", true, &makeToolElement<SkinElementLottie>},
    {SkinEditorTools::Code, "Code Element", true, &makeToolElement<SkinElementCode>},
};

// Null for a tool that builds no element; callers have to test for it.
const CreateElementToolRow *createElementToolRow(SkinEditorTools::ElementTool tool)
{
    for (const CreateElementToolRow &row : createElementToolRows) {
        if (row.tool == tool)
            return &row;
    }
    return nullptr;
}

// Lets the log lines take an element that may be null.
QString traceId(const SkinElementSPtr &element)
{
    return element ? element->id() : QStringLiteral("Null");
}

// Gives -1 both without a parent and when the element is not among its direct children. The delete
// command reads that as nothing to remove.
int childIndex(const SkinElementSPtr &parent, const SkinElementSPtr &element)
{
    return parent ? int(parent->children.indexOf(element)) : -1;
}

} // namespace elementundocommands

using namespace elementundocommands;

CreateElementUndoCommand::CreateElementUndoCommand(const SkinModel2SPtr &model, SkinEditorTools::ElementTool tool, float x,
                                                   float y, float width, float height, const SkinElementSPtr &parent,
                                                   QUndoCommand *parentCommand)
    : BcSkinUndoCommand(model, parentCommand)
    , m_tool(tool)
    , m_x(x)
    , m_y(y)
    , m_width(width)
    , m_height(height)
{
    // Without a given parent the new element goes into the current element, and failing that into
    // the root.
    m_parent = parent ? parent : model->currentElement();
    // A parent that has left the skin would take the new element with it.
    if (m_parent && !model->isInSkin(m_parent))
        m_parent.reset();
    // The position comes in as absolute and is stored relative to the parent: drawn at (130, 70)
    // in a parent at (100, 50) it becomes (30, 20). Under the root it is kept as given.
    if (m_parent) {
        m_x -= m_parent->absoluteX();
        m_y -= m_parent->absoluteY();
    } else {
        m_parent = model->rootElement;
    }
    // Kept for undo, since redo makes the new element the current one.
    m_previousCurrent = model->currentElement();
    qCDebug(lcSkinEditor) << "SkinUndoLog: " << Q_FUNC_INFO << " | Element Type: " << int(m_tool);
}

QString CreateElementUndoCommand::idBase(SkinEditorTools::ElementTool tool)
{
    const CreateElementToolRow *row = createElementToolRow(tool);
    return row ? QString::fromLatin1(row->idBase) : QString();
}

// Runs once, on the first redo, so the picture, SVG or Lottie data must be in the command before
// it is pushed. Returns null when the tool has no row or the model has no self pointer to serve as
// owner.
SkinElementSPtr CreateElementUndoCommand::build(SkinModel2 &model) const
{
    const CreateElementToolRow *row = createElementToolRow(m_tool);
    const SkinSPtr owner = model.selfPointer();
    if (!row || !owner)
        return nullptr;
    SkinElementSPtr element = row->make(owner);
    // Without a parent the stored position is the offset from the parent's anchored place.
    element->setAbsoluteX(m_x);
    element->setAbsoluteY(m_y);
    if (row->sized) {
        if (auto *resizable = dynamic_cast<SkinElementResizable *>(element.get())) {
            // A click gives 0: the class's own size stays.
            resizable->setWidth(m_width);
            resizable->setHeight(m_height);
        }
    }
    // The id is made unique against the skin as it stands at the first redo, and a later redo
    // keeps it.
    element->setId(model.uniqueElementId(QString::fromLatin1(row->idBase), QLatin1Char(' ')));
    // The class decides here, not the tool, so a class derived from the image element takes this
    // branch too. The picture goes into the first slot, which is added if the list is empty.
    if (auto *image = dynamic_cast<SkinElementImage *>(element.get())) {
        auto picture = std::make_shared<BcSkinImage>(m_image);
        picture->sourceFileName = m_sourceFilename;
        if (image->images.isEmpty())
            image->images.append(picture);
        else
            image->images[0] = picture;
        // A plain image keeps the imported file's own bytes when it has them.
        if (m_tool == SkinEditorTools::Image && !m_image.rawData.isEmpty())
            image->imageFormat = 2;
    } else if (auto *svg = dynamic_cast<SkinElementSvg *>(element.get())) {
        svg->svgNormal = m_svgData;
        svg->imageNormalSource = m_sourceFilename;
    } else if (auto *lottie = dynamic_cast<SkinElementLottie *>(element.get())) {
        lottie->lottieData = m_lottieData;
        lottie->lottieSourceFile = m_sourceFilename;
    } else if (auto *scrollarea = dynamic_cast<SkinElementScrollarea *>(element.get())) {
        scrollarea->innerWidthV7 = 100;
        scrollarea->innerHeightV7 = 100;
    } else if (auto *text = dynamic_cast<SkinElementText *>(element.get())) {
        // Stored as the canvas, the panel and the export show an unset colour: black.
        text->textColor = QColor(Qt::black);
    }
    return element;
}

void CreateElementUndoCommand::redo()
{
    const SkinModel2SPtr model = lockModel();
    if (!model)
        return;
    // Built only once: commands further up the stack may point to this element, so a repeated redo
    // has to bring back the same object with the same id.
    if (!m_element)
        m_element = build(*model);
    if (m_element) {
        m_parent->addChild(m_element);
        // The new element becomes both the current element and the whole selection.
        model->clearSelection();
        model->setCurrentElement(m_element);
        model->addToSelection(m_element);
    }
    model->notifyChanged();
    qCDebug(lcSkinEditor) << "SkinUndoLog: " << Q_FUNC_INFO << " | Element Type: " << int(m_tool);
}

void CreateElementUndoCommand::undo()
{
    const SkinModel2SPtr model = lockModel();
    if (!model)
        return;
    if (m_element) {
        m_parent->removeDescendant(m_element);
        // The former current element comes back first. If there was none, the first element still
        // selected takes over, so that a selection does not go without a current element.
        model->setCurrentElement(m_previousCurrent);
        model->removeFromSelection(m_element);
        if (!model->currentElement() && !model->selectedElements.isEmpty())
            model->setCurrentElement(model->selectedElements.first());
    }
    model->notifyChanged();
    qCDebug(lcSkinEditor) << "SkinUndoLog: " << Q_FUNC_INFO << " | Element Type: " << int(m_tool);
}

// Only the parent is recorded here; the index is taken in redo, when the removal happens.
DeleteElementUndoCommand::DeleteElementUndoCommand(const SkinModel2SPtr &model, const SkinElementSPtr &element,
                                                   QUndoCommand *parentCommand)
    : BcSkinUndoCommand(model, parentCommand)
    , m_element(element)
    , m_parent(element ? element->parent() : nullptr)
{
    qCDebug(lcSkinEditor) << "SkinUndoLog: " << Q_FUNC_INFO << " | Element Id: " << traceId(m_element);
}

void DeleteElementUndoCommand::redo()
{
    const SkinModel2SPtr model = lockModel();
    if (!model)
        return;
    // Read at each redo, because earlier commands of the same step may have shifted the siblings.
    // Deleting a and b from [a, b, c] records index 0 for both; undo puts b back at 0, then a at
    // 0, and the order is [a, b, c] again.
    m_index = childIndex(m_parent, m_element);
    // When the element is not under its parent, nothing changes and the index stays -1, which
    // makes undo skip its part as well.
    if (m_index >= 0) {
        m_parent->removeDescendant(m_element);
        model->updateElementWarnings();
        model->notifyChanged();
    }
    qCDebug(lcSkinEditor) << "SkinUndoLog: " << Q_FUNC_INFO << " | Element Id: " << traceId(m_element);
}

void DeleteElementUndoCommand::undo()
{
    const SkinModel2SPtr model = lockModel();
    if (!model)
        return;
    if (m_index >= 0) {
        // Back at its former place among its siblings, so that the skin reads as before.
        m_element->setParent(m_parent, m_index);
        // Marks the command as not done until the next redo takes a fresh index.
        m_index = -1;
        model->updateElementWarnings();
        model->notifyChanged();
    }
    qCDebug(lcSkinEditor) << "SkinUndoLog: " << Q_FUNC_INFO << " | Element Id: " << traceId(m_element);
}

// Without a parent the element goes under the root. The log keeps the parent as it was passed in,
// so it shows Null in that case.
PasteElementUndoCommand::PasteElementUndoCommand(const SkinModel2SPtr &model, const SkinElementSPtr &element,
                                                 const SkinElementSPtr &parent, QUndoCommand *parentCommand)
    : BcSkinUndoCommand(model, parentCommand)
    , m_element(element)
    , m_parent(parent ? parent : model->rootElement)
    , m_parentTraceId(traceId(parent))
{
    qCDebug(lcSkinEditor) << "SkinUndoLog: " << Q_FUNC_INFO << " | Element Id: " << traceId(m_element)
                          << " | Parent Element Id: " << m_parentTraceId;
}

void PasteElementUndoCommand::redo()
{
    const SkinModel2SPtr model = lockModel();
    if (!model)
        return;
    // The element is selected only if the parent accepted it. It is appended to the selection, so
    // several pastes in one step add up, and it becomes current only when nothing else is.
    if (m_element && m_parent && m_element->setParent(m_parent, -1)) {
        model->selectedElements.append(m_element);
        if (!model->currentElement())
            model->setCurrentElement(m_element);
    }
    model->updateElementWarnings();
    model->notifyChanged();
    qCDebug(lcSkinEditor) << "SkinUndoLog: " << Q_FUNC_INFO << " | Element Id: " << traceId(m_element)
                          << " | Parent Element Id: " << m_parentTraceId;
}

void PasteElementUndoCommand::undo()
{
    const SkinModel2SPtr model = lockModel();
    if (!model)
        return;
    if (m_element && m_parent) {
        // Takes the pasted element out with its whole subtree. The walk below then cleans up after
        // all of it, since a descendant may have been selected or made current since the paste.
        m_element->setParent(nullptr, -1);
        skinBreadthFirst(m_element, [&](const SkinElementSPtr &element) {
            // Removed before the next current element is picked, so that the pick cannot be this
            // one. If the pick is another element of the subtree, the walk has yet to reach it and
            // replaces it then; with an empty selection value(0) gives null.
            model->removeFromSelection(element);
            if (model->currentElement() == element)
                model->setCurrentElement(model->selectedElements.value(0));
        });
    }
    model->updateElementWarnings();
    model->notifyChanged();
    qCDebug(lcSkinEditor) << "SkinUndoLog: " << Q_FUNC_INFO << " | Element Id: " << traceId(m_element)
                          << " | Parent Element Id: " << m_parentTraceId;
}

MoveElementUndoCommand::MoveElementUndoCommand(const SkinModel2SPtr &model, const SkinElementSPtr &element, float dx,
                                               float dy, QUndoCommand *parentCommand)
    : BcSkinUndoCommand(model, parentCommand)
    , m_element(element)
    , m_dx(dx)
    , m_dy(dy)
{
    qCDebug(lcSkinEditor) << "SkinUndoLog: " << Q_FUNC_INFO << " | Element Id: " << traceId(m_element);
}

void MoveElementUndoCommand::redo()
{
    shift(m_dx, m_dy, Q_FUNC_INFO);
}

void MoveElementUndoCommand::undo()
{
    shift(-m_dx, -m_dy, Q_FUNC_INFO);
}

// Shared by redo and undo, which differ only in the sign: 100 moved by 15 gives 115, and by -15
// gives 100 again. It adds to the position found at that moment, so no old position is stored.
// lockModel is called here and must not be called by redo or undo as well, because it counts their
// turns.
void MoveElementUndoCommand::shift(float dx, float dy, const char *function)
{
    const SkinModel2SPtr model = lockModel();
    if (!model)
        return;
    if (m_element) {
        m_element->setAbsoluteX(m_element->absoluteX() + dx);
        m_element->setAbsoluteY(m_element->absoluteY() + dy);
    }
    model->notifyChanged();
    qCDebug(lcSkinEditor) << "SkinUndoLog: " << function << " | Element Id: " << traceId(m_element);
}

ResizeElementUndoCommand::ResizeElementUndoCommand(const SkinModel2SPtr &model, const SkinElementSPtr &element,
                                                   float dw, float dh, QUndoCommand *parentCommand)
    : BcSkinUndoCommand(model, parentCommand)
    , m_element(element)
{
    if (SkinElementResizable *r = resizable()) {
        // Deltas come in pixels; a size in percent of the parent grows by its share.
        const float spanW = r->spanWidth();
        const float spanH = r->spanHeight();
        // For a size in percent, 20 pixels in a parent span of 400 become 20 / 400 * 100 = 5
        // points. A span of zero gives no change instead of a division by zero.
        m_widthDelta = r->wUnit == 0 ? dw : (spanW > 0 ? dw / spanW * 100 : 0);
        m_heightDelta = r->hUnit == 0 ? dh : (spanH > 0 ? dh / spanH * 100 : 0);
        // Stored values, in the element's own unit, so that undo can write them back unconverted.
        m_oldWidth = r->storedWidth();
        m_oldHeight = r->storedHeight();
    }
    qCDebug(lcSkinEditor) << "SkinUndoLog: " << Q_FUNC_INFO << " | Element Id: " << traceId(m_element);
}

SkinElementResizable *ResizeElementUndoCommand::resizable() const
{
    return dynamic_cast<SkinElementResizable *>(m_element.get());
}

void ResizeElementUndoCommand::redo()
{
    const SkinModel2SPtr model = lockModel();
    if (!model)
        return;
    if (SkinElementResizable *r = resizable()) {
        // The delta is added to the stored size, which never goes below 10 in its own unit: 25
        // with a delta of -20 gives 10, not 5.
        r->setWidth(qMax(10.0f, r->storedWidth() + m_widthDelta));
        r->setHeight(qMax(10.0f, r->storedHeight() + m_heightDelta));
        // Taken from the resulting width and height, not from the stored numbers, which may be in
        // different units. A height of zero would divide by zero, so the old ratio stays.
        if (r->height() > 0)
            r->aspectRatio = r->width() / r->height();
    }
    model->notifyChanged();
    qCDebug(lcSkinEditor) << "SkinUndoLog: " << Q_FUNC_INFO << " | Element Id: " << traceId(m_element);
}

// Writes back the recorded size instead of subtracting the delta, because the lower limit may have
// cut the change: 25 shrunk by 20 became 10, and 10 + 20 would give 30.
void ResizeElementUndoCommand::undo()
{
    const SkinModel2SPtr model = lockModel();
    if (!model)
        return;
    if (SkinElementResizable *r = resizable()) {
        // Forced: a size the setters would refuse (a 3 px divider) is still the size it had.
        r->setWidth(m_oldWidth, true);
        r->setHeight(m_oldHeight, true);
    }
    model->notifyChanged();
    qCDebug(lcSkinEditor) << "SkinUndoLog: " << Q_FUNC_INFO << " | Element Id: " << traceId(m_element);
}

// The list edit is worked out once, from the children as they are now, and holds only while that
// order stands. Without a parent it is built on an empty list, and redo and undo then leave the
// tree alone.
RearrangeElementUndoCommand::RearrangeElementUndoCommand(const SkinModel2SPtr &model, const SkinElementSPtr &element,
                                                         int newIndex, QUndoCommand *parentCommand)
    : BcSkinUndoCommand(model, parentCommand)
    , m_element(element)
    , m_parent(element ? element->parent() : nullptr)
    , m_edit(SkinListEdit<SkinElement>::drop(m_parent ? m_parent->children : QList<SkinElementSPtr>(), element,
                                             newIndex))
{
    trace(Q_FUNC_INFO);
}

void RearrangeElementUndoCommand::redo()
{
    const SkinModel2SPtr model = lockModel();
    if (!model)
        return;
    if (m_parent)
        m_edit.redo(m_parent->children);
    model->notifyChanged();
    trace(Q_FUNC_INFO);
}

// Reverses the same list edit, so the children return to the order the constructor saw.
void RearrangeElementUndoCommand::undo()
{
    const SkinModel2SPtr model = lockModel();
    if (!model)
        return;
    if (m_parent)
        m_edit.undo(m_parent->children);
    model->notifyChanged();
    trace(Q_FUNC_INFO);
}

void RearrangeElementUndoCommand::trace(const char *function) const
{
    qCDebug(lcSkinEditor) << "SkinUndoLog: " << function << " | Element Id: " << traceId(m_element)
                          << " | Old Index: " << m_edit.from() << " | New Index: " << m_edit.to();
}

// The old index is computed from the old parent, so m_oldParent has to be declared before
// m_oldIndex: members are initialised in the order of their declaration.
ReparentElementUndoCommand::ReparentElementUndoCommand(const SkinModel2SPtr &model, const SkinElementSPtr &element,
                                                       const SkinElementSPtr &newParent, QUndoCommand *parentCommand)
    : BcSkinUndoCommand(model, parentCommand)
    , m_element(element)
    , m_newParent(newParent)
    , m_oldParent(element ? element->parent() : nullptr)
    , m_oldIndex(childIndex(m_oldParent, element))
{
    trace(Q_FUNC_INFO);
}

// Refuses an element as its own parent and any parent inside its own subtree. Moving a container
// into its child would close a loop and cut both off from the root.
bool ReparentElementUndoCommand::canReparent(const SkinElementSPtr &element, const SkinElementSPtr &newParent)
{
    return element && newParent && newParent != element && !element->containsDescendant(newParent);
}

void ReparentElementUndoCommand::redo()
{
    const SkinModel2SPtr model = lockModel();
    if (!model)
        return;
    // An element without an old parent is left alone too, as undo would have no place to return it
    // to.
    if (canReparent(m_element, m_newParent) && m_oldParent) {
        // The absolute position is read under the old parent and written back under the new one,
        // so the element stays where it is seen. For example, at 120 in a parent at 100 it has an
        // offset of 20, and in a parent at 50 the offset has to become 70.
        const float x = m_element->absoluteX();
        const float y = m_element->absoluteY();
        // Remembers whether the new parent took the element; undo does nothing otherwise.
        m_done = m_element->setParent(m_newParent, -1);
        m_element->setAbsoluteX(x);
        m_element->setAbsoluteY(y);
    }
    model->updateElementWarnings();
    model->notifyChanged();
    trace(Q_FUNC_INFO);
}

void ReparentElementUndoCommand::undo()
{
    const SkinModel2SPtr model = lockModel();
    if (!model)
        return;
    if (m_done) {
        // Read afresh, so that undo, too, changes the parent without shifting the element on the
        // canvas.
        const float x = m_element->absoluteX();
        const float y = m_element->absoluteY();
        // The old index fits because later commands are already undone, so the old parent's
        // children stand as they did right after the element left.
        m_element->setParent(m_oldParent, m_oldIndex);
        m_element->setAbsoluteX(x);
        m_element->setAbsoluteY(y);
        m_done = false;
    }
    model->updateElementWarnings();
    model->notifyChanged();
    trace(Q_FUNC_INFO);
}

// Logs the new parent for both directions, with Null for a missing element or parent.
void ReparentElementUndoCommand::trace(const char *function) const
{
    qCDebug(lcSkinEditor) << "SkinUndoLog: " << function << " | Element Id: " << traceId(m_element)
                          << " | Parent Element Id: " << traceId(m_newParent);
}
