/*
 * Applies one property of a carrier element to a set of elements as a single undoable step. Each
 * redo first keeps a full copy of every element, then hands element and carrier to applyProperty,
 * which picks the way of applying by the property's rule. Undo assigns the full copies back, so
 * side effects on other fields go too. The helpers in the namespace find an element's concrete
 * class for copying and assigning, and carry out the rules that touch more than one value. The
 * list of copies runs parallel to the list of elements, index by index.
 */
#include "skineditor/model/modifyelementsundocommand.h"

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
#include "skin/skinexternalizedcolor.h"
#include "skineditor/model/skinelementproperty.h"

#include <QDebug>

#include <cmath>
#include <optional>

namespace modifyelementsundocommand {

// Tries the classes in the order given (most derived first) and hands the first that the
// element is an instance of to the visitor.
template<class... Classes>
struct MostDerived;

// Ends the recursion: an element that matches no listed class reaches the visitor as a plain
// SkinElement, so the visitor is called exactly once for whatever element comes in.
template<>
struct MostDerived<>
{
    template<class Visit>
    static void visit(const SkinElement &element, Visit &&visitor)
    {
        visitor(static_cast<const SkinElement *>(&element));
    }
};

// dynamic_cast also succeeds for subclasses, so a base listed before its subclass would catch the
// subclass's elements, and a copy made from that match would lose the derived fields. A new
// element class therefore has to stand ahead of its bases in ElementClasses.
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

// Assigns the whole T part of the target in place. The static_cast checks nothing, so the target
// must really be a T; assignElement makes sure of that with a dynamic_cast before it calls this.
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
    // The cast to the base picks the assignment of the resizable class, which covers that class
    // and its bases. The image values below are copied one by one, so a field added to
    // SkinElementImage has to be added here as well, or undo will not bring it back.
    static_cast<SkinElementResizable &>(image) = source;
    image.firstFrame = source.firstFrame;
    image.imageFormat = source.imageFormat;
    image.quality = source.quality;
    image.altText = source.altText;
    image.lazyLoading = source.lazyLoading;
    image.images = source.images;
}

template<>
void assignAs<SkinElementButton>(SkinElement &target, const SkinElementButton &source)
{
    assignAs<SkinElementImage>(target, source);
}

// In every externalized colour's element lists, the entries naming from name to instead.
void renameInColors(SkinModel2 &model, const QString &from, const QString &to)
{
    // With equal names there is nothing to replace, so the walk through all colours is spared.
    if (from == to)
        return;
    for (const SkinExternalizedColorSPtr &color : std::as_const(model.externalizedColors)) {
        if (!color)
            continue;
        for (const SkinExternalizedSubColorSPtr &sub : std::as_const(color->subColors)) {
            if (!sub)
                continue;
            // The loop variable is a reference because matching entries are overwritten in place;
            // every match in the list is replaced, duplicates included.
            for (QString &id : sub->skinElements) {
                if (id == from)
                    id = to;
            }
        }
    }
}

// The size value from the copy, forced; under the aspect-ratio lock the other side
// follows the copy's ratio.
void applySize(const SkinModel2 &model, SkinElementResizable &target, const SkinElementResizable &source,
               bool horizontal)
{
    if (horizontal)
        target.setWidth(source.storedWidth(), true);
    else
        target.setHeight(source.storedHeight(), true);
    const float ratio = source.aspectRatio;
    // Written as !(ratio > 0) so that NaN is turned away along with zero and negative ratios;
    // isfinite stops infinity. Past this point the division below cannot be by zero.
    if (!model.aspectRatioLocked || !(ratio > 0) || !std::isfinite(ratio))
        return;
    // The other side is worked out from the pixel size the target has after the setter above, and
    // the fraction is cut off, not rounded: with a ratio of 1.5, a width of 100 gives a height of
    // 66.
    if (horizontal)
        target.setHeightPixels(int(target.width() / ratio));
    else
        target.setWidthPixels(int(target.height() * ratio));
}

// A size between pixels and percent of span; a span of 0 keeps the old value, so that
// nothing becomes infinite.
std::optional<double> convertedSize(double size, double span, int fromUnit, int toUnit)
{
    if (fromUnit == toUnit || span == 0)
        return std::nullopt;
    // Unit 1 is percent: 50 pixels in a span of 200 become 25. The result is not rounded, so it
    // may carry a fraction.
    if (toUnit == 1)
        return size / span * 100;
    // Back to pixels the result is rounded to a whole number: 33.3 percent of 200 is 66.6 and
    // becomes 67.
    return std::round(span * size / 100);
}

// Takes only the unit from the source; the number converted is the target's own, so several
// elements changed together each keep their own size.
void applySizeUnit(SkinElementResizable &target, const SkinElementResizable &source, bool horizontal)
{
    int &unit = horizontal ? target.wUnit : target.hUnit;
    // unit is a reference into the target and the next line overwrites it, so the old unit has to
    // be saved here for the conversion.
    const int oldUnit = unit;
    unit = horizontal ? source.wUnit : source.hUnit;
    // Raw CSS has no number to carry over.
    if (oldUnit == 4 || unit == 4)
        return;
    const double span = horizontal ? target.spanWidth() : target.spanHeight();
    const double size = horizontal ? target.storedWidth() : target.storedHeight();
    // Without a converted value (same unit or a span of 0) the stored number stays as it is,
    // although the unit has already been switched.
    if (const std::optional<double> value = convertedSize(size, span, oldUnit, unit)) {
        if (horizontal)
            target.setWidth(float(*value), true);
        else
            target.setHeight(float(*value), true);
    }
}

// Works like applySizeUnit, but writes the inner size straight to its field. An inner width of 400
// pixels in a scroll area 200 pixels wide becomes 200 percent, so values above 100 are normal
// here.
void applyInnerSizeUnit(SkinElementScrollarea &target, const SkinElementScrollarea &source, bool horizontal)
{
    int &unit = horizontal ? target.innerWidthUnit : target.innerHeightUnit;
    const int oldUnit = unit;
    const int newUnit = horizontal ? source.innerWidthUnit : source.innerHeightUnit;
    // Raw CSS and automatic sizes carry no number; percent is of the scroll area's own
    // size in pixels.
    if (oldUnit != 4 && oldUnit != 5 && newUnit != 4 && newUnit != 5) {
        float &inner = horizontal ? target.innerWidthV7 : target.innerHeightV7;
        const double span = horizontal ? target.width() : target.height();
        if (const std::optional<double> value = convertedSize(inner, span, oldUnit, newUnit))
            inner = float(*value);
    }
    // The unit changes even when no number was converted, as when either unit is raw CSS or
    // automatic.
    unit = newUnit;
}

void applySafeArea(SkinElementContainer &target, const SkinElementContainer &source)
{
    target.useSafeArea = source.useSafeArea;
    // Switching the safe area off leaves the size and position as they are; the earlier ones come
    // back only through undo, which restores the whole element.
    if (!target.useSafeArea)
        return;
    target.useWidthCss = false;
    target.useHeightCss = false;
    // Both units become percent before the sizes are set, so that the 100 below means the full
    // span and not 100 pixels.
    target.wUnit = 1;
    target.hUnit = 1;
    target.setWidth(100);
    target.setHeight(100);
    target.setAbsoluteX(0);
    target.setAbsoluteY(0);
}

// Switched on, the four values start as the single one; switched off, the single value
// is the first of the four.
template<class T>
void spread(bool split, T &single, QList<T> &four)
{
    // A single 5 becomes 5, 5, 5, 5; going back, 1, 2, 3, 4 gives 1. Switching off leaves the four
    // values in their list, but the next switching on overwrites them. An empty list leaves the
    // single value alone.
    if (split)
        four = QList<T>(4, single);
    else if (!four.isEmpty())
        single = four.first();
}

// Only the flag comes from the source; the values spread or gathered are the target's own. The
// static_casts check nothing and rely on applyProperty having asked belongsTo about both elements
// first.
void applySplitFlag(SkinElement &target, const SkinElement &source, SkinPropertyIds::PropertiesElements property)
{
    switch (property) {
    case SkinPropertyIds::PropSplitBorderWidth: {
        auto &to = static_cast<SkinElementAbstractRectangle &>(target);
        to.splitBorderWidth = static_cast<const SkinElementAbstractRectangle &>(source).splitBorderWidth;
        spread(to.splitBorderWidth, to.m_borderWidth, to.m_borderWidthSplitValues);
        break;
    }
    case SkinPropertyIds::PropSplitBorderColor: {
        auto &to = static_cast<SkinElementAbstractRectangle &>(target);
        to.splitBorderColor = static_cast<const SkinElementAbstractRectangle &>(source).splitBorderColor;
        spread(to.splitBorderColor, to.borderColor, to.m_borderColorSplitValues);
        break;
    }
    case SkinPropertyIds::PropSplitBorderRadius: {
        auto &to = static_cast<SkinElementRectangle &>(target);
        to.splitBorderRadius = static_cast<const SkinElementRectangle &>(source).splitBorderRadius;
        spread(to.splitBorderRadius, to.borderRadius, to.borderRadiusSplitValues);
        break;
    }
    case SkinPropertyIds::PropSplitPadding: {
        auto &to = static_cast<SkinElementText &>(target);
        to.splitPadding = static_cast<const SkinElementText &>(source).splitPadding;
        spread(to.splitPadding, to.padding, to.paddingSplitValues);
        break;
    }
    case SkinPropertyIds::PropSplitImageBorderRadius: {
        auto &to = static_cast<SkinElementResizable &>(target);
        to.splitImageBorderRadius = static_cast<const SkinElementResizable &>(source).splitImageBorderRadius;
        spread(to.splitImageBorderRadius, to.imageBorderRadius, to.imageBorderRadiusSplitValues);
        break;
    }
    default:
        break;
    }
}

} // namespace modifyelementsundocommand

// A given element is changed alone; without one the command takes the model's selection as it
// stands at construction, so later changes of the selection do not alter what undo and redo work
// on. With neither element nor model the list stays empty.
ModifyElementsUndoCommand::ModifyElementsUndoCommand(const SkinModel2SPtr &model, const SkinElementSPtr &modifiedElement,
                                                     SkinPropertyIds::PropertiesElements modifiedProperty,
                                                     const SkinElementSPtr &element, QUndoCommand *parent)
    : BcSkinUndoCommand(model, parent)
    , m_modified(modifiedElement)
    , m_property(modifiedProperty)
{
    if (element)
        m_elements.append(element);
    else if (model)
        m_elements = model->selectedElements;
    qCDebug(lcSkinEditor) << "SkinUndoLog: " << Q_FUNC_INFO << " | Modified Property: " << int(m_property);
}

ModifyElementsUndoCommand::~ModifyElementsUndoCommand()
{
    // Needed here as well as in redo, because destroying the list of copies directly would skip
    // the emptying of their shared lists.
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
    // Copies are taken afresh on every redo, so undo returns to the state just before the latest
    // redo. The old ones must go first, or the new ones would be appended behind them and the
    // indexes would no longer match m_elements.
    releaseOldValues();
    for (const SkinElementSPtr &element : std::as_const(m_elements)) {
        // The copy has to be taken before applyProperty changes the element. It is made even if
        // the property turns out not to belong to this element, which keeps both lists the same
        // length.
        m_oldValues.append(copyElement(*element));
        if (m_modified)
            applyProperty(*model, *element, *m_modified, m_property);
    }
    // Runs before notifyChanged, so that the warnings are already up to date when the change is
    // announced.
    if (revalidates(m_property))
        model->updateElementWarnings();
    model->notifyChanged();
    qCDebug(lcSkinEditor) << "SkinUndoLog: " << Q_FUNC_INFO << " | Modified Property: " << int(m_property);
}

void ModifyElementsUndoCommand::undo()
{
    const SkinModel2SPtr model = lockModel();
    if (!model)
        return;
    for (int i = 0; i < m_elements.size() && i < m_oldValues.size(); ++i) {
        const SkinElementSPtr &element = m_elements.at(i);
        // Assigning into the existing object, not replacing it, keeps every pointer to the element
        // valid, including those held by other commands on the undo stack.
        assignElement(*element, *m_oldValues.at(i));
        // Must follow the assignment, since element->id() gives the old id only from then on. If
        // "Button 1" was renamed to "Play", the colours' entries go from "Play" back to "Button
        // 1".
        if (m_property == SkinPropertyIds::PropElementId && m_modified)
            modifyelementsundocommand::renameInColors(*model, m_modified->id(), element->id());
    }
    if (revalidates(m_property))
        model->updateElementWarnings();
    model->notifyChanged();
    qCDebug(lcSkinEditor) << "SkinUndoLog: " << Q_FUNC_INFO << " | Modified Property: " << int(m_property);
}

bool ModifyElementsUndoCommand::revalidates(SkinPropertyIds::PropertiesElements property)
{
    // Ids, references to other elements and file names are what the warnings check.
    const SkinElementProperty *row = SkinElementProperty::find(property);
    return row && (row->rule == SkinPropertyRule::Revalidate || row->rule == SkinPropertyRule::ElementId);
}

// Folds a newer command into this one. m_oldValues is left untouched, so undo still goes back to
// before the first of the merged steps: widths 100, 110 and 120 set in turn end as one step
// between 100 and 120.
bool ModifyElementsUndoCommand::mergeWith(const QUndoCommand *other)
{
    const auto *later = dynamic_cast<const ModifyElementsUndoCommand *>(other);
    if (!later || later->m_property != m_property || later->m_elements.size() != m_elements.size())
        return false;
    // Elements are compared by identity and in order, so the same selection gathered in another
    // order does not merge.
    for (int i = 0; i < m_elements.size(); ++i) {
        if (later->m_elements.at(i) != m_elements.at(i))
            return false;
    }
    const SkinElementProperty *row = SkinElementProperty::find(m_property);
    if (!row || row->merge != SkinPropertyMerge::Merges || !m_modified || !later->m_modified)
        return false;
    if (row->rule == SkinPropertyRule::VideoId) {
        // A video id belongs to its file: an id for another file is a step of its own.
        const auto *mine = dynamic_cast<const SkinElementVideo *>(m_modified.get());
        const auto *theirs = dynamic_cast<const SkinElementVideo *>(later->m_modified.get());
        if (!mine || !theirs || mine->fileOrUrl != theirs->fileOrUrl)
            return false;
    }
    // The live elements already show the later value; this step now redoes to it.
    row->copyStoredValue(*m_modified, *later->m_modified);
    return true;
}

// Returns whether the property was applied. In a mixed selection an element the property does not
// belong to is left unchanged; redo ignores the result and goes on with the next. Passing
// belongsTo for both elements is the precondition for the static_casts in the cases below.
bool ModifyElementsUndoCommand::applyProperty(SkinModel2 &model, SkinElement &target, const SkinElement &source,
                                              SkinPropertyIds::PropertiesElements property)
{
    const SkinElementProperty *row = SkinElementProperty::find(property);
    if (!row || !row->belongsTo(target) || !row->belongsTo(source))
        return false;
    switch (row->rule) {
    case SkinPropertyRule::ElementId:
        // The colours are renamed first, while target.id() still gives the old id they are listed
        // under.
        modifyelementsundocommand::renameInColors(model, target.id(), source.id());
        target.setId(source.id());
        return true;
    case SkinPropertyRule::Position:
        if (property == SkinPropertyIds::PropX)
            target.setXValue(float(source.xValue()));
        else
            target.setYValue(float(source.yValue()));
        return true;
    case SkinPropertyRule::PositionUnit:
        if (property == SkinPropertyIds::PropXUnit)
            target.changeXUnit(source.xUnit());
        else
            target.changeYUnit(source.yUnit());
        return true;
    case SkinPropertyRule::Anchor:
        target.setAnchor(source.anchor);
        return true;
    case SkinPropertyRule::Size:
        modifyelementsundocommand::applySize(model, static_cast<SkinElementResizable &>(target),
                                             static_cast<const SkinElementResizable &>(source),
                                             property == SkinPropertyIds::PropWidth);
        return true;
    case SkinPropertyRule::SizeUnit:
        modifyelementsundocommand::applySizeUnit(static_cast<SkinElementResizable &>(target),
                                                 static_cast<const SkinElementResizable &>(source),
                                                 property == SkinPropertyIds::PropWidthUnit);
        return true;
    case SkinPropertyRule::SafeArea:
        modifyelementsundocommand::applySafeArea(static_cast<SkinElementContainer &>(target),
                                                 static_cast<const SkinElementContainer &>(source));
        return true;
    case SkinPropertyRule::SplitFlag:
        modifyelementsundocommand::applySplitFlag(target, source, property);
        return true;
    case SkinPropertyRule::InnerSizeUnit:
        modifyelementsundocommand::applyInnerSizeUnit(static_cast<SkinElementScrollarea &>(target),
                                                      static_cast<const SkinElementScrollarea &>(source),
                                                      property == SkinPropertyIds::PropInnerWidthUnit);
        return true;
    case SkinPropertyRule::ClonerDirection: {
        auto &cloner = static_cast<SkinElementCloner &>(target);
        // A repeat unit other than 2 or 3 suits either direction and is kept.
        cloner.clonerDirection = static_cast<const SkinElementCloner &>(source).clonerDirection;
        // Rows repeat along a horizontal cloner, columns along a vertical one.
        if (cloner.clonerDirection == 0 && cloner.clonerRepeatUnit == 3)
            cloner.clonerRepeatUnit = 2;
        else if (cloner.clonerDirection == 1 && cloner.clonerRepeatUnit == 2)
            cloner.clonerRepeatUnit = 3;
        return true;
    }
    case SkinPropertyRule::VideoType: {
        auto &video = static_cast<SkinElementVideo &>(target);
        video.videoType = static_cast<const SkinElementVideo &>(source).videoType;
        // A file, id or poster of another source type means nothing to the new one.
        video.fileOrUrl.clear();
        video.videoId.clear();
        video.posterFile.clear();
        return true;
    }
    case SkinPropertyRule::Sound:
        return false;
    default:
        return row->copyStoredValue(target, source);
    }
}

// The generic lambda is instantiated once for each listed class, and the static type of typed
// tells make_shared which class to build. The result is never null, because the visitor is called
// for plain elements too; redo and releaseOldValues rely on that.
SkinElementSPtr ModifyElementsUndoCommand::copyElement(const SkinElement &element)
{
    SkinElementSPtr copy;
    modifyelementsundocommand::ElementClasses::visit(element, [&copy](const auto *typed) {
        using Class = std::remove_const_t<std::remove_pointer_t<decltype(typed)>>;
        copy = std::make_shared<Class>(*typed);
    });
    return copy;
}

// The class is looked up on the source, and the target is only checked against it; if the check
// failed, the target would stay as it is instead of being written through a wrong cast.
void ModifyElementsUndoCommand::assignElement(SkinElement &target, const SkinElement &source)
{
    modifyelementsundocommand::ElementClasses::visit(source, [&target](const auto *typed) {
        using Class = std::remove_const_t<std::remove_pointer_t<decltype(typed)>>;
        // An old value is a copy of the very element, so the classes agree.
        if (dynamic_cast<Class *>(&target))
            modifyelementsundocommand::assignAs<Class>(target, *typed);
    });
}
