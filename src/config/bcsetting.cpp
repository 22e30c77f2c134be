/*
 * Turns the constants of a setting's declaration into defaults, reads and writes on a
 * configuration node. The typed templates in the header call the method for their type, and the
 * variant methods pick from the same ones by kind, so both routes treat a value alike. Each write
 * first compares the value with the default, and in a node that leaves defaults out the element is
 * then removed. That comparison has to agree with what a read gives for a missing key, or a value
 * left out would come back changed.
 */
#include "config/bcsetting.h"

#include "config/bcenumtable.h"

#include <cstring>

QString BcSettingInfo::defaultString() const
{
    // No text gives a null string, while a declared "" gives an empty one that is not null.
    return m_text ? QString::fromUtf8(m_text) : QString();
}

QColor BcSettingInfo::defaultColor() const
{
    // Only a negative alpha means no colour; alpha 0 is a valid, fully transparent one.
    return m_alpha < 0 ? QColor() : QColor(m_red, m_green, m_blue, m_alpha);
}

QDateTime BcSettingInfo::defaultDateTime() const
{
    return m_text ? QDateTime::fromString(QString::fromLatin1(m_text), Qt::ISODate) : QDateTime();
}

bool BcSettingInfo::readFlag(const BcConfigNode &node) const
{
    // Any stored number but 0 counts as set, so 2 reads as true.
    return node.getInt(key(), defaultFlag() ? 1 : 0) != 0;
}

int BcSettingInfo::readInt(const BcConfigNode &node) const
{
    if (m_kind == BcSettingKind::Enum) {
        // A missing word reads as the default itself, so a table not filled yet changes
        // nothing for a setting never written.
        const QString word = node.getString(key());
        // With default 0 and unknown-word value 3, an empty word reads as 0 and a word the table
        // lacks as 3. The table is used without a test, so an Enum declaration must come with one.
        return word.isEmpty() ? defaultInt() : m_table->valueOf(word, unknownWordValue());
    }
    // Goes through the flag reader so that an int accessor also sees just 0 or 1.
    if (m_kind == BcSettingKind::Flag)
        return readFlag(node) ? 1 : 0;
    return node.getInt(key(), defaultInt());
}

double BcSettingInfo::readDouble(const BcConfigNode &node) const
{
    return node.getDouble(key(), m_number);
}

QString BcSettingInfo::readString(const BcConfigNode &node) const
{
    return node.getString(key(), defaultString());
}

QColor BcSettingInfo::readColor(const BcConfigNode &node) const
{
    return node.getColor(key(), defaultColor());
}

QDateTime BcSettingInfo::readDateTime(const BcConfigNode &node) const
{
    return node.getDateTime(key(), defaultDateTime());
}

QStringList BcSettingInfo::readStringList(const BcConfigNode &node) const
{
    return node.getStringList(key());
}

QVariantMap BcSettingInfo::readMap(const BcConfigNode &node) const
{
    return node.getMap(key());
}

// Returns true when the write is already done. Skipping the write would not be enough: an earlier
// value, still stored, would be read instead of the default.
bool BcSettingInfo::leftOut(BcConfigNode &node, bool isDefault) const
{
    if (!isDefault || !node.leavesDefaultsOut())
        return false;
    node.removeSetting(key());
    return true;
}

void BcSettingInfo::writeFlag(BcConfigNode &node, bool value) const
{
    if (!leftOut(node, value == defaultFlag()))
        node.setInt(key(), value ? 1 : 0);
}

// The flag case comes first because its value must be reduced to true or false before the
// comparison: with default 1, a value of 5 is the default too, though 5 differs from 1. Declared
// limits are not applied here; the value is passed on as given.
void BcSettingInfo::writeInt(BcConfigNode &node, int value) const
{
    if (m_kind == BcSettingKind::Flag)
        writeFlag(node, value != 0);
    else if (leftOut(node, value == defaultInt()))
        return;
    else if (m_kind == BcSettingKind::Enum)
        node.setEnum(key(), *m_table, value);
    else
        node.setInt(key(), value);
}

// Comparing as float matters for a default such as 0.1: the float 0.1 widened to double is about
// 0.1000000015 and would not equal the double 0.1, but both give the same float.
void BcSettingInfo::writeDouble(BcConfigNode &node, double value) const
{
    // A float setting reads back as the float its text gives.
    const bool isDefault = m_kind == BcSettingKind::Float ? float(value) == float(m_number) : value == m_number;
    if (!leftOut(node, isDefault))
        node.setDouble(key(), value);
}

void BcSettingInfo::writeString(BcConfigNode &node, const QString &value) const
{
    // Null and empty strings compare equal, so writing "" counts as the default when none is
    // declared.
    if (!leftOut(node, value == defaultString()))
        node.setString(key(), value);
}

void BcSettingInfo::writeColor(BcConfigNode &node, const QColor &value) const
{
    // QColor equality also covers the colour specification, so an HSV colour does not equal an RGB
    // default of the same appearance and is written.
    if (!leftOut(node, value == defaultColor()))
        node.setColor(key(), value);
}

void BcSettingInfo::writeDateTime(BcConfigNode &node, const QDateTime &value) const
{
    if (!leftOut(node, value == defaultDateTime()))
        node.setDateTime(key(), value);
}

void BcSettingInfo::writeStringList(BcConfigNode &node, const QStringList &value) const
{
    // Lists declare no default, so an empty one takes that role, as in defaultValue().
    if (!leftOut(node, value.isEmpty()))
        node.setStringList(key(), value);
}

void BcSettingInfo::writeMap(BcConfigNode &node, const QVariantMap &value) const
{
    if (!leftOut(node, value.isEmpty()))
        node.setMap(key(), value);
}

QVariant BcSettingInfo::defaultValue() const
{
    switch (m_kind) {
    case BcSettingKind::Flag:
        return defaultFlag();
    case BcSettingKind::Int:
    case BcSettingKind::Enum:
        return defaultInt();
    case BcSettingKind::Double:
        return defaultDouble();
    case BcSettingKind::Float:
        // Narrowed so that the variant holds a float, the property's type, as readVariant() does.
        return float(defaultDouble());
    case BcSettingKind::String:
        return defaultString();
    case BcSettingKind::Color:
        return defaultColor();
    case BcSettingKind::DateTime:
        return defaultDateTime();
    case BcSettingKind::StringList:
        return QStringList();
    case BcSettingKind::Map:
        return QVariantMap();
    }
    return QVariant();
}

QVariant BcSettingInfo::readVariant(const BcConfigNode &node) const
{
    switch (m_kind) {
    case BcSettingKind::Flag:
        return readFlag(node);
    case BcSettingKind::Int:
    case BcSettingKind::Enum:
        return readInt(node);
    case BcSettingKind::Double:
        return readDouble(node);
    case BcSettingKind::Float:
        return float(readDouble(node));
    case BcSettingKind::String:
        return readString(node);
    case BcSettingKind::Color:
        return readColor(node);
    case BcSettingKind::DateTime:
        return readDateTime(node);
    case BcSettingKind::StringList:
        return readStringList(node);
    case BcSettingKind::Map:
        return readMap(node);
    }
    return QVariant();
}

// The variant is converted to the setting's type without a check: one that does not convert to a
// number, for instance, arrives as 0 and is written as such.
void BcSettingInfo::writeVariant(BcConfigNode &node, const QVariant &value) const
{
    switch (m_kind) {
    case BcSettingKind::Flag:
        writeFlag(node, value.toBool());
        break;
    case BcSettingKind::Int:
    case BcSettingKind::Enum:
        writeInt(node, value.toInt());
        break;
    case BcSettingKind::Double:
        writeDouble(node, value.toDouble());
        break;
    case BcSettingKind::Float:
        writeDouble(node, double(value.toFloat()));
        break;
    case BcSettingKind::String:
        writeString(node, value.toString());
        break;
    case BcSettingKind::Color:
        writeColor(node, value.value<QColor>());
        break;
    case BcSettingKind::DateTime:
        writeDateTime(node, value.toDateTime());
        break;
    case BcSettingKind::StringList:
        writeStringList(node, value.toStringList());
        break;
    case BcSettingKind::Map:
        writeMap(node, value.toMap());
        break;
    }
}

// Matches the property name, not the stored key, and case matters. The first match in table order
// wins, so a base class's row comes before a derived one of the same name. The name must not be
// null, as strcmp reads it.
const BcSettingInfo *BcSettingList::find(const char *name) const
{
    for (const BcSettingInfo *setting : *this) {
        if (std::strcmp(setting->name(), name) == 0)
            return setting;
    }
    return nullptr;
}
