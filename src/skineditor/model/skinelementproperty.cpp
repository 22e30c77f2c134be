/*
 * Builds a table with one row per property, where each element row carries functions generated
 * from a pointer to the data member it stands for. Callers can therefore read, write, copy or
 * reset a property through a plain SkinElement without knowing its class. The generated functions
 * cast without checking, so the public methods first ask belongsTo. copyStoredValue goes further
 * than the single member for rules whose value is spread over several fields, and the colour
 * functions at the end are a narrow entrance to the same table.
 */
#include "skineditor/model/skinelementproperty.h"

#include "skin/bcskinimage.h"
#include "skin/skin.h"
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

#include <array>
#include <type_traits>

namespace skinelementproperty {

// Only declared, so a row naming something other than a data member fails to compile.
template<class M>
struct MemberTraits;

// C may be a base of the class named in the row, because a pointer to an inherited member has the
// type of the class that declares it.
template<class C, class T>
struct MemberTraits<T C::*>
{
    using Type = T;
};

// A rarely set text is read and written as the QString it holds.
template<class C>
struct MemberTraits<BcRareString C::*>
{
    using Type = QString;
};

// Access to one data member of the class Has (or of a base of it) for the table's rows.
template<class Has, auto Member>
struct MemberOf
{
    using Type = typename MemberTraits<decltype(Member)>::Type;

    // A member of SkinElement itself exists in every element, so that case needs no run-time cast.
    static bool has(const SkinElement &element)
    {
        if constexpr (std::is_same_v<Has, SkinElement>)
            return true;
        else
            return dynamic_cast<const Has *>(&element) != nullptr;
    }
    // The casts are unchecked: both elements must have passed has() before this is called, and the
    // same holds for read and write.
    static void copy(SkinElement &target, const SkinElement &source)
    {
        static_cast<Has &>(target).*Member = static_cast<const Has &>(source).*Member;
    }
    static QVariant read(const SkinElement &element)
    {
        // For a BcRareString member this converts to QString, so the variant holds a QString and
        // not the storage type.
        const Type &value = static_cast<const Has &>(element).*Member;
        return QVariant::fromValue(value);
    }
    static bool write(SkinElement &element, const QVariant &value)
    {
        const QMetaType type = QMetaType::fromType<Type>();
        // The test concerns types, not contents: the text "abc" offered to an int member passes,
        // is converted to 0 and counts as written. A refused value leaves the element untouched.
        if (value.metaType() != type && !value.canConvert(type))
            return false;
        static_cast<Has &>(element).*Member = value.value<Type>();
        return true;
    }
    // Reads the member from a newly built element without a skin, so defaults follow the class's
    // constructor and are not listed a second time. Each class used in a row must therefore be
    // constructible from a null skin pointer.
    static QVariant fallback()
    {
        const Has fresh{SkinSPtr()};
        return read(fresh);
    }
};

// Class is used both as text and as part of the type name, so a row's class name and its functions
// cannot drift apart. The value argument is not used here, and the closing comma lets the list
// expand straight into the array.
#define SKIN_PROPERTY_ROW(Name, value, Class, member, Setting, Type, Rule, Merge)                               \
    SkinElementProperty{SkinPropertyIds::Name,                                                                   \
                        #Name,                                                                                  \
                        "SkinElement" #Class,                                                                   \
                        SkinElement##Class::Setting.keyText(),                                                  \
                        SkinPropertyType::Type,                                                                 \
                        SkinPropertyRule::Rule,                                                                 \
                        SkinPropertyMerge::Merge,                                                               \
                        &MemberOf<SkinElement##Class, &SkinElement##Class::member>::has,                        \
                        &MemberOf<SkinElement##Class, &SkinElement##Class::member>::copy,                       \
                        &MemberOf<SkinElement##Class, &SkinElement##Class::member>::read,                       \
                        &MemberOf<SkinElement##Class, &SkinElement##Class::member>::write,                      \
                        &MemberOf<SkinElement##Class, &SkinElement##Class::member>::fallback},
// A sound is no SkinElement, so these rows describe the property but have null functions. Code
// that calls a row's function has to allow for that, as defaultValue does.
#define SKIN_SOUND_PROPERTY_ROW(Name, value, attribute, Type)                                                   \
    SkinElementProperty{SkinPropertyIds::Name,                                                                   \
                        #Name,                                                                                  \
                        "",                                                                                     \
                        attribute,                                                                              \
                        SkinPropertyType::Type,                                                                 \
                        SkinPropertyRule::Sound,                                                                \
                        SkinPropertyMerge::Separate,                                                            \
                        nullptr,                                                                                \
                        nullptr,                                                                                \
                        nullptr,                                                                                \
                        nullptr,                                                                                \
                        nullptr},

const SkinElementProperty rows[] = {SKIN_ELEMENT_PROPERTIES(SKIN_PROPERTY_ROW, SKIN_SOUND_PROPERTY_ROW)};

#undef SKIN_PROPERTY_ROW
#undef SKIN_SOUND_PROPERTY_ROW

// PropCodeProperties must stay the highest property value in the table: a row with a larger id
// would be written past the end of the index array.
constexpr int valueCount = SkinPropertyIds::PropCodeProperties + 1;

// Row by value; a value without a property has none.
const std::array<const SkinElementProperty *, valueCount> &rowIndex()
{
    // Built once, on the first call. The braces on result set every slot to null, which is what
    // find returns for a value in range that has no row.
    static const std::array<const SkinElementProperty *, valueCount> index = [] {
        std::array<const SkinElementProperty *, valueCount> result{};
        for (const SkinElementProperty &row : rows)
            result[std::size_t(row.id)] = &row;
        return result;
    }();
    return index;
}

// The image, SVG and preview of one button or SVG state.
int stateIndex(SkinPropertyIds::PropertiesElements id)
{
    // The result is also the position in an image element's list: PropImageActive gives 2, the
    // third image. Any id not listed counts as the normal state, 0.
    switch (id) {
    case SkinPropertyIds::PropImageOver:
    case SkinPropertyIds::PropSvgOver:
        return 1;
    case SkinPropertyIds::PropImageActive:
    case SkinPropertyIds::PropSvgActive:
        return 2;
    default:
        return 0;
    }
}

} // namespace skinelementproperty

// Takes a plain int so that unchecked numbers can be passed; the range test comes before the cast,
// as -1 would turn into a huge index.
const SkinElementProperty *SkinElementProperty::find(int id)
{
    if (id < 0 || id >= skinelementproperty::valueCount)
        return nullptr;
    return skinelementproperty::rowIndex()[std::size_t(id)];
}

const SkinElementProperty *SkinElementProperty::begin()
{
    return std::begin(skinelementproperty::rows);
}

const SkinElementProperty *SkinElementProperty::end()
{
    return std::end(skinelementproperty::rows);
}

QVariant SkinElementProperty::value(const SkinElement &element) const
{
    return belongsTo(element) ? m_read(element) : QVariant();
}

// The order of the two conditions matters, since m_write casts the element without checking its
// class.
bool SkinElementProperty::setValue(SkinElement &element, const QVariant &value) const
{
    return belongsTo(element) && m_write(element, value);
}

QVariant SkinElementProperty::defaultValue() const
{
    return m_fallback ? m_fallback() : QVariant();
}

// The class test on both elements is what makes the static casts below valid. Rules that return
// inside the switch have copied all they need, while those that break copy a companion field first
// and leave the row's own member to m_copy.
bool SkinElementProperty::copyStoredValue(SkinElement &target, const SkinElement &source) const
{
    if (!belongsTo(target) || !belongsTo(source))
        return false;
    switch (rule) {
    case SkinPropertyRule::Image: {
        // One state of the list; the other states and the list itself stay the target's.
        const int index = skinelementproperty::stateIndex(id);
        auto &to = static_cast<SkinElementImage &>(target);
        const auto &from = static_cast<const SkinElementImage &>(source);
        // value() gives null for a position outside the list, so a shorter list ends in false
        // instead of an invalid access. The image's contents are then assigned, not its pointer,
        // so the two elements do not come to share one image object.
        const BcSkinImageSPtr fromImage = from.images.value(index);
        const BcSkinImageSPtr toImage = to.images.value(index);
        if (!fromImage || !toImage)
            return false;
        *toImage = *fromImage;
        return true;
    }
    // The three fields of a state move together; copying just one would leave the target with an
    // image or source belonging to another SVG.
    case SkinPropertyRule::Svg: {
        auto &to = static_cast<SkinElementSvg &>(target);
        const auto &from = static_cast<const SkinElementSvg &>(source);
        switch (skinelementproperty::stateIndex(id)) {
        case 1:
            to.svgOver = from.svgOver;
            to.svgOverImage = from.svgOverImage;
            to.imageOverSource = from.imageOverSource;
            break;
        case 2:
            to.svgActive = from.svgActive;
            to.svgActiveImage = from.svgActiveImage;
            to.imageActiveSource = from.imageActiveSource;
            break;
        default:
            to.svgNormal = from.svgNormal;
            to.svgNormalImage = from.svgNormalImage;
            to.imageNormalSource = from.imageNormalSource;
            break;
        }
        return true;
    }
    case SkinPropertyRule::Lottie: {
        auto &to = static_cast<SkinElementLottie &>(target);
        const auto &from = static_cast<const SkinElementLottie &>(source);
        to.lottieSourceFile = from.lottieSourceFile;
        to.lottieData = from.lottieData;
        to.lottiePreview = from.lottiePreview;
        return true;
    }
    // The values, types and defaults are replaced as a set, so that they keep describing the same
    // properties.
    case SkinPropertyRule::CodeProperties: {
        auto &to = static_cast<SkinElementCode &>(target);
        const auto &from = static_cast<const SkinElementCode &>(source);
        to.codeProps = from.codeProps;
        to.codePropsTypes = from.codePropsTypes;
        to.codePropsDefaults = from.codePropsDefaults;
        return true;
    }
    // From here on the row's member is only part of the value: handCursor goes along with it here,
    // and keyText and fileOrUrl in the next two cases.
    case SkinPropertyRule::Cursor:
        target.handCursor = source.handCursor;
        break;
    case SkinPropertyRule::KeyCode:
        target.keyText = source.keyText;
        break;
    case SkinPropertyRule::VideoId:
        static_cast<SkinElementVideo &>(target).fileOrUrl = static_cast<const SkinElementVideo &>(source).fileOrUrl;
        break;
    default:
        break;
    }
    m_copy(target, source);
    return true;
}

namespace skinelementproperty {

// Gives null both for an unknown property and for one that is not a colour, so the two functions
// below need a single test.
const SkinElementProperty *colorRow(SkinPropertyIds::PropertiesElements property)
{
    const SkinElementProperty *row = SkinElementProperty::find(property);
    return row && row->type == SkinPropertyType::Color ? row : nullptr;
}

} // namespace skinelementproperty

// The class is tested here although value() tests it too: value() would answer with an invalid
// variant, which would turn into an invalid QColor instead of nullopt.
std::optional<QColor> elementColorProperty(const SkinElement &element, SkinPropertyIds::PropertiesElements property)
{
    const SkinElementProperty *row = skinelementproperty::colorRow(property);
    if (!row || !row->belongsTo(element))
        return std::nullopt;
    return row->value(element).value<QColor>();
}

bool setElementColorProperty(SkinElement &element, SkinPropertyIds::PropertiesElements property, const QColor &color)
{
    const SkinElementProperty *row = skinelementproperty::colorRow(property);
    return row && row->setValue(element, color);
}
