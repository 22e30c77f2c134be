/*
 * Swaps an image or SVG element for a button, and sets an element's size to that of its picture,
 * both undoable. The two conversions share redo and undo and differ only in buildButton, whose
 * result is kept after the first redo. replaceInTree does the swap in both directions and hands
 * the children to whichever element is in the tree. Every redo and undo starts with lockModel and,
 * if the model is alive, ends by notifying it.
 */
#include "skineditor/model/converttobuttonundocommand.h"

#include "common/bclogging.h"
#include "skin/bcskinimage.h"
#include "skin/skinelementbutton.h"
#include "skin/skinelementsvg.h"

#include <QDebug>
#include <QPainter>
#include <QSvgRenderer>

namespace converttobuttonundocommand {

// Puts replacement in the place of current under parent: the same place among the
// siblings, the same children, the same entry in the selection and as the current element.
void replaceInTree(SkinModel2 &model, const SkinElementSPtr &parent, const SkinElementSPtr &current,
                   const SkinElementSPtr &replacement)
{
    const int index = int(parent->children.indexOf(current));
    if (index < 0)
        return;
    // Read before the tree is touched, so that neither answer depends on what the removal does to
    // the model.
    const bool wasCurrent = model.currentElement() == current;
    const int selectionIndex = int(model.selectedElements.indexOf(current));
    parent->removeDescendant(current);
    // The index still fits because current has just left the list: [a, current, b] becomes [a, b],
    // and index 1 gives [a, replacement, b].
    replacement->setParent(parent, index);
    // The children are handed over from a copy of the list, in order. The replacement's own list
    // is emptied first, so that it ends up with these children and no others.
    const QList<SkinElementSPtr> children = current->children;
    replacement->children.clear();
    for (const SkinElementSPtr &child : children)
        child->setParent(replacement, -1);
    // The element outside the tree keeps no children; they come back to it when it is swapped in
    // again.
    current->children.clear();
    if (selectionIndex >= 0)
        model.selectedElements.replace(selectionIndex, replacement);
    if (wasCurrent)
        model.setCurrentElement(replacement);
}

} // namespace converttobuttonundocommand

using namespace converttobuttonundocommand;

ConvertToButtonUndoCommand::ConvertToButtonUndoCommand(const SkinModel2SPtr &model, const SkinElementSPtr &element,
                                                       QUndoCommand *parent)
    : BcSkinUndoCommand(model, parent)
    , m_element(element)
    , m_parent(element ? element->parent() : nullptr)
{
    trace(Q_FUNC_INFO, m_element);
}

SkinElementSPtr ConvertToButtonUndoCommand::buildButton() const
{
    const auto *image = dynamic_cast<const SkinElementImage *>(m_element.get());
    if (!image)
        return nullptr;
    auto button = std::make_shared<SkinElementButton>(*image);
    // The self pointer can only be set from outside, once the shared pointer exists.
    button->setSelfPointer(button);
    return button;
}

void ConvertToButtonUndoCommand::redo()
{
    const SkinModel2SPtr model = lockModel();
    if (!model)
        return;
    // Built here and not in the constructor, where a virtual call would not reach the SVG version.
    // Later commands may point to this button, so a repeated redo must put back the same object.
    if (!m_button)
        m_button = buildButton();
    if (m_button && m_parent && !m_done) {
        replaceInTree(*model, m_parent, m_element, m_button);
        // replaceInTree does nothing when the element is no longer a child of the parent. The
        // button's parent tells whether the swap took place, and undo acts only if it did.
        m_done = m_button->parent() == m_parent;
    }
    model->notifyChanged();
    trace(Q_FUNC_INFO, m_button);
}

void ConvertToButtonUndoCommand::undo()
{
    const SkinModel2SPtr model = lockModel();
    if (!model)
        return;
    if (m_done) {
        replaceInTree(*model, m_parent, m_button, m_element);
        m_done = false;
    }
    model->notifyChanged();
    trace(Q_FUNC_INFO, m_button);
}

void ConvertToButtonUndoCommand::trace(const char *function, const SkinElementSPtr &element) const
{
    qCDebug(lcSkinEditor) << "SkinUndoLog: " << function << " | Element Id: " << (element ? element->id() : QString());
}

ConvertSVGToButtonUndoCommand::ConvertSVGToButtonUndoCommand(const SkinModel2SPtr &model,
                                                             const SkinElementSPtr &element, QUndoCommand *parent)
    : ConvertToButtonUndoCommand(model, element, parent)
{
}

// An element of 50.5 x 20 gives an image of 101 x 40. A size that comes to zero gives a null
// image, which is returned before a painter is opened on it.
QImage ConvertSVGToButtonUndoCommand::rasterizeSvg(const QByteArray &svg, float width, float height)
{
    QImage image(int(2 * width), int(2 * height), QImage::Format_ARGB32);
    if (image.isNull())
        return image;
    // A new QImage holds undefined pixels, so it has to be cleared before drawing.
    image.fill(0);
    QSvgRenderer renderer(svg);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(0, 0, image.width(), image.height()));
    return image;
}

SkinElementSPtr ConvertSVGToButtonUndoCommand::buildButton() const
{
    const auto *svg = dynamic_cast<const SkinElementSvg *>(m_element.get());
    if (!svg)
        return nullptr;
    // The cast picks the constructor that takes over only the resizable part; the pictures follow
    // below.
    auto button = std::make_shared<SkinElementButton>(static_cast<const SkinElementResizable &>(*svg));
    button->setSelfPointer(button);
    const QByteArray documents[] = {svg->svgNormal, svg->svgOver, svg->svgActive};
    // Slots run normal, over, active. An empty document leaves its slot as the button's
    // constructor made it.
    for (int slot = 0; slot < 3; ++slot) {
        if (!documents[slot].isEmpty() && slot < button->images.size())
            button->images[slot]->setImage(rasterizeSvg(documents[slot], svg->width(), svg->height()));
    }
    return button;
}

ResetImageSizeUndoCommand::ResetImageSizeUndoCommand(const SkinModel2SPtr &model, const SkinElementSPtr &element,
                                                     bool halfSize, QUndoCommand *parent)
    : BcSkinUndoCommand(model, parent)
    , m_element(element)
    , m_halfSize(halfSize)
{
    // Size and unit are recorded together, since redo overwrites both and a number means nothing
    // without its unit.
    if (SkinElementResizable *r = resizable()) {
        m_oldWidth = r->storedWidth();
        m_oldHeight = r->storedHeight();
        m_oldWidthUnit = r->wUnit;
        m_oldHeightUnit = r->hUnit;
    }
    qCDebug(lcSkinEditor) << "SkinUndoLog: " << Q_FUNC_INFO << " | Element Id: " << (element ? element->id() : QString());
}

SkinElementResizable *ResetImageSizeUndoCommand::resizable() const
{
    return dynamic_cast<SkinElementResizable *>(m_element.get());
}

QSize ResetImageSizeUndoCommand::pictureSize(const SkinElement &element)
{
    if (const auto *image = dynamic_cast<const SkinElementImage *>(&element))
        return image->normalImage().size();
    if (const auto *svg = dynamic_cast<const SkinElementSvg *>(&element))
        return QSvgRenderer(svg->svgNormal).viewBox().size();
    return QSize();
}

void ResetImageSizeUndoCommand::redo()
{
    const SkinModel2SPtr model = lockModel();
    if (!model)
        return;
    if (SkinElementResizable *r = resizable()) {
        // QSize rounds when halved: an 11 x 8 picture gives 6 x 4, so the width is set and the
        // height stays. An element without a picture size gives an invalid QSize, which fails both
        // tests.
        QSize size = pictureSize(*r);
        if (m_halfSize)
            size /= 2;
        // A side the element would refuse keeps its value and its unit alike.
        if (size.width() > 5) {
            r->wUnit = 0;
            r->setWidth(float(size.width()));
        }
        if (size.height() > 5) {
            r->hUnit = 0;
            r->setHeight(float(size.height()));
        }
    }
    model->notifyChanged();
    qCDebug(lcSkinEditor) << "SkinUndoLog: " << Q_FUNC_INFO << " | Element Id: " << (m_element ? m_element->id() : QString());
}

void ResetImageSizeUndoCommand::undo()
{
    const SkinModel2SPtr model = lockModel();
    if (!model)
        return;
    if (SkinElementResizable *r = resizable()) {
        // The units go back before the sizes, which are forced because the old value may be one
        // the setters refuse.
        r->wUnit = m_oldWidthUnit;
        r->hUnit = m_oldHeightUnit;
        r->setWidth(m_oldWidth, true);
        r->setHeight(m_oldHeight, true);
    }
    model->notifyChanged();
    qCDebug(lcSkinEditor) << "SkinUndoLog: " << Q_FUNC_INFO << " | Element Id: " << (m_element ? m_element->id() : QString());
}
