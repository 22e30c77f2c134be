// The descriptor of one element property: what the one list in skinpropertytable.h says
// of it, and typed access to the value it names. The modify command copies values through
// it; panels and search read names, kinds and values from it.
#pragma once

#include "skin/skintypes.h"
#include "skineditor/model/skinpropertyids.h"

#include <QColor>
#include <QVariant>

#include <optional>

// What kind of value a property holds.
enum class SkinPropertyType {
    Text,
    Color,
    Number,
    Integer,
    Flag,
    Unit,
    GridPosition,
    IntegerAndFlag,
    IntegerAndText,
    TextAndText,
    IntegerList,
    ColorList,
    TextList,
    SkinImage,
    Svg,
    Animation,
    CodeProperties
};

// What an edit of the property does besides copying its value.
enum class SkinPropertyRule {
    Copy,
    ElementId,       // renames the id in the externalized colours and re-validates
    Position,        // sets the position value
    PositionUnit,    // converts the position so the element keeps its place
    Anchor,          // keeps the element in place
    Size,            // forced size; the other side follows under the aspect-ratio lock
    SizeUnit,        // converts the size between pixels and percent of the parent
    Cursor,          // cursor kind and hand cursor
    SafeArea,        // fills the parent when switched on
    KeyCode,         // key code and key text
    SplitFlag,       // spreads the single value to the four sides, or back
    Image,           // one state image of the element's image list
    Svg,             // one state's SVG data, preview and source file
    Lottie,          // source file, animation data and preview
    InnerSizeUnit,   // converts the scroll area's content size
    ClonerDirection, // keeps the repeat unit fitting the direction
    VideoType,       // empties the video's file, id and poster
    VideoId,         // video id and file or URL; merges only for the same file
    Revalidate,      // names another element or a file: warnings are checked again
    CodeProperties,  // the three maps of a code element's custom properties
    Sound            // a value of a skin sound, never of an element
};

enum class SkinPropertyMerge { Separate, Merges };

class SkinElementProperty
{
public:
    SkinPropertyIds::PropertiesElements id;
    const char *name;
    // The element class that carries the property; empty for a sound property.
    const char *className;
    const char *attribute;
    SkinPropertyType type;
    SkinPropertyRule rule;
    SkinPropertyMerge merge;

    // The row for a value; null for values that name no property.
    static const SkinElementProperty *find(int id);
    // Every row, in the order of their values.
    static const SkinElementProperty *begin();
    static const SkinElementProperty *end();

    // True when the element's class carries the property (never for sound properties).
    bool belongsTo(const SkinElement &element) const { return m_has && m_has(element); }
    // The stored member's value; invalid when the element lacks the property.
    QVariant value(const SkinElement &element) const;
    // False (and no change) when the element lacks the property or the value does not
    // convert to the member's type.
    bool setValue(SkinElement &element, const QVariant &value) const;
    // The member's value in a freshly made element of the carrying class.
    QVariant defaultValue() const;
    // Copies every stored value the property designates (the member and its companions:
    // the key text, the hand cursor, one state's image or SVG, ...) from source into
    // target, without the rule's side effects. False when either element lacks the
    // property.
    bool copyStoredValue(SkinElement &target, const SkinElement &source) const;

    // Filled by the table; not for other use.
    bool (*m_has)(const SkinElement &);
    void (*m_copy)(SkinElement &, const SkinElement &);
    QVariant (*m_read)(const SkinElement &);
    bool (*m_write)(SkinElement &, const QVariant &);
    QVariant (*m_fallback)();
};

// The colour an element holds for a colour property identifier (backgrounds, borders,
// text, scroll bar and seek bar colours); nothing when the element's class has no such
// property.
std::optional<QColor> elementColorProperty(const SkinElement &element, SkinPropertyIds::PropertiesElements property);
// Sets that colour; false when the element's class has no such property.
bool setElementColorProperty(SkinElement &element, SkinPropertyIds::PropertiesElements property, const QColor &color);
