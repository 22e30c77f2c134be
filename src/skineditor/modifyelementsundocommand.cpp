/*
 * Copies one property from a modified element to a set of elements and undoes it by restoring
 * whole elements. Redo saves a copy of each element before changing it, and undo assigns those
 * copies back by position, so the two lists must stay in step. Copying and assigning both go
 * through a visitor that finds the element's class at run time, which keeps the derived class's
 * values from being sliced off. Successive colour changes to the same elements can fold into one
 * step.
 */
#include "skineditor/modifyelementsundocommand.h"

#include "common/bclogging.h"
#include "skin/skinelementbutton.h"
#include "skin/skinelementcloner.h"
#include "skin/skinelementcode.h"
#include "skin/skinelementexternal.h"
#include "skin/skinelementhotspot.h"
#include "skin/skinelementlottie.h"
#include "skin/skinelementmarker.h"
#include "skin/skinelementpdf.h"
#include "skin/skinelementscrollarea.h"
#include "skin/skinelementseekbar.h"
#include "skin/skinelementsvg.h"
#include "skin/skinelementtext.h"
#include "skin/skinelementtimer.h"
#include "skin/skinelementvideo.h"

#include <QDebug>

namespace modifyelementsundocommand {

// Tries the classes in the order given (most derived first) and hands the first that the
// element is an instance of to the visitor.
template<class... Classes>
struct MostDerived;

// Ends the recursion: an element that matches none of the listed classes is visited as a plain
// SkinElement.
template<>
struct MostDerived<>
{
    template<class Visit>
    static void visit(const SkinElement &element, Visit &&visitor)
    {
        visitor(static_cast<const SkinElement *>(&element));
    }
};

// The first match wins, so a base class listed before its derived class would catch the derived
// elements too, and their own values would be lost from the copies.
template<class First, class... Rest>
struct MostDerived<First, Rest...>
{
    template<class Visit>
    static void visit(const SkinElement &element, Visit &&visitor)
    {
        if (const auto *typed = dynamic_cast<const First *>(&element))
            visitor(typed);
        else
            MostDerived<Rest...>::visit(element, std::forward<Visit>(visitor));
    }
};

using ElementClasses =
    MostDerived<SkinElementCloner, SkinElementContainer, SkinElementText, SkinElementExternal, SkinElementSeekbar,
                SkinElementPdf, SkinElementRectangle, SkinElementScrollarea, SkinElementAbstractRectangle,
                SkinElementButton, SkinElementImage, SkinElementSvg, SkinElementLottie, SkinElementCode,
                SkinElementTimer, SkinElementVideo, SkinElementResizable, SkinElementHotspot, SkinElementMarker>;

// Uses T's own assignment on the target, which must really be a T because the cast is unchecked;
// assignElement tests that first.
template<class T>
void assignAs(SkinElement &target, const T &source)
{
    static_cast<T &>(target) = source;
}

// The image classes have no assignment of their own; theirs is the resizable part plus
// the image values.
template<>
void assignAs<SkinElementImage>(SkinElement &target, const SkinElementImage &source)
{
    auto &image = static_cast<SkinElementImage &>(target);
    // Assigns through the base reference, which covers the resizable part only; the image values
    // follow one by one, so a new image field needs a line here to be restored by undo.
    static_cast<SkinElementResizable &>(image) = source;
    image.firstFrame = source.firstFrame;
    image.imageFormat = source.imageFormat;
    image.quality = source.quality;
    image.altText = source.altText;
    image.lazyLoading = source.lazyLoading;
    image.images = source.images;
}

// A button is restored through the image version, so the values restored are the ones listed
// there.
template<>
void assignAs<SkinElementButton>(SkinElement &target, const SkinElementButton &source)
{
    assignAs<SkinElementImage>(target, source);
}

} // namespace modifyelementsundocommand

ModifyElementsUndoCommand::ModifyElementsUndoCommand(const SkinModel2SPtr &model, const SkinElementSPtr &modifiedElement,
                                                     SkinProperties::PropertiesElements modifiedProperty,
                                                     const SkinElementSPtr &element, QUndoCommand *parent)
    : BcSkinUndoCommand(model, parent)
    , m_modified(modifiedElement)
    , m_property(modifiedProperty)
{
    // An explicit element takes precedence over the selection. The selection is read once, here,
    // so that redo and undo work on the same elements however it changes later.
    if (element)
        m_elements.append(element);
    else if (model)
        m_elements = model->selectedElements;
    qCDebug(lcSkinEditor) << "SkinUndoLog: " << Q_FUNC_INFO << " | Modified Property: " << int(m_property);
}

ModifyElementsUndoCommand::~ModifyElementsUndoCommand()
{
    releaseOldValues();
}

void ModifyElementsUndoCommand::releaseOldValues()
{
    // The copies share their lists' objects with the live elements; emptying the lists
    // first keeps the release of a copy away from them.
    for (const SkinElementSPtr &copy : std::as_const(m_oldValues)) {
        copy->children.clear();
        copy->actions.clear();
        copy->modifiers.clear();
        copy->logicBlocks.clear();
    }
    m_oldValues.clear();
}

void ModifyElementsUndoCommand::redo()
{
    const SkinModel2SPtr model = lockModel();
    if (!model)
        return;
    // Redo after undo takes fresh copies. If the old ones stayed, two elements would have four
    // copies, and undo would pair the elements with the outdated first two.
    releaseOldValues();
    for (const SkinElementSPtr &element : std::as_const(m_elements)) {
        // The copy has to come before copyProperty, or undo would restore the new value. It is
        // taken even where the property does not apply, to keep the positions matched.
        m_oldValues.append(copyElement(*element));
        if (m_modified)
            copyProperty(*element, *m_modified, m_property);
    }
    model->notifyChanged();
    qCDebug(lcSkinEditor) << "SkinUndoLog: " << Q_FUNC_INFO << " | Modified Property: " << int(m_property);
}

void ModifyElementsUndoCommand::undo()
{
    const SkinModel2SPtr model = lockModel();
    if (!model)
        return;
    // Also bounded by the number of copies: when redo could not lock the model there are none, and
    // nothing is assigned.
    for (int i = 0; i < m_elements.size() && i < m_oldValues.size(); ++i)
        assignElement(*m_elements.at(i), *m_oldValues.at(i));
    model->notifyChanged();
    qCDebug(lcSkinEditor) << "SkinUndoLog: " << Q_FUNC_INFO << " | Modified Property: " << int(m_property);
}

// Merging needs the same elements in the same order, and only the three colour properties below
// are folded.
bool ModifyElementsUndoCommand::mergeWith(const QUndoCommand *other)
{
    const auto *later = dynamic_cast<const ModifyElementsUndoCommand *>(other);
    if (!later || later->m_elements.size() != m_elements.size() || !m_modified || !later->m_modified)
        return false;
    for (int i = 0; i < m_elements.size(); ++i) {
        if (later->m_elements.at(i) != m_elements.at(i))
            return false;
    }
    switch (m_property) {
    case SkinProperties::PropBackgroundColor:
    case SkinProperties::PropBorderColor:
    case SkinProperties::PropTextColor:
        // Only the value to apply changes; the copies from before the first edit stay. Going from
        // red to green and then to blue leaves blue for redo and red for undo.
        return copyProperty(*m_modified, *later->m_modified, m_property);
    default:
        return false;
    }
}

// Returns false, leaving the target as it was, when either element is not of the class the
// property belongs to. Redo ignores the result, so in a mixed selection such elements are passed
// over.
bool ModifyElementsUndoCommand::copyProperty(SkinElement &target, const SkinElement &source,
                                             SkinProperties::PropertiesElements property)
{
    switch (property) {
    case SkinProperties::PropSvgNormal:
    case SkinProperties::PropSvgOver:
    case SkinProperties::PropSvgActive: {
        auto *to = dynamic_cast<SkinElementSvg *>(&target);
        const auto *from = dynamic_cast<const SkinElementSvg *>(&source);
        if (!to || !from)
            return false;
        // Each state has three fields that are copied together, so that they keep describing the
        // same picture.
        if (property == SkinProperties::PropSvgNormal) {
            to->svgNormal = from->svgNormal;
            to->svgNormalImage = from->svgNormalImage;
            to->imageNormalSource = from->imageNormalSource;
        } else if (property == SkinProperties::PropSvgOver) {
            to->svgOver = from->svgOver;
            to->svgOverImage = from->svgOverImage;
            to->imageOverSource = from->imageOverSource;
        } else {
            to->svgActive = from->svgActive;
            to->svgActiveImage = from->svgActiveImage;
            to->imageActiveSource = from->imageActiveSource;
        }
        return true;
    }
    case SkinProperties::PropLottieSourceFile: {
        auto *to = dynamic_cast<SkinElementLottie *>(&target);
        const auto *from = dynamic_cast<const SkinElementLottie *>(&source);
        if (!to || !from)
            return false;
        to->lottieSourceFile = from->lottieSourceFile;
        to->lottieData = from->lottieData;
        to->lottiePreview = from->lottiePreview;
        return true;
    }
    default: {
        // Properties without a case above are tried as colours. If the source yields no colour for
        // the property, the target is not touched.
        const std::optional<QColor> color = elementColorProperty(source, property);
        return color && setElementColorProperty(target, property, *color);
    }
    }
}

SkinElementSPtr ModifyElementsUndoCommand::copyElement(const SkinElement &element)
{
    SkinElementSPtr copy;
    // The visitor is instantiated once per class, so the pointer's static type names the class to
    // construct, and make_shared copies it with that class's copy constructor.
    modifyelementsundocommand::ElementClasses::visit(element, [&copy](const auto *typed) {
        using Class = std::remove_const_t<std::remove_pointer_t<decltype(typed)>>;
        copy = std::make_shared<Class>(*typed);
    });
    return copy;
}

// The class is chosen from the source, and a target that is not of that class is left alone.
void ModifyElementsUndoCommand::assignElement(SkinElement &target, const SkinElement &source)
{
    modifyelementsundocommand::ElementClasses::visit(source, [&target](const auto *typed) {
        using Class = std::remove_const_t<std::remove_pointer_t<decltype(typed)>>;
        // An old value is a copy of the very element, so the classes agree.
        if (dynamic_cast<Class *>(&target))
            modifyelementsundocommand::assignAs<Class>(target, *typed);
    });
}
