// Stored settings declared once: key, type, default, value table and limits.
//
// A configuration node lists its settings in one table macro, one row per setting, and
// names the table in its class (tscconfigobjectimageprocessing.h shows it in use):
//
//     #define TSC_GUIDE_SETTINGS(X)  [each line but the last continued by a backslash]
//         X(bool, locked, Locked, "locked", false)
//         X(int, unit, Unit, "unit", 0, EnumTable::GuideUnit)
//
//     class TscConfigObjectGuide : public BcConfigNode
//     {
//         Q_OBJECT
//         BC_SETTINGS(TSC_GUIDE_SETTINGS)
//     public:
//         explicit TscConfigObjectGuide(const QDomNode &node);
//     };
//
// A row reads X(type, property name, descriptor name, "key", default[, table or limits]).
// For each row the class gets the property (read by templates and scripts), the getter
// `locked()`, the setter `setLocked()` and the descriptor `TscConfigObjectGuide::Locked`,
// a constant that names the setting as a value: records, panels and tests take key,
// default, table and limits from it. `declaredSettings()` lists the descriptors in table
// order.
#pragma once

#include "config/bcconfignode.h"

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QVariant>

#include <limits>

class BcEnumTable;

// The lowest and highest value a number setting may take.
struct BcSettingLimits
{
    double minimum;
    double maximum;
};

// What is stored, and how: a flag is written 1 or 0, an enumeration as its table's word, a
// float as a double's text, a list as one element per entry, a map as one element of
// key/value entries.
enum class BcSettingKind { Flag, Int, Enum, Double, Float, String, Color, DateTime, StringList, Map };

// The type-free part of a declaration. Every value is a constant, so declarations cost
// nothing at start-up and can sit in headers.
class BcSettingInfo
{
public:
    const char *name() const { return m_name; }
    QByteArray key() const { return QByteArray::fromRawData(m_key, m_keyLength); }
    const char *keyText() const { return m_key; }
    BcSettingKind kind() const { return m_kind; }
    // The table of an enumerated setting; null for every other kind.
    const BcEnumTable *enumTable() const { return m_table; }
    // What an enumerated setting reads for a word its table does not hold: the default,
    // unless the declaration names another value.
    int unknownWordValue() const { return m_hasUnknownWord ? m_unknownWord : defaultInt(); }
    bool hasLimits() const { return m_hasLimits; }
    double minimum() const { return m_limits.minimum; }
    double maximum() const { return m_limits.maximum; }

    // The value read when the key is missing, and the value as a variant of the
    // property's type; for tools that handle every kind alike (tests, generic editors).
    QVariant defaultValue() const;
    QVariant readVariant(const BcConfigNode &node) const;
    void writeVariant(BcConfigNode &node, const QVariant &value) const;

    // Typed reads and writes; a record may hold a value in a wider type than its
    // accessor (a float stored as text is read as the double the text gives).
    bool readFlag(const BcConfigNode &node) const;
    int readInt(const BcConfigNode &node) const;
    double readDouble(const BcConfigNode &node) const;
    QString readString(const BcConfigNode &node) const;
    QColor readColor(const BcConfigNode &node) const;
    QDateTime readDateTime(const BcConfigNode &node) const;
    QStringList readStringList(const BcConfigNode &node) const;
    QVariantMap readMap(const BcConfigNode &node) const;
    void writeFlag(BcConfigNode &node, bool value) const;
    void writeInt(BcConfigNode &node, int value) const;
    void writeDouble(BcConfigNode &node, double value) const;
    void writeString(BcConfigNode &node, const QString &value) const;
    void writeColor(BcConfigNode &node, const QColor &value) const;
    void writeDateTime(BcConfigNode &node, const QDateTime &value) const;
    void writeStringList(BcConfigNode &node, const QStringList &value) const;
    void writeMap(BcConfigNode &node, const QVariantMap &value) const;

    constexpr bool defaultFlag() const { return m_number != 0.0; }
    constexpr int defaultInt() const { return int(m_number); }
    constexpr double defaultDouble() const { return m_number; }
    QString defaultString() const;
    QColor defaultColor() const;
    QDateTime defaultDateTime() const;

protected:
    // Counted once, where the declaration is made: keys are read on every access.
    static constexpr int keyLength(const char *key)
    {
        int length = 0;
        while (key[length] != '\0')
            ++length;
        return length;
    }

    constexpr BcSettingInfo(const char *name, const char *key, BcSettingKind kind, double number,
                            const char *text = nullptr, const BcEnumTable *table = nullptr)
        : m_name(name), m_key(key), m_keyLength(keyLength(key)), m_kind(kind), m_number(number), m_text(text), m_table(table)
    {
    }
    constexpr BcSettingInfo(const char *name, const char *key, double number, const BcEnumTable *table,
                            int unknownWord)
        : m_name(name), m_key(key), m_keyLength(keyLength(key)), m_kind(BcSettingKind::Enum), m_number(number), m_table(table),
          m_hasUnknownWord(true), m_unknownWord(unknownWord)
    {
    }
    constexpr BcSettingInfo(const char *name, const char *key, BcSettingKind kind, double number,
                            BcSettingLimits limits)
        : m_name(name), m_key(key), m_keyLength(keyLength(key)), m_kind(kind), m_number(number), m_hasLimits(true), m_limits(limits)
    {
    }
    constexpr BcSettingInfo(const char *name, const char *key, int red, int green, int blue, int alpha)
        : m_name(name), m_key(key), m_keyLength(keyLength(key)), m_kind(BcSettingKind::Color), m_red(red), m_green(green), m_blue(blue),
          m_alpha(alpha)
    {
    }

private:
    // True when the node leaves defaults out and the value is the default: the setting's
    // element is then taken out instead of written.
    bool leftOut(BcConfigNode &node, bool isDefault) const;

    const char *m_name;
    const char *m_key;
    int m_keyLength;
    BcSettingKind m_kind;
    // The default: a number (flags, integers, enumerations, doubles), a text (strings,
    // dates in ISO form) or the channels of a colour (alpha -1: no colour).
    double m_number = 0.0;
    const char *m_text = nullptr;
    int m_red = 0;
    int m_green = 0;
    int m_blue = 0;
    int m_alpha = -1;
    const BcEnumTable *m_table = nullptr;
    bool m_hasUnknownWord = false;
    int m_unknownWord = 0;
    bool m_hasLimits = false;
    BcSettingLimits m_limits{0.0, 0.0};
};

template <typename T>
class BcSetting;

template <>
class BcSetting<bool> : public BcSettingInfo
{
public:
    using Arg = bool;
    constexpr BcSetting(const char *name, const char *key, bool fallback)
        : BcSettingInfo(name, key, BcSettingKind::Flag, fallback ? 1.0 : 0.0)
    {
    }
    bool fallback() const { return defaultFlag(); }
    bool read(const BcConfigNode &node) const { return readFlag(node); }
    void write(BcConfigNode &node, bool value) const { writeFlag(node, value); }
};

template <>
class BcSetting<int> : public BcSettingInfo
{
public:
    using Arg = int;
    constexpr BcSetting(const char *name, const char *key, int fallback)
        : BcSettingInfo(name, key, BcSettingKind::Int, fallback)
    {
    }
    constexpr BcSetting(const char *name, const char *key, int fallback, BcSettingLimits limits)
        : BcSettingInfo(name, key, BcSettingKind::Int, fallback, limits)
    {
    }
    // Stored as the table's word; a word the table does not hold reads as the fallback.
    constexpr BcSetting(const char *name, const char *key, int fallback, const BcEnumTable &table)
        : BcSettingInfo(name, key, BcSettingKind::Enum, fallback, nullptr, &table)
    {
    }
    // The same, where a word the table does not hold reads as unknownWord, not as the
    // value a missing key reads.
    constexpr BcSetting(const char *name, const char *key, int fallback, const BcEnumTable &table, int unknownWord)
        : BcSettingInfo(name, key, fallback, &table, unknownWord)
    {
    }
    // A flag read and written as 1 or 0 through an int accessor; any other stored number
    // reads as 1.
    constexpr BcSetting(const char *name, const char *key, int fallback, BcSettingKind kind)
        : BcSettingInfo(name, key, kind, fallback)
    {
    }
    constexpr int fallback() const { return defaultInt(); }
    int read(const BcConfigNode &node) const { return readInt(node); }
    void write(BcConfigNode &node, int value) const { writeInt(node, value); }
};

// A real number stored as a double's text; T is the accessor's type.
template <typename T, BcSettingKind Kind>
class BcRealSetting : public BcSettingInfo
{
public:
    using Arg = T;
    constexpr BcRealSetting(const char *name, const char *key, double fallback)
        : BcSettingInfo(name, key, Kind, fallback)
    {
    }
    constexpr BcRealSetting(const char *name, const char *key, double fallback, BcSettingLimits limits)
        : BcSettingInfo(name, key, Kind, fallback, limits)
    {
    }
    T fallback() const { return T(defaultDouble()); }
    T read(const BcConfigNode &node) const { return T(readDouble(node)); }
    void write(BcConfigNode &node, T value) const { writeDouble(node, double(value)); }
};

template <>
class BcSetting<double> : public BcRealSetting<double, BcSettingKind::Double>
{
public:
    using BcRealSetting::BcRealSetting;
};

template <>
class BcSetting<float> : public BcRealSetting<float, BcSettingKind::Float>
{
public:
    using BcRealSetting::BcRealSetting;
};

template <>
class BcSetting<QString> : public BcSettingInfo
{
public:
    using Arg = const QString &;
    // The default is UTF-8; none gives a null string.
    constexpr BcSetting(const char *name, const char *key, const char *fallback = nullptr)
        : BcSettingInfo(name, key, BcSettingKind::String, 0.0, fallback)
    {
    }
    QString fallback() const { return defaultString(); }
    QString read(const BcConfigNode &node) const { return readString(node); }
    void write(BcConfigNode &node, const QString &value) const { writeString(node, value); }
};

template <>
class BcSetting<QColor> : public BcSettingInfo
{
public:
    using Arg = const QColor &;
    // No channels: the default is no colour (an invalid QColor).
    constexpr BcSetting(const char *name, const char *key)
        : BcSettingInfo(name, key, 0, 0, 0, -1)
    {
    }
    constexpr BcSetting(const char *name, const char *key, int red, int green, int blue, int alpha = 255)
        : BcSettingInfo(name, key, red, green, blue, alpha)
    {
    }
    QColor fallback() const { return defaultColor(); }
    QColor read(const BcConfigNode &node) const { return readColor(node); }
    void write(BcConfigNode &node, const QColor &value) const { writeColor(node, value); }
};

template <>
class BcSetting<QDateTime> : public BcSettingInfo
{
public:
    using Arg = const QDateTime &;
    // The default in ISO form, local time; none gives an invalid date.
    constexpr BcSetting(const char *name, const char *key, const char *fallback = nullptr)
        : BcSettingInfo(name, key, BcSettingKind::DateTime, 0.0, fallback)
    {
    }
    QDateTime fallback() const { return defaultDateTime(); }
    QDateTime read(const BcConfigNode &node) const { return readDateTime(node); }
    void write(BcConfigNode &node, const QDateTime &value) const { writeDateTime(node, value); }
};

// Lists and maps default to empty.
template <>
class BcSetting<QStringList> : public BcSettingInfo
{
public:
    using Arg = const QStringList &;
    constexpr BcSetting(const char *name, const char *key)
        : BcSettingInfo(name, key, BcSettingKind::StringList, 0.0)
    {
    }
    QStringList fallback() const { return QStringList(); }
    QStringList read(const BcConfigNode &node) const { return readStringList(node); }
    void write(BcConfigNode &node, const QStringList &value) const { writeStringList(node, value); }
};

template <>
class BcSetting<QVariantMap> : public BcSettingInfo
{
public:
    using Arg = const QVariantMap &;
    constexpr BcSetting(const char *name, const char *key)
        : BcSettingInfo(name, key, BcSettingKind::Map, 0.0)
    {
    }
    QVariantMap fallback() const { return QVariantMap(); }
    QVariantMap read(const BcConfigNode &node) const { return readMap(node); }
    void write(BcConfigNode &node, const QVariantMap &value) const { writeMap(node, value); }
};

// The declared settings of a node, in table order.
class BcSettingList
{
public:
    constexpr BcSettingList() = default;
    template <std::size_t N>
    constexpr explicit BcSettingList(const BcSettingInfo *const (&settings)[N])
        : m_begin(settings), m_end(settings + N)
    {
    }
    const BcSettingInfo *const *begin() const { return m_begin; }
    const BcSettingInfo *const *end() const { return m_end; }
    int size() const { return int(m_end - m_begin); }
    bool isEmpty() const { return m_begin == m_end; }
    // The setting whose property name is the name; null when none is.
    const BcSettingInfo *find(const char *name) const;

private:
    const BcSettingInfo *const *m_begin = nullptr;
    const BcSettingInfo *const *m_end = nullptr;
};

// One row of a settings table: property, getter, setter and descriptor.
#define BC_SETTING(Type, name, Name, ...)                                                              \
    Q_PROPERTY(Type name READ name WRITE set##Name)                                                    \
public:                                                                                                \
    static constexpr BcSetting<Type> Name{#name, __VA_ARGS__};                                         \
    Type name() const { return Name.read(*this); }                                                     \
    void set##Name(BcSetting<Type>::Arg value) { Name.write(*this, value); }

#define BC_SETTING_ENTRY(Type, name, Name, ...) &Name,

// Declares every row of the table and the list of them.
#define BC_SETTINGS(TABLE)                                                                             \
    TABLE(BC_SETTING)                                                                                  \
public:                                                                                                \
    static constexpr const BcSettingInfo *const settingTable[] = {TABLE(BC_SETTING_ENTRY)};            \
    static BcSettingList settings() { return BcSettingList(settingTable); }                            \
    BcSettingList declaredSettings() const override { return settings(); }

// The same for a class that adds settings to its base class's: the list holds the base
// table's settings first, then its own.
#define BC_SETTINGS_AFTER(BASE_TABLE, TABLE)                                                           \
    TABLE(BC_SETTING)                                                                                  \
public:                                                                                                \
    static constexpr const BcSettingInfo *const settingTable[] = {BASE_TABLE(BC_SETTING_ENTRY)         \
                                                                      TABLE(BC_SETTING_ENTRY)};        \
    static BcSettingList settings() { return BcSettingList(settingTable); }                            \
    BcSettingList declaredSettings() const override { return settings(); }
