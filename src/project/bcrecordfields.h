// One row per stored setting of a value record: the key, the member that holds it and
// the value it takes when the setting is missing. Reading, writing, the defaults and
// the comparison of a record all walk its table, so a key or a default is written once.
#pragma once

#include "config/bcconfignode.h"
#include "config/bcsetting.h"

#include <QColor>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

template <typename Record>
struct BcRecordField
{
    const char *key;
    std::function<void(Record &, const BcConfigNode &)> read;
    std::function<void(const Record &, BcConfigNode &)> write;
    std::function<void(Record &)> reset;
    std::function<bool(const Record &, const Record &)> equal;
    // The declared setting the row holds, and its member as a variant, by which a panel
    // binds a widget to the setting; null and empty for a row no single setting stores.
    const BcSettingInfo *setting = nullptr;
    std::function<QVariant(const Record &)> get = {};
    std::function<void(Record &, const QVariant &)> set = {};
};

template <typename Record>
using BcRecordFields = std::vector<BcRecordField<Record>>;

namespace recordfields {

// A record member read and written as the declared setting stores it; the member may be
// wider than the accessor (a double member for a float setting).
inline void readSetting(const BcSettingInfo &s, const BcConfigNode &node, bool &value) { value = s.readFlag(node); }
inline void readSetting(const BcSettingInfo &s, const BcConfigNode &node, int &value) { value = s.readInt(node); }
inline void readSetting(const BcSettingInfo &s, const BcConfigNode &node, double &value) { value = s.readDouble(node); }
inline void readSetting(const BcSettingInfo &s, const BcConfigNode &node, QString &value) { value = s.readString(node); }
inline void readSetting(const BcSettingInfo &s, const BcConfigNode &node, QColor &value) { value = s.readColor(node); }

inline void writeSetting(const BcSettingInfo &s, BcConfigNode &node, bool value) { s.writeFlag(node, value); }
inline void writeSetting(const BcSettingInfo &s, BcConfigNode &node, int value) { s.writeInt(node, value); }
inline void writeSetting(const BcSettingInfo &s, BcConfigNode &node, double value) { s.writeDouble(node, value); }
inline void writeSetting(const BcSettingInfo &s, BcConfigNode &node, const QString &value) { s.writeString(node, value); }
// A colour keeps its stored text while that text reads as the colour written: a stored
// "none" or a word the reader cannot make out survives an edit of another field.
inline void writeSetting(const BcSettingInfo &s, BcConfigNode &node, const QColor &value)
{
    const QString stored = node.getString(s.key());
    if (!stored.isEmpty() && BcConfigNode::colorFromText(stored) == value)
        return;
    s.writeColor(node, value);
}

inline void defaultSetting(const BcSettingInfo &s, bool &value) { value = s.defaultFlag(); }
inline void defaultSetting(const BcSettingInfo &s, int &value) { value = s.defaultInt(); }
inline void defaultSetting(const BcSettingInfo &s, double &value) { value = s.defaultDouble(); }
inline void defaultSetting(const BcSettingInfo &s, QString &value) { value = s.defaultString(); }
inline void defaultSetting(const BcSettingInfo &s, QColor &value) { value = s.defaultColor(); }

} // namespace recordfields

// A record member that holds a declared setting: key, default and stored form all come
// from the declaration.
template <typename Record, typename Value, typename Member>
BcRecordField<Record> settingField(const BcSetting<Value> &declaration, Member Record::*member)
{
    const BcSettingInfo *setting = &declaration;
    return {setting->keyText(),
            [setting, member](Record &record, const BcConfigNode &node) {
                recordfields::readSetting(*setting, node, record.*member);
            },
            [setting, member](const Record &record, BcConfigNode &node) {
                recordfields::writeSetting(*setting, node, record.*member);
            },
            [setting, member](Record &record) { recordfields::defaultSetting(*setting, record.*member); },
            [member](const Record &a, const Record &b) { return a.*member == b.*member; },
            setting,
            [member](const Record &record) { return QVariant::fromValue(record.*member); },
            [member](Record &record, const QVariant &value) { record.*member = value.value<Member>(); }};
}

// A plain number under a key; for a record that keeps a stored value as it is.
template <typename Record>
BcRecordField<Record> intField(const char *key, int Record::*member, int fallback)
{
    return {key,
            [key, member, fallback](Record &record, const BcConfigNode &node) {
                record.*member = node.getInt(key, fallback);
            },
            [key, member](const Record &record, BcConfigNode &node) { node.setInt(key, record.*member); },
            [member, fallback](Record &record) { record.*member = fallback; },
            [member](const Record &a, const Record &b) { return a.*member == b.*member; }};
}

template <typename Record>
void readFields(const BcRecordFields<Record> &fields, Record &record, const BcConfigNode &node)
{
    for (const BcRecordField<Record> &field : fields)
        field.read(record, node);
}

// Writes in table order: a key missing from the document is appended, so the order
// decides where it lands. A field named by skipKey stays as it is stored.
template <typename Record>
void writeFields(const BcRecordFields<Record> &fields, const Record &record, BcConfigNode &node,
                 const char *skipKey = nullptr)
{
    for (const BcRecordField<Record> &field : fields) {
        if (skipKey && qstrcmp(field.key, skipKey) == 0)
            continue;
        field.write(record, node);
    }
}

template <typename Record>
void resetFields(const BcRecordFields<Record> &fields, Record &record)
{
    for (const BcRecordField<Record> &field : fields)
        field.reset(record);
}

template <typename Record>
bool equalFields(const BcRecordFields<Record> &fields, const Record &a, const Record &b)
{
    for (const BcRecordField<Record> &field : fields) {
        if (!field.equal(a, b))
            return false;
    }
    return true;
}
